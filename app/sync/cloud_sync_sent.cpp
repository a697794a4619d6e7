// What the engine sent: outbox entries that went out unchanged are cleared,
// the server's fields of every saved record are kept, and each failed save
// is repaired and tried again, answered with the server's copy, or held back.
#include <algorithm>
#include <map>
#include <set>

#include "app/sync/cloud_sync.h"
#include "app/sync/cloud_sync_internal.h"

namespace coffer {

using cloud_sync_detail::logSyncError;
using cloud_sync_detail::splitRecordName;
using cloud_sync_detail::zoneSpace;

// Works in the order of saves, deletions, a fresh look at the outbox of the spaces concerned, and
// then failures. What went out is therefore booked before queueOutbox reads the outbox again.
void CloudSync::handleSentChanges(const SyncEngineEvent::SentRecordZoneChanges& changes,
                                  SyncEngine& engine) {
  std::set<Uuid> touched;
  // The saved records of each space, noted and cleared in one write.
  struct SpaceSaves {
    AppDatabase database;
    std::vector<const CloudRecord*> records;
    std::vector<SqlSyncStore::SavedRecord> bookkeeping;
  };
  std::map<Uuid, SpaceSaves> saves;
  for (const auto& record : changes.savedRecords) {
    const auto space = zoneSpace(record.id.zoneName);
    if (!space) continue;
    const auto db = database(*space);
    if (!db) continue;
    // Marked before the fields are archived, so a space whose record is skipped below still has
    // its outbox offered again.
    touched.insert(*space);
    auto fields = cloud_sync_detail::archivedFields(record);
    if (!fields) continue;
    // Type and id stay empty for a name that does not split. Such a record has server fields to
    // keep but no row to mark, and the fallback below tells it by the empty type.
    SqlSyncStore::SavedRecord saved{cloud_sync_detail::fieldsKey(record.id.recordName),
                                    std::move(*fields), "", "", std::nullopt};
    if (const auto parts = splitRecordName(record.id.recordName)) {
      saved.recordType = parts->first;
      saved.recordID = parts->second;
      if (parts->first == SqlSyncStore::fileRecordType) {
        if (setup_.files) setup_.files->removeStagedFile(record);
      } else if (auto it = noted_.find(record.id); it != noted_.end()) {
        saved.noted = it->second;
      }
      // erase returns how many it removed, so the mark set by outgoingRecord is read and cleared
      // in one step.
      saved.wasKept = kept_.erase(record.id) > 0;
    }
    // Only the first record of a space creates its batch; later ones find it. records and
    // bookkeeping grow together and are matched by index below, and the pointers aim into changes,
    // which outlives saves.
    auto& space_saves = saves.try_emplace(*space, SpaceSaves{*db, {}, {}}).first->second;
    space_saves.records.push_back(&record);
    space_saves.bookkeeping.push_back(std::move(saved));
    // The note has been copied into saved by now. Dropping the held back entry also drops its
    // count of refusals, so a later refusal begins again with the shortest wait.
    noted_.erase(record.id);
    heldBack_.erase(record.id);
  }
  for (auto& [space, batch] : saves) {
    try {
      storeOf(batch.database).noteSaved(batch.bookkeeping);
      continue;
    } catch (const std::exception&) {
    }
    // One at a time, so one failing write costs only its own record.
    for (std::size_t i = 0; i < batch.records.size(); ++i) {
      const auto& saved = batch.bookkeeping[i];
      // The fields are written on their own first, so they can be kept even if marking the row
      // then fails.
      noteSystemFields(*batch.records[i], batch.database);
      if (saved.recordType.empty()) continue;
      try {
        storeOf(batch.database).noteSaved({saved});
      } catch (const std::exception&) {
        logSyncError("sent record not marked: ", saved.recordType);
      }
    }
  }

  for (const auto& id : changes.deletedRecordIDs) {
    const auto space = zoneSpace(id.zoneName);
    if (!space) continue;
    const auto db = database(*space);
    if (!db) continue;
    const auto parts = splitRecordName(id.recordName);
    if (!parts) continue;
    touched.insert(*space);
    heldBack_.erase(id);
    try {
      if (parts->first == SqlSyncStore::fileRecordType)
        storeOf(*db).forgetFile(parts->second);
      else
        storeOf(*db).dropSentDeletion(parts->first, parts->second);
    } catch (const std::exception&) {
      logSyncError("deletion not marked: ", parts->first);
    }
  }

  // Runs after all the bookkeeping, so entries cleared above are not offered again, while rows
  // that changed during the send are.
  for (const auto& space : touched) queueOutbox(space);

  for (const auto& failed : changes.failedRecordSaves) {
    const CloudRecordID& id = failed.record.id;
    if (setup_.files) setup_.files->removeStagedFile(failed.record);
    const auto space = zoneSpace(id.zoneName);
    const auto parts = splitRecordName(id.recordName);
    const std::int64_t code = failed.error.code();
    const auto& serverRecord = failed.error.serverRecord();
    // A file that differs on the server is settled by taking the server's copy, and the switch is
    // skipped. Without a database the continue is not reached and the case is handled below like
    // any other conflict.
    if (code == CloudErrorCode::serverRecordChanged && serverRecord && parts &&
        parts->first == SqlSyncStore::fileRecordType && space && setup_.files) {
      if (const auto db = database(*space)) {
        setup_.files->acceptServerFile(*serverRecord, parts->second, *db);
        continue;
      }
    }
    const Uuid queued = space.value_or(LedgerSpace::defaultID());
    switch (code) {
      case CloudErrorCode::unknownItem:
        if (space) {
          if (const auto db = database(*space)) {
            try {
              // The server does not know the item, so the kept fields are emptied. makeRecord then
              // builds the save queued below as a new record, without the old change tag.
              storeOf(*db).setState({}, "fields." + id.recordName);
            } catch (const std::exception&) {
            }
          }
        }
        engine.state().add(std::vector{PendingRecordZoneChange::save(id)});
        break;
      case CloudErrorCode::zoneNotFound:
        // The zone is queued along with the record, since the record cannot be saved until its
        // zone exists.
        engine.state().add(
            std::vector{PendingDatabaseChange{PendingDatabaseChange::Kind::saveZone, id.zoneName}});
        engine.state().add(std::vector{PendingRecordZoneChange::save(id)});
        break;
      case CloudErrorCode::serverRecordChanged:
        if (serverRecord) {
          // The server's copy takes the same path as a fetched one. Its fields are then noted
          // separately, because applyZoneChanges keeps none for the space's record or for one
          // whose payload does not decode, and the next save needs the server's current tag.
          applyZoneChanges({*serverRecord}, {}, id.zoneName);
          if (space) {
            if (const auto db = database(*space)) noteSystemFields(*serverRecord, *db);
          }
        }
        queueOutbox(queued);
        break;
      default:
        logSyncError("record not saved: ", std::to_string(code));
        holdBack(id, code);
        break;
    }
  }
}

// Each refusal in a row doubles the wait, up to a day. Were firstHoldBack 5 minutes, the first
// three refusals would wait 5, 10 and 20 minutes, the ninth 1280 minutes, and the tenth, at 2560,
// would be cut to 24 hours.
void CloudSync::holdBack(const CloudRecordID& id, std::int64_t code) {
  HeldBack& held = heldBack_[id];
  ++held.refusals;
  held.code = code;
  auto wait = std::chrono::duration_cast<SerialExecutor::Clock::duration>(setup_.firstHoldBack);
  const auto longest =
      std::chrono::duration_cast<SerialExecutor::Clock::duration>(std::chrono::hours(24));
  // Stopping once the longest wait is reached also keeps the doubling from overflowing, however
  // high the count climbs.
  for (int i = 1; i < held.refusals && wait < longest; ++i) wait *= 2;
  held.retryAt = setup_.executor->now() + std::min(wait, longest);
  // The save leaves the pending list but not the outbox; queueOutbox passes over it until retryAt
  // has come.
  if (engine_) engine_->state().remove(std::vector{PendingRecordZoneChange::save(id)});
  offerHeldBackAt(held.retryAt);
  reportAndWait(CloudSyncReport::RecordsHeldBack{static_cast<std::int64_t>(heldBack_.size())});
}

// With all set, nothing waits any longer: later times are pulled forward to now. The count of
// refusals is left alone, so a record refused again goes on with a longer wait. Zones are
// collected first, so that each space's outbox is read once.
void CloudSync::offerHeldBack(bool all) {
  const auto now = setup_.executor->now();
  std::set<std::string> zones;
  for (auto& [id, held] : heldBack_) {
    if (all) held.retryAt = std::min(held.retryAt, now);
    if (held.retryAt <= now) zones.insert(id.zoneName);
  }
  for (const auto& zone : zones) {
    if (const auto space = zoneSpace(zone)) queueOutbox(*space);
  }
}

void CloudSync::offerHeldBackAt(SerialExecutor::Clock::time_point at) {
  if (!engine_ || !setup_.automaticallySync) return;
  // A weak pointer keeps the waiting task from holding a stopped engine alive, and the comparison
  // with engine_ makes a task posted for an earlier engine do nothing. A time already past is
  // posted with no delay.
  std::weak_ptr<SyncEngine> weak = engine_;
  setup_.executor->post(
      [this, weak] {
        // An engine not cancelled belongs to this, still alive: stopping
        // and destroying cancel it first.
        const auto engine = weak.lock();
        if (!engine || engine->isCancelled() || engine != engine_) return;
        offerHeldBack(false);
      },
      std::max(at - setup_.executor->now(), SerialExecutor::Clock::duration::zero()));
}

void CloudSync::automaticPassStarted(SyncEngine& engine) {
  // A pass of an engine that has since been stopped or replaced must not be reported as the
  // current one's.
  if (!engine_ || engine_.get() != &engine) return;
  reportAndWait(CloudSyncReport::Syncing{});
}

void CloudSync::automaticPassEnded(const std::exception* failure, SyncEngine& engine) {
  if (!engine_ || engine_.get() != &engine) return;
  if (failure != nullptr) {
    if (stopOnRefusedPassword(*failure)) return;
    reportAndWait(CloudSyncReport::Failed{CloudSyncReport::failureReason(*failure)});
    return;
  }
  // What still waits goes with the send that follows, which reports then.
  if (engine.state().pendingRecordZoneChangeCount() > 0 ||
      !engine.state().pendingDatabaseChanges().empty())
    return;
  // Held back saves are not in the pending list, so an empty list does not show that everything
  // was sent. They have to be asked about before the good report.
  if (const auto reason = heldBackReason()) {
    reportAndWait(CloudSyncReport::Failed{*reason});
    return;
  }
  reportAndWait(readReport(engine));
}

// Gives the weightiest reason among the records still held back, or none, and on the way drops
// entries that no longer wait for anything, such as a row whose outbox entry is gone.
std::optional<CloudSyncReport::Reason> CloudSync::heldBackReason() {
  std::optional<CloudSyncReport::Reason> reason;
  for (auto it = heldBack_.begin(); it != heldBack_.end();) {
    const CloudRecordID& id = it->first;
    const auto space = zoneSpace(id.zoneName);
    const auto db = space ? openedDatabase(*space) : std::nullopt;
    const auto parts = splitRecordName(id.recordName);
    // Still waiting: a row record still in the outbox, a file still without
    // its state, the space's record; what cannot be looked at counts too.
    bool waits = true;
    if (db && parts) {
      try {
        if (parts->first == SqlSyncStore::fileRecordType)
          waits = storeOf(*db).attachmentFileName(parts->second) &&
                  !storeOf(*db).stateValue("file." + parts->second);
        else
          waits = storeOf(*db).outgoing(parts->first, parts->second).noted.has_value();
      } catch (const std::exception&) {
      }
    }
    if (!waits) {
      it = heldBack_.erase(it);
      continue;
    }
    // A full server says most, then one that failed.
    using Reason = CloudSyncReport::Reason;
    // The result does not depend on the order of the entries: storageFull replaces whatever was
    // found, serverFailed replaces all but storageFull, and other is set only when there is no
    // reason yet.
    if (it->second.code == CloudErrorCode::quotaExceeded)
      reason = Reason::storageFull;
    else if (it->second.code == CloudErrorCode::serviceUnavailable && reason != Reason::storageFull)
      reason = Reason::serverFailed;
    else if (!reason)
      reason = Reason::other;
    ++it;
  }
  return reason;
}

}  // namespace coffer
