/*
 * Puts a TopBar in the toolbar of a shown window and checks its tie to the Navigator in both
 * directions: a change of place moves the highlight, the labels and the pill, and clicks, keys and
 * menu picks change the navigator. The bar's place menus go to a recording presenter, while the
 * menu of the new button is read and triggered action by action. The fixture shows the window at
 * once, because visibility and positions are checked. Tests of shortcuts and focus first wait for
 * the window to be active as well.
 */
#include "app/shell/top_bar.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include "app/accounts/account_draft.h"
#include "app/kit/choice_menu.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/place_tabs.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace top_bar_test {
namespace {

using Shape = TransactionDraft::Shape;

// Records the titles, marks and symbols of each menu it is shown, and
// picks the item asked for.
class PickingPresenter final : public kit::MenuPresenter {
 public:
  // Matched by the text shown, so it must be in the language now published. Unset, the menu is
  // recorded and nothing is chosen.
  std::optional<QString> pick;
  QStringList titles;
  int openings = 0;

  void present(QMenu& menu, const kit::MenuPlacement&) override {
    ++openings;
    // Holds the latest menu alone, without separators, so a test can compare it with a plain list
    // of titles.
    titles.clear();
    for (QAction* action : menu.actions()) {
      if (!action->isSeparator()) titles << action->text();
    }
    if (!pick) return;
    for (QAction* action : menu.actions()) {
      // Runs at once, so the navigator has already moved when click() returns to the test.
      if (action->text() == *pick) action->trigger();
    }
  }
};

QString titleOf(Destination place) { return QString::fromStdString(title(place)); }

// A row with just enough in it to stand for an open detail; tests look at whether the navigator
// keeps it or drops it.
TransactionRowItem openRow() {
  TransactionRowItem row;
  row.id = Uuid::random();
  row.payee = "Bakery";
  return row;
}

class TopBarTest : public ::testing::Test {
 protected:
  TopBarTest() {
    publishLanguage(AppLanguage::english);
    bar = new TopBar(s.store, navigator);
    auto* toolBar = new QToolBar;
    // The toolbar takes the bar over, and the window the toolbar, so the fixture's pointer stays
    // good as long as the window does.
    toolBar->addWidget(bar);
    window.addToolBar(Qt::TopToolBarArea, toolBar);
    // Without this a click on a place menu would open a real popup instead of reaching the
    // recorder.
    bar->setMenuPresenter(presenter);
    window.resize(1240, 820);
    window.show();
    QApplication::processEvents();
  }
  ~TopBarTest() override { publishLanguage(AppLanguage::system); }

  // Writes straight to the database. A test that needs the account in the store reloads it
  // afterwards.
  Account seedAccount(const char* name) {
    Account account = testing::makeAccount(name, "EUR");
    s.space.write([&](Connection& db) { testing::seedAccount(db, account); });
    return account;
  }
  // Triggering the action stands for choosing the item without opening the menu. A missing item is
  // reported with its name.
  QAction* newMenuItem(const char* text) {
    for (QAction* action : bar->newButton()->menu()->actions()) {
      if (action->text() == QString::fromUtf8(text)) return action;
    }
    ADD_FAILURE() << "no menu item " << text;
    return nullptr;
  }

  testing::StoreSpace s;
  Navigator navigator;
  PickingPresenter presenter;
  // Declared after the store, navigator and presenter, so the window and the bar in it are
  // destroyed before what they use.
  QMainWindow window;
  TopBar* bar;
};

TEST_F(TopBarTest, TheHighlightedTabAndTheLibraryLabelFollowEveryPlace) {
  // What the bar shows for one place: the lit tab, if there is one, and the text of the library
  // menu. Places of a group light the tab that leads the group, so debts lights accounts and taxes
  // lights reports.
  struct Row {
    Destination place;
    std::optional<Destination> highlighted;
    const char* library;
  };
  const Row rows[] = {
      {Destination::dashboard, Destination::dashboard, "Library"},
      {Destination::accounts, Destination::accounts, "Library"},
      {Destination::investments, Destination::accounts, "Library"},
      {Destination::debts, Destination::accounts, "Library"},
      {Destination::shared, Destination::accounts, "Library"},
      {Destination::transactions, Destination::transactions, "Library"},
      {Destination::budget, Destination::budget, "Library"},
      {Destination::commitments, Destination::commitments, "Library"},
      {Destination::reports, Destination::reports, "Library"},
      {Destination::taxes, Destination::reports, "Library"},
      {Destination::documents, Destination::reports, "Library"},
      {Destination::banks, Destination::accounts, "Library"},
      {Destination::categories, std::nullopt, "Categories"},
      {Destination::payees, std::nullopt, "Payees"},
      {Destination::products, std::nullopt, "Products"},
      {Destination::tags, std::nullopt, "Tags"},
      {Destination::rules, std::nullopt, "Rules"},
      {Destination::rates, std::nullopt, "Exchange rates"},
      {Destination::settings, std::nullopt, "Library"},
      {Destination::more, std::nullopt, "Library"},
  };
  // A destination added without a row here stops the test, so the table cannot quietly fall
  // behind.
  ASSERT_EQ(std::size(rows), destinationAllCases.size());
  PlaceTabs* tabs = bar->placeTabs();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(toText(row.place)));
    // The rule is checked by itself first, then the widget that follows it, which tells a wrong
    // rule from a missed update.
    EXPECT_EQ(PlaceTabs::highlightedPlace(row.place), row.highlighted);
    navigator.go(row.place);
    EXPECT_EQ(tabs->highlighted(), row.highlighted);
    for (const Destination place : mainPlaces()) {
      PlaceTab* tab = tabs->tab(place);
      // An empty highlight equals no place, so on a library place none of the tabs may be lit.
      const bool lit = row.highlighted == place;
      EXPECT_EQ(tab->isHighlighted(), lit) << toText(place);
      // Screen readers learn the selection from this state, as they cannot go by the colour.
      EXPECT_EQ(QAccessible::queryAccessibleInterface(tab)->state().selected, lit);
      EXPECT_EQ(tab->textColor(),
                kit::tokenColor(lit ? kit::ColorToken::onAccent : kit::ColorToken::ink,
                                kit::appearanceFor(tab)));
    }
    EXPECT_EQ(TopBar::libraryTitle(row.place), QString::fromUtf8(row.library));
    EXPECT_EQ(bar->libraryMenu()->shownText(), QString::fromUtf8(row.library));
    EXPECT_EQ(bar->libraryMenu()->accessibleName(), QString::fromUtf8(row.library));
    // The pill has no area exactly when no tab is lit.
    EXPECT_EQ(tabs->pillRect().isEmpty(), !row.highlighted);
  }
}

TEST_F(TopBarTest, TheTabsAndTheLibraryMenuGoToTheirPlaces) {
  ASSERT_TRUE(bar->placeTabs()->isVisible());
  const QStringList tabTitles = [&] {
    QStringList titles;
    for (const Destination place : mainPlaces()) titles << bar->placeTabs()->tab(place)->text();
    return titles;
  }();
  EXPECT_EQ(tabTitles, (QStringList{"Overview", "Accounts", "Transactions", "Budget", "Commitments",
                                    "Reports"}));

  // Search is opened first, so that the click must both go to the place and close it.
  navigator.setSearching(true);
  QTest::mouseClick(bar->placeTabs()->tab(Destination::budget), Qt::LeftButton);
  EXPECT_EQ(navigator.destination(), Destination::budget);
  EXPECT_FALSE(navigator.isSearching());

  presenter.pick = QStringLiteral("Tags");
  bar->libraryMenu()->click();
  // The titles were recorded before the pick took effect, so they are those of the menu as it
  // opened.
  EXPECT_EQ(presenter.titles,
            (QStringList{"Categories", "Payees", "Products", "Tags", "Rules", "Exchange rates"}));
  EXPECT_EQ(navigator.destination(), Destination::tags);
  EXPECT_EQ(bar->libraryMenu()->shownText(), QStringLiteral("Tags"));
  for (const kit::MenuEntry& entry : bar->libraryMenuEntries()) {
    const auto& command = std::get<kit::MenuCommand>(entry);
    // Leads an entry back to its place by title, so that its symbol can be compared. Begin and end
    // come from two calls, which is sound only while libraryPlaces() gives the same container each
    // time.
    const auto place = std::find_if(libraryPlaces().begin(), libraryPlaces().end(),
                                    [&](Destination p) { return titleOf(p) == command.title; });
    ASSERT_NE(place, libraryPlaces().end());
    EXPECT_EQ(command.symbol, symbol(*place));
  }
}

TEST_F(TopBarTest, NarrowTheCentreIsOnePlaceMenuWithTheMainPlacesChosenAndTheLibraryAsCommands) {
  bar->setNarrow(true);
  QApplication::processEvents();
  EXPECT_TRUE(bar->placeMenu()->isVisible());
  EXPECT_FALSE(bar->placeTabs()->isVisible());
  EXPECT_FALSE(bar->libraryMenu()->isVisible());
  // centre() follows the layout: narrow, it is the menu that replaces the tabs and the library
  // menu.
  EXPECT_EQ(bar->centre(), bar->placeMenu());

  navigator.go(Destination::investments);
  // The menu names the place itself, whereas the tabs would light accounts for it. That is also
  // why none of the six main places is marked as chosen below.
  EXPECT_EQ(bar->placeMenu()->shownText(), QStringLiteral("Investments"));
  EXPECT_EQ(bar->placeMenu()->accessibleName(), QStringLiteral("Place"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(bar->placeMenu())->text(QAccessible::Value),
            QStringLiteral("Investments"));
  std::vector<kit::MenuEntry> entries = bar->placeMenuEntries();
  // Six main places, a separator at 6 and six library places. Library place i stands at 7 + i, so
  // Rules, with i = 4, is entry 11.
  ASSERT_EQ(entries.size(), 13u);
  for (std::size_t i = 0; i < 6; ++i) {
    // std::get throws on another kind of entry, so this also checks that the main places are
    // choices and not commands.
    const auto& choice = std::get<kit::MenuChoice>(entries[i]);
    EXPECT_EQ(choice.title, titleOf(mainPlaces()[i]));
    EXPECT_FALSE(choice.isChosen) << i;
  }
  EXPECT_TRUE(std::holds_alternative<kit::MenuSeparator>(entries[6]));
  for (std::size_t i = 0; i < 6; ++i) {
    const auto& command = std::get<kit::MenuCommand>(entries[7 + i]);
    EXPECT_EQ(command.title, titleOf(libraryPlaces()[i]));
    EXPECT_EQ(command.symbol, symbol(libraryPlaces()[i]));
  }

  navigator.go(Destination::budget);
  // The entries are a snapshot, so they are asked for again after the move. Budget is the fourth
  // main place, index 3.
  entries = bar->placeMenuEntries();
  EXPECT_TRUE(std::get<kit::MenuChoice>(entries[3]).isChosen);
  EXPECT_FALSE(std::get<kit::MenuChoice>(entries[0]).isChosen);

  // Picking goes through the navigator: search closes, the detail too.
  navigator.setSearching(true);
  // Both are set beforehand, so the pick has something to close.
  navigator.setTransactionDetail(openRow());
  presenter.pick = QStringLiteral("Rules");
  bar->placeMenu()->click();
  EXPECT_EQ(navigator.destination(), Destination::rules);
  EXPECT_FALSE(navigator.isSearching());
  EXPECT_FALSE(navigator.transactionDetail());

  // Back to wide: the change must work in both directions on the same bar.
  bar->setNarrow(false);
  QApplication::processEvents();
  EXPECT_TRUE(bar->placeTabs()->isVisible());
  EXPECT_FALSE(bar->placeMenu()->isVisible());
}

TEST_F(TopBarTest, TheBrandButtonOnTheOverviewOnlyClosesSearchElsewhereItGoesThere) {
  EXPECT_EQ(bar->brandButton()->accessibleName(), QStringLiteral("Overview"));
  EXPECT_EQ(bar->brandButton()->toolTip(), QStringLiteral("Overview"));
  const TransactionRowItem row = openRow();
  navigator.setTransactionDetail(row);
  navigator.setSearching(true);
  // Made after the preparations, so it counts just what the click brings about.
  QSignalSpy moves(&navigator, &Navigator::destinationChanged);
  bar->brandButton()->click();
  EXPECT_FALSE(navigator.isSearching());
  // No move was made, so the open detail stays. From accounts, further down, the same click is a
  // move and drops it.
  EXPECT_EQ(navigator.transactionDetail(), row);
  EXPECT_EQ(moves.count(), 0);

  navigator.go(Destination::accounts);
  // Set after the move, because going to another place closes the detail.
  navigator.setTransactionDetail(row);
  bar->brandButton()->click();
  EXPECT_EQ(navigator.destination(), Destination::dashboard);
  EXPECT_FALSE(navigator.transactionDetail());
}

TEST_F(TopBarTest, NewStartsAnExpenseAndItsMenuATransferAReceiptOrAnAccount) {
  const Account first = seedAccount("Everyday");
  const Account second = seedAccount("Savings");
  // The accounts were written behind the store's back, so it has to load them before it can offer
  // one.
  testing::waitFor(s.store.reload());
  ASSERT_EQ(s.store.accounts().size(), 2u);
  // The order of the two is not taken for granted: the test uses whichever the store lists first.
  const Uuid firstID = s.store.accounts().front().id;
  ASSERT_TRUE(firstID == first.id || firstID == second.id);

  TopBarButton* button = bar->newButton();
  EXPECT_EQ(button->objectName(), QStringLiteral("NewTransaction"));
  EXPECT_EQ(button->accessibleName(), QStringLiteral("New"));
  QStringList items;
  for (QAction* action : button->menu()->actions()) {
    items << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  EXPECT_EQ(items,
            (QStringList{"New transaction", "Transfer", "Scan receipt", "-", "New account"}));

  // The button itself, not its menu.
  button->click();
  ASSERT_TRUE(navigator.editorDraft());
  // The button's own click is an expense; the other kinds are reached through its menu.
  EXPECT_EQ(navigator.editorDraft()->shape(), Shape::expense);
  EXPECT_EQ(navigator.editorDraft()->date(), (CalendarDate{2026, 3, 15}));
  EXPECT_EQ(navigator.editorDraft()->currency(), CurrencyCode::eur());
  // The draft starts on the first account the store lists.
  EXPECT_EQ(navigator.editorDraft()->accountID(), firstID);
  EXPECT_FALSE(navigator.receiptIntake());

  // Cleared so that the next check cannot pass on the draft left by the one before.
  navigator.setEditorDraft(nullptr);
  newMenuItem("Transfer")->trigger();
  ASSERT_TRUE(navigator.editorDraft());
  EXPECT_EQ(navigator.editorDraft()->shape(), Shape::transfer);

  navigator.setEditorDraft(nullptr);
  newMenuItem("New transaction")->trigger();
  ASSERT_TRUE(navigator.editorDraft());
  EXPECT_EQ(navigator.editorDraft()->shape(), Shape::expense);

  newMenuItem("Scan receipt")->trigger();
  // A receipt has its own state in the navigator, so the draft still open from the step above does
  // not matter.
  ASSERT_TRUE(navigator.receiptIntake());
  EXPECT_EQ(navigator.receiptIntake()->currency, CurrencyCode::eur());

  newMenuItem("New account")->trigger();
  ASSERT_TRUE(navigator.accountDraft());
  EXPECT_FALSE(navigator.accountDraft()->isEditing());
  // Two accounts are there already, and the new one gets the next number, 2, counting from 0.
  EXPECT_EQ(navigator.accountDraft()->sortOrder(), 2);
  EXPECT_EQ(navigator.accountDraft()->currencyCode(), "EUR");
  EXPECT_EQ(navigator.accountDraft()->openingDate(), (CalendarDate{2026, 3, 15}));
}

TEST_F(TopBarTest, SearchOpensThePaletteOnceAndCtrlJAsksTheAssistantFromAnyPage) {
  EXPECT_EQ(bar->searchButton()->accessibleName(), QStringLiteral("Search everything"));
  EXPECT_EQ(bar->searchButton()->toolTip(), QStringLiteral("Search everything (Ctrl+K)"));
  // The tip names Ctrl+K but the button does not hold it. Two holders of one key sequence are
  // ambiguous to Qt, and then neither acts as usual.
  EXPECT_TRUE(bar->searchButton()->shortcut().isEmpty());
  EXPECT_EQ(bar->askButton()->accessibleName(), QStringLiteral("Ask Tallyfern"));
  EXPECT_EQ(bar->askButton()->toolTip(), QStringLiteral("Ask Tallyfern (Ctrl+J)"));

  for (const TopBarButton* button : {bar->searchButton(), bar->newButton(), bar->askButton()}) {
    // A name missing from the catalogue would leave the button without its picture.
    EXPECT_TRUE(kit::SymbolCatalog::resolves(button->symbol())) << button->symbol();
  }

  QSignalSpy searching(&navigator, &Navigator::isSearchingChanged);
  bar->searchButton()->click();
  bar->searchButton()->click();
  EXPECT_TRUE(navigator.isSearching());
  // Two clicks but one change: the button opens search and does not toggle it.
  EXPECT_EQ(searching.count(), 1);

  window.activateWindow();
  QApplication::setActiveWindow(&window);
  // Qt matches shortcuts against the active window, so the key presses below would do nothing
  // before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QSignalSpy asking(&navigator, &Navigator::isShowingAssistantChanged);
  navigator.go(Destination::rates);
  // A shortcut clicks its button a moment after the keys.
  QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
  // Waits for that delayed click by running the event loop until it has come through.
  EXPECT_TRUE(testing::spinUntil([&] { return navigator.isShowingAssistant(); }));
  // Again: the button is clicked once more and the assistant stays.
  QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
  // Down straight after the keys shows that the second press was taken. Once the button is up
  // again the click has been made, and a count of 1 then proves that it did not close the
  // assistant.
  EXPECT_TRUE(bar->askButton()->isDown());
  EXPECT_TRUE(testing::spinUntil([&] { return !bar->askButton()->isDown(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(asking.count(), 1);
  // Ctrl+K belongs to the menu command, not to the bar: its button is not
  // pressed.
  navigator.setSearching(false);
  QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
  // A button set off by its shortcut would be down at this point, as the one above was.
  EXPECT_FALSE(bar->searchButton()->isDown());
  QCoreApplication::processEvents();
  EXPECT_FALSE(navigator.isSearching());
}

TEST_F(TopBarTest, TabReachesEveryControlOfTheBarInOrder) {
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The order expected is brand, the six tabs, library, search, new and ask: eleven controls.
  std::vector<QWidget*> expected = {bar->brandButton()};
  for (const Destination place : mainPlaces()) expected.push_back(bar->placeTabs()->tab(place));
  expected.insert(expected.end(),
                  {bar->libraryMenu(), bar->searchButton(), bar->newButton(), bar->askButton()});
  bar->brandButton()->setFocus(Qt::TabFocusReason);
  // Begins with the control that already has the focus, so ten presses of Tab are enough for
  // eleven entries.
  std::vector<QWidget*> reached = {QApplication::focusWidget()};
  for (std::size_t i = 1; i < expected.size(); ++i) {
    // The key goes to whichever widget has the focus now, so a control that kept Tab for itself
    // would appear twice in the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(reached, expected);
  // Space on a focused tab goes to its place.
  QTest::keyClick(bar->placeTabs()->tab(Destination::commitments), Qt::Key_Space);
  EXPECT_EQ(navigator.destination(), Destination::commitments);
}

TEST_F(TopBarTest, UnderReducedMotionThePillTravelsWithTheQuickEase) {
  // The choice of motion is checked without a running animation: a spring normally, a timed curve
  // under reduced motion.
  const auto spring = PlaceTabs::pillMotion(false);
  EXPECT_EQ(spring.form, kit::Motion::Animation::Form::spring);
  EXPECT_EQ(spring.response, kit::Motion::springResponse(kit::Motion::Spring::snappy));
  const auto eased = PlaceTabs::pillMotion(true);
  EXPECT_EQ(eased.form, kit::Motion::Animation::Form::curve);
  EXPECT_EQ(eased.duration, kit::Motion::quickEase().duration);

  PlaceTabs* tabs = bar->placeTabs();
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    kit::ThemeController theme;
    theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = reduce});
    navigator.go(Destination::dashboard);
    // Jumping to the last moment finishes the motion without waiting, so the pill rests on the
    // dashboard tab in both passes.
    tabs->pillAnimation().setCurrentTime(tabs->pillAnimation().duration());
    const QRectF from = tabs->tab(Destination::dashboard)->geometry();
    const QRectF to = tabs->tab(Destination::budget)->geometry();
    EXPECT_EQ(tabs->pillRect(), from);
    navigator.go(Destination::budget);
    ASSERT_EQ(tabs->pillAnimation().state(), QAbstractAnimation::Running);
    // A motion that came to 0 milliseconds would end the moment it started and never be seen
    // running, hence the least value of 1.
    EXPECT_EQ(tabs->pillAnimation().duration(),
              std::max(1, PlaceTabs::pillMotion(reduce).milliseconds()));
    // No event has been processed since the move, so the pill has not left its first tab.
    EXPECT_EQ(tabs->pillRect(), from);
    // Setting the time by hand makes the halfway check independent of the machine's speed. The
    // pill must lie strictly between the two tabs, so a motion that jumped would fail.
    tabs->pillAnimation().setCurrentTime(tabs->pillAnimation().duration() / 2);
    EXPECT_GT(tabs->pillRect().left(), from.left());
    EXPECT_LT(tabs->pillRect().left(), to.left());
    tabs->pillAnimation().setCurrentTime(tabs->pillAnimation().duration());
    EXPECT_EQ(tabs->pillRect(), to);
    // Going to a library place takes the pill away at once.
    navigator.go(Destination::tags);
    // Checked without advancing the animation, so an empty rectangle here means that nothing was
    // animated.
    EXPECT_TRUE(tabs->pillRect().isEmpty());
  }
  // Puts normal motion back, since the choice would otherwise reach later tests.
  kit::ThemeController().setChoice({.appearance = AppAppearance::light});
}

TEST_F(TopBarTest, InSpanishEveryTextIsTheCataloguesAndTheBrandStaysAsWritten) {
  publishLanguage(AppLanguage::spanish);
  QEvent change(QEvent::LanguageChange);
  // Sent, not posted, so the widgets have handled the change before the first text is read.
  QApplication::sendEvent(bar, &change);
  QApplication::sendEvent(bar->placeTabs(), &change);
  EXPECT_EQ(bar->brandButton()->text(), QStringLiteral("Tallyfern"));
  // The button shows the brand but is announced by what it does, and that part is translated.
  EXPECT_EQ(bar->brandButton()->accessibleName(), QStringLiteral("Resumen"));
  EXPECT_EQ(bar->placeTabs()->tab(Destination::transactions)->text(),
            QStringLiteral("Movimientos"));
  EXPECT_EQ(bar->libraryMenu()->shownText(), QStringLiteral("Biblioteca"));
  EXPECT_EQ(bar->searchButton()->toolTip(), QStringLiteral("Buscar en todo (Ctrl+K)"));
  EXPECT_EQ(bar->askButton()->toolTip(), QStringLiteral("Preguntar a Tallyfern (Ctrl+J)"));
  // Setting a button's text in Qt replaces its shortcut, so a change of language could lose
  // Ctrl+J; it must still be there.
  EXPECT_EQ(bar->askButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
  // Item 2 is the receipt, after the transaction and the transfer.
  EXPECT_EQ(bar->newButton()->menu()->actions().at(2)->text(), QStringLiteral("Escanear tique"));
  // A label set after the change of language must come out in Spanish too, not just those
  // refreshed by the event.
  navigator.go(Destination::rates);
  EXPECT_EQ(bar->libraryMenu()->shownText(), QStringLiteral("Tipos de cambio"));
}

}  // namespace
}  // namespace top_bar_test
}  // namespace coffer
