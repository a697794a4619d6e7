/*
 * Checks the figures of a budget month and the two cards that show them: how the month is going
 * and what is left to assign. monthGoingFigures sums the envelopes and monthGoingFooter words the
 * result; the card tests then read texts, bar and colours from widgets built on the same kind of
 * summary. The day is passed in by each test rather than read from the clock, so day counts and
 * the line hold whenever the tests run.
 */
#include "app/budget/month_cards.h"

#include <gtest/gtest.h>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {
namespace month_cards_test {
namespace {

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

BudgetCategoryState envelope(std::int64_t carried, std::int64_t assigned, std::int64_t spent,
                             bool archived = false) {
  return {Uuid::random(), "Envelope", 0, false, archived, eur(carried), eur(assigned), eur(spent)};
}

BudgetMonthSummary month(YearMonth shown, std::vector<BudgetCategoryState> states,
                         std::int64_t toBeBudgeted = 0) {
  return {shown, CurrencyCode::eur(), std::move(states), eur(toBeBudgeted), {}};
}

class MonthCards : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
};

TEST_F(MonthCards, TheMonthsFiguresCountPositiveCarryOversAndLeaveArchivedCategoriesOut) {
  const CalendarDate today{2026, 3, 15};
  struct Case {
    const char* what;
    std::vector<BudgetCategoryState> states;
    std::int64_t toSpend, spent, left, percentage, share;
    std::string footer;
  };
  // In the first case 5000 + 30000 + 20000 = 55000 is to spend. The −3000 carried is left out
  // there but lowers what is left: (35000 − 12000) + (17000 − 26000) = 14000, not 55000 − 38000.
  // 38000 / 55000 gives 69% and 6909 basis points. The percentage is not held to a range, so 150
  // and −20 both stand, while the share is kept between 0 and 10000.
  const Case cases[] = {
      {"two envelopes",
       {envelope(5000, 30000, 12000), envelope(-3000, 20000, 26000),
        envelope(90000, 90000, 90000, true)},
       55000,
       38000,
       14000,
       69,
       6909,
       "Spent 69%"},
      {"nothing to spend, something spent",
       {envelope(0, 0, 500)},
       0,
       500,
       -500,
       0,
       10000,
       "Spent with nothing to spend"},
      {"nothing at all", {}, 0, 0, 0, 0, 0, "Nothing to spend"},
      {"spent past the money",
       {envelope(0, 10000, 15000)},
       10000,
       15000,
       -5000,
       150,
       10000,
       "Spent 150%"},
      {"refunds above spending",
       {envelope(0, 10000, -2000)},
       10000,
       -2000,
       12000,
       -20,
       0,
       "Spent -20%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MonthGoingFigures f = monthGoingFigures(month({2026, 3}, c.states), today);
    EXPECT_EQ(f.toSpend, c.toSpend);
    EXPECT_EQ(f.spent, c.spent);
    EXPECT_EQ(f.left, c.left);
    EXPECT_EQ(f.spentPercentage, c.percentage);
    EXPECT_EQ(f.spentShare, c.share);
    EXPECT_EQ(monthGoingFooter(f), c.footer);
  }
}

TEST_F(MonthCards, TheDaysAndTheLineBelongToTheCurrentMonthOnly) {
  const BudgetMonthSummary april = month({2026, 4}, {envelope(0, 10000, 12000)});
  MonthGoingCard card(april, {2026, 4, 1});
  // The bar's width is read below, so the card needs a size and must be shown first.
  card.resize(600, 220);
  card.show();
  EXPECT_EQ(card.dayText()->text(), "Day 1 of 30");
  EXPECT_TRUE(card.dayText()->isVisibleTo(&card));
  EXPECT_EQ(card.leftText()->text(), "left for 30 days");
  EXPECT_EQ(card.figures().monthShare, 333);
  const double width = card.bar()->width();
  // An assertion, since the next line dereferences the optional. Day 1 of 30 is 10000 / 30 = 333
  // basis points.
  ASSERT_TRUE(card.bar()->lineLeft());
  EXPECT_DOUBLE_EQ(*card.bar()->lineLeft(), width * 333 / 10000 - 1);
  // Over what there was: the fill is full and in the problem colour.
  EXPECT_DOUBLE_EQ(card.bar()->fillWidth(), width);
  EXPECT_TRUE(card.bar()->fillIsProblem());
  EXPECT_TRUE(card.leftAmount()->figureColor() == kit::ColorToken::negative);
  EXPECT_EQ(card.header()->text(), "How April is going");

  // The count includes today: one day is left on the 30th, and the line stands at the full 10000.
  card.setBudget(april, {2026, 4, 30});
  EXPECT_EQ(card.leftText()->text(), "left for 1 day");
  EXPECT_DOUBLE_EQ(*card.bar()->lineLeft(), width - 1);

  // Seen from May, April is a past month, so day, line and note go, but 12000 spent of 10000 still
  // reads 120%.
  card.setBudget(april, {2026, 5, 2});
  EXPECT_FALSE(card.dayText()->isVisibleTo(&card));
  EXPECT_FALSE(card.lineNote()->isVisibleTo(&card));
  EXPECT_EQ(card.leftText()->text(), "left");
  EXPECT_FALSE(card.bar()->lineLeft());
  EXPECT_EQ(card.footer()->text(), "Spent 120%");
}

TEST_F(MonthCards, HiddenAmountsMaskTheToSpendTextToo) {
  const BudgetMonthSummary march = month({2026, 3}, {envelope(0, 10000, 4000)});
  MonthGoingCard card(march, {2026, 3, 15});
  const std::string locale = interfaceLocale().getName();
  EXPECT_EQ(card.toSpendText()->text().toStdString(),
            "spent of " + formatted(eur(10000), locale) + " to spend");
  // The flag is set first; the refresh then makes the texts take it up.
  kit::setHidesAmounts(&card, true);
  kit::refreshAmountFigures(&card);
  EXPECT_EQ(card.toSpendText()->text().toStdString(),
            "spent of " + hiddenAmountText(CurrencyCode::eur(), locale) + " to spend");
  EXPECT_EQ(card.footer()->text(), "Spent 40%");
}

TEST_F(MonthCards, TheSentenceFollowsTheSignOfWhatIsLeftToAssign) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {1, "You can still assign it to your categories"},
      {0, "All your money is assigned"},
      {-1, "You have assigned more than you have. Lower one of your categories."},
  };
  for (const auto& [left, sentence] : cases) {
    ToAssignCard card(month({2026, 3}, {}, left));
    EXPECT_EQ(card.sentence()->text(), sentence);
    // A negative amount is not drawn as a problem.
    EXPECT_NE(card.amount()->figureColor(), kit::ColorToken::negative);
  }
}

}  // namespace
}  // namespace month_cards_test
}  // namespace coffer
