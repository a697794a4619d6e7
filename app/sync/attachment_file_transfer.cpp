// Which attachment files move: a space's uploads and deletions become
// pending changes, the server's copy is accepted on a collision, and the
// held files missing on disk are fetched when the engine starts.
#include <exception>
#include <set>

#include "app/sync/cloud_sync_internal.h"
#include "app/sync/sealed_sync_files.h"
#include "app/sync/sync_engine.h"
#include "db/sync/sql_sync_store.h"
#include "services/receipts/attachment_store.h"
#include "services/spaces/space_book.h"

namespace coffer {

namespace fs = std::filesystem;

namespace file_transfer_detail {

// Only the file name is filled in before the store is asked, so a caller that knows just the name
// needs no full attachment row.
bool fileOnDisk(const AttachmentStore& files, const std::string& fileName) {
  TransactionAttachment attachment;
  attachment.fileName = fileName;
  return files.fileExists(attachment);
}

}  // namespace file_transfer_detail

using cloud_sync_detail::logSyncError;
using file_transfer_detail::fileOnDisk;

// Gathers uploads over several passes, then deletions, and adds them in one call. Say the first
// read gives A and B, and A is not on disk: B is queued, A is marked missing, and the next pass
// reads again. There `seen` skips B, and a row C that now comes up gets its turn. The loop ends
// with a pass that set nothing aside, or at kMostFileWorkPasses.
void SealedSyncFiles::queueFileWork(const Uuid& spaceID, const AppDatabase& database,
                                    SyncEngine& engine) {
  const auto folder = attachmentsFolder(spaceID);
  if (!folder) return;
  const SqlSyncStore store(database);
  const AttachmentStore files(*folder);
  std::vector<PendingRecordZoneChange> uploads;
  std::vector<PendingRecordZoneChange> deletions;
  std::set<std::string> seen;
  // A row whose file is not on disk is set aside for a while, and the work
  // is read again, so it does not keep the rows after it from their turn.
  for (int pass = 0; pass < kMostFileWorkPasses; ++pass) {
    SqlSyncStore::FileWork work;
    try {
      work = store.fileWork();
    } catch (const std::exception& error) {
      logSyncError("file work unreadable: ", errorTypeName(error));
      // With nothing gathered yet there is nothing to hand over. A later pass that fails only ends
      // the reading, and what earlier passes gathered is still queued.
      if (pass == 0) return;
      break;
    }
    bool setAside = false;
    for (const auto& file : work.toSend) {
      if (!seen.insert(file.id).second) continue;
      if (fileOnDisk(files, file.fileName)) {
        uploads.push_back(PendingRecordZoneChange::save(fileRecordID(spaceID, file.id)));
        continue;
      }
      try {
        store.markFileMissing(file.id);
        // Set only once the mark is stored: without the mark the next read could give the same
        // rows again, so another pass would gain nothing.
        setAside = true;
      } catch (const std::exception& error) {
        logSyncError("file not set aside: ", file.id + " " + errorTypeName(error));
      }
    }
    // Later passes read the same work again and `seen` covers uploads only, so taking deletions
    // from each pass would list them twice.
    if (pass == 0)
      for (const auto& id : work.toDelete)
        deletions.push_back(PendingRecordZoneChange::remove(fileRecordID(spaceID, id)));
    if (!setAside) break;
  }
  uploads.insert(uploads.end(), deletions.begin(), deletions.end());
  std::vector<PendingRecordZoneChange> added;
  // This runs again while earlier work may still wait, so changes the engine already holds are
  // left out.
  for (auto& change : uploads)
    if (!engine.state().isPending(change)) added.push_back(std::move(change));
  if (!added.empty()) engine.state().add(added);
}

// Two independent steps: failing to keep the server's fields is dropped without a log line, and
// the file is still marked held.
void SealedSyncFiles::acceptServerFile(const CloudRecord& serverRecord,
                                       const std::string& attachmentID,
                                       const AppDatabase& database) {
  const SqlSyncStore store(database);
  if (const auto fields = cloud_sync_detail::archivedFields(serverRecord)) {
    try {
      store.setState(*fields, cloud_sync_detail::fieldsKey(serverRecord.id.recordName));
    } catch (const std::exception&) {
    }
  }
  try {
    store.markFileHeld(attachmentID);
  } catch (const std::exception&) {
    logSyncError("file not marked held: ", attachmentID);
  }
}

void SealedSyncFiles::fetchMissingFiles(const std::vector<LedgerSpace>& spaces,
                                        CloudBackend& backend, const DatabaseOf& databaseOf) {
  for (const auto& space : spaces) {
    const auto database = databaseOf(space.id);
    if (!database) continue;
    const auto folder = attachmentsFolder(space.id);
    if (!folder) continue;
    const SqlSyncStore store(*database);
    std::vector<SqlSyncStore::FileToSend> held;
    try {
      held = store.heldFiles();
    } catch (const std::exception&) {
      logSyncError("held files unreadable", "");
      continue;
    }
    const AttachmentStore files(*folder);
    std::vector<CloudRecordID> missing;
    for (const auto& file : held)
      if (!fileOnDisk(files, file.fileName)) missing.push_back(fileRecordID(space.id, file.id));
    // Asks in slices of at most kFetchBatch. Were that 100, 250 missing files would go as 0–100,
    // 100–200 and 200–250. A slice that fails is logged and the next one is still asked for.
    for (std::size_t start = 0; start < missing.size(); start += kFetchBatch) {
      const std::size_t end = std::min(missing.size(), start + kFetchBatch);
      std::vector<std::optional<CloudRecord>> answered;
      try {
        answered = backend.fetchRecords({missing.begin() + start, missing.begin() + end});
      } catch (const std::exception& error) {
        logSyncError("missing files not fetched: ", errorTypeName(error));
        continue;
      }
      for (const auto& record : answered) {
        // An empty answer, or a record name that does not split into its parts, is skipped without
        // stopping the rest of the slice.
        if (!record) continue;
        const auto parts = cloud_sync_detail::splitRecordName(record->id.recordName);
        if (!parts) continue;
        openFile(*record, parts->second, space.id, *database);
      }
    }
  }
}

}  // namespace coffer
