// The order shared by every reminder planner: soonest first, then by id,
// cut to the number of requests the planner may make.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace coffer::detail {

template <class Plan>
void keepSoonest(std::vector<Plan>& plans, std::int64_t limit) {
  std::stable_sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) {
    if (a.fireDate != b.fireDate) return a.fireDate < b.fireDate;
    return a.id() < b.id();
  });
  const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(limit, 0));
  if (plans.size() > kept) plans.resize(kept);
}

}  // namespace coffer::detail
