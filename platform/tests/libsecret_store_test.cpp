#include "platform/libsecret_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/support/uuid.h"
#include "platform/tests/empty_bus.h"
#include "platform/tests/keyring_pause.h"
#include "platform/tests/private_keyring.h"

extern char** environ;

namespace coffer {
namespace libsecret_store_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes keyLike() {
  Bytes bytes(32);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 200);
  bytes[0] = 0x00;
  bytes[5] = 0x00;  // not text: zeros and bytes that are not UTF-8
  return bytes;
}

Bytes contents(const std::optional<SecretBytes>& secret) {
  if (!secret) return {};
  return Bytes(secret->bytes().begin(), secret->bytes().end());
}

// Each test keeps to a service name of its own, so tests may run side by side.
class LibsecretStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::privateKeyringRunning()); }
  void TearDown() override {
    if (!testing::privateKeyringRunning()) return;
    for (const char* account : {"a", "b"}) store.remove(service, account);
    store.remove(otherService, "a");
  }

  LibsecretStore store;
  const std::string service = "com.mireval.coffer.test." + Uuid::random().uuidString();
  const std::string otherService = service + ".other";
};

TEST_F(LibsecretStoreTest, KeepsRawBytesUnderServiceAndAccount) {
  EXPECT_FALSE(store.lookup(service, "a").has_value());

  store.store(service, "a", keyLike());
  auto found = store.lookup(service, "a");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(contents(found), keyLike());

  // Both attributes pick the item.
  EXPECT_FALSE(store.lookup(service, "b").has_value());
  EXPECT_FALSE(store.lookup(otherService, "a").has_value());
  store.store(service, "b", Bytes{1, 2, 3});
  EXPECT_EQ(contents(store.lookup(service, "a")), keyLike());
  EXPECT_EQ(contents(store.lookup(service, "b")), (Bytes{1, 2, 3}));
}

TEST_F(LibsecretStoreTest, StoringAgainReplacesTheValue) {
  store.store(service, "a", keyLike());
  store.store(service, "a", Bytes{9, 8, 7});
  EXPECT_EQ(contents(store.lookup(service, "a")), (Bytes{9, 8, 7}));
}

TEST_F(LibsecretStoreTest, AnEmptyValueIsFoundAsEmptyNotAsMissing) {
  store.store(service, "a", Bytes{});
  auto found = store.lookup(service, "a");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->size(), 0u);
}

TEST_F(LibsecretStoreTest, RemovingTakesOnlyThatItemAndSucceedsWhenThereIsNone) {
  store.remove(service, "a");
  store.store(service, "a", keyLike());
  store.store(service, "b", Bytes{1});
  store.remove(service, "a");
  EXPECT_FALSE(store.lookup(service, "a").has_value());
  EXPECT_EQ(contents(store.lookup(service, "b")), Bytes{1});
  store.remove(service, "a");
}

TEST_F(LibsecretStoreTest, ASecondStoreSeesWhatTheFirstWrote) {
  store.store(service, "a", keyLike());
  LibsecretStore another;
  EXPECT_EQ(contents(another.lookup(service, "a")), keyLike());
}

// A keyring that answers after D-Bus's own timeout is waited for, and the
// store says that a call waits while it does.
TEST_F(LibsecretStoreTest, AKeyringThatAnswersAfterTheBusTimeoutIsWaitedFor) {
  store.store(service, "a", keyLike());
  EXPECT_FALSE(store.waitingSince().has_value());
  // The first call of a process, which connects and opens its session.
  LibsecretStore::dropConnection();
  testing::KeyringPause pause;
  ASSERT_TRUE(pause.holds()) << "no daemon of the private keyring to hold";
  auto answer = std::async(std::launch::async, [&] { return store.lookup(service, "a"); });
  bool endedEarly = false;
  while (!pause.pastTheBusTimeout() && !endedEarly)
    endedEarly = answer.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready;
  const bool waited = store.waitingSince().has_value();
  pause.resume();
  EXPECT_FALSE(endedEarly) << "the call ended while the keyring was silent";
  EXPECT_TRUE(waited);
  EXPECT_EQ(contents(answer.get()), keyLike());
  EXPECT_FALSE(store.waitingSince().has_value());
  // The process goes on reaching the keyring after the wait.
  store.store(service, "b", keyLike());
  EXPECT_EQ(contents(store.lookup(service, "b")), keyLike());
}

// Without a Secret Service -----------------------------------------------------

// Runs in a child process with the session bus at `address` (an empty
// address: a private bus with no Secret Service on it). Exits 0 when every
// call reports ServiceUnavailable quickly.
[[noreturn]] void expectUnavailableAt(std::string address) {
  alarm(20);  // a hang kills the child and fails the test
  int code = 0;
  {
    std::optional<testing::EmptyBus> bus;
    if (address.empty()) {
      bus.emplace();
      address = bus->address();
      if (address.empty()) std::_Exit(10);
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    LibsecretStore store;
    auto unavailable = [&](auto call) {
      auto start = std::chrono::steady_clock::now();
      try {
        call();
        return false;
      } catch (const SecretStoreError& e) {
        return e.is<SecretStoreError::ServiceUnavailable>() &&
               e.status() == SecretStoreStatus::serviceUnavailable &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(2);
      }
    };
    const Bytes secret{1, 2, 3};
    if (!unavailable([&] { store.lookup("com.mireval.coffer.test", "a"); })) code |= 1;
    if (!unavailable([&] { store.store("com.mireval.coffer.test", "a", secret); })) code |= 2;
    if (!unavailable([&] { store.remove("com.mireval.coffer.test", "a"); })) code |= 4;
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

// The process's session bus is fixed once used, so each case runs in a fresh
// process of its own.
class NoSecretService : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(NoSecretService, ABusAddressWithNothingBehindItIsServiceUnavailable) {
  EXPECT_EXIT(expectUnavailableAt("unix:path=/nonexistent/tallyfern/bus"),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(NoSecretService, ABusWithoutTheServiceIsServiceUnavailable) {
  EXPECT_EXIT(expectUnavailableAt(""), ::testing::ExitedWithCode(0), "");
}

// A locked keyring --------------------------------------------------------------

// Locking would disturb the tests that share the private keyring, so the
// probe runs in a keyring of its own. Returns the probe's exit status, or -1
// when it did not finish in time.
int runLockedKeyringProbe() {
  char* argv[] = {const_cast<char*>(COFFER_WITH_KEYRING),
                  const_cast<char*>(COFFER_LOCKED_KEYRING_PROBE), nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(20'000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LockedKeyring, ALockedItemIsReportedLockedAndNeverAsMissing) {
  EXPECT_EQ(runLockedKeyringProbe(), 0);
}

}  // namespace
}  // namespace libsecret_store_test
}  // namespace coffer
