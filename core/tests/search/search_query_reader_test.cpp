/*
 * Pins down how a typed query becomes a SearchReading: trimmed text, candidate amounts, a date
 * window and the terms left over. Whole queries go through one helper that fixes the day and the
 * candidate currencies, so the expected years and amounts follow from those two constants. The
 * digits of an amount stay among the terms, while the words of a date or a written currency leave
 * them. The last test calls the static readers for numbers, years, currencies and dates directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/search/search_reading.h"

namespace coffer {
namespace search_query_reader_test {
namespace {

using Words = std::vector<std::string>;

// Dates without a year resolve against this day: 2 March is past and falls in 2026, while 5 April
// is still to come and falls in 2025.
const CalendarDate kToday{2026, 3, 10};
// The order matters: the first currency gives the first candidate, which the table test reads with
// front().
const std::vector<CurrencyCode> kEurUsd = {CurrencyCode("EUR"), CurrencyCode("USD")};

Money money(std::int64_t minor, const char* code) { return Money(minor, CurrencyCode(code)); }

// A query that equals one of the names is not read as a period.
SearchReading read(std::string_view query, const std::set<std::string>& names = {}) {
  return SearchReading::read(query, kEurUsd, names, kToday);
}

TEST(SearchQueryReaderTest, AmountWithoutCurrencyTakesEveryCandidate) {
  auto reading = read("  bakery 12,50 ");
  EXPECT_EQ(reading.text, "bakery 12,50");
  EXPECT_EQ(reading.amounts, (std::vector<Money>{money(1250, "EUR"), money(1250, "USD")}));
  EXPECT_EQ(reading.amountText, "12,50");
  EXPECT_EQ(reading.amountWords, (Words{"12", "50"}));
  EXPECT_EQ(reading.terms, (Words{"bakery", "12", "50"}));
  EXPECT_FALSE(reading.window.has_value());
  EXPECT_FALSE(reading.windowText.has_value());
}

TEST(SearchQueryReaderTest, WrittenCurrenciesAndNumbers) {
  // Each row holds the query, its first candidate and the amount as written. Three digits after a
  // dot are a group, so 1.234 is 1234 euros or 123400 cents, while 1.5 is 150 cents. Pounds are
  // read although they are not among the candidates.
  const std::vector<std::tuple<std::string, std::optional<Money>, std::string>> cases = {
      {"20€", money(2000, "EUR"), "20€"},
      {"pan € 20", money(2000, "EUR"), "€ 20"},
      {"20 eur", money(2000, "EUR"), "20 eur"},
      {"20 Euros", money(2000, "EUR"), "20 Euros"},
      {"20 EUR", money(2000, "EUR"), "20 EUR"},
      {"$5", money(500, "USD"), "$5"},
      {"5 dólares", money(500, "USD"), "5 dólares"},
      {"£5", money(500, "GBP"), "£5"},
      {"1.234", money(123400, "EUR"), "1.234"},
      {"1.5", money(150, "EUR"), "1.5"},
      {"12345678", std::nullopt, ""},
      {"0,00", std::nullopt, ""},
      {"a12", std::nullopt, ""},
      {"12.345", money(1234500, "EUR"), "12.345"},
  };
  for (const auto& [query, first, text] : cases) {
    auto reading = read(query);
    if (!first) {
      EXPECT_TRUE(reading.amounts.empty()) << query;
      continue;
    }
    // Stops the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(reading.amounts.empty()) << query;
    EXPECT_EQ(reading.amounts.front(), *first) << query;
    EXPECT_EQ(reading.amountText, text) << query;
  }
  // A written currency is the only candidate and its word leaves the terms.
  EXPECT_EQ(read("20 eur").amounts.size(), 1u);
  EXPECT_EQ(read("20 eur").terms, (Words{"20"}));
}

TEST(SearchQueryReaderTest, WrittenDatesAreOneDayWindows) {
  auto april = read("5 de abril");
  EXPECT_TRUE(april.amounts.empty());
  const CalendarDate lastApril{2025, 4, 5};
  EXPECT_EQ(april.window, DateWindow::between(lastApril, lastApril));
  EXPECT_TRUE(april.terms.empty());
  EXPECT_EQ(april.windowText, "5 de abril");

  // February 2026 has 28 days, so day 31 is cut back to the last one.
  const CalendarDate lastFebruary{2026, 2, 28};
  EXPECT_EQ(read("31 febrero").window, DateWindow::between(lastFebruary, lastFebruary));
  EXPECT_EQ(read("abril 5").window, DateWindow::between(lastApril, lastApril));
  auto withTerm = read("farmacia 2 marzo");
  const CalendarDate march{2026, 3, 2};
  EXPECT_EQ(withTerm.window, DateWindow::between(march, march));
  EXPECT_EQ(withTerm.terms, (Words{"farmacia"}));
}

TEST(SearchQueryReaderTest, PeriodWords) {
  auto year = read("2024");
  EXPECT_TRUE(year.amounts.empty());
  ASSERT_TRUE(year.window.has_value());
  EXPECT_TRUE(year.terms.empty());

  auto month = read("este mes");
  EXPECT_TRUE(month.window.has_value());
  EXPECT_TRUE(month.terms.empty());
  EXPECT_EQ(month.windowText, "mes");

  // The 3 is also read as an amount and stays a term.
  auto last = read("last 3 months");
  EXPECT_TRUE(last.window.has_value());
  EXPECT_EQ(last.amounts, (std::vector<Money>{money(300, "EUR"), money(300, "USD")}));
  EXPECT_EQ(last.amountText, "3");
  EXPECT_EQ(last.terms, (Words{"3"}));
  EXPECT_EQ(last.windowText, "last months");

  // The whole query is a given name, so no weekend is read from it and only "de" is dropped. With
  // "cena" in front the query no longer equals the name and the window returns.
  auto named = read("fin de semana", {"fin de semana"});
  EXPECT_FALSE(named.window.has_value());
  EXPECT_EQ(named.terms, (Words{"fin", "semana"}));
  EXPECT_TRUE(read("cena fin de semana").window.has_value());

  auto single = read("x");
  EXPECT_EQ(single.terms, (Words{"x"}));
  EXPECT_FALSE(single.hasContent());
}

TEST(SearchQueryReaderTest, SmallReaders) {
  const std::vector<std::pair<std::string, std::string>> numbers = {
      {"12", "12"},     {"1.234", "1234"},       {"12.345.678", "12345678"},
      {"12,5", "12.5"}, {"1.234,56", "1234.56"}, {"1,234.56", "1234.56"}};
  for (const auto& [text, expected] : numbers) {
    EXPECT_EQ(SearchReading::normalizedNumber(text), expected) << text;
  }
  EXPECT_TRUE(SearchReading::isYearNumber("1990"));
  EXPECT_TRUE(SearchReading::isYearNumber("2100"));
  EXPECT_FALSE(SearchReading::isYearNumber("2101"));
  EXPECT_FALSE(SearchReading::isYearNumber("199"));
  EXPECT_EQ(SearchReading::currencyCode(" € "), CurrencyCode("EUR"));
  EXPECT_EQ(SearchReading::currencyCode("Dólares"), CurrencyCode("USD"));
  EXPECT_EQ(SearchReading::currencyCode("yen"), std::nullopt);
  // The date must begin at the given index, and "of" at index 1 begins none. From index 0 the
  // result is day 5, month 4 and the positions of the three words used.
  EXPECT_EQ(SearchReading::dayMonthDate(1, {"5", "of", "april"}), std::nullopt);
  EXPECT_EQ(SearchReading::dayMonthDate(0, {"5", "of", "april"}),
            (SearchReading::DayMonth{5, 4, {0, 1, 2}}));
  EXPECT_EQ(SearchReading::dayMonthDate(0, {"32", "april"}), std::nullopt);
}

}  // namespace
}  // namespace search_query_reader_test
}  // namespace coffer
