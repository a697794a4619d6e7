#include "db/repositories/sql_grouping_repository.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/money/exchange_rate.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/currency_rollup.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

// The group columns of a dimension ("NULL" for a column it does not have),
// the join that brings them in and the arguments of their placeholders.
struct KeySQL {
  std::string id = "'-'";
  std::string label = "NULL";
  std::string colour = "NULL";
  std::string symbolColumn = "NULL";
  std::string join;
  std::vector<SqlArgument> arguments;
};

KeySQL named(std::string id, std::string label, std::string join) {
  return {std::move(id), std::move(label), "NULL", "NULL", std::move(join), {}};
}

KeySQL unnamed(std::string id) { return {std::move(id), "NULL", "NULL", "NULL", {}, {}}; }

KeySQL categoryKey(const char* column) {
  return {"c.id",
          "c.name",
          "c.colorIndex",
          "c.symbolName",
          std::string("JOIN category c ON c.id = ") + column,
          {}};
}

KeySQL payeeKey() {
  return named("COALESCE(p.id, '-')", "p.name", "LEFT JOIN payee p ON p.id = t.payeeId");
}

KeySQL movementsKey(GroupDimension dimension, const TransactionFilter& filter) {
  using D = GroupDimension;
  switch (dimension) {
    case D::none:
    case D::product:
      return {};
    case D::category:
      return categoryKey("e.categoryId");
    case D::payee:
      return payeeKey();
    case D::account:
      return named("a.id", "a.name", "JOIN account a ON a.id = e.accountId");
    case D::tag:
      return named("tg.id", "tg.name",
                   "JOIN transactionTag tt ON tt.transactionId = t.id\n"
                   "JOIN tag tg ON tg.id = tt.tagId");
    case D::month:
      return unnamed("SUBSTR(t.date, 1, 7)");
    case D::recurrence: {
      // Each transaction is its own row, so the class is an expression over
      // it; with no recurrent payees only commitments count ("0" is false).
      KeySQL key = unnamed("CASE WHEN t.scheduleId IS NOT NULL THEN 'recurrent' WHEN " +
                           sqlInList("t.payeeId", filter.recurrentPayeeIDs.size()) +
                           " THEN 'recurrent' ELSE 'oneOff' END");
      for (std::string& id : uuidTexts(filter.recurrentPayeeIDs))
        key.arguments.emplace_back(std::move(id));
      return key;
    }
    case D::commitment:
      return named("s.id", "s.name", "JOIN scheduledTransaction s ON s.id = t.scheduleId");
    case D::weekday:
      return unnamed("strftime('%w', t.date)");
  }
  return {};
}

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
      return named("COALESCE(pr.id, '-')", "pr.name",
                   "LEFT JOIN product pr ON pr.id = l.productId");
    case D::weekday:
      return unnamed("strftime('%w', t.date)");
    case D::none:
    case D::account:
    case D::tag:
    case D::recurrence:
    case D::commitment:
      return {};
  }
  return {};
}

constexpr const char* kOutsideValuation =
    "e.categoryId NOT IN (SELECT id FROM category WHERE kind = 'valuation')";

struct Built {
  std::string sql;
  std::vector<SqlArgument> arguments;
};

std::string selectKey(const KeySQL& key) {
  return "SELECT " + key.id + " AS gid, " + key.label + " AS glabel, " + key.colour +
         " AS gcolour, " + key.symbolColumn + " AS gsymbol,\n";
}

Built movementsStatement(const GroupedQuery& query, GroupDimension dimension) {
  const KeySQL key = movementsKey(dimension, query.filter);
  const SqlConditions conditions = sqlConditions(query.filter, query.today, std::nullopt, "t");
  const bool byAccount = dimension == GroupDimension::account;
  std::string sql = selectKey(key);
  sql += "       t.id AS mid, t.date AS d, e.currency AS curr, ";
  sql += byAccount ? "-SUM(e.amountMinor)" : "SUM(e.amountMinor)";
  sql += " AS amount\nFROM ledgerTransaction t\nJOIN entry e ON e.transactionId = t.id AND ";
  sql += byAccount ? std::string("e.categoryId IS NULL")
                   : std::string("e.categoryId IS NOT NULL AND ") + kOutsideValuation;
  sql += "\n" + key.join + "\nWHERE " + conditions.joined();
  // Account sides count only for transactions that spent or earned
  // something: transfers and pure valuations stay out.
  if (byAccount)
    sql +=
        " AND EXISTS (SELECT 1 FROM entry ce\n"
        "WHERE ce.transactionId = t.id AND ce.categoryId IS NOT NULL\n"
        "AND ce.categoryId NOT IN (SELECT id FROM category WHERE kind = 'valuation'))";
  // The groups of one transaction together; led by the date and id, the
  // engine reads the entries in stored order instead of category by category.
  sql += "\nGROUP BY d, mid, curr, gid, glabel, gcolour, gsymbol\nORDER BY d, mid";
  Built built{std::move(sql), key.arguments};
  built.arguments.insert(built.arguments.end(), conditions.arguments.begin(),
                         conditions.arguments.end());
  return built;
}

Built linesStatement(const GroupedQuery& query, GroupDimension dimension) {
  const KeySQL key = linesKey(dimension);
  const SqlConditions conditions = sqlConditions(query.filter, query.today, "l", "t");
  std::string sql = selectKey(key);
  sql +=
      "       l.id AS lid, t.date AS d, l.currency AS curr,\n"
      "       l.lineTotalMinor AS amount, l.quantityMilli AS q, l.quantityUnit AS qu\n"
      "FROM receiptLineItem l\n"
      "JOIN ledgerTransaction t ON t.id = l.transactionId\n";
  sql += key.join + "\nWHERE l.kind = 'product' AND " + conditions.joined() + "\nORDER BY d, lid";
  return {std::move(sql), conditions.arguments};
}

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

// The rows of one base query, with their currencies and dates added to
// `reach`.
std::vector<Row> fetch(Connection& db, const GroupedQuery& query, StatisticsUniverse universe,
                       GroupDimension dimension, CurrencyRollup::Reach& reach) {
  const bool lines = universe == StatisticsUniverse::lines;
  const Built built =
      lines ? linesStatement(query, dimension) : movementsStatement(query, dimension);
  Statement rows = db.prepare(built.sql);
  bindArguments(rows, built.arguments);
  const int gid = rows.columnIndex("gid"), glabel = rows.columnIndex("glabel"),
            gcolour = rows.columnIndex("gcolour"), gsymbol = rows.columnIndex("gsymbol"),
            observed = rows.columnIndex(lines ? "lid" : "mid"), d = rows.columnIndex("d"),
            curr = rows.columnIndex("curr"), amount = rows.columnIndex("amount");
  const int q = lines ? rows.columnIndex("q") : -1, qu = lines ? rows.columnIndex("qu") : -1;
  std::vector<Row> result;
  // A ledger holds few currencies: each stored code is upper-cased once.
  std::unordered_map<std::string, CurrencyCode> currencies;
  auto currencyOf = [&](std::string text) -> const CurrencyCode& {
    auto found = currencies.find(text);
    if (found == currencies.end()) {
      CurrencyCode code(text);
      found = currencies.emplace(std::move(text), std::move(code)).first;
    }
    return found->second;
  };
  while (rows.step()) {
    const std::string dateText = rows.text(d);
    std::optional<CalendarDate> date = CalendarDate::fromISOString(dateText);
    if (!date)
      throw CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", dateText, "date"});
    Row row{{},
            rows.optionalText(observed).value_or(""),
            *date,
            currencyOf(rows.text(curr)),
            rows.int64(amount)};
    row.key.id = rows.text(gid);
    row.key.label = rows.optionalText(glabel);
    if (!row.key.label) row.key.token = row.key.id;
    row.key.colorIndex = rows.optionalInt64(gcolour);
    row.key.symbolName = rows.optionalText(gsymbol);
    if (lines) {
      row.quantityMilli = rows.int64(q);
      row.unit = rows.optionalText(qu);
      if (row.quantityMilli <= 0)
        throw CofferDBError(
            CofferDBError::CorruptRow{"receiptLineItem", row.observation, "quantityMilli"});
    }
    reach.include(row.currency, row.date);
    result.push_back(std::move(row));
  }
  return result;
}

std::optional<PackageUnit> storedUnit(const std::optional<std::string>& text) {
  if (text == "litre") return PackageUnit::litre;
  if (text == "kilogram") return PackageUnit::kilogram;
  if (text == "unit") return PackageUnit::unit;
  return std::nullopt;
}

// What the row measures and the unit it is measured in: the movement, or
// the line's price per item or per unit.
std::pair<Money, std::optional<PackageUnit>> measured(const Row& row, bool perItem,
                                                      const Money& lineTotal) {
  const std::optional<PackageUnit> unit = storedUnit(row.unit);
  const bool measuredUnit = unit == PackageUnit::litre || unit == PackageUnit::kilogram;
  const bool wholeUnits = row.quantityMilli % ReceiptLineItem::unitMilli == 0;
  if (perItem) {
    if (measuredUnit || !wholeUnits || row.quantityMilli == ReceiptLineItem::unitMilli)
      return {lineTotal, std::nullopt};
    return {lineTotal.multiplied(ReceiptLineItem::unitMilli, row.quantityMilli), std::nullopt};
  }
  Money price = lineTotal.multiplied(ReceiptLineItem::unitMilli, row.quantityMilli);
  if (!wholeUnits || measuredUnit) return {price, unit.value_or(PackageUnit::kilogram)};
  return {price, std::nullopt};
}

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

std::vector<GroupedObservation> decoded(std::vector<Row>&& rows, const GroupedQuery& query,
                                        StatisticsUniverse universe, GroupDimension dimension,
                                        const Converter& convert) {
  const bool lines = universe == StatisticsUniverse::lines;
  const bool perItem = lines && query.statistic == GroupStatistic::maximum &&
                       dimension == GroupDimension::product && query.filter.quantityUnits.empty();
  std::vector<GroupedObservation> result;
  result.reserve(rows.size());
  for (Row& row : rows) {
    const Money stored(row.amount, row.currency);
    std::optional<Money> total = convert(stored, row.date);
    if (!total) continue;
    if (!lines) {
      result.push_back(
          {std::move(row.key), *total, *total, row.date, std::nullopt, std::move(row.observation)});
      continue;
    }
    auto [price, unit] = measured(row, perItem, stored);
    std::optional<Money> amount = convert(price, row.date);
    if (!amount) continue;
    result.push_back(
        {std::move(row.key), *amount, *total, row.date, unit, std::move(row.observation)});
  }
  return result;
}

// Each outer observation with each inner one of the same transaction or
// line, in the outer order, then the inner.
std::vector<GroupedObservation> paired(const std::vector<GroupedObservation>& outer,
                                       const std::vector<GroupedObservation>& inner,
                                       bool innerAmounts) {
  std::unordered_map<std::string, std::vector<std::size_t>> partners;
  for (std::size_t i = 0; i < inner.size(); ++i) partners[inner[i].observation].push_back(i);
  std::vector<GroupedObservation> result;
  for (const GroupedObservation& o : outer) {
    auto found = partners.find(o.observation);
    if (found == partners.end()) continue;
    for (std::size_t i : found->second) {
      const GroupedObservation& in = inner[i];
      GroupedObservation combined = o;
      combined.key.id = o.key.id + "|" + in.key.id;
      combined.key.withinID = in.key.id;
      combined.key.withinLabel = in.key.label;
      combined.key.withinToken = in.key.token;
      if (innerAmounts) {
        combined.amount = in.amount;
        combined.total = in.total;
      }
      result.push_back(std::move(combined));
    }
  }
  return result;
}

}  // namespace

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
    const auto [universe, basisDimension] = *derivedFrom;
    std::vector<Row> outerRows = fetch(db, query, universe, basisDimension, reach);
    std::vector<Row> innerRows;
    if (query.dimension != GroupDimension::none)
      innerRows = fetch(db, query, universe, query.dimension, reach);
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

}  // namespace coffer
