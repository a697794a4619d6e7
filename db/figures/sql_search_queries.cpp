#include "db/figures/sql_search_queries.h"

#include <algorithm>
#include <iterator>

#include "core/money/currency_code.h"
#include "core/support/unicode_text.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

constexpr const char* kLineBody =
    " FROM receiptLineSearch s\n"
    "JOIN receiptLineItem l ON l.id = s.lineId\n"
    "JOIN ledgerTransaction t ON t.id = l.transactionId\n"
    "WHERE receiptLineSearch MATCH ? AND ";

constexpr const char* kLineColumns =
    "SELECT l.id, l.transactionId, l.rawText, l.productId, l.lineTotalMinor, l.currency";

std::optional<ReceiptLineHit> hitOfRow(const Statement& row) {
  auto lineID = Uuid::parse(row.text(0));
  auto transactionID = Uuid::parse(row.text(1));
  if (!lineID || !transactionID) return std::nullopt;
  std::optional<Uuid> productID;
  if (auto text = row.optionalText(3)) productID = Uuid::parse(*text);
  return ReceiptLineHit{*lineID, *transactionID, row.text(2), productID,
                        Money(row.int64(4), CurrencyCode(row.text(5)))};
}

// The search rows of transactions in the trash or merged away. Every
// transaction has one search row, named by its key, so these are the only
// matching rows that count no transaction.
constexpr const char* kDeletedSearchRows =
    "SELECT k.searchRowid FROM ledgerTransaction t\n"
    "JOIN transactionSearchKey k ON k.transactionId = t.id\n"
    "WHERE t.deletedAt IS NOT NULL";
constexpr const char* kMatchingSearchRows =
    "SELECT rowid FROM transactionSearch WHERE transactionSearch MATCH ?";

// The live transactions that a receipt line's words match and whose own
// search row is not among the memo matches.
constexpr const char* kLineOnlyMatches =
    "SELECT COUNT(*) FROM ledgerTransaction t\n"
    "LEFT JOIN transactionSearchKey k ON k.transactionId = t.id\n"
    "WHERE t.deletedAt IS NULL AND t.id IN (\n"
    "    SELECT transactionId FROM receiptLineSearch WHERE receiptLineSearch MATCH ?1)\n"
    "AND (k.searchRowid IS NULL OR k.searchRowid NOT IN (\n"
    "    SELECT rowid FROM transactionSearch WHERE transactionSearch MATCH ?1))";

// A filter that asks only that the memo (or, for one alternative, the memo
// or a receipt line) hold some words: its full-text queries.
struct WordQueries {
  std::vector<std::string> memo;
  std::optional<std::string> lines;
};

std::optional<WordQueries> wordOnlyQueries(const TransactionFilter& filter) {
  if (!filter.text || filter.text->window) return std::nullopt;
  TransactionFilter rest = filter;
  rest.text.reset();
  rest.limit.reset();
  if (rest != TransactionFilter{}) return std::nullopt;
  WordQueries queries;
  bool searchesLines = false;
  for (const TransactionTextMatch::Alternative& alternative : filter.text->alternatives) {
    if (alternative.isEmpty()) continue;
    if (!alternative.amounts.empty() || !alternative.words) return std::nullopt;
    const TransactionTextMatch::Words& words = *alternative.words;
    if (!words.payeeIDs.empty() || !words.categoryIDs.empty() || !words.tagIDs.empty() ||
        !words.accountIDs.empty() || !words.productIDs.empty())
      return std::nullopt;
    std::optional<std::string> query = fullTextQuery(words.terms);
    if (!query) return std::nullopt;
    searchesLines = searchesLines || words.searchesLines;
    queries.memo.push_back(std::move(*query));
  }
  if (queries.memo.empty()) return std::nullopt;
  if (searchesLines) {
    if (queries.memo.size() != 1) return std::nullopt;
    queries.lines = queries.memo.front();
  }
  return queries;
}

// Appends the first column of every row.
void appendRows(Statement& rows, std::vector<std::int64_t>& into) {
  while (rows.step()) into.push_back(rows.int64(0));
}

void sortDistinct(std::vector<std::int64_t>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The matching search rows less those of deleted transactions: read from
// the full-text index, without visiting each matching transaction.
std::int64_t countMemoMatches(Connection& db, const std::vector<std::string>& queries) {
  std::vector<std::int64_t> matching;
  Statement rows = db.prepare(kMatchingSearchRows);
  for (const std::string& query : queries) {
    rows.bind(1, query);
    appendRows(rows, matching);
    rows.reset();
  }
  if (matching.empty()) return 0;
  sortDistinct(matching);
  std::vector<std::int64_t> deleted;
  Statement deletedRows = db.prepare(kDeletedSearchRows);
  appendRows(deletedRows, deleted);
  sortDistinct(deleted);
  std::vector<std::int64_t> both;
  std::set_intersection(matching.begin(), matching.end(), deleted.begin(), deleted.end(),
                        std::back_inserter(both));
  return static_cast<std::int64_t>(matching.size() - both.size());
}

}  // namespace

std::int64_t SqlSearchQueries::countMatching(const TransactionFilter& filter,
                                             const CalendarDate& today) {
  if (const auto queries = wordOnlyQueries(filter))
    return database.writer().read([&](Connection& db) {
      std::int64_t count = countMemoMatches(db, queries->memo);
      if (queries->lines) {
        Statement lines = db.prepare(kLineOnlyMatches);
        lines.bind(1, *queries->lines);
        if (lines.step()) count += lines.int64(0);
      }
      return count;
    });
  const SqlConditions where = sqlConditions(filter, today, std::nullopt, "t");
  return database.writer().read([&](Connection& db) {
    Statement count =
        db.prepare("SELECT COUNT(*) FROM ledgerTransaction t WHERE " + where.joined());
    bindArguments(count, where.arguments);
    return count.step() ? count.optionalInt64(0).value_or(0) : 0;
  });
}

ReceiptLineHits SqlSearchQueries::receiptLineHits(const std::vector<std::string>& terms,
                                                  const std::optional<DateWindow>& window,
                                                  const CalendarDate& today, std::int64_t limit) {
  const std::optional<std::string> query = fullTextQuery(terms);
  if (!query) return {};
  std::vector<std::string> conditions = {"t.deletedAt IS NULL"};
  std::vector<SqlArgument> arguments = {*query};
  if (window) {
    const DateRange range = window->range(today);
    if (range.first) {
      conditions.push_back("t.date >= ?");
      arguments.emplace_back(std::in_place_type<std::string>, range.first->isoString());
    }
    if (range.last) {
      conditions.push_back("t.date <= ?");
      arguments.emplace_back(std::in_place_type<std::string>, range.last->isoString());
    }
  }
  std::string body = kLineBody;
  for (std::size_t i = 0; i < conditions.size(); ++i) body += (i ? " AND " : "") + conditions[i];
  return database.writer().read([&](Connection& db) {
    ReceiptLineHits result;
    Statement count = db.prepare("SELECT COUNT(*)" + body);
    bindArguments(count, arguments);
    if (count.step()) result.total = count.optionalInt64(0).value_or(0);
    Statement rows =
        db.prepare(kLineColumns + body + "\nORDER BY t.date DESC, l.sortOrder\nLIMIT ?");
    const int next = bindArguments(rows, arguments);
    rows.bind(next, limit);
    while (rows.step())
      if (auto hit = hitOfRow(rows)) result.hits.push_back(std::move(*hit));
    return result;
  });
}

std::map<Uuid, std::int64_t> SqlSearchQueries::payeeUseCounts(const std::set<Uuid>& payeeIDs) {
  std::map<Uuid, std::int64_t> counts;
  if (payeeIDs.empty()) return counts;
  std::vector<std::string> texts = uuidTexts(payeeIDs);
  std::sort(texts.begin(), texts.end());
  const std::string sql =
      "SELECT payeeId, COUNT(*) AS n FROM ledgerTransaction\n"
      "WHERE deletedAt IS NULL AND " +
      sqlInList("payeeId", texts.size()) + "\nGROUP BY payeeId";
  return database.writer().read([&](Connection& db) {
    Statement rows = db.prepare(sql);
    int index = 0;
    for (const std::string& text : texts) rows.bind(++index, text);
    while (rows.step()) {
      if (rows.isNull(0)) continue;
      if (auto id = Uuid::parse(rows.text(0))) counts[*id] += rows.int64(1);
    }
    return counts;
  });
}

}  // namespace coffer
