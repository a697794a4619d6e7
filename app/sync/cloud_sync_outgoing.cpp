// The sending half of CloudSync: outbox entries become pending changes, and
// each pending save becomes a record when the engine fills a batch.
#include <nlohmann/json.hpp>

#include "app/sync/cloud_sync.h"
#include "app/sync/cloud_sync_internal.h"

namespace coffer {

using cloud_sync_detail::logSyncError;
using cloud_sync_detail::splitRecordName;
using cloud_sync_detail::zoneSpace;

using cloud_sync_detail::fieldsKey;

namespace cloud_sync_detail {

// The texts are checked first because dump() throws on text that is not UTF-8; a bad one gives
// none instead of an exception. An absent change tag is left out of the JSON, and unarchivedRecord
// then leaves it unset.
std::optional<std::vector<std::uint8_t>> archivedFields(const CloudRecord& record) {
  for (const std::string* text : {&record.id.zoneName, &record.id.recordName, &record.recordType})
    if (!text::isValidUtf8(*text)) return std::nullopt;
  if (record.changeTag && !text::isValidUtf8(*record.changeTag)) return std::nullopt;
  nlohmann::json fields = {
      {"zone", record.id.zoneName}, {"name", record.id.recordName}, {"type", record.recordType}};
  if (record.changeTag) fields["changeTag"] = *record.changeTag;
  const std::string text = fields.dump();
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::optional<CloudRecord> unarchivedRecord(const std::vector<std::uint8_t>& bytes) {
  // With exceptions turned off, bytes that are not JSON, empty ones included, give a discarded
  // value, which the next line turns into none.
  const auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  // The pointers handed out aim into j, so they are good only while j lives. A key that is missing
  // and one that holds something other than text look the same to the caller.
  const auto text = [&](const char* key) -> const std::string* {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  const std::string* zone = text("zone");
  const std::string* name = text("name");
  const std::string* type = text("type");
  if (!zone || !name || !type) return std::nullopt;
  CloudRecord record;
  record.id = {*zone, *name};
  record.recordType = *type;
  if (const std::string* tag = text("changeTag")) record.changeTag = *tag;
  return record;
}

}  // namespace cloud_sync_detail

// Offers the engine what the space's outbox holds, at most kOutboxLimit rows a call, then the file
// work, and last sorts out what is held back. It can be called at any time: without an engine or a
// database it does nothing.
void CloudSync::queueOutbox(const Uuid& spaceID) {
  // The local copy keeps the engine alive to the end of this call, even if engine_ is reset or
  // replaced meanwhile.
  std::shared_ptr<SyncEngine> engine = engine_;
  if (!engine) return;
  const auto db = database(spaceID);
  if (!db) return;
  const std::string zone = spaceID.uuidString();
  const auto now = setup_.executor->now();
  // Entries held back are skipped below, so as many more are read to make up for them. Were the
  // limit 100 with 3 waiting, up to 103 entries would be read, and the held ones could not crowd
  // out rows that may go. Files count here too, which at worst reads too many; the check in the
  // loop keeps the limit.
  std::int64_t waiting = 0;
  for (const auto& [id, held] : heldBack_)
    if (id.zoneName == zone && held.retryAt > now) ++waiting;
  try {
    const auto entries = storeOf(*db).pendingChanges(kOutboxLimit + waiting);
    std::vector<PendingRecordZoneChange> changes;
    for (const auto& entry : entries) {
      if (static_cast<std::int64_t>(changes.size()) == kOutboxLimit) break;
      CloudRecordID id{zone, entry.recordType + "." + entry.recordID};
      if (auto held = heldBack_.find(id); held != heldBack_.end() && held->second.retryAt > now)
        continue;
      // The id is moved away here, so the search of heldBack_ has to come first.
      auto change = entry.isDeletion ? PendingRecordZoneChange::remove(std::move(id))
                                     : PendingRecordZoneChange::save(std::move(id));
      if (!engine->state().isPending(change)) changes.push_back(std::move(change));
    }
    engine->state().add(changes);
  } catch (const std::exception& error) {
    logSyncError("outbox unreadable: ", errorTypeName(error));
  }
  if (setup_.files) setup_.files->queueFileWork(spaceID, *db, *engine);
  // A refused file, or the space's record, waits for its turn as the rows
  // do; the space's record comes back at its turn.
  std::vector<PendingRecordZoneChange> notYet;
  for (const auto& [id, held] : heldBack_) {
    if (id.zoneName != zone) continue;
    if (held.retryAt > now)
      notYet.push_back(PendingRecordZoneChange::save(id));
    else if (id.recordName == kSpaceRecordName)
      queueSpaceRecord(LedgerSpace{spaceID, spaceName(spaceID)});
  }
  // Done after the file work is queued, so that a held back file queued there is taken out again
  // before its time.
  if (!notYet.empty()) engine->state().remove(notYet);
}

std::optional<RecordZoneChangeBatch> CloudSync::nextRecordZoneChangeBatch(
    const SendContext& context, SyncEngine& engine) {
  const auto pending = engine.state().nextPending(context, RecordZoneChangeBatch::kMaxChanges);
  if (pending.empty()) return std::nullopt;
  // Records are built as the batch is filled, not when their change was queued, so a row edited in
  // between goes out as it is now.
  return RecordZoneChangeBatch::make(context, pending, [this, &engine](const CloudRecordID& id) {
    return outgoingRecord(id, engine);
  });
}

// Returning none has two meanings for the pending list. Without a database, or when the store
// throws, the save stays pending for a later batch; a file that cannot be sealed or a row that is
// gone has its save taken out.
std::optional<CloudRecord> CloudSync::outgoingRecord(const CloudRecordID& id, SyncEngine& engine) {
  const auto space = zoneSpace(id.zoneName);
  if (!space) return std::nullopt;
  const auto db = database(*space);
  if (!db) return std::nullopt;
  if (id.recordName == kSpaceRecordName) {
    const auto name = spaceName(*space);
    if (!name) return std::nullopt;
    CloudRecord record = makeRecord(id, kSpaceRecordType, *db);
    record.encryptedValues["name"] = *name;
    return record;
  }
  const auto parts = splitRecordName(id.recordName);
  if (!parts) return std::nullopt;
  const auto& [recordType, recordID] = *parts;
  if (recordType == SqlSyncStore::fileRecordType) {
    if (setup_.files) {
      if (auto record = setup_.files->sealFile(id, recordID, *space, *db)) return record;
    }
    engine.state().remove(std::vector{PendingRecordZoneChange::save(id)});
    return std::nullopt;
  }
  SqlSyncStore::Outgoing outgoing;
  try {
    outgoing = storeOf(*db).outgoing(recordType, recordID);
  } catch (const std::exception& error) {
    logSyncError("record not built: ", errorTypeName(error));
    return std::nullopt;
  }
  // Remembers which state of the outbox entry this record was built from, for handleSentChanges to
  // pass to noteSaved. An edit made while the record is under way can then be told apart. The
  // erase matters as much as the store: a value left from an earlier build would describe another
  // state.
  if (outgoing.noted)
    noted_[id] = *outgoing.noted;
  else
    noted_.erase(id);
  if (outgoing.payload && outgoing.payload->keptAt)
    kept_.insert(id);
  else
    kept_.erase(id);
  // The row went away after its save was queued, so the save is exchanged for a deletion. A row
  // added and deleted before the batch was filled ends up here.
  if (!outgoing.payload) {
    engine.state().remove(std::vector{PendingRecordZoneChange::save(id)});
    engine.state().add(std::vector{PendingRecordZoneChange::remove(id)});
    return std::nullopt;
  }
  CloudRecord record = makeRecord(id, recordType, *db);
  try {
    const std::string encoded = outgoing.payload->encoded();
    record.encryptedValues["payload"] = std::vector<std::uint8_t>(encoded.begin(), encoded.end());
  } catch (const std::exception& error) {
    logSyncError("record not built: ", errorTypeName(error));
    return std::nullopt;
  }
  return record;
}

// Starts from the server fields last kept under this name, so the save carries the change tag that
// came with them. Kept fields that are empty, unreadable or fail to load give a new record without
// a tag; handleSentChanges stores empty ones to get just that.
CloudRecord CloudSync::makeRecord(const CloudRecordID& id, const std::string& recordType,
                                  const AppDatabase& database) {
  std::optional<std::vector<std::uint8_t>> archived;
  try {
    archived = storeOf(database).stateValue(fieldsKey(id.recordName));
  } catch (const std::exception&) {
    archived.reset();
  }
  if (archived && !archived->empty()) {
    if (auto record = cloud_sync_detail::unarchivedRecord(*archived)) return *record;
  }
  CloudRecord record;
  record.id = id;
  record.recordType = recordType;
  return record;
}

// Writes the same keys as archivedFields, and makeRecord reads them back through unarchivedRecord,
// so the three must change together.
void CloudSync::noteSystemFields(const CloudRecord& record, const AppDatabase& database) {
  nlohmann::json fields = {
      {"zone", record.id.zoneName}, {"name", record.id.recordName}, {"type", record.recordType}};
  if (record.changeTag) fields["changeTag"] = *record.changeTag;
  const std::string text = fields.dump();
  try {
    storeOf(database).setState(std::vector<std::uint8_t>(text.begin(), text.end()),
                               fieldsKey(record.id.recordName));
  } catch (const std::exception&) {
    // The next record for this name starts from what was kept before.
  }
}

}  // namespace coffer
