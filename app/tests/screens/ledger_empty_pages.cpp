// The gallery's empty ledger list pages: an empty ledger, a search that
// found nothing, filters that leave nothing (with their chips), and one
// account with its balance over the filters message. Each page has an app
// model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>

#include "app/ledger/ledger_empty_list.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace ledger_empty_pages {
namespace {

// Two accounts, two categories and a payee, loaded; the screen's cells the
// list reads, and the list filling the window.
class EmptyListWindow : public GroundedWindow {
 public:
  // Leaves the window loaded but without a list: records are written first, then the store is
  // pointed at them and read. The clock stands at 14 December 2026, so the store's day is the same
  // on every run.
  explicit EmptyListWindow(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 12, 14}), std::nullopt, nullptr) {
    const bool es = language == GalleryLanguage::spanish;
    // Saves straight to the environment's repository and gives back only the id, which is what a
    // page needs to build a filter.
    auto account = [&](const char* name) {
      Account made{.id = Uuid::timeOrdered(),
                   .name = name,
                   .type = AccountType::checking,
                   .currency = CurrencyCode::eur(),
                   .openingBalance = euros(0),
                   .openingDate = CalendarDate{2026, 1, 1}};
      environment.accounts->save(made);
      return made.id;
    };
    checking = account(es ? "Cuenta corriente" : "Everyday checking");
    savings = account(es ? "Ahorro" : "Savings");
    auto category = [&](const char* name) {
      Category made;
      made.id = Uuid::timeOrdered();
      made.name = name;
      made.symbolName = "cart.fill";
      made.kind = CategoryKind::expense;
      environment.categories->save(made);
      return made.id;
    };
    groceries = category(es ? "Supermercado" : "Groceries");
    dining = category(es ? "Restaurantes" : "Dining out");
    Payee market;
    market.id = Uuid::timeOrdered();
    market.name = es ? "Mercado Central" : "Central Market";
    environment.payees->save(market);
    marketID = market.id;
    // The store gets the environment after all the saves, so that the one reload below finds every
    // record.
    store.setEnvironment(environment);
    // The loop runs this thread's events in slices of at most 5 ms until the reload ends. The
    // constructor thus returns with the store loaded, and events go on being handled meanwhile.
    auto reloading = store.reload();
    while (!reloading.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // The list over the cells as they are set now.
  void place() {
    // The readers go through this window each time they are called and keep no copy, so the list
    // sees the query, filter, sort and history as they stand at that moment. A page sets them
    // before place().
    LedgerEmptyList::Inputs inputs{.query = [this] { return query; },
                                   .filter = {[this] { return filter; },
                                              [this](TransactionFilter value) {
                                                // The value is stored before the refresh, because
                                                // the list reads it back through the getter above.
                                                // The setter needs the list pointer, which is
                                                // assigned only when the constructor below has
                                                // returned.
                                                filter = std::move(value);
                                                list->refresh();
                                              }},
                                   .sort = [this] { return sort; },
                                   .history = [this] { return history; },
                                   .showAll = [] {}};
    list = new LedgerEmptyList(std::move(inputs), store);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The layout belongs to this window, so adding the list also makes it the window's child.
    column->addWidget(list);
  }

  AppEnvironment environment;
  CofferStore store;
  Uuid checking, savings, groceries, dining, marketID;
  std::string query;
  TransactionFilter filter;
  LedgerSort sort = LedgerSort::dateDescending;
  std::optional<AccountBalanceHistory> history;
  // Null until place() has run.
  LedgerEmptyList* list = nullptr;
};

std::unique_ptr<QWidget> emptyLedgerPage(GalleryLanguage language) {
  auto window = std::make_unique<EmptyListWindow>(language);
  window->place();
  return window;
}

std::unique_ptr<QWidget> noResultsPage(GalleryLanguage language) {
  auto window = std::make_unique<EmptyListWindow>(language);
  // The query and a category filter are both set, so this page covers a search made while a filter
  // is on.
  window->query = language == GalleryLanguage::spanish ? "café con leche" : "coffee beans";
  window->filter.categoryIDs = {window->dining};
  window->place();
  return window;
}

std::unique_ptr<QWidget> filteredOutPage(GalleryLanguage language) {
  auto window = std::make_unique<EmptyListWindow>(language);
  // Two categories, one payee, two accounts and a date window: four kinds of filter, two of them
  // with more than one value.
  window->filter.categoryIDs = {window->groceries, window->dining};
  window->filter.payeeIDs = {window->marketID};
  window->filter.accountIDs = {window->checking, window->savings};
  window->filter.dates = DateWindow::lastMonth();
  window->place();
  return window;
}

std::unique_ptr<QWidget> oneAccountPage(GalleryLanguage language) {
  auto window = std::make_unique<EmptyListWindow>(language);
  window->filter.accountIDs = {window->checking};
  // June 2025 lies before the account's opening day, 1 January 2026, and before every movement of
  // the history below.
  window->filter.dates = DateWindow::month(YearMonth{2025, 6});
  // The history is written out by hand, since this ledger has no transactions saved. Its movements
  // add up to -4260 + 182000 - 12550 = 165190 on top of the balance given.
  window->history = AccountBalanceHistory::fromMovements(
      window->checking, euros(250000),
      {{{2026, 11, 28}, -4260}, {{2026, 12, 1}, 182000}, {{2026, 12, 10}, -12550}});
  window->place();
  return window;
}

}  // namespace
}  // namespace ledger_empty_pages

// The table holds functions and not widgets, so a page's ledger and store are made only when that
// page is asked for.
std::vector<GalleryPage> ledgerEmptyPages() {
  using namespace ledger_empty_pages;
  return {
      {QStringLiteral("ledger-empty"), emptyLedgerPage},
      {QStringLiteral("ledger-empty-no-results"), noResultsPage},
      {QStringLiteral("ledger-empty-filtered"), filteredOutPage},
      {QStringLiteral("ledger-empty-account"), oneAccountPage},
  };
}

}  // namespace coffer::gallery
