#include "db/repositories/sql_account_repository.h"

#include <chrono>
#include <unordered_map>
#include <utility>

#include "core/dates/timestamp.h"
#include "core/sharing/sharing.h"
#include "db/access/coffer_db_error.h"
#include "db/records/account_record.h"
#include "db/records/row_reader.h"

namespace coffer {

namespace {

constexpr const char* kListAccounts =
    "SELECT * FROM account WHERE deletedAt IS NULL ORDER BY sortOrder, name";
constexpr const char* kListUnarchivedAccounts =
    "SELECT * FROM account WHERE deletedAt IS NULL AND isArchived = 0 ORDER BY sortOrder, name";

// Balances in two passes that avoid looking up a transaction for every
// entry: every account-side entry per account, from the narrowest index that
// has them, then the entries of the transactions in the trash (1) or live but
// not cleared (0), which take back from the current or the cleared balance.
// Both read the same snapshot.
constexpr const char* kAccountSideSums =
    "SELECT accountId, SUM(amountMinor) FROM entry INDEXED BY idx_entry_accountAmount "
    "WHERE categoryId IS NULL GROUP BY accountId";
// Rows in transaction order; summed per account here, sparing the engine a
// sort.
constexpr const char* kTrashedAndUncleared =
    "SELECT e.accountId, e.amountMinor, t.deletedAt IS NOT NULL "
    "FROM ledgerTransaction t INDEXED BY idx_transaction_unsettled "
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionSide ON e.transactionId = t.id "
    "WHERE (t.deletedAt IS NOT NULL OR t.status NOT IN ('cleared', 'reconciled')) "
    "AND e.categoryId IS NULL";
// The current balance alone takes back only the trash.
constexpr const char* kTrashed =
    "SELECT e.accountId, e.amountMinor, 1 "
    "FROM ledgerTransaction t INDEXED BY idx_transaction_unsettled "
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionSide ON e.transactionId = t.id "
    "WHERE t.deletedAt IS NOT NULL AND e.categoryId IS NULL";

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

constexpr const char* kTypesByOrder = " ORDER BY sortOrder, name";

std::vector<AccountRecord> fetchAccountRows(Connection& db, bool includeArchived) {
  std::vector<AccountRecord> rows;
  Statement statement = db.prepare(includeArchived ? kListAccounts : kListUnarchivedAccounts);
  while (statement.step()) rows.push_back(AccountRecord::fromRow(statement));
  return rows;
}

std::string_view columnText(const Statement& row, int column) {
  const auto* bytes = sqlite3_column_text(row.handle(), column);
  if (bytes == nullptr) return {};
  return {reinterpret_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_column_bytes(row.handle(), column))};
}

// As the engine's SUM, but failing as money does.
void addChecked(std::int64_t& total, std::int64_t amount) {
  std::int64_t sum;
  if (__builtin_add_overflow(total, amount, &sum))
    throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(amount)});
  total = sum;
}

bool exists(Connection& db, const char* sql, std::string_view id) {
  Statement statement = db.prepare(sql);
  statement.bind(1, id);
  return statement.step() && statement.int64(0) != 0;
}

}  // namespace

std::vector<Account> SqlAccountRepository::accounts(bool includeArchived) {
  return database.writer().read([&](Connection& db) {
    std::vector<Account> accounts;
    for (const AccountRecord& row : fetchAccountRows(db, includeArchived))
      accounts.push_back(row.toModel());
    return accounts;
  });
}

std::vector<AccountBalance> SqlAccountRepository::balances(bool includeArchived) {
  return database.writer().read([&](Connection& db) { return balances(db, includeArchived); });
}

std::vector<AccountBalance> SqlAccountRepository::balances(Connection& db, bool includeArchived) {
  return balances(db, includeArchived, true);
}

std::vector<AccountBalance> SqlAccountRepository::currentBalances(Connection& db,
                                                                  bool includeArchived) {
  return balances(db, includeArchived, false);
}

std::vector<AccountBalance> SqlAccountRepository::balances(Connection& db, bool includeArchived,
                                                           bool withCleared) {
  std::vector<AccountRecord> rows = fetchAccountRows(db, includeArchived);

  // Per account: every account-side entry, those in the trash, those of
  // live transactions that are not cleared.
  struct Sums {
    std::int64_t all = 0, trashed = 0, uncleared = 0;
  };
  std::unordered_map<std::string, Sums> sums;
  Statement all = db.prepare(kAccountSideSums);
  while (all.step()) sums[all.text(0)].all = all.int64(1);
  Statement corrections = db.prepare(withCleared ? kTrashedAndUncleared : kTrashed);
  std::string account;
  Sums* into = nullptr;
  while (corrections.step()) {
    // A transaction's entries mostly share one account.
    std::string_view id = columnText(corrections, 0);
    if (into == nullptr || id != account) {
      account.assign(id);
      into = &sums[account];
    }
    addChecked(corrections.int64(2) != 0 ? into->trashed : into->uncleared, corrections.int64(1));
  }

  std::vector<AccountBalance> balances;
  balances.reserve(rows.size());
  for (const AccountRecord& row : rows) {
    Account account = row.toModel();
    auto found = sums.find(row.id);
    Sums s = found == sums.end() ? Sums{} : found->second;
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

std::optional<AccountBalanceHistory> SqlAccountRepository::balanceHistory(const Uuid& accountID) {
  return database.writer().read([&](Connection& db) -> std::optional<AccountBalanceHistory> {
    auto row = AccountRecord::fetchOne(db, accountID.uuidString());
    if (!row || row->deletedAt) return std::nullopt;
    Account account = row->toModel();

    std::vector<AccountBalanceHistory::Movement> movements;
    Statement statement = db.prepare(kDaySums);
    statement.bind(1, row->id);
    while (statement.step()) {
      auto date = CalendarDate::fromISOString(statement.text(0));
      if (!date) continue;
      movements.emplace_back(*date, statement.int64(1));
    }
    return AccountBalanceHistory::fromMovements(account.id, account.openingBalance,
                                                std::move(movements));
  });
}

void SqlAccountRepository::save(const Account& account) {
  database.writer().write([&](Connection& db) { upsert(db, account); });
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

bool SqlAccountRepository::hasLiveTransactions(Connection& db, std::string_view accountID) {
  return exists(db, kHasLiveTransactions, accountID);
}

AccountTypeCatalog SqlAccountRepository::typeCatalog(Connection& db) {
  std::vector<AccountTypeDefinition> definitions;
  Statement statement = db.prepare(AccountTypeRecord::selectAllSQL() + kTypesByOrder);
  while (statement.step()) definitions.push_back(AccountTypeRecord::fromRow(statement).toModel());
  return AccountTypeCatalog(std::move(definitions));
}

void SqlAccountRepository::upsert(Connection& db, const Account& account) {
  if (account.cardTerms)
    if (auto error = account.cardTerms->validationError()) throw *error;

  if (auto custom = account.type.customID())
    if (!account.type.isKnown(typeCatalog(db)))
      throw AccountTypeError(AccountTypeError::UnknownType{*custom});

  AccountRecord record = AccountRecord::fromAccount(account, timestampNow());

  if (auto stored = AccountRecord::fetchOne(db, record.id)) {
    static constexpr std::string_view person = "person";
    if ((stored->type == person) != (record.type == person))
      throw SharingError(SharingError::PersonTypeFixed{});

    bool currencyChanges = CurrencyCode(stored->currency) != account.currency;
    bool openingChanges = stored->openingBalanceMinor != record.openingBalanceMinor ||
                          stored->openingDate != record.openingDate;
    if ((currencyChanges && exists(db, kHasAnyTransactions, stored->id)) ||
        (openingChanges && hasLiveTransactions(db, stored->id)))
      throw CofferDBError(CofferDBError::AccountHasHistory{account.id});

    record.createdAt = stored->createdAt;
  }

  record.updatedAt = toStoredPrecision(timestampNow());
  record.save(db);
}

}  // namespace coffer
