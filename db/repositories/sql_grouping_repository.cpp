#include "db/repositories/sql_grouping_repository.h"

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
#include "db/repositories/currency_rollup.h"
#include "db/repositories/dated_entries_internal.h"
#include "db/repositories/grouped_movements.h"
#include "db/repositories/grouping_internal.h"
#include "db/repositories/report_figures_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

using namespace detail::grouping;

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

std::string selectKey(const KeySQL& key) {
  return "SELECT " + key.id + " AS gid, " + key.label + " AS glabel, " + key.colour +
         " AS gcolour, " + key.symbolColumn + " AS gsymbol,\n";
}

// One row per transaction, currency and group, in no order.
Built movementsSelection(const GroupedQuery& query, GroupDimension dimension) {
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
  sql += "\nGROUP BY d, mid, curr, gid, glabel, gcolour, gsymbol";
  Built built{std::move(sql), key.arguments};
  built.arguments.insert(built.arguments.end(), conditions.arguments.begin(),
                         conditions.arguments.end());
  return built;
}

Built movementsStatement(const GroupedQuery& query, GroupDimension dimension, bool ordered = true) {
  Built built = movementsSelection(query, dimension);
  if (ordered) built.sql += "\nORDER BY d, mid";
  return built;
}

// Unordered, the rows come in whatever order the engine finds cheapest.
}  // namespace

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
  sql += key.join + "\nWHERE l.kind = 'product' AND " + conditions.joined();
  if (ordered) sql += "\nORDER BY d, lid";
  return {std::move(sql), conditions.arguments};
}

namespace {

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

// The group key of the statement's current row, from its key columns.
GroupKey keyOf(Statement& rows, int gid, int glabel, int gcolour, int gsymbol) {
  GroupKey key;
  key.id = rows.text(gid);
  key.label = rows.optionalText(glabel);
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
    reach.include(currency, row.date);
    result.push_back(
        {std::move(row.key), std::move(row.observation), row.date, currency, row.amount});
  }
  return result;
}

std::optional<std::vector<Row>> plainProductRows(Connection& db, const GroupedQuery& query,
                                                 CurrencyRollup::Reach& reach);

// The rows of one base query, with their currencies and dates added to
// `reach`.
std::vector<Row> fetch(Connection& db, const GroupedQuery& query, StatisticsUniverse universe,
                       GroupDimension dimension, CurrencyRollup::Reach& reach) {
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
  const int q = lines ? rows.columnIndex("q") : -1, qu = lines ? rows.columnIndex("qu") : -1;
  std::vector<Row> result;
  Currencies currencies;
  auto currencyOf = [&](std::string text) -> const CurrencyCode& {
    return currencies.of(std::move(text));
  };
  while (rows.step()) {
    const std::string dateText = rows.text(d);
    std::optional<CalendarDate> date = CalendarDate::fromISOString(dateText);
    if (!date)
      throw CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", dateText, "date"});
    Row row{keyOf(rows, gid, glabel, gcolour, gsymbol), rows.optionalText(observed).value_or(""),
            *date, currencyOf(rows.text(curr)), rows.int64(amount)};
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
  if (perItem) {
    if (measuredUnit || !wholeUnits || quantityMilli == ReceiptLineItem::unitMilli)
      return {lineTotal, std::nullopt};
    return {lineTotal.multiplied(ReceiptLineItem::unitMilli, quantityMilli), std::nullopt};
  }
  Money price = lineTotal.multiplied(ReceiptLineItem::unitMilli, quantityMilli);
  if (!wholeUnits || measuredUnit) return {price, unit.value_or(PackageUnit::kilogram)};
  return {price, std::nullopt};
}

// What the row measures and the unit it is measured in: the movement, or
// the line's price per item or per unit.
std::pair<Money, std::optional<PackageUnit>> measured(const Row& row, bool perItem,
                                                      const Money& lineTotal) {
  return measured(row.unit, row.quantityMilli, perItem, lineTotal);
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

// Converter's answers for parts of a few currencies over many days: each
// currency's rate on a day is looked up once.
class DayRateConverter {
 public:
  DayRateConverter(const CurrencyRollup& rollup, CurrencyCodeSet& unconvertible)
      : rollup_(rollup), unconvertible_(unconvertible) {}

  std::optional<Money> operator()(const Money& amount, const CalendarDate& on) {
    if (amount.currency == rollup_.base()) return amount;
    auto currency = std::find_if(currencies_.begin(), currencies_.end(),
                                 [&](const Rates& r) { return r.currency == amount.currency; });
    if (currency == currencies_.end())
      currency = currencies_.insert(currencies_.end(), Rates{amount.currency, {}});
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
    std::unordered_map<std::int64_t, std::optional<FXRate>> byDay;
  };
  const CurrencyRollup& rollup_;
  CurrencyCodeSet& unconvertible_;
  std::vector<Rates> currencies_;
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

// The observations of movementsSelection added up per group and stored
// currency in the database. Those in another currency than the query's stay
// one to a row, to be converted on their own day. A sum travels as the sums
// of its upper and lower 32 bits, which cannot overflow; the dates not in
// their stored form are counted.
Built spansStatement(const GroupedQuery& query) {
  Built selection = movementsSelection(query, query.dimension);
  Built built;
  built.sql =
      "SELECT gid, glabel, gcolour, gsymbol, curr, COUNT(*) AS n,\n"
      "       MIN(d) AS firstDay, MAX(d) AS lastDay,\n"
      "       SUM(amount >> 32) AS high, SUM(amount & 4294967295) AS low,\n"
      "       MIN(amount) AS least, MAX(amount) AS most,\n"
      "       SUM(d NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]') AS misshapen\n"
      "FROM (" +
      selection.sql + ")\nGROUP BY gid, curr, CASE WHEN curr = ? THEN NULL ELSE mid END";
  built.arguments = std::move(selection.arguments);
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
    auto [at, added] = index.try_emplace(o.key.id, spans.size());
    if (added) {
      spans.push_back({o, o, 1, true});
      continue;
    }
    ObservationSpan& span = spans[at->second];
    span.n += 1;
    if (o.unit != span.first.unit) span.sameUnit = false;
    if (o.date < span.first.date) span.first = o;
    if (!(o.date < span.last.date)) span.last = std::move(o);
  }
  return spans;
}

// Where a line stands in the order `observations` reads lines: by date
// text, then line id.
struct ReadPlace {
  std::string dateText;
  std::string line;
};

bool readBefore(std::string_view dateText, std::string_view line, const ReadPlace& place) {
  const std::string_view placeDate = place.dateText, placeLine = place.line;
  return std::tie(dateText, line) < std::tie(placeDate, placeLine);
}

// One key's span being built from lines met in any order.
struct LineSpan {
  ObservationSpan span;
  // The unit of the first line added, which every other must share.
  std::optional<PackageUnit> unit;
  ReadPlace firstAt;
  ReadPlace lastAt;
  // The key's first observation in the order read, which orders the spans.
  ReadPlace appearsAt;

  void add(const CalendarDate& date, std::string_view dateText, std::string_view line,
           const Money& price, const Money& total, const std::optional<PackageUnit>& lineUnit) {
    auto take = [&](GroupedObservation& o, ReadPlace& place) {
      o.amount = price;
      o.total = total;
      o.date = date;
      o.unit = lineUnit;
      o.observation.assign(line);
      place.dateText.assign(dateText);
      place.line.assign(line);
    };
    if (span.n++ == 0) {
      unit = lineUnit;
      take(span.first, firstAt);
      take(span.last, lastAt);
      appearsAt = firstAt;
      return;
    }
    if (lineUnit != unit) span.sameUnit = false;
    if (date < span.first.date || (date == span.first.date && readBefore(dateText, line, firstAt)))
      take(span.first, firstAt);
    if (span.last.date < date || (date == span.last.date && !readBefore(dateText, line, lastAt)))
      take(span.last, lastAt);
    if (readBefore(dateText, line, appearsAt)) {
      appearsAt.dateText.assign(dateText);
      appearsAt.line.assign(line);
    }
  }
};

// A line in a foreign currency, kept until the rates are loaded.
struct ForeignLine {
  std::size_t span;
  CalendarDate date;
  std::string dateText;
  std::string line;
  CurrencyCode currency;
  std::int64_t amount;
  std::int64_t quantityMilli;
  std::optional<std::string> unit;
};

// The spans of a plain lines query, read without sorting and without
// keeping every line; nothing when a row would fail the ordered read (an
// unreadable date, a quantity not above zero), so that the ordered read
// reports the same row.
// One product line as linesStatement gives it.
struct StatementLine {
  std::string_view gid;
  // Read only for a key's first line.
  std::function<std::optional<std::string>()> label;
  std::function<std::optional<std::int64_t>()> colour;
  std::function<std::optional<std::string>()> symbol;
  std::string_view dateText;
  std::int64_t quantityMilli = 0;
  std::string_view currency;
  std::int64_t amount = 0;
  std::string_view line;
  std::optional<std::string> unit;
};

// The product lines of linesStatement by product, for a query with no
// clause but its dates, visited in stored order: the line table is read
// once and each line's transaction and product found among those read
// before, rather than looked up one line at a time. False, visiting
// nothing, for any other query; stops at the first visit that is false.
template <class Visit>
bool eachPlainProductLine(Connection& db, const GroupedQuery& query, Visit&& visit, bool& stopped) {
  stopped = false;
  if (query.dimension != GroupDimension::product) return false;
  const std::optional<detail::PlainDates> plain = detail::plainDates(query.filter, query.today);
  if (!plain) return false;
  detail::TransactionDays days(db, *plain);
  const detail::ByText<std::string> names = detail::productNames(db);

  Statement lines = db.prepare(
      "SELECT productId, id, currency, lineTotalMinor, quantityMilli, quantityUnit,\n"
      "       transactionId\n"
      "FROM receiptLineItem WHERE kind = 'product'");
  auto none = [] { return std::optional<std::string>(); };
  auto noColour = [] { return std::optional<std::int64_t>(); };
  while (lines.step()) {
    // Only a text can equal a stored id.
    if (sqlite3_column_type(lines.handle(), 6) != SQLITE_TEXT) continue;
    const detail::TransactionDays::Day* day = days.of(lines.textView(6));
    if (day == nullptr) continue;
    // Only a text can equal a stored id.
    auto product = sqlite3_column_type(lines.handle(), 0) == SQLITE_TEXT
                       ? names.find(lines.textView(0))
                       : names.end();
    const bool named = product != names.end();
    StatementLine line{named ? std::string_view(product->first) : std::string_view("-"),
                       none,
                       noColour,
                       none,
                       day->text,
                       lines.int64(4),
                       lines.textView(2),
                       lines.int64(3),
                       lines.textView(1),
                       lines.optionalText(5)};
    if (named) line.label = [&] { return std::optional<std::string>(product->second); };
    if (!visit(line)) {
      stopped = true;
      return true;
    }
  }
  return true;
}

// The rows the ordered lines statement gives a plain query by product, read
// in stored order and then put in its order (date text, then line id);
// nothing when the query is not plain or a row would fail that read, which
// then meets it. Reach as in fetch.
std::optional<std::vector<Row>> plainProductRows(Connection& db, const GroupedQuery& query,
                                                 CurrencyRollup::Reach& reach) {
  std::vector<Row> read;
  read.reserve(std::size_t{1} << 16);
  // Each row's date text, numbered as met; ranked in byte order below.
  detail::ByText<std::uint32_t> dayNumbers;
  std::vector<std::string_view> dayTexts;
  std::vector<std::uint32_t> dayOf;
  Currencies currencies;
  std::string currencyText;
  const CurrencyCode* lastCurrency = nullptr;
  auto visit = [&](const StatementLine& line) {
    const std::optional<CalendarDate> date = CalendarDate::fromISOString(line.dateText);
    if (!date || line.quantityMilli <= 0) return false;
    if (lastCurrency == nullptr || currencyText != line.currency) {
      currencyText.assign(line.currency);
      lastCurrency = &currencies.of(currencyText);
    }
    auto [day, added] = dayNumbers.try_emplace(std::string(line.dateText),
                                               static_cast<std::uint32_t>(dayTexts.size()));
    if (added) dayTexts.emplace_back(day->first);
    dayOf.push_back(day->second);
    GroupKey key;
    key.id.assign(line.gid);
    key.label = line.label();
    if (!key.label) key.token = key.id;
    read.push_back(Row{std::move(key), std::string(line.line), *date, *lastCurrency, line.amount,
                       line.quantityMilli, line.unit});
    reach.include(*lastCurrency, *date);
    return true;
  };
  bool stopped = false;
  if (!eachPlainProductLine(db, query, visit, stopped) || stopped) return std::nullopt;

  std::vector<std::uint32_t> byText(dayTexts.size());
  for (std::uint32_t i = 0; i < byText.size(); ++i) byText[i] = i;
  std::sort(byText.begin(), byText.end(),
            [&](std::uint32_t a, std::uint32_t b) { return dayTexts[a] < dayTexts[b]; });
  std::vector<std::uint32_t> rank(dayTexts.size());
  for (std::uint32_t i = 0; i < byText.size(); ++i) rank[byText[i]] = i;
  // The first eight bytes of a line id, as a number that orders as they do.
  auto head = [](std::string_view id) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
      value = value << 8 | (i < id.size() ? static_cast<unsigned char>(id[i]) : 0u);
    return value;
  };
  struct Place {
    std::uint32_t day;
    std::uint32_t row;
    std::uint64_t head;
  };
  std::vector<Place> places;
  places.reserve(read.size());
  for (std::uint32_t i = 0; i < read.size(); ++i)
    places.push_back({rank[dayOf[i]], i, head(read[i].observation)});
  std::sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
    if (a.day != b.day) return a.day < b.day;
    if (a.head != b.head) return a.head < b.head;
    return read[a.row].observation < read[b.row].observation;
  });
  std::vector<Row> rows;
  rows.reserve(read.size());
  for (const Place& place : places) rows.push_back(std::move(read[place.row]));
  return rows;
}

std::optional<AggregateOutcome<std::vector<ObservationSpan>>> lineSpans(Connection& db,
                                                                        const GroupedQuery& query) {
  const bool perItem = query.statistic == GroupStatistic::maximum &&
                       query.dimension == GroupDimension::product &&
                       query.filter.quantityUnits.empty();
  const CurrencyCode& base = query.currency;

  std::vector<LineSpan> spans;
  std::unordered_map<std::string, std::size_t> index;
  std::unordered_map<std::string, CurrencyCode> currencies;
  std::vector<ForeignLine> foreign;
  CurrencyRollup::Reach reach;
  AggregateOutcome<std::vector<ObservationSpan>> outcome;
  std::string idText;

  // As `decoded` measures and converts a line; base amounts stay as they are.
  auto measure = [&](std::size_t at, const CalendarDate& date, std::string_view dateText,
                     std::string_view line, const Money& stored, std::int64_t quantityMilli,
                     std::optional<std::string_view> unitText, const Converter* convert) {
    std::optional<Money> total = stored;
    if (convert) total = (*convert)(stored, date);
    if (!total) return;
    auto [price, unit] = measured(unitText, quantityMilli, perItem, stored);
    std::optional<Money> converted = price;
    if (convert) converted = (*convert)(price, date);
    if (!converted) return;
    spans[at].add(date, dateText, line, *converted, *total, unit);
  };

  // A new span, for a key met first on `date`.
  auto open = [&](GroupKey key, const CalendarDate& date) {
    const GroupedObservation none{std::move(key), Money(0, base), Money(0, base),
                                  date,           std::nullopt,   {}};
    spans.push_back(LineSpan{ObservationSpan{none, none, 0, true}, std::nullopt, {}, {}, {}});
    return spans.size() - 1;
  };
  // The last currency text met and its code.
  std::string currencyText;
  const CurrencyCode* code = nullptr;
  auto codeOf = [&](std::string_view text) -> const CurrencyCode& {
    if (code == nullptr || text != currencyText) {
      currencyText.assign(text);
      auto known = currencies.find(currencyText);
      if (known == currencies.end())
        known = currencies.emplace(currencyText, CurrencyCode(currencyText)).first;
      code = &known->second;
    }
    return *code;
  };
  // Measures a line of span `at` in the query's currency, or keeps it until
  // the rates are loaded.
  auto take = [&](std::size_t at, const CalendarDate& date, std::string_view dateText,
                  std::string_view line, const CurrencyCode& currency, std::int64_t stored,
                  std::int64_t quantityMilli, std::optional<std::string_view> unit) {
    if (currency == base) {
      measure(at, date, dateText, line, Money(stored, currency), quantityMilli, unit, nullptr);
    } else {
      reach.include(currency, date);
      foreign.push_back({at, date, std::string(dateText), std::string(line), currency, stored,
                         quantityMilli, unit ? std::optional<std::string>(*unit) : std::nullopt});
    }
  };

  const std::optional<detail::PlainDates> plain =
      query.dimension == GroupDimension::product ? detail::plainDates(query.filter, query.today)
                                                 : std::nullopt;
  if (plain) {
    // The product lines of linesStatement by product, in stored order: the
    // line table is read once, each line's day found by its transaction's
    // id among the live transactions read before and its span by its
    // product's number, rather than each line looked up.
    detail::TransactionDays days(db, *plain);
    const detail::NumberedProducts numbered(db);
    const auto& productAt = numbered.numberOf;
    const auto& products = numbered.byNumber;
    // Each product's span, then that of the lines without one ("-").
    std::vector<std::int64_t> spanAt(products.size() + 1, -1);
    Statement lines = db.prepare(
        "SELECT productId, id, currency, lineTotalMinor, quantityMilli, quantityUnit,\n"
        "       transactionId\n"
        "FROM receiptLineItem WHERE kind = 'product'");
    while (lines.step()) {
      // Only a text can equal a stored id.
      if (sqlite3_column_type(lines.handle(), 6) != SQLITE_TEXT) continue;
      const detail::TransactionDays::Day* day = days.of(lines.textView(6));
      if (day == nullptr) continue;
      const std::int64_t quantityMilli = lines.int64(4);
      if (!day->date || quantityMilli <= 0) return std::nullopt;
      auto product = sqlite3_column_type(lines.handle(), 0) == SQLITE_TEXT
                         ? productAt.find(lines.textView(0))
                         : productAt.end();
      const std::size_t number = product == productAt.end() ? products.size() : product->second;
      std::int64_t& at = spanAt[number];
      if (at < 0) {
        GroupKey key;
        if (number < products.size()) {
          key.id = products[number]->first;
          key.label = products[number]->second;
        } else {
          key.id = "-";
        }
        if (!key.label) key.token = key.id;
        at = static_cast<std::int64_t>(open(std::move(key), *day->date));
      }
      take(static_cast<std::size_t>(at), *day->date, day->text, lines.textView(1),
           codeOf(lines.textView(2)), lines.int64(3), quantityMilli,
           lines.isNull(5) ? std::nullopt : std::optional(lines.textView(5)));
    }
  } else {
    const Built built = linesStatement(query, query.dimension, false);
    Statement rows = db.prepare(built.sql);
    bindArguments(rows, built.arguments);
    const int gid = rows.columnIndex("gid"), glabel = rows.columnIndex("glabel"),
              gcolour = rows.columnIndex("gcolour"), gsymbol = rows.columnIndex("gsymbol"),
              lid = rows.columnIndex("lid"), d = rows.columnIndex("d"),
              curr = rows.columnIndex("curr"), amount = rows.columnIndex("amount"),
              q = rows.columnIndex("q"), qu = rows.columnIndex("qu");
    while (rows.step()) {
      const std::string_view dateText = rows.textView(d);
      const std::optional<CalendarDate> date = CalendarDate::fromISOString(dateText);
      const std::int64_t quantityMilli = rows.int64(q);
      if (!date || quantityMilli <= 0) return std::nullopt;
      idText.assign(rows.textView(gid));
      auto found = index.find(idText);
      if (found == index.end()) {
        GroupKey key;
        key.id = idText;
        key.label = rows.optionalText(glabel);
        if (!key.label) key.token = key.id;
        key.colorIndex = rows.optionalInt64(gcolour);
        key.symbolName = rows.optionalText(gsymbol);
        found = index.emplace(idText, open(std::move(key), *date)).first;
      }
      take(found->second, *date, dateText, rows.textView(lid), codeOf(rows.textView(curr)),
           rows.int64(amount), quantityMilli,
           rows.isNull(qu) ? std::nullopt : std::optional(rows.textView(qu)));
    }
  }
  if (!foreign.empty()) {
    const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
    const Converter convert(rollup, outcome.unconvertible);
    for (const ForeignLine& f : foreign)
      measure(f.span, f.date, f.dateText, f.line, Money(f.amount, f.currency), f.quantityMilli,
              f.unit, &convert);
  }

  std::erase_if(spans, [](const LineSpan& s) { return s.span.n == 0; });
  std::sort(spans.begin(), spans.end(), [](const LineSpan& a, const LineSpan& b) {
    return readBefore(a.appearsAt.dateText, a.appearsAt.line, b.appearsAt);
  });
  outcome.value.reserve(spans.size());
  for (LineSpan& s : spans) outcome.value.push_back(std::move(s.span));
  return outcome;
}

// A plain lines query by product with its universe: the universe's rows are
// the same lines under the key of no dimension, decoded after the query's
// own as when each is read on its own. Nothing where plainProductRows gives
// nothing.
std::optional<ObservationsWithUniverse> productLinesWithUniverse(Connection& db,
                                                                 const GroupedQuery& query) {
  CurrencyRollup::Reach reach;
  std::optional<std::vector<Row>> rows = plainProductRows(db, query, reach);
  if (!rows) return std::nullopt;
  GroupKey none;
  none.id = "-";
  none.token = none.id;
  GroupedQuery whole = query;
  whole.dimension = GroupDimension::none;
  whole.statistic = GroupStatistic::total;
  // Unless the query prices products per item, both measure every line
  // alike: the universe is then the query's observations under its key.
  const bool alike =
      !(query.statistic == GroupStatistic::maximum && query.filter.quantityUnits.empty());
  std::vector<Row> wholeRows;
  if (!alike) {
    wholeRows.reserve(rows->size());
    for (const Row& row : *rows)
      wholeRows.push_back(
          {none, row.observation, row.date, row.currency, row.amount, row.quantityMilli, row.unit});
  }
  const CurrencyRollup rollup = CurrencyRollup::load(db, query.currency, reach);
  ObservationsWithUniverse both;
  both.observations.value = decoded(std::move(*rows), query, query.universe, query.dimension,
                                    Converter(rollup, both.observations.unconvertible));
  if (alike) {
    both.universe.unconvertible = both.observations.unconvertible;
    both.universe.value.reserve(both.observations.value.size());
    for (const GroupedObservation& o : both.observations.value)
      both.universe.value.push_back({none, o.amount, o.total, o.date, o.unit, o.observation});
    return both;
  }
  both.universe.value = decoded(std::move(wholeRows), whole, whole.universe, whole.dimension,
                                Converter(rollup, both.universe.unconvertible));
  return both;
}

// The product lines of a plain query gathered by product without putting
// them in order: each key's first line in the order read decides where its
// group stands, and a bound on the sums stands in for adding them in that
// order. Nothing where gatheredWithUniverse says.
std::optional<GatheredObservations> gatheredProductLines(Connection& db,
                                                         const GroupedQuery& query) {
  if (query.statistic == GroupStatistic::maximum) return std::nullopt;
  const CurrencyCode& base = query.currency;
  struct Gathering {
    ObservationGroup group;
    // The first line met in the order read, by date text and line id.
    std::string firstDay;
    std::string firstLine;
    bool seen = false;
  };
  std::vector<Gathering> groups;
  detail::ByText<std::uint32_t> index;
  // Each transaction's day, by where TransactionDays keeps its text.
  std::unordered_map<const char*, CalendarDate> days;
  std::unordered_map<std::string, CurrencyCode> currencies;
  std::vector<ForeignLine> foreign;
  CurrencyRollup::Reach reach;
  CurrencyCodeSet unconvertible;
  __int128 magnitudes = 0;
  std::int64_t n = 0;
  std::string currencyText;
  std::optional<CalendarDate> baseFirst, baseLast;

  auto add = [&](std::uint32_t at, const CalendarDate& date, std::string_view dateText,
                 std::string_view line, const Money& stored, std::int64_t quantityMilli,
                 const std::optional<std::string>& unitText, const Converter* convert) {
    const Row row{{}, {}, date, stored.currency, stored.minorUnits, quantityMilli, unitText};
    std::optional<Money> total = stored;
    if (convert) total = (*convert)(stored, date);
    if (!total) return;
    auto [price, unit] = measured(row, false, stored);
    std::optional<Money> amount = price;
    if (convert) amount = (*convert)(price, date);
    if (!amount) return;
    Gathering& g = groups[at];
    if (!g.seen) {
      g.seen = true;
      g.group.unit = unit;
      g.firstDay.assign(dateText);
      g.firstLine.assign(line);
    } else {
      // Every unit is the first's just when every one is the same.
      if (unit != g.group.unit) g.group.sameUnit = false;
      const std::string_view firstDay = g.firstDay, firstLine = g.firstLine;
      if (std::tie(dateText, line) < std::tie(firstDay, firstLine)) {
        g.firstDay.assign(dateText);
        g.firstLine.assign(line);
      }
    }
    g.group.sightings.push_back({*amount, date});
    g.group.total += total->minorUnits;
    magnitudes += magnitude(total->minorUnits);
    ++n;
  };

  auto visit = [&](const StatementLine& row) {
    auto day = days.find(row.dateText.data());
    if (day == days.end()) {
      const std::optional<CalendarDate> date = CalendarDate::fromISOString(row.dateText);
      if (!date) return false;
      day = days.emplace(row.dateText.data(), *date).first;
    }
    if (row.quantityMilli <= 0) return false;
    const CalendarDate& date = day->second;
    auto found = index.find(row.gid);
    if (found == index.end()) {
      GroupKey key;
      key.id.assign(row.gid);
      key.label = row.label();
      if (!key.label) key.token = key.id;
      key.colorIndex = row.colour();
      key.symbolName = row.symbol();
      found = index.emplace(std::string(row.gid), static_cast<std::uint32_t>(groups.size())).first;
      groups.push_back(
          {ObservationGroup{std::move(key), {}, 0, std::nullopt, true}, {}, {}, false});
    }
    currencyText.assign(row.currency);
    auto code = currencies.find(currencyText);
    if (code == currencies.end())
      code = currencies.emplace(currencyText, CurrencyCode(currencyText)).first;
    if (code->second == base) {
      baseFirst = baseFirst ? std::min(*baseFirst, date) : date;
      baseLast = baseLast ? std::max(*baseLast, date) : date;
      add(found->second, date, row.dateText, row.line, Money(row.amount, code->second),
          row.quantityMilli, row.unit, nullptr);
    } else {
      reach.include(code->second, date);
      foreign.push_back({found->second, date, std::string(row.dateText), std::string(row.line),
                         code->second, row.amount, row.quantityMilli, row.unit});
    }
    return true;
  };

  bool stopped = false;
  if (!eachPlainProductLine(db, query, visit, stopped) || stopped) return std::nullopt;
  // The rates the ordered read loads, and fails on, reach every line's day.
  if (baseFirst) {
    reach.include(base, *baseFirst);
    reach.include(base, *baseLast);
  }
  const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
  const Converter convert(rollup, unconvertible);
  for (const ForeignLine& f : foreign)
    add(f.span, f.date, f.dateText, f.line, Money(f.amount, f.currency), f.quantityMilli, f.unit,
        &convert);
  // Within this bound no sum of the totals, in any order, leaves 64 bits.
  if (magnitudes > std::numeric_limits<std::int64_t>::max()) return std::nullopt;

  std::erase_if(groups, [](const Gathering& g) { return !g.seen; });
  std::sort(groups.begin(), groups.end(), [](const Gathering& a, const Gathering& b) {
    return std::tie(a.firstDay, a.firstLine) < std::tie(b.firstDay, b.firstLine);
  });
  GatheredObservations gathered;
  gathered.groups.unconvertible = unconvertible;
  gathered.groups.value.reserve(groups.size());
  std::int64_t sum = 0;
  for (Gathering& g : groups) {
    sum += g.group.total;
    gathered.groups.value.push_back(std::move(g.group));
  }
  gathered.universe = {{sum, n}, std::move(unconvertible)};
  return gathered;
}

}  // namespace

std::optional<AggregateOutcome<std::vector<GroupedSpan>>> SqlGroupingRepository::spans(
    const GroupedQuery& query) {
  using D = GroupDimension;
  query.validated();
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
      auto [key, fresh] = keyAt.try_emplace(rows.text(gid), read.keys.size());
      if (fresh) read.keys.push_back(keyOf(rows, gid, glabel, gcolour, gsymbol));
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
    __int128 observations = 0, largest = 0;
    for (SpanPart& part : read.parts) {
      if (!part.added) {
        const std::optional<Money> converted =
            convert(Money(static_cast<std::int64_t>(part.sum), part.currency), part.first);
        if (!converted) continue;
        part.sum = converted->minorUnits;
        part.largest = magnitude(part.sum);
      }
      observations += part.n;
      largest = std::max(largest, part.largest);
      std::optional<std::size_t>& at = groupAt[part.group];
      if (!at) {
        at = groups.size();
        groups.push_back({GroupedSpan{std::move(read.keys[part.group]),
                                      {Money::zero(query.currency), 0},
                                      part.first,
                                      part.last},
                          0});
      }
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
      group.span.total.value = Money(static_cast<std::int64_t>(group.sum), query.currency);
      outcome.value.push_back(std::move(group.span));
    }
    return outcome;
  });
}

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

std::optional<ObservationsWithUniverse> SqlGroupingRepository::observationsWithUniverse(
    const GroupedQuery& query) {
  query.validated();
  if (query.universe == StatisticsUniverse::lines && query.dimension == GroupDimension::product)
    return database.writer().read(
        [&](Connection& db) { return productLinesWithUniverse(db, query); });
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
    const bool sameReach = reach.currencies == wholeReach.currencies &&
                           reach.first == wholeReach.first && reach.last == wholeReach.last;
    const std::optional<CurrencyRollup> wholeRollup =
        sameReach ? std::nullopt
                  : std::optional(CurrencyRollup::load(db, query.currency, wholeReach));
    ObservationsWithUniverse both;
    both.observations.value = decoded(std::move(rows), query, query.universe, query.dimension,
                                      Converter(rollup, both.observations.unconvertible));
    GroupedQuery whole = query;
    whole.dimension = GroupDimension::none;
    whole.statistic = GroupStatistic::total;
    both.universe.value =
        decoded(std::move(wholeRows), whole, whole.universe, whole.dimension,
                Converter(wholeRollup ? *wholeRollup : rollup, both.universe.unconvertible));
    return both;
  });
}

std::optional<GatheredObservations> SqlGroupingRepository::gatheredWithUniverse(
    const GroupedQuery& query) {
  query.validated();
  if (query.universe != StatisticsUniverse::lines || query.dimension != GroupDimension::product)
    return std::nullopt;
  // Any error is left to the ordered reads, which meet the rows in the
  // order that decides which error they report.
  try {
    return database.writer().read([&](Connection& db) { return gatheredProductLines(db, query); });
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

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
      fast.reset();
    }
    if (fast) return std::move(*fast);
  }
  AggregateOutcome<std::vector<GroupedObservation>> read = observations(query);
  return {spansOf(std::move(read.value)), std::move(read.unconvertible)};
}

std::int64_t SqlGroupingRepository::count(const GroupedQuery& query) {
  query.validated();
  GroupedQuery whole = query;
  whole.dimension = GroupDimension::none;
  whole.statistic = GroupStatistic::total;
  if (!basis(whole.universe)) {
    const std::optional<std::int64_t> counted =
        database.writer().read([&](Connection& db) { return plainCount(db, whole); });
    if (counted) return *counted;
  }
  return static_cast<std::int64_t>(observations(whole).value.size());
}

std::pair<std::int64_t, std::int64_t> SqlGroupingRepository::countAndCovered(
    const GroupedQuery& query) {
  query.validated();
  GroupedQuery whole = query;
  whole.dimension = GroupDimension::none;
  whole.statistic = GroupStatistic::total;
  GroupedQuery covered = whole;
  covered.filter.lineCoverage = LineCoverage::hasLines;
  if (!query.filter.lineCoverage) {
    const auto both = database.writer().read(
        [&](Connection& db) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
          const auto counts = mergedMovementCounts(db, whole, true);
          if (!counts) return std::nullopt;
          const std::optional<std::int64_t> all = plainCount(db, whole, &counts->first);
          const std::optional<std::int64_t> withLines = plainCount(db, covered, &counts->second);
          if (!all || !withLines) return std::nullopt;
          return std::pair(*all, *withLines);
        });
    if (both) return *both;
  }
  return {count(whole), count(covered)};
}

}  // namespace coffer
