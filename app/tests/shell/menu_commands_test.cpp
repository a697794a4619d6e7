#include "app/shell/menu_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>

#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/shell/shell.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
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
    for (QWidget* window : {&first, &second, &other}) window->show();
    windows.add(&first, {&navigator, &scope});
    windows.add(&second, {&secondNavigator, &secondScope});
  }
  ~MenuCommandsTest() override { publishLanguage(AppLanguage::system); }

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
  BudgetScope scope{s.store.clock()};
  BudgetScope secondScope{s.store.clock()};
  QWidget first;
  QWidget second;
  QWidget other;
  FocusedWindows windows;
  std::vector<std::string> opened;
  std::vector<QUrl> browsed;
  CofferCommands commands{
      s.store, privacy, windows,
      CofferCommands::Actions{[this](const std::string& id) { opened.push_back(id); },
                              [this](const QUrl& url) { browsed.push_back(url); }}};
};

constexpr Item kFreeWindow[] = {Item::newTransaction, Item::newTransfer,     Item::scanReceipt,
                                Item::newAccount,     Item::importStatement, Item::importFromApp,
                                Item::exportData};
constexpr Item kAlways[] = {Item::newWindow, Item::howItWorks, Item::checkForUpdates,
                            Item::hideAmounts, Item::settings};

TEST_F(MenuCommandsTest, WithoutAMainWindowInFrontOnlyTheWindowFreeItemsAreEnabled) {
  activate(other);
  for (Item item : kFreeWindow) EXPECT_FALSE(enabled(item)) << static_cast<int>(item);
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
  EXPECT_EQ(opened, (std::vector<std::string>{"howItWorks", "main", "settings"}));
}

TEST_F(MenuCommandsTest, AnOpenSheetDisablesTheCreatingItemsOfItsWindowOnly) {
  activate(first);
  commands.action(Item::newTransaction)->trigger();
  ASSERT_TRUE(navigator.editorDraft());
  EXPECT_EQ(navigator.editorDraft()->shape(), TransactionDraft::Shape::expense);
  for (Item item : kFreeWindow) EXPECT_FALSE(enabled(item)) << static_cast<int>(item);
  for (Item item : {Item::search, Item::previousMonth, Item::nextMonth})
    EXPECT_TRUE(enabled(item)) << static_cast<int>(item);
  EXPECT_TRUE(commands.placeAction(Destination::budget)->isEnabled());

  // The other window in front: its own navigator decides.
  activate(second);
  for (Item item : kFreeWindow) EXPECT_TRUE(enabled(item)) << static_cast<int>(item);
  commands.action(Item::newAccount)->trigger();
  EXPECT_TRUE(secondNavigator.accountDraft());
  EXPECT_FALSE(enabled(Item::exportData));

  // Closing the sheet enables the items again without a change of window.
  activate(first);
  navigator.setEditorDraft(nullptr);
  EXPECT_TRUE(enabled(Item::newTransfer));
  commands.action(Item::newTransfer)->trigger();
  EXPECT_EQ(navigator.editorDraft()->shape(), TransactionDraft::Shape::transfer);
}

TEST_F(MenuCommandsTest, TheFileItemsRaiseTheirSheetsOnce) {
  activate(first);
  commands.action(Item::scanReceipt)->trigger();
  EXPECT_TRUE(navigator.receiptIntake());
  navigator.setReceiptIntake(std::nullopt);
  QSignalSpy importer(&navigator, &Navigator::isShowingImporterChanged);
  commands.action(Item::importStatement)->trigger();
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
  scope.setMonth({2025, 1});
  commands.action(Item::previousMonth)->trigger();
  EXPECT_EQ(scope.month(), (YearMonth{2024, 12}));
  scope.setMonth({2025, 12});
  commands.action(Item::nextMonth)->trigger();
  EXPECT_EQ(scope.month(), (YearMonth{2026, 1}));
  EXPECT_EQ(secondScope.month(), (YearMonth{2026, 3}));
}

TEST_F(MenuCommandsTest, SearchRaisesTheCounterEvenWhileSearching) {
  activate(first);
  navigator.setSearching(true);
  commands.action(Item::search)->trigger();
  commands.action(Item::search)->trigger();
  EXPECT_EQ(navigator.searchFocusRequest(), 2);
  EXPECT_TRUE(navigator.isSearching());
}

TEST_F(MenuCommandsTest, ThePlaceItemsFollowTheSectionsWithTheirOwnShortcuts) {
  activate(first);
  std::vector<std::string> titles;
  for (Destination place : commands.places())
    titles.push_back(commands.placeAction(place)->text().toStdString());
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Overview", "Accounts", "Connected banks", "Investments",
                                      "Debts", "Shared expenses", "Transactions", "Budget",
                                      "Commitments", "Reports", "Taxes", "Documents", "Categories",
                                      "Payees", "Products", "Tags", "Rules", "Exchange rates"}));
  EXPECT_EQ(commands.placeAction(Destination::settings), nullptr);
  EXPECT_EQ(commands.placeAction(Destination::more), nullptr);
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
               {Item::checkForUpdates, ""}};
  for (const auto& c : items)
    EXPECT_EQ(commands.action(c.item)->shortcut().toString(), c.shortcut)
        << static_cast<int>(c.item);
}

TEST_F(MenuCommandsTest, TheHideItemNamesWhatItWillDo) {
  EXPECT_EQ(commands.action(Item::hideAmounts)->text(), "Hide Amounts");
  commands.action(Item::hideAmounts)->trigger();
  EXPECT_TRUE(privacy.isHidden());
  EXPECT_EQ(commands.action(Item::hideAmounts)->text(), "Show Amounts");
  EXPECT_EQ(commands.action(Item::hideAmounts)->shortcut().toString(), "Ctrl+Shift+H");
  commands.action(Item::hideAmounts)->trigger();
  EXPECT_FALSE(privacy.isHidden());
}

TEST_F(MenuCommandsTest, TheMenusAreInTheInterfaceLanguageAndTheUpdatePageFollowsIt) {
  QMenuBar bar;
  commands.populate(bar);
  publishLanguage(AppLanguage::spanish);
  commands.refresh();
  std::vector<std::string> menus;
  for (QAction* menu : bar.actions()) menus.push_back(menu->text().toStdString());
  EXPECT_EQ(menus, (std::vector<std::string>{"Archivo", "Ver", "Ir", "Ayuda"}));
  EXPECT_EQ(commands.action(Item::newTransaction)->text(), "Nuevo movimiento");
  EXPECT_EQ(commands.placeAction(Destination::settings), nullptr);
  EXPECT_EQ(commands.placeAction(Destination::rates)->text(), "Tipos de cambio");
  commands.action(Item::checkForUpdates)->trigger();
  ASSERT_EQ(browsed.size(), 1u);
  EXPECT_EQ(browsed.front().toString().toStdString(), *websiteURL("mac/updates/"));
  EXPECT_NE(browsed.front().path().indexOf("/es/"), -1);

  // The Help menu holds "How it works" and the update page; the Go menu
  // the search, 18 places and the months, with separators between.
  QMenu* go = bar.actions()[2]->menu();
  EXPECT_EQ(go->actions().size(), 1 + 1 + 18 + 1 + 2);
  QMenu* help = bar.actions()[3]->menu();
  ASSERT_EQ(help->actions().size(), 2);
  EXPECT_EQ(help->actions()[1], commands.action(Item::checkForUpdates));
}

// Two main windows showing the shell, each with the commands in its own
// menu bar: the window in front is found by its shell, without being added.
TEST(MenuCommandsShell, TheWindowInFrontIsTheOneWhoseShellIsActive) {
  publishLanguage(AppLanguage::english);
  testing::StoreSpace s;
  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("config")) / "defaults.json"};
  AmountPrivacy privacy{defaults};
  PlacePages pages;
  for (Destination place : destinationAllCases)
    pages.add(place, [](const PageObjects&) -> QWidget* { return new QLabel("page"); });
  Navigator firstNavigator, secondNavigator;
  BudgetScope firstScope(s.store.clock()), secondScope(s.store.clock());
  QMainWindow first, second, help;
  (new Shell(s.store, firstNavigator, firstScope, pages, {}))->install(first);
  (new Shell(s.store, secondNavigator, secondScope, pages, {}))->install(second);
  FocusedWindows windows;
  CofferCommands commands(s.store, privacy, windows, {});
  commands.install(first);
  commands.install(second);
  for (QMainWindow* window : {&first, &second, &help}) window->show();
  EXPECT_EQ(first.menuBar()->actions().size(), 4);

  QApplication::setActiveWindow(&second);
  commands.refresh();
  commands.action(Item::newTransaction)->trigger();
  EXPECT_TRUE(secondNavigator.editorDraft());
  EXPECT_FALSE(firstNavigator.editorDraft());
  EXPECT_FALSE(commands.action(Item::newTransaction)->isEnabled());
  commands.action(Item::nextMonth)->trigger();
  EXPECT_EQ(secondScope.month(), (YearMonth{2026, 4}));

  QApplication::setActiveWindow(&first);
  commands.refresh();
  EXPECT_TRUE(commands.action(Item::newTransaction)->isEnabled());
  commands.placeAction(Destination::reports)->trigger();
  EXPECT_EQ(firstNavigator.destination(), Destination::reports);
  EXPECT_EQ(secondNavigator.destination(), Destination::dashboard);

  QApplication::setActiveWindow(&help);
  commands.refresh();
  EXPECT_FALSE(commands.action(Item::search)->isEnabled());
  EXPECT_TRUE(commands.action(Item::newWindow)->isEnabled());
  publishLanguage(AppLanguage::system);
}

TEST(MenuTitle, AnAmpersandIsShownNotTakenForAMnemonic) {
  EXPECT_EQ(menuTitle("Food & drink"), "Food && drink");
}

}  // namespace
}  // namespace menu_commands_test
}  // namespace coffer
