/*
 * Runs the devices of a fault test against one WebDAV server, with their requests sent through the
 * fault-injecting proxy. build() and addNewcomer() make the nodes, pass() moves one node a step
 * and turns a Killed exception into a restart from saved state, and settle() repeats passes with
 * the faults off until nothing is left to send. The helpers at the end work on the server's files
 * directly on disk, past proxy and httpd, so no fault plan touches them.
 */
#include "app/tests/support/sync_fault_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/sync/cloud_sync.h"
#include "core/ledger/ledger_space.h"

namespace coffer::testing::sync_faults {

// Twelve digits padded with zeros plus the ending, so 7 gives "000000000007.json"; lastLogNumber()
// relies on the resulting length of 17.
std::string logFileName(std::uint64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%012llu.json", static_cast<unsigned long long>(n));
  return text;
}

void emptyServerFolder(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != ".DAV") std::filesystem::remove_all(entry.path());
}

void SyncFaultsTest::SetUp() {
  if (!DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is not installed";
  build();
}

void SyncFaultsTest::build() {
  // The devices go before the proxy they talk to, and the proxy before its server. Clearing the
  // nodes also resets their kill counts and started flags.
  a = {};
  b = {};
  newcomer.reset();
  proxy.reset();
  server.reset();
  server = std::make_unique<DavServer>(serverKind);
  proxy = std::make_unique<FaultProxy>(server->address());
  for (Node* node : {&a, &b}) makeDevice(*node);
}

void SyncFaultsTest::makeDevice(Node& node) {
  node.http = std::make_shared<TestHttp>(std::chrono::milliseconds(1500));
  // The hook holds the node by reference, so a Node must stay at its address once made: a and b
  // are members, the newcomer lives on the heap. Returning nullopt lets the request go out.
  node.http->beforeSend = [&node](const HttpRequest& request) -> std::optional<HttpResponse> {
    if (!node.killWhen || !node.killWhen(request)) return std::nullopt;
    // Cleared before the throw, so one rule kills once and the restarted device can send again.
    node.killWhen = nullptr;
    // What the device leaves on disk at the kill, before anything unwinds.
    node.stateAtKill = node.device->savedState();
    throw Killed{};
  };
  node.device = std::make_unique<SyncDevice>(executor, backendFor(node));
}

void SyncFaultsTest::sealFiles() {
  a->useSealedFiles();
  b->useSealedFiles();
}

Node& SyncFaultsTest::addNewcomer() {
  newcomer = std::make_unique<Node>();
  makeDevice(*newcomer);
  if (a->sealed) (*newcomer)->useSealedFiles();
  return *newcomer;
}

std::vector<Node*> SyncFaultsTest::nodes() {
  std::vector<Node*> all{&a, &b};
  if (newcomer) all.push_back(newcomer.get());
  return all;
}

std::shared_ptr<WebDavBackend> SyncFaultsTest::backendFor(const Node& node) {
  auto backend = std::make_shared<WebDavBackend>(node.http, proxy->address(), testSyncKey());
  if (claimTime) backend->setClaimTime(*claimTime);
  if (damageTime) backend->setDamageTime(*damageTime);
  return backend;
}

void SyncFaultsTest::pass(Node& node) {
  try {
    if (!node.started) {
      node.started = true;
      node->start();
    } else {
      node->sync->queueOutbox(LedgerSpace::defaultID());
      node->sync->syncNow();
    }
  } catch (const Killed&) {
    ++node.kills;
    // The device is only rebuilt here; with `started` false, the next pass calls start() instead
    // of queueing the outbox.
    node->restart(backendFor(node), node.stateAtKill);
    node.started = false;
  }
}

bool SyncFaultsTest::upToDate(Node& node) {
  return !node->reports.empty() && node->reports.back().get<CloudSyncReport::UpToDate>();
}

std::int64_t SyncFaultsTest::outbox(Node& node) {
  return node->count("SELECT count(*) FROM syncOutbox");
}

bool SyncFaultsTest::quiet(Node& node) {
  return node.started && node->sync->engine() && upToDate(node) && outbox(node) == 0 &&
         node->sync->engine()->state().pendingRecordZoneChangeCount() == 0 &&
         node->sync->engine()->state().pendingDatabaseChanges().empty();
}

// Two quiet passes in a row are needed because the nodes take turns: A may finish before B
// uploads, and only the next pass lets A fetch that. Quiet in passes 3 and 4 returns 4. The faults
// stay off afterwards, so a caller must set its plan again.
int SyncFaultsTest::settle(int most) {
  proxy->setPlan({});
  proxy->setRule(nullptr);
  for (Node* node : nodes()) node->killWhen = nullptr;
  int calm = 0;
  for (int passes = 1; passes <= most; ++passes) {
    executor.advance(std::chrono::hours(25));  // past every record held back
    bool all = true;
    for (Node* node : nodes()) {
      pass(*node);
      all = quiet(*node) && all;
    }
    calm = all ? calm + 1 : 0;
    if (calm == 2) return passes;
  }
  return 0;
}

std::string SyncFaultsTest::standing() {
  std::string out;
  for (Node* node : nodes()) {
    out += node == &a ? "A: " : node == &b ? "B: " : "C: ";
    out += upToDate(*node) ? "up to date" : "not up to date";
    if (!(*node)->reports.empty() && !upToDate(*node)) {
      const auto& last = (*node)->reports.back();
      if (const auto* failed = last.get<CloudSyncReport::Failed>())
        out += " (failed, reason " + std::to_string(static_cast<int>(failed->reason)) + ")";
      else if (const auto* unread = last.get<CloudSyncReport::Unread>())
        out += " (" + std::to_string(unread->count) + " not read)";
    }
    out += ", outbox " + std::to_string(outbox(*node)) + "\n";
  }
  return out;
}

void SyncFaultsTest::startBoth() {
  pass(a);
  pass(b);
  // A failed ASSERT leaves only this function, so a caller has to check HasFatalFailure() before
  // going on.
  ASSERT_GT(settle(), 0) << standing();
}

std::filesystem::path SyncFaultsTest::zoneFolder() const {
  return server->files() / "dav" / "zones" / LedgerSpace::defaultID().uuidString();
}

std::filesystem::path SyncFaultsTest::recordFile(const std::string& recordName) const {
  return zoneFolder() / "records" / (recordName + ".json");
}

std::uint64_t SyncFaultsTest::lastLogNumber() const {
  std::uint64_t last = 0;
  for (const auto& entry : std::filesystem::directory_iterator(zoneFolder() / "log")) {
    const std::string name = entry.path().filename().string();
    // Files with other names are passed over, and a log without entries gives 0.
    if (name.size() == 17 && name.ends_with(".json"))
      last = std::max<std::uint64_t>(last, std::stoull(name.substr(0, 12)));
  }
  return last;
}

void SyncFaultsTest::writeLogEntry(std::uint64_t n, const std::string& recordName) {
  writeFile(zoneFolder() / "log" / logFileName(n), R"({"names":[")" + recordName + R"("]})");
}

}  // namespace coffer::testing::sync_faults
