// The sync section offscreen over a live encrypted space, the sync
// controller and the in-memory cloud: when it stands, turning sync on (with
// the first-sync question over a ledger with data) and off, and the words of
// its status and of sync having stopped, and the status over a pass that
// stalls.
#include "app/settings/sync_section.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/alert_box.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"
#include "app/model/space_book_model.h"
#include "app/model/sync_controller.h"
#include "app/model/sync_server_setting.h"
#include "app/settings/settings_view.h"
#include "app/support/thread_handoff.h"
#include "app/sync/cloud_sync.h"
#include "app/tests/support/fault_proxy.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/memory_cloud.h"
#include "app/tests/support/sync_devices.h"
#include "app/tests/support/text_runs.h"
#include "app/tests/support/waiting.h"
#include "app/welcome/sync_server_form.h"
#include "core/support/app_language.h"
#include "platform/sync_server.h"
#include "platform/tests/dav_server.h"
#include "platform/tests/test_http.h"
#include "platform/webdav_backend.h"
#include "services/spaces/space_book.h"

namespace coffer {
namespace sync_section_test {
namespace {

using testing::spinUntil;
using testing::waitFor;
using Clock = std::chrono::system_clock;

TEST(SyncSectionWords, EachReportHasItsStatusAndOnlyAStopHasANote) {
  publishLanguage(AppLanguage::english);
  // Taken once and passed to every call, so the ages come out exact however long the test runs.
  const Clock::time_point now = Clock::now();
  using Reason = CloudSyncReport::Reason;
  // No report yet and a lost account both read Starting…; the lost account is told in the note
  // further down instead. The unread counts 1 and 4 test the singular and the plural sentence.
  const std::vector<std::pair<std::optional<CloudSyncReport>, const char*>> cases = {
      {std::nullopt, "Starting…"},
      {CloudSyncReport(CloudSyncReport::Syncing{}), "Syncing…"},
      {CloudSyncReport(CloudSyncReport::UpToDate{now}), "Up to date, now"},
      {CloudSyncReport(CloudSyncReport::UpToDate{now - std::chrono::minutes(5)}),
       "Up to date, 5 minutes ago"},
      {CloudSyncReport(CloudSyncReport::Failed{Reason::noAccount}),
       "Sign in to your sync server on this computer to sync."},
      {CloudSyncReport(CloudSyncReport::Failed{Reason::storageFull}), "Your sync server is full."},
      {CloudSyncReport(CloudSyncReport::Failed{Reason::offline}), "Waiting for a connection."},
      {CloudSyncReport(CloudSyncReport::Failed{Reason::serverFailed}),
       "Your sync server failed to answer. It will try again."},
      {CloudSyncReport(CloudSyncReport::Failed{Reason::other}),
       "It could not sync. It will try again."},
      {CloudSyncReport(CloudSyncReport::Unread{1}),
       "1 change could not be read from the server; trying again."},
      {CloudSyncReport(CloudSyncReport::Unread{4}),
       "4 changes could not be read from the server; trying again."},
      {CloudSyncReport(CloudSyncReport::AccountGone{}), "Starting…"},
  };
  for (const auto& [report, text] : cases) {
    EXPECT_EQ(syncStatusText(report, now), QString::fromUtf8(text)) << text;
  }
  // A failure that will be tried again has its words in the status, so the note stays empty. Only
  // a report that sync has stopped fills it.
  EXPECT_TRUE(syncStoppedNote(std::nullopt).isEmpty());
  EXPECT_TRUE(syncStoppedNote(CloudSyncReport(CloudSyncReport::Failed{})).isEmpty());
  EXPECT_TRUE(syncStoppedNote(CloudSyncReport(CloudSyncReport::AccountGone{}))
                  .startsWith(QStringLiteral("The sync server account")));
  EXPECT_TRUE(syncStoppedNote(CloudSyncReport(CloudSyncReport::RemovedFromCloud{}))
                  .startsWith(QStringLiteral("Tallyfern’s data was removed")));
  // An "up to date" time ages at the next whole minute, hour or day.
  using std::chrono::hours;
  using std::chrono::milliseconds;
  using std::chrono::minutes;
  // Each pair is the age of the last sync and the wait until its words change. At 59.7 s the next
  // minute is 0.3 s away; 27 min 10 s leaves 50 s; 2 h 30 min is counted in hours and leaves 30
  // min; 50 h is two days and 2 h, so 22 h remain to the third. A time 3 minutes ahead of now, as
  // after a clock change, waits one minute like a fresh one.
  const std::vector<std::pair<Clock::duration, std::optional<milliseconds>>> ages = {
      {Clock::duration::zero(), minutes(1)},
      {std::chrono::seconds(59) + milliseconds(700), milliseconds(300)},
      {minutes(27) + std::chrono::seconds(10), std::chrono::seconds(50)},
      {hours(2) + minutes(30), minutes(30)},
      {hours(50), hours(22)},
      {-minutes(3), minutes(1)},
  };
  for (const auto& [age, wait] : ages)
    EXPECT_EQ(untilSyncStatusChanges(CloudSyncReport(CloudSyncReport::UpToDate{now - age}), now),
              wait)
        << std::chrono::duration_cast<milliseconds>(age).count();
  EXPECT_EQ(untilSyncStatusChanges(CloudSyncReport(CloudSyncReport::Syncing{}), now), std::nullopt);
  EXPECT_EQ(untilSyncStatusChanges(std::nullopt, now), std::nullopt);
  // The present moment in Spanish words.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(syncStatusText(CloudSyncReport(CloudSyncReport::UpToDate{now}), now),
            QStringLiteral("Al día, ahora"));
  publishLanguage(AppLanguage::english);
}

// Keeps the parts of one sync set-up: the ledger from the base class, an in-memory cloud, the
// controller between them and the section over it. The helpers below differ in where the
// controller gets its backend; teardown is shared.
class SyncSectionTest : public testing::LiveStoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->environment());
    book = std::make_shared<SpaceBook>(places.dataHome);
    spaces = std::make_unique<SpaceBookModel>(book);
  }
  // The form goes first, since its section refers to the controller. Sync is then turned off and
  // waited for while the store and the book still exist, because the controller works with both;
  // only then can it go.
  void TearDown() override {
    form.reset();
    if (controller) waitFor(controller->turnOff(book));
    controller.reset();
    spaces.reset();
    if (store) waitForPool(store->pool());
    LiveStoreTest::TearDown();
  }
  SyncSection& open(bool withBackend = true) {
    // An empty function leaves the controller without a way to make a backend, which is how it
    // learns that no server exists.
    if (!withBackend) return openWith(nullptr);
    return openWith([this]() -> std::shared_ptr<CloudBackend> {
      // Every backend made here shares one cloud object and one key, so sync turned off and on
      // again meets the same server contents.
      return std::make_shared<testing::MemoryCloudBackend>(cloud, testing::testSyncKey());
    });
  }
  // The section over a controller whose backends `makeBackend` makes; with
  // `automatic`, one that also sends shortly after each change by itself.
  SyncSection& openWith(std::function<std::shared_ptr<CloudBackend>()> makeBackend,
                        bool automatic = false) {
    // Call this only when no form stands: the old controller is destroyed on assignment, before
    // the old form, whose section still refers to it.
    SyncControllerSetup setup;
    setup.defaults = &defaults;
    setup.places = places;
    setup.executor = executor;
    setup.makeBackend = std::move(makeBackend);
    setup.automaticallySync = automatic;
    setup.sendDelay = std::chrono::milliseconds(50);
    controller = std::make_unique<SyncController>(std::move(setup));
    waitFor(controller->attach(store.get(), book));
    form = std::make_unique<kit::Form>();
    section = new SyncSection(*form, *store, *controller, *spaces);
    kit::formChrome(form.get());
    form->resize(560, 600);
    form->show();
    return *section;
  }

  // Turns the switch on and answers the question with the button `title`.
  void answer(SyncSection& shown, const char* title) {
    // Needs a ledger with data, because an empty one starts sync without a question.
    shown.toggle()->click();
    ASSERT_NE(shown.question(), nullptr);
    QAbstractButton* chosen = nullptr;
    for (auto* button : shown.question()->findChildren<QAbstractButton*>()) {
      if (button->text() == QString::fromUtf8(title)) chosen = button;
    }
    ASSERT_NE(chosen, nullptr) << title;
    chosen->click();
    ASSERT_TRUE(spinUntil([&] { return shown.question() == nullptr && !shown.isWorking(); }));
  }

  std::shared_ptr<ThreadExecutor> executor = std::make_shared<ThreadExecutor>();
  std::shared_ptr<testing::MemoryCloud> cloud = std::make_shared<testing::MemoryCloud>();
  std::shared_ptr<SpaceBook> book;
  std::unique_ptr<SpaceBookModel> spaces;
  std::unique_ptr<SyncController> controller;
  std::unique_ptr<kit::Form> form;
  SyncSection* section = nullptr;
};

TEST_F(SyncSectionTest, WithoutASyncServerTheSectionStandsAside) {
  EXPECT_FALSE(open(false).section()->isVisible());
}

TEST_F(SyncSectionTest, AnEmptyLedgerStartsSyncAtOnceAndTheSwitchWaitsMeanwhile) {
  SyncSection& shown = open();
  ASSERT_TRUE(shown.section()->isVisible());
  ASSERT_TRUE(store->isFresh());
  EXPECT_FALSE(shown.status()->isVisible());
  shown.toggle()->click();
  EXPECT_EQ(shown.question(), nullptr);
  // Checked before the events run, while the work cannot have reported back yet. The switch is
  // disabled for that time so that a second click cannot start the opposite change.
  EXPECT_TRUE(shown.isWorking());
  EXPECT_FALSE(shown.toggle()->isEnabled());
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking(); }));
  EXPECT_TRUE(controller->isOn());
  EXPECT_TRUE(shown.toggle()->isChecked());
  EXPECT_TRUE(shown.toggle()->isEnabled());
  EXPECT_TRUE(shown.status()->isVisible());
  EXPECT_TRUE(shown.syncNowButton()->isVisible());
  // Once up to date, the status is read again when its time next ages.
  ASSERT_TRUE(spinUntil([&] { return shown.status()->text().startsWith("Up to date"); }));
  const auto* tick = shown.findChild<QTimer*>(QStringLiteral("syncStatusTick"));
  ASSERT_NE(tick, nullptr);
  EXPECT_TRUE(tick->isActive());
  // Just after a sync the words change at the latest in one minute: 60,000 ms and 5 % of it make
  // the 63,000 allowed.
  EXPECT_LE(tick->remainingTime(), 63'000);  // a coarse timer may wait 5 % longer

  // Off asks nothing and keeps the ledger.
  shown.toggle()->click();
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking(); }));
  EXPECT_FALSE(controller->isOn());
  EXPECT_FALSE(shown.toggle()->isChecked());
  EXPECT_FALSE(shown.status()->isVisible());
  EXPECT_FALSE(tick->isActive());
  EXPECT_TRUE(store->environment());
}

// Each button of the question, reached with Tab and so ringed, shows its
// whole text in English and in Spanish.
TEST_F(SyncSectionTest, TheQuestionsButtonsShowTheirWholeTextsWhenFocused) {
  // The data is written and then loaded again, so that the store sees it; without the reload the
  // ledger could still count as fresh and no question would come.
  seedLedger();
  waitFor(store->reload());
  // Each language gets its own controller, form and question, since the texts are made when these
  // are built after the language is published.
  for (const AppLanguage language : {AppLanguage::english, AppLanguage::spanish}) {
    publishLanguage(language);
    SyncSection& shown = open();
    shown.toggle()->click();
    ASSERT_NE(shown.question(), nullptr);
    kit::AlertBox* question = shown.question();
    // Keyboard focus needs an active window, and offscreen no window system activates it. Without
    // the wait focusWidget() could be null and the key press would have no target.
    QApplication::setActiveWindow(question);
    ASSERT_TRUE(spinUntil([&] { return question->isActiveWindow(); }));
    const QList<kit::PillButton*> buttons = question->findChildren<kit::PillButton*>();
    ASSERT_EQ(buttons.size(), 3);
    // Three presses of Tab reach three buttons. Tab is used instead of setFocus() because the ring
    // is shown for focus that came by keyboard, and the ring is what could take room from the
    // text.
    for (int press = 0; press < buttons.size(); ++press) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      auto* focused = qobject_cast<kit::PillButton*>(QApplication::focusWidget());
      ASSERT_NE(focused, nullptr);
      SCOPED_TRACE(focused->text().toStdString());
      ASSERT_TRUE(focused->showsFocusRing());
      EXPECT_GE(focused->width(), focused->sizeHint().width());
      EXPECT_EQ(testing::cutTexts(*question, *focused), std::vector<std::string>{});
    }
    if (language == AppLanguage::spanish) {
      EXPECT_EQ(buttons[0]->text(), QStringLiteral("Cancelar"));
    }
    question->reject();
    ASSERT_TRUE(spinUntil([&] { return shown.question() == nullptr; }));
    // Undone in the order of TearDown, because the next turn's open() replaces the controller and
    // must find no section that still refers to it.
    form.reset();
    if (controller) waitFor(controller->turnOff(book));
    controller.reset();
  }
  publishLanguage(AppLanguage::english);
}

TEST_F(SyncSectionTest, ALedgerWithDataAsksFirstAndCancelChangesNothing) {
  seedLedger();
  waitFor(store->reload());
  ASSERT_FALSE(store->isFresh());
  SyncSection& shown = open();
  shown.toggle()->click();
  ASSERT_NE(shown.question(), nullptr);
  // The click has flipped the switch, but nothing is decided until the question is answered, so it
  // must show off again.
  EXPECT_FALSE(shown.toggle()->isChecked());
  EXPECT_FALSE(shown.isWorking());
  shown.question()->reject();
  ASSERT_TRUE(spinUntil([&] { return shown.question() == nullptr; }));
  EXPECT_FALSE(controller->isOn());
  EXPECT_FALSE(shown.toggle()->isChecked());

  // Using an empty server's data erases nothing and leaves sync off.
  answer(shown, "Use what is on the server");
  // The cloud holds nothing yet. Taking its contents would replace the ledger with nothing, so the
  // choice is declined and the one account stays.
  EXPECT_FALSE(controller->isOn());
  EXPECT_EQ(store->accounts().size(), 1u);

  // Sending this computer's data turns sync on and keeps the ledger.
  answer(shown, "Send this computer’s data");
  EXPECT_TRUE(controller->isOn());
  EXPECT_TRUE(shown.toggle()->isChecked());
  EXPECT_EQ(store->accounts().size(), 1u);
}

// Settings opened again while sync is on: the switch is drawn on, and a
// click on it turns sync off.
TEST_F(SyncSectionTest, ReopenedWhileSyncIsOnTheSwitchIsDrawnOn) {
  SyncSection& shown = open();
  shown.toggle()->click();
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking(); }));
  ASSERT_TRUE(controller->isOn());
  // Only the form goes; the controller stays on, as when the settings window is closed and sync
  // continues.
  form.reset();

  SettingsViewObjects objects;
  objects.store = store.get();
  objects.sync = controller.get();
  objects.spaces = spaces.get();
  // A local object, so it is gone before TearDown turns the controller off.
  SettingsView reopened(*store, objects, SettingsPane::data);
  reopened.resize(560, 900);
  reopened.show();
  ASSERT_NE(reopened.sync(), nullptr);
  kit::TallyfernSwitch* toggle = reopened.sync()->toggle();
  EXPECT_TRUE(toggle->isChecked());
  // Read at once, without a wait: the knob must already stand at its end when the view opens, not
  // slide there from off. After the click below it does move, so that value is waited for.
  EXPECT_EQ(toggle->knobProgress(), 1.0);
  EXPECT_TRUE(reopened.sync()->status()->isVisible());

  toggle->click();
  ASSERT_TRUE(spinUntil([&] { return !reopened.sync()->isWorking(); }));
  EXPECT_FALSE(controller->isOn());
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_TRUE(spinUntil([&] { return toggle->knobProgress() == 0.0; }));
}

// The section over Apache httpd with mod_dav behind the fault proxy, its
// requests given up after a short silence.
class SyncSectionStallTest : public SyncSectionTest {
 protected:
  // The skip returns before the server and the proxy are made, so both may be null. TearDown still
  // runs then, and it touches neither.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SyncSectionTest::SetUp());
    if (!testing::DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is missing";
    server = std::make_unique<testing::DavServer>();
    proxy = std::make_unique<testing::FaultProxy>(server->address());
  }
  SyncSection& openOverTheProxy(bool automatic = false) {
    return openWith(
        [this]() -> std::shared_ptr<CloudBackend> {
          // The backend is given the proxy's address and not the server's, so each request passes
          // the fault rule; the real server answers what the rule lets through.
          return std::make_shared<WebDavBackend>(http, proxy->address(), testing::testSyncKey());
        },
        automatic);
  }
  // The status texts `shown` gives as the controller's report changes, a
  // text said again in a row kept once.
  const std::vector<std::string>& recordStatuses(SyncSection& shown) {
    // Qt runs slots in the order they were connected. The section was built earlier, so by the
    // time this one reads the label the section has had its turn at the same signal. The section
    // is also the context object, which ends the connection with it. The list starts with the
    // first change after the call, not with the text shown at that moment.
    QObject::connect(
        controller.get(), &SyncController::changed, &shown, [this, &shown](SyncField field) {
          const std::string text = shown.status()->text().toStdString();
          if (field == SyncField::report && (statuses.empty() || statuses.back() != text))
            statuses.push_back(text);
        });
    return statuses;
  }

  // A stalled request is given up after 1.5 s; without that limit the tests would wait for an
  // answer that does not come.
  std::shared_ptr<testing::TestHttp> http =
      std::make_shared<testing::TestHttp>(std::chrono::milliseconds(1500));
  std::unique_ptr<testing::DavServer> server;
  std::unique_ptr<testing::FaultProxy> proxy;
  std::vector<std::string> statuses;
  const std::string stalled = "Your sync server failed to answer. It will try again.";
};

// "Sync now" pressed twice, the second pass meeting a server that stalls:
// from the first press until the second pass gives up the status says a
// sync is under way, never the first pass's "Up to date", and then the
// stalled server's sentence.
TEST_F(SyncSectionStallTest, SyncNowSaysSyncingUntilThePassesAskedForHaveEnded) {
  SyncSection& shown = openOverTheProxy();
  shown.toggle()->click();
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking(); }));
  ASSERT_TRUE(controller->isOn());
  ASSERT_TRUE(spinUntil([&] { return shown.status()->text().startsWith("Up to date"); }));

  // Each pass reads the account first: the second pass's read stalls.
  auto accountReads = std::make_shared<std::atomic<int>>(0);
  proxy->setRule(
      [accountReads](const testing::ProxiedRequest& request) -> std::optional<testing::Fault> {
        // The || stops at the first true part, so requests for other files do not count. The first
        // account read gives 1 and passes, the second gives 2 and stalls, later ones pass again.
        // The counter is atomic and shared because the proxy may call the rule from another
        // thread.
        if (!request.target.ends_with("/account.json") || ++*accountReads != 2) return std::nullopt;
        return testing::Fault{testing::FaultKind::stall, false};
      });
  const std::vector<std::string>& seen = recordStatuses(shown);
  shown.syncNowButton()->click();
  // Read before any event runs, so the press itself must set the text, not the first report of the
  // pass.
  EXPECT_EQ(shown.status()->text().toStdString(), "Syncing…");
  shown.syncNowButton()->click();
  ASSERT_TRUE(spinUntil([&] { return shown.status()->text().toStdString() == stalled; }));
  // Two account reads mean that two passes ran: the second press was not dropped although the
  // first pass was still under way.
  EXPECT_EQ(*accountReads, 2);
  EXPECT_EQ(proxy->counts().of(testing::FaultKind::stall), 1u);
  EXPECT_EQ(seen, (std::vector<std::string>{"Syncing…", stalled}));

  // Answered again, the next pass ends up to date.
  proxy->setRule(nullptr);
  shown.syncNowButton()->click();
  EXPECT_EQ(shown.status()->text().toStdString(), "Syncing…");
  EXPECT_TRUE(spinUntil([&] { return shown.status()->text().startsWith("Up to date"); }));
}

// A change sent by itself (as a deletion's is) to a server that stalls: the
// status says a sync is under way while the pass waits, never "Up to date",
// and then the stalled server's sentence.
TEST_F(SyncSectionStallTest, AnAutomaticPassSaysSyncingWhileTheServerStalls) {
  SyncSection& shown = openOverTheProxy(true);
  shown.toggle()->click();
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking(); }));
  ASSERT_TRUE(spinUntil([&] { return shown.status()->text().startsWith("Up to date"); }));
  proxy->setRule([](const testing::ProxiedRequest&) -> std::optional<testing::Fault> {
    return testing::Fault{testing::FaultKind::stall, false};
  });
  const std::vector<std::string>& seen = recordStatuses(shown);
  // Written straight into the database, so neither the section nor the store is told by the test;
  // whatever the status says comes from the sync itself.
  store->environment()->database.writer().write([](Connection& db) {
    db.exec(
        "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES "
        "('00000000-0000-4000-8000-000000000001', 'groceries', '2024-01-01 10:00:00.000', "
        "'2024-01-01 10:00:00.000')");
  });
  waitFor(controller->sendChanges());
  ASSERT_TRUE(spinUntil([&] { return shown.status()->text().toStdString() == stalled; }));
  // At least one, not exactly one: the controller sends by itself 50 ms after a change and
  // sendChanges() asks as well, so the number of stalled requests may vary.
  EXPECT_GE(proxy->counts().of(testing::FaultKind::stall), 1u);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "Syncing…");
  EXPECT_EQ(seen.back(), stalled);
  for (const auto& text : seen) EXPECT_FALSE(text.starts_with("Up to date")) << text;
}

// The section over the program's own sync server setting and Apache httpd
// with mod_dav asking for a password: the form until a server passed its
// check, then the server, the switch and its removal.
class SyncSectionServerTest : public SyncSectionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SyncSectionTest::SetUp());
    if (!testing::DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is missing";
    server = std::make_unique<testing::DavServer>(
        testing::DavServerKind::apache, testing::DavServer::Credentials{"ana", "open sesame"});
    // The setting takes the defaults, the keyring and a way to make an HTTP client for its check.
    // It is made only when the server exists, and TearDown uses that to tell whether anything
    // needs removing.
    setting = std::make_unique<SyncServerSetting>(
        &defaults, &secrets, [] { return std::make_shared<testing::TestHttp>(); }, names);
  }
  void TearDown() override {
    // The base teardown runs first: it ends the controller, whose backend comes from the setting.
    // The setting can go after that, and then its two keyring entries, which would outlive the
    // process.
    SyncSectionTest::TearDown();
    // Without a setting nothing reached the keyring.
    if (setting) {
      setting.reset();
      secrets.remove(names.passwordService, names.passwordAccount);
      secrets.remove(names.keyService, names.keyAccount);
    }
  }
  // Unlike openWith, this also tells the controller whether a server is set up, so that the
  // section can show the form while there is none. Passes run only when a test asks for them,
  // because automatic sending is off.
  SyncSection& openWithServer() {
    SyncControllerSetup setup;
    setup.defaults = &defaults;
    setup.places = places;
    setup.executor = executor;
    setup.makeBackend = [this] { return setting->makeBackend(); };
    setup.backendSetUp = [this] { return setting->isSetUp(); };
    setup.automaticallySync = false;
    controller = std::make_unique<SyncController>(std::move(setup));
    QObject::connect(setting.get(), &SyncServerSetting::changed, controller.get(),
                     &SyncController::noteBackendChanged);
    waitFor(controller->attach(store.get(), book));
    form = std::make_unique<kit::Form>();
    section = new SyncSection(*form, *store, *controller, *spaces, setting.get());
    kit::formChrome(form.get());
    form->resize(560, 900);
    form->show();
    return *section;
  }
  // Fills the whole form each time, so a call does not depend on which fields kept their text
  // after the last check. It returns once the check has ended, whether the server accepted or
  // refused.
  void type(SyncSection& shown, const std::string& password) {
    SyncServerFormRows& rows = *shown.serverForm();
    rows.addressField()->setText(QString::fromStdString(server->address()));
    rows.userField()->setText(QStringLiteral("ana"));
    rows.passwordField()->setText(QString::fromStdString(password));
    rows.passphraseField()->setText(QStringLiteral("walnut harbour lantern"));
    rows.checkButton()->click();
    ASSERT_TRUE(rows.isChecking());
    ASSERT_TRUE(spinUntil([&] { return !rows.isChecking(); }));
  }

  std::unique_ptr<testing::DavServer> server;
  // Apart from every other test's in the shared keyring.
  SyncServerSecrets names{"test.sync-server." + Uuid::random().uuidString(), "password",
                          "test.sync-key." + Uuid::random().uuidString(), "key"};
  std::unique_ptr<SyncServerSetting> setting;
};

TEST_F(SyncSectionServerTest, TheFormStandsUntilAServerIsSavedAndComesBackOnceItIsRemoved) {
  SyncSection& shown = openWithServer();
  ASSERT_TRUE(shown.section()->isVisible());
  EXPECT_TRUE(shown.serverForm()->addressField()->isVisible());
  EXPECT_FALSE(shown.toggle()->isVisible());
  EXPECT_FALSE(shown.removeServerButton()->isVisible());

  // One letter short, so the server refuses the sign-in. The form then stays with its problem, and
  // the setting keeps nothing.
  type(shown, "open sesam");
  EXPECT_TRUE(shown.serverForm()->problem()->isVisible());
  EXPECT_EQ(shown.serverForm()->problem()->text(),
            syncServerRefusalText(SyncServerRefusal::signInRefused));
  EXPECT_FALSE(setting->isSetUp());

  type(shown, "open sesame");
  ASSERT_TRUE(setting->isSetUp());
  EXPECT_FALSE(shown.serverForm()->addressField()->isVisible());
  // The password is taken out of the field once it is saved, so the hidden form does not hold it
  // any longer.
  EXPECT_TRUE(shown.serverForm()->passwordField()->text().isEmpty());
  EXPECT_TRUE(shown.toggle()->isVisible());
  EXPECT_EQ(shown.serverName()->text(),
            QString::fromStdString(SyncServer::hostOf(server->address())));
  EXPECT_EQ(shown.serverUser()->text(), QStringLiteral("ana"));

  // The empty ledger turns sync on without asking.
  shown.toggle()->click();
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking(); }));
  EXPECT_TRUE(controller->isOn());
  EXPECT_TRUE(shown.status()->isVisible());

  shown.removeServerButton()->click();
  auto* question = qobject_cast<kit::DestructiveConfirmation*>(shown.removeQuestion());
  ASSERT_NE(question, nullptr);
  question->deleteButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking() && !setting->isSetUp(); }));
  EXPECT_FALSE(controller->isOn());
  EXPECT_FALSE(secrets.lookup(names.passwordService, names.passwordAccount));
  EXPECT_TRUE(shown.serverForm()->addressField()->isVisible());
  EXPECT_FALSE(shown.toggle()->isVisible());
  EXPECT_FALSE(shown.status()->isVisible());
}

// The password changed on the server: sync stops saying so, a wrong new
// password is refused and nothing kept, the right one is kept in the
// keyring and sync goes on with the same server, key and saved state.
TEST_F(SyncSectionServerTest, ARefusedPasswordIsToldAndANewOneResumesSync) {
  SyncSection& shown = openWithServer();
  type(shown, "open sesame");
  ASSERT_TRUE(setting->isSetUp());
  shown.toggle()->click();
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking(); }));
  ASSERT_TRUE(controller->isOn());
  // One whole pass is completed first, so that a saved state exists to be kept when the password
  // stops working.
  waitFor(controller->syncNow());
  ASSERT_TRUE(controller->report() && controller->report()->get<CloudSyncReport::UpToDate>());
  const auto stateFile = SpaceBook::appFolder(places.dataHome) / CloudSync::kStateFileName;
  ASSERT_TRUE(spinUntil([&] { return std::filesystem::exists(stateFile); }));
  EXPECT_FALSE(shown.newPasswordField()->isVisible());

  server->changePassword("new secret");
  waitFor(controller->syncNow());
  // Turning off may follow the end of the pass, so it is waited for. Unlike a removed server, a
  // refused password keeps the setting and the state file, which lets sync go on later.
  ASSERT_TRUE(spinUntil([&] { return !controller->isOn(); }));
  ASSERT_TRUE(controller->report());
  EXPECT_TRUE(controller->report()->get<CloudSyncReport::PasswordRefused>());
  EXPECT_TRUE(std::filesystem::exists(stateFile)) << "kept for when sync goes on";
  EXPECT_TRUE(setting->isSetUp());
  const std::string host = SyncServer::hostOf(server->address());
  EXPECT_EQ(shown.note()->text().toStdString(),
            "The server refused the password for ana at " + host +
                ", so sync stopped. Type the new one to sync again; your data here is as it was.");
  // The sentence names the user and the host. The check that the host does not contain the user
  // name shows that the name in the sentence is the user's own entry.
  EXPECT_EQ(host.find("ana"), std::string::npos);
  EXPECT_FALSE(shown.toggle()->isChecked());
  ASSERT_TRUE(shown.newPasswordField()->isVisible());
  EXPECT_TRUE(shown.savePasswordButton()->isVisible());
  EXPECT_EQ(shown.newPasswordField()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(shown.newPasswordField()->accessibleName(), QStringLiteral("New password"));

  // Reads the keyring again on each call; an empty string means no entry. The bytes need not end
  // in a zero, so the string is built with their length.
  const auto kept = [&] {
    const auto password = secrets.lookup(names.passwordService, names.passwordAccount);
    if (!password) return std::string();
    const auto bytes = password->bytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  shown.newPasswordField()->setText(QStringLiteral("open sesame"));
  shown.savePasswordButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking(); }));
  EXPECT_EQ(shown.passwordProblem()->text(),
            QStringLiteral("The server refused that password too. Check it and try again."));
  EXPECT_TRUE(shown.passwordProblem()->isVisible());
  EXPECT_FALSE(controller->isOn());
  EXPECT_EQ(kept(), "open sesame");
  // Kept for the comparison after sync resumes: a new password must not bring a new key with it.
  const auto key = secrets.lookup(names.keyService, names.keyAccount);
  ASSERT_TRUE(key);

  // Return in the field saves too.
  shown.newPasswordField()->setText(QStringLiteral("new secret"));
  QTest::keyClick(shown.newPasswordField(), Qt::Key_Return);
  // Saving is enough to turn sync on again: nobody clicks the switch here.
  ASSERT_TRUE(spinUntil([&] { return !shown.isWorking() && controller->isOn(); }));
  EXPECT_EQ(kept(), "new secret");
  EXPECT_TRUE(shown.newPasswordField()->text().isEmpty());
  EXPECT_FALSE(shown.question()) << "no first-sync question";
  EXPECT_EQ(setting->server()->address, server->address());
  const auto keyAfter = secrets.lookup(names.keyService, names.keyAccount);
  ASSERT_TRUE(keyAfter);
  EXPECT_TRUE(std::ranges::equal(keyAfter->bytes(), key->bytes())) << "the same sync key";
  EXPECT_TRUE(shown.toggle()->isChecked());
  EXPECT_FALSE(shown.newPasswordField()->isVisible());
  EXPECT_TRUE(shown.note()->text().isEmpty());
  waitFor(controller->syncNow());
  ASSERT_TRUE(controller->report());
  EXPECT_TRUE(controller->report()->get<CloudSyncReport::UpToDate>());
}

}  // namespace
}  // namespace sync_section_test
}  // namespace coffer
