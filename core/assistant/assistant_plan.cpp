/*
 * Defines equality for a plan and hashing for a plan and its interpretation. Both hashes mix one
 * field after another, and the plan's takes in its interpretation's as a single value.
 */
#include "core/assistant/assistant_plan.h"

#include "core/assistant/assistant_internal.h"

namespace coffer {

// Written out because `figure` compares by canonical equivalence, matching mixText in the hash. A
// new field belongs here first: hashing one that is not compared would let equal plans hash
// differently.
bool operator==(const AssistantPlan& a, const AssistantPlan& b) {
  return a.function == b.function && detail::sameText(a.figure, b.figure) &&
         a.request == b.request && a.query == b.query && a.previous == b.previous &&
         a.top == b.top && a.smallestFirst == b.smallestFirst &&
         a.interpretation == b.interpretation;
}

}  // namespace coffer

std::size_t std::hash<coffer::AssistantInterpretation>::operator()(
    const coffer::AssistantInterpretation& i) const {
  using namespace coffer;
  std::size_t h = 0;
  detail::mixCase(h, i.subject);
  detail::mixValue(h, i.window);
  detail::mixValue(h, i.earliest);
  detail::mixValue(h, i.latest);
  detail::mixValue(h, i.previousEarliest);
  detail::mixValue(h, i.previousLatest);
  detail::mixCase(h, i.dimension);
  detail::mixCase(h, i.statistic);
  hashing::mix(h, hashing::ofRange(i.filters));
  // The set iterates in ascending order, so the order in which days were inserted does not affect
  // the hash.
  hashing::mix(h, hashing::ofRange(i.weekdays));
  detail::mixValue(h, i.minimumAmount);
  detail::mixValue(h, i.maximumAmount);
  // Spelled out because the value is hashed by its raw name through mixCase, which takes no
  // optional.
  hashing::mix(h, i.unit ? 1 : 0);
  if (i.unit) detail::mixCase(h, *i.unit);
  hashing::mix(h, hashing::ofRange(i.assumed));
  return h;
}

std::size_t std::hash<coffer::AssistantPlan>::operator()(const coffer::AssistantPlan& p) const {
  using namespace coffer;
  std::size_t h = 0;
  detail::mixCase(h, p.function);
  detail::mixText(h, p.figure);
  detail::mixValue(h, p.request);
  detail::mixValue(h, p.query);
  detail::mixValue(h, p.previous);
  detail::mixValue(h, p.top);
  detail::mixValue(h, p.smallestFirst);
  detail::mixValue(h, p.interpretation);
  return h;
}
