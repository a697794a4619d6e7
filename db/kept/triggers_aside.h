// Triggers on entries and transactions set aside for a bulk write: dropped
// inside the write's transaction and made again from their stored text, so
// a rollback brings them back with everything else and no other write runs
// without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/connection.h"

namespace coffer {

class TriggersAside {
 public:
  // Triggers as stored, in the schema's order.
  struct Found {
    std::vector<std::string> names;
    std::vector<std::string> texts;
  };

  explicit TriggersAside(Connection& db) : db_(db) {}
  TriggersAside(const TriggersAside&) = delete;
  TriggersAside& operator=(const TriggersAside&) = delete;
  // Makes the triggers again if they are still aside.
  ~TriggersAside();

  // The triggers `names`, when all are stored; nothing otherwise.
  std::optional<Found> find(const std::vector<std::string_view>& names);
  // Drops them, keeping their texts.
  void drop(Found found);
  // find, then drop; false (and nothing dropped) when not all are stored.
  bool setAside(const std::vector<std::string_view>& names);
  // Makes them again; nothing when none is aside.
  void restore();
  // How many are aside.
  std::size_t size() const { return stored_.size(); }

 private:
  Connection& db_;
  std::vector<std::string> stored_;
};

// Whether sync records changes now: the condition every sync trigger has.
bool syncRecords(Connection& db);

// The count that `sql`, a statement of one parameter (a rowid), gives for
// `rowid`; 0 when it gives no row. The bulk paths count the rows written
// past a mark with it.
std::int64_t countAbove(Connection& db, const char* sql, std::int64_t rowid);

// Whether every trigger of `names` is stored: a kept table is trusted only
// while all of those that keep it are.
bool triggersStored(Connection& db, const std::vector<std::string_view>& names);

// Whether the stored trigger `name` records nothing while sync records
// nothing: its condition is the sync's alone or with more after AND. False
// when it is not stored.
bool firesOnlyWhileSyncRecords(TriggersAside& triggers, std::string_view name);

}  // namespace coffer
