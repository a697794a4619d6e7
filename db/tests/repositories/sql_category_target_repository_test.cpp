/*
 * Checks that SqlCategoryTargetRepository keeps at most one target per category, refuses invalid
 * targets and reports unreadable rows. Targets are saved and read through the repository, while
 * the raw records show what the models cannot, such as timestamps and the stored text of the kind.
 * Two categories are seeded before any target is saved, so that one can be replaced or removed
 * while the other stays. The first test uses an encrypted file and the others a database in
 * memory.
 */
#include "db/repositories/sql_category_target_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/access/coffer_db_error.h"
#include "db/records/reference_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace sql_category_target_repository_test {
namespace {

using testing::TempFolder;

const CurrencyCode EUR("EUR");

// Each call makes a new random id, so saving a second target for a category always brings an id
// that differs from the stored one. Nothing is validated here, which lets the tests build targets
// that the repository must refuse.
CategoryTarget makeTarget(const Uuid& category, CategoryTargetKind kind, std::int64_t minor,
                          std::optional<YearMonth> month = std::nullopt) {
  return CategoryTarget{.id = Uuid::random(),
                        .categoryID = category,
                        .kind = kind,
                        .amount = Money(minor, EUR),
                        .targetMonth = month};
}

struct Space {
  // Declared before the repository, which is constructed from it.
  AppDatabase database;
  SqlCategoryTargetRepository repository{database};
  Category food = testing::makeCategory("Food");
  Category travel = testing::makeCategory("Travel");

  // Takes over an opened database, so each test chooses between a file and memory. Both categories
  // are stored here because the targets refer to their ids.
  explicit Space(AppDatabase opened) : database(std::move(opened)) {
    database.writer().write([&](Connection& db) {
      testing::seedCategory(db, food);
      testing::seedCategory(db, travel);
    });
  }

  // Reads the records without turning them into models, so it still works on a row whose kind
  // cannot be converted.
  std::vector<CategoryTargetRecord> rows() {
    return database.writer().read(
        [](Connection& db) { return CategoryTargetRecord::fetchAll(db); });
  }
};

TEST(SqlCategoryTargetRepository, SavesOneTargetPerCategoryKeepingTheFirstRowsIdentity) {
  TempFolder folder;
  auto bytes = testing::keyBytes(11);
  Space space(AppDatabase::open(folder.file("ledger.sqlite"), DatabaseKey::fromBytes(bytes)));
  auto& repository = space.repository;
  EXPECT_TRUE(repository.allTargets().empty());
  EXPECT_EQ(repository.target(space.food.id), std::nullopt);

  auto cap = makeTarget(space.food.id, CategoryTargetKind::spendingCap, 20000);
  repository.save(cap);
  auto first = space.rows();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, "spendingCap");
  EXPECT_EQ(first[0].targetMonth, std::nullopt);
  EXPECT_EQ(repository.target(space.food.id), cap);

  // Gives the second save a later millisecond, as updatedAt is compared strictly below.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto goal = makeTarget(space.food.id, CategoryTargetKind::byDate, 90000, YearMonth{2025, 12});
  // Differs from the stored cap in currency too, so the check on the replaced target covers that
  // column as well.
  goal.amount = Money(90000, CurrencyCode("USD"));
  repository.save(goal);
  auto trip = makeTarget(space.travel.id, CategoryTargetKind::monthlyContribution, 5000);
  repository.save(trip);

  auto second = space.rows();
  ASSERT_EQ(second.size(), 2u);
  // Saving again for Food updated its row: the id and createdAt come from the cap, the other
  // values from the goal. With the trip there are two rows, not three.
  EXPECT_EQ(second[0].id, first[0].id);
  EXPECT_EQ(second[0].createdAt, first[0].createdAt);
  EXPECT_GT(second[0].updatedAt, first[0].updatedAt);
  EXPECT_EQ(second[0].targetMonth, "2025-12");

  // The expected result is the goal under the cap's id, since the id passed with the second save
  // is dropped.
  auto replaced = goal;
  replaced.id = cap.id;
  EXPECT_EQ(repository.target(space.food.id), replaced);
  EXPECT_EQ(repository.allTargets(), (std::unordered_map<Uuid, CategoryTarget>{
                                         {space.food.id, replaced}, {space.travel.id, trip}}));

  repository.removeTarget(space.food.id);
  // Removing a target that is already gone must pass without an error.
  repository.removeTarget(space.food.id);
  EXPECT_EQ(repository.target(space.food.id), std::nullopt);
  EXPECT_EQ(repository.allTargets(),
            (std::unordered_map<Uuid, CategoryTarget>{{space.travel.id, trip}}));
}

TEST(SqlCategoryTargetRepository, RefusesInvalidTargetsWithoutTouchingTheStoredOne) {
  struct Case {
    const char* label;
    CategoryTargetKind kind;
    std::int64_t minor;
    std::optional<YearMonth> month;
    CategoryTargetError expected;
  };
  // The second case breaks two rules at once, with a zero amount and no month. It expects the
  // amount error, which fixes the order in which the checks run.
  const Case cases[] = {
      {"by date without a month", CategoryTargetKind::byDate, 100, std::nullopt,
       CategoryTargetError(CategoryTargetError::ByDateNeedsATargetMonth{})},
      {"amount comes first", CategoryTargetKind::byDate, 0, std::nullopt,
       CategoryTargetError(CategoryTargetError::AmountNotPositive{})},
      {"negative amount", CategoryTargetKind::spendingCap, -5, std::nullopt,
       CategoryTargetError(CategoryTargetError::AmountNotPositive{})},
      {"monthly with a month", CategoryTargetKind::monthlyContribution, 100, YearMonth{2025, 1},
       CategoryTargetError(
           CategoryTargetError::TargetMonthNotApplicable{CategoryTargetKind::monthlyContribution})},
  };
  Space space(AppDatabase::inMemory());
  auto stored = makeTarget(space.food.id, CategoryTargetKind::spendingCap, 20000);
  space.repository.save(stored);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      space.repository.save(makeTarget(space.food.id, c.kind, c.minor, c.month));
      // Records the failure and lets the loop go on to the remaining cases.
      ADD_FAILURE() << "saved";
    } catch (const CategoryTargetError& e) {
      EXPECT_EQ(e, c.expected);
    }
  }
  // The refused targets were all for Food, so the earlier cap of 20000 must still be there with
  // its own id.
  EXPECT_EQ(space.repository.allTargets(),
            (std::unordered_map<Uuid, CategoryTarget>{{space.food.id, stored}}));
}

TEST(SqlCategoryTargetRepository, AnUnreadableRowFailsTheRead) {
  Space space(AppDatabase::inMemory());
  space.repository.save(makeTarget(space.food.id, CategoryTargetKind::spendingCap, 20000));
  // Differs from the valid text "spendingCap" only in the case of its first letter, so the kind
  // must be matched exactly.
  space.database.writer().write(
      [](Connection& db) { db.exec("UPDATE categoryTarget SET kind = 'SpendingCap'"); });
  auto id = space.rows()[0].id;
  const CofferDBError expected(CofferDBError::CorruptRow{"categoryTarget", id, "kind"});
  try {
    space.repository.allTargets();
    ADD_FAILURE() << "read all";
  } catch (const CofferDBError& e) {
    EXPECT_EQ(e, expected);
  }
  // Reading a single target must raise the same error as reading all of them, instead of reporting
  // that there is none.
  try {
    space.repository.target(space.food.id);
    ADD_FAILURE() << "read one";
  } catch (const CofferDBError& e) {
    EXPECT_EQ(e, expected);
  }
}

}  // namespace
}  // namespace sql_category_target_repository_test
}  // namespace coffer
