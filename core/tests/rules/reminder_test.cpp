/*
 * Tests the three reminder planners, for scheduled transactions, expiring documents and tax
 * periods, and the setting for what a reminder may show. Each planner gets its items, a fixed
 * today and a limit, and returns plans sorted by the day they fire. Helpers build the items and
 * flatten the plans into short strings, so one comparison covers which plans exist, their dates
 * and their order. Reminders that would have fired before today are expected to be left out.
 */
#include "core/rules/reminder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/rules/document_reminder_planner.h"
#include "core/rules/tax_reminder_planner.h"
#include "core/support/json_support.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace reminder_test {
namespace {

// The planners take today as an argument, so a fixed date keeps the expected dates valid whenever
// the tests run.
const CalendarDate kToday{2025, 3, 1};
const Uuid kAccount = *Uuid::parse("10000000-0000-4000-8000-000000000001");
const Uuid kCategory = *Uuid::parse("20000000-0000-4000-8000-000000000001");

// Monthly from `start`, costing 10.00 a time.
ScheduledTransaction commitment(std::string name, CalendarDate start,
                                std::optional<std::int64_t> daysBefore) {
  // The fields are filled by position and must follow the declaration order of
  // ScheduledTransaction. The schedule gets a random id, so two calls with equal arguments still
  // give different schedules.
  return {Uuid::random(),
          std::move(name),
          Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
          start,
          LedgerTransaction::expense(Uuid::random(), start, kAccount, kCategory,
                                     Money(1000, CurrencyCode::eur()), std::nullopt, std::nullopt,
                                     TransactionStatus::pending),
          false,
          0,
          false,
          daysBefore};
}

// An id reads fire date, due date, then true for the reminder on the due day or false for one in
// advance. Comparing ids therefore checks dates, kind and order together.
std::vector<std::string> ids(const std::vector<ReminderPlan>& plans) {
  std::vector<std::string> result;
  for (const auto& p : plans) result.push_back(p.id());
  return result;
}

std::vector<std::string> names(const ReminderPlan& plan) {
  std::vector<std::string> result;
  for (const auto& c : plan.commitments) result.push_back(c.name);
  return result;
}

// The window runs 90 days from March 1 to May 30, which takes in three monthly occurrences for the
// start dates used here.
std::vector<ReminderPlan> plan(const std::vector<ScheduledTransaction>& schedules,
                               std::int64_t limit = 64) {
  return ReminderPlanner::plans(schedules, kToday, kToday.addingDays(90), limit);
}

TEST(ReminderPlannerTest, DaysBeforeDecideWhichRemindersExist) {
  // No value means no reminder at all, while 0 below means one on the due day. A negative value
  // counts like no value.
  EXPECT_TRUE(plan({commitment("A", {2025, 3, 14}, std::nullopt)}).empty());
  EXPECT_TRUE(plan({commitment("A", {2025, 3, 14}, -1)}).empty());
  auto paused = commitment("A", {2025, 3, 14}, 2);
  paused.isPaused = true;
  EXPECT_TRUE(plan({paused}).empty());

  // With 0 days before, the advance reminder would fall on the due day itself, so each occurrence
  // has one plan, not two.
  EXPECT_EQ(ids(plan({commitment("A", {2025, 3, 14}, 0)})),
            (std::vector<std::string>{"2025-03-14|2025-03-14|true", "2025-04-14|2025-04-14|true",
                                      "2025-05-14|2025-05-14|true"}));

  // Due tomorrow and in 31 days, 3 days before: tomorrow's advance reminder
  // would fire in the past.
  EXPECT_EQ(ids(plan({commitment("A", {2025, 3, 2}, 3)})),
            (std::vector<std::string>{"2025-03-02|2025-03-02|true", "2025-03-30|2025-04-02|false",
                                      "2025-04-02|2025-04-02|true", "2025-04-29|2025-05-02|false",
                                      "2025-05-02|2025-05-02|true"}));

  auto dueToday = plan({commitment("A", kToday, 0)});
  // Stops the test here if the list is empty, because the lines below index its first element.
  ASSERT_FALSE(dueToday.empty());
  // The commitments are copied from the result, so this compares only the dates and the flag; the
  // next line checks the amount.
  EXPECT_EQ(dueToday[0], (ReminderPlan{kToday, kToday, true, dueToday[0].commitments}));
  // The expense was made with 1000, and the plan carries it as a negative amount.
  EXPECT_EQ(dueToday[0].commitments[0].amount, Money(-1000, CurrencyCode::eur()));
}

TEST(ReminderPlannerTest, CommitmentsSharePlansByDatesAndKind) {
  auto rent = commitment("Rent", {2025, 3, 14}, 2);
  auto gym = commitment("Gym", {2025, 3, 14}, 2);
  // Ending on March 31 leaves out the April 14 occurrence, so only one due date is in play.
  auto plans = ReminderPlanner::plans({rent, gym}, kToday, {2025, 3, 31}, 64);
  EXPECT_EQ(ids(plans), (std::vector<std::string>{"2025-03-12|2025-03-14|false",
                                                  "2025-03-14|2025-03-14|true"}));
  // Names inside a plan are sorted, since Rent was passed in first.
  for (const auto& p : plans) EXPECT_EQ(names(p), (std::vector<std::string>{"Gym", "Rent"}));
  // Index 1 is Rent after sorting; its id must lead back to the schedule it came from.
  EXPECT_EQ(plans[0].commitments[1].scheduleID, rent.id);

  // Same due date but different days before: the advance reminders fire on March 13 and 12 and
  // stay apart, while the one on the due day is shared.
  auto one = commitment("apple", {2025, 3, 14}, 1);
  auto two = commitment("Zebra", {2025, 3, 14}, 2);
  plans = ReminderPlanner::plans({one, two}, kToday, {2025, 3, 31}, 64);
  EXPECT_EQ(ids(plans),
            (std::vector<std::string>{"2025-03-12|2025-03-14|false", "2025-03-13|2025-03-14|false",
                                      "2025-03-14|2025-03-14|true"}));
  EXPECT_EQ(names(plans[0]), std::vector<std::string>{"Zebra"});
  EXPECT_EQ(names(plans[1]), std::vector<std::string>{"apple"});
  // The order is case-sensitive: capital "Z" comes before small "a".
  EXPECT_EQ(names(plans[2]), (std::vector<std::string>{"Zebra", "apple"}));
}

TEST(ReminderPlannerTest, LimitKeepsTheEarliest) {
  // Both schedules are built once and reused, because their random ids end up in the plans;
  // building them again for the second call would make equal plans compare unequal.
  auto schedules = {commitment("A", {2025, 3, 5}, 1), commitment("B", {2025, 3, 3}, 0)};
  auto all = plan(schedules);
  // Shows that the limit of 3 really cuts something, and keeps begin() + 3 within range.
  ASSERT_GT(all.size(), 3u);
  auto three = plan(schedules, 3);
  EXPECT_EQ(three, std::vector<ReminderPlan>(all.begin(), all.begin() + 3));
  // The limit applies after the plans of all schedules are merged and sorted: B is listed second,
  // yet its March 3 reminder comes first.
  EXPECT_EQ(ids(three),
            (std::vector<std::string>{"2025-03-03|2025-03-03|true", "2025-03-04|2025-03-05|false",
                                      "2025-03-05|2025-03-05|true"}));
  EXPECT_TRUE(plan(schedules, 0).empty());
}

TEST(ReminderVisibilityTest, AmountNeedsTheNameAndMissingKeysReadFalse) {
  // An amount without a name is not a valid state, so the constructor drops the amount and the
  // result equals hidden().
  EXPECT_EQ(ReminderVisibility(false, true), ReminderVisibility::hidden());
  EXPECT_TRUE(ReminderVisibility(true, true).showsAmount);
  EXPECT_EQ(ReminderVisibility::hidden().toJson(),
            nlohmann::json::parse(R"({"showsName": false, "showsAmount": false})"));

  struct Case {
    const char* json;
    ReminderVisibility expected;
  };
  // Reading keeps the same rule: showsAmount alone ends up false. Null reads like a missing key.
  for (const auto& c : {Case{R"({"showsAmount": true})", {}}, Case{R"({})", {}},
                        Case{R"({"showsName": null, "showsAmount": null})", {}},
                        Case{R"({"showsName": true})", {true, false}},
                        Case{R"({"showsName": true, "showsAmount": true})", {true, true}}}) {
    EXPECT_EQ(ReminderVisibility::fromJson(nlohmann::json::parse(c.json)), c.expected) << c.json;
  }
  // A value of the wrong type, or JSON that is no object, is refused instead of being read as
  // false.
  for (const char* bad : {R"({"showsName": 1})", R"({"showsAmount": "yes"})", "[]", "true"}) {
    EXPECT_TRUE(testing::thrownFailure<DecodingError>([&] {
      ReminderVisibility::fromJson(nlohmann::json::parse(bad));
    })) << bad;
  }
}

TransactionAttachment document(int n, std::optional<CalendarDate> expiresOn) {
  TransactionAttachment a;
  // The UUID leaves room for two digits, so n must be from 0 to 99. The same n gives the same id
  // each time, which later checks use to name a document.
  a.id = *Uuid::parse("30000000-0000-4000-8000-0000000000" + std::string(n < 10 ? "0" : "") +
                      std::to_string(n));
  a.transactionID = Uuid::random();
  a.fileName = "d.pdf";
  a.kind = AttachmentKind::document;
  a.document = DocumentDetails{DocumentKind::warranty, "Fridge", expiresOn};
  return a;
}

// A document plan's id holds the document and the days before, but not the date, so the fire date
// is appended.
std::vector<std::string> documentIDs(const std::vector<DocumentReminderPlan>& plans) {
  std::vector<std::string> result;
  for (const auto& p : plans) result.push_back(p.id() + "@" + p.fireDate.isoString());
  return result;
}

TEST(DocumentReminderPlannerTest, ThirtyAndSevenDaysBefore) {
  auto in = [](std::int64_t days) { return kToday.addingDays(days); };
  const std::string id = "document-30000000-0000-4000-8000-000000000001";
  struct Case {
    std::int64_t endsIn;
    std::vector<std::string> expected;
  };
  // Plans exist for 30 and 7 days before the end, each only if that day is not past. Ending in 45
  // days gives days 15 and 38; ending in 10 leaves just day 3, as the other would lie 20 days
  // back. Firing today still counts, so 30 and 7 keep their plan and 6 has none.
  for (const auto& c :
       {Case{45, {id + "-30@" + in(15).isoString(), id + "-7@" + in(38).isoString()}},
        Case{30, {id + "-30@" + in(0).isoString(), id + "-7@" + in(23).isoString()}},
        Case{10, {id + "-7@" + in(3).isoString()}}, Case{7, {id + "-7@" + in(0).isoString()}},
        Case{6, {}}, Case{0, {}}, Case{-1, {}}}) {
    auto plans = DocumentReminderPlanner::plans({document(1, in(c.endsIn))}, kToday, 10);
    EXPECT_EQ(documentIDs(plans), c.expected) << c.endsIn;
  }
  auto plans = DocumentReminderPlanner::plans({document(1, in(10))}, kToday, 10);
  // Compares the whole plan, because the ids above do not show the kind, name or end date.
  EXPECT_EQ(plans[0], (DocumentReminderPlan{document(1, {}).id, DocumentKind::warranty, "Fridge",
                                            in(10), in(3), 7}));

  // Forty days ahead would give two plans, so the empty result comes from the missing details.
  // Document 3 has details but no end date.
  auto noDetails = document(2, in(40));
  noDetails.document.reset();
  EXPECT_TRUE(
      DocumentReminderPlanner::plans({noDetails, document(3, std::nullopt)}, kToday, 10).empty());
}

TEST(DocumentReminderPlannerTest, OrderAndLimit) {
  // Document 2 fires on the same day as 1; ids decide. Twelve documents,
  // each ending one day later than the last.
  std::vector<TransactionAttachment> docs;
  // They end in 11 to 22 days, so only the 7-day reminder remains for each. Adding them from last
  // to first makes the order the planner's work.
  for (int n = 12; n >= 1; --n) docs.push_back(document(n, kToday.addingDays(10 + n)));
  // Number 13 ends in 11 days like number 1, so both fire on day 4 and the smaller id goes first.
  docs.push_back(document(13, kToday.addingDays(11)));
  auto plans = DocumentReminderPlanner::plans(docs, kToday, DocumentReminderPlanner::limit);
  ASSERT_EQ(plans.size(), 10u);
  EXPECT_EQ(plans[0].id(), "document-30000000-0000-4000-8000-000000000001-7");
  EXPECT_EQ(plans[1].id(), "document-30000000-0000-4000-8000-000000000013-7");
  for (std::size_t i = 1; i < plans.size(); ++i)
    EXPECT_LE(plans[i - 1].fireDate, plans[i].fireDate);
  // Thirteen plans are cut to ten: 1, 13, then 2 to 9. The latest three, 10 to 12, drop out.
  EXPECT_EQ(plans.back().documentID, document(9, {}).id);
  EXPECT_TRUE(DocumentReminderPlanner::plans(docs, kToday, 0).empty());
  // A negative limit acts like 0.
  EXPECT_TRUE(DocumentReminderPlanner::plans(docs, kToday, -3).empty());
}

TaxOutlook::Item period(std::int64_t firstMonth, std::optional<CalendarDate> due,
                        bool isOpen = true) {
  TaxOutlook::Item item{2025,
                        1,
                        firstMonth,
                        firstMonth + 2,
                        isOpen,
                        Money(0, CurrencyCode::eur()),
                        Money(0, CurrencyCode::eur()),
                        std::nullopt,
                        due};
  return item;
}

std::vector<std::string> taxIDs(const std::vector<TaxReminderPlan>& plans) {
  std::vector<std::string> result;
  for (const auto& p : plans) result.push_back(p.id() + "@" + p.fireDate.isoString());
  return result;
}

TEST(TaxReminderPlannerTest, SevenDaysAndOneDayBefore) {
  auto in = [](std::int64_t days) { return kToday.addingDays(days); };
  struct Case {
    std::int64_t dueIn;
    std::vector<std::string> expected;
  };
  // Here the reminders come 7 days and 1 day before. Due in 3 days leaves only the one on day 2.
  // Due today gives none, as there is no reminder on the due day itself.
  for (const auto& c :
       {Case{20, {"tax-2025-4-7@" + in(13).isoString(), "tax-2025-4-1@" + in(19).isoString()}},
        Case{7, {"tax-2025-4-7@" + in(0).isoString(), "tax-2025-4-1@" + in(6).isoString()}},
        Case{3, {"tax-2025-4-1@" + in(2).isoString()}},
        Case{1, {"tax-2025-4-1@" + in(0).isoString()}}, Case{0, {}}, Case{-2, {}}}) {
    TaxOutlook outlook{{period(4, in(c.dueIn))}, CurrencyCode::eur()};
    EXPECT_EQ(taxIDs(TaxReminderPlanner::plans(outlook, kToday, 4)), c.expected) << c.dueIn;
  }
  // Both plans come from the first period, so a period that is not open still gets reminders. The
  // second has no due date and adds none.
  TaxOutlook closed{{period(4, in(20), false), period(7, std::nullopt)}, CurrencyCode::eur()};
  auto plans = TaxReminderPlanner::plans(closed, kToday, 4);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0], (TaxReminderPlan{2025, 4, 6, in(20), in(13), 7}));
}

TEST(TaxReminderPlannerTest, OrderAndLimit) {
  auto in = [](std::int64_t days) { return kToday.addingDays(days); };
  // Months 4 and 10 due the same day: "10" sorts before "4" as text.
  TaxOutlook outlook{{period(4, in(10)), period(10, in(10)), period(1, in(30))},
                     CurrencyCode::eur()};
  // The period due in 30 days would add reminders on days 23 and 29. They are the latest of six,
  // and the limit keeps four.
  EXPECT_EQ(taxIDs(TaxReminderPlanner::plans(outlook, kToday, TaxReminderPlanner::limit)),
            (std::vector<std::string>{
                "tax-2025-10-7@" + in(3).isoString(), "tax-2025-4-7@" + in(3).isoString(),
                "tax-2025-10-1@" + in(9).isoString(), "tax-2025-4-1@" + in(9).isoString()}));
  EXPECT_TRUE(TaxReminderPlanner::plans(outlook, kToday, 0).empty());
  EXPECT_TRUE(TaxReminderPlanner::plans(outlook, kToday, -1).empty());
}

}  // namespace
}  // namespace reminder_test
}  // namespace coffer
