/*
 * Checks the sentences that the exchange-rate screens show, by calling the text functions directly
 * on rates built in memory. Rates are grouped into pairs first, and the pair, its history points
 * or a search query are then turned into lines of text. The results depend on two process-wide
 * settings, the ICU default locale and the published app language, so the fixture sets both before
 * each test and puts them back after it.
 */
#include "app/currencies/rate_lines.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <vector>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace rate_lines_test {
namespace {

using Source = FXRate::Source;

// The value is minor divided by ten to the power of scale, so 9234 with scale 4 is 0.9234. Each
// call makes a new random id, so a rate that is compared later has to be kept in a variable.
FXRate rate(const char* base, const char* quote, std::int64_t minor, std::int64_t scale,
            CalendarDate date, Source source = Source::typed) {
  return FXRate(Uuid::random(), CurrencyCode(base), CurrencyCode(quote), minor, scale, date,
                source);
}

void useLocale(const char* id) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale(id), status);
}

class RateLines : public ::testing::Test {
 protected:
  void SetUp() override {
    useLocale("en_US");
    publishLanguage(AppLanguage::english);
  }
  // Both settings outlive the test, so without this a test that called spanish() would leave
  // commas and Spanish text to the next one in the process.
  void TearDown() override {
    useLocale("en_US");
    publishLanguage(AppLanguage::english);
  }
  static void spanish() {
    useLocale("es_ES");
    publishLanguage(AppLanguage::spanish);
  }
};

TEST_F(RateLines, ARateLineKeepsItsDecimalsUnlessAskedForSignificantDigits) {
  struct Case {
    std::int64_t minor, scale;
    bool significant;
    const char* line;
  };
  // 150 at scale 2 shows that the stored scale decides the trailing zero: 1.50 by default, 1.5
  // when significant digits are asked for. The long value 1.23456789 is cut to six significant
  // digits, 1.23457, even without asking.
  const Case cases[] = {
      {9234, 4, false, "1 USD = 0.9234 EUR"},
      {150, 2, false, "1 USD = 1.50 EUR"},
      {150, 2, true, "1 USD = 1.5 EUR"},
      {123456789, 8, false, "1 USD = 1.23457 EUR"},  // more than 6 decimals
      {1234567, 0, false, "1 USD = 1,234,567 EUR"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rateLine(rate("USD", "EUR", c.minor, c.scale, {2026, 3, 1}), c.significant), c.line)
        << c.line;
  }
  spanish();
  EXPECT_EQ(rateLine(rate("USD", "EUR", 9234, 4, {2026, 3, 1}), false), "1 USD = 0,9234 EUR");
}

TEST_F(RateLines, ThePreviewReadsTheTypedRateBothWaysOrNothing) {
  // The second reading is the inverse, 1 / 1.5 = 0.66667, shown as 0.6667.
  EXPECT_EQ(ratePreview("USD", "EUR", "1.5"),
            (RatePreview{"1 USD = 1.5 EUR", "1 EUR = 0.6667 USD"}));
  // Nine decimals are one more than the limit of eight, so that text is refused like an empty,
  // zero, negative or unreadable one.
  for (const char* text : {"", "0", "-1", "abc", "1.123456789"})
    EXPECT_EQ(ratePreview("USD", "EUR", text), std::nullopt) << text;
  spanish();
  EXPECT_EQ(ratePreview("USD", "EUR", "1,5"),
            (RatePreview{"1 USD = 1,5 EUR", "1 EUR = 0,6667 USD"}));
}

TEST_F(RateLines, EachRefusalAndDownloadOutcomeHasItsSentence) {
  using R = RateEntry::Refusal;
  EXPECT_EQ(refusalMessage(R(R::TooManyDecimals{8})), "Use at most 8 decimal places.");
  EXPECT_EQ(refusalMessage(R(R::Currencies{})), "Two different currency codes.");
  EXPECT_EQ(refusalMessage(R(R::Empty{})), "Enter a rate.");
  EXPECT_EQ(fetchNote(PublishedRateFailure::offline),
            "No connection. Type the exchange rate yourself.");
  EXPECT_EQ(fetchNote(PublishedRateFailure::notPublished),
            "No published rate for these two currencies. Type it yourself.");
  const std::vector<FXRate> both = {rate("USD", "EUR", 9234, 4, {2026, 3, 13}, Source::published),
                                    rate("EUR", "USD", 10829, 4, {2026, 3, 13}, Source::published)};
  // A successful download has one date for both directions, and each direction is written out from
  // its own stored rate.
  EXPECT_EQ(fetchNote(both),
            "Saved, as published on Friday, March 13, 2026: 1 USD = 0.9234 EUR \u00B7 "
            "1 EUR = 1.0829 USD");
}

TEST_F(RateLines, PairsComeNewestFirstThenByIdAndSayWhetherARateApplies) {
  const CalendarDate today{2026, 3, 15};
  const std::vector<FXRate> rates = {
      rate("EUR", "USD", 108, 2, {2026, 3, 10}),
      rate("AUD", "EUR", 60, 2, {2026, 3, 10}),
      rate("GBP", "EUR", 117, 2, {2026, 4, 1}),   // after today
      rate("CHF", "EUR", 104, 2, {2024, 1, 10}),  // over a year old
      rate("EUR", "USD", 107, 2, {2026, 3, 9}, Source::published),
  };
  const std::vector<RatePairs::Pair> pairs = pairsByNewest(rates, today);
  std::vector<std::string> ids;
  for (const auto& pair : pairs) ids.push_back(pair.id);
  // An id holds the two codes in alphabetical order, so GBP to EUR becomes EUR-GBP. The rate of 1
  // April counts for the order although it is still in the future, and the two pairs of 10 March
  // are put in order by id.
  EXPECT_EQ(ids, (std::vector<std::string>{"EUR-GBP", "AUD-EUR", "EUR-USD", "CHF-EUR"}));
  EXPECT_EQ(pairLines(pairs[0], today), (PairLines{"GBP / EUR", "No current rate"}));
  EXPECT_EQ(pairLines(pairs[3], today), (PairLines{"CHF / EUR", "No current rate"}));
  EXPECT_EQ(pairLines(pairs[1], today), (PairLines{"1 AUD = 0.60 EUR", "Yours \u00B7 Mar 10"}));
  // The count covers both stored rates, while the line itself reads only the one that applies,
  // 1.08 of 10 March.
  EXPECT_EQ(pairLines(pairs[2], today),
            (PairLines{"1 EUR = 1.08 USD", "Yours \u00B7 Mar 10 \u00B7 2 rates saved"}));
}

TEST_F(RateLines, AHistoryRowShowsAReversedRateInThePairsDirection) {
  const CalendarDate today{2026, 3, 15};
  const FXRate forward = rate("EUR", "USD", 108, 2, {2026, 3, 10});
  const FXRate reversed = rate("USD", "EUR", 93, 2, {2025, 3, 9});
  const std::vector<RatePairs::Pair> pairs = RatePairs::pairs({forward, reversed}, today);
  ASSERT_EQ(pairs.size(), 1u);
  const RatePairs::Pair& pair = pairs.front();
  const PointLines newest = historyPointLines(pair, pair.history[0], today);
  // The last value is true for a rate of 10 March while today is the 15th: it marks the rate that
  // applies today, not one dated today.
  EXPECT_EQ(newest, (PointLines{"1 EUR = 1.08 USD", "", "Yours \u00B7 Mar 10", true}));
  const PointLines older = historyPointLines(pair, pair.history[1], today);
  // 0.93 EUR for one USD is turned round for the pair: 1 / 0.93 = 1.07527.
  EXPECT_EQ(older.rate, "1 EUR = 1.07527 USD");
  EXPECT_EQ(older.detail, "Yours \u00B7 Mar 09, 2025");
  EXPECT_FALSE(older.today);
  EXPECT_EQ(listPointLines(pair, pair.history[1], today).inverse, "1 EUR = 1.07527 USD");
  // The rates come back as they were stored, in both directions and not inverted; EUR to GBP
  // shares only one side and is left out.
  EXPECT_EQ(pairStoredRates({forward, reversed, rate("EUR", "GBP", 1, 0, today)}, pair),
            (std::vector<FXRate>{forward, reversed}));
}

TEST_F(RateLines, TheSearchFindsCodesAndNamesOfEitherSide) {
  testing::StoreSpace space;
  const std::vector<RatePairs::Pair> pairs = RatePairs::pairs(
      {rate("EUR", "USD", 108, 2, {2026, 3, 10}), rate("GBP", "CHF", 110, 2, {2026, 3, 10})},
      space.store.today());
  const auto found = [&](const char* query) {
    std::vector<std::string> ids;
    for (const auto& pair : pairs) {
      if (pairMatches(pair, query, space.store)) ids.push_back(pair.id);
    }
    return ids;
  };
  EXPECT_EQ(found("eur"), (std::vector<std::string>{"EUR-USD"}));
  EXPECT_EQ(found(" Euro\t"), (std::vector<std::string>{"EUR-USD"}));
  // A query of blanks alone is trimmed to nothing and matches each pair.
  EXPECT_EQ(found("   "), (std::vector<std::string>{"CHF-GBP", "EUR-USD"}));
  EXPECT_TRUE(found("yen").empty());
  spanish();
  // The pairs were built while the language was English, so the Spanish name has to be looked up
  // during the search. The query matches without its accent.
  EXPECT_EQ(found("dolar"), (std::vector<std::string>{"EUR-USD"}));  // dólar estadounidense
}

TEST_F(RateLines, TheMissingRatesWarningListsTheCodesInOrder) {
  // The codes are given out of order on purpose: the sentence sorts them and joins the last one
  // with the word of the current language.
  EXPECT_EQ(missingRatesText({CurrencyCode("CUP"), CurrencyCode("ARS")}),
            "Add an exchange rate for ARS and CUP and those accounts will count in your net "
            "worth.");
  spanish();
  EXPECT_EQ(missingRatesText({CurrencyCode("CUP"), CurrencyCode("ARS"), CurrencyCode("MXN")}),
            "Añade un tipo de cambio para ARS, CUP y MXN y esas cuentas contarán en tu "
            "patrimonio.");
}

}  // namespace
}  // namespace rate_lines_test
}  // namespace coffer
