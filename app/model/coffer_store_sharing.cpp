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
  if ((a == base) != (b == base)) return a == base;
  return a.code() < b.code();
}

Money summedMinorUnits(__int128 sum, const CurrencyCode& currency) {
  return Money(saturatedInt64(sum), currency);
}

}  // namespace

std::vector<Account> CofferStore::personAccounts() const {
  std::vector<Account> persons;
  for (const Account& account : accounts())
    if (isPersonAccount(account)) persons.push_back(account);
  return persons;
}

std::vector<Account> CofferStore::nonPersonAccounts() const {
  std::vector<Account> others;
  for (const Account& account : accounts())
    if (!isPersonAccount(account)) others.push_back(account);
  return others;
}

std::vector<CofferStore::SharedPerson> CofferStore::sharedPeople() const {
  const CurrencyCode& base = netWorth().currency;
  std::vector<std::string> keys;
  std::map<std::string, std::vector<AccountBalance>> byKey;
  for (const AccountBalance& balance : people()) {
    std::string key = PersonName::normalized(balance.account.name);
    auto [found, isNew] = byKey.try_emplace(key);
    if (isNew) keys.push_back(key);
    found->second.push_back(balance);
  }
  std::vector<SharedPerson> persons;
  persons.reserve(keys.size());
  for (const std::string& key : keys) {
    std::vector<AccountBalance>& balances = byKey[key];
    std::string name = balances.front().account.name;
    std::stable_sort(balances.begin(), balances.end(),
                     [&base](const AccountBalance& a, const AccountBalance& b) {
                       return sharedCurrencyBefore(a.current.currency, b.current.currency, base);
                     });
    persons.push_back({std::move(name), std::move(balances)});
  }
  return persons;
}

std::optional<CofferStore::SharedPerson> CofferStore::sharedPerson(const Uuid& accountID) const {
  for (SharedPerson& person : sharedPeople())
    if (accountIDs(person.balances).contains(accountID)) return std::move(person);
  return std::nullopt;
}

std::vector<CofferStore::SharedTotals> CofferStore::sharedTotals() const {
  std::vector<SharedTotals> totals;
  for (const auto& [currency, balances] : groupBalancesByCurrency(people())) {
    __int128 owedToYou = 0;
    __int128 youOwe = 0;
    for (const AccountBalance& balance : balances) {
      const std::int64_t units = balance.current.minorUnits;
      if (units > 0) owedToYou += units;
      if (units < 0) youOwe -= static_cast<__int128>(units);
    }
    totals.push_back(
        {currency, summedMinorUnits(owedToYou, currency), summedMinorUnits(youOwe, currency)});
  }
  const CurrencyCode& base = netWorth().currency;
  std::stable_sort(totals.begin(), totals.end(),
                   [&base](const SharedTotals& a, const SharedTotals& b) {
                     return sharedCurrencyBefore(a.currency, b.currency, base);
                   });
  return totals;
}

std::vector<Money> CofferStore::totalsByCurrency(const std::vector<AccountBalance>& balances) {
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

std::optional<Money> CofferStore::totalInCurrency(const CurrencyCode& currency,
                                                  const std::vector<AccountBalance>& balances) {
  for (Money& total : totalsByCurrency(balances))
    if (total.currency == currency) return std::move(total);
  return std::nullopt;
}

std::vector<Account> CofferStore::archivedPeople() const {
  std::vector<Account> persons;
  std::set<std::string> seen;
  for (const Account& account : archivedAccounts())
    if (isPersonAccount(account) && seen.insert(PersonName::normalized(account.name)).second)
      persons.push_back(account);
  return persons;
}

QFuture<ReadResult<std::vector<SharingGroup>>> CofferStore::sharingGroups() {
  if (!environment_)
    return ready(ReadResult<std::vector<SharingGroup>>(std::vector<SharingGroup>()));
  return readOrFailure(*this,
                       [sharing = environment_->sharing]() mutable { return sharing.groups(); });
}

QFuture<bool> CofferStore::saveSharingGroup(SharingGroup group) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [sharing = environment_->sharing, group,
                              now = timestampNow()]() mutable { sharing.saveGroup(group, now); });
}

QFuture<bool> CofferStore::deleteSharingGroup(Uuid groupID) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [sharing = environment_->sharing, groupID]() mutable {
    sharing.deleteGroup(groupID);
  });
}

QFuture<bool> CofferStore::addPerson(std::string name) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [sharing = environment_->sharing, name, day = today_]() mutable {
    (void)sharing.addPerson(name, day);
  });
}

QFuture<bool> CofferStore::renamePerson(Account account, std::string name) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [sharing = environment_->sharing, id = account.id, name]() mutable {
    sharing.renamePerson(id, name);
  });
}

QFuture<void> CofferStore::restorePerson(Account account) {
  if (!environment_) return readyVoid();
  return reported(*this, [sharing = environment_->sharing, id = account.id]() mutable {
    sharing.restorePerson(id);
  });
}

QFuture<bool> CofferStore::removePerson(AccountBalance first) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [sharing = environment_->sharing, id = first.account.id]() mutable {
    sharing.removePerson(id);
  });
}

QFuture<bool> CofferStore::settleUp(Uuid person, Uuid account, Money amount, bool theyPaid,
                                    CalendarDate date) {
  if (!environment_) return ready(false);
  return reportedDone(
      *this, [sharing = environment_->sharing, person, account, amount, theyPaid, date]() mutable {
        sharing.settleUp(person, account, amount, date, theyPaid);
      });
}

QFuture<bool> CofferStore::saveSharedExpense(SharedExpense expense,
                                             std::optional<Uuid> transactionID) {
  if (!environment_) return ready(false);
  return reportedDone(*this, [sharing = environment_->sharing, expense,
                              id = transactionID.value_or(Uuid::random())]() mutable {
    sharing.recordExpense(expense, id);
  });
}

}  // namespace coffer
