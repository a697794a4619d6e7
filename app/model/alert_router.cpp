/*
 * Decides which sheet or window shows a failure by comparing each candidate with the end of the
 * list of hosts on screen.
 */
#include "app/model/alert_router.h"

#include <algorithm>

namespace coffer {

bool AlertRouter::presents(const std::vector<Uuid>& hosts, bool failureSet,
                           const std::optional<Uuid>& host, WindowActivity activity) noexcept {
  if (activity == WindowActivity::inactive) return false;
  // With hosts {A, B}, B owns the alert, while A and a window (no host) do not; once the list is
  // empty, only a window does.
  const bool owns = host ? !hosts.empty() && hosts.back() == *host : hosts.empty();
  return owns && failureSet;
}

std::optional<std::size_t> AlertRouter::presenter(
    const std::vector<Uuid>& hosts, bool failureSet,
    const std::vector<Candidate>& candidates) noexcept {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (presents(hosts, failureSet, candidates[i].host, candidates[i].activity)) return i;
  }
  return std::nullopt;
}

std::vector<Uuid> AlertRouter::appeared(std::vector<Uuid> hosts, const Uuid& host) {
  hosts.push_back(host);
  return hosts;
}

std::vector<Uuid> AlertRouter::disappeared(std::vector<Uuid> hosts, const Uuid& host) {
  std::erase(hosts, host);
  return hosts;
}

}  // namespace coffer
