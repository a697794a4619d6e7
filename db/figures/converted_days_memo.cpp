/*
 * Brings a kept State up to a ticket and returns a copy of its figures. `read` takes the state
 * with the same base, span and periods out of `kept_`, collects the days to redo, groups their
 * rows and moved entries, loads rates for those groups, then swaps a day's old converted parts for
 * new ones through applyDay and addGroup. The lock is held while a state is taken out or put back,
 * not while the database is read. A read that returns none or throws drops the state it took, so a
 * half-updated one is not kept.
 */
#include "db/figures/converted_days_memo.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/currency_rollup.h"
#include "db/kept/kept_sums_internal.h"

namespace coffer::detail {

namespace {

using Sum = ConvertedDaysMemo::Sum;
using Moved = ConvertedDaysMemo::Moved;
using Periods = ConvertedDaysMemo::Periods;

// A day's group, converted: of a category (spending) or a kind
// (summaries), in one currency as stored.
struct ConvertedGroup {
  // First part of the grouping key, so a category id that equals a kind's text stays a separate
  // group.
  bool ofKind = false;
  std::string key;
  // The currency as the roll-up names it, for a group without a rate.
  std::string code;
  std::int64_t converted = 0;
  bool convertible = true;
};

// What one day added to the figures, kept so that applyDay with sign -1 takes the same amounts
// back. `sizes` holds magnitudes as read, before conversion, also for a day outside the periods.
struct ConvertedDay {
  std::vector<ConvertedGroup> items;
  __int128 sizes = 0;
};

// A day's groups before they are converted, by (of a kind, key, currency).
struct Unconverted {
  // Has room for sums beyond 64 bits; `read` turns those down before converting.
  __int128 total = 0;
  std::int64_t entries = 0;
};
using UnconvertedGroups = std::map<std::tuple<bool, std::string, std::string>, Unconverted>;

// Both ends of a period count, and dates compare as text.
bool anyHolds(const Periods& periods, std::string_view day) {
  return std::any_of(periods.begin(), periods.end(),
                     [&](const auto& p) { return day >= p.first && day <= p.second; });
}

// Adds (or with `sign` -1 takes back) `item` into each period holding `day`.
void addGroup(std::vector<ConvertedDaysMemo::Sums>& sums, const Periods& periods,
              std::string_view day, const ConvertedGroup& item, int sign) {
  for (std::size_t i = 0; i < periods.size(); ++i) {
    if (day < periods[i].first || day > periods[i].second) continue;
    auto found = sums[i].find(item.key);
    if (found == sums[i].end()) found = sums[i].emplace(item.key, Sum{}).first;
    Sum& sum = found->second;
    sum.groups += sign;
    if (item.convertible) {
      sum.total += sign * static_cast<__int128>(item.converted);
      // Widened before negating, since the lowest 64-bit value has no positive counterpart in 64
      // bits. A converted -250 adds -250 to the total and 250 to the magnitude; sign -1 undoes
      // both.
      const __int128 size = item.converted < 0 ? -static_cast<__int128>(item.converted)
                                               : static_cast<__int128>(item.converted);
      sum.magnitude += sign * size;
    } else if ((sum.unconvertible[item.code] += sign) == 0) {
      sum.unconvertible.erase(item.code);
    }
    // Taking back the last group removes the key too, so the map matches one built from the
    // remaining days alone.
    if (sum.groups == 0) sums[i].erase(found);
  }
}

}  // namespace

struct ConvertedDaysMemo::State {
  std::uint64_t settled = 0;
  std::string base;
  std::string first, last;
  Periods spending;
  Periods summaries;
  Categories categories;
  // Sorted.
  std::vector<Moved> moved;
  std::map<std::string, ConvertedDay, std::less<>> days;
  // Equals the sum of applyDay over `days`. Other periods or categories would break that, so
  // `read` uses a new state for them.
  Figures figures;

  void applyDay(std::string_view day, const ConvertedDay& parts, int sign) {
    for (const ConvertedGroup& item : parts.items) {
      if (item.ofKind) {
        addGroup(figures.summaries, summaries, day, item, sign);
      } else {
        addGroup(figures.spending, spending, day, item, sign);
      }
    }
    figures.sizes += sign * parts.sizes;
  }
};

ConvertedDaysMemo::ConvertedDaysMemo() = default;
ConvertedDaysMemo::~ConvertedDaysMemo() = default;

std::optional<ConvertedDaysMemo::Figures> ConvertedDaysMemo::read(
    Connection& db, const OtherDaysMemo::Ticket& ticket, const CurrencyCode& base,
    const std::string& first, const std::string& last, const Periods& spending,
    const Periods& summaries, const Categories& categories, std::vector<Moved> moved) {
  std::sort(moved.begin(), moved.end());

  // Categories are not compared here: a state that differs in them alone is taken out and replaced
  // instead of staying beside its successor.
  const auto same = [&](const std::unique_ptr<State>& s) {
    return s->base == base.code() && s->first == first && s->last == last &&
           s->spending == spending && s->summaries == summaries;
  };
  std::unique_ptr<State> state;
  {
    std::lock_guard guard(lock_);
    auto found = std::find_if(kept_.begin(), kept_.end(), same);
    if (found != kept_.end()) {
      state = std::move(*found);
      kept_.erase(found);
    }
  }
  // The first day read again; none when no commit since touched one.
  std::optional<std::string> from;
  // A state settled past this ticket may hold commits this read does not see, and changed
  // categories may put amounts under another kind; either way the figures start over.
  if (state && state->settled <= ticket.settled && state->categories == categories) {
    const std::optional<std::string> since = ticket.dates->earliestSince(state->settled);
    if (since) from = std::max(first, *since);
  } else {
    state = std::make_unique<State>();
    state->base = base.code();
    state->first = first;
    state->last = last;
    state->spending = spending;
    state->summaries = summaries;
    state->categories = categories;
    state->figures.spending.resize(spending.size());
    state->figures.summaries.resize(summaries.size());
    from = first;
  }

  // The days whose moved entries differ from those kept.
  std::set<std::string> dirty;
  {
    // Both lists are sorted, as the set difference requires. An entry found in one list alone
    // marks its day, whether it was added or dropped.
    std::vector<Moved> differ;
    std::set_symmetric_difference(state->moved.begin(), state->moved.end(), moved.begin(),
                                  moved.end(), std::back_inserter(differ));
    for (const Moved& m : differ) dirty.insert(m.day);
  }
  std::map<std::string, std::vector<OtherDaysMemo::Row>, std::less<>> rows;
  auto readRows = [&](const std::string& a, const std::string& b) {
    return eachKeptCategoryRow(
        db, kKeptCategoryOtherDays, base, a, b,
        [&](std::string_view day, std::string_view categoryID, std::string_view currency,
            std::int64_t total, std::int64_t magnitude, std::int64_t entries) {
          rows[std::string(day)].push_back({std::string(day), std::string(categoryID),
                                            std::string(currency), total, magnitude, entries});
          return true;
        });
  };
  if (from) {
    if (!readRows(*from, last)) return std::nullopt;
    // Kept days are redone even if no row comes back for them, so a day whose rows are gone has
    // its old parts taken back.
    for (auto at = state->days.lower_bound(*from); at != state->days.end(); ++at)
      dirty.insert(at->first);
    for (const auto& [day, dayRows] : rows) dirty.insert(day);
    for (const Moved& m : moved)
      if (m.day >= *from) dirty.insert(m.day);
  }
  // Days from `from` on came with the range above, and a second read would append their rows
  // twice. With `from` 2024-03-10, a dirty 2024-03-02 is read alone and 2024-03-12 is not read
  // again.
  for (const std::string& day : dirty)
    if ((!from || day < *from) && day >= first && day <= last && !readRows(day, day))
      return std::nullopt;

  // Each dirty day's groups, and the reach of their conversions.
  const std::string expense(toText(CategoryKind::expense));
  std::map<std::string, std::pair<UnconvertedGroups, __int128>, std::less<>> grouped;
  CurrencyRollup::Reach reach;
  for (const std::string& day : dirty) {
    auto& parts = grouped[day];
    UnconvertedGroups& groups = parts.first;
    __int128& sizes = parts.second;
    const bool spends = anyHolds(spending, day), sums = anyHolds(summaries, day);
    auto add = [&](std::string_view categoryID, std::string_view currency, std::int64_t amount,
                   std::int64_t magnitude, std::int64_t entries) {
      auto category = categories.find(categoryID);
      // An entry of an unknown category is skipped, its size included; a known category whose kind
      // is not text ends the whole read with none.
      if (category == categories.end()) return true;
      if (!category->second.kindIsText) return false;
      sizes += magnitude;
      auto group = [&](bool ofKind, std::string_view key) {
        Unconverted& raw = groups[{ofKind, std::string(key), std::string(currency)}];
        raw.total += amount;
        raw.entries += entries;
      };
      if (spends && category->second.kind == expense) group(false, categoryID);
      // Categories of one kind share a group per currency, so their amounts are added first and
      // converted once.
      if (sums) group(true, category->second.kind);
      return true;
    };
    if (auto found = rows.find(day); found != rows.end())
      for (const OtherDaysMemo::Row& row : found->second)
        if (!add(row.categoryID, row.currency, row.total, row.magnitude, row.entries))
          return std::nullopt;
    // `moved` is sorted by day first, so a binary search finds the day's run and the loop ends at
    // the next day.
    for (auto m = std::partition_point(moved.begin(), moved.end(),
                                       [&](const Moved& x) { return x.day < day; });
         m != moved.end() && m->day == day; ++m)
      if (!add(m->categoryID, m->currency, m->amount, m->magnitude, m->entries))
        return std::nullopt;
    std::optional<CalendarDate> date;
    for (const auto& [key, raw] : groups) {
      // Moved entries can cancel a row: 1 entry of 900 and a moved -1 entry of -900 leave none,
      // and the group counts neither as converted nor as lacking a rate.
      if (raw.entries == 0) continue;
      // Comes before the base is skipped, so the narrowing cast in the second pass is in range for
      // base amounts too.
      if (raw.total > INT64_MAX || raw.total < INT64_MIN) return std::nullopt;
      const CurrencyCode currency(std::get<2>(key));
      if (currency == base) continue;
      if (!date) date = CalendarDate::fromISOString(day);
      if (!date) throw CofferDBError(CofferDBError::CorruptRow{"category", day, "date"});
      reach.include(currency, *date);
    }
  }
  const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);

  for (auto& [day, parts] : grouped) {
    auto& [groups, sizes] = parts;
    ConvertedDay made;
    made.sizes = sizes;
    const std::optional<CalendarDate> date = CalendarDate::fromISOString(day);
    for (const auto& [key, raw] : groups) {
      if (raw.entries == 0) continue;
      const CurrencyCode currency(std::get<2>(key));
      // A fresh accumulator per group, so an empty `unconvertible` afterwards means that this
      // group was converted.
      CurrencyRollup::Accumulator converted;
      rollup.add(Money(static_cast<std::int64_t>(raw.total), currency),
                 currency == base ? std::nullopt : date, converted);
      made.items.push_back({std::get<0>(key), std::get<1>(key), currency.code(),
                            converted.minorUnits, converted.unconvertible.empty()});
    }
    if (auto old = state->days.find(day); old != state->days.end()) {
      // The old parts leave the figures before the new ones enter: a day kept at 900 and now worth
      // 950 goes down by 900, then up by 950.
      state->applyDay(day, old->second, -1);
      state->days.erase(old);
    }
    state->applyDay(day, made, 1);
    // A day with sizes but no groups is kept as well, since its sizes have to be taken back later.
    if (!made.items.empty() || made.sizes != 0) state->days.emplace(day, std::move(made));
  }
  state->moved = std::move(moved);
  state->settled = std::max(state->settled, ticket.settled);

  Figures out = state->figures;
  std::lock_guard guard(lock_);
  // A later read kept its state meanwhile.
  auto other = std::find_if(kept_.begin(), kept_.end(), same);
  if (other != kept_.end()) {
    // The other state is at least as new, so it stays and this one is dropped; `out` still answers
    // this read.
    if ((*other)->settled >= state->settled) return out;
    kept_.erase(other);
  }
  if (kept_.size() == kKept) kept_.erase(kept_.begin());
  kept_.push_back(std::move(state));
  return out;
}

}  // namespace coffer::detail
