// The tax summary over a real encrypted ledger with investments.
#include "services/reports/tax_summary_loader.h"

#include <gtest/gtest.h>

#include "db/repositories/sql_ledger_settings.h"
#include "db/repositories/sql_tax_repository.h"
#include "db/tests/support/investment_space.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace tax_summary_loader_test {
namespace {

const CurrencyCode kEUR("EUR");
const CurrencyCode kUSD("USD");

// An investment ledger with the loader under test on top. The loader is built from the base's
// database, which exists by then because bases are constructed first.
struct TaxSpace : testing::InvestmentSpace {
  TaxSummaryLoader loader{database};

  // Builds a trade without storing it; save() does that. The amount is in whole units of the
  // security's own currency, so for a USD security the euros argument means dollars. Only a
  // dividend gets a category.
  Trade at(TradeKind kind, CalendarDate date, std::int64_t units, std::int64_t euros,
           const Security& security, const Account& account) const {
    Trade t = trade(kind, 1, units, euros);
    t.date = date;
    t.securityID = security.id;
    t.accountID = account.id;
    t.amount = Money(euros * 100, security.currency);
    if (kind == TradeKind::dividend) t.categoryID = dividends.id;
    return t;
  }
  void save(const Trade& t) { repository.saveTrade(t, valuationName); }
};

TEST(TaxSummaryLoaderTest, RealisedGainsAndDividendsCountInTheirYearOnly) {
  TaxSpace s;
  // Ten units for 1000 make a cost of 100 each, so each later sale of five units carries a cost of
  // 500.
  s.save(s.at(TradeKind::buy, {2023, 5, 1}, 10, 1000, s.fund, s.broker));
  s.save(s.at(TradeKind::dividend, {2023, 9, 1}, 0, 12, s.fund, s.broker));
  s.save(s.at(TradeKind::sell, {2024, 2, 1}, 5, 620, s.fund, s.broker));
  s.save(s.at(TradeKind::dividend, {2024, 6, 1}, 0, 30, s.fund, s.broker));
  s.save(s.at(TradeKind::sell, {2024, 8, 1}, 5, 450, s.fund, s.broker));

  // Buying realises nothing, so 2023 shows the dividend alone.
  TaxSummary y2023 = s.loader.load(2023, kEUR);
  EXPECT_EQ(y2023.investmentGains, Money(0, kEUR));
  EXPECT_EQ(y2023.dividends, Money(1200, kEUR));
  // 620 − 500 then 450 − 500: a gain of 120.00 and a loss of 50.00.
  TaxSummary y2024 = s.loader.load(2024, kEUR);
  EXPECT_EQ(y2024.investmentGains, Money(7000, kEUR));
  EXPECT_EQ(y2024.dividends, Money(3000, kEUR));
  TaxSummary y2025 = s.loader.load(2025, kEUR);
  EXPECT_EQ(y2025.investmentGains, Money(0, kEUR));
  EXPECT_EQ(y2025.dividends, Money(0, kEUR));
  // Investment results do not bring a tax year with them; with no profile saved it stays empty.
  EXPECT_FALSE(y2024.year.has_value());
  EXPECT_TRUE(y2024.otherCurrencies.empty());
}

TEST(TaxSummaryLoaderTest, ForeignHoldingsAreListedOnlyInYearsWithResults) {
  TaxSpace s;
  // Account and security are both in USD, so their results cannot be added to a summary in EUR.
  Account usBroker = testing::makeAccount("US broker", "USD", AccountType::investment);
  Security stock{
      .id = Uuid::random(), .name = "US stock", .kind = SecurityKind::stock, .currency = kUSD};
  s.write([&](Connection& db) {
    testing::seedAccount(db, usBroker);
    SecurityRecord::fromSecurity(stock, testing::seedTime()).insert(db);
  });
  s.save(s.at(TradeKind::buy, {2023, 5, 1}, 10, 1000, stock, usBroker));
  s.save(s.at(TradeKind::sell, {2024, 5, 1}, 10, 1100, stock, usBroker));

  // Holding the stock is not enough: the purchase year and the year after the sale list no
  // currency.
  EXPECT_EQ(s.loader.load(2023, kEUR).otherCurrencies, CurrencyCodeSet{});
  TaxSummary y2024 = s.loader.load(2024, kEUR);
  EXPECT_EQ(y2024.otherCurrencies, CurrencyCodeSet{kUSD});
  // The gain of 100 dollars is only signalled by its currency. It is neither converted nor added
  // to the EUR figure.
  EXPECT_EQ(y2024.investmentGains, Money(0, kEUR));
  EXPECT_EQ(s.loader.load(2025, kEUR).otherCurrencies, CurrencyCodeSet{});
}

TEST(TaxSummaryLoaderTest, TaxYearNeedsRulesOrAProfile) {
  TaxSpace s;
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  s.write([&](Connection& db) {
    testing::seedCategory(db, fees);
    testing::seedTransaction(
        db, testing::makeCategorised(s.checking.id, fees.id, 100000, {2025, 2, 10}));
  });
  // Income alone is not enough for a tax year or an outlook while its category has no profile.
  EXPECT_FALSE(s.loader.load(2025, kEUR).year.has_value());
  EXPECT_FALSE(s.loader.outlook({2025, 3, 1}, kEUR).has_value());

  SqlTaxRepository(s.database).saveProfile({fees.id, 100, 2100, 0});
  // The same loader must notice the profile saved since its last read. The base is 100000 / 1.21 =
  // 82644.63 cents, rounded to 82645.
  TaxSummary summary = s.loader.load(2025, kEUR);
  ASSERT_TRUE(summary.year.has_value());
  // 1,000.00 received with 21 % VAT included.
  EXPECT_EQ(summary.year->incomeBase(), Money(82645, kEUR));
  std::optional<TaxOutlook> outlook = s.loader.outlook({2025, 3, 1}, kEUR);
  ASSERT_TRUE(outlook.has_value());
  ASSERT_FALSE(outlook->items.empty());
  EXPECT_EQ(outlook->items.front().year, 2025);
}

// The summary and the outlook read together, from the kept monthly sums,
// equal each read alone and what summing every entry gives (the kept sums
// set aside by a trigger gone), for today's year, another and none.
TEST(TaxSummaryLoaderTest, FiguresTogetherEqualEachReadAloneAndTheEntriesSummed) {
  TaxSpace s;
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  Category office = testing::makeCategory("Office");
  Category food = testing::makeCategory("Food");
  s.write([&](Connection& db) {
    for (const Category& c : {fees, office, food}) testing::seedCategory(db, c);
    int n = 0;
    // One income and one expense every nine days, spread over two calendar years. Adding n makes
    // the amounts differ, so an entry counted in the wrong month changes the sums.
    for (CalendarDate day = {2024, 1, 3}; day < CalendarDate{2025, 7, 1}; day = day.addingDays(9)) {
      LedgerTransaction income = testing::makeCategorised(s.checking.id, fees.id, 90000 + n, day);
      // Forty days is longer than any month, so the invoice date always moves the income to an
      // earlier one. The first entry, of 3 January 2024, even goes back to 24 November 2023.
      if (n % 5 == 0) income.invoiceDate = day.addingDays(-40);
      LedgerTransaction expense =
          testing::makeCategorised(s.checking.id, n % 3 ? office.id : food.id, -4000 - n, day);
      // An own rate of 10 % on some expenses, against the 21 % of the Office profile, gives months
      // with mixed rates.
      if (n % 4 == 0) expense.vatRate = 1000;
      testing::seedTransaction(db, income);
      testing::seedTransaction(db, expense);
      ++n;
    }
  });
  SqlTaxRepository taxes(s.database);
  const CalendarDate today{2025, 5, 10};
  // Reads the summary and the outlook by separate calls, afresh each time. The outlook belongs to
  // today's year only, so for 2024 it is empty.
  const auto alone = [&](std::int64_t year) {
    return TaxFigures{s.loader.load(year, kEUR),
                      year == today.year ? s.loader.outlook(today, kEUR) : std::nullopt};
  };

  // The first comparison runs before any profile is saved.
  EXPECT_EQ(s.loader.figures(2025, today, kEUR), alone(2025));
  taxes.saveProfile({fees.id, 100, 2100, 1500});
  taxes.saveProfile({office.id, 50, 2100, 0});
  SqlLedgerSettings(s.database)
      .setTaxPaid(2025, 1, Money(12000, kEUR), testing::at("2025-04-20 10:00:00.000"));

  // Filled in loop order, so kept[0] is 2025 and kept[1] is 2024.
  std::vector<TaxFigures> kept;
  for (std::int64_t year : {2025, 2024}) {
    SCOPED_TRACE(year);
    kept.push_back(s.loader.figures(year, today, kEUR));
    ASSERT_TRUE(kept.back().summary.year.has_value());
    EXPECT_EQ(kept.back().outlook.has_value(), year == 2025);
    EXPECT_EQ(kept.back(), alone(year));
  }
  // Guards against two empty results passing as equal.
  EXPECT_GT(kept.front().summary.year->incomeBase().minorUnits, 0);
  EXPECT_FALSE(kept.front().outlook->items.empty());

  s.checksKeptTotals = false;
  s.write([](Connection& db) { db.exec("DROP TRIGGER taxMonthTotal_emptied"); });
  // The kept figures were read before the trigger was dropped, while alone() reads now, so this
  // compares the results of both ways of summing.
  EXPECT_EQ(kept[0], alone(2025));
  EXPECT_EQ(kept[1], alone(2024));
}

TEST(TaxSummaryLoaderTest, PeriodReviewWindowCarriesPastDecember) {
  TaxSpace s;
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  s.write([&](Connection& db) {
    testing::seedCategory(db, fees);
    // The outer two dates lie one day outside the window on either side; the inner two are its
    // first and last day.
    for (CalendarDate date : {CalendarDate{2024, 9, 30}, CalendarDate{2024, 10, 1},
                              CalendarDate{2025, 1, 31}, CalendarDate{2025, 2, 1}})
      testing::seedTransaction(db, testing::makeCategorised(s.checking.id, fees.id, 5000, date));
  });
  // Month 13 of 2024 is January 2025. No profile is saved, so entries are returned whether or not
  // their category has one.
  std::vector<TaxableEntry> entries = s.loader.periodReview(2024, 10, 13, kEUR).first;
  // Must stop the test on a wrong count, since the lines below index the entries.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].date, (CalendarDate{2024, 10, 1}));
  EXPECT_EQ(entries[1].date, (CalendarDate{2025, 1, 31}));
}

// The review from the kept monthly sums and the counted entries' marks gives
// what the review of every entry gives: with several VAT rates and
// currencies, an invoice date that moves income into the period, a trashed
// transaction, a document, income without a profile, a left-out profile, a
// subcategory counting through its parent and a foreign sum of zero; and
// again with the kept sums set aside.
TEST(TaxSummaryLoaderTest, ReviewFromKeptSumsEqualsTheEntriesReviewed) {
  TaxSpace s;
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  // Talks gets no profile of its own, so it can only count through Fees.
  Category talks = testing::makeCategory("Talks", CategoryKind::income, fees.id);
  Category gifts = testing::makeCategory("Gifts", CategoryKind::income);
  Category prizes = testing::makeCategory("Prizes", CategoryKind::income);
  Category office = testing::makeCategory("Office");
  Category food = testing::makeCategory("Food");
  Category travel = testing::makeCategory("Travel");
  using Status = TransactionStatus;
  std::vector<LedgerTransaction> trashed;
  s.write([&](Connection& db) {
    for (const Category& c : {fees, talks, gifts, prizes, office, food, travel})
      testing::seedCategory(db, c);
    // Defaults describe a plain cleared EUR entry with no own rate and no invoice date. The stored
    // transaction is returned so that a document can be attached to its ID.
    const auto seed = [&](const Category& c, std::int64_t minor, CalendarDate day,
                          const char* currency = "EUR", Status status = Status::cleared,
                          std::optional<std::int64_t> vat = std::nullopt,
                          std::optional<CalendarDate> invoice = std::nullopt) {
      LedgerTransaction t =
          testing::makeCategorised(s.checking.id, c.id, minor, day, currency, status);
      t.vatRate = vat;
      t.invoiceDate = invoice;
      testing::seedTransaction(db, t);
      return t;
    };
    seed(fees, 120000, {2024, 4, 3}, "EUR", Status::cleared, 2100);
    seed(fees, 50000, {2024, 5, 9}, "EUR", Status::pending, 1000);
    const LedgerTransaction documented = seed(fees, 70000, {2024, 6, 1}, "EUR", Status::cleared);
    // This is the one counted income in the quarter that has a document, so it must stay out of
    // the count of those without.
    db.prepare(
          "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
          "updatedAt) VALUES ('A1', ?, 'a.pdf', 'document', 'x', 'x')")
        .bind(1, documented.id.uuidString())
        .run();
    // Paid in March but invoiced on 2 April, so it belongs to the second quarter. The next one
    // goes the other way: paid on 30 April, it belongs to March.
    seed(fees, 30000, {2024, 3, 30}, "EUR", Status::cleared, 2100, CalendarDate{2024, 4, 2});
    seed(fees, 99000, {2024, 4, 30}, "EUR", Status::cleared, 2100, CalendarDate{2024, 3, 28});
    seed(talks, 40000, {2024, 5, 20}, "USD", Status::cleared, 2100);
    seed(gifts, 25000, {2024, 4, 11});
    seed(gifts, 5000, {2024, 6, 11}, "USD");
    seed(prizes, 12000, {2024, 5, 2});
    seed(office, -8000, {2024, 4, 12}, "EUR", Status::pending, 2100);
    seed(office, -3000, {2024, 5, 12}, "EUR", Status::cleared, 1000);
    seed(office, 1500, {2024, 5, 13}, "EUR", Status::cleared, 1000);
    // Pending, but an expense without a profile, so it must not add to the pending count.
    seed(food, -900, {2024, 4, 14}, "EUR", Status::pending);
    // The two GBP entries cancel out, so a check on the sum alone would miss the currency.
    seed(travel, -2000, {2024, 6, 15}, "GBP");
    seed(travel, 2000, {2024, 6, 16}, "GBP");
    // One day after the quarter, so its pending mark must not show there.
    seed(fees, 8000, {2024, 7, 1}, "EUR", Status::pending);
    LedgerTransaction gone = testing::makeCategorised(s.checking.id, fees.id, 44000, {2024, 5, 5},
                                                      "EUR", Status::pending);
    testing::seedTransaction(db, gone, {.trashed = true});
    // CHF occurs only in this trashed entry, so its appearance among the issues would mean that
    // trashed entries are read.
    LedgerTransaction foreign = testing::makeCategorised(s.checking.id, office.id, -700,
                                                         {2024, 6, 5}, "CHF", Status::pending);
    testing::seedTransaction(db, foreign, {.trashed = true});
  });
  SqlTaxRepository taxes(s.database);
  taxes.saveProfile({fees.id, 100, 2100, 1500});
  taxes.saveProfile({office.id, 50, 2100, 0});
  taxes.saveProfile({travel.id, 100, 0, 0});
  // Gifts has no profile and Prizes is left out on purpose; only Gifts may be reported as income
  // not counted.
  taxes.saveProfile(TaxProfile::leftOut(prizes.id));
  // The slow way to the same answer: fetch the period's entries and build the review from them and
  // the profiles.
  const auto entriesReviewed = [&](std::int64_t first, std::int64_t last) {
    return TaxReview::build(s.loader.periodReview(2024, first, last, kEUR).first,
                            taxes.taxProfiles(), kEUR);
  };

  const std::vector<TaxReviewIssue> second = s.loader.review(2024, 4, 6, kEUR);
  EXPECT_EQ(second, entriesReviewed(4, 6));
  // Gifts not counted (in EUR only); the fees without a document (the talks
  // through their parent, the invoiced ones in April); the pending fees and
  // office; USD (GBP sums to zero but its entries do not).
  using Issue = TaxReviewIssue;
  // Fixed by hand, because two ways that agree could still share a mistake. The four without a
  // document are the fees of 3 April and 9 May, those invoiced on 2 April, and the talk in USD.
  // The two pending ones are the fees of 9 May and the office expense of 12 April.
  const std::vector<Issue> expected = {
      {Issue::IncomeNotCounted{gifts.id, Money(25000, kEUR)}},
      {Issue::IncomeWithoutDocument{4, {fees.id, talks.id}}},
      {Issue::Pending{2, {fees.id, office.id}}},
      {Issue::OtherCurrency{CurrencyCode("GBP")}},
      {Issue::OtherCurrency{kUSD}},
  };
  EXPECT_EQ(second, expected);
  // The other quarters and the whole year. The first quarter takes in the income invoiced on 28
  // March, the third has the pending fees of 1 July, and the last has no entries.
  for (auto [first, last] : {std::pair{1, 3}, {7, 9}, {10, 12}, {1, 12}}) {
    SCOPED_TRACE(first);
    EXPECT_EQ(s.loader.review(2024, first, last, kEUR), entriesReviewed(first, last));
  }

  s.checksKeptTotals = false;
  s.write([](Connection& db) { db.exec("DROP TRIGGER taxMonthTotal_emptied"); });
  // Compared with the fixed list, so the review without the kept sums is held to the same issues
  // in the same order.
  EXPECT_EQ(s.loader.review(2024, 4, 6, kEUR), expected);
}

}  // namespace
}  // namespace tax_summary_loader_test
}  // namespace coffer
