/*
 * Checks how person accounts are grouped into people and totals, and how writes about shared
 * expenses, people and groups succeed or are refused. The view tests use a store with no
 * environment: they put accounts and a net worth in through its areas, then read the sharing views
 * computed from them. The fixture tests run on a seeded database instead, wait for each write's
 * future, then look at the repositories, at row counts or at the store's failure sentence. They
 * reload the store before reading people from it, so that its views hold what was seeded or
 * written. The last test runs the same operations with no environment at all.
 */
#include <gtest/gtest.h>

#include "app/model/balance_groups.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_sharing_test {
namespace {

using testing::readValue;
using testing::StoreSpace;
using testing::waitFor;

// Amounts are in minor units, so money(2500, "EUR") is 25.00 euros.
Money money(std::int64_t minor, const char* currency) {
  return Money(minor, CurrencyCode(currency));
}

// Both amounts of the balance get the same value, so the result of a test does not depend on which
// of the two a view reads. Each call makes a new account, even for a name used before.
AccountBalance balance(const std::string& name, std::int64_t minor, const char* currency) {
  Account account = testing::makeAccount(name, currency, AccountType::person);
  return {account, money(minor, currency), money(minor, currency)};
}

// No environment is ever set on this store, so its views can show nothing but what a test puts in
// through the area setters.
CofferStore closedStore() {
  return CofferStore(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
}

// The sign plays no part in the grouping: 100 and -300 euros share a group. No balances give an
// empty map, not a map of empty groups.
TEST(BalanceGroups, GroupsByTheCurrentAmountsCurrencyKeepingTheOrderInside) {
  EXPECT_TRUE(groupBalancesByCurrency({}).empty());
  const AccountBalance first = balance("Ana", 100, "EUR");
  const AccountBalance dollars = balance("Ana", 200, "USD");
  const AccountBalance third = balance("Kim", -300, "EUR");
  const BalancesByCurrency groups = groupBalancesByCurrency({first, dollars, third});
  ASSERT_EQ(groups.size(), 2u);
  // The dollar balance stood between these two in the input; taking it out must not swap them.
  EXPECT_EQ(groups.at(CurrencyCode::eur()), (std::vector<AccountBalance>{first, third}));
  EXPECT_EQ(groups.at(CurrencyCode::usd()), std::vector<AccountBalance>{dollars});
  EXPECT_EQ(accountIDs({first, third}), (std::set<Uuid>{first.account.id, third.account.id}));
}

// A person is a set of accounts whose names fold to the same text, and there is no stored record
// of the person behind it. An empty store therefore has no people, and looking up an unknown id
// gives nullopt.
TEST(SharedViews, PeopleGroupByFoldedNameWithTheBaseCurrencyFirst) {
  CofferStore store = closedStore();
  EXPECT_TRUE(store.sharing().sharedPeople().empty());
  EXPECT_TRUE(store.sharing().sharedTotals().empty());
  EXPECT_EQ(store.sharing().sharedPerson(Uuid::random()), std::nullopt);

  // Four accounts make two people: "Zoë", "zoe " and "ZOE" fold together, since case, the accent
  // and the outer space are ignored.
  const AccountBalance zoeEuros = balance("Zoë", 2500, "EUR");
  const AccountBalance kim = balance("Kim", -700, "GBP");
  const AccountBalance zoeDollars = balance("zoe ", -500, "USD");
  const AccountBalance zoeFrancs = balance("ZOE", 0, "CHF");
  // The views take the base currency from the net worth. Its currency is what matters here, so the
  // amount can be zero.
  store.accountsArea().setNetWorth(money(0, "USD"));
  store.accountsArea().setPeople({zoeEuros, kim, zoeDollars, zoeFrancs});

  const std::vector<StoreSharing::SharedPerson> people = store.sharing().sharedPeople();
  ASSERT_EQ(people.size(), 2u);
  // The name is spelled as in the first account given, although that account ends up last among
  // the balances.
  EXPECT_EQ(people[0].name, "Zoë");
  // Dollars lead as the base currency. The others follow by currency code, CHF before EUR, though
  // the euros were given first. A zero balance keeps its place in the list.
  EXPECT_EQ(people[0].balances, (std::vector<AccountBalance>{zoeDollars, zoeFrancs, zoeEuros}));
  // The id is that of the first balance after sorting, so it can change when the base currency
  // does. Code that keeps an id should look the person up again and not compare ids.
  EXPECT_EQ(people[0].id(), zoeDollars.account.id);
  EXPECT_EQ(people[1].name, "Kim");
  // The euro account is not the one that gives the person its id, yet it finds the same person: a
  // lookup matches on any of the person's accounts.
  EXPECT_EQ(store.sharing().sharedPerson(zoeEuros.account.id), people[0]);
  EXPECT_EQ(store.sharing().sharedPerson(kim.account.id), people[1]);
  EXPECT_EQ(store.sharing().sharedPerson(Uuid::random()), std::nullopt);
}

// The two directions are summed apart and never netted: Ana's 2500 and -500 euros become 2500 one
// way and 500 the other, not 2000. What the user owes is given as a positive amount, so Kim's -900
// pounds reads as 900.
TEST(SharedViews, TotalsSplitWhatIsOwedEachWayPerCurrency) {
  CofferStore store = closedStore();
  // Nobody has a balance in francs, so the base currency adds no row of its own and moves none to
  // the front.
  store.accountsArea().setNetWorth(money(0, "CHF"));
  store.accountsArea().setPeople({balance("Ana", 2500, "EUR"), balance("Ana", -500, "EUR"),
                                  balance("Kim", 0, "EUR"), balance("Kim", -900, "GBP")});
  using Totals = StoreSharing::SharedTotals;
  EXPECT_EQ(store.sharing().sharedTotals(),
            (std::vector<Totals>{{CurrencyCode::eur(), money(2500, "EUR"), money(500, "EUR")},
                                 {CurrencyCode("GBP"), money(0, "GBP"), money(900, "GBP")}}));

  // The people are not set again. The new order shows that the totals are worked out from the
  // current net worth when they are read.
  store.accountsArea().setNetWorth(money(0, "GBP"));
  EXPECT_EQ(store.sharing().sharedTotals().front().currency, CurrencyCode("GBP"));
}

// Unlike the shared totals, these sums do net the two directions: 3000 - 1000 gives 2000 euros.
// The functions are static and know no base currency, so the dollars stay first because they were
// met first.
TEST(SharedViews, TotalsByCurrencyFollowTheFirstMetOrder) {
  const std::vector<AccountBalance> balances{
      balance("Ana", 500, "USD"), balance("Ana", 3000, "EUR"), balance("Ana", -1000, "EUR")};
  EXPECT_EQ(StoreSharing::totalsByCurrency(balances),
            (std::vector<Money>{money(500, "USD"), money(2000, "EUR")}));
  EXPECT_EQ(StoreSharing::totalInCurrency(CurrencyCode::eur(), balances), money(2000, "EUR"));
  // A currency with no balance gives nullopt, which keeps it apart from a currency whose balances
  // add up to zero.
  EXPECT_EQ(StoreSharing::totalInCurrency(CurrencyCode("GBP"), balances), std::nullopt);
  EXPECT_TRUE(StoreSharing::totalsByCurrency({}).empty());
}

TEST(SharedViews, PersonAccountsAndArchivedPeopleTakeOnlyPersonAccounts) {
  CofferStore store = closedStore();
  const Account checking = testing::makeAccount("Everyday");
  const Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  Account kim = testing::makeAccount("Kim", "EUR", AccountType::person);
  Account kimDollars = testing::makeAccount("kim", "USD", AccountType::person);
  Account oldCard = testing::makeAccount("Old card", "EUR", AccountType::creditCard);
  // "Kim" and "kim" are two archived accounts of one person, so archivedPeople gives the first of
  // them alone. The credit card is archived too but is not a person.
  kim.isArchived = kimDollars.isArchived = oldCard.isArchived = true;
  store.accountsArea().setAccounts({checking, ana});
  store.accountsArea().setArchivedAccounts({oldCard, kim, kimDollars});
  EXPECT_EQ(store.sharing().personAccounts(), std::vector<Account>{ana});
  EXPECT_EQ(store.sharing().archivedPeople(), std::vector<Account>{kim});
}

// Gives each test a store over a database with a dollar card, Ana's euro account and one category.
// The rows are seeded behind the store's back, without a reload.
class Sharing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare failure sentences word for word, so the language has to be fixed first.
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, dollars);
      testing::seedAccount(db, ana);
      testing::seedCategory(db, meals);
    });
  }

  // 30.00 paid by the user: 10.00 theirs, 20.00 Ana's.
  SharedExpense dinner(const char* currency, std::int64_t anasPart = 2000) {
    // The share without an account is the user's own part. The total stays at 3000 whatever
    // anasPart is, so any value other than 2000 makes an expense whose parts do not add up.
    return {.date = {2026, 3, 10},
            .category = meals.id,
            .total = money(3000, currency),
            .payer = SharedExpense::Payer::me(dollars.id),
            .shares = {{std::nullopt, money(1000, currency)}, {ana.id, money(anasPart, currency)}}};
  }

  StoreSpace s;
  Account dollars = testing::makeAccount("Travel card", "USD");
  Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  Category meals = testing::makeCategory("Meals");
};

// Ana starts with a euro account alone. Saving a dollar expense has to open a dollar account under
// her name and book her part there, so that no transaction mixes currencies.
TEST_F(Sharing, AnExpenseInAnotherCurrencyLandsOnThePersonsAccountInThatCurrency) {
  // The test picks the id itself, to find the stored transaction and later to save over it.
  const Uuid id = Uuid::random();
  EXPECT_TRUE(waitFor(s.store.sharing().saveSharedExpense(dinner("USD"), id)));
  EXPECT_FALSE(s.store.writeFailure());

  const std::vector<Account> accounts = s.environment.sharing.accountsOfPerson(ana.id);
  ASSERT_EQ(accounts.size(), 2u);
  const Account& anasDollars = accounts[1];
  EXPECT_EQ(anasDollars.currency, CurrencyCode::usd());
  EXPECT_EQ(anasDollars.name, "Ana");
  const std::optional<LedgerTransaction> stored = s.environment.transactions->transaction(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, TransactionStatus::pending);
  // Nothing may land on the euro account, not even in dollars.
  for (const Entry& entry : stored->entries) {
    EXPECT_EQ(entry.amount.currency, CurrencyCode::usd());
    EXPECT_NE(entry.accountID, ana.id);
  }

  waitFor(s.store.reload());
  const std::optional<StoreSharing::SharedPerson> person = s.store.sharing().sharedPerson(ana.id);
  ASSERT_TRUE(person);
  EXPECT_EQ(StoreSharing::totalInCurrency(CurrencyCode::usd(), person->balances),
            money(2000, "USD"));
  // The euro account is still there with nothing on it, so this is zero and not nullopt.
  EXPECT_EQ(StoreSharing::totalInCurrency(CurrencyCode::eur(), person->balances), money(0, "EUR"));

  // Editing the expense rewrites the one transaction.
  EXPECT_TRUE(waitFor(s.store.sharing().saveSharedExpense(dinner("USD", 2000), id)));
  // The count covers the whole table, so a second transaction under another id would show up as
  // well.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 1);
}

// Every case has to resolve to false, leave its own sentence on the store and write no row.
TEST_F(Sharing, RefusedWritesShowTheirSentenceAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<QFuture<bool>(CofferStore&)> operation;
    const char* sentence;
  };
  const std::vector<Case> cases{
      {"uneven expense",
       [&](CofferStore& store) {
         // 1000 + 1500 is 2500, which is short of the total of 3000.
         return store.sharing().saveSharedExpense(dinner("EUR", 1500), {});
       },
       "The parts have to add up to the amount."},
      {"blank name", [](CofferStore& store) { return store.sharing().addPerson("  "); },
       "Give it a name."},
      {"name taken", [](CofferStore& store) { return store.sharing().addPerson(" ana "); },
       "Somebody on the list already has that name."},
      {"group of nobody",
       [](CofferStore& store) {
         // The group has a valid name, so the empty member list is what gets it refused.
         return store.sharing().saveSharingGroup({Uuid::random(), "Flat", {}});
       },
       "Choose somebody to share it with."},
  };
  // The fixture has already seeded accounts, so the count is compared with its earlier value.
  // Transactions start at none and can be compared with zero.
  const std::int64_t accounts = s.space.count("SELECT COUNT(*) FROM account");
  for (const Case& c : cases) {
    // The store keeps its last sentence until it is replaced or cleared, so each case starts from
    // none.
    s.store.writesArea().setWriteFailure(std::nullopt);
    EXPECT_FALSE(waitFor(c.operation(s.store))) << c.name;
    EXPECT_EQ(s.store.writeFailure(), c.sentence) << c.name;
  }
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM account"), accounts);
}

// The typed "  Kim " matches the archived "kim" once spaces and case are ignored. The account
// count staying the same shows that the old account was restored and no second one made.
TEST_F(Sharing, AddingTheNameOfAnArchivedPersonBringsItBack) {
  Account kim = testing::makeAccount("kim", "EUR", AccountType::person);
  kim.isArchived = true;
  s.space.write([&](Connection& db) { testing::seedAccount(db, kim); });
  const std::int64_t accounts = s.space.count("SELECT COUNT(*) FROM account");

  EXPECT_TRUE(waitFor(s.store.sharing().addPerson("  Kim ")));
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM account"), accounts);
  waitFor(s.store.reload());
  const std::optional<StoreSharing::SharedPerson> person = s.store.sharing().sharedPerson(kim.id);
  ASSERT_TRUE(person);
  // The stored spelling wins over the one just typed.
  EXPECT_EQ(person->name, "kim");
  EXPECT_TRUE(s.store.sharing().archivedPeople().empty());
}

// Ana's euro account is settled, but her dollar account starts with 1.00. The refusal has to leave
// both accounts in place.
TEST_F(Sharing, APersonWhoStillOwesInOneCurrencyIsNotRemoved) {
  Account anasDollars = testing::makeAccount("Ana", "USD", AccountType::person, 100);
  s.space.write([&](Connection& db) { testing::seedAccount(db, anasDollars); });
  waitFor(s.store.reload());
  const std::optional<StoreSharing::SharedPerson> person = s.store.sharing().sharedPerson(ana.id);
  ASSERT_TRUE(person);

  EXPECT_FALSE(waitFor(s.store.sharing().removePerson(person->balances.front())));
  EXPECT_EQ(s.store.writeFailure(), "Settle up first: money is still owed.");
  EXPECT_EQ(s.environment.sharing.accountsOfPerson(ana.id).size(), 2u);
}

// The two member ids belong to one person, as "ANA" folds to "Ana". The group keeps the first id
// given, and its name is stored without the outer spaces.
TEST_F(Sharing, GroupsStoreEachPersonOnceAndRenamingTakesEveryAccount) {
  Account anasDollars = testing::makeAccount("ANA", "USD", AccountType::person);
  s.space.write([&](Connection& db) { testing::seedAccount(db, anasDollars); });
  const SharingGroup flat{Uuid::random(), " Flat ", {ana.id, anasDollars.id}};
  EXPECT_TRUE(waitFor(s.store.sharing().saveSharingGroup(flat)));
  EXPECT_EQ(readValue(s.store.sharing().sharingGroups()),
            (std::vector<SharingGroup>{{flat.id, "Flat", {ana.id}}}));

  // The dollar account is passed, yet the euro account is renamed too. With one left behind, the
  // names would no longer fold together and the person would split in two.
  EXPECT_TRUE(waitFor(s.store.sharing().renamePerson(anasDollars, "Ana María")));
  for (const Account& account : s.environment.sharing.accountsOfPerson(ana.id))
    EXPECT_EQ(account.name, "Ana María");

  EXPECT_TRUE(waitFor(s.store.sharing().deleteSharingGroup(flat.id)));
  EXPECT_TRUE(readValue(s.store.sharing().sharingGroups()).empty());
  EXPECT_FALSE(s.store.writeFailure());
}

// Having no environment is not treated as a failure: reads give an empty list, writes give false,
// and no sentence appears, unlike a refusal over bad input.
TEST(SharingWithoutASpace, EveryOperationGivesItsEmptyResultAndShowsNothing) {
  CofferStore store = closedStore();
  const Account person = testing::makeAccount("Ana", "EUR", AccountType::person);
  EXPECT_TRUE(readValue(store.sharing().sharingGroups()).empty());
  EXPECT_FALSE(waitFor(store.sharing().saveSharingGroup({Uuid::random(), "Flat", {person.id}})));
  EXPECT_FALSE(waitFor(store.sharing().deleteSharingGroup(Uuid::random())));
  EXPECT_FALSE(waitFor(store.sharing().addPerson("Kim")));
  EXPECT_FALSE(waitFor(store.sharing().renamePerson(person, "Kim")));
  // There is no result to check here; the future just has to finish.
  waitFor(store.sharing().restorePerson(person));
  EXPECT_FALSE(waitFor(store.sharing().removePerson({person, money(0, "EUR"), money(0, "EUR")})));
  EXPECT_FALSE(waitFor(store.sharing().saveSharedExpense(
      {.total = money(100, "EUR"), .payer = SharedExpense::Payer::me(Uuid::random())}, {})));
  EXPECT_FALSE(store.writeFailure());
}

}  // namespace
}  // namespace coffer_store_sharing_test
}  // namespace coffer
