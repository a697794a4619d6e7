/*
 * Checks that the store's areas signal their changes exactly once and under the right name. A
 * recorder connects to the areas of a store and gathers their signals in one ordered list, which
 * each test compares as a whole, so a missing, extra or misplaced signal fails it. Writes go
 * through an area's setters or the store's own methods, while values are read back through the
 * store. The recorder has to be connected before the writes, since earlier signals are not
 * replayed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/coffer_store.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace store_areas_test {
namespace {

// One change an area told: the area's name and the change's enumerator.
using Told = std::pair<std::string, int>;

// Each area has its own enum type, so the enumerator is cast to int to let one list hold them all.
// Equal ints from two enums stay apart through the area's name.
template <class Change>
Told told(std::string area, Change change) {
  return {std::move(area), static_cast<int>(change)};
}

// Every change every area of the store tells, in order.
struct AreaRecorder {
  // The connections keep this recorder's address, so it has to stay where it was made for as long
  // as an area may still signal.
  explicit AreaRecorder(CofferStore& store) {
    listen(store.sessionArea(), "session");
    listen(store.writesArea(), "writes");
    listen(store.ledgerArea(), "ledger");
    listen(store.accountsArea(), "accounts");
    listen(store.categoriesArea(), "categories");
    listen(store.budgetArea(), "budget");
    listen(store.commitmentsArea(), "commitments");
    listen(store.currenciesArea(), "currencies");
  }
  template <class Area>
  void listen(Area& area, std::string name) {
    // The name is captured by value because the parameter ends with this call. Connected without a
    // context object, the lambda runs directly inside the emit, so the list keeps the order of the
    // signals.
    QObject::connect(&area, &Area::changed, [this, name](typename Area::Change change) {
      seen.push_back(told(name, change));
    });
  }
  std::vector<Told> seen;
};

std::unique_ptr<CofferStore> newStore() {
  return std::make_unique<CofferStore>(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}),
                                       std::nullopt, nullptr);
}

TEST(StoreAreas, AWriteTellsOnlyItsAreaAndAnEqualValueTellsNothing) {
  const Account account = testing::makeAccount("Everyday");
  const std::vector<AccountBalance> balances{
      {account, Money(100, CurrencyCode::eur()), Money(100, CurrencyCode::eur())}};
  // The id, like the account and the rate, is made once outside the lambdas. A random one made
  // inside a write would differ on the second run and count as a change.
  const Uuid id = Uuid::random();
  const FXRate rate{Uuid::random(), CurrencyCode::eur(),  CurrencyCode::usd(), 108, 2,
                    {2026, 3, 1},   FXRate::Source::typed};
  struct Case {
    const char* name;
    std::function<void(CofferStore&)> write;
    std::function<bool(const CofferStore&)> reads;
    Told expected;
  };
  // The first write of each case has to differ from what a new store holds, or nothing would be
  // told: a new store is loading and not fresh, for example.
  const std::vector<Case> cases{
      {"loading ends", [](CofferStore& s) { s.sessionArea().setIsLoading(false); },
       [](const CofferStore& s) { return !s.isLoading(); },
       told("session", SessionChange::isLoading)},
      {"a fresh ledger", [](CofferStore& s) { s.sessionArea().setIsFresh(true); },
       [](const CofferStore& s) { return s.isFresh(); }, told("session", SessionChange::isFresh)},
      {"a failed write", [](CofferStore& s) { s.writesArea().setWriteFailure("Disk full."); },
       [](const CofferStore& s) { return s.writeFailure() == "Disk full."; },
       told("writes", WritesChange::writeFailure)},
      {"an alert host", [id](CofferStore& s) { s.writesArea().setAlertHosts({id}); },
       [id](const CofferStore& s) { return s.alertHosts() == std::vector<Uuid>{id}; },
       told("writes", WritesChange::alertHosts)},
      {"tags of a row",
       [id](CofferStore& s) {
         // The row has no tags, but its entry alone makes the map differ from the empty one.
         s.ledgerArea().setTagsByTransaction({{id, {}}});
       },
       [id](const CofferStore& s) { return s.tagsByTransaction().contains(id); },
       told("ledger", LedgerChange::tagsByTransaction)},
      {"balances", [&](CofferStore& s) { s.accountsArea().setBalances(balances); },
       [&](const CofferStore& s) { return s.balances() == balances; },
       told("accounts", AccountsChange::balances)},
      {"accounts", [&](CofferStore& s) { s.accountsArea().setAccounts({account}); },
       [&](const CofferStore& s) { return s.accounts() == std::vector<Account>{account}; },
       told("accounts", AccountsChange::accounts)},
      {"category names",
       [id](CofferStore& s) {
         s.categoriesArea().setCategoryNames({{id, "Food"}});
       },
       [id](const CofferStore& s) { return s.categoryName(id) == "Food"; },
       told("categories", CategoriesChange::categoryNames)},
      {"payee names",
       [id](CofferStore& s) {
         s.categoriesArea().setPayeeNames({{id, "Bakery"}});
       },
       [id](const CofferStore& s) { return s.payeeName(id) == "Bakery"; },
       told("categories", CategoriesChange::payeeNames)},
      {"today's unconvertible currencies",
       [](CofferStore& s) { s.budgetArea().setUnconvertibleToday({CurrencyCode::usd()}); },
       [](const CofferStore& s) { return s.unconvertibleToday().contains(CurrencyCode::usd()); },
       told("budget", BudgetChange::unconvertibleToday)},
      {"recurrent payees", [id](CofferStore& s) { s.commitmentsArea().setRecurrentPayees({id}); },
       [id](const CofferStore& s) { return s.recurrentPayees().contains(id); },
       told("commitments", CommitmentsChange::recurrentPayees)},
      {"rates", [&](CofferStore& s) { s.currenciesArea().setRates({rate}); },
       [&](const CofferStore& s) { return s.rates() == std::vector<FXRate>{rate}; },
       told("currencies", CurrenciesChange::rates)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case keeps the values of earlier cases from turning a first write into
    // an equal one.
    auto store = newStore();
    AreaRecorder recorder(*store);
    c.write(*store);
    // The second write carries an equal value and has to stay silent, so the list below holds one
    // entry, not two.
    c.write(*store);
    EXPECT_TRUE(c.reads(*store));
    EXPECT_EQ(recorder.seen, std::vector<Told>{c.expected});
  }
}

TEST(StoreAreas, TheSessionTellsEachEnvironmentAndEachAdvanceOfItsCounters) {
  auto store = newStore();
  AreaRecorder recorder(*store);
  // The store already has no environment, so setting none is no change.
  store->setEnvironment(std::nullopt);
  EXPECT_TRUE(recorder.seen.empty());
  store->setEnvironment(AppEnvironment(AppDatabase::inMemory(), CurrencyCode::eur(), false, {}));
  // Built from the same arguments, this environment is still told as a change, unlike the equal
  // values in the test above.
  store->setEnvironment(AppEnvironment(AppDatabase::inMemory(), CurrencyCode::eur(), false, {}));
  store->sessionArea().advanceRevision();
  store->sessionArea().advanceRevision();
  store->sessionArea().advanceGeneration();
  EXPECT_EQ(store->revision(), 2);
  EXPECT_EQ(store->generation(), 1);
  EXPECT_EQ(recorder.seen, (std::vector<Told>{told("session", SessionChange::environment),
                                              told("session", SessionChange::environment),
                                              told("session", SessionChange::revision),
                                              told("session", SessionChange::revision),
                                              told("session", SessionChange::generation)}));
}

TEST(StoreAreas, TheUndoOfferIsToldByTheWritesArea) {
  auto store = newStore();
  AreaRecorder recorder(*store);
  store->offerUndo(UndoOffer::Deleted{});
  ASSERT_TRUE(store->undoOffer());
  // A random id does not match the offer, so the drop adds nothing to the list and the one entry
  // comes from offerUndo.
  store->dropUndoOffer(Uuid::random());
  EXPECT_EQ(recorder.seen, std::vector<Told>{told("writes", WritesChange::undoOffer)});
}

}  // namespace
}  // namespace store_areas_test
}  // namespace coffer
