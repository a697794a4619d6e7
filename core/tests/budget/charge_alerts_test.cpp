/*
 * Checks which charges ChargeAlerts reports as duplicates or as unusual for a payee within a
 * window of dates. The helpers turn small integers into identifiers, so a table row can name
 * charges by number. Table tests fix the single rules, and a randomised test compares results for
 * short windows with those for the whole range. The verdict test hands a made-up history straight
 * to usualVerdict, while the unusual tests reach such judgements through dated charges.
 */
#include "core/budget/charge_alerts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace coffer {
namespace charge_alerts_test {
namespace {

const CurrencyCode kEur("EUR");
Money eur(std::int64_t minor) { return {minor, kEur}; }

// The prefix takes 24 characters and the number twelve, so 36 and the terminating null fill the
// buffer exactly. The digits are decimal, which lets DuplicatePairs read the number back with
// substr(24) and stoi.
Uuid id(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
  return *Uuid::parse(text);
}

const Uuid kPayee = id(900);
const Uuid kAccount = id(800);
const CalendarDate kToday{2025, 6, 30};
const CalendarDate kSince = kToday.addingDays(-30);

RecurrenceObservation charge(int tx, CalendarDate date, std::int64_t minor, Uuid account = kAccount,
                             Uuid payee = kPayee) {
  return {id(tx), payee, account, std::nullopt, date, eur(minor)};
}

using Verdict = AssistantUsual::Verdict;

TEST(ChargeAlerts, DuplicatePairs) {
  struct Case {
    const char* name;
    std::vector<RecurrenceObservation> observations;
    std::vector<std::pair<int, int>> pairs;
  };
  const CalendarDate d = {2025, 6, 20};
  // A pair needs one account, one exact amount, two different transactions and at most three days
  // between them. The later charge must lie in the window, both end days included, while the
  // earlier may precede it: 28 May pairs with 31 May. Charges of other amounts do not break a pair
  // but do count towards the payee's gaps, and a payee with three or more gaps is left out when
  // their median is three days or less.
  const std::vector<Case> cases = {
      {"three days apart", {charge(1, d, 500), charge(2, d.addingDays(3), 500)}, {{1, 2}}},
      {"four days apart", {charge(1, d, 500), charge(2, d.addingDays(4), 500)}, {}},
      {"other account", {charge(1, d, 500), charge(2, d, 500, id(801))}, {}},
      {"one minor unit apart", {charge(1, d, 500), charge(2, d, 501)}, {}},
      {"earlier before the window",
       {charge(1, kSince.addingDays(-2), 500), charge(2, kSince, 500)},
       {{1, 2}}},
      {"earlier three days before the window",
       {charge(1, kSince.addingDays(-3), 500), charge(2, kSince, 500)},
       {{1, 2}}},
      {"on today", {charge(1, kToday.addingDays(-1), 500), charge(2, kToday, 500)}, {{1, 2}}},
      {"one transaction twice, then another",
       {charge(1, d, 500), charge(1, d, 500), charge(2, d.addingDays(1), 500)},
       {{1, 2}}},
      {"another amount between",
       {charge(1, d, 500), charge(2, d.addingDays(1), 700), charge(3, d.addingDays(3), 500)},
       {{1, 3}}},
      {"both before the window",
       {charge(1, kSince.addingDays(-3), 500), charge(2, kSince.addingDays(-1), 500)},
       {}},
      {"after today", {charge(1, kToday, 500), charge(2, kToday.addingDays(1), 500)}, {}},
      {"one transaction twice", {charge(1, d, 500), charge(1, d, 500)}, {}},
      {"a chain pairs neighbours only",
       {charge(1, d, 500), charge(2, d.addingDays(2), 500), charge(3, d.addingDays(4), 500)},
       {{1, 2}, {2, 3}}},
      // Same date: the transaction identifier's text decides the order.
      {"same day by identifier", {charge(7, d, 500), charge(3, d, 500)}, {{3, 7}}},
      // Two gaps of one day: not frequent yet.
      {"three charges a day apart",
       {charge(1, d, 500), charge(2, d.addingDays(1), 900), charge(3, d.addingDays(2), 500)},
       {{1, 3}}},
      // Three gaps with median 1: a frequent payee.
      {"four charges a day apart",
       {charge(1, d, 500), charge(2, d.addingDays(1), 900), charge(3, d.addingDays(2), 500),
        charge(4, d.addingDays(3), 700)},
       {}},
      // Gaps 3, 3, 4, 4: median 3.5 rounds to 4, searched.
      {"median gap rounds up",
       {charge(1, {2025, 6, 1}, 500), charge(2, {2025, 6, 4}, 600), charge(3, {2025, 6, 7}, 700),
        charge(4, {2025, 6, 11}, 800), charge(5, {2025, 6, 15}, 800)},
       {}},
      // Gaps 2, 3, 3, 4: median 3, left out.
      {"median gap three",
       {charge(1, {2025, 6, 1}, 500), charge(2, {2025, 6, 3}, 500), charge(3, {2025, 6, 6}, 700),
        charge(4, {2025, 6, 9}, 800), charge(5, {2025, 6, 13}, 900)},
       {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> found;
    for (const LedgerAlert& alert : ChargeAlerts::duplicates(c.observations, kSince, kToday)) {
      const auto& dup = std::get<DuplicateCharge>(alert.kind);
      int first = std::stoi(dup.first.uuidString().substr(24));
      int second = std::stoi(dup.second.uuidString().substr(24));
      found.emplace_back(first, second);
      EXPECT_EQ(alert.date, dup.secondDate);
    }
    // Expected pairs are listed in ascending order, so the order of the returned alerts plays no
    // part here. A pair reported twice would still fail.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.pairs) << c.name;
  }
}

// A window's alerts are those of the whole range whose charge falls in the
// window: a charge before the window still pairs with one in it, and still
// counts in the history of the ones it judges.
TEST(ChargeAlerts, AWindowKeepsTheWholeRangesAlertsInIt) {
  // The fixed seed makes a run repeatable with the same standard library. The C++ standard sets
  // the engine's numbers but not those of uniform_int_distribution, so another library may build
  // other charges.
  std::mt19937 random(20251219);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  // 501 gives near misses by one minor unit, and the two largest amounts can stand far above a
  // payee's others. The pick(0, 6) below must follow the length of this list.
  const std::vector<std::int64_t> amounts = {500, 500, 501, 900, 900, 4000, 40000};
  std::vector<RecurrenceObservation> observations;
  for (int tx = 1; tx <= 300; ++tx) {
    // The list is empty at tx 1, so the first charge cannot be a copy.
    if (tx > 1 && pick(1, 3) == 1) {  // an earlier charge again, up to four days on
      RecurrenceObservation again = observations[static_cast<std::size_t>(
          pick(0, static_cast<int>(observations.size()) - 1))];
      again.transactionID = id(tx);
      // Zero to three days can give a pair and four cannot, so copies fall on both sides of the
      // limit.
      again.date = again.date.addingDays(pick(0, 4));
      observations.push_back(again);
      continue;
    }
    const CalendarDate date = kToday.addingDays(-pick(-3, 90));
    const Uuid payee = id(900 + pick(0, 29));
    const Uuid account = id(800 + pick(0, 1));
    const std::int64_t amount = amounts[static_cast<std::size_t>(pick(0, 6))];
    const int entries = pick(1, 8) == 1 ? 2 : 1;  // now and then two equal outflows
    // Both entries carry the same tx, so they are one transaction and must not pair with each
    // other.
    for (int e = 0; e < entries; ++e)
      observations.push_back(charge(tx, date, amount, account, payee));
  }
  // The range must hold all the charges for the reference lists to be complete. Even 299 copies in
  // a row, each four days on, would end less than four years after kToday.
  const CalendarDate first{2000, 1, 1}, last{2100, 1, 1};
  const std::vector<LedgerAlert> allDuplicates =
      ChargeAlerts::duplicates(observations, first, last);
  const std::vector<LedgerAlert> allUnusual = ChargeAlerts::unusual(observations, first, last, {});
  // Two empty lists would compare equal and prove nothing, so the test stops when the random
  // charges yield too few alerts.
  ASSERT_GT(allDuplicates.size(), 5u);
  ASSERT_GT(allUnusual.size(), 2u);
  // Keeps the input's order, so the comparisons below check the order of the alerts as well.
  auto within = [](const std::vector<LedgerAlert>& alerts, CalendarDate since, CalendarDate today) {
    std::vector<LedgerAlert> kept;
    for (const LedgerAlert& alert : alerts)
      if (alert.date >= since && alert.date <= today) kept.push_back(alert);
    return kept;
  };
  for (int back : {0, 2, 10, 30, 45, 60}) {
    for (int length : {0, 1, 3, 30}) {
      const CalendarDate today = kToday.addingDays(-back);
      const CalendarDate since = today.addingDays(-length);
      SCOPED_TRACE(since.isoString() + " to " + today.isoString());
      EXPECT_EQ(ChargeAlerts::duplicates(observations, since, today),
                within(allDuplicates, since, today));
      EXPECT_EQ(ChargeAlerts::unusual(observations, since, today, {}),
                within(allUnusual, since, today));
    }
  }
}

TEST(ChargeAlerts, SearchedGroupWithSpacedGapsStillPairs) {
  // Gaps 3, 3, 4, 4 (median 4): the two equal charges four days apart are
  // not a pair, but the 3-day ones are.
  std::vector<RecurrenceObservation> observations = {
      charge(1, {2025, 6, 1}, 500), charge(2, {2025, 6, 4}, 500), charge(3, {2025, 6, 7}, 700),
      charge(4, {2025, 6, 11}, 800), charge(5, {2025, 6, 15}, 800)};
  std::vector<LedgerAlert> alerts = ChargeAlerts::duplicates(observations, kSince, kToday);
  // A payee left out as frequent would give no alert at all, so this one alert shows that a median
  // of 4 keeps the payee in the search.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(
      std::get<DuplicateCharge>(alerts[0].kind),
      (DuplicateCharge{kPayee, kAccount, eur(500), id(1), {2025, 6, 1}, id(2), {2025, 6, 4}}));
}

// Puts the charges ten days apart from 1 January 2025, under one payee and account, so histories
// differ in their amounts and length alone.
std::vector<RecurrenceObservation> history(const std::vector<std::int64_t>& amounts) {
  std::vector<RecurrenceObservation> list;
  CalendarDate date{2025, 1, 1};
  int tx = 100;
  for (std::int64_t amount : amounts) {
    list.push_back(charge(tx++, date, amount));
    date = date.addingDays(10);
  }
  return list;
}

TEST(ChargeAlerts, UsualVerdicts) {
  const std::vector<std::int64_t> six = {1000, 1050, 1100, 1100, 1200, 1250};
  const std::vector<std::int64_t> flat = {1000, 1000, 1000, 1000, 1000};
  struct Case {
    std::vector<std::int64_t> past;
    std::int64_t amount;
    Verdict verdict;
  };
  // Four past charges are too few whatever the amount; five are enough. The ratio to the median
  // does not decide alone: 1650 is one and a half times the median 1100 of six and still high,
  // while 1500 is the same multiple of 1000 in flat, whose amounts have no spread, and is far.
  // Against a median of zero, 900 is high and not far.
  for (const Case& c : {Case{six, 1651, Verdict::far}, Case{six, 1650, Verdict::high},
                        Case{six, 1200, Verdict::usual}, Case{flat, 1499, Verdict::high},
                        Case{flat, 1500, Verdict::far}, Case{{0, 0, 0, 0, 0}, 900, Verdict::high},
                        Case{{1000, 1000, 1000, 1000}, 90000, Verdict::notEnough}}) {
    std::vector<RecurrenceObservation> past = history(c.past);
    EXPECT_EQ(ChargeAlerts::usualVerdict(eur(c.amount), past).verdict, c.verdict)
        << c.amount << " against " << c.past.size();
  }

  std::vector<RecurrenceObservation> past = history(six);
  ChargeAlerts::Usual usual = ChargeAlerts::usualVerdict(eur(1651), past);
  EXPECT_EQ(usual.median, (Measured<Money>{eur(1100), 6}));
  EXPECT_EQ(usual.upperQuartile, eur(1200));

  // Four charges still give a median, (1000 + 1200) / 2 = 1100, but no upper quartile.
  std::vector<RecurrenceObservation> four = history({1000, 1000, 1200, 1200});
  ChargeAlerts::Usual few = ChargeAlerts::usualVerdict(eur(5000), four);
  EXPECT_EQ(few.median, (Measured<Money>{eur(1100), 4}));
  EXPECT_EQ(few.upperQuartile, std::nullopt);
  EXPECT_EQ(ChargeAlerts::usualVerdict(eur(5000), {}), ChargeAlerts::Usual{});

  std::vector<RecurrenceObservation> mixed = history(six);
  // One charge in another currency voids the whole result. It is not merely skipped, since the
  // five euro charges left would be enough for a verdict.
  mixed[3].amount = Money(1100, CurrencyCode("USD"));
  EXPECT_EQ(ChargeAlerts::usualVerdict(eur(9000), mixed), ChargeAlerts::Usual{});
}

// The arguments sit at the ends of int64, where a sum or product computed in that type can
// overflow, which is undefined behaviour for signed integers.
TEST(ChargeAlerts, IsFarNeverOverflows) {
  EXPECT_FALSE(ChargeAlerts::isFar(INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX));
  EXPECT_TRUE(ChargeAlerts::isFar(INT64_MAX, 1, 1, 0));
  EXPECT_FALSE(ChargeAlerts::isFar(INT64_MAX, 0, 0, 0));
  EXPECT_FALSE(ChargeAlerts::isFar(INT64_MIN, 1, INT64_MIN, INT64_MIN + 1));
}

TEST(ChargeAlerts, UnusualCharges) {
  // Five weekly charges of 10.00 before the window, then the window.
  std::vector<RecurrenceObservation> observations;
  // The five charges run from 21 April to 19 May 2025. The window opens on 31 May, so they serve
  // as history only.
  CalendarDate date = kSince.addingDays(-40);
  for (int i = 0; i < 5; ++i) observations.push_back(charge(i + 1, date.addingDays(7 * i), 1000));
  observations.push_back(charge(10, {2025, 6, 10}, 1500));
  // By 12 June the history also holds both charges of 1500, yet its median is still 1000, and 1499
  // is not reported.
  observations.push_back(charge(11, {2025, 6, 12}, 1499));
  observations.push_back(charge(12, kToday.addingDays(1), 9000));
  // Charges on its own date are not part of its history.
  observations.push_back(charge(13, {2025, 6, 10}, 1500));

  std::vector<LedgerAlert> alerts = ChargeAlerts::unusual(observations, kSince, kToday, {});
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(std::get<UnusualCharge>(alerts[0].kind),
            (UnusualCharge{id(10), kPayee, {2025, 6, 10}, eur(1500), {eur(1000), 5}}));
  EXPECT_EQ(std::get<UnusualCharge>(alerts[1].kind),
            (UnusualCharge{id(13), kPayee, {2025, 6, 10}, eur(1500), {eur(1000), 5}}));
  EXPECT_TRUE(ChargeAlerts::unusual(observations, kSince, kToday, {kPayee}).empty());

  // The first five charges of a payee can never be unusual.
  std::vector<RecurrenceObservation> young = {
      charge(1, {2025, 6, 1}, 100), charge(2, {2025, 6, 2}, 100), charge(3, {2025, 6, 3}, 100),
      charge(4, {2025, 6, 4}, 100), charge(5, {2025, 6, 5}, 100000)};
  // The jump to 100000 has only four charges before it, one fewer than a verdict needs.
  EXPECT_TRUE(ChargeAlerts::unusual(young, kSince, kToday, {}).empty());
}

TEST(ChargeAlerts, UnusualWindowEdges) {
  std::vector<RecurrenceObservation> observations;
  CalendarDate start = kToday.addingDays(-200);
  for (int i = 0; i < 6; ++i) observations.push_back(charge(i + 1, start.addingDays(7 * i), 1000));
  observations.push_back(charge(20, kSince, 5000));
  // As large as charge 20 but a day too early to be reported; it only joins that charge's history.
  // Being added after it, it also puts the list out of date order.
  observations.push_back(charge(21, kSince.addingDays(-1), 5000));
  std::vector<LedgerAlert> alerts = ChargeAlerts::unusual(observations, kSince, kToday, {});
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(std::get<UnusualCharge>(alerts[0].kind).transactionID, id(20));
}

}  // namespace
}  // namespace charge_alerts_test
}  // namespace coffer
