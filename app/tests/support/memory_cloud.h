// A cloud backend in memory for the sync tests: one server that several
// devices reach through backends of their own, with the server's failures
// made to order. Records are kept in the stored form of every backend, so
// every encrypted value is sealed on the way in and opened on the way out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cloud_backend.h"
#include "platform/cloud_record_codec.h"

namespace coffer::testing {

class MemoryCloud {
 public:
  struct StoredRecord {
    std::string stored;
    std::string tag;
  };
  struct Zone {
    std::string generation;
    std::map<std::string, StoredRecord> records;
    // Each entry names the records one save or deletion touched.
    std::vector<std::vector<std::string>> log;
  };
  struct ZoneEvent {
    std::string zone;
    enum class Kind { created, deleted, purged, reset } kind;
  };

  std::optional<std::string> account = "account-1";
  std::map<std::string, Zone> zones;
  std::vector<ZoneEvent> zoneEvents;
  // Every call fails with networkUnavailable while this is set.
  bool offline = false;
  // After this many more record saves the connection drops: the rest of the
  // call and every later call fail until `offline` is cleared.
  std::optional<int> savesBeforeDrop;
  // Record names the server refuses to save, with the code it answers.
  std::map<std::string, std::int64_t> refused;
  std::int64_t saveCalls = 0;
  std::int64_t recordsSaved = 0;
  std::size_t pageSize = 400;

  // Deletes, purges or resets a zone as the server's owner would.
  void dropZone(const std::string& zone, ZoneEvent::Kind kind);
  // The stored form of a record, as the server holds it.
  const StoredRecord* stored(const std::string& zone, const std::string& name) const;
  std::string nextTag() { return "tag-" + std::to_string(++tags_); }
  // Held by every call of a backend over this cloud.
  std::mutex calls;

 private:
  std::uint64_t tags_ = 0;
};

// One device's connection to the shared server.
class MemoryCloudBackend final : public CloudBackend {
 public:
  MemoryCloudBackend(std::shared_ptr<MemoryCloud> cloud, std::shared_ptr<const SyncKey> key)
      : cloud_(std::move(cloud)), key_(std::move(key)) {}

  std::optional<std::string> accountID() override;
  void saveZones(const std::vector<std::string>& zoneNames) override;
  void deleteZones(const std::vector<std::string>& zoneNames) override;
  DatabaseChanges fetchDatabaseChanges(const std::optional<std::string>& token) override;
  std::vector<RecordSaveResult> saveRecords(const std::vector<CloudRecord>& records) override;
  RecordDeletions deleteRecords(const std::vector<CloudRecordID>& ids) override;
  ZoneChanges fetchZoneChanges(const std::string& zoneName,
                               const std::optional<std::string>& token) override;
  std::vector<std::optional<CloudRecord>> fetchRecords(
      const std::vector<CloudRecordID>& ids) override;

  MemoryCloud& cloud() { return *cloud_; }

 private:
  void reachable() const;
  CloudRecord opened(const std::string& zone, const std::string& name,
                     const MemoryCloud::StoredRecord& stored) const;

  std::shared_ptr<MemoryCloud> cloud_;
  std::shared_ptr<const SyncKey> key_;
};

}  // namespace coffer::testing
