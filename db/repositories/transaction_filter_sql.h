// The one translation of a TransactionFilter into SQL conditions over a
// `ledgerTransaction` row (and, for queries over receipt lines, the line
// row), with the values bound to their `?` placeholders in order.
//
// The builder only writes text: it never runs a statement and never fails.
// No value is ever spliced into the SQL text; identifiers, dates, names,
// amounts and full-text queries all travel as bound arguments. Identifier
// sets are bound one placeholder per identifier, in IN lists of at most
// kMaximumInListSize placeholders joined with OR.
//
// What the conditions select agrees with `matches` of core/search/transaction_filter.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/search/text_match.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"

namespace coffer {

// One value bound to a `?`: a text or a signed 64-bit integer.
using SqlArgument = std::variant<std::string, std::int64_t>;

struct SqlConditions {
  // In building order; the first is always that the transaction is not deleted.
  std::vector<std::string> conditions;
  // In the order their `?` appear when the conditions are read in order.
  std::vector<SqlArgument> arguments;
  // The alias of `ledgerTransaction` the conditions are written over.
  std::string alias;

  // The conditions joined with " AND ", or "1" when there are none.
  std::string joined() const;

  friend bool operator==(const SqlConditions&, const SqlConditions&) = default;
};

// One condition about one receipt line and its arguments.
struct SqlCondition {
  std::string text;
  std::vector<SqlArgument> arguments;

  friend bool operator==(const SqlCondition&, const SqlCondition&) = default;
};

// The most placeholders one IN list gets; longer lists are split.
inline constexpr std::size_t kMaximumInListSize = 500;

// `column IN (?, ...)` with `count` placeholders; above kMaximumInListSize,
// several such lists joined with OR inside parentheses. A count of 0 gives
// "0" (an empty list holds nothing).
std::string sqlInList(std::string_view column, std::size_t count);
// Calls `body` with consecutive slices of `texts` of at most
// kMaximumInListSize each, in order; nothing for an empty list. A query run
// once per slice binds no more than one IN list's placeholders, however
// long the list, so it stays within the engine's limit on bound variables.
template <class Body>
void forEachInListBatch(const std::vector<std::string>& texts, Body&& body) {
  const std::span<const std::string> all(texts);
  for (std::size_t done = 0; done < all.size(); done += kMaximumInListSize)
    body(all.subspan(done, std::min(kMaximumInListSize, all.size() - done)));
}

// `column NOT IN (?, ...)`; split lists are joined with AND inside
// parentheses. A count of 0 gives "1".
std::string sqlNotInList(std::string_view column, std::size_t count);

// The canonical upper-case texts of `ids`, in the set's order, for binding
// one placeholder each.
std::vector<std::string> uuidTexts(const std::set<Uuid>& ids);

// Binds `arguments` in order from parameter `first`; returns the index after
// the last one bound.
int bindArguments(Statement& statement, const std::vector<SqlArgument>& arguments, int first = 1);

// How a text term finds its transactions: by the ids the full-text matches
// name, which suits few matches, or row by row through each transaction's
// search key, which suits a date-ordered walk that stops at a limit.
enum class TextLookup { byMatch, byRow };

// The conditions for `filter` over the transaction row `alias`. With a
// `lineAlias` the receipt-line clauses constrain that joined line, each as a
// condition of its own; without one they ask that some line of the
// transaction meets them all. `today` resolves the date windows. `limit` is
// the caller's.
SqlConditions sqlConditions(const TransactionFilter& filter, const CalendarDate& today,
                            std::optional<std::string_view> lineAlias, std::string_view alias,
                            TextLookup textLookup = TextLookup::byMatch);

// A full-text query in which every piece of the terms (double quotes become
// blanks, split at white space) is a quoted prefix phrase, all required; none
// when the terms hold no piece.
std::optional<std::string> fullTextQuery(const std::vector<std::string>& terms);

// The transactions a text match can select: every transaction that
// sqlConditions' text condition selects is among them.
struct TextCandidates {
  // One compound SELECT of their ids (an id may repeat), each arm read
  // through an index or a full-text table.
  std::string ids;
  // One row of one column: the number of rows `ids` gives, counted from the
  // same indexes without reading the transactions.
  std::string count;
  // Bound alike in either.
  std::vector<SqlArgument> arguments;
};
// None when the match bounds nothing (its window alone decides).
std::optional<TextCandidates> textCandidates(const TransactionTextMatch& text);

// Sums of categorised entries count a split purchase by its parts: with
// categories named, only the entries of those categories, and never those
// of the excluded ones. The condition on the entry row `entryAlias` ("1"
// when the filter names none), to go with the conditions of
// filterForEntrySums over the transaction.
SqlCondition categorisedEntryCondition(const TransactionFilter& filter,
                                       std::string_view entryAlias);
// The filter without its excluded categories, which categorisedEntryCondition
// applies to the entries instead of to whole transactions.
TransactionFilter filterForEntrySums(TransactionFilter filter);

// The receipt-line clauses of `filter` over the line row `lineAlias`, in order.
std::vector<SqlCondition> receiptLineConditions(const TransactionFilter& filter,
                                                std::string_view lineAlias);

}  // namespace coffer
