// The transactions screen, the page of the place "Transactions": the ledger
// header over the day list (or, with no row to list, the empty ledger
// list), the selection bar while rows are selected, and the sheets the
// screen opens: the filter sheet, the join partner picker, the join sheet
// and the delete confirmation. It keeps its own view state (search text,
// filter, order, the rows of its last load and the balance history of the
// one account it shows) and loads its rows itself (LedgerLoader). It takes
// over a filter or a search the navigator hands it, else opens on the
// remembered account choice once the app model has data. Opening a row
// (double-click, Return) opens it in the editor.
//
// Placed by the place registry: addLedgerPlace(pages).
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/kit/destructive_confirmation.h"  // completes DeleteConfirmation::alert()
#include "app/ledger/delete_confirmation.h"
#include "app/ledger/ledger_actions.h"
#include "app/ledger/ledger_empty_list.h"
#include "app/ledger/ledger_header.h"
#include "app/ledger/ledger_loader.h"
#include "app/ledger/ledger_screen_callbacks.h"
#include "app/ledger/ledger_screen_values.h"
#include "app/support/coalesced_call.h"

class QStackedWidget;

class QHBoxLayout;

namespace coffer {

class CofferStore;
class LedgerDayList;
class LedgerSelectionBar;
class Navigator;
class PlacePages;
class UserDefaults;

namespace kit {
class KitLabel;
class MenuPresenter;
class SheetHost;
class StyledButton;
}  // namespace kit

class TransactionsView : public QWidget {
  Q_OBJECT

 public:
  // What the list area shows: nothing loaded yet, the last load failed with
  // nothing to show, no row, rows.
  enum class State { loading, failed, empty, full };

  // `defaults` (may be null: nothing remembered) keeps the account choice
  // the ledger opens on; `source` the app model's reads (the app model's
  // own unless given).
  TransactionsView(CofferStore& store, Navigator& navigator, UserDefaults* defaults,
                   QWidget* parent = nullptr);
  TransactionsView(CofferStore& store, Navigator& navigator, UserDefaults* defaults,
                   LedgerLoader::Source source, QWidget* parent = nullptr);
  ~TransactionsView() override;

  // The view state. A change of filter or search text prunes the selection
  // and loads; a change of order redraws.
  const std::string& query() const noexcept { return state_.query; }
  void setQuery(std::string query);
  const TransactionFilter& filter() const noexcept { return state_.filter; }
  void setFilter(TransactionFilter filter);
  LedgerSort sort() const noexcept { return state_.sort; }
  void setSort(LedgerSort sort);
  const std::optional<AdoptedQuery>& adopted() const noexcept { return state_.adopted; }
  const std::optional<std::vector<TransactionRowItem>>& rows() const noexcept {
    return state_.rows;
  }
  const std::optional<AccountBalanceHistory>& history() const noexcept { return state_.history; }
  // The whole list, lean, when the rows are only its first part (none
  // while it is read, and when the rows are the whole list).
  const std::shared_ptr<const LedgerListing>& listing() const noexcept { return state_.listing; }
  // Every row the list holds has been counted and its figures read.
  bool isListed() const { return state_.rows.has_value() && !state_.listingPending; }
  // The rows the list holds.
  std::size_t listedCount() const {
    if (state_.listing) return state_.listing->size();
    return state_.rows ? state_.rows->size() : 0;
  }
  // The listing's positions in the order shown; empty without a listing.
  const std::vector<std::uint32_t>& listingOrder() const;
  // The screen has taken its opening scope.
  bool isOpened() const noexcept { return opened_; }
  State state() const;

  // The values drawn from the state.
  // Ordered once per load and order.
  const std::vector<TransactionRowItem>& orderedRows() const;
  std::optional<Account> chosenAccount() const;
  std::optional<AccountBalanceHistory> dayBalanceHistory() const;
  std::vector<Account> headerAccounts() const;
  std::optional<Money> currentBalance(const Account& account) const;
  std::string title() const;
  TransactionRowItem shownRow(const TransactionRowItem& row) const;
  LedgerHeader::Figures headerFigures() const;

  // Takes over the navigator's pending filter and search text, or opens on
  // the remembered choice when there is none.
  void adoptPendingFilter(const std::optional<TransactionFilter>& pending);
  // The remembered account choice, once per screen, after the app model's
  // first load.
  void openOnInitialChoice();
  // Drops from the navigator's selection the ids the list does not show.
  void pruneSelection();
  void load();

  // The requests the row menus and the selection bar make.
  void pickPartner(JoinAnchor anchor);
  void join(JoinRequest request);
  void requestDelete(DeleteRequest request);
  void showFilters();
  const std::optional<JoinAnchor>& joinAnchor() const noexcept { return joinAnchor_; }
  const std::optional<JoinRequest>& joining() const noexcept { return joining_; }
  const std::optional<DeleteRequest>& deleting() const noexcept { return deleting_; }
  bool isShowingFilters() const noexcept { return isShowingFilters_; }
  // The sheet up now, if any.
  kit::SheetHost* sheet() const;

  // Draws everything again from the state now (it does so by itself after a
  // change, once the event loop turns).
  void refresh();
  void setMenuPresenter(kit::MenuPresenter& presenter);

  LedgerHeader* header() const noexcept { return header_; }
  LedgerDayList* dayList() const noexcept { return dayList_; }
  LedgerEmptyList* emptyList() const noexcept { return emptyList_; }
  // Shows itself while the navigator's selection holds something.
  LedgerSelectionBar* selectionBar() const noexcept { return selectionBar_; }
  // Puts `pane` beside the list (the transaction detail's, from the shell);
  // the view takes it.
  void setSidePane(QWidget* pane);
  QWidget* sidePane() const noexcept { return sidePane_; }
  // The selection bar is on screen.
  bool isSelectionChromeLanded() const noexcept { return selectionChromeLanded_; }
  const LedgerActions& actions() const noexcept { return actions_; }
  // The card of the loading and failed states.
  QWidget* stateCard() const noexcept { return stateCard_; }
  kit::KitLabel* stateText() const noexcept { return stateText_; }
  // Visible only in the failed state.
  kit::StyledButton* retryButton() const noexcept { return retry_; }
  DeleteConfirmation* confirmation() const noexcept { return confirmation_; }
  LedgerLoader& loader() noexcept { return *loader_; }
  // The controls in the order Tab visits them.
  std::vector<QWidget*> focusOrder() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void scheduleRefresh();
  void takeLoad();
  void takeListing();
  // Of `ids`, those listed, in list order.
  std::vector<Uuid> listedIDs(const std::set<Uuid>& ids) const;
  bool isListedID(const Uuid& id) const;
  // After the same filter and search were read again (a committed write):
  // drops from the selection the rows that were listed and are gone.
  void dropVanished(const std::vector<TransactionRowItem>& before);
  void showList();
  // The rows of one account or of all, with the chosen account's day balances.
  void showAccountChoice(const std::optional<Account>& chosen,
                         const std::optional<AccountBalanceHistory>& days);
  void showListing(const std::optional<Account>& chosen,
                   const std::optional<AccountBalanceHistory>& days);
  void showEmptyList();
  void showState();
  void chainFocus();
  void presentSheets();
  void present(QWidget* content, bool forwarding);
  void sheetClosed();
  void choose(const LedgerAccountChoice& choice);
  void remember(const LedgerAccountChoice& choice);
  LedgerBook book() const;

  CofferStore& store_;
  Navigator& navigator_;
  UserDefaults* defaults_;
  LedgerScreenState state_;
  bool opened_ = false;
  bool isShowingFilters_ = false;
  std::optional<JoinAnchor> joinAnchor_;
  std::optional<JoinRequest> joining_;
  std::vector<Uuid> pendingJoin_;
  std::optional<DeleteRequest> deleting_;
  bool selectionChromeLanded_ = false;
  // Over the screen's own cells; none without user defaults.
  std::optional<LedgerScreenCallbacks> callbacks_;
  CoalescedCall refreshCall_{this, [this] { refresh(); }};
  // Advanced by every load that wrote rows.
  std::uint64_t rowsVersion_ = 0;

  // What the header and the day list were last drawn from, so that a
  // redraw leaves alone what did not change.
  struct HeaderValues {
    TransactionFilter filter;
    std::string query;
    LedgerSort sort = LedgerSort::dateDescending;
    friend bool operator==(const HeaderValues&, const HeaderValues&) = default;
  };
  struct ListKey {
    std::uint64_t rows = 0;
    LedgerSort sort = LedgerSort::dateDescending;
    std::optional<Uuid> account;
    bool dayBalances = false;
    friend bool operator==(const ListKey&, const ListKey&) = default;
  };
  std::optional<HeaderValues> headerShown_;
  std::optional<ListKey> listShown_;
  // The filter, search and order the list's rows were read for.
  std::optional<HeaderValues> listRead_;
  // The filter and search the loaded rows were read for.
  using ReadFor = std::pair<TransactionFilter, std::string>;
  std::optional<ReadFor> rowsReadFor_;
  std::optional<std::pair<HeaderValues, std::uint64_t>> emptyShown_;
  struct OrderedRows {
    std::uint64_t rows = 0;
    LedgerSort sort = LedgerSort::dateDescending;
    std::vector<TransactionRowItem> ordered;
  };
  mutable std::optional<OrderedRows> ordered_;
  struct ListingOrder {
    std::uint64_t rows = 0;
    LedgerSort sort = LedgerSort::dateDescending;
    // Shared with the list, which draws in this order.
    std::shared_ptr<const std::vector<std::uint32_t>> positions;
  };
  mutable std::optional<ListingOrder> listingOrder_;
  // Advanced by every listing handed to the list: a late row read for an
  // earlier one is dropped.
  std::uint64_t listingShown_ = 0;
  // The rows written were read again for the same list, whose listing is
  // still to come.
  bool rereadListing_ = false;

  LedgerActions actions_;
  LedgerLoader* loader_;
  LedgerHeader* header_ = nullptr;
  QStackedWidget* area_ = nullptr;
  LedgerDayList* dayList_ = nullptr;
  LedgerEmptyList* emptyList_ = nullptr;
  LedgerSelectionBar* selectionBar_ = nullptr;
  QHBoxLayout* panes_ = nullptr;
  QWidget* sidePane_ = nullptr;
  QWidget* stateCard_ = nullptr;
  kit::KitLabel* stateText_ = nullptr;
  kit::StyledButton* retry_ = nullptr;
  DeleteConfirmation* confirmation_ = nullptr;
  QPointer<kit::SheetHost> sheet_;
  // Which sheet is up.
  enum class Sheet { none, filters, partner, join };
  Sheet shownSheet_ = Sheet::none;
};

// Gives the place "Transactions" its page.
void addLedgerPlace(PlacePages& pages);

}  // namespace coffer
