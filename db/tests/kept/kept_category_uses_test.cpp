// The kept uses of categories (categoryUseDay, categoryUse) on a real
// encrypted ledger: through every kind of change the pickers' most used and
// recent categories read from them are what grouping every entry gives, and
// the checker finds the tables equal to the ledger.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "db/kept/kept_statements.h"
#include "db/kept/kept_totals.h"
#include "db/kept/triggers_aside.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_usage_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/ledger_steps.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace kept_category_uses_test {
namespace {

using testing::makeCategorised;
using testing::makeEntry;
using testing::quoted;

// The uses as every entry gives them: the read before the kept tables.
constexpr const char* kGroupedHead =
    "SELECT e.categoryId AS id, MAX(t.date) AS lastUsed, COUNT(DISTINCT t.id) AS uses\n"
    "FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "JOIN category c ON c.id = e.categoryId\n"
    "WHERE e.categoryId IS NOT NULL AND t.deletedAt IS NULL AND c.deletedAt IS NULL\n"
    "  AND c.isArchived = 0 AND c.kind <> 'valuation' ";
// The limit is appended as text, which is why the string ends open. With the id as last key no two
// rows tie, so the lists can be compared element by element.
constexpr const char* kFrequent = "ORDER BY uses DESC, lastUsed DESC, id LIMIT ";
constexpr const char* kRecent = "ORDER BY lastUsed DESC, uses DESC, id LIMIT ";

// A ledger of few days and many transactions, so that uses and days tie:
// categories of every kind, one archived and one deleted later, accounts,
// and a seeded generator for the transactions.
class KeptCategoryUsesTest : public ::testing::Test {
 protected:
  // Declared first because the repositories and the helper below are built from it: members are
  // constructed in this order and destroyed in reverse.
  testing::TestSpace space{61};
  SqlUsageRepository usage{space.database};
  SqlTransactionRepository transactions{space.database};
  SqlCategoryRepository categoryRepository{space.database};
  SqlAppImportRepository imports{space.database};
  testing::LedgerChanges changes{space, transactions, imports};
  std::vector<Account> accounts;
  std::vector<Category> categories;
  // The seed is fixed and the C++ standard sets this generator's sequence, so the draws repeat
  // from run to run. One extra draw anywhere shifts those that follow.
  std::mt19937 random{19};

  void SetUp() override {
    for (const char* name : {"Current", "Savings", "Card"})
      accounts.push_back(testing::makeAccount(name));
    // The kinds repeat every four: categories 0, 1, 4, 5, 8 and 9 are expenses, 2 and 6 are
    // income, 3 and 7 valuations. The steps below address categories by these positions.
    const CategoryKind kinds[] = {CategoryKind::expense, CategoryKind::expense,
                                  CategoryKind::income, CategoryKind::valuation};
    for (int c = 0; c < 10; ++c)
      categories.push_back(testing::makeCategory("Category " + std::to_string(c), kinds[c % 4]));
    // An expense, archived before it is seeded. Transactions may still draw it, so the lists have
    // used entries to leave out.
    categories[5].isArchived = true;
    space.write([&](Connection& db) {
      for (const Account& a : accounts) testing::seedAccount(db, a);
      for (const Category& c : categories) testing::seedCategory(db, c);
    });
  }

  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }
  // Any category but the valuations, which only the seeds below use.
  const Uuid& anyCategory() {
    // Draws again until the kind fits, which eight of the ten do. The result refers into
    // `categories`, so that vector must not grow after SetUp.
    for (;;) {
      const Category& c = categories[pick(categories.size())];
      if (c.kind != CategoryKind::valuation) return c.id;
    }
  }
  // One of six days, from 1 to 6 March 2025.
  CalendarDate anyDay() { return CalendarDate{2025, 3, 1}.addingDays(static_cast<int>(pick(6))); }

  // A purchase of one category, or a split over two to four parts (the
  // same category twice now and then), or a transfer.
  LedgerTransaction anyTransaction() {
    const Uuid& account = accounts[pick(accounts.size())].id;
    // 0 is a transfer, 1 and 2 a purchase, 3 to 5 a split, of which only 5 sets out to repeat a
    // category.
    const std::size_t shape = pick(6);
    if (shape == 0) return testing::makeTransfer(account, accounts[0].id, 300, anyDay());
    LedgerTransaction t = makeCategorised(account, anyCategory(), -100, anyDay());
    if (shape >= 3) {
      t.entries = {makeEntry(account, -400, "EUR")};
      const std::size_t parts = 2 + pick(3);
      const Uuid first = anyCategory();
      // The last part takes what is left of 400, so the entries add up to zero: three parts are
      // 100, 100 and 200 against the -400 of the account.
      for (std::size_t part = 0; part < parts; ++part)
        t.entries.push_back(makeEntry(account, part + 1 == parts ? 400 - 100 * (parts - 1) : 100,
                                      "EUR", part == 1 && shape == 5 ? first : anyCategory()));
      // The first part gets the category that shape 5 also gave to the second. Such a transaction
      // has two entries of one category but counts as one use.
      t.entries[1].categoryID = first;
    }
    return t;
  }

  std::vector<Uuid> grouped(std::optional<CategoryKind> kind, const char* order,
                            std::int64_t limit) {
    return space.read([&](Connection& db) {
      std::string sql = kGroupedHead;
      // The head already leaves valuations out, so asking for that kind contradicts it and gives
      // an empty list, which the kept read must match.
      if (kind) sql += "AND c.kind = '" + std::string(toText(*kind)) + "' ";
      Statement rows = db.prepare(sql + "GROUP BY e.categoryId " + order + std::to_string(limit));
      std::vector<Uuid> ids;
      while (rows.step()) ids.push_back(*Uuid::parse(rows.text(0)));
      return ids;
    });
  }

  // Each kind, both orders and limits that cut through ties read what
  // grouping every entry gives.
  void expectReadsGrouped() {
    const std::optional<CategoryKind> kinds[] = {std::nullopt, CategoryKind::expense,
                                                 CategoryKind::income, CategoryKind::valuation};
    // The limit of 500 is beyond the ten categories and so compares the whole list; the small ones
    // depend on the order being right at the cut.
    for (const std::optional<CategoryKind>& kind : kinds)
      for (std::int64_t limit : {1, 2, 3, 500}) {
        SCOPED_TRACE(std::string(kind ? toText(*kind) : "any") + " " + std::to_string(limit));
        EXPECT_EQ(usage.frequentCategories(kind, limit), grouped(kind, kFrequent, limit));
        EXPECT_EQ(usage.recentCategories(kind, limit), grouped(kind, kRecent, limit));
      }
    EXPECT_EQ(usage.recentlyUsed(std::nullopt, 3).categories, grouped(std::nullopt, kRecent, 3));
  }

  bool keptTrusted() {
    return space.read(
        [](Connection& db) { return triggersStored(db, kept_sql::categoryUseTriggers()); });
  }
};

TEST_F(KeptCategoryUsesTest, ReadsWhatGroupingEveryEntryGivesThroughEveryKindOfChange) {
  // Copies of what was stored, trashed ones included, so that the steps can change a transaction
  // by its position and save it again.
  std::vector<LedgerTransaction> saved;
  for (int i = 0; i < 60; ++i) {
    saved.push_back(anyTransaction());
    space.write([&](Connection& db) {
      testing::seedTransaction(db, saved.back(), {.trashed = pick(8) == 0});
    });
  }
  // Random transactions do not use valuations, so each gets one here. Otherwise the lists could
  // include that kind without a comparison noticing.
  for (const Category& c : categories)
    if (c.kind == CategoryKind::valuation) {
      const LedgerTransaction t = makeCategorised(accounts[1].id, c.id, 40, anyDay());
      space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    }
  // If the triggers were not in place the reads would group the entries too, and the comparison
  // would say nothing about the kept tables.
  ASSERT_TRUE(keptTrusted());
  expectReadsGrouped();

  const auto categorised = [&](std::size_t from) { return testing::firstCategorised(saved, from); };
  using Entries = testing::LedgerChanges::Entries;
  // The steps share one ledger and their order matters: a restore needs the trashing before it,
  // and an undo the merge or import it takes back. Ids passed directly to a helper are looked up
  // while this array is built, before a step has run.
  const testing::LedgerStep steps[] = {
      {"a new split saved", [&] { transactions.save(saved.emplace_back(anyTransaction())); }},
      {"a purchase moved to another day",
       [&] {
         LedgerTransaction& t = saved[categorised(0)];
         // Earlier than the days drawn above, so a category whose last use this was has to fall
         // back to an older day, which a maximum that only grows would miss.
         t.date = CalendarDate{2025, 2, 1};
         transactions.save(t);
       }},
      {"a purchase given another category",
       [&] {
         LedgerTransaction& t = saved[categorised(3)];
         t.entries[1].categoryID = categories[1].id;
         transactions.save(t);
       }},
      {"a split made one category",
       [&] {
         LedgerTransaction& t = saved[categorised(5)];
         // Entry 0 is the account side and keeps no category. The others end up sharing one, so
         // several uses shrink to a single one.
         for (std::size_t at = 1; at < t.entries.size(); ++at)
           t.entries[at].categoryID = t.entries[1].categoryID;
         transactions.save(t);
       }},
      {"an entry recategorised in place",
       [&] {
         // Written straight to the row, past the repository, so the triggers alone have to carry
         // the change into the kept tables.
         changes.sql("UPDATE entry SET categoryId = " + quoted(categories[2].id) +
                     " WHERE rowid = (SELECT MAX(rowid) FROM entry WHERE categoryId IS NOT NULL)");
       }},
      changes.categoryTakenOff(),
      changes.entryMoved(saved[7].id, 3, Entries::categorised),
      changes.trashed(saved[categorised(9)].id),
      changes.restored(),
      changes.everyTrashedRestored(),
      changes.deletedForGood(saved[categorised(11)].id),
      changes.deletedByCascade(saved[13].id),
      changes.idChanged(saved[15].id),
      changes.dayMoved("2025-03-02", "2025-03-06"),
      changes.twoMerged([&] {
        const Uuid& account = accounts[0].id;
        // Copied, not held by reference, because the second emplace_back may move the vector's
        // elements.
        const LedgerTransaction a = saved.emplace_back(
            makeCategorised(account, categories[0].id, -100, CalendarDate{2025, 3, 3}));
        const LedgerTransaction b = saved.emplace_back(
            makeCategorised(account, categories[4].id, -200, CalendarDate{2025, 3, 3}));
        transactions.save(a);
        transactions.save(b);
        return std::vector{a.id, b.id};
      }),
      changes.mergeUndone(),
      {"a category merged into another",
       [&] { categoryRepository.archiveCategory(categories[6].id, categories[2].id); }},
      {"a category archived",
       [&] { categoryRepository.archiveCategory(categories[1].id, std::nullopt); }},
      {"a category deleted",
       [&] {
         // The entries still name this category; only its own row says that it is gone.
         changes.sql("UPDATE category SET deletedAt = '2025-04-01 00:00:00.000' WHERE id = " +
                     quoted(categories[8].id));
       }},
      changes.largeImport(400, "2025-03-10 09:00:00.000", [&] { return anyTransaction(); }),
      changes.importUndone(),
  };
  testing::runLedgerSteps(
      space, steps, [&] { return keptTrusted(); }, [&] { expectReadsGrouped(); });
}

// Without every trigger that keeps them, the tables may be stale: the reads
// group the entries instead.
TEST_F(KeptCategoryUsesTest, AMissingTriggerSendsTheReadsToTheEntries) {
  for (int i = 0; i < 30; ++i) {
    const LedgerTransaction t = anyTransaction();
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  // Turned off before the tables are made wrong on purpose; the checker is called directly further
  // down.
  space.checksKeptTotals = false;
  space.write([](Connection& db) {
    // Dropped first, so that the two updates pass unnoticed. Row 6 gets both a new day and the
    // trash, row 3 only the trash, row 5 neither.
    db.exec("DROP TRIGGER categoryUse_transactionUpdate");
    db.exec("UPDATE ledgerTransaction SET date = '2024-01-01' WHERE rowid % 2 = 0");
    db.exec(
        "UPDATE ledgerTransaction SET deletedAt = '2025-04-01 00:00:00.000' WHERE rowid % 3 = 0");
  });
  ASSERT_FALSE(keptTrusted());
  // Shows that the table really is stale. Without this, matching reads would not prove that they
  // came from the entries.
  EXPECT_NE(space.write([](Connection& db) { return checkKeptTable(db, "categoryUseDay"); }),
            std::nullopt);
  expectReadsGrouped();
}

}  // namespace
}  // namespace kept_category_uses_test
}  // namespace coffer
