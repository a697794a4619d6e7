/*
 * Drives the app lock through its states with a settings file in a temporary folder and a clock
 * the tests move by hand. An enabled lock starts Locked; beginUnlock takes it to Authenticating,
 * or to Unavailable when the device cannot authenticate, and finishUnlock then opens it or locks
 * it again. Leaving records the boot time, and returning compares the time away with the timeout.
 * The settings file must be written before UserDefaults is built on it, and the lock refers to
 * both the defaults and the fixture's clock.
 */
#include "services/settings/app_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/tests/support/cipher_test_support.h"
#include "platform/system_log.h"

namespace coffer {
namespace app_lock_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Outcome = DeviceAuthenticator::Outcome;

// Answers whether authentication can be used; authenticating is the gate's.
class FixedAuthenticator final : public DeviceAuthenticator {
 public:
  explicit FixedAuthenticator(bool usable) : usable_(usable) {}
  bool canAuthenticate() override { return usable_; }
  // The tests pass the outcome to finishUnlock themselves, so this answer does not decide any of
  // them.
  Outcome authenticate(SecretBytes, const MessageSink&) override { return Outcome::failed; }

 private:
  bool usable_;
};

class LockSettingsFile : public ::testing::Test {
 protected:
  // The folder does not exist until it is made here. The stream is a temporary, closed at the end
  // of its statement, so the text is on disk before anything reads it.
  void store(const std::string& json) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << json;
  }

  testing::TempFolder folder;
  // Built from the folder, which therefore has to be declared first.
  fs::path file = fs::path(folder.file("Tallyfern")) / "defaults.json";
};

class AppLockTest : public LockSettingsFile {
 protected:
  // The clock reads the fixture's field at each call, so adding to boot moves time for a lock that
  // already exists. It holds a pointer to the fixture, which outlives the locks in the test
  // bodies.
  AppLock::BootClock clock() {
    return [this] { return boot; };
  }
  BootDuration boot = 1000s;
};

TEST_F(AppLockTest, StartsFromItsStoredChoices) {
  struct Case {
    const char* json;
    bool enabled;
    std::int64_t timeout;
  };
  // Values of the wrong type read as defaults: the string "10" gives 5 minutes and the number 1
  // does not turn the lock on. A timeout of 0 is a real choice and is kept.
  for (const Case& c :
       {Case{"{}", false, 5}, Case{R"({"lock.enabled":true,"lock.timeoutMinutes":"10"})", true, 5},
        Case{R"({"lock.enabled":1,"lock.timeoutMinutes":0})", false, 0},
        Case{R"({"lock.enabled":true,"lock.timeoutMinutes":60})", true, 60}}) {
    SCOPED_TRACE(c.json);
    store(c.json);
    UserDefaults defaults(file);
    const AppLock lock(defaults, clock());
    EXPECT_EQ(lock.isEnabled(), c.enabled);
    EXPECT_EQ(lock.timeoutMinutes(), c.timeout);
    // State is spelled out because Locked and Unlocked are different types, and the conditional
    // needs a common one.
    EXPECT_EQ(lock.state(), c.enabled ? AppLock::State(AppLock::Locked{}) : AppLock::Unlocked{});
    EXPECT_EQ(lock.isCovering(), c.enabled);
  }
}

TEST_F(AppLockTest, TimeAwayIsMeasuredOnTheBootClock) {
  store(R"({"lock.enabled":true})");
  UserDefaults defaults(file);
  AppLock lock(defaults, clock());
  // An enabled lock starts Locked, so it is opened first; otherwise the time away would decide
  // nothing.
  lock.setState(AppLock::Unlocked{});

  struct Case {
    std::int64_t timeout;
    BootDuration away;
    bool locks;
  };
  // The limit is inclusive: with 5 minutes, 300 s locks and 299.999 s does not. Zero locks even
  // when no time has passed. The huge timeout guards the conversion to seconds: 2^62 times 60
  // wraps to 0 in 64 bits, which would lock at once instead of never.
  for (const Case& c :
       {Case{5, 299s, false}, Case{5, 300s, true}, Case{5, 299s + 999ms, false}, Case{0, 0s, true},
        Case{60, 3599s, false}, Case{std::int64_t{1} << 62, 100000h, false}}) {
    SCOPED_TRACE(c.timeout);
    // One lock serves all the cases, so whatever the previous case left is undone here.
    lock.setState(AppLock::Unlocked{});
    lock.setTimeoutMinutes(c.timeout);
    lock.moveToBackground();
    EXPECT_TRUE(lock.isObscured());
    EXPECT_TRUE(lock.isCovering());
    // The wall clock does not move here, and setting it back would not
    // matter: only the boot clock, which counts suspend, does.
    boot += c.away;
    lock.returnToForeground();
    EXPECT_FALSE(lock.isObscured());
    EXPECT_EQ(lock.backgroundedAt(), std::nullopt);
    EXPECT_EQ(std::holds_alternative<AppLock::Locked>(lock.state()), c.locks);
  }
}

TEST_F(AppLockTest, EachAbsenceIsMeasuredFromItsOwnStartAndLeavingTwiceKeepsTheFirst) {
  store(R"({"lock.enabled":true,"lock.timeoutMinutes":5})");
  UserDefaults defaults(file);
  AppLock lock(defaults, clock());
  lock.setState(AppLock::Unlocked{});

  // Two absences of 200 s with 60 s between them make 460 s in all, but neither reaches 300 s, so
  // the lock stays open.
  lock.moveToBackground();
  boot += 200s;
  lock.returnToForeground();
  boot += 60s;
  lock.moveToBackground();
  boot += 200s;
  lock.returnToForeground();
  EXPECT_TRUE(lock.isUnlocked());

  lock.moveToBackground();
  boot += 200s;
  // Leaving again without a return keeps the first start: 200 s and 100 s make 300 s and lock.
  // Counted from here, it would be only 100 s.
  lock.moveToBackground();
  boot += 100s;
  lock.returnToForeground();
  EXPECT_EQ(lock.state(), AppLock::State(AppLock::Locked{}));
}

TEST_F(AppLockTest, TheSwitchUnlocksWhenTurnedOffAndLocksNothingWhenTurnedOn) {
  UserDefaults defaults(file);
  AppLock lock(defaults, clock());
  int changes = 0;
  lock.onChange([&] { ++changes; });

  // Off: leaving neither obscures nor records a time.
  lock.moveToBackground();
  EXPECT_FALSE(lock.isObscured());
  EXPECT_EQ(lock.backgroundedAt(), std::nullopt);
  EXPECT_EQ(changes, 0);

  // Turning the lock on does not shut out the person using the app; it first locks after an
  // absence that is long enough.
  lock.setEnabled(true);
  EXPECT_TRUE(lock.isUnlocked());
  EXPECT_TRUE(UserDefaults(file).flag("lock.enabled"));
  lock.moveToBackground();
  EXPECT_TRUE(lock.isCovering());
  boot += 301s;
  lock.returnToForeground();
  EXPECT_EQ(lock.state(), AppLock::State(AppLock::Locked{}));

  // The lock is Locked at this point, so turning it off has to open it as well as store the flag.
  lock.setEnabled(false);
  EXPECT_TRUE(lock.isUnlocked());
  EXPECT_FALSE(lock.isCovering());
  EXPECT_FALSE(UserDefaults(file).flag("lock.enabled"));

  // The same timeout again is stored, and tells nobody.
  const int before = changes;
  // With the file gone, finding it again proves that the call below wrote it, although 5 was
  // already the value.
  fs::remove(file);
  lock.setTimeoutMinutes(5);
  EXPECT_EQ(changes, before);
  EXPECT_EQ(UserDefaults(file).integer("lock.timeoutMinutes"), 5);
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(AppLockTest, AnUnlockRunsFromLockedAndItsAnswerCountsOnlyWhileItRuns) {
  store(R"({"lock.enabled":true})");
  UserDefaults defaults(file);
  AppLock lock(defaults, clock());
  FixedAuthenticator usable(true);
  std::vector<std::string> logged;
  SystemLog::setSink([&](SystemLog::Level, std::string_view category, std::string_view message) {
    if (category == AppLock::kLogCategory) logged.emplace_back(message);
  });

  ASSERT_TRUE(lock.beginUnlock(usable));
  EXPECT_EQ(lock.state(), AppLock::State(AppLock::Authenticating{}));
  // A refusal goes back to Locked, from where another attempt can begin.
  lock.finishUnlock(Outcome::failed);
  EXPECT_EQ(lock.state(), AppLock::State(AppLock::Locked{}));
  EXPECT_EQ(logged, std::vector<std::string>{"authentication did not succeed"});

  ASSERT_TRUE(lock.beginUnlock(usable));
  lock.finishUnlock(Outcome::succeeded);
  EXPECT_TRUE(lock.isUnlocked());
  // An open lock refuses to begin, and its state stays as it was.
  EXPECT_FALSE(lock.beginUnlock(usable));
  EXPECT_TRUE(lock.isUnlocked());

  // Turned off while authenticating: a late refusal does not lock a lock
  // that is off (which nothing could open again).
  lock.setState(AppLock::Locked{});
  ASSERT_TRUE(lock.beginUnlock(usable));
  lock.setEnabled(false);
  lock.finishUnlock(Outcome::failed);
  EXPECT_TRUE(lock.isUnlocked());
  EXPECT_FALSE(lock.beginUnlock(usable));
  // The sink refers to the local list above, so it is taken out before that list goes away.
  SystemLog::setSink({});
}

TEST_F(AppLockTest, WithoutUsableAuthenticationTheMessageStaysUntilTheTimeoutLocksAgain) {
  store(R"({"lock.enabled":true,"lock.timeoutMinutes":1})");
  UserDefaults defaults(file);
  AppLock lock(defaults, clock());
  FixedAuthenticator unusable(false);
  EXPECT_FALSE(lock.beginUnlock(unusable));
  // This points into the lock's current state, so the message is read before anything below
  // changes that state.
  const auto* unavailable = std::get_if<AppLock::Unavailable>(&lock.state());
  ASSERT_NE(unavailable, nullptr);
  EXPECT_EQ(unavailable->message,
            "Set a passcode in your device settings to open Tallyfern. Your data is still here.");

  // With a timeout of one minute, 30 s away leaves the message and 60 s replaces it with Locked,
  // from where unlocking can be tried again.
  lock.moveToBackground();
  boot += 30s;
  lock.returnToForeground();
  EXPECT_TRUE(std::holds_alternative<AppLock::Unavailable>(lock.state()));
  lock.moveToBackground();
  boot += 60s;
  lock.returnToForeground();
  EXPECT_EQ(lock.state(), AppLock::State(AppLock::Locked{}));
}

}  // namespace
}  // namespace app_lock_test
}  // namespace coffer
