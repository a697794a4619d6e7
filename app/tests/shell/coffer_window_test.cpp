/*
 * Runs real main windows over a live encrypted-space ledger and checks how they react to loading,
 * seeding, keys, notification taps, scan requests and being minimized. The fixture builds the
 * models and services once and lends them to each window it opens, so two windows in one test
 * share the same store, router and scan request. A window does nothing until it is shown: showing
 * it creates its tasks, whose start-up must be waited for, and a test that needs the shell then
 * seeds the ledger and spins until the face changes. Expectations placed straight after a call,
 * with no spinning, also check that the effect is immediate.
 */
#include "app/shell/coffer_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <array>
#include <memory>

#include "app/accounts/account_screens_internal.h"
#include "app/analysis/analysis_view.h"
#include "app/assistant/assistant_view.h"
#include "app/budget/budget_view.h"
#include "app/importexport/app_import_view.h"
#include "app/importexport/import_view.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/model/notification_router.h"
#include "app/model/rate_fetch_setting.h"
#include "app/model/scan_request.h"
#include "app/overview/dashboard_layout.h"
#include "app/sharing/shared_expenses_view.h"
#include "app/shell/hosted_views.h"
#include "app/shell/lock_gate.h"
#include "app/shell/menu_commands.h"
#include "app/shell/notification_hand_off.h"
#include "app/shell/window_place_pages.h"
#include "app/shell/write_failure_alert.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "platform/tests/private_pam.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/reminder_settings.h"
#include "services/tests/support/recording_scheduler.h"

namespace coffer {
namespace coffer_window_test {
namespace {

using Face = RootView::Face;
using testing::spinUntil;
using testing::waitFor;

// Main windows as the program makes them, over the live ledger of one
// space, with the lock off and a router and scan request of the test's own.
class CofferWindowTest : public testing::LiveStoreTest {
 protected:
  // The base set-up comes first because it provides the store and places used below, and a fatal
  // failure in it ends this one too. The backup schedule must exist before the pages are placed,
  // since they are given its raw pointer.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    backups = std::make_unique<BackupSchedule>(defaults, places);
    alerts = std::make_unique<WriteFailureAlerts>(*store, feedback);
    windowPlacePages(pages, {&lock, &privacy, backups.get(), &rateFetch, &reminders});
    addHostedViews(views);
  }
  // Takes things down against the order of their making: windows use the alerts and the store, and
  // the alerts use the store, which belongs to the base fixture.
  void TearDown() override {
    windows.clear();
    alerts.reset();
    LiveStoreTest::TearDown();
  }
  // Makes a window without showing it. The reference stays good when a second window is opened,
  // because the vector holds pointers and growing it moves only those.
  CofferWindow& openWindow() {
    windows.push_back(std::make_unique<CofferWindow>(
        CofferWindow::Models{*store, gate, privacy, *backups, rateFetch, dashboard, reminders},
        CofferWindow::Services{pages, views, *alerts, router, scanRequest, &focused, {}}));
    return *windows.back();
  }
  // Brings a window to the front and waits until Qt reports it as active. Call it before sending
  // shortcut keys or reading the focused window, as both depend on the active window.
  static void activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    spinUntil([&] { return QApplication::activeWindow() == window; });
  }

  // Members are built in the order written. The gate's initializer reads this folder and the lock,
  // so both must stay above it.
  testing::PrivatePam pam;
  AppLock lock{defaults};
  LockGate gate{lock, std::make_shared<PamAuthenticator>("message", pam.folder())};
  AmountPrivacy privacy{defaults};
  std::unique_ptr<BackupSchedule> backups;
  RateFetchSetting rateFetch{defaults};
  DashboardLayout dashboard{defaults};
  // Must stay above the reminder setting, whose initializer takes this pointer.
  std::shared_ptr<testing::RecordingScheduler> scheduler =
      std::make_shared<testing::RecordingScheduler>();
  ReminderSetting reminders{defaults, scheduler};
  PlacePages pages;
  SheetViews views;
  testing_support::RecordingFeedbackSink feedback;
  std::unique_ptr<WriteFailureAlerts> alerts;
  NotificationRouter router;
  ScanRequest scanRequest;
  FocusedWindows focused;
  // Declared last so that, even without the tear-down, the windows go before the models they refer
  // to.
  std::vector<std::unique_ptr<CofferWindow>> windows;
};

TEST_F(CofferWindowTest, TheWindowLoadsWhenItOpensAndItsFaceFollowsTheLedger) {
  CofferWindow& window = openWindow();
  EXPECT_EQ(window.size(), CofferWindow::kDefaultSize);
  EXPECT_EQ(&window.dashboard(), &dashboard);
  // No tasks exist before the first show, so a test must show the window before it asks for the
  // start-up.
  EXPECT_EQ(window.tasks(), nullptr);
  window.show();
  ASSERT_NE(window.tasks(), nullptr);
  // An empty home: the welcome screen at once, while the new ledger is
  // made, then the shell once it holds data.
  EXPECT_EQ(window.rootView().face(), Face::welcome);
  // Loading has ended but the ledger is still empty, so the welcome stays. Only the seeding below
  // brings the shell.
  waitFor(*window.tasks()->startup());
  EXPECT_EQ(window.rootView().face(), Face::welcome);
  seedLedger();
  ASSERT_TRUE(spinUntil([&] { return window.rootView().face() == Face::shell; }));
  QToolBar* bar = window.rootView().shell()->toolBar();
  ASSERT_NE(bar, nullptr);
  // The tool bar belongs to the window rather than to the shell, so a rebuild has to put the new
  // shell's bar in place again, which is checked further down.
  EXPECT_EQ(bar->parentWidget(), &window);
  EXPECT_EQ(window.toolBarArea(bar), Qt::TopToolBarArea);
  // The menu commands act on the window in front.
  activate(&window);
  ASSERT_TRUE(focused.focused().has_value());
  EXPECT_EQ(focused.focused()->navigator, &window.navigator());
  EXPECT_EQ(focused.focused()->scope, &window.scope());
  // Showing it again, or building its content anew (a new language),
  // starts nothing new; the navigator stays.
  const WindowTasks* tasks = window.tasks();
  window.hide();
  window.show();
  EXPECT_EQ(window.tasks(), tasks);
  // Moves off the dashboard, where a navigator starts, so that finding this place after the
  // rebuild proves the navigator was kept.
  window.navigator().show(Destination::more);
  // A QPointer turns null when its object is destroyed. No events run between the rebuild and the
  // check, so the old root view must be deleted within the call itself.
  QPointer<RootView> before(&window.rootView());
  // The reloads the seeding woke have ended.
  waitFor(store->reload());
  // Read only once the reloads have settled, so that a later difference can come only from the
  // rebuild.
  const std::int64_t revision = store->revision();
  window.rebuildContent();
  EXPECT_TRUE(before.isNull());
  EXPECT_EQ(window.tasks(), tasks);
  EXPECT_EQ(window.rootView().face(), Face::shell);
  EXPECT_EQ(window.navigator().destination(), Destination::more);
  EXPECT_EQ(window.rootView().shell()->toolBar()->parentWidget(), &window);
  // Lets work queued by the rebuild run before the revision is compared. Without it a reload still
  // waiting in the queue would go unnoticed.
  QCoreApplication::processEvents();
  EXPECT_EQ(store->revision(), revision);
}

// Ctrl+J opens the Ask window with the keyboard in its question field:
// what is typed at once is the question.
TEST_F(CofferWindowTest, CtrlJOpensTheAskWindowReadyForTheQuestion) {
  CofferWindow& window = openWindow();
  window.show();
  waitFor(*window.tasks()->startup());
  seedLedger();
  ASSERT_TRUE(spinUntil([&] { return window.rootView().face() == Face::shell; }));
  activate(&window);
  QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
  AssistantView* ask = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    // Looked up afresh on each pass, because the view may not exist until some time after the key
    // press.
    ask = window.findChild<AssistantView*>();
    return ask != nullptr && ask->isVisible();
  }));
  ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == ask->field(); }));
  // Typed into whatever holds the focus, not into the field directly, so the text arrives only if
  // the focus was really moved there.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("how much on rent"));
  EXPECT_EQ(ask->field()->toPlainText(), QStringLiteral("how much on rent"));
  EXPECT_EQ(window.navigator().assistant().draft(), "how much on rent");
}

TEST_F(CofferWindowTest, TheSharedExpensesPlaceShowsItsScreen) {
  CofferWindow& window = openWindow();
  window.show();
  waitFor(*window.tasks()->startup());
  seedLedger();
  ASSERT_TRUE(spinUntil([&] { return window.rootView().face() == Face::shell; }));
  window.navigator().go(Destination::shared);
  Shell* shell = window.rootView().shell();
  // The page layer is null until the place has been built, so it is waited for before its contents
  // are searched.
  ASSERT_TRUE(spinUntil([&] { return shell->pageLayer(Destination::shared) != nullptr; }));
  EXPECT_NE(shell->pageLayer(Destination::shared)->page()->findChild<SharedExpensesView*>(),
            nullptr);
}

TEST_F(CofferWindowTest, ItsNavigatorMakesTheAnalyzeScreenOnTheGivenPreset) {
  CofferWindow& window = openWindow();
  ASSERT_TRUE(window.navigator().makesAnalysisScreens());
  // A new identifier makes the filter comparison below meaningful: a screen left on its defaults
  // could not match it.
  const AnalysisPreset preset = AnalysisPreset::product(Uuid::timeOrdered());
  // The test owns the screen and drops it at the end of the body, before the tear-down destroys
  // the window. The window is never shown, so making the screen needs no tasks.
  std::unique_ptr<QWidget> screen(window.navigator().analysisScreen(preset));
  auto* analysis = qobject_cast<AnalysisView*>(screen.get());
  ASSERT_NE(analysis, nullptr);
  EXPECT_EQ(analysis->model().universe(), preset.universe);
  EXPECT_EQ(analysis->model().dimension(), preset.dimension);
  EXPECT_EQ(analysis->model().statistic(), preset.statistic);
  EXPECT_EQ(analysis->model().filter(), preset.filter);
}

TEST_F(CofferWindowTest, FromAnotherAppOnTheImportSheetOpensTheImportFromAnotherApp) {
  CofferWindow& window = openWindow();
  window.show();
  waitFor(*window.tasks()->startup());
  seedLedger();
  ASSERT_TRUE(spinUntil([&] { return window.rootView().face() == Face::shell; }));
  window.navigator().setShowingImporter(true);
  ImportView* statement = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (statement = window.findChild<ImportView*>()) != nullptr; }));
  statement->fromAnotherAppButton()->click();
  ASSERT_TRUE(spinUntil([&] { return window.findChild<AppImportView*>() != nullptr; }));
  EXPECT_TRUE(window.navigator().isShowingAppImporter());
  // The two sheets replace each other: opening the second must also clear the flag of the first.
  EXPECT_FALSE(window.navigator().isShowingImporter());
}

TEST_F(CofferWindowTest, TheBudgetPlaceShowsTheWindowsMonthAndItsKeysMoveItOnce) {
  CofferWindow& window = openWindow();
  window.show();
  waitFor(*window.tasks()->startup());
  seedLedger();
  ASSERT_TRUE(spinUntil([&] { return window.rootView().face() == Face::shell; }));
  window.navigator().go(Destination::budget);
  Shell* shell = window.rootView().shell();
  ASSERT_TRUE(spinUntil([&] { return shell->pageLayer(Destination::budget) != nullptr; }));
  auto* page = shell->pageLayer(Destination::budget)->page()->findChild<BudgetView*>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(spinUntil([&] { return page->state() == BudgetView::State::full; }));
  const YearMonth shown = window.scope().month();
  activate(&window);
  // One press must move exactly one month. Starting from March it gives February; if both the
  // window and the page acted on the key it would give January. The page's next button then
  // returns to March, which shows that both change the same scope.
  QTest::keyClick(&window, Qt::Key_BracketLeft, Qt::ControlModifier);
  EXPECT_EQ(window.scope().month(), shown.previous());
  QTest::mouseClick(page->nextButton(), Qt::LeftButton);
  EXPECT_EQ(window.scope().month(), shown);
}

TEST_F(CofferWindowTest, DataThatCannotBeOpenedShowsTheFailureScreen) {
  // Set before the window is shown, since loading starts then. The start-up must still finish,
  // with the exception turned into the failure face.
  store->setEnvironmentMaker([]() -> AppEnvironment { throw std::runtime_error("no key"); });
  CofferWindow& window = openWindow();
  window.show();
  waitFor(*window.tasks()->startup());
  EXPECT_EQ(window.rootView().face(), Face::failure);
}

TEST_F(CofferWindowTest, ATapMadeBeforeAnyWindowIsCarriedOutOnceByOneOfTwoWindows) {
  router.tapped(QStringLiteral("weekly-2026-03-09"));
  // Two taps before any window leave one pending request, not two. The first window shown takes it
  // and clears it, so the second stays on the dashboard.
  router.tapped(QStringLiteral("weekly-2026-03-16"));
  CofferWindow& first = openWindow();
  CofferWindow& second = openWindow();
  first.show();
  second.show();
  EXPECT_FALSE(router.opensLastWeek());
  EXPECT_EQ(first.navigator().destination(), Destination::reports);
  EXPECT_EQ(first.navigator().pendingReportPreset(), DateRangePreset::lastWeek);
  EXPECT_EQ(second.navigator().destination(), Destination::dashboard);
  EXPECT_EQ(second.navigator().pendingReportPreset(), std::nullopt);
}

TEST_F(CofferWindowTest, EachTapOpensItsPlaceInExactlyOneWindow) {
  struct Case {
    const char* id;
    Destination place;
  };
  const Case cases[] = {{"document-6F9619FF-8B86-D011-B42D-00C04FC964FF-7", Destination::documents},
                        {"tax-2026-4-10", Destination::taxes},
                        {"weekly-2026-03-16", Destination::reports}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Fresh navigators for each case start on the dashboard, so a place reached in an earlier case
    // cannot count.
    std::array<Navigator, 2> navigators;
    NotificationHandOff a(router, navigators[0]);
    NotificationHandOff b(router, navigators[1]);
    router.tapped(QString::fromLatin1(c.id));
    router.tapped(QString::fromLatin1(c.id));
    // Adds two booleans: 0 means that nobody took the taps, 2 that both windows did or that the
    // repeated tap went to the other one.
    EXPECT_EQ((navigators[0].destination() == c.place) + (navigators[1].destination() == c.place),
              1);
    EXPECT_FALSE(router.opensLastWeek() || router.opensDocuments() || router.opensTaxes());
  }
  // Any other notice leads nowhere.
  Navigator navigator;
  NotificationHandOff handOff(router, navigator);
  // Ends in an identifier much like the document notice does, so the beginning of the text has to
  // decide where a tap leads.
  router.tapped(QStringLiteral("budget-2026-03-16-6F9619FF-8B86-D011-B42D-00C04FC964FF"));
  router.tapped(QStringLiteral("2026-03-14|2026-03-15|false"));
  EXPECT_EQ(navigator.destination(), Destination::dashboard);
}

TEST_F(CofferWindowTest, AScanAskedForWhileLoadingOpensOneIntakeInOneWindowOnceLoaded) {
  ScanReceiptIntent::perform(scanRequest);
  CofferWindow& first = openWindow();
  CofferWindow& second = openWindow();
  // The intake screen, counted as it is built.
  int intakes = 0;
  // Added after the windows are made but before they load, so the count relies on the sheet's
  // maker being looked up when the sheet opens.
  views.add(SheetKind::receiptIntake, [&intakes](const HostedSheet&) -> QWidget* {
    ++intakes;
    return new QWidget;
  });
  first.show();
  second.show();
  // A second request while the first is still pending must not lead to a second intake.
  ScanReceiptIntent::perform(scanRequest);
  EXPECT_EQ(intakes, 0);
  waitFor(*first.tasks()->startup());
  // Either window may take the request, so both start-ups must end before the counts are read.
  waitFor(*second.tasks()->startup());
  EXPECT_FALSE(scanRequest.isPending());
  EXPECT_EQ(intakes, 1);
  EXPECT_EQ(first.navigator().receiptIntake().has_value() +
                second.navigator().receiptIntake().has_value(),
            1);
}

TEST_F(CofferWindowTest, GoingToTheBackgroundMakesTheUndoOfferFinal) {
  CofferWindow& window = openWindow();
  window.show();
  waitFor(*window.tasks()->startup());
  seedLedger();
  const LedgerTransaction rentPaid = addTransaction(-95000);
  // The store must have picked up the new row before it is trashed and offered for undo.
  ASSERT_TRUE(spinUntil([&] { return store->allRows().size() == 1; }));
  UndoOffer::Deleted trashed{environment().transactions->trashTransaction(rentPaid.id)};
  store->offerUndo(trashed);
  ASSERT_TRUE(store->undoOffer().has_value());
  window.showMinimized();
  EXPECT_FALSE(store->undoOffer().has_value());
  // The offer is gone at once, but the row leaves the database later, hence the spinning. The
  // count has no condition, so a row merely marked as trashed would still be counted, and -1 keeps
  // a query without a result from passing as zero.
  ASSERT_TRUE(spinUntil([&] {
    return environment().database.writer().read([](Connection& db) {
      return db.queryInt64("SELECT COUNT(*) FROM ledgerTransaction").value_or(-1);
    }) == 0;
  }));
}

}  // namespace
}  // namespace coffer_window_test
}  // namespace coffer
