// The small ledger the grouping repository's tests read, in a real
// encrypted file, and the helpers they share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/money/exchange_rate.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/records/reference_records.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer::grouping_test {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;
using testing::SeedLine;
using D = GroupDimension;
using S = GroupStatistic;
using U = StatisticsUniverse;

inline const CurrencyCode kEUR("EUR");
inline Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// Asks for amounts in euros with an empty filter; callers narrow the result by setting its filter
// afterwards. The last date is a constant, so the query doesn't change with the day the tests run.
inline GroupedQuery question(U universe, D dimension, S statistic = S::total) {
  return GroupedQuery{universe, {}, dimension, statistic, kEUR, {2025, 6, 15}};
}

// Rows of one (date, observation) come in no fixed order; everything else
// must already be in date, then observation order.
inline std::vector<GroupedObservation> comparable(std::vector<GroupedObservation> list) {
  // Checked before the sort below, which would hide a wrong order. Starting at 1 lets an empty or
  // one-row list pass, and a failed expectation doesn't stop the function.
  for (std::size_t i = 1; i < list.size(); ++i) {
    const auto& a = list[i - 1];
    const auto& b = list[i];
    EXPECT_LE(std::tie(a.date, a.observation), std::tie(b.date, b.observation)) << "out of order";
  }
  // Only ties on date and observation are reordered, by key. Rows that share the key as well keep
  // the order they were read in, so a difference there still shows.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return std::tie(a.date, a.observation, a.key.id) < std::tie(b.date, b.observation, b.key.id);
  });
  return list;
}

// What gatheredWithUniverse() must give: the observations by key in the
// order the keys first appear, their sightings sorted here as the engine
// sorts them, and the universe's sum and number.
inline GatheredObservations gatheredByHand(
    const AggregateOutcome<std::vector<GroupedObservation>>& read,
    const AggregateOutcome<std::vector<GroupedObservation>>& whole) {
  GatheredObservations gathered;
  gathered.groups.unconvertible = read.unconvertible;
  // Maps a key's id to its index in the groups, not to a pointer, because growing the vector may
  // move its elements. Keys milk, apples, milk give 0, 1 and 0 again.
  std::map<std::string, std::size_t> at;
  for (const GroupedObservation& o : read.value) {
    auto [found, isNew] = at.try_emplace(o.key.id, gathered.groups.value.size());
    // The first observation of a key sets the group's unit; the total starts at 0 because the
    // lines below add this observation too.
    if (isNew) gathered.groups.value.push_back({o.key, {}, 0, o.unit, true});
    // Taken after the push_back, which could leave an earlier reference dangling.
    ObservationGroup& g = gathered.groups.value[found->second];
    g.sightings.push_back({o.amount, o.date});
    g.total += o.total.minorUnits;
    // Compared with the first unit met; once false it stays false, even if later units match
    // again.
    if (o.unit != g.unit) g.sameUnit = false;
  }
  // Summed from the separate ungrouped read, so the universe does not depend on how the groups
  // were formed.
  for (const GroupedObservation& o : whole.value)
    gathered.universe.value.value += o.total.minorUnits;
  gathered.universe.value.n = static_cast<std::int64_t>(whole.value.size());
  gathered.universe.unconvertible = whole.unconvertible;
  return gathered;
}

// The sightings in one order, and a group's unit only where it holds.
inline GatheredObservations comparable(GatheredObservations gathered) {
  for (ObservationGroup& g : gathered.groups.value) {
    std::sort(g.sightings.begin(), g.sightings.end(), [](const Sighting& a, const Sighting& b) {
      return std::tie(a.date, a.amount.minorUnits) < std::tie(b.date, b.amount.minorUnits);
    });
    // With mixed units the one kept depends on which observation came first, so it is cleared
    // before two results are compared.
    if (!g.sameUnit) g.unit.reset();
  }
  return gathered;
}

inline GroupKey key(std::string id, std::optional<std::string> label = std::nullopt) {
  GroupKey k;
  k.id = std::move(id);
  k.label = std::move(label);
  // Without a label the id also serves as the token. It is read from k.id because the parameter
  // has been moved from.
  if (!k.label) k.token = k.id;
  return k;
}

// A small ledger in a real encrypted file: euros, dollars at 0.90 and
// pounds without a rate; one split purchase with receipt lines, an income,
// a transfer, a posting from a commitment, a valuation and a trashed one.
class GroupingRepositoryTest : public ::testing::Test {
 protected:
  // Must stay above grouping, which is built from its database and has to be destroyed before it.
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
  // Fresh for each test, so no expectation may rely on how these ids sort.
  Uuid shop = Uuid::random(), trip = Uuid::random(), gym = Uuid::random(), milk = Uuid::random(),
       apples = Uuid::random();
  LedgerTransaction split, pay, posted, dollars, pounds;
  std::string lineKilos, lineThree, lineOne, lineLoose, lineFraction, lineDollars;

  // Stores two entries per part, both on the same account: -minor without a category and +minor
  // with it, so each part sums to zero. Food 1000 and rent 500 give -1000, +1000, -500, +500. The
  // returned copy carries the id that later lines and updates refer to.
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

  // Files the line under food whatever its product, and returns the new line's id as text, ready
  // to bind in SQL.
  std::string line(const LedgerTransaction& t, const SeedLine& seed) {
    return space.write([&](Connection& db) {
      return testing::seedReceiptLine(db, t.id, food.id, seed).uuidString();
    });
  }

  void SetUp() override {
    // Set before the categories are seeded below, so that the stored row carries them too.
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
      // 90 with 2 decimals is 0.90, so 2000 dollar cents become 1800 euro cents. It is dated
      // before the first dollar purchase.
      ExchangeRateRecord::fromRate(
          FXRate(Uuid::random(), CurrencyCode("USD"), kEUR, 90, 2, {2025, 1, 1}),
          testing::seedTime())
          .insert(db);
    });
    split = spend(a, {2025, 3, 3}, {{food.id, 1000}, {rent.id, 500}}, shop);
    // A negative part turns the signs round: the account gains 200000 and the salary entry holds
    // -200000.
    pay = spend(a, {2025, 3, 4}, {{salary.id, -200000}});
    // The tag link needs split's id, so it can only be written once split exists.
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
    // Kept in a local only to hang a line on it below; tests recognise it by its amount, 999.
    LedgerTransaction trashed = spend(a, {2025, 4, 4}, {{food.id, 999}}, shop, {.trashed = true});

    // Quantities are in thousandths: 1500 is 1.5 kilograms, so 600 makes 400 per kilogram. The
    // lines on split add up to 2600, not its 1500, so figures for lines and for entries must be
    // worked out separately.
    lineKilos = line(split, {milk, "MILK", 1500, "kilogram", 600});
    lineThree = line(split, {apples, "APPLES 3", 3000, "unit", 600});
    lineOne = line(split, {apples, "APPLE", 1000, "unit", 450});
    lineLoose = line(split, {{}, "LOOSE", 2000, {}, 800});
    // 300 for 0.75 also comes to 400, the same price as lineKilos, but with no unit, so milk has
    // lines with differing units.
    lineFraction = line(split, {milk, "MILK 0.75", 750, {}, 300});
    // An adjustment with a negative amount and no product; its id is not kept.
    line(split, {{}, "Coupon", 1000, {}, -150, "EUR", "adjustment"});
    lineDollars = line(dollars, {milk, "MILK US", 1000, "litre", 1000, "USD"});
    line(pounds, {milk, "MILK UK", 1000, "unit", 500, "GBP"});
    line(trashed, {milk, "MILK OLD", 1000, {}, 999});
  }

  std::string id(const LedgerTransaction& t) const { return t.id.uuidString(); }
};

}  // namespace coffer::grouping_test
