/*
 * Tests how the store turns ledger rows into the state it shows, and what survives when a read
 * fails or is cancelled. A test seeds the database, runs one of the store's loads, waits for it,
 * and compares the store's getters with what was seeded. Most failure cases copy the environment,
 * swap one repository for a failing one and load again, so that state from before the failure is
 * there to compare against. A failed load must leave exactly one message under "store" in the log,
 * while a cancelled read leaves none.
 */
#include <gtest/gtest.h>

#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_loading_test {
namespace {

using testing::LogRecorder;
using testing::StoreSpace;
using testing::waitFor;

// The random ids tie this alert to nothing in the ledger, so a test puts it into the store by hand
// with setAlerts. Each call makes new ids: a test that needs the same alert twice must keep the
// returned value, as the dismissal test does.
LedgerAlert sampleAlert() {
  const Money amount(-900, CurrencyCode::eur());
  return LedgerAlert::duplicate(DuplicateCharge{Uuid::random(),
                                                Uuid::random(),
                                                amount,
                                                Uuid::random(),
                                                {2026, 3, 9},
                                                Uuid::random(),
                                                {2026, 3, 10}});
}

class Loading : public ::testing::Test {
 protected:
  // Expected texts such as "Market change" are English, so the language is fixed before each test
  // body runs.
  void SetUp() override { publishLanguage(AppLanguage::english); }

  // Writes the row without starting a load, so a test decides when the store reads it. The
  // returned value carries the id of the stored row, which lets tests compare by id instead of by
  // name.
  Category seedCategory(std::string name, CategoryKind kind = CategoryKind::expense,
                        bool archived = false, std::int64_t sortOrder = 0) {
    Category category = testing::makeCategory(std::move(name), kind);
    // The flags are set before the write, because the row is stored from this value; changing them
    // afterwards would alter only the returned object.
    category.isArchived = archived;
    category.sortOrder = sortOrder;
    s.space.write([&](Connection& db) { testing::seedCategory(db, category); });
    return category;
  }
  Account seedAccount(std::string name, AccountType type = AccountType::checking,
                      bool archived = false, std::int64_t opening = 0) {
    Account account = testing::makeAccount(std::move(name), "EUR", std::move(type), opening);
    account.isArchived = archived;
    s.space.write([&](Connection& db) { testing::seedAccount(db, account); });
    return account;
  }
  // The amount is negative by default, so a caller that gives only a date gets an expense. Account
  // and category should be seeded first, since the transaction refers to both by id.
  LedgerTransaction seedExpense(const Account& account, const Category& category, CalendarDate date,
                                std::int64_t minor = -100) {
    LedgerTransaction t = testing::makeCategorised(account.id, category.id, minor, date);
    s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }

  StoreSpace s;
};

// An empty ledger must still produce a full trend and a summary for today, while the lists stay
// empty.
TEST_F(Loading, AnEmptyLedgerLoadsEmpty) {
  waitFor(s.store.loadReferenceData(s.environment));
  waitFor(s.store.loadAccounts(s.environment));
  EXPECT_TRUE(s.store.categories().empty());
  EXPECT_TRUE(s.store.payees().empty());
  EXPECT_TRUE(s.store.categoryNames().empty());
  EXPECT_TRUE(s.store.accountTypeCatalog().customTypes.empty());
  EXPECT_TRUE(s.store.balances().empty());
  // The trend includes its last month: twelve months ending in March 2026 begin in April 2025, not
  // in March.
  EXPECT_EQ(s.store.netWorthTrend().size(), 12u);
  EXPECT_EQ(s.store.netWorthTrend().front().month, (YearMonth{2025, 4}));
  EXPECT_EQ(s.store.netWorthTrend().back().month, (YearMonth{2026, 3}));
  EXPECT_TRUE(s.store.todaySummary());
}

// Active, archived and valuation categories go to three different places, yet all of them can be
// looked up by name.
TEST_F(Loading, ReferenceDataSplitsCategoriesAndSortsNamesAsPlainText) {
  const Category food = seedCategory("Food", CategoryKind::expense, false, 2);
  const Category apple = seedCategory("apple", CategoryKind::expense, true);
  const Category zoo = seedCategory("Zoo", CategoryKind::expense, true);
  const Category bank = seedCategory("Bank", CategoryKind::expense, true);
  // This one is archived too, but its kind decides: it appears among the valuation ids and not in
  // the archived list checked below.
  const Category valuation = seedCategory("Revaluation", CategoryKind::valuation, true);
  s.space.write([](Connection& db) {
    testing::seedPayee(db, Payee{Uuid::random(), "zeta", std::nullopt});
    testing::seedPayee(db, Payee{Uuid::random(), "Alpha", std::nullopt});
  });
  waitFor(s.store.loadReferenceData(s.environment));

  ASSERT_EQ(s.store.categories().size(), 1u);
  EXPECT_EQ(s.store.categories().front().id, food.id);
  std::vector<std::string> archived;
  for (const auto& c : s.store.archivedCategories()) archived.push_back(c.name);
  // Plain text order compares character codes, so capitals come first: "Zoo" precedes "apple"
  // because 'Z' is 90 and 'a' is 97. A sort that ignored case would give apple, Bank, Zoo.
  EXPECT_EQ(archived, (std::vector<std::string>{"Bank", "Zoo", "apple"}));
  EXPECT_EQ(s.store.valuationCategoryIDs(), std::set<Uuid>{valuation.id});
  // The seeded name "Revaluation" is not shown; the store answers with its own wording for a
  // valuation category.
  EXPECT_EQ(s.store.categoryName(valuation.id), "Market change");
  // The name map counts the one active category, the three archived ones and the valuation
  // category: 1 + 3 + 1 = 5.
  EXPECT_EQ(s.store.categoryNames().size(), 5u);
  ASSERT_EQ(s.store.payees().size(), 2u);
  EXPECT_EQ(s.store.payees().front().name, "Alpha");
  (void)apple, (void)zoo, (void)bank;
}

// A load publishes its results step by step, so a failure in the middle leaves a mix of new and
// old state. The tag read fails here: what was published before it is new, and what comes after
// keeps its value from the first load.
TEST_F(Loading, AFailedReferenceReadKeepsWhatItDidNotReach) {
  const Category food = seedCategory("Food");
  waitFor(s.store.loadReferenceData(s.environment));
  // This category and the declined suggestion are written after the good load, so each shows
  // whether the second load got as far as its field.
  seedCategory("Travel");
  s.environment.suggestions->decline({SuggestionKind::categoryForPayee, "P", "C"});

  AppEnvironment broken = s.environment;
  broken.tags = std::make_shared<testing::FailingTags>();
  LogRecorder log;
  waitFor(s.store.loadReferenceData(broken));
  // The declined suggestion arrived, so that field is published before the tags are read. The
  // categories still number one although "Travel" is stored, so they are published after.
  EXPECT_EQ(s.store.declinedSuggestions().size(), 1u);
  EXPECT_EQ(s.store.categories().size(), 1u);
  EXPECT_EQ(s.store.categoryNames().size(), 1u);
  EXPECT_EQ(log.messages("store"), std::vector<std::string>{"reference load failed"});
  (void)food;
}

// People are kept apart from the balances but still count as accounts and towards net worth;
// archived accounts do neither.
TEST_F(Loading, AccountsSplitPeopleAndArchivedOnes) {
  const Account everyday = seedAccount("Everyday", AccountType::checking, false, 10000);
  const Account ana = seedAccount("Ana", AccountType::person, false, 2500);
  const Account old = seedAccount("Old", AccountType::savings, true, 700);
  waitFor(s.store.loadAccounts(s.environment));
  ASSERT_EQ(s.store.balances().size(), 1u);
  EXPECT_EQ(s.store.balances().front().account.id, everyday.id);
  ASSERT_EQ(s.store.people().size(), 1u);
  EXPECT_EQ(s.store.people().front().account.id, ana.id);
  EXPECT_EQ(s.store.accounts().size(), 2u);
  ASSERT_EQ(s.store.archivedAccounts().size(), 1u);
  // An archived account keeps its name here, so older transactions can still be labelled.
  EXPECT_EQ(s.store.accountName(old.id), "Old");
  // 10000 for the checking account plus 2500 for the person gives 12500. The 700 on the archived
  // account is left out.
  EXPECT_EQ(s.store.netWorth(), Money(12500, CurrencyCode::eur()));
}

// The balances are published before the trend is read. When the reports fail, the new account and
// its 500 are already visible, while the trend still ends on the zero from the first load.
TEST_F(Loading, AFailedTrendKeepsTheLaterFieldsButNotTheEarlierOnes) {
  waitFor(s.store.loadAccounts(s.environment));
  seedAccount("New", AccountType::checking, false, 500);
  AppEnvironment broken = s.environment;
  broken.reports = std::make_shared<testing::FailingReports>();
  LogRecorder log;
  waitFor(s.store.loadAccounts(broken));
  EXPECT_EQ(s.store.balances().size(), 1u);
  EXPECT_EQ(s.store.netWorth(), Money(500, CurrencyCode::eur()));
  EXPECT_EQ(s.store.netWorthTrend().back().total, Money::zero(CurrencyCode::eur()));
  EXPECT_EQ(log.messages("store"), std::vector<std::string>{"account load failed"});
}

// Checks both limits just below, at and above their edges, using one ledger that grows from case
// to case.
TEST_F(Loading, RowsHoldTheNewest400AndRecentTheNewest8) {
  const Account account = seedAccount("Everyday");
  const Category food = seedCategory("Food");
  const struct {
    int count;
    std::size_t rows;
    std::size_t recent;
  } cases[] = {{3, 3, 3}, {5, 8, 8}, {1, 9, 8}, {991, 400, 8}};
  int seeded = 0;
  for (const auto& c : cases) {
    for (int i = 0; i < c.count; ++i, ++seeded) {
      // The running total serves as the day offset, so no two transactions share a date and
      // "newest" has one clear answer.
      seedExpense(account, food, CalendarDate{2020, 1, 1}.addingDays(seeded));
    }
    waitFor(s.store.loadRows(s.environment));
    EXPECT_EQ(s.store.allRows().size(), c.rows);
    EXPECT_EQ(s.store.recent().size(), c.recent);
  }
  // After the loop the total is 1000, so the newest transaction lies 999 days after the first.
  // Finding it in front shows that the limit drops old rows, not new ones.
  EXPECT_EQ(s.store.allRows().front().date, (CalendarDate{2020, 1, 1}.addingDays(seeded - 1)));
  EXPECT_EQ(s.store.recent().front(), s.store.allRows().front());
}

// Rows and their tags are replaced together or not at all: a row list without its tags would look
// like a ledger whose tags had been removed.
TEST_F(Loading, RowsCarryTheirTagsAndAFailedTagReadKeepsTheOldRows) {
  const Account account = seedAccount("Everyday");
  const Category food = seedCategory("Food");
  const LedgerTransaction tagged = seedExpense(account, food, {2026, 3, 1});
  const LedgerTransaction plain = seedExpense(account, food, {2026, 3, 2});
  s.environment.tags->setTags({"trip", "bills"}, tagged.id);
  waitFor(s.store.loadRows(s.environment));
  EXPECT_EQ(s.store.tagsByTransaction().size(), 1u);
  ASSERT_EQ(s.store.allRows().size(), 2u);
  // The newer transaction comes first, so the untagged one of 2 March is at index 0 and the tagged
  // one of 1 March at index 1.
  EXPECT_EQ(s.store.allRows()[0].id, plain.id);
  EXPECT_TRUE(s.store.allRows()[0].tags.empty());
  // The tags were given as trip, bills and come back in alphabetical order.
  EXPECT_EQ(s.store.allRows()[1].tags, (std::vector<std::string>{"bills", "trip"}));

  seedExpense(account, food, {2026, 3, 3});
  AppEnvironment broken = s.environment;
  broken.tags = std::make_shared<testing::FailingTags>();
  LogRecorder log;
  waitFor(s.store.loadRows(broken));
  // A third transaction is stored, but the failed tag read keeps it out: the list still holds the
  // two old rows.
  EXPECT_EQ(s.store.allRows().size(), 2u);
  EXPECT_EQ(s.store.tagsByTransaction().size(), 1u);
  EXPECT_EQ(log.messages("store"), std::vector<std::string>{"transaction load failed"});
}

// The filter brings its own set of recurrent payees, and the store must put its own in its place.
TEST_F(Loading, FilteredRowsJudgeRecurrenceByTheStoresPayees) {
  const Account account = seedAccount("Everyday");
  const Category food = seedCategory("Food");
  const Payee gym{Uuid::random(), "Gym", std::nullopt};
  s.space.write([&](Connection& db) { testing::seedPayee(db, gym); });
  LedgerTransaction monthly = testing::makeCategorised(account.id, food.id, -100, {2026, 3, 1});
  monthly.payeeID = gym.id;
  s.space.write([&](Connection& db) { testing::seedTransaction(db, monthly); });
  seedExpense(account, food, {2026, 3, 2});

  s.store.commitmentsArea().setRecurrentPayees({gym.id});
  TransactionFilter filter;
  filter.recurrence = RecurrenceKind::recurrent;
  // This id belongs to no payee. If the filter's set were used, no row would match, so the single
  // row found below proves that the store's set decided.
  filter.recurrentPayeeIDs = {Uuid::random()};
  const auto rows = waitFor(s.store.filteredRows(filter));
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(rows->front().id, monthly.id);

  // The flag is already set when the read starts, so the result is empty without being a failure,
  // and nothing is logged.
  auto cancel = std::make_shared<std::atomic<bool>>(true);
  LogRecorder log;
  EXPECT_FALSE(waitFor(s.store.filteredRows(filter, cancel)));
  EXPECT_TRUE(log.messages("store").empty());
}

// A store built without an environment must answer each read at once with its empty result instead
// of failing.
TEST_F(Loading, WithoutAnEnvironmentReadsGiveNothing) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  EXPECT_FALSE(waitFor(store.filteredRows(TransactionFilter{})));
  const TextMatchResult match = waitFor(store.textMatch("bakery", SearchChoice{}));
  // The result is a variant, so the test first checks which alternative it holds: no match, as
  // opposed to another kind of outcome.
  ASSERT_TRUE(std::holds_alternative<std::optional<TransactionTextMatch>>(match));
  EXPECT_FALSE(std::get<std::optional<TransactionTextMatch>>(match));
  EXPECT_FALSE(waitFor(store.balanceHistory(Uuid::random())));
  const auto whole = waitFor(store.wholeLedger(Uuid::random()));
  // Unlike the reads above, this one returns a present but empty list. A missing value is kept for
  // a failed read, as the next test shows.
  ASSERT_TRUE(whole);
  EXPECT_TRUE(whole->empty());
}

TEST_F(Loading, AFailedWholeLedgerReadIsAFailureNotAnEmptyLedger) {
  const Account account = seedAccount("Everyday");
  const Category food = seedCategory("Food");
  seedExpense(account, food, {2026, 3, 1});
  auto whole = waitFor(s.store.wholeLedger(account.id));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), 1u);
  // An account that does not exist is no failure either: the list is present and empty.
  EXPECT_TRUE(waitFor(s.store.wholeLedger(Uuid::random()))->empty());

  // Without its entries the ledger's kept totals cannot be checked.
  s.space.checksKeptTotals = false;
  // With the table renamed, the query itself fails, which gives a real read error without a
  // failing repository.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE entry RENAME TO entryAway"); });
  LogRecorder log;
  EXPECT_FALSE(waitFor(s.store.wholeLedger(account.id)));
  EXPECT_EQ(log.messages("store"), std::vector<std::string>{"whole ledger load failed"});
}

TEST_F(Loading, AlertsKeepTheLastListWhenDetectionFails) {
  waitFor(s.store.loadAlerts(s.environment));
  EXPECT_TRUE(s.store.alerts().empty());
  const LedgerAlert shown = sampleAlert();
  // The alert is placed in the store directly, so there is a last list to lose when detection
  // fails.
  s.store.budgetArea().setAlerts({shown});
  AppEnvironment broken = s.environment;
  broken.reports = std::make_shared<testing::FailingReports>();
  LogRecorder log;
  waitFor(s.store.loadAlerts(broken));
  EXPECT_EQ(s.store.alerts().size(), 1u);
  EXPECT_EQ(log.messages("store"), std::vector<std::string>{"alert detection failed"});
}

// Dismissing records a declined suggestion and does not touch the list, so the alert stays visible
// until a reload. A second dismissal of the same alert must neither add a record nor report a
// write failure.
TEST_F(Loading, DismissingTwiceDeclinesOnceAndLeavesTheListToTheReload) {
  const LedgerAlert shown = sampleAlert();
  s.store.budgetArea().setAlerts({shown});
  waitFor(s.store.dismissAlert(shown));
  waitFor(s.store.dismissAlert(shown));
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_EQ(s.environment.suggestions->declinedSuggestions().size(), 1u);
  EXPECT_EQ(s.store.alerts().size(), 1u);
}

// The first read proves that this account has a history, so the empty second result can only come
// from the cancel flag.
TEST_F(Loading, ABalanceHistoryThatIsCancelledSaysNothing) {
  const Account account = seedAccount("Everyday", AccountType::checking, false, 100);
  EXPECT_TRUE(waitFor(s.store.balanceHistory(account.id)));
  auto cancel = std::make_shared<std::atomic<bool>>(true);
  LogRecorder log;
  EXPECT_FALSE(waitFor(s.store.balanceHistory(account.id, cancel)));
  EXPECT_TRUE(log.messages("store").empty());
}

}  // namespace
}  // namespace coffer_store_loading_test
}  // namespace coffer
