/*
 * Checks the reading of a rate sheet from CSV text and the rates derived from it. Parsing turns
 * lines of date, base, quote and rate into one quote per currency against a fixed base, skips
 * lines that break a rule, and throws RateProviderError when no usable line remains or the text is
 * too long. Rates are then taken directly from a quote, inverted, or crossed through the base.
 * Merging replaces a chosen set of currencies with the quotes of a second sheet.
 */
#include "core/money/reference_rate_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace reference_rate_sheet_test {
namespace {

using Quote = ReferenceRateSheet::Quote;
const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& GBP = CurrencyCode::gbp();
const CurrencyCode CUP("CUP");
const CalendarDate kMay2{2024, 5, 2}, kMay3{2024, 5, 3};

std::optional<RateProviderError> parseFailure(const std::string& text) {
  return testing::thrownFailure<RateProviderError>(
      [&] { (void)ReferenceRateSheet::parse(text, EUR); });
}

const RateProviderError malformed(RateProviderError::MalformedResponse{});

TEST(ReferenceRateSheet, ReadsTheServiceCsv) {
  // The header needs no special handling by the caller; it adds no quote. 1.0765 is kept as 10765
  // at scale 4, so no floating point enters the comparison.
  auto sheet = ReferenceRateSheet::parse("date,base,quote,rate\n2024-05-03,EUR,USD,1.0765\n", EUR);
  EXPECT_EQ(sheet, (ReferenceRateSheet{kMay3, EUR, {{USD, Quote{10765, 4, kMay3}}}}));

  // The later date wins in either order, and the later line on one date;
  // blanks around fields, CR LF and other line breaks are read.
  for (std::string text : {"2024-05-02,EUR,USD,1.07\n2024-05-03,EUR,USD,1.08\n",
                           "2024-05-03,EUR,USD,1.08\r\n2024-05-02,EUR,USD,1.07\r\n",
                           "2024-05-03,EUR,USD,1.01\u2028 2024-05-03 ,\tEUR , USD , 1.08 \f"}) {
    auto read = ReferenceRateSheet::parse(text, EUR);
    EXPECT_EQ(read.quotes, (std::unordered_map<CurrencyCode, Quote>{{USD, Quote{108, 2, kMay3}}}))
        << text;
  }

  // Whole units, a trailing point, leading zeros, eight decimals.
  auto units = ReferenceRateSheet::parse(
      "2024-05-03,EUR,JPY,164\n2024-05-03,EUR,GBP,0085.\n2024-05-03,EUR,CUP,25.12345678\n", EUR);
  EXPECT_EQ(units.quotes.at(CurrencyCode::jpy()), (Quote{164, 0, kMay3}));
  // "0085." loses its leading zeros and its bare point and becomes 85 at scale 0.
  EXPECT_EQ(units.quotes.at(GBP), (Quote{85, 0, kMay3}));
  EXPECT_EQ(units.quotes.at(CUP), (Quote{2512345678, 8, kMay3}));
}

TEST(ReferenceRateSheet, SkipsLinesThatBreakARule) {
  // Codes must already be in capitals, unlike typed rates. A decimal comma splits the rate into a
  // fifth field, a sign or exponent is refused, and 30 February is no calendar day. The last rate
  // does not fit 64 bits.
  const std::vector<std::string> skipped = {
      "2024-05-03,EUR,usd,1.0765", "2024-05-03,eur,USD,1.0765",
      "2024-05-03,EUR,USD,0",      "2024-05-03,EUR,USD,1.123456789",
      "2024-05-03,EUR,USD,1.07,x", "2024-05-03,EUR,USD",
      "2024-05-03,EUR,USD,+1.07",  "2024-05-03,EUR,USD,1,07",
      "2024-05-03,EUR,USD,1e3",    "2024-05-03,EUR,USD,.5",
      "2024-05-03,EUR,USD,1.2.3",  "2024-05-03,EUR,USDX,1.07",
      "2024-02-30,EUR,USD,1.07",   "03/05/2024,EUR,USD,1.07",
      "2024-05-03,EUR,USD,-1",     "2024-05-03,EUR,USD,99999999999999999999",
  };
  std::string all;
  for (const std::string& line : skipped) {
    // On its own a skipped line leaves the sheet empty, and that is what turns it into a malformed
    // response.
    EXPECT_EQ(parseFailure(line), malformed) << line;
    all += line + "\n";
  }
  EXPECT_EQ(parseFailure(all), malformed);
  // One good line is enough: the bad ones before it neither stop the reading nor add a quote.
  auto sheet = ReferenceRateSheet::parse(all + "2024-05-02,EUR,GBP,0.85\n", EUR);
  EXPECT_EQ(sheet.quotes.size(), 1u);
  EXPECT_EQ(parseFailure(""), malformed);
  EXPECT_EQ(parseFailure("<html><body>502 Bad Gateway</body></html>"), malformed);
}

TEST(ReferenceRateSheet, RefusesTextsOverTheCap) {
  std::string line = "2024-05-03,EUR,USD,1.0765\n";
  // Pads the line with line breaks to exactly the maximum size, which must still be accepted. One
  // more byte is refused.
  std::string full = line + std::string(ReferenceRateSheet::maximumBytes - line.size(), '\n');
  EXPECT_EQ(ReferenceRateSheet::parse(full, EUR).quotes.size(), 1u);
  EXPECT_EQ(parseFailure(full + "\n"), RateProviderError(RateProviderError::ResponseTooLarge{}));
}

TEST(ReferenceRateSheet, RatesDirectlyAndThroughTheBase) {
  auto sheet = ReferenceRateSheet::parse("2024-05-02,EUR,USD,1.08\n2024-05-03,EUR,GBP,0.85\n", EUR);
  // The sheet takes the latest date among its quotes, while the USD quote keeps its own earlier
  // one.
  EXPECT_EQ(sheet.date, kMay3);

  auto usd = sheet.rate(USD);
  ASSERT_TRUE(usd);
  EXPECT_EQ(*usd, FXRate(usd->id, EUR, USD, 108, 2, kMay2, FXRate::Source::published));
  EXPECT_NE(sheet.rate(USD)->id, usd->id);  // a fresh id on every call
  auto euro = sheet.rate(EUR);
  // The base against itself is rated 1, with the sheet's date, though no line states it.
  EXPECT_EQ(*euro, FXRate(euro->id, EUR, EUR, 1, 0, kMay3, FXRate::Source::published));

  auto cross = sheet.rate(USD, GBP);
  ASSERT_TRUE(cross);
  // The cross rate divides the two quotes: 0.85 / 1.08 = 0.787037..., rounded to eight decimals as
  // 78703704.
  EXPECT_EQ(*cross, FXRate(cross->id, USD, GBP, 78703704, 8, kMay3, FXRate::Source::published));
  auto back = sheet.rate(USD, EUR);
  ASSERT_TRUE(back);
  // The inverse is 1 / 1.08 = 0.92592593. It carries the sheet's date, 3 May, although the USD
  // quote is from 2 May; the direct rate above keeps 2 May.
  EXPECT_EQ(*back, FXRate(back->id, USD, EUR, 92592593, 8, kMay3, FXRate::Source::published));

  auto both = sheet.rates(EUR, GBP);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].base, EUR);
  EXPECT_EQ(both[1].base, GBP);
  // A currency without a quote gives no rate in either direction, so the list is empty, not half
  // filled.
  EXPECT_TRUE(sheet.rates(EUR, CUP).empty());
  EXPECT_EQ(sheet.rate(CUP, USD), std::nullopt);

  // A cross rate that does not fit is no rate.
  ReferenceRateSheet extreme{
      kMay3, EUR, {{USD, Quote{1, 8, kMay3}}, {GBP, Quote{INT64_MAX, 0, kMay3}}}};
  EXPECT_EQ(extreme.rate(USD, GBP), std::nullopt);
}

TEST(ReferenceRateSheet, MergingTakesTheSetFromTheSecondSheetAlone) {
  ReferenceRateSheet main{kMay3, EUR, {{USD, Quote{108, 2, kMay3}}, {CUP, Quote{99, 1, kMay3}}}};
  ReferenceRateSheet second{
      kMay2, EUR, {{CUP, Quote{2584, 2, std::nullopt}}, {GBP, Quote{85, 2, kMay2}}}};
  const CurrencyCodeSet cuban{CUP};

  // CUP comes from the second sheet although the first has its own, and a quote without a date
  // takes that sheet's date, 2 May. GBP is left out because it is not in the set.
  EXPECT_EQ(main.merging(second, cuban),
            (ReferenceRateSheet{
                kMay3, EUR, {{USD, Quote{108, 2, kMay3}}, {CUP, Quote{2584, 2, kMay2}}}}));
  const ReferenceRateSheet withoutCuban{kMay3, EUR, {{USD, Quote{108, 2, kMay3}}}};
  // Without a usable second sheet the currencies in the set are still removed, so no quote from
  // the first sheet stands in for them. A second sheet with another base counts as unusable.
  EXPECT_EQ(main.merging(std::nullopt, cuban), withoutCuban);
  ReferenceRateSheet otherBase = second;
  otherBase.base = USD;
  EXPECT_EQ(main.merging(otherBase, cuban), withoutCuban);
  // CHF is in the set but in neither sheet, so naming it changes nothing.
  EXPECT_EQ(main.merging(second, CurrencyCodeSet{CUP, CurrencyCode::chf()}),
            main.merging(second, cuban));
}

}  // namespace
}  // namespace reference_rate_sheet_test
}  // namespace coffer
