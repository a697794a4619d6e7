// The attachment files of one space: one folder beside its database, holding
// receipt photos, receipt PDFs and documents under names the store makes up
// (a fresh lower-case UUID, ".", the extension of the type read from the
// file's first bytes). Files that arrive from another device are written
// under their own names once the name has passed the file-name rule.
//
// Writes go to a hidden temporary file in the folder that is flushed to disk
// and then renamed over the target, so no reader ever sees half a file; no
// file is opened through a symbolic link. The store keeps no state but its
// folder and never touches the database. File system failures are thrown as
// std::filesystem::filesystem_error with the system's error code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/receipts/attachment.h"
#include "core/support/uuid.h"
#include "services/receipts/attachment_holds.h"

namespace coffer {

class AttachmentStore {
 public:
  // The largest file accepted: 12 MiB.
  static constexpr std::int64_t maximumBytes = TransactionAttachment::maxFileBytes;

  // The folder need not exist yet; storing creates it.
  explicit AttachmentStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }

  // JPEG, PNG, PDF or HEIC by the first bytes, in that order; nothing else.
  static std::optional<AttachmentFileType> fileType(std::string_view bytes);

  // Whether `name` is one the store makes up: 36 characters of lower-case
  // canonical UUID text, ".", and "jpg", "png", "heic" or "pdf".
  static bool isGeneratedFileName(std::string_view name);

  // Writes a new file and gives its attachment (fresh id, generated name, no
  // document details) for the caller to record. Throws AttachmentError
  // TooLarge or UnsupportedFileType before anything is written.
  TransactionAttachment store(std::string_view bytes, const Uuid& transactionID,
                              AttachmentKind kind) const;

  // Writes a file received from another device under `fileName`, replacing
  // one of the same name. The name must pass the file-name rule and end with
  // "." and the extension of the bytes' type, in lower case.
  void restore(std::string_view bytes, const std::string& fileName) const;

  // The path of the attachment's file. Throws AttachmentError InvalidFileName
  // for a name that breaks the rule or leads out of the folder.
  std::filesystem::path fileURL(const TransactionAttachment& attachment) const;

  // The whole file; AttachmentError FileMissing when there is none.
  std::string data(const TransactionAttachment& attachment) const;

  // A regular file is at the attachment's path; false for a bad name.
  bool fileExists(const TransactionAttachment& attachment) const;

  // Removes the attachment's file; nothing there is no error.
  void deleteFile(const TransactionAttachment& attachment) const;

  // Removes the files that no attachment names any more and gives how many.
  // Only regular files with a generated name are candidates: temporaries,
  // folders, links and every other entry stay. 0 when the folder does not
  // exist.
  std::int64_t sweep(const std::set<std::string>& namesInUse) const;
  // The same, sparing besides every file last written at or after
  // `sparedFrom` (a file whose row may not be written yet) and, with
  // `holds`, every file held since that sweep began; `spared`, when given,
  // counts the files no name kept but their youth or a hold.
  std::int64_t sweep(const std::set<std::string>& namesInUse,
                     std::filesystem::file_time_type sparedFrom, std::int64_t* spared = nullptr,
                     AttachmentHolds::Sweep* holds = nullptr) const;

 private:
  std::filesystem::path resolved(const std::string& fileName) const;
  void write(std::string_view bytes, const std::string& fileName) const;

  std::filesystem::path folder_;
};

}  // namespace coffer
