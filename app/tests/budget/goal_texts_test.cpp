/*
 * Checks the sentence that describes a goal and the text, tint and symbol that show its progress.
 * Expected amounts are built with the core formatter in the current interface locale, so the tests
 * fix the wording and which amount is used, not the form of a currency amount. The language is
 * shared state: it is set before each test and set back after it, since one test switches to
 * Spanish.
 */
#include "app/budget/goal_texts.h"

#include <gtest/gtest.h>

#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {
namespace goal_texts_test {
namespace {

using kit::ColorToken;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
// Reads the interface locale on each call, so call it after the language is published; a string
// kept from before a switch could have another form.
std::string shown(std::int64_t minor) { return formatted(eur(minor), interfaceLocale().getName()); }
std::string masked() { return hiddenAmountText(CurrencyCode::eur(), interfaceLocale().getName()); }

CategoryTarget goal(CategoryTargetKind kind, std::int64_t amount,
                    std::optional<YearMonth> month = std::nullopt) {
  return {Uuid::random(), Uuid::random(), kind, eur(amount), month};
}

// A progress of the given status with its amounts set as the engine would.
TargetProgress progress(CategoryTargetKind kind, TargetStatus status, std::int64_t remaining,
                        std::int64_t needed, std::int64_t overshoot) {
  const CategoryTarget target = goal(kind, 20000, YearMonth{2026, 6});
  const BudgetCategoryState state{
      target.categoryID, "Food", 0, false, false, eur(0), eur(0), eur(0)};
  // The status and amounts are overwritten below, so they need not agree with the empty envelope
  // given here; that lets a test ask for any status directly.
  TargetProgress made(target, state, {2026, 3}, {2026, 3});
  made.status = status;
  made.remaining = eur(remaining);
  made.neededThisMonth = eur(needed);
  made.overshoot = eur(overshoot);
  return made;
}

class GoalTexts : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::english); }
};

TEST_F(GoalTexts, ASummarySaysWhatEachKindOfGoalAsksFor) {
  EXPECT_EQ(summary(goal(CategoryTargetKind::monthlyContribution, 5000)),
            shown(5000) + " every month");
  EXPECT_EQ(summary(goal(CategoryTargetKind::spendingCap, 30000)),
            "Under " + shown(30000) + " a month");
  EXPECT_EQ(summary(goal(CategoryTargetKind::byDate, 100000, YearMonth{2026, 6})),
            shown(100000) + " by June 2026");
  EXPECT_EQ(summary(goal(CategoryTargetKind::byDate, 100000)), shown(100000));

  // The month follows the interface language; the amount keeps its locale's
  // form in the sentence.
  publishLanguage(AppLanguage::spanish);
  const std::string spanish = summary(goal(CategoryTargetKind::byDate, 100000, YearMonth{2026, 6}));
  // Only the month and the amount are looked for, so the rest of the Spanish sentence is free to
  // change.
  EXPECT_NE(spanish.find("junio"), std::string::npos) << spanish;
  EXPECT_NE(spanish.find(shown(100000)), std::string::npos) << spanish;
}

TEST_F(GoalTexts, EachStatusHasItsTextTintAndSymbolAndHidesItsAmounts) {
  using Kind = CategoryTargetKind;
  struct Case {
    Kind kind;
    TargetStatus status;
    std::string text, hiddenText;
    ColorToken tint;
    std::string symbol;
  };
  const Case cases[] = {
      {Kind::monthlyContribution, TargetStatus::met, "Goal met", "Goal met", ColorToken::positive,
       "checkmark.circle.fill"},
      {Kind::spendingCap, TargetStatus::onTrack, shown(8000) + " left under the cap",
       masked() + " left under the cap", ColorToken::positive, "target"},
      {Kind::byDate, TargetStatus::onTrack, "On track", "On track", ColorToken::positive, "target"},
      {Kind::monthlyContribution, TargetStatus::behind, "Add " + shown(2500) + " this month",
       "Add " + masked() + " this month", ColorToken::inkSecondary, "target"},
      {Kind::byDate, TargetStatus::missed, shown(8000) + " short of the goal",
       masked() + " short of the goal", ColorToken::negative, "xmark.circle.fill"},
      {Kind::spendingCap, TargetStatus::exceeded, shown(1500) + " over the cap",
       masked() + " over the cap", ColorToken::negative, "exclamationmark.triangle.fill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Three different amounts show which one a text takes: 8000 remaining for the cap on track and
    // the missed goal, 2500 needed for the goal behind, 1500 overshoot for the exceeded cap.
    // Mixing up two of them would change the text.
    const TargetProgress p = progress(c.kind, c.status, 8000, 2500, 1500);
    EXPECT_EQ(statusLook(p, false), (GoalStatusLook{c.text, c.tint, c.symbol}));
    EXPECT_EQ(statusLook(p, true), (GoalStatusLook{c.hiddenText, c.tint, c.symbol}));
  }
}

}  // namespace
}  // namespace goal_texts_test
}  // namespace coffer
