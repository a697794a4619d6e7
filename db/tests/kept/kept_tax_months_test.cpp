// The kept taxable totals (taxMonthTotal) on a real encrypted ledger:
// through every kind of change the tax year's totals read from them are
// what summing the year's entries gives, and the checker finds the table
// equal to the ledger.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "db/kept/kept_statements.h"
#include "db/kept/kept_totals.h"
#include "db/kept/triggers_aside.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_tax_repository.h"
#include "db/repositories/sql_tax_repository_internal.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/ledger_steps.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace kept_tax_months_test {
namespace {

using testing::makeCategorised;
using testing::makeEntry;
using testing::quoted;

// Expenses, incomes and a valuation (which never counts), and transactions
// around the turn of 2024 to 2025, some with an invoice date or a VAT rate.
class KeptTaxMonthsTest : public ::testing::Test {
 protected:
  testing::TestSpace space{67};
  SqlTaxRepository taxes{space.database};
  SqlTransactionRepository transactions{space.database};
  SqlAppImportRepository imports{space.database};
  testing::LedgerChanges changes{space, transactions, imports};
  std::vector<Account> accounts;
  std::vector<Category> categories;
  std::mt19937 random{29};

  void SetUp() override {
    for (const char* name : {"Current", "Card"}) accounts.push_back(testing::makeAccount(name));
    const CategoryKind kinds[] = {CategoryKind::expense, CategoryKind::income,
                                  CategoryKind::expense, CategoryKind::valuation};
    for (int c = 0; c < 8; ++c)
      categories.push_back(testing::makeCategory("Category " + std::to_string(c), kinds[c % 4]));
    space.write([&](Connection& db) {
      for (const Account& a : accounts) testing::seedAccount(db, a);
      for (const Category& c : categories) testing::seedCategory(db, c);
    });
  }

  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }
  // Any category but the valuations, which only a seed below uses.
  const Uuid& anyCategory() {
    for (;;) {
      const Category& c = categories[pick(categories.size())];
      if (c.kind != CategoryKind::valuation) return c.id;
    }
  }
  CalendarDate anyDay() {
    return CalendarDate{2024, 11, 20}.addingDays(static_cast<int>(pick(80)));
  }

  // A purchase, an income, a split over several categories, or a transfer;
  // now and then with an invoice date (into another year too) or a VAT
  // rate.
  LedgerTransaction anyTransaction() {
    const Uuid& account = accounts[pick(accounts.size())].id;
    const std::size_t shape = pick(6);
    if (shape == 0) return testing::makeTransfer(account, accounts[0].id, 300, anyDay());
    LedgerTransaction t =
        makeCategorised(account, anyCategory(), -100 - 7 * static_cast<int>(pick(50)), anyDay());
    if (shape >= 4) {
      t.entries = {makeEntry(account, -600, "EUR")};
      for (int part = 0; part < 3; ++part)
        t.entries.push_back(makeEntry(account, 200, "EUR", anyCategory()));
    }
    if (pick(4) == 0) t.invoiceDate = anyDay();
    if (pick(3) == 0) t.vatRate = pick(2) == 0 ? 2100 : 1000;
    return t;
  }

  // The year's totals as summing its entries gives them.
  std::vector<TaxableTotal> summed(std::int64_t year) {
    return space.read([&](Connection& db) {
      std::vector<TaxableTotal> totals;
      Statement rows = db.prepare(detail::kTaxableTotals);
      rows.bindAll(std::to_string(year) + "-01-01", std::to_string(year) + "-12-31");
      while (rows.step()) {
        const bool isIncome = rows.text(1) == "income";
        const std::int64_t sum = rows.int64(5);
        totals.push_back(
            TaxableTotal{.categoryID = *Uuid::parse(rows.text(0)),
                         .month = rows.int64(4),
                         .amount = Money(isIncome ? -sum : sum, CurrencyCode(rows.text(2))),
                         .isIncome = isIncome,
                         .vatRate = rows.optionalInt64(3)});
      }
      return totals;
    });
  }

  void expectTotalsSummed() {
    for (std::int64_t year : {2024, 2025}) {
      SCOPED_TRACE(year);
      EXPECT_EQ(taxes.taxableTotals(year), summed(year));
    }
  }

  bool keptTrusted() {
    return space.read([](Connection& db) {
      return triggersStored(db, kept_sql::taxMonthTotalTriggers()) &&
             !db.prepare("SELECT 1 FROM taxMonthTotal WHERE kind = 2").step();
    });
  }
  bool keptHasRows() {
    return space.read([](Connection& db) {
      return db.prepare("SELECT 1 FROM taxMonthTotal WHERE kind = 0").step();
    });
  }
};

TEST_F(KeptTaxMonthsTest, ReadsWhatSummingTheEntriesGivesThroughEveryKindOfChange) {
  std::vector<LedgerTransaction> saved;
  for (int i = 0; i < 60; ++i) {
    saved.push_back(anyTransaction());
    space.write([&](Connection& db) {
      testing::seedTransaction(db, saved.back(), {.trashed = i >= 40 && pick(4) == 0});
    });
  }
  const LedgerTransaction valued = makeCategorised(accounts[1].id, categories[3].id, 40, anyDay());
  space.write([&](Connection& db) { testing::seedTransaction(db, valued); });
  ASSERT_TRUE(keptTrusted());
  ASSERT_TRUE(keptHasRows());
  expectTotalsSummed();

  Uuid invoiced;
  const auto categorised = [&](std::size_t from) { return testing::firstCategorised(saved, from); };
  using Entries = testing::LedgerChanges::Entries;
  const testing::LedgerStep steps[] = {
      {"a new transaction saved",
       [&] {
         LedgerTransaction t =
             makeCategorised(accounts[0].id, categories[0].id, -990, CalendarDate{2025, 1, 2});
         transactions.save(saved.emplace_back(t));
         invoiced = t.id;
       }},
      {"an amount edited",
       [&] {
         LedgerTransaction& t = saved[categorised(0)];
         t.entries[0].amount.minorUnits -= 55;
         t.entries[1].amount.minorUnits += 55;
         transactions.save(t);
       }},
      {"a purchase back-dated into last year",
       [&] {
         LedgerTransaction& t = saved[categorised(2)];
         t.date = CalendarDate{2024, 3, 15};
         t.invoiceDate.reset();
         transactions.save(t);
       }},
      {"a purchase given another category",
       [&] {
         LedgerTransaction& t = saved[categorised(4)];
         t.entries[1].categoryID = categories[1].id;
         transactions.save(t);
       }},
      {"an invoice dated into another year and given a rate",
       [&] {
         taxes.setInvoiceDetails(invoiced, CalendarDate{2024, 12, 31}, 400);
       }},
      {"and both taken off",
       [&] { taxes.setInvoiceDetails(invoiced, std::nullopt, std::nullopt); }},
      {"an entry's currency changed in place",
       [&] {
         changes.sql(
             "UPDATE entry SET currency = 'GBP' WHERE rowid = "
             "(SELECT MAX(rowid) FROM entry WHERE categoryId IS NOT NULL)");
       }},
      changes.categoryTakenOff(),
      changes.entryMoved(saved[7].id, 3, Entries::categorised),
      changes.trashed(saved[categorised(9)].id),
      changes.restored(),
      changes.everyTrashedRestored(),
      changes.deletedForGood(saved[categorised(11)].id),
      changes.deletedByCascade(saved[13].id),
      changes.idChanged(saved[15].id),
      {"a month's transactions moved into January",
       [&] {
         changes.sql(
             "UPDATE ledgerTransaction SET date = '2025-01-31' WHERE date >= '2024-12-01' AND "
             "date <= '2024-12-31'");
       }},
      changes.twoMerged([&] {
        const Uuid& account = accounts[0].id;
        const LedgerTransaction a = saved.emplace_back(
            makeCategorised(account, categories[0].id, -100, CalendarDate{2025, 1, 3}));
        const LedgerTransaction b = saved.emplace_back(
            makeCategorised(account, categories[1].id, 200, CalendarDate{2025, 1, 3}));
        transactions.save(a);
        transactions.save(b);
        return std::vector{a.id, b.id};
      }),
      changes.mergeUndone(),
      {"a category's kind changed",
       [&] {
         changes.sql("UPDATE category SET kind = 'income' WHERE id = " + quoted(categories[0].id));
       }},
      changes.largeImport(300, "2025-02-10 09:00:00.000", [&] { return anyTransaction(); }),
      changes.importUndone(),
  };
  testing::runLedgerSteps(
      space, steps, [&] { return keptTrusted(); }, [&] { expectTotalsSummed(); });
}

// An entry whose tax date, rate or amount is not as a save stores it goes to
// the doubt group, and a missing trigger may leave the table stale: either
// way the totals are summed from the entries.
TEST_F(KeptTaxMonthsTest, DoubtOrAMissingTriggerSendsTheReadToTheEntries) {
  for (int i = 0; i < 30; ++i) {
    const LedgerTransaction t = anyTransaction();
    space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  const std::pair<const char*, const char*> odd[] = {
      {"a tax date that is no day",
       "UPDATE ledgerTransaction SET invoiceDate = '2025-02-30' WHERE rowid = 3"},
      {"a rate that is not whole", "UPDATE ledgerTransaction SET vatRate = 21.5 WHERE rowid = 5"},
  };
  for (const auto& [name, change] : odd) {
    SCOPED_TRACE(name);
    changes.sql(change);
    space.expectKeptTotals();
    EXPECT_FALSE(keptTrusted());
    expectTotalsSummed();
  }

  space.checksKeptTotals = false;
  space.write([](Connection& db) {
    db.exec("UPDATE ledgerTransaction SET invoiceDate = NULL, vatRate = NULL");
    db.exec("DROP TRIGGER taxMonthTotal_transactionUpdate");
    db.exec("UPDATE ledgerTransaction SET date = '2024-06-01' WHERE rowid % 2 = 0");
  });
  EXPECT_NE(space.write([](Connection& db) { return checkKeptTable(db, "taxMonthTotal"); }),
            std::nullopt);
  expectTotalsSummed();
}

}  // namespace
}  // namespace kept_tax_months_test
}  // namespace coffer
