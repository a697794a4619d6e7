/*
 * Runs SqlCategoryRepository against an encrypted database and checks list order, saving,
 * archiving and lookup by folded name. Test data mostly goes in through record inserts instead of
 * the repository, which makes soft-deleted, archived and malformed rows possible; the repository
 * is then called, and both its results and the stored rows are compared. The archive tests start
 * from a shared fixture in which entries, a receipt line and a payee all point at one category, so
 * a move or a refusal can be seen in each of those tables. Timestamp checks sleep between two
 * writes so that the later stamp is strictly greater.
 */
#include "db/repositories/sql_category_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/records/reference_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_category_repository_test {
namespace {

using testing::TempFolder;
using testing::thrownFailure;

// Marks a seeded row as soft-deleted. The tests only look at whether deletedAt is set, not at this
// particular time.
constexpr const char* kDeletedStamp = "2025-02-01 00:00:00.000";

// A real encrypted ledger with one EUR account.
struct Space : testing::TestSpace {
  // Built from the base class's database, which exists before any member of this struct is
  // initialised.
  SqlCategoryRepository repository{database};
  Account account = testing::makeAccount("Checking");

  // The base and the members above are ready when the body runs, so the account can be written at
  // once. Fixtures rely on it being stored, as their entries refer to its id.
  Space() : TestSpace(23) {
    database.writer().write([&](Connection& db) { testing::seedAccount(db, account); });
  }

  // Inserts the record directly, past any rule the repository applies when saving. It hands back
  // the model it was given, so a test can seed and name a category in one expression; the model
  // does not show whether the row was stored as deleted.
  Category seed(Category category, bool deleted = false) {
    write([&](Connection& db) {
      auto record = CategoryRecord::fromCategory(category, testing::seedTime());
      if (deleted) record.deletedAt = testing::at(kDeletedStamp);
      record.insert(db);
    });
    return category;
  }

  // The id must belong to a stored row, because the result is dereferenced without a check. Tests
  // use it to see columns that the Category model is not compared on, such as deletedAt and
  // updatedAt.
  CategoryRecord row(const Uuid& id) {
    return *read([&](Connection& db) { return CategoryRecord::fetchOne(db, id.uuidString()); });
  }
};

Category category(const char* name, std::int64_t sortOrder,
                  CategoryKind kind = CategoryKind::expense) {
  Category c = testing::makeCategory(name, kind);
  c.sortOrder = sortOrder;
  return c;
}

// Keeps the order of the input, so comparing the result checks the sorting as well as the content.
std::vector<std::string> names(const std::vector<Category>& categories) {
  std::vector<std::string> out;
  for (const auto& c : categories) out.push_back(c.name);
  return out;
}

// Three names share sort order 1 and are separated by their bytes: "B" (0x42) comes before "F"
// (0x46), and "F" before "f" (0x66). Rent has order 2 and comes last. Old and Gone both have order
// 0, so either would lead the list if wrongly included; only Old may appear, and only when
// archived categories are asked for.
TEST(SqlCategoryRepository, ListsBySortOrderThenBytesLeavingOutArchivedAndDeleted) {
  Space space;
  space.seed(category("Rent", 2));
  space.seed(category("food", 1));
  space.seed(category("Food", 1));
  space.seed(category("Bills", 1));
  Category old = category("Old", 0);
  old.isArchived = true;
  space.seed(old);
  space.seed(category("Gone", 0), /*deleted=*/true);

  EXPECT_EQ(names(space.repository.categories(false)),
            (std::vector<std::string>{"Bills", "Food", "food", "Rent"}));
  EXPECT_EQ(names(space.repository.categories(true)),
            (std::vector<std::string>{"Old", "Bills", "Food", "food", "Rent"}));
}

TEST(SqlCategoryRepository, AnUnreadableRowFailsTheWholeList) {
  Space space;
  space.seed(category("Food", 1));
  // Raw SQL is needed here, since a Category holds a Uuid and the seeding helper could not store
  // this id text.
  space.write([](Connection& db) {
    db.exec(
        "INSERT INTO category (id, parentId, name, kind, createdAt, updatedAt) VALUES "
        "('not-a-uuid', NULL, 'Broken', 'expense', '2025-01-01 00:00:00.000', "
        "'2025-01-01 00:00:00.000')");
  });
  // The readable Food row does not rescue the call: one bad row raises an error naming the table,
  // the stored id text and the column.
  testing::expectCorruptRow([&] { space.repository.categories(true); }, "category", "not-a-uuid",
                            "id");
}

TEST(SqlCategoryRepository, SavingKeepsTheFirstCreatedAtAndRevivesADeletedRow) {
  Space space;
  Category food = category("Food", 1);
  space.repository.saveCategory(food);
  const CategoryRecord first = space.row(food.id);

  // The stamps have millisecond digits, so without a pause both saves could fall on the same one
  // and the strict comparison of updatedAt would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  food.name = "Groceries";
  food.isArchived = true;
  food.rollsOver = true;
  // The first write went through saveCategory and this one through save; with the same id, both
  // must end in the same row.
  space.repository.save(food);
  const CategoryRecord second = space.row(food.id);
  EXPECT_EQ(second.createdAt, first.createdAt);
  EXPECT_GT(second.updatedAt, first.updatedAt);
  // Comparing the whole model covers the new name and both changed flags in one step.
  EXPECT_EQ(second.toModel(), food);

  // Stored with deletedAt set. Saving the same id again must clear it, after which the list shows
  // the category with its sort order of 3, behind Groceries with 1.
  Category gone = space.seed(category("Gone", 3), /*deleted=*/true);
  space.repository.saveCategory(gone);
  EXPECT_EQ(space.row(gone.id).deletedAt, std::nullopt);
  EXPECT_EQ(names(space.repository.categories(true)),
            (std::vector<std::string>{"Groceries", "Gone"}));
}

// Food with an entry in a live and in a trashed transaction, a receipt line
// and a payee defaulting to it; Groceries with an entry of its own.
struct ArchiveFixture {
  // Must stay the first member: the initialisers below seed through it and read its account, and
  // members are initialised in declaration order.
  Space space;
  Category food = space.seed(category("Food", 1));
  Category groceries = space.seed(category("Groceries", 2));
  LedgerTransaction live =
      testing::makeCategorised(space.account.id, food.id, -1250, CalendarDate{2025, 3, 1});
  LedgerTransaction trashed =
      testing::makeCategorised(space.account.id, food.id, -300, CalendarDate{2025, 3, 2});
  LedgerTransaction own =
      testing::makeCategorised(space.account.id, groceries.id, -700, CalendarDate{2025, 3, 3});
  Payee grocer{.id = Uuid::random(), .name = "Grocer", .defaultCategoryID = food.id};
  // Filled in by the constructor body from the id that seeding the receipt line returns.
  Uuid line;

  // The live transaction has to be written before the receipt line that refers to it. The
  // categories are already stored by the member initialisers.
  ArchiveFixture() {
    space.write([&](Connection& db) {
      testing::seedTransaction(db, live);
      testing::seedTransaction(db, trashed, {.trashed = true});
      testing::seedTransaction(db, own);
      testing::seedPayee(db, grocer);
      line = testing::seedReceiptLine(db, live.id, food.id,
                                      {.text = "Bread", .quantityMilli = 1000, .total = 1250});
    });
  }

  // Counts by category alone, without looking at the transaction, so entries of trashed
  // transactions are included. The fixture starts with 2 for Food and 1 for Groceries.
  std::int64_t entriesIn(const Category& c) {
    return space.count("SELECT COUNT(*) FROM entry WHERE categoryId = '" + c.id.uuidString() + "'");
  }
  std::string lineCategory() {
    return space.text("SELECT categoryId FROM receiptLineItem WHERE id = '" + line.uuidString() +
                      "'");
  }
  std::string grocerDefault() {
    return space.text("SELECT defaultCategoryId FROM payee WHERE id = '" + grocer.id.uuidString() +
                      "'");
  }
};

// Moved entries must get a new updatedAt. Of the three entries that end up in Groceries, the last
// check finds just one whose updatedAt still equals its createdAt, which is the one Groceries had
// from the start.
TEST(SqlCategoryRepository, ArchivingWithAReplacementMovesEntriesReceiptLinesAndPayeeDefaults) {
  ArchiveFixture f;
  const CategoryRecord before = f.space.row(f.food.id);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));

  f.space.repository.archiveCategory(f.food.id, f.groceries.id);

  EXPECT_EQ(f.entriesIn(f.food), 0);
  EXPECT_EQ(f.entriesIn(f.groceries), 3);  // the trashed transaction's too
  EXPECT_EQ(f.lineCategory(), f.groceries.id.uuidString());
  EXPECT_EQ(f.grocerDefault(), f.groceries.id.uuidString());
  const CategoryRecord after = f.space.row(f.food.id);
  EXPECT_TRUE(after.isArchived);
  EXPECT_GT(after.updatedAt, before.updatedAt);
  EXPECT_FALSE(f.space.row(f.groceries.id).isArchived);
  // The replacement's own entry was not rewritten.
  EXPECT_EQ(f.space.count("SELECT COUNT(*) FROM entry WHERE categoryId = '" +
                          f.groceries.id.uuidString() + "' AND updatedAt = createdAt"),
            1);
}

// Everything that pointed at Food keeps pointing at it; the category merely drops out of the list
// of active ones.
TEST(SqlCategoryRepository, ArchivingWithoutAReplacementOnlySetsTheFlag) {
  ArchiveFixture f;
  f.space.repository.archive(f.food.id, std::nullopt);
  EXPECT_TRUE(f.space.row(f.food.id).isArchived);
  EXPECT_EQ(f.entriesIn(f.food), 2);
  EXPECT_EQ(f.lineCategory(), f.food.id.uuidString());
  EXPECT_EQ(f.grocerDefault(), f.food.id.uuidString());
  EXPECT_EQ(names(f.space.repository.categories(false)), (std::vector<std::string>{"Groceries"}));
}

// All cases share one fixture and the state is checked once after the loop, so a partial write by
// any refused call would show up in the counts or references.
TEST(SqlCategoryRepository, RefusedArchivesChangeNothing) {
  ArchiveFixture f;
  Category salary = f.space.seed(category("Salary", 3, CategoryKind::income));
  Category market = f.space.seed(category("Market change", 4, CategoryKind::valuation));
  Category otherMarket = f.space.seed(category("Market change 2", 5, CategoryKind::valuation));
  Category gone = f.space.seed(category("Gone", 6), /*deleted=*/true);
  const Uuid missing = Uuid::random();

  struct Case {
    const char* name;
    Uuid category;
    std::optional<Uuid> replacement;
    CofferDBError expected;
  };
  // The expected error carries the id at fault, which is the category when that is unknown and
  // otherwise the replacement. Valuation to valuation is refused although the kinds match, so
  // equal kinds alone do not make a replacement suitable.
  const std::vector<Case> cases{
      {"unknown category", missing, f.groceries.id, CofferDBError::UnknownCategory{missing}},
      {"unknown replacement", f.food.id, missing, CofferDBError::UnknownCategory{missing}},
      {"itself", f.food.id, f.food.id, CofferDBError::CannotReassignToSelf{f.food.id}},
      {"other kind", f.food.id, salary.id, CofferDBError::UnsuitableReplacement{salary.id}},
      {"into valuation", f.food.id, market.id, CofferDBError::UnsuitableReplacement{market.id}},
      {"valuation to valuation", market.id, otherMarket.id,
       CofferDBError::UnsuitableReplacement{otherMarket.id}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(thrownFailure<CofferDBError>(
                  [&] { f.space.repository.archiveCategory(c.category, c.replacement); }),
              c.expected);
  }
  EXPECT_EQ(f.space.count("SELECT COUNT(*) FROM category WHERE isArchived = 1"), 0);
  EXPECT_EQ(f.entriesIn(f.food), 2);
  EXPECT_EQ(f.lineCategory(), f.food.id.uuidString());
  EXPECT_EQ(f.grocerDefault(), f.food.id.uuidString());

  // A soft-deleted category is still found by id; a valuation category may
  // be archived on its own.
  f.space.repository.archiveCategory(gone.id, f.groceries.id);
  EXPECT_TRUE(f.space.row(gone.id).isArchived);
  f.space.repository.archiveCategory(market.id, std::nullopt);
  EXPECT_TRUE(f.space.row(market.id).isArchived);
}

// Folding ignores case, surrounding white space and accents: "ANNEE" matches "année". The names in
// the second argument are tried as well, so "Wages" with the alternative " SALARY" finds Salary.
// The row count stays at 2 because no lookup created anything.
TEST(SqlCategoryRepository, IncomeCategoryFindsATopLevelIncomeCategoryByItsFoldedName) {
  Space space;
  Category salary = space.seed(category("Salary", 2, CategoryKind::income));
  Category bonus = space.seed(category("Prime de fin d'année", 3, CategoryKind::income));
  const auto rows = [&] { return space.count("SELECT COUNT(*) FROM category"); };

  EXPECT_EQ(space.repository.incomeCategory("salary \n", {}), salary);
  EXPECT_EQ(space.repository.incomeCategory("Wages", {"Pay", " SALARY"}), salary);
  EXPECT_EQ(space.repository.incomeCategory("PRIME DE FIN D'ANNEE", {}), bonus);
  EXPECT_EQ(rows(), 2);
}

// Each seeded Salary misses one condition: one is archived, one deleted, one has a parent and one
// is an expense. None may be returned, so a new category is created.
TEST(SqlCategoryRepository, IncomeCategoryPassesOverWhatIsNotAnActiveTopLevelIncomeCategory) {
  Space space;
  Category archived = category("Salary", 1, CategoryKind::income);
  archived.isArchived = true;
  space.seed(archived);
  space.seed(category("Salary", 1, CategoryKind::income), /*deleted=*/true);
  Category parent = space.seed(category("Work", 4, CategoryKind::income));
  Category child = category("Salary", 1, CategoryKind::income);
  child.parentID = parent.id;
  space.seed(child);
  space.seed(category("Salary", 9, CategoryKind::expense));

  const Category created = space.repository.incomeCategory(" Salary ", {});
  EXPECT_NE(created.id, archived.id);
  EXPECT_EQ(created.name, " Salary ");  // as given
  EXPECT_EQ(created.kind, CategoryKind::income);
  EXPECT_EQ(created.parentID, std::nullopt);
  EXPECT_EQ(created.symbolName, "circle.grid.2x2");
  EXPECT_EQ(created.colorIndex, 0);
  // Work has order 4, giving 4 + 1 = 5. The expense category with order 9 does not push the number
  // up.
  EXPECT_EQ(created.sortOrder, 5);  // after the only active top-level income category
  EXPECT_FALSE(created.isArchived);
  EXPECT_TRUE(created.rollsOver);
  EXPECT_EQ(space.row(created.id).toModel(), created);

  EXPECT_EQ(space.repository.incomeCategory("salary", {}), created);
  // Five seeded rows and the one created; the second lookup found that one instead of adding
  // another.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM category"), 6);
}

TEST(SqlCategoryRepository, IncomeCategoryPrefersTheFirstInListOrderAndNumbersNewOnesAfterAll) {
  Space space;
  const Category first = space.repository.incomeCategory("Interest", {});
  EXPECT_EQ(first.sortOrder, 1);  // the first of an empty ledger

  Space ordered;
  ordered.seed(category("Rent", 4, CategoryKind::income));
  Category lower = ordered.seed(category("salary", 2, CategoryKind::income));
  Category upper = ordered.seed(category("Salary", 2, CategoryKind::income));
  ordered.seed(category("Salary", 1, CategoryKind::expense));
  // Both income candidates have order 2, so byte order decides. The expense Salary with order 1 is
  // not considered.
  EXPECT_EQ(ordered.repository.incomeCategory("SALARY", {}), upper);  // "S" < "s"
  ordered.write([&](Connection& db) {
    db.prepare("UPDATE category SET sortOrder = 1 WHERE id = ?")
        .bind(1, lower.id.uuidString())
        .run();
  });
  // Only the id is compared, because the update changed the stored order to 1 while the local
  // model still says 2.
  EXPECT_EQ(ordered.repository.incomeCategory("SALARY", {}).id, lower.id);
  // The highest order among the income categories is Rent's 4, so the new one gets 5.
  EXPECT_EQ(ordered.repository.incomeCategory("Dividends", {}).sortOrder, 5);
}

TEST(SqlCategoryRepository, FindOrCreateLooksUpTheGivenKind) {
  Space space;
  Category food = space.seed(category("Food", 3, CategoryKind::expense));
  space.seed(category("Gifts", 7, CategoryKind::income));
  CategoryRepository& protocol = space.repository;
  EXPECT_EQ(protocol.findOrCreate("FOOD", CategoryKind::expense, {}), food);
  // Gifts exists only as income, so a new expense category is made. Its order follows Food's 3,
  // not the 7 of the income category, which the last lookup still finds unchanged.
  const Category gifts = protocol.findOrCreate("Gifts", CategoryKind::expense, {});
  EXPECT_EQ(gifts.kind, CategoryKind::expense);
  EXPECT_EQ(gifts.sortOrder, 4);
  EXPECT_EQ(protocol.findOrCreate("gifts", CategoryKind::income, {}).sortOrder, 7);
}

}  // namespace
}  // namespace sql_category_repository_test
}  // namespace coffer
