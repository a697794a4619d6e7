// What the transactions screen works out from its state each time it is
// drawn: the rows in their order, the one account the filter narrows to,
// the title, the header's figures, the history whose day balances the list
// shows and each row as the list draws it. No Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ledger/ledger_sort.h"
#include "app/model/ledger_area.h"
#include "app/model/transaction_row_item.h"
#include "core/accounts/account.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/search/search_results.h"
#include "core/search/transaction_filter.h"

namespace coffer {

// A search text handed over by the navigator with the choice it came with.
struct AdoptedQuery {
  std::string text;
  SearchChoice choice;
  friend bool operator==(const AdoptedQuery&, const AdoptedQuery&) = default;
};

// The screen's own state that its values are drawn from.
struct LedgerScreenState {
  std::string query;
  std::optional<AdoptedQuery> adopted;
  TransactionFilter filter;
  // None until the first load has finished.
  std::optional<std::vector<TransactionRowItem>> rows;
  // The whole list, lean, when `rows` are its first part alone; and whether
  // it is still being read.
  std::shared_ptr<const LedgerListing> listing;
  bool listingPending = false;
  LedgerSort sort = LedgerSort::dateDescending;
  std::optional<AccountBalanceHistory> history;
};

// The accounts the values look the chosen one up in.
struct LedgerBook {
  const std::vector<Account>& accounts;
  const std::vector<Account>& archivedAccounts;
  const std::vector<AccountBalance>& balances;
  const std::vector<AccountBalance>& people;
};

// The header's figures other than the balance.
struct LedgerListFigures {
  std::optional<Money> total;
  // The currencies of the counted amounts when there are several: no total.
  CurrencyCodeSet currencies;
  std::int64_t count = 0;
  bool isPage = false;
  friend bool operator==(const LedgerListFigures&, const LedgerListFigures&) = default;
};

namespace ledger_screen {

// With no filter and no search the list holds the most recent this many.
inline constexpr std::int64_t kPageLimit = LedgerArea::kNewestRowCount;

// Amount, words and window all read from the search text.
inline constexpr SearchChoice kFullSearchChoice{.amount = true, .words = true, .window = true};

// The rows (none counts as empty) in the state's order.
std::vector<TransactionRowItem> orderedRows(const LedgerScreenState& state);

// The one account the filter includes (and none excluded), found among the
// accounts and then the archived ones; none without one or when neither
// holds it.
std::optional<Account> chosenAccount(const TransactionFilter& filter, const LedgerBook& book);

// The loaded history while the list may show day balances: no search text
// (not trimmed), a date order, a filter on one account and nothing else but
// a window, and a history of that account.
std::optional<AccountBalanceHistory> dayBalanceHistory(const LedgerScreenState& state);

// The accounts of the header's menu: the book's, with an archived chosen
// account appended.
std::vector<Account> headerAccounts(const LedgerBook& book, const std::optional<Account>& chosen);

// The current balance of the account, from the ordinary accounts and then
// the people.
std::optional<Money> currentBalance(const Account& account, const LedgerBook& book);

// "Transactions", "Several accounts" or the chosen account's name.
std::string title(const TransactionFilter& filter, const std::optional<Account>& chosen);

// The row with its movement on the chosen account as its amount.
TransactionRowItem shownRow(const TransactionRowItem& row, const std::optional<Account>& chosen);

// The count, whether the list is the most recent page and the shown total
// (none for a page, for no counted row and for mixed currencies). Across
// accounts transfers are not counted in the total.
LedgerListFigures listFigures(const LedgerScreenState& state,
                              const std::vector<TransactionRowItem>& ordered,
                              const std::optional<Account>& chosen);

// The same figures of a list held as a listing, from its lean rows: its
// movements on the chosen account (when it holds them), else its amounts
// without transfers.
LedgerListFigures listingFigures(const LedgerListing& listing,
                                 const std::optional<Account>& chosen);

// The selection without the ids the list does not show; unchanged when
// empty.
std::set<Uuid> prunedSelection(const std::set<Uuid>& selection,
                               const std::vector<TransactionRowItem>& ordered);

}  // namespace ledger_screen

}  // namespace coffer
