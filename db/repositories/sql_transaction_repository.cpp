#include "db/repositories/sql_transaction_repository.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "core/dates/clock.h"
#include "core/search/text_match.h"
#include "core/support/unicode_text.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

constexpr const char* kFilteredHead = "SELECT t.* FROM ledgerTransaction t\nWHERE ";
constexpr const char* kFilteredOrder = "\nORDER BY t.date DESC, t.createdAt DESC";
constexpr const char* kStoredRowTail = " WHERE id IN (?1, ?2) ORDER BY id = ?1 DESC LIMIT 1";
constexpr const char* kPayeeTexts =
    "SELECT p.id, p.name, a.rawText FROM payee p\n"
    "LEFT JOIN payeeAlias a ON a.payeeId = p.id\n"
    "WHERE p.deletedAt IS NULL";
constexpr const char* kScheduleID =
    "SELECT id, scheduleId FROM ledgerTransaction WHERE id IN (?1, ?2) ORDER BY id = ?1 DESC "
    "LIMIT 1";

constexpr const char* kMatchCount =
    "SELECT count(*) FROM transactionSearch WHERE transactionSearch MATCH ?";
constexpr const char* kPayeeCountHead = "SELECT count(*) FROM ledgerTransaction WHERE ";
// The newest search row, read from the end of the table rather than by an
// aggregate over every row.
constexpr const char* kSearchRows =
    "SELECT rowid FROM transactionSearch ORDER BY rowid DESC LIMIT 1";

// A limited list that asks only for text walks the transactions by date and
// stops at the limit when its words match many memos or payees' transactions:
// about limit * rows / matches rows are then read, against one per match when
// looked up by id.
TextLookup textLookupFor(Connection& db, const TransactionFilter& filter) {
  if (!filter.limit || *filter.limit <= 0 || !filter.text) return TextLookup::byMatch;
  TransactionFilter rest = filter;
  rest.text.reset();
  rest.limit.reset();
  if (rest != TransactionFilter{}) return TextLookup::byMatch;
  // Matches of an alternative: its memo matches and its payees' transactions.
  std::int64_t matches = 0;
  Statement count = db.prepare(kMatchCount);
  for (const TransactionTextMatch::Alternative& alternative : filter.text->alternatives) {
    if (!alternative.words) continue;
    std::int64_t found = 0;
    if (std::optional<std::string> query = fullTextQuery(alternative.words->terms)) {
      count.bind(1, *query);
      if (count.step()) found += count.int64(0);
      count.reset();
    }
    forEachInListBatch(uuidTexts(alternative.words->payeeIDs), [&](auto batch) {
      Statement payees =
          db.prepare(std::string(kPayeeCountHead) + sqlInList("payeeId", batch.size()));
      int index = 1;
      for (const std::string& id : batch) payees.bind(index++, id);
      if (payees.step()) found += payees.int64(0);
    });
    matches = std::max(matches, found);
  }
  if (matches == 0) return TextLookup::byMatch;
  Statement rows = db.prepare(kSearchRows);
  const std::int64_t stored = rows.step() ? rows.int64(0) : 0;
  // Both sides stay far below 2^63: counts of rows times a list's length.
  const __int128 walked = static_cast<__int128>(*filter.limit) * stored / matches;
  return walked < matches ? TextLookup::byRow : TextLookup::byMatch;
}

// The column's text, or none when it holds NULL or another storage type.
std::optional<std::string> textColumn(const Statement& row, int column) {
  if (sqlite3_column_type(row.handle(), column) != SQLITE_TEXT) return std::nullopt;
  return row.text(column);
}

std::string joinedWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

bool holdsEveryWord(const std::string& text, const std::vector<std::string>& words) {
  for (const std::string& word : words)
    if (text.find(word) == std::string::npos) return false;
  return true;
}

}  // namespace

namespace detail {

std::string idKey(std::string_view text) {
  std::string key(text);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

std::string idLowerText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::map<std::string, std::vector<Entry>, std::less<>> loadEntries(
    Connection& db, const std::vector<std::string>& transactionIDs) {
  std::map<std::string, std::vector<Entry>, std::less<>> byTransaction;
  if (transactionIDs.empty()) return byTransaction;
  // Each id in its canonical and its lower-case text; a batch never splits
  // the two, so every transaction's entries come from one query in row order.
  std::vector<std::string> texts;
  texts.reserve(transactionIDs.size() * 2);
  for (const std::string& id : transactionIDs) {
    texts.push_back(idKey(id));
    texts.push_back(idLowerText(id));
  }
  forEachInListBatch(texts, [&](std::span<const std::string> batch) {
    Statement rows = db.prepare(EntryRecord::selectAllSQL() + " WHERE " +
                                sqlInList("transactionId", batch.size()) + " ORDER BY rowid");
    int index = 0;
    for (const std::string& text : batch) rows.bind(++index, text);
    while (rows.step()) {
      EntryRecord record = EntryRecord::fromRow(rows);
      byTransaction[idKey(record.transactionId)].push_back(record.toModel());
    }
  });
  return byTransaction;
}

std::vector<LedgerTransaction> withEntries(Connection& db,
                                           const std::vector<TransactionRecord>& rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const TransactionRecord& row : rows) ids.push_back(row.id);
  auto entries = loadEntries(db, ids);
  std::vector<LedgerTransaction> transactions;
  transactions.reserve(rows.size());
  for (const TransactionRecord& row : rows) {
    auto found = entries.find(idKey(row.id));
    transactions.push_back(
        row.toModel(found == entries.end() ? std::vector<Entry>{} : std::move(found->second)));
  }
  return transactions;
}

std::optional<TransactionRecord> storedRow(Connection& db, const Uuid& id) {
  const std::string canonical = id.uuidString();
  Statement row = db.prepare(TransactionRecord::selectAllSQL() + kStoredRowTail);
  row.bindAll(canonical, idLowerText(canonical));
  if (!row.step()) return std::nullopt;
  return TransactionRecord::fromRow(row);
}

LedgerTransaction requireTransaction(Connection& db, const Uuid& id) {
  std::optional<TransactionRecord> row = storedRow(db, id);
  if (!row || row->deletedAt) throw CofferDBError(CofferDBError::UnknownTransaction{id});
  return std::move(withEntries(db, {*row}).front());
}

std::vector<LedgerTransaction> requireTransactions(Connection& db, const std::vector<Uuid>& ids) {
  std::vector<LedgerTransaction> transactions;
  transactions.reserve(ids.size());
  for (const Uuid& id : ids) transactions.push_back(requireTransaction(db, id));
  return transactions;
}

std::vector<std::string> searchWords(std::string_view text) {
  return text::alphanumericWords(text::folded(text));
}

std::set<Uuid> matchingPayeeIDs(Connection& db, const std::vector<std::string>& words) {
  std::set<Uuid> matching;
  Statement rows = db.prepare(kPayeeTexts);
  while (rows.step()) {
    bool matches = false;
    for (int column : {1, 2}) {
      std::optional<std::string> text = textColumn(rows, column);
      if (text && holdsEveryWord(joinedWords(searchWords(*text)), words)) {
        matches = true;
        break;
      }
    }
    if (!matches) continue;
    // An id that is not a UUID cannot name a transaction's payee.
    if (std::optional<std::string> id = textColumn(rows, 0))
      if (std::optional<Uuid> parsed = Uuid::parse(*id)) matching.insert(*parsed);
  }
  return matching;
}

}  // namespace detail

std::optional<LedgerTransaction> SqlTransactionRepository::transaction(const Uuid& transactionID) {
  return database.writer().read([&](Connection& db) -> std::optional<LedgerTransaction> {
    std::optional<TransactionRecord> row = detail::storedRow(db, transactionID);
    if (!row || row->deletedAt) return std::nullopt;
    return std::move(detail::withEntries(db, {*row}).front());
  });
}

std::vector<LedgerTransaction> SqlTransactionRepository::filteredTransactions(
    const TransactionFilter& filter) {
  return filteredTransactionsAsOf(filter, SystemClock().today());
}

std::vector<LedgerTransaction> SqlTransactionRepository::filteredTransactionsAsOf(
    const TransactionFilter& filter, const CalendarDate& today) {
  return database.writer().read([&](Connection& db) {
    const SqlConditions conditions =
        sqlConditions(filter, today, std::nullopt, "t", textLookupFor(db, filter));
    std::string sql = kFilteredHead + conditions.joined() + kFilteredOrder;
    if (filter.limit) sql += " LIMIT ?";
    Statement statement = db.prepare(sql);
    const int next = bindArguments(statement, conditions.arguments);
    if (filter.limit) statement.bind(next, *filter.limit);
    std::vector<TransactionRecord> rows;
    while (statement.step()) rows.push_back(TransactionRecord::fromRow(statement));
    if (rows.empty()) return std::vector<LedgerTransaction>{};
    return detail::withEntries(db, rows);
  });
}

std::vector<LedgerTransaction> SqlTransactionRepository::searchTransactions(std::string_view text,
                                                                            std::int64_t limit) {
  std::vector<std::string> words = detail::searchWords(text);
  if (words.empty()) return {};
  std::set<Uuid> payees =
      database.writer().read([&](Connection& db) { return detail::matchingPayeeIDs(db, words); });

  TransactionTextMatch::Alternative alternative;
  alternative.words =
      TransactionTextMatch::Words{.terms = std::move(words), .payeeIDs = std::move(payees)};
  TransactionFilter filter;
  filter.dates = DateWindow::allTime();
  filter.text = TransactionTextMatch{.alternatives = {std::move(alternative)}};
  filter.limit = limit;
  return filteredTransactions(filter);
}

std::optional<Uuid> SqlTransactionRepository::scheduleID(const Uuid& transactionID) {
  const std::string canonical = transactionID.uuidString();
  return database.writer().read([&](Connection& db) -> std::optional<Uuid> {
    Statement row = db.prepare(kScheduleID);
    row.bindAll(canonical, detail::idLowerText(canonical));
    if (!row.step()) return std::nullopt;
    std::optional<std::string> text = row.optionalText(1);
    if (!text) return std::nullopt;
    std::optional<Uuid> schedule = Uuid::parse(*text);
    if (!schedule)
      throw CofferDBError(
          CofferDBError::CorruptRow{"ledgerTransaction", row.text(0), "scheduleId"});
    return schedule;
  });
}

}  // namespace coffer
