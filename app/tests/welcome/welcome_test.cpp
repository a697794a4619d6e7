// The welcome screen over a fresh live space: the steps and the values they
// keep, finishing with and without an account, a refused or failed finish
// that keeps every value and can be tried again, bringing data through the
// sync controller and the status lines of the bringing page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/currencies/currency_picker.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/ledger/ledger_account_choice.h"
#include "app/model/sync_controller.h"
#include "app/model/sync_server_setting.h"
#include "app/sync/serial_executor.h"
#include "app/tests/support/edges.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/memory_cloud.h"
#include "app/tests/support/sync_devices.h"
#include "app/welcome/sync_server_form.h"
#include "app/welcome/welcome_view.h"
#include "core/support/interface_texts.h"
#include "db/sync/sql_sync_store.h"
#include "platform/memory_secret_store.h"
#include "platform/sync_server.h"
#include "platform/tests/dav_server.h"
#include "platform/tests/test_http.h"

namespace coffer {
namespace welcome_test {
namespace {

using testing::spinUntil;
using testing::waitFor;
using Step = WelcomeFlow::Step;
using Page = WelcomeFlow::RootPage;

// Every test begins on a store that has bootstrapped and is still fresh. SetUp builds no view, so
// a test can publish a language or prepare a sync controller before it calls makeView.
class WelcomeTest : public testing::LiveStoreTest {
 protected:
  // The base SetUp runs inside ASSERT_NO_FATAL_FAILURE because a fatal failure there returns only
  // from that function; without the wrapper the bootstrap would go on with a store that may not
  // exist.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    waitFor(store->bootstrap());
    ASSERT_TRUE(store->isFresh());
  }
  // The view holds raw pointers to the controller and the store, so it goes first, then the
  // controller, and the base fixture last. Leaving this to the members' destructors would be too
  // late, as they run after the base TearDown.
  void TearDown() override {
    view.reset();
    sync.reset();
    LiveStoreTest::TearDown();
  }
  // Without withSync the controller pointer stays as it is, normally null, and the view is built
  // with no controller. Without withRestore the sheet builder stays empty. Those two absences are
  // what turn the matching choices off on the first page.
  void makeView(bool withSync = false, bool withRestore = false) {
    if (withSync) {
      SyncControllerSetup setup;
      setup.defaults = &defaults;
      setup.places = places;
      setup.executor = std::make_shared<ThreadExecutor>();
      // Each backend the controller asks for is a new object over the same cloud and the same key,
      // so what one wrote another can read. The lambda captures the fixture, which outlives the
      // controller.
      setup.makeBackend = [this]() -> std::shared_ptr<CloudBackend> {
        return std::make_shared<testing::MemoryCloudBackend>(cloud, testing::testSyncKey());
      };
      // Syncing happens only when a test starts it, so no round runs in the background between two
      // expectations.
      setup.automaticallySync = false;
      sync = std::make_unique<SyncController>(std::move(setup));
    }
    spaces = std::make_shared<SpaceBook>(places.dataHome);
    WelcomeView::RestoreSheetBuilder restore;
    if (withRestore) restore = [] { return new QWidget; };
    view = std::make_unique<WelcomeView>(*store, sync.get(), nullptr, spaces, &defaults, restore);
  }
  WelcomeFlow& flow() { return view->flow(); }
  // Walks from the first page through currency and categories by clicking, so the steps are opened
  // as a user would open them. The ASSERT here ends only this helper: a test that calls it carries
  // on after a failure.
  void toAccountStep() {
    view->startButton()->click();
    view->confirmButton(Step::currency)->click();
    view->confirmButton(Step::categories)->click();
    ASSERT_EQ(view->currentPage(), view->stepPage(Step::account));
  }
  // A query that gives no value counts as -1, which no expectation uses, so a missing answer
  // cannot pass for an empty table's 0.
  std::int64_t count(const char* sql) {
    return environment().database.writer().read(
        [&](Connection& db) { return db.queryInt64(sql).value_or(-1); });
  }
  void exec(const char* sql) {
    environment().database.writer().write([&](Connection& db) { db.exec(sql); });
  }

  std::shared_ptr<testing::MemoryCloud> cloud = std::make_shared<testing::MemoryCloud>();
  std::unique_ptr<SyncController> sync;
  std::shared_ptr<SpaceBook> spaces;
  std::unique_ptr<WelcomeView> view;
};

// The region in the locale wins over the time zone: es_ES in New York gives EUR, not USD. Only a
// locale without a region falls to the zone, so plain en in London gives GBP, and where neither
// names a region, as with Etc/UTC, the answer is EUR.
TEST(WelcomeCurrency, TheStartingCurrencyIsTheLocalesElseTheTimeZonesElseEuros) {
  const struct {
    const char* locale;
    const char* zone;
    const char* code;
  } cases[] = {
      {"en_US", "Europe/Madrid", "USD"},
      {"ja_JP", "Etc/UTC", "JPY"},
      {"es_ES", "America/New_York", "EUR"},
      // No region in the locale: the time zone's.
      {"en", "Europe/London", "GBP"},
      {"es", "America/Mexico_City", "MXN"},
      {"", "Europe/Madrid", "EUR"},
      // What ICU reads from C.UTF-8 names no region either.
      {"en_US_POSIX", "Europe/Zurich", "CHF"},
      {"en_US_POSIX", "Etc/UTC", "EUR"},
      {"en", "", "EUR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WelcomeFlow::startingCurrency(icu::Locale(c.locale), timeZoneRegion(c.zone)), c.code)
        << c.locale << " in " << c.zone;
  }
}

// The expected texts are English, so the language is published first. The same report can read
// differently by whether sync is on: offline gives "Waiting for a connection." when it is on and
// "Sync could not start. Try again." when it is off.
TEST(WelcomeMessages, TheBringingLineFollowsSyncAndItsReport) {
  publishLanguage(AppLanguage::english);
  using R = CloudSyncReport;
  const std::string waiting =
      "This takes a moment, more with years of transactions and photos. Keep Tallyfern open.";
  const std::string signIn = "Sign in to your sync server on this computer to sync.";
  const std::string retrying = "It could not sync. It will try again.";
  const std::string cannotStart = "Sync could not start. Try again.";
  const struct {
    bool on;
    // An empty optional stands for sync that has not reported yet: a wait while sync is on, a
    // failed start while it is off.
    std::optional<R> report;
    std::string message;
  } cases[] = {
      {true, std::nullopt, waiting},
      {true, R(R::UpToDate{}),
       "If nothing arrives, your sync server has no Tallyfern data yet. Start here instead: what "
       "you add will sync."},
      {true, R(R::Failed{R::Reason::noAccount}), signIn},
      {true, R(R::Failed{R::Reason::offline}), "Waiting for a connection."},
      {true, R(R::Failed{R::Reason::storageFull}), retrying},
      {true, R(R::Failed{R::Reason::other}), retrying},
      {true, R(R::Syncing{}), waiting},
      {true, R(R::AccountGone{}), waiting},
      {false, R(R::Failed{R::Reason::noAccount}), signIn},
      {false, R(R::AccountGone{}),
       "The sync account was signed out or changed on this computer. Sign in again and try "
       "again."},
      {false, R(R::RemovedFromCloud{}),
       "Tallyfern’s data was removed from the sync server, so there is nothing to bring."},
      {false, R(R::Failed{R::Reason::offline}), cannotStart},
      {false, R(R::UpToDate{}), cannotStart},
      {false, std::nullopt, cannotStart},
  };
  // The index is printed on a mismatch because several cases expect the same message, so the text
  // alone would not tell which one failed.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(WelcomeFlow::bringingMessage(cases[i].on, cases[i].report), cases[i].message) << i;
}

// Values are set on pages other than the one showing, then the steps are walked back and forth,
// and only finish writes them. The checks after it read the store, not the flow, so they cover
// what was really saved.
TEST_F(WelcomeTest, TheStepsKeepTheirValuesAndStartWritesTheLedger) {
  makeView();
  EXPECT_EQ(view->currentPage(), view->firstPage());
  EXPECT_EQ(flow().kept().size(), 13u);
  EXPECT_EQ(flow().accountName(), "Checking");
  toAccountStep();
  // The code is given in small letters: the footer repeats it as written, while the finished
  // ledger must hold the proper USD code checked further down.
  flow().setCurrency("usd");
  EXPECT_EQ(view->accountFooter()->text().toStdString(),
            "What it holds today, in usd. If you are not sure, leave it empty and reconcile it "
            "later.");
  // All 13 starters begin kept; switching off all but two leaves Health and Salary, the only
  // categories the ledger may hold after finishing.
  for (StarterCategory starter : allStarterCategories()) {
    if (starter != StarterCategory::health && starter != StarterCategory::salary)
      view->categoryToggle(starter)->setChecked(false);
  }
  // A name of spaces alone counts as empty and blocks the step. QLineEdit emits textEdited only
  // for a user's typing, not for setText, so the signal is sent by hand.
  view->nameField()->setText("   ");
  emit view->nameField()->textEdited(view->nameField()->text());
  EXPECT_FALSE(view->confirmButton(Step::account)->isEnabled());
  view->nameField()->setText("  Main  ");
  emit view->nameField()->textEdited(view->nameField()->text());
  EXPECT_TRUE(view->confirmButton(Step::account)->isEnabled());
  view->balanceField()->setText(" 12.50 ");
  flow().setAccountType(BuiltInAccountType::savings);

  // Back to the categories and forward again: everything stays.
  view->backButton(Step::account)->click();
  EXPECT_EQ(view->currentPage(), view->stepPage(Step::categories));
  EXPECT_FALSE(view->categoryToggle(StarterCategory::groceries)->isChecked());
  view->confirmButton(Step::categories)->click();
  EXPECT_EQ(view->nameField()->text(), "  Main  ");
  EXPECT_EQ(flow().openingText(), " 12.50 ");

  // True finishes with the account, false without it. The future is waited for, so the store can
  // be read straight afterwards.
  EXPECT_TRUE(waitFor(flow().finish(true)));
  EXPECT_FALSE(flow().isWorking());
  EXPECT_FALSE(store->isFresh());
  EXPECT_EQ(store->environment()->baseCurrency, CurrencyCode::usd());
  std::vector<std::string> names;
  for (const auto& category : store->categories()) names.push_back(category.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Health", "Salary"}));
  ASSERT_EQ(store->accounts().size(), 1u);
  const Account& first = store->accounts().front();
  // The spaces kept in the form are gone from the saved name. The balance is trimmed as well, and
  // " 12.50 " becomes 1250 minor units.
  EXPECT_EQ(first.name, "Main");
  EXPECT_EQ(first.type, AccountType::builtIn(BuiltInAccountType::savings));
  EXPECT_EQ(first.openingBalance, (Money{1250, CurrencyCode::usd()}));
  // A literal date can only match while the store takes today from a clock that stands still, so
  // this expectation is tied to the fixture's day.
  EXPECT_EQ(first.openingDate, (CalendarDate{2026, 3, 15}));
  EXPECT_FALSE(store->writeFailure());
}

// An amount that cannot be read stops the finish before anything is written: the ledger stays
// fresh, no setting row appears and the page does not move on.
TEST_F(WelcomeTest, AnUnreadableBalanceWritesNothingAndSkipIgnoresIt) {
  makeView();
  toAccountStep();
  view->balanceField()->setText("12.3.4");
  flow().setOpeningText("twelve");
  EXPECT_FALSE(waitFor(flow().finish(true)));
  EXPECT_EQ(store->writeFailure(),
            "That balance is not an amount. Write it as you would on a receipt, or leave it "
            "empty.");
  EXPECT_FALSE(flow().isWorking());
  EXPECT_EQ(view->currentPage(), view->stepPage(Step::account));
  EXPECT_TRUE(store->isFresh());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerSetting"), 0);

  // The failure is cleared by hand, so the later check that there is none speaks for the second
  // finish alone.
  store->writesArea().setWriteFailure(std::nullopt);
  flow().setOpeningText("   ");
  // With every category off and the account skipped, the ledger has nothing in it, yet finishing
  // must still end its fresh state.
  for (StarterCategory starter : allStarterCategories()) flow().setKept(starter, false);
  EXPECT_TRUE(waitFor(flow().finish(false)));
  EXPECT_FALSE(store->writeFailure());
  EXPECT_FALSE(store->isFresh());
  EXPECT_TRUE(store->categories().empty());
  EXPECT_TRUE(store->accounts().empty());
}

// A write that fails part-way leaves the ledger fresh, so the same values
// finish on the second try.
TEST_F(WelcomeTest, AFailedFinishKeepsTheValuesAndTheRetryStartsTheLedgerOnce) {
  makeView();
  toAccountStep();
  flow().setOpeningText("40");
  // The trigger lets the finish begin and refuses it at the account row. SQLite reports
  // RAISE(ABORT) as a constraint error, which is why the message speaks of a clash.
  exec(
      "CREATE TRIGGER refuseAccount BEFORE INSERT ON account BEGIN SELECT RAISE(ABORT, 'no'); "
      "END");
  EXPECT_FALSE(waitFor(flow().finish(true)));
  EXPECT_EQ(store->writeFailure(), "This clashes with what is already saved. Nothing was changed.");
  EXPECT_FALSE(flow().isWorking());
  EXPECT_TRUE(view->confirmButton(Step::account)->isEnabled());
  // ABORT undoes only the statement that failed, so empty tables here need the whole finish to be
  // one transaction that is rolled back, whatever order its rows are written in.
  EXPECT_EQ(count("SELECT COUNT(*) FROM category"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerSetting"), 0);
  // The refused finish must leave the form alone, since the retry below sends these same values
  // without setting any of them again.
  EXPECT_EQ(flow().openingText(), "40");
  EXPECT_EQ(flow().kept().size(), 13u);

  exec("DROP TRIGGER refuseAccount");
  store->writesArea().setWriteFailure(std::nullopt);
  EXPECT_TRUE(waitFor(flow().finish(true)));
  // Exactly 13 categories show that the first try left none behind; had its rows stayed, the retry
  // would have doubled them or clashed with them. The text 40 is saved as 4000 minor units.
  EXPECT_EQ(store->categories().size(), 13u);
  ASSERT_EQ(store->accounts().size(), 1u);
  EXPECT_EQ(store->accounts().front().openingBalance.minorUnits, 4000);
}

TEST_F(WelcomeTest, ALedgerThatStoppedBeingEmptyIsRefused) {
  makeView();
  toAccountStep();
  // The ledger is filled behind the open page, so the flow still believes it may start one. The
  // finish has to look again when it writes, and the one category counted below is the seeded one.
  seedLedger();
  EXPECT_FALSE(waitFor(flow().finish(false)));
  EXPECT_EQ(store->writeFailure(), "Nothing was changed. Try again.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerSetting"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM category"), 1);
}

// Bringing data needs a sync server and restoring needs the restore sheet:
// without them each of those choices is off and says why and what to do
// before anything is chosen, and choosing it anyway changes nothing.
TEST_F(WelcomeTest, EachChoiceSaysBeforehandWhetherItCanBeMade) {
  for (const bool possible : {false, true}) {
    SCOPED_TRACE(possible ? "with a sync server and the restore sheet" : "without them");
    // The view goes before the controller it points to. Both are dropped on each round, as
    // makeView replaces the controller only when it is asked for one.
    view.reset();
    sync.reset();
    makeView(possible, possible);
    EXPECT_TRUE(view->startButton()->isEnabled());
    EXPECT_TRUE(view->exampleButton()->isEnabled());
    EXPECT_EQ(view->bringButton()->isEnabled(), possible);
    EXPECT_EQ(view->restoreButton()->isEnabled(), possible);
    // The view is never shown in this test, so isVisible would be false for every child.
    // isVisibleTo tells whether the note would appear once the view does.
    EXPECT_EQ(view->bringNote()->isVisibleTo(view.get()), !possible);
    EXPECT_EQ(view->restoreNote()->isVisibleTo(view.get()), !possible);
    if (!possible) {
      EXPECT_EQ(view->bringNote()->text().toStdString(),
                "Bringing your data needs a sync server, and this version cannot set one up yet. "
                "Start with your own accounts instead.");
      EXPECT_EQ(view->restoreNote()->text().toStdString(),
                "Restoring a copy made on another computer is not possible in this version yet. "
                "Start with your own accounts instead.");
      // The reason is also the button's accessible description, so a screen reader gives it with
      // the button that is off and not only as a separate text.
      EXPECT_EQ(view->bringButton()->accessibleDescription(), view->bringNote()->text());
      EXPECT_EQ(view->restoreButton()->accessibleDescription(), view->restoreNote()->text());
      // A disabled button ignores clicks, so the flow is called directly to show that it refuses
      // by itself too.
      flow().bringFromSync();
      EXPECT_FALSE(flow().isBringing());
      EXPECT_EQ(view->currentPage(), view->firstPage());
    }
  }
}

// Positions are measured in the first page's own coordinates after a real layout, which is why the
// view is shown at a fixed size and the events are processed first.
TEST_F(WelcomeTest, TheFirstPageKeepsItsTextsOverItsButtonsAndTheExampleIsBorderless) {
  makeView();
  view->resize(1240, 820);
  view->show();
  QApplication::processEvents();
  QWidget* page = view->firstPage();
  kit::KitLabel* intro = nullptr;
  kit::KitLabel* name = nullptr;
  // The labels are found by their English text, so rewording the introduction's opening leaves the
  // pointer null and stops the test at the ASSERT below.
  for (kit::KitLabel* label : page->findChildren<kit::KitLabel*>()) {
    if (label->text().startsWith(QStringLiteral("Your money"))) intro = label;
    if (label->text() == QStringLiteral("Tallyfern")) name = label;
  }
  ASSERT_TRUE(intro && name);
  const auto top = [&](const QWidget* widget) { return widget->mapTo(page, QPoint(0, 0)).y(); };
  // The buttons follow the texts at the column's spacing, with no band
  // between them; the room to spare lies above and below, at least 32.
  const int textsEnd = top(intro) + intro->height();
  EXPECT_EQ(top(view->startButton()) - textsEnd, 24);
  QWidget* last = view->exampleButton();
  // The column runs from the name down to the example button. The room above and below it may
  // differ by 2 pixels, which leaves space for rounding when an odd remainder is halved.
  const int above = top(name);
  const int below = page->height() - (top(last) + last->height());
  EXPECT_GE(above, 24 + 32);
  EXPECT_NEAR(above, below, 2);
  // The edges compared are those of what is drawn, not of the widgets, so padding inside the
  // borderless button would show as a difference.
  EXPECT_EQ(testing::edgesIn(*name, *page).left, testing::edgesIn(*last, *page).left);

  // Borderless: nothing of the button is drawn but its label.
  kit::PillButton* example = view->exampleButton();
  // The label's columns are found by drawing the button with its text and without it. What lies
  // outside them is then known not to belong to the label.
  const auto label = testing::inkIn(*example, *example, [&](bool shown) {
    example->setText(shown ? kit::interfaceText("See an example") : QString());
  });
  ASSERT_TRUE(label);
  QImage drawn(example->size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared first; otherwise leftovers could be
  // counted as marks.
  drawn.fill(Qt::transparent);
  // Passing DrawChildren alone leaves out DrawWindowBackground, so the widget's background is not
  // painted and only what the button itself draws can mark a pixel.
  example->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
  int marked = 0;
  // Any pixel that is not fully transparent left or right of the label counts, so a border or a
  // filled shape reaching past the text would make the sum more than 0.
  for (int x = 0; x < drawn.width(); ++x) {
    if (x >= label->first && x <= label->last) continue;
    for (int y = 0; y < drawn.height(); ++y) marked += qAlpha(drawn.pixel(x, y)) != 0;
  }
  EXPECT_EQ(marked, 0);
}

// On a wide window the steps' forms keep the root pages' centred column,
// and the currency row has the other rows' padding around its texts.
TEST_F(WelcomeTest, TheStepsSitInTheCentredColumnAndTheCurrencyRowIsPadded) {
  makeView();
  view->resize(1240, 820);
  view->show();
  view->startButton()->click();
  std::optional<Step> before;
  for (Step step : {Step::currency, Step::categories, Step::account}) {
    // Each step is reached by confirming the one before it; the currency step is already open
    // after the start button, so the first round confirms nothing.
    if (before) view->confirmButton(*before)->click();
    before = step;
    QApplication::processEvents();
    QWidget* page = view->stepPage(step);
    ASSERT_EQ(view->currentPage(), page);
    auto* form = page->findChild<kit::Form*>();
    ASSERT_NE(form, nullptr);
    const QRect placed(form->mapTo(page, QPoint(0, 0)), form->size());
    // The widest form allowed is 920 - 48 = 872 pixels. QRect::right() is left + width - 1, hence
    // the extra 1: on a page 1240 wide, a form of 872 at left 184 ends at 1055, and 1239 - 1055 is
    // 184 again.
    EXPECT_LE(placed.width(), 920 - 2 * 24) << static_cast<int>(step);
    EXPECT_NEAR(placed.left(), page->width() - 1 - placed.right(), 1) << static_cast<int>(step);
  }
  // The loop ended on the account step, so two steps back show the currency page again, and its
  // row is measured after the events have laid it out.
  view->backButton(Step::account)->click();
  view->backButton(Step::categories)->click();
  QApplication::processEvents();
  CurrencyPickerRow* row = view->currencyRow();
  const QRect code(row->codeLabel()->mapTo(row, QPoint(0, 0)), row->codeLabel()->size());
  EXPECT_GE(code.top(), 8);
  // QRect::bottom() is the last row inside the rectangle, so 1 is taken off the height to count
  // the free pixels below the text.
  EXPECT_GE(row->height() - 1 - code.bottom(), 8);
}

// The click only stores the choice and starts the change; the example is ready when the store has
// an environment that is not on disk, has finished loading and has rows.
TEST_F(WelcomeTest, TheExampleIsStoredAndOpened) {
  makeView();
  view->exampleButton()->click();
  EXPECT_TRUE(defaults.flag("exampleLedger"));
  // The example never counts as fresh, so the shell follows.
  ASSERT_TRUE(spinUntil([&] {
    return store->environment() && !store->environment()->isOnDisk && !store->isFresh() &&
           !store->isLoading() && !store->allRows().empty();
  }));
  // The first look takes in every account, though the latest row is on one
  // of them.
  EXPECT_EQ(defaults.text("ledgerOpensOn"), "all");
  // The newest row's accounts are passed as the hint, and the stored "all" must win over them.
  EXPECT_TRUE(
      LedgerAccountChoice::initial(store->accounts(), store->allRows().front().accountIDs, defaults)
          .isAll());
}

// Cancelling turns sync off for this space only; the page follows the
// controller back to the first page.
TEST_F(WelcomeTest, BringingShowsProgressAndCancelTurnsSyncOffHere) {
  // Sync is started through the controller and not through the page's button, so this also shows
  // that the page follows a start it did not make.
  makeView(true);
  ASSERT_EQ(waitFor(sync->startOver(false, store.get(), spaces)),
            SyncController::StartOver::started);
  EXPECT_EQ(view->currentPage(), view->bringingPage());
  EXPECT_TRUE(view->progress()->isVisibleTo(view.get()));
  EXPECT_FALSE(view->tryAgainButton()->isVisibleTo(view.get()));
  // The report comes from work on another thread, so the test keeps the event loop turning until
  // it is there.
  ASSERT_TRUE(spinUntil(
      [&] { return sync->report() && sync->report()->get<CloudSyncReport::UpToDate>(); }));
  EXPECT_TRUE(view->startHereButton()->isVisibleTo(view.get()));
  // The text is compared with the function's own answer, since its exact wording is checked in the
  // table of messages above.
  EXPECT_EQ(view->bringingMessage()->text().toStdString(),
            WelcomeFlow::bringingMessage(true, CloudSyncReport::UpToDate{}));

  view->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !sync->isOn(); }));
  EXPECT_EQ(view->currentPage(), view->firstPage());
  // The store is turned off on the engine's executor after the switch.
  EXPECT_TRUE(spinUntil([&] { return !SqlSyncStore(environment().database).isEnabled(); }));
}

// Back from the currency step must lead to the first page and not to the bringing page, although
// the steps were opened from there.
TEST_F(WelcomeTest, StartHereInsteadOpensTheStepsOverTheFirstPage) {
  makeView(true);
  ASSERT_EQ(waitFor(sync->startOver(false, store.get(), spaces)),
            SyncController::StartOver::started);
  ASSERT_TRUE(spinUntil(
      [&] { return sync->report() && sync->report()->get<CloudSyncReport::UpToDate>(); }));
  view->startHereButton()->click();
  EXPECT_EQ(view->currentPage(), view->stepPage(Step::currency));
  view->backButton(Step::currency)->click();
  EXPECT_EQ(view->currentPage(), view->firstPage());
  // Nothing in these steps turns sync off, so the test does it and waits, before TearDown destroys
  // the controller.
  waitFor(sync->turnOff(spaces));
}

// With nothing in the cloud the start does not turn sync on: the page says
// so and offers to try again.
TEST_F(WelcomeTest, BringingFromAnEmptyCloudOffersToTryAgain) {
  makeView(true);
  view->bringButton()->click();
  EXPECT_EQ(view->currentPage(), view->bringingPage());
  // The end of turning on is awaited first; the try again button and the message are meaningful
  // only once the attempt is over.
  ASSERT_TRUE(spinUntil([&] { return !flow().isTurningOn(); }));
  EXPECT_FALSE(sync->isOn());
  EXPECT_TRUE(view->tryAgainButton()->isVisibleTo(view.get()));
  EXPECT_EQ(view->bringingMessage()->text().toStdString(), "Sync could not start. Try again.");
}

TEST_F(WelcomeTest, ReturnConfirmsAStepTheNameTakesTheFocusAndEscapeGoesBack) {
  makeView();
  view->resize(900, 600);
  view->show();
  // A widget has the keyboard focus only in the active window, so the hasFocus check below depends
  // on this call.
  QApplication::setActiveWindow(view.get());
  view->startButton()->click();
  view->confirmButton(Step::currency)->click();
  kit::TallyfernCheckbox* home = view->categoryToggle(StarterCategory::home);
  home->setFocus();
  // Return on a focused checkbox confirms the step and must not switch the box, which is why it is
  // still checked afterwards.
  QTest::keyClick(home, Qt::Key_Return);
  EXPECT_EQ(view->currentPage(), view->stepPage(Step::account));
  EXPECT_TRUE(home->isChecked());
  EXPECT_TRUE(view->nameField()->hasFocus());
  // The field starts with the name Checking. Typing gives Everyday alone only if that text is
  // selected when the focus arrives; otherwise the letters would be added to it.
  QTest::keyClicks(view->nameField(), "Everyday");
  EXPECT_EQ(view->nameField()->text(), QStringLiteral("Everyday"));
  QTest::keyClick(view->nameField(), Qt::Key_Escape);
  EXPECT_EQ(view->currentPage(), view->stepPage(Step::categories));
}

// The language is published before the view is built, as the texts are taken then. It outlives the
// test, so English is put back at the end; EXPECT, unlike ASSERT, lets a failing test still reach
// that line.
TEST_F(WelcomeTest, TheScreenIsInTheInterfaceLanguage) {
  publishLanguage(AppLanguage::spanish);
  makeView();
  EXPECT_EQ(view->startButton()->text(), "Empezar");
  EXPECT_EQ(flow().accountName(), localizedIn(AppLanguage::spanish, "Checking"));
  publishLanguage(AppLanguage::english);
}

// Bringing data on an empty home with no sync server yet: the server step
// first, then the spaces another computer syncs on that server arrive.
TEST_F(WelcomeTest, BringingWithoutAServerSetsOneUpAndFetchesWhatTheServerHolds) {
  if (!testing::DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is missing";
  testing::DavServer server(testing::DavServerKind::apache,
                            testing::DavServer::Credentials{"ana", "open sesame"});
  const SyncServerSetting::HttpMaker http = [] { return std::make_shared<testing::TestHttp>(); };
  const SyncServerSetting::Entry typed{server.address(), "ana", "open sesame",
                                       "walnut harbour lantern"};
  // The first computer sets the server up and sends a tag.
  MemorySecretStore firstSecrets;
  UserDefaults firstDefaults(std::filesystem::path(settings.file("first.json")));
  SyncServerSetting first(&firstDefaults, &firstSecrets, http);
  // An empty answer means the server was accepted. From here on it holds data sealed with this
  // passphrase, which the wrong passphrase below is tested against.
  ASSERT_EQ(waitFor(first.checkAndSave(typed)), std::nullopt);
  testing::ManualExecutor manual;
  testing::SyncDevice device(manual, first.makeBackend());
  device.exec(
      "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES "
      "('00000000-0000-4000-8000-000000000001', 'groceries', '2024-01-01 10:00:00.000', "
      "'2024-01-01 10:00:00.000')");
  device.start();

  // This computer, on its own keyring, apart from every other test's there.
  const SyncServerSecrets names{"test.sync-server." + Uuid::random().uuidString(), "password",
                                "test.sync-key." + Uuid::random().uuidString(), "key"};
  SyncServerSetting setting(&defaults, &secrets, http, names);
  SyncControllerSetup setup;
  setup.defaults = &defaults;
  setup.places = places;
  setup.executor = std::make_shared<ThreadExecutor>();
  // The lambdas refer to a local setting, so the controller and the view must be gone before this
  // test returns; TearDown would come too late.
  setup.makeBackend = [&setting] { return setting.makeBackend(); };
  setup.backendSetUp = [&setting] { return setting.isSetUp(); };
  setup.automaticallySync = false;
  sync = std::make_unique<SyncController>(std::move(setup));
  spaces = std::make_shared<SpaceBook>(places.dataHome);
  waitFor(sync->attach(store.get(), spaces));
  view = std::make_unique<WelcomeView>(*store, sync.get(), &setting, spaces, &defaults);
  EXPECT_TRUE(flow().canBringFromSync());
  EXPECT_TRUE(view->bringNote()->text().isEmpty());

  // A controller is there but its backend is not set up, so the choice is open and leads to the
  // server step instead of starting to bring data.
  view->bringButton()->click();
  ASSERT_EQ(view->currentPage(), view->stepPage(Step::server));
  SyncServerFormRows& rows = *view->serverForm();
  rows.addressField()->setText(QString::fromStdString(typed.address));
  rows.userField()->setText(QStringLiteral("ana"));
  rows.passwordField()->setText(QStringLiteral("open sesame"));
  // One letter is missing at the end, so the address and the sign-in pass and only the passphrase
  // is refused.
  rows.passphraseField()->setText(QStringLiteral("walnut harbour lanter"));
  view->confirmButton(Step::server)->click();
  ASSERT_TRUE(spinUntil([&] { return !rows.isChecking(); }));
  EXPECT_EQ(rows.problem()->text(), syncServerRefusalText(SyncServerRefusal::wrongPassphrase));
  EXPECT_EQ(view->currentPage(), view->stepPage(Step::server));

  // Only the passphrase is written again: after a refusal the other fields must still hold what
  // was typed.
  rows.passphraseField()->setText(QStringLiteral("walnut harbour lantern"));
  view->confirmButton(Step::server)->click();
  ASSERT_TRUE(spinUntil([&] { return !rows.isChecking(); }));
  EXPECT_EQ(view->currentPage(), view->bringingPage());
  // This computer has added no tag, so a count of 1 is the first computer's tag arriving through
  // the server.
  ASSERT_TRUE(spinUntil([&] { return sync->isOn() && count("SELECT count(*) FROM tag") == 1; }));
  // The entries have names of their own for this run, so nothing else would ever replace or delete
  // them if they were left.
  secrets.remove(names.passwordService, names.passwordAccount);
  secrets.remove(names.keyService, names.keyAccount);
  waitFor(sync->turnOff(spaces));
  view.reset();
  sync.reset();
}

}  // namespace
}  // namespace welcome_test
}  // namespace coffer
