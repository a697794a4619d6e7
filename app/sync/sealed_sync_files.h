// The attachment files of sync: each file travels as one record of type
// "attachmentFile" named "attachmentFile." and the attachment's id, in its
// space's zone. The file is sealed with AES-256-GCM under a key made for
// that one sealing, the record name authenticated beside it; the box
// (nonce ‖ ciphertext ‖ tag) is the record's asset "file", staged in the
// uploads folder until its send is reported, and the key and the file's
// name travel as encrypted values, which the backend seals again under the
// user's sync key. A fetched box opens only with its record's key and name;
// one that does not open, or is too long, is never written.
//
// A file is held (AttachmentHolds) while it is read for its sealing and
// while a fetched one is written and noted, so no sweep takes it.
//
// Also which files move: a space's uploads and deletions become pending
// changes of the engine, a collision with the server's copy keeps the file
// held, and at engine start the held files missing on disk are fetched.
//
// Every failure is logged (category "sync", the attachment id and the
// error's type name, never a name or content) and swallowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sync/sync_files.h"
#include "services/receipts/attachment_holds.h"

namespace coffer {

class SealedSyncFiles final : public SyncFiles {
 public:
  static constexpr const char* kAssetField = "file";
  static constexpr const char* kKeyField = "key";
  static constexpr const char* kNameField = "name";
  static constexpr const char* kUploadsFolderName = "TallyfernUploads";
  static constexpr const char* kAttachmentsFolderName = "Attachments";
  // The longest box accepted: the attachment store's limit and the box's 28.
  static constexpr std::int64_t kMaxBoxBytes = 12'582'912 + 28;
  // Record ids asked for in one request of the fetch of missing files.
  static constexpr std::size_t kFetchBatch = 50;
  // Passes over a space's file work in one queueing, so files missing on
  // disk cannot keep the files behind them waiting.
  static constexpr int kMostFileWorkPasses = 16;

  // `dataHome` is the user's data folder (spaces and their folders are found
  // from it); `temporaryFolder` the user's private temporary folder, none
  // when it cannot be had (nothing is then sealed). A file is held in
  // `holds` while it is read for sealing and while a fetched one is written
  // and noted, so the sweep of unnamed files leaves it alone; none keeps
  // holds of its own.
  SealedSyncFiles(std::filesystem::path dataHome,
                  std::optional<std::filesystem::path> temporaryFolder,
                  std::shared_ptr<AttachmentHolds> holds = nullptr);

  const std::shared_ptr<AttachmentHolds>& holds() const noexcept { return holds_; }

  // The staging folder, private, made when missing; throws the system's
  // error as std::filesystem::filesystem_error.
  std::filesystem::path uploadsFolder() const;
  // The space's "Attachments" (its space folder made when missing, the
  // folder itself not); none when the space's folder cannot be had.
  std::optional<std::filesystem::path> attachmentsFolder(const Uuid& spaceID) const;

  void queueFileWork(const Uuid& spaceID, const AppDatabase& database, SyncEngine& engine) override;
  std::optional<CloudRecord> sealFile(const CloudRecordID& id, const std::string& attachmentID,
                                      const Uuid& spaceID, const AppDatabase& database) override;
  void openFile(const CloudRecord& record, const std::string& attachmentID, const Uuid& spaceID,
                const AppDatabase& database) override;
  void acceptServerFile(const CloudRecord& serverRecord, const std::string& attachmentID,
                        const AppDatabase& database) override;
  // Deletes the record's staged box; a file anywhere but directly in the
  // uploads folder is never touched.
  void removeStagedFile(const CloudRecord& record) override;
  void fetchMissingFiles(const std::vector<LedgerSpace>& spaces, CloudBackend& backend,
                         const DatabaseOf& databaseOf) override;
  void removeUploadsFolder() override;

  // The record id of an attachment's file in a space's zone.
  static CloudRecordID fileRecordID(const Uuid& spaceID, const std::string& attachmentID);

 private:
  std::optional<std::filesystem::path> uploadsPath() const;
  std::filesystem::path stage(const std::vector<std::uint8_t>& box) const;

  std::filesystem::path dataHome_;
  std::optional<std::filesystem::path> temporaryFolder_;
  std::shared_ptr<AttachmentHolds> holds_;
};

}  // namespace coffer
