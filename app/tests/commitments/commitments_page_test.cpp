/*
 * Drives the commitments page, its side column, its sheets and the full list against a real store
 * with a temporary ledger. A test saves commitments, reloads so that the widgets catch up, then
 * clicks or calls and reads the result back from the loaded schedules or the database. Writes and
 * closing sheets finish later, so the tests wait on futures or spin the event loop before they
 * check. The expected values take 15 March 2026 as today.
 */
#include "app/commitments/commitments_page.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>

#include "app/commitments/commitment_actions.h"
#include "app/commitments/commitments_view.h"
#include "app/commitments/schedule_editor_view.h"
#include "app/commitments/subscription_row.h"
#include "app/kit/amount_text.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/unconvertible_notice.h"
#include "app/navigation/place_pages.h"
#include "app/tests/commitments/commitment_fixture.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "services/settings/reminder_settings.h"

namespace coffer {
namespace commitments_page_test {
namespace {

using Kind = CommitmentListRow::Kind;
using testing::makeCommitment;
using testing::spinUntil;
using testing::waitFor;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// A charge seen four times, on the first of each month from December to March, and expected again
// on 1 April. Payee, account and dormancy are all that vary.
SubscriptionCandidate charge(const Uuid& payee, const Uuid& account, bool dormant = false) {
  return SubscriptionCandidate{.payeeID = payee,
                               .accountID = account,
                               .amount = eur(1299),
                               .occurrenceCount = 4,
                               .firstDate = {2025, 12, 1},
                               .lastDate = {2026, 3, 1},
                               .nextExpected = {2026, 4, 1},
                               .isDormant = dormant};
}

// The test framework builds a new object of this class for each test, so no test sees the
// commitments or settings of another. The store itself is reached through `s`.
class CommitmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // The accounts and the category go straight into the ledger before any commitment is saved,
    // because the commitments made by `monthly` refer to them by id.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedAccount(db, savings);
      testing::seedCategory(db, rent);
    });
  }
  // Runs even when a failed ASSERT ends the test early, so the published language cannot leak into
  // the next test.
  void TearDown() override { publishLanguage(AppLanguage::english); }

  // Returns the value as it was passed in, not a view of the store. After a later write it is out
  // of date, which the tests use on purpose as the copy a screen drew earlier.
  ScheduledTransaction store(ScheduledTransaction schedule) {
    EXPECT_TRUE(waitFor(s.store.commitments().saveSchedule(schedule)));
    return schedule;
  }
  ScheduledTransaction monthly(const char* name, CalendarDate start, std::int64_t minor,
                               testing::CommitmentShape shape = {}) {
    return store(makeCommitment(name, start, minor, everyday.id, rent.id, shape));
  }
  // The reload finishes first; then pending events are handled, so that updates queued for the
  // widgets arrive before the test looks at them.
  void load() {
    waitFor(s.store.reload());
    QCoreApplication::processEvents();
  }
  // Searches the schedules held in memory, so it shows what the screens would be given. Empty
  // means the commitment is no longer there, as after a delete.
  std::optional<ScheduledTransaction> stored(const Uuid& id) {
    for (const ScheduledTransaction& schedule : s.environment.schedules->schedules())
      if (schedule.id == id) return schedule;
    return std::nullopt;
  }
  // Counts rows in the database itself, apart from what the screens hold. COUNT gives one row even
  // for an empty table, so the result of the step needs no check.
  std::int64_t transactions() {
    return s.space.read([](Connection& db) {
      Statement row = db.prepare("SELECT COUNT(*) FROM ledgerTransaction");
      row.step();
      return row.int64(0);
    });
  }

  testing::StoreSpace s;
  Account everyday = testing::makeAccount("Everyday");
  Account savings = testing::makeAccount("Savings");
  Category rent = testing::makeCategory("Rent");
  testing::TempFolder folder;
  // Members are built in the order written: the folder must exist before the defaults file is
  // placed in it, and the reminder setting needs the defaults. Keep these three in this order.
  UserDefaults defaults{folder.path() / "defaults.json"};
  ReminderSetting reminders{defaults, nullptr};
  testing_support::RecordingFeedbackSink feedback;
};

TEST(CommitmentHeaderTotals, CountEveryOccurrenceInTheBaseCurrencyAndNameTheOthers) {
  const Uuid account = Uuid::random();
  const Uuid category = Uuid::random();
  // Weekly 10 out, falling four times in March 2026 from the 2nd.
  const auto weekly = makeCommitment("Gym", {2026, 3, 2}, -1000, account, category,
                                     {.frequency = Recurrence::Frequency::weekly});
  const auto salary = makeCommitment("Pay", {2026, 3, 25}, 250000, account, category);
  const auto abroad = makeCommitment("Flat", {2026, 3, 5}, -40000, account, category, {}, "USD");
  auto paused = makeCommitment("Old", {2026, 3, 3}, -5000, account, category, {.isPaused = true});
  // The dollar commitment is passed twice to show that two foreign occurrences still name their
  // currency once. The paused one would add 5000 to the money out if it were counted.
  const auto occurrences =
      CommitmentCalendar::occurrences({weekly, salary, abroad, abroad, paused}, {2026, 3});
  const CommitmentHeaderTotals totals = commitmentHeaderTotals(occurrences, CurrencyCode::eur());
  EXPECT_EQ(totals.out, eur(5000));  // five Mondays: 2, 9, 16, 23, 30
  EXPECT_EQ(totals.in, eur(250000));
  EXPECT_EQ(totals.otherCurrencies, (CurrencyCodeSet{CurrencyCode::usd()}));
  // With no occurrences the totals are zeros in the base currency, so the header has a figure to
  // show.
  EXPECT_EQ(commitmentHeaderTotals({}, CurrencyCode::eur()),
            (CommitmentHeaderTotals{eur(0), eur(0), {}}));
}

TEST_F(CommitmentsTest, RecordIsOffWhileItRunsAndRecordsTheOldestOccurrenceOnce) {
  // Three occurrences wait: 1 January, 1 February, 1 March.
  const auto rentDue = monthly("Rent", {2026, 1, 1}, -90000);
  load();
  CommitmentActions actions(s.store);
  QFuture<void> first;
  {
    // While the hold lasts the first record cannot finish, which keeps the commitment busy for as
    // long as the checks need. Without it the write might be over before `isBusy` is asked.
    testing::PoolHold hold(s.store.pool());
    first = actions.record(rentDue);
    EXPECT_TRUE(actions.isBusy(rentDue.id));
    // The second call has to complete while the pool is still held, so it must return without
    // queueing work there. If it did queue, this wait would not end inside the block.
    waitFor(actions.record(rentDue));
  }
  waitFor(first);
  EXPECT_FALSE(actions.isBusy(rentDue.id));
  EXPECT_EQ(transactions(), 1);
  // The next due date follows from the count: one recorded moves it from 1 January to 1 February.
  EXPECT_EQ(stored(rentDue.id)->postedCount, 1);
  EXPECT_EQ(stored(rentDue.id)->nextDueDate(), (CalendarDate{2026, 2, 1}));
}

TEST_F(CommitmentsTest, PaidOutsideAndPauseChangeOnlyTheirFieldOfTheStoredCommitment) {
  const auto rentDue = monthly("Rent", {2026, 3, 15}, -90000);
  load();
  CommitmentActions actions(s.store);
  // Paid outside twice from the same drawn copy: one occurrence, no transaction.
  waitFor(actions.markPaidOutside(rentDue));
  // `rentDue` still says nothing is recorded while the store already says one. Counting on
  // regardless would give two and move the next date to 15 May.
  waitFor(actions.markPaidOutside(rentDue));
  EXPECT_EQ(stored(rentDue.id)->postedCount, 1);
  EXPECT_EQ(stored(rentDue.id)->nextDueDate(), (CalendarDate{2026, 4, 15}));
  EXPECT_EQ(transactions(), 0);
  // Pausing the stale copy keeps the count it did not know of.
  waitFor(actions.togglePaused(rentDue));
  EXPECT_TRUE(stored(rentDue.id)->isPaused);
  EXPECT_EQ(stored(rentDue.id)->postedCount, 1);
  // Going back uses a fresh copy, in which both the flag and the count agree with the store.
  ScheduledTransaction paused = *stored(rentDue.id);
  waitFor(actions.togglePaused(paused));
  EXPECT_FALSE(stored(rentDue.id)->isPaused);
  EXPECT_EQ(stored(rentDue.id)->postedCount, 1);
}

TEST_F(CommitmentsTest, TheSideColumnListsWhatWaitsTheDayAndTheSpottedCharges) {
  CommitmentsPage page(s.store, reminders, &feedback);
  page.resize(1240, 900);
  page.show();
  CommitmentsSideColumn* side = page.sideColumn();
  // Nothing at all: zeros, no monthly figure, no notice, nothing waiting.
  EXPECT_EQ(side->attentionCount()->text(), "0");
  ASSERT_NE(side->nothingWaiting(), nullptr);
  EXPECT_EQ(side->nothingWaiting()->text(), "Nothing is waiting to be recorded.");
  ASSERT_NE(side->pickADay(), nullptr);
  EXPECT_EQ(page.outFigure()->money(), eur(0));
  EXPECT_EQ(page.inFigure()->money(), eur(0));
  // `isVisibleTo` asks whether the figure would show inside the page, so the answer does not
  // depend on the state of the window.
  EXPECT_FALSE(page.monthlyFigure()->isVisibleTo(&page));
  EXPECT_EQ(side->spottedCard(), nullptr);
  EXPECT_EQ(page.outLabel()->text(), "Out in March");

  std::vector<ScheduledTransaction> due;
  // Bill 1 is due on 1 March for 1000, up to Bill 5 on 5 March for 5000. The different days fix
  // the order of the waiting list, and the sum is 15000.
  for (int i = 1; i <= 5; ++i)
    due.push_back(monthly(("Bill " + std::to_string(i)).c_str(), {2026, 3, i}, -1000 * i));
  const auto income = store(makeCommitment("Pay", {2026, 3, 28}, 100000, everyday.id, rent.id));
  std::vector<SubscriptionCandidate> charges;
  for (int i = 0; i < 6; ++i) charges.push_back(charge(Uuid::random(), everyday.id));
  charges.push_back(charge(Uuid::random(), everyday.id, true));
  load();
  // The charges are set by hand because this ledger has no transactions to find them in. The page
  // is then refreshed explicitly to pick them up.
  s.store.commitmentsArea().setSubscriptions(charges);
  page.refresh();
  EXPECT_EQ(side->attentionCount()->text(), "5");
  // Of the five waiting, the three oldest are listed and the button counts the other two. The
  // income on 28 March is not due yet, so it is missing here but is part of the month's money in.
  EXPECT_EQ(side->waitingShown(), (std::vector<Uuid>{due[0].id, due[1].id, due[2].id}));
  ASSERT_NE(side->moreButton(), nullptr);
  EXPECT_EQ(side->moreButton()->text(), "2 more");
  ASSERT_NE(side->spottedCard(), nullptr);
  // Seven charges were given, six of them still active, yet the card offers four to add.
  EXPECT_EQ(side->addButtons().size(), 4u);
  EXPECT_EQ(page.outFigure()->money(), eur(15000));
  EXPECT_EQ(page.inFigure()->money(), eur(100000));
  EXPECT_TRUE(page.monthlyFigure()->isVisibleTo(&page));

  // A waiting row's menu: edit, pause, delete (which only asks).
  const auto menu = side->waitingMenu(0);
  // The entries are reached by position below, and `std::get` throws if one is not a command, so
  // the size is checked first.
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[0]).title, "Edit");
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[1]).title, "Pause");
  std::get<kit::MenuCommand>(menu[2]).action();
  ASSERT_TRUE(page.deleting());
  ASSERT_NE(page.removal().alert(), nullptr);
  EXPECT_EQ(page.removal().alert()->title(), "Delete this commitment?");
  QTest::mouseClick(page.removal().alert()->cancelButton(), Qt::LeftButton);
  // The confirmation goes away through the event loop, so the test waits for it before checking
  // that the commitment is still stored.
  ASSERT_TRUE(spinUntil([&] { return !page.deleting(); }));
  EXPECT_TRUE(stored(due[0].id));

  // Picking the income's day: its row, signed; another day: nothing.
  page.setDay(CalendarDate{2026, 3, 28});
  side = page.sideColumn();
  ASSERT_NE(side->dayCard(), nullptr);
  EXPECT_EQ(side->pickADay(), nullptr);
  ASSERT_EQ(side->dayRows().size(), 1u);
  EXPECT_EQ(side->dayRows()[0].name->text(), "Pay");
  ASSERT_NE(side->dayRows()[0].amount, nullptr);
  EXPECT_EQ(side->dayRows()[0].amount->money(), eur(100000));
  page.setDay(CalendarDate{2026, 3, 1});
  ASSERT_EQ(side->dayRows().size(), 1u);
  // 1 March holds Bill 1 alone, and its amount is negative because money goes out.
  EXPECT_EQ(side->dayRows()[0].amount->money(), eur(-1000));
  page.setDay(CalendarDate{2026, 3, 31});
  ASSERT_NE(side->nothingThatDay(), nullptr);
  // Stepping the month clears the day and names the new month.
  page.stepMonth(1);
  // A picked day belongs to the month on display, so it must not survive the step to April.
  EXPECT_FALSE(page.day());
  EXPECT_EQ(side->dayCard(), nullptr);
  EXPECT_EQ(page.outLabel()->text(), "Out in April");
  page.stepMonth(1);
  EXPECT_EQ(page.displayedMonth(), (YearMonth{2026, 5}));
  (void)income;
}

TEST_F(CommitmentsTest, ThePageButtonsOpenOneSheetEachAndDeleteAsksFirst) {
  const auto rentDue = monthly("Rent", {2026, 3, 15}, -90000);
  load();
  CommitmentsPage page(s.store, reminders, &feedback);
  // Set on the page before any sheet opens, so that the editor, which lives inside a sheet, can be
  // checked for taking over the hidden amounts.
  kit::setHidesAmounts(&page, true);
  page.resize(1240, 900);
  page.show();

  QTest::mouseClick(page.newButton(), Qt::LeftButton);
  ASSERT_TRUE(page.isCreating());
  auto* editor = qobject_cast<ScheduleEditorView*>(page.presentedSheet()->content());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(kit::hidesAmounts(editor));
  page.presentedSheet()->close();
  // The page forgets the sheet only once closing has finished. Opening it a second time below
  // shows that the button works again after that.
  ASSERT_TRUE(spinUntil([&] { return !page.isCreating(); }));
  QTest::mouseClick(page.newButton(), Qt::LeftButton);
  EXPECT_TRUE(page.isCreating());
  page.presentedSheet()->close();
  ASSERT_TRUE(spinUntil([&] { return !page.isCreating(); }));

  QTest::mouseClick(page.allButton(), Qt::LeftButton);
  ASSERT_TRUE(page.isShowingAll());
  ASSERT_NE(qobject_cast<CommitmentsView*>(page.presentedSheet()->content()), nullptr);
  page.presentedSheet()->close();
  ASSERT_TRUE(spinUntil([&] { return !page.isShowingAll(); }));

  page.edit(rentDue);
  ASSERT_TRUE(page.editing());
  page.presentedSheet()->close();
  ASSERT_TRUE(spinUntil([&] { return !page.editing(); }));

  // "Delete commitment" removes it; the recorded transaction stays.
  waitFor(s.store.commitments().recordNextOccurrence(rentDue));
  page.askToDelete(rentDue);
  ASSERT_NE(page.removal().alert(), nullptr);
  QTest::mouseClick(page.removal().alert()->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return !stored(rentDue.id); }));
  EXPECT_FALSE(page.deleting());
  EXPECT_EQ(transactions(), 1);

  // The place gives this page only with the reminder settings.
  PlacePages pages;
  addCommitmentsPlace(pages, &reminders);
  // The page is made without a parent, so the test owns it and the pointer deletes it.
  std::unique_ptr<QWidget> placed(pages.content(Destination::commitments, {&s.store}));
  EXPECT_NE(qobject_cast<CommitmentsPage*>(placed.get()), nullptr);
  // Registering the place again on the same object, now without settings, takes over from the
  // first registration: the same request gives no page.
  addCommitmentsPlace(pages, nullptr);
  EXPECT_EQ(pages.content(Destination::commitments, {&s.store}), nullptr);
}

TEST_F(CommitmentsTest, TheListGroupsCommitmentsByWhatTheyNeed) {
  CommitmentsView empty(s.store, reminders, &feedback);
  empty.resize(480, 600);
  empty.show();
  EXPECT_TRUE(empty.emptyState()->isVisibleTo(&empty));
  EXPECT_EQ(empty.rows().rowCount(), 0);
  // The empty state is one block at the top, its texts in line with the rows'.
  const QWidget* title = empty.emptyState()->titleLabel();
  const QWidget* message = empty.emptyState()->messageLabel();
  // `QRect::bottom()` is the last row inside the rectangle, so one is added to reach the edge; the
  // message then starts 4 pixels below the title.
  EXPECT_EQ(message->y(), title->geometry().bottom() + 1 + 4);
  EXPECT_EQ(title->mapTo(&empty, QPoint()).x(), 28);

  // From 14 January, three dates have passed by 15 March: 14 January, 14 February and 14 March.
  // The button and note checks below count on this.
  const auto due = monthly("Rent", {2026, 1, 14}, -90000);
  // These two sit on either side of the limit: 14 April is still "Coming up", and one day more
  // puts Water under "Going out later".
  const auto soon = monthly("Phone", {2026, 4, 14}, -3000);   // 30 days on
  const auto later = monthly("Water", {2026, 4, 15}, -4000);  // 31 days on
  const auto income = monthly("Pay", {2026, 3, 28}, 250000);
  // Due in five days, but its pause decides the group, not its date.
  const auto paused = monthly("Gym", {2026, 3, 20}, -2500, {.isPaused = true});
  load();
  s.store.commitmentsArea().setSubscriptions(
      {charge(Uuid::random(), everyday.id), charge(Uuid::random(), everyday.id, true)});
  CommitmentsView view(s.store, reminders, &feedback);
  view.resize(600, 900);
  view.show();
  testing::ModelWatch watch(view.rows());

  std::vector<std::string> texts;
  // A row with a commitment gives its name, any other row its own text. Spotted charges have
  // neither, so they appear as empty strings in the expected list.
  for (const CommitmentListRow& row : view.rows().rows())
    texts.push_back(row.schedule ? row.schedule->name : row.text);
  const std::vector<std::string> expected = {
      "Money out only: 4 commitments, shown per month",
      "Needs your attention",
      "Rent",
      "Coming up",
      "Phone",
      "Going out later",
      "Water",
      "Coming in",
      "Pay",
      "Paused and finished",
      "Gym",
      "Spotted in your history",
      "",
      "Found in charges that repeat. Nothing is added until you choose it.",
      "No longer charged",
      ""};
  EXPECT_EQ(texts, expected);
  EXPECT_FALSE(view.emptyState()->isVisibleTo(&view));
  // The row numbers used from here on are positions in the list above: 2 is Rent, 4 is Phone, 10
  // is Gym and 12 is the active spotted charge. A new group or heading would shift them.
  EXPECT_EQ(view.rows().rows()[2].kind, Kind::attention);
  EXPECT_EQ(view.rows().rows()[12].kind, Kind::spotted);
  // Rows are as wide as the list, so the amounts at their right edge show.
  const QRect spottedRow = view.list()->visualRect(view.rows().index(12));
  EXPECT_LE(spottedRow.right(), view.list()->viewport()->width());
  EXPECT_FALSE(view.list()->horizontalScrollBar()->isVisible());

  // Three waiting: the record button names the oldest, the note the rest.
  ASSERT_NE(view.recordButton(2), nullptr);
  EXPECT_EQ(view.recordButton(2)->text(), "Record Jan 14");
  // Nothing waits for the phone on 15 March, so there is no older date to name and no note.
  EXPECT_EQ(recordButtonText(soon, {2026, 3, 15}), "Record");
  EXPECT_EQ(stillWaitingNote(due, {2026, 3, 15}), "2 more will still be waiting after this one.");
  EXPECT_FALSE(stillWaitingNote(soon, {2026, 3, 15}));
  EXPECT_EQ(view.recordButton(4), nullptr);

  // The paused one offers "Resume"; a spotted charge only opens its sheet.
  EXPECT_EQ(std::get<kit::MenuCommand>(view.menuOf(10)[1]).title, "Resume");
  view.activate(12);
  ASSERT_TRUE(view.confirming());
  view.presentedSheet()->close();
  ASSERT_TRUE(spinUntil([&] { return !view.confirming(); }));
  // Nothing has been recorded up to this point, which gives the click below a known start.
  EXPECT_EQ(stored(due.id)->postedCount, 0);

  // Recording from the list plays the success feedback once and keeps the
  // commitment listed with one fewer waiting.
  QTest::mouseClick(view.recordButton(2), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return view.posted() == 1; }));
  EXPECT_EQ(feedback.played.back().type, kit::PlatformFeedback::Type::success);
  load();
  // The rows may still be changing while this spins, so the button is tested for null before its
  // text is read. Recording 14 January leaves 14 February as the oldest date.
  ASSERT_TRUE(spinUntil([&] {
    return view.recordButton(2) != nullptr && view.recordButton(2)->text() == "Record Feb 14";
  }));
  // Pausing from the menu moves it to "Paused and finished".
  std::get<kit::MenuCommand>(view.menuOf(2)[1]).action();
  ASSERT_TRUE(spinUntil([&] { return stored(due.id)->isPaused; }));
  load();
  // Rent was the sole commitment needing attention, so its heading goes with it and the rows below
  // move up. Row 2 is then an ordinary row.
  ASSERT_TRUE(spinUntil([&] { return view.rows().rows()[2].kind != Kind::attention; }));
  (void)later;
  (void)income;
  (void)paused;
}

}  // namespace
}  // namespace commitments_page_test
}  // namespace coffer
