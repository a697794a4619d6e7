// The product lines of a plain query gathered by group without putting
// them in order: the kept copies of the lines by day, over any period, or
// else the lines as the plain read gives them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

namespace coffer::detail::grouping {

namespace {

// The most numbers of ids the narrow read places products by.
constexpr std::int64_t kMostNumbers = std::int64_t{1} << 26;

// The day numbered YYYYMMDD as its stored text.
std::string keptDayText(std::int64_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld",
                static_cast<long long>(number / 10000 % 10000),
                static_cast<long long>(number / 100 % 100), static_cast<long long>(number % 100));
  return text;
}

}  // namespace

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
    // Read from the narrow copies: the first line's lead and number.
    std::int64_t firstLead = 0;
    std::int64_t firstNumber = -1;
    // Whether firstLine holds its id yet.
    bool firstKnown = false;
  };
  std::vector<Gathering> groups;
  // Each product's group by its number (StatementLine::product), once met.
  std::vector<std::int64_t> groupAt;
  std::vector<ForeignLine> foreign;
  // Read from the narrow copies, each foreign line's lead and number.
  std::vector<std::pair<std::int64_t, std::int64_t>> foreignLines;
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
  // Over the narrow copies (ids), the lead and number of the line being
  // added; its text is looked up only where it may be a group's first.
  std::optional<KeptLineTexts> ids;
  std::int64_t lineLead = 0;
  std::int64_t lineNumber = 0;
  bool lost = false;
  auto textOf = [&](std::int64_t number) {
    std::optional<std::string> text = ids->text(number);
    if (!text) lost = true;
    return text.value_or(std::string());
  };
  // The id of the first line of `g`, looked up once it is needed.
  auto firstText = [&](Gathering& g) -> const std::string& {
    if (!g.firstKnown) {
      g.firstLine = textOf(g.firstNumber);
      g.firstKnown = true;
    }
    return g.firstLine;
  };
  // Whether the narrow line being added comes before the first of `g`, met
  // already: by day, then lead, then id where leads tie.
  auto narrowBefore = [&](Gathering& g, std::string_view dateText) {
    if (lineNumber == g.firstNumber) return false;
    if (keptRun >= 0 ? g.firstRun != keptRun : dateText != std::string_view(g.firstDay))
      return keptRun < 0 && dateText < std::string_view(g.firstDay);
    if (lineLead != g.firstLead) return lineLead < g.firstLead;
    return textOf(lineNumber) < firstText(g);
  };
  auto narrowFirst = [&](Gathering& g) {
    g.firstLead = lineLead;
    g.firstNumber = lineNumber;
    g.firstKnown = false;
  };

  // A line's price and total, measured (and converted) as pricedLine does.
  auto place = [&](std::size_t at, const CalendarDate& date, std::string_view dateText,
                   std::string_view line, std::int64_t price, std::int64_t total,
                   const std::optional<PackageUnit>& unit) {
    Gathering& g = groups[at];
    if (!g.seen) {
      g.seen = true;
      g.group.unit = unit;
      g.firstDay.assign(dateText);
      if (ids) {
        narrowFirst(g);
      } else {
        g.firstLine.assign(line);
      }
      g.firstRun = keptRun;
    } else {
      // Every unit is the first's just when every one is the same.
      if (unit != g.group.unit) g.group.sameUnit = false;
      if (ids) {
        if (narrowBefore(g, dateText)) {
          g.firstDay.assign(dateText);
          narrowFirst(g);
        }
      } else if (keptRun >= 0) {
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
      if (ids) foreignLines.emplace_back(lineLead, lineNumber);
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
  const detail::PlainDates* keptDates = dates ? &*dates : flows ? &flows->dates : nullptr;
  // The narrow copies where no line's transaction is needed, else the wide
  // ones.
  std::optional<Statement> numbered =
      dates && !byPayee ? detail::keptLineNumbersOfDates(db, *dates) : std::nullopt;
  const bool narrow = numbered.has_value();
  std::optional<Statement> kept = narrow      ? std::move(numbered)
                                  : keptDates ? detail::keptLinePricesOfDates(db, *keptDates)
                                              : std::nullopt;
  // By payee, each line's group is its transaction's payee.
  std::optional<TransactionPayees> payees;
  if (kept && byPayee && !(payees = TransactionPayees::read(db))) return std::nullopt;
  if (kept) {
    const detail::NumberedProducts products(db);
    const std::size_t unnamed = payees ? payees->payees.size() : products.byNumber.size();
    groupAt.assign(unnamed + 1, -1);
    // Over the narrow copies, each product's place among the products by
    // the number of its id.
    std::vector<std::size_t> productOf;
    if (narrow) {
      ids.emplace(db);
      Statement numbers = db.prepare(
          "SELECT p.id, n.number FROM product AS p\n"
          "JOIN keptLineNumber AS n ON n.day = 0 AND n.id = p.id");
      while (numbers.step()) {
        const std::optional<std::size_t> at = products.find(numbers.textView(0));
        const std::int64_t number = numbers.int64(1);
        if (!at) continue;
        // A space numbering more ids than this is read from the wide copies.
        if (number < 0 || number > kMostNumbers) return std::nullopt;
        const auto place = static_cast<std::size_t>(number);
        if (productOf.size() <= place) productOf.resize(place + 1, unnamed);
        productOf[place] = *at;
      }
    }
    const int quantityColumn = narrow ? int{detail::numberQuantity} : int{detail::priceQuantity};
    const int currencyColumn = narrow ? int{detail::numberCurrency} : int{detail::priceCurrency};
    const int unitColumn = narrow ? int{detail::numberUnit} : int{detail::priceUnit};
    const int amountColumn = narrow ? int{detail::numberAmount} : int{detail::priceAmount};
    std::string dayText;
    std::int64_t dayNumber = -1;
    std::optional<CalendarDate> day;
    bool isBase = false;
    // The last unit text met (none when null) and its unit.
    bool unitRead = false;
    std::optional<std::string> unitText;
    std::optional<PackageUnit> unit;
    sqlite3_stmt* row = kept->handle();
    while (kept->step()) {
      // Only the wide copies are read where a line's transaction is needed.
      sqlite3_value* transaction =
          narrow ? nullptr : sqlite3_column_value(row, detail::priceTransaction);
      if (flows) {
        // Only a text can equal a stored id.
        if (sqlite3_value_type(transaction) != SQLITE_TEXT) return std::nullopt;
        if (!flows->transactions.contains(valueText(transaction))) continue;
      }
      if (narrow) {
        const std::int64_t number = sqlite3_column_int64(row, detail::numberDay);
        if (keptRun < 0 || number != dayNumber) {
          ++keptRun;
          dayNumber = number;
          dayText = keptDayText(number);
          day = CalendarDate::fromStoredString(dayText);
        }
        lineLead = sqlite3_column_int64(row, detail::numberLead);
        lineNumber = sqlite3_column_int64(row, detail::numberLine);
      } else {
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
      }
      const std::int64_t quantityMilli =
          sqlite3_value_int64(sqlite3_column_value(row, quantityColumn));
      if (!day || quantityMilli <= 0) return std::nullopt;
      std::size_t group = 0;
      if (payees) {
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
        std::size_t product = unnamed;
        if (narrow) {
          sqlite3_value* number = sqlite3_column_value(row, detail::numberProduct);
          const std::int64_t n = sqlite3_value_int64(number);
          if (sqlite3_value_type(number) == SQLITE_INTEGER && n >= 0 &&
              static_cast<std::uint64_t>(n) < productOf.size())
            product = productOf[static_cast<std::size_t>(n)];
        } else {
          sqlite3_value* productId = sqlite3_column_value(row, detail::priceProduct);
          // Only a text can equal a stored id.
          if (sqlite3_value_type(productId) == SQLITE_TEXT)
            product = products.find(valueText(productId)).value_or(unnamed);
        }
        group = product < unnamed ? groupOf(product, products.byNumber[product]->first,
                                            &products.byNumber[product]->second)
                                  : groupOf(unnamed, "-", nullptr);
      }
      const std::string_view currency = valueText(sqlite3_column_value(row, currencyColumn));
      if (code == nullptr || currency != currencyText) {
        currencyText.assign(currency);
        code = &currencies.of(currencyText);
        isBase = *code == base;
      }
      sqlite3_value* unitValue = sqlite3_column_value(row, unitColumn);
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
          narrow ? std::string_view() : valueText(sqlite3_column_value(row, detail::priceLine)),
          sqlite3_value_int64(sqlite3_column_value(row, amountColumn)), quantityMilli, unitView,
          unit);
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
  for (std::size_t at = 0; at < foreign.size(); ++at) {
    const ForeignLine& f = foreign[at];
    if (ids) std::tie(lineLead, lineNumber) = foreignLines[at];
    if (!addConverted(f.span, f.date, f.dateText, f.line, Money(f.amount, f.currency),
                      f.quantityMilli, f.unit, convert))
      return std::nullopt;
  }
  // A line's id no longer numbered: the copies are read otherwise.
  if (lost) return std::nullopt;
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
  if (ids) {
    // By day and lead, then by id only among the groups whose first lines
    // tie in both.
    auto byLead = [](const Gathering& a, const Gathering& b) {
      return std::tie(a.firstDay, a.firstLead) < std::tie(b.firstDay, b.firstLead);
    };
    std::sort(groups.begin(), groups.end(), byLead);
    for (auto from = groups.begin(); from != groups.end();) {
      const auto to =
          std::find_if(from, groups.end(), [&](const Gathering& g) { return byLead(*from, g); });
      if (to - from > 1) {
        for (auto g = from; g != to; ++g) firstText(*g);
        std::sort(from, to,
                  [](const Gathering& a, const Gathering& b) { return a.firstLine < b.firstLine; });
      }
      from = to;
    }
    if (lost) return std::nullopt;
  } else {
    std::sort(groups.begin(), groups.end(), [](const Gathering& a, const Gathering& b) {
      return std::tie(a.firstDay, a.firstLine) < std::tie(b.firstDay, b.firstLine);
    });
  }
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

}  // namespace coffer::detail::grouping
