/*
 * Saves, changes and deletes securities and their prices through the investment repository on a
 * test space, then reads the stored rows back to see what really changed. Each test builds its own
 * space with a euro fund, a broker account and a checking account, so the tests share no state and
 * need no order. Price and trade writes also rebuild the broker's valuation transactions within
 * the same write, which is why a refused revaluation has to undo the price as well. Refusals are
 * caught as typed errors and compared whole, and most are followed by a look at the rows that must
 * have stayed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/investment_space.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace investment_securities_test {
namespace {

using testing::thrownFailure;
using Space = testing::InvestmentSpace;

// Goes to the writes that can lead to a revaluation: trades, prices and deletions. saveSecurity
// takes no such name.
constexpr const char* kName = Space::valuationName;

// Reads the record itself, so a row marked deleted is found too. nullopt means that the row is
// gone.
std::optional<SecurityRecord> securityRow(Space& space, const Uuid& id) {
  return space.read([&](Connection& db) { return SecurityRecord::fetchOne(db, id.uuidString()); });
}

// Date text → micros of the fund's stored prices.
std::map<std::string, std::int64_t> storedPrices(Space& space) {
  // Other securities' prices are skipped. A map has one place for each date, so where the number
  // of rows matters the test compares load().prices as well.
  return space.read([&](Connection& db) {
    std::map<std::string, std::int64_t> found;
    for (const SecurityPrice& p : SqlInvestmentRepository::prices(db))
      if (p.securityID == space.fund.id) found[p.date.isoString()] = p.price.micros;
    return found;
  });
}

TEST(InvestmentSecurities, SavesTrimmedAndKeepsCreationAndDeletionTimes) {
  Space space;
  // The symbol is nothing but white space, so trimming leaves it empty and it is stored as NULL,
  // not as an empty text.
  Security stock{.id = Uuid::random(),
                 .name = "  Acme \n",
                 .symbol = " \t",
                 .kind = SecurityKind::stock,
                 .currency = CurrencyCode("EUR")};
  space.repository.saveSecurity(stock);
  auto stored = securityRow(space, stock.id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "Acme");
  EXPECT_EQ(stored->symbol, std::nullopt);
  EXPECT_EQ(stored->kind, "stock");

  // The times are set to past values that no save would pick, so a second save that wrote either
  // of them anew would show. Saving also must not bring a deleted security back.
  space.write([&](Connection& db) {
    db.prepare(
          "UPDATE security SET createdAt = '2020-01-01 00:00:00.000', "
          "deletedAt = '2021-01-01 00:00:00.000' WHERE id = ?")
        .bind(1, stock.id.uuidString())
        .run();
  });
  stock.symbol = " ACM ";
  stock.kind = SecurityKind::etf;
  space.repository.saveSecurity(stock);
  stored = securityRow(space, stock.id);
  EXPECT_EQ(stored->symbol, "ACM");
  EXPECT_EQ(stored->kind, "etf");
  EXPECT_EQ(stored->createdAt, testing::at("2020-01-01 00:00:00.000"));
  EXPECT_EQ(stored->deletedAt, testing::at("2021-01-01 00:00:00.000"));

  // Only white space is left, which counts as no name. The refused save leaves the stored name
  // alone.
  stock.name = " \n ";
  EXPECT_EQ(thrownFailure<InvestmentError>([&] { space.repository.saveSecurity(stock); }),
            InvestmentError(InvestmentError::EmptyName{}));
  EXPECT_EQ(securityRow(space, stock.id)->name, "Acme");
}

TEST(InvestmentSecurities, ACurrencyInUseCannotChange) {
  Space space;
  // One security has a trade, one has just a price and one has neither. Either of the first two
  // uses is enough to fix the currency.
  Security traded = space.fund;
  Security priced{.id = Uuid::random(),
                  .name = "Bond",
                  .kind = SecurityKind::bond,
                  .currency = CurrencyCode("EUR")};
  Security unused{.id = Uuid::random(),
                  .name = "Coin",
                  .kind = SecurityKind::crypto,
                  .currency = CurrencyCode("EUR")};
  for (const Security* s : {&priced, &unused}) space.repository.saveSecurity(*s);
  space.repository.saveTrade(space.trade(TradeKind::buy, 1, 1, 10), kName);
  space.repository.savePrice(space.price(1, 10, priced), kName);
  // Stored texts in another letter case name the same currency.
  space.write([&](Connection& db) { db.exec("UPDATE trade SET currency = 'eur'"); });

  for (Security* s : {&traded, &priced}) {
    // A rename with the currency unchanged goes through, for the fund even though its trade now
    // says 'eur'. So the refusal that follows comes from the new currency alone.
    s->name = "Renamed";
    space.repository.saveSecurity(*s);
    s->currency = CurrencyCode("USD");
    EXPECT_EQ(thrownFailure<InvestmentError>([&] { space.repository.saveSecurity(*s); }),
              InvestmentError(InvestmentError::CurrencyInUse{}))
        << s->name;
    EXPECT_EQ(securityRow(space, s->id)->currency, "EUR");
  }
  unused.currency = CurrencyCode("USD");
  space.repository.saveSecurity(unused);
  EXPECT_EQ(securityRow(space, unused.id)->currency, "USD");
}

TEST(InvestmentSecurities, APriceReplacesAnyOtherOfItsSecurityAndDate) {
  Space space;
  space.repository.savePrice(space.price(1, 100), kName);
  const SecurityPrice second = space.price(1, 105);
  space.repository.savePrice(second, kName);
  EXPECT_EQ(storedPrices(space),
            (std::map<std::string, std::int64_t>{{"2024-03-01", 105 * Space::euroMicros}}));

  // Moving a price onto another's date removes that one.
  space.repository.savePrice(space.price(2, 110), kName);
  // The copy keeps the id of the stored price, so this save moves the row from day 1 to day 2,
  // where the 110 gives way. One row with 105 is left and day 1 is empty.
  SecurityPrice moved = second;
  moved.date = Space::day(2);
  space.repository.savePrice(moved, kName);
  EXPECT_EQ(storedPrices(space),
            (std::map<std::string, std::int64_t>{{"2024-03-02", 105 * Space::euroMicros}}));
  EXPECT_EQ(space.repository.load().prices, std::vector<SecurityPrice>{moved});
}

TEST(InvestmentSecurities, PricesThatDoNotFitTheirSecurityWriteNothing) {
  Space space;
  // The price is in dollars while the fund is in euros; the expected error names the security's
  // currency first and the price's second.
  SecurityPrice dollars = space.price(2, 100);
  dollars.price.currency = CurrencyCode("USD");
  SecurityPrice orphan = space.price(3, 100);
  orphan.securityID = Uuid::random();
  const std::vector<std::pair<SecurityPrice, InvestmentError>> cases = {
      {dollars, InvestmentError(
                    InvestmentError::CurrencyMismatch{CurrencyCode("EUR"), CurrencyCode("USD")})},
      {orphan, InvestmentError(InvestmentError::UnknownSecurity{orphan.securityID})},
  };
  for (const auto& c : cases) {
    const SecurityPrice& bad = c.first;
    const InvestmentError& error = c.second;
    // The good price stands before the bad one in the list. That nothing is stored afterwards
    // shows that the list is written as a whole or not at all.
    EXPECT_EQ(thrownFailure<InvestmentError>([&] {
                space.repository.savePrices({space.price(1, 100), bad}, kName);
              }),
              error)
        << error.what();
  }
  EXPECT_TRUE(storedPrices(space).empty());

  // Stored currency texts in another letter case fit; a security marked
  // deleted still takes prices.
  space.write([&](Connection& db) {
    db.exec("UPDATE security SET currency = 'eur', deletedAt = '2024-01-01 00:00:00.000'");
  });
  // An empty list is accepted and stores nothing, so the count below is the one price that
  // follows.
  space.repository.savePrices({}, kName);
  space.repository.savePrice(space.price(1, 100), kName);
  EXPECT_EQ(storedPrices(space).size(), 1U);
}

TEST(InvestmentSecurities, PriceWritesRevalueTheAccountsHoldingTheSecurity) {
  Space space;
  space.repository.saveTrade(space.trade(TradeKind::buy, 1, 10, 1000), kName);
  const SecurityPrice price = space.price(2, 120);
  space.repository.savePrices({price, space.price(3, 130)}, kName);
  // Each valuation holds the change since the one before. Ten units bought for 1000 are worth 1200
  // at 120, a gain of 200 or 20000 cents; at 130 they are worth 1300, which adds 100 or 10000
  // cents.
  EXPECT_EQ(space.valuations(space.broker),
            (std::map<std::string, std::int64_t>{{"2024-03-02", 20000}, {"2024-03-03", 10000}}));
  // The entries' ids joined in a fixed order: an entry removed, added or given a new id changes
  // this text even if the amounts come out the same.
  const auto before = space.text("SELECT group_concat(id) FROM (SELECT id FROM entry ORDER BY id)");
  space.repository.savePrice(price, kName);
  EXPECT_EQ(space.text("SELECT group_concat(id) FROM (SELECT id FROM entry ORDER BY id)"), before)
      << "the same price again rewrites nothing";

  space.repository.deletePrice(price.id, kName);
  // Without day 2 the next valuation takes up the whole gain: 1300 - 1000 = 300, so 30000 cents.
  EXPECT_EQ(space.valuations(space.broker),
            (std::map<std::string, std::int64_t>{{"2024-03-03", 30000}}));
  space.repository.deletePrice(price.id, kName);  // no row: nothing happens

  // A revaluation refused by a reconciled valuation undoes the price too.
  space.setStatus(SqlInvestmentRepository::valuationTransactionID(space.broker.id, Space::day(3)),
                  "reconciled");
  // A valuation's id follows from its account and day, so the test can name the locked transaction
  // without looking it up.
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.repository.savePrice(space.price(3, 150), kName); }),
      CofferDBError(CofferDBError::TransactionLocked{
          SqlInvestmentRepository::valuationTransactionID(space.broker.id, Space::day(3))}));
  EXPECT_EQ(storedPrices(space),
            (std::map<std::string, std::int64_t>{{"2024-03-03", 130 * Space::euroMicros}}));
}

TEST(InvestmentSecurities, DeletingASecurityTakesWhatDependsOnIt) {
  Space space;
  space.repository.savePrice(space.price(2, 120), kName);
  space.repository.saveTrade(space.trade(TradeKind::buy, 1, 10, 1000, space.checking.id), kName);
  Trade dividend = space.trade(TradeKind::dividend, 3, 0, 25);
  dividend.categoryID = space.dividends.id;
  space.repository.saveTrade(dividend, kName);
  Security other{.id = Uuid::random(),
                 .name = "Other",
                 .kind = SecurityKind::stock,
                 .currency = CurrencyCode("EUR")};
  space.repository.saveSecurity(other);
  Trade kept = space.trade(TradeKind::buy, 1, 1, 50, space.checking.id);
  kept.securityID = other.id;
  space.repository.saveTrade(kept, kName);
  // Makes sure there is a valuation for the deletion to take: the fund's price on day 2. The other
  // security has no price.
  ASSERT_EQ(space.valuations(space.broker).size(), 1U);

  space.repository.deleteSecurity(space.fund.id, kName);
  EXPECT_EQ(securityRow(space, space.fund.id), std::nullopt);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM securityPrice"), 0);
  EXPECT_EQ(space.repository.load().trades.size(), 1U);
  EXPECT_TRUE(space.valuations(space.broker).empty());
  // The fund's transfer, dividend and valuation are gone. What is left is the purchase of the
  // other security, with one entry in checking and one at the broker.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 1) << "the other's transfer";
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry"), 2);
  space.repository.deleteSecurity(space.fund.id, kName);  // no row: nothing happens
}

TEST(InvestmentSecurities, DeletingASecurityWithAReconciledTradeTransactionIsRefused) {
  Space space;
  const Trade buy = space.trade(TradeKind::buy, 1, 10, 1000, space.checking.id);
  space.repository.saveTrade(buy, kName);
  const Uuid locked = *space.transactionOf(buy);
  space.setStatus(locked, "reconciled");
  // The lock on a trade's transaction holds for the security above it too. The error names that
  // transaction, and the security, the trade and both entries stay.
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.repository.deleteSecurity(space.fund.id, kName); }),
      CofferDBError(CofferDBError::TransactionLocked{locked}));
  EXPECT_TRUE(securityRow(space, space.fund.id));
  EXPECT_TRUE(space.tradeRow(buy.id));
  EXPECT_EQ(space.entryRows(locked).size(), 2U);
}

}  // namespace
}  // namespace investment_securities_test
}  // namespace coffer
