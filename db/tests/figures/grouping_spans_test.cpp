#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/money/exchange_rate.h"
#include "core/tests/support/failure_test_support.h"
#include "db/access/coffer_db_error.h"
#include "db/access/database_pool.h"
#include "db/access/engine_failure.h"
#include "db/cipher/cipher_key.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/keys/database_key.h"
#include "db/records/reference_records.h"
#include "db/tests/figures/grouping_repository_fixture.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace grouping_spans_test {
namespace {

using grouping_test::comparable;
using grouping_test::eur;
using grouping_test::gatheredByHand;
using grouping_test::GroupingRepositoryTest;
using grouping_test::kEUR;
using grouping_test::key;
using grouping_test::question;
using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;
using testing::SeedLine;
using D = GroupDimension;
using S = GroupStatistic;
using U = StatisticsUniverse;

// The groups as the engine adds up the observations, by identifier.
std::vector<GroupedSpan> spansOf(const std::vector<GroupedObservation>& observations) {
  std::map<std::string, GroupedSpan> groups;
  for (const GroupedObservation& o : observations) {
    auto [found, isNew] =
        groups.try_emplace(o.key.id, GroupedSpan{o.key, {o.total, 0}, o.date, o.date});
    GroupedSpan& g = found->second;
    if (!isNew) g.total.value = g.total.value.adding(o.total);
    g.total.n += 1;
    g.first = std::min(g.first, o.date);
    g.last = std::max(g.last, o.date);
  }
  std::vector<GroupedSpan> spans;
  for (auto& [id, span] : groups) spans.push_back(span);
  return spans;
}

std::vector<GroupedSpan> byID(std::vector<GroupedSpan> spans) {
  std::sort(spans.begin(), spans.end(),
            [](const auto& a, const auto& b) { return a.key.id < b.key.id; });
  return spans;
}

TEST_F(GroupingRepositoryTest, SpansAddUpWhatTheObservationsGive) {
  // A second shop visit on the split's day; two dollar amounts whose sum
  // converts to less than their converted amounts (333 × 0.90 = 299.7
  // each); the query's currency stored in lower case.
  spend(a, {2025, 3, 3}, {{food.id, 250}}, shop);
  spend(u, {2025, 3, 31}, {{food.id, 333}}, shop);
  spend(u, {2025, 4, 1}, {{food.id, 333}});
  const LedgerTransaction lower = spend(a, {2025, 5, 9}, {{rent.id, 40}}, shop);
  space.write([&](Connection& db) {
    db.prepare("UPDATE entry SET currency = 'eur' WHERE transactionId = ?")
        .bindAll(id(lower))
        .run();
  });
  // A later dollar rate, and two dollar amounts on its next day whose
  // conversions add up to less than their sum converts to (333 × 0.80 =
  // 266.4 each), beside one without payee.
  space.write([&](Connection& db) {
    ExchangeRateRecord::fromRate(
        FXRate(Uuid::random(), CurrencyCode("USD"), kEUR, 80, 2, {2025, 6, 1}), testing::seedTime())
        .insert(db);
  });
  spend(u, {2025, 6, 2}, {{food.id, 333}}, shop);
  spend(u, {2025, 6, 2}, {{food.id, 333}}, shop);
  spend(u, {2025, 6, 2}, {{rent.id, 10}});

  const std::vector<DateWindow> windows = {
      DateWindow::allTime(),
      DateWindow::between(CalendarDate{2025, 3, 4}, CalendarDate{2025, 4, 1}),
      DateWindow::between(std::nullopt, CalendarDate{2025, 3, 31}), DateWindow::lastMonths(2)};
  for (D dimension : {D::payee, D::month, D::none}) {
    for (std::size_t w = 0; w < windows.size(); ++w) {
      GroupedQuery query = question(U::movements, dimension);
      query.filter.dates = windows[w];
      SCOPED_TRACE(std::string(toText(dimension)) + " window " + std::to_string(w));
      const auto spans = grouping.spans(query);
      ASSERT_TRUE(spans.has_value());
      const auto observed = grouping.observations(query);
      EXPECT_EQ(byID(spans->value), spansOf(observed.value));
      EXPECT_EQ(spans->unconvertible, observed.unconvertible);
    }
  }
  GroupedQuery shopOnly = question(U::movements, D::payee);
  shopOnly.filter.payeeIDs = {shop};
  const auto spans = grouping.spans(shopOnly);
  ASSERT_TRUE(spans.has_value());
  // 1500 and 250 on 3 March, 300 for the 333 dollars, 1800 for the 2000
  // dollars of April, 40 in lower case, 266 twice in June; the trashed 999
  // never counts.
  EXPECT_EQ(spans->value,
            (std::vector<GroupedSpan>{
                {key(shop.uuidString(), "Shop"), {eur(4422), 7}, {2025, 3, 3}, {2025, 6, 2}}}));
}

TEST_F(GroupingRepositoryTest, SpansLeaveTheUnusualToTheObservations) {
  EXPECT_EQ(grouping.spans(question(U::movements, D::category)), std::nullopt);
  EXPECT_EQ(grouping.spans(question(U::payees, D::month)), std::nullopt);
  EXPECT_EQ(grouping.spans(question(U::lines, D::payee)), std::nullopt);
  EXPECT_THROW(grouping.spans(question(U::commitments, D::category)), GroupingError);

  // A date out of its stored form sorts wrongly as text.
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET date = '2025-3-6' WHERE id = ?")
        .bindAll(id(posted))
        .run();
  });
  EXPECT_EQ(grouping.spans(question(U::movements, D::payee)), std::nullopt);
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET date = '2025-03-06' WHERE id = ?")
        .bindAll(id(posted))
        .run();
  });
  ASSERT_TRUE(grouping.spans(question(U::movements, D::payee)).has_value());

  // Sums that could leave the 64-bit range, one observation at a time.
  const std::int64_t half = std::numeric_limits<std::int64_t>::max() / 2;
  spend(a, {2025, 5, 1}, {{food.id, half}}, shop);
  spend(a, {2025, 5, 2}, {{food.id, half}}, shop);
  EXPECT_EQ(grouping.spans(question(U::movements, D::payee)), std::nullopt);
}

// A query with no clause but its dates adds up the transactions and their
// entries read side by side; one with a clause that keeps everything (every
// status) goes through the grouped statement. Both give the same spans in
// the same order, the same counts, and fail alike, over several payees and none, currencies
// within one transaction, the query's code in lower case, a currency
// without rate, valuations and the trash. Short periods are read by date
// either way; long ones, bounded or not, read everything.
TEST_F(GroupingRepositoryTest, SpansReadSideBySideAgreeWithTheStatement) {
  const Uuid cafe = Uuid::random();
  space.write([&](Connection& db) { testing::seedPayee(db, Payee{.id = cafe, .name = "Cafe"}); });
  spend(a, {2025, 3, 3}, {{food.id, 250}, {value.id, 90}}, cafe);
  spend(u, {2025, 3, 31}, {{food.id, 333}}, cafe);
  spend(g, {2025, 2, 1}, {{food.id, 12}}, cafe);
  const LedgerTransaction mixed = spend(a, {2025, 5, 9}, {{rent.id, 40}, {food.id, 7}}, cafe);
  spend(a, {2024, 12, 30}, {{food.id, 60}}, shop);
  const LedgerTransaction early = spend(a, {2020, 6, 1}, {{food.id, 5}}, cafe);
  space.write([&](Connection& db) {
    db.prepare("UPDATE entry SET currency = 'eur' WHERE transactionId = ? AND amountMinor = 40")
        .bindAll(id(mixed))
        .run();
    db.prepare("UPDATE entry SET currency = 'USD' WHERE transactionId = ? AND amountMinor = 7")
        .bindAll(id(mixed))
        .run();
  });

  auto statementOf = [](GroupedQuery q) {
    q.filter.statuses = {transactionStatusAllCases.begin(), transactionStatusAllCases.end()};
    return q;
  };
  const std::vector<DateWindow> windows = {
      DateWindow::allTime(),
      DateWindow::between(CalendarDate{2025, 3, 3}, CalendarDate{2025, 4, 1}),
      DateWindow::between(std::nullopt, CalendarDate{2025, 3, 31}), DateWindow::lastMonths(2),
      DateWindow::between(CalendarDate{2030, 1, 1}, std::nullopt),
      // Long enough to read everything, with bounds that leave some out.
      DateWindow::between(CalendarDate{2021, 1, 1}, CalendarDate{2025, 3, 31}),
      DateWindow::between(CalendarDate{2020, 6, 2}, std::nullopt)};
  // The count, or how it failed.
  auto counted = [&](const GroupedQuery& q) {
    std::optional<std::int64_t> n;
    auto failure = testing::thrownFailure<CofferDBError>([&] { n = grouping.count(q); });
    return std::pair(n, failure);
  };
  auto agree = [&] {
    for (D dimension : {D::payee, D::month, D::none}) {
      for (std::size_t w = 0; w < windows.size(); ++w) {
        SCOPED_TRACE(std::string(toText(dimension)) + " window " + std::to_string(w));
        GroupedQuery query = question(U::movements, dimension);
        query.filter.dates = windows[w];
        EXPECT_EQ(grouping.spans(query), grouping.spans(statementOf(query)));
        if (dimension == D::none) {
          EXPECT_EQ(counted(query), counted(statementOf(query)));
          std::optional<std::pair<std::int64_t, std::int64_t>> both;
          const auto failure = testing::thrownFailure<CofferDBError>(
              [&] { both = grouping.countAndCovered(query); });
          GroupedQuery covered = statementOf(query);
          covered.filter.lineCoverage = LineCoverage::hasLines;
          EXPECT_EQ(std::pair(both ? std::optional(both->first) : std::nullopt, failure),
                    counted(statementOf(query)));
          if (both) {
            EXPECT_EQ(both->second, counted(covered).first);
          }
          for (LineCoverage coverage : lineCoverageAllCases) {
            query.filter.lineCoverage = coverage;
            EXPECT_EQ(counted(query), counted(statementOf(query)));
          }
        }
      }
    }
  };
  agree();
  // Product lines too: read once with their transactions and products
  // found in code, or joined in the statement.
  line(mixed, {milk, "MILK", 1000, {}, 90});
  line(early, {milk, "MILK 2020", 1000, {}, 80});
  line(mixed, {{}, "LOOSE", 1000, {}, 30, "USD"});
  for (S statistic : {S::median, S::maximum})
    for (const DateWindow& window : windows) {
      GroupedQuery q = question(U::lines, D::product, statistic);
      q.filter.dates = window;
      const auto fast = grouping.observationSpans(q);
      const auto joined = grouping.observationSpans(statementOf(q));
      EXPECT_EQ(fast.value, joined.value);
      EXPECT_EQ(fast.unconvertible, joined.unconvertible);
    }
  const auto all = grouping.spans(question(U::movements, D::payee));
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->value.size(), 3u);
  EXPECT_EQ(all->unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});

  // An amount stored as a real is left to the statement.
  space.write([&](Connection& db) {
    db.prepare("UPDATE entry SET amountMinor = 7.5 WHERE transactionId = ? AND amountMinor = 7")
        .bindAll(id(mixed))
        .run();
  });
  agree();

  // An impossible day (at the end of its month's group only), then a date
  // out of its stored form.
  for (const char* date : {"2025-02-30", "2025-3-6"}) {
    SCOPED_TRACE(date);
    space.write([&](Connection& db) {
      db.prepare("UPDATE ledgerTransaction SET date = ? WHERE id = ?")
          .bindAll(date, id(posted))
          .run();
    });
    agree();
  }
  EXPECT_EQ(grouping.spans(question(U::movements, D::none)), std::nullopt);
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET date = '2025-03-06' WHERE id = ?")
        .bindAll(id(posted))
        .run();
  });

  // One transaction's sum beyond the 64-bit range fails as money out of
  // bounds, read either way.
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  spend(a, {2025, 5, 1}, {{food.id, most}, {rent.id, 1}}, cafe);
  const GroupedQuery byPayee = question(U::movements, D::payee);
  const auto failure = testing::thrownFailure<MoneyError>([&] { grouping.spans(byPayee); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure,
            testing::thrownFailure<MoneyError>([&] { grouping.spans(statementOf(byPayee)); }));
}

TEST_F(GroupingRepositoryTest, ProductLinesReadInStoredOrderComeAsTheStatementGivesThem) {
  // Lines of one day whose ids sort against the order they were written
  // in, two of them alike in their first eight characters; lines in dollars
  // and in a later month; one far back for the long windows.
  const LedgerTransaction early = spend(a, {2020, 6, 1}, {{food.id, 5}});
  line(early, {milk, "MILK 2020", 1000, {}, 80});
  line(dollars, {apples, "APPLES US", 2000, "unit", 300, "USD"});
  line(dollars, {{}, "LOOSE US", 1000, {}, 30, "USD"});
  // A key first met in a later month but read first in stored order.
  const Uuid pears = Uuid::random();
  space.write([&](Connection& db) { testing::seedProduct(db, pears, "Pears"); });
  line(dollars, {pears, "PEARS", 1000, "kilogram", 200, "USD"});
  line(split, {pears, "PEARS", 2000, "kilogram", 300});
  // Prices on a half, which round to the even neighbour: 2 and -2.
  line(split, {pears, "PEARS HALF", 2000, {}, 3});
  line(split, {pears, "PEARS HALF BACK", 2000, {}, -3});
  // Two products first met on one day in two transactions: the one whose
  // id is less holds a line of each, the other a second line of one of
  // them whose id is the least of the day. On another day, a product met
  // there alone in euros and one met only in dollars, whose line has the
  // lesser id.
  const LedgerTransaction morning = spend(a, {2025, 2, 10}, {{food.id, 5}});
  const LedgerTransaction evening = spend(a, {2025, 2, 10}, {{food.id, 6}});
  const LedgerTransaction& first = id(morning) < id(evening) ? morning : evening;
  const LedgerTransaction& second = id(morning) < id(evening) ? evening : morning;
  const LedgerTransaction market = spend(a, {2025, 2, 12}, {{food.id, 7}});
  const Uuid figs = Uuid::random(), kiwis = Uuid::random(), plums = Uuid::random(),
             dates = Uuid::random();
  space.write([&](Connection& db) {
    testing::seedProduct(db, figs, "Figs");
    testing::seedProduct(db, kiwis, "Kiwis");
    testing::seedProduct(db, plums, "Plums");
    testing::seedProduct(db, dates, "Dates");
  });
  const std::string kiwiLine = line(first, {kiwis, "KIWIS", 1000, {}, 95});
  const std::string figLine = line(first, {figs, "FIGS", 1000, {}, 90});
  const std::string lateFigLine = line(second, {figs, "FIGS", 1000, {}, 91});
  const std::string plumLine = line(market, {plums, "PLUMS", 1000, {}, 60});
  const std::string dateLine = line(market, {dates, "DATES", 1000, {}, 70, "USD"});
  space.write([&](Connection& db) {
    auto rename = [&](const std::string& from, const char* to) {
      db.prepare("UPDATE receiptLineItem SET id = ? WHERE id = ?").bindAll(to, from).run();
    };
    rename(lineKilos, "AAAAAAAA-0000-4000-8000-000000000002");
    rename(lineThree, "AAAAAAAA-0000-4000-8000-000000000001");
    rename(lineOne, "00000000-0000-4000-8000-000000000009");
    rename(kiwiLine, "BBBBBBBB-0000-4000-8000-000000000002");
    rename(figLine, "BBBBBBBB-0000-4000-8000-000000000003");
    rename(lateFigLine, "BBBBBBBB-0000-4000-8000-000000000001");
    rename(plumLine, "CCCCCCCC-0000-4000-8000-000000000002");
    rename(dateLine, "CCCCCCCC-0000-4000-8000-000000000001");
  });
  // Any status is every transaction, but no longer a plain filter.
  auto statementOf = [](GroupedQuery q) {
    q.filter.statuses = {transactionStatusAllCases.begin(), transactionStatusAllCases.end()};
    return q;
  };
  // Long windows read the line table in stored order; a short one, holding
  // the dollar lines but not the first, reads its transactions by date.
  const std::vector<DateWindow> windows = {
      DateWindow::allTime(),
      DateWindow::between(CalendarDate{2021, 1, 1}, CalendarDate{2025, 3, 31}),
      DateWindow::between(CalendarDate{2020, 6, 2}, std::nullopt),
      DateWindow::between(CalendarDate{2025, 2, 1}, CalendarDate{2025, 4, 3})};
  auto agree = [&](bool plain) {
    for (S statistic : {S::minimum, S::maximum})
      for (std::size_t w = 0; w < windows.size(); ++w) {
        SCOPED_TRACE(std::string(toText(statistic)) + " window " + std::to_string(w));
        GroupedQuery q = question(U::lines, D::product, statistic);
        q.filter.dates = windows[w];
        GroupedQuery whole = statementOf(q);
        whole.dimension = D::none;
        whole.statistic = S::total;
        using Failure = std::optional<CofferDBError>;
        std::optional<AggregateOutcome<std::vector<GroupedObservation>>> read, joined, universe;
        const Failure failure =
            testing::thrownFailure<CofferDBError>([&] { read = grouping.observations(q); });
        EXPECT_EQ(failure, testing::thrownFailure<CofferDBError>(
                               [&] { joined = grouping.observations(statementOf(q)); }));
        testing::thrownFailure<CofferDBError>([&] { universe = grouping.observations(whole); });
        const std::optional<ObservationsWithUniverse> both = grouping.observationsWithUniverse(q);
        ASSERT_EQ(both.has_value(), plain);
        const std::optional<GatheredObservations> gathered = grouping.gatheredWithUniverse(q);
        ASSERT_EQ(gathered.has_value(), plain);
        ASSERT_EQ(read.has_value(), joined.has_value());
        if (!read) continue;
        EXPECT_GE(read->value.size(), 5u);
        EXPECT_EQ(read->value, joined->value);
        EXPECT_EQ(read->unconvertible, joined->unconvertible);
        if (!both) continue;
        EXPECT_EQ(both->observations.value, joined->value);
        EXPECT_EQ(both->observations.unconvertible, joined->unconvertible);
        EXPECT_EQ(both->universe.value, universe->value);
        EXPECT_EQ(both->universe.unconvertible, universe->unconvertible);
        if (gathered) {
          EXPECT_EQ(comparable(*gathered), comparable(gatheredByHand(*joined, *universe)));
        }
      }
  };
  agree(true);

  // A date that does not read, or a quantity not above zero, is left to the
  // statement, which fails on it.
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET date = '2025-02-30' WHERE id = ?")
        .bindAll(id(dollars))
        .run();
  });
  agree(false);
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET date = '2025-04-01' WHERE id = ?")
        .bindAll(id(dollars))
        .run();
    db.exec("PRAGMA ignore_check_constraints = ON");
    db.prepare("UPDATE receiptLineItem SET quantityMilli = 0 WHERE id = ?")
        .bindAll(lineLoose)
        .run();
    db.exec("PRAGMA ignore_check_constraints = OFF");
  });
  agree(false);

  // A dollar rate that does not read, dated within the euro lines' days but
  // a year before the first dollar line: the gathered read loads the rates
  // the ordered read loads, and fails alike.
  space.write([&](Connection& db) {
    db.exec("PRAGMA ignore_check_constraints = ON");
    db.prepare("UPDATE receiptLineItem SET quantityMilli = 1000 WHERE id = ?")
        .bindAll(lineLoose)
        .run();
    db.exec("PRAGMA ignore_check_constraints = OFF");
    ExchangeRateRecord::fromRate(
        FXRate(Uuid::random(), CurrencyCode("USD"), kEUR, 90, 2, {2022, 1, 1}), testing::seedTime())
        .insert(db);
    db.exec("UPDATE exchangeRate SET rateMinor = 'many' WHERE date LIKE '2022%'");
  });
  const GroupedQuery allTime = question(U::lines, D::product, S::minimum);
  const auto failure =
      testing::thrownFailure<CofferDBError>([&] { grouping.gatheredWithUniverse(allTime); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure, testing::thrownFailure<CofferDBError>(
                         [&] { grouping.observations(statementOf(allTime)); }));
}

// What observationSpans() must give: the observations grouped by key in the order the
// keys first appear, each group stably sorted by date.
std::vector<ObservationSpan> spansByHand(const std::vector<GroupedObservation>& observations) {
  std::vector<std::vector<GroupedObservation>> groups;
  for (const GroupedObservation& o : observations) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.front().key.id == o.key.id; });
    if (group == groups.end())
      groups.push_back({o});
    else
      group->push_back(o);
  }
  std::vector<ObservationSpan> spans;
  for (auto& group : groups) {
    std::stable_sort(group.begin(), group.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });
    const bool sameUnit = std::all_of(group.begin(), group.end(),
                                      [&](const auto& o) { return o.unit == group.front().unit; });
    spans.push_back(
        {group.front(), group.back(), static_cast<std::int64_t>(group.size()), sameUnit});
  }
  return spans;
}

TEST_F(GroupingRepositoryTest, SpansAndCountsAgreeWithTheObservations) {
  // Two milk lines of one day whose ids sort against the order they were
  // written in, a third on a later day in pounds (no rate) and a fourth on
  // the same later day, so the earliest and latest are decided by line id.
  space.write([&](Connection& db) {
    auto rename = [&](const std::string& from, const std::string& to) {
      db.prepare("UPDATE receiptLineItem SET id = ? WHERE id = ?").bindAll(to, from).run();
    };
    rename(lineKilos, "FFFFFFFF-0000-4000-8000-000000000001");
    rename(lineFraction, "00000000-0000-4000-8000-000000000001");
  });
  const LedgerTransaction later = spend(a, {2025, 4, 1}, {{food.id, 700}});
  line(later, {milk, "MILK B", 1000, {}, 350});
  line(later, {milk, "MILK A", 2000, "kilogram", 350});
  line(later, {apples, "APPLE", 1000, "unit", 500, "GBP"});

  std::vector<GroupedQuery> queries;
  for (U universe : {U::lines, U::products, U::movements})
    for (D dimension : {D::none, D::product, D::category, D::month})
      for (S statistic : {S::median, S::maximum}) {
        GroupedQuery q = question(universe, dimension, statistic);
        if (q.isValid()) queries.push_back(q);
      }
  GroupedQuery march = question(U::lines, D::product, S::median);
  march.filter = TransactionFilter::fromThrough({2025, 3, 1}, {2025, 3, 31});
  queries.push_back(march);
  for (const GroupedQuery& q : queries) {
    SCOPED_TRACE(std::string(toText(q.universe)) + " " + std::string(toText(q.dimension)) + " " +
                 std::string(toText(q.statistic)));
    const auto observed = grouping.observations(q);
    const auto spans = grouping.observationSpans(q);
    EXPECT_EQ(spans.value, spansByHand(observed.value));
    EXPECT_EQ(spans.unconvertible, observed.unconvertible);
  }

  for (U universe : statisticsUniverseAllCases)
    for (bool scannedOnly : {false, true}) {
      SCOPED_TRACE(std::string(toText(universe)) + (scannedOnly ? " with lines" : ""));
      GroupedQuery q = question(universe, D::none);
      if (scannedOnly) q.filter.lineCoverage = LineCoverage::hasLines;
      EXPECT_EQ(grouping.count(q),
                static_cast<std::int64_t>(grouping.observations(q).value.size()));
    }
}

TEST_F(GroupingRepositoryTest, SpansAndCountsFailAsTheObservationsDo) {
  EXPECT_THROW(grouping.count(question(U::commitments, D::category)), GroupingError);
  EXPECT_THROW(grouping.observationSpans(question(U::commitments, D::category)), GroupingError);

  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET date = '2025-02-30' WHERE id = ?")
        .bindAll(id(split))
        .run();
  });
  const CofferDBError date(CofferDBError::CorruptRow{"ledgerTransaction", "2025-02-30", "date"});
  EXPECT_EQ(testing::thrownFailure<CofferDBError>(
                [&] { grouping.count(question(U::movements, D::none)); }),
            date);
  EXPECT_EQ(testing::thrownFailure<CofferDBError>(
                [&] { grouping.observationSpans(question(U::lines, D::product)); }),
            date);
}

TEST(NumberedProductsTest, TheFlatLookUpFindsWhatTheMapFinds) {
  // Many ids alike in their first, middle or last eight bytes, short and
  // empty ones, and texts that differ from a stored id in one byte or its
  // length.
  std::vector<std::string> ids = {"", "a", "ab", "abcdefgh", "abcdefghi"};
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(1000 + i);
    ids.push_back("00000000-0000-4000-8000-00000000" + n);
    ids.push_back(n + "0000-0000-4000-8000-000000000000");
    ids.push_back("00000000-0000-" + n + "-8000-000000000000");
  }
  testing::TestSpace space{64};
  space.write([&](Connection& db) {
    for (const std::string& id : ids)
      db.prepare("INSERT INTO product (id, name, createdAt, updatedAt) VALUES (?, ?, ?, ?)")
          .bindAll(id, "Product " + id, "2025-01-01 00:00:00.000", "2025-01-01 00:00:00.000")
          .run();
  });
  space.read([&](Connection& db) {
    const detail::NumberedProducts products(db);
    ASSERT_EQ(products.numberOf.size(), ids.size());
    for (const std::string& id : ids) {
      EXPECT_EQ(products.find(id), products.numberOf.at(id)) << id;
      for (const std::string& other : {id + "x", id + std::string(1, '\0')})
        EXPECT_EQ(products.find(other), std::nullopt) << other;
      if (!id.empty()) {
        std::string changed = id;
        changed.back() = '~';
        EXPECT_EQ(products.find(changed), std::nullopt) << changed;
        EXPECT_EQ(products.find(id.substr(0, id.size() - 1)).has_value(),
                  products.numberOf.contains(id.substr(0, id.size() - 1)));
      }
    }
  });
}

}  // namespace
}  // namespace grouping_spans_test
}  // namespace coffer
