// Importing a portable copy over the live ledger: the copy is re-keyed into
// a new file beside the live database, its schema proved to be one this
// build continues from, the attachment files the ledger refers to unpacked
// into a new folder, and both handed to the ordinary restore.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <system_error>

#include "core/support/scope_guard.h"
#include "core/support/uuid.h"
#include "db/access/database_files.h"
#include "db/cipher/cipher_key.h"
#include "db/cipher/cipher_vfs.h"
#include "db/files/attachment_sidecar.h"
#include "db/files/portable_backup.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

bool isLowerAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A file name that is one plain path component: never a separator, never
// empty, never "." or "..", never a NUL.
bool isPlainComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Opens the staging folder (made private and created when missing) so that
// every file is then created relative to it.
FileDescriptor openStagingFolder(const fs::path& folder) {
  if (auto error = private_files::createFolder(folder)) throw std::system_error(error);
  std::error_code error;
  FileDescriptor fd = private_files::openFolder(folder, error);
  if (!fd) throw std::system_error(error);
  return fd;
}

// Writes a new file (never replacing one) inside the open folder `folder`.
void writeNewFile(const FileDescriptor& folder, const std::string& name, const void* bytes,
                  std::size_t size) {
  if (!isPlainComponent(name)) throw std::system_error(EINVAL, std::generic_category());
  std::error_code error;
  FileDescriptor out = private_files::createAt(folder, name, error);
  if (!out) throw std::system_error(error);
  if (auto failed = private_files::writeAll(out, bytes, size)) throw std::system_error(failed);
  if (auto failed = private_files::syncAndClose(out)) {
    throw std::system_error(failed);
  }
}

// Re-keys the copy into the new file `incoming` under the device key. The
// export writes schema rows itself, so this one connection runs without
// defensive mode; the copy itself is read-only, and its schema is proved
// before anything of it runs.
void exportToDevice(const std::string& copyPath, const std::string& passphrase,
                    const std::string& incoming, const DatabaseKey& key) {
  if (auto error = private_files::createEmpty(incoming)) throw std::system_error(error);
  CipherKey copyKey = CipherKey::passphrase(passphrase);
  CipherKey deviceKey = CipherKey::passphrase(key.hex);
  Connection copy = DatabaseRestorer::openUntrusted(copyPath, &copyKey, false, false);
  PortableBackup::rekey(copy, incoming, deviceKey);
}

// What an import that failed after the copy was accepted reports: lack of
// disk space or memory as such, anything else as a failed replacement.
PortableBackup::Failure importFailure(const std::exception_ptr& error) {
  using Failure = PortableBackup::Failure;
  try {
    std::rethrow_exception(error);
  } catch (const DatabaseRestorer::Failure& failure) {
    if (failure.is<DatabaseRestorer::Failure::DiskFull>()) return Failure(Failure::DiskFull{});
    if (failure.is<DatabaseRestorer::Failure::OutOfMemory>())
      return Failure(Failure::OutOfMemory{});
    return Failure(Failure::CouldNotReplaceLive{});
  } catch (...) {
  }
  switch (DatabaseRestorer::readFault({}, nullptr, error)) {
    case DatabaseRestorer::ReadFault::diskFull:
      return Failure(Failure::DiskFull{});
    case DatabaseRestorer::ReadFault::outOfMemory:
      return Failure(Failure::OutOfMemory{});
    default:
      return Failure(Failure::CouldNotReplaceLive{});
  }
}

// Removes an import's temporary file with its companions, and its folder.
void removeIncoming(const std::string& incoming, const fs::path& files) {
  database_files::removeQuietly(incoming);
  private_files::removeTreeQuietly(files);
}

}  // namespace

bool PortableBackup::isSafeAttachmentName(std::string_view name) {
  const auto dot = name.find('.');
  if (dot == std::string_view::npos || name.find('.', dot + 1) != std::string_view::npos) {
    return false;
  }
  const std::string_view identifier = name.substr(0, dot);
  const std::string_view extension = name.substr(dot + 1);
  if (!Uuid::parse(identifier)) return false;
  for (char c : identifier) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  if (extension.empty() || extension.size() > 5) return false;
  return std::all_of(extension.begin(), extension.end(), isLowerAlphanumeric);
}

bool PortableBackup::schemaMatches(Connection& copy) {
  return DatabaseRestorer::schemaMatches(copy, portableSchemaEntries());
}

void PortableBackup::rekey(Connection& copy, const std::string& incoming, const CipherKey& key) {
  DatabaseRestorer::attach(copy, incoming, "device", &key);
  try {
    copy.exec("BEGIN");
    if (!schemaMatches(copy)) throw Failure(Failure::NotAPortableBackup{});
    copy.queryText("SELECT sqlcipher_export('device')");
    copy.exec("COMMIT");
  } catch (...) {
    if (copy.inTransaction()) sqlite3_exec(copy.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    try {
      DatabaseRestorer::detach(copy, "device");
    } catch (...) {
    }
    throw;
  }
  DatabaseRestorer::detach(copy, "device");
}

PortableBackup::Unpacked PortableBackup::unpack(Connection& copy,
                                                const std::optional<Path>& liveAttachments,
                                                const Path& files) {
  if (!schemaMatches(copy)) throw Failure(Failure::NotAPortableBackup{});

  std::set<std::string> referenced;
  Statement names = copy.prepare("SELECT fileName FROM transactionAttachment");
  while (names.step()) {
    if (!names.isNull(0)) referenced.insert(names.text(0));
  }

  std::set<std::string> written;
  if (liveAttachments) {
    Statement rows =
        copy.prepare("SELECT name, bytes FROM portableAttachment WHERE length(bytes) <= ? LIMIT ?");
    rows.bindAll(maximumAttachmentBytes, maximumAttachmentRows);
    std::optional<FileDescriptor> folder;
    while (rows.step()) {
      if (sqlite3_column_type(rows.handle(), 0) != SQLITE_TEXT) continue;
      const std::string name = rows.text(0);
      if (!referenced.contains(name) || !isSafeAttachmentName(name) || written.contains(name)) {
        continue;
      }
      if (!folder) folder.emplace(openStagingFolder(files));
      const void* bytes = sqlite3_column_blob(rows.handle(), 1);
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(rows.handle(), 1));
      writeNewFile(*folder, name, bytes, size);
      written.insert(name);
    }
  }
  copy.exec("DROP TABLE portableAttachment");
  copy.exec("DROP TABLE portableManifest");

  Unpacked unpacked;
  unpacked.notUnpacked = static_cast<std::int64_t>(referenced.size() - written.size());
  unpacked.written = std::move(written);
  return unpacked;
}

PortableBackup::Restored PortableBackup::restore(const std::string& copyPath,
                                                 const std::string& passphrase,
                                                 const std::string& livePath,
                                                 const DatabaseKey& key,
                                                 const std::optional<Path>& liveAttachments) {
  // The copy, the re-keyed file and what the restore writes from it are
  // each opened several times: each passphrase is stretched once per file.
  const StretchedKeysScope stretchedOnce;
  inspect(copyPath, passphrase);

  const std::string unique = Uuid::random().uuidString();
  const std::string incoming = livePath + ".incoming-" + unique;
  const Path files = livePath + ".incoming-files-" + unique;
  const database_files::Claim claimIncoming(incoming), claimFiles(files);
  ScopeGuard cleanUp([&] { removeIncoming(incoming, files); });
  try {
    exportToDevice(copyPath, passphrase, incoming, key);

    Unpacked unpacked;
    {
      CipherKey deviceKey = CipherKey::passphrase(key.hex);
      Connection device = DatabaseRestorer::openUntrusted(incoming, &deviceKey, true);
      unpacked = withTransaction(
          device, [&](Connection& db) { return unpack(db, liveAttachments, files); });
    }

    std::optional<DatabaseRestorer::Attachments> attachments;
    if (liveAttachments && !unpacked.written.empty()) {
      attachments = DatabaseRestorer::Attachments{files, *liveAttachments};
    }
    Restored restored;
    restored.summary = DatabaseRestorer::restore(incoming, livePath, key, attachments);
    // A failed swap of the folder leaves the old one, without the new files.
    restored.attachmentsNotRestored = unpacked.notUnpacked;
    for (const auto& name : unpacked.written) {
      if (!AttachmentSidecar::isRegularFile(*liveAttachments, name)) {
        ++restored.attachmentsNotRestored;
      }
    }
    return restored;
  } catch (const Failure&) {
    throw;
  } catch (...) {
    throw importFailure(std::current_exception());
  }
}

}  // namespace coffer
