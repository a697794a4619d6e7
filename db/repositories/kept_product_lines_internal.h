// The all-time reads of product lines from their kept groups
// (productLineTotal): a row per product, currency and measured unit instead
// of every line.
#pragma once

#include <optional>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/reports/grouped_query.h"
#include "core/search/transaction_filter.h"
#include "db/access/connection.h"
#include "db/repositories/sql_assistant_queries.h"
#include "db/repositories/sql_grouping_repository.h"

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

}  // namespace coffer::detail
