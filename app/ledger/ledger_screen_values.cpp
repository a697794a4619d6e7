/*
 * Works out what the transactions screen draws, as free functions that keep nothing between calls.
 * The chosen account comes first, because the title, the header's accounts, the drawn rows and the
 * figures all take it as an argument. The figures have two routes to the same result, one over
 * full rows and one over a lean listing, so a change to the counting rules belongs in both.
 */
#include "app/ledger/ledger_screen_values.h"

#include <algorithm>

#include "app/ledger/ledger_account_choice.h"
#include "app/ledger/ledger_screen_callbacks.h"
#include "core/support/interface_texts.h"

namespace coffer::ledger_screen {

namespace {

// The result points into the vector and holds only while that vector is unchanged; callers copy
// the account or just test for null.
const Account* findAccount(const std::vector<Account>& accounts, const Uuid& id) {
  auto found = std::find_if(accounts.begin(), accounts.end(),
                            [&id](const Account& account) { return account.id == id; });
  return found == accounts.end() ? nullptr : &*found;
}

const AccountBalance* findBalance(const std::vector<AccountBalance>& balances, const Uuid& id) {
  auto found = std::find_if(balances.begin(), balances.end(), [&id](const AccountBalance& balance) {
    return balance.account.id == id;
  });
  return found == balances.end() ? nullptr : &*found;
}

// The row's movement on the account, else its amount.
const Money& movementOn(const TransactionRowItem& row, const Uuid& accountID) {
  // The reference leads into the row, so the row must outlive its use.
  auto found = row.accountMovement.find(accountID);
  return found == row.accountMovement.end() ? row.amount : found->second;
}

}  // namespace

std::vector<TransactionRowItem> orderedRows(const LedgerScreenState& state) {
  if (!state.rows) return {};
  return ordered(state.sort, *state.rows);
}

std::optional<Account> chosenAccount(const TransactionFilter& filter, const LedgerBook& book) {
  const std::optional<Uuid> id = LedgerAccountChoice::of(filter).accountID();
  if (!id) return std::nullopt;
  if (const Account* found = findAccount(book.accounts, *id)) return *found;
  if (const Account* found = findAccount(book.archivedAccounts, *id)) return *found;
  return std::nullopt;
}

std::optional<AccountBalanceHistory> dayBalanceHistory(const LedgerScreenState& state) {
  return LedgerScreenCallbacks::dayBalanceHistory(state.query, state.sort, state.filter,
                                                  state.history);
}

std::vector<Account> headerAccounts(const LedgerBook& book, const std::optional<Account>& chosen) {
  std::vector<Account> offered = book.accounts;
  // Added only when missing, so an account already in the book is not listed twice.
  if (chosen && findAccount(offered, chosen->id) == nullptr) offered.push_back(*chosen);
  return offered;
}

std::optional<Money> currentBalance(const Account& account, const LedgerBook& book) {
  if (const AccountBalance* found = findBalance(book.balances, account.id)) return found->current;
  if (const AccountBalance* found = findBalance(book.people, account.id)) return found->current;
  return std::nullopt;
}

std::string title(const TransactionFilter& filter, const std::optional<Account>& chosen) {
  const LedgerAccountChoice choice = LedgerAccountChoice::of(filter);
  if (choice.isSeveral()) return localizedInAppLanguage("Several accounts");
  // An id that the book does not hold leaves chosen empty, and the title falls through to the
  // general one.
  if (choice.accountID() && chosen) return chosen->name;
  return localizedInAppLanguage("Transactions");
}

TransactionRowItem shownRow(const TransactionRowItem& row, const std::optional<Account>& chosen) {
  if (!chosen) return row;
  auto found = row.accountMovement.find(chosen->id);
  if (found == row.accountMovement.end()) return row;
  // The movement replaces the amount on a copy; the caller's row keeps its own.
  TransactionRowItem shown = row;
  shown.amount = found->second;
  return shown;
}

LedgerListFigures listFigures(const LedgerScreenState& state,
                              const std::vector<TransactionRowItem>& ordered,
                              const std::optional<Account>& chosen) {
  LedgerListFigures figures;
  figures.count = static_cast<std::int64_t>(ordered.size());
  // A full page may leave older rows out, so a total would cover only part of the ledger. Exactly
  // kPageLimit rows already count as a page.
  figures.isPage = state.filter.isEmpty() && state.query.empty() && figures.count >= kPageLimit;
  if (figures.isPage) return figures;
  std::vector<Money> amounts;
  amounts.reserve(ordered.size());
  // Rows of -500 and +300 and a transfer of 200 minor units, with no account chosen, give a total
  // of -200 while count stays 3.
  for (const auto& row : ordered) {
    if (chosen) {
      amounts.push_back(movementOn(row, chosen->id));
    } else if (!row.isTransfer) {
      amounts.push_back(row.amount);
    }
  }
  // Nothing counted leaves the total absent rather than zero, and front() below needs an element.
  if (amounts.empty()) return figures;
  try {
    figures.total = Money::sum(amounts, amounts.front().currency);
  } catch (const MoneyError&) {
    // Mixed currencies, or a sum beyond the minor-unit range: no total.
    CurrencyCodeSet currencies;
    for (const Money& amount : amounts) currencies.insert(amount.currency);
    // A single currency here means the sum overflowed; the set then stays empty, so only a real
    // mix is reported.
    if (currencies.size() > 1) figures.currencies = std::move(currencies);
  }
  return figures;
}

LedgerListFigures listingFigures(const LedgerListing& listing,
                                 const std::optional<Account>& chosen) {
  LedgerListFigures figures;
  figures.count = static_cast<std::int64_t>(listing.size());
  // The listing carries movements for its shown account alone; for another chosen account the
  // plain amounts are summed.
  const bool movements = chosen && listing.shownAccount() == chosen->id;
  // Summed in the currency of the first counted amount, as Money::sum does.
  std::optional<Money> first;
  std::int64_t sum = 0;
  bool overflow = false;
  CurrencyCodeSet currencies;
  for (const ListedRow& row : listing.rows()) {
    if (!chosen && row.isTransfer) continue;
    const Money amount = movements ? listing.shownOf(row) : listing.amountOf(row);
    currencies.insert(amount.currency);
    if (!first) first = amount;
    // Amounts in other currencies are not added, only noted in the set. The flag stays up once
    // raised, even if later amounts would bring the sum back into range, because the stored sum
    // has wrapped.
    if (amount.currency == first->currency &&
        __builtin_add_overflow(sum, amount.minorUnits, &sum)) {
      overflow = true;
    }
  }
  if (!first) return figures;
  // A mix is reported first, whether or not the partial sum overflowed.
  if (currencies.size() > 1) {
    figures.currencies = std::move(currencies);
  } else if (!overflow) {
    figures.total = Money{sum, first->currency};
  }
  return figures;
}

std::set<Uuid> prunedSelection(const std::set<Uuid>& selection,
                               const std::vector<TransactionRowItem>& ordered) {
  if (selection.empty()) return selection;
  std::set<Uuid> kept;
  // Walking the shown rows, not the selection, is what drops the ids that are no longer listed.
  for (const auto& row : ordered) {
    if (selection.count(row.id) != 0) kept.insert(row.id);
  }
  return kept;
}

}  // namespace coffer::ledger_screen
