/*
 * Tests how a store turns commitments, documents, taxes, budgets and daily or weekly notices into
 * one list of reminder requests. Most tests write rows through the repositories, change the
 * reminder setting, and call plan(), which reloads the store, reschedules, and returns the list a
 * recording scheduler received. Others call rescheduleReminders themselves, because they expect a
 * removal, break the reads on purpose, use a store without a space, or overlap two runs. Dates are
 * worked out from a fixed today, Sunday 15 March 2026 unless a fixture passes another, so
 * identifiers and positions in the list can be compared exactly.
 */
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/tests/support/ledger_seed.h"
#include "services/tests/support/recording_scheduler.h"

namespace coffer {
namespace coffer_store_reminders_test {
namespace {

using testing::LogRecorder;
using testing::RecordingScheduler;
using testing::StoreSpace;
using testing::waitFor;
using Kind = RecordingScheduler::Call::Kind;

// Identifiers begin with their kind, as in "tax-2026-1-7", so a prefix is enough to count one
// kind. Commitments have no such prefix and are counted by commitmentCount.
std::size_t countWithPrefix(const std::vector<ReminderRequest>& requests, std::string_view prefix) {
  return static_cast<std::size_t>(std::count_if(
      requests.begin(), requests.end(), [&](const auto& r) { return r.id.starts_with(prefix); }));
}

// The pointer leads into the vector passed in, so it must not be used after that vector is
// assigned a new plan. It is null when no request has the identifier.
const ReminderRequest* withID(const std::vector<ReminderRequest>& requests, std::string_view id) {
  for (const auto& r : requests) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// Commitment reminders have identifiers made of two ISO dates.
std::size_t commitmentCount(const std::vector<ReminderRequest>& requests) {
  // The separator sets these apart: "2026-03-15|2026-03-17|false" is the day it fires, the day the
  // commitment is due, and whether the two are the same. The other kinds join their parts with
  // hyphens.
  return static_cast<std::size_t>(
      std::count_if(requests.begin(), requests.end(),
                    [](const auto& r) { return r.id.find('|') != std::string::npos; }));
}

// Holds a store with one account and one category, and a reminder setting that is switched on and
// authorized before each test. The optional kinds of notice are turned on by the tests that need
// them.
class Reminders : public ::testing::Test {
 protected:
  explicit Reminders(CalendarDate today = {2026, 3, 15}) : s(today) {}

  void SetUp() override {
    // Titles are compared with English text such as "Mar 17", so both the ICU default locale and
    // the app language are set. The ICU default belongs to the whole process, which is why the old
    // one is kept for TearDown.
    UErrorCode status = U_ZERO_ERROR;
    savedLocale = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    publishLanguage(AppLanguage::english);
    // The account and category must be in the ledger first, since the transactions the tests seed
    // refer to their ids.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, housing);
    });
    setting.setEnabled(true);
    setting.refreshAuthorization();
    // Drops whatever the two calls above made the scheduler record, so tests start from an empty
    // list of calls.
    scheduler->clear();
  }
  void TearDown() override {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(savedLocale, status);
  }

  // Amounts are in minor units, so -80000 is €800.00 going out. With daysBefore at 2 there is a
  // reminder two days ahead and one on the day, with 0 one on the day alone, and with no value
  // none at all.
  ScheduledTransaction schedule(std::string name, std::int64_t minor, CalendarDate start,
                                std::optional<std::int64_t> daysBefore,
                                Recurrence::Frequency frequency = Recurrence::Frequency::monthly) {
    // The recurrence has no end, so a monthly commitment starting 17 March is due again on 17
    // April and 17 May and gives reminders for those days too.
    return {.id = Uuid::random(),
            .name = std::move(name),
            .recurrence = Recurrence(frequency, 1, Recurrence::End::never()),
            .startDate = start,
            .template_ = testing::makeCategorised(account.id, housing.id, minor, start),
            .autoPost = false,
            .postedCount = 0,
            .isPaused = false,
            .remindDaysBefore = daysBefore};
  }
  void save(const ScheduledTransaction& commitment) { s.environment.schedules->save(commitment); }

  // A document of `kind` on a transaction of its own, ending on `endsOn`.
  Uuid saveDocument(DocumentKind kind, std::optional<std::string> title, CalendarDate endsOn) {
    // An attachment names the transaction it belongs to, so that row is written first. Its date in
    // January keeps its 10.00 out of the March figures.
    const LedgerTransaction t =
        testing::makeCategorised(account.id, housing.id, -1000, {2026, 1, 5});
    s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    const Uuid id = Uuid::random();
    s.environment.attachments->add({.id = id,
                                    .transactionID = t.id,
                                    .fileName = id.uuidString() + ".pdf",
                                    .kind = AttachmentKind::document,
                                    .document = DocumentDetails::make(kind, title, endsOn)});
    return id;
  }

  // Periods due on the 20th, `monthsAfter` months after each.
  void saveTaxRules(TaxRules::Period period, std::int64_t monthsAfter) {
    // With a quarterly period and monthsAfter at 1, January to March is due on 20 April.
    SqlLedgerSettings(s.space.database)
        .setTaxRules(TaxRules(period, TaxRules::Instalment::none, 0, std::nullopt, std::nullopt, 20,
                              monthsAfter),
                     testing::seedTime());
  }

  // Returns the list handed over by a single run. The reload comes first so that the store knows
  // the rows the test has just written through the repositories. Anything but one replacePending
  // call fails the test, and a missing plan gives an empty list.
  std::vector<ReminderRequest> plan(bool amountsHidden = false) {
    scheduler->clear();
    waitFor(s.store.reload());
    waitFor(s.store.rescheduleReminders(setting, amountsHidden));
    const auto calls = scheduler->calls();
    EXPECT_EQ(calls.size(), 1u);
    if (calls.empty() || calls.back().kind != Kind::replacePending) {
      ADD_FAILURE() << "no plan was handed over";
      return {};
    }
    return calls.back().requests;
  }

  icu::Locale savedLocale;
  StoreSpace s;
  testing::TempFolder folder;
  // Members are built in the order they are declared: the folder before the defaults file inside
  // it, and both defaults and scheduler before the setting that takes them. Moving one would hand
  // over an object that is not built yet.
  UserDefaults defaults{folder.path() / "defaults.json"};
  std::shared_ptr<RecordingScheduler> scheduler = std::make_shared<RecordingScheduler>();
  ReminderSetting setting{defaults, scheduler};
  Account account = testing::makeAccount("Everyday");
  Category housing = testing::makeCategory("Housing");
};

// Goes through the two ways reminders can be off, permission refused and the setting disabled, one
// at a time. Several kinds of notice and a due commitment are in place, so an empty ledger cannot
// be the reason for the missing plan. plan() does not fit here because it demands replacePending.
TEST_F(Reminders, OffOrNotAllowedOnlyRemovesWhatIsPending) {
  setting.setWeeklySummary(true);
  setting.setDayNotice(true);
  setting.setBudgetNotices(true);
  save(schedule("Rent", -80000, {2026, 3, 17}, 2));

  scheduler->authorized = false;
  setting.refreshAuthorization();
  // Cleared after the authorization is refreshed, so the one call counted below comes from
  // rescheduling.
  scheduler->clear();
  waitFor(s.store.rescheduleReminders(setting, false));
  ASSERT_EQ(scheduler->calls().size(), 1u);
  EXPECT_EQ(scheduler->calls().front().kind, Kind::removeAll);

  scheduler->authorized = true;
  setting.refreshAuthorization();
  setting.setEnabled(false);
  scheduler->clear();
  waitFor(s.store.rescheduleReminders(setting, false));
  ASSERT_EQ(scheduler->calls().size(), 1u);
  EXPECT_EQ(scheduler->calls().front().kind, Kind::removeAll);
}

TEST_F(Reminders, CommitmentRemindersAreWordedByDayAndByWhatTheyMayShow) {
  setting.setShowsName(true);
  setting.setShowsAmount(true);
  setting.setHour(8);
  setting.setMinute(30);
  save(schedule("Rent", -80000, {2026, 3, 17}, 2));
  save(schedule("Gym", -3000, {2026, 3, 17}, 1));
  // Has no remindDaysBefore, so its name must not turn up in any title, even though it is due on
  // the same day as the others.
  save(schedule("Silent", -500, {2026, 3, 17}, std::nullopt));

  auto requests = plan();
  // At least three, because the April and May due days add reminders after the ones checked here.
  ASSERT_GE(requests.size(), 3u);
  // Earliest first: two days before, one day before, then both on the day.
  EXPECT_EQ(requests[0].id, "2026-03-15|2026-03-17|false");
  EXPECT_EQ(requests[0].title, "Rent is due on Mar 17");
  EXPECT_EQ(requests[0].body, "€800.00");
  EXPECT_EQ(requests[0].fireDate, (CalendarDate{2026, 3, 15}));
  EXPECT_EQ(requests[0].hour, 8);
  EXPECT_EQ(requests[0].minute, 30);
  EXPECT_EQ(requests[1].id, "2026-03-16|2026-03-17|false");
  EXPECT_EQ(requests[1].title, "Gym is due tomorrow");
  // Two commitments due on one day share a single request: the title gives their number and the
  // body one line each. Gym comes first although Rent was saved first.
  EXPECT_EQ(requests[2].id, "2026-03-17|2026-03-17|true");
  EXPECT_EQ(requests[2].title, "2 commitments are due today");
  EXPECT_EQ(requests[2].body, "Gym, €30.00\nRent, €800.00");
  for (const auto& r : requests) EXPECT_EQ(r.title.find("Silent"), std::string::npos) << r.title;

  // Amounts hidden in the app: names alone.
  requests = plan(true);
  // The argument overrides the setting, which still says that amounts are shown.
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[2].body, "Gym\nRent");

  // Names hidden: no name and no amount, whatever amounts say.
  setting.setShowsName(false);
  setting.setShowsAmount(true);
  requests = plan();
  EXPECT_EQ(requests[0].title, "A commitment is due on Mar 17");
  EXPECT_EQ(requests[0].body, "");
  EXPECT_EQ(requests[1].title, "A commitment is due tomorrow");
  // An amount without its name would still tell something, so the body is empty although showing
  // amounts is on.
  EXPECT_EQ(requests[2].body, "");
}

TEST_F(Reminders, DocumentAndTaxRemindersTakeTheirShareOfTheSixtyFourAndComeAfterCommitments) {
  // Two reminders a day for 90 days: far more than the cap.
  save(schedule("Daily", -100, {2026, 3, 15}, 1, Recurrence::Frequency::daily));
  // With nothing else to plan, commitments may fill all 64 places.
  EXPECT_EQ(commitmentCount(plan()), 64u);

  // Warranties ending on 1 to 6 May. A document gives more than one reminder, so these six ask for
  // more than the ten places documents get.
  for (int i = 0; i < 6; ++i) {
    saveDocument(DocumentKind::warranty, "Fridge", CalendarDate{2026, 5, 1}.addingDays(i));
  }
  saveTaxRules(TaxRules::Period::monthly, 3);
  setting.setWeeklySummary(true);
  const auto requests = plan();
  EXPECT_EQ(countWithPrefix(requests, "document-"), 10u);
  EXPECT_EQ(countWithPrefix(requests, "tax-"), 4u);
  // What is left of the cap: 64 less 10 for documents and 4 for taxes. Commitments give way here,
  // since alone they took all 64.
  EXPECT_EQ(commitmentCount(requests), 50u);
  EXPECT_EQ(countWithPrefix(requests, "weekly-"), 4u);
  // The four weekly summaries come on top of the 64 and take no place from the others: 50 + 10 + 4
  // + 4.
  ASSERT_EQ(requests.size(), 68u);
  // Commitments, documents, taxes, then the weekly summaries.
  EXPECT_NE(requests[49].id.find('|'), std::string::npos);
  EXPECT_TRUE(requests[50].id.starts_with("document-"));
  EXPECT_TRUE(requests[60].id.starts_with("tax-"));
  EXPECT_TRUE(requests[64].id.starts_with("weekly-"));
}

// Identifiers end with the number of days before the date, so the "-30" reminder of a document
// ending 30 April fires on 31 March. Names are hidden at first, which gives the general wording.
TEST_F(Reminders, DocumentAndTaxTextsAndIdentifiers) {
  const Uuid invoice = saveDocument(DocumentKind::invoice, "Laptop", {2026, 4, 30});
  const Uuid warranty = saveDocument(DocumentKind::warranty, "Fridge", {2026, 6, 1});
  saveTaxRules(TaxRules::Period::quarterly, 1);

  auto requests = plan();
  const ReminderRequest* invoiceSoon = withID(requests, "document-" + invoice.uuidString() + "-30");
  ASSERT_NE(invoiceSoon, nullptr);
  EXPECT_EQ(invoiceSoon->title, "A document ends on Apr 30");
  EXPECT_EQ(invoiceSoon->body, "It is in Documents, with its file.");
  EXPECT_EQ(invoiceSoon->fireDate, (CalendarDate{2026, 3, 31}));
  const ReminderRequest* warrantyLate =
      withID(requests, "document-" + warranty.uuidString() + "-7");
  ASSERT_NE(warrantyLate, nullptr);
  EXPECT_EQ(warrantyLate->title, "A warranty ends on Jun 01");

  // The first quarter is due on 20 April.
  const ReminderRequest* tax = withID(requests, "tax-2026-1-7");
  ASSERT_NE(tax, nullptr);
  EXPECT_EQ(tax->title, "Taxes for January \u2013 March are due Apr 20");
  EXPECT_EQ(tax->body, "What to pay and how it was worked out are in Taxes.");
  EXPECT_EQ(tax->fireDate, (CalendarDate{2026, 4, 13}));
  EXPECT_NE(withID(requests, "tax-2026-1-1"), nullptr);

  setting.setShowsName(true);
  // This replaces the list that invoiceSoon, warrantyLate and tax point into, so the document is
  // looked up again.
  requests = plan();
  EXPECT_EQ(withID(requests, "document-" + invoice.uuidString() + "-30")->title,
            "Laptop ends on Apr 30");

  // Document notices off: none, the rest still planned.
  setting.setDocumentNotices(false);
  requests = plan();
  EXPECT_EQ(countWithPrefix(requests, "document-"), 0u);
  // Both belong to the first quarter, at 7 days and 1 day. The quarter before it was due on 20
  // January, already past, and the next is due on 20 July, whose reminders lie beyond the 90 days.
  EXPECT_EQ(countWithPrefix(requests, "tax-"), 2u);
}

TEST_F(Reminders, DayAndBudgetNoticesLookAtTodaysSpending) {
  setting.setDayNotice(true);
  setting.setDayHour(20);
  setting.setDayMinute(15);
  // Nothing recorded today: seven plain reminders.
  auto requests = plan();
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_EQ(requests[0].id, "day-2026-03-15");
  // Today counts as the first of the seven days, so the last is 21 March and not 22.
  EXPECT_EQ(requests[6].id, "day-2026-03-21");
  for (const auto& r : requests) {
    EXPECT_EQ(r.title, "Before the day ends");
    EXPECT_EQ(r.body, "Note down what you spent today. It takes a minute.");
    EXPECT_EQ(r.hour, 20);
    EXPECT_EQ(r.minute, 15);
  }

  // 320.00 of 400.00 spent, 50.00 of it today.
  SqlBudgetRepository(s.space.database)
      .setAssignment(housing.id, {2026, 3}, {40000, CurrencyCode::eur()});
  // 270.00 before today is under three quarters of 400.00, which is 300.00; the 50.00 dated today
  // brings it to 320.00 and leaves 80.00.
  s.space.write([&](Connection& db) {
    testing::seedTransaction(
        db, testing::makeCategorised(account.id, housing.id, -27000, {2026, 3, 2}));
    testing::seedTransaction(
        db, testing::makeCategorised(account.id, housing.id, -5000, {2026, 3, 15}));
  });
  setting.setShowsName(true);
  setting.setShowsAmount(true);
  setting.setBudgetNotices(true);
  requests = plan();
  // The seven day notices and one budget notice, which comes last.
  ASSERT_EQ(requests.size(), 8u);
  EXPECT_EQ(requests[0].id, "day-2026-03-15");
  // Today's notice now takes the name of the account that was spent from. The coming days have no
  // spending to tell of and keep the plain text.
  EXPECT_EQ(requests[0].title, "Everyday");
  EXPECT_TRUE(requests[0].body.starts_with("You spent €50.00 from this account today."))
      << requests[0].body;
  EXPECT_EQ(requests[1].title, "Before the day ends");
  EXPECT_EQ(requests[7].id, "budget-2026-03-15-" + housing.id.uuidString());
  EXPECT_EQ(requests[7].title, "Housing");
  EXPECT_TRUE(requests[7].body.starts_with("€80.00 of €400.00 left until March 31."))
      << requests[7].body;
  EXPECT_EQ(requests[7].fireDate, (CalendarDate{2026, 3, 15}));
  // The budget notice goes out at the hour set for the day notice; there is no separate hour for
  // it in this test.
  EXPECT_EQ(requests[7].hour, 20);

  // Names shown, amounts hidden in the app.
  requests = plan(true);
  EXPECT_EQ(requests[0].body, "You spent from this account today.");
  // Without amounts the text falls back to the share that was passed, three quarters, and not the
  // exact 80 percent.
  EXPECT_EQ(requests[7].body, "Three quarters of this month\u2019s budget is spent.");

  // Budget notices alone: only the budget request, dated today.
  setting.setDayNotice(false);
  requests = plan();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].id.starts_with("budget-2026-03-15-"));
}

// One source that cannot be read must not cost the user the other reminders. The reload comes
// before anything is broken, so the commitment is already in the store, and plan() is avoided
// because it would reload over the broken ledger.
TEST_F(Reminders, FailedReadsAreLoggedAndTheRestIsStillPlanned) {
  LogRecorder log;
  setting.setDayNotice(true);
  setting.setBudgetNotices(true);
  save(schedule("Rent", -80000, {2026, 3, 17}, 0));
  waitFor(s.store.reload());
  s.space.checksKeptTotals = false;
  s.space.write([](Connection& db) {
    db.exec("ALTER TABLE transactionAttachment RENAME TO attachmentAway");
  });
  s.environment.categories = std::make_shared<testing::FailingCategories>();
  // The replaced categories repository reaches the store by handing it the changed environment.
  s.store.setEnvironment(s.environment);

  waitFor(s.store.rescheduleReminders(setting, false));
  const auto requests = scheduler->lastPlan();
  ASSERT_TRUE(requests);
  // The commitment's three due days, then the six coming days; nothing for
  // today and no budget notice.
  ASSERT_EQ(requests->size(), 9u);
  EXPECT_EQ((*requests)[0].id, "2026-03-17|2026-03-17|true");
  EXPECT_EQ((*requests)[3].id, "day-2026-03-16");
  EXPECT_EQ((*requests)[8].id, "day-2026-03-21");
  const auto lines = log.messages("store");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "documents could not be read for reminders"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "day notice could not be read"), lines.end());
}

TEST_F(Reminders, WithoutASpaceOnlyCommitmentsAndWeeklySummariesArePlanned) {
  // A store built with no environment, so its schedules are put in directly. The day notice is on
  // but adds nothing to the plan.
  CofferStore bare(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  bare.commitmentsArea().setSchedules({schedule("Rent", -80000, {2026, 3, 17}, 0)});
  setting.setDayNotice(true);
  waitFor(bare.rescheduleReminders(setting, false));
  auto requests = scheduler->lastPlan();
  ASSERT_TRUE(requests);
  // Its due days within 90 days.
  ASSERT_EQ(requests->size(), 3u);
  EXPECT_EQ(requests->front().id, "2026-03-17|2026-03-17|true");
  EXPECT_EQ(requests->back().id, "2026-05-17|2026-05-17|true");

  setting.setWeeklySummary(true);
  waitFor(bare.rescheduleReminders(setting, false));
  requests = scheduler->lastPlan();
  ASSERT_EQ(requests->size(), 7u);
  // Today is a Sunday: the next Monday and the three after it.
  EXPECT_EQ((*requests)[3].id, "weekly-2026-03-16");
  EXPECT_EQ((*requests)[3].title, "Your week");
  EXPECT_EQ((*requests)[3].body, "Last week's summary is ready.");
  EXPECT_EQ((*requests)[6].id, "weekly-2026-04-06");
}

// Runs overlap here, so the tests check the last call and not how many there were. A plan from an
// older run must not arrive after a newer one.
TEST_F(Reminders, OnlyTheLatestRunReachesTheScheduler) {
  save(schedule("Rent", -80000, {2026, 3, 17}, 0));
  waitFor(s.store.reload());
  scheduler->clear();
  auto first = s.store.rescheduleReminders(setting, false);
  setting.setWeeklySummary(true);
  auto second = s.store.rescheduleReminders(setting, false);
  waitFor(first);
  // Both are awaited before the calls are read, so a late plan from the first run would be seen as
  // the last call.
  waitFor(second);
  // The first run may have finished before the second began; either way
  // the second plan is the last one handed over.
  auto calls = scheduler->calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_LE(calls.size(), 2u);
  EXPECT_EQ(calls.back().kind, Kind::replacePending);
  EXPECT_EQ(countWithPrefix(calls.back().requests, "weekly-"), 4u);

  // Turning reminders off while a run plans: the removal stays the last word.
  scheduler->clear();
  auto planning = s.store.rescheduleReminders(setting, false);
  setting.setEnabled(false);
  waitFor(s.store.rescheduleReminders(setting, false));
  // Awaited after the removal, to give the older run its chance to hand over a plan that would
  // wrongly bring the reminders back.
  waitFor(planning);
  calls = scheduler->calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, Kind::removeAll);
}

// The same fixture one day later, on Monday 16 March 2026.
class MondayReminders : public Reminders {
 protected:
  MondayReminders() : Reminders({2026, 3, 16}) {}
};

// Today is included when it is a Monday, so the four summaries run from 16 March to 6 April, the
// same four as when planned on the Sunday before.
TEST_F(MondayReminders, OnAMondayTheFirstWeeklySummaryIsToday) {
  setting.setWeeklySummary(true);
  const auto requests = plan();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].id, "weekly-2026-03-16");
  EXPECT_EQ(requests[3].id, "weekly-2026-04-06");
}

}  // namespace
}  // namespace coffer_store_reminders_test
}  // namespace coffer
