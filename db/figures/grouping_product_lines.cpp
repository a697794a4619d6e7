// The grouping repository's reads of product lines over a long period: the
// line table read once in stored order, each line's day found by its
// transaction, in place of the statements that look each line up. The
// gathered lines read the kept copies of the lines by day instead, over
// any period.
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
#include "db/figures/report_figures_internal.h"
#include "db/figures/text_numbers_internal.h"
#include "db/kept/kept_line_days_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

using namespace detail::grouping;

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

// One product line as linesStatement gives it, its product numbered as in
// NumberedProducts.
struct StatementLine {
  // Among NumberedProducts::byNumber, or its size for a line without a
  // known product ("-").
  std::size_t product = 0;
  std::string_view gid;
  // The product's name; nothing without a product.
  const std::string* label = nullptr;
  std::string_view dateText;
  // Nothing for a date text that is no date.
  const std::optional<CalendarDate>* date = nullptr;
  std::int64_t quantityMilli = 0;
  std::string_view currency;
  std::int64_t amount = 0;
  std::string_view line;
  std::optional<std::string_view> unit;
};

// A value's text as Statement::textView gives a column's. A text is read
// in place as its bytes (the database's texts are UTF-8): read as text, the
// engine would first copy it to end it with a zero.
std::string_view valueText(sqlite3_value* value) {
  const void* bytes = sqlite3_value_type(value) == SQLITE_TEXT ? sqlite3_value_blob(value)
                                                               : sqlite3_value_text(value);
  if (bytes == nullptr) return {};
  return {reinterpret_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// The price per unit of a line of `stored` minor units over `quantityMilli`
// (above zero), rounded as roundedQuotient rounds, in 64 bits; nothing when
// the scaled amount would leave them.
std::optional<std::int64_t> unitPrice(std::int64_t stored, std::int64_t quantityMilli) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max() / 1000;
  static_assert(ReceiptLineItem::unitMilli == 1000);
  if (stored > kLargest || stored < -kLargest) return std::nullopt;
  const std::int64_t scaled = stored * ReceiptLineItem::unitMilli;
  const auto n = static_cast<std::uint64_t>(scaled < 0 ? -scaled : scaled);
  const auto d = static_cast<std::uint64_t>(quantityMilli);
  std::uint64_t q = n / d;
  const std::uint64_t r = n - q * d;
  if (r > d - r || (r == d - r && (q & 1) != 0)) ++q;
  return scaled < 0 ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
}

// The payee of every live transaction, for lines grouped by payee as the
// statement's join finds it (a payee not stored is none); numbered in the
// order met.
struct TransactionPayees {
  std::vector<std::string> transactions;
  // By transaction, its payee's number, or payees.size() for none.
  std::vector<std::size_t> payeeOf;
  std::vector<std::pair<std::string, std::optional<std::string>>> payees;
  detail::TextNumbers byTransaction;

  // Nothing when an id or a name is not a text, which the statement reads
  // otherwise.
  static std::optional<TransactionPayees> read(Connection& db) {
    TransactionPayees read;
    std::unordered_map<std::string, std::size_t> payeeAt;
    std::vector<std::optional<std::string>> payeeOfText;
    Statement rows = db.prepare(
        "SELECT t.id, p.id, p.name FROM ledgerTransaction t LEFT JOIN payee p ON p.id = "
        "t.payeeId WHERE t.deletedAt IS NULL");
    sqlite3_stmt* row = rows.handle();
    while (rows.step()) {
      const int payeeType = sqlite3_column_type(row, 1);
      const int nameType = sqlite3_column_type(row, 2);
      if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
          (payeeType != SQLITE_TEXT && payeeType != SQLITE_NULL) ||
          (nameType != SQLITE_TEXT && nameType != SQLITE_NULL))
        return std::nullopt;
      read.transactions.emplace_back(detail::columnText(rows, 0));
      if (payeeType == SQLITE_NULL) {
        read.payeeOf.push_back(std::numeric_limits<std::size_t>::max());
        continue;
      }
      auto [at, fresh] =
          payeeAt.try_emplace(std::string(detail::columnText(rows, 1)), read.payees.size());
      if (fresh)
        read.payees.emplace_back(at->first,
                                 nameType == SQLITE_NULL
                                     ? std::nullopt
                                     : std::optional<std::string>(detail::columnText(rows, 2)));
      read.payeeOf.push_back(at->second);
    }
    for (std::size_t& payee : read.payeeOf) payee = std::min(payee, read.payees.size());
    std::vector<std::string_view> ids(read.transactions.begin(), read.transactions.end());
    read.byTransaction = detail::TextNumbers(std::move(ids));
    return read;
  }
};

// The product lines of linesStatement by product, for a query with no
// clause but its dates, in no particular order: over a long period the line
// table is read once in stored order and each line's day found among the
// live transactions read before; over a short one the kept lines of its
// days are read or, when they cannot be trusted, the period's transactions
// by date and each one's lines by its transaction, without the statement's
// join of products and its sort. False, visiting
// nothing, for any other query; stops at the first visit that is false.
template <class Visit>
bool eachPlainProductLine(Connection& db, const GroupedQuery& query, Visit&& visit, bool& stopped) {
  stopped = false;
  if (query.dimension != GroupDimension::product) return false;
  std::optional<detail::PlainDates> dates = detail::datesAlone(query.filter, query.today);
  std::optional<detail::PlainDates> plain;
  // A filter of its dates and flows alone: the lines read as for its dates,
  // with the flows of the transactions read once from their entries in
  // place of the flow condition on each.
  std::optional<detail::PlainFlows> flows;
  if (dates) {
    plain = detail::plainDates(query.filter, query.today);
  } else if ((flows = detail::plainFlows(db, query.filter, query.today))) {
    dates = flows->dates;
    if (flows->whole) plain = flows->dates;
  } else {
    return false;
  }
  const detail::NumberedProducts products(db);
  const std::size_t unnamed = products.byNumber.size();
  StatementLine line;
  // Columns 0 to 5 as both statements give them, each read through its
  // value, as Statement reads a column but with one call into the engine.
  auto fill = [&](Statement& lines) {
    sqlite3_stmt* row = lines.handle();
    sqlite3_value* productId = sqlite3_column_value(row, 0);
    // Only a text can equal a stored id.
    const std::optional<std::size_t> product = sqlite3_value_type(productId) == SQLITE_TEXT
                                                   ? products.find(valueText(productId))
                                                   : std::nullopt;
    line.product = product.value_or(unnamed);
    if (line.product < unnamed) {
      line.gid = products.byNumber[line.product]->first;
      line.label = &products.byNumber[line.product]->second;
    } else {
      line.gid = "-";
      line.label = nullptr;
    }
    line.line = valueText(sqlite3_column_value(row, 1));
    line.currency = valueText(sqlite3_column_value(row, 2));
    line.amount = sqlite3_value_int64(sqlite3_column_value(row, 3));
    line.quantityMilli = sqlite3_value_int64(sqlite3_column_value(row, 4));
    sqlite3_value* unit = sqlite3_column_value(row, 5);
    line.unit =
        sqlite3_value_type(unit) == SQLITE_NULL ? std::nullopt : std::optional(valueText(unit));
  };
  if (plain) {
    std::function<bool(std::string_view)> keep;
    if (flows) keep = flows->keep();
    stopped = !detail::eachStoredProductLine(
        db, *plain,
        [&](Statement& lines, const detail::TransactionDays::Day& day) {
          fill(lines);
          line.dateText = day.text;
          line.date = &day.date;
          return visit(line);
        },
        keep);
    return true;
  }
  if (std::optional<Statement> kept = detail::keptLinesOfDates(db, *dates)) {
    detail::KeptLineDay day;
    while (kept->step()) {
      if (flows &&
          !flows->transactions.contains(detail::columnText(*kept, detail::keptTransaction)))
        continue;
      const detail::TransactionDays::Day& read = day.of(*kept);
      fill(*kept);
      line.dateText = read.text;
      line.date = &read.date;
      if (!visit(line)) {
        stopped = true;
        return true;
      }
    }
    return true;
  }
  // The statement's own conditions, so that it picks the same lines.
  const SqlConditions conditions = sqlConditions(query.filter, query.today, "l", "t");
  Statement lines = db.prepare(
      "SELECT l.productId, l.id, l.currency, l.lineTotalMinor, l.quantityMilli,\n"
      "       l.quantityUnit, t.date\n"
      "FROM receiptLineItem l\n"
      "JOIN ledgerTransaction t ON t.id = l.transactionId\n"
      "WHERE l.kind = 'product' AND " +
      conditions.joined());
  bindArguments(lines, conditions.arguments);
  // The last day read, as a transaction's lines come together.
  std::string dayText;
  std::optional<CalendarDate> day;
  bool dayRead = false;
  while (lines.step()) {
    const std::string_view text = lines.textView(6);
    if (!dayRead || text != dayText) {
      dayRead = true;
      dayText.assign(text);
      day = CalendarDate::fromISOString(dayText);
    }
    fill(lines);
    line.dateText = dayText;
    line.date = &day;
    if (!visit(line)) {
      stopped = true;
      return true;
    }
  }
  return true;
}

}  // namespace

namespace detail::grouping {

// A line's stored total and the price it measures, each converted by
// `convert` where given, with the price's unit; nothing when either does
// not convert.
struct PricedLine {
  Money total;
  Money price;
  std::optional<PackageUnit> unit;
};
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

// The product lines of a plain query gathered by product without putting
// them in order: each key's first line in the order read decides where its
// group stands, and a bound on the sums stands in for adding them in that
// order. Nothing where gatheredWithUniverse says.
std::optional<GatheredObservations> gatheredProductLines(Connection& db,
                                                         const GroupedQuery& query) {
  const CurrencyCode& base = query.currency;
  // The dearest product prices each line per item, as the statement does
  // for it; its universe still measures the lines per unit, which decides
  // which of them fail or drop out.
  const bool byPayee = query.dimension == GroupDimension::payee;
  const bool perItem =
      !byPayee && query.statistic == GroupStatistic::maximum && query.filter.quantityUnits.empty();
  struct Gathering {
    ObservationGroup group;
    // The first line met in the order read, by date text and line id.
    std::string firstDay;
    std::string firstLine;
    bool seen = false;
    // The run of one day's kept copies it was first met in (see keptRun).
    std::int64_t firstRun = -1;
  };
  std::vector<Gathering> groups;
  // Each product's group by its number (StatementLine::product), once met.
  std::vector<std::int64_t> groupAt;
  std::vector<ForeignLine> foreign;
  CurrencyRollup::Reach reach;
  CurrencyCodeSet unconvertible;
  __int128 magnitudes = 0;
  std::int64_t n = 0;
  Currencies currencies;
  // The last currency text met and its code.
  std::string currencyText;
  const CurrencyCode* code = nullptr;
  std::optional<CalendarDate> baseFirst, baseLast;
  // Every line's sighting in the order added, with its group's place and
  // its price in the query's currency, handed to the groups at the end.
  struct Seen {
    CalendarDate date;
    std::int64_t price = 0;
    std::size_t group = 0;
  };
  std::vector<Seen> seen;
  seen.reserve(std::size_t{1} << 16);

  // While the kept copies are read, which come by day, the number of the
  // day's run of lines; -1 otherwise. A group first met in an earlier run
  // has its first line on an earlier day than any line of this one.
  std::int64_t keptRun = -1;

  // A line's price and total, measured (and converted) as pricedLine does.
  auto place = [&](std::size_t at, const CalendarDate& date, std::string_view dateText,
                   std::string_view line, std::int64_t price, std::int64_t total,
                   const std::optional<PackageUnit>& unit) {
    Gathering& g = groups[at];
    if (!g.seen) {
      g.seen = true;
      g.group.unit = unit;
      g.firstDay.assign(dateText);
      g.firstLine.assign(line);
      g.firstRun = keptRun;
    } else {
      // Every unit is the first's just when every one is the same.
      if (unit != g.group.unit) g.group.sameUnit = false;
      if (keptRun >= 0) {
        // Of the same day as the first only in the first's run.
        if (g.firstRun == keptRun && line < std::string_view(g.firstLine)) g.firstLine.assign(line);
      } else {
        // By date text, then line id, each compared once.
        const int byDay = dateText.compare(g.firstDay);
        if (byDay < 0 || (byDay == 0 && line < std::string_view(g.firstLine))) {
          g.firstDay.assign(dateText);
          g.firstLine.assign(line);
        }
      }
    }
    seen.push_back({date, price, at});
    g.group.total += total;
    magnitudes += magnitude(total);
    ++n;
  };
  // A line in the query's currency: its price per unit as measured() gives
  // it, in minor units without a Money of its own.
  auto addBase = [&](std::size_t at, const CalendarDate& date, std::string_view dateText,
                     std::string_view line, std::int64_t stored, std::int64_t quantityMilli,
                     std::optional<PackageUnit> unit) {
    std::int64_t price = 0;
    if (const std::optional<std::int64_t> quick = unitPrice(stored, quantityMilli)) {
      price = *quick;
    } else {
      const __int128 quotient = roundedQuotient(
          static_cast<__int128>(stored) * ReceiptLineItem::unitMilli, quantityMilli);
      // Out of bounds, measured() throws.
      price = fitsInt64(quotient) ? static_cast<std::int64_t>(quotient)
                                  : Money(stored, base)
                                        .multiplied(ReceiptLineItem::unitMilli, quantityMilli)
                                        .minorUnits;
    }
    if (!perItem) {
      place(at, date, dateText, line, price, stored, priceUnit(unit, quantityMilli));
      return;
    }
    // Per item, a line of a measured unit or of a part of one is priced
    // whole; otherwise its price per unit is its price per item.
    if (priceUnit(unit, quantityMilli)) price = stored;
    place(at, date, dateText, line, price, stored, std::nullopt);
  };
  auto addConverted = [&](std::size_t at, const CalendarDate& date, std::string_view dateText,
                          std::string_view line, const Money& stored, std::int64_t quantityMilli,
                          std::optional<std::string_view> unitText, const Converter& convert) {
    std::optional<PricedLine> priced =
        pricedLine(stored, quantityMilli, unitText, false, date, &convert);
    if (perItem) {
      // In the group priced per item, in the universe per unit: a line
      // that converts in one and not in the other is left to the ordered
      // reads.
      const std::optional<PricedLine> item =
          pricedLine(stored, quantityMilli, unitText, true, date, &convert);
      if (priced.has_value() != item.has_value()) return false;
      priced = item;
    }
    if (priced)
      place(at, date, dateText, line, priced->price.minorUnits, priced->total.minorUnits,
            priced->unit);
    return true;
  };

  // The group of the product numbered `product` (StatementLine::product),
  // opened when first met.
  auto groupOf = [&](std::size_t product, std::string_view gid, const std::string* label) {
    if (groupAt.size() <= product) groupAt.resize(product + 1, -1);
    std::int64_t& at = groupAt[product];
    if (at < 0) {
      GroupKey key;
      key.id.assign(gid);
      if (label) key.label = *label;
      if (!key.label) key.token = key.id;
      at = static_cast<std::int64_t>(groups.size());
      groups.push_back(
          {ObservationGroup{std::move(key), {}, 0, std::nullopt, true}, {}, {}, false});
    }
    return static_cast<std::size_t>(at);
  };
  // A line of `group` in the currency `code`, in the query's when `isBase`.
  auto add = [&](std::size_t group, const CurrencyCode& currency, bool isBase,
                 const CalendarDate& date, std::string_view dateText, std::string_view line,
                 std::int64_t amount, std::int64_t quantityMilli,
                 std::optional<std::string_view> unitText, std::optional<PackageUnit> unit) {
    if (isBase) {
      baseFirst = baseFirst ? std::min(*baseFirst, date) : date;
      baseLast = baseLast ? std::max(*baseLast, date) : date;
      addBase(group, date, dateText, line, amount, quantityMilli, unit);
    } else {
      reach.include(currency, date);
      foreign.push_back({group, date, std::string(dateText), std::string(line), currency, amount,
                         quantityMilli,
                         unitText ? std::optional<std::string>(*unitText) : std::nullopt});
    }
  };

  auto visit = [&](const StatementLine& row) {
    if (!*row.date || row.quantityMilli <= 0) return false;
    const std::size_t group = groupOf(row.product, row.gid, row.label);
    if (code == nullptr || currencyText != row.currency) {
      currencyText.assign(row.currency);
      code = &currencies.of(currencyText);
    }
    add(group, *code, *code == base, **row.date, row.dateText, row.line, row.amount,
        row.quantityMilli, row.unit, storedUnit(row.unit));
    return true;
  };

  // Over any period, the kept copies of its lines, which come by day (one
  // range of a compact table, with no transaction looked up); each row's
  // texts are compared with the last row's, as they mostly repeat.
  // A filter of its dates and flows alone takes the same rows, each kept
  // when its transaction makes one of the flows.
  const std::optional<detail::PlainDates> dates = detail::datesAlone(query.filter, query.today);
  const std::optional<detail::PlainFlows> flows =
      dates ? std::nullopt : detail::plainFlows(db, query.filter, query.today);
  std::optional<Statement> kept = dates   ? detail::keptLinePricesOfDates(db, *dates)
                                  : flows ? detail::keptLinePricesOfDates(db, flows->dates)
                                          : std::nullopt;
  // By payee, each line's group is its transaction's payee.
  std::optional<TransactionPayees> payees;
  if (kept && byPayee && !(payees = TransactionPayees::read(db))) return std::nullopt;
  if (kept) {
    const detail::NumberedProducts products(db);
    const std::size_t unnamed = payees ? payees->payees.size() : products.byNumber.size();
    groupAt.assign(unnamed + 1, -1);
    std::string dayText;
    std::optional<CalendarDate> day;
    bool isBase = false;
    // The last unit text met (none when null) and its unit.
    bool unitRead = false;
    std::optional<std::string> unitText;
    std::optional<PackageUnit> unit;
    sqlite3_stmt* row = kept->handle();
    while (kept->step()) {
      if (flows) {
        sqlite3_value* transaction = sqlite3_column_value(row, detail::priceTransaction);
        // Only a text can equal a stored id.
        if (sqlite3_value_type(transaction) != SQLITE_TEXT) return std::nullopt;
        if (!flows->transactions.contains(valueText(transaction))) continue;
      }
      sqlite3_value* dayValue = sqlite3_column_value(row, detail::priceDay);
      // Only texts come in the order of their bytes; any other day is left
      // to the ordered reads.
      if (sqlite3_value_type(dayValue) != SQLITE_TEXT) return std::nullopt;
      const std::string_view dayView = valueText(dayValue);
      if (keptRun < 0 || dayView != dayText) {
        ++keptRun;
        dayText.assign(dayView);
        day = CalendarDate::fromISOString(dayText);
      }
      const std::int64_t quantityMilli =
          sqlite3_value_int64(sqlite3_column_value(row, detail::priceQuantity));
      if (!day || quantityMilli <= 0) return std::nullopt;
      std::size_t group = 0;
      if (payees) {
        sqlite3_value* transaction = sqlite3_column_value(row, detail::priceTransaction);
        const std::optional<std::uint32_t> at =
            sqlite3_value_type(transaction) == SQLITE_TEXT
                ? payees->byTransaction.find(valueText(transaction))
                : std::nullopt;
        if (!at) return std::nullopt;
        const std::size_t payee = payees->payeeOf[*at];
        const auto* named = payee < unnamed ? &payees->payees[payee] : nullptr;
        group = named ? groupOf(payee, named->first, named->second ? &*named->second : nullptr)
                      : groupOf(unnamed, "-", nullptr);
      } else {
        sqlite3_value* productId = sqlite3_column_value(row, detail::priceProduct);
        // Only a text can equal a stored id.
        const std::size_t product = sqlite3_value_type(productId) == SQLITE_TEXT
                                        ? products.find(valueText(productId)).value_or(unnamed)
                                        : unnamed;
        group = product < unnamed ? groupOf(product, products.byNumber[product]->first,
                                            &products.byNumber[product]->second)
                                  : groupOf(unnamed, "-", nullptr);
      }
      const std::string_view currency = valueText(sqlite3_column_value(row, detail::priceCurrency));
      if (code == nullptr || currency != currencyText) {
        currencyText.assign(currency);
        code = &currencies.of(currencyText);
        isBase = *code == base;
      }
      sqlite3_value* unitValue = sqlite3_column_value(row, detail::priceUnit);
      const std::optional<std::string_view> unitView = sqlite3_value_type(unitValue) == SQLITE_NULL
                                                           ? std::nullopt
                                                           : std::optional(valueText(unitValue));
      if (!unitRead || unitView.has_value() != unitText.has_value() ||
          (unitView && *unitView != *unitText)) {
        unitRead = true;
        unitText = unitView ? std::optional<std::string>(*unitView) : std::nullopt;
        unit = storedUnit(unitView);
      }
      add(group, *code, isBase, *day, dayText,
          valueText(sqlite3_column_value(row, detail::priceLine)),
          sqlite3_value_int64(sqlite3_column_value(row, detail::priceAmount)), quantityMilli,
          unitView, unit);
    }
    keptRun = -1;
  } else {
    bool stopped = false;
    if (byPayee || !eachPlainProductLine(db, query, visit, stopped) || stopped) return std::nullopt;
  }
  // The rates the ordered read loads, and fails on, reach every line's day.
  if (baseFirst) {
    reach.include(base, *baseFirst);
    reach.include(base, *baseLast);
  }
  const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
  const Converter convert(rollup, unconvertible);
  for (const ForeignLine& f : foreign)
    if (!addConverted(f.span, f.date, f.dateText, f.line, Money(f.amount, f.currency),
                      f.quantityMilli, f.unit, convert))
      return std::nullopt;
  // Within this bound no sum of the totals, in any order, leaves 64 bits.
  if (magnitudes > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  // Each group's sightings by date, then price, as its statistics keep
  // them, which then take them as they are. The lines mostly come by day,
  // so a group's mostly are in order already.
  std::vector<std::size_t> starts(groups.size() + 1, 0);
  for (const Seen& s : seen) ++starts[s.group + 1];
  for (std::size_t at = 1; at < starts.size(); ++at) starts[at] += starts[at - 1];
  std::vector<Seen> byGroup(seen.size());
  {
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const Seen& s : seen) byGroup[next[s.group]++] = s;
  }
  seen.clear();
  auto before = [](const Seen& a, const Seen& b) {
    return std::tie(a.date, a.price) < std::tie(b.date, b.price);
  };
  for (std::size_t at = 0; at < groups.size(); ++at) {
    const auto first = byGroup.begin() + static_cast<std::ptrdiff_t>(starts[at]);
    const auto last = byGroup.begin() + static_cast<std::ptrdiff_t>(starts[at + 1]);
    if (std::is_sorted(first, last, [](const Seen& a, const Seen& b) { return a.date < b.date; })) {
      // Out of order only within a day: each day's few sorted by price.
      for (auto day = first; day != last;) {
        const auto end =
            std::find_if(day, last, [&](const Seen& s) { return !(s.date == day->date); });
        std::sort(day, end, before);
        day = end;
      }
    } else {
      std::sort(first, last, before);
    }
    std::vector<Sighting>& sightings = groups[at].group.sightings;
    sightings.reserve(starts[at + 1] - starts[at]);
    for (auto i = first; i != last; ++i) sightings.push_back({Money(i->price, base), i->date});
  }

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

}  // namespace detail::grouping

}  // namespace coffer
