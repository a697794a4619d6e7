// GroupKey::narrowedFilter: the group identifiers the grouping repository
// gives, read back into filter clauses.
#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/reports/grouped_query.h"

namespace coffer {

namespace {

// Cuts the month to the part that lies inside the filter's own window, so listing one group never
// reaches past the period of the question. The window is first resolved against today, then each
// bound is tightened: a window from 10 March to 20 April with the month April gives 1 to 20 April.
// An open side leaves the month's own edge in place. The result replaces the window with two fixed
// dates.
void narrowToMonth(TransactionFilter& filter, const YearMonth& month, const CalendarDate& today) {
  const DateRange range = filter.dates.range(today);
  CalendarDate first = month.firstDay();
  CalendarDate last = month.lastDay();
  if (range.first) first = std::max(first, *range.first);
  if (range.last) last = std::min(last, *range.last);
  filter.dates = DateWindow::between(first, last);
}

// The whole text has to be a number: "3" gives 3, while "", "3a", " 3", "+3" and a value too large
// for 64 bits give nothing.
std::optional<std::int64_t> decimalInteger(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Takes the filter by value, so the query it came from stays as it was and the changed copy is
// returned.
TransactionFilter narrowed(TransactionFilter filter, GroupDimension dimension,
                           const std::string& id, const CalendarDate& today) {
  using D = GroupDimension;
  // A UUID is tried first because it settles the matter by itself; the fixed words, months and
  // numbers below are read only when the text is not one.
  if (std::optional<Uuid> uuid = Uuid::parse(id)) {
    switch (dimension) {
      case D::category:
        filter.categoryIDs = {*uuid};
        break;
      case D::payee:
        filter.payeeIDs = {*uuid};
        break;
      case D::account:
        filter.accountIDs = {*uuid};
        break;
      case D::tag:
        filter.tagIDs = {*uuid};
        break;
      case D::product:
        filter.productIDs = {*uuid};
        break;
      case D::commitment:
        filter.scheduleIDs = {*uuid};
        break;
      // These dimensions have no set of identifiers to replace, so a UUID leaves the filter as it
      // is.
      case D::none:
      case D::month:
      case D::recurrence:
      case D::weekday:
        break;
    }
    return filter;
  }
  switch (dimension) {
    case D::category:
      // The set of chosen categories is left alone; only the mark for movements without one is
      // added.
      if (id == "-") filter.missing.insert(MissingDimension::category);
      break;
    case D::payee:
      if (id == "-") filter.missing.insert(MissingDimension::payee);
      break;
    case D::product:
      if (id == "-") filter.missing.insert(MissingDimension::product);
      break;
    case D::month:
      // A text that is no month leaves the window untouched.
      if (std::optional<YearMonth> month = YearMonth::fromISOString(id))
        narrowToMonth(filter, *month, today);
      break;
    case D::recurrence:
      filter.recurrence = recurrenceKindFromText(id);
      break;
    case D::weekday:
      if (std::optional<std::int64_t> day = decimalInteger(id)) filter.weekdays = {*day};
      break;
    // No "missing" mark is set for these, so "-" passes through without narrowing anything.
    case D::account:
    case D::tag:
    case D::commitment:
    case D::none:
      break;
  }
  return filter;
}

}  // namespace

// Movements and lines need one step, with the whole id. A derived universe needs two: for payees
// grouped by category, the outer id goes into the payee set and withinID then goes into the
// category set of the already narrowed filter.
TransactionFilter GroupKey::narrowedFilter(const GroupedQuery& query) const {
  const auto derivedFrom = basis(query.universe);
  if (!derivedFrom) return narrowed(query.filter, query.dimension, id, query.today);
  TransactionFilter filter = narrowed(query.filter, derivedFrom->second, outerID(), query.today);
  // Without an inner group the row stands for the whole outer group, and the first step is enough.
  if (query.dimension != GroupDimension::none && withinID)
    filter = narrowed(std::move(filter), query.dimension, *withinID, query.today);
  return filter;
}

}  // namespace coffer
