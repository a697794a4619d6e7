// Two devices kept in step through Apache httpd with mod_dav behind a proxy
// that fails requests on a rule or a seeded plan, the devices sometimes
// killed part way through a sync and started again from their files; a
// third, new device joins when a test asks. The fixture of the sync fault
// tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/support/fault_proxy.h"
#include "app/tests/support/sync_devices.h"
#include "app/tests/support/sync_fault_ledgers.h"
#include "platform/http_client.h"
#include "platform/tests/dav_server.h"
#include "platform/tests/test_http.h"
#include "platform/webdav_backend.h"

namespace coffer::testing::sync_faults {

// Thrown where a device dies: nothing between the client and the test
// catches it, as nothing runs after a kill.
struct Killed {};

// A device with the curl client at a short time-out, which a test can make
// die at a request instead of sending it.
struct Node {
  std::shared_ptr<TestHttp> http;
  // True for the request the device dies at.
  std::function<bool(const HttpRequest&)> killWhen;
  std::unique_ptr<SyncDevice> device;
  bool started = false;
  std::optional<std::string> stateAtKill;
  int kills = 0;

  SyncDevice* operator->() { return device.get(); }
};

// The name of the log entry numbered `n`.
std::string logFileName(std::uint64_t n);
// Removes what a folder on the server holds, as a user emptying it would;
// the server's own property store stays.
void emptyServerFolder(const std::filesystem::path& folder);

class SyncFaultsTest : public ::testing::Test {
 public:
  void SetUp() override;

  // A new server, proxy and pair of devices.
  void build();
  void makeDevice(Node& node);
  // Both devices keep their attachment files sealed, as the program does.
  void sealFiles();
  // A third device with an empty ledger, from now on among those that
  // settle; its files sealed as the first device's are.
  Node& addNewcomer();
  std::vector<Node*> nodes();
  std::shared_ptr<WebDavBackend> backendFor(const Node& node);

  // Sends and fetches once; a device killed on the way starts again from
  // what it left on disk.
  void pass(Node& node);
  static bool upToDate(Node& node);
  static std::int64_t outbox(Node& node);
  static bool quiet(Node& node);
  // Faults off, both devices sync until two passes in a row find both
  // quiet: the passes it took, or 0 when they never settled.
  int settle(int most = 12);
  // How each device stands, for a failure's message.
  std::string standing();
  void startBoth();

  std::filesystem::path zoneFolder() const;
  std::filesystem::path recordFile(const std::string& recordName) const;
  // The highest log number written, by the files on the server.
  std::uint64_t lastLogNumber() const;
  void writeLogEntry(std::uint64_t n, const std::string& recordName);

  // The server build() starts; Apache unless a test asks for another.
  DavServerKind serverKind = DavServerKind::apache;
  // How long the devices' claims on log numbers hold, and a stored copy
  // must read as unreadable before it counts as damaged; the backend's
  // own when none. The record files these tests cut short count as
  // damaged at once.
  std::optional<std::chrono::seconds> claimTime, damageTime = std::chrono::seconds(0);

  ManualExecutor executor;
  std::unique_ptr<DavServer> server;
  std::unique_ptr<FaultProxy> proxy;
  Node a, b;
  std::unique_ptr<Node> newcomer;
};

}  // namespace coffer::testing::sync_faults
