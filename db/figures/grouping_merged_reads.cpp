// The grouping repository's reads that walk the live transactions beside
// their entries in id order, for queries with no clause but their dates.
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

#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/flow_transactions_internal.h"
#include "db/figures/grouping_internal.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/text_numbers_internal.h"
#include "db/repositories/kept_movements_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer::detail::grouping {

namespace {

// One row per transaction and stored currency that the movements of
// `whole` (dimension none) observe. The valuation categories are read first
// and named, so that without any the engine reads only the entry index; a
// query over all time with no other clause walks the transactions' covering
// index.
Built movementsCountStatement(Connection& db, const GroupedQuery& whole) {
  std::vector<SqlArgument> valuations;
  Statement ids = db.prepare("SELECT id FROM category WHERE kind = 'valuation'");
  while (ids.step()) valuations.emplace_back(ids.text(0));
  const SqlConditions conditions = sqlConditions(whole.filter, whole.today, std::nullopt, "t");
  std::string sql = "SELECT DISTINCT t.id AS mid, t.date AS d, e.currency AS curr\n";
  sql += "FROM ledgerTransaction t";
  if (detail::liveStateIndexCovers(whole.filter, whole.today))
    sql += " INDEXED BY idx_transaction_state";
  sql += "\nJOIN entry e ON e.transactionId = t.id AND e.categoryId IS NOT NULL";
  if (!valuations.empty()) sql += " AND " + sqlNotInList("e.categoryId", valuations.size());
  sql += "\nWHERE " + conditions.joined();
  Built built{std::move(sql), std::move(valuations)};
  built.arguments.insert(built.arguments.end(), conditions.arguments.begin(),
                         conditions.arguments.end());
  return built;
}

// A stored date in the stored form the spans statement asks of it (its
// GLOB pattern) as the number yyyymmdd, which sorts as its text; nothing
// for any other text.
std::optional<std::int32_t> shapedDay(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  std::int32_t day = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 4 || i == 7) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    day = day * 10 + (text[i] - '0');
  }
  return day;
}

// The text of a shapedDay number.
std::string dayText(std::int32_t day) {
  std::string text = "0000-00-00";
  for (std::size_t i = text.size(); i-- > 0;) {
    if (i == 4 || i == 7) continue;
    text[i] = static_cast<char>('0' + day % 10);
    day /= 10;
  }
  return text;
}

// A set of texts looked up many times: the texts in one buffer, found
// through a TextNumbers over it, with no allocation per text.
class TextSet {
 public:
  void insert(std::string_view text) {
    places_.push_back({texts_.size(), text.size()});
    texts_.append(text);
  }
  // Once every text is in; false when the buffer is too large to place.
  bool seal() {
    if (texts_.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    std::vector<std::string_view> texts;
    texts.reserve(places_.size());
    for (const auto& [begin, size] : places_)
      texts.push_back(std::string_view(texts_).substr(begin, size));
    places_.clear();
    places_.shrink_to_fit();
    table_ = detail::TextNumbers(std::move(texts));
    return true;
  }
  bool contains(std::string_view wanted) const { return table_.find(wanted).has_value(); }

 private:
  std::string texts_;
  // Each text's place in texts_ until sealed.
  std::vector<std::pair<std::size_t, std::size_t>> places_;
  detail::TextNumbers table_;
};

// The key of a count by date text and stored currency.
void dayCountKey(std::string& key, std::string_view day, std::string_view currency) {
  key.assign(std::to_string(day.size())).push_back(':');
  key.append(day).append(currency);
}

}  // namespace

// The counts of mergedMovementCounts from the kept movements: each kept
// movement is one transaction's in one currency. Whether a transaction has
// lines comes from the ids the line index holds, read whole, so when lines
// matter only over a long period.
std::optional<std::pair<DayCounts, DayCounts>> keptMovementCounts(Connection& db,
                                                                  const GroupedQuery& whole,
                                                                  bool alsoCovered) {
  if (whole.universe != StatisticsUniverse::movements) return std::nullopt;
  TransactionFilter filter = whole.filter;
  const std::optional<LineCoverage> coverage = filter.lineCoverage;
  filter.lineCoverage.reset();
  const std::optional<detail::PlainDates> dates = detail::datesAlone(filter, whole.today);
  if (!dates) return std::nullopt;
  const bool lines = coverage || alsoCovered;
  // Only a text can equal a kept transaction id.
  TextSet withLines;
  if (lines) {
    if (!detail::plainDates(filter, whole.today)) return std::nullopt;
    Statement ids = db.prepare(
        "SELECT DISTINCT transactionId FROM receiptLineItem INDEXED BY "
        "idx_receiptLine_transaction WHERE transactionId >= '' AND transactionId < x''");
    while (ids.step()) withLines.insert(ids.textView(0));
    if (!withLines.seal()) return std::nullopt;
  }
  std::pair<DayCounts, DayCounts> counts;
  // The current day's counts by currency text, all and with lines, added
  // to the counts once the day is over: the movements come in day order.
  struct Counted {
    std::string currency;
    std::int64_t all = 0;
    std::int64_t covered = 0;
  };
  std::vector<Counted> day;
  std::string dayText, key, lastID;
  bool lastCovered = false;
  auto flush = [&] {
    for (Counted& c : day) {
      if (c.all == 0) continue;
      dayCountKey(key, dayText, c.currency);
      counts.first[key] += c.all;
      if (c.covered > 0) counts.second[key] += c.covered;
      c.all = c.covered = 0;
    }
  };
  const bool kept = detail::eachKeptMovement(db, *dates, [&](const detail::KeptMovement& m) {
    if (m.day != dayText) {
      flush();
      dayText.assign(m.day);
    }
    bool covered = false;
    if (lines) {
      // A transaction's currencies come one after another.
      if (m.transactionID != lastID) {
        lastID.assign(m.transactionID);
        lastCovered = withLines.contains(m.transactionID);
      }
      covered = lastCovered;
      if (coverage && covered != (*coverage == LineCoverage::hasLines)) return;
    }
    auto at = std::find_if(day.begin(), day.end(),
                           [&](const Counted& c) { return c.currency == m.currency; });
    if (at == day.end()) at = day.insert(day.end(), Counted{std::string(m.currency)});
    at->all += 1;
    if (alsoCovered && covered) at->covered += 1;
  });
  if (!kept) return std::nullopt;
  flush();
  return counts;
}

// How many transactions of `whole` (movements, no clause but its dates)
// have categorised entries outside the valuations in each stored currency,
// per date text and currency, from the kept movements, else from the live
// transactions and their entries read side by side; then the same of those
// with receipt lines.
std::optional<std::pair<DayCounts, DayCounts>> mergedMovementCounts(Connection& db,
                                                                    const GroupedQuery& whole,
                                                                    bool alsoCovered) {
  if (auto kept = keptMovementCounts(db, whole, alsoCovered)) return kept;
  return walkedMovementCounts(db, whole, alsoCovered);
}

// mergedMovementCounts from the live transactions and their entries read
// side by side, over a long period only.
std::optional<std::pair<DayCounts, DayCounts>> walkedMovementCounts(Connection& db,
                                                                    const GroupedQuery& whole,
                                                                    bool alsoCovered) {
  if (whole.universe != StatisticsUniverse::movements) return std::nullopt;
  // Whether a transaction has receipt lines is read beside it, in id order.
  TransactionFilter filter = whole.filter;
  const std::optional<LineCoverage> coverage = filter.lineCoverage;
  filter.lineCoverage.reset();
  const std::optional<detail::PlainDates> dates = detail::plainDates(filter, whole.today);
  if (!dates) return std::nullopt;
  detail::ByText<bool> valuations;
  Statement valuationIDs = db.prepare("SELECT id FROM category WHERE kind = 'valuation'");
  while (valuationIDs.step()) valuations.emplace(valuationIDs.textView(0), true);
  std::optional<Statement> lines;
  bool moreLines = false;
  if (coverage || alsoCovered) {
    lines.emplace(
        db.prepare("SELECT transactionId FROM receiptLineItem INDEXED BY "
                   "idx_receiptLine_transaction\n  ORDER BY transactionId"));
    moreLines = lines->step();
  }
  // Whether the transaction `id`, met in id order, has a line.
  auto hasLines = [&](std::string_view id) {
    while (moreLines &&
           (sqlite3_column_type(lines->handle(), 0) != SQLITE_TEXT || lines->textView(0) < id))
      moreLines = lines->step();
    return moreLines && lines->textView(0) == id;
  };

  std::pair<DayCounts, DayCounts> counts;
  // A date in its stored form and a currency of the few met are counted by
  // number: the day yyyymmdd times 64 and the currency's place.
  std::vector<std::string> known;
  // Each number once per movement, counted once the walk is over.
  std::pair<std::vector<std::int64_t>, std::vector<std::int64_t>> byNumber;
  std::vector<std::string> currencies;
  std::string mid, date, key;
  auto flush = [&] {
    if (currencies.empty()) return;
    const bool covered = (coverage || alsoCovered) && hasLines(mid);
    if (coverage && covered != (*coverage == LineCoverage::hasLines)) currencies.clear();
    const std::optional<std::int32_t> day = shapedDay(date);
    for (const std::string& currency : currencies) {
      auto place = std::find(known.begin(), known.end(), currency);
      if (place == known.end() && known.size() < 64) place = known.insert(known.end(), currency);
      if (day && place != known.end()) {
        const std::int64_t number = std::int64_t{*day} * 64 + (place - known.begin());
        byNumber.first.push_back(number);
        if (alsoCovered && covered) byNumber.second.push_back(number);
        continue;
      }
      key.assign(std::to_string(date.size())).push_back(':');
      key.append(date).append(currency);
      counts.first[key] += 1;
      if (alsoCovered && covered) counts.second[key] += 1;
    }
    currencies.clear();
  };
  detail::DatedEntries entries(db, false);
  while (entries.next()) {
    if (entries.transactionID() != mid) {
      flush();
      mid.assign(entries.transactionID());
      date.assign(entries.day());
    }
    if (!dates->contains(date)) continue;
    if (valuations.contains(entries.categoryID())) continue;
    const std::string_view currency = entries.currency();
    if (std::find(currencies.begin(), currencies.end(), currency) == currencies.end())
      currencies.emplace_back(currency);
  }
  flush();
  for (auto [numbers, into] :
       {std::pair(&byNumber.first, &counts.first), std::pair(&byNumber.second, &counts.second)}) {
    std::sort(numbers->begin(), numbers->end());
    for (auto run = numbers->begin(); run != numbers->end();) {
      const std::int64_t number = *run;
      const auto end =
          std::find_if(run, numbers->end(), [&](std::int64_t n) { return n != number; });
      const std::string day = dayText(static_cast<std::int32_t>(number / 64));
      key.assign(std::to_string(day.size())).push_back(':');
      key.append(day).append(known[static_cast<std::size_t>(number % 64)]);
      (*into)[key] += end - run;
      run = end;
    }
  }
  return counts;
}

// The observations of a plain universe's whole query, counted per date
// text and stored currency by the engine; nothing when a row would fail the
// full read (an unreadable date, a line quantity not above zero).
std::optional<std::int64_t> plainCount(Connection& db, const GroupedQuery& whole,
                                       const DayCounts* merged,
                                       std::optional<CurrencyRollup>* rates) {
  const bool lines = whole.universe == StatisticsUniverse::lines;
  // Each group's date text, currency as stored, count and least quantity.
  std::vector<std::tuple<std::string, std::string, std::int64_t, std::int64_t>> groups;
  std::optional<std::pair<DayCounts, DayCounts>> read;
  if (merged == nullptr && (read = mergedMovementCounts(db, whole, false))) merged = &read->first;
  if (merged != nullptr) {
    for (const auto& [text, n] : *merged) {
      const std::size_t colon = text.find(':');
      const std::size_t size = std::stoul(text.substr(0, colon));
      groups.emplace_back(text.substr(colon + 1, size), text.substr(colon + 1 + size), n, 1);
    }
  } else {
    const Built inner = lines ? linesStatement(whole, GroupDimension::none, false)
                              : movementsCountStatement(db, whole);
    Statement rows =
        db.prepare(std::string("SELECT d, curr, COUNT(*), ") + (lines ? "MIN(q)" : "1") +
                   " FROM (" + inner.sql + ") GROUP BY d, curr");
    bindArguments(rows, inner.arguments);
    while (rows.step())
      groups.emplace_back(rows.text(0), rows.text(1), rows.int64(2), rows.int64(3));
  }
  struct Foreign {
    CurrencyCode currency;
    CalendarDate date;
    std::int64_t n;
  };
  std::vector<Foreign> foreign;
  CurrencyRollup::Reach reach;
  std::int64_t count = 0;
  for (const auto& [dateText, currencyText, n, least] : groups) {
    const std::optional<CalendarDate> date = CalendarDate::fromISOString(dateText);
    if (!date || least <= 0) return std::nullopt;
    CurrencyCode currency(currencyText);
    if (currency == whole.currency) {
      count += n;
      continue;
    }
    reach.include(currency, *date);
    foreign.push_back({std::move(currency), *date, n});
  }
  if (!foreign.empty()) {
    std::optional<CurrencyRollup> loaded;
    std::optional<CurrencyRollup>& rollup = rates != nullptr ? *rates : loaded;
    if (!rollup) rollup.emplace(CurrencyRollup::load(db, whole.currency, reach));
    for (const Foreign& f : foreign)
      if (rollup->rates().rate(f.currency, f.date, kMaxRateAgeDays)) count += f.n;
  }
  return count;
}

namespace {

// Gives `add` (group, day, currency number, amount) each movement of the
// live transactions whose day `dates` contains, read beside their
// categorised entries, both in id order: a payee's number by its place in
// `payeeIndex` (`noPayee` for none). False where the statement must decide:
// a date not in its stored form, a value not stored as the statement reads
// it, a transaction's sum beyond the 64-bit range.
template <class CurrencyNumber, class Add>
bool walkedSpanParts(Connection& db, const detail::PlainDates& dates, bool byPayee, bool byMonth,
                     const detail::ByText<std::int32_t>& payeeIndex, std::int32_t noPayee,
                     CurrencyNumber&& currencyNumber, Add&& add) {
  detail::ByText<bool> valuations;
  Statement valuationIDs = db.prepare("SELECT id FROM category WHERE kind = 'valuation'");
  while (valuationIDs.step()) valuations.emplace(valuationIDs.textView(0), true);

  // Each transaction's payee number by its row: the rows are mostly dense,
  // so by position where they are, else looked up.
  std::vector<std::int32_t> payeeAtRow;
  std::unordered_map<std::int64_t, std::int32_t> payeeOfRow;
  if (byPayee) {
    Statement rows = db.prepare(
        "SELECT rowid, payeeId FROM ledgerTransaction INDEXED BY idx_transaction_payee\n"
        "  WHERE payeeId IS NOT NULL");
    std::vector<std::pair<std::int64_t, std::int32_t>> found;
    std::int64_t lastRow = 0;
    // The rows come by payee: each payee's id is looked up once per run.
    std::string runID;
    std::int32_t runPayee = -1;
    while (rows.step()) {
      // Only a text can equal a payee's id.
      if (sqlite3_column_type(rows.handle(), 1) != SQLITE_TEXT) continue;
      const std::string_view id = rows.textView(1);
      if (runPayee < 0 || id != runID) {
        auto payee = payeeIndex.find(id);
        runID.assign(id);
        runPayee = payee == payeeIndex.end() ? noPayee : payee->second;
      }
      if (runPayee == noPayee) continue;
      found.emplace_back(rows.int64(0), runPayee);
      lastRow = std::max(lastRow, found.back().first);
    }
    const bool dense =
        std::all_of(found.begin(), found.end(), [](const auto& f) { return f.first >= 0; }) &&
        lastRow < 4 * static_cast<std::int64_t>(found.size()) + 4096;
    if (dense) {
      payeeAtRow.assign(static_cast<std::size_t>(lastRow) + 1, -1);
      for (const auto& [at, payee] : found) payeeAtRow[static_cast<std::size_t>(at)] = payee;
    } else {
      payeeOfRow.insert(found.begin(), found.end());
    }
  }
  auto payeeOf = [&](std::int64_t at) {
    if (!payeeAtRow.empty()) {
      if (at < 0 || at >= static_cast<std::int64_t>(payeeAtRow.size())) return noPayee;
      const std::int32_t payee = payeeAtRow[static_cast<std::size_t>(at)];
      return payee < 0 ? noPayee : payee;
    }
    auto payee = payeeOfRow.find(at);
    return payee == payeeOfRow.end() ? noPayee : payee->second;
  };

  // One transaction's movement per currency number, in the order met.
  std::vector<std::pair<std::int32_t, std::int64_t>> movement;
  std::string mid, date;
  std::int64_t row = 0;

  auto flush = [&]() -> bool {
    if (movement.empty()) return true;
    const std::optional<std::int32_t> day = shapedDay(date);
    if (!day) return false;
    std::int32_t group = 0;
    if (byPayee) {
      group = payeeOf(row);
    } else if (byMonth) {
      group = *day / 100;
    }
    for (const auto& [currency, amount] : movement) add(group, *day, currency, amount);
    movement.clear();
    return true;
  };

  detail::DatedEntries entries(db, false);
  while (entries.next()) {
    const std::string_view id = entries.transactionID();
    if (id != mid) {
      if (!flush()) return false;
      mid.assign(id);
      date.assign(entries.day());
      row = entries.transactionRow();
      // The payee is wanted once the transaction's entries are read.
      if (row >= 0 && row < static_cast<std::int64_t>(payeeAtRow.size()))
        __builtin_prefetch(&payeeAtRow[static_cast<std::size_t>(row)]);
    }
    if (!dates.contains(date)) continue;
    // Most ledgers hold no valuation category: no id is hashed then.
    if (!valuations.empty() && valuations.contains(entries.categoryID())) continue;
    if (!entries.dayIsText() || !entries.categoryIsText() || !entries.currencyIsText() ||
        !entries.amountIsInteger())
      return false;
    const std::int32_t currency = currencyNumber(entries.currency());
    auto same = std::find_if(movement.begin(), movement.end(),
                             [&](const auto& m) { return m.first == currency; });
    if (same == movement.end()) {
      movement.emplace_back(currency, entries.amountMinor());
    } else if (const auto sum = checkedAdd(same->second, entries.amountMinor())) {
      same->second = *sum;
    } else {
      return false;
    }
  }
  return flush();
}

}  // namespace

// The rows of spansStatement, in its order, for a query with no clause but
// its dates: the kept movements of the live transactions, else (over a long
// period) the live transactions beside their categorised entries, both in
// id order, added up here. Nothing where the statement must decide: a
// clause it alone applies, a date not in its stored form or that does not
// read at a group's ends, an amount not stored as an integer, a
// transaction's sum beyond the 64-bit range, a currency that is the
// query's only as stored.
std::optional<SpanParts> mergedSpanParts(Connection& db, const GroupedQuery& query,
                                         Currencies& currencies) {
  using D = GroupDimension;
  // The kept movements serve any period; the walk only a long one.
  std::optional<detail::PlainDates> anyDates = detail::datesAlone(query.filter, query.today);
  std::optional<detail::PlainDates> dates;
  // A filter may restrict the flows too: the kept movements are then taken
  // by the flows of their transactions, read once from their entries.
  std::optional<detail::PlainFlows> flows;
  if (anyDates) {
    dates = detail::plainDates(query.filter, query.today);
  } else if ((flows = detail::plainFlows(db, query.filter, query.today))) {
    anyDates = flows->dates;
  } else {
    return std::nullopt;
  }
  const bool byPayee = query.dimension == D::payee, byMonth = query.dimension == D::month;
  const std::string& base = query.currency.code();

  // The groups by number: a payee's place among the stored payees, a
  // month's yyyymm; the last payee number stands for no payee ("-").
  struct Payee {
    std::string id;
    std::optional<std::string> name;
  };
  std::vector<Payee> payees;
  detail::ByText<std::int32_t> payeeIndex;
  if (byPayee) {
    Statement stored = db.prepare("SELECT id, name FROM payee");
    while (stored.step()) {
      payeeIndex.emplace(stored.textView(0), static_cast<std::int32_t>(payees.size()));
      payees.push_back({std::string(stored.textView(0)), stored.optionalText(1)});
    }
  }
  const auto noPayee = static_cast<std::int32_t>(payees.size());

  // The stored currency texts met, each numbered by its place.
  std::vector<std::string> stored;
  auto currencyNumber = [&](std::string_view text) {
    auto at = std::find(stored.begin(), stored.end(), text);
    if (at == stored.end()) at = stored.insert(stored.end(), std::string(text));
    return static_cast<std::int32_t>(at - stored.begin());
  };
  // The statement's groups: per group and currency as stored, all the
  // query's movements together, every other one on its own (in no
  // particular order among themselves: each is converted alone, and what a
  // group makes of them does not depend on their order).
  struct Part {
    std::int32_t group = 0;
    std::int32_t currency = 0;
    bool added = false;
    std::int64_t n = 0;
    std::int32_t firstDay = 0;
    std::int32_t lastDay = 0;
    __int128 sum = 0;
    __int128 largest = 0;
  };
  std::vector<Part> parts;
  // The part of each group's movements in the query's currency.
  std::unordered_map<std::int32_t, std::size_t> added;
  // One transaction's movement in the currency numbered `currency`.
  auto addMovement = [&](std::int32_t group, std::int32_t day, std::int32_t currency,
                         std::int64_t amount) {
    Part* part = nullptr;
    if (stored[static_cast<std::size_t>(currency)] == base) {
      auto [found, fresh] = added.try_emplace(group, parts.size());
      if (fresh) parts.push_back({group, currency, true, 0, day, day, 0, 0});
      part = &parts[found->second];
    } else {
      parts.push_back({group, currency, false, 0, day, day, 0, 0});
      part = &parts.back();
    }
    part->n += 1;
    part->firstDay = std::min(part->firstDay, day);
    part->lastDay = std::max(part->lastDay, day);
    part->sum += amount;
    part->largest = std::max(part->largest, magnitude(amount));
  };

  bool kept = true;
  {
    // The payee of the last movement and its number.
    std::string lastPayee;
    std::int32_t lastGroup = -1;
    kept = detail::eachKeptMovement(db, *anyDates, [&](const detail::KeptMovement& m) {
      if (flows && !flows->transactions.contains(m.transactionID)) return;
      // Kept days are in their stored form.
      const std::int32_t day = *shapedDay(m.day);
      std::int32_t group = 0;
      if (byPayee) {
        if (!m.payeeID) {
          group = noPayee;
        } else if (lastGroup >= 0 && *m.payeeID == lastPayee) {
          group = lastGroup;
        } else {
          auto payee = payeeIndex.find(*m.payeeID);
          group = payee == payeeIndex.end() ? noPayee : payee->second;
          lastPayee.assign(*m.payeeID);
          lastGroup = group;
        }
      } else if (byMonth) {
        group = day / 100;
      }
      addMovement(group, day, currencyNumber(m.currency), m.amount);
    });
  }
  if (!kept) {
    parts.clear();
    added.clear();
    stored.clear();
    if (!dates || !walkedSpanParts(db, *dates, byPayee, byMonth, payeeIndex, noPayee,
                                   currencyNumber, addMovement))
      return std::nullopt;
  }

  // Each group's key, and its id text by which the statement orders.
  std::unordered_map<std::int32_t, GroupKey> keys;
  for (const Part& part : parts) {
    auto [found, fresh] = keys.try_emplace(part.group);
    if (!fresh) continue;
    GroupKey& key = found->second;
    if (byPayee && part.group != noPayee) {
      key.id = payees[static_cast<std::size_t>(part.group)].id;
      key.label = payees[static_cast<std::size_t>(part.group)].name;
    } else if (byMonth) {
      key.id = dayText(part.group * 100).substr(0, 7);
    } else {
      key.id = "-";
    }
    if (!key.label) key.token = key.id;
  }
  // The keys by their id text, a text met twice kept once (its groups are
  // one), and each group's place among them.
  std::vector<std::pair<const std::string*, std::int32_t>> byText;
  for (const auto& [group, key] : keys) byText.emplace_back(&key.id, group);
  std::sort(byText.begin(), byText.end(),
            [](const auto& a, const auto& b) { return *a.first < *b.first; });
  SpanParts result;
  std::unordered_map<std::int32_t, std::size_t> slot;
  for (const auto& [text, group] : byText) {
    if (result.keys.empty() || result.keys.back().id != *text)
      result.keys.push_back(std::move(keys.at(group)));
    slot.emplace(group, result.keys.size() - 1);
  }
  // The currencies by their stored text, each read as a code once.
  std::vector<std::int32_t> currencyRank(stored.size());
  {
    std::vector<std::int32_t> byCode(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) byCode[i] = static_cast<std::int32_t>(i);
    std::sort(byCode.begin(), byCode.end(), [&](std::int32_t a, std::int32_t b) {
      return stored[static_cast<std::size_t>(a)] < stored[static_cast<std::size_t>(b)];
    });
    for (std::size_t i = 0; i < byCode.size(); ++i)
      currencyRank[static_cast<std::size_t>(byCode[i])] = static_cast<std::int32_t>(i);
  }
  std::vector<const CurrencyCode*> codes;
  for (std::string& text : stored) codes.push_back(&currencies.of(text));
  // The parts by their group's place, then by currency as stored, in the
  // order met within.
  struct Placed {
    std::size_t slot;
    std::int32_t rank;
    std::size_t at;
  };
  std::vector<Placed> order;
  order.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i)
    order.push_back(
        {slot.at(parts[i].group), currencyRank[static_cast<std::size_t>(parts[i].currency)], i});
  std::sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
    return std::tie(a.slot, a.rank, a.at) < std::tie(b.slot, b.rank, b.at);
  });
  // Each day read as a date once; nothing for one that does not read.
  std::unordered_map<std::int32_t, std::optional<CalendarDate>> days;
  auto dateOf = [&](std::int32_t day) -> const std::optional<CalendarDate>& {
    auto [found, fresh] = days.try_emplace(day);
    if (fresh) found->second = CalendarDate::fromISOString(dayText(day));
    return found->second;
  };
  result.parts.reserve(parts.size());
  for (const Placed& placed : order) {
    const Part& part = parts[placed.at];
    const std::optional<CalendarDate>& first = dateOf(part.firstDay);
    const std::optional<CalendarDate>& last = dateOf(part.lastDay);
    if (!first || !last) return std::nullopt;
    const CurrencyCode& currency = *codes[static_cast<std::size_t>(part.currency)];
    if (part.added && currency != query.currency) return std::nullopt;
    result.parts.push_back(
        {placed.slot, currency, part.added, part.n, *first, *last, part.sum, part.largest});
  }
  return result;
}

}  // namespace coffer::detail::grouping
