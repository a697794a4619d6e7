/*
 * Compares this month's spending per category, up to today, with the median of earlier months cut
 * at the same day. One routine serves both public loads: it builds the date ranges, reads them
 * together or one by one, optionally rolls categories up into their top-level families, and then
 * lines up each current row with the counted months. Currencies that could not be converted are
 * gathered from the reads along the way and handed over with the result.
 */
#include "services/reports/category_pace_loader.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/money/dated_money.h"
#include "core/statistics/statistics.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_category_repository.h"

namespace coffer {
namespace {

// An earlier month that had expenses: the last day its spending is counted to, and its totals by
// category or family id. An id missing from the totals means nothing was spent there.
struct CountedMonth {
  CalendarDate cut;
  std::unordered_map<Uuid, Money> totals;
};

void categoryPaceAddAll(CurrencyCodeSet& into, const CurrencyCodeSet& from) {
  into.insert(from.begin(), from.end());
}

// The pace, and the month's figures of `merchants` when asked.
CategoryPaceLoader::WithMonth paceOf(const CategoryPaceLoader& loader, const CalendarDate& today,
                                     const CurrencyCode& currency, bool byFamily,
                                     const std::optional<std::size_t>& merchantLimit) {
  using Families = CategoryPaceLoader::Families;
  constexpr std::int64_t monthsBack = CategoryPaceLoader::monthsBack;
  // Holding the shared pointer keeps the repository alive for the whole function, also when it is
  // made here because the loader has none.
  const std::shared_ptr<SqlReportRepository> held =
      loader.reports ? loader.reports : std::make_shared<SqlReportRepository>(loader.database);
  SqlReportRepository& reports = *held;
  YearMonth month = YearMonth::of(today);
  CurrencyCodeSet unconvertible;
  std::optional<Families> families;
  if (byFamily) families = loader.familyRoots();

  // This month so far, then each earlier month's cut at today's day; and
  // each earlier month whole.
  std::vector<std::pair<CalendarDate, CalendarDate>> cuts{{month.firstDay(), today}}, wholes;
  // The two lists are offset by one: cuts[0] is the current month, so cuts[k] and wholes[k - 1]
  // are the same earlier month. The day is capped at the month's last: on 31 March, February is
  // cut at its 28th or 29th.
  for (std::int64_t k = 1; k <= monthsBack; ++k) {
    YearMonth earlier = month.addingMonths(-k);
    CalendarDate last = earlier.lastDay();
    cuts.push_back(
        {earlier.firstDay(), {earlier.year, earlier.month, std::min(today.day, last.day)}});
    wholes.push_back({earlier.firstDay(), last});
  }
  // All in one read where it gives what the reads one by one would; the
  // month so far's summary and merchants along when asked.
  std::vector<std::pair<CalendarDate, CalendarDate>> summaries = wholes;
  std::optional<SqlReportRepository::MerchantsAsked> merchants;
  if (merchantLimit) {
    // Appended last, so the whole months keep their indexes and this summary can be taken from the
    // back.
    summaries.push_back(cuts.front());
    merchants = {cuts.front(), *merchantLimit};
  }
  auto together = reports.spendingAndSummaries(cuts, summaries, currency, merchants);
  // The combined result is moved out, so each index may be asked for only once. Without a combined
  // result, each call is a read of its own.
  auto spendingIn = [&](std::size_t i) {
    return together ? std::move(together->spending[i])
                    : reports.spendingByCategory(cuts[i].first, cuts[i].second, currency);
  };
  auto summaryOf = [&](std::size_t i) {
    return together ? std::move(together->summaries[i])
                    : reports.periodSummary(wholes[i].first, wholes[i].second, currency);
  };

  auto current = spendingIn(0);
  categoryPaceAddAll(unconvertible, current.unconvertible);
  std::vector<CategorySpend> rows;
  // Only positive totals get a line; a category at zero or below this month is left out even if
  // earlier months spent on it.
  for (CategorySpend& row : CategoryPaceLoader::rollUp(current.value, families, currency))
    if (row.total.minorUnits >= 1) rows.push_back(std::move(row));

  std::vector<CountedMonth> counted;
  for (std::size_t k = 1; k <= wholes.size(); ++k) {
    auto whole = summaryOf(k - 1);
    categoryPaceAddAll(unconvertible, whole.unconvertible);
    // A month with no expense at all is not counted, since its zeros would pull every median down.
    // Its currencies are already noted, and its cut is not used.
    if (whole.value.expense.minorUnits == 0) continue;
    auto spending = spendingIn(k);
    categoryPaceAddAll(unconvertible, spending.unconvertible);
    CountedMonth record{cuts[k].second, {}};
    for (const CategorySpend& row : CategoryPaceLoader::rollUp(spending.value, families, currency))
      record.totals.emplace(row.categoryID, row.total);
    counted.push_back(std::move(record));
  }

  CategoryPace pace{{}, month, today.day, std::move(unconvertible)};
  for (const CategorySpend& row : rows) {
    std::vector<Sighting> sightings;
    for (const CountedMonth& m : counted) {
      auto found = m.totals.find(row.categoryID);
      // A counted month without this category enters as zero rather than being skipped: 40,
      // nothing and 60 have the median 40, where skipping would give 50.
      sightings.push_back({found == m.totals.end() ? Money::zero(currency) : found->second, m.cut});
    }
    pace.lines.push_back({row.categoryID, row.name, row.colorIndex, row.total,
                          Statistics(sightings, currency).median(CategoryPaceLoader::needed)});
  }
  // Stable, so lines with equal spending keep the order the rows came in.
  std::stable_sort(pace.lines.begin(), pace.lines.end(), [](const auto& a, const auto& b) {
    return a.spent.minorUnits > b.spent.minorUnits;
  });
  CategoryPaceLoader::WithMonth out{std::move(pace), std::nullopt, std::nullopt};
  // Summary and merchants come only from the combined read. When it gave nothing they stay empty
  // even though they were asked for, so a caller has to handle their absence.
  if (together && merchantLimit) {
    out.summary = std::move(together->summaries.back());
    out.merchants = std::move(together->merchants);
  }
  return out;
}

}  // namespace

CategoryPace CategoryPaceLoader::load(const CalendarDate& today, const CurrencyCode& currency,
                                      bool byFamily) const {
  return paceOf(*this, today, currency, byFamily, std::nullopt).pace;
}

CategoryPaceLoader::WithMonth CategoryPaceLoader::loadWithMonth(const CalendarDate& today,
                                                                const CurrencyCode& currency,
                                                                bool byFamily,
                                                                std::size_t merchantLimit) const {
  return paceOf(*this, today, currency, byFamily, merchantLimit);
}

CategoryPaceLoader::Families CategoryPaceLoader::familyRoots() const {
  std::vector<Category> categories = SqlCategoryRepository(database).categories(true);
  std::unordered_map<Uuid, Category> all;
  for (const Category& category : categories) all.emplace(category.id, category);
  Families families;
  // Each category maps to its topmost ancestor, and one without a parent maps to itself.
  for (const Category& category : categories) families.emplace(category.id, root(category, all));
  return families;
}

Category CategoryPaceLoader::root(const Category& category,
                                  const std::unordered_map<Uuid, Category>& all) {
  // The visited ids end the climb when parents form a loop: with A under B and B under A, starting
  // from A stops at B. A parent that is not in the map ends it too, and the last category reached
  // counts as the top.
  std::set<Uuid> visited{category.id};
  const Category* current = &category;
  while (current->parentID) {
    auto parent = all.find(*current->parentID);
    if (parent == all.end() || visited.count(parent->first)) break;
    visited.insert(parent->first);
    current = &parent->second;
  }
  return *current;
}

std::vector<CategorySpend> CategoryPaceLoader::rollUp(const std::vector<CategorySpend>& rows,
                                                      const std::optional<Families>& families,
                                                      const CurrencyCode& currency) {
  // Without families the rows pass through unchanged, in the order given.
  if (!families) return rows;
  struct Family {
    Uuid id;
    std::optional<Category> top;
    std::optional<std::string> ownName;
    std::int64_t colorIndex = 0;
    Money total;
  };
  std::vector<Family> found;
  std::unordered_map<Uuid, std::size_t> position;
  for (const CategorySpend& row : rows) {
    auto entry = families->find(row.categoryID);
    // A category the map does not know forms a family of its own, under its own id.
    Uuid id = entry == families->end() ? row.categoryID : entry->second.id;
    // Maps the id to an index in the vector, because growing the vector would invalidate pointers
    // to its elements. The size before the push is the new family's index.
    auto [at, added] = position.try_emplace(id, found.size());
    if (added) {
      // The colour is that of the first row met in the family, which need not be the top
      // category's.
      found.push_back({id, std::nullopt, std::nullopt, row.colorIndex, Money::zero(currency)});
      if (entry != families->end()) found.back().top = entry->second;
    }
    Family& family = found[at->second];
    if (!family.ownName && row.categoryID == id) family.ownName = row.name;
    family.total = family.total.adding(row.total);
  }
  std::vector<CategorySpend> result;
  for (const Family& family : found) {
    // The row's own name serves only a family whose category the map did not know.
    std::string name = family.top ? family.top->name : family.ownName.value_or("");
    result.push_back({family.id, std::move(name), family.colorIndex, family.total});
  }
  // Adding up can change the ranking of the incoming rows, so the families are sorted anew,
  // largest first; equal totals keep first-met order.
  std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
    return a.total.minorUnits > b.total.minorUnits;
  });
  return result;
}

}  // namespace coffer
