/*
 * Converts the account part of a ledger filter to and from a three-way choice, and keeps that
 * choice as text in the user defaults. of() and applied() undo each other for all accounts and for
 * one account; "several" carries no ids, so it can neither rebuild a filter nor be stored.
 * initial() tries stored() first, then a recent account, then all.
 */
#include "app/ledger/ledger_account_choice.h"

#include <algorithm>
#include <string>

#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

LedgerAccountChoice LedgerAccountChoice::of(const TransactionFilter& filter) {
  if (filter.accountIDs.empty() && filter.excludedAccountIDs.empty()) return all();
  if (filter.accountIDs.size() == 1 && filter.excludedAccountIDs.empty())
    return account(*filter.accountIDs.begin());
  return several();
}

TransactionFilter LedgerAccountChoice::applied(TransactionFilter filter) const {
  if (isSeveral()) return filter;
  filter.accountIDs.clear();
  filter.excludedAccountIDs.clear();
  if (const auto id = accountID()) filter.accountIDs.insert(*id);
  return filter;
}

std::optional<LedgerAccountChoice> LedgerAccountChoice::stored(const UserDefaults& defaults) {
  const std::string text = defaults.text(kDefaultsKey);
  // Only the exact lower-case word: "ALL" is read as a UUID and fails.
  if (text == kStoredAll) return all();
  if (const auto id = Uuid::parse(text)) return account(*id);
  return std::nullopt;
}

void LedgerAccountChoice::store(UserDefaults& defaults) const {
  // The text stored earlier stays, so the next opening still finds the last single account or
  // "all".
  if (isSeveral()) return;
  const auto id = accountID();
  defaults.setText(kDefaultsKey, id ? id->uuidString() : std::string(kStoredAll));
}

LedgerAccountChoice LedgerAccountChoice::initial(
    const std::vector<Account>& accounts, const std::optional<std::set<Uuid>>& recentAccountIDs,
    UserDefaults& defaults) {
  const auto remembered = stored(defaults);
  if (remembered) {
    if (const auto id = remembered->accountID()) {
      // A remembered account that is no longer in the list falls through to the recent ones below.
      const bool known = std::any_of(accounts.begin(), accounts.end(),
                                     [&](const Account& account) { return account.id == *id; });
      if (known) return *remembered;
    } else if (remembered->isAll()) {
      return *remembered;
    }
  }
  if (recentAccountIDs) {
    // The order of `accounts` decides, not the set's own order: with accounts B, A and recent ids
    // {A, B}, B is chosen.
    for (const Account& candidate : accounts) {
      if (!recentAccountIDs->contains(candidate.id)) continue;
      const LedgerAccountChoice choice = account(candidate.id);
      try {
        choice.store(defaults);
      } catch (const UserDefaultsError&) {
        // The choice still holds for this run; the next one falls back again.
        SystemLog::write(SystemLog::Level::error, "ledger", "ledger opening choice not stored");
      }
      return choice;
    }
  }
  return all();
}

std::optional<Uuid> LedgerAccountChoice::accountID() const {
  if (const auto* one = std::get_if<OneAccount>(&value_)) return one->id;
  return std::nullopt;
}

}  // namespace coffer
