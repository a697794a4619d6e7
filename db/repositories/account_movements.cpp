// SqlTransactionRepository: the movements accounts hold, read from the
// listed transactions' ids and dates and the accounts' account-side entries
// alone (both from indexes that hold those columns), so that a large
// account's movements are known without loading its transactions.
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dates/clock.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"

namespace coffer {

namespace {

// The account's side entries, from the index that holds these columns.
constexpr const char* kAccountSides =
    "SELECT transactionId, currency, amountMinor FROM entry INDEXED BY "
    "idx_entry_accountTransaction\n"
    "WHERE categoryId IS NULL AND accountId = ?";

// The listed rows' ids and dates, in no set order.
constexpr const char* kListedHead = "SELECT t.id, t.date FROM ledgerTransaction t\nWHERE ";

using Movements = std::map<Uuid, std::vector<AccountMovement>>;

// The whole read's answer, each account's movements in the list's order.
Movements movementsOf(const std::vector<LedgerTransaction>& listed,
                      const std::set<Uuid>& accountIDs) {
  Movements out;
  for (const Uuid& account : accountIDs) {
    auto& movements = out[account];
    for (const LedgerTransaction& transaction : listed)
      if (auto amount = transaction.amountForAccount(account))
        movements.push_back({transaction.date, *amount});
  }
  return out;
}

// The light read, or none where it cannot answer as the whole read would.
std::optional<Movements> lightMovements(Connection& db, const TransactionFilter& filter,
                                        const CalendarDate& today) {
  // The listed rows' ids and dates, from the index that holds them
  // (idx_transaction_state), newest date text first as the list orders
  // them.
  struct Listed {
    std::string id;
    std::string dateText;
    CalendarDate date;
  };
  std::vector<Listed> rows;
  {
    Statement found = detail::filteredSelect(db, filter, today, kListedHead, "");
    while (found.step()) {
      if (sqlite3_column_type(found.handle(), 0) != SQLITE_TEXT ||
          sqlite3_column_type(found.handle(), 1) != SQLITE_TEXT)
        return std::nullopt;
      Listed row{found.text(0), found.text(1), {}};
      const std::optional<CalendarDate> date = CalendarDate::fromISOString(row.dateText);
      if (!date || !Uuid::parse(row.id)) return std::nullopt;
      row.date = *date;
      rows.push_back(std::move(row));
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Listed& a, const Listed& b) { return a.dateText > b.dateText; });
  std::vector<LedgerTransaction> listed(rows.size());
  std::unordered_map<std::string, std::size_t> positions;
  positions.reserve(rows.size());
  for (std::size_t at = 0; at < rows.size(); ++at) {
    listed[at].date = rows[at].date;
    positions.emplace(std::move(rows[at].id), at);
  }
  rows = {};
  if (listed.empty()) return movementsOf(listed, filter.accountIDs);

  // Each account's side entries, given to their listed transaction as the
  // entries loader would: by its id's text.
  for (const Uuid& account : filter.accountIDs) {
    Statement sides = db.prepare(kAccountSides);
    sides.bind(1, account.uuidString());
    while (sides.step()) {
      if (sqlite3_column_type(sides.handle(), 0) != SQLITE_TEXT) continue;
      const auto owner = positions.find(sides.text(0));
      if (owner == positions.end()) continue;
      if (sqlite3_column_type(sides.handle(), 1) != SQLITE_TEXT ||
          sqlite3_column_type(sides.handle(), 2) != SQLITE_INTEGER)
        return std::nullopt;
      // Entry ids are not read: the amount alone counts.
      listed[owner->second].entries.push_back(Entry{
          Uuid{}, account, std::nullopt, Money(sides.int64(2), CurrencyCode(sides.textView(1)))});
    }
  }
  return movementsOf(listed, filter.accountIDs);
}

}  // namespace

std::map<Uuid, std::vector<AccountMovement>> SqlTransactionRepository::accountMovements(
    const std::set<Uuid>& accountIDs) {
  if (accountIDs.empty()) return {};
  TransactionFilter filter;
  filter.accountIDs = accountIDs;
  const CalendarDate today = SystemClock().today();
  std::optional<Movements> light =
      database.writer().read([&](Connection& db) { return lightMovements(db, filter, today); });
  if (light) return std::move(*light);
  return movementsOf(filteredTransactionsAsOf(filter, today), accountIDs);
}

}  // namespace coffer
