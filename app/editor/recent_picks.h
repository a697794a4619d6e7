// The accounts and payees the editor's pickers offer first: the ledger's
// most recently used ones (latest transaction date, then number of
// transactions, then identifier), at most three of each, read once when the
// editor opens. Deleted transactions, deleted or archived accounts and
// deleted payees do not count.
#pragma once

#include <QFuture>
#include <vector>

#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

struct RecentPicks {
  static constexpr int kLimit = 3;
  std::vector<Uuid> accounts;
  std::vector<Uuid> payees;
  friend bool operator==(const RecentPicks&, const RecentPicks&) = default;
};

// Read on the app model's pool (continue on this thread with `then`). Empty without
// an open ledger; a failed read is logged by its error's type and gives
// empty picks too, since they only order the pickers' choices.
QFuture<RecentPicks> loadRecentPicks(CofferStore& store);

}  // namespace coffer
