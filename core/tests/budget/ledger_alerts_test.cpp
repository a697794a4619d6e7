/*
 * Checks how LedgerAlerts derives price rises and budget limit alerts, and how build joins them
 * with the charge alerts into one list. The helpers fill in subscription candidates, envelopes and
 * charges from a few numbers, with the identifier carrying the number of the case. The first tests
 * call priceRises and limits directly, at the edges of their rules. The last one runs build over
 * mixed input and checks the order by kind and then by date, the removal of declined keys, and the
 * effect of a recurring payment on unusual charges.
 */
#include "core/budget/ledger_alerts.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace coffer {
namespace ledger_alerts_test {
namespace {

const CurrencyCode kEur("EUR");
Money eur(std::int64_t minor) { return {minor, kEur}; }

Uuid id(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
  return *Uuid::parse(text);
}

// Builds a candidate around its last charge, with the first six months earlier and the next
// expected a month later. When both prices are equal priceChange stays unset, so the candidate has
// no change at all, which is not the same as a change of zero.
SubscriptionCandidate candidate(Uuid payee, CalendarDate last, std::int64_t previous,
                                std::int64_t current, bool dormant = false) {
  SubscriptionCandidate c{.payeeID = payee,
                          .accountID = id(800),
                          .amount = eur(current),
                          .firstDate = last.addingMonths(-6),
                          .lastDate = last,
                          .nextExpected = last.addingMonths(1)};
  if (previous != current) c.priceChange = PriceChange{eur(previous), eur(current)};
  c.isDormant = dormant;
  return c;
}

TEST(LedgerAlerts, PriceRises) {
  const CalendarDate today{2025, 6, 30};
  const CalendarDate since = today.addingDays(-30);
  // The window opens on 31 May, so candidate 1 is just inside and candidate 2 a day too early.
  // Candidate 3 became cheaper, 4 is dormant and 5 has no change. Candidate 6 shows that one minor
  // unit is enough for a rise.
  std::vector<SubscriptionCandidate> candidates = {
      candidate(id(1), today.addingDays(-30), 1199, 1299),
      candidate(id(2), today.addingDays(-31), 1199, 1299),
      candidate(id(3), today, 1299, 1199),
      candidate(id(4), today, 1199, 1299, true),
      candidate(id(5), today, 1299, 1299),
      candidate(id(6), today, 1299, 1300),
  };
  std::vector<LedgerAlert> rises = LedgerAlerts::priceRises(candidates, since);
  ASSERT_EQ(rises.size(), 2u);
  EXPECT_EQ(std::get<PriceRise>(rises[0].kind),
            (PriceRise{id(1), eur(1199), eur(1299), today.addingDays(-30)}));
  EXPECT_EQ(rises[0].key.proposal, "1299 EUR 2025-05-31");
  EXPECT_EQ(std::get<PriceRise>(rises[1].kind).payeeID, id(6));
}

BudgetCategoryState envelope(int n, std::int64_t carried, std::int64_t assigned,
                             std::int64_t spent) {
  return {id(n), "Category", 0, false, false, eur(carried), eur(assigned), eur(spent)};
}

BudgetMonthSummary june(std::vector<BudgetCategoryState> categories) {
  return {{2025, 6}, kEur, std::move(categories), eur(0), {}};
}

// Reduces alerts to category number and state, in the order returned. std::get throws if an alert
// is of another kind, which fails the test.
std::vector<std::pair<int, LimitPace::State>> limitsOf(const std::vector<LedgerAlert>& alerts) {
  std::vector<std::pair<int, LimitPace::State>> out;
  for (const LedgerAlert& a : alerts) {
    const auto& pace = std::get<LimitPace>(a.kind);
    out.emplace_back(std::stoi(pace.categoryID.uuidString().substr(24)), pace.state);
  }
  return out;
}

using State = LimitPace::State;

TEST(LedgerAlerts, LimitsAndPace) {
  // The limit is carry plus assignment, and on day 10 of 30 the pace is three times the spending.
  // Envelope 1 projects 12000 * 3 = 36000 against 30000. Envelope 3 has spent exactly its limit,
  // which is not yet exceeded, but projects 90000. Envelope 4 projects exactly its limit and gives
  // no alert. Envelope 6 holds -40000 + 30000 = -10000, and a limit that is not positive gives no
  // alert either.
  BudgetMonthSummary summary = june({envelope(1, 5000, 25000, 12000),    // projects 360.00
                                     envelope(2, 5000, 25000, 30100),    // exceeded
                                     envelope(3, 0, 30000, 30000),       // the limit: on pace only
                                     envelope(4, 0, 30000, 10000),       // projects exactly 300.00
                                     envelope(5, 0, 0, 90000),           // nothing held
                                     envelope(6, -40000, 30000, 100)});  // negative carry
  BudgetCategoryState archived = envelope(7, 0, 100, 90000);
  archived.isArchived = true;
  summary.categories.push_back(archived);
  BudgetCategoryState foreign = envelope(8, 0, 0, 90000);
  // The assignment is in dollars while carry and spending are in euros, so the envelope is passed
  // over, though 90000 is far above 100.
  foreign.assigned = Money(100, CurrencyCode("USD"));
  summary.categories.push_back(foreign);

  std::vector<LedgerAlert> day10 = LedgerAlerts::limits(summary, {2025, 6, 10});
  EXPECT_EQ(limitsOf(day10),
            (std::vector<std::pair<int, State>>{
                {1, State::willExceed}, {2, State::exceeded}, {3, State::willExceed}}));
  EXPECT_EQ(std::get<LimitPace>(day10[0].kind),
            (LimitPace{id(1), {2025, 6}, State::willExceed, eur(30000), eur(12000), eur(36000)}));
  // Once the limit is exceeded, the projection is the spending itself and not an extrapolated sum.
  EXPECT_EQ(std::get<LimitPace>(day10[1].kind).projected, eur(30100));
  EXPECT_EQ(day10[0].date, (CalendarDate{2025, 6, 10}));

  // Neither day 6 nor the last day gives a pace warning, although on day 6 envelope 1 would
  // project 12000 / 6 * 30 = 60000. An exceeded limit is a fact and is reported on both days.
  for (CalendarDate day : {CalendarDate{2025, 6, 6}, CalendarDate{2025, 6, 30}})
    EXPECT_EQ(limitsOf(LedgerAlerts::limits(summary, day)),
              (std::vector<std::pair<int, State>>{{2, State::exceeded}}))
        << day.isoString();
  // The summary is for June, so a day in July yields nothing, not even for the exceeded envelope.
  EXPECT_TRUE(LedgerAlerts::limits(summary, {2025, 7, 10}).empty());
  EXPECT_TRUE(LedgerAlerts::limits(std::nullopt, {2025, 6, 10}).empty());
}

TEST(LedgerAlerts, PaceInFebruaryRunsThroughDay27) {
  // On day 27 of 28, spending of 27001 projects to just over 28001, above the limit of 28000;
  // 27000 would project exactly the limit.
  BudgetMonthSummary feb{{2025, 2}, kEur, {envelope(1, 0, 28000, 27001)}, eur(0), {}};
  EXPECT_EQ(LedgerAlerts::limits(feb, {2025, 2, 27}).size(), 1u);
  EXPECT_TRUE(LedgerAlerts::limits(feb, {2025, 2, 28}).empty());
  // A pace that leaves int64 is passed over.
  BudgetMonthSummary huge{{2025, 2}, kEur, {envelope(1, 0, INT64_MAX, INT64_MAX - 1)}, eur(0), {}};
  EXPECT_TRUE(LedgerAlerts::limits(huge, {2025, 2, 7}).empty());
  // So is an envelope whose carry plus assignment leaves int64.
  BudgetMonthSummary wide{{2025, 2}, kEur, {envelope(1, INT64_MAX, 1, INT64_MAX)}, eur(0), {}};
  EXPECT_TRUE(LedgerAlerts::limits(wide, {2025, 2, 3}).empty());
}

RecurrenceObservation charge(int tx, int payee, CalendarDate date, std::int64_t minor) {
  return {id(tx), id(payee), id(800), std::nullopt, date, eur(minor)};
}

TEST(LedgerAlerts, BuildOrdersAndDropsDeclined) {
  const CalendarDate today{2025, 6, 20};
  std::vector<RecurrenceObservation> observations;
  // Payee 50: a duplicate pair ten days ago, and a pair sharing its later charge.
  observations.push_back(charge(1, 50, today.addingDays(-11), 700));
  observations.push_back(charge(2, 50, today.addingDays(-10), 700));
  observations.push_back(charge(3, 50, today.addingDays(-8), 700));
  // Payee 60: five 10.00 charges long ago, then two far ones, the newer today.
  for (int i = 0; i < 5; ++i)
    observations.push_back(charge(10 + i, 60, {2025, 1, 1 + 7 * i}, 1000));
  observations.push_back(charge(20, 60, today.addingDays(-3), 5000));
  observations.push_back(charge(21, 60, today, 9000));

  std::vector<SubscriptionCandidate> candidates = {
      candidate(id(70), today.addingDays(-2), 999, 1099)};
  // Envelope 90 is over its limit. Envelope 91 projects 21000 / 20 * 30 = 31500 on day 20 and so
  // gives a pace warning.
  BudgetMonthSummary summary = june({envelope(90, 0, 30000, 30100), envelope(91, 0, 30000, 21000)});

  std::vector<LedgerAlert> all = LedgerAlerts::build(observations, candidates, summary, {}, today);
  std::vector<SuggestionKind> kinds;
  for (const LedgerAlert& a : all) kinds.push_back(a.key.kind);
  // Kind comes before date: today's unusual charge stands after a duplicate dated 12 June.
  EXPECT_EQ(kinds, (std::vector<SuggestionKind>{
                       SuggestionKind::duplicateCharge, SuggestionKind::duplicateCharge,
                       SuggestionKind::limitExceeded, SuggestionKind::unusualCharge,
                       SuggestionKind::unusualCharge, SuggestionKind::priceRise,
                       SuggestionKind::limitPace}));
  // Newest first within a kind.
  EXPECT_EQ(all[0].key.proposal, id(3).uuidString());
  EXPECT_EQ(all[3].key.subject, id(21).uuidString());

  // Only the first key matches. The price rise key names the old price of 999 instead of 1099, and
  // envelope 90 has an exceeded alert, not a pace one, so six of the seven alerts remain.
  std::unordered_set<SuggestionKey> declined = {
      all[1].key,  // the pair (1, 2)
      SuggestionKey(SuggestionKind::priceRise, id(70).uuidString(),
                    "999 EUR " + today.addingDays(-2).isoString()),
      SuggestionKey(SuggestionKind::limitPace, id(90).uuidString(), "2025-06")};
  std::vector<LedgerAlert> shown =
      LedgerAlerts::build(observations, candidates, summary, declined, today);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0].key, all[0].key);
  EXPECT_EQ(shown[1].key.kind, SuggestionKind::limitExceeded);
  EXPECT_EQ(shown[4].key.kind, SuggestionKind::priceRise);

  // A payee with a detected recurring payment has no unusual charges.
  candidates.push_back(candidate(id(60), today.addingDays(-40), 1000, 1000, true));
  std::vector<LedgerAlert> recurrent =
      LedgerAlerts::build(observations, candidates, std::nullopt, {}, today);
  for (const LedgerAlert& a : recurrent) EXPECT_NE(a.key.kind, SuggestionKind::unusualCharge);
  // With no summary there are no limit alerts either, which leaves two duplicates and one price
  // rise.
  EXPECT_EQ(recurrent.size(), 3u);

  EXPECT_TRUE(LedgerAlerts::build({}, {}, std::nullopt, {}, today).empty());
}

}  // namespace
}  // namespace ledger_alerts_test
}  // namespace coffer
