// Sealing a file for its upload, opening a fetched one, and the uploads
// folder the boxes wait in until their send is reported.
#include "app/sync/sealed_sync_files.h"

#include <exception>
#include <span>
#include <stdexcept>
#include <system_error>

#include "app/sync/cloud_sync_internal.h"
#include "core/receipts/attachment.h"
#include "db/sync/sql_sync_store.h"
#include "platform/aes_gcm_box.h"
#include "platform/cloud_record_codec.h"
#include "platform/private_files.h"
#include "services/receipts/attachment_store.h"
#include "services/spaces/space_book.h"

namespace coffer {

namespace fs = std::filesystem;

namespace sealed_files_detail {

// Logs the error's type name in place of its text, since the what() of a filesystem_error can
// carry a path.
void logFileFailure(std::string_view message, const std::string& attachmentID,
                    const std::exception& error) {
  cloud_sync_detail::logSyncError(message, attachmentID + " " + errorTypeName(error));
}

// The attachment whose file is `fileName`, for the store's file calls.
TransactionAttachment attachmentNamed(const std::string& attachmentID,
                                      const std::string& fileName) {
  TransactionAttachment attachment;
  // An id that does not parse gives a default Uuid instead of a failure; the file name is passed
  // on unchanged either way.
  attachment.id = Uuid::parse(attachmentID).value_or(Uuid{});
  attachment.fileName = fileName;
  return attachment;
}

// The record the kept fields of its name describe, or a new one.
CloudRecord notedRecord(const CloudRecordID& id, const SqlSyncStore& store) {
  // Kept fields count only if they decode to this same id and the file record type. Nothing kept,
  // a mismatch or a store that throws all end in the new record below, so sealing goes on without
  // them.
  try {
    if (auto kept = store.stateValue(cloud_sync_detail::fieldsKey(id.recordName));
        kept && !kept->empty()) {
      if (auto record = cloud_sync_detail::unarchivedRecord(*kept);
          record && record->id == id && record->recordType == SqlSyncStore::fileRecordType)
        return *record;
    }
  } catch (const std::exception&) {
  }
  CloudRecord record;
  record.id = id;
  record.recordType = SqlSyncStore::fileRecordType;
  return record;
}

// Keeps the record's server fields for the next save of its name.
void noteFields(const CloudRecord& record, const SqlSyncStore& store) {
  // Called by openFile once the file is restored, and read back by notedRecord under the same key.
  // Without archived fields the value kept before stays.
  const auto fields = cloud_sync_detail::archivedFields(record);
  if (!fields) return;
  try {
    store.setState(*fields, cloud_sync_detail::fieldsKey(record.id.recordName));
  } catch (const std::exception&) {
    // The next save of this name starts from what was kept before.
  }
}

// Null both for a missing field and for one holding another type, so callers need one check. The
// pointer looks into the map and is good only while the record lives.
template <class T>
const T* valueOf(const std::map<std::string, CloudFieldValue>& values, const char* field) {
  const auto it = values.find(field);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace sealed_files_detail

using sealed_files_detail::attachmentNamed;
using sealed_files_detail::logFileFailure;

// Without shared holds it makes its own, so holds_ is set from the start; sealFile and openFile
// dereference it unchecked.
SealedSyncFiles::SealedSyncFiles(fs::path dataHome, std::optional<fs::path> temporaryFolder,
                                 std::shared_ptr<AttachmentHolds> holds)
    : dataHome_(std::move(dataHome)),
      temporaryFolder_(std::move(temporaryFolder)),
      holds_(holds ? std::move(holds) : std::make_shared<AttachmentHolds>()) {}

CloudRecordID SealedSyncFiles::fileRecordID(const Uuid& spaceID, const std::string& attachmentID) {
  return {spaceID.uuidString(), std::string(SqlSyncStore::fileRecordType) + "." + attachmentID};
}

// Only computes the path. The removals use it so that they do not create the folder they clean.
std::optional<fs::path> SealedSyncFiles::uploadsPath() const {
  if (!temporaryFolder_) return std::nullopt;
  return *temporaryFolder_ / kUploadsFolderName;
}

fs::path SealedSyncFiles::uploadsFolder() const {
  const auto folder = uploadsPath();
  if (!folder)
    throw fs::filesystem_error("no private temporary folder",
                               std::make_error_code(std::errc::no_such_file_or_directory));
  // Asked for at every staging, so a folder taken away by removeUploadsFolder comes back with the
  // next box.
  if (auto error = private_files::createFolders(*folder))
    throw fs::filesystem_error("cannot create the uploads folder", *folder, error);
  return *folder;
}

void SealedSyncFiles::removeUploadsFolder() {
  if (const auto folder = uploadsPath()) private_files::removeTreeQuietly(*folder);
}

// Exceptions must end here: sealFile and openFile call this outside their try blocks.
std::optional<fs::path> SealedSyncFiles::attachmentsFolder(const Uuid& spaceID) const {
  try {
    return SpaceBook::spaceFolder(dataHome_, spaceID) / kAttachmentsFolderName;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The random name lets two boxes for the same record wait side by side without one overwriting the
// other.
fs::path SealedSyncFiles::stage(const std::vector<std::uint8_t>& box) const {
  const fs::path path = uploadsFolder() / Uuid::random().uuidString();
  std::error_code error;
  FileDescriptor file = private_files::create(path, error);
  if (!file) throw fs::filesystem_error("cannot stage a file", path, error);
  error = private_files::writeAll(file, box.data(), box.size());
  // A write error may surface only at the close, so the box counts as staged once that has
  // succeeded too.
  if (!error) error = file.close();
  if (error) {
    // No record names the partial file yet, so removeStagedFile could not find it later.
    private_files::removeQuietly(path);
    throw fs::filesystem_error("cannot stage a file", path, error);
  }
  return path;
}

std::optional<CloudRecord> SealedSyncFiles::sealFile(const CloudRecordID& id,
                                                     const std::string& attachmentID,
                                                     const Uuid& spaceID,
                                                     const AppDatabase& database) {
  const auto folder = attachmentsFolder(spaceID);
  if (!folder) return std::nullopt;
  const SqlSyncStore store(database);
  std::optional<std::string> fileName;
  try {
    fileName = store.attachmentFileName(attachmentID);
  } catch (const std::exception& error) {
    logFileFailure("file not sealed: ", attachmentID, error);
    return std::nullopt;
  }
  if (!fileName) return std::nullopt;
  try {
    // Taken before the read and kept to the end of this block, through sealing and staging.
    const AttachmentHolds::Hold reading(*holds_, *fileName);
    const std::string bytes =
        AttachmentStore(*folder).data(attachmentNamed(attachmentID, *fileName));
    const SecretBytes key = aes_gcm::newKey();
    // openFile passes its record's name to aes_gcm::open; the two must match or the box does not
    // open.
    const auto box = aes_gcm::seal(
        key.bytes(), std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        id.recordName);
    CloudRecord record = sealed_files_detail::notedRecord(id, store);
    // Asset, key and name are replaced together, whatever the noted record brought along: this box
    // opens only with the key made above.
    record.assetFiles[kAssetField] = stage(box);
    record.encryptedValues[kKeyField] =
        std::vector<std::uint8_t>(key.bytes().begin(), key.bytes().end());
    record.encryptedValues[kNameField] = *fileName;
    return record;
  } catch (const AttachmentError& error) {
    logFileFailure("file not sealed: ", attachmentID, error);
    // A file gone from disk leaves the uploads for a while, so it does not
    // hold a place among the next ones.
    if (error.is<AttachmentError::FileMissing>()) {
      try {
        store.markFileMissing(attachmentID);
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception& error) {
    logFileFailure("file not sealed: ", attachmentID, error);
  }
  return std::nullopt;
}

void SealedSyncFiles::openFile(const CloudRecord& record, const std::string& attachmentID,
                               const Uuid& spaceID, const AppDatabase& database) {
  using sealed_files_detail::valueOf;
  const auto asset = record.assets.find(kAssetField);
  const auto* key = valueOf<std::vector<std::uint8_t>>(record.encryptedValues, kKeyField);
  const auto* recordName = valueOf<std::string>(record.encryptedValues, kNameField);
  const auto folder = attachmentsFolder(spaceID);
  // Everything dereferenced below is checked here first, before the store or the disk is touched.
  if (asset == record.assets.end() || !key || !recordName || !folder) {
    cloud_sync_detail::logSyncError("file record incomplete: ", attachmentID);
    return;
  }
  const SqlSyncStore store(database);
  std::string fileName;
  // From its writing until it is noted the file is named nowhere.
  std::optional<AttachmentHolds::Hold> writing;
  try {
    // The store's own name wins: with "a.jpg" there and "b.jpg" in the record, the file is written
    // as "a.jpg".
    fileName = store.attachmentFileName(attachmentID).value_or(*recordName);
    // The hold needs the name, so it is filled in here, but it is declared outside the try to last
    // until noteFetchedFile has run.
    writing.emplace(*holds_, fileName);
    const std::vector<std::uint8_t>& box = asset->second;
    // The limit is 12,582,912 + 28 = 12,582,940 bytes: a box of exactly that size passes, one byte
    // more throws before any decryption.
    if (static_cast<std::int64_t>(box.size()) > kMaxBoxBytes)
      throw AttachmentError(AttachmentError::TooLarge{static_cast<std::int64_t>(box.size()),
                                                      AttachmentStore::maximumBytes});
    if (key->size() != aes_gcm::kKeyBytes)
      throw CloudRecordCodec::Failure(CloudRecordCodec::Failure::BadKey{});
    auto plain = aes_gcm::open(*key, box, record.id.recordName);
    // An empty result means the seal did not verify; throwing here keeps restore from running.
    if (!plain) throw CloudRecordCodec::Failure(CloudRecordCodec::Failure::SealBroken{});
    AttachmentStore(*folder).restore(
        std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()), fileName);
  } catch (const std::exception& error) {
    logFileFailure("file not opened: ", attachmentID, error);
    return;
  }
  // Reached only with the file on disk. A failure inside is swallowed, so the file is still noted
  // below.
  sealed_files_detail::noteFields(record, store);
  // A failure here is logged, but the restored file stays in place.
  try {
    store.noteFetchedFile(attachmentID, fileName);
  } catch (const std::exception& error) {
    logFileFailure("file not opened: ", attachmentID, error);
  }
}

void SealedSyncFiles::removeStagedFile(const CloudRecord& record) {
  const auto file = record.assetFiles.find(kAssetField);
  if (file == record.assetFiles.end()) return;
  const auto folder = uploadsPath();
  if (!folder) return;
  // Normalising folds ".." before the parents are compared. With uploads folder U, "U/x" is
  // removed, while "U/../x" and "U/sub/x" are left alone.
  const fs::path staged = file->second.lexically_normal();
  if (staged.parent_path() != folder->lexically_normal()) return;
  private_files::removeQuietly(staged);
}

}  // namespace coffer
