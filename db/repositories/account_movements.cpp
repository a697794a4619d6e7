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
// The next account id text of the account sides after ?1, up to ?2: one
// seek of the index a text (without the index named, the engine walks every
// account side through the index on categoryId). Every other stored case of
// an id's text sorts after its canonical (upper-case) text and no later than
// its lower-case one.
constexpr const char* kNextAccountText =
    "SELECT accountId FROM entry INDEXED BY idx_entry_accountTransaction\n"
    "WHERE categoryId IS NULL AND accountId > ?1 AND accountId <= ?2\n"
    "ORDER BY accountId LIMIT 1";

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
  // An account side whose account id reads as one of the accounts in
  // another text: the whole read counts it.
  for (const Uuid& account : filter.accountIDs) {
    std::string after = account.uuidString();
    const std::string last = detail::idLowerText(after);
    while (true) {
      Statement next = db.prepare(kNextAccountText);
      next.bindAll(after, last);
      if (!next.step() || sqlite3_column_type(next.handle(), 0) != SQLITE_TEXT) break;
      after = next.text(0);
      if (Uuid::parse(after) == account) return std::nullopt;
    }
  }

  // The listed rows' ids and dates, from the index that holds them
  // (idx_transaction_state), newest date text first as the list orders
  // them. Entries are looked up by the id's canonical and lower-case text,
  // so only canonical listed ids are taken here.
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
      if (!date || !Uuid::parse(row.id) || detail::idKey(row.id) != row.id) return std::nullopt;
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
  // entries loader would: by the canonical or the lower-case text of its id.
  for (const Uuid& account : filter.accountIDs) {
    Statement sides = db.prepare(kAccountSides);
    sides.bind(1, account.uuidString());
    while (sides.step()) {
      if (sqlite3_column_type(sides.handle(), 0) != SQLITE_TEXT) continue;
      const std::string_view text = sides.textView(0);
      std::string key = detail::idKey(text);
      if (text != key && text != detail::idLowerText(text)) continue;
      const auto owner = positions.find(key);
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
