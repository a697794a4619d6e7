// Making, checking and restoring portable copies of generated ten-year
// ledgers of 10,000, 50,000 and 200,000 transactions with 0, 500 and 5,000
// attached photos (100 KiB of random bytes each; COFFER_BENCH_PHOTO_KIB sets
// another size). Each call runs in a child process, which opens its own
// database: the time of the call, and the child's peak resident memory
// (getrusage of the child) beside this process's at the fork.
//
//   make     PortableBackup::write of the whole ledger and its photos
//   inspect  PortableBackup::inspect of that copy (every page read)
//   restore  PortableBackup::restore of that copy over a live ledger and
//            attachments folder (checked, re-keyed, unpacked, rebuilt, swapped)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/child_measure.h"
#include "bench/ledger_fixture.h"
#include "db/files/portable_backup.h"

namespace {

namespace fs = std::filesystem;
using namespace coffer;
using namespace coffer::bench;

constexpr const char* kPassphrase = "plover-quartz-8315";

std::size_t photoBytes() {
  const char* text = std::getenv("COFFER_BENCH_PHOTO_KIB");
  const long kib = text != nullptr ? std::strtol(text, nullptr, 10) : 100;
  return static_cast<std::size_t>(kib > 0 ? kib : 100) * 1024;
}

// One ledger of a scale, with as many photos as the case asks for so far.
struct CopyFixture {
  std::unique_ptr<Ledger> ledger;
  int photos = 0;
  fs::path photoFolder;
  fs::path copy;
  fs::path live;
  fs::path liveAttachments;
};

CopyFixture& fixtureFor(int tenths, int photos) {
  static std::unique_ptr<CopyFixture> current;
  static int currentTenths = 0;
  if (!current || currentTenths != tenths) {
    current.reset();  // one generated ledger on disk at a time
    current = std::make_unique<CopyFixture>();
    current->ledger = buildLedger(tenths);
    currentTenths = tenths;
    current->photoFolder = current->ledger->folder.file("Attachments");
    current->copy = current->ledger->folder.file("copy.tallyfern");
    current->live = current->ledger->folder.file("live.sqlite");
    current->liveAttachments = current->ledger->folder.file("LiveAttachments");
    fs::create_directories(current->photoFolder);
  }
  CopyFixture& fixture = *current;
  if (fixture.photos < photos) {
    if (!fixture.ledger->database)
      fixture.ledger->database.emplace(AppDatabase::open(fixture.ledger->path(), ledgerKey()));
    attachPhotos(*fixture.ledger, fixture.photoFolder, photos - fixture.photos, photoBytes());
    fixture.photos = photos;
  }
  // The children open their own; this process keeps no connection or thread.
  fixture.ledger->database.reset();
  return fixture;
}

void report(benchmark::State& state, const ChildMeasure& measured) {
  state.SetIterationTime(measured.seconds);
  state.counters["peak_MiB"] = static_cast<double>(measured.peakResident) / 1024;
  state.counters["atFork_MiB"] = static_cast<double>(measured.startResident) / 1024;
}

void removeSetAside(const CopyFixture& fixture) {
  for (const auto& entry : fs::directory_iterator(fixture.live.parent_path())) {
    if (entry.path().filename().string().find(".replaced-") != std::string::npos)
      fs::remove_all(entry.path());
  }
}

void BM_PortableCopyMake(benchmark::State& state, int tenths, int photos) {
  CopyFixture& fixture = fixtureFor(tenths, photos);
  for (auto _ : state) {
    fs::remove(fixture.copy);
    const auto measured =
        measureInChild([&] { return AppDatabase::open(fixture.ledger->path(), ledgerKey()); },
                       [&](AppDatabase& db) {
                         benchmark::DoNotOptimize(PortableBackup::write(
                             db, fixture.photoFolder, fixture.copy.string(), kPassphrase,
                             PortableBackup::platformName, timestampNow()));
                       });
    report(state, measured);
  }
  state.counters["copy_MiB"] = static_cast<double>(fs::file_size(fixture.copy)) / (1024 * 1024);
  state.counters["ledger_MiB"] =
      static_cast<double>(fs::file_size(fixture.ledger->path())) / (1024 * 1024);
}

void BM_PortableCopyInspect(benchmark::State& state, int tenths, int photos) {
  CopyFixture& fixture = fixtureFor(tenths, photos);
  for (auto _ : state) {
    const auto measured = measureInChild(
        [] { return 0; },
        [&](int) {
          benchmark::DoNotOptimize(PortableBackup::inspect(fixture.copy.string(), kPassphrase));
        });
    report(state, measured);
  }
}

void BM_PortableCopyRestore(benchmark::State& state, int tenths, int photos) {
  CopyFixture& fixture = fixtureFor(tenths, photos);
  for (auto _ : state) {
    const auto measured =
        measureInChild([] { return 0; },
                       [&](int) {
                         benchmark::DoNotOptimize(PortableBackup::restore(
                             fixture.copy.string(), kPassphrase, fixture.live.string(), ledgerKey(),
                             fixture.liveAttachments));
                       });
    report(state, measured);
    removeSetAside(fixture);
  }
}

}  // namespace

// Registered case by case so each size is made, inspected and restored in
// turn over one copy.
static const bool registered = [] {
  for (int tenths : {1, 5, 20}) {
    for (int photos : {0, 500, 5000}) {
      const std::string size =
          "/" + std::to_string(tenths * 10000) + "tx/" + std::to_string(photos) + "photos";
      for (auto [name, body] : {std::pair{"PortableCopyMake", &BM_PortableCopyMake},
                                std::pair{"PortableCopyInspect", &BM_PortableCopyInspect},
                                std::pair{"PortableCopyRestore", &BM_PortableCopyRestore}}) {
        benchmark::RegisterBenchmark((name + size).c_str(), body, tenths, photos)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  return true;
}();
