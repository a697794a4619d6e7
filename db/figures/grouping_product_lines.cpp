// The grouping repository's reads of product lines over a long period: the
// line table read once in stored order, each line's day found by its
// transaction, in place of the statements that look each line up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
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
#include "db/figures/flow_transactions_internal.h"
#include "db/figures/grouped_movements.h"
#include "db/figures/grouping_internal.h"
#include "db/figures/product_lines_internal.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/text_numbers_internal.h"
#include "db/kept/kept_line_days_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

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

}  // namespace

namespace detail::grouping {

std::optional<PricedLine> pricedLine(const Money& stored, std::int64_t quantityMilli,
                                     std::optional<std::string_view> unitText, bool perItem,
                                     const CalendarDate& date, const Converter* convert) {
  std::optional<Money> total = stored;
  if (convert) total = (*convert)(stored, date);
  if (!total) return std::nullopt;
  auto [price, unit] = measured(unitText, quantityMilli, perItem, stored);
  std::optional<Money> converted = price;
  if (convert) converted = (*convert)(price, date);
  if (!converted) return std::nullopt;
  return PricedLine{*total, *converted, unit};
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
    const std::optional<CalendarDate>& date = *line.date;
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
    if (line.label) key.label = *line.label;
    if (!key.label) key.token = key.id;
    read.push_back(Row{std::move(key), std::string(line.line), *date, *lastCurrency, line.amount,
                       line.quantityMilli,
                       line.unit ? std::optional<std::string>(*line.unit) : std::nullopt});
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
    const std::optional<PricedLine> priced =
        pricedLine(stored, quantityMilli, unitText, perItem, date, convert);
    if (priced) spans[at].add(date, dateText, line, priced->price, priced->total, priced->unit);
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

  const std::optional<detail::PlainDates> dates =
      query.dimension == GroupDimension::product ? detail::datesAlone(query.filter, query.today)
                                                 : std::nullopt;
  // Or its dates and flows alone, read as eachPlainProductLine reads them.
  const std::optional<detail::PlainFlows> flows =
      query.dimension == GroupDimension::product && !dates
          ? detail::plainFlows(db, query.filter, query.today)
          : std::nullopt;
  const std::optional<detail::PlainDates> plain =
      flows   ? (flows->whole ? std::optional(flows->dates) : std::nullopt)
      : dates ? detail::plainDates(query.filter, query.today)
              : std::nullopt;
  // Over a short period, the lines of linesStatement from their kept
  // copies by day.
  std::optional<Statement> kept = (dates || flows) && !plain
                                      ? detail::keptLinesOfDates(db, dates ? *dates : flows->dates)
                                      : std::nullopt;
  if (plain || kept) {
    // The product lines of linesStatement by product, each line's span found
    // by its product's number, rather than each line looked up. Columns 0
    // to 5 as keptLinesOfDates gives them.
    const detail::NumberedProducts numbered(db);
    const auto& products = numbered.byNumber;
    // Each product's span, then that of the lines without one ("-").
    std::vector<std::int64_t> spanAt(products.size() + 1, -1);
    auto lineTaken = [&](const Statement& lines, const detail::TransactionDays::Day& day) {
      const std::int64_t quantityMilli = lines.int64(4);
      if (!day.date || quantityMilli <= 0) return false;
      auto product = sqlite3_column_type(lines.handle(), 0) == SQLITE_TEXT
                         ? numbered.find(detail::columnText(lines, 0))
                         : std::nullopt;
      const std::size_t number = product.value_or(products.size());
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
        at = static_cast<std::int64_t>(open(std::move(key), *day.date));
      }
      take(static_cast<std::size_t>(at), *day.date, day.text, detail::columnText(lines, 1),
           codeOf(detail::columnText(lines, 2)), lines.int64(3), quantityMilli,
           lines.isNull(5) ? std::nullopt : std::optional(detail::columnText(lines, 5)));
      return true;
    };
    if (kept) {
      detail::KeptLineDay day;
      while (kept->step()) {
        if (flows &&
            !flows->transactions.contains(detail::columnText(*kept, detail::keptTransaction)))
          continue;
        if (!lineTaken(*kept, day.of(*kept))) return std::nullopt;
      }
    } else if (!detail::eachStoredProductLine(
                   db, *plain, lineTaken,
                   flows ? flows->keep() : std::function<bool(std::string_view)>())) {
      return std::nullopt;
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

}  // namespace detail::grouping

}  // namespace coffer
