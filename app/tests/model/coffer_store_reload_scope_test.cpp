/*
 * Checks that a commit makes the store read again only what the changed tables affect, and that
 * this partial reload ends in the same state as a full one. The store counts how often each kind
 * of read ran; a test notes the counts, commits a write, waits for the reload and compares the
 * difference. It then runs a full reload and counts the change signals, since a signal there means
 * the partial reload left something stale. The last test checks the table lists that map a commit
 * to its reads.
 */
#include <gtest/gtest.h>

#include <QMetaObject>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/model/reload_scope.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/repositories/sql_ledger_observer.h"
#include "db/tests/support/ledger_seed.h"
#include "services/budget/alert_loader.h"
#include "services/rules/detected_subscriptions.h"

namespace coffer {
namespace coffer_store_reload_scope_test {
namespace {

using testing::waitFor;

using Reads = std::set<ReloadRead>;

// Amounts are in minor units: 20000 in EUR is 200.00 euros.
Money money(std::int64_t minor, const char* currency) {
  return Money(minor, CurrencyCode(currency));
}

// How many times each read ran since `before`, as the set of those that ran
// once; a read that ran more than once fails the test.
Reads readsSince(const CofferStore& store, const std::vector<std::uint64_t>& before) {
  Reads ran;
  for (std::size_t i = 0; i < kReloadReadCount; ++i) {
    const auto read = static_cast<ReloadRead>(i);
    // The earlier counts must come from readCounts on the same store: they are indexed by read
    // number, and the unsigned subtraction needs counters that have only grown since.
    const std::uint64_t count = store.reloadReads(read) - before[i];
    EXPECT_LE(count, 1u) << "read " << i;
    if (count > 0) ran.insert(read);
  }
  return ran;
}

// Position i holds the count of read number i, which is the layout readsSince expects.
std::vector<std::uint64_t> readCounts(const CofferStore& store) {
  std::vector<std::uint64_t> counts;
  for (std::size_t i = 0; i < kReloadReadCount; ++i)
    counts.push_back(store.reloadReads(static_cast<ReloadRead>(i)));
  return counts;
}

// Like the two functions above, this relies on the reads being numbered from 0 without gaps.
Reads allReads() {
  Reads all;
  for (std::size_t i = 0; i < kReloadReadCount; ++i) all.insert(static_cast<ReloadRead>(i));
  return all;
}

// A ledger on disk with an account, two categories, a person, a tag on a
// transaction and a rule; the store loaded once and observing.
class ReloadScopes : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedAccount(db, ana);
      testing::seedCategory(db, rent);
      testing::seedCategory(db, food);
      testing::seedTransaction(db, tagged);
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, -900, {2026, 3, 2}));
    });
    // Fills the store from the seeded rows; the second reload below takes in the tag, its use and
    // the rule. Observing starts last, so a test notes its counts from a loaded store and not in
    // the middle of the set-up.
    waitFor(s.store.reload());
    ASSERT_TRUE(waitFor(s.store.saveTag(tag)));
    waitFor(s.store.setTags({tag.name}, tagged.id));
    waitFor(s.store.ruleWrites().saveRule(rule()));
    waitFor(s.store.reload());
    s.store.startObserving(s.environment);
  }

  // Gives the same id on every call, so a test can change a field and save the result as an edit
  // and not as a second rule.
  Rule rule() {
    Rule made;
    made.id = ruleID;
    made.name = "Rent";
    made.conditions = {{.field = RuleCondition::Field::payee,
                        .comparison = RuleCondition::Comparison::contains,
                        .text = "Landlord"}};
    made.action.categoryID = rent.id;
    return made;
  }

  // Runs the write and waits for the reload its commit started, the reads
  // after the revision included.
  template <class Write>
  void committed(Write write) {
    // Read before the write, because the reload may already have landed when the write's future
    // finishes. Once the revision has risen, a reload with an empty scope is asked for and waited
    // on: it adds no reads of its own, but it finishes only after those still under way.
    const std::int64_t before = s.store.revision();
    waitFor(write());
    ASSERT_TRUE(testing::spinUntil([&] { return s.store.revision() > before; }));
    waitFor(s.store.reload(ReloadScope()));
  }

  // The fields a full reload still changes: none when the reload after the
  // commit left every area as the ledger is.
  int changesOfAFullReload() {
    int changes = 0;
    std::vector<QMetaObject::Connection> watching;
    // Takes its argument as auto, so one counter serves the signals of all six areas whatever type
    // they carry.
    auto count = [&changes](auto) { ++changes; };
    CofferStore& store = s.store;
    watching.push_back(QObject::connect(&store.ledgerArea(), &LedgerArea::changed, count));
    watching.push_back(QObject::connect(&store.accountsArea(), &AccountsArea::changed, count));
    watching.push_back(QObject::connect(&store.categoriesArea(), &CategoriesArea::changed, count));
    watching.push_back(QObject::connect(&store.budgetArea(), &BudgetArea::changed, count));
    watching.push_back(
        QObject::connect(&store.commitmentsArea(), &CommitmentsArea::changed, count));
    watching.push_back(QObject::connect(&store.currenciesArea(), &CurrenciesArea::changed, count));
    waitFor(store.reload());
    // The counter is a local that the connected lambda refers to, so the connections must be cut
    // before this returns; a later signal would otherwise write to a variable that no longer
    // exists.
    for (const auto& connection : watching) QObject::disconnect(connection);
    return changes;
  }

  testing::StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  Category rent = testing::makeCategory("Rent");
  Category food = testing::makeCategory("Food");
  // Takes the ids of account and rent, so it must be declared after them.
  LedgerTransaction tagged = testing::makeCategorised(account.id, rent.id, -50000, {2026, 3, 1});
  Tag tag{Uuid::random(), "Home", 0};
  Uuid ruleID = Uuid::random();
};

// Each case names the exact set of reads its commit may cause, so one read too many fails as
// surely as one too few. The sets grow with the reach of the tables: two reads for a rule, five
// for an exchange rate, seven for a transaction.
TEST_F(ReloadScopes, ACommitReadsAgainOnlyWhatItsTablesAffect) {
  using R = ReloadRead;
  struct Case {
    const char* name;
    std::function<QFuture<void>()> write;
    Reads reads;
  };
  // The writes finish with results of different types; dropping the result gives each case the
  // same QFuture<void>.
  auto done = [](auto future) { return future.then([](auto) {}); };
  const std::vector<Case> cases{
      {"a rule",
       [&] {
         Rule changed = rule();
         changed.name = "Monthly rent";
         return s.store.ruleWrites().saveRule(changed);
       },
       {R::rules, R::ruleSuggestions}},
      {"a tag renamed",
       [&] {
         return done(s.store.saveTag({tag.id, "House", 0}));
       },
       {R::tags, R::rows}},
      {"a budget assignment",
       [&] {
         return s.store.assignBudget(money(20000, "EUR"), food.id, {2026, 3});
       },
       {R::alerts}},
      {"an exchange rate",
       [&] {
         // 108 with 2 decimals is 1.08 dollars for a euro. The accounts, trend, subscriptions and
         // alerts are read again along with the rates.
         return s.store.saveRate({Uuid::random(),
                                  CurrencyCode::eur(),
                                  CurrencyCode::usd(),
                                  108,
                                  2,
                                  {2026, 3, 1},
                                  FXRate::Source::typed});
       },
       {R::rates, R::accounts, R::netWorthTrend, R::subscriptions, R::alerts}},
      {"a transaction",
       [&] {
         return done(s.store.saveTransaction(
             testing::makeCategorised(account.id, food.id, -1200, {2026, 3, 14}), std::nullopt, {},
             {}, {}, std::nullopt));
       },
       {R::fresh, R::accounts, R::netWorthTrend, R::rows, R::subscriptions, R::alerts,
        R::mostUsedCategories}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Noted anew for each case, because the cases share one store and its counters keep growing.
    const std::vector<std::uint64_t> before = readCounts(s.store);
    committed(each.write);
    EXPECT_EQ(readsSince(s.store, before), each.reads);
    // Must come after the comparison of counts, since the full reload raises every one of them.
    EXPECT_EQ(changesOfAFullReload(), 0);
  }
  // Unobserved tables alone (a setting) start no reload; the next commit's
  // reload still reads only its own.
  const std::vector<std::uint64_t> before = readCounts(s.store);
  const std::int64_t revision = s.store.revision();
  // Waited on directly and not through committed, which would wait in vain for a revision that
  // this write does not raise.
  EXPECT_TRUE(waitFor(s.store.taxes().setTaxPayment(2026, 1, money(30000, "EUR"))));
  committed([&] { return s.store.assignBudget(money(100, "EUR"), rent.id, {2026, 3}); });
  EXPECT_EQ(readsSince(s.store, before), Reads{R::alerts});
  EXPECT_EQ(s.store.revision(), revision + 2);  // the commit's and the drain's
}

TEST_F(ReloadScopes, AReloadThatNamesNoTableReadsEverythingAndAskedScopesJoin) {
  // A reload called without a scope stands for a full one, so each read runs exactly once.
  std::vector<std::uint64_t> before = readCounts(s.store);
  waitFor(s.store.reload());
  EXPECT_EQ(readsSince(s.store, before), allReads());

  // Asked while one runs: one further run of both scopes.
  before = readCounts(s.store);
  QFuture<void> running = s.store.reload(ReloadScope::forTables({"rule"}));
  QFuture<void> tags = s.store.reload(ReloadScope::forTables({"tag"}));
  QFuture<void> rates = s.store.reload(ReloadScope::forTables({"exchangeRate"}));
  // Only the last future is waited on. The check after it shows that the earlier two had finished
  // by then, so a joined run completes for everyone who asked.
  waitFor(rates);
  EXPECT_TRUE(running.isFinished() && tags.isFinished());
  // The rule table gives the first two reads, the tag table the next two and the exchangeRate
  // table the other five. As readsSince fails on a read that ran twice, this also shows that
  // joining the scopes repeated nothing.
  const Reads expected{ReloadRead::rules,         ReloadRead::ruleSuggestions, ReloadRead::tags,
                       ReloadRead::rows,          ReloadRead::rates,           ReloadRead::accounts,
                       ReloadRead::netWorthTrend, ReloadRead::subscriptions,   ReloadRead::alerts};
  EXPECT_EQ(readsSince(s.store, before), expected);
}

// The cases build on one another and must keep their order: two rows are seeded, the transaction
// save makes three and the shared expense four. Where shown is simply true, the comparison with a
// full reload does the checking.
TEST_F(ReloadScopes, EveryAreaIsAsTheLedgerIsAfterEachKindOfWrite) {
  struct Case {
    const char* name;
    std::function<QFuture<void>()> write;
    std::function<bool()> shown;
  };
  auto done = [](auto future) { return future.then([](auto) {}); };
  // Paid in full from the account and split evenly: 1500 for the share that names nobody and 1500
  // for Ana, which add up to the total of 3000.
  SharedExpense dinner{
      .date = {2026, 3, 10},
      .category = food.id,
      .total = money(3000, "EUR"),
      .payer = SharedExpense::Payer::me(account.id),
      .shares = {{std::nullopt, money(1500, "EUR")}, {ana.id, money(1500, "EUR")}}};
  const std::vector<Case> cases{
      {"transaction save",
       [&] {
         return done(s.store.saveTransaction(
             testing::makeCategorised(account.id, rent.id, -700, {2026, 3, 12}), std::nullopt, {},
             {}, {}, std::nullopt));
       },
       [&] { return s.store.allRows().size() == 3; }},
      {"category rename",
       [&] {
         Category renamed = rent;
         renamed.name = "Housing";
         return s.store.saveCategory(renamed);
       },
       [&] { return s.store.categoryName(rent.id) == "Housing"; }},
      {"account edit",
       [&] {
         Account edited = account;
         edited.name = "Daily";
         return done(s.store.saveAccount(edited));
       },
       [&] { return s.store.accountName(account.id) == "Daily"; }},
      {"budget change",
       [&] {
         return s.store.assignBudget(money(60000, "EUR"), rent.id, {2026, 3});
       },
       [] { return true; }},
      {"shared expense",
       [&] { return done(s.store.sharing().saveSharedExpense(dinner, Uuid::random())); },
       [&] { return s.store.allRows().size() == 4; }},
      {"settings",
       [&] { return done(s.store.taxes().setTaxPayment(2026, 1, money(30000, "EUR"))); },
       [] { return true; }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    if (std::string(each.name) == "settings") {
      // Unobserved: nothing reloads, and nothing needs to.
      waitFor(each.write());
      waitFor(s.store.reload(ReloadScope()));
    } else {
      committed(each.write);
    }
    // Checked before the full reload on the next line, which would load the new value anyway and
    // hide a partial reload that had missed it.
    EXPECT_TRUE(each.shown());
    EXPECT_EQ(changesOfAFullReload(), 0);
    EXPECT_FALSE(s.store.writeFailure());
  }
}

// The rows land as soon as they are read, before the balances, unless the
// accounts they name may have changed: a market change row, which shows its
// account's name, shows the new name after a rename.
TEST_F(ReloadScopes, RowsNamingAnAccountLandAfterItsRename) {
  const Category market = testing::makeCategory("Market change", CategoryKind::valuation);
  const LedgerTransaction change =
      testing::makeCategorised(account.id, market.id, 400, {2026, 3, 14});
  // Writes to the database directly and not through the store, and the observer still starts a
  // reload, so committed can wait for it. The write is done by the time the lambda returns, hence
  // the future that is already finished.
  committed([&] {
    s.space.write([&](Connection& db) {
      testing::seedCategory(db, market);
      testing::seedTransaction(db, change);
    });
    return QtFuture::makeReadyFuture();
  });
  // Finds the row by id and gives a text no account has when it is missing, so a failed check
  // tells a lost row from a wrong name.
  auto payeeShown = [&]() -> std::string {
    for (const TransactionRowItem& row : s.store.allRows())
      if (row.id == change.id) return row.payee;
    return "(not listed)";
  };
  EXPECT_EQ(payeeShown(), "Everyday");

  // Only the account is written here. The market change itself stays as it was, so its row can
  // show the new name only if the rows are read again and built from the renamed account.
  Account renamed = account;
  renamed.name = "Daily";
  committed([&] { return s.store.saveAccount(renamed).then([](auto) {}); });
  EXPECT_EQ(payeeShown(), "Daily");
}

// After each ledger write the held balances, net worth, trend, today's
// summary, rows, subscriptions and alerts are what fresh reads give: a full
// reload changes nothing, and the subscriptions and alerts (read together
// after a commit) equal their own loaders' answers.
TEST_F(ReloadScopes, HeldFiguresEqualFreshReadsAfterLedgerWrites) {
  // The loaders called below are given this date, which has to be the store's own current day for
  // the two answers to agree.
  const CalendarDate today{2026, 3, 15};
  const Account dollars = testing::makeAccount("Dollars", "USD");
  const Category exchange = testing::makeCategory("Exchange");
  const Payee streaming{.id = Uuid::random(), .name = "Streamly"};
  // One payee, charged on day 5 of each month, gives subscription detection a regular series to
  // find: five charges of 9.99 from October 2025 to February 2026.
  auto monthly = [&](CalendarDate day, std::int64_t minor) {
    LedgerTransaction t = testing::makeCategorised(account.id, food.id, minor, day);
    t.payeeID = streaming.id;
    return t;
  };
  committed([&] {
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, exchange);
      testing::seedPayee(db, streaming);
      for (int month = 10; month <= 12; ++month)
        testing::seedTransaction(db, monthly({2025, month, 5}, -999));
      testing::seedTransaction(db, monthly({2026, 1, 5}, -999));
      testing::seedTransaction(db, monthly({2026, 2, 5}, -999));
    });
    return QtFuture::makeReadyFuture();
  });
  committed([&] {
    return s.store.saveRate({Uuid::random(),
                             CurrencyCode::eur(),
                             CurrencyCode::usd(),
                             110,
                             2,
                             {2026, 3, 1},
                             FXRate::Source::typed});
  });
  // The set-up already spent 9.00 on food in March, so the 4.00 of the first case brings it to
  // 13.00, past this budget of 10.00, and the edit to 50.00 goes further.
  committed([&] { return s.store.assignBudget(money(1000, "EUR"), food.id, {2026, 3}); });

  LedgerTransaction edited = testing::makeCategorised(account.id, food.id, -400, {2026, 3, 9});
  LedgerTransaction crossing;
  // A default-built transaction needs its id set here, and the later delete uses the same id. The
  // amounts follow the rate saved above: 100.00 euros at 1.10 are 110.00 dollars, and each
  // currency adds up to zero on its own.
  crossing.id = Uuid::random();
  crossing.date = {2025, 11, 20};
  // Each currency balances through the exchange's category.
  crossing.entries = {testing::makeEntry(account.id, -10000, "EUR"),
                      testing::makeEntry(account.id, 10000, "EUR", exchange.id),
                      testing::makeEntry(dollars.id, 11000, "USD"),
                      testing::makeEntry(dollars.id, -11000, "USD", exchange.id)};
  // Takes the transaction by value, so the move empties only this copy and the caller can change
  // and save its own again.
  auto saved = [&](LedgerTransaction t) {
    return s.store.saveTransaction(std::move(t), std::nullopt, {}, {}, {}, std::nullopt)
        .then([](bool) {});
  };
  struct Case {
    const char* name;
    std::function<QFuture<void>()> write;
  };
  // The cases run in order and lean on each other: the edit needs the expense saved first, and the
  // undo brings back what the case just before it deleted.
  const std::vector<Case> cases{
      {"an expense today", [&] { return saved(edited); }},
      {"its amount edited, over the budget",
       [&] {
         // Both sides change together, so the entries still add up to zero. The captured variable
         // itself is altered and keeps its id, which makes this save an edit and not a second
         // expense.
         edited.entries[0].amount = money(-5000, "EUR");
         edited.entries[1].amount = money(5000, "EUR");
         return saved(edited);
       }},
      {"a transfer across currencies", [&] { return saved(crossing); }},
      {"a back-dated expense inside the trend",
       [&] {
         return saved(testing::makeCategorised(account.id, rent.id, -2500, {2025, 4, 30}));
       }},
      {"a back-dated expense before the trend",
       [&] {
         return saved(testing::makeCategorised(dollars.id, rent.id, -700, {2021, 6, 1}, "USD"));
       }},
      {"the monthly charge again, dearer",
       [&] {
         // Continues the series on its usual day, at 12.99 after five charges of 9.99.
         return saved(monthly({2026, 3, 5}, -1299));
       }},
      {"the transfer deleted", [&] { return s.store.deleteTransactions({crossing.id}); }},
      {"the delete undone", [&] { return s.store.undo(); }},
      {"the edited expense deleted", [&] { return s.store.deleteTransactions({edited.id}); }},
  };
  // Built on the repositories and apart from the store, so its answers do not depend on what the
  // store holds.
  const AlertLoader alerts{s.environment.reports,     s.environment.schedules,
                           s.environment.suggestions, s.environment.budgets,
                           s.environment.accounts,    s.environment.categories};
  // Two empty lists are equal as well, so these note whether the comparisons below ever had
  // something to compare.
  bool anySubscription = false, anyAlert = false;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    committed(each.write);
    EXPECT_FALSE(s.store.writeFailure());
    EXPECT_EQ(
        s.store.subscriptions(),
        DetectedSubscriptions::load(s.space.database, today, CurrencyCode::eur(), std::nullopt));
    EXPECT_EQ(s.store.alerts(), alerts.load(today, CurrencyCode::eur()));
    anySubscription = anySubscription || !s.store.subscriptions().empty();
    anyAlert = anyAlert || !s.store.alerts().empty();
    // Comes last in the round: a full reload refreshes the held lists, and running it earlier
    // would hide a stale one from the two comparisons above.
    EXPECT_EQ(changesOfAFullReload(), 0);
  }
  // The cases reached both lists.
  EXPECT_TRUE(anySubscription);
  EXPECT_TRUE(anyAlert);
}

// A commit starts reads through the tables the observer reports. A read that depended on a table
// outside that list would not be run again when the table changed, and a read with no tables would
// be reached by no commit at all.
TEST(ReloadScopeTables, EveryReadDependsOnObservedTablesOnly) {
  const std::set<std::string_view> observed(SqlLedgerObserver::observedTables.begin(),
                                            SqlLedgerObserver::observedTables.end());
  for (std::size_t i = 0; i < kReloadReadCount; ++i) {
    const auto read = static_cast<ReloadRead>(i);
    EXPECT_FALSE(ReloadScope::tablesOf(read).empty()) << i;
    for (std::string_view table : ReloadScope::tablesOf(read))
      EXPECT_TRUE(observed.contains(table)) << i << " " << table;
  }
  // Naming no table, or only tables that no read depends on, gives an empty scope. That is the
  // opposite of everything: the one reads nothing, the other runs each read.
  EXPECT_TRUE(ReloadScope::forTables({}).isEmpty());
  EXPECT_TRUE(ReloadScope::forTables({"ledgerSetting", "savedView"}).isEmpty());
  EXPECT_TRUE(ReloadScope::everything().isEverything());
}

}  // namespace
}  // namespace coffer_store_reload_scope_test
}  // namespace coffer
