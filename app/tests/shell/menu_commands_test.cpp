/*
 * Triggers the items of CofferCommands and checks that each acts on the window in front. The
 * commands find that window's navigator and budget scope through FocusedWindows, and from those
 * decide which items are enabled and where a trigger goes. Windows are either registered by hand
 * or recognised by the Shell installed in them. Edit items follow the focused widget instead, and
 * Undo follows the store's offer. Opening windows, browsing and quitting go through callbacks,
 * which the tests only record.
 */
#include "app/shell/menu_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "app/ledger/ledger_day_list.h"
#include "app/ledger/ledger_sort.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/shell/shell.h"
#include "app/shell/undo_toast.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"

namespace coffer {
namespace menu_commands_test {
namespace {

using Item = CofferCommands::Item;

// Two main windows with their navigators and scopes, and a window of
// another kind (the help topics) that publishes nothing.
class MenuCommandsTest : public ::testing::Test {
 protected:
  MenuCommandsTest() {
    publishLanguage(AppLanguage::english);
    // All three windows are shown but only two are registered, so the third can be in front
    // without offering a navigator or a scope.
    for (QWidget* window : {&first, &second, &other}) window->show();
    windows.add(&first, {&navigator, &scope});
    windows.add(&second, {&secondNavigator, &secondScope});
  }
  ~MenuCommandsTest() override { publishLanguage(AppLanguage::system); }

  // The refresh is explicit, so the items are up to date on return whether or not the platform has
  // reported the change of window yet.
  void activate(QWidget& window) {
    QApplication::setActiveWindow(&window);
    commands.refresh();
  }
  bool enabled(Item item) const { return commands.action(item)->isEnabled(); }

  testing::StoreSpace s;
  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("config")) / "defaults.json"};
  AmountPrivacy privacy{defaults};
  Navigator navigator;
  Navigator secondNavigator;
  // Both scopes start in the month of the store's clock, March 2026, which later checks count
  // from.
  BudgetScope scope{s.store.clock()};
  BudgetScope secondScope{s.store.clock()};
  QWidget first;
  QWidget second;
  QWidget other;
  FocusedWindows windows;
  std::vector<std::string> opened;
  std::vector<QUrl> browsed;
  // Built after the store, settings and window list it refers to, and so destroyed before them.
  // The callbacks run only when an item is triggered, which is why quits may be declared further
  // down.
  CofferCommands commands{
      s.store, privacy, windows,
      CofferCommands::Actions{[this](const std::string& id) { opened.push_back(id); },
                              [this](const QUrl& url) { browsed.push_back(url); },
                              [this] { ++quits; }}};
  int quits = 0;
};

// Items that raise a sheet: they need a main window in front, and one with no sheet open already.
constexpr Item kFreeWindow[] = {Item::newTransaction, Item::newTransfer,     Item::scanReceipt,
                                Item::newAccount,     Item::importStatement, Item::importFromApp,
                                Item::exportData};
// Items that need no main window, so they stay enabled whatever is in front.
constexpr Item kAlways[] = {Item::newWindow,   Item::howItWorks, Item::checkForUpdates,
                            Item::hideAmounts, Item::settings,   Item::quit};

TEST_F(MenuCommandsTest, WithoutAMainWindowInFrontOnlyTheWindowFreeItemsAreEnabled) {
  activate(other);
  for (Item item : kFreeWindow) EXPECT_FALSE(enabled(item)) << static_cast<int>(item);
  // These three also need a main window, but unlike the sheet items they stay enabled while a
  // sheet is open.
  for (Item item : {Item::search, Item::previousMonth, Item::nextMonth})
    EXPECT_FALSE(enabled(item)) << static_cast<int>(item);
  for (Destination place : commands.places())
    EXPECT_FALSE(commands.placeAction(place)->isEnabled());
  for (Item item : kAlways) EXPECT_TRUE(enabled(item)) << static_cast<int>(item);

  // Triggered anyway (a shortcut), a command that needs a window does nothing.
  commands.action(Item::newTransaction)->trigger();
  EXPECT_FALSE(navigator.editorDraft());
  commands.action(Item::howItWorks)->trigger();
  commands.action(Item::newWindow)->trigger();
  commands.action(Item::settings)->trigger();
  // The ids arrive in the order of the triggers, and opening a new window is asked for as "main".
  EXPECT_EQ(opened, (std::vector<std::string>{"howItWorks", "main", "settings"}));
  commands.action(Item::quit)->trigger();
  EXPECT_EQ(quits, 1);
}

TEST_F(MenuCommandsTest, AnOpenSheetDisablesTheCreatingItemsOfItsWindowOnly) {
  activate(first);
  commands.action(Item::newTransaction)->trigger();
  ASSERT_TRUE(navigator.editorDraft());
  EXPECT_EQ(navigator.editorDraft()->shape(), TransactionDraft::Shape::expense);
  // The one open draft turns off the whole group, imports and export included, and not only the
  // item that made it.
  for (Item item : kFreeWindow) EXPECT_FALSE(enabled(item)) << static_cast<int>(item);
  for (Item item : {Item::search, Item::previousMonth, Item::nextMonth})
    EXPECT_TRUE(enabled(item)) << static_cast<int>(item);
  EXPECT_TRUE(commands.placeAction(Destination::budget)->isEnabled());

  // The other window in front: its own navigator decides.
  activate(second);
  for (Item item : kFreeWindow) EXPECT_TRUE(enabled(item)) << static_cast<int>(item);
  commands.action(Item::newAccount)->trigger();
  EXPECT_TRUE(secondNavigator.accountDraft());
  // An account draft blocks the group just as a transaction draft does: what counts is that some
  // sheet is open.
  EXPECT_FALSE(enabled(Item::exportData));

  // Closing the sheet enables the items again without a change of window.
  activate(first);
  // No refresh follows, so the commands have to notice the navigator's change by themselves.
  navigator.setEditorDraft(nullptr);
  EXPECT_TRUE(enabled(Item::newTransfer));
  commands.action(Item::newTransfer)->trigger();
  EXPECT_EQ(navigator.editorDraft()->shape(), TransactionDraft::Shape::transfer);
}

TEST_F(MenuCommandsTest, TheFileItemsRaiseTheirSheetsOnce) {
  activate(first);
  commands.action(Item::scanReceipt)->trigger();
  EXPECT_TRUE(navigator.receiptIntake());
  // Every sheet is put away before the next item is tried, because an open one disables the group
  // and the trigger would do nothing.
  navigator.setReceiptIntake(std::nullopt);
  QSignalSpy importer(&navigator, &Navigator::isShowingImporterChanged);
  commands.action(Item::importStatement)->trigger();
  // The importer is already up, so this trigger must change nothing. One signal in total shows
  // that it was raised once and not closed or raised again.
  commands.action(Item::importStatement)->trigger();
  EXPECT_EQ(importer.count(), 1);
  navigator.setShowingImporter(false);
  commands.action(Item::importFromApp)->trigger();
  EXPECT_TRUE(navigator.isShowingAppImporter());
  navigator.setShowingAppImporter(false);
  commands.action(Item::exportData)->trigger();
  EXPECT_TRUE(navigator.isShowingExporter());
}

TEST_F(MenuCommandsTest, TheMonthItemsMoveTheFrontScopeAcrossYears) {
  activate(first);
  // January and December are the two months where a step has to carry into the year: 2025-01 goes
  // back to 2024-12, and 2025-12 goes on to 2026-01.
  scope.setMonth({2025, 1});
  commands.action(Item::previousMonth)->trigger();
  EXPECT_EQ(scope.month(), (YearMonth{2024, 12}));
  scope.setMonth({2025, 12});
  commands.action(Item::nextMonth)->trigger();
  EXPECT_EQ(scope.month(), (YearMonth{2026, 1}));
  // The window behind keeps the month it started with.
  EXPECT_EQ(secondScope.month(), (YearMonth{2026, 3}));
}

TEST_F(MenuCommandsTest, SearchRaisesTheCounterEvenWhileSearching) {
  activate(first);
  navigator.setSearching(true);
  commands.action(Item::search)->trigger();
  commands.action(Item::search)->trigger();
  // The navigator was already searching, so the flag alone could not report a second request. The
  // counter goes from 0 to 2, one for each trigger.
  EXPECT_EQ(navigator.searchFocusRequest(), 2);
  EXPECT_TRUE(navigator.isSearching());
}

TEST_F(MenuCommandsTest, ThePlaceItemsFollowTheSectionsWithTheirOwnShortcuts) {
  activate(first);
  std::vector<std::string> titles;
  // The order of places is the order in the Go menu: each section is followed by the places that
  // belong to it.
  for (Destination place : commands.places())
    titles.push_back(commands.placeAction(place)->text().toStdString());
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Overview", "Accounts", "Connected banks", "Investments",
                                      "Debts", "Shared expenses", "Transactions", "Budget",
                                      "Commitments", "Reports", "Taxes", "Documents", "Categories",
                                      "Payees", "Products", "Tags", "Rules", "Exchange rates"}));
  // These two destinations exist but have no item among the places, so looking them up gives null.
  EXPECT_EQ(commands.placeAction(Destination::settings), nullptr);
  EXPECT_EQ(commands.placeAction(Destination::more), nullptr);
  // The digits do not follow the position in the menu. Transactions is seventh in the list and has
  // Ctrl+3, while Investments, fourth, has no shortcut at all.
  const struct {
    Destination place;
    const char* shortcut;
  } shortcuts[] = {{Destination::dashboard, "Ctrl+1"},    {Destination::accounts, "Ctrl+2"},
                   {Destination::transactions, "Ctrl+3"}, {Destination::budget, "Ctrl+4"},
                   {Destination::commitments, "Ctrl+5"},  {Destination::reports, "Ctrl+6"},
                   {Destination::investments, ""}};
  for (const auto& c : shortcuts)
    EXPECT_EQ(commands.placeAction(c.place)->shortcut().toString(), c.shortcut);
  commands.placeAction(Destination::transactions)->trigger();
  EXPECT_EQ(navigator.destination(), Destination::transactions);

  // QKeySequence::toString writes the portable form by default, so these texts do not depend on
  // the language. An empty text means that the item has no shortcut.
  const struct {
    Item item;
    const char* shortcut;
  } items[] = {{Item::newTransaction, "Ctrl+N"},
               {Item::newTransfer, "Ctrl+Alt+N"},
               {Item::scanReceipt, "Ctrl+Shift+R"},
               {Item::newAccount, "Ctrl+Shift+N"},
               {Item::newWindow, "Ctrl+Alt+Shift+N"},
               {Item::importStatement, "Ctrl+Shift+I"},
               {Item::importFromApp, ""},
               {Item::exportData, "Ctrl+Shift+E"},
               {Item::search, "Ctrl+K"},
               {Item::previousMonth, "Ctrl+["},
               {Item::nextMonth, "Ctrl+]"},
               {Item::hideAmounts, "Ctrl+Shift+H"},
               {Item::settings, "Ctrl+,"},
               {Item::checkForUpdates, ""},
               {Item::quit, "Ctrl+Q"},
               {Item::undo, "Ctrl+Z"},
               {Item::cut, "Ctrl+X"},
               {Item::copy, "Ctrl+C"},
               {Item::paste, "Ctrl+V"},
               {Item::selectAll, "Ctrl+A"}};
  for (const auto& c : items)
    EXPECT_EQ(commands.action(c.item)->shortcut().toString(), c.shortcut)
        << static_cast<int>(c.item);
}

TEST_F(MenuCommandsTest, TheHideItemNamesWhatItWillDo) {
  EXPECT_EQ(commands.action(Item::hideAmounts)->text(), "Hide Amounts");
  commands.action(Item::hideAmounts)->trigger();
  EXPECT_TRUE(privacy.isHidden());
  // The title changes with the setting, without a refresh, and names the next step and not the
  // present state.
  EXPECT_EQ(commands.action(Item::hideAmounts)->text(), "Show Amounts");
  // Writing a new title must leave the shortcut in place.
  EXPECT_EQ(commands.action(Item::hideAmounts)->shortcut().toString(), "Ctrl+Shift+H");
  commands.action(Item::hideAmounts)->trigger();
  EXPECT_FALSE(privacy.isHidden());
}

TEST_F(MenuCommandsTest, TheMenusAreInTheInterfaceLanguageAndTheUpdatePageFollowsIt) {
  QMenuBar bar;
  // The menus are built in English and the language changes afterwards, so refresh has to retitle
  // the menus themselves as well as their items.
  commands.populate(bar);
  publishLanguage(AppLanguage::spanish);
  commands.refresh();
  std::vector<std::string> menus;
  for (QAction* menu : bar.actions()) menus.push_back(menu->text().toStdString());
  EXPECT_EQ(menus, (std::vector<std::string>{"Archivo", "Editar", "Ver", "Ir", "Ayuda"}));
  EXPECT_EQ(commands.action(Item::newTransaction)->text(), "Nuevo movimiento");
  EXPECT_EQ(commands.placeAction(Destination::settings), nullptr);
  EXPECT_EQ(commands.placeAction(Destination::rates)->text(), "Tipos de cambio");
  commands.action(Item::checkForUpdates)->trigger();
  // The callback only records the address, so no browser is opened.
  ASSERT_EQ(browsed.size(), 1u);
  EXPECT_EQ(browsed.front().toString().toStdString(), *websiteURL(kUpdatesPage));
  // The path must hold the Spanish part, so that comparing two addresses that both ignored the
  // language could not pass.
  EXPECT_NE(browsed.front().path().indexOf("/es/"), -1);

  EXPECT_EQ(commands.action(Item::quit)->text(), "Salir");
  EXPECT_EQ(commands.action(Item::selectAll)->text(), "Seleccionar todo");

  // File ends with Quit; Edit holds Undo, the clipboard and Select All; the
  // Help menu holds "How it works" and the update page; the Go menu the
  // search, 18 places and the months, with separators between.
  QMenu* file = bar.actions()[0]->menu();
  EXPECT_EQ(file->actions().back(), commands.action(Item::quit));
  QMenu* edit = bar.actions()[1]->menu();
  std::vector<QAction*> editItems;
  for (QAction* item : edit->actions())
    if (!item->isSeparator()) editItems.push_back(item);
  // Compares the actions themselves and not their titles: the menu shows the very objects that
  // action() returns, so enabling one there changes the menu.
  EXPECT_EQ(editItems,
            (std::vector<QAction*>{commands.action(Item::undo), commands.action(Item::cut),
                                   commands.action(Item::copy), commands.action(Item::paste),
                                   commands.action(Item::selectAll)}));
  QMenu* go = bar.actions()[3]->menu();
  // The sum follows the menu from top to bottom: search, a separator, 18 places, a separator and
  // the two month items, 23 in all.
  EXPECT_EQ(go->actions().size(), 1 + 1 + 18 + 1 + 2);
  QMenu* help = bar.actions()[4]->menu();
  ASSERT_EQ(help->actions().size(), 2);
  EXPECT_EQ(help->actions()[1], commands.action(Item::checkForUpdates));
}

// A main window with the menu bar, a text field and the undo banner, over a
// real encrypted ledger of two transactions.
class EditMenuTest : public MenuCommandsTest {
 protected:
  EditMenuTest() {
    // The account and the category go in first, since the transactions refer to both by id.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      for (const LedgerTransaction& t : transactions) testing::seedTransaction(db, t);
    });
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    field = new QLineEdit;
    list = new QListView;
    list->setModel(&rows);
    column->addWidget(field);
    column->addWidget(list);
    window.setCentralWidget(content);
    commands.install(window);
    // The banner brings its own Ctrl+Z into the window whose menu bar already has one, which is
    // the overlap the undo test looks at.
    toast = new UndoToast(s.store, &window);
    window.resize(900, 500);
    window.show();
    // Shares the navigator and scope of the first window; the Edit items under test do not depend
    // on them.
    windows.add(&window, {&navigator, &scope});
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // Qt delivers a window's shortcuts only while it is active, so the tests wait for the
    // activation before pressing keys.
    testing::spinUntil([&] { return QApplication::activeWindow() == &window; });
  }
  // Moves the first count transactions to the trash and offers to undo exactly what the trashing
  // returned. The count must not exceed the two that were seeded.
  void deleteTransactions(std::size_t count) {
    UndoOffer::Deleted trashed;
    for (std::size_t i = 0; i < count; ++i)
      trashed.push_back(s.environment.transactions->trashTransaction(transactions[i].id));
    s.store.offerUndo(trashed);
  }
  // A trashed transaction is no longer found by its id, so this turns true again only when each
  // one has been restored.
  bool allLive() const {
    for (const LedgerTransaction& t : transactions)
      if (!s.environment.transactions->transaction(t.id)) return false;
    return true;
  }
  QString undoTitle() const { return commands.action(Item::undo)->text(); }

  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  // Uses the ids of the account and category, which therefore have to be declared above.
  std::vector<LedgerTransaction> transactions = {
      testing::makeCategorised(account.id, food.id, -1250, {2026, 3, 1}),
      testing::makeCategorised(account.id, food.id, -800, {2026, 3, 2})};
  // Declared before the window, so the model outlives the list view that shows it.
  QStringListModel rows{{"Rent", "Bakery", "Fuel"}};
  QMainWindow window;
  QLineEdit* field = nullptr;
  QListView* list = nullptr;
  UndoToast* toast = nullptr;
};

TEST_F(EditMenuTest, UndoFollowsTheOfferAndTakesItBackAsTheBannerDoes) {
  EXPECT_FALSE(enabled(Item::undo));
  EXPECT_EQ(undoTitle(), "Undo");
  // Without an offer the item does nothing, and Ctrl+Z is the field's.
  commands.action(Item::undo)->trigger();
  field->setFocus();
  QTest::keyClicks(field, "bakery");
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  // The typed letters form a single undo step of the field, so one Ctrl+Z empties it. The menu's
  // shortcut must not take the key while there is nothing to undo in the ledger.
  EXPECT_EQ(field->text(), QString());

  const struct {
    const char* name;
    std::size_t deleted;
    const char* title;
    // Each way runs against a fresh deletion. The differing counts also try the singular and the
    // plural title.
    std::function<void()> undo;
  } ways[] = {
      {"the menu item", 1, "Undo “Transaction deleted”",
       [this] { commands.action(Item::undo)->trigger(); }},
      // The menu shows Ctrl+Z beside the banner's own: one press, one undo.
      {"Ctrl+Z in the window", 2, "Undo “2 transactions deleted”",
       [this] { QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Qt emits this signal instead of activated when one key press matches several shortcuts. A
    // count of zero means that the press had a single receiver.
    QSignalSpy ambiguous(toast->shortcut(), &QShortcut::activatedAmbiguously);
    deleteTransactions(way.deleted);
    // Stops here if nothing was trashed, since the undo could then not be told from doing nothing.
    ASSERT_FALSE(allLive());
    EXPECT_TRUE(enabled(Item::undo));
    EXPECT_EQ(undoTitle(), way.title);
    way.undo();
    // The offer is gone as soon as the undo begins, while the restored rows need a wait.
    EXPECT_FALSE(s.store.undoOffer().has_value());
    ASSERT_TRUE(testing::spinUntil([&] { return allLive(); }));
    EXPECT_EQ(ambiguous.count(), 0);
    EXPECT_FALSE(enabled(Item::undo));
    EXPECT_EQ(undoTitle(), "Undo");
  }

  // The title is in the interface language.
  publishLanguage(AppLanguage::spanish);
  deleteTransactions(1);
  // No refresh is called after the change of language: the new offer alone makes the title be
  // written again, now in Spanish.
  EXPECT_EQ(undoTitle(), "Deshacer «Movimiento eliminado»");
  // Dismissing ends the offer without restoring anything, and the title loses the part that named
  // it.
  testing::waitFor(s.store.dismissUndoOffer());
  EXPECT_EQ(undoTitle(), "Deshacer");
}

TEST_F(EditMenuTest, TheClipboardItemsActOnTheFocusedFieldAndSelectAllOnAList) {
  QGuiApplication::clipboard()->setText("lunch");
  // Gives the four items as digits in the order cut, copy, paste, select all. "0101" thus means
  // that copy and select all are enabled. It refreshes first, so that the digits reflect the
  // present focus and selection.
  const auto state = [this] {
    commands.refresh();
    std::string on;
    for (Item item : {Item::cut, Item::copy, Item::paste, Item::selectAll})
      on += enabled(item) ? '1' : '0';
    return on;
  };
  field->setFocus();
  field->setText("Rent");
  // Cut and copy depend on a selection, so the first case makes sure that there is none.
  field->deselect();
  EXPECT_EQ(state(), "0011") << "nothing selected: paste and select all";
  commands.action(Item::selectAll)->trigger();
  EXPECT_EQ(field->selectedText(), "Rent");
  EXPECT_EQ(state(), "1111");
  commands.action(Item::copy)->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Rent");
  // The selection made by Select All is still there, so the cut empties the field and the paste
  // puts "Rent" back from the clipboard.
  commands.action(Item::cut)->trigger();
  EXPECT_EQ(field->text(), QString());
  commands.action(Item::paste)->trigger();
  EXPECT_EQ(field->text(), "Rent");

  // A read-only field copies only; a password field gives nothing away.
  field->selectAll();
  field->setReadOnly(true);
  // Cut and paste would change the text and are off; copy and select all leave it alone.
  EXPECT_EQ(state(), "0101");
  field->setReadOnly(false);
  field->setEchoMode(QLineEdit::Password);
  field->selectAll();
  // The text is selected, yet cut and copy stay off because the field hides what it holds. Paste
  // puts text in and gives none out, so it stays on.
  EXPECT_EQ(state(), "0011");
  // A known text on the clipboard shows whether the trigger below copies anything: "kept" has to
  // survive it.
  QGuiApplication::clipboard()->setText("kept");
  commands.action(Item::copy)->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  field->setEchoMode(QLineEdit::Normal);

  // A list that selects several rows selects them all, by the item or by
  // Ctrl+A; one that selects one row offers nothing.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setFocus();
  // The list has no text to cut, copy or paste into, so only the last digit is set.
  EXPECT_EQ(state(), "0001");
  commands.action(Item::selectAll)->trigger();
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
  // Cleared so that the three rows found next can only come from the key press.
  list->clearSelection();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  EXPECT_EQ(state(), "0000");

  // With no focus in the window in front nothing is enabled.
  activate(other);
  // The clipboard still holds text, so the zero for paste comes from the missing focus and not
  // from an empty clipboard.
  EXPECT_EQ(state(), "0000");
}

// Select All in the ledger's day list selects every listed transaction for
// the window's selection, the day headings taking no part.
class LedgerSelectAll : public testing::LedgerScreenTest {};

TEST_F(LedgerSelectAll, SelectAllPutsEveryListedRowInTheNavigatorsSelection) {
  const Account cash = account("Cash");
  const Category food = category("Food");
  // Three transactions on two days: b and c share 2 March, so the list has two headings among its
  // rows.
  const auto a = expense(cash, food, 100, {2026, 3, 3});
  const auto b = expense(cash, food, 200, {2026, 3, 2});
  const auto c = expense(cash, food, 300, {2026, 3, 2});
  // The store has to read the new transactions before the list can take them from allRows.
  reload();
  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("config")) / "defaults.json"};
  AmountPrivacy privacy{defaults};
  Navigator navigator;
  BudgetScope scope{s.store.clock()};
  QMainWindow window;
  // The list writes its selection to this navigator, the same one that is registered for the
  // window below. The window takes ownership of the list and is destroyed before the navigator and
  // the store.
  auto* list = new LedgerDayList(s.store, navigator);
  list->setRows(ordered(LedgerSort::dateDescending, s.store.allRows()), true);
  window.setCentralWidget(list);
  FocusedWindows windows;
  CofferCommands commands(s.store, privacy, windows, {});
  commands.install(window);
  windows.add(&window, {&navigator, &scope});
  window.resize(1000, 600);
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(testing::spinUntil([&] { return QApplication::activeWindow() == &window; }));
  // The focus goes to the view inside the list, as this is the widget that Select All looks at.
  list->view()->setFocus();
  commands.refresh();
  ASSERT_TRUE(commands.action(Item::selectAll)->isEnabled());
  QTest::keyClick(list->view(), Qt::Key_A, Qt::ControlModifier);
  // An exact set of three ids: a heading that was counted, or a row left out, would make it
  // differ.
  EXPECT_EQ(navigator.selection(), (std::set<Uuid>{a.id, b.id, c.id}));
  // Emptied so that the menu item has to fill the selection again on its own.
  navigator.clearSelection();
  commands.action(Item::selectAll)->trigger();
  EXPECT_EQ(navigator.selection(), (std::set<Uuid>{a.id, b.id, c.id}));
}

// Two main windows showing the shell, each with the commands in its own
// menu bar: the window in front is found by its shell, without being added.
TEST(MenuCommandsShell, TheWindowInFrontIsTheOneWhoseShellIsActive) {
  // There is no fixture to set and restore the language here, so the test does both itself, at its
  // start and at its end.
  publishLanguage(AppLanguage::english);
  testing::StoreSpace s;
  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("config")) / "defaults.json"};
  AmountPrivacy privacy{defaults};
  PlacePages pages;
  // Every destination gets a plain label as its page, so a shell can show whichever place it is
  // sent to.
  for (Destination place : destinationAllCases)
    pages.add(place, [](const PageObjects&) -> QWidget* { return new QLabel("page"); });
  Navigator firstNavigator, secondNavigator;
  BudgetScope firstScope(s.store.clock()), secondScope(s.store.clock());
  QMainWindow first, second, help;
  (new Shell(s.store, firstNavigator, firstScope, pages, {}))->install(first);
  (new Shell(s.store, secondNavigator, secondScope, pages, {}))->install(second);
  // Stays empty to the end, so the window in front can only be found through its shell.
  FocusedWindows windows;
  CofferCommands commands(s.store, privacy, windows, {});
  // One set of commands serves both menu bars. An item is therefore enabled or disabled in both at
  // once, according to the window in front.
  commands.install(first);
  commands.install(second);
  for (QMainWindow* window : {&first, &second, &help}) window->show();
  EXPECT_EQ(first.menuBar()->actions().size(), 5);

  QApplication::setActiveWindow(&second);
  commands.refresh();
  commands.action(Item::newTransaction)->trigger();
  EXPECT_TRUE(secondNavigator.editorDraft());
  EXPECT_FALSE(firstNavigator.editorDraft());
  // The draft just opened belongs to the second window, which is in front, and so turns the item
  // off.
  EXPECT_FALSE(commands.action(Item::newTransaction)->isEnabled());
  commands.action(Item::nextMonth)->trigger();
  // One month after March 2026, where the store's clock places both scopes.
  EXPECT_EQ(secondScope.month(), (YearMonth{2026, 4}));

  QApplication::setActiveWindow(&first);
  commands.refresh();
  // The first window has no sheet open, so the same shared action is enabled again although the
  // second window's draft is still there.
  EXPECT_TRUE(commands.action(Item::newTransaction)->isEnabled());
  commands.placeAction(Destination::reports)->trigger();
  EXPECT_EQ(firstNavigator.destination(), Destination::reports);
  // The window behind stays on the place where its navigator began.
  EXPECT_EQ(secondNavigator.destination(), Destination::dashboard);

  // This window has no shell and was not registered, so no navigator is found and only items that
  // need none remain.
  QApplication::setActiveWindow(&help);
  commands.refresh();
  EXPECT_FALSE(commands.action(Item::search)->isEnabled());
  EXPECT_TRUE(commands.action(Item::newWindow)->isEnabled());
  publishLanguage(AppLanguage::system);
}

TEST(MenuTitle, AnAmpersandIsShownNotTakenForAMnemonic) {
  // Qt takes a single ampersand in a menu title as the mark of a shortcut letter and draws a
  // doubled one as "&", so "Food && drink" appears as "Food & drink".
  EXPECT_EQ(menuTitle("Food & drink"), "Food && drink");
}

}  // namespace
}  // namespace menu_commands_test
}  // namespace coffer
