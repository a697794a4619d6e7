// What the grouping repository's files share: its built statements and
// fetched rows, the parts of a group's span, stored currency codes, the
// reads that walk the live transactions beside their entries
// (grouping_merged_reads.cpp) and the reads of product lines
// (grouping_product_lines.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/repositories/grouping_repository.h"
#include "db/access/connection.h"
#include "db/figures/currency_rollup.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer::detail::grouping {

struct Built {
  std::string sql;
  std::vector<SqlArgument> arguments;
};

// The line rows of `query` grouped by `dimension`; unordered, the rows come
// in whatever order the engine finds cheapest.
Built linesStatement(const GroupedQuery& query, GroupDimension dimension, bool ordered = true);

// A ledger holds few currencies: each stored code is upper-cased once.
class Currencies {
 public:
  const CurrencyCode& of(std::string text) {
    auto found = codes_.find(text);
    if (found == codes_.end()) {
      CurrencyCode code(text);
      found = codes_.emplace(std::move(text), std::move(code)).first;
    }
    return found->second;
  }

 private:
  std::unordered_map<std::string, CurrencyCode> codes_;
};

// One row of spansStatement: a group's observations in one stored currency.
struct SpanPart {
  // The group's place among its read's keys (SpanParts).
  std::size_t group = 0;
  CurrencyCode currency;
  // Added up in the database, else one observation.
  bool added = false;
  std::int64_t n = 0;
  CalendarDate first;
  CalendarDate last;
  __int128 sum = 0;
  // The largest magnitude of one observation.
  __int128 largest = 0;
};

// The parts of a spans read, and each of their groups' keys once.
struct SpanParts {
  std::vector<GroupKey> keys;
  std::vector<SpanPart> parts;
};

inline __int128 magnitude(__int128 value) { return value < 0 ? -value : value; }

// Counts keyed by the date's length, the date and the currency as stored.
using DayCounts = ByText<std::int64_t>;

// The counts of `whole` (movements, no clause but its dates), then of those
// of its transactions with receipt lines (when `alsoCovered`; else empty),
// in one read of the kept movements, else in one walk of the entries;
// nothing for a query with another clause.
std::optional<std::pair<DayCounts, DayCounts>> mergedMovementCounts(Connection& db,
                                                                    const GroupedQuery& whole,
                                                                    bool alsoCovered);
// The same from the kept movements alone; nothing where they cannot stand
// in for the entries, or (when lines matter) over a short period.
std::optional<std::pair<DayCounts, DayCounts>> keptMovementCounts(Connection& db,
                                                                  const GroupedQuery& whole,
                                                                  bool alsoCovered);
// The same from the walk of the entries alone, over a long period only.
std::optional<std::pair<DayCounts, DayCounts>> walkedMovementCounts(Connection& db,
                                                                    const GroupedQuery& whole,
                                                                    bool alsoCovered);
// The observations of a plain universe's whole query; nothing when a row
// would fail the full read. With `rates`, the roll-up it needs is taken from
// there once loaded, else loaded into it: counts that share it must come
// widest first, each later one's currencies and days within the first's.
std::optional<std::int64_t> plainCount(Connection& db, const GroupedQuery& whole,
                                       const DayCounts* merged = nullptr,
                                       std::optional<CurrencyRollup>* rates = nullptr);
// The span parts of a query with no clause but its dates, from the kept
// movements, else from the live transactions and their entries read side by
// side; nothing where the spans statement must decide.
std::optional<SpanParts> mergedSpanParts(Connection& db, const GroupedQuery& query,
                                         Currencies& currencies);

// One fetched row, its date read and its currency upper-cased.
struct Row {
  GroupKey key;
  std::string observation;
  CalendarDate date;
  CurrencyCode currency;
  std::int64_t amount = 0;
  std::int64_t quantityMilli = 0;
  std::optional<std::string> unit;
};

// Converts into the rollup's base at a day's rate, listing the currencies
// that have none.
class Converter {
 public:
  Converter(const CurrencyRollup& rollup, CurrencyCodeSet& unconvertible)
      : rollup_(rollup), unconvertible_(unconvertible) {}

  std::optional<Money> operator()(const Money& amount, const CalendarDate& on) const {
    if (amount.currency == rollup_.base()) return amount;
    std::optional<Money> result = rollup_.rates().converted(amount, on, kMaxRateAgeDays);
    if (!result) unconvertible_.insert(amount.currency);
    return result;
  }

 private:
  const CurrencyRollup& rollup_;
  CurrencyCodeSet& unconvertible_;
};

// What a line of `quantityMilli` in the stored unit `unitText` measures and
// the unit it is measured in: its price per item or per unit.
std::pair<Money, std::optional<PackageUnit>> measured(std::optional<std::string_view> unitText,
                                                      std::int64_t quantityMilli, bool perItem,
                                                      const Money& lineTotal);
// The unit a line's price per unit is measured in, as measured() gives it
// without `perItem`, for the line's stored unit.
std::optional<PackageUnit> priceUnit(std::optional<PackageUnit> unit, std::int64_t quantityMilli);
std::optional<PackageUnit> storedUnit(std::optional<std::string_view> text);
// What the row measures and the unit it is measured in: the movement, or
// the line's price per item or per unit.
std::pair<Money, std::optional<PackageUnit>> measured(const Row& row, bool perItem,
                                                      const Money& lineTotal);
// The observations of fetched rows, measured and converted.
std::vector<GroupedObservation> decoded(std::vector<Row>&& rows, const GroupedQuery& query,
                                        StatisticsUniverse universe, GroupDimension dimension,
                                        const Converter& convert);

// The product-line reads of a query with no clause but its dates over a
// long period (grouping_product_lines.cpp, gathered_product_lines.cpp);
// each gives nothing where the statements must decide.
std::optional<std::vector<Row>> plainProductRows(Connection& db, const GroupedQuery& query,
                                                 CurrencyRollup::Reach& reach);
std::optional<AggregateOutcome<std::vector<ObservationSpan>>> lineSpans(Connection& db,
                                                                        const GroupedQuery& query);
std::optional<ObservationsWithUniverse> productLinesWithUniverse(Connection& db,
                                                                 const GroupedQuery& query);
std::optional<GatheredObservations> gatheredProductLines(Connection& db, const GroupedQuery& query);
// Movements by category or month gathered by group, with their universe,
// from the sums the movement reader makes (grouping_gathered_movements.cpp);
// nothing where that reader gives nothing or a sum could leave 64 bits.
// Throws as observationsWithUniverse.
std::optional<GatheredObservations> gatheredMovements(Connection& db, const GroupedQuery& query);
// The payees by category gathered by group, with their universe, from the
// sums the movement reader makes by payee and by category; nothing where
// either gives nothing or a sum could leave 64 bits.
std::optional<GatheredObservations> gatheredPayeeCategories(Connection& db,
                                                            const GroupedQuery& query);
// The same for a change question's period and the one just before it,
// from one pass over both; nothing where the pass gives nothing, the
// periods do not meet or the filter has another clause than its dates.
std::optional<GatheredChange> gatheredMovementsWithPrevious(Connection& db,
                                                            const GroupedQuery& query,
                                                            const GroupedQuery& earlier);

}  // namespace coffer::detail::grouping
