/*
 * Works out who owes what from the balances the store has loaded, and sends changes to people,
 * groups, settlements and shared expenses to the sharing repository. A person can have several
 * accounts, for instance in different currencies, and these are joined by normalized name. Sums
 * are built in 128 bits and clamped to the 64-bit range when they become Money. The views are
 * computed anew at each call and return directly, while repository work runs in the background and
 * returns a future.
 */
#include <algorithm>

#include "app/model/balance_groups.h"
#include "app/model/coffer_store_internal.h"
#include "core/support/checked_int.h"
#include "db/repositories/sql_sharing_repository.h"

namespace coffer {

using store_internal::readOrFailure;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reported;
using store_internal::reportedDone;

namespace {

bool isPersonAccount(const Account& account) { return account.type == AccountType::person; }

// The base currency first, then by code; a stable sort keeps the rest.
bool sharedCurrencyBefore(const CurrencyCode& a, const CurrencyCode& b, const CurrencyCode& base) {
  // With EUR as the base, USD, EUR and CHF sort as EUR, CHF, USD. Two base currencies fall through
  // to the code comparison and count as equal, which the sort requires.
  if ((a == base) != (b == base)) return a == base;
  return a.code() < b.code();
}

// A sum beyond the 64-bit range becomes the nearest limit instead of wrapping round to the
// opposite sign.
Money summedMinorUnits(__int128 sum, const CurrencyCode& currency) {
  return Money(saturatedInt64(sum), currency);
}

}  // namespace

std::vector<Account> StoreSharing::personAccounts() const {
  std::vector<Account> persons;
  for (const Account& account : store_.accounts())
    if (isPersonAccount(account)) persons.push_back(account);
  return persons;
}

std::vector<Account> StoreSharing::nonPersonAccounts() const {
  std::vector<Account> others;
  for (const Account& account : store_.accounts())
    if (!isPersonAccount(account)) others.push_back(account);
  return others;
}

// Gathers the balances into one item per person. People keep the order in which they first appear
// in the store, and within a person the base currency leads.
std::vector<StoreSharing::SharedPerson> StoreSharing::sharedPeople() const {
  const CurrencyCode& base = store_.netWorth().currency;
  // The map sorts by normalized name, so this list remembers the order of first appearance.
  std::vector<std::string> keys;
  std::map<std::string, std::vector<AccountBalance>> byKey;
  for (const AccountBalance& balance : store_.people()) {
    std::string key = PersonName::normalized(balance.account.name);
    auto [found, isNew] = byKey.try_emplace(key);
    if (isNew) keys.push_back(key);
    found->second.push_back(balance);
  }
  std::vector<SharedPerson> persons;
  persons.reserve(keys.size());
  for (const std::string& key : keys) {
    std::vector<AccountBalance>& balances = byKey[key];
    // Taken before the sort: the spelling shown is that of the person's first balance in the
    // store, whichever currency later moves to the front.
    std::string name = balances.front().account.name;
    std::stable_sort(balances.begin(), balances.end(),
                     [&base](const AccountBalance& a, const AccountBalance& b) {
                       return sharedCurrencyBefore(a.current.currency, b.current.currency, base);
                     });
    // Each key is in the list once, so the balances can be moved out of the map.
    persons.push_back({std::move(name), std::move(balances)});
  }
  return persons;
}

// Any of a person's account ids finds the whole person, with the balances in all their currencies.
// An id that belongs to nobody here gives nothing.
std::optional<StoreSharing::SharedPerson> StoreSharing::sharedPerson(const Uuid& accountID) const {
  for (SharedPerson& person : sharedPeople())
    if (accountIDs(person.balances).contains(accountID)) return std::move(person);
  return std::nullopt;
}

// Keeps the two directions apart within a currency. Balances of 3000 and -1200 minor units give
// 3000 owed to you and 1200 that you owe, not a net 1800.
std::vector<StoreSharing::SharedTotals> StoreSharing::sharedTotals() const {
  std::vector<SharedTotals> totals;
  for (const auto& [currency, balances] : groupBalancesByCurrency(store_.people())) {
    __int128 owedToYou = 0;
    __int128 youOwe = 0;
    for (const AccountBalance& balance : balances) {
      const std::int64_t units = balance.current.minorUnits;
      if (units > 0) owedToYou += units;
      // Subtracting the negative amount makes the debt positive. In 128 bits this also holds for
      // the lowest 64-bit value, whose positive counterpart does not fit in 64 bits. A zero
      // balance adds to neither side.
      if (units < 0) youOwe -= static_cast<__int128>(units);
    }
    totals.push_back(
        {currency, summedMinorUnits(owedToYou, currency), summedMinorUnits(youOwe, currency)});
  }
  const CurrencyCode& base = store_.netWorth().currency;
  std::stable_sort(totals.begin(), totals.end(),
                   [&base](const SharedTotals& a, const SharedTotals& b) {
                     return sharedCurrencyBefore(a.currency, b.currency, base);
                   });
  return totals;
}

// Nets the balances per currency, unlike sharedTotals(), in order of first appearance. USD 500,
// EUR 3000 and EUR -1200 in minor units give USD 500 and EUR 1800.
std::vector<Money> StoreSharing::totalsByCurrency(const std::vector<AccountBalance>& balances) {
  std::vector<CurrencyCode> order;
  std::map<CurrencyCode, __int128, CurrencyCodeOrder> sums;
  for (const AccountBalance& balance : balances) {
    auto [found, isNew] = sums.try_emplace(balance.current.currency, 0);
    if (isNew) order.push_back(balance.current.currency);
    found->second += balance.current.minorUnits;
  }
  std::vector<Money> totals;
  totals.reserve(order.size());
  for (const CurrencyCode& currency : order)
    totals.push_back(summedMinorUnits(sums[currency], currency));
  return totals;
}

// Nothing means no balance in that currency; balances that cancel out still give a total of zero.
std::optional<Money> StoreSharing::totalInCurrency(const CurrencyCode& currency,
                                                   const std::vector<AccountBalance>& balances) {
  for (Money& total : totalsByCurrency(balances))
    if (total.currency == currency) return std::move(total);
  return std::nullopt;
}

// Lists a person once even with several archived accounts, represented by the first. The type is
// tested before the name is noted, so another kind of account with the same name cannot hide a
// person.
std::vector<Account> StoreSharing::archivedPeople() const {
  std::vector<Account> persons;
  std::set<std::string> seen;
  for (const Account& account : store_.archivedAccounts())
    if (isPersonAccount(account) && seen.insert(PersonName::normalized(account.name)).second)
      persons.push_back(account);
  return persons;
}

// Having no environment counts as a successful read of no groups, so a caller sees an error only
// when a read was really tried.
QFuture<ReadResult<std::vector<SharingGroup>>> StoreSharing::sharingGroups() {
  if (!store_.environment_)
    return ready(ReadResult<std::vector<SharingGroup>>(std::vector<SharingGroup>()));
  return readOrFailure(
      store_, [sharing = store_.environment_->sharing]() mutable { return sharing.groups(); });
}

QFuture<bool> StoreSharing::saveSharingGroup(SharingGroup group) {
  if (!store_.environment_) return ready(false);
  // The time is taken at the call, not when the job gets its turn.
  return reportedDone(store_, [sharing = store_.environment_->sharing, group,
                               now = timestampNow()]() mutable { sharing.saveGroup(group, now); });
}

QFuture<bool> StoreSharing::deleteSharingGroup(Uuid groupID) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [sharing = store_.environment_->sharing, groupID]() mutable {
    sharing.deleteGroup(groupID);
  });
}

QFuture<bool> StoreSharing::addPerson(std::string name) {
  if (!store_.environment_) return ready(false);
  return reportedDone(
      store_, [sharing = store_.environment_->sharing, name, day = store_.today_]() mutable {
        (void)sharing.addPerson(name, day);
      });
}

// Only the account's id and the new name go into the job; the other fields of the passed copy are
// not written.
QFuture<bool> StoreSharing::renamePerson(Account account, std::string name) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [sharing = store_.environment_->sharing, id = account.id,
                               name]() mutable { sharing.renamePerson(id, name); });
}

QFuture<void> StoreSharing::restorePerson(Account account) {
  if (!store_.environment_) return readyVoid();
  return reported(store_, [sharing = store_.environment_->sharing, id = account.id]() mutable {
    sharing.restorePerson(id);
  });
}

// One balance is enough to name the person: its account id is all that is passed on.
QFuture<bool> StoreSharing::removePerson(AccountBalance first) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [sharing = store_.environment_->sharing,
                               id = first.account.id]() mutable { sharing.removePerson(id); });
}

QFuture<bool> StoreSharing::settleUp(Uuid person, Uuid account, Money amount, bool theyPaid,
                                     CalendarDate date) {
  if (!store_.environment_) return ready(false);
  // `theyPaid` gives the direction of the payment, so `amount` need not carry it in its sign. The
  // repository takes the date before the flag, the reverse of this method's order.
  return reportedDone(
      store_, [sharing = store_.environment_->sharing, person, account, amount, theyPaid,
               date]() mutable { sharing.settleUp(person, account, amount, date, theyPaid); });
}

// Records the expense under the given transaction id, or under a new random one when there is
// none. The id is settled before the job starts.
QFuture<bool> StoreSharing::saveSharedExpense(SharedExpense expense,
                                              std::optional<Uuid> transactionID) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [sharing = store_.environment_->sharing, expense,
                               id = transactionID.value_or(Uuid::random())]() mutable {
    sharing.recordExpense(expense, id);
  });
}

}  // namespace coffer
