/*
 * Runs PriceSheetPlan::make on small price texts and compares the plan it returns: the rows it
 * read, the lines it skipped with their reasons, and the prices drawn from the rows. A test passes
 * the text, the known securities, the date for lines without one, and the decimal separator. A
 * text is read either by its column headers or line by line as free text; the tests cover both,
 * along with dates, separators and name matching.
 */
#include "services/importexport/price_sheet_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace price_sheet_plan_test {
namespace {

using Plan = PriceSheetPlan;
using Problem = PriceSheetPlan::Problem;
const CalendarDate kToday{2024, 6, 3};

// The id is random, so two securities with the same text still differ; expectations must use the
// objects that were handed to the plan.
Security security(const char* name, std::optional<std::string> symbol,
                  const CurrencyCode& currency = CurrencyCode::eur()) {
  return Security{Uuid::random(), name, std::move(symbol), SecurityKind::fund, currency};
}

struct Ledger {
  Security global = security("Global Fund", "IE00B4L5Y983");
  Security apple = security("Apple Inc.", "AAPL", CurrencyCode::usd());
  Security cafe = security("cafe fund", std::nullopt);
  // Copies the three members above, so it has to stay declared after them: members are initialised
  // in order of declaration.
  std::vector<Security> all{global, apple, cafe};
};

// Amounts are millionths of a minor unit: 7.50 euros are 750 cents, so 750'000'000.
UnitPrice eur(std::int64_t micros) { return {micros, CurrencyCode::eur()}; }
UnitPrice usd(std::int64_t micros) { return {micros, CurrencyCode::usd()}; }

TEST(PriceSheetPlan, ReadsATableWithAPriceColumn) {
  Ledger l;
  const std::string sheet =
      "ISIN;Nombre;Fecha;Precio;Divisa\n"
      "IE00B4L5Y983;Global Fund;2024-05-31;12,345;EUR\n"
      "XX0000000000;Unknown;2024-05-31;1;EUR\n"
      "IE00B4L5Y983;Global Fund;2024-05-30;0;EUR\n"
      "IE00B4L5Y983;Global Fund;2024-05-29;;EUR\n"
      "IE00B4L5Y983;Global Fund;2024-02-30;10;EUR\n"
      "IE00B4L5Y983;Global Fund;2024-05-28;10;GBP\n"
      ";Café Fund;;7,5;\n"
      "IE00B4L5Y983;Global Fund;2024-05-31;12,5;EUR\n";
  Plan plan = Plan::make(sheet, l.all, kToday, ',');
  EXPECT_EQ(plan.rows, (std::vector<Plan::Row>{
                           {8, l.cafe, kToday, eur(750'000'000)},
                           {9, l.global, CalendarDate{2024, 5, 31}, eur(1'250'000'000)},
                       }));
  // A price of zero and an empty one both count as no price. OtherCurrency names the security's
  // currency first, then the one in the sheet.
  EXPECT_EQ(
      plan.skipped,
      (std::vector<Plan::Skipped>{
          {3, "XX0000000000", {Problem::UnknownSecurity{}}},
          {4, "IE00B4L5Y983", {Problem::NoPrice{}}},
          {5, "IE00B4L5Y983", {Problem::NoPrice{}}},
          {6, "IE00B4L5Y983", {Problem::UnreadableDate{}}},
          {7, "IE00B4L5Y983", {Problem::OtherCurrency{CurrencyCode::eur(), CurrencyCode::gbp()}}},
      }));
  ASSERT_EQ(plan.prices().size(), 2u);
  EXPECT_EQ(plan.prices()[1].securityID, l.global.id);
  EXPECT_EQ(plan.prices()[1].price, eur(1'250'000'000));
}

TEST(PriceSheetPlan, HeadersThatNameNoPriceFallBackToFreeLines) {
  Ledger l;
  // "Closing price" contains "price"; "NAV per share" holds a three-letter
  // word that counts only as the whole header.
  Plan closing = Plan::make("Symbol,Closing price\nAAPL,180.25\n", l.all, kToday, '.');
  EXPECT_EQ(closing.rows, (std::vector<Plan::Row>{{2, l.apple, kToday, usd(18'025'000'000)}}));

  Plan nav = Plan::make("Symbol,NAV per share\nAAPL,180.25\n", l.all, kToday, '.');
  EXPECT_EQ(nav.rows, (std::vector<Plan::Row>{{2, l.apple, kToday, usd(18'025'000'000)}}));
  EXPECT_EQ(nav.skipped.size(), 1u);  // the header line, read as a free line
  EXPECT_EQ(nav.skipped[0].line, 1);
}

TEST(PriceSheetPlan, ReadsFreeLines) {
  Ledger l;
  Security acme = security("Acme", "ACME");
  std::vector<Security> securities = l.all;
  securities.push_back(acme);
  const std::string sheet =
      "ACME 12.50 EUR\r\n"
      "\r\n"
      "USD 180.25 Apple\r\n"
      "Global Fund 2024-05-31 12,345 EUR\r\n"
      "aapl: $180.25\r\n"
      "Café Fund - 3 £\r\n"
      "ACME 12.75\r\n";
  Plan plan = Plan::make(sheet, securities, kToday, ',');
  // The last ACME line replaces the first, as both fall on kToday. "12.75" is read with its dot as
  // the decimal mark although the separator is a comma, and 12,345 euros keep their fraction of a
  // cent: 1234.5 cents. The blank second line counts for the numbering but is not reported.
  EXPECT_EQ(plan.rows, (std::vector<Plan::Row>{
                           {4, l.global, CalendarDate{2024, 5, 31}, eur(1'234'500'000)},
                           {5, l.apple, kToday, usd(18'025'000'000)},
                           {7, acme, kToday, eur(1'275'000'000)},
                       }));
  EXPECT_EQ(
      plan.skipped,
      (std::vector<Plan::Skipped>{
          {3, "USD 180.25 Apple", {Problem::UnknownSecurity{}}},
          {6, "Café Fund", {Problem::OtherCurrency{CurrencyCode::eur(), CurrencyCode::gbp()}}},
      }));
  // Line numbers do not depend on the line ends.
  std::string lf = sheet;
  std::erase(lf, '\r');
  EXPECT_EQ(Plan::make(lf, securities, kToday, ','), plan);
}

TEST(PriceSheetPlan, ACapitalWordBeforeThePriceStaysInTheNameUnlessItIsACurrency) {
  Ledger l;
  Security etf = security("Tech ETF", std::nullopt);
  Security coin = security("Coin", std::nullopt, CurrencyCode("XBT"));
  std::vector<Security> securities = l.all;
  securities.insert(securities.end(), {etf, coin});
  Plan plan =
      Plan::make("Tech ETF 41,5\nCoin XBT 3\nGlobal Fund GBP 12\n", securities, kToday, ',');
  // ETF stays in the name, while GBP is cut off and then clashes with the fund's euros. 3 XBT give
  // 300 minor units, so this code is taken to have two decimals.
  EXPECT_EQ(plan.rows, (std::vector<Plan::Row>{
                           {1, etf, kToday, eur(4'150'000'000)},
                           {2, coin, kToday, UnitPrice{300'000'000, CurrencyCode("XBT")}},
                       }));
  EXPECT_EQ(
      plan.skipped,
      (std::vector<Plan::Skipped>{
          {3, "Global Fund", {Problem::OtherCurrency{CurrencyCode::eur(), CurrencyCode::gbp()}}},
      }));
}

TEST(PriceSheetPlan, DatesFollowTheOrderThatFitsTheWholeSheet) {
  Ledger l;
  Plan plan =
      Plan::make("Global Fund 05/06/2024 12\nApple Inc. 13/05/2024 180\n", l.all, kToday, ',');
  // 13/05/2024 can only be day first, so 05/06/2024 on the other line is read as 5 June. That is
  // after kToday, and the row is still kept.
  ASSERT_EQ(plan.rows.size(), 2u);
  EXPECT_EQ(plan.rows[0].date, (CalendarDate{2024, 6, 5}));
  EXPECT_EQ(plan.rows[1].date, (CalendarDate{2024, 5, 13}));

  // A date that ends the line, or stands alone, is cut out cleanly.
  Plan last = Plan::make("Global Fund 12 2024-05-31\n2024-05-30\n", l.all, kToday, ',');
  EXPECT_EQ(last.rows,
            (std::vector<Plan::Row>{{1, l.global, CalendarDate{2024, 5, 31}, eur(1'200'000'000)}}));
  EXPECT_EQ(last.skipped, (std::vector<Plan::Skipped>{{2, "", {Problem::UnknownSecurity{}}}}));
}

TEST(PriceSheetPlan, DecimalSeparatorOfAPrice) {
  Ledger l;
  struct Case {
    std::string price;
    char separator;
    std::int64_t micros;  // of a minor unit
  };
  // A lone mark other than the given separator groups thousands when three digits follow, so
  // "1.234" is 1234 with a comma and 1.234 with a dot; in "1.5" it has to be the decimal mark.
  // With both marks present the last one is the decimal mark, even against the separator.
  const std::vector<Case> cases = {
      {"1.234", ',', 123'400'000'000},  // the dot groups thousands
      {"1,234", ',', 123'400'000},       {"1.234,5", ',', 123'450'000'000},
      {"1,234.5", ',', 123'450'000'000}, {"1.234", '.', 123'400'000},
      {"1,234", '.', 123'400'000'000},   {"12", ',', 1'200'000'000},
      {"1.5", ',', 150'000'000},         {"1'234,5", ',', 123'450'000'000},
  };
  for (const Case& c : cases) {
    Plan plan = Plan::make("Global Fund " + c.price, l.all, kToday, c.separator);
    ASSERT_EQ(plan.rows.size(), 1u) << c.price;
    EXPECT_EQ(plan.rows[0].price, eur(c.micros)) << c.price << " " << c.separator;
  }
}

TEST(PriceSheetPlan, TextsThatAreNoSheet) {
  Ledger l;
  // The null is appended as a char because a C string would end there. These texts give no skipped
  // lines either.
  for (std::string text :
       {std::string(), std::string(" \n\t"), std::string("%PDF-1.4 Global Fund 12"),
        std::string("Global Fund 12\n") + '\0' + "x", std::string("\xEF\xBB\xBF \n")})
    EXPECT_EQ(Plan::make(text, l.all, kToday, ','), Plan{}) << text;
  // A byte-order mark alone is dropped.
  EXPECT_EQ(Plan::make("\xEF\xBB\xBFGlobal Fund 12", l.all, kToday, ',').rows.size(), 1u);
}

TEST(PriceSheetPlan, MatchesNamesBySymbolThenIsinThenFoldedName) {
  Ledger l;
  // This symbol contains the ISIN of global and stands first in the list, so a loose comparison
  // would pick the wrong security below.
  Security bySymbol = security("Other", "IE00B4L5Y983.X");
  std::vector<Security> securities = {bySymbol, l.global, l.cafe, l.apple};
  auto matched = [&](const std::string& name) -> std::optional<Uuid> {
    Plan plan = Plan::make(name + " 10", securities, kToday, ',');
    if (plan.rows.empty()) return std::nullopt;
    return plan.rows[0].security.id;
  };
  EXPECT_EQ(matched("aapl"), l.apple.id);
  EXPECT_EQ(matched("ie00b4l5y983.x"), bySymbol.id);
  EXPECT_EQ(matched("Fund IE00B4L5Y983 acc"), l.global.id);
  EXPECT_EQ(matched("CAFÉ FUND"), l.cafe.id);
  EXPECT_EQ(matched("Nothing"), std::nullopt);
}

}  // namespace
}  // namespace price_sheet_plan_test
}  // namespace coffer
