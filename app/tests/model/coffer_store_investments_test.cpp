/*
 * Drives trades, prices and securities through a store's investments area and checks both answers
 * a write gives: the boolean in its future and the sentence kept in writeFailure. The store and
 * the query helpers of `space` work on one database, so a test writes through the store and then
 * reads the rows it left. Saved prices lead to valuation rows, which the tests follow through
 * saving and deletion. The last test uses a store that was given no environment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/investment_space.h"

namespace coffer {
namespace coffer_store_investments_test {
namespace {

using testing::InvestmentSpace;
using testing::waitFor;

// The app model over a ledger with a broker account and one fund.
class InvestmentOperations : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  // One test publishes Spanish, so English is put back here and the choice does not outlast that
  // test.
  void TearDown() override { publishLanguage(AppLanguage::english); }

  // Declared before environment, whose initializer takes the database and folder from it.
  InvestmentSpace space;
  AppEnvironment environment{space.database, CurrencyCode::eur(), true,
                             std::filesystem::path(space.folder.file("Attachments"))};
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2024, 3, 20}), std::nullopt, nullptr};

  InvestmentOperations() { store.setEnvironment(environment); }

  // Whether the write was done, and the sentence it left.
  std::pair<bool, std::optional<std::string>> outcomeOf(
      const std::function<QFuture<bool>()>& write) {
    // Cleared before the write, so the sentence returned belongs to this write and not to the case
    // before it.
    store.writesArea().setWriteFailure(std::nullopt);
    const bool done = waitFor(write());
    return {done, store.writeFailure()};
  }
};

TEST_F(InvestmentOperations, RefusedWritesSayWhyAndWriteNothing) {
  // The cases below lean on these two rows: the fund's currency is fixed once it has a price or
  // trade, and ten units held make a sale of eleven too large.
  ASSERT_TRUE(waitFor(store.investments().saveTrade(space.trade(TradeKind::buy, 1, 10, 1000))));
  ASSERT_TRUE(waitFor(store.investments().savePrice(space.price(2, 110))));

  Security blank = space.fund;
  // A new id makes this a new security, while inDollars keeps the fund's id and so is an edit of
  // the stored one.
  blank.id = Uuid::random();
  blank.name = "   ";
  Security inDollars = space.fund;
  inDollars.currency = CurrencyCode("USD");
  Trade dividendWithUnits = space.trade(TradeKind::dividend, 3, 1, 5);
  dividendWithUnits.categoryID = space.dividends.id;
  // Units and amount are both zero, and the expected sentence is about the amount, so this case
  // pins the order of the two checks.
  Trade zeroEverything = space.trade(TradeKind::buy, 3, 0, 0);

  struct Case {
    const char* what;
    std::function<QFuture<bool>()> write;
    const char* sentence;
  };
  // The lambdas hold the locals above by reference and run in the loop below, while those locals
  // still exist.
  const Case cases[] = {
      {"blank name", [&] { return store.investments().saveSecurity(blank); }, "Give it a name."},
      {"currency with prices", [&] { return store.investments().saveSecurity(inDollars); },
       "This investment already has prices or trades in its currency, so the currency cannot "
       "change."},
      {"dividend units", [&] { return store.investments().saveTrade(dividendWithUnits); },
       "A dividend has no units. Leave the units empty."},
      {"no units",
       [&] { return store.investments().saveTrade(space.trade(TradeKind::buy, 3, 0, 10)); },
       "Type how many units."},
      {"amount first", [&] { return store.investments().saveTrade(zeroEverything); },
       "Type the amount, above zero."},
      {"oversold",
       [&] { return store.investments().saveTrade(space.trade(TradeKind::sell, 4, 11, 1300)); },
       "This sells more units than were held on that day."},
  };
  for (const Case& c : cases) {
    const auto [done, sentence] = outcomeOf(c.write);
    EXPECT_FALSE(done) << c.what;
    // The sentence is optional, and an empty one equals no text, so a refusal without a reason
    // fails here too.
    EXPECT_EQ(sentence, c.sentence) << c.what;
  }

  const auto data = waitFor(store.investments().investmentData());
  ASSERT_TRUE(data);
  // Securities are compared as whole values, so a refused currency change that reached the row
  // would show here.
  EXPECT_EQ(data->securities, std::vector<Security>{space.fund});
  EXPECT_EQ(data->trades.size(), 1u);
  EXPECT_EQ(data->prices.size(), 1u);
}

TEST_F(InvestmentOperations, ARevaluationNamesItsNewCategoryInTheInterfaceLanguage) {
  publishLanguage(AppLanguage::spanish);
  ASSERT_TRUE(waitFor(store.investments().saveTrade(space.trade(TradeKind::buy, 1, 10, 1000))));
  ASSERT_TRUE(waitFor(store.investments().savePrices({space.price(2, 120)})));
  EXPECT_EQ(space.text("SELECT name FROM category WHERE kind = 'valuation'"), "Cambio de mercado");
  // Ten units at 120 are worth 1200; less the 1000 paid, that is a gain of 200.00, held as 20000
  // minor units on the price's day.
  EXPECT_EQ(space.valuations(space.broker),
            (std::map<std::string, std::int64_t>{{"2024-03-02", 20000}}));
}

TEST_F(InvestmentOperations, DeletionsRevalueAndAnEmptyPriceSheetIsDone) {
  const Trade buy = space.trade(TradeKind::buy, 1, 10, 1000);
  ASSERT_TRUE(waitFor(store.investments().saveTrade(buy)));
  const SecurityPrice price = space.price(2, 120);
  ASSERT_TRUE(waitFor(store.investments().savePrice(price)));
  // Shows that a valuation exists first; otherwise its absence after the price is deleted would
  // prove nothing.
  ASSERT_FALSE(space.valuations(space.broker).empty());

  waitFor(store.investments().deletePrice(price.id));
  EXPECT_TRUE(space.valuations(space.broker).empty());
  EXPECT_TRUE(waitFor(store.investments().deleteTrade(buy.id)));
  EXPECT_FALSE(space.tradeRow(buy.id));
  waitFor(store.investments().deleteSecurity(space.fund.id));
  EXPECT_TRUE(waitFor(store.investments().investmentData())->securities.empty());

  // Counted after the deletions, so the comparison covers just the empty price list, which counts
  // as done yet adds no transaction.
  const std::int64_t rowsBefore = space.count("SELECT COUNT(*) FROM ledgerTransaction");
  EXPECT_TRUE(waitFor(store.investments().savePrices({})));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), rowsBefore);
  EXPECT_FALSE(store.writeFailure());
}

TEST_F(InvestmentOperations, WithoutASpaceNothingIsReadOrWrittenOrSaid) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2024, 3, 20}), std::nullopt,
                     nullptr);
  EXPECT_EQ(waitFor(closed.investments().investmentData()), std::nullopt);
  EXPECT_FALSE(waitFor(closed.investments().saveSecurity(space.fund)));
  EXPECT_FALSE(waitFor(closed.investments().saveTrade(space.trade(TradeKind::buy, 1, 10, 1000))));
  EXPECT_FALSE(waitFor(closed.investments().deleteTrade(Uuid::random())));
  EXPECT_FALSE(waitFor(closed.investments().savePrice(space.price(2, 120))));
  // With an environment an empty list is reported as done; without one even that answers false.
  EXPECT_FALSE(waitFor(closed.investments().savePrices({})));
  waitFor(closed.investments().deleteSecurity(space.fund.id));
  waitFor(closed.investments().deletePrice(Uuid::random()));
  EXPECT_FALSE(closed.writeFailure());
}

}  // namespace
}  // namespace coffer_store_investments_test
}  // namespace coffer
