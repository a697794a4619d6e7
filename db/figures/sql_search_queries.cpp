#include "db/figures/sql_search_queries.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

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
// The largest row number of a transaction: about how many there are, read
// from the end of the table.
constexpr const char* kLastTransactionRow =
    "SELECT rowid FROM ledgerTransaction ORDER BY rowid DESC LIMIT 1";
// The payees of the transactions in the trash, one row each.
constexpr const char* kTrashedPayees =
    "SELECT payeeId FROM ledgerTransaction INDEXED BY idx_transaction_trashed\n"
    "WHERE deletedAt IS NOT NULL AND payeeId IS NOT NULL";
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

// A filter that asks only for words that may name payees (and nothing
// else), at least one payee among them: the words of each alternative.
std::optional<std::vector<const TransactionTextMatch::Words*>> payeeWordsOnly(
    const TransactionFilter& filter) {
  if (!filter.text || filter.text->window) return std::nullopt;
  TransactionFilter rest = filter;
  rest.text.reset();
  rest.limit.reset();
  if (rest != TransactionFilter{}) return std::nullopt;
  std::vector<const TransactionTextMatch::Words*> all;
  bool namesPayees = false;
  for (const TransactionTextMatch::Alternative& alternative : filter.text->alternatives) {
    if (alternative.isEmpty()) continue;
    if (!alternative.amounts.empty() || !alternative.words) return std::nullopt;
    const TransactionTextMatch::Words& words = *alternative.words;
    if (!words.categoryIDs.empty() || !words.tagIDs.empty() || !words.accountIDs.empty() ||
        !words.productIDs.empty())
      return std::nullopt;
    namesPayees = namesPayees || !words.payeeIDs.empty();
    all.push_back(&words);
  }
  if (!namesPayees) return std::nullopt;
  return all;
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

// The row numbers of the transactions whose memo, or one of whose receipt
// lines, holds the words; of the transactions of some payees; of those in
// the trash. Each read from an index alone.
constexpr const char* kMemoTransactionRows =
    "SELECT t.rowid FROM ledgerTransaction t WHERE t.id IN (\n"
    "    SELECT transactionId FROM transactionSearch WHERE transactionSearch MATCH ?)";
constexpr const char* kLineTransactionRows =
    "SELECT t.rowid FROM ledgerTransaction t WHERE t.id IN (\n"
    "    SELECT transactionId FROM receiptLineSearch WHERE receiptLineSearch MATCH ?)";
constexpr const char* kPayeeRowsHead =
    "SELECT rowid FROM ledgerTransaction INDEXED BY idx_transaction_payee WHERE ";
constexpr const char* kTrashedRows =
    "SELECT rowid FROM ledgerTransaction INDEXED BY idx_transaction_trashed\n"
    "WHERE deletedAt IS NOT NULL";

// The transactions any of whose words' pieces hold, less those in the
// trash, gathered by row number: a payee's transactions come from the payee
// index, and no transaction row is read.
std::int64_t countPayeeWordMatches(Connection& db,
                                   const std::vector<const TransactionTextMatch::Words*>& all) {
  std::vector<std::int64_t> matching;
  Statement memo = db.prepare(kMemoTransactionRows);
  std::optional<Statement> lines;
  for (const TransactionTextMatch::Words* words : all) {
    if (std::optional<std::string> query = fullTextQuery(words->terms)) {
      memo.bind(1, *query);
      appendRows(memo, matching);
      memo.reset();
      if (words->searchesLines) {
        if (!lines) lines.emplace(db.prepare(kLineTransactionRows));
        lines->bind(1, *query);
        appendRows(*lines, matching);
        lines->reset();
      }
    }
    forEachInListBatch(uuidTexts(words->payeeIDs), [&](auto batch) {
      Statement payees = db.prepare(kPayeeRowsHead + sqlInList("payeeId", batch.size()));
      int index = 0;
      for (const std::string& id : batch) payees.bind(++index, id);
      appendRows(payees, matching);
    });
  }
  if (matching.empty()) return 0;
  sortDistinct(matching);
  std::vector<std::int64_t> trashed;
  Statement trashedRows = db.prepare(kTrashedRows);
  appendRows(trashedRows, trashed);
  sortDistinct(trashed);
  std::vector<std::int64_t> both;
  std::set_intersection(matching.begin(), matching.end(), trashed.begin(), trashed.end(),
                        std::back_inserter(both));
  return static_cast<std::int64_t>(matching.size() - both.size());
}

// The conditions of `filter` over the candidates of its text match, each
// looked up by id; the arguments are the candidates' and then the
// conditions'.
struct CandidateRead {
  std::string candidates;
  std::string where;
  std::vector<SqlArgument> arguments;

  std::string sql(std::string_view columns) const {
    return "WITH candidate(id) AS (\n" + candidates + ")\nSELECT " + std::string(columns) +
           " FROM (SELECT DISTINCT id FROM candidate) c\n"
           "CROSS JOIN ledgerTransaction t ON t.id = c.id\nWHERE " +
           where;
  }
};

// A candidate looked up by id costs a few times a transaction met on a walk
// of the whole table.
constexpr std::int64_t kCandidateCost = 4;

// The read through the candidates, when the filter's text match bounds them
// and they are few enough beside the transactions to be cheaper to look up
// than to walk past.
std::optional<CandidateRead> candidateRead(Connection& db, const TransactionFilter& filter,
                                           const CalendarDate& today) {
  if (!filter.text) return std::nullopt;
  std::optional<TextCandidates> candidates = textCandidates(*filter.text);
  if (!candidates) return std::nullopt;
  Statement count = db.prepare(candidates->count);
  bindArguments(count, candidates->arguments);
  const std::int64_t found = count.step() ? count.optionalInt64(0).value_or(0) : 0;
  Statement rows = db.prepare(kLastTransactionRow);
  const std::int64_t stored = rows.step() ? rows.optionalInt64(0).value_or(0) : 0;
  if (static_cast<__int128>(found) * kCandidateCost > stored) return std::nullopt;
  SqlConditions where = sqlConditions(filter, today, std::nullopt, "t");
  CandidateRead read{std::move(candidates->ids), where.joined(), std::move(candidates->arguments)};
  read.arguments.insert(read.arguments.end(), where.arguments.begin(), where.arguments.end());
  return read;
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
  if (const auto words = payeeWordsOnly(filter))
    return database.writer().read(
        [&](Connection& db) { return countPayeeWordMatches(db, *words); });
  const SqlConditions where = sqlConditions(filter, today, std::nullopt, "t");
  return database.writer().read([&](Connection& db) {
    // Through few candidates the count reads only the transactions the text
    // can select, rather than testing every transaction against it.
    if (const auto read = candidateRead(db, filter, today)) {
      Statement count = db.prepare(read->sql("COUNT(*)"));
      bindArguments(count, read->arguments);
      return count.step() ? count.optionalInt64(0).value_or(0) : 0;
    }
    Statement count =
        db.prepare("SELECT COUNT(*) FROM ledgerTransaction t WHERE " + where.joined());
    bindArguments(count, where.arguments);
    return count.step() ? count.optionalInt64(0).value_or(0) : 0;
  });
}

std::optional<std::vector<Uuid>> SqlSearchQueries::newestMatchingIDs(
    const TransactionFilter& filter, const CalendarDate& today, std::int64_t limit) {
  return database.writer().read([&](Connection& db) -> std::optional<std::vector<Uuid>> {
    const auto read = candidateRead(db, filter, today);
    if (!read) return std::nullopt;
    Statement rows = db.prepare(read->sql("t.id") +
                                "\nORDER BY t.date DESC, t.createdAt DESC, t.rowid DESC LIMIT ?");
    const int next = bindArguments(rows, read->arguments);
    rows.bind(next, limit);
    std::vector<Uuid> ids;
    while (rows.step())
      if (auto id = Uuid::parse(rows.textView(0))) ids.push_back(*id);
    return ids;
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
  // Every transaction of the payees from the payee index alone, less those in
  // the trash (few, from their own index): no transaction row is read.
  const std::string sql =
      "SELECT payeeId, COUNT(*) FROM ledgerTransaction INDEXED BY idx_transaction_payee\n"
      "WHERE " +
      sqlInList("payeeId", texts.size()) + "\nGROUP BY payeeId";
  return database.writer().read([&](Connection& db) {
    Statement rows = db.prepare(sql);
    int index = 0;
    for (const std::string& text : texts) rows.bind(++index, text);
    std::map<std::string, std::int64_t, std::less<>> byText;
    while (rows.step())
      if (!rows.isNull(0)) byText[rows.text(0)] += rows.int64(1);
    Statement trashed = db.prepare(kTrashedPayees);
    while (trashed.step())
      if (auto found = byText.find(trashed.textView(0)); found != byText.end()) --found->second;
    for (const auto& [text, count] : byText)
      if (count > 0)
        if (auto id = Uuid::parse(text)) counts[*id] += count;
    return counts;
  });
}

}  // namespace coffer
