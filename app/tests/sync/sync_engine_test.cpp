#include "app/sync/sync_engine.h"

#include <gtest/gtest.h>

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
  engine->cancelOperations();
  engine->state().add(std::vector{save("d")});
  executor.advance(std::chrono::minutes(10));
  EXPECT_EQ(cloud->saveCalls, calls);
}

// Tasks run one at a time in the order they fall due, whoever posts them.
TEST(ThreadExecutor, RunsTasksInTheOrderTheyFallDue) {
  ThreadExecutor executor;
  std::vector<int> order;
  executor.post([&] { order.push_back(3); }, std::chrono::milliseconds(30));
  executor.post([&] { order.push_back(1); });
  executor.post([&] { order.push_back(2); }, std::chrono::milliseconds(10));
  // Asked on the executor's own thread until the last has run.
  ASSERT_TRUE(
      coffer::testing::spinUntil([&] { return executor.call([&] { return order.size(); }) == 3; }));
  EXPECT_EQ(executor.call([&] { return order; }), (std::vector<int>{1, 2, 3}));
  EXPECT_THROW(executor.call([]() -> int { throw std::runtime_error("inside"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace sync_engine_test
