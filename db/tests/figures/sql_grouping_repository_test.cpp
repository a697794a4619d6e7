/*
 * Checks which observations a grouped question draws from the ledger: their keys, converted
 * amounts, dates and units, and the currencies that could not be converted. Most tests ask the
 * shared fixture's ledger one question per universe, dimension or statistic and compare the result
 * with written-out observations. The others cover refused questions, an impossible date and an
 * empty ledger. The last test builds its own encrypted file and uses SQLite's statement trace to
 * commit a write in the middle of a reading, which must still see a single state of the ledger.
 */
#include "db/figures/sql_grouping_repository.h"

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
#include "db/keys/database_key.h"
#include "db/records/reference_records.h"
#include "db/tests/figures/grouping_repository_fixture.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_grouping_repository_test {
namespace {

using grouping_test::comparable;
using grouping_test::eur;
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

TEST_F(GroupingRepositoryTest, MovementsGroupedByNothing) {
  auto outcome = grouping.observations(question(U::movements, D::none));
  // Transfers and valuations never appear; pounds have no rate.
  const GroupKey all = key("-");
  // Comparing the vectors unsorted also fixes the order, here by date. Amounts are in euros after
  // conversion, so the dollar transaction appears as 1800; the pounds one gives no observation and
  // only its currency is reported.
  EXPECT_EQ(outcome.value, (std::vector<GroupedObservation>{
                               {all, eur(1500), eur(1500), {2025, 3, 3}, {}, id(split)},
                               {all, eur(-200000), eur(-200000), {2025, 3, 4}, {}, id(pay)},
                               {all, eur(300), eur(300), {2025, 3, 6}, {}, id(posted)},
                               {all, eur(1800), eur(1800), {2025, 4, 1}, {}, id(dollars)}}));
  EXPECT_EQ(outcome.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});
}

TEST_F(GroupingRepositoryTest, MovementsGroupedByEachDimension) {
  GroupKey foodKey = key(food.id.uuidString(), "Food");
  foodKey.colorIndex = 3;
  foodKey.symbolName = "cart";
  GroupKey rentKey = key(rent.id.uuidString(), "Rent");
  rentKey.colorIndex = 0;
  rentKey.symbolName = "";
  GroupKey salaryKey = key(salary.id.uuidString(), "Salary");
  salaryKey.colorIndex = 0;
  salaryKey.symbolName = "";
  const GroupKey shopKey = key(shop.uuidString(), "Shop");
  const GroupKey current = key(a.id.uuidString(), "Current");
  const GroupKey recurrent = key("recurrent"), oneOff = key("oneOff");
  // An expected row names the key, the amount in minor units and the transaction it comes from.
  // The date and the observation id are taken from that transaction, and amount and total are
  // equal for movements.
  struct Case {
    D dimension;
    std::vector<std::tuple<GroupKey, std::int64_t, const LedgerTransaction*>> expected;
  };
  // By category the split transaction gives two observations, 1000 and 500; by the other
  // dimensions it gives one of 1500, if it appears. A missing payee is gathered under "-", but a
  // transaction without tag or commitment is left out of those two dimensions. Weekdays count from
  // Monday as 1: 3 March 2025 is a Monday, 6 March a Thursday ("4") and 1 April a Tuesday ("2").
  const std::vector<Case> cases = {
      {D::category,
       {{foodKey, 1000, &split},
        {rentKey, 500, &split},
        {salaryKey, -200000, &pay},
        {foodKey, 300, &posted},
        {foodKey, 1800, &dollars}}},
      // Account sides: the outflow counts positive.
      {D::account,
       {{current, 1500, &split},
        {current, -200000, &pay},
        {current, 300, &posted},
        {key(u.id.uuidString(), "Dollars"), 1800, &dollars}}},
      {D::payee,
       {{shopKey, 1500, &split},
        {key("-"), -200000, &pay},
        {key("-"), 300, &posted},
        {shopKey, 1800, &dollars}}},
      {D::tag, {{key(trip.uuidString(), "Trip"), 1500, &split}}},
      {D::commitment, {{key(gym.uuidString(), "Gym"), 300, &posted}}},
      {D::month,
       {{key("2025-03"), 1500, &split},
        {key("2025-03"), -200000, &pay},
        {key("2025-03"), 300, &posted},
        {key("2025-04"), 1800, &dollars}}},
      {D::weekday,
       {{key("1"), 1500, &split},
        {key("2"), -200000, &pay},
        {key("4"), 300, &posted},
        {key("2"), 1800, &dollars}}},
      // No recurrent payees: only the posting from a commitment recurs.
      {D::recurrence,
       {{oneOff, 1500, &split},
        {oneOff, -200000, &pay},
        {recurrent, 300, &posted},
        {oneOff, 1800, &dollars}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(toText(c.dimension)));
    std::vector<GroupedObservation> expected;
    for (const auto& [k, minor, t] : c.expected)
      expected.push_back({k, eur(minor), eur(minor), t->date, {}, id(*t)});
    auto outcome = grouping.observations(question(U::movements, c.dimension));
    EXPECT_EQ(comparable(outcome.value), comparable(expected));
    // Only the pounds transaction, which has neither tag nor commitment, has no rate.
    const bool pounds = c.dimension != D::tag && c.dimension != D::commitment;
    EXPECT_EQ(outcome.unconvertible,
              pounds ? CurrencyCodeSet{CurrencyCode("GBP")} : CurrencyCodeSet{});
  }

  GroupedQuery byRecurrence = question(U::movements, D::recurrence);
  // The list decides what counts as recurrent and does not narrow the question: all four
  // transactions still appear. The split and the dollars turn recurrent through their payee, the
  // posting already was through its commitment, and the salary, without a payee, stays one-off.
  byRecurrence.filter.recurrentPayeeIDs = {shop};
  std::vector<std::string> classes;
  for (const auto& o : grouping.observations(byRecurrence).value) classes.push_back(o.key.id);
  EXPECT_EQ(classes, (std::vector<std::string>{"recurrent", "oneOff", "recurrent", "recurrent"}));
}

TEST_F(GroupingRepositoryTest, LinesArePricedPerUnitOrPerItem) {
  const std::optional<PackageUnit> none, kilogram = PackageUnit::kilogram,
                                         litre = PackageUnit::litre;
  struct Case {
    S statistic;
    // line, price, total, unit
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::optional<PackageUnit>>>
        expected;
  };
  // The price is the total divided by the quantity, and the total is the same under both
  // statistics. 600 at 400 a kilogram means 1.5 kilograms, and 300 at 400 means 0.75. Under the
  // maximum these two lose their unit and count as whole lines, 600 and 300, while three pieces
  // for 600 stay at 200 each.
  const std::vector<Case> cases = {
      {S::total,
       {{lineKilos, 400, 600, kilogram},
        {lineThree, 200, 600, none},
        {lineOne, 450, 450, none},
        {lineLoose, 400, 800, none},
        {lineFraction, 400, 300, kilogram},
        {lineDollars, 900, 900, litre}}},
      // The dearest item: per piece for whole counts, else the whole line.
      {S::maximum,
       {{lineKilos, 600, 600, none},
        {lineThree, 200, 600, none},
        {lineOne, 450, 450, none},
        {lineLoose, 400, 800, none},
        {lineFraction, 300, 300, none},
        {lineDollars, 900, 900, none}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(toText(c.statistic)));
    auto outcome = grouping.observations(question(U::lines, D::product, c.statistic));
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::optional<PackageUnit>>>
        found;
    for (const GroupedObservation& o : comparable(outcome.value))
      found.emplace_back(o.observation, o.amount.minorUnits, o.total.minorUnits, o.unit);
    // The copy is needed for sorting, as the case is const. With both sides sorted, the order of
    // lines does not matter, but a missing or repeated line still fails.
    auto expected = c.expected;
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(outcome.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});
  }

  // Grouped by product: the line without product falls into "-".
  for (const GroupedObservation& o : grouping.observations(question(U::lines, D::product)).value) {
    if (o.observation == lineLoose) {
      EXPECT_EQ(o.key, key("-"));
    } else if (o.observation == lineKilos) {
      EXPECT_EQ(o.key, key(milk.uuidString(), "Milk"));
    }
  }
  // Naming quantity units prices the maximum per unit again.
  GroupedQuery perUnit = question(U::lines, D::product, S::maximum);
  perUnit.filter.quantityUnits = {PackageUnit::kilogram};
  for (const GroupedObservation& o : grouping.observations(perUnit).value)
    if (o.observation == lineKilos) {
      EXPECT_EQ(o.unit, kilogram);
    }
}

TEST_F(GroupingRepositoryTest, DerivedUniversesPairTheirTwoGroupings) {
  const std::string s = shop.uuidString();
  // Builds the key of a pair: its id joins the payee's id and the inner id with "|", while the
  // label stays the payee's. A category brings its name as the inner label. A month has none, so
  // its id, such as "2025-03", is also set as the inner token.
  auto within = [&](std::string inner, std::optional<std::string> label) {
    GroupKey k = key(s + "|" + inner, "Shop");
    k.token.reset();
    k.withinID = inner;
    k.withinLabel = label;
    if (!label) k.withinToken = inner;
    return k;
  };
  const GroupKey shopKey = key(s, "Shop");
  // Transactions without payee are no payees' observations.
  auto payees = grouping.observations(question(U::payees, D::none));
  EXPECT_EQ(payees.value, (std::vector<GroupedObservation>{
                              {shopKey, eur(1500), eur(1500), {2025, 3, 3}, {}, id(split)},
                              {shopKey, eur(1800), eur(1800), {2025, 4, 1}, {}, id(dollars)}}));
  EXPECT_EQ(payees.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});

  // By category: each category's share; by month: the whole transaction.
  const std::string f = food.id.uuidString(), r = rent.id.uuidString();
  EXPECT_EQ(comparable(grouping.observations(question(U::payees, D::category)).value),
            comparable({{within(f, "Food"), eur(1000), eur(1000), {2025, 3, 3}, {}, id(split)},
                        {within(r, "Rent"), eur(500), eur(500), {2025, 3, 3}, {}, id(split)},
                        {within(f, "Food"), eur(1800), eur(1800), {2025, 4, 1}, {}, id(dollars)}}));
  EXPECT_EQ(
      grouping.observations(question(U::payees, D::month)).value,
      (std::vector<GroupedObservation>{
          {within("2025-03", std::nullopt), eur(1500), eur(1500), {2025, 3, 3}, {}, id(split)},
          {within("2025-04", std::nullopt), eur(1800), eur(1800), {2025, 4, 1}, {}, id(dollars)}}));

  // Products by payee: the line's own price, lines without product left out.
  std::vector<std::pair<std::string, std::string>> products;
  for (const auto& o : grouping.observations(question(U::products, D::payee)).value)
    products.emplace_back(o.observation, o.key.id);
  std::sort(products.begin(), products.end());
  // The universe comes first in a paired id and the dimension second, so here the product's id
  // stands before the payee's. The loose line has no product and is absent.
  std::vector<std::pair<std::string, std::string>> expected = {
      {lineKilos, milk.uuidString() + "|" + s},
      {lineThree, apples.uuidString() + "|" + s},
      {lineOne, apples.uuidString() + "|" + s},
      {lineFraction, milk.uuidString() + "|" + s},
      {lineDollars, milk.uuidString() + "|" + s}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(products, expected);
}

TEST_F(GroupingRepositoryTest, RefusedQueriesAndUnreadableDates) {
  EXPECT_THROW(grouping.observations(question(U::commitments, D::category)), GroupingError);
  EXPECT_THROW(grouping.observations(question(U::movements, D::none, S::maximum)), GroupingError);

  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET date = '2025-02-30' WHERE id = ?")
        .bindAll(id(posted))
        .run();
  });
  // The date is well formed, but February has no 30th. The posting has no payee and would give no
  // observation here, yet its date still fails the reading instead of being passed over. The error
  // names the table, the stored text and the column.
  EXPECT_EQ(testing::thrownFailure<CofferDBError>(
                [&] { grouping.observations(question(U::payees, D::month)); }),
            CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", "2025-02-30", "date"}));
}

TEST(GroupingEmptyLedgerTest, NothingToObserve) {
  testing::TestSpace space{63};
  SqlGroupingRepository grouping(space.database);
  for (U universe : {U::movements, U::lines, U::payees}) {
    auto outcome = grouping.observations(question(universe, D::month));
    EXPECT_TRUE(outcome.value.empty());
    EXPECT_TRUE(outcome.unconvertible.empty());
  }
}

// A write committed while a derived universe is being read: the reading
// must see the ledger before it or after it, never half of each.
TEST(GroupingSnapshotTest, BothGroupingsOfADerivedUniverseShareOneSnapshot) {
  testing::TempFolder folder;
  const std::string path = folder.file("ledger.sqlite");
  const DatabaseKey databaseKey = DatabaseKey::fromBytes(testing::keyBytes(64));
  const Account account = makeAccount("Current");
  const Category food = makeCategory("Food");
  const Uuid shop = Uuid::random();
  LedgerTransaction first = testing::makeCategorised(account.id, food.id, -100, {2025, 3, 1});
  LedgerTransaction second = testing::makeCategorised(account.id, food.id, -200, {2025, 3, 2});
  first.payeeID = second.payeeID = shop;
  {
    // The scope closes this database before the same file is opened again below with tracing in
    // place.
    AppDatabase setup = AppDatabase::open(path, databaseKey);
    setup.writer().write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedPayee(db, Payee{.id = shop, .name = "Shop"});
      testing::seedTransaction(db, first);
    });
  }

  // Runs `onGrouping` when the reader starts its second grouping statement
  // (the grouped one, the transactions of a grouping summed in code, or
  // the kept movements).
  struct Probe {
    int groupings = 0;
    std::function<void()> onSecondGrouping;
  } probe;
  // SQLite takes a plain function pointer, so this lambda captures nothing and reaches the probe
  // through the context pointer. With SQLITE_TRACE_STMT it is called as a statement starts to run,
  // with that statement as the third argument.
  auto trace = [](unsigned, void* context, void* statement, void*) -> int {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    auto* p = static_cast<Probe*>(context);
    const auto starts = [&](const char* text) {
      return std::string(sql).find(text) != std::string::npos;
    };
    // The null check has to come first, because starts builds a std::string from the text. The
    // count rises only for matching statements, so the action runs once, at exactly the second. An
    // unset action is skipped, since calling an empty std::function would throw.
    if (sql != nullptr &&
        (starts(" AS gid") || starts(" AS mid") || starts("FROM payeeMovement WHERE kind = 0")) &&
        ++p->groupings == 2 && p->onSecondGrouping)
      p->onSecondGrouping();
    return 0;
  };
  DatabaseConfiguration configuration;
  // Supplying a prepare step of its own, the test calls prepareConnection itself before adding the
  // trace. The trace keeps the address of probe, which is declared before the database and so
  // outlives its connections.
  configuration.prepare = [&](Connection& connection) {
    AppDatabase::prepareConnection(connection);
    sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_STMT, trace, &probe);
  };
  // The file was created with databaseKey, so the pool has to be opened with a passphrase made
  // from the same key.
  const CipherKey cipherKey = CipherKey::passphrase(databaseKey.hex);
  AppDatabase database =
      AppDatabase::fromWriter(DatabasePool::open(path, configuration, &cipherKey));
  // This runs inside the trace callback, so the write is finished before the second grouping reads
  // a row. Without a shared snapshot, the first grouping would know only the first transaction and
  // the second grouping only the second one.
  probe.onSecondGrouping = [&] {
    // The first transaction goes to the trash and the second arrives.
    database.writer().write([&](Connection& db) {
      db.prepare("UPDATE ledgerTransaction SET deletedAt = '2025-03-03 00:00:00.000' WHERE id = ?")
          .bindAll(first.id.uuidString())
          .run();
      testing::seedTransaction(db, second);
    });
  };

  auto outcome = SqlGroupingRepository(database).observations(question(U::payees, D::category));
  // This guards the test itself. If the wording of the statements changed so that the trace no
  // longer matched them, the write would not happen and the checks below would pass without
  // proving anything.
  EXPECT_EQ(probe.groupings, 2);
  ASSERT_EQ(outcome.value.size(), 1u);
  // The snapshot dates from before the write, so the reading gives the first transaction with 100.
  // Seeing the later state would give the second one with 200.
  EXPECT_EQ(outcome.value[0].observation, first.id.uuidString());
  EXPECT_EQ(outcome.value[0].amount, eur(100));
}

}  // namespace
}  // namespace sql_grouping_repository_test
}  // namespace coffer
