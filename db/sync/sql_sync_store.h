// The database side of sync for one space: the switch that turns it on and
// off, and the outbox of local changes waiting to be sent. Everything lives
// in the space's sync tables; the store keeps only a cache of the synced
// tables' column lists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/support/error.h"
#include "db/access/app_database.h"
#include "db/sync/sync_payload.h"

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
  // A ledger transaction written by a change does not balance.
  struct Inconsistent {
    static constexpr const char* description = "unbalanced transaction";
    bool operator==(const Inconsistent&) const = default;
  };
};

class SqlSyncStore {
 public:
  // The payload format this store writes.
  static constexpr std::int64_t schemaVersion = 38;
  // The record type of attachment files; no table of its own.
  static constexpr const char* fileRecordType = "attachmentFile";

  class Failure final : public CaseError<SqlSyncStoreFailureCases::UnknownType,
                                         SqlSyncStoreFailureCases::UnknownTable,
                                         SqlSyncStoreFailureCases::Inconsistent>,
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

  // An attachment whose file is to be sent.
  struct FileToSend {
    std::string id;
    std::string fileName;
    bool operator==(const FileToSend&) const = default;
  };
  // The next file uploads and the cloud files of deleted attachments.
  struct FileWork {
    std::vector<FileToSend> toSend;
    std::vector<std::string> toDelete;
    bool operator==(const FileWork&) const = default;
  };
  static constexpr std::int64_t fileBatchLimit = 20;
  // How long a file found missing on disk waits before it is offered again.
  static constexpr std::int64_t missingFileRetrySeconds = 86400;

  // One outbox entry as the engine sends it: the record's content (none
  // when its main row is gone) and the entry's stamp when it was read.
  struct Outgoing {
    std::optional<SyncPayload> payload;
    std::optional<std::string> noted;
    bool operator==(const Outgoing&) const = default;
  };

  // What one apply did with its changes.
  struct Outcome {
    std::int64_t applied = 0;
    std::int64_t parked = 0;
    std::int64_t refused = 0;
    std::int64_t keptLocal = 0;
    bool operator==(const Outcome&) const = default;
  };

  explicit SqlSyncStore(AppDatabase database);

  bool isEnabled() const;
  // Whether any synced table holds a row.
  bool hasSyncedRows() const;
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
  // Queues the record to be sent again when its main row is here (the
  // cloud's copy cannot be read); false when it is not.
  bool queueAgainIfHeld(const std::string& recordType, const std::string& recordID) const;

  // What the cloud accepted of one record: the server fields to keep for
  // its next save, and what it clears: its outbox entry while the entry's
  // stamp is still `noted` (a row record), or its file's state (a file
  // record). `recordType` empty clears nothing.
  struct SavedRecord {
    std::string fieldsKey;
    std::vector<std::uint8_t> fields;
    std::string recordType;
    std::string recordID;
    std::optional<std::string> noted;
    // The copy sent said the record was kept here: that is now told.
    bool wasKept = false;
    bool operator==(const SavedRecord&) const = default;
  };
  // The bookkeeping of a batch of saved records, in one transaction.
  void noteSaved(const std::vector<SavedRecord>& saved) const;
  // Stores every value under its key, in one transaction.
  void setStates(
      const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& values) const;

  // The bytes stored under `key`, or none.
  std::optional<std::vector<std::uint8_t>> stateValue(const std::string& key) const;
  void setState(const std::vector<std::uint8_t>& value, const std::string& key) const;

  // Promotes waiting files whose attachment arrived to held, then lists the
  // oldest files not yet sent and the held files of deleted attachments.
  FileWork fileWork() const;
  // Every attachment whose file is held, oldest first.
  std::vector<FileToSend> heldFiles() const;
  // The file names of downloads still waiting for their attachment.
  std::set<std::string> waitingFileNames() const;
  std::optional<std::string> attachmentFileName(const std::string& id) const;
  void markFileHeld(const std::string& id) const;
  // The attachment's file is not on disk: it leaves the upload list until
  // `missingFileRetrySeconds` have passed.
  void markFileMissing(const std::string& id) const;
  // A downloaded file was stored under `fileName`: held when its attachment
  // exists, else waiting for it.
  void noteFetchedFile(const std::string& id, const std::string& fileName) const;
  void forgetFile(const std::string& id) const;

  // The record's content and its outbox stamp, read together. Failure
  // UnknownType for a name the catalogue does not hold.
  Outgoing outgoing(const std::string& recordType, const std::string& recordID) const;

  // Writes a batch of changes from the cloud in one transaction; changes
  // that cannot be written yet are parked and retried by every later apply.
  // `states` are stored in the same transaction, before the changes.
  Outcome apply(
      const std::vector<SyncChange>& changes,
      const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& states = {}) const;
  // Once every change of the cloud has been read: a parked deletion that
  // rows here still refer to is given up, and its row queued to be sent
  // again, so the devices that deleted it get it back. Gives how many.
  std::int64_t keepRowsStillReferenced() const;
  // The number of refused changes kept for inspection.
  std::int64_t refusedCount() const;

 private:
  AppDatabase database;
  std::shared_ptr<detail::SyncColumnCache> columns;
};

}  // namespace coffer
