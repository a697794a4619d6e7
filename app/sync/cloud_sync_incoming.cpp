// Changes fetched from the cloud reach their space's ledger, one zone at a
// time and one database write per zone; a space that cannot take them makes
// the engine start over once.
#include "app/sync/cloud_sync.h"
#include "app/sync/cloud_sync_internal.h"
#include "core/support/json_support.h"
#include "services/spaces/space_book.h"

namespace coffer {

using cloud_sync_detail::logSyncError;
using cloud_sync_detail::splitRecordName;
using cloud_sync_detail::zoneSpace;

// A zone named only by records or only by deletions still gets its one call, with an empty list
// for the other half. Records in zone A and deletions in zones A and B give two calls: A with both
// of its lists, B with noRecords and its deletions.
void CloudSync::applyFetchedChanges(const SyncEngineEvent::FetchedRecordZoneChanges& changes) {
  const auto records = recordsByZone(changes.modifications);
  const auto deletions = deletionsByZone(changes.deletions);
  std::set<std::string> zones;
  for (const auto& [zone, list] : records) zones.insert(zone);
  for (const auto& [zone, list] : deletions) zones.insert(zone);
  // Both branches of the conditionals below are const vectors that already exist, so the lists are
  // passed by reference and no zone's records are copied.
  static const std::vector<CloudRecord> noRecords;
  static const std::vector<CloudRecordID> noDeletions;
  for (const auto& zone : zones) {
    const auto r = records.find(zone);
    const auto d = deletions.find(zone);
    applyZoneChanges(r == records.end() ? noRecords : r->second,
                     d == deletions.end() ? noDeletions : d->second, zone);
  }
  sendUnreadableAgain(changes.unreadable);
}

// Has this computer's own copy of a record that came down unreadable uploaded again, if it holds
// one. The spaces are gathered in a set so that queueOutbox runs once for each, after the whole
// list has been marked, however many of its records were unreadable.
void CloudSync::sendUnreadableAgain(const std::vector<CloudRecordID>& ids) {
  std::set<Uuid> queued;
  for (const auto& id : ids) {
    const auto space = zoneSpace(id.zoneName);
    if (!space || isRemovedSpace(*space)) continue;
    const auto db = database(*space);
    if (!db) continue;
    // The space's record is matched by its whole name before the name is split, as in
    // outgoingRecord, and is queued directly instead of through the store.
    if (id.recordName == kSpaceRecordName) {
      queueSpaceRecord(LedgerSpace{*space, spaceName(*space)});
      continue;
    }
    const auto parts = splitRecordName(id.recordName);
    if (!parts) continue;
    // The try sits inside the loop, so a store that throws costs only this id and the others are
    // still queued.
    try {
      if (parts->first == SqlSyncStore::fileRecordType) {
        // Without a state the file is among the next uploads again.
        if (storeOf(*db).attachmentFileName(parts->second)) {
          storeOf(*db).forgetFile(parts->second);
          queued.insert(*space);
        }
      } else if (storeOf(*db).queueAgainIfHeld(parts->first, parts->second)) {
        queued.insert(*space);
      }
    } catch (const std::exception& error) {
      logSyncError("unreadable record not queued again: ", errorTypeName(error));
    }
  }
  for (const auto& space : queued) queueOutbox(space);
}

// Takes one zone's changes in a fixed order: the space's arrival, then files, then rows.
// handleSentChanges also calls it with the server's copy of a single conflicting record, so it
// cannot count on having a full fetched batch.
void CloudSync::applyZoneChanges(const std::vector<CloudRecord>& records,
                                 const std::vector<CloudRecordID>& deletions,
                                 const std::string& zoneName) {
  const auto space = zoneSpace(zoneName);
  if (!space) return;
  // A space removed here stays removed, whatever another computer sends.
  if (isRemovedSpace(*space)) return;

  for (const auto& record : records) {
    if (record.recordType != kSpaceRecordType) continue;
    std::optional<std::string> name;
    if (auto it = record.encryptedValues.find("name"); it != record.encryptedValues.end())
      if (const auto* text = std::get_if<std::string>(&it->second)) name = *text;
    // Reported before the database is asked for below, so that the owner has heard of the space by
    // then. One report is enough, hence the break.
    reportAndWait(CloudSyncReport::SpaceArrived{*space, name});
    break;
  }

  const auto db = database(*space);
  if (!db) {
    startOverOnce();
    return;
  }

  // Files are opened one by one, outside the write for the rows. This has to come before the
  // return on empty changes, or a batch holding only files would be passed over.
  if (setup_.files) {
    for (const auto& record : records) {
      if (record.recordType != SqlSyncStore::fileRecordType) continue;
      if (const auto parts = splitRecordName(record.id.recordName))
        setup_.files->openFile(record, parts->second, *space, *db);
    }
  }

  // A record adds one entry to both lists or to neither, and a deletion adds one to changes only.
  // Failing any check below skips that record alone.
  std::vector<SyncChange> changes;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> noted;
  for (const auto& record : records) {
    if (record.recordType == kSpaceRecordType || record.recordType == SqlSyncStore::fileRecordType)
      continue;
    const auto parts = splitRecordName(record.id.recordName);
    if (!parts) continue;
    auto field = record.encryptedValues.find("payload");
    if (field == record.encryptedValues.end()) continue;
    const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&field->second);
    if (bytes == nullptr) continue;
    auto fields = cloud_sync_detail::archivedFields(record);
    if (!fields) continue;
    SyncPayload payload;
    // Decoding comes before anything is noted, so a payload that does not decode leaves no server
    // fields behind for its record.
    try {
      payload = SyncPayload::decoded(
          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    } catch (const DecodingError&) {
      continue;
    }
    noted.emplace_back(cloud_sync_detail::fieldsKey(record.id.recordName), std::move(*fields));
    changes.push_back({parts->first, parts->second, std::move(payload)});
  }
  for (const auto& id : deletions) {
    const auto parts = splitRecordName(id.recordName);
    if (!parts) continue;
    if (parts->first == SqlSyncStore::fileRecordType) {
      try {
        storeOf(*db).forgetFile(parts->second);
      } catch (const std::exception&) {
        logSyncError("file deletion not marked: ", parts->second);
      }
      continue;
    }
    // A change without a payload stands for a deletion: the id "a.b" becomes type "a", id "b" and
    // no payload.
    changes.push_back({parts->first, parts->second, std::nullopt});
  }
  if (changes.empty()) return;
  // The fields of every decoded record are kept in the write that applies
  // the rows, and on their own when that write fails.

  SqlSyncStore::Outcome outcome;
  try {
    outcome = storeOf(*db).apply(changes, noted);
  } catch (const std::exception& error) {
    try {
      storeOf(*db).setStates(noted);
    } catch (const std::exception&) {
    }
    logSyncError("changes not applied: ", errorTypeName(error));
    // The first failed write starts the engine over. A later one drops the saved state and reports
    // Failed, and while refetchNeeded_ stays set further failures are only logged.
    if (!startedOver_) {
      startOverOnce();
    } else if (engine_ && !refetchNeeded_) {
      // The tokens have moved past this batch and no second start-over
      // comes: the saved state is dropped, so the next start fetches all.
      refetchNeeded_ = true;
      removeSavedState();
      reportAndWait(CloudSyncReport::Failed{CloudSyncReport::Reason::other});
    }
    return;
  }
  if (outcome.applied > 0 || outcome.keptLocal > 0) queueOutbox(*space);
}

void CloudSync::startOverOnce() {
  if (startedOver_ || !engine_) return;
  // Set before the engine is stopped and started, so a call that comes back here from within those
  // steps returns at once instead of starting over again.
  startedOver_ = true;
  const SpaceList list = SpaceBook::loadSpaces(setup_.dataHome);
  stopEngine();
  startEngine(list.spaces());
}

}  // namespace coffer
