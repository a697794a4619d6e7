/*
 * Saves, edits and deletes trades through the investment repository and checks the ledger
 * transactions that go with them. A trade paid from or into another account, or a dividend, is
 * booked as a transaction linked from the trade's row; later edits rebuild that transaction in
 * place, and it goes when the trade no longer needs it. The same write checks that no sale exceeds
 * the units held and revalues the accounts concerned, so a refusal at any point must leave trades,
 * transactions and entries as they were. Each test works on a space of its own and reads the rows
 * back after the write.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ledger/ledger_error.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/investment_space.h"

namespace coffer {
namespace investment_trades_test {
namespace {

using testing::thrownFailure;
using Space = testing::InvestmentSpace;

constexpr const char* kName = Space::valuationName;

// The part of an entry a test can write down by hand: account and category as id texts and the
// amount in minor units. The defaulted comparison covers all three and lets whole vectors be
// compared.
struct EntryShape {
  std::string account;
  std::optional<std::string> category;
  std::int64_t amount;
  bool operator==(const EntryShape&) const = default;
};

// Keeps the order entryRows gives, so the expectations below fix which entry comes first as well
// as what the entries hold.
std::vector<EntryShape> shapes(const std::vector<EntryRecord>& entries) {
  std::vector<EntryShape> found;
  for (const EntryRecord& e : entries) found.push_back({e.accountId, e.categoryId, e.amountMinor});
  return found;
}

// Counts all rows of the table, trashed ones included. The name goes into the SQL as it stands.
std::int64_t rows(Space& space, const char* table) {
  return space.count(std::string("SELECT COUNT(*) FROM ") + table);
}

TEST(InvestmentTrades, ABuyFromCheckingIsATransferNamedAfterTheSecurity) {
  Space space;
  // The numbers are the day, the units and the amount in whole euros: ten units for 1000 on
  // 2024-03-01, which is 100000 cents in the entries.
  const Trade buy = space.trade(TradeKind::buy, 1, 10, 1000, space.checking.id);
  space.repository.saveTrade(buy, kName);

  const auto id = space.transactionOf(buy);
  ASSERT_TRUE(id);
  const auto row = space.transactionRow(*id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->date, "2024-03-01");
  // The trade has no memo of its own, so the security's name takes its place.
  EXPECT_EQ(row->memo, "World fund");
  EXPECT_EQ(row->status, "pending");
  // Money leaves checking and arrives at the broker. The two amounts add up to zero and neither
  // entry has a category, which makes this a transfer.
  EXPECT_EQ(shapes(space.entryRows(*id)),
            (std::vector<EntryShape>{{space.checking.id.uuidString(), std::nullopt, -100000},
                                     {space.broker.id.uuidString(), std::nullopt, 100000}}));
  // The loaded trade equals the saved one but for the transaction's id, which the repository fills
  // in.
  EXPECT_EQ(space.repository.load().trades, std::vector<Trade>{[&] {
              Trade stored = buy;
              stored.transactionID = id;
              return stored;
            }()});
}

TEST(InvestmentTrades, ASaleIntoCheckingAndADividendBookTheirEntries) {
  Space space;
  // The sale below needs units to sell. This buy names no counter account, so it adds holdings
  // without a transaction of its own.
  space.repository.saveTrade(space.trade(TradeKind::buy, 1, 10, 1000), kName);
  Trade sell = space.trade(TradeKind::sell, 2, 4, 500, space.checking.id);
  // The trimmed memo goes to both the trade and its transaction, and it takes precedence over the
  // security's name.
  sell.memo = "  part sale \n";
  space.repository.saveTrade(sell, kName);
  // A dividend moves no units, so its quantity is 0, and it needs a category. Its 25 euros are
  // booked as two entries on the broker: 2500 without a category and -2500 with it.
  Trade dividend = space.trade(TradeKind::dividend, 3, 0, 25, space.checking.id);
  dividend.categoryID = space.dividends.id;
  space.repository.saveTrade(dividend, kName);

  const std::string broker = space.broker.id.uuidString();
  const auto sale = *space.transactionOf(sell);
  EXPECT_EQ(space.transactionRow(sale)->memo, "part sale");
  EXPECT_EQ(space.tradeRow(sell.id)->memo, "part sale");
  // The account that gives the money comes first here as well; for a sale that is the broker.
  EXPECT_EQ(shapes(space.entryRows(sale)),
            (std::vector<EntryShape>{{broker, std::nullopt, -50000},
                                     {space.checking.id.uuidString(), std::nullopt, 50000}}));
  // A dividend's counter account is ignored but kept on the row.
  EXPECT_EQ(shapes(space.entryRows(*space.transactionOf(dividend))),
            (std::vector<EntryShape>{{broker, std::nullopt, 2500},
                                     {broker, space.dividends.id.uuidString(), -2500}}));
  EXPECT_EQ(space.tradeRow(dividend.id)->counterAccountId, space.checking.id.uuidString());
}

TEST(InvestmentTrades, TradesSettledInTheAccountItselfHaveNoTransaction) {
  Space space;
  // No counter account and the broker as its own counter account mean the same: the money stays in
  // the account and there is nothing to transfer.
  for (const std::optional<Uuid>& counter :
       {std::optional<Uuid>(), std::optional(space.broker.id)}) {
    const Trade buy = space.trade(TradeKind::buy, 1, 10, 1000, counter);
    space.repository.saveTrade(buy, kName);
    ASSERT_TRUE(space.tradeRow(buy.id));
    EXPECT_EQ(space.tradeRow(buy.id)->transactionId, std::nullopt);
  }
  EXPECT_EQ(rows(space, "ledgerTransaction"), 0);
}

TEST(InvestmentTrades, EditsKeepTheTransactionWhileNeededAndDropItAfter) {
  Space space;
  Trade buy = space.trade(TradeKind::buy, 1, 10, 1000, space.checking.id);
  space.repository.saveTrade(buy, kName);
  const Uuid first = *space.transactionOf(buy);
  const Payee shop{.id = Uuid::random(), .name = "Bank"};
  // Sets what the trade itself does not hold, a status and a payee, so the test can tell an edit
  // in place from a transaction made anew.
  space.write([&](Connection& db) {
    testing::seedPayee(db, shop);
    db.prepare("UPDATE ledgerTransaction SET status = 'cleared', payeeId = ? WHERE id = ?")
        .bindAll(shop.id.uuidString(), first.uuidString())
        .run();
  });

  // The edit rebuilds date, memo and entries; id, status and payee stay.
  buy.date = Space::day(2);
  buy.memo = "Monthly";
  buy.amount = Money(90000, CurrencyCode("EUR"));
  buy.transactionID = Uuid::random();  // ignored
  space.repository.saveTrade(buy, kName);
  // The link is taken from the stored trade, not from the one passed in; otherwise the random id
  // above would have replaced it.
  EXPECT_EQ(space.transactionOf(buy), first);
  const auto row = space.transactionRow(first);
  EXPECT_EQ(row->status, "cleared");
  EXPECT_EQ(row->payeeId, shop.id.uuidString());
  EXPECT_EQ(row->date, "2024-03-02");
  EXPECT_EQ(row->memo, "Monthly");
  // Entry 1 is the broker's side, which carries the positive amount of a buy.
  EXPECT_EQ(space.entryRows(first).at(1).amountMinor, 90000);

  // Without a counter account the trade needs no transaction. Both the transaction and its entries
  // are deleted, while the trade stays.
  buy.counterAccountID = std::nullopt;
  space.repository.saveTrade(buy, kName);
  EXPECT_EQ(space.transactionOf(buy), std::nullopt);
  EXPECT_EQ(space.transactionRow(first), std::nullopt);
  EXPECT_EQ(rows(space, "entry"), 0);

  // The old transaction is gone, so a new one is made with a new id, and it starts as pending: the
  // earlier status is not carried over.
  buy.counterAccountID = space.checking.id;
  space.repository.saveTrade(buy, kName);
  const auto again = space.transactionOf(buy);
  ASSERT_TRUE(again);
  EXPECT_NE(*again, first);
  EXPECT_EQ(space.transactionRow(*again)->status, "pending");
}

// A reconciled transaction of a trade is locked: neither an edit that
// rebuilds it, nor one that drops it, nor the trade's deletion goes through.
TEST(InvestmentTrades, AReconciledTradeTransactionRefusesEditsAndDeletion) {
  Space space;
  const Trade buy = space.trade(TradeKind::buy, 1, 10, 1000, space.checking.id);
  space.repository.saveTrade(buy, kName);
  const Uuid locked = *space.transactionOf(buy);
  space.setStatus(locked, "reconciled");
  const auto lockedError = CofferDBError(CofferDBError::TransactionLocked{locked});

  Trade rebuilt = buy;
  rebuilt.memo = "Renamed";
  Trade dropped = buy;
  dropped.counterAccountID = std::nullopt;
  // The first edit changes nothing and is refused all the same, so the lock does not depend on
  // whether the save would alter the transaction.
  for (const Trade& edit : {buy, rebuilt, dropped}) {
    EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.saveTrade(edit, kName); }),
              lockedError);
  }
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.deleteTrade(buy.id, kName); }),
            lockedError);
  // The link, the empty memo and both entries are as before, so none of the four refused calls
  // left a part of its work behind.
  EXPECT_EQ(space.tradeRow(buy.id)->transactionId, locked.uuidString());
  EXPECT_EQ(space.tradeRow(buy.id)->memo, std::nullopt);
  EXPECT_EQ(space.entryRows(locked).size(), 2U);

  // A trashed (not live) reconciled row is no lock.
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET deletedAt = '2024-03-05 10:00:00.000' WHERE id = ?")
        .bind(1, locked.uuidString())
        .run();
  });
  // With the transaction in the trash the deletion goes through, and it removes the trashed row as
  // well.
  space.repository.deleteTrade(buy.id, kName);
  EXPECT_EQ(space.transactionRow(locked), std::nullopt);
}

TEST(InvestmentTrades, AnEditOfATransactionMarkedDeletedElsewhereIsRefused) {
  Space space;
  const Trade buy = space.trade(TradeKind::buy, 1, 10, 1000, space.checking.id);
  space.repository.saveTrade(buy, kName);
  const Uuid id = *space.transactionOf(buy);
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET deletedAt = '2024-03-05 10:00:00.000' WHERE id = ?")
        .bind(1, id.uuidString())
        .run();
  });
  // An edit would have to rebuild a transaction that is in the trash, so it is refused, whereas
  // deleting such a trade is allowed, as the test above shows. The status plays no part here; this
  // transaction is still pending.
  EXPECT_EQ(thrownFailure<InvestmentError>([&] { space.repository.saveTrade(buy, kName); }),
            InvestmentError(InvestmentError::OwnedByInvestments{}));
}

TEST(InvestmentTrades, InvalidTradesAreRefusedBeforeAnyWrite) {
  Space space;
  // Both the units and the amount are 0, and the expected error is the one for the amount, so the
  // amount is checked before the quantity.
  Trade zero = space.trade(TradeKind::buy, 1, 0, 0);
  Trade negative = space.trade(TradeKind::sell, 1, 1, -5);
  Trade noUnits = space.trade(TradeKind::buy, 1, 0, 10);
  // Has a category so that the units are its only mistake; dividendBare, in turn, has proper units
  // and lacks just the category.
  Trade dividendUnits = space.trade(TradeKind::dividend, 1, 1, 10);
  dividendUnits.categoryID = space.dividends.id;
  Trade dividendBare = space.trade(TradeKind::dividend, 1, 0, 10);
  // No security: refused before the write would find that out.
  for (Trade* t : {&zero, &negative, &noUnits, &dividendUnits, &dividendBare})
    t->securityID = Uuid::random();
  const std::vector<std::pair<Trade, InvestmentError>> cases = {
      {zero, InvestmentError(InvestmentError::AmountNotPositive{})},
      {negative, InvestmentError(InvestmentError::AmountNotPositive{})},
      {noUnits, InvestmentError(InvestmentError::QuantityDoesNotFit{TradeKind::buy})},
      {dividendUnits, InvestmentError(InvestmentError::QuantityDoesNotFit{TradeKind::dividend})},
      {dividendBare, InvestmentError(InvestmentError::DividendWithoutCategory{})},
  };
  for (const auto& [t, error] : cases) {
    // t is a structured binding, and not every compiler lets a lambda capture one by default, so
    // it is captured as a named reference.
    EXPECT_EQ(thrownFailure<InvestmentError>([&, &t = t] { space.repository.saveTrade(t, kName); }),
              error)
        << error.what();
  }
  EXPECT_EQ(rows(space, "trade"), 0);
}

TEST(InvestmentTrades, RefusesUnknownSecuritiesAndAccountsAndOtherCurrencies) {
  Space space;
  const Security dollars{.id = Uuid::random(),
                         .name = "US fund",
                         .kind = SecurityKind::etf,
                         .currency = CurrencyCode("USD")};
  // Never seeded, so its id names no stored account.
  const Account ghost = testing::makeAccount("Gone");
  space.repository.saveSecurity(dollars);

  Trade unknownSecurity = space.trade(TradeKind::buy, 1, 1, 10);
  unknownSecurity.securityID = Uuid::random();
  Trade unknownAccount = space.trade(TradeKind::buy, 1, 1, 10);
  unknownAccount.accountID = ghost.id;
  Trade inDollars = space.trade(TradeKind::buy, 1, 1, 10);
  inDollars.securityID = dollars.id;
  Trade paidInDollars = space.trade(TradeKind::buy, 1, 1, 10);
  paidInDollars.amount = Money(1000, CurrencyCode("USD"));

  using Failure = std::variant<std::monostate, InvestmentError, CofferDBError>;
  // A variant holds either kind of error, so a refusal of the wrong type fails the comparison as
  // well. The monostate is the place for nothing thrown.
  auto failure = [&](const Trade& t) {
    return testing::thrownOneOf<InvestmentError, CofferDBError>(
        [&] { space.repository.saveTrade(t, kName); });
  };
  EXPECT_EQ(failure(unknownSecurity),
            Failure(InvestmentError(InvestmentError::UnknownSecurity{unknownSecurity.securityID})));
  // An unknown account is reported by the database layer's error type, unlike the investment
  // errors around it.
  EXPECT_EQ(failure(unknownAccount),
            Failure(CofferDBError(CofferDBError::UnknownAccount{ghost.id})));
  const auto mismatch =
      InvestmentError(InvestmentError::CurrencyMismatch{CurrencyCode("EUR"), CurrencyCode("USD")});
  EXPECT_EQ(failure(inDollars), Failure(mismatch));
  // The error names the account's currency and then the security's. Both are EUR here, since the
  // mistake lies in the amount, whose currency the error does not hold.
  const auto paidMismatch =
      InvestmentError(InvestmentError::CurrencyMismatch{CurrencyCode("EUR"), CurrencyCode("EUR")});
  EXPECT_EQ(failure(paidInDollars), Failure(paidMismatch));
  EXPECT_EQ(rows(space, "trade"), 0);
}

TEST(InvestmentTrades, StoredCurrencyTextsMatchWhateverTheirLetterCase) {
  Space space;
  // The accounts now say 'eur', the fund 'Eur', and the amount is read from 'eur'. A comparison of
  // plain texts would refuse this trade.
  space.write([&](Connection& db) {
    db.exec("UPDATE account SET currency = 'eur'");
    db.prepare("UPDATE security SET currency = 'Eur' WHERE id = ?")
        .bind(1, space.fund.id.uuidString())
        .run();
  });
  Trade buy = space.trade(TradeKind::buy, 1, 10, 1000, space.checking.id);
  buy.amount = Money(100000, CurrencyCode::fromStored("eur"));
  space.repository.saveTrade(buy, kName);
  EXPECT_TRUE(space.transactionOf(buy));
}

TEST(InvestmentTrades, NoSaleMaySellMoreThanHeld) {
  Space space;
  // Entered first, the same-day sale still follows the buy.
  const Trade sale = space.trade(TradeKind::sell, 1, 10, 1000);
  const Trade buy = space.trade(TradeKind::buy, 1, 10, 1000);
  // No units are held yet. Once the buy of the same day is stored, the very same sale goes
  // through.
  EXPECT_EQ(thrownFailure<InvestmentError>([&] { space.repository.saveTrade(sale, kName); }),
            InvestmentError(InvestmentError::SellsMoreThanHeld{space.fund.id, Space::day(1)}));
  space.repository.saveTrade(buy, kName);
  space.repository.saveTrade(sale, kName);

  // The sale on day 1 used up all ten units, so even one more is too many. It names checking so
  // that the refusal comes with a transfer to undo.
  const Trade more = space.trade(TradeKind::sell, 4, 1, 100, space.checking.id);
  EXPECT_EQ(thrownFailure<InvestmentError>([&] { space.repository.saveTrade(more, kName); }),
            InvestmentError(InvestmentError::SellsMoreThanHeld{space.fund.id, Space::day(4)}));
  EXPECT_EQ(rows(space, "ledgerTransaction"), 0) << "the refused sale's transfer is undone";

  // Deletions are checked as well: without the buy, the stored sale would sell ten units out of
  // none. The error therefore names the sale's day.
  EXPECT_EQ(thrownFailure<InvestmentError>([&] { space.repository.deleteTrade(buy.id, kName); }),
            InvestmentError(InvestmentError::SellsMoreThanHeld{space.fund.id, Space::day(1)}));
  EXPECT_EQ(rows(space, "trade"), 2);
}

TEST(InvestmentTrades, WritesRevalueTheAccountsConcerned) {
  Space space;
  const Account second = testing::makeAccount("Second broker", "EUR", AccountType::investment);
  space.write([&](Connection& db) { testing::seedAccount(db, second); });
  // The price is stored before there are any holdings, so the valuation below comes from saving
  // the trade: 10 * 120 - 1000 = 200, or 20000 cents.
  space.repository.savePrice(space.price(2, 120), kName);
  Trade buy = space.trade(TradeKind::buy, 1, 10, 1000, space.checking.id);
  space.repository.saveTrade(buy, kName);
  EXPECT_EQ(space.valuations(space.broker),
            (std::map<std::string, std::int64_t>{{"2024-03-02", 20000}}));

  // Moving a trade concerns two accounts. The old one loses its valuation and the new one gets the
  // same amount on the same day.
  buy.accountID = second.id;
  space.repository.saveTrade(buy, kName);
  EXPECT_TRUE(space.valuations(space.broker).empty());
  EXPECT_EQ(space.valuations(second), (std::map<std::string, std::int64_t>{{"2024-03-02", 20000}}));

  space.repository.deleteTrade(buy.id, kName);
  EXPECT_TRUE(space.valuations(second).empty());
  EXPECT_EQ(rows(space, "trade"), 0);
  EXPECT_EQ(rows(space, "entry"), 0) << "the transfer and the valuation are gone";
  space.repository.deleteTrade(buy.id, kName);  // no row: nothing happens
}

// Another writer's lower-case ids, once stored in upper case, name the
// trade's transaction as before.
TEST(InvestmentTrades, ATransactionStoredInLowerCaseIsEditedAndRemovedInPlace) {
  Space space;
  Trade buy = space.trade(TradeKind::buy, 1, 10, 1000, space.checking.id);
  space.repository.saveTrade(buy, kName);
  const Uuid id = *space.transactionOf(buy);
  space.database.writer().barrierWrite([&](Connection& db) {
    db.exec("PRAGMA foreign_keys = OFF");
    for (const char* sql : {"UPDATE ledgerTransaction SET id = lower(id)",
                            "UPDATE entry SET transactionId = lower(transactionId)",
                            "UPDATE trade SET transactionId = lower(transactionId)"})
      db.exec(sql);
    db.exec("PRAGMA foreign_keys = ON");
  });
  // Proves that the ids really were stored in small letters before they are put right; otherwise
  // the rest would test nothing new.
  ASSERT_NE(space.text("SELECT id FROM ledgerTransaction"), id.uuidString());
  space.canonicalIdsAgain();
  const std::string stored = id.uuidString();

  buy.memo = "Edited";
  space.repository.saveTrade(buy, kName);
  // group_concat joins the ids of all transactions, so equality with the one id also shows that
  // the edit made no second transaction.
  EXPECT_EQ(space.text("SELECT group_concat(id) FROM ledgerTransaction"), stored);
  EXPECT_EQ(space.text("SELECT memo FROM ledgerTransaction"), "Edited");
  EXPECT_EQ(space.tradeRow(buy.id)->transactionId, stored);

  space.write(
      [&](Connection& db) { db.exec("UPDATE ledgerTransaction SET status = 'reconciled'"); });
  // The lock too has to find the transaction through the converted id. Once the status is back to
  // cleared, the same deletion removes both rows.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.deleteTrade(buy.id, kName); }),
            CofferDBError(CofferDBError::TransactionLocked{id}));
  space.write([&](Connection& db) { db.exec("UPDATE ledgerTransaction SET status = 'cleared'"); });
  space.repository.deleteTrade(buy.id, kName);
  EXPECT_EQ(rows(space, "ledgerTransaction"), 0);
  EXPECT_EQ(rows(space, "trade"), 0);
}

}  // namespace
}  // namespace investment_trades_test
}  // namespace coffer
