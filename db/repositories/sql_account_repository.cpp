#include "db/repositories/sql_account_repository.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/dates/timestamp.h"
#include "core/sharing/sharing.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/dated_balances_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/triggers_aside.h"
#include "db/records/account_record.h"
#include "db/records/row_reader.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_account_type_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kListAccounts =
    "SELECT * FROM account WHERE deletedAt IS NULL ORDER BY sortOrder, name";
constexpr const char* kListUnarchivedAccounts =
    "SELECT * FROM account WHERE deletedAt IS NULL AND isArchived = 0 ORDER BY sortOrder, name";

// Balances in two passes that avoid looking up a transaction for every
// entry: the sum of each account's account-side entries, a range of the
// narrowest index that has them, then the entries of the transactions in the
// trash (1) or live but not cleared (0), which take back from the current or
// the cleared balance. Both read the same snapshot.
constexpr const char* kAccountSideSum =
    "SELECT SUM(amountMinor) FROM entry INDEXED BY idx_entry_accountAmount "
    "WHERE accountId = ?1 AND categoryId IS NULL";
// The same sum as the schema's triggers keep it: 1 in the second column when
// it can be trusted (every entry an integer, and no order of them could
// overflow); a missing row is an account without account-side entries.
constexpr const char* kKeptAccountSideSum =
    "SELECT total, typeof(total) = 'integer' AND typeof(magnitude) = 'integer' AND odd = 0 "
    "FROM accountSideTotal WHERE accountId = ?1";
// Rows in transaction order; summed per account here, sparing the engine a
// sort.
constexpr const char* kTrashedAndUncleared =
    "SELECT e.accountId, e.amountMinor, t.deletedAt IS NOT NULL "
    "FROM ledgerTransaction t INDEXED BY idx_transaction_unsettled "
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionSide ON e.transactionId = t.id "
    "WHERE (t.deletedAt IS NOT NULL OR t.status NOT IN ('cleared', 'reconciled')) "
    "AND e.categoryId IS NULL";
// The current balance alone takes back only the trash, from an index of
// the trash alone in the same order.
constexpr const char* kAccountTrashed =
    "SELECT e.accountId, e.amountMinor, 1 "
    "FROM ledgerTransaction t INDEXED BY idx_transaction_trashed "
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionSide ON e.transactionId = t.id "
    "WHERE t.deletedAt IS NOT NULL AND e.categoryId IS NULL";

// The same corrections as the triggers keep them (accountStatusTotal): per
// account the entries of live transactions not cleared (kind 0) and of the
// trash (kind 1); a row can be trusted when its sums are integers and every
// amount in it is one.
constexpr const char* kKeptStatusSums =
    "SELECT kind, accountId, total, typeof(total) = 'integer' AND typeof(magnitude) = 'integer' "
    "AND odd = 0 FROM accountStatusTotal";

// Past every day the kept sums hold (they hold only four-digit years).
constexpr const char* kLastStoredDay = "9999-12-31";

constexpr const char* kDaySums =
    "SELECT t.date AS date, SUM(e.amountMinor) AS moved "
    "FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId "
    "WHERE e.accountId = ?1 AND e.categoryId IS NULL AND t.deletedAt IS NULL GROUP BY t.date";

// One index probe per account, stopping at its first live entry.
constexpr const char* kAccountsWithTransactions =
    "SELECT a.id FROM account a WHERE EXISTS (SELECT 1 FROM entry e "
    "JOIN ledgerTransaction t ON t.id = e.transactionId "
    "WHERE e.accountId = a.id AND t.deletedAt IS NULL)";

constexpr const char* kHasLiveTransactions =
    "SELECT EXISTS (SELECT 1 FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId "
    "WHERE e.accountId = ?1 AND t.deletedAt IS NULL)";

// Trashed transactions count: restoring them would bring entries of the old
// currency back onto the account.
constexpr const char* kHasAnyTransactions =
    "SELECT EXISTS (SELECT 1 FROM entry WHERE accountId = ?1)";

// The corrections by account from the kept sums, into `byID`'s sums (of
// the kinds the read asks for); false, with nothing added, where a row
// cannot be trusted or a trigger that keeps them is missing.
template <class Sums>
bool keptCorrections(Connection& db, bool withCleared,
                     const std::unordered_map<std::string_view, Sums*>& byID) {
  if (!triggersStored(db, kept_sql::accountStatusTriggers())) return false;
  std::vector<std::pair<Sums*, std::pair<bool, std::int64_t>>> found;
  Statement rows = db.prepare(kKeptStatusSums);
  while (rows.step()) {
    if (rows.int64(3) == 0) return false;
    const bool trashed = rows.int64(0) == 1;
    if (!trashed && !withCleared) continue;
    auto it = byID.find(rows.textView(1));
    if (it != byID.end()) found.push_back({it->second, {trashed, rows.int64(2)}});
  }
  for (const auto& [into, sum] : found) (sum.first ? into->trashed : into->uncleared) = sum.second;
  return true;
}

std::vector<AccountRecord> fetchAccountRows(Connection& db, bool includeArchived) {
  std::vector<AccountRecord> rows;
  Statement statement = db.prepare(includeArchived ? kListAccounts : kListUnarchivedAccounts);
  while (statement.step()) rows.push_back(AccountRecord::fromRow(statement));
  return rows;
}

// As the engine's SUM, but failing as money does.
void accountAddChecked(std::int64_t& total, std::int64_t amount) {
  auto sum = checkedAdd(total, amount);
  if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(amount)});
  total = *sum;
}

bool existsFor(Connection& db, const char* sql, std::string_view id) {
  Statement statement = db.prepare(sql);
  statement.bind(1, id);
  return statement.step() && statement.int64(0) != 0;
}

// The balances of the listed accounts that `wanted` accepts (every one
// without it).
std::vector<AccountBalance> sumBalances(Connection& db, bool includeArchived, bool withCleared,
                                        const std::function<bool(const Account&)>& wanted) {
  std::vector<std::pair<AccountRecord, Account>> listed;
  for (AccountRecord& row : fetchAccountRows(db, includeArchived)) {
    Account account = row.toModel();
    if (!wanted || wanted(account)) listed.emplace_back(std::move(row), std::move(account));
  }
  if (listed.empty()) return {};

  // Per account: every account-side entry, those in the trash, those of
  // live transactions that are not cleared. Keyed by the stored identifier,
  // as the entries name it.
  struct Sums {
    std::int64_t all = 0, trashed = 0, uncleared = 0;
  };
  std::vector<Sums> sums(listed.size());
  std::unordered_map<std::string_view, Sums*> byID;
  Statement kept = db.prepare(kKeptAccountSideSum);
  std::optional<Statement> all;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const std::string& id = listed[i].first.id;
    byID.emplace(id, &sums[i]);
    kept.bind(1, id);
    if (!kept.step()) {  // no account-side entries
      kept.reset();
      continue;
    }
    const bool trusted = kept.int64(1) != 0;
    if (trusted) sums[i].all = kept.int64(0);
    kept.reset();
    if (trusted) continue;
    if (!all) all.emplace(db.prepare(kAccountSideSum));
    all->bind(1, id);
    if (all->step() && !all->isNull(0)) sums[i].all = all->int64(0);
    all->reset();
  }
  if (!keptCorrections(db, withCleared, byID)) {
    Statement corrections = db.prepare(withCleared ? kTrashedAndUncleared : kAccountTrashed);
    std::string account;
    bool looked = false;
    Sums* into = nullptr;
    while (corrections.step()) {
      // A transaction's entries mostly share one account.
      std::string_view id = corrections.textView(0);
      if (!looked || id != account) {
        looked = true;
        account.assign(id);
        auto it = byID.find(account);
        into = it == byID.end() ? nullptr : it->second;
      }
      if (into != nullptr)
        accountAddChecked(corrections.int64(2) != 0 ? into->trashed : into->uncleared,
                          corrections.int64(1));
    }
  }

  std::vector<AccountBalance> balances;
  balances.reserve(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    Account& account = listed[i].second;
    const Sums& s = sums[i];
    Money total = Money(s.all, account.currency).subtracting(Money(s.trashed, account.currency));
    Money current = account.openingBalance.adding(total);
    Money cleared = current;
    if (withCleared)
      cleared =
          account.openingBalance.adding(total.subtracting(Money(s.uncleared, account.currency)));
    balances.push_back({std::move(account), std::move(current), std::move(cleared)});
  }
  return balances;
}

// What the account's live transactions moved on it each day, summed from
// their entries.
std::vector<AccountBalanceHistory::Movement> entryDayMovements(Connection& db,
                                                               std::string_view accountID) {
  std::vector<AccountBalanceHistory::Movement> movements;
  Statement statement = db.prepare(kDaySums);
  statement.bind(1, accountID);
  while (statement.step()) {
    auto date = CalendarDate::fromISOString(statement.text(0));
    if (!date) continue;
    movements.emplace_back(*date, statement.int64(1));
  }
  return movements;
}

// The same from the sums the triggers keep per account, currency and day,
// a row a day and currency in place of every entry; none where they cannot
// be trusted or a day's currencies together leave the 64-bit range.
std::optional<std::vector<AccountBalanceHistory::Movement>> keptDayMovements(
    Connection& db, const std::string& accountID) {
  // Days as stored: each currency's come in day order.
  std::map<std::string, std::int64_t, std::less<>> byDay;
  bool overflowed = false;
  const bool trusted = detail::eachKeptAccountDay(
      db, {accountID}, kLastStoredDay,
      [&](std::size_t, std::string_view, std::string_view day, std::int64_t total, std::int64_t) {
        auto found = byDay.find(day);
        if (found == byDay.end()) found = byDay.emplace(std::string(day), 0).first;
        const std::optional<std::int64_t> sum = checkedAdd(found->second, total);
        if (!sum) overflowed = true;
        found->second = sum.value_or(0);
      });
  if (!trusted || overflowed) return std::nullopt;
  std::vector<AccountBalanceHistory::Movement> movements;
  movements.reserve(byDay.size());
  for (const auto& [day, moved] : byDay)
    if (auto date = CalendarDate::fromISOString(day)) movements.emplace_back(*date, moved);
  return movements;
}

}  // namespace

std::vector<Account> SqlAccountRepository::accounts(bool includeArchived) {
  return database.writer().read(
      [&](Connection& db) { return detail::listedAccounts(db, includeArchived); });
}

std::vector<AccountBalance> SqlAccountRepository::balances(bool includeArchived) {
  return database.writer().read(
      [&](Connection& db) { return detail::accountBalances(db, includeArchived); });
}

std::optional<AccountBalanceHistory> SqlAccountRepository::balanceHistory(const Uuid& accountID) {
  return database.writer().read([&](Connection& db) -> std::optional<AccountBalanceHistory> {
    auto row = AccountRecord::fetchOne(db, accountID.uuidString());
    if (!row || row->deletedAt) return std::nullopt;
    Account account = row->toModel();
    if (std::optional<std::vector<AccountBalanceHistory::Movement>> kept =
            keptDayMovements(db, row->id)) {
      try {
        return AccountBalanceHistory::fromMovements(account.id, account.openingBalance,
                                                    std::move(*kept));
      } catch (const MoneyError&) {
        // A balance left the 64-bit range: the entries tell whether it does.
      }
    }
    return AccountBalanceHistory::fromMovements(account.id, account.openingBalance,
                                                entryDayMovements(db, row->id));
  });
}

void SqlAccountRepository::save(const Account& account) {
  database.writer().write([&](Connection& db) { detail::upsertAccount(db, account); });
}

void SqlAccountRepository::setArchived(const Uuid& accountID, bool archived) {
  database.writer().write([&](Connection& db) {
    std::optional<AccountRecord> stored = AccountRecord::fetchOne(db, accountID.uuidString());
    if (!stored) throw CofferDBError(CofferDBError::NotFound{"account", accountID});
    if (stored->isArchived == archived) return;
    stored->isArchived = archived;
    stored->updatedAt = toStoredPrecision(timestampNow());
    stored->save(db);
  });
}

std::set<Uuid> SqlAccountRepository::accountIDsWithTransactions() {
  return database.writer().read([](Connection& db) {
    std::set<Uuid> ids;
    Statement statement = db.prepare(kAccountsWithTransactions);
    while (statement.step())
      if (auto id = Uuid::parse(statement.text(0))) ids.insert(*id);
    return ids;
  });
}

namespace detail {

std::vector<Account> listedAccounts(Connection& db, bool includeArchived) {
  std::vector<Account> accounts;
  for (const AccountRecord& row : fetchAccountRows(db, includeArchived))
    accounts.push_back(row.toModel());
  return accounts;
}

std::vector<AccountBalance> accountBalances(Connection& db, bool includeArchived) {
  return sumBalances(db, includeArchived, true, nullptr);
}

std::vector<AccountBalance> currentBalances(Connection& db,
                                            const std::function<bool(const Account&)>& wanted) {
  return sumBalances(db, false, false, wanted);
}

bool hasLiveTransactions(Connection& db, std::string_view accountID) {
  return existsFor(db, kHasLiveTransactions, accountID);
}

void upsertAccount(Connection& db, const Account& account) {
  if (account.cardTerms)
    if (auto error = account.cardTerms->validationError()) throw *error;

  if (auto custom = account.type.customID())
    if (!account.type.isKnown(detail::accountTypeCatalog(db)))
      throw AccountTypeError(AccountTypeError::UnknownType{*custom});

  AccountRecord record = AccountRecord::fromAccount(account, timestampNow());

  if (auto stored = AccountRecord::fetchOne(db, record.id)) {
    static constexpr std::string_view person = "person";
    if ((stored->type == person) != (record.type == person))
      throw SharingError(SharingError::PersonTypeFixed{});

    bool currencyChanges = CurrencyCode(stored->currency) != account.currency;
    bool openingChanges = stored->openingBalanceMinor != record.openingBalanceMinor ||
                          stored->openingDate != record.openingDate;
    if ((currencyChanges && existsFor(db, kHasAnyTransactions, stored->id)) ||
        (openingChanges && hasLiveTransactions(db, stored->id)))
      throw CofferDBError(CofferDBError::AccountHasHistory{account.id});

    record.createdAt = stored->createdAt;
  }

  record.updatedAt = toStoredPrecision(timestampNow());
  record.save(db);
}

}  // namespace detail

}  // namespace coffer
