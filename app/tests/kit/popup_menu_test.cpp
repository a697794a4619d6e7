/*
 * Tests pop-up menus from the entries a button is given to the action that runs. Most tests swap
 * in a presenter that records the built menu and may trigger one item, so nothing opens on screen.
 * The last ones use the program's own presenter, which blocks until the menu closes; they queue a
 * timer beforehand that sends the keys from inside that wait. A second timer closes a menu that
 * stays open, so a failure cannot hang the run.
 */
#include "app/kit/popup_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace popup_menu_test {
namespace {

using namespace coffer::kit;

// What a shown menu held, and the selectable item it picks (none: the menu
// is closed without a pick).
class RecordingPresenter final : public MenuPresenter {
 public:
  // Copied out of the QAction, because the menu and its actions are gone by the time a test looks
  // at the record.
  struct Item {
    QString text;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    bool hasIcon = false;
  };
  struct Shown {
    std::vector<Item> items;
    MenuPlacement placement;
    // The row among all the menu's actions, headers and separators included, or -1 when the
    // placement names none of them.
    int positioningRow = -1;
  };

  // Counts only enabled items that are not separators, from 0. It is therefore not a row: with a
  // header first, pick 0 is row 1.
  std::optional<int> pick;
  std::vector<Shown> shown;
  // Turns null by itself when the menu is destroyed, which lets a test see that nothing was left
  // behind.
  QPointer<QMenu> lastMenu;

  // Returns at once, where a real menu would wait for the user. The record is stored before the
  // pick is triggered, so it is complete when the action runs.
  void present(QMenu& menu, const MenuPlacement& placement) override {
    Shown record{{}, placement, -1};
    std::vector<QAction*> selectable;
    const QList<QAction*> actions = menu.actions();
    for (int row = 0; row < actions.size(); ++row) {
      QAction* action = actions[row];
      record.items.push_back({action->text(), action->isSeparator(), action->isEnabled(),
                              action->isChecked(), !action->icon().isNull()});
      if (action == placement.positioning) record.positioningRow = row;
      if (!action->isSeparator() && action->isEnabled()) selectable.push_back(action);
    }
    shown.push_back(record);
    lastMenu = &menu;
    // A pick beyond the last selectable item triggers nothing, the same as no pick.
    if (pick && *pick < static_cast<int>(selectable.size())) selectable[*pick]->trigger();
  }
};

// The button is declared last because it is given a reference to the presenter and a callback that
// reads entries. The callback returns the current list, so a test can replace entries between two
// clicks.
struct Fixture {
  RecordingPresenter presenter;
  std::vector<int> ran;
  std::vector<MenuEntry> entries;
  PopUpMenuButton button{[this] { return entries; }, new QLabel(QStringLiteral("Sort")), nullptr,
                         presenter};
  Fixture() {
    button.resize(120, 28);
    button.show();
  }
  // Makes an action that notes its number in ran, so a test sees both which action ran and how
  // often.
  std::function<void()> records(int n) {
    return [this, n] { ran.push_back(n); };
  }
};

TEST(PopUpMenuTest, ThePickedItemRunsItsOwnActionWhateverStandsBetween) {
  Fixture f;
  f.entries = {MenuHeader{QStringLiteral("Order")},
               MenuChoice{QStringLiteral("Date"), false, f.records(0)},
               MenuSeparator{},
               MenuCommand{QStringLiteral("Export"), "trash", f.records(1)},
               MenuHeader{QStringLiteral("More")},
               MenuChoice{QStringLiteral("Amount"), false, f.records(2)},
               MenuSeparator{}};
  // Pick 1 is the second selectable item, Export, which stands in row 3 behind a header, a choice
  // and a separator. Comparing with a vector of one also proves that no other action ran.
  for (int pick : {0, 1, 2}) {
    SCOPED_TRACE(pick);
    f.ran.clear();
    f.presenter.pick = pick;
    f.button.click();
    EXPECT_EQ(f.ran, std::vector<int>{pick});
  }
  const auto& items = f.presenter.shown.back().items;
  ASSERT_EQ(items.size(), 7u);
  EXPECT_FALSE(items[0].enabled);  // a header is not selectable
  EXPECT_TRUE(items[2].separator);
  EXPECT_TRUE(items[3].hasIcon);

  // Closed without a pick: nothing runs and nothing of the menu is left.
  f.ran.clear();
  // Without a pick the presenter only records the menu and returns.
  f.presenter.pick.reset();
  f.button.click();
  EXPECT_TRUE(f.ran.empty());
  EXPECT_TRUE(f.presenter.lastMenu.isNull());
}

TEST(PopUpMenuTest, TheFirstChosenItemOpensOverTheButtonElseTheMenuHangsBelow) {
  Fixture f;
  const QPoint corner = f.button.mapToGlobal(QPoint(0, 0));
  struct Case {
    std::vector<bool> chosen;
    int positioningRow;
  };
  // With the second and the third both chosen, row 1 wins, and both still carry their check mark.
  // With none chosen there is no row to place over the button.
  const Case cases[] = {{{false, true, false}, 1}, {{false, true, true}, 1}, {{false, false}, -1}};
  for (const Case& c : cases) {
    f.entries.clear();
    for (bool chosen : c.chosen) f.entries.push_back(MenuChoice{QStringLiteral("x"), chosen, {}});
    f.button.click();
    const auto& shown = f.presenter.shown.back();
    EXPECT_EQ(shown.positioningRow, c.positioningRow);
    for (std::size_t i = 0; i < c.chosen.size(); ++i)
      EXPECT_EQ(shown.items[i].checked, c.chosen[i]);
    // A menu placed by its chosen item is given the button's own corner. Otherwise it is given the
    // point below: 28 for the button's height and 4 for the gap.
    const QPoint expected = c.positioningRow >= 0 ? corner : corner + QPoint(0, 28 + 4);
    EXPECT_EQ(shown.placement.at, expected);
  }
}

// A menu dropped from near the bottom of its window opens above its anchor
// (a bar along the window's bottom), elsewhere below it.
TEST(PopUpMenuTest, ADroppedMenuOpensAboveWhereBelowRunsPastTheWindow) {
  QWidget window;
  window.resize(400, 400);
  auto* top = new QLabel(QStringLiteral("top"), &window);
  top->setGeometry(10, 10, 80, 28);
  auto* bottom = new QLabel(QStringLiteral("bottom"), &window);
  bottom->setGeometry(10, 360, 80, 28);
  window.show();
  QMenu menu;
  for (int i = 0; i < 5; ++i) menu.addAction(QStringLiteral("Item"));
  const int height = menu.sizeHint().height();
  // The bound makes both expectations possible. Below the top label the menu starts at 42 and ends
  // before 342, inside the 400 of the window; above the bottom label there are 356 to use.
  ASSERT_LT(height, 300);
  EXPECT_EQ(dropPoint(*top, menu, 4), top->mapToGlobal(QPoint(0, 28 + 4)));
  // Opening above, the menu's lower edge keeps the same gap of 4 from the anchor's top, so its
  // height is taken off as well.
  EXPECT_EQ(dropPoint(*bottom, menu, 4), bottom->mapToGlobal(QPoint(0, -4 - height)));
  // Where neither fits, below as before.
  for (int i = 0; i < 40; ++i) menu.addAction(QStringLiteral("Item"));
  EXPECT_EQ(dropPoint(*bottom, menu, 4), bottom->mapToGlobal(QPoint(0, 28 + 4)));
}

TEST(PopUpMenuTest, EntriesAreAskedForAtEveryOpening) {
  Fixture f;
  f.entries = {MenuChoice{QStringLiteral("Day"), true, {}}};
  f.button.click();
  // Only the list changes, not the button. The second menu has to show two items and take its row
  // from the new choice.
  f.entries = {MenuChoice{QStringLiteral("Day"), false, {}},
               MenuChoice{QStringLiteral("Week"), true, {}}};
  f.button.click();
  ASSERT_EQ(f.presenter.shown.size(), 2u);
  EXPECT_EQ(f.presenter.shown[1].items.size(), 2u);
  EXPECT_EQ(f.presenter.shown[1].positioningRow, 1);
}

TEST(PopUpMenuTest, TitlesArePlainTextAndUnknownSymbolsShowNoPicture) {
  Fixture f;
  f.entries = {MenuChoice{QStringLiteral("Food & drink"), false, {}},
               MenuCommand{QStringLiteral("Tab\there"), "no.such.symbol", {}}};
  f.button.click();
  const auto& items = f.presenter.shown.back().items;
  // Qt reads a single & in an action's text as the mark of a shortcut letter and shows && as one
  // &. The sign is doubled so that the title appears as written.
  EXPECT_EQ(items[0].text, QStringLiteral("Food && drink"));
  EXPECT_TRUE(QKeySequence::mnemonic(items[0].text).isEmpty());
  // In a QMenu the text after a tab is set apart in the shortcut column, so the tab is turned into
  // a space.
  EXPECT_EQ(items[1].text, QStringLiteral("Tab here"));
  EXPECT_FALSE(items[1].hasIcon);
}

TEST(PopUpMenuTest, TheKeyboardOpensTheMenuAndAHiddenButtonOpensNothing) {
  Fixture f;
  f.entries = {MenuChoice{QStringLiteral("Day"), false, {}}};
  // The button must be in the active window to hold the focus, as a user's key press would find
  // it.
  QApplication::setActiveWindow(&f.button);
  f.button.setFocus();
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}) {
    QTest::keyClick(&f.button, key);
  }
  // One opening per key. The recording presenter returns at once, so the next key goes to the
  // button again and not to an open menu.
  EXPECT_EQ(f.presenter.shown.size(), 4u);
  f.button.hide();
  f.button.openMenu();
  EXPECT_EQ(f.presenter.shown.size(), 4u);
}

TEST(PopUpMenuTest, TheProgramsMenuIsWalkedWithTheArrowKeysPastHeadersAndSeparators) {
  std::vector<int> ran;
  const std::vector<MenuEntry> entries = {
      MenuHeader{QStringLiteral("Show")},
      MenuChoice{QStringLiteral("Day"), false, [&] { ran.push_back(0); }}, MenuSeparator{},
      MenuChoice{QStringLiteral("Week"), false, [&] { ran.push_back(1); }},
      MenuChoice{QStringLiteral("Month"), false, [&] { ran.push_back(2); }}};
  // No presenter is passed, so the button uses the program's own and a real menu opens.
  PopUpMenuButton button([&] { return entries; }, new QLabel(QStringLiteral("Period")));
  button.resize(120, 28);
  button.show();
  // Queued before the click, because the click does not return while the menu is open. The timer
  // fires in the menu's own event loop, when the popup is there to receive keys.
  QTimer::singleShot(0, [] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // It starts on Day; Down passes the separator.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  });
  QTimer::singleShot(3000, [] {  // never leave the test waiting on an open menu
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  button.click();  // returns when the menu has closed
  EXPECT_EQ(ran, std::vector<int>{1});
}

// Opened from the keyboard, the program's menu starts on the chosen item
// (else the first selectable one): Down goes on to the next, Return keeps it.
TEST(PopUpMenuTest, AMenuOpenedFromTheKeyboardStartsOnTheChosenItem) {
  std::vector<int> ran;
  std::optional<int> chosen;
  // Reads chosen each time the menu opens, so one button serves all the cases. An empty optional
  // equals no index, which leaves all three unchecked.
  auto entries = [&] {
    std::vector<MenuEntry> list = {MenuHeader{QStringLiteral("Show")}};
    const char* titles[] = {"Day", "Week", "Month"};
    // The index is captured by value, since the action runs long after the loop has ended.
    for (int i = 0; i < 3; ++i) {
      list.push_back(
          MenuChoice{QString::fromUtf8(titles[i]), chosen == i, [&, i] { ran.push_back(i); }});
    }
    return list;
  };
  PopUpMenuButton button(entries, new QLabel(QStringLiteral("Period")));
  button.resize(120, 28);
  button.show();
  QApplication::setActiveWindow(&button);
  button.setFocus();
  // One timer for all cases, started before each opening and stopped after it, so a slow case
  // cannot cut a later one short.
  QTimer guard;  // never leaves the test waiting on an open menu
  guard.setSingleShot(true);
  guard.setInterval(3000);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  // first is the active item as the menu opens and next the one after Down; an empty next means
  // that Down is not pressed. ran is what the closing key should have run.
  struct Case {
    std::optional<int> chosen;
    Qt::Key opening;
    Qt::Key closing;
    QString first, next;
    std::vector<int> ran;
  };
  // With Week chosen, Down opens the menu on Week, a second Down goes to Month, and Escape closes
  // it with nothing run. With Month chosen and no step, Return runs its action and ran is {2}.
  const Case cases[] = {
      {1, Qt::Key_Down, Qt::Key_Escape, QStringLiteral("Week"), QStringLiteral("Month"), {}},
      {1, Qt::Key_Space, Qt::Key_Escape, QStringLiteral("Week"), QStringLiteral("Month"), {}},
      {0, Qt::Key_Return, Qt::Key_Escape, QStringLiteral("Day"), QStringLiteral("Week"), {}},
      {{}, Qt::Key_Down, Qt::Key_Escape, QStringLiteral("Day"), QStringLiteral("Week"), {}},
      {2, Qt::Key_Space, Qt::Key_Return, QStringLiteral("Month"), {}, {2}},
      {1, Qt::Key_Return, Qt::Key_Space, QStringLiteral("Week"), {}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.toStdString() + " then " + c.next.toStdString());
    // Set before the key that opens the menu, because the entries are built during that key press.
    chosen = c.chosen;
    ran.clear();
    QString first;
    QString next;
    // The locals captured by reference are still alive when this runs, since the key press below
    // waits for the menu to close.
    QTimer::singleShot(0, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (popup == nullptr) return;
      if (popup->activeAction() != nullptr) first = popup->activeAction()->text();
      if (!c.next.isEmpty()) {
        QTest::keyClick(popup, Qt::Key_Down);
        if (popup->activeAction() != nullptr) next = popup->activeAction()->text();
      }
      // Escape leaves ran empty, while Return and Space run the active item. In each case the key
      // also ends the wait.
      QTest::keyClick(popup, c.closing);
    });
    guard.start();
    QTest::keyClick(&button, c.opening);  // returns when the menu has closed
    guard.stop();
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(ran, c.ran);
  }
}

// A pop-up menu clicked open starts on the chosen item, else the first
// selectable one, as it does opened by a key: Down and Up go on from it,
// headers and separators passed over. A context menu starts on none when
// the pointer opened it and on the first item when a key did.
TEST(PopUpMenuTest, AClickedMenuStartsOnAnItemAsAKeyedOneDoes) {
  QTimer guard;  // never leaves the test waiting on an open menu
  guard.setSingleShot(true);
  guard.setInterval(3000);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  // With a chosen index the items are choices, without one they are commands, which have no
  // checked state. The separator before Month means that a step between Week and Month has to pass
  // over it.
  const auto entriesWith = [](std::optional<int> chosen) {
    std::vector<MenuEntry> list = {MenuHeader{QStringLiteral("Show")}};
    const char* titles[] = {"Day", "Week", "Month"};
    for (int i = 0; i < 3; ++i) {
      if (i == 2) list.push_back(MenuSeparator{});
      if (chosen)
        list.push_back(MenuChoice{QString::fromUtf8(titles[i]), chosen == i, [] {}});
      else
        list.push_back(MenuCommand{QString::fromUtf8(titles[i]), "", [] {}});
    }
    return list;
  };
  // The active item as the menu opens, and after one key.
  struct Walk {
    QString first, second;
  };
  // Opens a menu through the given function, reads the active item, presses one key, reads again
  // and closes with Escape. It works for buttons and context menus alike, since it only looks for
  // the active popup.
  const auto walked = [&](Qt::Key key, const std::function<void()>& open) {
    // The dash stands for a menu that never came up. It differs from the empty string, which means
    // an open menu with no active item.
    Walk walk{QStringLiteral("-"), QStringLiteral("-")};
    QTimer::singleShot(0, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (popup == nullptr) return;
      const auto active = [popup] {
        return popup->activeAction() != nullptr ? popup->activeAction()->text() : QString();
      };
      walk.first = active();
      QTest::keyClick(popup, key);
      walk.second = active();
      QTest::keyClick(popup, Qt::Key_Escape);
    });
    guard.start();
    open();  // returns when the menu has closed
    guard.stop();
    return walk;
  };
  struct Case {
    const char* name;
    std::optional<int> chosen;
    bool byKey;
    Qt::Key key;
    QString first, second;
  };
  // The walk wraps round: with nothing chosen the menu starts on Day, and Up goes to Month at the
  // other end, past the header. From Month, Up passes the separator and lands on Week.
  const Case buttonCases[] = {
      {"commands, click, Down", std::nullopt, false, Qt::Key_Down, "Day", "Week"},
      {"commands, click, Up", std::nullopt, false, Qt::Key_Up, "Day", "Month"},
      {"choices, click, Down", 1, false, Qt::Key_Down, "Week", "Month"},
      {"choices, click, Up", 1, false, Qt::Key_Up, "Week", "Day"},
      {"last chosen, click, Up", 2, false, Qt::Key_Up, "Month", "Week"},
      {"commands, Space, Down", std::nullopt, true, Qt::Key_Down, "Day", "Week"},
      {"choices, Space, Up", 1, true, Qt::Key_Up, "Week", "Day"},
  };
  for (const Case& c : buttonCases) {
    SCOPED_TRACE(c.name);
    PopUpMenuButton button([&] { return entriesWith(c.chosen); },
                           new QLabel(QStringLiteral("Period")));
    button.resize(120, 28);
    button.move(200, 200);
    button.show();
    QApplication::setActiveWindow(&button);
    button.setFocus();
    // The pointer rests on the button in the keyed cases too, so the starting item has to hold
    // with the pointer close to the menu.
    QCursor::setPos(button.mapToGlobal(button.rect().center()));
    const Walk walk = walked(c.key, [&] {
      if (c.byKey)
        QTest::keyClick(&button, Qt::Key_Space);
      else
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    });
    EXPECT_EQ(walk.first, c.first);
    EXPECT_EQ(walk.second, c.second);
  }
  // Opened by the pointer, nothing is active, so the first key enters the list from one end: Down
  // at Day, Up at Month. Opened by a key, Day is active already and Down goes on to Week.
  const Case contextCases[] = {
      {"pointer, Down", std::nullopt, false, Qt::Key_Down, "", "Day"},
      {"pointer, Up", std::nullopt, false, Qt::Key_Up, "", "Month"},
      {"key, Down", std::nullopt, true, Qt::Key_Down, "Day", "Week"},
  };
  for (const Case& c : contextCases) {
    SCOPED_TRACE(c.name);
    const Walk walk = walked(c.key, [&] {
      // The built menu is kept in a local until present() has returned, because the presenter only
      // gets a reference to it.
      BuiltMenu built = buildMenu(entriesWith(c.chosen));
      // The placement holds the point, no item to position by, and whether a key opened the menu;
      // the last one decides whether an item is active at the start.
      execMenuPresenter().present(*built.menu, {QPoint(200, 200), nullptr, c.byKey});
    });
    EXPECT_EQ(walk.first, c.first);
    EXPECT_EQ(walk.second, c.second);
  }
}

}  // namespace
}  // namespace popup_menu_test
