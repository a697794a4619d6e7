/*
 * Reads the transactions or receipt lines a query selects as dated amounts under group keys,
 * converts them into the query's currency and returns them as observations, spans or counts. The
 * statements are assembled from text pieces whose arguments must be appended in the order their
 * placeholders appear. Within a read the rows are fetched first, their currencies and dates
 * collect in a reach, the rollup is loaded for that reach, and only then are amounts converted.
 * Several methods try a quicker read first; an empty optional from it means that a slower path has
 * to answer.
 */
#include "db/figures/sql_grouping_repository.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/money/exchange_rate.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/currency_rollup.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/grouped_movements.h"
#include "db/figures/grouping_internal.h"
#include "db/figures/report_figures_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

using namespace detail::grouping;

// The group columns of a dimension ("NULL" for a column it does not have),
// the join that brings them in and the arguments of their placeholders.
struct KeySQL {
  // The id of a row that has no group value. observations() drops keys with this same "-", and
  // payeeKey and linesKey repeat it in their COALESCE, so the spellings have to stay alike.
  std::string id = "'-'";
  std::string label = "NULL";
  std::string colour = "NULL";
  std::string symbolColumn = "NULL";
  std::string join;
  // Only id may hold placeholders: movementsSelection binds these arguments first, while the text
  // of join comes after the placeholders of the entry condition.
  std::vector<SqlArgument> arguments;
};

KeySQL named(std::string id, std::string label, std::string join) {
  return {std::move(id), std::move(label), "NULL", "NULL", std::move(join), {}};
}

// With no label selected, keyOf hands the id on as the key's token, so the text built here reaches
// the caller unchanged.
KeySQL unnamed(std::string id) { return {std::move(id), "NULL", "NULL", "NULL", {}, {}}; }

// The inner join drops rows whose column is NULL. The column name goes into the SQL as it stands,
// so it has to be a fixed name and not input.
KeySQL categoryKey(const char* column) {
  return {"c.id",
          "c.name",
          "c.colorIndex",
          "c.symbolName",
          std::string("JOIN category c ON c.id = ") + column,
          {}};
}

// The LEFT JOIN keeps transactions without a payee, under "-". An inner join would lose them from
// a plain grouping by payee.
KeySQL payeeKey() {
  return named("COALESCE(p.id, '-')", "p.name", "LEFT JOIN payee p ON p.id = t.payeeId");
}

KeySQL movementsKey(GroupDimension dimension, const TransactionFilter& filter) {
  using D = GroupDimension;
  switch (dimension) {
    case D::none:
    // A movement has no product, so it gets the empty key and the rows all fall into the single
    // group "-".
    case D::product:
      return {};
    case D::category:
      return categoryKey("e.categoryId");
    case D::payee:
      return payeeKey();
    case D::account:
      return named("a.id", "a.name", "JOIN account a ON a.id = e.accountId");
    case D::tag:
      // A transaction with two tags comes back once under each: 1000 with two tags reads as 1000
      // and 1000, so the groups can add up to more than the whole. Untagged transactions drop out.
      return named("tg.id", "tg.name",
                   "JOIN transactionTag tt ON tt.transactionId = t.id\n"
                   "JOIN tag tg ON tg.id = tt.tagId");
    case D::month:
      // The first seven characters of a stored date are its month: '2024-03-15' gives '2024-03'.
      return unnamed("SUBSTR(t.date, 1, 7)");
    case D::recurrence: {
      // Each transaction is its own row, so the class is an expression over
      // it; with no recurrent payees only commitments count ("0" is false).
      KeySQL key = unnamed("CASE WHEN t.scheduleId IS NOT NULL THEN 'recurrent' WHEN " +
                           sqlInList("t.payeeId", filter.recurrentPayeeIDs.size()) +
                           " THEN 'recurrent' ELSE 'oneOff' END");
      // The list in the CASE was sized by this same set, so its ids must be bound from it and from
      // nothing else. A transaction without schedule or payee matches neither test and ends as
      // 'oneOff'.
      for (std::string& id : uuidTexts(filter.recurrentPayeeIDs))
        key.arguments.emplace_back(std::move(id));
      return key;
    }
    case D::commitment:
      // The inner join leaves only transactions that carry a schedule; the others belong to no
      // commitment.
      return named("s.id", "s.name", "JOIN scheduledTransaction s ON s.id = t.scheduleId");
    case D::weekday:
      // SQLite's %w gives '0' for Sunday up to '6' for Saturday.
      return unnamed("strftime('%w', t.date)");
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new dimension is not handled.
  return {};
}

// The counterpart of movementsKey for receipt lines. Its keys must stay without placeholders,
// because linesStatement passes on the arguments of its conditions alone.
KeySQL linesKey(GroupDimension dimension) {
  using D = GroupDimension;
  switch (dimension) {
    case D::category:
      return categoryKey("l.categoryId");
    case D::payee:
      return payeeKey();
    case D::month:
      return unnamed("SUBSTR(t.date, 1, 7)");
    case D::product:
      // Lines without a product stay in, under "-"; observations() removes them where the product
      // is the basis of a derived universe.
      return named("COALESCE(pr.id, '-')", "pr.name",
                   "LEFT JOIN product pr ON pr.id = l.productId");
    case D::weekday:
      return unnamed("strftime('%w', t.date)");
    // These dimensions have no key for a line, so the lines come back as one group.
    case D::none:
    case D::account:
    case D::tag:
    case D::recurrence:
    case D::commitment:
      return {};
  }
  return {};
}

// Used next to a test for IS NOT NULL, which it does not replace: with no valuation category the
// subquery is empty, and SQLite takes NULL NOT IN an empty list as true.
constexpr const char* kOutsideValuation =
    "e.categoryId NOT IN (SELECT id FROM category WHERE kind = 'valuation')";

// The aliases are a contract: the readers look the columns up by these names and the GROUP BY
// clauses use them. A dimension without a colour or symbol still selects NULL there, so the
// columns exist for every key.
std::string selectKey(const KeySQL& key) {
  return "SELECT " + key.id + " AS gid, " + key.label + " AS glabel, " + key.colour +
         " AS gcolour, " + key.symbolColumn + " AS gsymbol,\n";
}

// One row per transaction, currency and group, in no order.
Built movementsSelection(const GroupedQuery& query, GroupDimension dimension) {
  const KeySQL key = movementsKey(dimension, query.filter);
  // Belongs to the join with entry e, so it picks the entries to be summed and not the
  // transactions.
  const SqlCondition counted = categorisedEntryCondition(query.filter, "e");
  // By account, the account sides; with categories named or excluded, the
  // entries that count instead, under the account each was paid from.
  const bool accountSides = dimension == GroupDimension::account &&
                            query.filter.categoryIDs.empty() &&
                            query.filter.excludedCategoryIDs.empty();
  const SqlConditions conditions =
      sqlConditions(accountSides ? query.filter : filterForEntrySums(query.filter), query.today,
                    std::nullopt, "t");
  std::string sql = selectKey(key);
  sql += "       t.id AS mid, t.date AS d, e.currency AS curr, ";
  // Account entries have their sign turned, so that a stored -500 reads as 500 and the figures
  // point the same way as those from the category side.
  sql += accountSides ? "-SUM(e.amountMinor)" : "SUM(e.amountMinor)";
  sql += " AS amount\nFROM ledgerTransaction t\nJOIN entry e ON e.transactionId = t.id AND ";
  sql += accountSides ? std::string("e.categoryId IS NULL")
                      : std::string("e.categoryId IS NOT NULL AND ") + kOutsideValuation + " AND " +
                            counted.text;
  // The key's join has to come before WHERE, and it may multiply rows; the GROUP BY below keeps
  // the copies apart by gid, so no sum counts an entry twice within a group.
  sql += "\n" + key.join + "\nWHERE " + conditions.joined();
  // Account sides count only for transactions that spent or earned
  // something: transfers and pure valuations stay out.
  if (accountSides)
    sql +=
        " AND EXISTS (SELECT 1 FROM entry ce\n"
        "WHERE ce.transactionId = t.id AND ce.categoryId IS NOT NULL\n"
        "AND ce.categoryId NOT IN (SELECT id FROM category WHERE kind = 'valuation'))";
  // The groups of one transaction together; led by the date and id, the
  // engine reads the entries in stored order instead of category by category.
  sql += "\nGROUP BY d, mid, curr, gid, glabel, gcolour, gsymbol";
  // From here the arguments follow the text of the statement: the key in SELECT, the entry
  // condition in the join, the conditions in WHERE. Moving one of these pieces in the text means
  // moving its arguments too.
  Built built{std::move(sql), key.arguments};
  // For account sides the text of this condition was left out, so its arguments must be as well;
  // otherwise each later value would be bound one or more placeholders too early.
  if (!accountSides)
    built.arguments.insert(built.arguments.end(), counted.arguments.begin(),
                           counted.arguments.end());
  built.arguments.insert(built.arguments.end(), conditions.arguments.begin(),
                         conditions.arguments.end());
  return built;
}

// Sorting by day and then by transaction decides which faulty row a reader meets first, and so
// which error it throws. The groups within one transaction have no fixed order among themselves.
Built movementsStatement(const GroupedQuery& query, GroupDimension dimension, bool ordered = true) {
  Built built = movementsSelection(query, dimension);
  if (ordered) built.sql += "\nORDER BY d, mid";
  return built;
}

// Unordered, the rows come in whatever order the engine finds cheapest.
}  // namespace

// There is no GROUP BY: each receipt line is an observation of its own, with its quantity and unit
// kept for working out a price later. The date is that of its transaction.
Built detail::grouping::linesStatement(const GroupedQuery& query, GroupDimension dimension,
                                       bool ordered) {
  const KeySQL key = linesKey(dimension);
  const SqlConditions conditions = sqlConditions(query.filter, query.today, "l", "t");
  std::string sql = selectKey(key);
  sql +=
      "       l.id AS lid, t.date AS d, l.currency AS curr,\n"
      "       l.lineTotalMinor AS amount, l.quantityMilli AS q, l.quantityUnit AS qu\n"
      "FROM receiptLineItem l\n"
      "JOIN ledgerTransaction t ON t.id = l.transactionId\n";
  // Lines of another kind than 'product' never count, whatever the filter says.
  sql += key.join + "\nWHERE l.kind = 'product' AND " + conditions.joined();
  if (ordered) sql += "\nORDER BY d, lid";
  return {std::move(sql), conditions.arguments};
}

namespace {

// The group key of the statement's current row, from its key columns.
GroupKey keyOf(Statement& rows, int gid, int glabel, int gcolour, int gsymbol) {
  GroupKey key;
  key.id = rows.text(gid);
  key.label = rows.optionalText(glabel);
  // A key has either a label or a token, not both. A month or weekday has only its id to show,
  // while a named payee shows the name.
  if (!key.label) key.token = key.id;
  key.colorIndex = rows.optionalInt64(gcolour);
  key.symbolName = rows.optionalText(gsymbol);
  return key;
}

// The rows of the grouped movement read, with their currencies and dates
// added to `reach`.
std::vector<Row> movementRowsRead(std::vector<detail::MovementRow>&& read,
                                  CurrencyRollup::Reach& reach) {
  std::vector<Row> result;
  result.reserve(read.size());
  Currencies currencies;
  for (detail::MovementRow& row : read) {
    const CurrencyCode& currency = currencies.of(std::move(row.currency));
    // The reach has to hold every row before the rollup is loaded from it, since it is what tells
    // the rollup which currencies and days to cover.
    reach.include(currency, row.date);
    result.push_back(
        {std::move(row.key), std::move(row.observation), row.date, currency, row.amount});
  }
  return result;
}

// The rows of one base query, with their currencies and dates added to
// `reach`.
std::vector<Row> fetch(Connection& db, const GroupedQuery& query, StatisticsUniverse universe,
                       GroupDimension dimension, CurrencyRollup::Reach& reach) {
  // Movements may be answered by movementRows for any dimension, lines by plainProductRows for
  // products alone. When these return nothing, the general statement below does the work.
  const bool lines = universe == StatisticsUniverse::lines;
  if (!lines) {
    if (std::optional<std::vector<detail::MovementRow>> fast =
            detail::movementRows(db, query, dimension))
      return movementRowsRead(std::move(*fast), reach);
  } else if (dimension == GroupDimension::product) {
    if (std::optional<std::vector<Row>> fast = plainProductRows(db, query, reach))
      return std::move(*fast);
  }
  const Built built =
      lines ? linesStatement(query, dimension) : movementsStatement(query, dimension);
  Statement rows = db.prepare(built.sql);
  bindArguments(rows, built.arguments);
  const int gid = rows.columnIndex("gid"), glabel = rows.columnIndex("glabel"),
            gcolour = rows.columnIndex("gcolour"), gsymbol = rows.columnIndex("gsymbol"),
            observed = rows.columnIndex(lines ? "lid" : "mid"), d = rows.columnIndex("d"),
            curr = rows.columnIndex("curr"), amount = rows.columnIndex("amount");
  // Only lines select a quantity and a unit. The -1 is never used as a column, because the reads
  // of q and qu sit behind the same flag.
  const int q = lines ? rows.columnIndex("q") : -1, qu = lines ? rows.columnIndex("qu") : -1;
  std::vector<Row> result;
  Currencies currencies;
  auto currencyOf = [&](std::string text) -> const CurrencyCode& {
    return currencies.of(std::move(text));
  };
  while (rows.step()) {
    const std::string dateText = rows.text(d);
    std::optional<CalendarDate> date = CalendarDate::fromISOString(dateText);
    // Nothing is returned once a date cannot be parsed. The error names ledgerTransaction even in
    // a read of lines, as the date comes from the transaction.
    if (!date)
      throw CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", dateText, "date"});
    Row row{keyOf(rows, gid, glabel, gcolour, gsymbol), rows.optionalText(observed).value_or(""),
            *date, currencyOf(rows.text(curr)), rows.int64(amount)};
    if (lines) {
      row.quantityMilli = rows.int64(q);
      row.unit = rows.optionalText(qu);
      // measured() divides by the quantity, so zero or less has to stop here, before a price is
      // worked out from it.
      if (row.quantityMilli <= 0)
        throw CofferDBError(
            CofferDBError::CorruptRow{"receiptLineItem", row.observation, "quantityMilli"});
    }
    reach.include(row.currency, row.date);
    result.push_back(std::move(row));
  }
  return result;
}

}  // namespace

namespace detail::grouping {

// A missing unit and an unknown text give the same empty result. An empty optional compares
// unequal to each literal, so it needs no test of its own.
std::optional<PackageUnit> storedUnit(std::optional<std::string_view> text) {
  if (text == "litre") return PackageUnit::litre;
  if (text == "kilogram") return PackageUnit::kilogram;
  if (text == "unit") return PackageUnit::unit;
  return std::nullopt;
}

// What a line of `quantityMilli` in the stored unit `unitText` measures and
// the unit it is measured in: its price per item or per unit.
std::pair<Money, std::optional<PackageUnit>> measured(std::optional<std::string_view> unitText,
                                                      std::int64_t quantityMilli, bool perItem,
                                                      const Money& lineTotal) {
  const std::optional<PackageUnit> unit = storedUnit(unitText);
  const bool measuredUnit = unit == PackageUnit::litre || unit == PackageUnit::kilogram;
  const bool wholeUnits = quantityMilli % ReceiptLineItem::unitMilli == 0;
  // Per item, a line is divided only when it holds a whole number of pieces other than one: three
  // pieces for 900 give 300. Litres, kilograms, broken quantities and single pieces keep the line
  // total. No unit is returned, so all these prices compare with each other.
  if (perItem) {
    if (measuredUnit || !wholeUnits || quantityMilli == ReceiptLineItem::unitMilli)
      return {lineTotal, std::nullopt};
    return {lineTotal.multiplied(ReceiptLineItem::unitMilli, quantityMilli), std::nullopt};
  }
  // The price of one unit: 1.5 litres for 300 give 200 per litre. The quantity must not be zero.
  return {lineTotal.multiplied(ReceiptLineItem::unitMilli, quantityMilli),
          priceUnit(unit, quantityMilli)};
}

// A broken quantity with no known unit is taken as kilograms: 1.5 without a unit is priced per
// kilogram, 2 without a unit has no unit, and 2 litres stay litres. A whole number of 'unit' also
// gives none, so it falls together with lines that state no unit.
std::optional<PackageUnit> priceUnit(std::optional<PackageUnit> unit, std::int64_t quantityMilli) {
  const bool measuredUnit = unit == PackageUnit::litre || unit == PackageUnit::kilogram;
  const bool wholeUnits = quantityMilli % ReceiptLineItem::unitMilli == 0;
  if (!wholeUnits || measuredUnit) return unit.value_or(PackageUnit::kilogram);
  return std::nullopt;
}

// What the row measures and the unit it is measured in: the movement, or
// the line's price per item or per unit.
std::pair<Money, std::optional<PackageUnit>> measured(const Row& row, bool perItem,
                                                      const Money& lineTotal) {
  return measured(row.unit, row.quantityMilli, perItem, lineTotal);
}

// Converter's answers for parts of a few currencies over many days: each
// currency's rate on a day is looked up once.
class DayRateConverter {
 public:
  // Keeps references to both arguments, so the rollup and the set must outlive the converter. The
  // set belongs to the outcome being built and fills as conversions fail.
  DayRateConverter(const CurrencyRollup& rollup, CurrencyCodeSet& unconvertible)
      : rollup_(rollup), unconvertible_(unconvertible) {}

  // Returns nothing when there is no rate for the day, after noting the currency as unconvertible;
  // the caller then leaves the amount out.
  std::optional<Money> operator()(const Money& amount, const CalendarDate& on) {
    // Amounts already in the base currency need no rate and cost no lookup.
    if (amount.currency == rollup_.base()) return amount;
    // A linear search will do for a handful of currencies. The iterator is looked up afresh on
    // each call, because adding a currency can move the vector's contents.
    auto currency = std::find_if(currencies_.begin(), currencies_.end(),
                                 [&](const Rates& r) { return r.currency == amount.currency; });
    if (currency == currencies_.end())
      currency = currencies_.insert(currencies_.end(), Rates{amount.currency, {}});
    // The new entry starts empty, and fresh tells a day not asked about yet from one known to have
    // no rate. So a missing rate is remembered too and is not searched for again.
    auto [rate, fresh] = currency->byDay.try_emplace(on.daysSinceEpoch());
    if (fresh) rate->second = rollup_.rates().rate(amount.currency, on, kMaxRateAgeDays);
    if (!rate->second) {
      unconvertible_.insert(amount.currency);
      return std::nullopt;
    }
    return rate->second->convert(amount);
  }

 private:
  struct Rates {
    CurrencyCode currency;
    // An absent day has not been looked up; a day with an empty optional was looked up and has no
    // rate within the permitted age.
    std::unordered_map<std::int64_t, std::optional<FXRate>> byDay;
  };
  const CurrencyRollup& rollup_;
  CurrencyCodeSet& unconvertible_;
  std::vector<Rates> currencies_;
};

// Consumes the rows and returns one observation for each that converts, in the same order. Rows
// without a rate vanish from the result and show only in the converter's set of currencies, so the
// result can be shorter than the input.
std::vector<GroupedObservation> decoded(std::vector<Row>&& rows, const GroupedQuery& query,
                                        StatisticsUniverse universe, GroupDimension dimension,
                                        const Converter& convert) {
  const bool lines = universe == StatisticsUniverse::lines;
  // Only the maximum by product compares prices per item. Once the filter names quantity units,
  // the prices are per unit instead.
  const bool perItem = lines && query.statistic == GroupStatistic::maximum &&
                       dimension == GroupDimension::product && query.filter.quantityUnits.empty();
  std::vector<GroupedObservation> result;
  result.reserve(rows.size());
  for (Row& row : rows) {
    const Money stored(row.amount, row.currency);
    std::optional<Money> total = convert(stored, row.date);
    if (!total) continue;
    if (!lines) {
      // A movement is its own measure, so amount and total are the same and there is no unit.
      result.push_back(
          {std::move(row.key), *total, *total, row.date, std::nullopt, std::move(row.observation)});
      continue;
    }
    // The price is divided in the stored currency and converted afterwards. Dividing the converted
    // total instead would round at another point and could differ by a minor unit.
    auto [price, unit] = measured(row, perItem, stored);
    std::optional<Money> amount = convert(price, row.date);
    if (!amount) continue;
    result.push_back(
        {std::move(row.key), *amount, *total, row.date, unit, std::move(row.observation)});
  }
  return result;
}

}  // namespace detail::grouping

namespace {

// Each outer observation with each inner one of the same transaction or
// line, in the outer order, then the inner.
std::vector<GroupedObservation> paired(const std::vector<GroupedObservation>& outer,
                                       const std::vector<GroupedObservation>& inner,
                                       bool innerAmounts) {
  // Indexes the inner observations by the transaction or line they came from, so that pairing
  // takes one pass over each side instead of comparing all with all.
  std::unordered_map<std::string, std::vector<std::size_t>> partners;
  for (std::size_t i = 0; i < inner.size(); ++i) partners[inner[i].observation].push_back(i);
  std::vector<GroupedObservation> result;
  for (const GroupedObservation& o : outer) {
    auto found = partners.find(o.observation);
    // An outer observation without partner is left out, such as a line with no category when the
    // inner grouping is by category.
    if (found == partners.end()) continue;
    for (std::size_t i : found->second) {
      const GroupedObservation& in = inner[i];
      // A copy, because the same outer observation may meet several partners. The date and unit
      // remain those of the outer one.
      GroupedObservation combined = o;
      combined.key.id = o.key.id + "|" + in.key.id;
      combined.key.withinID = in.key.id;
      combined.key.withinLabel = in.key.label;
      combined.key.withinToken = in.key.token;
      // Take a payee's transaction of 1000 split into categories of 700 and 300. With the inner
      // amounts the pairs carry 700 and 300; without them each pair carries the full 1000.
      if (innerAmounts) {
        combined.amount = in.amount;
        combined.total = in.total;
      }
      result.push_back(std::move(combined));
    }
  }
  return result;
}

// The observations of movementsSelection added up per group and stored
// currency in the database. Those in another currency than the query's stay
// one to a row, to be converted on their own day. A sum travels as the sums
// of its upper and lower 32 bits, which cannot overflow; the dates not in
// their stored form are counted.
Built spansStatement(const GroupedQuery& query) {
  Built selection = movementsSelection(query, query.dimension);
  Built built;
  // The halves rebuild negative amounts too: -1 splits into -1 above and 4294967295 below, and -1
  // * 2^32 + 4294967295 is -1 again. In the GROUP BY the query's currency maps to NULL, which
  // groups as one value, while any other currency is split by transaction.
  built.sql =
      "SELECT gid, glabel, gcolour, gsymbol, curr, COUNT(*) AS n,\n"
      "       MIN(d) AS firstDay, MAX(d) AS lastDay,\n"
      "       SUM(amount >> 32) AS high, SUM(amount & 4294967295) AS low,\n"
      "       MIN(amount) AS least, MAX(amount) AS most,\n"
      "       SUM(d NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]') AS misshapen\n"
      "FROM (" +
      selection.sql + ")\nGROUP BY gid, curr, CASE WHEN curr = ? THEN NULL ELSE mid END";
  built.arguments = std::move(selection.arguments);
  // Goes last because its placeholder follows the whole inner selection.
  built.arguments.emplace_back(query.currency.code());
  return built;
}

// The span of each key of `observations`, in the order the keys first
// appear: the earliest is replaced only by an earlier date, the latest by
// the same date or a later one, as a stable sort by date would order them.
std::vector<ObservationSpan> spansOf(std::vector<GroupedObservation>&& observations) {
  std::vector<ObservationSpan> spans;
  std::unordered_map<std::string, std::size_t> index;
  for (GroupedObservation& o : observations) {
    // The index is the place the new span is about to take, so the span must be pushed straight
    // after a successful insert.
    auto [at, added] = index.try_emplace(o.key.id, spans.size());
    if (added) {
      // A first observation is both the earliest and the latest of its key.
      spans.push_back({o, o, 1, true});
      continue;
    }
    ObservationSpan& span = spans[at->second];
    span.n += 1;
    // Comparing with the first alone is enough: while sameUnit is true all units seen are equal,
    // so replacing first does not change the comparison, and once false it stays false.
    if (o.unit != span.first.unit) span.sameUnit = false;
    // This has to run before the next line, which moves the observation away. With equal dates
    // first stays and last is replaced.
    if (o.date < span.first.date) span.first = o;
    if (!(o.date < span.last.date)) span.last = std::move(o);
  }
  return spans;
}

}  // namespace

// Adds up in the database what observations() would return row by row. An empty result means that
// this way cannot vouch for the figures and the caller has to use the observations.
std::optional<AggregateOutcome<std::vector<GroupedSpan>>> SqlGroupingRepository::spans(
    const GroupedQuery& query) {
  using D = GroupDimension;
  query.validated();
  // Only groupings that put a transaction under a single key are handled, which leaves out tags,
  // for one.
  if (query.universe != StatisticsUniverse::movements ||
      (query.dimension != D::none && query.dimension != D::payee && query.dimension != D::month))
    return std::nullopt;
  using Outcome = AggregateOutcome<std::vector<GroupedSpan>>;
  return database.writer().read([&](Connection& db) -> std::optional<Outcome> {
    const Built built = spansStatement(query);
    Statement rows = db.prepare(built.sql);
    bindArguments(rows, built.arguments);
    const int gid = rows.columnIndex("gid"), glabel = rows.columnIndex("glabel"),
              gcolour = rows.columnIndex("gcolour"), gsymbol = rows.columnIndex("gsymbol"),
              curr = rows.columnIndex("curr"), n = rows.columnIndex("n"),
              firstDay = rows.columnIndex("firstDay"), lastDay = rows.columnIndex("lastDay"),
              high = rows.columnIndex("high"), low = rows.columnIndex("low"),
              least = rows.columnIndex("least"), most = rows.columnIndex("most"),
              misshapen = rows.columnIndex("misshapen");
    Currencies currencies;
    CurrencyRollup::Reach reach;
    SpanParts read;
    // When the merged parts are available they replace the statement's rows entirely; the
    // statement is prepared but never stepped.
    std::optional<SpanParts> merged = mergedSpanParts(db, query, currencies);
    if (merged) {
      read = std::move(*merged);
      for (const SpanPart& part : read.parts) {
        reach.include(part.currency, part.first);
        reach.include(part.currency, part.last);
      }
    }
    // The statement's groups by their id, each key kept once.
    std::unordered_map<std::string, std::size_t> keyAt;
    while (!merged && rows.step()) {
      // Only dates in their stored form sort by their text.
      if (rows.int64(misshapen) != 0) return std::nullopt;
      const std::optional<CalendarDate> first = CalendarDate::fromISOString(rows.text(firstDay));
      const std::optional<CalendarDate> last = CalendarDate::fromISOString(rows.text(lastDay));
      if (!first || !last) return std::nullopt;
      const std::string stored = rows.text(curr);
      // Several parts can share a key, one per currency or transaction, so parts refer to the key
      // by its index instead of holding copies.
      auto [key, fresh] = keyAt.try_emplace(rows.text(gid), read.keys.size());
      if (fresh) read.keys.push_back(keyOf(rows, gid, glabel, gcolour, gsymbol));
      // A part in the query's currency may add up many transactions; any other holds just one, so
      // its first day is its only day. The largest magnitude follows from the extremes alone: a
      // least of -900 and a most of 400 give 900.
      SpanPart part{key->second,
                    currencies.of(stored),
                    stored == query.currency.code(),
                    rows.int64(n),
                    *first,
                    *last,
                    static_cast<__int128>(rows.int64(high)) * (__int128{1} << 32) + rows.int64(low),
                    std::max(magnitude(rows.int64(least)), magnitude(rows.int64(most)))};
      // A code that is the query's only as stored: the observations tell.
      if (part.added && part.currency != query.currency) return std::nullopt;
      reach.include(part.currency, part.first);
      reach.include(part.currency, part.last);
      read.parts.push_back(std::move(part));
    }
    // Loaded after the last part, when the reach is complete, and on the same connection, so that
    // sums and rates come from one snapshot.
    const CurrencyRollup rollup = CurrencyRollup::load(db, query.currency, reach);
    Outcome outcome;
    DayRateConverter convert(rollup, outcome.unconvertible);

    struct Merged {
      GroupedSpan span;
      __int128 sum = 0;
    };
    std::vector<Merged> groups;
    // Each key's place among the groups, once a part of it converts.
    std::vector<std::optional<std::size_t>> groupAt(read.keys.size());
    // Kept in 128 bits because the product tested below can pass the 64-bit range itself.
    __int128 observations = 0, largest = 0;
    for (SpanPart& part : read.parts) {
      // Parts already in the query's currency skip conversion. The others are converted on their
      // own day, and their largest is then taken from the converted amount so that the bound
      // compares like with like.
      if (!part.added) {
        const std::optional<Money> converted =
            convert(Money(static_cast<std::int64_t>(part.sum), part.currency), part.first);
        // A group whose parts all lack a rate is never created, just as it would have no
        // observations.
        if (!converted) continue;
        part.sum = converted->minorUnits;
        part.largest = magnitude(part.sum);
      }
      observations += part.n;
      largest = std::max(largest, part.largest);
      // The group is made by the first part that converts, and its key is moved out at that moment
      // only; later parts find the place already set.
      std::optional<std::size_t>& at = groupAt[part.group];
      if (!at) {
        at = groups.size();
        groups.push_back({GroupedSpan{std::move(read.keys[part.group]),
                                      {Money::zero(query.currency), 0},
                                      part.first,
                                      part.last},
                          0});
      }
      // Reached through the index, since a push_back can move the groups and leave an older
      // reference dangling.
      Merged& group = groups[*at];
      group.span.total.n += part.n;
      group.span.first = std::min(group.span.first, part.first);
      group.span.last = std::max(group.span.last, part.last);
      group.sum += part.sum;
    }
    // Within this bound no sum of observations, taken in any order, leaves
    // the 64-bit range; beyond it the observations tell where one does.
    if (observations * largest > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
    outcome.value.reserve(groups.size());
    for (Merged& group : groups) {
      // The cast loses nothing: no group's sum exceeds the bound just tested.
      group.span.total.value = Money(static_cast<std::int64_t>(group.sum), query.currency);
      outcome.value.push_back(std::move(group.span));
    }
    return outcome;
  });
}

// A plain universe needs one read. A derived one needs two, by its basis dimension and by the
// query's, which are then joined on the transaction or line they share.
AggregateOutcome<std::vector<GroupedObservation>> SqlGroupingRepository::observations(
    const GroupedQuery& query) {
  query.validated();
  const auto derivedFrom = basis(query.universe);
  // Both queries of a derived universe and the rates share one snapshot.
  return database.writer().read([&](Connection& db) {
    AggregateOutcome<std::vector<GroupedObservation>> outcome;
    CurrencyRollup::Reach reach;
    if (!derivedFrom) {
      std::vector<Row> rows = fetch(db, query, query.universe, query.dimension, reach);
      const CurrencyRollup rollup = CurrencyRollup::load(db, query.currency, reach);
      outcome.value = decoded(std::move(rows), query, query.universe, query.dimension,
                              Converter(rollup, outcome.unconvertible));
      return outcome;
    }
    // The outer read sets which observations exist and in what order; the inner one only adds the
    // second key, and for categories of movements the amounts.
    const auto [universe, basisDimension] = *derivedFrom;
    std::vector<Row> outerRows = fetch(db, query, universe, basisDimension, reach);
    std::vector<Row> innerRows;
    // Without a dimension there is nothing to pair with, so the second read is spared.
    if (query.dimension != GroupDimension::none)
      innerRows = fetch(db, query, universe, query.dimension, reach);
    // One rollup serves both sides, so it must wait until both fetches have added to the reach.
    const CurrencyRollup rollup = CurrencyRollup::load(db, query.currency, reach);
    const Converter convert(rollup, outcome.unconvertible);
    std::vector<GroupedObservation> outer =
        decoded(std::move(outerRows), query, universe, basisDimension, convert);
    // A transaction without payee is no observation of the payees, a line
    // without product none of the products.
    std::erase_if(outer, [](const GroupedObservation& o) { return o.key.id == "-"; });
    if (query.dimension == GroupDimension::none) {
      outcome.value = std::move(outer);
      return outcome;
    }
    std::vector<GroupedObservation> inner =
        decoded(std::move(innerRows), query, universe, query.dimension, convert);
    outcome.value = paired(
        outer, inner,
        universe == StatisticsUniverse::movements && query.dimension == GroupDimension::category);
    return outcome;
  });
}

// Gives the grouped observations and the ungrouped whole from one snapshot. An empty result means
// the combined read does not cover this query.
std::optional<ObservationsWithUniverse> SqlGroupingRepository::observationsWithUniverse(
    const GroupedQuery& query) {
  query.validated();
  if (query.universe == StatisticsUniverse::lines && query.dimension == GroupDimension::product)
    return database.writer().read(
        [&](Connection& db) { return productLinesWithUniverse(db, query); });
  // Without a dimension the grouped rows would be the whole itself, and a derived universe needs
  // the pairing done in observations().
  if (basis(query.universe) || query.universe != StatisticsUniverse::movements ||
      query.dimension == GroupDimension::none || !detail::readsMovementRows(query.dimension))
    return std::nullopt;
  return database.writer().read([&](Connection& db) -> std::optional<ObservationsWithUniverse> {
    std::optional<detail::MovementRowsWithWhole> read = detail::movementRowsWithWhole(db, query);
    if (!read) return std::nullopt;
    CurrencyRollup::Reach reach, wholeReach;
    std::vector<Row> rows = movementRowsRead(std::move(read->grouped), reach);
    std::vector<Row> wholeRows = movementRowsRead(std::move(read->whole), wholeReach);
    // Each read converts with the rates its own rows reach, as on its own.
    const CurrencyRollup rollup = CurrencyRollup::load(db, query.currency, reach);
    // The second rollup is loaded only when the two reaches differ; otherwise the whole converts
    // with the first.
    const std::optional<CurrencyRollup> wholeRollup =
        reach == wholeReach ? std::nullopt
                            : std::optional(CurrencyRollup::load(db, query.currency, wholeReach));
    ObservationsWithUniverse both;
    both.observations.value = decoded(std::move(rows), query, query.universe, query.dimension,
                                      Converter(rollup, both.observations.unconvertible));
    GroupedQuery whole = query;
    whole.dimension = GroupDimension::none;
    whole.statistic = GroupStatistic::total;
    // The whole keeps its own set of unconvertible currencies, as it may contain rows that the
    // grouping left out.
    both.universe.value =
        decoded(std::move(wholeRows), whole, whole.universe, whole.dimension,
                Converter(wholeRollup ? *wholeRollup : rollup, both.universe.unconvertible));
    return both;
  });
}

// Chooses between three gathering reads by universe and dimension; any other combination gives an
// empty result before the database is touched.
std::optional<GatheredObservations> SqlGroupingRepository::gatheredWithUniverse(
    const GroupedQuery& query) {
  query.validated();
  const bool movements =
      query.universe == StatisticsUniverse::movements &&
      (query.dimension == GroupDimension::category || query.dimension == GroupDimension::month ||
       query.dimension == GroupDimension::none);
  const bool payeeCategories =
      query.universe == StatisticsUniverse::payees && query.dimension == GroupDimension::category;
  const bool lines =
      query.universe == StatisticsUniverse::lines &&
      (query.dimension == GroupDimension::product || query.dimension == GroupDimension::payee);
  if (!movements && !payeeCategories && !lines) return std::nullopt;
  // Any error is left to the ordered reads, which meet the rows in the
  // order that decides which error they report.
  try {
    return database.writer().read([&](Connection& db) {
      return movements         ? gatheredMovements(db, query)
             : payeeCategories ? gatheredPayeeCategories(db, query)
                               : gatheredProductLines(db, query);
    });
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

// Reads both queries within one call, so the two periods are compared on the same snapshot. Only
// the universe and dimension of the first are tested here.
std::optional<GatheredChange> SqlGroupingRepository::gatheredWithPrevious(
    const GroupedQuery& query, const GroupedQuery& earlier) {
  query.validated();
  earlier.validated();
  if (query.universe != StatisticsUniverse::movements ||
      (query.dimension != GroupDimension::category && query.dimension != GroupDimension::month))
    return std::nullopt;
  // As in gatheredWithUniverse.
  try {
    return database.writer().read(
        [&](Connection& db) { return gatheredMovementsWithPrevious(db, query, earlier); });
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

// Runs the general statement directly, without asking movementRows first as fetch does. The rows
// come back unconverted, with the currency as stored text, and no reach is collected;
// movementRowsRead does that for rows of this type.
std::vector<detail::MovementRow> detail::groupedStatementRows(Connection& db,
                                                              const GroupedQuery& query,
                                                              GroupDimension dimension) {
  const Built built = movementsStatement(query, dimension);
  Statement rows = db.prepare(built.sql);
  bindArguments(rows, built.arguments);
  const int gid = rows.columnIndex("gid"), glabel = rows.columnIndex("glabel"),
            gcolour = rows.columnIndex("gcolour"), gsymbol = rows.columnIndex("gsymbol"),
            mid = rows.columnIndex("mid"), d = rows.columnIndex("d"),
            curr = rows.columnIndex("curr"), amount = rows.columnIndex("amount");
  std::vector<MovementRow> result;
  while (rows.step()) {
    const std::string dateText = rows.text(d);
    std::optional<CalendarDate> date = CalendarDate::fromISOString(dateText);
    if (!date)
      throw CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", dateText, "date"});
    result.push_back({keyOf(rows, gid, glabel, gcolour, gsymbol), rows.text(mid), *date,
                      rows.text(curr), rows.int64(amount)});
  }
  return result;
}

}  // namespace coffer

namespace coffer {

// The earliest and latest observation of each key with their number. Lines try lineSpans first;
// other universes, and lines it cannot answer, go through the full list of observations.
AggregateOutcome<std::vector<ObservationSpan>> SqlGroupingRepository::observationSpans(
    const GroupedQuery& query) {
  query.validated();
  if (query.universe == StatisticsUniverse::lines) {
    // Any error is left to the ordered read, which meets the rows in the
    // order that decides which error it reports.
    std::optional<AggregateOutcome<std::vector<ObservationSpan>>> fast;
    try {
      fast = database.writer().read([&](Connection& db) { return lineSpans(db, query); });
    } catch (const MoneyError&) {
      // A failed quick read counts as no answer, so the code below runs the full read.
      fast.reset();
    }
    if (fast) return std::move(*fast);
  }
  AggregateOutcome<std::vector<GroupedObservation>> read = observations(query);
  // The unconvertible currencies are handed on from the read, since spansOf sees only what did
  // convert.
  return {spansOf(std::move(read.value)), std::move(read.unconvertible)};
}

// Counts the observations of the query without its grouping, so a transaction with three tags does
// not count three times.
std::int64_t SqlGroupingRepository::count(const GroupedQuery& query) {
  query.validated();
  GroupedQuery whole = query;
  whole.dimension = GroupDimension::none;
  whole.statistic = GroupStatistic::total;
  // A derived universe drops rows without a basis key, so it goes straight to the observations.
  if (!basis(whole.universe)) {
    const std::optional<std::int64_t> counted =
        database.writer().read([&](Connection& db) { return plainCount(db, whole); });
    if (counted) return *counted;
  }
  // Counts what converts: an observation without a rate is missing here. A movement with entries
  // in two currencies makes two observations.
  return static_cast<std::int64_t>(observations(whole).value.size());
}

// Returns the number of observations and, second, the number of those that have receipt lines.
std::pair<std::int64_t, std::int64_t> SqlGroupingRepository::countAndCovered(
    const GroupedQuery& query) {
  query.validated();
  GroupedQuery whole = query;
  whole.dimension = GroupDimension::none;
  whole.statistic = GroupStatistic::total;
  GroupedQuery covered = whole;
  covered.filter.lineCoverage = LineCoverage::hasLines;
  // A coverage already set in the filter skips the shared read, and the two numbers are counted
  // separately below.
  if (!query.filter.lineCoverage) {
    const auto both = database.writer().read(
        [&](Connection& db) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
          const auto counts = mergedMovementCounts(db, whole, true);
          if (!counts) return std::nullopt;
          // Those with lines are among all of them: the rates loaded for all
          // serve both.
          std::optional<CurrencyRollup> rates;
          // Has to run before the count of those with lines, because it fills the rates that the
          // second call reuses.
          const std::optional<std::int64_t> all = plainCount(db, whole, &counts->first, &rates);
          const std::optional<std::int64_t> withLines =
              plainCount(db, covered, &counts->second, &rates);
          // Both numbers or neither: one missing count sends the pair to the slower way, so that
          // they are not a mix of two methods.
          if (!all || !withLines) return std::nullopt;
          return std::pair(*all, *withLines);
        });
    if (both) return *both;
  }
  return {count(whole), count(covered)};
}

}  // namespace coffer
