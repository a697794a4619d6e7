// What the transactions screen hands its pieces to call back: the balance
// header's "All" (back to every account), the day list's balance at the end
// of a day, and the selection bar's arrival and departure.
//
// How the screen places them: it keeps one LedgerScreenCallbacks made over
// bindings to its own `query`, `filter` and `selectionChromeLanded` cells
// (their setters run the screen's own reactions: trimming the selection and
// loading again) and the user defaults; it hands `showAllAction()` to
// LedgerEmptyList::Inputs::showAll, `dayBalance(H)` to
// LedgerDayList::setDayBalance while `dayBalanceHistory(...)` gives a
// history H (none otherwise), and `appearAction()` / `disappearAction()` to
// the selection bar as it comes on screen and leaves it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/kit/choice_menu.h"
#include "app/ledger/ledger_sort.h"
#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/search/transaction_filter.h"

namespace coffer {

class UserDefaults;

class LedgerScreenCallbacks {
 public:
  // The screen's cells, reached through bindings: every call reads their
  // values now and its writes reach the screen.
  struct Cells {
    kit::Binding<std::string> query;
    kit::Binding<TransactionFilter> filter;
    kit::Binding<bool> selectionChromeLanded;
  };
  using DayBalance = std::function<std::optional<Money>(const CalendarDate&)>;

  // `defaults` outlives the callbacks and every action made from them.
  LedgerScreenCallbacks(Cells cells, UserDefaults& defaults);

  // Remembers "all" as the account the ledger opens on, empties the search
  // text and empties the filter's account clauses, in that order; every
  // other clause stays. A choice that cannot be written is logged and the
  // screen is widened all the same.
  void showAll() const;
  // Sets `selectionChromeLanded` true, or false; nothing else.
  void chromeAppeared() const;
  void chromeDisappeared() const;

  // The same as actions that hold the cells, not this object.
  std::function<void()> showAllAction() const;
  std::function<void()> appearAction() const;
  std::function<void()> disappearAction() const;

  // For a date, the balance at the end of the last recorded day on or before
  // it in `history` (a copy taken now), or the opening balance when there is
  // none; always present.
  static DayBalance dayBalance(AccountBalanceHistory history);

  // The history whose day balances the day list shows: `history` when the
  // search text is empty (as typed), the order is by date, the filter names
  // one account and at most a date window besides, and the history is that
  // account's; else none.
  static std::optional<AccountBalanceHistory> dayBalanceHistory(
      const std::string& query, LedgerSort sort, const TransactionFilter& filter,
      const std::optional<AccountBalanceHistory>& history);
  // Whether that history is there, without copying it.
  static bool givesDayBalances(const std::string& query, LedgerSort sort,
                               const TransactionFilter& filter,
                               const std::optional<AccountBalanceHistory>& history);

 private:
  // Takes its own copy of the cells: the action that calls it may be
  // replaced while it runs (the screen redraws on the first write).
  static void widen(Cells cells, UserDefaults& defaults);

  Cells cells_;
  UserDefaults& defaults_;
};

}  // namespace coffer
