// The engine that moves changes between this computer and a cloud backend.
// It keeps what waits to be sent (pending zone saves and deletions, pending
// record saves and deletions) and how far each zone has been fetched, in a
// state whose JSON form the owner stores between runs. It sends and fetches
// when asked, and by itself when automatic sync is on: a send shortly after
// changes are added (later changes push it back), a fetch at a fixed
// interval, and a retry after a transient failure.
//
// Records are built lazily: when it sends, the engine asks its delegate for
// the next batch, and the batch's record provider for each record. Everything
// it learns is handed to the delegate as events.
//
// A fetch passes over the records this engine saved (with the tag they were
// saved under) and deleted itself, so a first upload is not fetched back.
//
// Every call, and every call to the delegate, runs on the executor given at
// creation. An engine whose operations were cancelled does nothing more; a
// send or fetch in flight stops at its next step.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/sync/serial_executor.h"
#include "platform/cloud_backend.h"

namespace coffer {

struct PendingDatabaseChange {
  enum class Kind { saveZone, deleteZone };
  Kind kind = Kind::saveZone;
  std::string zoneName;
  friend bool operator==(const PendingDatabaseChange&, const PendingDatabaseChange&) = default;
};

struct PendingRecordZoneChange {
  enum class Kind { saveRecord, deleteRecord };
  Kind kind = Kind::saveRecord;
  CloudRecordID id;

  static PendingRecordZoneChange save(CloudRecordID id) {
    return {Kind::saveRecord, std::move(id)};
  }
  static PendingRecordZoneChange remove(CloudRecordID id) {
    return {Kind::deleteRecord, std::move(id)};
  }
  friend auto operator<=>(const PendingRecordZoneChange&, const PendingRecordZoneChange&) = default;
  friend bool operator==(const PendingRecordZoneChange&, const PendingRecordZoneChange&) = default;
};

// The changes a send may take: every zone, or the listed ones.
struct SendContext {
  std::optional<std::set<std::string>> zones;
  // Changes already offered in this send; a batch passes over them, so a
  // change whose record cannot be built does not stop the send.
  std::set<PendingRecordZoneChange>* offered = nullptr;

  bool contains(const PendingRecordZoneChange& change) const {
    return !zones || zones->count(change.id.zoneName) > 0;
  }
};

// What waits to be sent, and the tokens of what was fetched. Pending changes
// keep the order in which they were added; adding one already pending
// changes nothing.
class SyncEngineState {
 public:
  void add(const std::vector<PendingDatabaseChange>& changes);
  void remove(const std::vector<PendingDatabaseChange>& changes);
  void add(const std::vector<PendingRecordZoneChange>& changes);
  void remove(const std::vector<PendingRecordZoneChange>& changes);

  std::vector<PendingDatabaseChange> pendingDatabaseChanges() const { return database_; }
  std::vector<PendingRecordZoneChange> pendingRecordZoneChanges() const;
  bool isPending(const PendingRecordZoneChange& change) const;
  // The oldest pending changes the context takes and has not offered yet,
  // at most `limit`.
  std::vector<PendingRecordZoneChange> nextPending(const SendContext& context,
                                                   std::size_t limit) const;
  std::size_t pendingRecordZoneChangeCount() const noexcept { return records_.size(); }
  // The zones known to exist, read at every fetch.
  const std::set<std::string>& knownZones() const noexcept { return zones_; }
  // The records a fetch could not read (their answer cut short or not
  // decoded), asked for again by later fetches, with how often each was
  // asked for.
  const std::map<CloudRecordID, int>& unread() const noexcept { return unread_; }

  // The JSON form; the owner stores it and reads nothing inside.
  std::string serialization() const;
  // Throws DecodingError for anything but a serialization.
  static SyncEngineState fromSerialization(std::string_view text);

 private:
  friend class SyncEngine;
  struct ChangeHash {
    std::size_t operator()(const PendingRecordZoneChange& change) const noexcept;
  };
  void changed() {
    if (onChange) onChange();
  }

  std::vector<PendingDatabaseChange> database_;
  // In order of adding: a sequence number to the change, and back.
  std::map<std::uint64_t, PendingRecordZoneChange> records_;
  std::unordered_map<PendingRecordZoneChange, std::uint64_t, ChangeHash> sequenceOf_;
  std::uint64_t nextSequence_ = 0;
  std::optional<std::string> accountID_;
  std::optional<std::string> databaseToken_;
  std::map<std::string, std::string> zoneTokens_;
  // Zones known to exist, fetched at every fetch.
  std::set<std::string> zones_;
  std::map<CloudRecordID, int> unread_;
  std::function<void()> onChange;
};

struct SyncEngineEvent {
  struct StateUpdate {
    std::string serialization;
  };
  struct AccountChange {
    // passwordRefused: the account stays, but the server refused its password.
    enum class Kind { signIn, signOut, switchAccounts, passwordRefused };
    Kind kind = Kind::signIn;
  };
  struct FetchedDatabaseChanges {
    std::vector<std::string> modifications;
    std::vector<ZoneDeletion> deletions;
  };
  struct FetchedRecordZoneChanges {
    std::vector<CloudRecord> modifications;
    std::vector<CloudRecordID> deletions;
    // Records the cloud holds and no one can read.
    std::vector<CloudRecordID> unreadable;
  };
  struct FailedRecordSave {
    CloudRecord record;
    CloudError error;
  };
  struct SentRecordZoneChanges {
    std::vector<CloudRecord> savedRecords;
    std::vector<CloudRecordID> deletedRecordIDs;
    std::vector<FailedRecordSave> failedRecordSaves;
  };
  struct SentDatabaseChanges {
    std::vector<std::string> savedZones;
    std::vector<std::string> deletedZones;
  };
  using Value = std::variant<StateUpdate, AccountChange, FetchedDatabaseChanges,
                             FetchedRecordZoneChanges, SentRecordZoneChanges, SentDatabaseChanges>;
  Value value;
};

// The records of one send. Built from pending changes: each save's record
// comes from the provider (none leaves it out), up to the batch's limit.
struct RecordZoneChangeBatch {
  static constexpr std::size_t kMaxChanges = 200;
  using RecordProvider = std::function<std::optional<CloudRecord>(const CloudRecordID&)>;

  static std::optional<RecordZoneChangeBatch> make(
      const SendContext& context, const std::vector<PendingRecordZoneChange>& changes,
      const RecordProvider& provider);

  std::vector<CloudRecord> recordsToSave;
  std::vector<CloudRecordID> recordIDsToDelete;
};

class SyncEngine;

class SyncEngineDelegate {
 public:
  virtual ~SyncEngineDelegate() = default;
  virtual void handleEvent(const SyncEngineEvent& event, SyncEngine& engine) = 0;
  virtual std::optional<RecordZoneChangeBatch> nextRecordZoneChangeBatch(const SendContext& context,
                                                                         SyncEngine& engine) = 0;
  // An automatic send or fetch starts, before it asks anything of the
  // backend.
  virtual void automaticPassStarted(SyncEngine& /*engine*/) {}
  // An automatic send or fetch ended: `failure` is why it stopped, none when
  // it went through.
  virtual void automaticPassEnded(const std::exception* /*failure*/, SyncEngine& /*engine*/) {}
};

struct SyncEngineConfiguration {
  std::shared_ptr<CloudBackend> backend;
  std::optional<SyncEngineState> state;
  SyncEngineDelegate* delegate = nullptr;
  SerialExecutor* executor = nullptr;
  bool automaticallySync = true;
  std::chrono::milliseconds sendDelay{2'000};
  std::chrono::milliseconds fetchInterval{300'000};
  std::chrono::milliseconds retryDelay{30'000};
};

class SyncEngine : public std::enable_shared_from_this<SyncEngine> {
 public:
  static std::shared_ptr<SyncEngine> make(SyncEngineConfiguration configuration);

  SyncEngineState& state() noexcept { return state_; }
  CloudBackend& backend() noexcept { return *configuration_.backend; }

  // Throw CloudError when the backend fails as a whole; a record the server
  // refuses is reported in the sent changes instead. Records whose send was
  // cut off stay pending.
  void sendChanges(const SendContext& context = {});
  // Reads every zone on from its token, then asks again for the records
  // earlier fetches could not read: those whose wait is over, or every one
  // when `everyUnread` (a pass the user asked for).
  void fetchChanges(bool everyUnread = false);
  void cancelOperations() noexcept { cancelled_ = true; }
  bool isCancelled() const noexcept { return cancelled_; }

 private:
  explicit SyncEngine(SyncEngineConfiguration configuration);
  void deliver(SyncEngineEvent::Value event);
  void emitStateUpdate();
  void startAutomaticPass();
  void endAutomaticPass(const std::exception* failure);
  void scheduleSend(std::chrono::milliseconds delay);
  void scheduleFetch(std::chrono::milliseconds delay);
  void sendDatabaseChanges();
  // The next batch of the send, none when nothing is left to send.
  std::optional<RecordZoneChangeBatch> nextBatch(const SendContext& context);
  // Takes the answers to the batch's saves (one per record, fewer when cut
  // off) and deletes its deletions: what to report, and the error that cut
  // the send off, if one did.
  std::pair<SyncEngineEvent::SentRecordZoneChanges, std::optional<CloudError>> finishBatch(
      const RecordZoneChangeBatch& batch, std::vector<RecordSaveResult> results);
  void fetchZone(const std::string& zone);
  // Fetches the database's changes and then every known zone's; false when
  // a zone turned out emptied since it was read (it is reported reset by
  // the next database fetch).
  bool fetchDatabaseAndZones(bool lastTry);
  // A zone read again from its start reads its unread records with it.
  void forgetUnread(const std::string& zone);
  // Notes the records a page could not read, and forgets those it read.
  void noteUnread(const ZoneChanges& changes);
  // Asks again for the unread records that were so before this fetch
  // (`before`): every one, or those whose wait is over.
  void fetchUnread(bool everyOne, const std::set<CloudRecordID>& before);

  SyncEngineConfiguration configuration_;
  SyncEngineState state_;
  std::atomic<bool> cancelled_{false};
  bool sending_ = false;
  bool fetching_ = false;
  // What this engine saved and deleted since the zones were last fetched:
  // a fetch passes over its own changes coming back.
  std::map<CloudRecordID, std::string> sentTags_;
  std::set<CloudRecordID> sentDeletions_;
  // Automatic sends: only the latest scheduled one runs.
  std::uint64_t sendGeneration_ = 0;
  std::uint64_t fetchGeneration_ = 0;
  // When each unread record is asked for again; one not here is due.
  std::map<CloudRecordID, SerialExecutor::Clock::time_point> unreadRetryAt_;
};

}  // namespace coffer
