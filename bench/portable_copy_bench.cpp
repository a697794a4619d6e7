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
//
// The same three, and the opening of the restored ledger that follows a
// restore in the program, over a small ledger of 14 transactions: there the
// time is the stretching of passphrases and keys, not the rows. Measured
// (gcc -O1, shared machine): restore 1,294 ms and with the opening 1,327 ms
// while every opening stretched its key anew; 879 and 967 ms with one
// stretching per file for the restore.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/child_measure.h"
#include "bench/ledger_fixture.h"
#include "db/files/portable_backup.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_transaction_repository.h"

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

// One account, two categories and 14 transactions, with a copy of it.
struct SmallCopy {
  PrivateFolder folder;
  fs::path ledger = folder.file("coffer.sqlite");
  fs::path copy = folder.file("copy.tallyfern");
  fs::path live = folder.file("live.sqlite");
  fs::path liveAttachments = folder.file("LiveAttachments");

  SmallCopy() {
    const CurrencyCode eur = CurrencyCode::eur();
    AppDatabase db = AppDatabase::open(ledger.string(), ledgerKey());
    const Account account{.id = Uuid::random(),
                          .name = "Everyday",
                          .type = AccountType::checking,
                          .currency = eur,
                          .openingBalance = Money(100000, eur),
                          .openingDate = {2026, 1, 1}};
    SqlAccountRepository(db).save(account);
    Category food;
    food.id = Uuid::random();
    food.name = "Food";
    Category pay;
    pay.id = Uuid::random();
    pay.name = "Pay";
    pay.kind = CategoryKind::income;
    SqlCategoryRepository categories(db);
    categories.save(food);
    categories.save(pay);
    SqlTransactionRepository transactions(db);
    for (int i = 0; i < 14; ++i) {
      const bool income = i % 7 == 0;
      const std::int64_t minor = income ? 250000 : 1000 + 137 * i;
      LedgerTransaction t;
      t.id = Uuid::random();
      t.date = CalendarDate{2026, 2, 1}.addingDays(i);
      t.entries = {
          Entry{Uuid::random(), account.id, std::nullopt, Money(income ? minor : -minor, eur)},
          Entry{Uuid::random(), account.id, income ? pay.id : food.id,
                Money(income ? -minor : minor, eur)}};
      transactions.save(t);
    }
    PortableBackup::write(db, std::nullopt, copy.string(), kPassphrase,
                          PortableBackup::platformName, timestampNow());
    db.close();
    // The live ledger the copy replaces.
    AppDatabase::open(live.string(), ledgerKey()).close();
  }
};

SmallCopy& smallCopy() {
  static SmallCopy made;
  return made;
}

void BM_SmallCopyInspect(benchmark::State& state) {
  SmallCopy& small = smallCopy();
  for (auto _ : state) {
    report(state, measureInChild([] { return 0; },
                                 [&](int) {
                                   benchmark::DoNotOptimize(
                                       PortableBackup::inspect(small.copy.string(), kPassphrase));
                                 }));
  }
}

// The restore, then the opening of the restored ledger (migrated, every
// connection of the pool), as the program reopens the space after it.
void BM_SmallCopyRestore(benchmark::State& state, bool reopen) {
  SmallCopy& small = smallCopy();
  for (auto _ : state) {
    report(state, measureInChild([] { return 0; },
                                 [&](int) {
                                   benchmark::DoNotOptimize(PortableBackup::restore(
                                       small.copy.string(), kPassphrase, small.live.string(),
                                       ledgerKey(), small.liveAttachments));
                                   if (reopen)
                                     AppDatabase::open(small.live.string(), ledgerKey()).close();
                                 }));
    for (const auto& entry : fs::directory_iterator(small.live.parent_path())) {
      if (entry.path().filename().string().find(".replaced-") != std::string::npos)
        fs::remove_all(entry.path());
    }
  }
}

}  // namespace

BENCHMARK(BM_SmallCopyInspect)
    ->Name("PortableCopyInspect/14tx")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SmallCopyRestore, restore, false)
    ->Name("PortableCopyRestore/14tx")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SmallCopyRestore, reopen, true)
    ->Name("PortableCopyRestoreAndOpen/14tx")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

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
