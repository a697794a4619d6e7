/*
 * Gives the screen's pieces two ways to call back: methods that go through this object, and
 * actions that carry copies of the bindings and so keep working after it is gone. Both ways of
 * showing every account end in the static widen. The day balance functions hold no state: one
 * decides whether a history fits the list, another wraps a history for lookup by date.
 */
#include "app/ledger/ledger_screen_callbacks.h"

#include <utility>

#include "app/ledger/ledger_account_choice.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

LedgerScreenCallbacks::LedgerScreenCallbacks(Cells cells, UserDefaults& defaults)
    : cells_(std::move(cells)), defaults_(defaults) {}

void LedgerScreenCallbacks::widen(Cells cells, UserDefaults& defaults) {
  const LedgerAccountChoice all = LedgerAccountChoice::all();
  try {
    all.store(defaults);
  } catch (const UserDefaultsError&) {
    // Kept in memory for this run; the screen still shows every account.
    SystemLog::write(SystemLog::Level::error, "ledger", "ledger opening choice not stored");
  }
  // The filter is read only after the query is set, so whatever the query's setter changes in the
  // filter is carried into the new one.
  cells.query.set(std::string());
  cells.filter.set(all.applied(cells.filter.get()));
}

void LedgerScreenCallbacks::showAll() const { widen(cells_, defaults_); }

void LedgerScreenCallbacks::chromeAppeared() const { cells_.selectionChromeLanded.set(true); }

void LedgerScreenCallbacks::chromeDisappeared() const { cells_.selectionChromeLanded.set(false); }

std::function<void()> LedgerScreenCallbacks::showAllAction() const {
  // Captured by address: capturing the reference member by value would copy the defaults object
  // itself.
  return [cells = cells_, defaults = &defaults_] { widen(cells, *defaults); };
}

std::function<void()> LedgerScreenCallbacks::appearAction() const {
  return [landed = cells_.selectionChromeLanded] { landed.set(true); };
}

std::function<void()> LedgerScreenCallbacks::disappearAction() const {
  return [landed = cells_.selectionChromeLanded] { landed.set(false); };
}

LedgerScreenCallbacks::DayBalance LedgerScreenCallbacks::dayBalance(AccountBalanceHistory history) {
  return [history = std::move(history)](const CalendarDate& date) -> std::optional<Money> {
    return history.balance(date);
  };
}

std::optional<AccountBalanceHistory> LedgerScreenCallbacks::dayBalanceHistory(
    const std::string& query, LedgerSort sort, const TransactionFilter& filter,
    const std::optional<AccountBalanceHistory>& history) {
  if (!givesDayBalances(query, sort, filter, history)) return std::nullopt;
  return history;
}

bool LedgerScreenCallbacks::givesDayBalances(const std::string& query, LedgerSort sort,
                                             const TransactionFilter& filter,
                                             const std::optional<AccountBalanceHistory>& history) {
  if (!query.empty() || !groupsByDay(sort) || !history) return false;
  const auto account = filter.plainAccountID();
  // While the filter already names account B and the loaded history is still A's, this is false,
  // so B's days do not show A's balances.
  return account && history->accountID == *account;
}

}  // namespace coffer
