// The grouped movements' parts read from the kept movements by category
// (categoryMovement) in place of every categorised entry.
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "db/figures/flow_transactions_internal.h"
#include "db/figures/report_figures_internal.h"
#include "db/kept/kept_movements_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/triggers_aside.h"

namespace coffer::detail {

namespace {

constexpr const char* kCategoryMovementDoubt =
    "SELECT 1 FROM categoryMovement WHERE kind = 1 LIMIT 1";
// Entries whose transaction id is a number or a blob: the triggers find no
// transaction for them, where the entries' read matching ids as texts would.
constexpr const char* kUntextedTransactionEntries =
    "SELECT 1 FROM entry INDEXED BY idx_entry_transaction WHERE transactionId < '' LIMIT 1";
constexpr const char* kBlobTransactionEntries =
    "SELECT 1 FROM entry INDEXED BY idx_entry_transaction WHERE transactionId >= x'' LIMIT 1";
// ?1 and ?2 the first and last day as numbers YYYYMMDD. A day's
// transactions come in id order but where their ids' leads tie, a
// transaction's currencies in number order; within a transaction and
// currency the categories come in number order, which no read depends on.
constexpr const char* kCategoryMovements =
    "SELECT day, lead, transactionNumber, currency, category, payee, total, magnitude\n"
    "FROM categoryMovement WHERE kind = 0 AND day >= ?1 AND day <= ?2\n"
    "  ORDER BY day, lead, transactionNumber, currency, category";
// The same of one category, ?3 its number, in its index's order.
constexpr const char* kOneCategoryMovements =
    "SELECT day, lead, transactionNumber, currency, category, payee, total, magnitude\n"
    "FROM categoryMovement INDEXED BY idx_categoryMovement_category\n"
    "WHERE kind = 0 AND category = ?3 AND day >= ?1 AND day <= ?2";
constexpr const char* kNumberedText = "SELECT id FROM keptIdNumber WHERE number = ?1";
constexpr const char* kNumberedTexts = "SELECT number, id FROM keptIdNumber";
constexpr const char* kNumberOfText = "SELECT number FROM keptIdNumber WHERE id = ?1";
// The categories and payees looked up among the numbers, which hold every
// transaction id too, never the other way.
constexpr const char* kNumberedCategories =
    "SELECT n.number, c.id, c.name, c.colorIndex, c.symbolName, c.kind = 'valuation'\n"
    "FROM category AS c CROSS JOIN keptIdNumber AS n ON n.id = c.id";
constexpr const char* kNumberedPayees =
    "SELECT n.number, p.id, p.name FROM payee AS p CROSS JOIN keptIdNumber AS n ON n.id = p.id";
// Beyond it the numbers are not looked up by place.
constexpr std::int64_t kMostNumber = std::int64_t{1} << 22;

// A stored day "YYYY-MM-DD" as the number YYYYMMDD the kept rows hold; 0
// for none.
std::optional<std::int64_t> dayNumber(std::string_view day) {
  if (day.empty()) return 0;
  const std::optional<CalendarDate> date = CalendarDate::fromISOString(day);
  if (!date || date->isoString() != day) return std::nullopt;
  return date->year * 10000 + date->month * 100 + date->day;
}

bool anyRow(Connection& db, const char* sql) { return db.prepare(sql).step(); }

// A group's key as the entries' read makes it.
GroupKey groupKeyOf(std::string id, std::optional<std::string> label,
                    std::optional<std::int64_t> colour, std::optional<std::string> symbol) {
  GroupKey key;
  key.id = std::move(id);
  key.label = std::move(label);
  if (!key.label) key.token = key.id;
  key.colorIndex = colour;
  key.symbolName = std::move(symbol);
  return key;
}

struct KnownCategory {
  std::size_t number = 0;
  bool valuation = false;
  GroupKey key;
};

// Where each number's entry is in a list, by number.
class ByNumber {
 public:
  explicit ByNumber(std::int64_t most) : places_(static_cast<std::size_t>(most + 1), -1) {}
  void add(std::int64_t number, std::size_t place) {
    if (number >= 0 && number < static_cast<std::int64_t>(places_.size()))
      places_[static_cast<std::size_t>(number)] = static_cast<std::int32_t>(place);
  }
  std::optional<std::size_t> find(std::int64_t number) const {
    if (number < 0 || number >= static_cast<std::int64_t>(places_.size())) return std::nullopt;
    const std::int32_t at = places_[static_cast<std::size_t>(number)];
    if (at < 0) return std::nullopt;
    return static_cast<std::size_t>(at);
  }

 private:
  std::vector<std::int32_t> places_;
};

// The parts of one dimension being read.
struct KeptOutput {
  GroupDimension dimension;
  MovementParts parts;
  InternedTexts groups;
  std::uint32_t whole = 0;
  // The group of the transaction being read, when it does not depend on
  // the category.
  std::uint32_t transactionGroup = 0;
  // By category number, once a part of it is met.
  std::vector<std::optional<std::uint32_t>> categoryGroups;

  template <class Key>
  std::uint32_t groupOf(std::string_view id, Key&& key) {
    const std::size_t known = groups.size();
    const std::uint32_t at = groups.of(id);
    if (groups.size() > known) parts.keys.push_back(key());
    return at;
  }
};

// One kept row as read.
struct KeptRow {
  std::int64_t day = 0;
  std::int64_t lead = 0;
  std::int64_t transaction = 0;
  std::int64_t currency = 0;
  std::int64_t category = 0;
  std::optional<std::int64_t> payee;
  std::int64_t total = 0;
  std::int64_t magnitude = 0;
};

std::string numberedText(Statement& lookup, std::int64_t number) {
  lookup.reset();
  lookup.bind(1, number);
  return lookup.step() ? lookup.text(0) : std::string();
}

// Puts `rows`, whole runs of a day and lead read in day, lead, transaction
// number, currency number and category order, in the order of day,
// transaction id text, currency text and category number; `currencyText`
// gives each currency number's text.
template <class Text>
void putInTextOrder(Statement& lookup, std::vector<KeptRow>& rows, Text&& currencyText) {
  const auto byCurrency = [&](const KeptRow& a, const KeptRow& b) {
    if (a.currency == b.currency) return a.category < b.category;
    return currencyText(a.currency) < currencyText(b.currency);
  };
  for (auto run = rows.begin(); run != rows.end();) {
    // The rows of one day and lead.
    const auto end = std::find_if(run, rows.end(), [&](const KeptRow& row) {
      return row.day != run->day || row.lead != run->lead;
    });
    if (end[-1].transaction != run->transaction) {
      std::vector<std::pair<std::int64_t, std::string>> ids;
      for (auto at = run; at != end; ++at)
        if (ids.empty() || ids.back().first != at->transaction)
          ids.emplace_back(at->transaction, numberedText(lookup, at->transaction));
      const auto idOf = [&](std::int64_t number) -> const std::string& {
        return std::find_if(ids.begin(), ids.end(),
                            [&](const auto& id) { return id.first == number; })
            ->second;
      };
      std::stable_sort(run, end, [&](const KeptRow& a, const KeptRow& b) {
        if (a.transaction == b.transaction) return byCurrency(a, b);
        return idOf(a.transaction) < idOf(b.transaction);
      });
    }
    for (auto transaction = run; transaction != end;) {
      const auto last = std::find_if(transaction, end, [&](const KeptRow& row) {
        return row.transaction != transaction->transaction;
      });
      if (!std::is_sorted(transaction, last, byCurrency)) std::sort(transaction, last, byCurrency);
      transaction = last;
    }
    run = end;
  }
}

bool keptDimension(GroupDimension dimension) {
  using D = GroupDimension;
  return dimension == D::category || dimension == D::payee || dimension == D::month ||
         dimension == D::none;
}

// The parts of each of `dimensions` from one read of the kept rows, in
// their order.
std::optional<std::vector<MovementParts>> keptPartsOf(
    Connection& db, const GroupedQuery& query, const std::vector<GroupDimension>& dimensions) {
  using D = GroupDimension;
  for (const D dimension : dimensions)
    if (!keptDimension(dimension)) return std::nullopt;
  // The categories named or left out choose rows, as they choose the
  // entries summed.
  TransactionFilter others = query.filter;
  others.categoryIDs.clear();
  others.excludedCategoryIDs.clear();
  std::optional<PlainDates> dates = datesAlone(others, query.today);
  // A filter of its dates and flows alone: the rows of the transactions
  // that make one of the flows. With categories named, only the flows of
  // their rows' transactions are looked up, once those rows are read.
  std::optional<PlainFlows> flows;
  bool flowsOfNamed = false;
  if (!dates && others.restrictsFlows() && !query.filter.categoryIDs.empty()) {
    TransactionFilter dated = others;
    dated.flows.clear();
    dates = datesAlone(dated, query.today);
    flowsOfNamed = dates.has_value();
  }
  if (!dates && (flows = plainFlows(db, others, query.today))) dates = flows->dates;
  if (!dates) return std::nullopt;
  if (!triggersStored(db, kept_sql::categoryMovementTriggers()) ||
      anyRow(db, kCategoryMovementDoubt) || anyRow(db, kUntextedTransactionEntries) ||
      anyRow(db, kBlobTransactionEntries))
    return std::nullopt;

  const std::optional<std::int64_t> from = dayNumber(dates->from);
  const std::optional<std::int64_t> through =
      dates->through ? dayNumber(*dates->through) : std::optional<std::int64_t>(99999999);
  const std::int64_t mostNumber =
      db.queryInt64("SELECT coalesce(max(number), 0) FROM keptIdNumber").value_or(0);
  if (!from || !through || mostNumber >= kMostNumber) return std::nullopt;

  // By category number, whether its rows are taken; empty takes all.
  std::vector<bool> counted;
  std::vector<bool> excluded;
  // The numbers marked in `counted`, in number order.
  std::vector<std::int64_t> countedNumbers;
  {
    Statement number = db.prepare(kNumberOfText);
    const auto mark = [&](const std::set<Uuid>& ids, std::vector<bool>& marks,
                          std::vector<std::int64_t>* numbers) {
      if (ids.empty()) return;
      marks.assign(static_cast<std::size_t>(mostNumber + 1), false);
      for (const std::string& id : uuidTexts(ids)) {
        number.reset();
        number.bind(1, id);
        if (!number.step()) continue;
        const std::int64_t at = number.int64(0);
        if (at < 0 || at > mostNumber || marks[static_cast<std::size_t>(at)]) continue;
        marks[static_cast<std::size_t>(at)] = true;
        if (numbers) numbers->push_back(at);
      }
      if (numbers) std::sort(numbers->begin(), numbers->end());
    };
    mark(query.filter.categoryIDs, counted, &countedNumbers);
    mark(query.filter.excludedCategoryIDs, excluded, nullptr);
  }
  const auto marked = [](const std::vector<bool>& marks, std::int64_t number) {
    return number >= 0 && number < static_cast<std::int64_t>(marks.size()) &&
           marks[static_cast<std::size_t>(number)];
  };

  const auto uses = [&](D dimension) {
    return std::find(dimensions.begin(), dimensions.end(), dimension) != dimensions.end();
  };
  std::vector<KnownCategory> categories;
  ByNumber categoryAt(mostNumber);
  {
    Statement rows = db.prepare(kNumberedCategories);
    while (rows.step()) {
      categoryAt.add(rows.int64(0), categories.size());
      categories.push_back(KnownCategory{categories.size(), rows.int64(5) == 1,
                                         groupKeyOf(rows.text(1), rows.optionalText(2),
                                                    rows.optionalInt64(3), rows.optionalText(4))});
    }
  }
  std::vector<GroupKey> payees;
  ByNumber payeeAt(uses(D::payee) ? mostNumber : -1);
  if (uses(D::payee)) {
    Statement rows = db.prepare(kNumberedPayees);
    while (rows.step()) {
      payeeAt.add(rows.int64(0), payees.size());
      payees.push_back(groupKeyOf(rows.text(1), rows.optionalText(2), {}, {}));
    }
  }

  std::vector<KeptOutput> outputs(dimensions.size());
  for (std::size_t at = 0; at < dimensions.size(); ++at) {
    KeptOutput& out = outputs[at];
    out.dimension = dimensions[at];
    out.whole = out.groupOf("-", [] { return groupKeyOf("-", {}, {}, {}); });
    out.transactionGroup = out.whole;
    if (out.dimension == D::category) out.categoryGroups.resize(categories.size());
  }
  std::vector<CalendarDate> days;
  InternedTexts currencies;

  // The sums of the transaction and currency being read: the whole's, and
  // the transaction's group's when it does not depend on the category.
  struct Running {
    std::uint32_t transaction = 0;
    std::uint32_t currency = 0;
    std::int64_t sum = 0;
    __int128 magnitude = 0;
    bool any = false;
  } running;
  constexpr __int128 kMost = std::numeric_limits<std::int64_t>::max();
  auto flush = [&] {
    if (!running.any) return;
    for (KeptOutput& out : outputs) {
      out.parts.whole.push_back({running.transaction, running.currency, out.whole, running.sum});
      if (out.dimension != D::category)
        out.parts.grouped.push_back(
            {running.transaction, running.currency, out.transactionGroup, running.sum});
    }
    running.any = false;
  };

  auto typeOf = [](const Statement& row, int column) {
    return sqlite3_column_type(row.handle(), column);
  };
  Statement lookup = db.prepare(kNumberedText);
  // Each currency number met, with its text.
  std::vector<std::pair<std::int64_t, std::string>> currencyTexts;
  const auto currencyPlace = [&](std::int64_t number) {
    for (std::size_t at = 0; at < currencyTexts.size(); ++at)
      if (currencyTexts[at].first == number) return at;
    currencyTexts.emplace_back(number, numberedText(lookup, number));
    return currencyTexts.size() - 1;
  };
  const auto currencyText = [&](std::int64_t number) -> const std::string& {
    return currencyTexts[currencyPlace(number)].second;
  };
  // With flows, which transaction numbers to keep.
  std::vector<bool> keep;
  if (flows) {
    keep.assign(static_cast<std::size_t>(mostNumber + 1), false);
    Statement texts = db.prepare(kNumberedTexts);
    while (texts.step()) {
      const std::int64_t number = texts.int64(0);
      if (number >= 0 && number <= mostNumber && flows->transactions.contains(texts.textView(1)))
        keep[static_cast<std::size_t>(number)] = true;
    }
  }

  std::int64_t lastTransaction = -1;
  std::int64_t lastDay = -1;
  std::optional<std::uint32_t> transaction, currency;
  std::int64_t lastCurrency = -1;
  // Each currency's interned place by its place in currencyTexts, once met.
  std::vector<std::optional<std::uint32_t>> currencyAt;
  // Takes one row in text order; false when a sum could leave 64 bits.
  const auto take = [&](const KeptRow& row) {
    const std::int64_t day = row.day;
    if ((flows || flowsOfNamed) && (row.transaction < 0 || row.transaction > mostNumber ||
                                    !keep[static_cast<std::size_t>(row.transaction)]))
      return true;
    if ((!counted.empty() && !marked(counted, row.category)) || marked(excluded, row.category))
      return true;
    const bool newTransaction =
        !transaction || day != lastDay || row.transaction != lastTransaction;
    if (newTransaction) {
      flush();
      lastTransaction = row.transaction;
      // Kept days are dates in their stored form.
      days.push_back(day == lastDay ? days.back()
                                    : CalendarDate{day / 10000, day / 100 % 100, day % 100});
      lastDay = day;
      transaction = static_cast<std::uint32_t>(days.size() - 1);
      for (KeptOutput& out : outputs) {
        if (out.dimension == D::payee) {
          const std::optional<std::size_t> payee =
              row.payee ? payeeAt.find(*row.payee) : std::nullopt;
          out.transactionGroup =
              payee ? out.groupOf(payees[*payee].id, [&] { return payees[*payee]; }) : out.whole;
        } else if (out.dimension == D::month) {
          const std::string month = days.back().isoString().substr(0, 7);
          out.transactionGroup = out.groupOf(month, [&] { return groupKeyOf(month, {}, {}, {}); });
        }
      }
    }
    if (newTransaction || row.currency != lastCurrency) {
      flush();
      lastCurrency = row.currency;
      const std::size_t place = currencyPlace(row.currency);
      if (currencyAt.size() <= place) currencyAt.resize(place + 1);
      if (!currencyAt[place]) currencyAt[place] = currencies.of(currencyTexts[place].second);
      currency = *currencyAt[place];
    }
    const std::optional<std::size_t> categoryPlace = categoryAt.find(row.category);
    const KnownCategory* category = categoryPlace ? &categories[*categoryPlace] : nullptr;
    if (category && category->valuation) return true;
    const std::int64_t total = row.total;
    if (category)
      for (KeptOutput& out : outputs) {
        if (out.dimension != D::category) continue;
        std::optional<std::uint32_t>& group = out.categoryGroups[category->number];
        if (!group) group = out.groupOf(category->key.id, [&] { return category->key; });
        out.parts.grouped.push_back({*transaction, *currency, *group, total});
      }
    if (!running.any) running = {*transaction, *currency, 0, 0, true};
    running.magnitude += row.magnitude;
    if (running.magnitude > kMost) return false;
    running.sum += total;
    return true;
  };
  // The rows a day at a time, put in text order first.
  std::vector<KeptRow> dayRows;
  const auto takeDay = [&] {
    // Every currency of the day known first: the texts compared stay put.
    for (const KeptRow& row : dayRows) currencyPlace(row.currency);
    putInTextOrder(lookup, dayRows, currencyText);
    for (const KeptRow& row : dayRows)
      if (!take(row)) return false;
    dayRows.clear();
    return true;
  };
  // False for a total or a magnitude that is not an integer.
  const auto rowOf = [&](const Statement& rows, KeptRow& row) {
    // A sum whose sizes add up to an integer is exact in any order.
    if (typeOf(rows, 6) != SQLITE_INTEGER || typeOf(rows, 7) != SQLITE_INTEGER) return false;
    row = KeptRow{rows.int64(0),
                  rows.int64(1),
                  rows.int64(2),
                  rows.int64(3),
                  rows.int64(4),
                  typeOf(rows, 5) == SQLITE_INTEGER ? std::optional(rows.int64(5)) : std::nullopt,
                  rows.int64(6),
                  rows.int64(7)};
    return true;
  };
  std::vector<KeptRow> chosen;
  if (!counted.empty()) {
    // Only the named categories' rows, each category's by its index, put
    // in the order of the whole read; those of other categories would be
    // passed over.
    Statement rows = db.prepare(kOneCategoryMovements);
    for (const std::int64_t number : countedNumbers) {
      if (marked(excluded, number)) continue;
      rows.reset();
      rows.bind(1, *from);
      rows.bind(2, *through);
      rows.bind(3, number);
      KeptRow row;
      while (rows.step()) {
        if (!rowOf(rows, row)) return std::nullopt;
        chosen.push_back(row);
      }
    }
    const auto key = [](const KeptRow& row) {
      return std::tuple(row.day, row.lead, row.transaction, row.currency, row.category);
    };
    std::sort(chosen.begin(), chosen.end(),
              [&](const KeptRow& a, const KeptRow& b) { return key(a) < key(b); });
    if (flowsOfNamed) {
      std::vector<std::int64_t> numbers;
      for (const KeptRow& row : chosen)
        if (row.transaction >= 0 && row.transaction <= mostNumber &&
            (numbers.empty() || numbers.back() != row.transaction))
          numbers.push_back(row.transaction);
      std::sort(numbers.begin(), numbers.end());
      numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
      std::vector<std::string> ids;
      ids.reserve(numbers.size());
      for (const std::int64_t number : numbers) ids.push_back(numberedText(lookup, number));
      const std::optional<FlowTransactions> made =
          FlowTransactions::readKeptOf(db, others.flows, ids);
      if (!made) return std::nullopt;
      keep.assign(static_cast<std::size_t>(mostNumber + 1), false);
      for (std::size_t at = 0; at < numbers.size(); ++at)
        if (made->contains(ids[at])) keep[static_cast<std::size_t>(numbers[at])] = true;
    }
    for (const KeptRow& row : chosen) {
      if (!dayRows.empty() && dayRows.back().day != row.day && !takeDay()) return std::nullopt;
      dayRows.push_back(row);
    }
  } else {
    Statement rows = db.prepare(kCategoryMovements);
    rows.bind(1, *from);
    rows.bind(2, *through);
    KeptRow row;
    while (rows.step()) {
      if (!rowOf(rows, row)) return std::nullopt;
      if (!dayRows.empty() && dayRows.back().day != row.day && !takeDay()) return std::nullopt;
      dayRows.push_back(row);
    }
  }
  if (!takeDay()) return std::nullopt;
  flush();

  std::vector<MovementParts> all;
  all.reserve(outputs.size());
  for (KeptOutput& out : outputs) {
    out.parts.days = days;
    out.parts.currencies = currencies.texts();
    out.parts.currencyRanks = currencies.ranks();
    out.parts.groupRanks = out.groups.ranks();
    all.push_back(std::move(out.parts));
  }
  return all;
}

}  // namespace

std::optional<MovementParts> keptMovementParts(Connection& db, const GroupedQuery& query) {
  std::optional<std::vector<MovementParts>> read = keptPartsOf(db, query, {query.dimension});
  if (!read) return std::nullopt;
  return std::move(read->front());
}

std::optional<PayeeAndCategoryParts> keptPayeeAndCategoryParts(Connection& db,
                                                               const GroupedQuery& query) {
  std::optional<std::vector<MovementParts>> read =
      keptPartsOf(db, query, {GroupDimension::payee, GroupDimension::category});
  if (!read) return std::nullopt;
  return PayeeAndCategoryParts{std::move((*read)[0]), std::move((*read)[1])};
}

}  // namespace coffer::detail
