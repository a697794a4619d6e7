/*
 * A hero card is placed in a real window here and driven by simulated mouse presses and
 * accessibility actions, then its parts, drawn scale, summary and played feedback are read back.
 * The fixture joins the privacy setting to the window, so a toggle made through the card goes to
 * the setting, from there to the window's flag, and then to the figures when they are refreshed.
 * The long press and the scaling take time, so tests that depend on them wait with spinUntil
 * instead of checking at once. The closing tests lay out an empty-state message by itself, without
 * the fixture.
 */
#include "app/kit/hero_balance.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/delta_pill.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sparkline.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"

namespace hero_balance_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

// Point i falls in month i + 1 of 2026 and is 500 minor units above the one before, so a count of
// 2 gives €1,000.00 and €1,005.00. A count above 12 would run past the last month of the year.
std::vector<NetWorthPoint> heroTrend(std::size_t count) {
  std::vector<NetWorthPoint> points;
  for (std::size_t i = 0; i < count; ++i) {
    points.push_back({YearMonth{2026, static_cast<std::int64_t>(i) + 1},
                      Money{100'000 + static_cast<std::int64_t>(i) * 500, CurrencyCode::eur()},
                      {}});
  }
  return points;
}

// A window whose hidden-amounts flag follows a real privacy setting stored
// in a settings file of its own, as the program's windows do.
class HeroBalanceTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the folder exists before the settings
  // path is made from it, and the settings before the privacy object that takes them. The window
  // is declared last and so destroyed first, taking its cards with it while the privacy setting
  // and the sink they point to are still alive.
  HeroBalanceTest()
      : defaults_(std::filesystem::path(folder_.path().toStdString()) / "settings.json"),
        privacy_(defaults_) {
    // The flag is set before the refresh because the refresh is what makes the cards take up the
    // new value. In the other order they would refresh against the old one.
    privacy_.onChange([this] {
      setHidesAmounts(&window_, privacy_.isHidden());
      refreshAmountFigures(&window_);
    });
    new QVBoxLayout(&window_);
    window_.resize(600, 400);
  }

  // Adding the card to the layout makes it a child of the window, so the returned pointer is not
  // the caller's to delete and stays good until the fixture ends. Without privacy the card gets a
  // null pointer in place of the setting, though the fixture's own setting still exists to be
  // checked.
  HeroBalance* place(HeroBalance::Options options, bool withPrivacy = true) {
    auto* hero = new HeroBalance(QStringLiteral("Net worth"), Money{123'456, CurrencyCode::eur()},
                                 std::move(options), withPrivacy ? &privacy_ : nullptr, &sink_);
    window_.layout()->addWidget(hero);
    window_.show();
    return hero;
  }

  // Expected texts such as "Hide amounts" and "€1,234.56" hold only in English with US formatting.
  // Being the first member, this scope is in force before the others are built and outlasts them.
  coffer::testing::InterfaceScope english_{"en_US", AppLanguage::english};
  QTemporaryDir folder_;
  UserDefaults defaults_;
  AmountPrivacy privacy_;
  testing_support::RecordingFeedbackSink sink_;
  QWidget window_;
};

TEST_F(HeroBalanceTest, AClickRunsTheTapAndAHalfSecondPressTogglesHiddenAmounts) {
  int taps = 0;
  HeroBalance* hero =
      place({.tap = HeroTap{QStringLiteral("Opens accounts"), [&taps] { ++taps; }}});
  ASSERT_NE(hero->chevron(), nullptr);
  QTest::mouseClick(hero, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(privacy_.isHidden());

  // The button stays down while the wait below lets time pass, so the toggle has to come from the
  // press being held and not from its release.
  QTest::mousePress(hero, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(hero->isPressed());
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return privacy_.isHidden(); }));
  QTest::mouseRelease(hero, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(hero->isPressed());
  EXPECT_EQ(taps, 1);  // the long press is not also a tap
  // A second settings object opened on the same path has to find the flag in the file, which shows
  // that the toggle was stored and not just kept in memory.
  EXPECT_TRUE(UserDefaults(std::filesystem::path(folder_.path().toStdString()) / "settings.json")
                  .flag("amountsHidden"));
}

TEST_F(HeroBalanceTest, MovingMoreThanTenPointsCancelsThePressAndTheToggle) {
  HeroBalance* hero = place({});
  QTest::mousePress(hero, Qt::LeftButton, {}, QPoint(10, 10));
  // From x = 10 to x = 25 is 15 points, past the limit of ten. The timer must stop at this move,
  // or the setting could still toggle after the checks below have run.
  QTest::mouseMove(hero, QPoint(25, 10));
  EXPECT_FALSE(hero->isPressed());
  EXPECT_FALSE(hero->isTimingLongPress());
  QTest::mouseRelease(hero, Qt::LeftButton, {}, QPoint(25, 10));
  EXPECT_FALSE(privacy_.isHidden());
  // The card grows back over time, so the scale is awaited. Comparing with exactly 1.0 works
  // because the growth has to end on that value, not near it.
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return hero->drawnScale() == 1.0; }));
}

TEST_F(HeroBalanceTest, WithoutATapThereIsNoChevronNoButtonAndTheLongPressStillToggles) {
  // The kit's accessibility has to be installed before the first query, since Qt keeps the
  // interface it first creates for an object.
  installKitAccessibility();
  HeroBalance* hero = place({});
  EXPECT_EQ(hero->chevron(), nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(hero);
  ASSERT_NE(accessible, nullptr);
  EXPECT_NE(accessible->role(), QAccessible::Button);
  EXPECT_EQ(accessible->text(QAccessible::Help), QString());
  // The whole list is compared, so a press action offered by a card that has no tap would fail
  // here.
  EXPECT_EQ(accessible->actionInterface()->actionNames(), QStringList{"Hide amounts"});
  QTest::mousePress(hero, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return privacy_.isHidden(); }));
  QTest::mouseRelease(hero, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(privacy_.isHidden());
}

TEST_F(HeroBalanceTest, TheNamedActionTogglesAndIsRenamedWhileHidden) {
  installKitAccessibility();
  int taps = 0;
  HeroBalance* hero =
      place({.tap = HeroTap{QStringLiteral("Opens accounts"), [&taps] { ++taps; }}});
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(hero);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Button);
  EXPECT_EQ(accessible->text(QAccessible::Help), QStringLiteral("Opens accounts"));
  QAccessibleActionInterface* actions = accessible->actionInterface();
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(taps, 1);
  // Actions are called by their visible name. Once this one has run, the same action answers to
  // "Show amounts", so the second call must use the new name.
  actions->doAction(QStringLiteral("Hide amounts"));
  EXPECT_TRUE(privacy_.isHidden());
  EXPECT_TRUE(actions->actionNames().contains(QStringLiteral("Show amounts")));
  actions->doAction(QStringLiteral("Show amounts"));
  EXPECT_FALSE(privacy_.isHidden());
}

TEST_F(HeroBalanceTest, WhileHiddenTheChangeGivesWayToTheCaptionAlone) {
  HeroBalance* hero = place({.caption = QStringLiteral("since March"),
                             .delta = HeroDelta{QStringLiteral("4%"), true, true}});
  ASSERT_NE(hero->deltaPill(), nullptr);
  EXPECT_TRUE(hero->deltaPill()->isVisible());
  EXPECT_EQ(hero->accessibleSummary(),
            QStringLiteral("Net worth, €1,234.56, 4% higher, since March"));
  // The setting is toggled directly, not through the card. The checks follow with no wait, so the
  // fixture's callback and the refresh must have done their work before toggle returns.
  privacy_.toggle();
  EXPECT_FALSE(hero->deltaPill()->isVisible());
  EXPECT_EQ(hero->accessibleSummary(), QStringLiteral("Net worth, Hidden, since March"));
  privacy_.toggle();
  EXPECT_TRUE(hero->deltaPill()->isVisible());
}

TEST_F(HeroBalanceTest, EveryHeroPlaysAnImpactForEachChangeOfTheFlagFromAnySource) {
  place({});
  place({});
  // As the menu command or the settings would.
  setHidesAmounts(&window_, true);
  // Setting the flag on the window leaves the privacy setting untouched, so the cards must notice
  // the change from the flag alone. Two cards play one impact each: 2 after hiding, still 2 after
  // a refresh with no change, and 4 after showing again.
  refreshAmountFigures(&window_);
  // This has to stop the test on a mismatch, because front() on an empty vector is undefined.
  ASSERT_EQ(sink_.played.size(), 2u);
  EXPECT_EQ(sink_.played.front(), platformFeedback(FeedbackKind::impact));
  refreshAmountFigures(&window_);  // no change, no impact
  EXPECT_EQ(sink_.played.size(), 2u);
  setHidesAmounts(&window_, false);
  refreshAmountFigures(&window_);
  EXPECT_EQ(sink_.played.size(), 4u);
}

TEST_F(HeroBalanceTest, WithoutPrivacyTheLongPressOnlyShrinksTheCard) {
  HeroBalance* hero = place({}, false);
  QTest::mousePress(hero, Qt::LeftButton, {}, QPoint(10, 10));
  // The long press comes and goes; the card stays pressed.
  EXPECT_TRUE(hero->isTimingLongPress());
  // Both conditions are needed: the scale may reach its pressed value while the long press is
  // still being timed, and the point is that the card stays small after that timing has ended.
  EXPECT_TRUE(coffer::testing::spinUntil([&] {
    return !hero->isTimingLongPress() && hero->drawnScale() == HeroBalance::kPressedScale;
  }));
  QTest::mouseRelease(hero, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(privacy_.isHidden());
  EXPECT_TRUE(sink_.played.empty());
}

// An effect left on at rest is no longer drawn once a fading page around
// the card ends its fade, so the card carries it only while scaled.
TEST_F(HeroBalanceTest, TheScaleEffectIsOnOnlyWhileTheCardIsDrawnScaled) {
  HeroBalance* hero = place({}, false);
  // The effect object is there from the start and is switched on and off, so what is checked is
  // whether it is enabled, not whether it exists.
  ASSERT_NE(hero->graphicsEffect(), nullptr);
  EXPECT_FALSE(hero->graphicsEffect()->isEnabled());
  QTest::mousePress(hero, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(
      coffer::testing::spinUntil([&] { return hero->drawnScale() == HeroBalance::kPressedScale; }));
  EXPECT_TRUE(hero->graphicsEffect()->isEnabled());
  QTest::mouseRelease(hero, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return hero->drawnScale() == 1.0; }));
  EXPECT_FALSE(hero->graphicsEffect()->isEnabled());
}

TEST_F(HeroBalanceTest, SizeAndTrendFollowTheOptions) {
  EXPECT_EQ(place({.isScreenHero = true})->amountText()->amountSize(), AmountText::Size::hero);
  EXPECT_EQ(place({})->amountText()->amountSize(), AmountText::Size::large);
  // Two points are enough for a sparkline; one point or none gives no sparkline at all, not an
  // empty one.
  EXPECT_NE(place({.trend = heroTrend(2)})->sparkline(), nullptr);
  EXPECT_EQ(place({.trend = heroTrend(1)})->sparkline(), nullptr);
  EXPECT_EQ(place({.trend = {}})->sparkline(), nullptr);
}

TEST(EmptyStateTest, KeepsItsVerticalPaddingWithAnEmptyMessageAndReadsAsOne) {
  installKitAccessibility();
  EmptyState state("tray", QStringLiteral("No transactions"), QString());
  // At exactly the hinted height there is no spare room, so the title can sit at the full padding
  // only if the hint already counts it when the message is empty.
  state.resize(400, state.sizeHint().height());
  state.show();
  EXPECT_EQ(state.titleLabel()->y(), EmptyState::kVerticalPadding);
  EXPECT_EQ(state.titleLabel()->x(), 0);
  EXPECT_GE(state.height(), state.titleLabel()->height() + 2 * EmptyState::kVerticalPadding);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&state);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("No transactions"));
  // The labels must not appear as children, or a screen reader would come to the title a second
  // time after reading it as the name of the whole.
  EXPECT_EQ(accessible->childCount(), 0);
}

TEST(EmptyStateTest, GivenMoreHeightTheMessageStaysUnderTheTitle) {
  EmptyState state("tray", QStringLiteral("Nothing committed yet"), QStringLiteral("Add one."));
  state.resize(400, 600);
  state.show();
  EXPECT_EQ(state.titleLabel()->y(), EmptyState::kVerticalPadding);
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
  // below it, then the gap of 4. A title at y 20 and 18 high has its bottom at 37, which puts the
  // message at 42.
  EXPECT_EQ(state.messageLabel()->y(), state.titleLabel()->geometry().bottom() + 1 + 4);
}

}  // namespace
}  // namespace hero_balance_test
