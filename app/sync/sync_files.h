// The attachment files of sync, seen from the engine's owner: which file
// uploads and deletions a space has, the record of one file to send, a
// fetched file to store, and the staged uploads. The sealed-file transfer
// implements it; without one, sync carries rows only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ledger/ledger_space.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "platform/cloud_backend.h"

namespace coffer {

class SyncEngine;

class SyncFiles {
 public:
  // A space's database: the open one, one opened before, or a newly opened
  // one; none when it cannot be had.
  using DatabaseOf = std::function<std::optional<AppDatabase>(const Uuid&)>;

  virtual ~SyncFiles() = default;

  // Adds the space's file uploads and deletions to the engine's pending
  // changes (record names "attachmentFile." and the attachment id). Never
  // fails; an unreadable database is logged.
  virtual void queueFileWork(const Uuid& spaceID, const AppDatabase& database,
                             SyncEngine& engine) = 0;
  // The file record to save (its sealed file and key), or none when there is
  // nothing to send.
  virtual std::optional<CloudRecord> sealFile(const CloudRecordID& id,
                                              const std::string& attachmentID, const Uuid& spaceID,
                                              const AppDatabase& database) = 0;
  // Stores the file of a fetched file record; never fails.
  virtual void openFile(const CloudRecord& record, const std::string& attachmentID,
                        const Uuid& spaceID, const AppDatabase& database) = 0;
  // The server already holds a file for the attachment: it is kept as held.
  virtual void acceptServerFile(const CloudRecord& serverRecord, const std::string& attachmentID,
                                const AppDatabase& database) = 0;
  // Removes the staged upload of a sent or failed record; never fails.
  virtual void removeStagedFile(const CloudRecord& record) = 0;
  // Fetches the files the cloud holds and the spaces' folders lack.
  virtual void fetchMissingFiles(const std::vector<LedgerSpace>& spaces, CloudBackend& backend,
                                 const DatabaseOf& databaseOf) = 0;
  virtual void removeUploadsFolder() = 0;
};

}  // namespace coffer
