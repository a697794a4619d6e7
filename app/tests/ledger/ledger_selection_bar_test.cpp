/*
 * Drives the selection bar through real clicks and key presses on a shared screen and checks what
 * it shows and what it asks for. Each test sets the navigator's selection, which the bar follows,
 * and then reads either the bar's widgets or the requests gathered in `anchors`, `joins` and
 * `deletes`. Three expenses are stored and one of them is kept off the list, so the tests can tell
 * actions on the whole selection from actions on its listed rows. Status changes and the editor
 * arrive later, so those tests spin the event loop before they look.
 */
#include "app/ledger/ledger_selection_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/ledger/bulk_category_control.h"
#include "app/ledger/ledger_bar_button.h"
#include "app/tests/ledger/ledger_actions_fixture.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace ledger_selection_bar_test {
namespace {

using testing::spinUntil;

// Records each menu's titles and picks the item at `pick`, if any.
class PickingPresenter final : public kit::MenuPresenter {
 public:
  std::optional<int> pick;
  std::vector<std::vector<std::string>> shown;

  void present(QMenu& menu, const kit::MenuPlacement&) override {
    std::vector<std::string> titles;
    for (QAction* action : menu.actions()) titles.push_back(action->text().toStdString());
    shown.push_back(titles);
    // Titles are recorded before this trigger, so `shown` is complete even if the action changes
    // the menu. A `pick` past the end triggers nothing; with two entries, 1 is the last that
    // works.
    if (pick && *pick < menu.actions().size()) menu.actions()[*pick]->trigger();
  }
};

class SelectionBar : public testing::LedgerActionsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LedgerActionsTest::SetUp());
    small = expense(everyday, food, 100, {2026, 3, 1});
    large = expense(everyday, food, 300, {2026, 3, 2});
    hidden = expense(everyday, food, 50, {2026, 3, 3});
    reload();
    // The row stays in the store and can still be selected by id, but counts as not listed. The
    // tests rely on that gap between selected and listed.
    unlisted = {hidden.id};
    auto* layout = new QVBoxLayout(&screen);
    // Stands in for the day list, which holds the focus.
    list = new QWidget;
    list->setFocusPolicy(Qt::StrongFocus);
    list->setMinimumHeight(100);
    layout->addWidget(list);
    bar = new LedgerSelectionBar(actions(), kit::Density::compact, &screen);
    // Replaces the popup with the recorder, so a click on a menu button returns at once instead of
    // waiting for somebody to choose.
    bar->setMenuPresenter(presenter);
    layout->addWidget(bar);
    QApplication::processEvents();
    screen.activateWindow();
    // Qt gives keyboard focus and window shortcuts to widgets in the active window, so activation
    // has to come before `setFocus` for the key tests to work.
    QApplication::setActiveWindow(&screen);
    list->setFocus();
  }

  std::vector<std::string> names() const {
    std::vector<std::string> found;
    // Hidden items are left out, so the result is what a user would see. With several rows
    // selected, Edit drops out this way.
    for (LedgerBarButton* item : bar->items())
      if (!item->isHidden()) found.push_back(item->accessibleName().toStdString());
    return found;
  }

  QWidget* list = nullptr;
  LedgerSelectionBar* bar = nullptr;
  PickingPresenter presenter;
  LedgerTransaction small, large, hidden;
};

TEST_F(SelectionBar, ItIsThereWhileTheSelectionHoldsSomethingAndCountsAllOfIt) {
  QSignalSpy presence(bar, &LedgerSelectionBar::presenceChanged);
  EXPECT_FALSE(bar->isPresent());
  EXPECT_TRUE(bar->isHidden());

  navigator.setSelection({small.id});
  EXPECT_TRUE(bar->isPresent());
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->countLabel()->text(), QStringLiteral("1 selected"));
  EXPECT_EQ(bar->countLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(names(),
            (std::vector<std::string>{"Edit", "Join", "Category", "Status", "Delete", "Done"}));

  // A selected id the list no longer shows still counts.
  navigator.setSelection({small.id, large.id, hidden.id});
  EXPECT_EQ(bar->countLabel()->text(), QStringLiteral("3 selected"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Join", "Category", "Status", "Delete", "Done"}));
  // The count label says 3, but the category plan has two rows: `hidden` is selected without being
  // listed, so it is counted and not planned for.
  EXPECT_EQ(bar->categoryControl()->plan().rows.size(), 2u);

  QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
  EXPECT_TRUE(navigator.selection().empty());
  EXPECT_TRUE(bar->isHidden());
  // Two signals for three selection changes: one when the first id arrives and one when Done
  // empties the set. Growing from one id to three emits nothing, because the bar was already
  // present.
  ASSERT_EQ(presence.count(), 2);
  EXPECT_TRUE(presence[0][0].toBool());
  EXPECT_FALSE(presence[1][0].toBool());
}

TEST_F(SelectionBar, JoinPicksAPartnerForOneListedRowAndJoinsSeveralInListOrder) {
  // Largest first puts `large` (300) before `small` (100), the reverse of the order they were
  // stored in, so the expected id lists below can come only from the list's order.
  sort = LedgerSort::amountDescending;
  navigator.setSelection({small.id, hidden.id});
  QTest::mouseClick(bar->joinButton(), Qt::LeftButton);
  // Two ids are selected but one is unlisted. That leaves a single row to join, so the bar asks
  // for a partner instead of starting a join.
  EXPECT_EQ(anchors, std::vector<JoinAnchor>{JoinAnchor{small.id}});
  EXPECT_TRUE(joins.empty());

  navigator.setSelection({small.id, large.id, hidden.id});
  QTest::mouseClick(bar->joinButton(), Qt::LeftButton);
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].ids, (std::vector<Uuid>{large.id, small.id}));

  QTest::mouseClick(bar->deleteButton(), Qt::LeftButton);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].ids, (std::vector<Uuid>{large.id, small.id}));
  EXPECT_TRUE(deletes[0].fromSelection);
  // Delete only hands over a request here. The selection, with its unlisted id, is still whole
  // afterwards.
  EXPECT_EQ(navigator.selection().size(), 3u);
}

TEST_F(SelectionBar, StatusMarksTheWholeSelectionThenEmptiesIt) {
  navigator.setSelection({small.id, hidden.id});
  // Index 1 is "Confirmed", the title that goes with `TransactionStatus::cleared`.
  presenter.pick = 1;
  QTest::mouseClick(bar->statusButton(), Qt::LeftButton);
  EXPECT_EQ(presenter.shown.back(), (std::vector<std::string>{"Pending", "Confirmed"}));
  // The selection stays until the app model has ended.
  EXPECT_EQ(navigator.selection().size(), 2u);
  ASSERT_TRUE(spinUntil([&] { return navigator.selection().empty(); }));
  EXPECT_EQ(statusOf(small), TransactionStatus::cleared);
  EXPECT_EQ(statusOf(hidden), TransactionStatus::cleared);
  EXPECT_EQ(statusOf(large), TransactionStatus::pending);
}

TEST_F(SelectionBar, TheKeyboardReachesEveryItemAndItsShortcuts) {
  navigator.setSelection({small.id});
  QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(spinUntil([&] { return navigator.editorDraft() != nullptr; }));
  EXPECT_EQ(navigator.editorDraft()->values().id, small.id);

  navigator.setSelection({small.id, large.id});
  // Edit needs exactly one row, so its shortcut goes off together with its hidden button when a
  // second id is selected.
  EXPECT_FALSE(bar->editShortcut()->isEnabled());
  QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].ids.size(), 2u);

  // Tab from the list walks the bar's items in order.
  std::vector<QWidget*> reached;
  // Five steps, because Edit is hidden while two rows are selected. Each Tab goes to whatever
  // holds the focus by then, so one skipped item would shift all the later entries.
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(reached,
            (std::vector<QWidget*>{bar->joinButton(), bar->categoryControl(), bar->statusButton(),
                                   bar->deleteButton(), bar->doneButton()}));
  // Return presses the focused item.
  QTest::keyClick(bar->doneButton(), Qt::Key_Return);
  EXPECT_TRUE(navigator.selection().empty());

  // Return on Done emptied the selection just above, so a new one is needed before Escape has
  // anything to clear.
  navigator.setSelection({small.id});
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_TRUE(navigator.selection().empty());
  EXPECT_FALSE(bar->doneShortcut()->isEnabled());
}

TEST_F(SelectionBar, ShortOfRoomTheItemsShowOnlyTheirSymbols) {
  navigator.setSelection({small.id});
  EXPECT_EQ(LedgerSelectionBar::padding(kit::Density::compact), 14);
  EXPECT_EQ(LedgerSelectionBar::padding(kit::Density::comfortable), 20);
  // The bar sits inside a layout with margins, so the screen is made somewhat wider than the bar
  // needs. Events are processed afterwards to let the layout pass the new width on.
  screen.resize(bar->titlesWidth() + 40, 300);
  QApplication::processEvents();
  EXPECT_FALSE(bar->showsIconsOnly());
  EXPECT_FALSE(bar->editButton()->isIconOnly());

  screen.resize(bar->minimumSizeHint().width() + 20, 300);
  QApplication::processEvents();
  EXPECT_TRUE(bar->showsIconsOnly());
  for (LedgerBarButton* item : bar->items()) {
    SCOPED_TRACE(item->accessibleName().toStdString());
    // Done is the exception: it keeps its title even when the others shrink to symbols, so it
    // needs neither a symbol nor a tooltip check.
    EXPECT_EQ(item->isIconOnly(), item != bar->doneButton());
    if (item != bar->doneButton()) {
      EXPECT_TRUE(kit::SymbolCatalog::resolves(item->symbol()));
    }
    if (item->isIconOnly()) {
      EXPECT_EQ(item->toolTip(), item->accessibleName());
    }
  }
  EXPECT_LE(bar->width(), screen.width());
  // The count keeps its whole text.
  EXPECT_GE(bar->countLabel()->width(), bar->countLabel()->sizeHint().width());
  EXPECT_TRUE(bar->deleteButton()->isDestructive());
}

}  // namespace
}  // namespace ledger_selection_bar_test
}  // namespace coffer
