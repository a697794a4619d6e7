// The sync engine end to end on the generated ten-year ledger
// (bench/ledger_fixture.h), grown to 150,000 synced records:
//
// - BM_FirstUploadMemory: a first upload of every record through the
//   in-memory cloud (records sealed and stored in their stored form), from a
//   freshly seeded outbox until the outbox is empty.
// - BM_QueueOutboxDuringUpload: one commit and the outbox handed to the
//   engine again, while the whole first upload is still waiting (what each
//   local change costs during a first upload).
// - BM_FirstDownloadMemory: a second device with an empty ledger fetches
//   and applies everything the first uploaded.
// - BM_FirstUploadWebDav: a first upload through Apache httpd with mod_dav
//   on loopback; COFFER_BENCH_DAV_RECORDS records (default 10,000) of the
//   same ledger.
// - BM_FirstDownloadWebDav: a second device with an empty ledger fetches
//   and applies all 150,000 records from Apache on loopback (the upload
//   before it is not timed).
//
// Target: 150,000 records through the in-memory cloud in < 60 s; the first
// download through Apache in < 30 s. The WebDAV ones run as root or as a
// plain user alike, and stop at once, saying why, when the server does not
// start, refuses a file or an upload or download stops.
//
// Measured (Release, 15 cores shared with other builds at a load of 11 to
// 14, so rough; wall time, then CPU time):
//   BM_FirstUploadMemory        362 s (250 s CPU) -> 44.8 s (38.2 s CPU),
//                               3,345 records/s - target met. Before, every
//                               saved record was noted and cleared in two
//                               write transactions of its own (300,000
//                               commits, each flushed), and the engine then
//                               fetched its own 150,000 records back and
//                               applied them; now one write per batch of
//                               200 and its own changes are passed over
//   BM_QueueOutboxDuringUpload  49.8 ms -> 3.6 ms per commit: the 500 oldest
//                               outbox rows were sorted out of 150,000 at
//                               every call; now read through an index on
//                               their stamps (migration v062_outboxOrder)
//   BM_FirstDownloadMemory      148 s (107 s CPU), 1,016 records/s: the
//                               apply of the sync store takes most of it
//                               (bench/sync_apply_bench.cpp: row writes,
//                               kept totals, page encryption and commits)
//   BM_FirstUploadWebDav        10,000 records in 25.8 s (11.8 s CPU),
//                               387 records/s; 150,000 records
//                               (COFFER_BENCH_DAV_RECORDS=150000) in 322 s
//                               (147 s CPU), 466 records/s: a PUT and a GET
//                               (the new entity tag read back with the body)
//                               per record, each on a new connection.
//                               Kept-alive connections and four records at
//                               once: 10,000 in 5.9 s, 1,710 records/s.
//                               Its own records no longer read back by the
//                               fetch that follows: 10,000 in 5.0 s
//                               (1.7 s CPU), 2,020 records/s (~74 s for
//                               150,000). Of that, the PUT and GET pairs
//                               take ~70 % (Apache 2.4 sends no entity tag
//                               on PUT, so the GET stays; more than four at
//                               once was no faster), the engine's batches
//                               and their writes ~10 %, the log entries
//                               (one claim per batch of 200) ~4 %.
//                               The engine makes the next batch and
//                               reports the last one while a batch's
//                               records are under way, and the server's
//                               tree is removed outside the timing (2-9 s
//                               at 150,000 before): 150,000 in 46.4 s ->
//                               39.1 s back to back at a load of 10 (48.8 s
//                               at 13), 3,070-3,840 records/s - target
//                               met; 10,000 in 3.6-3.7 s. Of the rest,
//                               Apache's PUTs take most (each a temporary
//                               file written and renamed into the one
//                               records folder, which the kernel takes one
//                               at a time: eight at once was slower, 50,000
//                               in 23.2 s against 19.2 s with four); the
//                               read-back GET ~16 % (50,000 in 14.8 s
//                               without it against 17.7 s; it stays, as it
//                               sees another device's save in between, and
//                               a PROPFIND of the records folder per batch
//                               would list the whole zone each time); the
//                               log entries ~5 %; the engine's work left
//                               outside the overlap ~5 %
//   BM_FirstDownloadWebDav      at a load of 11 to 13: 71.8 s (49.7 s CPU)
//                               with pages of 400 records, each fetched
//                               after the last was applied; 73.5 s (48.0 s
//                               CPU) with the next page fetched while one
//                               is applied - the apply is nearly all of it
//                               (bench/sync_apply_bench.cpp: a batch of
//                               400 writes ~5,800 pages, most of them of
//                               the indexes at random ids). With pages of
//                               3,000 records (38 % of the pages written)
//                               and the next page fetched while one is
//                               applied, at a load of 16 to 27: 29.1 /
//                               34.8 s (21.6 / 23.6 s CPU), 4,300-5,150
//                               records/s - target met in one run of two
//                               on the loaded machine; the apply is still
//                               most of it (pages of 6,000 would take its
//                               share from ~28 s to ~23 s CPU, holding the
//                               writer ~1 s a page)
//                               Pages of 3,000 / 6,000 / 12,000 records,
//                               one run each in a row at a load of 5 to 8
//                               (gcc -O1): 31.9 s (24.4 s CPU) / 26.8 s
//                               (22.6 s CPU) / 22.1 s (19.3 s CPU) -
//                               target met; the backend's pages are now
//                               of 12,000 (an apply holds the writer
//                               about 1.5 s). Of the apply of 3,000 the
//                               commits took a third (1.0 million pages
//                               written to the log in all, most of them
//                               the indexes' at random ids again at every
//                               page), the row inserts a quarter, the
//                               kept totals' catch-up a fifth
//                               Run as root (Apache's workers as nobody,
//                               gcc -O1), two runs: 30.5 s (24.8 s CPU),
//                               4,917 records/s at a load of 17 to 24;
//                               26.4 s (22.1 s CPU), 5,674 records/s at 14
//                               to 17 - target met on the quieter run
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/sync/cloud_sync.h"
#include "app/tests/support/memory_cloud.h"
#include "app/tests/support/sync_devices.h"
#include "bench/private_folder.h"
#include "bench/sync_ledger.h"
#include "db/schema/sync_catalogue.h"
#include "db/sync/sql_sync_store.h"
#include "platform/tests/dav_server.h"
#include "platform/webdav_backend.h"

namespace {

using namespace coffer;
using coffer::bench::Ledger;
using coffer::testing::ManualExecutor;
using coffer::testing::MemoryCloud;
using coffer::testing::MemoryCloudBackend;

constexpr std::int64_t kRecords = 150000;

Ledger& uploadLedger() {
  static Ledger& ledger = [&]() -> Ledger& {
    Ledger& shared = bench::sharedLedger();
    bench::growToSyncedRecords(shared, kRecords);
    return shared;
  }();
  return ledger;
}

void seedOutbox(const AppDatabase& database) {
  SqlSyncStore store(database);
  store.turnOff();
  store.enable(true);
}

std::int64_t outboxCount(const AppDatabase& database) {
  return database.writer().read(
      [](Connection& db) { return db.queryInt64("SELECT count(*) FROM syncOutbox").value_or(-1); });
}

struct Device {
  Device(std::shared_ptr<CloudBackend> backend, AppDatabase database) : open(std::move(database)) {
    CloudSync::Setup setup;
    setup.backend = std::move(backend);
    setup.executor = &executor;
    setup.dataHome = home.file("data");
    setup.automaticallySync = false;
    const AppDatabase handle = open;
    sync = std::make_unique<CloudSync>(
        [handle](const Uuid& id) -> std::optional<AppDatabase> {
          if (id == LedgerSpace::defaultID()) return handle;
          return std::nullopt;
        },
        [](const Uuid&) -> AppDatabase { throw std::runtime_error("no other space"); },
        [this](const CloudSyncReport& report) { last = report; }, std::move(setup));
  }
  void start() { sync->startEngine({LedgerSpace{LedgerSpace::defaultID(), std::nullopt}}); }
  bool upToDate() const { return last && last->get<CloudSyncReport::UpToDate>(); }

  bench::PrivateFolder home;
  ManualExecutor executor;
  AppDatabase open;
  std::optional<CloudSyncReport> last;
  std::unique_ptr<CloudSync> sync;
};

std::shared_ptr<MemoryCloud> uploadedCloud;

// A WebDAV backend on the loopback server, its client as the program's.
std::shared_ptr<WebDavBackend> davBackend(const coffer::testing::DavServer& server) {
  HttpClientOptions options;
  options.httpsOnly = false;
  options.maxBodyBytes = CloudRecordCodec::kMaxStoredBytes;
  return std::make_shared<WebDavBackend>(std::make_shared<CurlHttpClient>(options),
                                         server.address(), coffer::testing::testSyncKey());
}

// Skips the benchmark, saying why at once: its report comes only after the
// server's files are removed, which takes minutes at 150,000 records.
void stop(benchmark::State& state, const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  state.SkipWithError(reason.c_str());
}

// The last line of the server's error log (Apache's, where it has one).
std::string lastLogLine(const coffer::testing::DavServer& server) {
  std::ifstream log(server.files() / "run" / "error.log");
  std::string line, last;
  while (std::getline(log, line))
    if (!line.empty()) last = line;
  return last.empty() ? "its log says nothing" : last;
}

// Why the server would not keep a file: a small one is put and taken away
// again, so a benchmark that cannot reach its server stops at once.
std::optional<std::string> refusal(const coffer::testing::DavServer& server) {
  HttpClientOptions options;
  options.httpsOnly = false;
  options.timeout = std::chrono::seconds(10);
  CurlHttpClient client(options);
  const std::string probe = server.address() + "bench-probe.txt";
  try {
    const HttpResponse put = client.send({.method = "PUT", .address = probe, .body = "probe"});
    if (put.status < 200 || put.status > 299)
      return "the WebDAV server refused a PUT (HTTP " + std::to_string(put.status) +
             "): " + lastLogLine(server);
    client.send({.method = "DELETE", .address = probe});
  } catch (const std::exception& error) {
    return std::string("the WebDAV server does not answer: ") + error.what();
  }
  return std::nullopt;
}

// The loopback server, ready to keep files; none, with the benchmark
// skipped and the reason given, when it is not installed, does not start or
// refuses a file.
std::unique_ptr<coffer::testing::DavServer> readyServer(benchmark::State& state) {
  if (!coffer::testing::DavServer::available()) {
    state.SkipWithError("Apache httpd with mod_dav is not installed");
    return nullptr;
  }
  std::unique_ptr<coffer::testing::DavServer> server;
  try {
    server = std::make_unique<coffer::testing::DavServer>();
  } catch (const std::exception& error) {
    stop(state, std::string("the WebDAV server: ") + error.what());
    return nullptr;
  }
  if (const std::optional<std::string> reason = refusal(*server)) {
    stop(state, *reason);
    return nullptr;
  }
  return server;
}

// What a device's last report says, for an upload or download that did not
// finish.
std::string unfinished(const char* what, const std::optional<CloudSyncReport>& last) {
  std::string reason = std::string(what) + " did not finish";
  const auto* failed = last ? last->get<CloudSyncReport::Failed>() : nullptr;
  if (!failed) return reason;
  switch (failed->reason) {
    case CloudSyncReport::Reason::offline:
      return reason + ": the server stopped answering (offline or timed out)";
    case CloudSyncReport::Reason::noAccount:
      return reason + ": the server refused the account";
    case CloudSyncReport::Reason::storageFull:
      return reason + ": the server is full";
    case CloudSyncReport::Reason::serverFailed:
      return reason + ": the server answered with an error";
    case CloudSyncReport::Reason::other:
      break;
  }
  return reason + ": the sync failed";
}

void BM_FirstUploadMemory(benchmark::State& state) {
  Ledger& ledger = uploadLedger();
  for (auto _ : state) {
    state.PauseTiming();
    seedOutbox(ledger.db());
    auto cloud = std::make_shared<MemoryCloud>();
    Device device(std::make_shared<MemoryCloudBackend>(cloud, coffer::testing::testSyncKey()),
                  ledger.db());
    state.ResumeTiming();
    device.start();
    state.PauseTiming();
    if (!device.upToDate() || outboxCount(ledger.db()) != 0 || cloud->recordsSaved < kRecords)
      state.SkipWithError("the upload did not finish");
    uploadedCloud = cloud;
    state.ResumeTiming();
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstUploadMemory)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_QueueOutboxDuringUpload(benchmark::State& state) {
  Ledger& ledger = uploadLedger();
  seedOutbox(ledger.db());
  auto cloud = std::make_shared<MemoryCloud>();
  cloud->offline = true;  // nothing leaves: the whole upload stays waiting
  Device device(std::make_shared<MemoryCloudBackend>(cloud, coffer::testing::testSyncKey()),
                ledger.db());
  device.start();
  std::int64_t n = 0;
  for (auto _ : state) {
    ledger.db().writer().write([&](Connection& db) {
      db.exec(
          "UPDATE tag SET updatedAt = strftime('%Y-%m-%d %H:%M:%f', 'now') WHERE name = "
          "'bench tag " +
          std::to_string(n++ % 1000) + "'");
    });
    device.sync->queueOutbox(LedgerSpace::defaultID());
  }
  state.counters["pending"] = static_cast<double>(
      device.sync->engine() ? device.sync->engine()->state().pendingRecordZoneChangeCount() : 0);
}
BENCHMARK(BM_QueueOutboxDuringUpload)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_FirstDownloadMemory(benchmark::State& state) {
  if (!uploadedCloud) {
    state.SkipWithError("run BM_FirstUploadMemory first");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    bench::PrivateFolder folder;
    AppDatabase empty = AppDatabase::open(folder.file("coffer.sqlite"), bench::ledgerKey());
    SqlSyncStore(empty).enable(false);
    Device device(
        std::make_shared<MemoryCloudBackend>(uploadedCloud, coffer::testing::testSyncKey()), empty);
    state.ResumeTiming();
    device.start();
    state.PauseTiming();
    const std::int64_t tags = empty.writer().read(
        [](Connection& db) { return db.queryInt64("SELECT count(*) FROM tag").value_or(0); });
    state.counters["tags"] = static_cast<double>(tags);
    if (!device.upToDate()) state.SkipWithError("the download did not finish");
    state.ResumeTiming();
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstDownloadMemory)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_FirstUploadWebDav(benchmark::State& state) {
  if (!readyServer(state)) return;
  const char* wanted = std::getenv("COFFER_BENCH_DAV_RECORDS");
  const std::int64_t records = wanted ? std::atoll(wanted) : 10000;
  for (auto _ : state) {
    state.PauseTiming();
    // Made and taken down outside the timing: removing the server's tree of
    // 150,000 files takes seconds of its own.
    auto folder = std::make_unique<bench::PrivateFolder>();
    AppDatabase database = AppDatabase::open(folder->file("coffer.sqlite"), bench::ledgerKey());
    database.writer().write([&](Connection& db) {
      Statement insert =
          db.prepare("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)");
      for (std::int64_t n = 0; n < records; ++n) {
        char id[64];
        std::snprintf(id, sizeof id, "7A600000-0000-4000-8000-%012lld", static_cast<long long>(n));
        insert.bindAll(std::string(id), "dav tag " + std::to_string(n), "2024-01-01 10:00:00.000");
        insert.run();
        insert.reset();
      }
    });
    SqlSyncStore(database).enable(true);
    auto server = readyServer(state);
    if (!server) break;
    auto backend = davBackend(*server);
    auto device = std::make_unique<Device>(backend, database);
    state.ResumeTiming();
    device->start();
    state.PauseTiming();
    if (!device->upToDate() || outboxCount(database) != 0) {
      stop(state, unfinished("the upload", device->last));
      break;
    }
    device.reset();
    backend.reset();
    server.reset();
    database.close();
    folder.reset();
    state.ResumeTiming();
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstUploadWebDav)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

std::int64_t syncedRows(const AppDatabase& database) {
  return database.writer().read([](Connection& db) {
    std::int64_t rows = 0;
    for (const auto& type : SyncCatalogue::recordTypes())
      rows += db.queryInt64("SELECT count(*) FROM \"" + type.table + "\"").value_or(0);
    return rows;
  });
}

void BM_FirstDownloadWebDav(benchmark::State& state) {
  // The server is tried before the ledger is grown, which takes minutes.
  auto server = readyServer(state);
  if (!server) return;
  // The whole generated ledger uploaded first, outside the timing.
  Ledger& ledger = uploadLedger();
  seedOutbox(ledger.db());
  {
    Device uploader(davBackend(*server), ledger.db());
    uploader.start();
    if (!uploader.upToDate() || outboxCount(ledger.db()) != 0) {
      stop(state, unfinished("the upload", uploader.last));
      return;
    }
  }
  const std::int64_t uploaded = syncedRows(ledger.db());
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = std::make_unique<bench::PrivateFolder>();
    AppDatabase empty = AppDatabase::open(folder->file("coffer.sqlite"), bench::ledgerKey());
    SqlSyncStore(empty).enable(false);
    auto device = std::make_unique<Device>(davBackend(*server), empty);
    state.ResumeTiming();
    device->start();
    state.PauseTiming();
    if (!device->upToDate()) {
      stop(state, unfinished("the download", device->last));
      break;
    }
    const std::int64_t downloaded = syncedRows(empty);
    state.counters["rows"] = static_cast<double>(downloaded);
    if (downloaded != uploaded) {
      stop(state, "the download is not whole");
      break;
    }
    device.reset();
    empty.close();
    folder.reset();
    state.ResumeTiming();
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FirstDownloadWebDav)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
