// Where a failed write is shown: of the sheets that carry an alert host
// (registered in the order they came on screen) and the windows' own alerts
// (no host), only the last sheet to appear may show it, or a window when no
// such sheet is open, and only while its window is frontmost. Plain rules
// over the app model's `alertHosts`, with no window in sight.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/support/uuid.h"

namespace coffer {

// A window's control-active state: key and active are frontmost.
enum class WindowActivity { key, active, inactive };

class AlertRouter {
 public:
  // One place an alert could show: a sheet's host, or a window's (none).
  struct Candidate {
    std::optional<Uuid> host;
    WindowActivity activity = WindowActivity::inactive;
  };

  // Whether this host shows the failure now: its window is frontmost, it
  // owns the alert (a window when no sheet host is registered, a sheet when
  // it is the last registered) and a failure is set.
  static bool presents(const std::vector<Uuid>& hosts, bool failureSet,
                       const std::optional<Uuid>& host, WindowActivity activity) noexcept;
  // The first candidate that shows it, if any.
  static std::optional<std::size_t> presenter(const std::vector<Uuid>& hosts, bool failureSet,
                                              const std::vector<Candidate>& candidates) noexcept;

  // The list after a host came on screen (at the end) or left it (every
  // entry equal to it removed, the others kept in order).
  static std::vector<Uuid> appeared(std::vector<Uuid> hosts, const Uuid& host);
  static std::vector<Uuid> disappeared(std::vector<Uuid> hosts, const Uuid& host);
};

}  // namespace coffer
