/*
 * Checks how the statistics engine turns grouped observations into rows, totals, shares, changes
 * and annual amounts, with in-memory fakes in place of storage. A test scripts what the fake
 * grouping repository replies, asks one question through the Engine fixture and compares the
 * answer with figures worked out by hand. The fakes also log the queries and count the schedule
 * reads, so several tests pin how many reads a question costs and in which order they come. A
 * reply must be installed before any question that reaches the grouping repository.
 */
#include "services/reports/grouped_statistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"
#include "core/tests/support/failure_test_support.h"
#include "db/access/coffer_db_error.h"

namespace coffer {
namespace grouped_statistics_test {
namespace {

using U = StatisticsUniverse;
using D = GroupDimension;
using S = GroupStatistic;
using Observations = std::vector<GroupedObservation>;

// The fixture asks its questions in euros; dollars and pounds appear where a test needs an amount
// or a currency that does not match the query.
const CurrencyCode kEUR("EUR");
const CurrencyCode kUSD("USD");
const CurrencyCode kGBP("GBP");

Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// Builds one observation whose label equals its identifier, so sorting by name and by identifier
// agree unless a test changes the label. The total falls back to the amount; pass it separately
// when the measured price and the line total must differ, as in a price of 100 on a line of 150.
GroupedObservation seen(const std::string& id, std::int64_t amount, CalendarDate date,
                        std::string observation = "",
                        std::optional<PackageUnit> unit = std::nullopt,
                        std::optional<std::int64_t> total = std::nullopt) {
  GroupKey key;
  key.id = id;
  key.label = id;
  return {key, eur(amount), eur(total.value_or(amount)), date, unit, std::move(observation)};
}

// Answers each read from a function of the query and records what was asked.
class FakeGrouping final : public GroupingRepository {
 public:
  // Has to be assigned before the first read, because calling an empty std::function throws
  // std::bad_function_call.
  std::function<AggregateOutcome<Observations>(const GroupedQuery&)> reply;
  // Queries in the order they arrived, kept across answers until a test clears them, so counts and
  // indexes refer to everything since the last clear.
  std::vector<GroupedQuery> asked;

  AggregateOutcome<Observations> observations(const GroupedQuery& query) override {
    // Logged before replying, so a read whose reply throws is still on record.
    asked.push_back(query);
    return reply(query);
  }
};

// Serves the stored commitments and counts how often they are fetched. The writing methods flag a
// test failure and then return a neutral value: ADD_FAILURE does not stop the test, so the methods
// still have to return normally.
class FakeSchedules final : public ScheduleRepository {
 public:
  std::vector<ScheduledTransaction> stored;
  int reads = 0;

  std::vector<ScheduledTransaction> schedules() override {
    ++reads;
    return stored;
  }
  void save(const ScheduledTransaction&) override { ADD_FAILURE() << "the engine writes"; }
  bool deleteSchedule(const Uuid&) override {
    ADD_FAILURE() << "the engine writes";
    return false;
  }
  LedgerTransaction recordOccurrence(const ScheduledTransaction&, const CalendarDate&) override {
    ADD_FAILURE() << "the engine writes";
    return {};
  }
  bool advance(const Uuid&, std::int64_t) override {
    ADD_FAILURE() << "the engine writes";
    return false;
  }
  bool setPaused(const Uuid&, bool) override {
    ADD_FAILURE() << "the engine writes";
    return false;
  }
};

// Bundles the engine with its two fakes. The pointers are shared with the engine, so a test can
// change replies and inspect the log after construction. They must stay declared above the engine,
// because members are initialised in declaration order and the engine is built from them.
struct Engine {
  std::shared_ptr<FakeGrouping> grouping = std::make_shared<FakeGrouping>();
  std::shared_ptr<FakeSchedules> schedules = std::make_shared<FakeSchedules>();
  GroupedStatistics engine{grouping, schedules};

  // `grouped` for every read but those without dimension and with the
  // statistic total (the universe's), which get `whole`.
  void reply(Observations grouped, Observations whole = {}) {
    // The lambda owns both vectors and returns copies, so one call to this method serves any
    // number of later reads. The empty second part of each outcome means that no currency was
    // unconvertible.
    grouping->reply = [grouped = std::move(grouped), whole = std::move(whole)](
                          const GroupedQuery& q) -> AggregateOutcome<Observations> {
      // A question that itself has no dimension and asks for the total also lands here, so tests
      // asking that must supply their observations as the second argument.
      if (q.dimension == D::none && q.statistic == S::total) return {whole, {}};
      return {grouped, {}};
    };
  }
  // Fixes the query currency to euros and the date to 15 March 2023, which keeps results
  // independent of the clock. Without a filter argument the question covers all time.
  GroupedAnswer answer(U universe, D dimension, S statistic, TransactionFilter filter = {}) {
    return engine.answer(
        GroupedQuery{universe, std::move(filter), dimension, statistic, kEUR, {2023, 3, 15}});
  }
};

// Keeps the order of the rows, which is what the ordering tests compare.
std::vector<std::string> ids(const GroupedAnswer& answer) {
  std::vector<std::string> result;
  for (const GroupedRow& row : answer.rows) result.push_back(row.key.id);
  return result;
}

// The reference points into the given answer, so the answer must be a named object that outlives
// it. A missing row throws, which fails the test with the identifier in the message instead of
// reading an invalid row.
const GroupedRow& rowOf(const GroupedAnswer& answer, const std::string& id) {
  for (const GroupedRow& row : answer.rows)
    if (row.key.id == id) return row;
  throw std::runtime_error("no row " + id);
}

// No reply is installed here, so the empty query log and the zero schedule reads show that the
// question is rejected before either repository is touched.
TEST(GroupedStatistics, AQuestionNotOfferedFailsBeforeReading) {
  Engine e;
  auto dimension = testing::thrownFailure<GroupingError>(
      [&] { e.answer(U::commitments, D::category, S::total); });
  EXPECT_EQ(dimension,
            GroupingError(GroupingError::DimensionUnavailable{U::commitments, D::category}));
  auto statistic =
      testing::thrownFailure<GroupingError>([&] { e.answer(U::tags, D::none, S::cadence); });
  EXPECT_EQ(statistic,
            GroupingError(GroupingError::StatisticUnavailable{U::tags, D::none, S::cadence}));
  EXPECT_TRUE(e.grouping->asked.empty());
  EXPECT_EQ(e.schedules->reads, 0);
}

TEST(GroupedStatistics, GroupsKeepTheFirstKeySumTotalsAndShareAUnit) {
  Engine e;
  // Read second but dated two days before the other milk line. That separates the two rules
  // checked below: the label comes from the first observation read, not the earliest one, while
  // the statistics are arranged by date.
  GroupedObservation relabelled = seen("milk", 90, {2023, 1, 3}, "l2", PackageUnit::litre, 180);
  relabelled.key.label = "Other name";
  // The groups add up to 330 + 700 + 500 = 1530 while the universe read says 1000. The mismatch is
  // deliberate: a universe total summed from the rows would be caught.
  e.reply({seen("milk", 100, {2023, 1, 5}, "l1", PackageUnit::litre, 150), relabelled,
           seen("apples", 300, {2023, 1, 1}, "l3", PackageUnit::kilogram, 600),
           seen("apples", 200, {2023, 1, 2}, "l4", PackageUnit::litre, 100),
           seen("bread", 250, {2023, 1, 2}, "l5", PackageUnit::unit),
           seen("bread", 250, {2023, 1, 2}, "l6")},
          {seen("-", 0, {2023, 1, 1}, "", std::nullopt, 1000)});

  GroupedAnswer answer = e.answer(U::lines, D::product, S::total);

  const GroupedRow& milk = rowOf(answer, "milk");
  EXPECT_EQ(milk.key.label, "milk");
  // Totals sum the line totals; the statistics hold the measured prices.
  EXPECT_EQ(milk.total, (Measured<Money>{eur(330), 2}));
  EXPECT_EQ(milk.statistics.sortedAmounts(), (std::vector<std::int64_t>{90, 100}));
  EXPECT_EQ(milk.statistics.byDate().front().date, (CalendarDate{2023, 1, 3}));
  EXPECT_EQ(milk.unit, PackageUnit::litre);
  EXPECT_EQ(rowOf(answer, "apples").unit, std::nullopt);  // litre and kilogram
  EXPECT_EQ(rowOf(answer, "bread").unit, std::nullopt);   // a unit and none
  // The universe total comes from its own read.
  EXPECT_EQ(answer.universeTotal, (Measured<Money>{eur(1000), 1}));
  EXPECT_EQ(e.grouping->asked.size(), 2u);
  EXPECT_EQ(e.grouping->asked[1].dimension, D::none);
  EXPECT_EQ(e.grouping->asked[1].statistic, S::total);
}

// With a single row for everything, the row total already is the universe total (100 + 250 = 350
// from 2 observations), so no second read is expected, and a share of itself is left out.
TEST(GroupedStatistics, DimensionNoneIsOneRowWithoutShareAndOneRead) {
  Engine e;
  const Observations all = {seen("-", 100, {2023, 1, 1}), seen("-", 250, {2023, 1, 2})};
  e.reply(all, all);
  GroupedAnswer answer = e.answer(U::movements, D::none, S::total);
  ASSERT_EQ(answer.rows.size(), 1u);
  EXPECT_EQ(answer.rows[0].share, std::nullopt);
  EXPECT_EQ(answer.universeTotal, (Measured<Money>{eur(350), 2}));
  EXPECT_EQ(answer.rows[0].total, answer.universeTotal);
  EXPECT_EQ(e.grouping->asked.size(), 1u);
  EXPECT_EQ(answer.tagCoverage, std::nullopt);
  EXPECT_TRUE(answer.isFullyConverted());
}

// Shares are whole numbers in ten-thousandths: 300 of 400 gives 300 * 10000 / 400 = 7500. A group
// of 0 still has a share of 0, whereas a universe of 0 gives none, as there is nothing to divide
// by. In the mixed case both rows lose their share, even the 300 that has the same sign as the
// universe. Truncation means shares need not reach 10000: 3333 + 6666 = 9999.
TEST(GroupedStatistics, SharesOfTheUniverseTotal) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> totals;
    std::int64_t universe;
    std::vector<std::optional<std::int64_t>> shares;
  };
  const Case cases[] = {
      {"parts of 400", {300, 100, 0}, 400, {7500, 2500, 0}},
      {"mixed signs", {300, -100}, 200, {std::nullopt, std::nullopt}},
      {"negative over negative", {-300, -100}, -400, {7500, 2500}},
      {"universe of 0", {300}, 0, {std::nullopt}},
      {"truncated", {1, 2}, 3, {3333, 6666}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    Observations grouped;
    for (std::size_t i = 0; i < c.totals.size(); ++i)
      grouped.push_back(seen("g" + std::to_string(i), c.totals[i], {2023, 1, 1}));
    e.reply(grouped, {seen("-", c.universe, {2023, 1, 1})});
    GroupedAnswer answer = e.answer(U::movements, D::category, S::share);
    // Rows are looked up by identifier because the engine sorts them, so their positions need not
    // match the input.
    for (std::size_t i = 0; i < c.totals.size(); ++i) {
      const GroupedRow& row = rowOf(answer, "g" + std::to_string(i));
      // Unwrapped to a plain optional so that a missing share and a share of 0 stay distinct in
      // the comparison.
      EXPECT_EQ(row.share ? std::optional<std::int64_t>(row.share->value) : std::nullopt,
                c.shares[i]);
      if (row.share) {
        EXPECT_EQ(row.share->n, 1);
      }
    }
  }
}

TEST(GroupedStatistics, RowsFollowTheStatisticThenTheName) {
  // Alpha: four amounts ten days apart; Beta: three on consecutive days;
  // Gamma: one; Delta: five of 10, daily.
  Observations grouped = {
      seen("Alpha", 100, {2023, 1, 1}),  seen("Alpha", 200, {2023, 1, 11}),
      seen("Alpha", 300, {2023, 1, 21}), seen("Alpha", 400, {2023, 1, 31}),
      seen("Beta", 50, {2023, 1, 5}),    seen("Beta", 60, {2023, 1, 6}),
      seen("Beta", 70, {2023, 1, 7}),    seen("Gamma", 2000, {2023, 2, 15}),
  };
  for (int day = 1; day <= 5; ++day) grouped.push_back(seen("Delta", 10, {2023, 3, day}));
  using Order = std::vector<std::string>;
  // The direction depends on the statistic. Total, share, count, maximum and last seen put the
  // largest or latest first: totals are 2000, 1000, 180 and 50. Median, minimum, cadence and first
  // seen put the smallest or earliest first: minimums are 10, 50, 100 and 2000. Groups with too
  // few observations for the figure go last, by name. Cadence needs three gaps, so Alpha with four
  // dates qualifies at ten days and Beta with three dates does not.
  const std::pair<S, Order> cases[] = {
      {S::total, {"Gamma", "Alpha", "Beta", "Delta"}},
      {S::share, {"Gamma", "Alpha", "Beta", "Delta"}},
      {S::count, {"Delta", "Alpha", "Beta", "Gamma"}},
      {S::median, {"Delta", "Beta", "Alpha", "Gamma"}},  // Gamma has too few
      {S::minimum, {"Delta", "Beta", "Alpha", "Gamma"}},
      {S::maximum, {"Gamma", "Alpha", "Beta", "Delta"}},
      {S::cadence, {"Delta", "Alpha", "Beta", "Gamma"}},  // Beta, Gamma too few gaps
      {S::firstSeen, {"Alpha", "Beta", "Gamma", "Delta"}},
      {S::lastSeen, {"Delta", "Gamma", "Alpha", "Beta"}},
  };
  for (const auto& [statistic, order] : cases) {
    SCOPED_TRACE(std::string(toText(statistic)));
    Engine e;
    e.reply(grouped, {seen("-", 1, {2023, 1, 1})});
    EXPECT_EQ(ids(e.answer(U::lines, D::product, statistic)), order);
  }
}

TEST(GroupedStatistics, TiesAndMissingFiguresGoByName) {
  Engine e;
  GroupedObservation unnamed = seen("B-id", 500, {2023, 1, 1});
  unnamed.key.label.reset();  // named by its identifier
  // Rent is read before Groceries and B-id although all three total 500, so the expected order
  // cannot come from reading order. Zoo adds up to 6 and therefore follows Art with 9.
  e.reply({seen("Rent", 500, {2023, 1, 1}), seen("Groceries", 500, {2023, 1, 2}), unnamed,
           seen("Zoo", 1, {2023, 1, 1}), seen("Zoo", 2, {2023, 1, 2}), seen("Zoo", 3, {2023, 1, 3}),
           seen("Art", 9, {2023, 1, 1})},
          {seen("-", 1, {2023, 1, 1})});
  EXPECT_EQ(ids(e.answer(U::movements, D::category, S::total)),
            (std::vector<std::string>{"B-id", "Groceries", "Rent", "Art", "Zoo"}));
  // Only Zoo has a median; the rest follow by name (byte order: upper case first).
  EXPECT_EQ(ids(e.answer(U::movements, D::category, S::median)),
            (std::vector<std::string>{"Zoo", "Art", "B-id", "Groceries", "Rent"}));
}

// The change is the difference of the two medians relative to the previous one, in ten-thousandths
// and truncated toward zero. It needs three observations in both periods and a previous median
// other than 0.
TEST(GroupedStatistics, ChangeComparesMediansWithThePreviousPeriod) {
  Engine e;
  // 1 to 28 February 2023 against 4 to 31 January.
  TransactionFilter february =
      TransactionFilter::fromThrough(CalendarDate{2023, 2, 1}, CalendarDate{2023, 2, 28});
  Observations now = {seen("rising", 350, {2023, 2, 1}),  seen("rising", 350, {2023, 2, 8}),
                      seen("rising", 350, {2023, 2, 15}), seen("new", 10, {2023, 2, 2}),
                      seen("few", 100, {2023, 2, 3}),     seen("few", 100, {2023, 2, 4}),
                      seen("falling", 300, {2023, 2, 3}), seen("falling", 300, {2023, 2, 4}),
                      seen("falling", 300, {2023, 2, 5}), seen("free", 5, {2023, 2, 3}),
                      seen("free", 5, {2023, 2, 4}),      seen("free", 5, {2023, 2, 5})};
  Observations before = {seen("rising", 300, {2023, 1, 4}),  seen("rising", 300, {2023, 1, 11}),
                         seen("rising", 300, {2023, 1, 18}), seen("few", 100, {2023, 1, 5}),
                         seen("few", 100, {2023, 1, 6}),     seen("few", 100, {2023, 1, 7}),
                         seen("falling", 350, {2023, 1, 5}), seen("falling", 350, {2023, 1, 6}),
                         seen("falling", 350, {2023, 1, 7}), seen("free", 0, {2023, 1, 5}),
                         seen("free", 0, {2023, 1, 6}),      seen("free", 0, {2023, 1, 7})};
  // Tells the three reads apart: no dimension is the universe, the February window is the current
  // period and anything else is the previous one. Each source but the current period names its own
  // currency, which shows below whose currencies reach the answer. The captures are references, so
  // the vectors must outlive the question.
  e.grouping->reply = [&](const GroupedQuery& q) -> AggregateOutcome<Observations> {
    if (q.dimension == D::none) return {{seen("-", 1, {2023, 2, 1})}, {kGBP}};
    if (q.filter.dates == february.dates) return {now, {}};
    return {before, {kUSD}};
  };
  GroupedAnswer answer = e.answer(U::movements, D::payee, S::change, february);

  ASSERT_EQ(e.grouping->asked.size(), 3u);
  EXPECT_EQ(e.grouping->asked[1].filter.dates,
            DateWindow::between(CalendarDate{2023, 1, 4}, CalendarDate{2023, 1, 31}));
  // Rising goes from 300 to 350: 50 * 10000 / 300 = 1666. Falling goes from 350 to 300: -50 *
  // 10000 / 350 = -1428. The evidence count is the smaller of the two periods' counts, hence 0 for
  // "new", absent before, and 2 for "few", which has three earlier observations but two current
  // ones.
  EXPECT_EQ(rowOf(answer, "rising").change, Evidence<std::int64_t>::enough({1666, 3}));
  EXPECT_EQ(rowOf(answer, "falling").change, Evidence<std::int64_t>::enough({-1428, 3}));
  EXPECT_EQ(rowOf(answer, "new").change, Evidence<std::int64_t>::notEnough({0, 3}));
  EXPECT_EQ(rowOf(answer, "few").change, Evidence<std::int64_t>::notEnough({2, 3}));
  // Both periods have three observations here, but the previous median is 0, so the ratio does not
  // exist; that is reported as undefined, not as too little evidence.
  EXPECT_EQ(rowOf(answer, "free").change, Evidence<std::int64_t>::undefined());
  // Largest change first, the rest by name.
  EXPECT_EQ(ids(answer), (std::vector<std::string>{"rising", "falling", "few", "free", "new"}));
  // The previous period's and the universe's unconvertible currencies count.
  EXPECT_EQ(answer.unconvertible, (CurrencyCodeSet{kGBP, kUSD}));
}

TEST(GroupedStatistics, ChangeWithoutAPreviousPeriodIsUndefined) {
  Engine e;
  // Three observations are enough for a median, so the undefined change below comes from the
  // missing period and not from a lack of data.
  e.reply({seen("a", 1, {2023, 1, 1}), seen("a", 1, {2023, 1, 2}), seen("a", 1, {2023, 1, 3})},
          {seen("-", 3, {2023, 1, 1})});
  GroupedAnswer answer = e.answer(U::movements, D::payee, S::change);  // all time
  EXPECT_EQ(answer.rows.at(0).change, Evidence<std::int64_t>::undefined());
  EXPECT_EQ(e.grouping->asked.size(), 2u);  // no previous period read
  // Any other statistic leaves the change undefined without a read either.
  e.grouping->asked.clear();
  // This filter does have a preceding period; the two reads counted below are the grouped one and
  // the universe, so that period was not fetched for a median.
  answer = e.answer(U::movements, D::payee, S::median,
                    TransactionFilter::fromThrough({2023, 1, 1}, {2023, 1, 31}));
  EXPECT_EQ(answer.rows.at(0).change, Evidence<std::int64_t>::undefined());
  EXPECT_EQ(e.grouping->asked.size(), 2u);
}

// Cadence counts the gaps between dates, one fewer than the observations. Row "a" with three dates
// therefore has a median (20) but only 2 of the 3 gaps required, and "b" with two dates has 1.
TEST(GroupedStatistics, RowFiguresNeedThreeObservations) {
  Engine e;
  e.reply({seen("a", 10, {2023, 1, 1}), seen("a", 20, {2023, 1, 8}), seen("a", 30, {2023, 1, 15}),
           seen("b", 10, {2023, 1, 1}), seen("b", 11, {2023, 1, 2})},
          {seen("-", 1, {2023, 1, 1})});
  GroupedAnswer answer = e.answer(U::movements, D::payee, S::total);
  const GroupedRow& a = rowOf(answer, "a");
  const GroupedRow& b = rowOf(answer, "b");
  EXPECT_EQ(a.count(), 3);
  EXPECT_EQ(a.median(), Evidence<Money>::enough({eur(20), 3}));
  EXPECT_EQ(a.cadence(), Evidence<std::int64_t>::notEnough({2, 3}));
  EXPECT_EQ(b.median(), Evidence<Money>::notEnough({2, 3}));
  EXPECT_EQ(b.cadence(), Evidence<std::int64_t>::notEnough({1, 3}));
}

// Coverage is the number of distinct movements with a tag over the number of distinct movements,
// in ten-thousandths. Ten identifiers t0 to t9 and the tagged t0 to t3 give 4 * 10000 / 10 = 4000,
// with 10 as the count.
TEST(GroupedStatistics, TagCoverageCountsDistinctTaggedMovements) {
  Engine e;
  Observations all, tagged;
  for (int i = 0; i < 10; ++i) all.push_back(seen("-", 10, {2023, 1, 1}, "t" + std::to_string(i)));
  // A movement read twice (in two currencies) is one movement.
  all.push_back(seen("-", 5, {2023, 1, 1}, "t9"));
  // Four movements tagged, one of them twice; a tagged id that is no
  // movement (before and after every one) does not count.
  for (const char* t : {"t3", "a", "t0", "t1", "t2", "t3", "zz"})
    tagged.push_back(seen("trip", 10, {2023, 1, 1}, t));
  // The first two branches serve the coverage reads and report pounds; the last one serves the
  // question itself and reports nothing. Any currency in the answer would therefore have leaked
  // from the coverage reads.
  e.grouping->reply = [&](const GroupedQuery& q) -> AggregateOutcome<Observations> {
    if (q.universe == U::movements && q.dimension == D::none) return {all, {kGBP}};
    if (q.universe == U::movements && q.dimension == D::tag && q.statistic == S::total)
      return {tagged, {kGBP}};
    return {tagged, {}};
  };
  GroupedAnswer answer = e.answer(U::tags, D::none, S::count);
  EXPECT_EQ(answer.tagCoverage, (Measured<std::int64_t>{4000, 10}));
  ASSERT_EQ(e.grouping->asked.size(), 3u);
  EXPECT_EQ(e.grouping->asked[1].universe, U::movements);
  EXPECT_EQ(e.grouping->asked[2].statistic, S::total);
  // The coverage reads add no currencies.
  EXPECT_TRUE(answer.unconvertible.empty());

  // The reply captured both vectors by reference, so emptying them makes the next reads return
  // nothing. Coverage is then expected to be absent, not 0.
  all.clear();
  tagged.clear();
  EXPECT_EQ(e.answer(U::movements, D::tag, S::total).tagCoverage, std::nullopt);
}

// A commitment repeating every month without end, with two entries that cancel out: minus the
// amount, then plus the amount. Its annual amount is twelve times the argument, so 2500 becomes
// 30000.
ScheduledTransaction monthly(std::int64_t minor, const CurrencyCode& currency = kEUR) {
  ScheduledTransaction s{
      .id = Uuid::random(),
      .name = "Commitment",
      .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
      .startDate = {2023, 1, 1},
      .template_ = {}};
  s.template_.entries = {
      Entry{Uuid::random(), Uuid::random(), std::nullopt, Money(-minor, currency)},
      Entry{Uuid::random(), Uuid::random(), Uuid::random(), Money(minor, currency)}};
  return s;
}

TEST(GroupedStatistics, CommitmentRowsCarryTheirAnnualAmount) {
  Engine e;
  ScheduledTransaction gym = monthly(2500), rent = monthly(90000), dollars = monthly(999, kUSD);
  // Never stored, so the observation carrying its identifier stands for a commitment that no
  // longer exists: it keeps its row but has no annual amount.
  ScheduledTransaction gone = monthly(100);
  e.schedules->stored = {gym, rent, dollars};
  const std::string g = gym.id.uuidString(), r = rent.id.uuidString(), d = dollars.id.uuidString(),
                    x = gone.id.uuidString();
  e.reply({seen(g, 2500, {2023, 1, 1}), seen(r, 90000, {2023, 1, 1}), seen(x, 1, {2023, 1, 2})},
          {seen("-", 1, {2023, 1, 1})});
  GroupedAnswer answer = e.answer(U::movements, D::commitment, S::annualized);
  // Sorted by annual amount, largest first: 90000 * 12 = 1080000 for the rent, then 30000 for the
  // gym, then the row without one.
  EXPECT_EQ(ids(answer), (std::vector<std::string>{r, g, x}));
  EXPECT_EQ(rowOf(answer, g).annualized, eur(30000));
  EXPECT_EQ(rowOf(answer, x).annualized, std::nullopt);
  // The dollar commitment has no row, yet its currency is listed.
  EXPECT_EQ(answer.unconvertible, CurrencyCodeSet{kUSD});
  EXPECT_EQ(e.schedules->reads, 1);

  // The commitments universe looks the amount up by the outer identifier.
  e.reply({seen(g + "|2023-01", 2500, {2023, 1, 1})}, {seen(g, 2500, {2023, 1, 1})});
  answer = e.answer(U::commitments, D::month, S::total);
  EXPECT_EQ(answer.rows.at(0).annualized, eur(30000));

  // Other groupings read no commitments and carry no annual amount.
  e.reply({seen(g, 2500, {2023, 1, 1})}, {seen("-", 1, {2023, 1, 1})});
  EXPECT_EQ(e.answer(U::movements, D::payee, S::total).rows.at(0).annualized, std::nullopt);
  EXPECT_EQ(e.schedules->reads, 2);
}

TEST(GroupedStatistics, AmountsOutsideTheQueryCurrencyOrRangeFail) {
  Engine e;
  GroupedObservation dollars = seen("a", 10, {2023, 1, 1});
  // Replaces the measured amount while the total stays in euros, so the mismatch has to be noticed
  // on the amount itself. The error names the query currency first.
  dollars.amount = Money(10, kUSD);
  e.reply({dollars}, {dollars});
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] { e.answer(U::movements, D::none, S::total); }),
            MoneyError(MoneyError::CurrencyMismatch{kEUR, kUSD}));

  // Each amount fits in 64 bits but their sum exceeds the maximum by 1, so the addition has to
  // fail instead of wrapping around.
  const Observations beyond = {seen("a", kInt64Max, {2023, 1, 1}), seen("a", 1, {2023, 1, 2})};
  e.reply(beyond, beyond);
  auto overflow =
      testing::thrownFailure<MoneyError>([&] { e.answer(U::movements, D::none, S::total); });
  ASSERT_TRUE(overflow.has_value());
  EXPECT_TRUE(std::holds_alternative<MoneyError::AmountOutOfBounds>(overflow->errorCase()));

  // The monthly amount fits, but twelve times it does not. The observation is just 1, so the
  // failure can come only from the annual amount, which is worked out even though the question
  // asks for the total.
  ScheduledTransaction huge = monthly(kInt64Max / 2);
  e.schedules->stored = {huge};
  e.reply({seen(huge.id.uuidString(), 1, {2023, 1, 1})}, {seen("-", 1, {2023, 1, 1})});
  overflow =
      testing::thrownFailure<MoneyError>([&] { e.answer(U::movements, D::commitment, S::total); });
  ASSERT_TRUE(overflow.has_value());
  EXPECT_TRUE(std::holds_alternative<MoneyError::AmountOutOfBounds>(overflow->errorCase()));
}

// The grouped read succeeds and the universe read throws. The exception must reach the caller;
// rows without a universe total are not an acceptable answer.
TEST(GroupedStatistics, AFailedReadFailsTheAnswer) {
  Engine e;
  e.grouping->reply = [](const GroupedQuery& q) -> AggregateOutcome<Observations> {
    if (q.dimension == D::none) throw std::runtime_error("disk");
    return {{seen("a", 1, {2023, 1, 1})}, {}};
  };
  EXPECT_THROW(e.answer(U::movements, D::payee, S::total), std::runtime_error);
}

// Reads its observations; its gathered read with the previous period finds
// the storage busy.
class BusyGathering final : public GroupingRepository {
 public:
  // Succeeds on purpose: if the engine fell back to separate reads after the busy error, it would
  // produce an answer and the test would notice.
  AggregateOutcome<Observations> observations(const GroupedQuery&) override {
    return {{seen("a", 1, {2023, 2, 1})}, {}};
  }
  std::optional<GatheredChange> gatheredWithPrevious(const GroupedQuery&,
                                                     const GroupedQuery&) override {
    throw CofferDBError(CofferDBError::Busy{});
  }
};

// A gathered read tried before its turn that finds the storage busy fails
// the answer rather than being read around.
TEST(GroupedStatistics, AStorageFailureOfAGatheredReadFailsTheAnswer) {
  // Built directly because the Engine fixture is tied to FakeGrouping, which does not override the
  // gathered read.
  GroupedStatistics engine{std::make_shared<BusyGathering>(), std::make_shared<FakeSchedules>()};
  // Both the change statistic and a bounded date window are needed here, since without either
  // there is no previous period to gather.
  const GroupedQuery query{
      U::movements, TransactionFilter::fromThrough({2023, 2, 1}, {2023, 2, 28}),
      D::category,  S::change,
      kEUR,         {2023, 3, 15}};
  EXPECT_EQ(testing::thrownFailure<CofferDBError>([&] { engine.answer(query); }),
            CofferDBError(CofferDBError::Busy{}));
}

}  // namespace
}  // namespace grouped_statistics_test
}  // namespace coffer
