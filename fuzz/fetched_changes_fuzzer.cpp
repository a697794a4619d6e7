// Changes fetched from the cloud arrive with any zone and record names. Each
// input line is one change: kind ('r' a record, 'd' a deletion), zone name,
// record name, record type and payload text, separated by tabs. Applying
// them never crashes, and a space's database is only ever asked for under a
// zone name that reads as a UUID, so no other name can reach a folder path.
// The same bytes are also read as a record's stored form and as a WebDAV
// listing, which refuse or read them without a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/sync/cloud_sync.h"
#include "app/sync/serial_executor.h"
#include "core/support/uuid.h"
#include "db/sync/sql_sync_store.h"
#include "fuzz/fuzz_check.h"
#include "platform/cloud_record_codec.h"
#include "platform/webdav_backend.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

constexpr std::size_t kMaxInput = 16384;

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

class NoTimeExecutor final : public SerialExecutor {
 public:
  void post(Task, Clock::duration) override {}
  Clock::time_point now() const override { return {}; }
};

const SyncKey& fuzzKey() {
  static const SyncKey key = SyncKey::fromBytes(std::vector<std::uint8_t>(SyncKey::kSize, 5));
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  try {
    (void)CloudRecordCodec::decode(input, {"Z", "r"}, fuzzKey());
  } catch (const CloudRecordCodec::Failure&) {
  }
  for (const auto& name : WebDavBackend::childNames(input, "/dav/zones/"))
    check(!name.empty() && name.find('/') == std::string::npos);

  static AppDatabase database = [] {
    AppDatabase made = AppDatabase::inMemory();
    SqlSyncStore(made).enable(false);
    return made;
  }();
  static const std::filesystem::path home = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/fetched-fuzz-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr);
    return std::filesystem::path(pattern);
  }();
  static NoTimeExecutor executor;

  std::vector<CloudRecord> records;
  std::vector<CloudRecordID> deletions;
  std::vector<std::string> zones;
  for (const auto& line : split(input, '\n')) {
    const auto fields = split(line, '\t');
    if (fields.size() < 3) continue;
    zones.push_back(fields[1]);
    if (fields[0] == "d") {
      deletions.push_back({fields[1], fields[2]});
      continue;
    }
    CloudRecord record;
    record.id = {fields[1], fields[2]};
    record.recordType = fields.size() > 3 ? fields[3] : "";
    const std::string payload = fields.size() > 4 ? fields[4] : "";
    if (record.recordType == CloudSync::kSpaceRecordType)
      record.encryptedValues["name"] = payload;
    else
      record.encryptedValues["payload"] = std::vector<std::uint8_t>(payload.begin(), payload.end());
    records.push_back(std::move(record));
  }

  const auto askedFor = [&](const Uuid& id) {
    bool named = false;
    for (const auto& zone : zones)
      if (const auto parsed = Uuid::parse(zone); parsed && *parsed == id) named = true;
    check(named);
  };
  CloudSync::Setup setup;
  setup.executor = &executor;
  setup.dataHome = home;
  setup.automaticallySync = false;
  CloudSync sync(
      [&](const Uuid& id) -> std::optional<AppDatabase> {
        askedFor(id);
        if (id == LedgerSpace::defaultID()) return database;
        return std::nullopt;
      },
      [&](const Uuid& id) -> AppDatabase {
        askedFor(id);
        throw std::runtime_error("no such space");
      },
      [&](const CloudSyncReport& report) {
        if (const auto* arrived = report.get<CloudSyncReport::SpaceArrived>())
          askedFor(arrived->id);
      },
      setup);
  sync.applyFetchedChanges({records, deletions});
  return 0;
}
