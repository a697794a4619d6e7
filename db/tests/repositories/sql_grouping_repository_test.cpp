#include "db/repositories/sql_grouping_repository.h"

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
#include "db/access/sqlite_error.h"
#include "db/cipher/cipher_key.h"
#include "db/keys/database_key.h"
#include "db/records/reference_records.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;
using testing::SeedLine;
using D = GroupDimension;
using S = GroupStatistic;
using U = StatisticsUniverse;

const CurrencyCode kEUR("EUR");
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

GroupedQuery question(U universe, D dimension, S statistic = S::total) {
  return GroupedQuery{universe, {}, dimension, statistic, kEUR, {2025, 6, 15}};
}

// Rows of one (date, observation) come in no fixed order; everything else
// must already be in date, then observation order.
std::vector<GroupedObservation> comparable(std::vector<GroupedObservation> list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    const auto& a = list[i - 1];
    const auto& b = list[i];
    EXPECT_LE(std::tie(a.date, a.observation), std::tie(b.date, b.observation)) << "out of order";
  }
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return std::tie(a.date, a.observation, a.key.id) < std::tie(b.date, b.observation, b.key.id);
  });
  return list;
}

GroupKey key(std::string id, std::optional<std::string> label = std::nullopt) {
  GroupKey k;
  k.id = std::move(id);
  k.label = std::move(label);
  if (!k.label) k.token = k.id;
  return k;
}

// A small ledger in a real encrypted file: euros, dollars at 0.90 and
// pounds without a rate; one split purchase with receipt lines, an income,
// a transfer, a posting from a commitment, a valuation and a trashed one.
class GroupingRepositoryTest : public ::testing::Test {
 protected:
  testing::TestSpace space{62};
  SqlGroupingRepository grouping{space.database};
  Account a = makeAccount("Current");
  Account b = makeAccount("Savings");
  Account u = makeAccount("Dollars", "USD");
  Account g = makeAccount("Pounds", "GBP");
  Category food = makeCategory("Food");
  Category rent = makeCategory("Rent");
  Category salary = makeCategory("Salary", CategoryKind::income);
  Category value = makeCategory("Value", CategoryKind::valuation);
  Uuid shop = Uuid::random(), trip = Uuid::random(), gym = Uuid::random(), milk = Uuid::random(),
       apples = Uuid::random();
  LedgerTransaction split, pay, posted, dollars, pounds;
  std::string lineKilos, lineThree, lineOne, lineLoose, lineFraction, lineDollars;

  LedgerTransaction spend(const Account& account, CalendarDate date,
                          std::vector<std::pair<Uuid, std::int64_t>> parts,
                          std::optional<Uuid> payee = std::nullopt,
                          testing::TransactionSeed seed = {}) {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = date;
    t.payeeID = payee;
    const char* currency = account.currency.code().c_str();
    for (const auto& [category, minor] : parts) {
      t.entries.push_back(makeEntry(account.id, -minor, currency));
      t.entries.push_back(makeEntry(account.id, minor, currency, category));
    }
    space.write([&](Connection& db) { testing::seedTransaction(db, t, seed); });
    return t;
  }

  std::string line(const LedgerTransaction& t, const SeedLine& seed) {
    return space.write([&](Connection& db) {
      return testing::seedReceiptLine(db, t.id, food.id, seed).uuidString();
    });
  }

  void SetUp() override {
    food.colorIndex = 3;
    food.symbolName = "cart";
    space.write([&](Connection& db) {
      for (const Account* account : {&a, &b, &u, &g}) testing::seedAccount(db, *account);
      for (const Category* category : {&food, &rent, &salary, &value})
        testing::seedCategory(db, *category);
      testing::seedPayee(db, Payee{.id = shop, .name = "Shop"});
      testing::seedSchedule(db, gym, "Gym");
      testing::seedProduct(db, milk, "Milk");
      testing::seedProduct(db, apples, "Apples");
      db.prepare("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES (?, 'Trip', ?, ?)")
          .bindAll(trip.uuidString(), "2025-01-01 00:00:00.000", "2025-01-01 00:00:00.000")
          .run();
      ExchangeRateRecord::fromRate(
          FXRate(Uuid::random(), CurrencyCode("USD"), kEUR, 90, 2, {2025, 1, 1}),
          testing::seedTime())
          .insert(db);
    });
    split = spend(a, {2025, 3, 3}, {{food.id, 1000}, {rent.id, 500}}, shop);
    pay = spend(a, {2025, 3, 4}, {{salary.id, -200000}});
    space.write([&](Connection& db) {
      testing::seedTransaction(db, testing::makeTransfer(a.id, b.id, 700, {2025, 3, 5}));
      db.prepare("INSERT INTO transactionTag (transactionId, tagId) VALUES (?, ?)")
          .bindAll(split.id.uuidString(), trip.uuidString())
          .run();
    });
    posted = spend(a, {2025, 3, 6}, {{food.id, 300}}, std::nullopt, {.schedule = gym});
    dollars = spend(u, {2025, 4, 1}, {{food.id, 2000}}, shop);
    pounds = spend(g, {2025, 4, 2}, {{food.id, 500}});
    spend(a, {2025, 4, 3}, {{value.id, 5000}});
    LedgerTransaction trashed = spend(a, {2025, 4, 4}, {{food.id, 999}}, shop, {.trashed = true});

    lineKilos = line(split, {milk, "MILK", 1500, "kilogram", 600});
    lineThree = line(split, {apples, "APPLES 3", 3000, "unit", 600});
    lineOne = line(split, {apples, "APPLE", 1000, "unit", 450});
    lineLoose = line(split, {{}, "LOOSE", 2000, {}, 800});
    lineFraction = line(split, {milk, "MILK 0.75", 750, {}, 300});
    line(split, {{}, "Coupon", 1000, {}, -150, "EUR", "adjustment"});
    lineDollars = line(dollars, {milk, "MILK US", 1000, "litre", 1000, "USD"});
    line(pounds, {milk, "MILK UK", 1000, "unit", 500, "GBP"});
    line(trashed, {milk, "MILK OLD", 1000, {}, 999});
  }

  std::string id(const LedgerTransaction& t) const { return t.id.uuidString(); }
};

TEST_F(GroupingRepositoryTest, MovementsGroupedByNothing) {
  auto outcome = grouping.observations(question(U::movements, D::none));
  // Transfers and valuations never appear; pounds have no rate.
  const GroupKey all = key("-");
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
  struct Case {
    D dimension;
    std::vector<std::tuple<GroupKey, std::int64_t, const LedgerTransaction*>> expected;
  };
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
  EXPECT_EQ(testing::thrownFailure<CofferDBError>(
                [&] { grouping.observations(question(U::payees, D::month)); }),
            CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", "2025-02-30", "date"}));
}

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

  // One transaction's sum beyond the 64-bit range fails as the engine's
  // sum does.
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  spend(a, {2025, 5, 1}, {{food.id, most}, {rent.id, 1}}, cafe);
  const GroupedQuery byPayee = question(U::movements, D::payee);
  const auto failure = testing::thrownFailure<SQLiteError>([&] { grouping.spans(byPayee); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure,
            testing::thrownFailure<SQLiteError>([&] { grouping.spans(statementOf(byPayee)); }));
}

// What gatheredWithUniverse() must give: the observations by key in the
// order the keys first appear, their sightings sorted here as the engine
// sorts them, and the universe's sum and number.
GatheredObservations gatheredByHand(
    const AggregateOutcome<std::vector<GroupedObservation>>& read,
    const AggregateOutcome<std::vector<GroupedObservation>>& whole) {
  GatheredObservations gathered;
  gathered.groups.unconvertible = read.unconvertible;
  std::map<std::string, std::size_t> at;
  for (const GroupedObservation& o : read.value) {
    auto [found, isNew] = at.try_emplace(o.key.id, gathered.groups.value.size());
    if (isNew) gathered.groups.value.push_back({o.key, {}, 0, o.unit, true});
    ObservationGroup& g = gathered.groups.value[found->second];
    g.sightings.push_back({o.amount, o.date});
    g.total += o.total.minorUnits;
    if (o.unit != g.unit) g.sameUnit = false;
  }
  for (const GroupedObservation& o : whole.value)
    gathered.universe.value.value += o.total.minorUnits;
  gathered.universe.value.n = static_cast<std::int64_t>(whole.value.size());
  gathered.universe.unconvertible = whole.unconvertible;
  return gathered;
}

// The sightings in one order, and a group's unit only where it holds.
GatheredObservations comparable(GatheredObservations gathered) {
  for (ObservationGroup& g : gathered.groups.value) {
    std::sort(g.sightings.begin(), g.sightings.end(), [](const Sighting& a, const Sighting& b) {
      return std::tie(a.date, a.amount.minorUnits) < std::tie(b.date, b.amount.minorUnits);
    });
    if (!g.sameUnit) g.unit.reset();
  }
  return gathered;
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
  space.write([&](Connection& db) {
    auto rename = [&](const std::string& from, const char* to) {
      db.prepare("UPDATE receiptLineItem SET id = ? WHERE id = ?").bindAll(to, from).run();
    };
    rename(lineKilos, "AAAAAAAA-0000-4000-8000-000000000002");
    rename(lineThree, "AAAAAAAA-0000-4000-8000-000000000001");
    rename(lineOne, "00000000-0000-4000-8000-000000000009");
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
        // The dearest item is priced otherwise in its universe.
        ASSERT_EQ(gathered.has_value(), plain && statistic != S::maximum);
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
  auto trace = [](unsigned, void* context, void* statement, void*) -> int {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    auto* p = static_cast<Probe*>(context);
    const auto starts = [&](const char* text) {
      return std::string(sql).find(text) != std::string::npos;
    };
    if (sql != nullptr &&
        (starts(" AS gid") || starts(" AS mid") || starts("FROM payeeMovement WHERE kind = 0")) &&
        ++p->groupings == 2 && p->onSecondGrouping)
      p->onSecondGrouping();
    return 0;
  };
  DatabaseConfiguration configuration;
  configuration.prepare = [&](Connection& connection) {
    AppDatabase::prepareConnection(connection);
    sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_STMT, trace, &probe);
  };
  const CipherKey cipherKey = CipherKey::passphrase(databaseKey.hex);
  AppDatabase database =
      AppDatabase::fromWriter(DatabasePool::open(path, configuration, &cipherKey));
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
  EXPECT_EQ(probe.groupings, 2);
  ASSERT_EQ(outcome.value.size(), 1u);
  EXPECT_EQ(outcome.value[0].observation, first.id.uuidString());
  EXPECT_EQ(outcome.value[0].amount, eur(100));
}

}  // namespace
}  // namespace coffer
