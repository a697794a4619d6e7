#include "app/ledger/transactions_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/button_styles.h"
#include "app/kit/card.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/ledger/ledger_bar_button.h"
#include "app/ledger/ledger_day_list.h"
#include "app/ledger/ledger_filter_view.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/ledger/ledger_selection_bar.h"
#include "app/ledger/merge_partner_picker.h"
#include "app/ledger/merge_transactions_view.h"
#include "app/model/display_labels.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/shell/undo_toast.h"
#include "app/tests/ledger/counting_ledger_source.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/waiting.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace transactions_view_test {
namespace {

using State = TransactionsView::State;

TransactionFilter onAccounts(std::set<Uuid> ids) {
  TransactionFilter filter;
  filter.accountIDs = std::move(ids);
  return filter;
}

class TransactionsScreen : public testing::LedgerScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    s.space.write([&](Connection& db) {
      for (const Account* made : {&card, &savings}) testing::seedAccount(db, *made);
      testing::seedCategory(db, food);
    });
    const Payee coffee = payee("Corner Coffee");
    lunch = expense(card, food, 1250, {2026, 3, 2}, coffee.id).id;
    rent = expense(card, food, 80000, {2026, 3, 1}).id;
    moved = store(testing::makeTransfer(card.id, savings.id, 20000, {2026, 3, 3})).id;
    books = expense(savings, food, 900, {2026, 3, 4}).id;
    // Else the screen opens on the account of the newest transaction.
    LedgerAccountChoice::all().store(defaults);
  }
  void TearDown() override {
    view.reset();
    LedgerScreenTest::TearDown();
  }

  // The screen shown, before or after the app model's first load.
  TransactionsView& show(bool loaded = true) {
    if (loaded) reload();
    view = std::make_unique<TransactionsView>(s.store, navigator, &defaults, counting.source());
    view->resize(1240, 820);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return *view;
  }
  void settle() {
    ASSERT_TRUE(testing::spinUntil([this] { return !view->loader().isLoading(); }));
    QCoreApplication::processEvents();
  }
  std::vector<Uuid> listedIDs() const {
    std::vector<Uuid> ids;
    for (const auto& row : view->dayList()->content().rows()) ids.push_back(row.id);
    return ids;
  }

  Account card = testing::makeAccount("Card");
  Account savings = testing::makeAccount("Savings");
  Category food = testing::makeCategory("Food");
  Uuid lunch, rent, moved, books;
  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("defaults.json"))};
  Navigator navigator;
  testing::CountingLedgerSource counting{s.store};
  std::unique_ptr<TransactionsView> view;
};

TEST_F(TransactionsScreen, LoadsItsOwnRowsAndShowsEachState) {
  reload();
  std::optional<testing::PoolHold> hold(std::in_place, s.store.pool());
  // With a reload of the rows under way the screen reads its own; nothing
  // has been read yet: loading, not an empty ledger.
  QFuture<void> reading = s.store.reload();
  TransactionsView& screen = show(false);
  EXPECT_EQ(screen.state(), State::loading);
  EXPECT_EQ(screen.stateText()->text(), "Loading…");
  EXPECT_FALSE(screen.retryButton()->isVisibleTo(&screen));
  hold.reset();
  testing::waitFor(reading);
  settle();
  EXPECT_EQ(screen.state(), State::full);
  EXPECT_TRUE(screen.dayList()->isVisible());
  EXPECT_EQ(listedIDs(), (std::vector<Uuid>{books, moved, lunch, rent}));
  EXPECT_EQ(screen.header()->countValueLabel()->text(), "4");
  // Across accounts the transfer is listed but not counted in the total.
  ASSERT_TRUE(screen.headerFigures().total);
  EXPECT_EQ(screen.headerFigures().total->minorUnits, -(1250 + 80000 + 900));

  TransactionFilter nothing;
  nothing.payeeIDs = {Uuid::random()};
  screen.setFilter(nothing);
  settle();
  EXPECT_EQ(screen.state(), State::empty);
  EXPECT_TRUE(screen.emptyList()->isVisible());
  EXPECT_FALSE(screen.dayList()->isVisible());
  EXPECT_EQ(screen.emptyList()->emptyState()->titleLabel()->text(), "No results");
}

// The newest rows the app model keeps are the unfiltered screen's first:
// listed with no read of its own, even while the pool is busy.
TEST_F(TransactionsScreen, OpensOnTheKeptNewestRowsWithoutAReadOfItsOwn) {
  reload();
  testing::PoolHold hold(s.store.pool());
  TransactionsView& screen = show(false);
  settle();
  EXPECT_EQ(screen.state(), State::full);
  EXPECT_EQ(listedIDs(), (std::vector<Uuid>{books, moved, lunch, rent}));
}

TEST_F(TransactionsScreen, AmountsInSeveralCurrenciesSayWhyThereIsNoTotal) {
  const Account dollars = account("Dollars", "USD");
  store(testing::makeCategorised(dollars.id, food.id, -700, {2026, 3, 5}, "USD",
                                 TransactionStatus::cleared));
  TransactionsView& screen = show();
  settle();
  LedgerHeader* header = screen.header();
  EXPECT_FALSE(screen.headerFigures().total);
  ASSERT_NE(header->moneyFigureWidget(), nullptr);
  EXPECT_EQ(header->moneyLabel()->text(), "Shown");
  EXPECT_TRUE(header->currenciesNoteLabel()->isVisibleTo(header));
  EXPECT_FALSE(header->amountText()->isVisibleTo(header));
  EXPECT_EQ(header->currenciesNoteLabel()->text(), "EUR and USD are not added together");
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(LedgerHeader::currenciesNote(screen.headerFigures()), "EUR y USD no se suman entre sí");
  publishLanguage(AppLanguage::english);

  // One currency again: the total, and no note.
  screen.setFilter(onAccounts({card.id}));
  settle();
  EXPECT_TRUE(header->amountText()->isVisibleTo(header));
  EXPECT_FALSE(header->currenciesNoteLabel()->isVisibleTo(header));
}

TEST_F(TransactionsScreen, AnEmptyAccountsListWidensToEveryAccountFromItsBalanceHeader) {
  const Account spare = account("Spare");
  TransactionsView& screen = show();
  screen.setFilter(onAccounts({spare.id}));
  screen.setQuery("rent");
  settle();
  ASSERT_EQ(screen.state(), State::empty);
  ASSERT_NE(screen.emptyList()->headerHost(), nullptr);
  LedgerBalanceHeader* balance = screen.emptyList()->headerHost()->header();
  ASSERT_NE(balance, nullptr);
  ASSERT_NE(balance->showAllButton(), nullptr);
  QTest::mouseClick(balance->showAllButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(screen.filter(), TransactionFilter{});
  EXPECT_EQ(screen.query(), "");
  EXPECT_EQ(LedgerAccountChoice::stored(defaults), LedgerAccountChoice::all());
  EXPECT_EQ(screen.state(), State::full);
  EXPECT_EQ(listedIDs().size(), 4u);
}

TEST_F(TransactionsScreen, AFailedFirstLoadIsShownAsFailedAndCanBeTriedAgain) {
  AppEnvironment broken = s.environment;
  broken.tags = std::make_shared<testing::FailingTags>();
  s.store.setEnvironment(broken);
  TransactionsView& screen = show(false);
  settle();
  EXPECT_EQ(screen.state(), State::failed);
  EXPECT_EQ(screen.stateText()->text(), "The transactions could not be read.");
  EXPECT_FALSE(screen.header()->countFigureWidget()->isVisible());
  EXPECT_EQ(screen.stateCard()->accessibleName(), "The transactions could not be read.");
  ASSERT_TRUE(screen.retryButton()->isVisible());

  s.store.setEnvironment(s.environment);
  QTest::mouseClick(screen.retryButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(screen.state(), State::full);
}

TEST_F(TransactionsScreen, APendingFilterAndSearchAreTakenOverOnce) {
  navigator.setPendingFilter(onAccounts({card.id}));
  navigator.setPendingQuery("coffee");
  navigator.setTransactionDetail(TransactionRowItem{});
  TransactionsView& screen = show();
  settle();
  EXPECT_EQ(screen.filter(), onAccounts({card.id}));
  EXPECT_EQ(screen.query(), "coffee");
  EXPECT_EQ(screen.adopted(), (AdoptedQuery{"coffee", ledger_screen::kFullSearchChoice}));
  EXPECT_EQ(navigator.pendingFilter(), std::nullopt);
  EXPECT_EQ(navigator.pendingQuery(), std::nullopt);
  EXPECT_EQ(navigator.transactionDetail(), std::nullopt);
  EXPECT_TRUE(screen.isOpened());
  // One account and nothing else: remembered for the next opening.
  EXPECT_EQ(LedgerAccountChoice::stored(defaults), LedgerAccountChoice::account(card.id));
  EXPECT_EQ(listedIDs(), std::vector<Uuid>{lunch});
  EXPECT_EQ(screen.header()->searchField()->edit()->text(), "coffee");

  // A later hand-over is taken too; a window keeps the remembered choice,
  // and no search text drops the one typed before.
  TransactionFilter window = onAccounts({savings.id});
  window.dates = DateWindow::thisMonth();
  navigator.setPendingFilter(window);
  settle();
  EXPECT_EQ(screen.filter(), window);
  EXPECT_EQ(screen.query(), "");
  EXPECT_EQ(screen.adopted(), std::nullopt);
  EXPECT_EQ(LedgerAccountChoice::stored(defaults), LedgerAccountChoice::account(card.id));
  EXPECT_EQ(screen.title(), "Savings");
  EXPECT_EQ(screen.windowTitle(), "Savings");
}

TEST_F(TransactionsScreen, OpensOnTheRememberedAccountOnceTheAppModelHasData) {
  LedgerAccountChoice::account(savings.id).store(defaults);
  TransactionsView& screen = show(false);
  settle();
  // The app model has not loaded: nothing narrowed yet.
  EXPECT_FALSE(screen.isOpened());
  EXPECT_EQ(screen.filter(), TransactionFilter{});
  reload();
  settle();
  EXPECT_TRUE(screen.isOpened());
  EXPECT_EQ(screen.filter(), onAccounts({savings.id}));
  EXPECT_EQ(screen.windowTitle(), "Savings");
  EXPECT_EQ(screen.accessibleName(), "Savings");

  // Choosing every account in the header sticks through later reloads.
  screen.setFilter(TransactionFilter{});
  expense(card, food, 300, {2026, 3, 9});
  reload();
  settle();
  EXPECT_EQ(screen.filter(), TransactionFilter{});
  EXPECT_EQ(screen.title(), "Transactions");
}

TEST_F(TransactionsScreen, TypingASearchRunsOneTextMatchAndOneRead) {
  TransactionsView& screen = show();
  settle();
  counting.filters.clear();
  testing::ModelWatch watch(const_cast<LedgerDayRows&>(screen.dayList()->content()));
  QLineEdit* field = screen.header()->searchField()->edit();
  field->setFocus();
  QTest::keyClicks(field, "corne", Qt::NoModifier, 20);
  settle();
  EXPECT_EQ(screen.query(), "corne");
  EXPECT_EQ(counting.texts, std::vector<std::string>{"corne"});
  EXPECT_EQ(counting.filters.size(), 1u);
  EXPECT_EQ(listedIDs(), std::vector<Uuid>{lunch});
  // The rows of another search are a new list, not a change of the old one.
  EXPECT_GE(watch.resets, 1);
  EXPECT_EQ(watch.removals + watch.insertions + watch.moves, 0);
  // A search is not the most recent page: its total shows.
  EXPECT_FALSE(screen.headerFigures().isPage);
  EXPECT_EQ(screen.headerFigures().total->minorUnits, -1250);
}

// The unfiltered list is the app model's newest rows: after a commit it
// takes those the reload read, without a read of its own.
TEST_F(TransactionsScreen, ACommittedWriteReloadsTheList) {
  show();
  settle();
  const std::size_t reads = counting.filters.size();
  ASSERT_FALSE(listedIDs().empty());
  testing::ModelWatch watch(const_cast<LedgerDayRows&>(view->dayList()->content()));
  const LedgerTransaction later = expense(savings, food, 4200, {2026, 3, 10});
  reload();
  settle();
  EXPECT_EQ(counting.filters.size(), reads);
  EXPECT_EQ(listedIDs(), (std::vector<Uuid>{later.id, books, moved, lunch, rent}));
  EXPECT_EQ(view->rows(), s.store.allRows());
  // The new row is inserted into the list shown, which keeps its place.
  EXPECT_TRUE(watch.toldTruly());
  EXPECT_EQ(watch.resets, 0);
  EXPECT_GE(watch.insertions, 1);
  // A reload that changed no row reads nothing again.
  const std::uint64_t loads = view->loader().generation();
  reload();
  settle();
  EXPECT_EQ(counting.filters.size(), reads);
  EXPECT_EQ(view->loader().generation(), loads);
}

// One account's list reads its own rows and day balances after a save; the
// save shows with the balances it moved.
TEST_F(TransactionsScreen, ASaveShowsInOneAccountsListWithItsRunningBalances) {
  TransactionsView& screen = show();
  screen.setFilter(onAccounts({savings.id}));
  settle();
  testing::ModelWatch watch(const_cast<LedgerDayRows&>(screen.dayList()->content()));
  const LedgerTransaction saved = testing::makeCategorised(savings.id, food.id, -300, {2026, 3, 4});
  ASSERT_TRUE(
      testing::waitFor(s.store.saveTransaction(saved, std::nullopt, {}, {}, {}, std::nullopt)));
  testing::waitFor(s.store.reload(ReloadScope::forTables({"ledgerTransaction", "entry"})));
  ASSERT_TRUE(testing::spinUntil([&] {
    return screen.dayList()->content().rows().size() == 3 && screen.history() &&
           !screen.loader().isLoading();
  }));
  QCoreApplication::processEvents();
  const LedgerDayRows& content = screen.dayList()->content();
  EXPECT_TRUE(watch.toldTruly());
  EXPECT_EQ(watch.resets, 0);
  EXPECT_EQ(content.rows()[0].date, (CalendarDate{2026, 3, 4}));
  ASSERT_TRUE(content.hasDayBalance());
  // The newest day's balance takes the new expense; the transfer's day not.
  EXPECT_EQ(content.dayBalance(0)->minorUnits, 20000 - 900 - 300);
  EXPECT_EQ(content.dayBalance(1)->minorUnits, 20000);
  EXPECT_EQ(screen.headerFigures().total->minorUnits, 20000 - 900 - 300);
}

// A filter changed while a reload's reads are under way: each load written
// after the change holds only rows of the new filter, whichever lands first,
// and a change back to the whole ledger shows the newest rows again.
TEST_F(TransactionsScreen, AFilterChangedDuringAReloadNeverShowsTheOldFiltersRows) {
  TransactionsView& screen = show();
  settle();
  std::vector<std::vector<TransactionRowItem>> written;
  QObject::connect(&screen.loader(), &LedgerLoader::loaded, &screen,
                   [&] { written.push_back(*screen.rows()); });
  const LedgerTransaction later = expense(savings, food, 4200, {2026, 3, 10});
  {
    testing::PoolHold hold(s.store.pool());
    s.store.reload(ReloadScope::forTables({"ledgerTransaction", "entry"}));
    screen.setFilter(onAccounts({card.id}));
  }
  testing::waitFor(s.store.reload());
  settle();
  ASSERT_FALSE(written.empty());
  for (const auto& rows : written) {
    for (const TransactionRowItem& row : rows) EXPECT_TRUE(row.accountIDs.contains(card.id));
  }
  EXPECT_EQ(listedIDs(), (std::vector<Uuid>{moved, lunch, rent}));

  // Back to every account while the next reload's rows are read: the newest.
  const LedgerTransaction latest = expense(card, food, 100, {2026, 3, 11});
  {
    testing::PoolHold hold(s.store.pool());
    s.store.reload(ReloadScope::forTables({"ledgerTransaction", "entry"}));
    screen.setFilter({});
  }
  testing::waitFor(s.store.reload());
  settle();
  EXPECT_EQ(listedIDs(), (std::vector<Uuid>{latest.id, later.id, books, moved, lunch, rent}));
  EXPECT_EQ(screen.rows(), s.store.allRows());
}

// An edit of a row older than the newest 400 leaves those alone; a search
// that lists the row reads it again all the same.
TEST_F(TransactionsScreen, AnEditBeyondTheNewestRowsReachesASearchedList) {
  LedgerTransaction old = testing::makeCategorised(card.id, food.id, -50, {2019, 1, 1});
  old.memo = "Ancient";
  s.space.write([&](Connection& db) {
    testing::seedTransaction(db, old);
    for (int i = 0; i < 400; ++i)
      testing::seedTransaction(db, testing::makeCategorised(card.id, food.id, -10, {2026, 2, 1}));
  });
  TransactionsView& screen = show();
  screen.setQuery("ancient");
  settle();
  ASSERT_EQ(listedIDs(), std::vector<Uuid>{old.id});
  const std::vector<TransactionRowItem> newest = s.store.allRows();

  old.entries[0].amount.minorUnits = -75;
  old.entries[1].amount.minorUnits = 75;
  ASSERT_TRUE(
      testing::waitFor(s.store.saveTransaction(old, std::nullopt, {}, {}, {}, std::nullopt)));
  // The reload an observed commit of these tables starts.
  testing::waitFor(s.store.reload(ReloadScope::forTables({"ledgerTransaction", "entry"})));
  EXPECT_TRUE(testing::spinUntil([&] {
    const auto& rows = view->dayList()->content().rows();
    return rows.size() == 1 && rows.front().amount.minorUnits == -75;
  }));
  EXPECT_EQ(s.store.allRows(), newest);
}

TEST_F(TransactionsScreen, SelectionIsPrunedToThePreviouslyListedRows) {
  TransactionsView& screen = show();
  settle();
  const Uuid unlisted = Uuid::random();
  navigator.setSelection({lunch, books, unlisted});
  screen.setFilter(onAccounts({card.id}));
  // Pruned against the rows listed so far: only the unknown id goes.
  EXPECT_EQ(navigator.selection(), (std::set<Uuid>{lunch, books}));
  settle();
  screen.setQuery("corner");
  EXPECT_EQ(navigator.selection(), std::set<Uuid>{lunch});
}

// A deletion from a row's menu leaves the selection alone; the reload that
// follows drops the rows that are gone, and the undo banner rests above the
// bar that is left.
TEST_F(TransactionsScreen, ADeletedRowLeavesTheSelectionAndTheBannerClearsTheBar) {
  QWidget window;
  window.resize(1240, 820);
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  reload();
  view = std::make_unique<TransactionsView>(s.store, navigator, &defaults, counting.source());
  column->addWidget(view.get());
  // The screen goes before the window that holds it.
  const auto dropView = qScopeGuard([this] { view.reset(); });
  auto* toast = new UndoToast(s.store, &window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  settle();
  TransactionsView& screen = *view;

  navigator.setSelection({lunch, books});
  // The details pane on another row: the row the request names is the one
  // the alert names.
  for (const auto& row : s.store.allRows())
    if (row.id == books) navigator.setTransactionDetail(row);
  screen.requestDelete(DeleteRequest::make({lunch}, false));
  ASSERT_TRUE(screen.confirmation()->alert());
  EXPECT_EQ(screen.confirmation()->alert()->message().toStdString(),
            "Corner Coffee, " + kit::amountText(Money(-1250, CurrencyCode::eur())) + " on " +
                fullLabel({2026, 3, 2}) + ".\nYou can undo it for a few seconds.");
  QTest::mouseClick(screen.confirmation()->alert()->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(testing::spinUntil([this] { return s.store.undoOffer().has_value(); }));
  reload();
  settle();
  EXPECT_EQ(navigator.selection(), std::set<Uuid>{books});
  QCoreApplication::processEvents();
  LedgerSelectionBar* bar = screen.selectionBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->countLabel()->text(), "1 selected");
  ASSERT_TRUE(toast->isShown());
  const QRect banner = toast->restingGeometry();
  for (LedgerBarButton* item : bar->items()) {
    if (!item->isVisible()) continue;
    const QRect button(item->mapTo(&window, QPoint(0, 0)), item->size());
    EXPECT_FALSE(banner.intersects(button)) << item->accessibleName().toStdString();
  }

  // The last selected row deleted: the bar goes.
  screen.requestDelete(DeleteRequest::make({books}, false));
  QTest::mouseClick(screen.confirmation()->alert()->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(testing::spinUntil(
      [this] { return !s.environment.transactions->transaction(books).has_value(); }));
  reload();
  settle();
  EXPECT_TRUE(navigator.selection().empty());
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(TransactionsScreen, BeforeTheFirstLoadAChangeEmptiesTheSelection) {
  reload();
  // The screen's first read waits behind a reload of the rows, so nothing
  // has been listed yet.
  std::optional<testing::PoolHold> hold(std::in_place, s.store.pool());
  QFuture<void> reading = s.store.reload();
  TransactionsView& screen = show(false);
  navigator.setSelection({lunch});
  screen.setQuery("x");
  EXPECT_TRUE(navigator.selection().empty());
  hold.reset();
  testing::waitFor(reading);
}

TEST_F(TransactionsScreen, OneAccountShowsItsMovementsAndDayBalances) {
  TransactionsView& screen = show();
  screen.setFilter(onAccounts({savings.id}));
  settle();
  ASSERT_TRUE(screen.history());
  EXPECT_EQ(screen.history()->accountID, savings.id);
  const LedgerDayRows& content = screen.dayList()->content();
  EXPECT_FALSE(content.showsAccounts());
  EXPECT_TRUE(content.hasDayBalance());
  ASSERT_EQ(content.rows().size(), 2u);
  // The transfer is drawn with what it brought onto savings.
  EXPECT_EQ(content.rows()[1].id, moved);
  EXPECT_EQ(content.shownRow(1).amount.minorUnits, 20000);
  EXPECT_EQ(screen.headerFigures().total->minorUnits, 20000 - 900);
  EXPECT_EQ(content.dayBalance(0)->minorUnits, 20000 - 900);

  // An order by amount, or any other clause, takes the day balances away.
  screen.setSort(LedgerSort::amountDescending);
  QCoreApplication::processEvents();
  EXPECT_FALSE(screen.dayList()->content().hasDayBalance());
  screen.setSort(LedgerSort::dateDescending);
  TransactionFilter narrower = onAccounts({savings.id});
  narrower.categoryIDs = {food.id};
  screen.setFilter(narrower);
  settle();
  EXPECT_EQ(screen.history(), std::nullopt);
  EXPECT_FALSE(screen.dayList()->content().hasDayBalance());
}

TEST_F(TransactionsScreen, KeyboardReachesSearchListAndDeletion) {
  TransactionsView& screen = show();
  settle();
  const std::vector<QWidget*> order = screen.focusOrder();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.back(), screen.dayList()->view());
  // Tab goes on from the header's last control to the list.
  QWidget* last = order[order.size() - 2];
  last->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(last->hasFocus());
  QTest::keyClick(last, Qt::Key_Tab);
  EXPECT_TRUE(screen.dayList()->view()->hasFocus());

  screen.dayList()->view()->setFocus();
  QTest::keyClick(screen.dayList()->view(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(screen.header()->searchField()->isFocused());
  // Down or Return from the search goes on to the rows, selecting nothing.
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return}) {
    screen.header()->searchField()->edit()->setFocus(Qt::ShortcutFocusReason);
    QTest::keyClick(screen.header()->searchField()->edit(), key);
    EXPECT_TRUE(screen.dayList()->view()->hasFocus()) << key;
    EXPECT_TRUE(screen.dayList()->view()->currentIndex().isValid());
    EXPECT_TRUE(navigator.selection().empty());
  }

  navigator.setSelection({lunch, rent});
  screen.dayList()->view()->setFocus();
  QTest::keyClick(screen.dayList()->view(), Qt::Key_Delete);
  ASSERT_TRUE(screen.deleting());
  EXPECT_EQ(screen.deleting()->ids, (std::vector<Uuid>{lunch, rent}));
  ASSERT_TRUE(screen.confirmation()->alert());
  EXPECT_EQ(screen.confirmation()->alert()->title(), "Delete the selected transactions?");
  // Return confirms: the alert opens on its Delete button.
  EXPECT_EQ(screen.confirmation()->alert()->focusWidget(),
            screen.confirmation()->alert()->deleteButton());
  QTest::keyClick(screen.confirmation()->alert(), Qt::Key_Return);
  ASSERT_TRUE(testing::spinUntil([this] { return navigator.selection().empty(); }));
  reload();
  settle();
  EXPECT_EQ(listedIDs(), (std::vector<Uuid>{books, moved}));
}

TEST_F(TransactionsScreen, RowMenusAndTheSelectionBarActOnTheListedRows) {
  TransactionsView& screen = show();
  settle();
  const auto menu = screen.dayList()->menuFor({lunch});
  ASSERT_TRUE(menu.has_value());
  EXPECT_FALSE(menu->empty());

  EXPECT_FALSE(screen.selectionBar()->isVisible());
  const Uuid unlisted = Uuid::random();
  navigator.setSelection({rent, lunch, unlisted});
  QCoreApplication::processEvents();
  EXPECT_TRUE(screen.selectionBar()->isVisible());
  EXPECT_TRUE(screen.isSelectionChromeLanded());
  EXPECT_EQ(screen.focusOrder().back(), screen.selectionBar()->doneButton());

  // Delete takes the listed selection in list order.
  screen.selectionBar()->remove();
  ASSERT_TRUE(screen.deleting());
  EXPECT_EQ(screen.deleting()->ids, (std::vector<Uuid>{lunch, rent}));
  EXPECT_TRUE(screen.deleting()->fromSelection);
  QTest::mouseClick(screen.confirmation()->alert()->cancelButton(), Qt::LeftButton);

  screen.selectionBar()->done();
  QCoreApplication::processEvents();
  EXPECT_TRUE(navigator.selection().empty());
  EXPECT_FALSE(screen.selectionBar()->isVisible());
  EXPECT_FALSE(screen.isSelectionChromeLanded());
}

TEST_F(TransactionsScreen, TheFilterButtonOpensTheFilterSheetOverTheScreensFilter) {
  TransactionsView& screen = show();
  settle();
  QTest::mouseClick(screen.header()->filterButton(), Qt::LeftButton);
  ASSERT_NE(screen.sheet(), nullptr);
  EXPECT_TRUE(screen.isShowingFilters());
  auto* sheet = qobject_cast<LedgerFilterView*>(screen.sheet()->content());
  ASSERT_NE(sheet, nullptr);
  // The sheet writes the screen's filter as it goes.
  ASSERT_FALSE(sheet->accountRows().empty());
  QTest::mouseClick(sheet->accountRows().front(), Qt::LeftButton);
  EXPECT_EQ(screen.filter().accountIDs.size(), 1u);
  QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
  ASSERT_TRUE(testing::spinUntil([&screen] { return screen.sheet() == nullptr; }));
  EXPECT_FALSE(screen.isShowingFilters());
}

TEST_F(TransactionsScreen, APickedPartnerOpensTheJoinSheetAndNoPickOpensNothing) {
  TransactionsView& screen = show();
  settle();
  screen.pickPartner(JoinAnchor{lunch});
  auto* picker = qobject_cast<MergePartnerPicker*>(screen.sheet()->content());
  ASSERT_NE(picker, nullptr);
  screen.sheet()->reject();
  ASSERT_TRUE(testing::spinUntil([&screen] { return !screen.joinAnchor(); }));
  EXPECT_EQ(screen.sheet(), nullptr);
  EXPECT_FALSE(screen.joining());

  screen.pickPartner(JoinAnchor{lunch});
  picker = qobject_cast<MergePartnerPicker*>(screen.sheet()->content());
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(testing::spinUntil([picker] { return !picker->candidates().empty(); }));
  picker->pick(rent);
  ASSERT_TRUE(testing::spinUntil([&screen] { return screen.joining().has_value(); }));
  EXPECT_EQ(screen.joining()->ids, (std::vector<Uuid>{lunch, rent}));
  ASSERT_NE(screen.sheet(), nullptr);
  EXPECT_NE(qobject_cast<MergeTransactionsView*>(screen.sheet()->content()), nullptr);
  screen.sheet()->reject();
  ASSERT_TRUE(testing::spinUntil([&screen] { return !screen.joining(); }));
}

TEST_F(TransactionsScreen, ReturnAndDoubleClickOpenTheRowInTheEditor) {
  TransactionsView& screen = show();
  settle();
  QTreeView* list = screen.dayList()->view();
  navigator.setSelection({books});
  QCoreApplication::processEvents();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(testing::spinUntil([this] { return navigator.editorDraft() != nullptr; }));
  EXPECT_EQ(navigator.editorDraft()->id(), books);

  navigator.setEditorDraft(nullptr);
  const LedgerDayRows& rows = screen.dayList()->content();
  const QRect row = list->visualRect(rows.index(rows.lineOf(lunch), 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(testing::spinUntil([this] { return navigator.editorDraft() != nullptr; }));
  EXPECT_EQ(navigator.editorDraft()->id(), lunch);
}

TEST_F(TransactionsScreen, ThePlaceRegistryBuildsTheScreen) {
  PlacePages pages;
  addLedgerPlace(pages);
  std::unique_ptr<QWidget> page(
      pages.content(Destination::transactions, PageObjects{&s.store, &navigator, nullptr}));
  EXPECT_NE(dynamic_cast<TransactionsView*>(page.get()), nullptr);
  EXPECT_EQ(pages.content(Destination::transactions, PageObjects{}), nullptr);
}

// A list longer than the rows a screen reads first: the first rows at once,
// then the whole list lean, its rows read as they are drawn.
class LongListScreen : public TransactionsScreen {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TransactionsScreen::SetUp());
    // Forty more on the card over twenty days, two a day, the later entered
    // one a transfer.
    for (int day = 1; day <= 20; ++day) {
      extra.push_back(expense(card, food, 100 * day, {2026, 2, day}).id);
      extra.push_back(
          store(testing::makeTransfer(card.id, savings.id, 7 * day, {2026, 2, day})).id);
    }
  }
  // The screen over `filter`, its first reads two rows, a few rows held.
  TransactionsView& showLong(const TransactionFilter& filter, int height = 360) {
    reload();
    LedgerLoader::Source source = counting.source();
    source.firstRows = 2;
    view = std::make_unique<TransactionsView>(s.store, navigator, &defaults, source);
    content().setFetchBounds(16, 4);
    watch.emplace(content());
    view->resize(1240, height);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Opened on every account (the newest page), then narrowed.
    settle();
    if (onFirstRows) {
      QObject::connect(&view->loader(), &LedgerLoader::loaded, view.get(), onFirstRows,
                       Qt::SingleShotConnection);
    }
    view->setFilter(filter);
    return *view;
  }
  LedgerDayRows& content() { return const_cast<LedgerDayRows&>(view->dayList()->content()); }
  // The listed ids in the list's order.
  std::vector<Uuid> shownIDs() {
    std::vector<Uuid> ids;
    for (std::size_t row = 0; row < content().rowTotal(); ++row) ids.push_back(content().idAt(row));
    return ids;
  }
  // Every row of the filter, as a read of them all gives them.
  std::vector<TransactionRowItem> everyRow(const TransactionFilter& filter) {
    std::optional<std::vector<TransactionRowItem>> rows =
        testing::waitFor(s.store.filteredRows(filter));
    return rows ? *rows : std::vector<TransactionRowItem>{};
  }
  // Draws the list where its scroll bar is, until what it asked for came.
  void drawAt(int scrolled) {
    QTreeView* list = view->dayList()->view();
    list->verticalScrollBar()->setValue(scrolled);
    list->viewport()->repaint();
    ASSERT_TRUE(testing::spinUntil([this] { return content().askedCount() == 0; }));
    list->viewport()->repaint();
  }

  std::vector<Uuid> extra;
  std::optional<testing::ModelWatch> watch;
  // Runs as the narrowed list's first rows are written.
  std::function<void()> onFirstRows;
};

TEST_F(LongListScreen, ShowsItsFirstRowsThenTheWholeListWithItsFiguresAndOrders) {
  std::optional<testing::PoolHold> hold;
  // The listing is asked for as the first rows are written; held there.
  onFirstRows = [&] { hold.emplace(s.store.pool()); };
  TransactionsView& screen = showLong(onAccounts({card.id}));
  ASSERT_TRUE(testing::spinUntil([&] { return hold.has_value(); }));
  screen.refresh();
  EXPECT_EQ(screen.state(), State::full);
  EXPECT_FALSE(screen.isListed());
  EXPECT_EQ(screen.listedCount(), 2u);
  EXPECT_FALSE(screen.header()->countFigureWidget()->isVisibleTo(&screen));
  EXPECT_FALSE(screen.headerFigures().total);
  hold.reset();
  settle();
  ASSERT_TRUE(screen.isListed());
  ASSERT_TRUE(screen.listing());
  EXPECT_EQ(screen.listedCount(), 43u);
  EXPECT_TRUE(watch->toldTruly());
  EXPECT_TRUE(screen.header()->countFigureWidget()->isVisibleTo(&screen));
  EXPECT_EQ(screen.header()->countValueLabel()->text(), "43");

  // The figures, the headings and the orders are those of every row read.
  const std::vector<TransactionRowItem> every = everyRow(onAccounts({card.id}));
  ASSERT_EQ(every.size(), 43u);
  std::int64_t moved = 0;
  for (const TransactionRowItem& row : every) moved += row.accountMovement.at(card.id).minorUnits;
  ASSERT_TRUE(screen.headerFigures().total);
  EXPECT_EQ(screen.headerFigures().total->minorUnits, moved);
  for (LedgerSort sort : ledgerSortAllCases) {
    screen.setSort(sort);
    screen.refresh();
    std::vector<Uuid> expected;
    for (const TransactionRowItem& row : ordered(sort, every)) expected.push_back(row.id);
    EXPECT_EQ(shownIDs(), expected) << toText(sort);
    EXPECT_EQ(content().days().size(), groupsByDay(sort) ? 23u : 0u) << toText(sort);
  }
  screen.setSort(LedgerSort::dateDescending);
  screen.refresh();
  for (std::size_t day = 0; day < content().days().size(); ++day) {
    std::int64_t total = 0;
    for (const TransactionRowItem& row : every) {
      if (row.date == content().days()[day].date)
        total += row.accountMovement.at(card.id).minorUnits;
    }
    ASSERT_TRUE(content().dayTotal(day));
    EXPECT_EQ(content().dayTotal(day)->minorUnits, total);
  }

  // Scrolled down to the end: the rows there are read, the farthest let go.
  const int end = view->dayList()->view()->verticalScrollBar()->maximum();
  for (int at = 0; at < end; at += 4) drawAt(at);
  drawAt(end);
  EXPECT_LE(content().fetchedCount(), 16u);
  const TransactionRowItem* last = content().rowWithID(every.back().id);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->category, "Food");
  EXPECT_EQ(content().rowWithID(every.front().id), nullptr);
  drawAt(0);
  ASSERT_NE(content().rowWithID(every.front().id), nullptr);
  EXPECT_TRUE(watch->toldTruly());

  // Every row is selected from the keyboard, and the actions take them all
  // in the list's order, held or not.
  view->dayList()->view()->setFocus();
  QTest::keyClick(view->dayList()->view(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(navigator.selection().size(), 43u);
  std::vector<Uuid> inOrder;
  for (const TransactionRowItem& row : every) inOrder.push_back(row.id);
  EXPECT_EQ(screen.actions().listedIDs(navigator.selection()), inOrder);
}

// What a user holds while the rows arrive: scrolling, a change landing
// before an answer, the screen closed before one.
TEST_F(LongListScreen, LateAnswersForAListNoLongerShownAreDropped) {
  TransactionsView& screen = showLong(onAccounts({card.id}));
  settle();
  ASSERT_TRUE(screen.listing());
  QTreeView* list = view->dayList()->view();
  std::optional<testing::PoolHold> hold(std::in_place, s.store.pool());
  // Rows asked for while scrolling, their answers held back.
  for (int at = 0; at <= list->verticalScrollBar()->maximum(); at += 3) {
    list->verticalScrollBar()->setValue(at);
    list->viewport()->repaint();
    QCoreApplication::processEvents();
  }
  EXPECT_GT(content().askedCount(), 0u);
  const auto topKey = [&] { return list->indexAt(QPoint(1, 1)).data(kit::kRowKeyRole).toString(); };
  const QString top = topKey();
  // A write lands meanwhile: the list is read again, the late rows dropped,
  // the line at the top kept there.
  const Uuid added = expense(card, food, 4200, {2026, 3, 5}).id;
  QFuture<void> reloading = s.store.reload();
  hold.reset();
  testing::waitFor(reloading);
  ASSERT_TRUE(testing::spinUntil([&] {
    return screen.isListed() && screen.listing() && screen.listing()->positionOf(added);
  }));
  settle();
  EXPECT_EQ(screen.listedCount(), 44u);
  EXPECT_EQ(topKey(), top);
  drawAt(0);
  ASSERT_NE(content().rowWithID(added), nullptr);
  EXPECT_TRUE(watch->toldTruly());

  // Closed with a read and rows asked for still held: nothing answers it.
  hold.emplace(s.store.pool());
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  list->viewport()->repaint();
  QCoreApplication::processEvents();
  screen.setFilter(onAccounts({card.id, savings.id}));
  watch.reset();
  view.reset();
  hold.reset();
  s.store.pool().waitForDone();
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace transactions_view_test
}  // namespace coffer
