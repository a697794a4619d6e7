// The money the budgetable accounts hold, in one currency or converted into
// a base currency.
//
// Each operation reads the type catalogue, the balances and (for the
// converted total) the rates and movements in one read, so they all describe
// the same moment.
#include <string>
#include <utility>

#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/currency_rollup.h"
#include "db/repositories/sql_account_repository.h"

namespace coffer {

namespace {

constexpr const char* kMovementsHead =
    "SELECT e.currency AS curr, t.date AS day, SUM(e.amountMinor) AS total "
    "FROM entry e INDEXED BY idx_entry_accountSide "
    "JOIN ledgerTransaction t ON t.id = e.transactionId "
    "WHERE e.accountId IN (";
constexpr const char* kMovementsTail =
    ") AND e.categoryId IS NULL AND t.deletedAt IS NULL GROUP BY e.currency, t.date";

std::vector<AccountBalance> budgetableBalances(Connection& db) {
  AccountTypeCatalog catalog = SqlAccountRepository::typeCatalog(db);
  std::vector<AccountBalance> budgetable;
  for (AccountBalance& balance : SqlAccountRepository::balances(db, false))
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
  // Only accounts in another currency need the rates.
  CurrencyRollup rollup =
      foreign.empty() ? CurrencyRollup(base, RateTable({}, base)) : CurrencyRollup::load(db, base);
  const RateTable& rates = rollup.rates();

  std::int64_t total = 0;
  CurrencyCodeSet unconvertible;
  for (const AccountBalance& balance : budgetable)
    if (balance.account.currency == base) addChecked(total, balance.current.minorUnits);

  for (const Account& account : foreign)
    if (account.openingBalance.minorUnits != 0)
      addConverted(rates, Money(account.openingBalance.minorUnits, account.currency),
                   account.openingDate, asOf, total, unconvertible);

  if (!foreign.empty()) {
    // Accounts are few: one placeholder each, in one statement, so each
    // currency's day is converted once.
    std::string sql = kMovementsHead;
    for (std::size_t i = 0; i < foreign.size(); ++i) sql += i == 0 ? "?" : ", ?";
    sql += kMovementsTail;
    Statement rows = db.prepare(sql);
    for (std::size_t i = 0; i < foreign.size(); ++i)
      rows.bind(static_cast<int>(i + 1), foreign[i].id.uuidString());
    while (rows.step()) {
      CurrencyCode currency(rows.text(0));
      std::string dayText = rows.text(1);
      auto day = CalendarDate::fromISOString(dayText);
      if (!day)
        throw CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", dayText, "date"});
      addConverted(rates, Money(rows.int64(2), currency), *day, asOf, total, unconvertible);
    }
  }
  return ConvertedTotal{Money(total, base), std::move(unconvertible)};
}

}  // namespace coffer
