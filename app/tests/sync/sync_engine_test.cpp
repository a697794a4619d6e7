/*
 * Drives the engine on a clock advanced by hand or by a direct send, and the threaded executor in
 * real time. A change goes from the engine's pending list through the delegate, which makes
 * batches of records, to the backend; the outcome returns to the delegate as events, and what was
 * saved leaves the list. The first tests take the list alone, with its order and its text form.
 * Later ones count the backend's calls to show when a send leaves and how far it gets after a
 * failure.
 */
#include "app/sync/sync_engine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/tests/support/memory_cloud.h"
#include "app/tests/support/sync_devices.h"
#include "app/tests/support/waiting.h"
#include "core/support/json_support.h"

namespace sync_engine_test {
namespace {

using namespace coffer;
using coffer::testing::ManualExecutor;
using coffer::testing::MemoryCloud;
using coffer::testing::MemoryCloudBackend;

PendingRecordZoneChange save(const std::string& name) {
  return PendingRecordZoneChange::save({"Z", name});
}

TEST(SyncEngineState, KeepsOrderDropsRepeatsAndRoundTrips) {
  SyncEngineState state;
  // The second save of b is dropped and the first keeps its place. A removal of b is a different
  // change from a save of b, so both stay, in the order added.
  state.add(
      std::vector{save("b"), save("a"), save("b"), PendingRecordZoneChange::remove({"Z", "b"})});
  state.add(std::vector{PendingDatabaseChange{PendingDatabaseChange::Kind::saveZone, "Z"}});
  const std::vector<PendingRecordZoneChange> expected{save("b"), save("a"),
                                                      PendingRecordZoneChange::remove({"Z", "b"})};
  EXPECT_EQ(state.pendingRecordZoneChanges(), expected);
  const auto back = SyncEngineState::fromSerialization(state.serialization());
  EXPECT_EQ(back.pendingRecordZoneChanges(), expected);
  EXPECT_EQ(back.pendingDatabaseChanges(), state.pendingDatabaseChanges());
  state.remove(std::vector{save("b")});
  EXPECT_EQ(state.pendingRecordZoneChanges().front(), save("a"));
}

TEST(SyncEngineState, RefusesWhatIsNotASerialization) {
  // Unfit text must throw rather than give an empty state. The last case has a version and its
  // lists, with one pending change led by "x"; the whole text is refused, not just that entry
  // passed over.
  for (const char* text :
       {"", "[]", "{}", "{\"version\":2}", "not json",
        "{\"version\":1,\"zoneTokens\":{},\"zones\":[],"
        "\"pendingDatabaseChanges\":[],\"pendingRecordZoneChanges\":[[\"x\",\"Z\",\"a\"]]}"})
    EXPECT_THROW(SyncEngineState::fromSerialization(text), DecodingError) << text;
}

struct CountingDelegate final : SyncEngineDelegate {
  std::vector<SyncEngineEvent::Value> events;
  int batches = 0;
  void handleEvent(const SyncEngineEvent& event, SyncEngine&) override {
    events.push_back(event.value);
  }
  std::optional<RecordZoneChangeBatch> nextRecordZoneChangeBatch(const SendContext& context,
                                                                 SyncEngine& engine) override {
    ++batches;
    // One batch takes at most 200 changes, which the sums of the overlap test rest on. The
    // callback builds each record from its id alone.
    return RecordZoneChangeBatch::make(context, engine.state().nextPending(context, 200),
                                       [](const CloudRecordID& id) {
                                         CloudRecord record;
                                         record.id = id;
                                         record.recordType = "tag";
                                         return record;
                                       });
  }
};

// Changes added while a send waits push it back, so a burst of commits goes
// out as one send; a periodic fetch follows on its own.
TEST(SyncEngine, DebouncesAutomaticSends) {
  auto cloud = std::make_shared<MemoryCloud>();
  auto backend = std::make_shared<MemoryCloudBackend>(cloud, coffer::testing::testSyncKey());
  ManualExecutor executor;
  CountingDelegate delegate;
  SyncEngineConfiguration configuration;
  configuration.backend = backend;
  configuration.delegate = &delegate;
  configuration.executor = &executor;
  configuration.sendDelay = std::chrono::milliseconds(1000);
  configuration.fetchInterval = std::chrono::minutes(5);
  auto engine = SyncEngine::make(configuration);
  engine->state().add(
      std::vector{PendingDatabaseChange{PendingDatabaseChange::Kind::saveZone, "Z"}});
  // The zone is added at 0 ms, a at 600 and b at 1200. Had the delay not been pushed back, a send
  // would have left at 1000; instead it leaves at 2200, a full second after b, with both records
  // in one call.
  executor.advance(std::chrono::milliseconds(600));
  engine->state().add(std::vector{save("a")});
  executor.advance(std::chrono::milliseconds(600));
  engine->state().add(std::vector{save("b")});
  EXPECT_EQ(cloud->saveCalls, 0);
  executor.advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(cloud->saveCalls, 1);
  EXPECT_EQ(cloud->recordsSaved, 2);
  EXPECT_EQ(engine->state().pendingRecordZoneChangeCount(), 0u);

  // The periodic fetch, five minutes on, passes over the engine's own two
  // records and brings the one another device saved.
  const auto fetched = [&] {
    // Gathers names from all events so far, so the engine's own a or b would show up here too if a
    // fetch brought them back.
    std::vector<std::string> names;
    for (const auto& event : delegate.events)
      if (const auto* changes = std::get_if<SyncEngineEvent::FetchedRecordZoneChanges>(&event))
        for (const auto& record : changes->modifications) names.push_back(record.id.recordName);
    return names;
  };
  MemoryCloudBackend other(cloud, coffer::testing::testSyncKey());
  CloudRecord theirs;
  theirs.id = {"Z", "c"};
  theirs.recordType = "tag";
  other.saveRecords({theirs});
  executor.advance(std::chrono::minutes(5));
  EXPECT_EQ(fetched(), std::vector<std::string>{"c"});

  const auto calls = cloud->saveCalls;
  // After the cancel a new change must set off no send, even ten minutes later, far past the
  // one-second delay.
  engine->cancelOperations();
  engine->state().add(std::vector{save("d")});
  executor.advance(std::chrono::minutes(10));
  EXPECT_EQ(cloud->saveCalls, calls);
}

// A backend whose saves each wait (a few seconds at most) until the engine
// has made the batch after theirs, answering a transient failure to the
// call `failCall`; it notes whether two calls were ever under way at once.
struct OverlapBackend final : CloudBackend {
  std::optional<std::string> accountID() override { return "account"; }
  void saveZones(const std::vector<std::string>&) override {}
  void deleteZones(const std::vector<std::string>&) override {}
  DatabaseChanges fetchDatabaseChanges(const std::optional<std::string>&) override { return {}; }
  std::vector<RecordSaveResult> saveRecords(const std::vector<CloudRecord>& records) override {
    std::unique_lock lock(mutex);
    // Calls count from 1, so call n waits until the delegate has been asked for n + 1 batches. The
    // wait releases the mutex, which lets the delegate raise the count and would let a second call
    // in to be noticed. Without the time limit an engine that made batches only between calls
    // would hang here; with it the test fails through `waitedAlone`.
    const int call = ++saveCalls;
    if (++underWay > 1) twoAtOnce = true;
    if (!changed.wait_for(lock, std::chrono::seconds(3), [&] { return batchesMade > call; }))
      waitedAlone = true;
    --underWay;
    std::vector<RecordSaveResult> results;
    for (CloudRecord record : records) {
      if (call == failCall) {
        results.emplace_back(CloudError(CloudErrorCode::networkFailure));
        continue;
      }
      record.changeTag = "tag";
      results.emplace_back(std::move(record));
    }
    return results;
  }
  RecordDeletions deleteRecords(const std::vector<CloudRecordID>& ids) override {
    return {ids, std::nullopt};
  }
  ZoneChanges fetchZoneChanges(const std::string&, const std::optional<std::string>&) override {
    return {};
  }
  std::vector<std::optional<CloudRecord>> fetchRecords(
      const std::vector<CloudRecordID>& ids) override {
    return std::vector<std::optional<CloudRecord>>(ids.size());
  }

  // Guards the counts, which the saving call and the delegate change from different threads.
  std::mutex mutex;
  std::condition_variable changed;
  int batchesMade = 0;
  int saveCalls = 0;
  int underWay = 0;
  int failCall = 0;
  bool twoAtOnce = false;
  bool waitedAlone = false;
};

struct OverlapDelegate final : SyncEngineDelegate {
  explicit OverlapDelegate(OverlapBackend& backend) : backend(backend) {}
  void handleEvent(const SyncEngineEvent& event, SyncEngine&) override {
    if (std::this_thread::get_id() != engineThread) otherThread = true;
    if (const auto* sent = std::get_if<SyncEngineEvent::SentRecordZoneChanges>(&event.value))
      saved += sent->savedRecords.size();
  }
  std::optional<RecordZoneChangeBatch> nextRecordZoneChangeBatch(const SendContext& context,
                                                                 SyncEngine& engine) override {
    if (std::this_thread::get_id() != engineThread) otherThread = true;
    // The batch is finished before the count goes up. An ask that yields no batch counts as well,
    // and the last save depends on it: the third call waits for a fourth ask, when nothing is left
    // to send.
    auto batch = inner.nextRecordZoneChangeBatch(context, engine);
    {
      const std::lock_guard lock(backend.mutex);
      ++backend.batchesMade;
    }
    backend.changed.notify_all();
    return batch;
  }
  OverlapBackend& backend;
  CountingDelegate inner;
  std::thread::id engineThread = std::this_thread::get_id();
  bool otherThread = false;
  std::size_t saved = 0;
};

// While one batch's records are under way the engine makes the next batch;
// the backend still takes one call at a time and the delegate is called on
// the engine's thread only. After a batch cut off by a transient failure no
// further batch leaves, and what was not saved stays pending.
TEST(SyncEngine, MakesTheNextBatchWhileOneIsUnderWayAndStopsAfterACutOff) {
  struct Case {
    int failCall;
    int saveCalls;
    std::size_t saved;
  };
  // 450 changes make batches of 200, 200 and 50. With no failure 3 calls save them all. A failure
  // of call 2 leaves the 200 of call 1 saved, and the third batch, already made by then, is not
  // sent. A failure of call 1 ends the send after one call with nothing saved.
  for (const Case& c : {Case{0, 3, 450}, Case{2, 2, 200}, Case{1, 1, 0}}) {
    SCOPED_TRACE(c.failCall);
    auto backend = std::make_shared<OverlapBackend>();
    backend->failCall = c.failCall;
    OverlapDelegate delegate(*backend);
    ManualExecutor executor;
    SyncEngineConfiguration configuration;
    configuration.backend = backend;
    configuration.delegate = &delegate;
    configuration.executor = &executor;
    configuration.automaticallySync = false;
    auto engine = SyncEngine::make(configuration);
    std::vector<PendingRecordZoneChange> changes;
    for (int n = 0; n < 450; ++n) changes.push_back(save("r" + std::to_string(n)));
    engine->state().add(changes);

    if (c.failCall == 0)
      engine->sendChanges();
    else
      EXPECT_THROW(engine->sendChanges(), CloudError);
    EXPECT_EQ(backend->saveCalls, c.saveCalls);
    EXPECT_EQ(delegate.saved, c.saved);
    // Batches made ahead stay pending until they are saved: 0, 250 and 450 changes remain in the
    // three cases.
    EXPECT_EQ(engine->state().pendingRecordZoneChangeCount(), 450 - c.saved);
    EXPECT_FALSE(backend->waitedAlone);
    EXPECT_FALSE(backend->twoAtOnce);
    EXPECT_FALSE(delegate.otherThread);
  }
}

// Tasks run one at a time in the order they fall due, whoever posts them.
TEST(ThreadExecutor, RunsTasksInTheOrderTheyFallDue) {
  ThreadExecutor executor;
  std::vector<int> order;
  // Posted as 3, 1, 2 but due after 30, 0 and 10 ms, so the order of posting and the order of
  // falling due differ.
  executor.post([&] { order.push_back(3); }, std::chrono::milliseconds(30));
  executor.post([&] { order.push_back(1); });
  executor.post([&] { order.push_back(2); }, std::chrono::milliseconds(10));
  // Asked on the executor's own thread until the last has run.
  ASSERT_TRUE(
      coffer::testing::spinUntil([&] { return executor.call([&] { return order.size(); }) == 3; }));
  // Reading through `call` happens on the thread that runs the tasks, so the vector needs no lock.
  EXPECT_EQ(executor.call([&] { return order; }), (std::vector<int>{1, 2, 3}));
  // An exception thrown inside a call has to come back to the caller, not end on the executor's
  // thread.
  EXPECT_THROW(executor.call([]() -> int { throw std::runtime_error("inside"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace sync_engine_test
