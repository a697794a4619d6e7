/*
 * Decides how many months a usual level is taken from, and turns each answer value of
 * movement_facts.h into a hash. Each hash hands the value's fields to hashFields in the order the
 * struct declares them, the same fields its defaulted == compares. A field added to a struct joins
 * the comparison by itself but has to be added here by hand.
 */
#include "core/assistant/movement_facts.h"

#include <algorithm>

#include "core/assistant/assistant_internal.h"

namespace coffer {

// Kinds other than aboveUsual have no usual level and get nothing. Asking for 1 month gives 3 and
// asking for 6 gives 6; zero or a negative number also gives 3. The type is spelt out for std::max
// because the literal 3 is an int.
std::optional<std::int64_t> AssistantChanges::usualMonthsFor(Kind kind, std::int64_t months) {
  if (kind != Kind::aboveUsual) return std::nullopt;
  return std::max<std::int64_t>(months, 3);
}

}  // namespace coffer

using coffer::detail::hashFields;

std::size_t std::hash<coffer::AssistantMovement>::operator()(
    const coffer::AssistantMovement& v) const {
  return hashFields(v.id, v.date, v.payeeID, v.payeeName, v.amount);
}
std::size_t std::hash<coffer::AssistantShare>::operator()(const coffer::AssistantShare& v) const {
  return hashFields(v.part, v.whole, v.basisPoints, v.ofIncome);
}
std::size_t std::hash<coffer::AssistantAmountRow>::operator()(
    const coffer::AssistantAmountRow& v) const {
  return hashFields(v.id, v.name, v.amount, v.n);
}
std::size_t std::hash<coffer::AssistantRate>::operator()(const coffer::AssistantRate& v) const {
  return hashFields(v.total, v.days, v.perDay, v.first, v.last, v.byCategory);
}
std::size_t std::hash<coffer::AssistantMonthAmount>::operator()(
    const coffer::AssistantMonthAmount& v) const {
  return hashFields(v.month, v.amount);
}
std::size_t std::hash<coffer::AssistantTypicalMonth>::operator()(
    const coffer::AssistantTypicalMonth& v) const {
  return hashFields(v.median, v.months);
}
std::size_t std::hash<coffer::AssistantDelta>::operator()(const coffer::AssistantDelta& v) const {
  return hashFields(v.key, v.current, v.previous, v.delta, v.n);
}
// The two enums go in as their text, so changing what toText returns for a kind or dimension
// changes the hash too.
std::size_t std::hash<coffer::AssistantChanges>::operator()(
    const coffer::AssistantChanges& v) const {
  return hashFields(coffer::toText(v.kind), coffer::toText(v.dimension), v.previousEarliest,
                    v.previousLatest, v.usualMonths, v.rows);
}
std::size_t std::hash<coffer::AssistantPlace>::operator()(const coffer::AssistantPlace& v) const {
  return hashFields(v.payeeID, v.name, v.date, v.n, v.total);
}
std::size_t std::hash<coffer::AssistantPlaces>::operator()(const coffer::AssistantPlaces& v) const {
  return hashFields(v.isNew, v.rows);
}
std::size_t std::hash<coffer::AssistantMovements>::operator()(
    const coffer::AssistantMovements& v) const {
  return hashFields(v.movements, v.n, v.text);
}
std::size_t std::hash<coffer::AssistantWhen>::operator()(const coffer::AssistantWhen& v) const {
  return hashFields(v.first, v.date, v.n, v.movement);
}
