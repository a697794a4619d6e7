/*
 * Plays a sync server in memory: zone events and per-zone record logs only grow while a zone
 * lives, and the change tokens handed to devices are positions in them. Backends share one
 * MemoryCloud, so what one device saves another finds by fetching from its last token. Public
 * backend calls take the cloud's mutex first and then check that it is online, so a call made
 * offline throws before it changes anything. Records pass through the codec with the backend's key
 * on the way in and out, while change tags decide whether a save is based on the stored version.
 */
#include "app/tests/support/memory_cloud.h"

#include <algorithm>

#include "core/support/uuid.h"

namespace coffer::testing {

// Takes no lock itself: deleteZones calls it with the mutex already held, and locking a std::mutex
// twice on one thread is undefined. A reset leaves an empty zone under a new generation, which
// makes older zone tokens start over.
void MemoryCloud::dropZone(const std::string& zone, ZoneEvent::Kind kind) {
  if (kind == ZoneEvent::Kind::reset) {
    Zone& reset = zones[zone];
    reset = Zone{};
    reset.generation = Uuid::random().uuidString();
  } else {
    zones.erase(zone);
  }
  zoneEvents.push_back({zone, kind});
}

// The pointer leads into the zone's map, so it holds only until that record is erased or its zone
// is dropped or reset.
const MemoryCloud::StoredRecord* MemoryCloud::stored(const std::string& zone,
                                                     const std::string& name) const {
  auto z = zones.find(zone);
  if (z == zones.end()) return nullptr;
  auto r = z->second.records.find(name);
  return r == z->second.records.end() ? nullptr : &r->second;
}

void MemoryCloudBackend::reachable() const {
  if (cloud_->offline) throw CloudError(CloudErrorCode::networkUnavailable);
}

CloudRecord MemoryCloudBackend::opened(const std::string& zone, const std::string& name,
                                       const MemoryCloud::StoredRecord& stored) const {
  CloudRecord record = CloudRecordCodec::decode(stored.stored, {zone, name}, *key_);
  // The tag is kept beside the encoded text, so it is put on after decoding; a device must send it
  // back to change this record.
  record.changeTag = stored.tag;
  return record;
}

std::optional<std::string> MemoryCloudBackend::accountID() {
  const std::lock_guard one(cloud_->calls);
  reachable();
  return cloud_->account;
}

void MemoryCloudBackend::saveZones(const std::vector<std::string>& zoneNames) {
  const std::lock_guard one(cloud_->calls);
  reachable();
  for (const auto& zone : zoneNames) {
    // A zone that exists keeps its generation, so tokens already given out for it stay valid and
    // no second event is logged.
    if (cloud_->zones.count(zone) > 0) continue;
    cloud_->zones[zone].generation = Uuid::random().uuidString();
    cloud_->zoneEvents.push_back({zone, MemoryCloud::ZoneEvent::Kind::created});
  }
}

void MemoryCloudBackend::deleteZones(const std::vector<std::string>& zoneNames) {
  const std::lock_guard one(cloud_->calls);
  reachable();
  for (const auto& zone : zoneNames)
    if (cloud_->zones.count(zone) > 0)
      cloud_->dropZone(zone, MemoryCloud::ZoneEvent::Kind::deleted);
}

DatabaseChanges MemoryCloudBackend::fetchDatabaseChanges(const std::optional<std::string>& token) {
  const std::lock_guard one(cloud_->calls);
  reachable();
  // The token is the number of zone events already seen. Saving records adds no zone event, so new
  // records alone do not make a zone show up here.
  std::size_t from = token ? std::stoul(*token) : 0;
  DatabaseChanges changes;
  using Kind = MemoryCloud::ZoneEvent::Kind;
  for (std::size_t i = from; i < cloud_->zoneEvents.size(); ++i) {
    const auto& event = cloud_->zoneEvents[i];
    auto& modified = changes.modifiedZones;
    if (event.kind == Kind::created) {
      if (std::find(modified.begin(), modified.end(), event.zone) == modified.end())
        modified.push_back(event.zone);
      continue;
    }
    std::erase(modified, event.zone);
    const ZoneDeletionReason reason = event.kind == Kind::deleted ? ZoneDeletionReason::deleted
                                      : event.kind == Kind::purged
                                          ? ZoneDeletionReason::purged
                                          : ZoneDeletionReason::encryptedDataReset;
    // A first fetch hears nothing of zones that came and went: for A created then deleted it
    // answers no zones and token "2", while a device holding token "1" is told of the deletion. A
    // reset is told even on a first fetch, and the zone is listed as modified too because it still
    // exists.
    if (from > 0 || event.kind == Kind::reset) changes.deletedZones.push_back({event.zone, reason});
    if (event.kind == Kind::reset) modified.push_back(event.zone);
  }
  changes.token = std::to_string(cloud_->zoneEvents.size());
  return changes;
}

// Each record gets exactly one result, in the order given, and a refused record does not stop
// those after it.
std::vector<RecordSaveResult> MemoryCloudBackend::saveRecords(
    const std::vector<CloudRecord>& records) {
  const std::lock_guard one(cloud_->calls);
  reachable();
  ++cloud_->saveCalls;
  std::vector<RecordSaveResult> results;
  std::map<std::string, std::vector<std::string>> logged;
  for (const auto& record : records) {
    // With 2 saves left and three records, the count goes 2, 1, 0; the third finds 0, turns the
    // cloud offline and fails, and the next call throws at once. A record refused further down
    // still uses up one save.
    if (cloud_->savesBeforeDrop && *cloud_->savesBeforeDrop <= 0) {
      cloud_->offline = true;
      cloud_->savesBeforeDrop.reset();
    }
    if (cloud_->offline) {
      results.emplace_back(CloudError(CloudErrorCode::networkFailure));
      continue;
    }
    if (cloud_->savesBeforeDrop) --*cloud_->savesBeforeDrop;
    auto zone = cloud_->zones.find(record.id.zoneName);
    if (zone == cloud_->zones.end()) {
      results.emplace_back(CloudError(CloudErrorCode::zoneNotFound));
      continue;
    }
    if (auto it = cloud_->refused.find(record.id.recordName); it != cloud_->refused.end()) {
      results.emplace_back(CloudError(it->second));
      continue;
    }
    auto existing = zone->second.records.find(record.id.recordName);
    // A record sent without a tag also conflicts with an existing one. The error carries the
    // server's copy, so the caller can merge and retry with its tag.
    if (existing != zone->second.records.end() && record.changeTag != existing->second.tag) {
      results.emplace_back(
          CloudError(CloudErrorCode::serverRecordChanged,
                     opened(record.id.zoneName, record.id.recordName, existing->second)));
      continue;
    }
    // A tag claims an earlier version, but the zone holds none, as after another device deleted
    // the record.
    if (existing == zone->second.records.end() && record.changeTag) {
      results.emplace_back(CloudError(CloudErrorCode::unknownItem));
      continue;
    }
    std::string encoded;
    try {
      encoded = CloudRecordCodec::encode(record, *key_);
    } catch (const CloudRecordCodec::Failure&) {
      results.emplace_back(CloudError(CloudErrorCode::invalidArguments));
      continue;
    }
    MemoryCloud::StoredRecord stored{std::move(encoded), cloud_->nextTag()};
    zone->second.records[record.id.recordName] = stored;
    logged[record.id.zoneName].push_back(record.id.recordName);
    ++cloud_->recordsSaved;
    CloudRecord saved = record;
    saved.changeTag = stored.tag;
    results.emplace_back(std::move(saved));
  }
  // One call adds one log entry per zone, and fetchZoneChanges never splits an entry between
  // pages.
  for (auto& [zone, names] : logged) cloud_->zones[zone].log.push_back(std::move(names));
  return results;
}

RecordDeletions MemoryCloudBackend::deleteRecords(const std::vector<CloudRecordID>& ids) {
  const std::lock_guard one(cloud_->calls);
  reachable();
  RecordDeletions answer;
  std::vector<CloudRecordID>& deleted = answer.deleted;
  for (const auto& id : ids) {
    if (cloud_->offline) {
      answer.stoppedBy = CloudError(CloudErrorCode::networkFailure);
      break;
    }
    auto zone = cloud_->zones.find(id.zoneName);
    if (zone != cloud_->zones.end()) {
      zone->second.records.erase(id.recordName);
      // Logged even if no such record was stored; the id is answered as deleted in that case and
      // when the zone is missing.
      zone->second.log.push_back({id.recordName});
    }
    deleted.push_back(id);
  }
  return answer;
}

ZoneChanges MemoryCloudBackend::fetchZoneChanges(const std::string& zoneName,
                                                 const std::optional<std::string>& token) {
  const std::lock_guard one(cloud_->calls);
  reachable();
  auto zone = cloud_->zones.find(zoneName);
  if (zone == cloud_->zones.end()) throw CloudError(CloudErrorCode::zoneNotFound);
  // A token of an earlier generation of the zone starts again from its start.
  std::size_t at = 0;
  if (token) {
    const auto colon = token->find(':');
    if (colon != std::string::npos && token->substr(0, colon) == zone->second.generation)
      at = std::stoul(token->substr(colon + 1));
  }
  const auto& log = zone->second.log;
  std::vector<std::string> names;
  std::set<std::string> seen;
  // Entries are taken whole, so a page can pass its size: with a size of 400, entries of 300 and
  // 200 different names give one page of 500.
  while (at < log.size() && names.size() < cloud_->pageSize) {
    for (const auto& name : log[at])
      if (seen.insert(name).second) names.push_back(name);
    ++at;
  }
  ZoneChanges changes;
  for (const auto& name : names) {
    // The log holds names only, so the answer is the record as it stands now: saved twice, it
    // comes once with its latest content; saved then deleted, it comes only as deleted.
    auto record = zone->second.records.find(name);
    if (record == zone->second.records.end())
      changes.deleted.push_back({zoneName, name});
    else
      changes.modified.push_back(opened(zoneName, name, record->second));
  }
  changes.token = zone->second.generation + ":" + std::to_string(at);
  changes.moreComing = at < log.size();
  return changes;
}

std::vector<std::optional<CloudRecord>> MemoryCloudBackend::fetchRecords(
    const std::vector<CloudRecordID>& ids) {
  const std::lock_guard one(cloud_->calls);
  reachable();
  std::vector<std::optional<CloudRecord>> out;
  // Answers keep the order of the ids, with an empty one where the zone or the record is missing.
  for (const auto& id : ids) {
    const auto* stored = cloud_->stored(id.zoneName, id.recordName);
    out.push_back(stored ? std::optional(opened(id.zoneName, id.recordName, *stored))
                         : std::nullopt);
  }
  return out;
}

}  // namespace coffer::testing
