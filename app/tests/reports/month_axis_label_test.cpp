/*
 * Pins the small pure helpers that the month charts share: reading a "yyyy-MM" text as a label or
 * title, choosing which months get a tick, deciding when scrubbing gives feedback, and turning
 * money into a plotted number. None of them needs a widget, so tables of inputs and results
 * suffice.
 */
#include "app/reports/month_axis_label.h"

#include <gtest/gtest.h>

#include "core/money/currency_code.h"

namespace coffer {
namespace month_axis_label_test {
namespace {

TEST(MonthAxisLabel, AMonthTextReadsAsItsShortNameAndAnythingElseAsItIs) {
  struct Case {
    const char* value;
    const char* locale;
    const char* label;
  };
  // Month 13 and year 0000 look like months but are out of range, so they pass through unchanged,
  // as do a word and an empty text.
  const Case cases[] = {
      {"2026-03", "en_US", "Mar"},
      {"2025-12", "en_US", "Dec"},
      {"2026-03", "es_ES", "mar"},
      {"2026-13", "en_US", "2026-13"},
      {"0000-05", "en_US", "0000-05"},
      {"rent", "en_US", "rent"},
      {"", "en_US", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " " << c.locale);
    EXPECT_EQ(monthAxisLabel(QString::fromUtf8(c.value), icu::Locale(c.locale)).toStdString(),
              c.label);
  }
  // The read-out's title carries the year; a non-month stays as it is.
  EXPECT_EQ(monthTitleText("2026-03", icu::Locale("en_US")), QStringLiteral("March 2026"));
  EXPECT_EQ(monthTitleText("2026-13", icu::Locale("en_US")), QStringLiteral("2026-13"));
}

TEST(MonthAxisLabel, TicksAreAboutTheCountAskedForAndNeverCloserThanFits) {
  struct Case {
    int count;
    std::optional<int> desired;
    int minimumStride;
    std::vector<int> ticks;
  };
  // The step grows with the count and never drops below the minimum: 12 months at 4 ticks give 12
  // / 4 = 3, while a minimum of 5 gives 0, 5, 10. Without a wish, 24 months are thinned to every
  // second one.
  const Case cases[] = {
      {12, 4, 1, {0, 3, 6, 9}},
      {12, std::nullopt, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {24, std::nullopt, 1, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
      {3, 4, 1, {0, 1, 2}},
      {12, std::nullopt, 5, {0, 5, 10}},
      {0, 4, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(monthAxisMarks(c.count, c.desired, c.minimumStride), c.ticks);
  }
}

TEST(MonthAxisLabel, EveryMonthEnteredPlaysTheSelectionFeedbackAndClearingNothing) {
  EXPECT_EQ(scrubFeedback(std::nullopt, QStringLiteral("2026-01")), kit::selectionFeedback());
  EXPECT_EQ(scrubFeedback(QStringLiteral("2026-01"), QStringLiteral("2026-02")),
            kit::selectionFeedback());
  EXPECT_EQ(scrubFeedback(QStringLiteral("2026-02"), std::nullopt), std::nullopt);
}

TEST(MonthAxisLabel, AmountsArePlottedInMajorUnitsOfTheirCurrency) {
  // The divisor follows the currency's decimals: two for EUR, none for JPY, three for KWD.
  EXPECT_DOUBLE_EQ(plottedAmount(Money(123456, CurrencyCode("EUR"))), 1234.56);
  EXPECT_DOUBLE_EQ(plottedAmount(Money(1500, CurrencyCode("JPY"))), 1500);
  EXPECT_DOUBLE_EQ(plottedAmount(Money(12345, CurrencyCode("KWD"))), 12.345);
  // The second argument scales the result, here −20.00 × 0.5 = −10, which is how marks are drawn
  // partway.
  EXPECT_DOUBLE_EQ(plottedAmount(Money(-2000, CurrencyCode("EUR")), 0.5), -10);
}

}  // namespace
}  // namespace month_axis_label_test
}  // namespace coffer
