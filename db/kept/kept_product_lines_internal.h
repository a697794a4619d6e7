// The all-time reads of product lines from their kept groups
// (productLineTotal): a row per product, currency and measured unit instead
// of every line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/reports/grouped_query.h"
#include "core/search/transaction_filter.h"
#include "db/access/connection.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/repositories/read_product_lines.h"

namespace coffer::detail {

// The quantity groups that the plain read of the product lines of a filter
// with no clause and no dates gives, in its order before the sort by money
// (each group's first line by day, transaction, position and line).
// Nothing for any other filter, and wherever the kept groups cannot give
// the same answer: a group of lines not in stored form, a line in another
// currency than `currency`, sums that could leave 64 bits.
std::optional<AggregateOutcome<std::vector<QuantityFigure>>> keptQuantities(
    Connection& db, const TransactionFilter& filter, const CalendarDate& today,
    const CurrencyCode& currency);

// The spans that observationSpans gives a lines query by product with no
// clause and no dates, less the span of the lines without a known product,
// in the same order. Nothing for any other query, and wherever the kept
// groups cannot give the same answer: any product line not in stored form
// (the span read then refuses them all), a line in another currency than
// the query's.
std::optional<AggregateOutcome<std::vector<ObservationSpan>>> keptProductSpans(
    Connection& db, const GroupedQuery& query);

// Finds again from the lines the ends of kept groups that lines taken out
// left as bounds; the reads above leave the groups to the lines meanwhile.
// Inside a write, after lines were deleted or changed.
void settleKeptProductLines(Connection& db);

// The count of product lines without a product of live transactions, from
// the kept counts; nothing when some such line is not in stored form (or
// has a product that is neither text nor null) or a count is damaged.
std::optional<std::int64_t> keptUnlinkedLineCount(Connection& db);

// Inside one write, sets the kept product line groups' update trigger aside
// for a bulk move of lines, then brings the groups to what the trigger
// would have left, with a statement per kind of group instead of a rewrite
// per line. The trigger is dropped and made again from its stored text
// inside the write's transaction: a rollback brings it back, and no other
// write runs without it.
class KeptProductLinesAside {
 public:
  // Sets the trigger aside when it is stored.
  explicit KeptProductLinesAside(Connection& db);
  KeptProductLinesAside(const KeptProductLinesAside&) = delete;
  KeptProductLinesAside& operator=(const KeptProductLinesAside&) = delete;
  // Makes the trigger again if it is still aside.
  ~KeptProductLinesAside();

  bool isAside() const { return !stored_.empty(); }
  // Before the lines of the products in `productsJson` (a JSON array of
  // ids) are left without a product: counts them as lines without one.
  void unlinking(const std::string& productsJson);
  // After lines moved between the products in `productsJson` (a JSON array
  // of ids): rewrites their groups, then makes the trigger again; and
  // settles any ends left as bounds, as linked does too.
  void regrouped(const std::string& productsJson);
  // The RETURNING clause of an update that links lines without a product
  // to one and changes nothing else; each row it returns goes to
  // linkedLine, then linked brings the groups up to date.
  static std::string linkReturning();
  // Gathers a line just linked from the current row of such an update.
  void linkedLine(const Statement& returned);
  // Gathers a line just linked by such an update without the clause, from
  // the read that found it, when nothing changed since that read.
  void linkedReadLine(const ReadProductLines& read, std::size_t at, std::string_view product,
                      std::string_view line);
  // Rewrites every group and count from the lines, after a link whose
  // lines cannot be told one by one; then makes the trigger again.
  void rebuilt();
  // Adds the lines gathered to their products' groups and takes them out of
  // the counts of lines without a product, each group written once; then
  // makes the trigger again.
  void linked();

 private:
  struct Gathered;
  struct Linked;
  void restore();
  void gather(const Linked& line);

  Connection& db_;
  std::string stored_;
  std::unique_ptr<Gathered> gathered_;
};

}  // namespace coffer::detail
