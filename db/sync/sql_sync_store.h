// The database side of sync for one space: the switch that turns it on and
// off, and the outbox of local changes waiting to be sent. Everything lives
// in the space's sync tables; the store keeps only a cache of the synced
// tables' column lists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/support/error.h"
#include "db/access/app_database.h"

namespace coffer {

namespace detail {
class SyncColumnCache;
}

struct SqlSyncStoreFailureCases {
  // A record type name the catalogue does not hold.
  struct UnknownType {
    static constexpr const char* description = "unknown sync record type";
    std::string name;
    bool operator==(const UnknownType&) const = default;
  };
  // A table that is neither a record type's main table nor one of its
  // children.
  struct UnknownTable {
    static constexpr const char* description = "table does not sync";
    std::string name;
    bool operator==(const UnknownTable&) const = default;
  };
};

class SqlSyncStore {
 public:
  // The payload format this store writes.
  static constexpr std::int64_t schemaVersion = 38;
  // The record type of attachment files; no table of its own.
  static constexpr const char* fileRecordType = "attachmentFile";

  class Failure final : public CaseError<SqlSyncStoreFailureCases::UnknownType,
                                         SqlSyncStoreFailureCases::UnknownTable>,
                        public SqlSyncStoreFailureCases {
   public:
    using CaseError::CaseError;
  };

  // One foreign key that points at a table.
  struct Reference {
    std::string table;
    std::string column;
    bool operator==(const Reference&) const = default;
  };

  // A record waiting in the outbox.
  struct PendingChange {
    std::string recordType;
    std::string recordID;
    bool isDeletion = false;
    bool operator==(const PendingChange&) const = default;
  };

  explicit SqlSyncStore(AppDatabase database);

  bool isEnabled() const;
  // Turns sync on; with `seedOutbox`, every row of every record type that
  // has no outbox row yet gets one (existing rows keep their stamp).
  void enable(bool seedOutbox) const;
  // Turns sync off and forgets the outbox, the state and parked changes.
  void turnOff() const;
  // Empties every synced table and the sync tables, leaving sync on, ready
  // for a full download. Nothing is queued.
  void eraseSyncedData() const;
  // Forgets the noted record fields and file states and queues every row
  // again, in one transaction.
  void requeueEverything() const;
  // The oldest `limit` outbox rows.
  std::vector<PendingChange> pendingChanges(std::int64_t limit) const;
  // Removes the outbox row when its stamp is still `noted`; nothing when
  // `noted` is none.
  void markSent(const std::string& recordType, const std::string& recordID,
                const std::optional<std::string>& noted) const;
  // Removes the outbox row only while it is a deletion.
  void dropSentDeletion(const std::string& recordType, const std::string& recordID) const;

 private:
  AppDatabase database;
  std::shared_ptr<detail::SyncColumnCache> columns;
};

}  // namespace coffer
