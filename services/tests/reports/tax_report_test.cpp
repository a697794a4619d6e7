/*
 * Checks the CSV tax report, from the text of a single amount up to a file read out of a stored
 * ledger. The in-memory tests build entries with entry(), pass them through report() with literal
 * profiles, and compare the result with kHeader plus lines worked out by hand. A profile literal
 * gives the category, the percentage that counts, the VAT rate and the withholding rate, both
 * rates in hundredths of a percent, so 2100 is 21 %. The last test seeds a database instead and
 * expects the repositories and the loader to give the same text.
 */
#include "services/reports/tax_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/support/checked_int.h"
#include "core/support/json_support.h"
#include "core/taxes/tax_error.h"
#include "core/tests/support/failure_test_support.h"
#include "db/repositories/sql_category_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/reports/tax_summary_loader.h"

namespace coffer {
namespace tax_report_test {
namespace {

const Uuid kOffice = *Uuid::parse("20000000-0000-4000-8000-000000000001");
const Uuid kSales = *Uuid::parse("20000000-0000-4000-8000-000000000002");
const Uuid kT1 = *Uuid::parse("30000000-0000-4000-8000-000000000001");
const Uuid kT2 = *Uuid::parse("30000000-0000-4000-8000-000000000002");
// Spelled out rather than derived from headings(), so a change of column order or separators
// shows. The report starts with this line even when it has no entries.
const std::string kHeader =
    "Date,Invoice date,Payee,Memo,Category,Kind,Paid,VAT (%),Base,VAT,Withheld,Currency\n";

TaxReport::Headings headings() {
  return {{"Date", "Invoice date", "Payee", "Memo", "Category", "Kind", "Paid", "VAT (%)", "Base",
           "VAT", "Withheld", "Currency"},
          "Income",
          "Expense"};
}

// The amount is in cents and positive for an ordinary expense as well as for income; only a refund
// is negative.
TaxableEntry entry(Uuid transaction, CalendarDate date, Uuid category, std::int64_t minor,
                   bool isIncome = false) {
  return {.transactionID = transaction,
          .date = date,
          .categoryID = category,
          .isIncome = isIncome,
          .amount = Money(minor, CurrencyCode::eur())};
}

std::string report(const std::vector<TaxableEntry>& entries,
                   const std::vector<TaxProfile>& profiles) {
  return TaxReport::csv(entries, profiles, {{kOffice, "Office"}, {kSales, "Sales"}}, headings());
}

TEST(TaxReportTest, AmountText) {
  struct Case {
    std::int64_t minor;
    const char* currency;
    const char* expected;
  };
  // The currency sets the number of decimals: 1234 reads 12.34 in EUR, 1234 in JPY and 1.234 in
  // KWD. For -5 the sign must survive although the whole part is zero.
  for (const auto& c :
       {Case{1234, "EUR", "12.34"}, Case{-5, "EUR", "-0.05"}, Case{0, "EUR", "0.00"},
        Case{1234, "JPY", "1234"}, Case{1234, "KWD", "1.234"}, Case{-1234, "JPY", "-1234"},
        Case{kInt64Max, "EUR", "92233720368547758.07"}}) {
    EXPECT_EQ(TaxReport::amountText(c.minor, CurrencyCode(c.currency)), c.expected) << c.expected;
  }
  // The lowest 64-bit value has no positive counterpart, so it must be refused rather than
  // negated.
  EXPECT_TRUE(testing::thrownFailure<MoneyError>(
      [] { TaxReport::amountText(kInt64Min, CurrencyCode::eur()); }));
}

TEST(TaxReportTest, LinesFollowTheProfiles) {
  EXPECT_EQ(report({}, {}), kHeader);

  auto bought = entry(kT1, {2025, 2, 3}, kOffice, 12100);
  bought.payee = "Stationer";
  // The amount paid includes VAT: 121.00 / 1.21 gives a base of 100.00 and 21.00 of VAT.
  EXPECT_EQ(report({bought}, {{kOffice, 100, 2100, 0}}),
            kHeader + "2025-02-03,,Stationer,,Office,Expense,121.00,21,100.00,21.00,0.00,EUR\n");
  // The share scales base and VAT but leaves the amount paid whole: half of 100.00 and 21.00.
  EXPECT_EQ(report({bought}, {{kOffice, 50, 2100, 0}}),
            kHeader + "2025-02-03,,Stationer,,Office,Expense,121.00,21,50.00,10.50,0.00,EUR\n");
  // A share of zero drops the line altogether, just as a missing profile does.
  EXPECT_EQ(report({bought}, {{kOffice, 0, 2100, 0}}), kHeader);
  EXPECT_EQ(report({bought}, {}), kHeader);

  // The transaction's own rate wins over the profile's.
  bought.vatRate = 1000;
  EXPECT_EQ(report({bought}, {{kOffice, 100, 2100, 0}}),
            kHeader + "2025-02-03,,Stationer,,Office,Expense,121.00,10,110.00,11.00,0.00,EUR\n");

  auto sold = entry(kT2, {2025, 2, 4}, kSales, 10600, true);
  sold.invoiceDate = CalendarDate{2025, 2, 1};
  // VAT raises what is received and withholding lowers it, so the base is 106.00 / (1 + 0.21 -
  // 0.15) = 100.00.
  EXPECT_EQ(report({sold}, {{kSales, 100, 2100, 1500}}),
            kHeader + "2025-02-04,2025-02-01,,,Sales,Income,106.00,21,100.00,21.00,15.00,EUR\n");
  // A category without a name still gets its line, with the cell left empty.
  auto unnamed = entry(kT2, {2025, 2, 4}, Uuid::random(), 100);
  EXPECT_EQ(report({unnamed}, {{unnamed.categoryID, 100, 0, 0}}),
            kHeader + "2025-02-04,,,,,Expense,1.00,0,1.00,0.00,0.00,EUR\n");
}

TEST(TaxReportTest, OrderByTaxDateThenTransactionText) {
  auto later = entry(kT1, {2025, 3, 10}, kOffice, 100);
  auto sameDay = entry(kT2, {2025, 3, 10}, kOffice, 200);
  auto invoicedEarlier = entry(kT2, {2025, 3, 20}, kOffice, 300);
  invoicedEarlier.invoiceDate = CalendarDate{2025, 3, 1};
  // The invoice date, where there is one, decides the place, so the entry paid last comes first.
  // The two of 10 March tie and fall back to the transaction ID, which reverses their input order.
  auto text = report({sameDay, later, invoicedEarlier}, {{kOffice, 100, 0, 0}});
  EXPECT_EQ(text, kHeader + "2025-03-20,2025-03-01,,,Office,Expense,3.00,0,3.00,0.00,0.00,EUR\n" +
                      "2025-03-10,,,,Office,Expense,1.00,0,1.00,0.00,0.00,EUR\n" +
                      "2025-03-10,,,,Office,Expense,2.00,0,2.00,0.00,0.00,EUR\n");
}

TEST(TaxReportTest, TextFieldsAreQuotedAndCannotStartAFormula) {
  auto e = entry(kT1, {2025, 2, 3}, kOffice, 100);
  e.memo = "Paper, \"A4\"\nand pens";
  e.payee = "=HYPERLINK(\"x\")";
  auto text = report({e}, {{kOffice, 100, 0, 0}});
  // The apostrophe goes inside the quotes, before the equals sign, and inner quotes are doubled.
  // The line break in the memo stays as it is.
  EXPECT_EQ(text, kHeader +
                      "2025-02-03,,\"'=HYPERLINK(\"\"x\"\")\",\"Paper, \"\"A4\"\"\nand pens\","
                      "Office,Expense,1.00,0,1.00,0.00,0.00,EUR\n");
  for (const char* payee : {"+1", "-1", "@home"}) {
    e.payee = payee;
    e.memo.reset();
    EXPECT_NE(report({e}, {{kOffice, 100, 0, 0}}).find(",'" + std::string(payee) + ","),
              std::string::npos)
        << payee;
  }
  // A refund's negative amount is a number, not text.
  auto refund = entry(kT1, {2025, 2, 3}, kOffice, -100);
  EXPECT_NE(report({refund}, {{kOffice, 100, 0, 0}}).find(",-1.00,"), std::string::npos);
}

TEST(TaxReportTest, AnImpossibleWithholdingEndsTheReport) {
  // With no VAT and all of the income withheld, the divisor 1 + 0 - 1 is zero and no base exists.
  // The valid expense dated earlier must not come out as a partial report.
  auto bought = entry(kT1, {2025, 2, 3}, kOffice, 100);
  auto sold = entry(kT2, {2025, 2, 4}, kSales, 100, true);
  EXPECT_TRUE(testing::thrownFailure<TaxError>([&] {
    report({bought, sold}, {{kSales, 100, 0, 10000}, {kOffice, 100, 0, 0}});
  }));
}

TEST(TaxReportTest, HeadingsJson) {
  auto json = headings().toJson();
  EXPECT_EQ(TaxReport::Headings::fromJson(json), headings());
  for (const char* key : {"columns", "income", "expense"}) {
    auto missing = json;
    missing.erase(key);
    EXPECT_TRUE(testing::thrownFailure<DecodingError>([&] {
      TaxReport::Headings::fromJson(missing);
    })) << key;
  }
}

TEST(TaxReportTest, FileFromTheStoredLedger) {
  testing::TestSpace space(31);
  Account account = testing::makeAccount("Current");
  Category office = testing::makeCategory("Office");
  // Paper has no profile of its own and counts through its parent Office, yet the line names
  // Paper.
  Category paper = testing::makeCategory("Paper", CategoryKind::expense, office.id);
  Category other = testing::makeCategory("Other");
  space.write([&](Connection& db) {
    testing::seedAccount(db, account);
    for (const auto* c : {&office, &paper, &other}) testing::seedCategory(db, *c);
    // The ledger stores an expense as a negative amount, while the report shows it as 121.00 paid.
    testing::seedTransaction(db,
                             testing::makeCategorised(account.id, paper.id, -12100, {2025, 4, 2}));
    testing::seedTransaction(db,
                             testing::makeCategorised(account.id, other.id, -500, {2025, 4, 3}));
    testing::seedTransaction(db,
                             testing::makeCategorised(account.id, paper.id, -900, {2025, 7, 1}));
  });
  SqlTaxRepository taxes(space.database);
  taxes.saveProfile({office.id, 100, 2100, 0});
  SqlCategoryRepository categories(space.database);

  EXPECT_EQ(TaxReport::load(taxes, categories, 2025, 4, 6, headings()),
            kHeader + "2025-04-02,,,,Paper,Expense,121.00,21,100.00,21.00,0.00,EUR\n");
  // Months may run past December: 13 to 15 of 2024 are January to March of 2025.
  EXPECT_EQ(TaxReport::load(taxes, categories, 2024, 13, 15, headings()),
            TaxReport::load(taxes, categories, 2025, 1, 3, headings()));
  EXPECT_EQ(TaxSummaryLoader{space.database}.reportCSV(2025, 4, 6, headings()),
            TaxReport::load(taxes, categories, 2025, 4, 6, headings()));
}

}  // namespace
}  // namespace tax_report_test
}  // namespace coffer
