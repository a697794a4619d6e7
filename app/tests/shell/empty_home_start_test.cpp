// The program's first start on an empty home, over the real Secret Service
// and a real encrypted space: the welcome is shown before the new ledger
// exists, the choices that need the ledger wait for it, a ledger that cannot
// be made is told with "Try again", and a quit while it is made, or a start
// killed after making an empty file, leaves a space the next start opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/model/coffer_store.h"
#include "app/model/linux_reminder_scheduler.h"
#include "app/model/load_failure.h"
#include "app/shell/coffer_app.h"
#include "app/shell/coffer_window.h"
#include "app/shell/root_view.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/welcome/welcome_view.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"
#include "db/access/connection.h"
#include "platform/device_authenticator.h"
#include "platform/tests/private_pam.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace empty_home_start_test {
namespace {

namespace fs = std::filesystem;
using Face = RootView::Face;
using Step = WelcomeFlow::Step;
using testing::spinUntil;

class EmptyHomeStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateKeyringRunning());
    places = testing::testPlaces(fs::path(folder.file("data")), secrets,
                                 fs::path(folder.file("tallyfern")));
    publishLanguage(AppLanguage::english);
  }
  void TearDown() override {
    close();
    testing::removeTestKey(places);
  }

  CofferApp& start() {
    CofferAppSetup setup;
    setup.defaultsFile = fs::path(folder.file("config")) / "defaults.json";
    setup.places = places;
    setup.clock = std::make_shared<FixedClock>(CalendarDate{2026, 3, 15});
    setup.authenticator = std::make_shared<PamAuthenticator>("password", pam.folder());
    setup.scheduler = std::make_shared<LinuxReminderScheduler>();
    setup.followsDesktop = false;
    app = std::make_unique<CofferApp>(std::move(setup));
    return *app;
  }
  // Closes the windows, lets the start-up end and drops the program.
  void close() {
    if (!app) return;
    for (CofferWindow* window : app->mainWindows()) window->close();
    spinUntil([&] { return !app->store().isLoading(); });
    app.reset();
  }
  RootView& root() const { return app->mainWindows().front()->rootView(); }
  WelcomeView* welcome() const { return qobject_cast<WelcomeView*>(root().faceWidget()); }
  fs::path ledger() const {
    return places.dataHome / SpaceBook::kAppFolderName / AppEnvironment::kLedgerName;
  }
  std::int64_t accounts() const {
    return app->store().environment()->database.writer().read(
        [](Connection& db) { return db.queryInt64("SELECT COUNT(*) FROM account").value_or(-1); });
  }

  testing::PrivatePam pam;
  testing::TempFolder folder;
  LibsecretStore secrets;
  // Made once the keyring is known to run.
  AppPlaces places;
  std::unique_ptr<CofferApp> app;
};

TEST_F(EmptyHomeStart, TheWelcomeIsDrawnBeforeTheLedgerExistsAndItsChoicesWaitForIt) {
  CofferApp& program = start();
  std::optional<testing::PoolHold> hold(std::in_place, program.store().pool());
  program.start(*qApp);
  CofferWindow* window = program.mainWindows().front();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_EQ(root().face(), Face::welcome);
  QPointer<WelcomeView> view = welcome();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->firstPage()->isVisible());
  EXPECT_FALSE(fs::exists(ledger()));
  EXPECT_TRUE(program.store().isLoading());

  // While it is made: the steps can be gone through, nothing that needs the
  // ledger can be chosen, and their finish waits.
  EXPECT_TRUE(view->startButton()->isEnabled());
  EXPECT_FALSE(view->exampleButton()->isEnabled());
  EXPECT_FALSE(view->restoreButton()->isEnabled());
  view->exampleButton()->click();
  view->startButton()->click();
  view->confirmButton(Step::currency)->click();
  view->confirmButton(Step::categories)->click();
  ASSERT_EQ(view->currentPage(), view->stepPage(Step::account));
  EXPECT_FALSE(view->confirmButton(Step::account)->isEnabled());
  EXPECT_FALSE(view->skipButton()->isEnabled());
  QTest::keyClick(view->nameField(), Qt::Key_Return);
  EXPECT_FALSE(testing::waitFor(view->flow().finish(true)));
  EXPECT_FALSE(program.defaults().flag("exampleLedger"));

  hold.reset();
  ASSERT_TRUE(spinUntil([&] { return !program.store().isLoading(); }));
  EXPECT_FALSE(program.store().didFailToLoad());
  EXPECT_TRUE(fs::exists(ledger()));
  // The same screen, its values kept, now able to finish.
  ASSERT_EQ(welcome(), view.data());
  EXPECT_EQ(view->currentPage(), view->stepPage(Step::account));
  EXPECT_TRUE(view->exampleButton()->isEnabled());
  EXPECT_TRUE(view->skipButton()->isEnabled());
  ASSERT_TRUE(view->confirmButton(Step::account)->isEnabled());
  // Starting the ledger opens it again: its account is read once it has.
  const auto generation = program.store().generation();
  view->confirmButton(Step::account)->click();
  ASSERT_TRUE(spinUntil(
      [&] { return root().face() == Face::shell && program.store().generation() != generation; }));
  EXPECT_EQ(accounts(), 1);
}

TEST_F(EmptyHomeStart, ALedgerThatCannotBeMadeIsToldAndTryAgainMakesItOnceMended) {
  // A file where the data folder should be: no space can be made under it.
  const fs::path home = places.dataHome;
  std::ofstream(home) << "not a folder";
  CofferApp& program = start();
  program.start(*qApp);
  ASSERT_TRUE(spinUntil([&] { return root().face() == Face::failure; }));
  EXPECT_EQ(program.store().loadFailure(), LoadFailure::couldNotMake);
  const auto empties = root().findChildren<kit::EmptyState*>();
  ASSERT_EQ(empties.size(), 1u);
  EXPECT_EQ(empties.front()->titleLabel()->text().toStdString(),
            "Tallyfern could not set up your data");
  EXPECT_EQ(empties.front()->messageLabel()->text().toStdString(),
            "Check that your home folder can be written and has free space, then try again.");
  ASSERT_NE(root().retryButton(), nullptr);

  fs::remove(home);
  root().retryButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !program.store().isLoading(); }));
  EXPECT_FALSE(program.store().didFailToLoad());
  EXPECT_EQ(root().face(), Face::welcome);
  EXPECT_TRUE(welcome()->exampleButton()->isEnabled());
  EXPECT_TRUE(fs::exists(ledger()));
}

// Either way the next start opens the empty ledger to the welcome.
TEST_F(EmptyHomeStart, AQuitOrAKillWhileTheLedgerIsMadeLeavesOneTheNextStartOpens) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed after making an empty file" : "quit while it is made");
    places.dataHome = folder.file(killed ? "killed" : "quit");
    CofferApp& program = start();
    {
      testing::PoolHold hold(program.store().pool());
      program.start(*qApp);
      ASSERT_EQ(root().face(), Face::welcome);
      ASSERT_FALSE(fs::exists(ledger()));
    }
    // Quit waits for the work under way before it ends the program.
    program.quit();
    EXPECT_TRUE(program.mainWindows().empty() || !program.mainWindows().front()->isVisible());
    EXPECT_TRUE(fs::exists(ledger()));
    app.reset();
    if (killed) {
      fs::resize_file(ledger(), 0);
      for (const char* suffix : {"-wal", "-shm"}) fs::remove(ledger().string() + suffix);
    }

    CofferApp& next = start();
    next.start(*qApp);
    ASSERT_TRUE(spinUntil([&] { return !next.store().isLoading(); }));
    EXPECT_FALSE(next.store().didFailToLoad());
    EXPECT_TRUE(next.store().isFresh());
    EXPECT_EQ(root().face(), Face::welcome);
    EXPECT_TRUE(welcome()->exampleButton()->isEnabled());
    close();
  }
}

}  // namespace
}  // namespace empty_home_start_test
}  // namespace coffer
