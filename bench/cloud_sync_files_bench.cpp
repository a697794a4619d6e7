// Attachment files through sync, on a real encrypted ledger with
// COFFER_BENCH_FILES attachment rows (default 5,000) whose files are 2 MB
// each (hard links to one file, so the disk holds it once):
//
// - BM_SealFiles: every file sealed for upload (read, AES-256-GCM under a
//   key of its own, staged in the private uploads folder), then its staged
//   box removed as after its send.
// - BM_OpenFiles: as many fetched 2 MB boxes opened and written into the
//   attachments folder (each removed again), with their state noted.
// - BM_FetchMissingFiles: 1,000 held files of 200 KB missing on disk,
//   fetched 50 record ids per request from an in-memory answer and opened.
//
// Measured (Release, 15 cores shared with other builds at a load of 22, so
// rough; wall time, then CPU time):
//   BM_SealFiles          5,000 files in 36.5 s (36.5 s CPU), 137 files/s,
//                         261 MB/s. AES-256-GCM itself runs at 2.1 GB/s here
//                         (about 5 s of it); the rest is fresh 2 MB buffers:
//                         page faults and copies of the file read into a
//                         growing string, the zeroed box, the staged write
//   BM_OpenFiles          5,000 files in 84.6 s (16.4 s CPU), 304 files/s:
//                         the wall time is the attachment store's durable
//                         writes (each file and its folder flushed to disk)
//   BM_FetchMissingFiles  1,000 files of 200 KB in 4.2 s (0.93 s CPU) per
//                         pass, 20 requests of 50 ids
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/sync/sealed_sync_files.h"
#include "bench/private_folder.h"
#include "db/access/app_database.h"
#include "db/keys/database_key.h"
#include "db/sync/sql_sync_store.h"
#include "platform/cloud_record_codec.h"
#include "services/spaces/space_book.h"

namespace {

using namespace coffer;
namespace fs = std::filesystem;

int fileCount() {
  const char* text = std::getenv("COFFER_BENCH_FILES");
  return text ? std::max(1, std::atoi(text)) : 5000;
}

std::string idOf(int n) {
  char id[40];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return id;
}

// A data folder with the first space's ledger, `count` attachment rows and
// their files of `bytes` bytes.
struct FileLedger {
  FileLedger(int count, std::size_t bytes) : root(home.file("")), files(root, root / "runtime") {
    const fs::path folder = SpaceBook::spaceFolder(root, LedgerSpace::defaultID());
    std::vector<std::uint8_t> key(32, 3);
    database.emplace(
        AppDatabase::open((folder / "coffer.sqlite").string(), DatabaseKey::fromBytes(key)));
    SqlSyncStore(*database).enable(false);
    attachments = folder / "Attachments";
    fs::create_directories(attachments);
    const fs::path original = root / "original.jpg";
    {
      std::string content = "\xFF\xD8\xFF";
      content.resize(bytes, 'j');
      std::ofstream(original, std::ios::binary) << content;
    }
    database->writer().write([&](Connection& db) {
      db.exec("INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES ('" +
              idOf(0) +
              "', '2024-01-02', 'cleared', '2024-01-02 10:00:00.000', '2024-01-02 10:00:00.000')");
      for (int n = 1; n <= count; ++n) {
        const std::string name = "f" + std::to_string(n) + ".jpg";
        db.exec(
            "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
            "updatedAt) VALUES ('" +
            idOf(n) + "', '" + idOf(0) + "', '" + name +
            "', 'receipt', '2024-01-02 10:00:00.000', '2024-01-02 10:00:00.000')");
        fs::create_hard_link(original, attachments / name);
      }
    });
  }
  CloudRecordID recordID(int n) const {
    return SealedSyncFiles::fileRecordID(LedgerSpace::defaultID(), idOf(n));
  }

  coffer::bench::PrivateFolder home;
  fs::path root;
  std::optional<AppDatabase> database;
  fs::path attachments;
  SealedSyncFiles files;
};

void BM_SealFiles(benchmark::State& state) {
  const int count = fileCount();
  FileLedger ledger(count, 2'000'000);
  for (auto _ : state) {
    for (int n = 1; n <= count; ++n) {
      auto record = ledger.files.sealFile(ledger.recordID(n), idOf(n), LedgerSpace::defaultID(),
                                          *ledger.database);
      if (!record) state.SkipWithError("not sealed");
      ledger.files.removeStagedFile(*record);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * count * 2'000'000);
}
BENCHMARK(BM_SealFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenFiles(benchmark::State& state) {
  const int count = fileCount();
  FileLedger ledger(count, 2'000'000);
  for (auto _ : state) {
    for (int n = 1; n <= count; ++n) {
      state.PauseTiming();
      auto sealed = ledger.files.sealFile(ledger.recordID(n), idOf(n), LedgerSpace::defaultID(),
                                          *ledger.database);
      if (!sealed) state.SkipWithError("not sealed");
      const CloudRecord record = CloudRecordCodec::withAssetFilesRead(*sealed);
      ledger.files.removeStagedFile(*sealed);
      fs::remove(ledger.attachments / ("f" + std::to_string(n) + ".jpg"));
      state.ResumeTiming();
      ledger.files.openFile(record, idOf(n), LedgerSpace::defaultID(), *ledger.database);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OpenFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

// Answers from records kept in memory, counting the requests.
class AnsweringBackend final : public CloudBackend {
 public:
  std::optional<std::string> accountID() override { return "a"; }
  void saveZones(const std::vector<std::string>&) override {}
  void deleteZones(const std::vector<std::string>&) override {}
  DatabaseChanges fetchDatabaseChanges(const std::optional<std::string>&) override { return {}; }
  std::vector<RecordSaveResult> saveRecords(const std::vector<CloudRecord>&) override { return {}; }
  RecordDeletions deleteRecords(const std::vector<CloudRecordID>&) override { return {}; }
  ZoneChanges fetchZoneChanges(const std::string&, const std::optional<std::string>&) override {
    return {};
  }
  std::vector<std::optional<CloudRecord>> fetchRecords(
      const std::vector<CloudRecordID>& ids) override {
    ++requests;
    std::vector<std::optional<CloudRecord>> answer;
    for (const auto& id : ids) {
      auto it = records.find(id);
      answer.push_back(it == records.end() ? std::nullopt : std::optional(it->second));
    }
    return answer;
  }
  std::map<CloudRecordID, CloudRecord> records;
  int requests = 0;
};

void BM_FetchMissingFiles(benchmark::State& state) {
  constexpr int kCount = 1000;
  FileLedger ledger(kCount, 200'000);
  AnsweringBackend backend;
  const SqlSyncStore store(*ledger.database);
  for (int n = 1; n <= kCount; ++n) {
    auto sealed = ledger.files.sealFile(ledger.recordID(n), idOf(n), LedgerSpace::defaultID(),
                                        *ledger.database);
    backend.records[ledger.recordID(n)] = CloudRecordCodec::withAssetFilesRead(*sealed);
    ledger.files.removeStagedFile(*sealed);
    store.markFileHeld(idOf(n));
  }
  const SyncFiles::DatabaseOf databaseOf = [&](const Uuid&) { return ledger.database; };
  const std::vector<LedgerSpace> spaces{{LedgerSpace::defaultID(), std::nullopt}};
  for (auto _ : state) {
    state.PauseTiming();
    for (int n = 1; n <= kCount; ++n)
      fs::remove(ledger.attachments / ("f" + std::to_string(n) + ".jpg"));
    backend.requests = 0;
    state.ResumeTiming();
    ledger.files.fetchMissingFiles(spaces, backend, databaseOf);
  }
  state.counters["requests"] = backend.requests;
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FetchMissingFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
