// A fetched attachment-file record whose box is the input, under a fixed
// key and record name: opening it never crashes, and a file reaches the
// attachments folder only when the box opens with that key and name (and
// holds a file the store takes). A truncated or forged box writes nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sync/sealed_sync_files.h"
#include "core/support/uuid.h"
#include "db/sync/sql_sync_store.h"
#include "fuzz/fuzz_check.h"
#include "platform/aes_gcm_box.h"
#include "services/receipts/attachment_store.h"
#include "services/spaces/space_book.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

constexpr const char* kAttachmentID = "00000000-0000-4000-8000-000000000001";
constexpr std::size_t kMaxInput = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  static AppDatabase database = [] {
    AppDatabase made = AppDatabase::inMemory();
    SqlSyncStore(made).enable(false);
    return made;
  }();
  static const std::filesystem::path home = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/sealed-fuzz-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr);
    return std::filesystem::path(pattern);
  }();
  static SealedSyncFiles files(home, home / "runtime");
  static const std::vector<std::uint8_t> key(aes_gcm::kKeyBytes, 5);

  const Uuid space = LedgerSpace::defaultID();
  CloudRecord record;
  record.id = SealedSyncFiles::fileRecordID(space, kAttachmentID);
  record.recordType = SqlSyncStore::fileRecordType;
  record.assets["file"] = std::vector<std::uint8_t>(data, data + size);
  record.encryptedValues["key"] = key;
  record.encryptedValues["name"] = std::string("fuzzed.jpg");

  const auto folder = files.attachmentsFolder(space);
  check(folder.has_value());
  const auto written = *folder / "fuzzed.jpg";
  std::error_code ignored;
  std::filesystem::remove(written, ignored);

  files.openFile(record, kAttachmentID, space, database);

  const auto plain = aes_gcm::open(key, record.assets["file"], record.id.recordName);
  const bool storable = plain && AttachmentStore::fileType(
                                     std::string_view(reinterpret_cast<const char*>(plain->data()),
                                                      plain->size())) == AttachmentFileType::jpeg;
  check(std::filesystem::exists(written, ignored) == storable);
  // Nothing else, not even a temporary, is left in the folder.
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(*folder, ignored)) {
    (void)entry;
    ++entries;
  }
  check(entries == (storable ? 1u : 0u));
  return 0;
}
