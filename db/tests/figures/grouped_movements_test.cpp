/*
 * Checks the reads that gather movements by category, payee, month or tag against slower
 * references. Rows read with entries looked up or merged must equal those of the grouped SQL
 * statement, order included, and the whole read beside them must equal the ungrouped statement.
 * The repository's gathered groups must equal its own observations grouped by hand. Where stored
 * values are malformed or a sum leaves 64 bits, the reads must give nothing, so that the slower
 * way answers. The tests share one seeded ledger, in which certain amounts serve as handles to
 * find single entries.
 */
#include "db/figures/grouped_movements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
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

namespace coffer::detail {
namespace grouped_movements_test {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;
using D = GroupDimension;

// A real encrypted space with what orders and sums movements awkwardly:
// many transactions on one day, splits over several categories and
// currencies (one stored in lower case), a category met twice in one
// transaction, valuations beside spending, incomes, transfers, a payee that
// is gone and the trash; tags on some of them, two on one.
class GroupedMovementsTest : public ::testing::Test {
 protected:
  testing::TestSpace space{63};
  Account euros = makeAccount("Current");
  Account dollars = makeAccount("Dollars", "USD");
  Category food = makeCategory("Food");
  Category rent = makeCategory("Rent");
  Category salary = makeCategory("Salary", CategoryKind::income);
  Category value = makeCategory("Value", CategoryKind::valuation);
  Uuid shop = Uuid::random(), market = Uuid::random();
  // Ids that sort against the order the tags are written in.
  std::string trip = "f0000000-0000-4000-8000-000000000000",
              home = "0f000000-0000-4000-8000-000000000000";

  // Writes one transaction in which each part becomes two entries that cancel out. A part of food
  // at 100 gives -100 without a category and 100 with food, so spending is positive on the
  // category's side.
  Uuid seed(CalendarDate date,
            std::vector<std::tuple<const Category*, std::int64_t, const char*>> parts,
            std::optional<Uuid> payee = std::nullopt, bool trashed = false) {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = date;
    t.payeeID = payee;
    for (const auto& [category, minor, currency] : parts) {
      // Any currency but EUR goes to the dollar account, so parts in this ledger are either EUR or
      // USD.
      const Uuid& account = std::string(currency) == "EUR" ? euros.id : dollars.id;
      t.entries.push_back(makeEntry(account, -minor, currency));
      t.entries.push_back(makeEntry(account, minor, currency, category->id));
    }
    space.write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t.id;
  }

  // The link names both ids, so the transaction and the tag have to be stored first; the set-up
  // writes the tags before any transaction for this reason.
  void tag(const Uuid& transaction, const std::string& tagID) {
    space.write([&](Connection& db) {
      db.prepare("INSERT INTO transactionTag (transactionId, tagId) VALUES (?, ?)")
          .bindAll(transaction.uuidString(), tagID)
          .run();
    });
  }

  void SetUp() override {
    // Set before the categories are stored below, or the row for rent would be written without
    // them.
    rent.colorIndex = 4;
    rent.symbolName = "house";
    space.write([&](Connection& db) {
      for (const Account* account : {&euros, &dollars}) testing::seedAccount(db, *account);
      for (const Category* category : {&food, &rent, &salary, &value})
        testing::seedCategory(db, *category);
      testing::seedPayee(db, Payee{.id = shop, .name = "Shop"});
      testing::seedPayee(db, Payee{.id = market, .name = "Market"});
      for (const std::string* id : {&trip, &home})
        db.prepare("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES (?, ?, ?, ?)")
            .bindAll(*id, id == &trip ? "Trip" : "Home", "2025-01-01 00:00:00.000",
                     "2025-01-01 00:00:00.000")
            .run();
    });
    // Twelve transactions on one day with food from 100 to 111 and rent of 7 in each. Numbers 0,
    // 3, 6 and 9 go to the market and the other eight to the shop, so a date alone cannot order
    // them.
    for (int i = 0; i < 12; ++i) {
      const Uuid t =
          seed({2025, 3, 3}, {{&food, 100 + i, "EUR"}, {&rent, 7, "EUR"}}, i % 3 ? shop : market);
      // Tags numbers 1, 5 and 9: the fifth gets home, the other two trip.
      if (i % 4 == 1) tag(t, i == 5 ? home : trip);
    }
    // Food is met three times here: 5 and 13 in USD, which have to be joined to 18, and 11 in EUR,
    // which has to stay apart. The amounts 5, 9 and 13 belong to categorised entries of this
    // transaction alone, and later statements find them by value.
    const Uuid split =
        seed({2025, 3, 3},
             {{&food, 5, "USD"}, {&rent, 9, "EUR"}, {&food, 11, "EUR"}, {&food, 13, "USD"}}, shop);
    tag(split, trip);
    tag(split, home);
    // A valuation beside spending: the food of 20 counts as a movement although the 5000 next to
    // it does not. The next transaction has nothing but a valuation.
    tag(seed({2025, 3, 4}, {{&value, 5000, "EUR"}, {&food, 20, "EUR"}}), home);
    tag(seed({2025, 3, 4}, {{&value, 700, "EUR"}}), trip);
    seed({2025, 4, 1}, {{&salary, -200000, "EUR"}}, market);
    // In the trash, yet with a tag and a payee, so a read that forgot the deletion mark in one of
    // its joins would show an extra 999.
    tag(seed({2025, 4, 1}, {{&food, 999, "EUR"}}, shop, true), trip);
    tag(seed({2026, 1, 2}, {{&food, 300, "EUR"}, {&rent, -40, "EUR"}}, shop), home);
    space.write([&](Connection& db) {
      // Changes the rent of 9 alone; the entry of -9 that balances it keeps its capitals.
      db.exec("UPDATE entry SET currency = 'eur' WHERE amountMinor = 9");
      testing::seedTransaction(db, testing::makeTransfer(euros.id, dollars.id, 700, {2025, 3, 3}));
      // The payee goes last, since the transactions above were written while it still existed.
      db.prepare("DELETE FROM payee WHERE id = ?").bindAll(market.uuidString()).run();
    });
  }

  // Ungrouped and summed in euros unless the caller changes it; tests set the dimension and
  // statistic on their own copy.
  GroupedQuery query(TransactionFilter filter = {}) const {
    return GroupedQuery{StatisticsUniverse::movements, std::move(filter),   D::none,
                        GroupStatistic::total,         CurrencyCode::eur(), {2026, 6, 1}};
  }
};

// Covers both ways of reading entries for five dimensions, over all time and over a window that
// leaves out the transaction of 2026.
TEST_F(GroupedMovementsTest, BothReadsGiveTheGroupedStatementsRowsInItsOrder) {
  const std::vector<TransactionFilter> filters = {
      {}, TransactionFilter::fromThrough({2025, 3, 3}, {2025, 4, 30})};
  for (const TransactionFilter& filter : filters) {
    for (D dimension : {D::none, D::category, D::payee, D::month, D::tag}) {
      SCOPED_TRACE(::testing::Message() << "dimension " << static_cast<int>(dimension));
      const GroupedQuery q = query(filter);
      space.read([&](Connection& db) {
        const std::vector<MovementRow> expected = groupedStatementRows(db, q, dimension);
        // A lower bound on the rows, so that two empty results cannot pass for agreement. It is
        // smaller for tags because few transactions have one.
        EXPECT_GT(expected.size(), dimension == D::tag ? 7u : 12u);
        for (EntriesRead read : {EntriesRead::lookedUp, EntriesRead::merged}) {
          // The read returns an optional, so giving nothing fails here too. Lists are equal only
          // when their order is, which holds the read to the statement's sorting.
          EXPECT_EQ(movementRows(db, q, dimension, read), expected);
          // Without a dimension there are no groups to read beside a whole.
          if (dimension == D::none) continue;
          GroupedQuery grouped = q;
          grouped.dimension = dimension;
          const std::optional<MovementRowsWithWhole> both =
              movementRowsWithWhole(db, grouped, read);
          // Inside a lambda a fatal assertion leaves the lambda only; it guards the two
          // dereferences below and the outer loops go on.
          ASSERT_TRUE(both);
          EXPECT_EQ(both->grouped, expected);
          EXPECT_EQ(both->whole, groupedStatementRows(db, q, D::none));
        }
      });
    }
  }
}

TEST_F(GroupedMovementsTest, ACategoryFilterAddsThatCategorysEntriesAlone) {
  // Checked against the entries themselves: a split counts by its parts,
  // whether a category is named or excluded.
  TransactionFilter named, excluded;
  named.categoryIDs = {food.id};
  excluded.excludedCategoryIDs = {rent.id};
  // Each filter goes with the SQL condition that picks the same entries. Entries without a
  // category meet neither: comparing NULL gives NULL, also with NOT IN, so the account sides and
  // the transfer drop out.
  const std::vector<std::pair<TransactionFilter, std::string>> cases = {
      {named, "e.categoryId = ?1"}, {excluded, "e.categoryId NOT IN (?1, ?2)"}};
  for (const auto& [filter, counted] : cases) {
    SCOPED_TRACE(counted);
    const GroupedQuery q = query(filter);
    space.read([&, &filter = filter, &counted = counted](Connection& db) {
      std::map<std::string, std::int64_t> entries;
      Statement sums = db.prepare(
          "SELECT e.currency, SUM(e.amountMinor) FROM entry e\n"
          "JOIN ledgerTransaction t ON t.id = e.transactionId\n"
          "WHERE t.deletedAt IS NULL AND " +
          counted + " GROUP BY e.currency");
      // The first parameter is food for the named filter and rent for the excluding one.
      sums.bind(1, (filter.categoryIDs.empty() ? rent : food).id.uuidString());
      // Movements leave valuations out by themselves, so the sum by hand has to exclude that
      // category too. The second parameter exists in this condition alone.
      if (!filter.excludedCategoryIDs.empty()) sums.bind(2, value.id.uuidString());
      while (sums.step()) entries[sums.text(0)] = sums.int64(1);
      // EUR and USD. The entry with the lower-case currency is rent, which neither filter counts,
      // so the raw grouping by currency does not find a third.
      ASSERT_EQ(entries.size(), 2u);
      for (D dimension : {D::none, D::category, D::payee, D::month, D::tag, D::account}) {
        SCOPED_TRACE(::testing::Message() << "dimension " << static_cast<int>(dimension));
        const std::vector<MovementRow> expected = groupedStatementRows(db, q, dimension);
        for (EntriesRead read : {EntriesRead::lookedUp, EntriesRead::merged}) {
          // Grouped by account, the statement alone reads them.
          if (dimension == D::account) break;
          EXPECT_EQ(movementRows(db, q, dimension, read), expected);
          GroupedQuery grouped = q;
          grouped.dimension = dimension;
          if (dimension != D::none) {
            EXPECT_EQ(movementRowsWithWhole(db, grouped, read)->whole,
                      groupedStatementRows(db, q, D::none));
          }
        }
        // A transaction with two tags counts once under each.
        if (dimension == D::tag) continue;
        std::map<std::string, std::int64_t> summed;
        for (const MovementRow& row : expected) {
          // For food alone this comes to 18 in USD and 1597 in EUR: 1266 from the twelve, then 11,
          // 20 and 300. With rent excluded the salary of -200000 joins in and EUR ends at -198403.
          summed[row.currency] += row.amount;
          if (dimension == D::category) {
            // Neither filter lets rent through, although it shares transactions with food that is
            // counted.
            EXPECT_NE(row.key.id, rent.id.uuidString());
          }
          if (dimension == D::account) {
            // The seed ties each currency to one account, so the account's key can be told from
            // the currency.
            EXPECT_EQ(row.key.id, (row.currency == "EUR" ? euros : dollars).id.uuidString());
          }
        }
        EXPECT_EQ(summed, entries);
      }
    });
  }
}

// Look-ups in one statement pass ids as a JSON array. A quote, a backslash, a control character or
// a byte beyond ASCII in an id calls for the other way, which must give the same rows.
TEST_F(GroupedMovementsTest, IdsThatAJsonArrayWouldEscapeAreLookedUpOneByOne) {
  // The split's id, and its entries' and tags', made to end in a byte the
  // look-ups in one statement cannot pass as they are.
  for (const char* end : {"\"", "\\", "\xc3\xa9", "\t"}) {
    SCOPED_TRACE(::testing::Message() << "ending in " << end);
    space.write([&](Connection& db) {
      // The id is changed in three tables one after the other, so for a while entries and tags
      // point at a transaction that has no row under that id.
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec("SAVEPOINT rename");
      // The amount 13 occurs once in the ledger, on the split, which makes it a way to find that
      // transaction's random id.
      const std::string from =
          db.queryText("SELECT transactionId FROM entry WHERE amountMinor = 13").value();
      const std::string to = from + end;
      for (const char* sql :
           {"UPDATE ledgerTransaction SET id = ?1 WHERE id = ?2",
            "UPDATE entry SET transactionId = ?1 WHERE transactionId = ?2",
            "UPDATE transactionTag SET transactionId = ?1 WHERE transactionId = ?2"})
        db.prepare(sql).bindAll(to, from).run();
      for (D dimension : {D::none, D::category, D::payee, D::month, D::tag}) {
        SCOPED_TRACE(::testing::Message() << "dimension " << static_cast<int>(dimension));
        const std::vector<MovementRow> expected = groupedStatementRows(db, query(), dimension);
        // Shows that the renamed transaction is among the rows at all; otherwise the comparison
        // below could agree without an awkward id being looked up.
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                [&](const MovementRow& row) { return row.observation == to; }));
        EXPECT_EQ(movementRows(db, query(), dimension, EntriesRead::lookedUp), expected);
      }
      // Gives the old id back, so that each ending is added to the plain id and not to the one
      // before it.
      db.exec("ROLLBACK TO rename");
      db.exec("RELEASE rename");
    });
  }
}

TEST_F(GroupedMovementsTest, ObservationsWithTheirUniverseAreThoseReadOneByOne) {
  // Dollars convert at 0.90; pounds have no rate.
  const Account pounds = makeAccount("Pounds", "GBP");
  space.write([&](Connection& db) {
    testing::seedAccount(db, pounds);
    // The rate is given as 90 with two decimals, that is 0.90, and is dated 1 January 2025, before
    // the dollar amounts of this ledger.
    ExchangeRateRecord::fromRate(
        FXRate(Uuid::random(), CurrencyCode("USD"), CurrencyCode::eur(), 90, 2, {2025, 1, 1}),
        testing::seedTime())
        .insert(db);
    testing::seedTransaction(
        db, testing::makeCategorised(pounds.id, food.id, -500, {2025, 3, 3}, "GBP"));
  });
  SqlGroupingRepository grouping(space.database);
  for (D dimension : {D::category, D::payee, D::month, D::tag}) {
    SCOPED_TRACE(::testing::Message() << "dimension " << static_cast<int>(dimension));
    GroupedQuery q = query();
    q.dimension = dimension;
    q.statistic = GroupStatistic::median;
    const std::optional<ObservationsWithUniverse> both = grouping.observationsWithUniverse(q);
    ASSERT_TRUE(both);
    // The default query has neither dimension nor median: the universe is the ungrouped total over
    // the same filter.
    GroupedQuery whole = query();
    EXPECT_EQ(both->observations.value, grouping.observations(q).value);
    EXPECT_EQ(both->observations.unconvertible, grouping.observations(q).unconvertible);
    EXPECT_EQ(both->universe.value, grouping.observations(whole).value);
    // Dollars are not listed, because the split in USD is from March 2025 and the rate is already
    // there. The pound purchase is left out of the figures and told here.
    EXPECT_EQ(both->universe.unconvertible, CurrencyCodeSet{CurrencyCode("GBP")});
  }
}

TEST_F(GroupedMovementsTest, RowsThatWouldNotReadAsStoredAreLeftToTheStatement) {
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  // The dimensions are those whose read meets the damaged column. A tag link is not looked at when
  // grouping by category, so that damage is tried with tags alone.
  struct Damage {
    const char* name;
    std::string sql;
    std::vector<D> dimensions;
  };
  // The overflow uses the split: its amounts 5 and 13 are both food in USD, so they are added
  // together, and two amounts of the largest 64-bit value cannot be. An amount of 1.5 stays a real
  // in SQLite, as it cannot become an integer without loss.
  const std::vector<Damage> damages = {
      {"a date not in its stored form",
       "UPDATE ledgerTransaction SET date = '2025-3-03'",
       {D::category, D::tag}},
      {"an amount that is no integer",
       "UPDATE entry SET amountMinor = 1.5 WHERE amountMinor = 7",
       {D::category, D::tag}},
      {"a sum beyond 64 bits",
       "UPDATE entry SET amountMinor = " + std::to_string(most) + " WHERE amountMinor IN (5, 13)",
       {D::category, D::tag}},
      {"a tag link that is no text",
       "UPDATE transactionTag SET tagId = CAST(tagId AS BLOB)",
       {D::tag}},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    space.write([&](Connection& db) {
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec("SAVEPOINT damage");
      db.exec(damage.sql);
      // Both ways of reading have to notice the damage themselves. Nothing is the agreed sign for
      // the caller to use the statement; rows with a converted value would go unnoticed.
      for (EntriesRead read : {EntriesRead::lookedUp, EntriesRead::merged})
        for (D dimension : damage.dimensions)
          EXPECT_EQ(movementRows(db, query(), dimension, read), std::nullopt);
      db.exec("ROLLBACK TO damage");
      db.exec("RELEASE damage");
    });
  }
}

// What gatheredWithUniverse must give: the observations grouped by key in
// the order the keys first appear, with the universe's sum and count; each
// group's sightings in one order, so that two gatherings compare.
GatheredObservations gatheredByHand(
    const AggregateOutcome<std::vector<GroupedObservation>>& read,
    const AggregateOutcome<std::vector<GroupedObservation>>& whole) {
  GatheredObservations gathered;
  gathered.groups.unconvertible = read.unconvertible;
  for (const GroupedObservation& o : read.value) {
    // A linear search keeps the groups in the order their keys first appear, which a map by key
    // would lose.
    auto group = std::find_if(gathered.groups.value.begin(), gathered.groups.value.end(),
                              [&](const ObservationGroup& g) { return g.key.id == o.key.id; });
    if (group == gathered.groups.value.end())
      group = gathered.groups.value.insert(group, {o.key, {}, 0, o.unit, true});
    // The sighting takes the observation's amount while the group's sum takes its total; the two
    // are separate fields and are not interchangeable.
    group->sightings.push_back({o.amount, o.date});
    group->total += o.total.minorUnits;
  }
  // The universe comes from its own ungrouped read and not from adding up the groups, since it may
  // count movements that no group has.
  for (const GroupedObservation& o : whole.value)
    gathered.universe.value.value += o.total.minorUnits;
  gathered.universe.value.n = static_cast<std::int64_t>(whole.value.size());
  gathered.universe.unconvertible = whole.unconvertible;
  return gathered;
}

// Sorts the sightings within each group by date and then amount. The order of the groups is left
// alone, so it is still part of the comparison.
GatheredObservations comparable(GatheredObservations gathered) {
  for (ObservationGroup& g : gathered.groups.value)
    std::sort(g.sightings.begin(), g.sightings.end(), [](const Sighting& a, const Sighting& b) {
      return std::tie(a.date, a.amount.minorUnits) < std::tie(b.date, b.amount.minorUnits);
    });
  return gathered;
}

TEST_F(GroupedMovementsTest, MovementsGatheredByGroupAreTheirObservations) {
  // Dollars convert at 0.90 from 2025 on, pounds not at all; one food entry
  // points at a category that is not stored, which only the whole counts;
  // a dollar purchase of 2024 has no rate yet.
  const Account pounds = makeAccount("Pounds", "GBP");
  space.write([&](Connection& db) {
    testing::seedAccount(db, pounds);
    ExchangeRateRecord::fromRate(
        FXRate(Uuid::random(), CurrencyCode("USD"), CurrencyCode::eur(), 90, 2, {2025, 1, 1}),
        testing::seedTime())
        .insert(db);
    testing::seedTransaction(
        db, testing::makeCategorised(pounds.id, food.id, -500, {2025, 3, 4}, "GBP"));
  });
  // Two days before the rate begins: the 40 in USD cannot be converted, while the 3 in EUR of the
  // same transaction still counts.
  seed({2024, 12, 30}, {{&rent, 40, "USD"}, {&food, 3, "EUR"}}, shop);
  seed({2025, 3, 4}, {{&food, 31, "EUR"}, {&rent, 2, "EUR"}});
  space.database.writer().barrierWrite([&](Connection& db) {
    db.exec("PRAGMA foreign_keys = OFF");
    db.exec(
        "UPDATE entry SET categoryId = '00000000-0000-4000-8000-00000000dead' "
        "WHERE amountMinor = 31");
    db.exec("PRAGMA foreign_keys = ON");
  });
  SqlGroupingRepository grouping(space.database);
  // The last window holds the dollar purchase without a rate as well as the split with one; the
  // middle one leaves out the purchase of 2024.
  const std::vector<TransactionFilter> filters = {
      {},
      TransactionFilter::fromThrough({2025, 3, 3}, {2025, 4, 30}),
      TransactionFilter::fromThrough({2024, 12, 1}, {2025, 3, 3})};
  // The payees by category pair each movement by payee with its parts by
  // category, across the currencies of one transaction too.
  using U = StatisticsUniverse;
  const std::vector<std::pair<U, D>> groupings = {
      {U::movements, D::category}, {U::movements, D::month}, {U::payees, D::category}};
  // Kept apart from the loop over damages: it checks each universe and dimension over each filter
  // on the ledger as seeded.
  auto agree = [&] {
    for (std::size_t f = 0; f < filters.size(); ++f)
      for (const auto& [universe, dimension] : groupings) {
        SCOPED_TRACE(::testing::Message()
                     << "universe " << static_cast<int>(universe) << " dimension "
                     << static_cast<int>(dimension) << " filter " << f);
        const TransactionFilter& filter = filters[f];
        GroupedQuery q = query(filter);
        q.universe = universe;
        q.dimension = dimension;
        q.statistic = GroupStatistic::median;
        const std::optional<GatheredObservations> gathered = grouping.gatheredWithUniverse(q);
        ASSERT_TRUE(gathered);
        GroupedQuery whole = query(filter);
        // The whole has to be of the same universe, as payees are counted differently from
        // movements.
        whole.universe = universe;
        const GatheredObservations expected =
            gatheredByHand(grouping.observations(q), grouping.observations(whole));
        // With fewer than two groups, neither their order nor their separation would be tested.
        EXPECT_GE(expected.groups.value.size(), 2u);
        EXPECT_EQ(comparable(*gathered), comparable(expected));
      }
  };
  agree();
  // Both sides' currencies left out are told.
  const GatheredObservations all =
      *grouping.gatheredWithUniverse(GroupedQuery{StatisticsUniverse::movements,
                                                  {},
                                                  D::category,
                                                  GroupStatistic::median,
                                                  CurrencyCode::eur(),
                                                  {2026, 6, 1}});
  // USD is listed next to GBP here because of the purchase of December 2024, which has no rate,
  // even though later dollars convert.
  EXPECT_EQ(all.groups.unconvertible, (CurrencyCodeSet{CurrencyCode("GBP"), CurrencyCode("USD")}));

  // Rows that would not read as the observations read them, and sums the
  // engine would find beyond 64 bits, are left to the observations.
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  // This is 2^62. One such amount fits, but two add up to 2^63, one more than the largest 64-bit
  // integer.
  const std::string half = std::to_string(most / 2 + 1);
  // The repository reads through the database and not through the write's connection, so the
  // damage has to be committed. No savepoint can undo it then, and the old values are saved by
  // rowid instead.
  space.write([&](Connection& db) {
    db.exec("CREATE TABLE savedEntry AS SELECT rowid AS r, amountMinor AS a FROM entry");
    db.exec("CREATE TABLE savedDate AS SELECT rowid AS r, date AS d FROM ledgerTransaction");
  });
  // In the third case the two transactions get 2^62 of food and -2^62 of rent, so each nets to
  // nothing while food passes the limit. Rent is changed first, because its condition finds them
  // by the amounts 100 and 101. In the last, the entry of 31 has a category that is not stored, so
  // its huge amount reaches the whole but no group.
  const std::vector<std::pair<const char*, std::string>> damages = {
      {"an amount that is no integer", "UPDATE entry SET amountMinor = 1.5 WHERE amountMinor = 7"},
      {"a date not in its stored form",
       "UPDATE ledgerTransaction SET date = '2025-3-04' WHERE date = '2025-03-04'"},
      {"a group's sum beyond 64 bits, each transaction's and the whole's within",
       "UPDATE entry SET amountMinor = -" + half +
           " WHERE amountMinor = 7 AND transactionId IN "
           "(SELECT transactionId FROM entry WHERE amountMinor IN (100, 101));"
           "UPDATE entry SET amountMinor = " +
           half + " WHERE amountMinor IN (100, 101)"},
      {"the whole's sum beyond 64 bits, the groups' within",
       "UPDATE entry SET amountMinor = " + std::to_string(most - 2) + " WHERE amountMinor = 31"}};
  GroupedQuery q = query();
  q.dimension = D::category;
  q.statistic = GroupStatistic::median;
  for (const auto& [name, sql] : damages) {
    SCOPED_TRACE(name);
    space.write([&, &damage = sql](Connection& db) { db.exec(damage); });
    EXPECT_EQ(grouping.gatheredWithUniverse(q), std::nullopt);
    space.write([&](Connection& db) {
      // Puts all amounts and dates back, whichever the damage changed, so the cases stay
      // independent of each other.
      db.exec("UPDATE entry SET amountMinor = (SELECT a FROM savedEntry WHERE r = entry.rowid)");
      db.exec(
          "UPDATE ledgerTransaction SET date = "
          "(SELECT d FROM savedDate WHERE r = ledgerTransaction.rowid)");
    });
    // The same query is answered again once the rows are restored, which ties the refusal above to
    // the damage and not to the query.
    EXPECT_TRUE(grouping.gatheredWithUniverse(q));
  }
}

}  // namespace
}  // namespace grouped_movements_test
}  // namespace coffer::detail
