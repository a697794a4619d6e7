// What the ledger's list area shows while no row is listed: the row of
// filter chips, the balance header of the one account the filter names (the
// only place that header is made), and a message that tells an empty ledger
// from a search that found nothing and from filters that leave nothing. The
// message has no buttons: filters are taken off on the chips above it, and
// the search text in the header's search field.
//
// How the screen places it: in place of the day list while its ordered rows
// are empty, made with getters of its own `query`, `sort` and `history`
// cells, a binding to its `filter`, and the show-all callback
// (LedgerScreenCallbacks::showAllAction()); after any of those cells
// changes (or a load brings a history) it calls refresh(). The list keeps no
// state of its own.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/density_motion.h"
#include "app/ledger/ledger_balance_header.h"
#include "app/ledger/ledger_sort.h"
#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/search/transaction_filter.h"

class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class LedgerFilterChips;

namespace kit {
class EdgeFade;
class EmptyState;
}  // namespace kit

class LedgerEmptyList : public QWidget {
  Q_OBJECT

 public:
  // The screen's state, read at every refresh.
  struct Inputs {
    // The search text as typed, not trimmed.
    std::function<std::string()> query;
    // The chips write it back without the clause they stand for.
    kit::Binding<TransactionFilter> filter;
    std::function<LedgerSort()> sort;
    // The balance history loaded with the rows, if any.
    std::function<std::optional<AccountBalanceHistory>()> history;
    // The balance header's "All".
    std::function<void()> showAll;
  };

  // `store` gives today and names the chips; it outlives the list.
  LedgerEmptyList(Inputs inputs, CofferStore& store, kit::Density density = kit::kDefaultDensity,
                  QWidget* parent = nullptr);

  // Builds the rows again from the screen's state.
  void refresh();
  void setDensity(kit::Density density);

  struct Message {
    std::string title;
    std::string message;
    friend bool operator==(const Message&, const Message&) = default;
  };
  // In the interface language: a search text (spaces count) wins over the
  // filter, and an empty filter means an empty ledger.
  static Message message(const std::string& query, const TransactionFilter& filter);
  // What the balance header is made with, while the filter names one
  // account (and excludes none); else none.
  static std::optional<LedgerBalanceHeaderHost::Inputs> headerInputs(
      const std::string& query, const TransactionFilter& filter, LedgerSort sort,
      const std::optional<AccountBalanceHistory>& history, const CalendarDate& today,
      std::function<void()> showAll);

  // The side inset of the chips and the message, and the list's top and
  // bottom margin: 24 compact, 20 comfortable.
  static int inset(kit::Density density) noexcept;

  LedgerFilterChips* filterChips() const noexcept { return chips_; }
  // Null while the filter does not name one account.
  LedgerBalanceHeaderHost* headerHost() const noexcept { return host_; }
  kit::EmptyState* emptyState() const noexcept { return empty_; }
  QScrollArea* scrollArea() const noexcept { return scroll_; }
  kit::EdgeFade* edgeFade() const noexcept { return fade_; }
  // The controls in the order Tab visits them: the chips, then "All".
  std::vector<QWidget*> focusOrder() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void showMessage(const std::string& query, const TransactionFilter& filter);
  void placeFade();

  Inputs inputs_;
  CofferStore& store_;
  kit::Density density_;
  QScrollArea* scroll_;
  QVBoxLayout* rows_;
  QWidget* chipsRow_;
  LedgerFilterChips* chips_;
  LedgerBalanceHeaderHost* host_ = nullptr;
  kit::EmptyState* empty_;
  kit::EdgeFade* fade_;
};

}  // namespace coffer
