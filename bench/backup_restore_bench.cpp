// Restoring a rolling backup of a large ledger with its attachment files:
// DatabaseRestorer::restore of the backup and its ".receipts" folder over a
// live ledger and attachments folder, run in a child process that opens
// nothing else (time, and the child's peak resident memory through
// getrusage, with this process's at the fork). The ledger is the generated
// one at COFFER_BENCH_LEDGER_SCALE (100,000 transactions unless it says
// otherwise); the attachments are COFFER_BENCH_RESTORE_ATTACHMENT_MIB MiB
// (default 2048) of 1 MiB photos.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/child_measure.h"
#include "bench/ledger_fixture.h"
#include "db/files/backup_rotation.h"
#include "db/files/database_restorer.h"

namespace {

namespace fs = std::filesystem;
using namespace coffer;
using namespace coffer::bench;

int attachmentMiB() {
  const char* text = std::getenv("COFFER_BENCH_RESTORE_ATTACHMENT_MIB");
  const long mib = text != nullptr ? std::strtol(text, nullptr, 10) : 2048;
  return static_cast<int>(mib > 0 ? mib : 2048);
}

struct RestoreFixture {
  Ledger& ledger = sharedLedger();
  fs::path photos = ledger.folder.file("Attachments");
  fs::path backups = ledger.folder.file("Backups");
  std::string backup;
  fs::path live = ledger.folder.file("live.sqlite");
  fs::path liveAttachments = ledger.folder.file("LiveAttachments");
  std::int64_t photoBytes = 0;

  RestoreFixture() {
    photoBytes = attachPhotos(ledger, photos, attachmentMiB(), 1024 * 1024);
    backup =
        BackupRotation::take(ledger.db().writer(), backups, ledgerKey(), 3, timestampNow(), photos)
            .path;
    // The photos live on in the backup's folder only.
    fs::remove_all(photos);
    ledger.database.reset();
  }
};

RestoreFixture& fixture() {
  static RestoreFixture made;
  return made;
}

void BM_RestoreBackupWithAttachments(benchmark::State& state) {
  RestoreFixture& f = fixture();
  const DatabaseRestorer::Attachments attachments{BackupRotation::receiptsFolderName(f.backup),
                                                  f.liveAttachments};
  for (auto _ : state) {
    const auto measured =
        measureInChild([] { return 0; },
                       [&](int) {
                         benchmark::DoNotOptimize(DatabaseRestorer::restore(
                             f.backup, f.live.string(), ledgerKey(), attachments));
                       });
    state.SetIterationTime(measured.seconds);
    state.counters["peak_MiB"] = static_cast<double>(measured.peakResident) / 1024;
    state.counters["atFork_MiB"] = static_cast<double>(measured.startResident) / 1024;
    // What the restore set aside goes before the next one.
    for (const auto& entry : fs::directory_iterator(f.live.parent_path())) {
      if (entry.path().filename().string().find(".replaced-") != std::string::npos)
        fs::remove_all(entry.path());
    }
  }
  state.counters["database_MiB"] = static_cast<double>(fs::file_size(f.backup)) / (1024 * 1024);
  state.counters["attachments_MiB"] = static_cast<double>(f.photoBytes) / (1024 * 1024);
}
BENCHMARK(BM_RestoreBackupWithAttachments)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
