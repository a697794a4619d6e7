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

struct TaxSpace : testing::InvestmentSpace {
  TaxSummaryLoader loader{database};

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
  s.save(s.at(TradeKind::buy, {2023, 5, 1}, 10, 1000, s.fund, s.broker));
  s.save(s.at(TradeKind::dividend, {2023, 9, 1}, 0, 12, s.fund, s.broker));
  s.save(s.at(TradeKind::sell, {2024, 2, 1}, 5, 620, s.fund, s.broker));
  s.save(s.at(TradeKind::dividend, {2024, 6, 1}, 0, 30, s.fund, s.broker));
  s.save(s.at(TradeKind::sell, {2024, 8, 1}, 5, 450, s.fund, s.broker));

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
  EXPECT_FALSE(y2024.year.has_value());
  EXPECT_TRUE(y2024.otherCurrencies.empty());
}

TEST(TaxSummaryLoaderTest, ForeignHoldingsAreListedOnlyInYearsWithResults) {
  TaxSpace s;
  Account usBroker = testing::makeAccount("US broker", "USD", AccountType::investment);
  Security stock{
      .id = Uuid::random(), .name = "US stock", .kind = SecurityKind::stock, .currency = kUSD};
  s.write([&](Connection& db) {
    testing::seedAccount(db, usBroker);
    SecurityRecord::fromSecurity(stock, testing::seedTime()).insert(db);
  });
  s.save(s.at(TradeKind::buy, {2023, 5, 1}, 10, 1000, stock, usBroker));
  s.save(s.at(TradeKind::sell, {2024, 5, 1}, 10, 1100, stock, usBroker));

  EXPECT_EQ(s.loader.load(2023, kEUR).otherCurrencies, CurrencyCodeSet{});
  TaxSummary y2024 = s.loader.load(2024, kEUR);
  EXPECT_EQ(y2024.otherCurrencies, CurrencyCodeSet{kUSD});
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
  EXPECT_FALSE(s.loader.load(2025, kEUR).year.has_value());
  EXPECT_FALSE(s.loader.outlook({2025, 3, 1}, kEUR).has_value());

  SqlTaxRepository(s.database).saveProfile({fees.id, 100, 2100, 0});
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
    for (CalendarDate day = {2024, 1, 3}; day < CalendarDate{2025, 7, 1}; day = day.addingDays(9)) {
      LedgerTransaction income = testing::makeCategorised(s.checking.id, fees.id, 90000 + n, day);
      if (n % 5 == 0) income.invoiceDate = day.addingDays(-40);
      LedgerTransaction expense =
          testing::makeCategorised(s.checking.id, n % 3 ? office.id : food.id, -4000 - n, day);
      if (n % 4 == 0) expense.vatRate = 1000;
      testing::seedTransaction(db, income);
      testing::seedTransaction(db, expense);
      ++n;
    }
  });
  SqlTaxRepository taxes(s.database);
  const CalendarDate today{2025, 5, 10};
  const auto alone = [&](std::int64_t year) {
    return TaxFigures{s.loader.load(year, kEUR),
                      year == today.year ? s.loader.outlook(today, kEUR) : std::nullopt};
  };

  EXPECT_EQ(s.loader.figures(2025, today, kEUR), alone(2025));
  taxes.saveProfile({fees.id, 100, 2100, 1500});
  taxes.saveProfile({office.id, 50, 2100, 0});
  SqlLedgerSettings(s.database)
      .setTaxPaid(2025, 1, Money(12000, kEUR), testing::at("2025-04-20 10:00:00.000"));

  std::vector<TaxFigures> kept;
  for (std::int64_t year : {2025, 2024}) {
    SCOPED_TRACE(year);
    kept.push_back(s.loader.figures(year, today, kEUR));
    ASSERT_TRUE(kept.back().summary.year.has_value());
    EXPECT_EQ(kept.back().outlook.has_value(), year == 2025);
    EXPECT_EQ(kept.back(), alone(year));
  }
  EXPECT_GT(kept.front().summary.year->incomeBase().minorUnits, 0);
  EXPECT_FALSE(kept.front().outlook->items.empty());

  s.checksKeptTotals = false;
  s.write([](Connection& db) { db.exec("DROP TRIGGER taxMonthTotal_emptied"); });
  EXPECT_EQ(kept[0], alone(2025));
  EXPECT_EQ(kept[1], alone(2024));
}

TEST(TaxSummaryLoaderTest, PeriodReviewWindowCarriesPastDecember) {
  TaxSpace s;
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  s.write([&](Connection& db) {
    testing::seedCategory(db, fees);
    for (CalendarDate date : {CalendarDate{2024, 9, 30}, CalendarDate{2024, 10, 1},
                              CalendarDate{2025, 1, 31}, CalendarDate{2025, 2, 1}})
      testing::seedTransaction(db, testing::makeCategorised(s.checking.id, fees.id, 5000, date));
  });
  std::vector<TaxableEntry> entries = s.loader.periodReview(2024, 10, 13, kEUR).first;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].date, (CalendarDate{2024, 10, 1}));
  EXPECT_EQ(entries[1].date, (CalendarDate{2025, 1, 31}));
}

}  // namespace
}  // namespace tax_summary_loader_test
}  // namespace coffer
