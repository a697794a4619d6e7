// The money the budgetable accounts hold, in one currency or converted into
// a base currency.
//
// Each operation reads the type catalogue, the balances and (for the
// converted total) the rates and movements in one read, so they all describe
// the same moment.
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/currency_rollup.h"
#include "db/repositories/sql_account_repository.h"

namespace coffer {

namespace {

// The live account-side entries of some accounts with their days; summed
// per currency and day here, which costs far less than the engine's sort.
constexpr const char* kMovementsHead =
    "SELECT e.currency, t.date, e.amountMinor "
    "FROM entry e INDEXED BY idx_entry_accountSide "
    "JOIN ledgerTransaction t ON t.id = e.transactionId "
    "WHERE e.accountId IN (";
constexpr const char* kMovementsTail = ") AND e.categoryId IS NULL AND t.deletedAt IS NULL";

// One currency's movements on one day, as stored texts.
struct DayKey {
  std::string currency;
  std::string day;
  friend bool operator==(const DayKey&, const DayKey&) = default;
};
struct DayKeyHash {
  std::size_t operator()(const DayKey& key) const noexcept {
    std::hash<std::string> hash;
    return hash(key.currency) * 31 + hash(key.day);
  }
};

std::vector<AccountBalance> budgetableBalances(Connection& db) {
  AccountTypeCatalog catalog = SqlAccountRepository::typeCatalog(db);
  std::vector<AccountBalance> budgetable;
  // Only the current balances are wanted.
  for (AccountBalance& balance : SqlAccountRepository::currentBalances(db, false))
    if (balance.account.type.isBudgetable(catalog)) budgetable.push_back(std::move(balance));
  return budgetable;
}

void addChecked(std::int64_t& total, std::int64_t amount) {
  std::int64_t sum;
  if (__builtin_add_overflow(total, amount, &sum))
    throw MoneyError(MoneyError::AmountOutOfBounds{
        decimalText(static_cast<__int128>(total) + static_cast<__int128>(amount))});
  total = sum;
}

// Adds `amount` converted at `on`, else at `asOf`; lists its currency when
// neither date has a usable rate.
void addConverted(const RateTable& rates, const Money& amount, const CalendarDate& on,
                  const CalendarDate& asOf, std::int64_t& total, CurrencyCodeSet& unconvertible) {
  auto converted = rates.converted(amount, on, CurrencyRollup::kMaxRateAgeDays);
  if (!converted) converted = rates.converted(amount, asOf, CurrencyRollup::kMaxRateAgeDays);
  if (converted)
    addChecked(total, converted->minorUnits);
  else
    unconvertible.insert(amount.currency);
}

}  // namespace

Money SqlAccountRepository::budgetableBalance(const CurrencyCode& currency) {
  std::vector<AccountBalance> budgetable =
      database.writer().read([](Connection& db) { return budgetableBalances(db); });
  std::vector<Money> current;
  for (const AccountBalance& balance : budgetable)
    if (balance.account.currency == currency) current.push_back(balance.current);
  return Money::sum(current, currency);
}

ConvertedTotal SqlAccountRepository::convertedBudgetableBalance(const CurrencyCode& base,
                                                                const CalendarDate& asOf) {
  return database.writer().read([&](Connection& db) {
    std::vector<AccountBalance> budgetable = budgetableBalances(db);
    std::vector<Account> foreign;
    for (const AccountBalance& balance : budgetable)
      if (balance.account.currency != base) foreign.push_back(balance.account);
    return convertBudgetable(db, base, budgetable, asOf, foreign);
  });
}

ConvertedTotal SqlAccountRepository::convertBudgetable(
    Connection& db, const CurrencyCode& base, const std::vector<AccountBalance>& budgetable,
    const CalendarDate& asOf, const std::vector<Account>& foreign) {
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
    std::unordered_map<DayKey, std::int64_t, DayKeyHash> sums;
    while (rows.step()) addChecked(sums[DayKey{rows.text(0), rows.text(1)}], rows.int64(2));
    // By stored currency text, then day text, as a grouped query orders them.
    std::vector<std::pair<DayKey, std::int64_t>> days(sums.begin(), sums.end());
    movements.reserve(movements.size() + days.size());
    std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) {
      return std::tie(a.first.currency, a.first.day) < std::tie(b.first.currency, b.first.day);
    });
    for (auto& [key, sum] : days) {
      auto day = CalendarDate::fromISOString(key.day);
      if (!day)
        throw CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", key.day, "date"});
      plan(Money(sum, CurrencyCode(key.currency)), *day);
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
