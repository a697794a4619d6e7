/*
 * Answers product quantity and product span queries from the summed rows of productLineTotal
 * instead of from the lines, and keeps those rows right while many lines are linked at once. The
 * two readers share one select, its column enum and one form check, and return nothing as soon as
 * a row cannot stand in for its lines, so a caller must be ready for no answer. On the writing
 * side the update trigger is dropped, linked lines are summed in memory, and the sums are merged
 * into the table before the trigger is created again. The row kinds tie both sides together: 0 and
 * 1 are a product's lines in and out of stored form, 2 and 3 the same for lines without a product.
 */
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/receipts/product.h"
#include "core/support/checked_int.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/grouping_internal.h"
#include "db/kept/kept_product_lines_internal.h"
#include "db/kept/kept_statements.h"

namespace coffer::detail {

namespace {

// Whether a filter is the plain read of every live transaction.
bool allTimeAlone(const TransactionFilter& filter, const CalendarDate& today) {
  // Both ends must be open, since the kept totals are summed over all days and cannot be cut to a
  // range. A filter for which datesAlone gives nothing fails here too.
  const std::optional<PlainDates> dates = datesAlone(filter, today);
  return dates && dates->from.empty() && !dates->through;
}

// Any group of lines not in stored form, of a product or without one, or
// an end left as a bound.
bool keptDoubt(Connection& db) {
  // Kinds 1 and 3 hold lines whose values the sums do not cover, so one such row is enough to turn
  // down a read.
  Statement doubt = db.prepare("SELECT 1 FROM productLineTotal WHERE kind IN (1, 3) LIMIT 1");
  return doubt.step() || db.prepare(kept_sql::productLineEndsInDoubt()).step();
}

// The columns of a kept group of a product's lines in stored form.
namespace col {
// The order must match the select list of kProductGroups, because each enumerator is used as a
// column index. Moving one without the other would read a wrong column.
enum : int {
  key,
  currency,
  unit,
  lines,
  quantity,
  amount,
  quantityMagnitude,
  amountMagnitude,
  firstDay,
  firstId,
  firstAmount,
  firstQuantity,
  firstUnit,
  lastDay,
  lastId,
  lastAmount,
  lastQuantity,
  lastUnit,
  leadDay,
  leadTransaction,
  leadSortOrder,
  leadId,
  columns
};
}  // namespace col
// Only kind 0 is read. Both readers call keptDoubt first, so no product has lines left in a kind 1
// row that this select would miss.
constexpr const char* kProductGroups =
    "SELECT key, currency, unit, lines, quantity, amount, quantityMagnitude, amountMagnitude,\n"
    "  firstDay, firstId, firstAmount, firstQuantity, firstUnit, lastDay, lastId, lastAmount,\n"
    "  lastQuantity, lastUnit, leadDay, leadTransaction, leadSortOrder, leadId\n"
    "FROM productLineTotal WHERE kind = 0";

// Whether a kept row holds each column as the triggers write it.
bool keptForm(const Statement& row) {
  // The type is asked of SQLite before any value is read, because its integer and text getters
  // convert silently: a null sum would read as 0 rather than as unknown.
  auto is = [&](int column, int type) { return sqlite3_column_type(row.handle(), column) == type; };
  for (int c : {col::key, col::currency, col::firstDay, col::firstId, col::lastDay, col::lastId,
                col::leadDay, col::leadTransaction, col::leadId})
    if (!is(c, SQLITE_TEXT)) return false;
  // A sum that linked leaves null for being too large fails here, which makes the readers give no
  // answer instead of a wrong total.
  for (int c : {col::unit, col::lines, col::quantity, col::amount, col::quantityMagnitude,
                col::amountMagnitude, col::firstAmount, col::firstQuantity, col::lastAmount,
                col::lastQuantity, col::leadSortOrder})
    if (!is(c, SQLITE_INTEGER)) return false;
  // A line may have no unit, so null is accepted for the units of the two end lines and for no
  // other column.
  for (int c : {col::firstUnit, col::lastUnit})
    if (!is(c, SQLITE_TEXT) && !is(c, SQLITE_NULL)) return false;
  // The range matters beyond tidiness: keptProductSpans shifts a bit by this value, and
  // keptQuantities turns it into a single digit.
  const std::int64_t measured = row.int64(col::unit);
  return measured >= 0 && measured <= 3 && row.int64(col::lines) > 0 &&
         row.int64(col::firstQuantity) > 0 && row.int64(col::lastQuantity) > 0;
}

// Adds `more` to `total`; false when the sum leaves 64 bits.
bool addChecked(std::int64_t& total, std::int64_t more) {
  // Two 64-bit values cannot overflow a 128-bit sum, so the range is tested after adding. On
  // failure `total` keeps its old value.
  const __int128 sum = static_cast<__int128>(total) + more;
  if (!fitsInt64(sum)) return false;
  total = static_cast<std::int64_t>(sum);
  return true;
}

std::optional<std::string_view> unitText(const Statement& row, int column) {
  return row.isNull(column) ? std::nullopt : std::optional(row.textView(column));
}

}  // namespace

// Folds the kept rows into one figure for each product and unit, ordered by the earliest line of
// each. Gives nothing when the filter is more than all time, a row is in doubt or malformed, a
// currency is not `currency`, or a bound leaves 64 bits.
std::optional<AggregateOutcome<std::vector<QuantityFigure>>> keptQuantities(
    Connection& db, const TransactionFilter& filter, const CalendarDate& today,
    const CurrencyCode& currency) {
  if (!allTimeAlone(filter, today) || keptDoubt(db)) return std::nullopt;
  const ByText<std::string> names = productNames(db);
  struct Group {
    std::string product;
    std::optional<PackageUnit> unit;
    // Points into `names`, which must therefore outlive the groups and stay unchanged while they
    // are built.
    const std::string* name = nullptr;
    std::int64_t quantityMilli = 0, lines = 0, spent = 0, quantityBound = 0, spentBound = 0;
    // The least day, transaction, sort order and line id among the group's lines. It decides the
    // group's place in the result.
    std::tuple<std::string, std::string, std::int64_t, std::string> lead;
  };
  std::vector<Group> groups;
  // Each product's groups by unit: none, litre, kilogram.
  ByText<std::size_t> groupOf;
  std::string groupKey;
  grouping::Currencies currencies;
  Statement rows = db.prepare(kProductGroups);
  while (rows.step()) {
    // This comes before the name lookup, so a row in another currency ends the read even when its
    // product has no name and would be skipped.
    if (!keptForm(rows) || currencies.of(std::string(rows.textView(col::currency))) != currency)
      return std::nullopt;
    const std::string_view product = rows.textView(col::key);
    auto named = names.find(product);
    if (named == names.end()) continue;
    // A whole quantity stored in units counts as pieces.
    const std::int64_t measured = rows.int64(col::unit);
    const std::optional<PackageUnit> groupUnit = measured == 1 ? std::optional(PackageUnit::litre)
                                                 : measured == 2
                                                     ? std::optional(PackageUnit::kilogram)
                                                     : std::nullopt;
    // The unit is the last character of the key, so two different pairs never share a text. For
    // product P, rows measured 0 and 3 both give P0 and merge, while 1 gives P1 and 2 gives P2.
    groupKey.assign(product).push_back(static_cast<char>('0' + (measured == 3 ? 0 : measured)));
    auto [at, added] = groupOf.try_emplace(groupKey, groups.size());
    std::tuple<std::string_view, std::string_view, std::int64_t, std::string_view> lead(
        rows.textView(col::leadDay), rows.textView(col::leadTransaction),
        rows.int64(col::leadSortOrder), rows.textView(col::leadId));
    if (added) groups.push_back({std::string(product), groupUnit, &named->second});
    // The reference holds until the next push_back, so it is taken afresh for each row, after any
    // group was added.
    Group& group = groups[at->second];
    // Bounds that no sum in any order passes, so none leaves 64 bits.
    if (!addChecked(group.quantityBound, rows.int64(col::quantityMagnitude)) ||
        !addChecked(group.spentBound, rows.int64(col::amountMagnitude)))
      return std::nullopt;
    // Plain additions are enough here: a sum is never larger in size than the sum of its
    // magnitudes, which was just checked. Amounts 5 and -5 sum to 0 under a bound of 10.
    group.quantityMilli += rows.int64(col::quantity);
    group.spent += rows.int64(col::amount);
    group.lines += rows.int64(col::lines);
    const auto& [day, transaction, sortOrder, line] = group.lead;
    // `lead` views the current row, whose texts go with the next step, so a smaller one is copied
    // into the group's own strings. A new group takes it without comparing, as its empty lead
    // would sort before any real one.
    if (added ||
        lead < std::tuple<std::string_view, std::string_view, std::int64_t, std::string_view>(
                   day, transaction, sortOrder, line))
      group.lead = {std::string(std::get<0>(lead)), std::string(std::get<1>(lead)),
                    std::get<2>(lead), std::string(std::get<3>(lead))};
  }
  std::sort(groups.begin(), groups.end(),
            [](const Group& a, const Group& b) { return a.lead < b.lead; });
  AggregateOutcome<std::vector<QuantityFigure>> outcome;
  for (Group& group : groups) {
    // A key that is no UUID drops its group alone, without giving up the whole answer.
    std::optional<Uuid> id = Uuid::parse(group.product);
    if (!id) continue;
    outcome.value.push_back({*id, *group.name, group.unit, group.quantityMilli, group.lines,
                             Money(group.spent, currency)});
  }
  return outcome;
}

// Gives each named product's first and last line by day and then line id, with its number of
// lines. Rows of one product in different units are joined into one span, unlike in
// keptQuantities.
std::optional<AggregateOutcome<std::vector<ObservationSpan>>> keptProductSpans(
    Connection& db, const GroupedQuery& query) {
  if (query.universe != StatisticsUniverse::lines || query.dimension != GroupDimension::product ||
      !allTimeAlone(query.filter, query.today) || keptDoubt(db))
    return std::nullopt;
  // For the maximum, prices are measured per item, which makes spans over several units
  // comparable. Otherwise the units seen decide that at the end.
  const bool perItem = query.statistic == GroupStatistic::maximum;
  const CurrencyCode& base = query.currency;
  grouping::Currencies currencies;
  // The lines without a product go to the span left out, and must not need
  // a rate there either.
  Statement unnamed = db.prepare("SELECT DISTINCT currency FROM productLineTotal WHERE kind = 2");
  while (unnamed.step()) {
    if (sqlite3_column_type(unnamed.handle(), 0) != SQLITE_TEXT ||
        currencies.of(std::string(unnamed.textView(0))) != base)
      return std::nullopt;
  }

  const ByText<std::string> names = productNames(db);
  // One end of a span: a line's day, id and what it measures.
  struct End {
    std::string day, line;
    std::int64_t amount = 0, quantityMilli = 0;
    std::optional<std::string> unit;
  };
  struct Span {
    const std::pair<const std::string, std::string>* product = nullptr;
    std::int64_t n = 0;
    // A set of the units met, one bit for each value from 0 to 3.
    unsigned units = 0;
    End first, last;
  };
  std::vector<Span> spans;
  ByText<std::size_t> spanOf;
  // Copies one end out of the row. The column positions are passed in because the first and last
  // line sit in different columns of the same row.
  auto take = [](End& end, const Statement& row, int dayAt, int lineAt, int amountAt,
                 int quantityAt, int unitAt) {
    end.day.assign(row.textView(dayAt));
    end.line.assign(row.textView(lineAt));
    end.amount = row.int64(amountAt);
    end.quantityMilli = row.int64(quantityAt);
    const std::optional<std::string_view> text = unitText(row, unitAt);
    end.unit = text ? std::optional<std::string>(*text) : std::nullopt;
  };
  Statement rows = db.prepare(kProductGroups);
  while (rows.step()) {
    if (!keptForm(rows) || currencies.of(std::string(rows.textView(col::currency))) != base)
      return std::nullopt;
    auto named = names.find(rows.textView(col::key));
    if (named == names.end()) continue;
    // The key is the product alone, so its rows in every unit land in one span.
    auto [at, added] = spanOf.try_emplace(named->first, spans.size());
    if (added) spans.push_back({&*named});
    Span& span = spans[at->second];
    if (!addChecked(span.n, rows.int64(col::lines))) return std::nullopt;
    // Units 0 and 2 set bits 1 and 4, giving 5 with two bits set, so such a span is not of one
    // unit. Here 3 stays apart from 0.
    span.units |= 1u << rows.int64(col::unit);
    const std::string_view day = rows.textView(col::firstDay), line = rows.textView(col::firstId);
    // Each row already holds its own group's first line, so the least over the rows is the
    // product's first line. Equal days are settled by line id.
    if (added || std::tie(day, line) < std::tuple<std::string_view, std::string_view>(
                                           span.first.day, span.first.line))
      take(span.first, rows, col::firstDay, col::firstId, col::firstAmount, col::firstQuantity,
           col::firstUnit);
    const std::string_view lastDayText = rows.textView(col::lastDay),
                           lastLine = rows.textView(col::lastId);
    // The mirror of the test above: the greatest day and line id win. With a single line, both
    // ends are that line.
    if (added || std::tuple<std::string_view, std::string_view>(span.last.day, span.last.line) <
                     std::tie(lastDayText, lastLine))
      take(span.last, rows, col::lastDay, col::lastId, col::lastAmount, col::lastQuantity,
           col::lastUnit);
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return std::tie(a.first.day, a.first.line) < std::tie(b.first.day, b.first.line);
  });

  AggregateOutcome<std::vector<ObservationSpan>> outcome;
  outcome.value.reserve(spans.size());
  for (const Span& span : spans) {
    GroupKey groupKey;
    groupKey.id = span.product->first;
    groupKey.label = span.product->second;
    // Turns a stored end into an observation, or gives nothing when its day is not a valid date.
    // That gives up the whole answer below rather than leaving one product out.
    auto observed = [&](const End& end) -> std::optional<GroupedObservation> {
      const std::optional<CalendarDate> date = CalendarDate::fromISOString(end.day);
      if (!date) return std::nullopt;
      const Money stored(end.amount, base);
      auto [price, unit] =
          grouping::measured(end.unit ? std::optional<std::string_view>(*end.unit) : std::nullopt,
                             end.quantityMilli, perItem, stored);
      return GroupedObservation{groupKey, price, stored, *date, unit, end.line};
    };
    std::optional<GroupedObservation> first = observed(span.first), last = observed(span.last);
    if (!first || !last) return std::nullopt;
    // The flag holds when prices are per item or exactly one unit was met.
    outcome.value.push_back(ObservationSpan{std::move(*first), std::move(*last), span.n,
                                            perItem || std::popcount(span.units) == 1});
  }
  return outcome;
}

// Tests first, so that nothing is written when no end is in doubt. Ends left as bounds make
// keptDoubt turn down the reads.
void settleKeptProductLines(Connection& db) {
  if (!db.prepare(kept_sql::productLineEndsInDoubt()).step()) return;
  for (const std::string& sql : kept_sql::productLineEndsSettled()) db.exec(sql);
}

// Adds the counts of lines without a product over their currencies: 3 in one and 4 in another give
// 7, and no rows give 0. A row of kind 3, or a count that is not a positive integer, gives
// nothing.
std::optional<std::int64_t> keptUnlinkedLineCount(Connection& db) {
  Statement counts =
      db.prepare("SELECT kind, lines FROM productLineTotal WHERE kind IN (2, 3) AND key = ''");
  std::int64_t lines = 0;
  while (counts.step()) {
    if (counts.int64(0) != 2 || sqlite3_column_type(counts.handle(), 1) != SQLITE_INTEGER ||
        counts.int64(1) <= 0 || !addChecked(lines, counts.int64(1)))
      return std::nullopt;
  }
  return lines;
}

// The linked lines gathered by their groups under their products, and by
// the counts of lines without a product they leave.
struct KeptProductLinesAside::Gathered {
  struct Key {
    std::int64_t kind = 0;
    std::string key, currency;
    std::int64_t unit = 0;
    // Compares kind, key, currency and unit in that order. linked sorts the groups by it before
    // writing.
    auto operator<=>(const Key&) const = default;
  };
  struct End {
    std::string day, id;
    std::int64_t amount = 0, quantity = 0;
    std::optional<std::string> unit;
  };
  struct Group {
    Key key;
    std::int64_t lines = 0;
    // 128 bits let the sums grow unchecked while lines are gathered. Whether they fit is decided
    // once, in linked.
    __int128 quantity = 0, amount = 0, quantityMagnitude = 0, amountMagnitude = 0;
    End first, last;
    std::string leadDay, leadTransaction, leadId;
    std::int64_t leadSortOrder = 0;
  };
  // A transaction's day, and whether it is in stored form; no day when the
  // transaction is not live.
  struct Day {
    std::optional<std::string> day;
    bool stored = false;
  };

  explicit Gathered(Connection& db)
      : db(db), dayOf(db.prepare(kept_sql::productLineTransactionDay())) {}

  // A key's text: kind and unit (each below 4) as one byte, the currency's
  // length in eight, then the currency and the key, so no two keys share one.
  const std::string& keyText(std::int64_t kind, std::string_view key, std::string_view currency,
                             std::int64_t unit) {
    // Kind 1 with unit 0 gives byte 4, and kind 0 with unit 3 gives byte 3. The result is the
    // shared `text` buffer, which the next call overwrites, so a caller must copy what it keeps.
    text.assign(1, static_cast<char>(kind * 4 + unit));
    const std::uint64_t size = currency.size();
    text.append(reinterpret_cast<const char*>(&size), sizeof size);
    return text.append(currency).append(key);
  }

  // The lines of a transaction mostly come one after another: the last
  // one's day is kept at hand. Past a few hundred transactions, every live
  // transaction's day is read at once instead of one by one.
  const Day& day(std::string_view transaction) {
    // Returns the remembered day only while the transaction stays the same. The pointer remains
    // good as `days` grows, because an unordered_map does not move its elements.
    if (last && lastTransaction == transaction) return *last;
    lastTransaction.assign(transaction);
    constexpr int kLookUps = 512;
    // The count rises at each change of transaction, even back to one seen before. The 513th
    // change reads all the days, after which no single look-up is made.
    if (!everyDay && ++lookUps > kLookUps) readEveryDay();
    auto [at, added] = days.try_emplace(lastTransaction);
    // Once every live day is read, an id that is still new belongs to no live transaction, so its
    // entry stays without a day. A look-up that finds no row leaves the same mark.
    if (added && !everyDay) {
      dayOf.reset();
      dayOf.bind(1, transaction);
      if (dayOf.step()) {
        at->second.day = dayOf.text(0);
        at->second.stored = dayOf.int64(1) != 0;
      }
    }
    last = &at->second;
    return *last;
  }

  void readEveryDay() {
    Statement every = db.prepare(kept_sql::productLineTransactionDays());
    while (every.step()) {
      Day& found = days[every.text(0)];
      found.day = every.text(1);
      found.stored = every.int64(2) != 0;
    }
    everyDay = true;
  }

  // Counts a line in the count of lines without a product it leaves: of
  // kind 2 under its currency, or of kind 3.
  void count(std::int64_t kind, std::string_view currency) {
    // The bounds test comes first because `counts` starts empty. Lines in a row tend to share a
    // currency, so the last place is tried before the search.
    if (lastCount >= counts.size() || counts[lastCount].kind != kind ||
        counts[lastCount].currency != currency) {
      lastCount = 0;
      while (lastCount < counts.size() &&
             (counts[lastCount].kind != kind || counts[lastCount].currency != currency))
        ++lastCount;
      if (lastCount == counts.size()) counts.push_back({kind, std::string(currency), 0});
    }
    ++counts[lastCount].lines;
  }

  struct Count {
    std::int64_t kind = 0;
    std::string currency;
    std::int64_t lines = 0;
  };
  std::vector<Group> groups;
  // A few: one a currency.
  std::vector<Count> counts;
  std::unordered_map<std::string, std::size_t> groupAt;
  std::unordered_map<std::string, Day> days;
  Connection& db;
  Statement dayOf;
  int lookUps = 0;
  bool everyDay = false;
  std::string text, lastTransaction;
  const Day* last = nullptr;
  std::size_t lastCount = 0;
};

// Sets the update trigger aside for the life of the object. When the schema has no such trigger,
// nothing is dropped and nothing is held to restore.
KeptProductLinesAside::KeptProductLinesAside(Connection& db) : db_(db) {
  const std::string name(kept_sql::productLineUpdateTrigger());
  Statement text =
      db_.prepare("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = ?1");
  text.bind(1, name);
  if (!text.step() || text.isNull(0)) return;
  // The text is copied before the drop, since it is what the trigger is created from again. It
  // becomes `stored_` only once the drop succeeded, so a failed drop does not lead to creating a
  // trigger that still exists.
  std::string stored = text.text(0);
  db_.exec("DROP TRIGGER \"" + name + "\"");
  stored_ = std::move(stored);
}

KeptProductLinesAside::~KeptProductLinesAside() {
  try {
    restore();
  } catch (...) {
    // Only after a failure, whose rollback brings the trigger back.
  }
}

// Drops whatever was gathered, so linked has to write its sums before calling this. A second call
// does nothing, which lets the destructor run it after a normal end.
void KeptProductLinesAside::restore() {
  gathered_.reset();
  if (stored_.empty()) return;
  db_.exec(stored_);
  // Cleared after the trigger is back, so that a failed exec leaves the text for another try.
  stored_.clear();
}

void KeptProductLinesAside::unlinking(const std::string& productsJson) {
  if (!isAside()) return;
  db_.prepare(kept_sql::productLinesUnlinking()).bind(1, productsJson).run();
}

// Runs each regrouping statement with the same product list while the trigger is still aside, then
// brings the trigger back and settles the ends.
void KeptProductLinesAside::regrouped(const std::string& productsJson) {
  if (!isAside()) return;
  for (const std::string& sql : kept_sql::productLinesRegrouped())
    db_.prepare(sql).bind(1, productsJson).run();
  restore();
  settleKeptProductLines(db_);
}

std::string KeptProductLinesAside::linkReturning() { return kept_sql::productLineLinkReturning(); }

// A line just linked, as the groups take it.
struct KeptProductLinesAside::Linked {
  std::string_view product, transaction, id, currency;
  std::string_view day;
  bool dayStored = false;
  // Whether the line's own columns are in stored form, and its unit then.
  bool columnsStored = false;
  std::int64_t measured = 0;
  std::int64_t sortOrder = 0, amount = 0, quantity = 0;
  std::optional<std::string_view> unit;
};

void KeptProductLinesAside::linkedLine(const Statement& returned) {
  if (!isAside()) return;
  // These positions must follow the column order of the statement linkReturning gives.
  enum : int {
    counted,
    storedColumns,
    measured,
    product,
    tid,
    id,
    sortOrder,
    currency,
    amount,
    quantity,
    quantityUnit
  };
  if (returned.int64(counted) == 0) return;
  if (!gathered_) gathered_ = std::make_unique<Gathered>(db_);
  const std::string_view transaction = returned.textView(tid);
  const Gathered::Day& day = gathered_->day(transaction);
  // The transaction is not live, so its line belongs in no total.
  if (!day.day) return;
  Linked line;
  line.product = returned.textView(product);
  line.transaction = transaction;
  line.day = *day.day;
  line.dayStored = day.stored;
  line.columnsStored = returned.int64(storedColumns) != 0;
  // A line out of stored form is only counted, under its product, so its other columns are not
  // read.
  if (line.dayStored && line.columnsStored) {
    line.measured = returned.int64(measured);
    line.id = returned.textView(id);
    line.currency = returned.textView(currency);
    line.sortOrder = returned.int64(sortOrder);
    line.amount = returned.int64(amount);
    line.quantity = returned.int64(quantity);
    line.unit = unitText(returned, quantityUnit);
  }
  gather(line);
}

// Does for a line already in memory what linkedLine does for a returned row. The day comes with
// the read, so no look-up by transaction is needed.
void KeptProductLinesAside::linkedReadLine(const ReadProductLines& read, std::size_t at,
                                           std::string_view product, std::string_view id) {
  if (!isAside()) return;
  const ReadProductLines::Line& l = read.lines[at];
  const ReadProductLines::Transaction& t = read.transactions[l.transaction];
  Linked line;
  line.product = product;
  line.transaction = t.id;
  line.day = t.day;
  line.dayStored = t.dayStored;
  // The checks and the unit of the link statement's returned row.
  constexpr std::int64_t kBound = std::int64_t{1} << 40;
  // Quantities must lie above 0 and below 2^40, amounts strictly between -2^40 and 2^40. A line
  // outside goes to the group of kind 1.
  line.columnsStored =
      l.quantity > 0 && l.quantity < kBound && l.amount > -kBound && l.amount < kBound;
  // Zero stands for no unit and the others are shifted by one, so 1 is the enumerator of value 0.
  if (l.unit != 0) line.unit = toText(static_cast<PackageUnit>(l.unit - 1));
  // With no litre or kilogram, the quantity decides: 2000 gives 0, while 1500 gives 3 if the unit
  // is "unit" and 2 otherwise.
  line.measured = line.unit == "litre"      ? 1
                  : line.unit == "kilogram" ? 2
                  : l.quantity % 1000 != 0  ? (line.unit == "unit" ? 3 : 2)
                                            : 0;
  line.id = id;
  line.currency = read.currencies[l.currency];
  line.sortOrder = l.sortOrder;
  line.amount = l.amount;
  line.quantity = l.quantity;
  gather(line);
}

// Adds the line to its product's group and to the count of lines without a product that it leaves,
// so that linked can raise one and lower the other.
void KeptProductLinesAside::gather(const Linked& line) {
  if (!gathered_) gathered_ = std::make_unique<Gathered>(db_);
  Gathered& g = *gathered_;
  // The group of a line not in stored form keeps its count alone.
  const bool stored = line.dayStored && line.columnsStored;
  // All of a product's lines out of stored form share one group, whatever their currency or unit,
  // so both are blanked in the key.
  const std::int64_t kind = stored ? 0 : 1, unit = stored ? line.measured : 0;
  const std::string_view lineCurrency = stored ? line.currency : std::string_view();
  g.count(stored ? 2 : 3, lineCurrency);
  auto [at, added] =
      g.groupAt.try_emplace(g.keyText(kind, line.product, lineCurrency, unit), g.groups.size());
  if (added)
    g.groups.push_back({{kind, std::string(line.product), std::string(lineCurrency), unit}});
  Gathered::Group& group = g.groups[at->second];
  ++group.lines;
  if (!stored) return;
  const std::string_view lineDay = line.day, lineId = line.id, transaction = line.transaction;
  const std::int64_t lineAmount = line.amount, lineQuantity = line.quantity,
                     position = line.sortOrder;
  group.quantity += lineQuantity;
  group.amount += lineAmount;
  group.quantityMagnitude += lineQuantity;
  // Widened before the sign is turned, because the lowest 64-bit value has no positive counterpart
  // in 64 bits.
  group.amountMagnitude +=
      lineAmount < 0 ? -static_cast<__int128>(lineAmount) : static_cast<__int128>(lineAmount);
  auto take = [&](Gathered::End& end) {
    end.day.assign(lineDay);
    end.id.assign(lineId);
    end.amount = lineAmount;
    end.quantity = lineQuantity;
    end.unit = line.unit ? std::optional<std::string>(*line.unit) : std::nullopt;
  };
  using DayAndId = std::tuple<std::string_view, std::string_view>;
  // Lines may come in any order, so both ends are tested for each. If line b comes before line a
  // on the same day, a takes over as first and b stays last.
  if (added || DayAndId(lineDay, lineId) < DayAndId(group.first.day, group.first.id))
    take(group.first);
  if (added || DayAndId(group.last.day, group.last.id) < DayAndId(lineDay, lineId))
    take(group.last);
  using Lead = std::tuple<std::string_view, std::string_view, std::int64_t, std::string_view>;
  if (added || Lead(lineDay, transaction, position, lineId) <
                   Lead(group.leadDay, group.leadTransaction, group.leadSortOrder, group.leadId)) {
    group.leadDay.assign(lineDay);
    group.leadTransaction.assign(transaction);
    group.leadSortOrder = position;
    group.leadId.assign(lineId);
  }
}

// Recomputes the totals by statement instead of merging, so the gathered sums are dropped first.
// The trigger returns only after the rebuild.
void KeptProductLinesAside::rebuilt() {
  if (!isAside()) return;
  gathered_.reset();
  for (const std::string& sql : kept_sql::productLineTotalsRebuilt()) db_.exec(sql);
  restore();
}

// SQLite's data_version moves when another connection commits, and the total of changes when this
// one alters rows, so the pair covers writes from both sides. Stamps compare meaningfully only on
// the same connection.
WriterStamp writerStamp(Connection& writer) {
  return {.dataVersion = writer.queryInt64("PRAGMA data_version").value_or(0),
          .changes = sqlite3_total_changes64(writer.handle())};
}

// Merges the gathered groups into the table, lowers the counts those lines left, then restores the
// trigger and settles the ends. With nothing gathered, the trigger still comes back.
void KeptProductLinesAside::linked() {
  if (!isAside()) return;
  if (gathered_) {
    Gathered& g = *gathered_;
    // In key order, so that the writes walk the table forward.
    std::sort(g.groups.begin(), g.groups.end(),
              [](const Gathered::Group& a, const Gathered::Group& b) { return a.key < b.key; });
    // A sum is kept only when exact: its magnitude below 2^53.
    constexpr __int128 kExact = static_cast<__int128>(1) << 53;
    Statement merge = db_.prepare(kept_sql::productLineGroupMerged());
    for (const Gathered::Group& group : g.groups) {
      merge.reset();
      merge.bindAll(group.key.kind, group.key.key, group.key.currency, group.key.unit, group.lines);
      // Bindings outlast a reset in SQLite, so without this a group of kind 1 would carry the ends
      // and sums of the group before it.
      for (int k = 6; k <= 23; ++k) merge.bindNull(k);
      if (group.key.kind == 0) {
        auto exact = [&](int at, __int128 sum, __int128 magnitude) {
          // The test is on the magnitude, not on the sum, which can be small after large amounts
          // cancel out. A sum over the limit stays null, and keptForm turns such a row down.
          if (magnitude < kExact) merge.bind(at, static_cast<std::int64_t>(sum));
        };
        exact(6, group.quantity, group.quantityMagnitude);
        exact(7, group.amount, group.amountMagnitude);
        exact(8, group.quantityMagnitude, group.quantityMagnitude);
        exact(9, group.amountMagnitude, group.amountMagnitude);
        // Parameters 10 to 14 take the first line and 15 to 19 the last, each as day, id, amount,
        // quantity and unit. The lead follows from 20 to 23.
        for (int at : {10, 15}) {
          const Gathered::End& end = at == 10 ? group.first : group.last;
          merge.bind(at, end.day).bind(at + 1, end.id).bind(at + 2, end.amount);
          merge.bind(at + 3, end.quantity).bind(at + 4, end.unit);
        }
        merge.bind(20, group.leadDay).bind(21, group.leadTransaction);
        merge.bind(22, group.leadSortOrder).bind(23, group.leadId);
      }
      merge.run();
    }
    // A count the lines empty goes, as the trigger takes it away when its
    // last line leaves; the others keep what is left.
    const std::vector<std::string> taken = kept_sql::productLineCountTaken();
    Statement left = db_.prepare(taken[0]);
    for (const Gathered::Count& count : g.counts) {
      left.reset();
      left.bindAll(count.kind, count.currency, count.lines).run();
    }
    // Runs once, after all the counts were lowered.
    if (!g.counts.empty()) db_.exec(taken[1]);
  }
  restore();
  settleKeptProductLines(db_);
}

}  // namespace coffer::detail
