// The money the budgetable accounts hold, in one currency or converted into
// a base currency.
//
// Each operation reads the type catalogue, the balances and (for the
// converted total) the rates and movements in one read, so they all describe
// the same moment.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "core/support/hashing.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/currency_rollup.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_account_type_repository_internal.h"

namespace coffer {

namespace {

// The live account-side entries of some accounts with their days; summed
// per currency and day here, which costs far less than the engine's sort.
// Each account's entries come by transaction, so the look-ups of their
// transactions walk the transaction index in its order.
constexpr const char* kMovementsHead =
    "SELECT e.currency, t.date, e.amountMinor "
    "FROM entry e INDEXED BY idx_entry_accountTransaction "
    "JOIN ledgerTransaction t ON t.id = e.transactionId "
    "WHERE e.accountId IN (";
constexpr const char* kMovementsTail = ") AND e.categoryId IS NULL AND t.deletedAt IS NULL";

// One currency's movements on one day: the index of the currency's stored
// text among those met, and the day's stored text, packed in place when it
// is short (a stored date has 10 bytes), else kept whole.
struct DayKey {
  static constexpr std::size_t kPacked = 16;
  std::size_t currency = 0;
  std::size_t length = 0;
  std::array<char, kPacked> packed{};
  std::string whole;

  void assign(std::string_view day) {
    length = day.size();
    if (length <= kPacked) {
      packed.fill('\0');
      std::copy(day.begin(), day.end(), packed.begin());
      whole.clear();
    } else {
      whole.assign(day);
    }
  }
  std::string_view day() const {
    return length <= kPacked ? std::string_view(packed.data(), length) : std::string_view(whole);
  }
  friend bool operator==(const DayKey&, const DayKey&) = default;
};
struct DayKeyHash {
  std::size_t operator()(const DayKey& key) const noexcept {
    if (key.length > DayKey::kPacked) return hashing::of(key.currency, key.whole);
    std::uint64_t high, low;
    std::memcpy(&high, key.packed.data(), sizeof high);
    std::memcpy(&low, key.packed.data() + sizeof high, sizeof low);
    return hashing::of(key.currency, key.length, high, low);
  }
};

// Which accounts count, given the type catalogue.
struct Budgetable {
  AccountTypeCatalog catalog;
  bool operator()(const Account& account) const { return account.type.isBudgetable(catalog); }
};

void addChecked(std::int64_t& total, std::int64_t amount) {
  auto sum = checkedAdd(total, amount);
  if (!sum)
    throw MoneyError(MoneyError::AmountOutOfBounds{
        decimalText(static_cast<__int128>(total) + static_cast<__int128>(amount))});
  total = *sum;
}

// Adds `amount` converted at `on`, else at `asOf`; lists its currency when
// neither date has a usable rate.
void addConverted(const RateTable& rates, const Money& amount, const CalendarDate& on,
                  const CalendarDate& asOf, std::int64_t& total, CurrencyCodeSet& unconvertible) {
  auto converted = rates.converted(amount, on, kMaxRateAgeDays);
  if (!converted) converted = rates.converted(amount, asOf, kMaxRateAgeDays);
  if (converted)
    addChecked(total, converted->minorUnits);
  else
    unconvertible.insert(amount.currency);
}

}  // namespace

Money SqlAccountRepository::budgetableBalance(const CurrencyCode& currency) {
  // Only the entries of the accounts that count are read.
  std::vector<AccountBalance> budgetable = database.writer().read([&](Connection& db) {
    Budgetable isBudgetable{detail::accountTypeCatalog(db)};
    return detail::currentBalances(db, [&](const Account& account) {
      return account.currency == currency && isBudgetable(account);
    });
  });
  std::vector<Money> current;
  for (const AccountBalance& balance : budgetable) current.push_back(balance.current);
  return Money::sum(current, currency);
}

ConvertedTotal SqlAccountRepository::convertedBudgetableBalance(const CurrencyCode& base,
                                                                const CalendarDate& asOf) {
  return database.writer().read([&](Connection& db) {
    Budgetable isBudgetable{detail::accountTypeCatalog(db)};
    // A foreign account counts by its movements, never by its balance.
    std::vector<AccountBalance> inBase = detail::currentBalances(db, [&](const Account& account) {
      return account.currency == base && isBudgetable(account);
    });
    std::vector<Account> foreign;
    for (Account& account : detail::listedAccounts(db, false))
      if (account.currency != base && isBudgetable(account)) foreign.push_back(std::move(account));
    return detail::convertBudgetable(db, base, inBase, asOf, foreign);
  });
}

ConvertedTotal detail::convertBudgetable(Connection& db, const CurrencyCode& base,
                                         const std::vector<AccountBalance>& budgetable,
                                         const CalendarDate& asOf,
                                         const std::vector<Account>& foreign) {
  struct Movement {
    Money amount;
    CalendarDate on;
  };
  // Each amount is converted at its own date, else at `asOf`.
  std::vector<Movement> movements;
  CurrencyRollup::Reach reach;
  auto plan = [&](Money amount, const CalendarDate& on) {
    if (!reach.currencies.contains(amount.currency)) reach.include(amount.currency, asOf);
    reach.include(amount.currency, on);
    movements.push_back({std::move(amount), on});
  };

  for (const Account& account : foreign)
    if (account.openingBalance.minorUnits != 0)
      plan(Money(account.openingBalance.minorUnits, account.currency), account.openingDate);

  if (!foreign.empty()) {
    // Accounts are few: one placeholder each, in one statement, so each
    // currency's day is converted once.
    std::string sql = kMovementsHead;
    for (std::size_t i = 0; i < foreign.size(); ++i) sql += i == 0 ? "?" : ", ?";
    sql += kMovementsTail;
    Statement rows = db.prepare(sql);
    for (std::size_t i = 0; i < foreign.size(); ++i)
      rows.bind(static_cast<int>(i + 1), foreign[i].id.uuidString());
    // The stored currency texts met, mostly one per account; a row's key
    // is probed without allocating.
    std::vector<std::string> currencies;
    std::unordered_map<DayKey, std::int64_t, DayKeyHash> sums;
    DayKey probe;
    while (rows.step()) {
      std::string_view currency = rows.textView(0);
      if (currencies.empty() || currencies[probe.currency] != currency) {
        auto known = std::find(currencies.begin(), currencies.end(), currency);
        if (known == currencies.end()) known = currencies.emplace(known, currency);
        probe.currency = static_cast<std::size_t>(known - currencies.begin());
      }
      probe.assign(rows.textView(1));
      auto found = sums.find(probe);
      if (found == sums.end()) found = sums.emplace(probe, 0).first;
      addChecked(found->second, rows.int64(2));
    }
    // By stored currency text, then day text, as a grouped query orders them.
    std::vector<std::pair<DayKey, std::int64_t>> days(sums.begin(), sums.end());
    std::sort(days.begin(), days.end(), [&](const auto& a, const auto& b) {
      const std::string& left = currencies[a.first.currency];
      const std::string& right = currencies[b.first.currency];
      if (left != right) return left < right;
      return a.first.day() < b.first.day();
    });
    std::vector<CurrencyCode> codes(currencies.begin(), currencies.end());
    movements.reserve(movements.size() + days.size());
    for (auto& [key, sum] : days) {
      auto day = CalendarDate::fromISOString(key.day());
      if (!day)
        throw CofferDBError(
            CofferDBError::CorruptRow{"ledgerTransaction", std::string(key.day()), "date"});
      plan(Money(sum, codes[key.currency]), *day);
    }
  }

  // Only the rates those dates can use; accounts all in the base load none.
  CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
  std::int64_t total = 0;
  CurrencyCodeSet unconvertible;
  for (const AccountBalance& balance : budgetable)
    if (balance.account.currency == base) addChecked(total, balance.current.minorUnits);
  for (const Movement& movement : movements)
    addConverted(rollup.rates(), movement.amount, movement.on, asOf, total, unconvertible);
  return ConvertedTotal{Money(total, base), std::move(unconvertible)};
}

}  // namespace coffer
