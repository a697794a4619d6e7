/*
 * Shows the ledger: a header, one of three pages (the day list, the empty list or a card for
 * loading and failure) and a bar for the selection. state_ holds the filter, search, order and
 * rows; the setters change it, start a read where rows are affected and schedule a redraw. The
 * loader answers through takeLoad() and, for a whole listing, takeListing(), which raise
 * rowsVersion_ so that cached orders are worked out again. refresh() then draws from state_ and
 * skips parts whose key has not changed. Sheets are kept as requests and shown one at a time, the
 * next one when the last has closed.
 */
#include "app/ledger/transactions_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/kit/button_styles.h"
#include "app/kit/card.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/ledger/ledger_day_list.h"
#include "app/ledger/ledger_filter_view.h"
#include "app/ledger/ledger_row_menu.h"
#include "app/ledger/ledger_selection_bar.h"
#include "app/ledger/ledger_selection_menu.h"
#include "app/ledger/merge_partner_picker.h"
#include "app/ledger/merge_transactions_view.h"
#include "app/model/coffer_store.h"
#include "app/model/newest_rows.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"
#include "core/support/unicode_text.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

constexpr const char* kLogCategory = "ledger";

}  // namespace

TransactionsView::TransactionsView(CofferStore& store, Navigator& navigator, UserDefaults* defaults,
                                   QWidget* parent)
    : TransactionsView(store, navigator, defaults, LedgerLoader::storeSource(store), parent) {}

TransactionsView::TransactionsView(CofferStore& store, Navigator& navigator, UserDefaults* defaults,
                                   LedgerLoader::Source source, QWidget* parent)
    : QWidget(parent), store_(store), navigator_(navigator), defaults_(defaults) {
  // The loader gets a callback instead of values, so that a read takes the filter, search and
  // adopted query from state_ at the time it asks, not those from the time of construction.
  loader_ = new LedgerLoader(
      std::move(source),
      [this] {
        return LedgerLoader::Inputs{state_.filter, state_.query, state_.adopted};
      },
      this);
  connect(loader_, &LedgerLoader::loaded, this, [this] { takeLoad(); });
  connect(loader_, &LedgerLoader::listed, this, [this] { takeListing(); });
  connect(loader_, &LedgerLoader::settled, this, [this] { scheduleRefresh(); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The header holds no filter, search or order of its own here: it reads them through these
  // bindings and writes through the setters, so a change made in the header takes the same path of
  // pruning, reading and redrawing as one made elsewhere.
  LedgerHeader::Inputs inputs{
      .choice = {[this] { return LedgerAccountChoice::of(state_.filter); },
                 [this](LedgerAccountChoice choice) { choose(choice); }},
      .accounts = headerAccounts(),
      .filter = {[this] { return state_.filter; },
                 [this](TransactionFilter filter) { setFilter(std::move(filter)); }},
      .query = {[this] { return state_.query; },
                [this](std::string query) { setQuery(std::move(query)); }},
      .sort = {[this] { return state_.sort; }, [this](LedgerSort sort) { setSort(sort); }},
      .figures = {},
      .showFilters = [this] { showFilters(); },
      .importStatement = LedgerHeader::importAction(navigator_),
      .editAccount = {},
  };
  header_ = new LedgerHeader(std::move(inputs), store_, this);
  column->addWidget(header_);

  // Filled before the list and the selection bar are built, because the menu lambdas below copy
  // it. A member changed later would not reach those copies.
  actions_ = LedgerActions{
      .store = &store_,
      .navigator = &navigator_,
      .orderedRows = [this] { return &orderedRows(); },
      .listedOrder = [this](const std::set<Uuid>& ids) { return listedIDs(ids); },
      .pickPartner = [this](JoinAnchor anchor) { pickPartner(anchor); },
      .join = [this](JoinRequest request) { join(std::move(request)); },
      .confirmDelete = [this](DeleteRequest request) { requestDelete(std::move(request)); },
      .sheetParent = this,
  };

  area_ = new QStackedWidget(this);
  dayList_ = new LedgerDayList(store_, navigator_, area_);
  dayList_->setMenus(
      [actions = actions_](const TransactionRowItem& row) { return ledgerRowMenu(actions, row); },
      [actions = actions_](const std::set<Uuid>& ids) {
        return ledgerSelectionMenu(actions, ids);
      });
  // Double-click and Return open the row in the editor, as its menu's Edit.
  dayList_->setOpen([this](const TransactionRowItem& row) { actions_.edit(row.id); });
  dayList_->setDelete(
      [this](const std::vector<Uuid>& ids) { requestDelete(DeleteRequest::make(ids, true)); });
  area_->addWidget(dayList_);
  // Ctrl+F, then Down or Return: the rows from the keyboard in two keys.
  connect(header_->searchField(), &LedgerSearchField::rowsWanted, this, [this] {
    // The rows take the focus only while the day list is the page shown. In the other states it is
    // hidden behind another page of the stack.
    if (state() == State::full) dayList_->focusRows();
  });

  // Made before the empty list, whose action for showing everything is taken from it. Without user
  // defaults it stays unset, and the code further down falls back to choose() and to setting
  // selectionChromeLanded_ directly.
  if (defaults_ != nullptr) {
    callbacks_.emplace(
        LedgerScreenCallbacks::Cells{
            .query = {[this] { return state_.query; },
                      [this](std::string query) { setQuery(std::move(query)); }},
            .filter = {[this] { return state_.filter; },
                       [this](TransactionFilter filter) { setFilter(std::move(filter)); }},
            .selectionChromeLanded = {[this] { return selectionChromeLanded_; },
                                      [this](bool landed) { selectionChromeLanded_ = landed; }},
        },
        *defaults_);
  }
  emptyList_ = new LedgerEmptyList(
      LedgerEmptyList::Inputs{
          .query = [this] { return state_.query; },
          .filter = {[this] { return state_.filter; },
                     [this](TransactionFilter filter) { setFilter(std::move(filter)); }},
          .sort = [this] { return state_.sort; },
          .history = [this] { return state_.history; },
          // Without user defaults nothing is remembered; the rest is the same.
          .showAll = callbacks_ ? callbacks_->showAllAction() : std::function<void()>([this] {
            choose(LedgerAccountChoice::all());
          }),
      },
      store_, kit::kDefaultDensity, area_);
  area_->addWidget(emptyList_);

  // refresh() finds this page as the parent of stateCard_, so the card must remain a direct child
  // of the page. Wrapping it in another widget would hand the stack a widget that is not one of
  // its pages.
  auto* statePage = new QWidget(area_);
  auto* stateColumn = new QVBoxLayout(statePage);
  stateColumn->setContentsMargins(LedgerHeader::kSidePadding, 24, LedgerHeader::kSidePadding, 24);
  auto* content = new QWidget;
  auto* cardColumn = new QVBoxLayout(content);
  cardColumn->setContentsMargins(0, 0, 0, 0);
  cardColumn->setSpacing(12);
  stateText_ = new KitLabel(QString(), Step::body, ColorToken::inkSecondary);
  stateText_->setWordWrap(true);
  cardColumn->addWidget(stateText_);
  retry_ = new kit::StyledButton(kit::interfaceText("Try again"), kit::ButtonStyle::secondary);
  retry_->setFocusPolicy(Qt::StrongFocus);
  connect(retry_, &QAbstractButton::clicked, this, [this] { load(); });
  cardColumn->addWidget(retry_, 0, Qt::AlignLeft);
  stateCard_ = new kit::Card(content);
  stateCard_->setObjectName(QStringLiteral("ledgerStateCard"));
  stateColumn->addWidget(stateCard_);
  stateColumn->addStretch(1);
  area_->addWidget(statePage);
  // The pages take all spare width through the stretch of 1. A side pane given to setSidePane() is
  // added behind them in the same row, without a stretch.
  panes_ = new QHBoxLayout;
  panes_->setContentsMargins(0, 0, 0, 0);
  panes_->setSpacing(0);
  panes_->addWidget(area_, 1);
  column->addLayout(panes_, 1);

  selectionBar_ = new LedgerSelectionBar(actions_, kit::kDefaultDensity, this);
  column->addSpacing(8);
  column->addWidget(selectionBar_, 0, Qt::AlignHCenter);
  connect(selectionBar_, &LedgerSelectionBar::presenceChanged, this, [this](bool present) {
    if (callbacks_) {
      present ? callbacks_->chromeAppeared() : callbacks_->chromeDisappeared();
    } else {
      selectionChromeLanded_ = present;
    }
  });

  // The confirmation reads and writes deleting_ through the binding, so requestDelete() has to set
  // that member before it refreshes the confirmation. The last argument finds the row that belongs
  // to an identifier.
  confirmation_ = deleteConfirmation(
      this,
      kit::Binding<std::optional<DeleteRequest>>{
          [this] { return deleting_; },
          [this](std::optional<DeleteRequest> request) { deleting_ = std::move(request); }},
      [this](DeleteRequest request) {
        // The answer goes to the navigator and the lambda captures no view, so the selection can
        // be cleared even if this screen has been closed meanwhile. Deleting a single row from its
        // menu leaves the selection as it is unless the request says it came from the selection.
        deliverTo(&navigator_, store_.deleteTransactions(request.ids),
                  [navigator = &navigator_, request] {
                    if (request.fromSelection) navigator->clearSelection();
                  });
      },
      [this](const Uuid& id) -> std::optional<TransactionRowItem> {
        // The listed rows are searched first, then the newest rows of the store, which may hold
        // one the list does not. Both pass through shownRow(), so the row reads as it does for the
        // chosen account. None is returned when neither holds it.
        const auto named = [&id](const TransactionRowItem& row) { return row.id == id; };
        const std::vector<TransactionRowItem>& listed = orderedRows();
        if (auto at = std::find_if(listed.begin(), listed.end(), named); at != listed.end())
          return shownRow(*at);
        const std::vector<TransactionRowItem>& newest = store_.allRows();
        if (auto at = std::find_if(newest.begin(), newest.end(), named); at != newest.end())
          return shownRow(*at);
        return std::nullopt;
      });

  // The unfiltered list is the newest rows: it takes them as they change,
  // without a read of its own. A filtered or searched one may list older
  // rows, so it reads again after each read of them.
  auto isPaged = [this] {
    return LedgerLoader::pagedFilter(state_.filter, text::trimmed(state_.query)).limit.has_value();
  };
  connect(&store_.ledgerArea(), &LedgerArea::changed, this, [this, isPaged](LedgerChange change) {
    if (change == LedgerChange::allRows && isPaged())
      loader_->take(newestRowsFilter(), store_.allRows());
  });
  connect(&store_.ledgerArea(), &LedgerArea::rowsRead, this, [this, isPaged] {
    if (!isPaged()) load();
  });
  // The opening choice has to wait for the store's accounts and rows, so it is tried at each new
  // revision; openOnInitialChoice() ignores the calls after the first that succeeds. A failed load
  // needs a redraw because state() takes it into account.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision) openOnInitialChoice();
    if (change == SessionChange::didFailToLoad) scheduleRefresh();
  });
  // These four are what book() hands to the title, the header and the balances. No rows are read
  // again, since only the values drawn around them have changed.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::accounts || change == AccountsChange::archivedAccounts ||
        change == AccountsChange::balances || change == AccountsChange::people)
      scheduleRefresh();
  });
  connect(&navigator_, &Navigator::pendingFilterChanged, this,
          [this] { adoptPendingFilter(navigator_.pendingFilter()); });
  connect(&navigator_, &Navigator::selectionChanged, this, [this] { scheduleRefresh(); });

  setAccessibleName(QString::fromStdString(title()));
  // Drawn directly and last: refresh() uses the header, all the pages and the selection bar, so
  // each of them must exist by now.
  refresh();
}

// The sheet lives in the window and not in this view, so it is closed here. It is disconnected
// first, because closing it would otherwise call sheetClosed() on a view that is being destroyed
// and might present the next sheet.
TransactionsView::~TransactionsView() {
  loader_->cancel();
  if (sheet_) {
    sheet_->disconnect(this);
    sheet_->close();
  }
}

// The view state.

void TransactionsView::setQuery(std::string query) {
  // An unchanged search stops here, so a control that writes back the value it has just read
  // starts neither a read nor a redraw.
  if (query == state_.query) return;
  state_.query = std::move(query);
  pruneSelection();
  load();
  scheduleRefresh();
}

void TransactionsView::setFilter(TransactionFilter filter) {
  if (filter == state_.filter) return;
  state_.filter = std::move(filter);
  // The selection is pruned against the rows held at this moment, before the read for the new
  // filter has answered. Rows that drop out with that answer are a matter for takeLoad() and
  // takeListing().
  pruneSelection();
  load();
  scheduleRefresh();
}

// Needs no read: the rows stay the same and only their order changes. rowsVersion_ is therefore
// left alone, and the caches notice the change because they compare the order as well.
void TransactionsView::setSort(LedgerSort sort) {
  if (sort == state_.sort) return;
  state_.sort = sort;
  scheduleRefresh();
}

// Without rows this is a failure or a wait. A failure of the store counts only while the loader is
// idle, so a new attempt shows as loading again. Once there are rows, a whole listing decides
// between empty and full before the rows do.
TransactionsView::State TransactionsView::state() const {
  if (!state_.rows) {
    if (loader_->hasFailed() || (store_.didFailToLoad() && !loader_->isLoading())) {
      return State::failed;
    }
    return State::loading;
  }
  if (state_.listing) return state_.listing->empty() ? State::empty : State::full;
  return state_.rows->empty() ? State::empty : State::full;
}

// The values drawn from the state.

LedgerBook TransactionsView::book() const {
  // Put together anew on each call, so this view has no copy of the accounts to keep up to date. A
  // change of the accounts needs only a redraw.
  return LedgerBook{store_.accounts(), store_.archivedAccounts(), store_.balances(),
                    store_.people()};
}

// Sorting is done once for each pair of row version and order. The reference points into the
// cache, so do not hold it across a change of rows or order: the next call after one replaces the
// vector.
const std::vector<TransactionRowItem>& TransactionsView::orderedRows() const {
  if (!ordered_ || ordered_->rows != rowsVersion_ || ordered_->sort != state_.sort) {
    ordered_ = OrderedRows{rowsVersion_, state_.sort, ledger_screen::orderedRows(state_)};
  }
  return ordered_->ordered;
}

// Gives positions into the listing, first shown first. They sit behind a shared pointer so that
// showListing() can give the same vector to the day list without copying it; a later order makes a
// new vector and leaves the one in use untouched.
const std::vector<std::uint32_t>& TransactionsView::listingOrder() const {
  static const std::vector<std::uint32_t> none;
  if (!state_.listing) return none;
  if (!listingOrder_ || listingOrder_->rows != rowsVersion_ || listingOrder_->sort != state_.sort) {
    listingOrder_ = ListingOrder{rowsVersion_, state_.sort,
                                 std::make_shared<const std::vector<std::uint32_t>>(
                                     orderedPositions(state_.sort, *state_.listing))};
  }
  return *listingOrder_->positions;
}

// A whole listing can hold far more than the rows read, so it is asked when present. Otherwise the
// rows are walked one by one.
bool TransactionsView::isListedID(const Uuid& id) const {
  if (state_.listing) return state_.listing->positionOf(id).has_value();
  for (const TransactionRowItem& row : orderedRows()) {
    if (row.id == id) return true;
  }
  return false;
}

std::vector<Uuid> TransactionsView::listedIDs(const std::set<Uuid>& ids) const {
  std::vector<Uuid> listed;
  if (ids.empty()) return listed;
  if (!state_.listing) {
    // An identifier is taken at its first row only, so a row listed twice still gives one entry in
    // the answer.
    std::set<Uuid> taken;
    for (const TransactionRowItem& row : orderedRows()) {
      if (ids.contains(row.id) && taken.insert(row.id).second) listed.push_back(row.id);
    }
    return listed;
  }
  // By position, then in list order.
  std::vector<std::pair<std::size_t, Uuid>> found;
  const std::vector<std::uint32_t>& order = listingOrder();
  std::vector<std::uint32_t> rank(order.size());
  // Turns the order round, from place to position into position to place. For the order 2, 0, 1
  // the ranks are 1, 2, 0: position 2 comes first and so has rank 0. Each selected identifier then
  // needs one lookup instead of a walk through the list.
  for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<std::uint32_t>(i);
  for (const Uuid& id : ids) {
    if (const auto position = state_.listing->positionOf(id))
      found.emplace_back(rank[*position], id);
  }
  // Pairs compare by rank first, which puts the identifiers in the order on screen. Those the
  // listing does not know were left out above.
  std::sort(found.begin(), found.end());
  for (auto& [at, id] : found) listed.push_back(id);
  return listed;
}

// This and the next few methods pass the current state to the functions of ledger_screen, which
// hold the rules. A change to what is shown for an account belongs there, so that the header, the
// list and the confirmation keep agreeing.
std::optional<Account> TransactionsView::chosenAccount() const {
  return ledger_screen::chosenAccount(state_.filter, book());
}

std::optional<AccountBalanceHistory> TransactionsView::dayBalanceHistory() const {
  return ledger_screen::dayBalanceHistory(state_);
}

std::vector<Account> TransactionsView::headerAccounts() const {
  return ledger_screen::headerAccounts(book(), chosenAccount());
}

std::optional<Money> TransactionsView::currentBalance(const Account& account) const {
  return ledger_screen::currentBalance(account, book());
}

std::string TransactionsView::title() const {
  return ledger_screen::title(state_.filter, chosenAccount());
}

TransactionRowItem TransactionsView::shownRow(const TransactionRowItem& row) const {
  return ledger_screen::shownRow(row, chosenAccount());
}

// The figures come from the whole listing when there is one, else from the rows read so far. The
// balance is that of the chosen account and stays unset when none is chosen.
LedgerHeader::Figures TransactionsView::headerFigures() const {
  const std::optional<Account> chosen = chosenAccount();
  LedgerListFigures list = state_.listing
                               ? ledger_screen::listingFigures(*state_.listing, chosen)
                               : ledger_screen::listFigures(state_, orderedRows(), chosen);
  // The first rows alone: no total until the whole list is read.
  if (state_.listingPending && !state_.listing) {
    list.total.reset();
    list.currencies.clear();
  }
  LedgerHeader::Figures figures;
  figures.total = list.total;
  figures.currencies = list.currencies;
  figures.count = list.count;
  figures.isPage = list.isPage;
  if (chosen) figures.balance = currentBalance(*chosen);
  return figures;
}

// The operations.

void TransactionsView::adoptPendingFilter(const std::optional<TransactionFilter>& pending) {
  // No pending filter means the screen was opened without a request, so the opening choice
  // applies, if it has not been made already.
  if (!pending) {
    openOnInitialChoice();
    return;
  }
  // Set before anything else, so that a later revision of the store cannot replace the requested
  // filter with the opening choice.
  opened_ = true;
  // Copied because the argument may refer to the navigator's own value, which is cleared further
  // down.
  const TransactionFilter filter = *pending;
  const LedgerAccountChoice choice = LedgerAccountChoice::of(filter);
  // The account is remembered only if applying the choice of all accounts leaves an empty filter,
  // that is, if the request was for the account alone. A request for one account and one category,
  // say, does not change what the screen opens on next time.
  if (choice.accountID() && LedgerAccountChoice::all().applied(filter).isEmpty()) remember(choice);
  // A request without a search gives an empty one, so a search left from before does not narrow
  // the rows the request asks for.
  std::string query = navigator_.pendingQuery().value_or(std::string());
  std::optional<AdoptedQuery> adopted;
  if (navigator_.pendingQuery()) {
    adopted =
        AdoptedQuery{*navigator_.pendingQuery(),
                     navigator_.pendingQueryChoice().value_or(ledger_screen::kFullSearchChoice)};
  }
  // Compared before state_ is overwritten; afterwards the two sides would be equal and no read
  // would start.
  const bool changed = filter != state_.filter || query != state_.query;
  state_.filter = filter;
  state_.query = std::move(query);
  state_.adopted = std::move(adopted);
  // Both parts of the pending search are cleared before the filter, because clearing the filter
  // signals a change that enters this method again.
  navigator_.setPendingQuery(std::nullopt);
  navigator_.setPendingQueryChoice(std::nullopt);
  // Runs this again with none, which stops at once: the screen is opened.
  navigator_.setPendingFilter(std::nullopt);
  navigator_.setTransactionDetail(std::nullopt);
  if (changed) {
    pruneSelection();
    load();
  }
  scheduleRefresh();
}

void TransactionsView::openOnInitialChoice() {
  // Runs once, and not before the store has reached revision 1. A pending filter that was adopted
  // earlier also sets opened_ and so takes precedence.
  if (opened_ || store_.revision() < 1) return;
  opened_ = true;
  std::vector<Account> accounts = store_.accounts();
  accounts.insert(accounts.end(), store_.archivedAccounts().begin(),
                  store_.archivedAccounts().end());
  std::optional<std::set<Uuid>> recent;
  // The accounts of the store's first row serve as the recent ones. Without rows there is no value
  // at all, which differs from an empty set.
  if (!store_.allRows().empty()) recent = store_.allRows().front().accountIDs;
  LedgerAccountChoice choice = LedgerAccountChoice::all();
  if (defaults_ != nullptr) {
    try {
      choice = LedgerAccountChoice::initial(accounts, recent, *defaults_);
    } catch (const std::exception&) {
      // The choice is taken; only remembering it failed.
      SystemLog::write(SystemLog::Level::error, kLogCategory, "opening account choice not stored");
    }
  }
  // Goes through the setter, so a choice that leaves the filter as it is starts no read, and any
  // other does.
  setFilter(choice.applied(state_.filter));
}

// Keeps the selected identifiers that are still listed. The navigator is told only of a real
// difference, because each change of its selection schedules another redraw.
void TransactionsView::pruneSelection() {
  const std::set<Uuid>& selection = navigator_.selection();
  if (selection.empty()) return;
  std::set<Uuid> kept;
  if (state_.listing) {
    for (const Uuid& id : selection) {
      if (isListedID(id)) kept.insert(id);
    }
  } else {
    kept = ledger_screen::prunedSelection(selection, orderedRows());
  }
  if (kept != selection) navigator_.setSelection(std::move(kept));
}

void TransactionsView::load() { loader_->load(); }

// Removes from the selection what was listed before and is not now. An identifier that was in
// neither list stays: with A and B before, B and C now, and A and D selected, D remains selected.
void TransactionsView::dropVanished(const std::vector<TransactionRowItem>& before) {
  const std::set<Uuid>& selection = navigator_.selection();
  if (selection.empty() || !state_.rows) return;
  std::set<Uuid> listed;
  for (const TransactionRowItem& row : *state_.rows) listed.insert(row.id);
  std::set<Uuid> kept = selection;
  for (const TransactionRowItem& row : before) {
    if (!listed.contains(row.id)) kept.erase(row.id);
  }
  if (kept != selection) navigator_.setSelection(std::move(kept));
}

// Choosing an account also clears the search. Both are changed here in one step instead of through
// the two setters, so there is one read for the final state and none for a state in between.
void TransactionsView::choose(const LedgerAccountChoice& choice) {
  remember(choice);
  TransactionFilter filter = choice.applied(state_.filter);
  // Worked out before the search is cleared, since a search that was present is reason enough to
  // read again.
  const bool changed = !state_.query.empty() || filter != state_.filter;
  state_.query.clear();
  state_.filter = std::move(filter);
  if (changed) {
    pruneSelection();
    load();
  }
  scheduleRefresh();
}

// Failing to store the choice is logged and goes no further, so the caller still applies it for as
// long as this screen is open.
void TransactionsView::remember(const LedgerAccountChoice& choice) {
  if (defaults_ == nullptr) return;
  try {
    choice.store(*defaults_);
  } catch (const std::exception&) {
    SystemLog::write(SystemLog::Level::error, kLogCategory, "account choice not stored");
  }
}

void TransactionsView::takeLoad() {
  // The old rows are kept aside until the new ones are in place, because dropVanished() needs both
  // to tell what has gone.
  std::optional<std::vector<TransactionRowItem>> before = std::move(state_.rows);
  ReadFor readFor{state_.filter, state_.query};
  // A load always reads the filter and search of the moment it ends with:
  // any change starts another that supersedes it.
  const bool reread = rowsReadFor_ == readFor;
  rowsReadFor_ = std::move(readFor);
  state_.rows = loader_->takeRows();
  state_.history = loader_->history();
  state_.listingPending = loader_->isListing();
  // A list still being read says what vanished once it has come; read
  // again for the same filter and search, its listing before stays shown
  // until then, so the list keeps its place.
  rereadListing_ = reread && state_.listingPending;
  // For another filter or search the old listing must go at once. state() and the lookups prefer a
  // listing to the rows, so they would otherwise go on answering from the earlier list.
  if (!rereadListing_) state_.listing.reset();
  // Raised before the selection bar is refreshed, so that whatever asks for the ordered rows from
  // here on gets the new ones and not the cached ones.
  ++rowsVersion_;
  // The selection is compared only after a second read of the same list. After a change of filter,
  // a row missing from the answer was not necessarily deleted, and with a listing still to come
  // the rows here may be only the first of it.
  if (reread && before && !state_.listingPending) dropVanished(*before);
  // The bar's category change takes the rows listed now.
  selectionBar_->refresh();
  scheduleRefresh();
}

void TransactionsView::takeListing() {
  state_.listing = loader_->listing();
  state_.listingPending = false;
  ++rowsVersion_;
  // Does what takeLoad() put off: once the listing of a repeated read is there, selected
  // identifiers it no longer has are dropped. For a first read of this filter and search the
  // selection is left alone.
  if (rereadListing_) {
    rereadListing_ = false;
    const std::set<Uuid>& selection = navigator_.selection();
    std::set<Uuid> kept;
    for (const Uuid& id : selection) {
      if (isListedID(id)) kept.insert(id);
    }
    if (kept != selection) navigator_.setSelection(std::move(kept));
  }
  selectionBar_->refresh();
  scheduleRefresh();
}

// The requests of the menus and the selection bar.

void TransactionsView::pickPartner(JoinAnchor anchor) {
  // The request is stored before presentSheets() looks at it. If another sheet is open the request
  // simply waits, and sheetClosed() comes back to it.
  joinAnchor_ = anchor;
  presentSheets();
}

void TransactionsView::join(JoinRequest request) {
  joining_ = std::move(request);
  presentSheets();
}

void TransactionsView::requestDelete(DeleteRequest request) {
  deleting_ = std::move(request);
  // The confirmation reads deleting_ through its binding, so this call is what makes the new
  // request appear.
  confirmation_->refresh();
}

kit::SheetHost* TransactionsView::sheet() const { return sheet_.data(); }

void TransactionsView::showFilters() {
  isShowingFilters_ = true;
  presentSheets();
}

void TransactionsView::presentSheets() {
  // One sheet at a time. Requests are served in the order join, partner, filters, so a join asked
  // for while the filters are open is shown as soon as they close.
  if (sheet_) return;
  if (joining_) {
    shownSheet_ = Sheet::join;
    Navigator* navigator = &navigator_;
    CofferStore* store = &store_;
    // Runs after the join has been written, possibly much later, so it holds the navigator through
    // a guarded pointer. The draft is queued and not opened here, because the join sheet is still
    // on screen; a null draft queues nothing.
    auto handOff = [navigator = QPointer<Navigator>(navigator), store](const Uuid& mergedID) {
      return deliverTo(navigator.data(), Navigator::editTransaction(mergedID, *store),
                       [navigator](Navigator::DraftPointer draft) {
                         if (draft) navigator->queueNext(Navigator::EditorRequest{draft});
                       });
    };
    present(new MergeTransactionsView(store_, joining_->ids, handOff), true);
  } else if (joinAnchor_) {
    shownSheet_ = Sheet::partner;
    present(
        new MergePartnerPicker(store_, joinAnchor_->id,
                               [this](std::vector<Uuid> ids) { pendingJoin_ = std::move(ids); }),
        true);
  } else if (isShowingFilters_) {
    shownSheet_ = Sheet::filters;
    present(new LedgerFilterView(
                store_, kit::Binding<TransactionFilter>{
                            [this] { return state_.filter; },
                            [this](TransactionFilter filter) { setFilter(std::move(filter)); }}),
            false);
  }
}

void TransactionsView::present(QWidget* content, bool forwarding) {
  // The window is the parent, so the sheet belongs to the whole window and not just to the area of
  // this view.
  sheet_ = new kit::SheetHost(content, window());
  if (forwarding) {
    // The partner and join sheets are given this view's setting for hidden amounts, since both are
    // shown from a ledger that may be hiding them.
    sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  } else {
    sheet_->sheetChrome();
  }
  // Connected before the sheet is presented, so that its end is noticed however soon it comes.
  connect(sheet_, &QDialog::finished, this, [this] { sheetClosed(); });
  sheet_->present();
}

// The kind of sheet is noted and both members are cleared first, because presentSheets() does
// nothing while sheet_ is set. Each case then drops the request it served; left in place, it would
// open the same sheet again at the end of this method.
void TransactionsView::sheetClosed() {
  const Sheet closed = shownSheet_;
  shownSheet_ = Sheet::none;
  sheet_.clear();
  switch (closed) {
    case Sheet::filters:
      isShowingFilters_ = false;
      break;
    case Sheet::partner:
      joinAnchor_.reset();
      // Empty when the picker was closed without a choice, and then no join follows. Otherwise the
      // choice becomes the join request that the call at the end presents.
      if (!pendingJoin_.empty()) {
        joining_ = JoinRequest::make(std::move(pendingJoin_));
        pendingJoin_.clear();
      }
      break;
    case Sheet::join:
      joining_.reset();
      // Opens what the join sheet queued for the editor. This has to wait until now, when the join
      // sheet has closed.
      navigator_.presentNext(store_);
      break;
    case Sheet::none:
      break;
  }
  presentSheets();
}

// Drawing.

void TransactionsView::scheduleRefresh() { refreshCall_.schedule(); }

void TransactionsView::refresh() {
  refreshCall_.done();
  const std::optional<Account> chosen = chosenAccount();
  const std::string shownTitle = title();
  setWindowTitle(QString::fromStdString(shownTitle));
  setAccessibleName(QString::fromStdString(shownTitle));

  header_->setAccounts(headerAccounts());
  header_->setFigures(headerFigures());
  // No count while nothing has been read: not a ledger of none.
  header_->countFigureWidget()->setVisible(state_.rows.has_value() &&
                                           (!state_.listingPending || state_.listing));
  // An empty function stands for no action, so the header gets one whenever no single account is
  // chosen. Both actions are set at each redraw and so carry the account as it is now.
  header_->setEditAccount(chosen ? LedgerHeader::editAccountAction(navigator_, store_, *chosen)
                                 : std::function<void()>());
  header_->setReconcileAccount(chosen ? LedgerHeader::reconcileAction(navigator_, *chosen)
                                      : std::function<void()>());
  HeaderValues values{state_.filter, state_.query, state_.sort};
  // The header's own controls are refreshed only when the filter, search or order differs from
  // what it last showed. Redraws for rows, balances or the selection leave them alone.
  if (headerShown_ != values) {
    headerShown_ = std::move(values);
    header_->refresh();
  }

  // Each page is filled before it is brought to the front, so the stack does not show its old
  // content first.
  switch (state()) {
    case State::full:
      showList();
      area_->setCurrentWidget(dayList_);
      break;
    case State::empty:
      showEmptyList();
      area_->setCurrentWidget(emptyList_);
      break;
    case State::loading:
    case State::failed:
      showState();
      area_->setCurrentWidget(stateCard_->parentWidget());
      break;
  }
  // Comes after the page is chosen, because the focus order depends on the state and on which
  // items of the selection bar are visible.
  chainFocus();
}

void TransactionsView::showList() {
  const std::optional<Account> chosen = chosenAccount();
  const std::optional<AccountBalanceHistory> days = dayBalanceHistory();
  // The key names all that calls for a new list: the rows, their order, the chosen account and
  // whether there are day balances. If it matches, nothing is touched, and a redraw caused by the
  // selection costs the list nothing.
  const ListKey key{rowsVersion_, state_.sort,
                    chosen ? std::optional<Uuid>(chosen->id) : std::nullopt, days.has_value()};
  if (listShown_ == key) return;
  // A listing is handed over whole. The line by line update below is for plain rows, where the old
  // and new lines can be compared directly.
  if (state_.listing) {
    showListing(chosen, days);
    listShown_ = key;
    listRead_ = HeaderValues{state_.filter, state_.query, state_.sort};
    return;
  }
  HeaderValues read{state_.filter, state_.query, state_.sort};
  // Only the rows of the same list changed (a transaction saved, edited or
  // deleted): the list is told line by line and keeps its place. Rows read
  // for another filter, search, order or account reset it.
  const bool sameList = listShown_ && listRead_ == read && listShown_->account == key.account &&
                        listShown_->dayBalances == key.dayBalances;
  listRead_ = std::move(read);
  // A list that is empty now has no place to keep, so it takes the full path below even when the
  // filter, search and order are unchanged.
  if (sameList && !dayList_->content().rows().empty()) {
    listShown_ = key;
    std::optional<LedgerDayRows::DayBalance> balance;
    if (days) balance = LedgerScreenCallbacks::dayBalance(*days);
    dayList_->updateRows(orderedRows(), std::move(balance));
    return;
  }
  listShown_ = key;
  // Emptied first: each setter below tells the view that every line changed,
  // which over a full list measures every row again.
  const bool grouped = groupsByDay(state_.sort);
  if (!dayList_->content().rows().empty()) dayList_->setRows({}, grouped);
  // The account and the balances are set while the list is empty and the rows come last, so the
  // lines are built once, with their final look.
  showAccountChoice(chosen, days);
  dayList_->setRows(orderedRows(), grouped);
}

void TransactionsView::showAccountChoice(const std::optional<Account>& chosen,
                                         const std::optional<AccountBalanceHistory>& days) {
  // With one account chosen its name would be the same on every row, so it is shown only when none
  // is. The row function captures its own copy of the account, because the list may call it long
  // after this method has returned.
  dayList_->setShowsAccounts(!chosen);
  dayList_->setShown(
      [chosen](const TransactionRowItem& row) { return ledger_screen::shownRow(row, chosen); });
  if (days) {
    dayList_->setDayBalance(LedgerScreenCallbacks::dayBalance(*days));
  } else {
    dayList_->setDayBalance(std::nullopt);
  }
}

void TransactionsView::showListing(const std::optional<Account>& chosen,
                                   const std::optional<AccountBalanceHistory>& days) {
  showAccountChoice(chosen, days);
  // Each listing shown gets its own number, and a fetch keeps the one it was made for. An answer
  // fetched for number 4 that arrives when 5 is on screen is dropped, so it cannot fill lines of a
  // different list.
  const std::uint64_t shown = ++listingShown_;
  // A row read for a listing shown no longer, or for a screen gone, is dropped.
  auto fetch = [this, shown](std::vector<Uuid> ids) {
    deliverTo(this, store_.rowsWithIDs(std::move(ids)),
              [this, shown](std::optional<std::vector<TransactionRowItem>> rows) {
                if (!rows || shown != listingShown_) return;
                dayList_->takeFetched(std::move(*rows));
              });
  };
  // Called for its effect: it brings listingOrder_ up to date, so that the shared positions passed
  // on below belong to this listing and this order.
  listingOrder();
  LedgerDayRows::Order order = state_.listing && listingOrder_
                                   ? listingOrder_->positions
                                   : std::make_shared<const std::vector<std::uint32_t>>();
  // The rows already read are handed over with the listing; the rest are asked for through the
  // fetch function by identifier.
  dayList_->setListing(state_.listing, std::move(order), groupsByDay(state_.sort),
                       state_.rows ? *state_.rows : std::vector<TransactionRowItem>(),
                       std::move(fetch));
}

void TransactionsView::showEmptyList() {
  // The version of the rows is part of the key because the texts of an empty list can depend on
  // more than the filter, for example on the history that came with the last read.
  auto key = std::make_pair(HeaderValues{state_.filter, state_.query, state_.sort}, rowsVersion_);
  if (emptyShown_ == key) return;
  emptyShown_ = std::move(key);
  emptyList_->refresh();
}

// Loading and failure share this card. The button for another try is shown only after a failure,
// and the accessible name follows the text so that both say the same.
void TransactionsView::showState() {
  const bool failed = state() == State::failed;
  stateText_->setText(
      kit::interfaceText(failed ? "The transactions could not be read." : "Loading…"));
  stateCard_->setAccessibleName(stateText_->text());
  retry_->setVisible(failed);
}

void TransactionsView::setMenuPresenter(kit::MenuPresenter& presenter) {
  header_->setMenuPresenter(presenter);
  dayList_->setMenuPresenter(presenter);
  selectionBar_->setMenuPresenter(presenter);
}

// The order on screen: the header, the page shown, then the selection bar. While loading there is
// nothing to focus between header and bar, so that state adds nothing.
std::vector<QWidget*> TransactionsView::focusOrder() const {
  std::vector<QWidget*> order = header_->focusOrder();
  switch (state()) {
    case State::full:
      order.push_back(dayList_->view());
      break;
    case State::failed:
      order.push_back(retry_);
      break;
    case State::empty: {
      const std::vector<QWidget*> empty = emptyList_->focusOrder();
      order.insert(order.end(), empty.begin(), empty.end());
      break;
    }
    case State::loading:
      break;
  }
  if (selectionBar_->isPresent()) {
    for (QWidget* item : selectionBar_->items()) {
      // Visibility is asked relative to this view. An item counts even when the window itself is
      // not on screen yet, so the order is already right before the first show.
      if (item->isVisibleTo(this)) order.push_back(item);
    }
  }
  return order;
}

void TransactionsView::chainFocus() {
  const std::vector<QWidget*> order = focusOrder();
  // Links neighbours in pairs: for a, b, c it sets a before b, then b before c. With fewer than
  // two widgets the loop does not run.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TransactionsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored. They are not a new visit to this screen, so they neither adopt a filter nor read the
  // rows again.
  if (event->spontaneous()) return;
  // The filter is adopted before the read, so that the rows are read for the request that led
  // here. The read runs even if the request changed nothing, because the ledger may have changed
  // while the screen was hidden.
  adoptPendingFilter(navigator_.pendingFilter());
  load();
}

void TransactionsView::setSidePane(QWidget* pane) {
  // The old pane is deleted from the event loop, so it may itself be the one whose signal led
  // here. Null removes the pane and puts nothing in its place; a new pane belongs to this view
  // once it is in the layout.
  if (sidePane_ != nullptr) sidePane_->deleteLater();
  sidePane_ = pane;
  if (pane != nullptr) panes_->addWidget(pane);
}

void addLedgerPlace(PlacePages& pages) {
  pages.add(Destination::transactions, [](const PageObjects& objects) -> QWidget* {
    // Without a store or a navigator no screen can be made, and null says so. The user defaults
    // may be absent: the screen then works but remembers no account choice.
    if (objects.store == nullptr || objects.navigator == nullptr) return nullptr;
    return new TransactionsView(*objects.store, *objects.navigator, objects.store->userDefaults());
  });
}

}  // namespace coffer
