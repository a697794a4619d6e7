// The fault proxy's answers, and the seeded rounds: two devices kept in step
// through Apache httpd with mod_dav behind a proxy that fails requests on a
// seeded plan, the devices sometimes killed part way through a sync and
// started again from their files. After every round the faults stop, both
// devices sync until quiet, and their ledgers must hold the same rows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/tests/support/fault_proxy.h"
#include "app/tests/support/sync_fault_fixture.h"
#include "app/tests/support/sync_fault_rounds.h"
#include "platform/http_client.h"

namespace sync_faults_test {
namespace {

using namespace coffer;
using namespace coffer::testing::sync_faults;
using coffer::testing::Fault;
using coffer::testing::FaultCounts;
using coffer::testing::FaultKind;
using coffer::testing::ProxiedRequest;

int soakRounds(int fallback) {
  const char* text = std::getenv("COFFER_SYNC_SOAK_ROUNDS");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : fallback;
}

// COFFER_SYNC_SOAK_SEED runs the soak on another seed.
std::uint32_t soakSeed(std::uint32_t fallback) {
  const char* text = std::getenv("COFFER_SYNC_SOAK_SEED");
  const long seed = text ? std::atol(text) : 0;
  return seed > 0 ? static_cast<std::uint32_t>(seed) : fallback;
}

// Each fault reaches the client as it should, and the server sees the
// request exactly when the fault comes after forwarding.
TEST_F(SyncFaultsTest, TheProxyAnswersEachFaultBeforeOrAfterTheServer) {
  HttpClientOptions options;
  options.httpsOnly = false;
  options.timeout = std::chrono::milliseconds(1500);
  CurlHttpClient client(options);
  int sent = 0;
  for (std::size_t k = 0; k < coffer::testing::kFaultKindCount; ++k)
    for (const bool after : {false, true}) {
      const Fault fault{static_cast<FaultKind>(k), after};
      const bool onlyAfter = fault.kind == FaultKind::truncated ||
                             fault.kind == FaultKind::wrongTag || fault.kind == FaultKind::noTag ||
                             fault.kind == FaultKind::shortBody || fault.kind == FaultKind::partial;
      if (onlyAfter && !after) continue;
      SCOPED_TRACE(std::string(faultKindName(fault.kind)) + (after ? " after" : " before"));
      proxy->setRule([fault](const ProxiedRequest&) { return fault; });
      const std::string name = "probe-" + std::to_string(++sent) + ".json";
      HttpRequest put;
      put.method = "PUT";
      put.address = proxy->address() + name;
      put.body = std::string(3000, 'p');
      switch (fault.kind) {
        case FaultKind::status500:
        case FaultKind::status507:
          EXPECT_EQ(client.send(put).status, fault.kind == FaultKind::status500 ? 500 : 507);
          break;
        case FaultKind::wrongTag: {
          const HttpResponse answer = client.send(put);
          EXPECT_EQ(answer.status, 201);
          EXPECT_TRUE(answer.header("etag").value_or("").starts_with("\"f4-bogus-"));
          break;
        }
        case FaultKind::noTag: {
          const HttpResponse answer = client.send(put);
          EXPECT_EQ(answer.status, 201);
          EXPECT_FALSE(answer.header("etag"));
          break;
        }
        case FaultKind::reset:
        case FaultKind::truncated:
        case FaultKind::stall:
          EXPECT_THROW(client.send(put), HttpError);
          break;
        // Only a body is cut, and only a 200 becomes a 206.
        case FaultKind::shortBody:
        case FaultKind::partial:
          EXPECT_EQ(client.send(put).status, 201);
          break;
      }
      EXPECT_EQ(std::filesystem::exists(server->files() / "dav" / name), after);
    }
  proxy->setRule(nullptr);
  HttpRequest get;
  get.address = proxy->address() + "probe-" + std::to_string(sent) + ".json";
  const HttpResponse answer = client.send(get);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, std::string(3000, 'p'));
  const FaultCounts counts = proxy->counts();
  EXPECT_EQ(counts.requests, static_cast<std::uint64_t>(sent) + 1);
  EXPECT_EQ(counts.of(FaultKind::stall), 2u);
  EXPECT_EQ(counts.of(FaultKind::truncated), 1u);
  EXPECT_EQ(counts.totalFaults(), static_cast<std::uint64_t>(sent));
}

// The rounds themselves, with no fault and no kill, settle with the
// ledgers alike.
TEST_F(SyncFaultsTest, RoundsWithoutFaultsSettleAlike) {
  Rounds rounds(*this, 20240601);
  EXPECT_TRUE(rounds.run(4, 0, false));
  EXPECT_EQ(proxy->counts().totalFaults(), 0u);
  EXPECT_EQ(a.kills + b.kills, 0);
  rounds.print(proxy->counts());
}

// Failed requests and kills lose no change and bring back no deleted row.
TEST_F(SyncFaultsTest, SeededFaultsAndKillsLoseNothing) {
  Rounds rounds(*this, soakSeed(20240602));
  EXPECT_TRUE(rounds.run(soakRounds(10), 0.06, true));
  rounds.print(proxy->counts());
  EXPECT_GT(proxy->counts().totalFaults(), 0u);
}

}  // namespace
}  // namespace sync_faults_test
