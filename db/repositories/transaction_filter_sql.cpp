/*
 * Turns a transaction filter into SQL text and a parallel list of values for its `?` placeholders,
 * without ever executing a statement. sqlConditions drives the add... helpers, which push text and
 * values together into one Builder, so the order of those pushes is the order bindArguments must
 * follow later. Functions returning a Piece build fragments that several conditions share, and the
 * id sources beneath them also feed textCandidates, which lists the ids a text match could select.
 * Id sets go through sqlInList and sqlNotInList, which settle what an empty set means and how a
 * long one is split.
 */
#include "db/repositories/transaction_filter_sql.h"

#include <algorithm>

#include "core/categories/category.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_flow.h"
#include "core/receipts/product.h"
#include "core/search/text_match.h"
#include "core/support/checked_int.h"

namespace coffer {

namespace {

// Gives "?, ?, ?" for 3 and an empty text for 0.
std::string placeholders(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ", ?";
  return text;
}

// `column op (?, ...)` in batches, joined with `joiner` inside parentheses
// when there is more than one batch.
std::string batchedList(std::string_view column, std::string_view op, std::size_t count,
                        std::string_view joiner) {
  std::string text;
  std::size_t batches = 0;
  // With a count of 1200 the loop writes lists of 500, 500 and 200 placeholders, and `batches`
  // ends at 3.
  for (std::size_t done = 0; done < count; done += kMaximumInListSize, ++batches) {
    if (batches > 0) text += joiner;
    text += std::string(column) + " " + std::string(op) + " (" +
            placeholders(std::min(kMaximumInListSize, count - done)) + ")";
  }
  // The parentheses keep the joiner from mixing with its surroundings: in accountSource the list
  // follows an AND, and a bare OR would let the second batch escape the test on categoryId.
  return batches > 1 ? "(" + text + ")" : text;
}

// The size of a bound: its minor units without sign, held within int64.
std::int64_t magnitude(std::int64_t minorUnits) {
  // Negating the lowest int64 overflows in 64 bits, so the sign is dropped in 128 bits and the
  // result then held to the int64 range. The result is never negative, which lets amountCandidates
  // negate it again without overflow.
  return saturatedInt64(minorUnits < 0 ? -static_cast<__int128>(minorUnits) : minorUnits);
}

std::string joinedWith(const std::vector<std::string>& pieces, std::string_view joiner) {
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += joiner;
    text += pieces[i];
  }
  return text;
}

// Collects conditions and their arguments in order.
class Builder {
 public:
  Builder(std::string alias, TextLookup textLookup)
      : alias_(std::move(alias)), textLookup_(textLookup) {}

  TextLookup textLookup() const { return textLookup_; }

  // Qualifies a column with the outer row's alias, so that inside a subquery over `entry e` or
  // `receiptLineItem l` the name still means the transaction's column.
  std::string column(std::string_view name) const { return alias_ + "." + std::string(name); }

  void add(std::string condition) { conditions_.push_back(std::move(condition)); }
  // `arguments` must match the `?` of `condition` in number and order. Nothing else ties the flat
  // argument list to the text, so one value too many or too few would shift the binding of every
  // later condition.
  void add(std::string condition, std::vector<SqlArgument> arguments) {
    conditions_.push_back(std::move(condition));
    append(arguments_, arguments);
  }

  static void append(std::vector<SqlArgument>& into, const std::vector<SqlArgument>& more) {
    into.insert(into.end(), more.begin(), more.end());
  }

  // Callable only on an expiring builder, because it moves the members out and leaves nothing
  // useful behind.
  SqlConditions result() && {
    return {std::move(conditions_), std::move(arguments_), std::move(alias_)};
  }

 private:
  std::string alias_;
  TextLookup textLookup_;
  std::vector<std::string> conditions_;
  std::vector<SqlArgument> arguments_;
};

std::vector<SqlArgument> idArguments(const std::set<Uuid>& ids) {
  std::vector<SqlArgument> arguments;
  arguments.reserve(ids.size());
  // The temporary vector lives until the loop ends, so its strings can be moved out instead of
  // copied.
  for (std::string& text : uuidTexts(ids)) arguments.emplace_back(std::move(text));
  return arguments;
}

// A condition text with the arguments of its placeholders.
struct Piece {
  std::string text;
  std::vector<SqlArgument> arguments;
};

// The transactions with an account-side entry in one of `count` accounts.
std::string accountSource(std::size_t count) {
  return "SELECT transactionId FROM entry WHERE categoryId IS NULL AND " +
         sqlInList("accountId", count);
}

std::string categorySource(std::size_t count) {
  return "SELECT transactionId FROM entry WHERE " + sqlInList("categoryId", count);
}

std::string tagSource(std::size_t count) {
  return "SELECT transactionId FROM transactionTag WHERE " + sqlInList("tagId", count);
}

std::string productSource(std::size_t count) {
  return "SELECT transactionId FROM receiptLineItem WHERE " + sqlInList("productId", count);
}

// Naming the table itself on the left of MATCH searches all of its indexed columns.
constexpr const char* kMemoSource =
    "SELECT transactionId FROM transactionSearch WHERE transactionSearch MATCH ?";
constexpr const char* kLineSource =
    "SELECT transactionId FROM receiptLineSearch WHERE receiptLineSearch MATCH ?";

// The subquery does not refer to the outer row, and the whole text is a single `IN` expression.
// That is what lets addIdCondition negate it by putting NOT in front.
Piece accountPiece(const Builder& b, const std::set<Uuid>& ids) {
  return {b.column("id") + " IN (" + accountSource(ids.size()) + ")", idArguments(ids)};
}

Piece categoryPiece(const Builder& b, const std::set<Uuid>& ids) {
  return {b.column("id") + " IN (" + categorySource(ids.size()) + ")", idArguments(ids)};
}

Piece tagPiece(const Builder& b, const std::set<Uuid>& ids) {
  return {b.column("id") + " IN (" + tagSource(ids.size()) + ")", idArguments(ids)};
}

// Tests the row's own column, so a transaction without a payee yields NULL rather than false. NOT
// would leave that NULL as it is, which is why sqlConditions writes the excluded payees out
// separately.
Piece payeePiece(const Builder& b, const std::set<Uuid>& ids) {
  return {sqlInList(b.column("payeeId"), ids.size()), idArguments(ids)};
}

// Some account-side grouping of the transaction's entries in the amount's
// currency has a size that compares with the amount's magnitude by `op`.
Piece amountPiece(const Builder& b, const Money& amount, std::string_view op) {
  // The size is the larger of the money going out and the money coming in: entries of -1050 and
  // +1000 give a size of 1050. The bound's sign is dropped as well, so -1050 and 1050 ask the
  // same. A transaction with no account-side entry in the currency forms no group and fails, even
  // with `<=`.
  return {"EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = " + b.column("id") +
              " AND e.categoryId IS NULL\n"
              "AND e.currency = ?\n"
              "GROUP BY e.currency\n"
              "HAVING MAX(\n"
              "    ABS(SUM(CASE WHEN e.amountMinor < 0 THEN e.amountMinor ELSE 0 END)),\n"
              "    SUM(CASE WHEN e.amountMinor > 0 THEN e.amountMinor ELSE 0 END)\n"
              ") " +
              std::string(op) + " ?)",
          {amount.currency.code(), magnitude(amount.minorUnits)}};
}

// The transactions that can have `amount` as their size: one with an
// account-side entry of the amount itself, or with two or more same-signed
// ones each smaller than it. Both come from the account-amount index.
Piece amountCandidates(const Money& amount) {
  // For a size of 5000 the first arm finds entries of 5000 or -5000, and the second finds
  // transactions with at least two non-zero entries of one sign strictly between those values,
  // such as -3000 and -2000. The second arm does not add them up, so -3000 and -1000 come through
  // too and an exact check must follow where that matters. INDEXED BY makes preparing the
  // statement fail if the index is missing or cannot be used.
  const std::int64_t size = magnitude(amount.minorUnits);
  const std::string currency = amount.currency.code();
  return {
      "SELECT e.transactionId FROM entry e INDEXED BY idx_entry_accountAmount\n"
      "WHERE e.categoryId IS NULL AND e.accountId IN (SELECT id FROM account)\n"
      "AND e.amountMinor IN (?, ?) AND e.currency = ?\n"
      "UNION ALL\n"
      "SELECT e.transactionId FROM entry e INDEXED BY idx_entry_accountAmount\n"
      "WHERE e.categoryId IS NULL AND e.accountId IN (SELECT id FROM account)\n"
      "AND e.amountMinor > ? AND e.amountMinor < ? AND e.amountMinor <> 0\n"
      "AND e.currency = ?\n"
      "GROUP BY e.transactionId, e.amountMinor > 0 HAVING COUNT(*) > 1",
      {size, -size, currency, -size, size, currency}};
}

// `amountPiece(b, amount, "=")`, led by amountCandidates, so the grouped
// check runs on a handful of transactions rather than on every one.
Piece equalAmountPiece(const Builder& b, const Money& amount) {
  // The candidates' arguments stay ahead of the exact check's, as their placeholders do. The text
  // has an AND at its top level, so a caller that joins it with OR has to put it in parentheses,
  // as addText does.
  Piece exact = amountPiece(b, amount, "=");
  Piece piece = amountCandidates(amount);
  piece.text = b.column("id") + " IN (\n" + piece.text + ")\nAND " + exact.text;
  Builder::append(piece.arguments, exact.arguments);
  return piece;
}

// Both ends are inclusive and an open end adds no condition. The bounds travel as ISO texts, whose
// text order is also their date order.
void addDateRange(Builder& b, const DateRange& range) {
  if (range.first) b.add(b.column("date") + " >= ?", {range.first->isoString()});
  if (range.last) b.add(b.column("date") + " <= ?", {range.last->isoString()});
}

void addIdCondition(Builder& b, const std::set<Uuid>& ids, bool excluded,
                    Piece (*make)(const Builder&, const std::set<Uuid>&)) {
  // An empty set means no restriction. Without this return sqlInList would give "0" and an unused
  // filter field would reject every transaction.
  if (ids.empty()) return;
  Piece piece = make(b, ids);
  b.add((excluded ? "NOT " : "") + piece.text, std::move(piece.arguments));
}

// Absence is judged over the whole transaction: one categorised entry, or one line with a product,
// is enough to fail. A transaction with no receipt lines at all therefore counts as missing its
// product.
std::string missingCondition(const Builder& b, MissingDimension dimension) {
  switch (dimension) {
    case MissingDimension::payee:
      return b.column("payeeId") + " IS NULL";
    case MissingDimension::category:
      return "NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = " + b.column("id") +
             "\nAND e.categoryId IS NOT NULL)";
    case MissingDimension::product:
      return "NOT EXISTS (SELECT 1 FROM receiptLineItem l WHERE l.transactionId = " +
             b.column("id") + "\nAND l.productId IS NOT NULL)";
  }
  // Reached only for a value outside the enumerators; "1" then restricts nothing.
  return "1";
}

void addFlows(Builder& b, const TransactionFilter& filter) {
  if (!filter.restrictsFlows()) return;
  // Left without its closing parenthesis so that each case below can add a sign test before
  // closing it.
  const std::string kind =
      "EXISTS (SELECT 1 FROM entry e JOIN category c ON c.id = e.categoryId\n"
      "        WHERE e.transactionId = " +
      b.column("id") + " AND c.kind = ?";
  std::vector<std::string> pieces;
  std::vector<SqlArgument> arguments;
  // Walking the fixed list of flows gives the same text for the same set. The pieces are joined
  // with OR and each asks for just one fitting entry, so a transaction with expense entries of
  // 3000 and -500 matches both expense and refund; an entry of 0 counts as expense.
  for (LedgerFlow flow : ledgerFlowAllCases) {
    if (!filter.flows.contains(flow)) continue;
    switch (flow) {
      case LedgerFlow::income:
        pieces.push_back(kind + ")");
        arguments.emplace_back(std::string(toText(CategoryKind::income)));
        break;
      case LedgerFlow::expense:
        pieces.push_back(kind + " AND e.amountMinor >= 0)");
        arguments.emplace_back(std::string(toText(CategoryKind::expense)));
        break;
      case LedgerFlow::refund:
        pieces.push_back(kind + " AND e.amountMinor < 0)");
        arguments.emplace_back(std::string(toText(CategoryKind::expense)));
        break;
      case LedgerFlow::transfer:
        // This piece has no placeholder, so it must not add an argument.
        pieces.push_back("NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = " +
                         b.column("id") + " AND e.categoryId IS NOT NULL)");
        break;
      case LedgerFlow::valuation:
        pieces.push_back(kind + ")");
        arguments.emplace_back(std::string(toText(CategoryKind::valuation)));
        break;
    }
  }
  b.add("(" + joinedWith(pieces, " OR ") + ")", std::move(arguments));
}

void addLineClauses(Builder& b, const TransactionFilter& filter,
                    std::optional<std::string_view> lineAlias) {
  // With an alias the caller has already joined the line row, so each clause stands alone and
  // filters that row.
  if (lineAlias) {
    for (SqlCondition& line : receiptLineConditions(filter, *lineAlias))
      b.add(std::move(line.text), std::move(line.arguments));
  } else {
    // "l" has to be the alias used by both subqueries below. All clauses sit inside one subquery,
    // so a product and a minimum quantity must hold for the same line, not for two different ones.
    std::vector<SqlCondition> lines = receiptLineConditions(filter, "l");
    // When there are no clauses nothing is added, which keeps transactions without lines in the
    // result.
    if (!lines.empty()) {
      std::vector<std::string> texts;
      std::vector<SqlArgument> arguments;
      for (SqlCondition& line : lines) {
        texts.push_back(std::move(line.text));
        Builder::append(arguments, line.arguments);
      }
      // With products named, the few transactions that have their lines
      // are found once through the product index; probing every
      // transaction's lines would read each line's row.
      if (!filter.productIDs.empty())
        b.add(b.column("id") + " IN (SELECT l.transactionId FROM receiptLineItem l WHERE " +
                  joinedWith(texts, " AND ") + ")",
              std::move(arguments));
      else
        b.add("EXISTS (SELECT 1 FROM receiptLineItem l WHERE l.transactionId = " + b.column("id") +
                  "\nAND " + joinedWith(texts, " AND ") + ")",
              std::move(arguments));
    }
  }
  // Asked of the transaction as a whole, whether or not a line row is joined.
  if (filter.lineCoverage) {
    const std::string lines =
        "(SELECT 1 FROM receiptLineItem l WHERE l.transactionId = " + b.column("id") + ")";
    b.add((*filter.lineCoverage == LineCoverage::hasLines ? "EXISTS " : "NOT EXISTS ") + lines);
  }
}

void addRecurrence(Builder& b, const TransactionFilter& filter) {
  if (!filter.recurrence) return;
  const std::set<Uuid>& payees = filter.recurrentPayeeIDs;
  const bool recurrent = *filter.recurrence == RecurrenceKind::recurrent;
  // With no recurrent payees known, the schedule alone decides.
  if (payees.empty()) {
    b.add(b.column("scheduleId") + (recurrent ? " IS NOT NULL" : " IS NULL"));
  } else if (recurrent) {
    b.add("(" + b.column("scheduleId") + " IS NOT NULL OR " +
              sqlInList(b.column("payeeId"), payees.size()) + ")",
          idArguments(payees));
  } else {
    // The exact opposite of the branch above. The IS NULL test is needed because NULL NOT IN (...)
    // is NULL, which would drop transactions that have neither a schedule nor a payee.
    b.add("(" + b.column("scheduleId") + " IS NULL AND (" + b.column("payeeId") + " IS NULL OR " +
              sqlNotInList(b.column("payeeId"), payees.size()) + "))",
          idArguments(payees));
  }
}

void addWeekdays(Builder& b, const TransactionFilter& filter) {
  std::optional<std::set<std::int64_t>> days = filter.restrictingWeekdays();
  if (!days) return;
  std::vector<SqlArgument> arguments(days->begin(), days->end());
  // strftime's %w gives a text from '0' for Sunday to '6' for Saturday. Without the cast that text
  // would not equal the integers bound here.
  b.add("CAST(strftime('%w', " + b.column("date") + ") AS INTEGER) IN (" +
            placeholders(days->size()) + ")",
        std::move(arguments));
}

// The pieces of one words value, any of which may hold. A value whose terms
// give no full-text query and that names nothing has no piece: it matches
// no transaction, as `matches` reads it.
Piece wordsPart(const Builder& b, const TransactionTextMatch::Words& words) {
  std::vector<Piece> pieces;
  // The same query text is bound once for each place searched, so it appears twice among the
  // arguments when lines are searched too.
  if (std::optional<std::string> query = fullTextQuery(words.terms)) {
    // By row: each transaction's search row is found through its key and
    // looked up among the matching row numbers, which reads no stored text.
    if (b.textLookup() == TextLookup::byRow)
      pieces.push_back(
          {"(SELECT searchRowid FROM transactionSearchKey WHERE transactionId = " + b.column("id") +
               ") IN (SELECT rowid FROM transactionSearch WHERE "
               "transactionSearch MATCH ?)",
           {*query}});
    else
      pieces.push_back({b.column("id") + " IN (" + kMemoSource + ")", {*query}});
    // Lines are looked up by match in either mode; `textLookup` changes only the search of the
    // transaction's own text.
    if (words.searchesLines)
      pieces.push_back({b.column("id") + " IN (" + kLineSource + ")", {*query}});
  }
  if (!words.payeeIDs.empty()) pieces.push_back(payeePiece(b, words.payeeIDs));
  if (!words.categoryIDs.empty()) pieces.push_back(categoryPiece(b, words.categoryIDs));
  if (!words.tagIDs.empty()) pieces.push_back(tagPiece(b, words.tagIDs));
  if (!words.accountIDs.empty()) pieces.push_back(accountPiece(b, words.accountIDs));
  if (!words.productIDs.empty())
    pieces.push_back({b.column("id") + " IN (" + productSource(words.productIDs.size()) + ")",
                      idArguments(words.productIDs)});
  // "0" stands in for what would otherwise be an empty pair of parentheses, and it makes the
  // alternative fail even when amounts are given beside the words.
  if (pieces.empty()) return {"0", {}};
  Piece part;
  std::vector<std::string> texts;
  for (Piece& piece : pieces) {
    texts.push_back(std::move(piece.text));
    Builder::append(part.arguments, piece.arguments);
  }
  part.text = "(" + joinedWith(texts, " OR ") + ")";
  return part;
}

void addText(Builder& b, const TransactionTextMatch& text, const CalendarDate& today) {
  // The window becomes date conditions of its own, so it applies on top of whichever alternative
  // matches.
  if (text.window) addDateRange(b, text.window->range(today));
  std::vector<std::string> alternatives;
  std::vector<SqlArgument> arguments;
  // Alternatives are joined with OR. Within one, the words and the amounts must both hold, while
  // any one of its amounts will do: `((words) AND ((amount) OR (amount)))`. Arguments are appended
  // words first, as in the text.
  for (const TransactionTextMatch::Alternative& alternative : text.alternatives) {
    if (alternative.isEmpty()) continue;
    std::vector<std::string> parts;
    if (alternative.words && !alternative.words->searchesNothing()) {
      Piece words = wordsPart(b, *alternative.words);
      parts.push_back(std::move(words.text));
      Builder::append(arguments, words.arguments);
    }
    if (!alternative.amounts.empty()) {
      std::vector<std::string> amounts;
      for (const Money& amount : alternative.amounts) {
        Piece piece = equalAmountPiece(b, amount);
        amounts.push_back("(" + std::move(piece.text) + ")");
        Builder::append(arguments, piece.arguments);
      }
      parts.push_back("(" + joinedWith(amounts, " OR ") + ")");
    }
    alternatives.push_back("(" + joinedWith(parts, " AND ") + ")");
  }
  // With no usable alternative, a window alone leaves the choice to its dates, while a text that
  // has neither matches nothing.
  if (!alternatives.empty())
    b.add("(" + joinedWith(alternatives, " OR ") + ")", std::move(arguments));
  else if (!text.window)
    b.add("0");
}

// A full-text string: the piece in double quotes, its own quotes doubled.
std::string quotedPhrase(std::string_view piece) {
  // The piece a"b becomes "a""b". Quoting also keeps a word such as OR or NOT from being read as
  // an operator of the query language.
  std::string text = "\"";
  for (char c : piece) {
    if (c == '"') text += '"';
    text += c;
  }
  return text + "\"";
}

}  // namespace

std::string SqlConditions::joined() const {
  return conditions.empty() ? "1" : joinedWith(conditions, " AND ");
}

std::string sqlInList(std::string_view column, std::size_t count) {
  return count == 0 ? "0" : batchedList(column, "IN", count, " OR ");
}

// The batches need AND because a value must be absent from every one of them; with OR, an id
// listed in the first batch would pass by being absent from the second. A NULL column passes no
// list, so callers that want such rows add their own IS NULL.
std::string sqlNotInList(std::string_view column, std::size_t count) {
  return count == 0 ? "1" : batchedList(column, "NOT IN", count, " AND ");
}

std::vector<std::string> uuidTexts(const std::set<Uuid>& ids) {
  std::vector<std::string> texts;
  texts.reserve(ids.size());
  for (const Uuid& id : ids) texts.push_back(id.uuidString());
  return texts;
}

// Parameters are numbered from 1, and the visit picks the bind overload for the type each argument
// holds. With no arguments `first` comes back unchanged, so calls can be chained over consecutive
// parts of a statement.
int bindArguments(Statement& statement, const std::vector<SqlArgument>& arguments, int first) {
  int index = first;
  for (const SqlArgument& argument : arguments)
    std::visit([&](const auto& value) { statement.bind(index++, value); }, argument);
  return index;
}

SqlConditions sqlConditions(const TransactionFilter& filter, const CalendarDate& today,
                            std::optional<std::string_view> lineAlias, std::string_view alias,
                            TextLookup textLookup) {
  Builder b{std::string(alias), textLookup};
  // Added without any test, so the list of conditions is never empty.
  b.add(b.column("deletedAt") + " IS NULL");
  addDateRange(b, filter.dateRange(today));
  if (!filter.statuses.empty()) {
    std::vector<SqlArgument> names;
    for (TransactionStatus status : filter.statuses)
      names.emplace_back(std::string(toText(status)));
    // Built in a statement of its own because names.size() must be read before `names` is moved;
    // the order in which a call evaluates its arguments is not fixed.
    std::string text = b.column("status") + " IN (" + placeholders(names.size()) + ")";
    b.add(std::move(text), std::move(names));
  }
  addIdCondition(b, filter.accountIDs, false, accountPiece);
  addIdCondition(b, filter.excludedAccountIDs, true, accountPiece);
  addIdCondition(b, filter.categoryIDs, false, categoryPiece);
  addIdCondition(b, filter.excludedCategoryIDs, true, categoryPiece);
  addIdCondition(b, filter.payeeIDs, false, payeePiece);
  // Excluding payees keeps transactions that have none, which NOT IN alone would drop.
  if (!filter.excludedPayeeIDs.empty())
    b.add("(" + b.column("payeeId") + " IS NULL OR " +
              sqlNotInList(b.column("payeeId"), filter.excludedPayeeIDs.size()) + ")",
          idArguments(filter.excludedPayeeIDs));
  if (!filter.scheduleIDs.empty())
    b.add(sqlInList(b.column("scheduleId"), filter.scheduleIDs.size()),
          idArguments(filter.scheduleIDs));
  addIdCondition(b, filter.tagIDs, false, tagPiece);
  addIdCondition(b, filter.excludedTagIDs, true, tagPiece);
  // By the names' order: category, payee, product.
  for (MissingDimension dimension :
       {MissingDimension::category, MissingDimension::payee, MissingDimension::product})
    if (filter.missing.contains(dimension)) b.add(missingCondition(b, dimension));
  addFlows(b, filter);
  // The two bounds are independent tests, each in its own currency.
  if (filter.minimumAmount) {
    Piece piece = amountPiece(b, *filter.minimumAmount, ">=");
    b.add(std::move(piece.text), std::move(piece.arguments));
  }
  if (filter.maximumAmount) {
    Piece piece = amountPiece(b, *filter.maximumAmount, "<=");
    b.add(std::move(piece.text), std::move(piece.arguments));
  }
  addLineClauses(b, filter, lineAlias);
  addRecurrence(b, filter);
  addWeekdays(b, filter);
  if (filter.text) addText(b, *filter.text, today);
  return std::move(b).result();
}

std::optional<std::string> fullTextQuery(const std::vector<std::string>& terms) {
  // A throwaway value, made only to split the terms with termPieces.
  TransactionTextMatch::Words words;
  words.terms = terms;
  std::vector<std::string> phrases;
  // The pieces cof and lat give `"cof"* "lat"*`: each matches as a prefix, and the space between
  // the phrases means that both are required.
  for (const std::string& piece : words.termPieces()) phrases.push_back(quotedPhrase(piece) + "*");
  if (phrases.empty()) return std::nullopt;
  return joinedWith(phrases, " ");
}

std::optional<TextCandidates> textCandidates(const TransactionTextMatch& text) {
  TextCandidates candidates;
  std::vector<std::string> arms;
  // Adds an arm and its arguments together, which keeps the arguments in the order of the arms.
  const auto add = [&](std::string arm, const std::vector<SqlArgument>& arguments) {
    arms.push_back(std::move(arm));
    Builder::append(candidates.arguments, arguments);
  };
  // Becomes true once an alternative that is not empty turns up, even if that alternative then
  // adds no arm.
  bool bounded = false;
  for (const TransactionTextMatch::Alternative& alternative : text.alternatives) {
    if (alternative.isEmpty()) continue;
    bounded = true;
    // Amounts narrow the words, so their candidates are enough.
    if (!alternative.amounts.empty()) {
      // These are candidates without the exact sum check, so the text condition still has to be
      // applied to the rows they name.
      for (const Money& amount : alternative.amounts) {
        Piece piece = amountCandidates(amount);
        add(std::move(piece.text), piece.arguments);
      }
      continue;
    }
    // Relies on an alternative that is neither empty nor has amounts having its words set.
    const TransactionTextMatch::Words& words = *alternative.words;
    if (std::optional<std::string> query = fullTextQuery(words.terms)) {
      add(kMemoSource, {*query});
      if (words.searchesLines) add(kLineSource, {*query});
    }
    if (!words.payeeIDs.empty())
      add("SELECT id FROM ledgerTransaction WHERE " + sqlInList("payeeId", words.payeeIDs.size()),
          idArguments(words.payeeIDs));
    if (!words.categoryIDs.empty())
      add(categorySource(words.categoryIDs.size()), idArguments(words.categoryIDs));
    if (!words.tagIDs.empty()) add(tagSource(words.tagIDs.size()), idArguments(words.tagIDs));
    if (!words.accountIDs.empty())
      add(accountSource(words.accountIDs.size()), idArguments(words.accountIDs));
    if (!words.productIDs.empty())
      add(productSource(words.productIDs.size()), idArguments(words.productIDs));
  }
  // Nothing but a window means there is no id list to offer. With no window either, the match
  // selects nothing and falls through to the empty arm.
  if (!bounded && text.window) return std::nullopt;
  // Keeps both texts valid when there is nothing to search: `ids` gives no row and `count` gives
  // 0.
  if (arms.empty()) arms.emplace_back("SELECT NULL WHERE 0");
  candidates.ids = joinedWith(arms, "\nUNION ALL\n");
  std::vector<std::string> counts;
  // Each arm is counted separately and the counts are added, so arms of 3 and 4 rows give 7 even
  // if they share a transaction. The arms keep their order, which is why one argument list serves
  // both texts.
  for (const std::string& arm : arms) counts.push_back("(SELECT count(*) FROM (" + arm + "))");
  candidates.count = "SELECT " + joinedWith(counts, " + ");
  return candidates;
}

SqlCondition categorisedEntryCondition(const TransactionFilter& filter,
                                       std::string_view entryAlias) {
  const std::string column = std::string(entryAlias) + ".categoryId";
  // "1" gives the excluded list something to follow: with only exclusions the text reads `1 AND
  // ... NOT IN (...)`. The AND is not parenthesised, so the condition should be joined to others
  // with AND only.
  SqlCondition condition{"1", {}};
  if (!filter.categoryIDs.empty()) {
    condition.text = sqlInList(column, filter.categoryIDs.size());
    condition.arguments = idArguments(filter.categoryIDs);
  }
  if (!filter.excludedCategoryIDs.empty()) {
    condition.text += " AND " + sqlNotInList(column, filter.excludedCategoryIDs.size());
    Builder::append(condition.arguments, idArguments(filter.excludedCategoryIDs));
  }
  return condition;
}

TransactionFilter filterForEntrySums(TransactionFilter filter) {
  // Left in place, the exclusion would drop a whole purchase split between a wanted and an
  // excluded category, and the wanted part would be missing from the sum. The parameter is a copy,
  // so the caller's filter keeps its categories.
  filter.excludedCategoryIDs.clear();
  return filter;
}

std::vector<SqlCondition> receiptLineConditions(const TransactionFilter& filter,
                                                std::string_view lineAlias) {
  const std::string line(lineAlias);
  const std::string product = line + ".productId";
  const std::string quantity = line + ".quantityMilli";
  const std::string unit = line + ".quantityUnit";
  std::vector<SqlCondition> conditions;
  if (!filter.productIDs.empty())
    conditions.push_back(
        {sqlInList(product, filter.productIDs.size()), idArguments(filter.productIDs)});
  if (!filter.excludedProductIDs.empty())
    conditions.push_back({"(" + product + " IS NULL OR " +
                              sqlNotInList(product, filter.excludedProductIDs.size()) + ")",
                          idArguments(filter.excludedProductIDs)});
  if (!filter.quantityUnits.empty()) {
    // The set merges units that share a name, and the placeholders are counted from it so that
    // they match the arguments.
    std::set<std::string> names;
    for (PackageUnit u : filter.quantityUnits) names.insert(std::string(toText(u)));
    std::string text = "(" + unit + " IN (" + placeholders(names.size()) + ")";
    // A line without a unit counts as kilograms when its quantity is not a whole number of
    // thousands: 1250 qualifies, 2000 does not.
    if (filter.quantityUnits.contains(PackageUnit::kilogram))
      text += " OR (" + unit + " IS NULL AND " + quantity + " % 1000 != 0)";
    conditions.push_back({text + ")", std::vector<SqlArgument>(names.begin(), names.end())});
  }
  if (filter.minimumQuantityMilli)
    conditions.push_back({quantity + " >= ?", {*filter.minimumQuantityMilli}});
  if (filter.maximumQuantityMilli)
    conditions.push_back({quantity + " <= ?", {*filter.maximumQuantityMilli}});
  // The rounded unit price (total × 1000 / quantity, halves to even) is at
  // least d when the exact price is above d − ½, or equal to it with d even;
  // at most d when below d + ½, or equal to it with d even.
  auto unitPrice = [&](const Money& bound, bool minimum) {
    // The test is multiplied out to avoid a division, which presumes a positive quantity. For a
    // minimum of 3 the comparison is `>` with 5: a total of 5 for a quantity of 2000 gives 10000 >
    // 10000, which fails, as the exact 2.5 rounds to 2. For a minimum of 2 it is `>=` with 3, and
    // a total of 3 gives 6000 >= 6000, which holds, as 1.5 rounds to 2.
    const std::int64_t d = bound.minorUnits;
    const bool odd = d % 2 != 0;
    const char* op = minimum ? (odd ? ">" : ">=") : (odd ? "<" : "<=");
    // Doubling a large bound can leave the int64 range, so it is done in 128 bits and held to that
    // range when bound.
    const __int128 twice = static_cast<__int128>(d) * 2 + (minimum ? -1 : 1);
    return SqlCondition{"2 * " + line + ".lineTotalMinor * ? " + op + " ? * " + quantity,
                        {std::int64_t{1000}, saturatedInt64(twice)}};
  };
  if (filter.minimumUnitPrice) conditions.push_back(unitPrice(*filter.minimumUnitPrice, true));
  if (filter.maximumUnitPrice) conditions.push_back(unitPrice(*filter.maximumUnitPrice, false));
  return conditions;
}

}  // namespace coffer
