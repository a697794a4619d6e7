// Commitment answers over the commitments and the payments detected in a
// real encrypted space.
#include "services/assistant/commitments_facts.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/money/currency_converter.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer {
namespace commitments_facts_test {
namespace {

using testing::eur;
using testing::factsPlan;
using Kind = AssistantCommitmentsKind;
using Frequency = Recurrence::Frequency;

// Every question is asked on this fixed day, so due dates before and after it never shift with the
// clock.
const CalendarDate kToday{2026, 4, 10};

// Adds two accounts, two categories and a way to store schedules to the shared space. The base is
// built first, so the member initialisers can already write to its database.
struct CommitmentSpace : testing::FactsSpace {
  Account current = account("Current", "EUR", AccountType::checking, 1'000'000);
  Account savings = account("Savings", "EUR", AccountType::savings, 0);
  Category housing = category("Housing");
  Category salary = category("Salary");

  // `minor` on the account side: negative goes out.
  ScheduledTransaction commit(std::string name, Frequency frequency, CalendarDate start,
                              std::int64_t minor, const Account& from, const Category& category,
                              std::int64_t posted = 0, std::optional<Uuid> payee = std::nullopt,
                              bool paused = false) {
    LedgerTransaction t =
        testing::makeCategorised(from.id, category.id, minor, start, from.currency.code().c_str());
    t.payeeID = payee;
    // The schedule repeats at every step of its frequency without an end. `postedCount` is how
    // many due dates are already recorded: a monthly start on 5 January with 3 posted makes 5
    // April the next one.
    ScheduledTransaction s{.id = Uuid::random(),
                           .name = std::move(name),
                           .recurrence = Recurrence(frequency, 1, Recurrence::End::never()),
                           .startDate = start,
                           .template_ = t,
                           .postedCount = posted,
                           .isPaused = paused};
    SqlScheduleRepository(space.database).save(s);
    return s;
  }

  // By default the question reaches no further than today, is not narrowed and asks for ten rows.
  AssistantAnswer ask(Kind kind, CalendarDate through = kToday, std::set<Uuid> narrowedTo = {},
                      std::int64_t top = 10) {
    return commitmentsFacts(answerer, factsPlan(kToday, "", top), kind, through, narrowedTo);
  }
};

const AssistantCommitments& commitmentsOf(const AssistantAnswer& answer) {
  return testing::factsOf<AssistantCommitments>(answer);
}

// A plain copy of the fields worth comparing. The currency is not part of it, so tests with
// several currencies check the converted totals separately.
struct Seen {
  std::string name;
  CalendarDate date;
  std::optional<std::int64_t> amount;
  std::int64_t overdue;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> seen(const AssistantAnswer& answer) {
  std::vector<Seen> out;
  for (const auto& item : commitmentsOf(answer).items)
    out.push_back({item.name, item.date,
                   item.amount ? std::optional(item.amount->minorUnits) : std::nullopt,
                   item.overdue});
  return out;
}

// GoogleTest finds this function by argument lookup and uses it in failure messages. A missing
// amount prints as -1.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.name << " " << s.date.isoString() << " " << s.amount.value_or(-1) << " " << s.overdue;
}

TEST(CommitmentsFacts, EachKindListsItsItems) {
  CommitmentSpace c;
  // Rent on the 5th, this month's not recorded yet; salary on the 25th.
  c.commit("Rent", Frequency::monthly, {2026, 1, 5}, -120000, c.current, c.housing, 3);
  c.commit("Salary", Frequency::monthly, {2026, 4, 25}, 250000, c.current, c.salary);
  // A paused schedule must not show up in any list or total below, although its date is still
  // ahead.
  c.commit("Paused", Frequency::monthly, {2026, 4, 20}, -500, c.current, c.housing, 0, std::nullopt,
           true);
  // This moves money between two of the space's own accounts, so it is neither income nor a cost
  // and gets no item.
  LedgerTransaction move = testing::makeTransfer(c.current.id, c.savings.id, 1000, {2026, 4, 20});
  SqlScheduleRepository(c.space.database)
      .save(ScheduledTransaction{
          .id = Uuid::random(),
          .name = "Saving",
          .recurrence = Recurrence(Frequency::monthly, 1, Recurrence::End::never()),
          .startDate = {2026, 4, 20},
          .template_ = move});

  // The unrecorded rent of 5 April is already past, so it is left to the overdue list and the next
  // rent here is 5 May. Items run by date, and their amounts are positive in both directions.
  const auto upcoming = c.ask(Kind::upcoming, {2026, 6, 10});
  EXPECT_EQ(seen(upcoming), (std::vector<Seen>{{"Salary", {2026, 4, 25}, 250000, 0},
                                               {"Rent", {2026, 5, 5}, 120000, 0},
                                               {"Salary", {2026, 5, 25}, 250000, 0},
                                               {"Rent", {2026, 6, 5}, 120000, 0}}));
  // With the sign gone, this flag tells money coming in from money going out.
  EXPECT_TRUE(commitmentsOf(upcoming).items[0].isIncome);
  // Two rents of 120000 go out and two salaries of 250000 come in up to 10 June.
  EXPECT_EQ(commitmentsOf(upcoming).totalOut, eur(240000));
  EXPECT_EQ(commitmentsOf(upcoming).totalIn, eur(500000));
  // The monthly figure takes the rent once and leaves the salary out, so one commitment is
  // counted.
  EXPECT_EQ(commitmentsOf(upcoming).monthly, eur(120000));
  EXPECT_EQ(commitmentsOf(upcoming).counted, 1);

  // Nothing falls due on 10 April itself, so a range that ends today is empty.
  EXPECT_EQ(seen(c.ask(Kind::upcoming, kToday)), (std::vector<Seen>{}));
  EXPECT_EQ(seen(c.ask(Kind::overdue)), (std::vector<Seen>{{"Rent", {2026, 4, 5}, 120000, 1}}));
  EXPECT_EQ(seen(c.ask(Kind::committed)), (std::vector<Seen>{{"Rent", {2026, 4, 5}, 120000, 0}}));
  // The yearly kind gives twelve months of rent: 120000 × 12 = 1440000.
  EXPECT_EQ(seen(c.ask(Kind::committedYearly)),
            (std::vector<Seen>{{"Rent", {2026, 4, 5}, 1440000, 0}}));
}

TEST(CommitmentsFacts, OverdueCountsEveryUnrecordedDueDate) {
  CommitmentSpace c;
  c.commit("Paper", Frequency::daily, {2026, 4, 9}, -150, c.current, c.housing);
  // Due dates on 9 and 10 April are both unrecorded, and today already counts, which makes 2. The
  // item carries the earliest of them.
  EXPECT_EQ(seen(c.ask(Kind::overdue)), (std::vector<Seen>{{"Paper", {2026, 4, 9}, 150, 2}}));
  // A weekly 100.00 costs 100.00 × 52 ÷ 12 a month.
  c.commit("Cleaner", Frequency::weekly, {2026, 4, 13}, -10000, c.current, c.housing);
  // Costs are brought to a month before sorting, largest first. 10000 × 52 ÷ 12 is 43333.3 and
  // settles at 43333; 150 × 365 ÷ 12 is 4562.5 and settles at the even 4562.
  const auto committed = c.ask(Kind::committed);
  // A daily 1.50 costs 45.625 a month, settled half to even.
  EXPECT_EQ(seen(committed), (std::vector<Seen>{{"Cleaner", {2026, 4, 13}, 43333, 0},
                                                {"Paper", {2026, 4, 9}, 4562, 0}}));
}

TEST(CommitmentsFacts, ListsAtLeastTenAndCountsTheRest) {
  CommitmentSpace c;
  c.commit("Paper", Frequency::daily, {2026, 4, 10}, -150, c.current, c.housing);
  // From 10 April to 4 May, both days included, there are 25 due dates. Asking for 5 still lists
  // ten and hides 15; asking for 20 lists 20 and hides 5.
  for (auto [top, shown, hidden] : {std::tuple{5, 10u, 15}, std::tuple{20, 20u, 5}}) {
    const auto answer = c.ask(Kind::upcoming, {2026, 5, 4}, {}, top);
    EXPECT_EQ(commitmentsOf(answer).items.size(), shown);
    EXPECT_EQ(answer.hiddenRows, hidden);
    // The totals count every item, listed or not.
    EXPECT_EQ(commitmentsOf(answer).totalOut, eur(25 * 150));
  }
}

TEST(CommitmentsFacts, DetectedPaymentsJoinAndNarrowingKeepsTheNamedOnes) {
  CommitmentSpace c;
  Category streaming = c.category("Streaming");
  Payee netflix = c.payee("Netflix");
  // Three payments a month apart to one payee are enough to be detected, and the next is expected
  // on 15 April. No schedule is stored for them.
  for (int m : {1, 2, 3}) c.spend(c.current, streaming, 1299, {2026, m, 15}, netflix.id);
  Payee landlord = c.payee("Landlord");
  c.commit("Rent", Frequency::monthly, {2026, 4, 20}, -120000, c.current, c.housing, 0,
           landlord.id);

  const auto upcoming = c.ask(Kind::upcoming, {2026, 4, 30});
  EXPECT_EQ(seen(upcoming), (std::vector<Seen>{{"Netflix", {2026, 4, 15}, 1299, 0},
                                               {"Rent", {2026, 4, 20}, 120000, 0}}));
  EXPECT_EQ(commitmentsOf(upcoming).items[0].source, AssistantCommitmentItem::Source::detected);
  // A detected payment has no stored schedule to point to.
  EXPECT_FALSE(commitmentsOf(upcoming).items[0].scheduleID);
  // Detected and scheduled costs are added together: 1299 + 120000 = 121299.
  EXPECT_EQ(commitmentsOf(upcoming).monthly, eur(121299));
  EXPECT_EQ(commitmentsOf(upcoming).counted, 2);

  struct Case {
    std::set<Uuid> narrowedTo;
    std::vector<std::string> names;
  };
  // One set takes the ids of categories and payees alike. The cases try both kinds of id on the
  // detected payment and on the schedule, and each keeps only the matching item.
  const std::vector<Case> cases = {{{streaming.id}, {"Netflix"}},
                                   {{c.housing.id}, {"Rent"}},
                                   {{landlord.id}, {"Rent"}},
                                   {{netflix.id}, {"Netflix"}}};
  for (const Case& k : cases) {
    std::vector<std::string> names;
    const auto answer = c.ask(Kind::committed, kToday, k.narrowedTo);
    for (const auto& item : commitmentsOf(answer).items) names.push_back(item.name);
    EXPECT_EQ(names, k.names);
  }
}

// Items in other currencies are converted at their date for the totals and
// the order; a currency without a rate is named and left out.
TEST(CommitmentsFacts, OtherCurrenciesAreConvertedOrNamed) {
  CommitmentSpace c;
  Account dollars = c.account("Dollars", "USD");
  Account pounds = c.account("Pounds", "GBP");
  // The pair 9 and 1 stands for 9 with one decimal place, a rate of 0.9.
  c.rate("USD", "EUR", 9, 1, {2026, 1, 1});
  c.commit("Insurance", Frequency::monthly, {2026, 4, 20}, -10000, dollars, c.housing);
  c.commit("Phone", Frequency::monthly, {2026, 4, 21}, -9500, c.current, c.housing);
  c.commit("Magazine", Frequency::monthly, {2026, 4, 22}, -500, pounds, c.housing);

  const auto committed = c.ask(Kind::committed);
  // Items keep the amounts of their own currency but are ordered by converted value: 10000 in
  // dollars is worth 9000 in euros and so follows the phone's 9500. The item without a rate comes
  // last.
  EXPECT_EQ(seen(committed), (std::vector<Seen>{{"Phone", {2026, 4, 21}, 9500, 0},
                                                {"Insurance", {2026, 4, 20}, 10000, 0},
                                                {"Magazine", {2026, 4, 22}, 500, 0}}));
  // The pounds add nothing to the total, not even at face value.
  EXPECT_EQ(commitmentsOf(committed).totalOut, eur(9500 + 9000));
  EXPECT_EQ(committed.unconvertible, (CurrencyCodeSet{CurrencyCode("GBP")}));
  const auto upcoming = c.ask(Kind::upcoming, {2026, 4, 30});
  EXPECT_EQ(commitmentsOf(upcoming).totalOut, eur(18500));
  EXPECT_EQ(upcoming.unconvertible, (CurrencyCodeSet{CurrencyCode("GBP")}));
}

// Each date takes the rate in force on it: the latest, a typed one before a
// later published one, either direction of the pair, none older than a year.
TEST(CommitmentsFacts, EachDateTakesTheRateInForceOnIt) {
  CommitmentSpace c;
  Account dollars = c.account("Dollars", "USD");
  Account francs = c.account("Francs", "CHF");
  SqlFXRepository fx(c.space.database);
  const CurrencyCode usd("USD"), chf("CHF"), eurCode("EUR");
  using Source = FXRate::Source;
  // In force for the payment of 20 April: 10000 × 0.9 = 9000.
  fx.save(FXRate(Uuid::random(), usd, eurCode, 9, 1, {2026, 1, 1}, Source::published));
  // Stored the other way round, as dollars per euro, so the payment of 20 May is divided by it:
  // 10000 ÷ 1.25 = 8000.
  fx.save(FXRate(Uuid::random(), eurCode, usd, 125, 2, {2026, 5, 15}, Source::published));
  // This typed rate still applies on 20 June and 20 July, although the published one below is
  // newer.
  fx.save(FXRate(Uuid::random(), usd, eurCode, 5, 1, {2026, 6, 1}, Source::typed));
  fx.save(FXRate(Uuid::random(), usd, eurCode, 6, 1, {2026, 6, 10}, Source::published));
  // More than a year old by the first franc payment on 25 April 2026, so it must be ignored.
  fx.save(FXRate(Uuid::random(), chf, eurCode, 1, 0, {2025, 3, 1}));
  c.commit("Insurance", Frequency::monthly, {2026, 4, 20}, -10000, dollars, c.housing);
  c.commit("Gym", Frequency::monthly, {2026, 4, 25}, -3000, francs, c.housing);

  const auto upcoming = c.ask(Kind::upcoming, {2026, 7, 31});
  // 0.9, then 1 ÷ 1.25, then the typed 0.5 twice; the franc rate is too old.
  EXPECT_EQ(commitmentsOf(upcoming).totalOut, eur(9000 + 8000 + 5000 + 5000));
  // The gym's francs are named here and missing from the total, although a rate for them is
  // stored.
  EXPECT_EQ(upcoming.unconvertible, (CurrencyCodeSet{chf}));
  // As the converter looking each one up in the stored rates gives.
  const CurrencyConverter converter(std::make_shared<SqlFXRepository>(c.space.database), eurCode);
  // The same total is built a second way, converting each dollar item on its own date, to check
  // that the answer picks the same rates. Francs are skipped because the total holds none.
  std::int64_t expected = 0;
  for (const auto& item : commitmentsOf(upcoming).items)
    if (item.amount->currency == usd)
      expected += converter.rollUp({*item.amount}, item.date).total.minorUnits;
  EXPECT_EQ(commitmentsOf(upcoming).totalOut, eur(expected));
}

// With no schedules and no payments the totals are still given, as zeroes in euros, so a caller
// need not handle a missing amount.
TEST(CommitmentsFacts, NothingCommittedGivesZeroes) {
  testing::FactsSpace f;
  const auto answer = commitmentsFacts(f.answerer, factsPlan(kToday), Kind::upcoming, kToday, {});
  EXPECT_TRUE(commitmentsOf(answer).items.empty());
  EXPECT_EQ(commitmentsOf(answer).totalOut, eur(0));
  EXPECT_EQ(commitmentsOf(answer).totalIn, eur(0));
  EXPECT_EQ(commitmentsOf(answer).monthly, eur(0));
  EXPECT_EQ(commitmentsOf(answer).counted, 0);
  EXPECT_EQ(answer.hiddenRows, 0);
}

}  // namespace
}  // namespace commitments_facts_test
}  // namespace coffer
