/*
 * Runs SqlTaxRepository against a seeded database: tax profiles per category, yearly totals,
 * entries within a date range, and invoice details on a transaction. Space holds the accounts and
 * categories, and its seed method stores one categorised transaction with optional invoice date
 * and rate. Totals and entries go by the tax date, which is the invoice date when there is one and
 * otherwise the transaction date. The last test checks that the queries behind these reads use the
 * index on that date.
 */
#include "db/repositories/sql_tax_repository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_tax_repository_internal.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_tax_repository_test {
namespace {

using testing::thrownFailure;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

struct Space : testing::TestSpace {
  SqlTaxRepository repository{database};
  Account account = testing::makeAccount("Checking");
  Account savings = testing::makeAccount("Savings");
  // Office, Paper and Sheets form a chain of three levels, which is what shows that a profile is
  // inherited by children but not by grandchildren.
  Category office = testing::makeCategory("Office");
  Category paper = testing::makeCategory("Paper", CategoryKind::expense, office.id);
  Category sheets = testing::makeCategory("Sheets", CategoryKind::expense, paper.id);
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  Category valuation = testing::makeCategory("Market value", CategoryKind::valuation);

  Space() : TestSpace(43) {
    write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedAccount(db, savings);
      // Parents come before their children, because each child row refers to its parent's id.
      for (const Category& c : {office, paper, sheets, fees, valuation})
        testing::seedCategory(db, c);
    });
  }

  // `minor` on the category; the account side carries the opposite.
  LedgerTransaction seed(const Category& category, std::int64_t minor, CalendarDate date,
                         std::optional<CalendarDate> invoiceDate = std::nullopt,
                         std::optional<std::int64_t> vatRate = std::nullopt,
                         testing::TransactionSeed how = {}) {
    // Negated because the helper takes the account side. A seed of 4000 on Office takes 4000 from
    // the account, and a negative seed is money coming in.
    LedgerTransaction t = testing::makeCategorised(account.id, category.id, -minor, date);
    t.invoiceDate = invoiceDate;
    t.vatRate = vatRate;
    write([&](Connection& db) { testing::seedTransaction(db, t, how); });
    return t;
  }

  // Expects the SELECT part alone and adds the table and the row filter itself.
  std::string column(const std::string& sql, const LedgerTransaction& t) {
    return text(sql + " FROM ledgerTransaction WHERE id = '" + t.id.uuidString() + "'");
  }
};

// Gives the totals a fixed order so that a test need not depend on the repository's. Category and
// income are not compared, so test data must differ in month, amount or rate. A missing rate sorts
// before a present one.
std::vector<TaxableTotal> sorted(std::vector<TaxableTotal> totals) {
  std::sort(totals.begin(), totals.end(), [](const TaxableTotal& a, const TaxableTotal& b) {
    return std::tie(a.month, a.amount.minorUnits, a.vatRate) <
           std::tie(b.month, b.amount.minorUnits, b.vatRate);
  });
  return totals;
}

TEST(SqlTaxRepositoryTest, ProfilesAreCheckedStoredReplacedAndInheritedOneLevel) {
  Space space;
  // Valuation categories cannot carry a profile. An id that matches no category gets the same
  // error, holding that id.
  const TaxError notEveryday = TaxError(TaxError::NotAnEverydayCategory{space.valuation.id});
  EXPECT_EQ(thrownFailure<TaxError>([&] {
              space.repository.saveProfile({space.valuation.id, 100, 0, 0});
            }),
            notEveryday);
  const Uuid missing = Uuid::random();
  EXPECT_EQ(thrownFailure<TaxError>([&] {
              space.repository.saveProfile({missing, 100, 0, 0});
            }),
            TaxError(TaxError::NotAnEverydayCategory{missing}));
  EXPECT_EQ(thrownFailure<TaxError>([&] {
              space.repository.saveProfile({space.office.id, 101, 0, 0});
            }),
            TaxError(TaxError::PercentOutOfRange{}));
  // Rates run up to 9999, which the save further down accepts, and 10000 is the first one refused.
  EXPECT_EQ(thrownFailure<TaxError>([&] {
              space.repository.saveProfile({space.office.id, 100, 10000, 0});
            }),
            TaxError(TaxError::RateOutOfRange{}));
  // The refused saves must not have left a row behind.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM taxProfile"), 0);

  space.repository.saveProfile({space.office.id, 50, 9999, 0});
  // Marks the row so that the next save can be seen to update it. Replacing the profile changes
  // its values but must keep createdAt.
  space.write([&](Connection& db) { db.exec("UPDATE taxProfile SET createdAt = 'first'"); });
  const TaxProfile office{space.office.id, 100, 2100, 1500};
  const TaxProfile fees{space.fees.id, 100, 2100, 1500};
  space.repository.saveProfile(office);
  space.repository.saveProfile(fees);
  EXPECT_EQ(space.text("SELECT createdAt FROM taxProfile WHERE categoryId = '" +
                       space.office.id.uuidString() + "'"),
            "first");

  std::vector<TaxProfile> stored = space.repository.storedTaxProfiles();
  std::sort(stored.begin(), stored.end(),
            [&](const TaxProfile& a, const TaxProfile&) { return a == office; });
  EXPECT_EQ(stored, (std::vector<TaxProfile>{office, fees}));
  // The child takes the parent's profile; the grandchild nothing.
  std::vector<TaxProfile> all = space.repository.taxProfiles();
  // Office and Fees have stored profiles and Paper inherits from Office, which makes three. Sheets
  // would be a fourth if inheritance went further down.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2], (TaxProfile{space.paper.id, 100, 2100, 1500}));

  // A row whose category id is no UUID is left out.
  space.write([&](Connection& db) {
    // Copying a whole row through a temporary table fills all category columns without naming
    // them. The category goes in before the profile that refers to it.
    db.exec("CREATE TEMP TABLE copied AS SELECT * FROM category LIMIT 1");
    db.exec("UPDATE copied SET id = 'bad'");
    db.exec("INSERT INTO category SELECT * FROM copied");
    db.exec("INSERT INTO taxProfile VALUES ('bad', 1, 1, 1, 'x', 'x')");
  });
  EXPECT_EQ(space.repository.storedTaxProfiles().size(), 2u);

  space.repository.deleteProfile(space.office.id);
  // The second call finds nothing to delete and must not fail.
  space.repository.deleteProfile(space.office.id);
  // Paper's profile was derived from Office's and not stored, so it disappears with it.
  EXPECT_EQ(space.repository.taxProfiles(), (std::vector<TaxProfile>{fees}));
}

TEST(SqlTaxRepositoryTest, TotalsFollowTheTaxDateKindAndRate) {
  Space space;
  // December, invoiced in January: next year's month 1.
  space.seed(space.office, 4000, {2024, 12, 20}, CalendarDate{2025, 1, 5}, 2100);
  // Shares month 1 and rate 2100 with the December purchase, so the two add up to 5000. The next
  // two differ in rate and stay separate totals.
  space.seed(space.office, 1000, {2025, 1, 10}, std::nullopt, 2100);
  space.seed(space.office, 500, {2025, 1, 11}, std::nullopt, 1000);
  space.seed(space.office, 700, {2025, 1, 12});
  space.seed(space.office, -300, {2025, 2, 13});  // refund
  // Income is negative on the category side but is reported as positive 10000 with the income flag
  // set. The refund above stays negative because its category is an expense.
  space.seed(space.fees, -10000, {2025, 2, 1});   // income
  // Never counted: trashed, merged away, valuation, transfers, other years.
  space.seed(space.office, 111, {2025, 1, 1}, std::nullopt, std::nullopt, {.trashed = true});
  // Setting deletedAt is what takes this one out of the totals. Trashing, used on the line before,
  // is a separate state.
  const LedgerTransaction merged = space.seed(space.office, 222, {2025, 1, 1});
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET deletedAt = updatedAt WHERE id = ?")
        .bind(1, merged.id.uuidString())
        .run();
  });
  space.seed(space.valuation, 333, {2025, 1, 1});
  // The invoice date puts this March purchase into 2026.
  space.seed(space.office, 444, {2025, 3, 1}, CalendarDate{2026, 1, 1});
  space.write([&](Connection& db) {
    testing::seedTransaction(
        db, testing::makeTransfer(space.account.id, space.savings.id, 555, {2025, 1, 1}));
  });

  const Uuid office = space.office.id;
  EXPECT_EQ(sorted(space.repository.taxableTotals(2025)),
            (std::vector<TaxableTotal>{
                {office, 1, eur(500), false, 1000},
                {office, 1, eur(700), false, std::nullopt},
                {office, 1, eur(5000), false, 2100},
                {office, 2, eur(-300), false, std::nullopt},
                {space.fees.id, 2, eur(10000), true, std::nullopt},
            }));
  // The December purchase was counted in 2025 by its invoice date, so 2024 has nothing.
  EXPECT_EQ(space.repository.taxableTotals(2024), std::vector<TaxableTotal>{});
}

TEST(SqlTaxRepositoryTest, EntriesComeOneRowPerCategoryEntryInTaxDateOrder) {
  Space space;
  Payee shop{.id = Uuid::random(), .name = "Stationer"};
  LedgerTransaction split;
  split.id = Uuid::random();
  split.date = {2025, 5, 3};
  split.payeeID = shop.id;
  split.memo = "supplies";
  split.status = TransactionStatus::cleared;
  // One payment of 900 split over two categories. The three entries add up to zero.
  split.entries = {testing::makeEntry(space.account.id, -900, "EUR"),
                   testing::makeEntry(space.account.id, 600, "EUR", space.office.id),
                   testing::makeEntry(space.account.id, 300, "EUR", space.paper.id)};
  space.write([&](Connection& db) {
    testing::seedPayee(db, shop);
    testing::seedTransaction(db, split);
    db.prepare(
          "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
          "updatedAt) VALUES ('A1', ?, 'a.pdf', 'document', 'x', 'x')")
        .bind(1, split.id.uuidString())
        .run();
  });
  const LedgerTransaction invoiced =
      space.seed(space.fees, -2000, {2025, 6, 30}, CalendarDate{2025, 5, 1}, 2100);
  const LedgerTransaction badInvoice = space.seed(space.office, 50, {2025, 5, 20});
  const LedgerTransaction badStatus = space.seed(space.office, 70, {2025, 5, 21});
  space.seed(space.office, 80, {2025, 6, 1});
  space.write([&](Connection& db) {
    // As text this still falls between the two bounds, so the row is found. The date cannot be
    // parsed, and the entry comes back without an invoice date.
    db.exec("UPDATE ledgerTransaction SET invoiceDate = '2025-05-1x' WHERE id = '" +
            badInvoice.id.uuidString() + "'");
    // Status names are matched by exact case, so this row is left out of the result.
    db.exec("UPDATE ledgerTransaction SET status = 'Cleared' WHERE id = '" +
            badStatus.id.uuidString() + "'");
    // The amounts are still expected in EUR, so lower-case currency codes must be accepted on
    // reading.
    db.exec("UPDATE entry SET currency = lower(currency)");
  });

  const std::vector<TaxableEntry> entries =
      space.repository.taxableEntries({2025, 5, 1}, {2025, 5, 31});
  // The invoiced income, two rows for the split and the one with the bad invoice date. The
  // unreadable status and the June purchase are missing.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], (TaxableEntry{.transactionID = invoiced.id,
                                      .date = {2025, 6, 30},
                                      .invoiceDate = CalendarDate{2025, 5, 1},
                                      .categoryID = space.fees.id,
                                      .isIncome = true,
                                      .amount = eur(2000),
                                      .vatRate = 2100}));
  for (int i : {1, 2}) {
    EXPECT_EQ(entries[i].transactionID, split.id);
    EXPECT_EQ(entries[i].payee, "Stationer");
    EXPECT_EQ(entries[i].memo, "supplies");
    EXPECT_EQ(entries[i].status, TransactionStatus::cleared);
    EXPECT_TRUE(entries[i].hasAttachment);
  }
  // The order of two entries of one transaction is not fixed here, so just their sum, 600 + 300,
  // is checked.
  EXPECT_EQ(entries[1].amount.minorUnits + entries[2].amount.minorUnits, 900);
  EXPECT_EQ(entries[3].transactionID, badInvoice.id);
  EXPECT_EQ(entries[3].invoiceDate, std::nullopt);
  EXPECT_FALSE(entries[3].hasAttachment);
}

TEST(SqlTaxRepositoryTest, InvoiceDetailsSetAndClearOnlyTheirColumns) {
  Space space;
  LedgerTransaction t = space.seed(space.office, 100, {2025, 1, 1});
  space.write([&](Connection& db) {
    // Known values in the columns around the invoice details: status must survive the call, and
    // updatedAt must change.
    db.exec("UPDATE ledgerTransaction SET status = 'reconciled', updatedAt = 'old'");
  });
  EXPECT_EQ(thrownFailure<TaxError>([&] {
              space.repository.setInvoiceDetails(t.id, CalendarDate{2025, 1, 2}, -1);
            }),
            TaxError(TaxError::RateOutOfRange{}));

  space.repository.setInvoiceDetails(t.id, CalendarDate{2025, 1, 2}, 9999);
  // In SQL, joining with a NULL gives NULL, so this text also proves that both details were
  // stored.
  EXPECT_EQ(space.column("SELECT invoiceDate || ' ' || vatRate || ' ' || status", t),
            "2025-01-02 9999 reconciled");
  EXPECT_NE(space.column("SELECT updatedAt", t), "old");
  space.repository.setInvoiceDetails(t.id, std::nullopt, std::nullopt);
  // COALESCE reaches its last argument only when the invoice date and the rate are both NULL, so
  // passing no values clears them.
  EXPECT_EQ(space.column("SELECT COALESCE(invoiceDate, vatRate, 'cleared')", t), "cleared");

  const LedgerTransaction trashed =
      space.seed(space.office, 100, {2025, 1, 1}, std::nullopt, std::nullopt, {.trashed = true});
  // A trashed transaction is refused in the same way as an id that was never stored.
  for (const Uuid& id : {trashed.id, Uuid::random()})
    EXPECT_EQ(thrownFailure<CofferDBError>([&] {
                space.repository.setInvoiceDetails(id, CalendarDate{2025, 1, 2}, 0);
              }),
              CofferDBError(CofferDBError::UnknownTransaction{id}));
}

TEST(SqlTaxRepositoryTest, TaxableReadsFindTheirRangeThroughTheTaxDateIndex) {
  Space space;
  // These are the query texts from the internal header, not copies written for the test, so a
  // changed query is checked as it stands.
  for (const char* query :
       {detail::kTaxableTotals, detail::kTaxableEntries, detail::kReviewMarks}) {
    SCOPED_TRACE(query);
    const std::string plan = space.read([&](Connection& db) {
      Statement rows = db.prepare(std::string("EXPLAIN QUERY PLAN ") + query);
      // Binds the lower and upper bound of the date range. EXPLAIN QUERY PLAN describes the query
      // without running it.
      rows.bindAll("2025-01-01", "2025-12-31");
      std::string text;
      while (rows.step()) text += rows.text(3) + "\n";
      return text;
    });
    // The index is on an expression, shown as <expr>, and SQLite uses it only when the query
    // writes the same expression. Both bounds must appear, otherwise one end of the range would be
    // read without limit.
    EXPECT_NE(plan.find("USING INDEX idx_ledgerTransaction_taxDate (<expr>>? AND <expr><?)"),
              std::string::npos)
        << plan;
  }
}

}  // namespace
}  // namespace sql_tax_repository_test
}  // namespace coffer
