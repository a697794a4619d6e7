/*
 * Shows a LibraryTabs strip in a real window beside a Navigator and checks that the two stay in
 * step in both directions. A click on a tab must move the navigator, and a navigator moved by
 * other means must change the selected tab and send the pill after it. Selection is read three
 * ways, from the tab, from the strip and through accessibility, so that none of them can drift
 * alone. The pill is animated, so checks of where it rests come after settle or at moments when it
 * must not be moving. Tab geometry is read from the shown strip and never written down as numbers.
 */
#include "app/shell/library_tabs.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "app/kit/design_tokens.h"
#include "app/kit/theme.h"
#include "app/navigation/navigator.h"
#include "app/tests/support/live_space_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace library_tabs_test {
namespace {

// A place outside any group gives an empty list. The group is copied into a vector, the form
// handed to both the strip's constructor and setPlaces.
std::vector<Destination> groupOf(Destination place) {
  const auto group = tabGroup(place);
  return group ? std::vector<Destination>(group->begin(), group->end())
               : std::vector<Destination>{};
}

std::vector<std::string> titles(const LibraryTabs& tabs) {
  std::vector<std::string> shown;
  for (const LibraryTab* tab : tabs.tabs()) shown.push_back(tab->text().toStdString());
  return shown;
}

// Asks Qt's accessibility layer, as a screen reader would, and not the tab itself. A tab with no
// interface or with another role also reads as not selected, so only a true answer proves the
// role.
bool accessiblySelected(LibraryTab* tab) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(tab);
  return face != nullptr && face->role() == QAccessible::PageTab && face->state().selected;
}

void click(LibraryTab* tab) { QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center()); }

// Returns once the pill is at rest. The wait's result is not checked here, so callers compare
// pillRect afterwards.
void settle(const LibraryTabs& tabs) {
  testing::spinUntil([&] { return !tabs.isPillMoving(); });
}

class LibraryTabsTest : public ::testing::Test {
 protected:
  // The titles are compared as English text, so the language is fixed before any strip is built.
  void SetUp() override { publishLanguage(AppLanguage::english); }

  // The strip of `place`'s group, shown, with the navigator on `place`.
  std::unique_ptr<LibraryTabs> shown(Destination place) {
    // The navigator moves before the strip exists, so the strip starts with the tab selected and
    // the pill already lying on it.
    navigator.go(place);
    auto tabs = std::make_unique<LibraryTabs>(navigator, groupOf(place));
    tabs->resize(1240, LibraryTabs::kMaximumHeight);
    tabs->show();
    // EXPECT and not ASSERT, because a gtest ASSERT can only return from a function without a
    // result.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tabs.get()));
    return tabs;
  }

  // Each strip is a local of its test, so it is destroyed before the navigator it was given.
  Navigator navigator;
};

TEST_F(LibraryTabsTest, EachGroupShowsItsPlacesAndEveryTabGoesToItsPlaceSelectedAlone) {
  struct Group {
    Destination first;
    std::vector<std::string> titles;
  };
  const Group groups[] = {
      {Destination::categories,
       {"Categories", "Payees", "Products", "Tags", "Rules", "Exchange rates"}},
      {Destination::accounts,
       {"Accounts", "Connected banks", "Investments", "Debts", "Shared expenses"}},
      {Destination::reports, {"Reports", "Taxes", "Documents"}},
  };
  for (const Group& group : groups) {
    SCOPED_TRACE(std::string(toText(group.first)));
    auto tabs = shown(group.first);
    EXPECT_EQ(titles(*tabs), group.titles);
    for (LibraryTab* clicked : tabs->tabs()) {
      // Read before the click changes it. The strip opens on the group's first tab, so for reports
      // the click on Reports leaves the pill at rest, while those on Taxes and Documents set it
      // moving.
      const bool moves = !clicked->isSelected();
      click(clicked);
      EXPECT_EQ(tabs->isPillMoving(), moves);
      EXPECT_EQ(navigator.destination(), clicked->place());
      EXPECT_EQ(tabs->selectedPlace(), clicked->place());
      for (LibraryTab* tab : tabs->tabs()) {
        EXPECT_EQ(tab->isSelected(), tab == clicked);
        EXPECT_EQ(accessiblySelected(tab), tab == clicked);
        // The label takes its new colour with the selection, while the pill may still be on its
        // way. The appearance comes from the current look, so the check holds in light and dark.
        EXPECT_EQ(tab->labelColor(),
                  kit::tokenColor(tab == clicked ? kit::ColorToken::onAccent : kit::ColorToken::ink,
                                  kit::currentLook().appearance));
      }
    }
    // The last click sent the pill towards the last tab, and its rectangle equals the tab's only
    // on arrival.
    settle(*tabs);
    EXPECT_EQ(tabs->pillRect(), QRectF(tabs->tabs().back()->geometry()));
  }
}

TEST_F(LibraryTabsTest, TheSelectedTabStillGoesSoASearchEndsAndThePlaceStays) {
  auto tabs = shown(Destination::payees);
  // Created after shown(), so the move made there is not counted.
  QSignalSpy places(&navigator, &Navigator::destinationChanged);
  TransactionRowItem row;
  row.id = Uuid::random();
  navigator.setTransactionDetail(row);
  navigator.setSearching(true);
  click(tabs->tab(Destination::payees));
  EXPECT_FALSE(navigator.isSearching());
  EXPECT_EQ(navigator.destination(), Destination::payees);
  EXPECT_TRUE(navigator.transactionDetail().has_value());
  // The place did not change, so nothing is announced, although the click did end the search.
  EXPECT_EQ(places.count(), 0);
  EXPECT_FALSE(tabs->isPillMoving());
}

TEST_F(LibraryTabsTest, TheKeyboardReachesTheTabsAndSpaceGoes) {
  auto tabs = shown(Destination::reports);
  LibraryTab* taxes = tabs->tab(Destination::taxes);
  // StrongFocus takes focus from the Tab key as well as from a click.
  EXPECT_EQ(taxes->focusPolicy(), Qt::StrongFocus);
  taxes->setFocus();
  QTest::keyClick(taxes, Qt::Key_Space);
  EXPECT_EQ(navigator.destination(), Destination::taxes);
}

TEST_F(LibraryTabsTest, TheSelectionAndThePillFollowTheNavigatorWhateverMovedIt) {
  auto tabs = shown(Destination::accounts);
  // Both rectangles are copied before the move, to serve as the start and end of the slide.
  const QRectF accounts = tabs->tab(Destination::accounts)->geometry();
  const QRectF debts = tabs->tab(Destination::debts)->geometry();
  EXPECT_EQ(tabs->pillRect(), accounts);

  // Not through the tabs: the pill leaves the accounts tab and slides on.
  navigator.setDestination(Destination::debts);
  EXPECT_EQ(tabs->selectedPlace(), Destination::debts);
  EXPECT_TRUE(tabs->tab(Destination::debts)->isSelected());
  EXPECT_FALSE(tabs->tab(Destination::accounts)->isSelected());
  EXPECT_TRUE(tabs->isPillMoving());
  // Waits only until the pill has left its start. Finding it still short of the debts tab then
  // shows that it slides and does not jump.
  testing::spinUntil([&] { return tabs->pillRect().left() > accounts.left(); });
  EXPECT_LT(tabs->pillRect().left(), debts.left());
  settle(*tabs);
  EXPECT_EQ(tabs->pillRect(), debts);

  // The pill is drawn under the selected tab's label, the surface elsewhere.
  const QImage picture = tabs->capsule()->grab().toImage();
  const double ratio = picture.devicePixelRatio();
  const auto colourAt = [&](const QRectF& tab) {
    // The picture is in device pixels and the tab in logical ones. With a ratio of 2, a tab at
    // left 100 and mid-height 20 is sampled at (105, 20), which becomes pixel (210, 40). Sampling
    // near the left edge keeps clear of the label.
    return picture.pixelColor(QPointF(tab.left() + 5, tab.center().y()).toPoint() * ratio);
  };
  const kit::KitAppearance look = kit::currentLook().appearance;
  EXPECT_EQ(colourAt(debts).rgb(), kit::tokenColor(kit::ColorToken::accent, look).rgb());
  EXPECT_EQ(colourAt(accounts).rgb(), kit::tokenColor(kit::ColorToken::surface, look).rgb());

  // A place outside the group selects nothing; coming back lays the pill
  // on its tab at once.
  navigator.showTransactions(TransactionFilter{});
  EXPECT_EQ(tabs->selectedPlace(), std::nullopt);
  EXPECT_TRUE(tabs->pillRect().isEmpty());
  for (LibraryTab* tab : tabs->tabs()) EXPECT_FALSE(accessiblySelected(tab));
  // With nothing selected the pill has no rectangle to slide from, so it must not animate.
  navigator.go(Destination::shared);
  EXPECT_FALSE(tabs->isPillMoving());
  EXPECT_EQ(tabs->pillRect(), QRectF(tabs->tab(Destination::shared)->geometry()));
}

TEST_F(LibraryTabsTest, AnotherGroupReplacesTheTabsWithTheNewPlaceSelectedAndThePillAtRest) {
  auto tabs = shown(Destination::payees);
  navigator.go(Destination::accounts);
  // The strip still holds the payees group, which has no tab for accounts. Between the navigator's
  // move and setPlaces nothing is selected.
  EXPECT_EQ(tabs->selectedPlace(), std::nullopt);
  tabs->setPlaces(groupOf(Destination::accounts));
  EXPECT_EQ(titles(*tabs), (std::vector<std::string>{"Accounts", "Connected banks", "Investments",
                                                     "Debts", "Shared expenses"}));
  EXPECT_EQ(tabs->selectedPlace(), Destination::accounts);
  EXPECT_TRUE(accessiblySelected(tabs->tab(Destination::accounts)));
  // A place that has no tab in the present group gives null.
  EXPECT_EQ(tabs->tab(Destination::payees), nullptr);
  EXPECT_FALSE(tabs->isPillMoving());
  // The old tabs are gone once the loop has run; the new ones still go.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Replaced tabs stay children of the capsule until their deferred deletion is delivered; without
  // that step they would be counted here beside the five new ones.
  EXPECT_EQ(tabs->capsule()->findChildren<LibraryTab*>().size(), 5);
  click(tabs->tab(Destination::banks));
  EXPECT_EQ(navigator.destination(), Destination::banks);
}

TEST_F(LibraryTabsTest, ThePillTravelsOnTheSnappySpringOrAShortEaseUnderReducedMotion) {
  const kit::Motion::Animation moving = LibraryTabs::pillAnimation(false);
  EXPECT_EQ(moving.form, kit::Motion::Animation::Form::spring);
  EXPECT_DOUBLE_EQ(moving.response, 0.28);
  // A damping fraction of 1.0 is critical damping: the spring reaches the tab without swinging
  // past it.
  EXPECT_DOUBLE_EQ(moving.dampingFraction, 1.0);
  const kit::Motion::Animation reduced = LibraryTabs::pillAnimation(true);
  EXPECT_EQ(reduced.form, kit::Motion::Animation::Form::curve);
  EXPECT_DOUBLE_EQ(reduced.duration, 0.18);
  EXPECT_FALSE(reduced.overshoots());
}

TEST_F(LibraryTabsTest, OnlyTheCapsuleOfATabTakesTheClick) {
  auto tabs = shown(Destination::categories);
  LibraryTab* rules = tabs->tab(Destination::rules);
  EXPECT_GE(rules->height(), LibraryTab::kMinimumHeight);
  // The corner of the tab's rectangle lies outside its rounded capsule, so the place stays. The
  // middle of the same top row lies inside, so the next click goes.
  QTest::mouseClick(rules, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(navigator.destination(), Destination::categories);
  QTest::mouseClick(rules, Qt::LeftButton, {}, QPoint(rules->width() / 2, 1));
  EXPECT_EQ(navigator.destination(), Destination::rules);
}

}  // namespace
}  // namespace library_tabs_test
}  // namespace coffer
