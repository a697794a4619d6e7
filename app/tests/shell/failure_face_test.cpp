// The failure screen of a window whose data could not be opened, over the
// real Secret Service: a keyring that is not running and one that stays
// locked each say what is missing and offer "Try again", which opens the
// data without restarting once a keyring runs; a damaged ledger or one
// sealed under another key keeps the general sentence and never blames the
// keyring. The runs without a keyring start buses and keyrings of their
// own in a child process, since a process keeps the first session bus it
// used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/model/load_failure.h"
#include "app/shell/hosted_views.h"
#include "app/shell/lock_gate.h"
#include "app/shell/root_view.h"
#include "app/shell/write_failure_alert.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/test_places.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/keys/database_key.h"
#include "db/keys/database_key_store.h"
#include "platform/libsecret_store.h"
#include "platform/tests/empty_bus.h"
#include "platform/tests/keyring_pause.h"
#include "platform/tests/private_keyring.h"
#include "platform/tests/private_pam.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"
#include "services/spaces/space_book.h"

extern char** environ;

namespace coffer {
namespace failure_face_test {
namespace {

namespace fs = std::filesystem;
using Face = RootView::Face;

TEST(LoadFailures, OnlyTheKeyringsOwnFailuresBlameTheKeyring) {
  publishLanguage(AppLanguage::english);
  using Key = DatabaseKey::Failure;
  const auto keychain = [](std::int32_t status) {
    return std::make_exception_ptr(Key(Key::KeychainFailed{status}));
  };
  const struct {
    const char* name;
    std::exception_ptr error;
    LoadFailure kind;
  } cases[] = {
      {"no service", keychain(SecretStoreStatus::serviceUnavailable), LoadFailure::noKeyring},
      {"no service, unwrapped",
       std::make_exception_ptr(SecretStoreError(SecretStoreError::ServiceUnavailable{})),
       LoadFailure::noKeyring},
      {"locked", keychain(SecretStoreStatus::locked), LoadFailure::keyringLocked},
      {"timed out", keychain(SecretStoreStatus::timedOut), LoadFailure::keyringFailed},
      {"refused", keychain(SecretStoreStatus::failed), LoadFailure::keyringFailed},
      {"another writer", keychain(SecretStoreStatus::conflictingWrite), LoadFailure::keyringFailed},
      {"stored key not a key", std::make_exception_ptr(Key(Key::CorruptStoredKey{})),
       LoadFailure::other},
      {"damaged file", std::make_exception_ptr(CofferDBError(CofferDBError::Damaged{})),
       LoadFailure::other},
      {"another key", std::make_exception_ptr(CofferDBError(CofferDBError::WrongKey{})),
       LoadFailure::other},
      {"anything else", std::make_exception_ptr(std::runtime_error("x")), LoadFailure::other},
  };
  const std::string general = "Close the app completely and open it again. Nothing was changed.";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadFailureOf(c.error), c.kind);
    const LoadFailureText text = loadFailureText(c.kind);
    EXPECT_EQ(text.title, "Tallyfern could not open your data");
    // A keyring's failure names the keyring and offers to try again; the
    // rest keeps the general sentence.
    EXPECT_EQ(text.offersRetry, c.kind != LoadFailure::other);
    EXPECT_EQ(text.message != general, c.kind != LoadFailure::other);
    EXPECT_EQ(text.message.find("keyring") != std::string::npos, c.kind != LoadFailure::other);
    EXPECT_NE(localizedIn(AppLanguage::spanish, text.message), text.message);
  }
  EXPECT_EQ(loadFailureText(LoadFailure::noKeyring).message,
            "No keyring is running, so Tallyfern cannot unlock your data. Start GNOME Keyring or "
            "KWallet, then try again.");
}

// A gnome-keyring-daemon of the test's own on `busAddress`, in the
// foreground, its login keyring made in a fresh folder and unlocked with a
// throwaway password; stopped by its id when it goes.
class OwnKeyring {
 public:
  explicit OwnKeyring(const std::string& busAddress) : bus_(connect(busAddress)) {
    const fs::path data = fs::path(folder_.file("data"));
    const fs::path control = fs::path(folder_.file("control"));
    fs::create_directories(data);
    fs::create_directories(control);
    fs::permissions(control, fs::perms::owner_all);
    // Nothing of the keyring the tests run under reaches this one.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    unsetenv("GNOME_KEYRING_CONTROL");
    int input[2];
    if (pipe(input) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string controlArgument = "--control-directory=" + control.string();
    char* argv[] = {const_cast<char*>("gnome-keyring-daemon"),
                    const_cast<char*>("--foreground"),
                    const_cast<char*>("--unlock"),
                    const_cast<char*>("--components=secrets"),
                    const_cast<char*>(controlArgument.c_str()),
                    nullptr};
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    const std::string password = "throwaway";
    if (write(input[1], password.data(), password.size()) < 0) pid_ = -1;
    close(input[1]);
    if (pid_ <= 0) return;
    QDBusInterface daemon(QStringLiteral("org.freedesktop.DBus"),
                          QStringLiteral("/org/freedesktop/DBus"),
                          QStringLiteral("org.freedesktop.DBus"), bus_);
    running_ = testing::spinUntil([&] {
      const QDBusReply<bool> owned =
          daemon.call(QStringLiteral("NameHasOwner"), QStringLiteral("org.freedesktop.secrets"));
      return owned.isValid() && owned.value();
    });
  }
  OwnKeyring(const OwnKeyring&) = delete;
  OwnKeyring& operator=(const OwnKeyring&) = delete;
  ~OwnKeyring() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
  }

  bool running() const { return running_; }

  // Locks the default collection; nothing can unlock it here, since no
  // prompt can be shown.
  bool lockDefaultCollection() {
    QDBusInterface service(QStringLiteral("org.freedesktop.secrets"),
                           QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"), bus_);
    const QDBusReply<QDBusObjectPath> alias =
        service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    if (!alias.isValid()) return false;
    const QDBusMessage locked = service.call(
        QStringLiteral("Lock"), QVariant::fromValue(QList<QDBusObjectPath>{alias.value()}));
    return locked.type() == QDBusMessage::ReplyMessage;
  }

 private:
  static constexpr const char* kConnectionName = "failureFaceKeyring";
  static QDBusConnection connect(const std::string& address) {
    return QDBusConnection::connectToBus(QString::fromStdString(address),
                                         QString::fromLatin1(kConnectionName));
  }

  testing::TempFolder folder_;
  QDBusConnection bus_;
  pid_t pid_ = -1;
  bool running_ = false;
};

// One window's root view over an app model that opens a live space of the
// test's own with the secrets of `secrets`.
class FailureFace : public ::testing::Test {
 public:
  FailureFace() {
    publishLanguage(AppLanguage::english);
    addHostedViews(views);
  }
  ~FailureFace() override { publishLanguage(AppLanguage::system); }

  std::unique_ptr<RootView> makeRoot() {
    WindowObjects objects{.store = &store, .navigator = &navigator, .privacy = &privacy};
    auto root =
        std::make_unique<RootView>(objects, scope, pages, views, gate, alerts, RootView::Window{});
    root->resize(1240, 820);
    root->show();
    return root;
  }
  AppPlaces placesWith(SecretStore& secrets) {
    AppPlaces places;
    places.dataHome = fs::path(folder.file("data"));
    places.secrets = &secrets;
    places.keyLocation = {"com.mireval.coffer.database.test", "failure-face"};
    return places;
  }
  QString shownMessage(const RootView& root) const {
    const auto empties = root.findChildren<kit::EmptyState*>();
    return empties.size() == 1 ? empties.front()->messageLabel()->text() : QString();
  }
  bool showsFailure(const RootView& root, LoadFailure kind) const {
    return root.face() == Face::failure && store.loadFailure() == kind &&
           shownMessage(root).toStdString() == loadFailureText(kind).message;
  }

  testing::PrivatePam pam;
  testing::TempFolder folder;
  UserDefaults defaults{fs::path(folder.file("defaults.json"))};
  AppLock lock{defaults};
  LockGate gate{lock, std::make_shared<PamAuthenticator>("message", pam.folder())};
  AmountPrivacy privacy{defaults};
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                    &defaults};
  Navigator navigator;
  BudgetScope scope{store.clock()};
  PlacePages pages;
  SheetViews views;
  testing_support::RecordingFeedbackSink feedback;
  WriteFailureAlerts alerts{store, feedback};
};

// Each failure's sentences are drawn whole, in either language, with
// "Try again" under them where trying again may mend it.
TEST_F(FailureFace, EveryFailureIsShownWholeWithTryAgainWhereItHelps) {
  for (const AppLanguage language : {AppLanguage::english, AppLanguage::spanish}) {
    publishLanguage(language);
    for (const LoadFailure kind :
         {LoadFailure::noKeyring, LoadFailure::keyringLocked, LoadFailure::keyringFailed,
          LoadFailure::couldNotMake, LoadFailure::other}) {
      SCOPED_TRACE(static_cast<int>(kind));
      store.sessionArea().setDidFailToLoad(false);
      store.sessionArea().setLoadFailure(kind);
      store.sessionArea().setDidFailToLoad(true);
      store.sessionArea().setIsLoading(false);
      auto root = makeRoot();
      QApplication::processEvents();
      const auto empties = root->findChildren<kit::EmptyState*>();
      ASSERT_EQ(empties.size(), 1u);
      // Neither line is cut short.
      for (kit::KitLabel* label : {empties.front()->titleLabel(), empties.front()->messageLabel()})
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
      EXPECT_EQ(empties.front()->messageLabel()->text().toStdString(),
                loadFailureText(kind).message);
      EXPECT_EQ(root->retryButton() != nullptr, kind != LoadFailure::other);
      // Title, message and "Try again" stay together in the window's middle.
      const kit::KitLabel* message = empties.front()->messageLabel();
      auto yIn = [&](const QWidget* widget, int y) {
        return widget->mapTo(root.get(), QPoint(0, y)).y();
      };
      const QWidget* last = root->retryButton() ? static_cast<const QWidget*>(root->retryButton())
                                                : static_cast<const QWidget*>(message);
      const int top = yIn(empties.front()->titleLabel(), 0);
      const int bottom = yIn(last, last->height());
      EXPECT_NEAR((top + bottom) / 2, root->height() / 2, 24);
      if (root->retryButton() != nullptr) {
        EXPECT_LE(yIn(root->retryButton(), 0) - yIn(message, message->height()), 48);
        EXPECT_TRUE(root->retryButton()->isVisible());
        EXPECT_EQ(root->retryButton()->accessibleName(), root->retryButton()->text());
        EXPECT_EQ(root->focusWidget(), root->retryButton());
      }
    }
  }
  publishLanguage(AppLanguage::english);
}

// A damaged file and a file sealed under another key both reach the
// keyring, which answers: neither is the keyring's fault.
TEST_F(FailureFace, AnUnreadableLedgerKeepsTheGeneralSentenceWithoutTryAgain) {
  ASSERT_TRUE(testing::privateKeyringRunning());
  LibsecretStore secrets;
  const AppPlaces places = testing::testPlaces(fs::path(folder.file("data")), secrets);
  const fs::path ledger = places.dataHome / SpaceBook::kAppFolderName / AppEnvironment::kLedgerName;
  fs::create_directories(ledger.parent_path());
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged" : "another key");
    fs::remove(ledger);
    if (damaged) {
      std::ofstream(ledger, std::ios::binary) << std::string(8192, '\x5a');
    } else {
      std::array<std::uint8_t, 32> other{};
      other.fill(7);
      AppDatabase::open(ledger.string(), DatabaseKey::fromBytes(other)).close();
    }
    CofferStore opening(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                        &defaults);
    opening.setPlaces(places);
    testing::waitFor(opening.bootstrap());
    EXPECT_TRUE(opening.didFailToLoad());
    EXPECT_EQ(opening.loadFailure(), LoadFailure::other);
  }
  // The screen of such a failure.
  store.setPlaces(places);
  auto root = makeRoot();
  testing::waitFor(store.bootstrap());
  EXPECT_TRUE(showsFailure(*root, LoadFailure::other));
  EXPECT_EQ(root->retryButton(), nullptr);
  DatabaseKeyStore::remove(secrets, places.keyLocation);
}

// A keyring that answers only after D-Bus's own timeout: the blank window
// says that it waits for the keyring, then opens the data once it answers.
TEST_F(FailureFace, AKeyringThatAnswersLateIsWaitedForWithAWordOnTheWindow) {
  ASSERT_TRUE(testing::privateKeyringRunning());
  LibsecretStore secrets;
  const AppPlaces places = testing::testPlaces(fs::path(folder.file("data")), secrets);
  AppEnvironment::live(places).database.close();
  LibsecretStore::dropConnection();
  store.setPlaces(places);
  auto root = makeRoot();
  bool waitShown = false;
  bool failed = false;
  {
    testing::KeyringPause pause;
    ASSERT_TRUE(pause.holds()) << "no daemon of the private keyring to hold";
    store.bootstrap();
    EXPECT_EQ(root->face(), Face::blank);
    ASSERT_NE(root->keyringWait(), nullptr);
    EXPECT_TRUE(root->keyringWait()->isHidden());
    testing::spinUntil([&] {
      waitShown = waitShown || (root->keyringWait() && root->keyringWait()->isVisible());
      failed = failed || store.didFailToLoad();
      return pause.pastTheBusTimeout() || failed;
    });
  }
  EXPECT_TRUE(waitShown);
  EXPECT_FALSE(failed);
  // The ledger has no account yet: it opens on the welcome.
  ASSERT_TRUE(testing::spinUntil([&] { return root->face() == Face::welcome; }))
      << "face " << static_cast<int>(root->face());
  EXPECT_FALSE(store.isWaitingForKeyring());
  EXPECT_EQ(root->keyringWait(), nullptr);
  root.reset();
  testing::waitFor(store.reload());
  DatabaseKeyStore::remove(secrets, places.keyLocation);
}

// No Secret Service on the bus: the screen says so; once a keyring runs,
// "Try again" opens the fresh ledger in the same process.
[[noreturn]] void openWithoutAKeyringThenWithOne(FailureFace& test) {
  alarm(120);  // a hang kills the child and fails the test
  int code = 0;
  {
    testing::EmptyBus bus;
    if (bus.address().empty()) std::_Exit(100);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    LibsecretStore secrets;
    test.store.setPlaces(test.placesWith(secrets));
    auto root = test.makeRoot();
    testing::waitFor(test.store.bootstrap());
    if (!test.showsFailure(*root, LoadFailure::noKeyring)) code |= 1;
    if (root->retryButton() == nullptr || !root->retryButton()->isVisible()) code |= 2;
    OwnKeyring keyring(bus.address());
    if (!keyring.running()) std::_Exit(101);
    if (root->retryButton() != nullptr) root->retryButton()->click();
    if (!testing::spinUntil([&] { return root->face() == Face::welcome; })) code |= 4;
    // The welcome shows while the fresh ledger is still being made: that
    // ends before the keyring and its bus go.
    if (!testing::spinUntil([&] { return !test.store.isLoading(); })) code |= 16;
    if (test.store.didFailToLoad() || test.store.loadFailure() != LoadFailure::none) code |= 8;
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

// A keyring whose collection stays locked (its unlock prompt cannot be
// shown, as when the user dismisses it): the screen says so, and trying
// again asks again and says so again.
[[noreturn]] void openWithALockedKeyring(FailureFace& test) {
  alarm(120);
  int code = 0;
  {
    testing::EmptyBus bus;
    if (bus.address().empty()) std::_Exit(100);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    OwnKeyring keyring(bus.address());
    if (!keyring.running() || !keyring.lockDefaultCollection()) std::_Exit(101);
    LibsecretStore secrets;
    test.store.setPlaces(test.placesWith(secrets));
    auto root = test.makeRoot();
    testing::waitFor(test.store.bootstrap());
    if (!test.showsFailure(*root, LoadFailure::keyringLocked)) code |= 1;
    if (root->retryButton() == nullptr) std::_Exit(code | 2);
    QWidget* const first = root->faceWidget();
    root->retryButton()->click();
    // The face is made anew for the second answer.
    if (!testing::spinUntil([&] {
          return root->faceWidget() != first &&
                 test.showsFailure(*root, LoadFailure::keyringLocked);
        }))
      code |= 4;
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

TEST_F(FailureFace, WithoutAKeyringTheScreenSaysSoAndTryAgainOpensOnceOneRuns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(openWithoutAKeyringThenWithOne(*this), ::testing::ExitedWithCode(0), "");
}

TEST_F(FailureFace, ALockedKeyringIsToldApartAndTryAgainAsksAgain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(openWithALockedKeyring(*this), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace failure_face_test
}  // namespace coffer
