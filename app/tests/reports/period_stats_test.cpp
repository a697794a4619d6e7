/*
 * Checks the figures drawn from a period's income and spending: the share saved and the average
 * spent per day, first as plain values and then on the cards built from the same summary. The
 * table cases give bare cents, which one helper turns into a euro summary, and the expected texts
 * are English. The last test stands apart from these and checks how stored names of report
 * sections and pages are read back.
 */
#include "app/reports/period_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/sheet_frame.h"
#include "app/reports/report_page_names.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace period_stats_test {
namespace {

using kit::ColorToken;

Money euros(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

PeriodSummary summary(std::int64_t income, std::int64_t expense, std::int64_t days = 30) {
  return {.income = euros(income), .expense = euros(expense), .days = days};
}

class PeriodStatsTest : public ::testing::Test {
 protected:
  // Captions and formatted numbers are compared as text, so this language and region must hold
  // while each test runs.
  testing::InterfaceScope english{"en_US", AppLanguage::english};
};

TEST_F(PeriodStatsTest, SavedIsTheTruncatedShareOfIncomeWithItsColourAndCaption) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t income;
    std::int64_t expense;
    // In hundredths of a percent: (100000 - 75000) * 10000 / 100000 = 2500. It is empty without
    // income to divide by, and held at the lowest 64-bit value when the quotient lies below it.
    std::optional<std::int64_t> rate;
    // Null skips the text check for the row whose rate is held at the limit.
    const char* value;
    // Follows the rate, not the text: 50 too much on 100000 gives -5, which reads 0% yet is
    // negative; 1 too much truncates to 0 and stays ink.
    ColorToken color;
    const char* caption;
  } cases[] = {
      {0, 5000, std::nullopt, "\u2014", ColorToken::inkTertiary, "No income in this period"},
      {100000, 125000, -2500, "-25%", ColorToken::negative, "More went out than came in"},
      {100000, 100001, 0, "0%", ColorToken::ink, "of what came in"},
      {100000, 100050, -5, "0%", ColorToken::negative, "More went out than came in"},
      {100000, 75000, 2500, "25%", ColorToken::ink, "of what came in"},
      // The difference times 10,000 leaves 64 bits.
      {max, 0, 10000, "100%", ColorToken::ink, "of what came in"},
      {max, -max, 20000, "200%", ColorToken::ink, "of what came in"},
      {1, max, std::numeric_limits<std::int64_t>::min(), nullptr, ColorToken::negative,
       "More went out than came in"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.expense);
    const PeriodSummary period = summary(each.income, each.expense);
    EXPECT_EQ(PeriodStats::savedRate(period), each.rate);
    const PeriodStats::Figure figure = PeriodStats::savedFigure(period);
    if (each.value) {
      EXPECT_EQ(figure.value, QString::fromUtf8(each.value));
    }
    EXPECT_EQ(figure.valueColor, each.color);
    EXPECT_EQ(figure.caption, each.caption);
    EXPECT_FALSE(figure.amount);
  }
}

TEST_F(PeriodStatsTest, DailySpendingRoundsHalfToEvenAndNeedsDays) {
  const struct {
    std::int64_t expense;
    std::int64_t days;
    // Ties go to the even cent: 10001 over 2 days is 5000.5 and gives 5000, while 10003 gives
    // 5002. Zero days leaves no amount at all.
    std::optional<std::int64_t> daily;
  } cases[] = {{10000, 3, 3333}, {10001, 2, 5000}, {10003, 2, 5002}, {10000, 0, std::nullopt}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.expense);
    const PeriodStats::Figure figure =
        PeriodStats::dailyFigure(summary(0, each.expense, each.days));
    if (each.daily) {
      EXPECT_EQ(figure.amount, euros(*each.daily));
      EXPECT_EQ(figure.caption, QString("across %1 days").arg(each.days));
    } else {
      EXPECT_FALSE(figure.amount);
      EXPECT_EQ(figure.value, QString::fromUtf8("\u2014"));
      EXPECT_EQ(figure.caption, "Not enough days to average");
    }
  }
}

TEST_F(PeriodStatsTest, TheCardsShowBothFiguresAndHidingMasksOnlyTheAmount) {
  PeriodStats stats(summary(100000, 75000, 30));
  kit::setHidesAmounts(&stats, true);
  kit::refreshAmountFigures(&stats);
  EXPECT_TRUE(stats.savedCard()->accessibleName().startsWith("Saved, 25%"));
  auto* daily = stats.dailyCard()->findChild<kit::AmountText*>();
  ASSERT_NE(daily, nullptr);
  // 75000 over 30 days. Hiding changes the text alone; the money behind it stays.
  EXPECT_EQ(daily->money(), euros(2500));
  EXPECT_FALSE(daily->text().contains("25.00"));
  EXPECT_EQ(stats.savedCard()->findChild<kit::AmountText*>(), nullptr);
}

TEST(ReportSections, RawValuesMatchExactly) {
  EXPECT_EQ(reportSectionFromRaw("netWorth"), ReportSection::netWorth);
  EXPECT_EQ(reportSectionFromRaw("forecast"), ReportSection::forecast);
  // Case counts, and an unknown or empty name gives no section, not a default one.
  EXPECT_EQ(reportSectionFromRaw("networth"), std::nullopt);
  EXPECT_EQ(reportSectionFromRaw("Forecast"), std::nullopt);
  EXPECT_EQ(reportSectionFromRaw(""), std::nullopt);
  for (ReportsPage page : reportsPageAllCases) {
    EXPECT_EQ(reportsPageFromRaw(rawValue(page)), page);
  }
  EXPECT_EQ(reportsPageFromRaw("Glance"), std::nullopt);
}

}  // namespace
}  // namespace period_stats_test
}  // namespace coffer
