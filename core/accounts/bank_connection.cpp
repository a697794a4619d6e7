/*
 * Works out how long a bank consent still runs, picks out the links that name an account, checks
 * those links before they are stored, and hashes links and connections. The link check keeps no
 * state between calls: what it must know about accounts and other connections comes through the
 * two callbacks.
 */
#include "core/accounts/bank_connection.h"

#include <algorithm>
#include <iterator>

#include "core/dates/date_window.h"

namespace coffer {

std::int64_t BankConnection::daysLeft(Instant from) const {
  constexpr __int128 kMicrosecondsPerDay = 86'400'000'000;
  // Widening the first operand makes the subtraction 128-bit, so two distant 64-bit instants
  // cannot overflow it. With 36 hours left, 129,600,000,000 / 86,400,000,000 gives 1; with 23
  // hours left the result is 0 although isExpired is still false.
  const __int128 difference = static_cast<__int128>(validUntil.time_since_epoch().count()) -
                              from.time_since_epoch().count();
  if (difference <= 0) return 0;
  return static_cast<std::int64_t>(difference / kMicrosecondsPerDay);
}

std::vector<BankAccountLink> BankConnection::linkedAccounts() const {
  std::vector<BankAccountLink> linked;
  std::copy_if(accounts.begin(), accounts.end(), std::back_inserter(linked),
               [](const BankAccountLink& link) { return link.accountID.has_value(); });
  return linked;
}

std::optional<BankConnectionError> BankConnection::linkRefusal(
    const std::function<CurrencyCode(const Uuid&)>& accountCurrency,
    const std::function<bool(const Uuid&)>& linkedElsewhere) const {
  std::vector<Uuid> seen;
  for (const BankAccountLink& link : accounts) {
    if (!link.accountID) continue;
    const Uuid& account = *link.accountID;
    // Looking for a repeat first means the callbacks run at most once for each account.
    if (std::find(seen.begin(), seen.end(), account) != seen.end())
      return BankConnectionError(BankConnectionError::AccountTaken{account});
    seen.push_back(account);
    const CurrencyCode held = accountCurrency(account);
    if (held.code() != link.currency.code())
      return BankConnectionError(
          BankConnectionError::OtherCurrency{CurrencyCode(held.code()), link.currency});
    if (linkedElsewhere(account))
      return BankConnectionError(BankConnectionError::AccountTaken{account});
  }
  return std::nullopt;
}

}  // namespace coffer

std::size_t std::hash<coffer::BankAccountLink>::operator()(
    const coffer::BankAccountLink& link) const noexcept {
  std::size_t h = coffer::hashing::of(link.bankAccountID);
  coffer::hashing::mix(h, coffer::hashing::of(link.name));
  coffer::hashing::mix(h, coffer::hashing::of(link.currency));
  coffer::hashing::mix(h, coffer::hashing::of(link.numberEnding));
  coffer::hashing::mix(h, coffer::hashing::of(link.accountID));
  return h;
}

std::size_t std::hash<coffer::BankConnection>::operator()(
    const coffer::BankConnection& c) const noexcept {
  auto instant = [](coffer::BankConnection::Instant t) {
    return std::hash<std::int64_t>{}(t.time_since_epoch().count());
  };
  std::size_t h = coffer::hashing::of(c.id);
  coffer::hashing::mix(h, coffer::hashing::of(c.bankName));
  coffer::hashing::mix(h, coffer::hashing::of(c.country));
  coffer::hashing::mix(h, coffer::hashing::of(c.sessionID));
  coffer::hashing::mix(h, instant(c.validUntil));
  // The added 1 keeps a read at instant 0 apart from no read at all where the library hashes an
  // integer to itself.
  coffer::hashing::mix(h, c.lastReadAt ? instant(*c.lastReadAt) + 1 : 0);
  coffer::hashing::mix(h, coffer::hashing::of(c.spendingCategoryID));
  coffer::hashing::mix(h, coffer::hashing::ofRange(c.accounts));
  return h;
}
