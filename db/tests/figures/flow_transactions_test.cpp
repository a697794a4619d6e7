/*
 * Checks which flows (expense, refund, income, transfer, valuation) a transaction makes, and the
 * figures filtered by them, by comparing two ways to the same answer. A query with dates and flows
 * runs as it stands and again with a clause that excludes nothing; the second result is the
 * oracle. The transactionFlow table, which triggers keep up to date, is compared with what the
 * entries give after edits, trash, import, sync and migration. The entries' answer is had by
 * dropping one trigger inside a savepoint that is rolled back, so those checks need a connection
 * that may write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/database_pool.h"
#include "db/access/migrator.h"
#include "db/figures/flow_transactions_internal.h"
#include "db/figures/sql_grouping_repository.h"
#include "db/kept/kept_movements_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/kept_totals.h"
#include "db/kept/triggers_aside.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/sync/sql_sync_store.h"
#include "db/tests/figures/grouping_repository_fixture.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/sync/sync_apply_support.h"

namespace coffer {
namespace flow_transactions_test {
namespace {

using grouping_test::comparable;
using grouping_test::gatheredByHand;
using grouping_test::GroupingRepositoryTest;
using grouping_test::question;
using testing::SeedLine;
using D = GroupDimension;
using F = LedgerFlow;
using S = GroupStatistic;
using U = StatisticsUniverse;

// The fixture's ledger with a refund, a purchase paid partly from an income
// category and receipt lines on both and on the income.
class FlowReadsTest : public GroupingRepositoryTest {
 protected:
  // The refund is one food entry of -400. The mixed purchase has salary at -1000 beside food at
  // 300, so it makes an income and an expense at once: it must turn up under either flow, but not
  // under refund.
  LedgerTransaction refund, mixed;

  void SetUp() override {
    // A fatal assertion ends only the function it stands in. Without this wrapper a failed base
    // set-up would return here and the lines below would go on with accounts and categories that
    // were never written.
    ASSERT_NO_FATAL_FAILURE(GroupingRepositoryTest::SetUp());
    refund = spend(a, {2025, 5, 2}, {{food.id, -400}}, shop);
    mixed = spend(a, {2025, 5, 3}, {{salary.id, -1000}, {food.id, 300}}, shop);
    line(refund, {milk, "MILK BACK", 1000, {}, -400});
    line(mixed, {apples, "APPLES", 2000, "unit", 300});
    line(pay, {milk, "MILK PAY", 1000, {}, 200});
  }

  // The same query with a clause that excludes nothing, so that the
  // filter's SQL condition picks its rows.
  static GroupedQuery throughStatement(GroupedQuery query) {
    // A fresh random id matches no account, so the clause takes no row away. It still makes the
    // filter more than dates and flows, which is what turns the read to the SQL condition.
    query.filter.excludedAccountIDs = {Uuid::random()};
    return query;
  }
};

// Besides four flows alone there are three pairs. Expense with refund covers both signs of
// spending, income with valuation joins two kinds of category, and expense with transfer joins a
// flow that needs a categorised entry with one made by having none.
const std::vector<std::set<F>> kFlowSets = {{F::expense, F::refund},
                                            {F::expense},
                                            {F::refund},
                                            {F::income},
                                            {F::transfer},
                                            {F::income, F::valuation},
                                            {F::expense, F::transfer}};

// Long periods read every transaction, short ones their days' kept rows.
const std::vector<DateWindow> kWindows = {
    DateWindow::allTime(), DateWindow::between(std::nullopt, CalendarDate{2025, 4, 30}),
    DateWindow::between(CalendarDate{2025, 3, 4}, CalendarDate{2025, 5, 2}),
    DateWindow::month({2025, 5})};

// Names a set of flows for failure traces and for comparing transactions. The set is ordered, so
// equal sets give equal texts; each flow ends in a space, and an empty set gives an empty text.
std::string flowsText(const std::set<F>& flows) {
  std::string text;
  for (F flow : flows) text += std::string(toText(flow)) + " ";
  return text;
}

TEST_F(FlowReadsTest, TransactionsOfFlowsAreThoseTheirEntriesMake) {
  const auto read = [&](std::set<F> flows) {
    // The result is an optional: a value means the flows could be told from the rows, nothing
    // means the caller has to fall back on the SQL condition.
    return space.read([&](Connection& db) { return detail::FlowTransactions::read(db, flows); });
  };
  // The pointers refer to the fixture's own transactions, which outlive the test body.
  // Transactions whose place is not asserted may be left out of both lists.
  struct Case {
    std::set<F> flows;
    std::vector<const LedgerTransaction*> in;
    std::vector<const LedgerTransaction*> out;
  };
  // The mixed purchase is expected under expense and under income, and refused under refund and
  // transfer. One categorised entry is therefore enough to rule a transfer out, and two kinds of
  // entry make two flows rather than one netted flow.
  const std::vector<Case> cases = {
      {{F::expense}, {&split, &mixed, &dollars}, {&refund, &pay}},
      {{F::refund}, {&refund}, {&split, &mixed, &pay}},
      {{F::income}, {&pay, &mixed}, {&split, &refund}},
      {{F::transfer}, {}, {&split, &pay, &refund, &mixed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(flowsText(c.flows));
    const auto flows = read(c.flows);
    // A fatal check, since the loops below dereference the optional.
    ASSERT_TRUE(flows.has_value());
    for (const LedgerTransaction* t : c.in) EXPECT_TRUE(flows->contains(id(*t))) << id(*t);
    for (const LedgerTransaction* t : c.out) EXPECT_FALSE(flows->contains(id(*t))) << id(*t);
  }
  // A transaction without categorised entries makes a transfer only.
  EXPECT_TRUE(read({F::transfer})->contains(Uuid::random().uuidString()));
  // The id belongs to no stored transaction. It stands for one whose entries have no category:
  // asking for transfers must admit it, asking for the other flows must not.
  EXPECT_FALSE(read({F::expense, F::refund, F::income})->contains(Uuid::random().uuidString()));

  // An amount stored as a text the condition compares as a text, not as
  // the number it starts with: the flows are left to the condition.
  space.write([&](Connection& db) {
    // SQLite keeps '-5x' as a text even in an integer column, because it does not convert to a
    // number whole. Read as an integer it would give -5 and could pass for a valid amount.
    db.prepare("UPDATE entry SET amountMinor = '-5x' WHERE transactionId = ? AND categoryId = ?")
        .bindAll(id(mixed), food.id.uuidString())
        .run();
  });
  EXPECT_FALSE(read({F::refund}).has_value());
}

// Runs 7 flow sets over 4 windows and 2 statistics, 56 queries, and puts each through every read
// that product figures use: observations with their universe, plain observations, gathered groups
// and spans.
TEST_F(FlowReadsTest, ProductLinesOfFlowsMatchTheFlowCondition) {
  for (const std::set<F>& flows : kFlowSets) {
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
      for (S statistic : {S::total, S::maximum}) {
        GroupedQuery query = question(U::lines, D::product, statistic);
        query.filter.flows = flows;
        query.filter.dates = kWindows[w];
        SCOPED_TRACE(flowsText(flows) + "window " + std::to_string(w) + " " +
                     std::string(toText(statistic)));
        // Copied after flows and dates are set, so that the two queries differ in the harmless
        // account clause alone.
        const GroupedQuery oracle = throughStatement(query);
        const auto both = grouping.observationsWithUniverse(query);
        ASSERT_TRUE(both.has_value());
        EXPECT_EQ(comparable(both->observations.value),
                  comparable(grouping.observations(oracle).value));
        // The universe is the same filter without any grouping. The statistic goes back to total
        // because the universe is summed whatever the grouped query asks for, a maximum included.
        GroupedQuery whole = oracle;
        whole.dimension = D::none;
        whole.statistic = S::total;
        EXPECT_EQ(comparable(both->universe.value), comparable(grouping.observations(whole).value));
        EXPECT_EQ(both->observations.unconvertible, grouping.observations(oracle).unconvertible);
        EXPECT_EQ(comparable(grouping.observations(query).value),
                  comparable(grouping.observations(oracle).value));
        const std::optional<GatheredObservations> gathered = grouping.gatheredWithUniverse(query);
        ASSERT_TRUE(gathered.has_value());
        // The gathering is checked against the oracle's observations grouped in the test itself,
        // so an error in the gathering code cannot appear on both sides.
        EXPECT_EQ(comparable(*gathered), comparable(gatheredByHand(grouping.observations(oracle),
                                                                   grouping.observations(whole))));
        const auto spans = grouping.observationSpans(query);
        const auto oracleSpans = grouping.observationSpans(oracle);
        // The spans are compared as they come, without sorting, so their order has to agree as
        // well as their content.
        EXPECT_EQ(spans.value, oracleSpans.value);
        EXPECT_EQ(spans.unconvertible, oracleSpans.unconvertible);
      }
    }
  }
}

// Lines by payee, gathered from the kept lines with each transaction's
// payee, as the statement groups them: lines without a payee in one group,
// a second shop met later, lines in other currencies and of any flow.
TEST_F(FlowReadsTest, ProductLinesByPayeeGatherAsTheStatementGroups) {
  const Uuid market = Uuid::random();
  space.write(
      [&](Connection& db) { testing::seedPayee(db, Payee{.id = market, .name = "Market"}); });
  // Dated 4 May, after the window that ends on 2 May. Its two lines therefore count for all time
  // and for the month of May, and are absent from the other two windows.
  const LedgerTransaction later = spend(a, {2025, 5, 4}, {{food.id, 700}}, market);
  line(later, {milk, "MILK 2", 2000, {}, 400});
  line(later, {{}, "BREAD", 1000, {}, 300});
  std::vector<std::set<F>> flowSets = kFlowSets;
  // An empty set puts no condition on flows, so this eighth case lets the lines of all
  // transactions through, whatever they make.
  flowSets.push_back({});
  for (const std::set<F>& flows : flowSets) {
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
      for (S statistic : {S::count, S::median, S::maximum}) {
        GroupedQuery query = question(U::lines, D::payee, statistic);
        query.filter.flows = flows;
        query.filter.dates = kWindows[w];
        SCOPED_TRACE(flowsText(flows) + "window " + std::to_string(w) + " " +
                     std::string(toText(statistic)));
        const GroupedQuery oracle = throughStatement(query);
        // The universe has neither payee nor statistic of its own: the count, median and maximum
        // below share one summed whole.
        GroupedQuery whole = oracle;
        whole.dimension = D::none;
        whole.statistic = S::total;
        const std::optional<GatheredObservations> gathered = grouping.gatheredWithUniverse(query);
        ASSERT_TRUE(gathered.has_value());
        EXPECT_EQ(comparable(*gathered), comparable(gatheredByHand(grouping.observations(oracle),
                                                                   grouping.observations(whole))));
        // The oracle must not be gathered at all. This shows that its clause really keeps it off
        // the faster path, so the comparison above sets two different reads against each other.
        EXPECT_EQ(grouping.gatheredWithUniverse(oracle), std::nullopt);
      }
    }
  }
  // The whole ledger's lines come from both shops and from none.
  const std::optional<GatheredObservations> all =
      grouping.gatheredWithUniverse(question(U::lines, D::payee, S::count));
  ASSERT_TRUE(all.has_value());
  std::set<std::string> keys;
  for (const ObservationGroup& g : all->groups.value) keys.insert(g.key.id);
  // Lines of transactions without a payee share the key "-". The set has three members, so neither
  // shop may swallow the other and the lines without a payee may not be dropped.
  EXPECT_EQ(keys, (std::set<std::string>{"-", shop.uuidString(), market.uuidString()}));
}

// Movements of a filter of dates and flows come from the kept movements by
// category, each transaction's rows kept when it makes one of the flows.
TEST_F(FlowReadsTest, MovementsOfFlowsGatherFromTheKeptMovements) {
  for (const std::set<F>& flows : kFlowSets) {
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
      for (D dimension : {D::category, D::month, D::none}) {
        GroupedQuery query = question(U::movements, dimension);
        query.filter.flows = flows;
        query.filter.dates = kWindows[w];
        SCOPED_TRACE(flowsText(flows) + "window " + std::to_string(w) + " " +
                     std::string(toText(dimension)));
        // Confirms that the kept movements can answer this query. The comparison below looks at
        // results alone and would not tell which rows they came from.
        EXPECT_TRUE(space.read(
            [&](Connection& db) { return detail::keptMovementParts(db, query).has_value(); }));
        const GroupedQuery oracle = throughStatement(query);
        // Only the dimension changes here, as the statistic is the one the question began with.
        // For the ungrouped dimension the whole and the oracle are the same query.
        GroupedQuery whole = oracle;
        whole.dimension = D::none;
        const std::optional<GatheredObservations> gathered = grouping.gatheredWithUniverse(query);
        ASSERT_TRUE(gathered.has_value());
        EXPECT_EQ(comparable(*gathered), comparable(gatheredByHand(grouping.observations(oracle),
                                                                   grouping.observations(whole))));
      }
    }
  }
}

TEST_F(FlowReadsTest, SpansOfFlowsMatchTheFlowCondition) {
  for (const std::set<F>& flows : kFlowSets) {
    for (std::size_t w = 0; w < kWindows.size(); ++w) {
      for (D dimension : {D::payee, D::month, D::none}) {
        GroupedQuery query = question(U::movements, dimension);
        query.filter.flows = flows;
        query.filter.dates = kWindows[w];
        SCOPED_TRACE(flowsText(flows) + "window " + std::to_string(w) + " " +
                     std::string(toText(dimension)));
        const auto spans = grouping.spans(query);
        const auto oracle = grouping.spans(throughStatement(query));
        ASSERT_TRUE(spans.has_value());
        ASSERT_TRUE(oracle.has_value());
        // Spans by movement may come in a different order from the two reads, so both lists are
        // sorted by key before they are compared. The list is taken by value, which leaves the
        // results themselves untouched.
        auto byID = [](std::vector<GroupedSpan> list) {
          std::sort(list.begin(), list.end(),
                    [](const auto& x, const auto& y) { return x.key.id < y.key.id; });
          return list;
        };
        EXPECT_EQ(byID(spans->value), byID(oracle->value));
        EXPECT_EQ(spans->unconvertible, oracle->unconvertible);
      }
    }
  }
}

// Each transaction's flows as the whole ledger's read gives them, one read
// per flow, for every transaction and every id an entry names; nothing
// where a read gives nothing.
std::optional<std::map<std::string, std::string>> flowsByTransaction(Connection& db) {
  // The union drops duplicates and adds ids that entries name without a transaction row behind
  // them. The cast lets an id stored as a blob be read as a text like the others.
  std::vector<std::string> ids;
  Statement rows = db.prepare(
      "SELECT id FROM ledgerTransaction UNION SELECT CAST(transactionId AS TEXT) FROM entry");
  while (rows.step()) ids.push_back(rows.text(0));
  std::map<std::string, std::string> flows;
  // Asking for one flow at a time tells which flows a transaction makes, not just that it makes
  // one of several. The fixed order makes the texts comparable: the mixed purchase has income
  // written before expense.
  for (F flow : {F::income, F::expense, F::refund, F::valuation, F::transfer}) {
    const std::optional<detail::FlowTransactions> read = detail::FlowTransactions::read(db, {flow});
    // One unreadable flow voids the whole map. A partial map would look like transactions that
    // make fewer flows.
    if (!read) return std::nullopt;
    for (const std::string& id : ids)
      if (read->contains(id)) flows[id] += std::string(toText(flow)) + " ";
  }
  return flows;
}

// The same read from the categorised entries, with a trigger of the kept
// flows set aside for the read.
std::optional<std::map<std::string, std::string>> entriesFlowsByTransaction(Connection& db) {
  // SQLite undoes schema changes with a savepoint too, so the dropped trigger comes back with the
  // rollback. The savepoint also nests in a write that is already open, as it is for the callers
  // here.
  db.exec("SAVEPOINT flowsOfEntries");
  // One trigger gone is enough for the read to distrust the kept rows and turn to the entries; the
  // rows themselves are not touched.
  db.exec("DROP TRIGGER transactionFlow_entryInsert");
  auto flows = flowsByTransaction(db);
  db.exec("ROLLBACK TO flowsOfEntries");
  // Rolling back to a savepoint leaves it open, so it has to be released as well before the name
  // is used again.
  db.exec("RELEASE flowsOfEntries");
  return flows;
}

// The kept flows are read, give what the entries give, and are the rows
// the ledger gives.
void expectKeptAsEntries(Connection& db) {
  // With a trigger gone both sides below would be read from the entries and agree without testing
  // the kept rows. The fatal check stops that.
  ASSERT_TRUE(triggersStored(db, kept_sql::transactionFlowTriggers()));
  const auto kept = flowsByTransaction(db);
  EXPECT_EQ(kept, entriesFlowsByTransaction(db));
  // Agreement through the read is not enough: the table is also checked row for row against the
  // ledger, and a difference is reported with its description.
  if (const auto difference = checkKeptTable(db, "transactionFlow"))
    ADD_FAILURE() << describe(*difference);
}

std::string quoted(const Uuid& id) { return "'" + id.uuidString() + "'"; }

// The steps run in order on one ledger, each starting from what the last one left, and the kept
// flows are checked after each. Moving a step changes what the later ones do: the refund first
// gains the salary entry of the mixed purchase and then loses its own food entry.
TEST_F(FlowReadsTest, KeptFlowsAreTheEntriesFlowsThroughEveryChange) {
  SqlTransactionRepository transactions{space.database};
  SqlStatementImportRepository imports{space.database};
  SqlSyncStore store{space.database};
  store.enable(false);
  const auto sql = [&](const std::string& text) {
    space.write([&](Connection& db) {
      // Puts off foreign key checks until the transaction ends. SQLite clears the setting at each
      // commit, so it is set anew for each statement run this way.
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec(text);
    });
  };
  const auto imported = [&](std::int64_t minor, const Category& category) {
    return testing::makeCategorised(a.id, category.id, minor, {2025, 6, 1});
  };
  // These carry a result from one step to a later one: what trashing returned is needed to
  // restore, and the import's id to undo it.
  std::optional<TrashedTransaction> inTrash;
  std::optional<Uuid> import;
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"as seeded", [] {}},
      {"an entry's category changed to another kind",
       [&] {
         sql("UPDATE entry SET categoryId = " + quoted(salary.id) +
             " WHERE transactionId = " + quoted(split.id) + " AND categoryId = " + quoted(rent.id));
       }},
      {"an amount's sign flipped",
       [&] {
         sql("UPDATE entry SET amountMinor = -amountMinor WHERE transactionId = " +
             quoted(posted.id) + " AND categoryId IS NOT NULL");
       }},
      {"an entry moved to another transaction",
       [&] {
         // One update touches two transactions. The mixed purchase is left with food at 300 and is
         // an expense alone; the refund now has food at -400 and salary at -1000, so it makes a
         // refund and an income. The flows of both have to be written anew.
         sql("UPDATE entry SET transactionId = " + quoted(refund.id) + " WHERE transactionId = " +
             quoted(mixed.id) + " AND categoryId = " + quoted(salary.id));
       }},
      {"an entry deleted",
       [&] {
         sql("DELETE FROM entry WHERE transactionId = " + quoted(refund.id) +
             " AND categoryId = " + quoted(food.id));
       }},
      {"the category taken off the last categorised entry",
       [&] {
         // Once no categorised entry is left, the transaction has to change from its former flow
         // to a transfer.
         sql("UPDATE entry SET categoryId = NULL WHERE transactionId = " + quoted(pounds.id) +
             " AND categoryId IS NOT NULL");
       }},
      {"a category's kind changed",
       [&] { sql("UPDATE category SET kind = 'income' WHERE id = " + quoted(food.id)); }},
      {"and another's to a valuation",
       [&] { sql("UPDATE category SET kind = 'valuation' WHERE id = " + quoted(rent.id)); }},
      {"trashed", [&] { inTrash = transactions.trashTransaction(split.id); }},
      {"and restored", [&] { transactions.restoreTrashed(*inTrash); }},
      {"deleted for good", [&] { EXPECT_TRUE(transactions.deletePermanently(dollars.id)); }},
      {"a statement imported",
       [&] {
         import = imports.recordImport({imported(-700, food), imported(400, salary),
                                        imported(-90, value), imported(30, rent)},
                                       {}, {}, a.id, testing::at("2025-06-02 10:00:00.000"));
       }},
      {"and undone", [&] { EXPECT_EQ(imports.undoImport(*import), 4); }},
      {"a transaction applied by sync",
       [&] {
         store.apply({testing::accountRecord("AC"), testing::categoryRecord("CA", "Synced"),
                      testing::transactionRecord("T1", "AC", "CA", {-500, 500})});
       }},
      {"and changed by sync",
       [&] {
         // The same id arrives a second time with three amounts in place of two, so entries of a
         // known transaction are replaced rather than added to a new one.
         store.apply(
             {testing::transactionRecord("T1", "AC", "CA", {500, -300, -200}, testing::kLate)});
       }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    // The check drops a trigger for a moment, so it needs the writing connection even though it
    // leaves nothing changed.
    space.write([&](Connection& db) { expectKeptAsEntries(db); });
  }

  // A category deleted under its entries and written again.
  space.write([&](Connection& db) {
    // Entries point at a category that is gone until it is inserted again. The deferred check is
    // made at commit, so the deletion and the return have to stay in one write.
    db.exec("PRAGMA defer_foreign_keys = ON");
    db.exec("CREATE TEMP TABLE goneCategory AS SELECT * FROM category WHERE id = " +
            quoted(salary.id));
    db.exec("DELETE FROM category WHERE id = " + quoted(salary.id));
    // Checked in the gap as well: entries whose category has no row must be judged alike by the
    // kept flows and by the entries.
    expectKeptAsEntries(db);
    db.exec("INSERT INTO category SELECT * FROM temp.goneCategory");
    db.exec("DROP TABLE temp.goneCategory");
    expectKeptAsEntries(db);
  });
}

// Where an entry is not stored as a save stores it, the kept read gives
// nothing as the entries' read does.
TEST_F(FlowReadsTest, KeptFlowsGiveNothingForRowsNotInStoredForm) {
  // Limits the damage to categorised entries, the ones that flows are told from. The account's
  // side of the payment stays as it was saved.
  const std::string categorised =
      " WHERE transactionId = " + quoted(pay.id) + " AND categoryId IS NOT NULL";
  const std::pair<const char*, std::string> cases[] = {
      {"an amount that is a text", "UPDATE entry SET amountMinor = '-5x'" + categorised},
      {"an amount that is a real", "UPDATE entry SET amountMinor = 2.5" + categorised},
      {"a transaction id that is a blob",
       "UPDATE entry SET transactionId = CAST(transactionId AS BLOB)" + categorised},
      {"a category id that is a blob",
       "UPDATE entry SET categoryId = CAST(categoryId AS BLOB)" + categorised},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    // The binding is captured under a new name because lambdas cannot portably capture structured
    // bindings directly.
    space.write([&, &sql = change](Connection& db) {
      db.exec("SAVEPOINT unstored");
      db.exec("PRAGMA defer_foreign_keys = ON");
      db.exec(sql);
      EXPECT_EQ(flowsByTransaction(db), std::nullopt);
      EXPECT_EQ(entriesFlowsByTransaction(db), std::nullopt);
      // The reads give nothing, yet the table itself must still match what the ledger gives for
      // the damaged rows.
      if (const auto difference = checkKeptTable(db, "transactionFlow"))
        ADD_FAILURE() << describe(*difference);
      // The damage is undone before the write commits, so the deferred foreign key check never
      // meets the blob ids and the next case starts from sound rows.
      db.exec("ROLLBACK TO unstored");
      db.exec("RELEASE unstored");
    });
  }
}

// Without any one of its triggers the kept flows may be stale, and the
// read is the entries'.
TEST_F(FlowReadsTest, WithoutAnyOfItsTriggersTheFlowsAreTheEntries) {
  // Read once while all triggers are in place; each pass of the loop has to reproduce this map
  // without one of them.
  const auto expected = space.read([](Connection& db) { return flowsByTransaction(db); });
  ASSERT_TRUE(expected.has_value());
  for (std::string_view trigger : kept_sql::transactionFlowTriggers()) {
    SCOPED_TRACE(trigger);
    space.write([&](Connection& db) {
      db.exec("SAVEPOINT stale");
      db.exec("DROP TRIGGER " + std::string(trigger));
      // Emptying the table makes a stale read visible. If the kept rows were still used, the
      // transactions would lose the flows they had there and differ from the expected map.
      db.exec("DELETE FROM transactionFlow");
      EXPECT_EQ(flowsByTransaction(db), expected);
      db.exec("ROLLBACK TO stale");
      db.exec("RELEASE stale");
    });
  }
}

// A file whose ledger was written before the kept flows gets them from its
// entries, equal to what the entries give.
TEST(KeptFlowsMigration, AnEarlierFileGetsTheFlowsOfItsEntries) {
  DatabaseConfiguration configuration;
  configuration.prepare = AppDatabase::prepareConnection;
  std::shared_ptr<DatabasePool> pool = DatabasePool::inMemory(configuration);
  pool->barrierWrite([&](Connection& db) {
    const Migrator& migrator = AppDatabase::migrator();
    std::size_t before = 0;
    while (!migrator.migrations()[before].identifier.ends_with("_transactionFlows")) ++before;
    // The index of the migration that brings the flows equals the number of migrations before it,
    // so passing it as the count stops just short of that one. The search relies on one identifier
    // having this ending.
    migrator.apply(db, before);
    const Account current = testing::makeAccount("Current");
    const Category food = testing::makeCategory("Food");
    const Category salary = testing::makeCategory("Salary", CategoryKind::income);
    const Category value = testing::makeCategory("Value", CategoryKind::valuation);
    testing::seedAccount(db, current);
    for (const Category* c : {&food, &salary, &value}) testing::seedCategory(db, *c);
    const CalendarDate day{2025, 2, 3};
    // Four transactions with one categorised entry each: food with either sign, an income and a
    // valuation. Each makes a single flow, hence the four rows expected after the migration.
    for (const LedgerTransaction& t : {testing::makeCategorised(current.id, food.id, -450, day),
                                       testing::makeCategorised(current.id, food.id, 300, day),
                                       testing::makeCategorised(current.id, salary.id, 900, day),
                                       testing::makeCategorised(current.id, value.id, 20, day)})
      testing::seedTransaction(db, t);
    // Runs what is left of the migrations on a ledger that already has entries. No trigger saw
    // these being written, so their flows can only come from the migration itself.
    migrator.apply(db, migrator.migrations().size());
    EXPECT_EQ(db.queryInt64("SELECT count(*) FROM transactionFlow"), 4);
    expectKeptAsEntries(db);
  });
}

}  // namespace
}  // namespace flow_transactions_test
}  // namespace coffer
