/*
 * Drives the store's tax operations on a seeded space: a fixture writes one account and three
 * categories, each test then saves or reads through the store's taxes() and compares the outcome
 * with exact values. Calls are asynchronous, so waitFor settles a write and readValue or readError
 * settles a read before the next step. A refused write returns false and leaves an English
 * sentence in writeFailure(), which stays shared between the calls of a test. Some checks go round
 * the store and read or damage the database directly. The last test uses a store that has no space
 * at all.
 */
#include <gtest/gtest.h>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_taxes_test {
namespace {

using testing::readValue;
using testing::StoreSpace;
using testing::waitFor;

// Takes minor units, so euros(12000) is 120.00 EUR and euros(-1) is one cent below zero.
Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Holds one space per test with an account, an income category, its child and a valuation
// category. The ids exist as soon as the members are built, so SetUp can write rows that refer to
// each other.
class Taxes : public ::testing::Test {
 protected:
  // The language is published before anything else because refusals are compared with their
  // English wording.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, fees);
      testing::seedCategory(db, consulting);
      testing::seedCategory(db, market);
    });
  }

  // Reads the payments with a repository of its own instead of asking the store, so a test sees
  // what really reached the database.
  std::map<std::int64_t, Money> paid(std::int64_t year) {
    return SqlLedgerSettings(s.space.database).taxPaid(year);
  }

  StoreSpace s;
  Account account = testing::makeAccount("Business");
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  // The child takes fees.id as its parent, so fees has to be declared, and therefore built, before
  // it.
  Category consulting = testing::makeCategory("Consulting", CategoryKind::income, fees.id);
  Category market = testing::makeCategory("Market change", CategoryKind::valuation);
};

TEST_F(Taxes, ProfilesAreCheckedStoredInheritedAndDeleted) {
  // Rates are in hundredths of a percent: 2100 is 21 %, and 10000 is the first value that is no
  // longer below 100 %. The cases step just outside a bound (101, 10000, -1) or name a category of
  // the wrong kind or one that does not exist.
  const struct {
    TaxProfile profile;
    const char* sentence;
  } refused[] = {
      {{fees.id, 101, 2100, 1500}, "Type the deductible part, from 0 to 100."},
      {{fees.id, 100, 10000, 1500}, "Type each rate as a percentage below 100."},
      {{fees.id, 100, 2100, -1}, "Type each rate as a percentage below 100."},
      {{market.id, 100, 2100, 1500}, "Only an expense or an income category counts for taxes."},
      {{Uuid::random(), 100, 2100, 1500},
       "Only an expense or an income category counts for taxes."},
  };
  for (const auto& c : refused) {
    // Clears the sentence of the previous case. Neighbouring cases expect the same words, so a
    // leftover sentence could otherwise make a case pass that set none.
    s.store.writesArea().setWriteFailure(std::nullopt);
    EXPECT_FALSE(waitFor(s.store.taxes().saveTaxProfile(c.profile))) << c.sentence;
    EXPECT_EQ(s.store.writeFailure(), c.sentence);
  }
  // None of the refused profiles may have left a row behind.
  EXPECT_TRUE(readValue(s.store.taxes().storedTaxProfiles()).empty());

  // 9999, or 99.99 %, is the highest rate accepted, one step under the refused 10000.
  const TaxProfile full{fees.id, 100, 9999, 1500};
  EXPECT_TRUE(waitFor(s.store.taxes().saveTaxProfile(full)));
  // The stored list has just the saved row, while the effective list also gives the child category
  // its parent's figures under its own id.
  EXPECT_EQ(readValue(s.store.taxes().storedTaxProfiles()), std::vector<TaxProfile>{full});
  EXPECT_EQ(readValue(s.store.taxes().taxProfiles()),
            (std::vector<TaxProfile>{full, {consulting.id, 100, 9999, 1500}}));

  // The second deletion finds no profile and must still finish quietly. With the parent's row
  // gone, the child has nothing left to inherit, so the effective list is empty too.
  waitFor(s.store.taxes().deleteTaxProfile(fees.id));
  waitFor(s.store.taxes().deleteTaxProfile(fees.id));
  EXPECT_TRUE(readValue(s.store.taxes().taxProfiles()).empty());
}

// Follows the rules through three sources: none at all, defaults that appear once a profile
// exists, and rules saved explicitly, which then win over the defaults.
TEST_F(Taxes, RulesComeFromTheStoreOrFromTheFirstProfile) {
  EXPECT_EQ(readValue(s.store.taxes().taxRules()), std::nullopt);
  EXPECT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 1500})));
  EXPECT_EQ(readValue(s.store.taxes().taxRules()), TaxRules::defaults(true, CurrencyCode::eur()));

  TaxRules monthly(TaxRules::Period::monthly, TaxRules::Instalment::periodIncome, 2000,
                   std::nullopt, std::nullopt, 20, 1);
  EXPECT_TRUE(waitFor(s.store.taxes().saveTaxRules(monthly)));
  EXPECT_EQ(readValue(s.store.taxes().taxRules()), monthly);

  // Changes a single field to 32, one past the last allowed day, so the refusal can only come from
  // the due day. The read afterwards shows that the earlier rules survived.
  TaxRules late = monthly;
  late.dueDay = 32;
  EXPECT_FALSE(waitFor(s.store.taxes().saveTaxRules(late)));
  EXPECT_EQ(s.store.writeFailure(), "Type a day from 1 to 31.");
  EXPECT_EQ(readValue(s.store.taxes().taxRules()), monthly);
}

TEST_F(Taxes, PaymentsAreRecordedForgottenAndNeverNegative) {
  // A payment of zero is a record of its own: key 4 stays in the map with 0. Passing no amount, as
  // further down, removes the key instead.
  EXPECT_TRUE(waitFor(s.store.taxes().setTaxPayment(2026, 4, euros(0))));
  EXPECT_TRUE(waitFor(s.store.taxes().setTaxPayment(2026, 7, euros(12000))));
  EXPECT_EQ(paid(2026), (std::map<std::int64_t, Money>{{4, euros(0)}, {7, euros(12000)}}));

  // The refused -1 must not overwrite the 12000 already recorded under the same key.
  EXPECT_FALSE(waitFor(s.store.taxes().setTaxPayment(2026, 7, euros(-1))));
  EXPECT_EQ(s.store.writeFailure(), "Type what you paid as an amount.");
  EXPECT_EQ(paid(2026), (std::map<std::int64_t, Money>{{4, euros(0)}, {7, euros(12000)}}));

  EXPECT_TRUE(waitFor(s.store.taxes().setTaxPayment(2026, 4, std::nullopt)));
  EXPECT_EQ(paid(2026), (std::map<std::int64_t, Money>{{7, euros(12000)}}));
}

TEST_F(Taxes, TheSummaryCountsRecordedPaymentsAndNamesACapInAnotherCurrency) {
  EXPECT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 0, 0})));
  // Income of 1000.00 EUR in February 2026 gives the year a figure to summarise, with the
  // profile's rates left at zero.
  s.space.write([&](Connection& db) {
    testing::seedTransaction(db,
                             testing::makeCategorised(account.id, fees.id, 100000, {2026, 2, 1}));
  });
  // The cap is in dollars while the ledger's income is in euros. The deduction then comes out as
  // zero euros, and USD is listed among the other currencies rather than being converted.
  const TaxRules dollarCap(TaxRules::Period::quarterly, TaxRules::Instalment::netSoFar, 2000, 500,
                           Money(1000, CurrencyCode::usd()), 20, 1);
  EXPECT_TRUE(waitFor(s.store.taxes().saveTaxRules(dollarCap)));
  EXPECT_EQ(readValue(s.store.taxes().taxRules()), dollarCap);
  EXPECT_TRUE(waitFor(s.store.taxes().setTaxPayment(2026, 1, euros(5000))));

  const std::optional<TaxSummary> summary = readValue(s.store.taxes().taxSummary(2026));
  // Stops here if the summary or its year is absent, since the following lines dereference both.
  ASSERT_TRUE(summary && summary->year);
  EXPECT_EQ(summary->year->instalments.front().recorded, euros(5000));
  EXPECT_EQ(summary->year->deduction(), euros(0));
  EXPECT_EQ(summary->year->otherCurrencies, CurrencyCodeSet{CurrencyCode::usd()});
  const std::optional<TaxOutlook> outlook = readValue(s.store.taxes().taxOutlook());
  ASSERT_TRUE(outlook);
  EXPECT_EQ(outlook->currency, CurrencyCode::eur());
  // The page's one read of both: the outlook for today's year only.
  EXPECT_EQ(readValue(s.store.taxes().taxFigures(2026)), (TaxFigures{*summary, outlook}));
  // The fixture's today lies in 2026, so figures for 2025 carry a summary but no outlook.
  const std::optional<TaxFigures> lastYear = readValue(s.store.taxes().taxFigures(2025));
  ASSERT_TRUE(lastYear);
  EXPECT_EQ(lastYear->outlook, std::nullopt);
  EXPECT_EQ(lastYear->summary, readValue(s.store.taxes().taxSummary(2025)));
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(Taxes, TheReviewTakesTheMonthsByTaxDateThroughTheLastDay) {
  s.space.write([&](Connection& db) {
    // Each amount is double another one, so any sum tells which rows were counted. Here 100 (29
    // February) and 800 (1 January) sit on or inside the edges of the range, while 400 (1 March)
    // and 1600 (31 December) fall one day outside it.
    for (auto [minor, date] :
         {std::pair{100, CalendarDate{2024, 2, 29}}, std::pair{800, CalendarDate{2024, 1, 1}},
          std::pair{400, CalendarDate{2024, 3, 1}}, std::pair{1600, CalendarDate{2023, 12, 31}}})
      testing::seedTransaction(db, testing::makeCategorised(account.id, fees.id, minor, date));
    LedgerTransaction invoiced = testing::makeCategorised(account.id, fees.id, 200, {2024, 3, 31});
    // The invoice date in February decides, although the transaction itself is dated 31 March, so
    // these 200 belong to the reviewed months.
    invoiced.invoiceDate = CalendarDate{2024, 2, 28};
    testing::seedTransaction(db, invoiced);
  });
  // Months 1 to 2 give 100 + 800 + 200 = 1100. The income is reported as not counted because no
  // tax profile was saved for its category.
  EXPECT_EQ(
      readValue(s.store.taxes().taxReview(2024, 1, 2)),
      (std::vector<TaxReviewIssue>{{TaxReviewIssue::IncomeNotCounted{fees.id, euros(1100)}}}));
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(Taxes, AFailedReadGivesItsErrorAndNoEmptyResult) {
  // Without the table the queries fail, which must surface as an error: an empty list would look
  // like a ledger that has no profiles. Failed reads also leave writeFailure() alone.
  s.space.write([](Connection& db) { db.exec("DROP TABLE taxProfile"); });
  EXPECT_TRUE(testing::readError(s.store.taxes().storedTaxProfiles()));
  EXPECT_TRUE(testing::readError(s.store.taxes().taxProfiles()));
  EXPECT_TRUE(testing::readError(s.store.taxes().taxReview(2024, 1, 12)));
  EXPECT_TRUE(testing::readError(s.store.taxes().taxSummary(2024)));
  EXPECT_TRUE(testing::readError(s.store.taxes().taxFigures(2024)));
  EXPECT_FALSE(s.store.writeFailure());
}

// With no environment, reads give an empty list or no value and writes give false. Unlike a
// refused write, this sets no sentence, so a caller cannot take writeFailure() as the sole sign
// that nothing was saved.
TEST(TaxesWithoutASpace, EveryOperationGivesItsEmptyResultAndShowsNothing) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  const Uuid category = Uuid::random();
  EXPECT_TRUE(readValue(store.taxes().storedTaxProfiles()).empty());
  EXPECT_TRUE(readValue(store.taxes().taxProfiles()).empty());
  EXPECT_FALSE(waitFor(store.taxes().saveTaxProfile({category, 0, 0, 0})));
  waitFor(store.taxes().deleteTaxProfile(category));
  EXPECT_EQ(readValue(store.taxes().taxRules()), std::nullopt);
  EXPECT_FALSE(waitFor(store.taxes().saveTaxRules(TaxRules::defaults(false, CurrencyCode::eur()))));
  EXPECT_FALSE(waitFor(store.taxes().setTaxPayment(2026, 1, euros(100))));
  EXPECT_EQ(readValue(store.taxes().taxSummary(2026)), std::nullopt);
  EXPECT_EQ(readValue(store.taxes().taxOutlook()), std::nullopt);
  EXPECT_EQ(readValue(store.taxes().taxFigures(2026)), std::nullopt);
  EXPECT_TRUE(readValue(store.taxes().taxReview(2026, 1, 3)).empty());
  EXPECT_FALSE(store.writeFailure());
}

}  // namespace
}  // namespace coffer_store_taxes_test
}  // namespace coffer
