// Devices for the sync tests: each a data folder with the first space's real
// encrypted ledger, its own CloudSync and its reports, all on one manual
// executor whose clock the test moves. The attachment files of a device
// are plain files in a folder of its own.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sync/cloud_sync.h"
#include "app/sync/sealed_sync_files.h"
#include "app/sync/serial_executor.h"
#include "app/sync/sync_files.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/cloud_record_codec.h"

namespace coffer::testing {

// Runs posted tasks only when the test moves its clock.
class ManualExecutor final : public SerialExecutor {
 public:
  void post(Task task, Clock::duration delay = Clock::duration::zero()) override;
  Clock::time_point now() const override { return now_; }
  // Moves the clock, running every task that falls due on the way.
  void advance(Clock::duration by);
  std::size_t waiting() const { return tasks_.size(); }

 private:
  Clock::time_point now_{};
  std::multimap<std::pair<Clock::time_point, std::uint64_t>, Task> tasks_;
  std::uint64_t sequence_ = 0;
};

// Attachment files as plain files: what the sealed transfer does, without
// the sealing.
class FolderSyncFiles final : public SyncFiles {
 public:
  explicit FolderSyncFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void queueFileWork(const Uuid& spaceID, const AppDatabase& database, SyncEngine& engine) override;
  std::optional<CloudRecord> sealFile(const CloudRecordID& id, const std::string& attachmentID,
                                      const Uuid& spaceID, const AppDatabase& database) override;
  void openFile(const CloudRecord& record, const std::string& attachmentID, const Uuid& spaceID,
                const AppDatabase& database) override;
  void acceptServerFile(const CloudRecord& serverRecord, const std::string& attachmentID,
                        const AppDatabase& database) override;
  void removeStagedFile(const CloudRecord&) override {}
  void fetchMissingFiles(const std::vector<LedgerSpace>&, CloudBackend&,
                         const DatabaseOf&) override {}
  void removeUploadsFolder() override {}

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

std::shared_ptr<const SyncKey> testSyncKey(std::uint8_t seed = 7);

struct SyncDevice {
  // Sync is turned on in the device's first space, its outbox seeded.
  SyncDevice(ManualExecutor& executor, std::shared_ptr<CloudBackend> backend,
             bool automaticallySync = false);

  // A CloudSync over this device's folder and space, its reports kept.
  void makeSync();
  // From now on the device's files are sealed: its attachments in its first
  // space's "Attachments", its uploads in a private folder of its own.
  SealedSyncFiles& useSealedFiles();
  void start() { sync->startEngine({LedgerSpace{LedgerSpace::defaultID(), std::nullopt}}); }
  // SQL run on the ledger, as the app would write.
  void exec(const std::string& sql);
  std::string text(const std::string& sql);
  std::int64_t count(const std::string& sql);
  std::vector<std::string> tagNames();
  // The engine state file as it is now; none when there is none.
  std::optional<std::string> savedState() const;
  // What a killed process leaves behind: the CloudSync dropped, the engine
  // state file put back to `stateAtKill` (removed when none), the ledger
  // opened again from its file, and a new backend, as a new run makes.
  void restart(std::shared_ptr<CloudBackend> newBackend,
               const std::optional<std::string>& stateAtKill);

  ManualExecutor& executor;
  std::shared_ptr<CloudBackend> backend;
  bool automaticallySync;
  TempFolder home;
  AppDatabase database;
  FolderSyncFiles files;
  std::unique_ptr<SealedSyncFiles> sealed;
  std::vector<CloudSyncReport> reports;
  std::unique_ptr<CloudSync> sync;
};

}  // namespace coffer::testing
