/*
 * Runs the investment repository against a small ledger that holds one account and one fund.
 * Helpers store trades and prices, a revaluation turns them into valuation transactions, and plain
 * SQL reads those back by date, so the results do not rest on the repository's own readers. A
 * valuation is the value of the units held at the new price, less the value before it, in cents.
 * Storing a price is not enough: a revaluation has to follow before the amounts are read. The last
 * tests cover which category holds valuations and which transactions belong to investments.
 */
#include "db/repositories/sql_investment_repository.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/records/investment_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_investment_repository_test {
namespace {

using testing::TempFolder;
using testing::thrownFailure;

// A euro is 100 cents and prices count millionths of a cent, so a price of 120 euros is stored as
// 12,000,000,000.
constexpr std::int64_t kEuroMicros = 1'000'000 * 100;  // micros of one euro

// Dates made here fall in March 2024, so a test names the day alone: day(2) is 2024-03-02.
CalendarDate day(int d) { return CalendarDate{2024, 3, d}; }

// The database belongs to the base class, which is built first, so the repository can take it. The
// account and the fund are initialised as members and so exist before the constructor body stores
// them.
struct Space : testing::TestSpace {
  SqlInvestmentRepository repository{database};
  Account account = testing::makeAccount("Broker", "EUR", AccountType::investment);
  Security fund{.id = Uuid::random(),
                .name = "World fund",
                .symbol = std::nullopt,
                .kind = SecurityKind::fund,
                .currency = CurrencyCode("EUR")};

  // Trades and prices refer to these two rows by id, so both are stored before a helper below can
  // run.
  Space() : TestSpace(41) {
    database.writer().write([&](Connection& db) {
      testing::seedAccount(db, account);
      SecurityRecord::fromSecurity(fund, testing::seedTime()).insert(db);
    });
  }

  // Takes the amount in whole euros and stores cents: 1000 becomes 100000. Without the last
  // argument the trade goes to the seeded account. It is returned with its random id, so a test
  // can compare it with what is read back or change its row.
  Trade trade(TradeKind kind, CalendarDate date, std::int64_t whole, std::int64_t euros,
              const std::optional<Account>& in = std::nullopt) {
    Trade t{.id = Uuid::random(),
            .accountID = in ? in->id : account.id,
            .securityID = fund.id,
            .kind = kind,
            .date = date,
            .quantity = Quantity::fromWhole(whole),
            .amount = Money(euros * 100, CurrencyCode("EUR"))};
    write([&](Connection& db) { TradeRecord::fromTrade(t, testing::seedTime()).insert(db); });
    return t;
  }

  // Stores (or replaces) the fund's price on the date, in whole euros.
  void price(CalendarDate date, std::int64_t euros) {
    // Deleting and inserting share one write, so no commit shows the date without its price. If
    // the date has no price yet, the delete matches nothing and the call simply stores the first
    // one.
    write([&](Connection& db) {
      Statement remove = db.prepare("DELETE FROM securityPrice WHERE securityId = ? AND date = ?");
      remove.bindAll(fund.id.uuidString(), date.isoString());
      remove.run();
      SecurityPrice p{.id = Uuid::random(),
                      .securityID = fund.id,
                      .date = date,
                      .price = UnitPrice{.micros = euros * kEuroMicros, .currency = fund.currency}};
      SecurityPriceRecord::fromPrice(p, testing::seedTime()).insert(db);
    });
  }

  // Rows written by one revaluation of the account.
  std::int64_t revalue(const std::optional<std::string>& name = "Market change") {
    return write([&](Connection& db) {
      const auto before = sqlite3_total_changes64(db.handle());
      SqlInvestmentRepository::revalueAccount(db, account.id.uuidString(), name);
      return sqlite3_total_changes64(db.handle()) - before;
    });
  }

  // Date text → amount on the account, of the account's valuation
  // transactions.
  std::map<std::string, std::int64_t> valuations(const Account& of) {
    return read([&](Connection& db) {
      std::map<std::string, std::int64_t> found;
      Statement rows = db.prepare(
          "SELECT t.date, e.amountMinor FROM ledgerTransaction t JOIN entry e ON "
          "e.transactionId = t.id AND e.categoryId IS NULL AND e.accountId = ? WHERE EXISTS "
          "(SELECT 1 FROM entry v JOIN category c ON c.id = v.categoryId WHERE v.transactionId "
          "= t.id AND c.kind = 'valuation')");
      rows.bind(1, of.id.uuidString());
      while (rows.step()) found[rows.text(0)] = rows.int64(1);
      return found;
    });
  }
  std::map<std::string, std::int64_t> valuations() { return valuations(account); }

  // Finds the row by the id derived from account and date, so the valuation of that date has to be
  // written first; otherwise the update matches no row and changes nothing.
  void setStatus(const CalendarDate& date, const char* status) {
    write([&](Connection& db) {
      Statement update = db.prepare("UPDATE ledgerTransaction SET status = ? WHERE id = ?");
      update.bindAll(
          status, SqlInvestmentRepository::valuationTransactionID(account.id, date).uuidString());
      update.run();
    });
  }
};

// MARK: reading

TEST(SqlInvestmentRepository, LoadsNothingFromASpaceWithoutInvestments) {
  TempFolder folder;
  // Opens its own ledger because Space already stores a fund, and the loaded data would then
  // differ from an empty InvestmentData.
  SqlInvestmentRepository repository(AppDatabase::open(
      folder.file("ledger.sqlite"), DatabaseKey::fromBytes(testing::keyBytes(42))));
  EXPECT_EQ(repository.load(), InvestmentData{});
}

TEST(SqlInvestmentRepository, ListsLiveSecuritiesByNameIgnoringCaseAndEveryPrice) {
  Space space;
  Security apple{.id = Uuid::random(),
                 .name = "apple",
                 .kind = SecurityKind::stock,
                 .currency = CurrencyCode("EUR")};
  Security bond{.id = Uuid::random(),
                .name = "Bond ladder",
                .symbol = "  ",
                .kind = SecurityKind::bond,
                .currency = CurrencyCode("EUR")};
  Security gone{.id = Uuid::random(),
                .name = "Old coin",
                .kind = SecurityKind::crypto,
                .currency = CurrencyCode("EUR")};
  space.write([&](Connection& db) {
    SecurityRecord::fromSecurity(apple, testing::seedTime()).insert(db);
    auto stored = SecurityRecord::fromSecurity(bond, testing::seedTime());
    // The lower-case code goes straight into the column, to show that it is read as EUR.
    stored.currency = "eur";
    stored.insert(db);
    auto deleted = SecurityRecord::fromSecurity(gone, testing::seedTime());
    deleted.deletedAt = testing::seedTime();
    deleted.insert(db);
    // The price of a deleted security is still loaded, although the security itself is left out of
    // the list.
    SecurityPrice p{.id = Uuid::random(),
                    .securityID = gone.id,
                    .date = day(2),
                    .price = UnitPrice{.micros = 5, .currency = CurrencyCode("eur")}};
    auto price = SecurityPriceRecord::fromPrice(p, testing::seedTime());
    price.currency = "eur";
    price.insert(db);
  });
  space.price(day(1), 10);

  const InvestmentData data = space.repository.load();
  ASSERT_EQ(data.securities.size(), 3U);
  // A plain byte comparison would put apple last, since lower-case letters sort after capitals;
  // ignoring case puts it first.
  EXPECT_EQ(data.securities[0].name, "apple");
  EXPECT_EQ(data.securities[1].name, "Bond ladder");
  // A symbol made of blanks reads as no symbol.
  EXPECT_EQ(data.securities[1].symbol, std::nullopt);
  EXPECT_EQ(data.securities[1].currency.code(), "EUR");
  EXPECT_EQ(data.securities[2].name, "World fund");
  ASSERT_EQ(data.prices.size(), 2U);
  // This price was stored after the other one but has the earlier date, and it comes first.
  EXPECT_EQ(data.prices[0].date, day(1));
  EXPECT_EQ(data.prices[1].securityID, gone.id);
  EXPECT_EQ(data.prices[1].price.currency.code(), "EUR");
}

TEST(SqlInvestmentRepository, SkipsTradeRowsThatDoNotDecode) {
  Space space;
  // The latest date is stored first, so the order expected below cannot come from the order of
  // insertion.
  const Trade later = space.trade(TradeKind::sell, day(9), 1, 50);
  const Trade first = space.trade(TradeKind::buy, day(1), 2, 100);
  const Trade dividend = space.trade(TradeKind::dividend, day(5), 0, 3);
  std::vector<std::string> badIDs;
  space.database.writer().barrierWrite([&](Connection& db) {
    db.exec("PRAGMA foreign_keys = OFF");
    db.exec("PRAGMA ignore_check_constraints = ON");
    // Each variant copies a good trade, takes a new id so that the rows do not collide, and then
    // spoils one field. A skipped row can thus be put down to that field alone.
    auto insertVariant = [&](auto change) {
      auto record = TradeRecord::fromTrade(first, testing::seedTime());
      record.id = Uuid::random().uuidString();
      change(record);
      record.insert(db);
      badIDs.push_back(record.id);
    };
    insertVariant([](TradeRecord& r) { r.kind = "Buy"; });
    // Has the shape of a date, but February 2024 ends on the 29th.
    insertVariant([](TradeRecord& r) { r.date = "2024-02-30"; });
    insertVariant([](TradeRecord& r) { r.accountId = r.accountId + "-"; });
    db.exec("PRAGMA ignore_check_constraints = OFF");
    // Optional references that do not parse read as absent.
    Statement update = db.prepare(
        "UPDATE trade SET counterAccountId = 'x', currency = 'eur' "
        "WHERE id = ?");
    update.bind(1, dividend.id.uuidString());
    update.run();
    // The setting belongs to the connection and would outlast this block, so it is turned back on.
    db.exec("PRAGMA foreign_keys = ON");
  });

  const auto trades = space.repository.load().trades;
  // The three spoiled rows are passed over without an error. The dividend stays, because an
  // unreadable optional field costs that field and not the row.
  ASSERT_EQ(trades.size(), 3U);
  EXPECT_EQ(trades[0], first);
  EXPECT_EQ(trades[1].id, dividend.id);
  EXPECT_EQ(trades[1].counterAccountID, std::nullopt);
  EXPECT_EQ(trades[1].amount.currency.code(), "EUR");
  EXPECT_EQ(trades[2], later);
  space.read([&](Connection& db) {
    EXPECT_EQ(SqlInvestmentRepository::tradesOfAccount(db, space.account.id.uuidString()).size(),
              3U);
    EXPECT_TRUE(SqlInvestmentRepository::tradesOfAccount(db, "elsewhere").empty());
    EXPECT_EQ(SqlInvestmentRepository::trade(db, first.id), first);
    // A row that exists but does not decode gives the same answer as an id that was never stored.
    EXPECT_EQ(SqlInvestmentRepository::trade(db, *Uuid::parse(badIDs[0])), std::nullopt);
    EXPECT_EQ(SqlInvestmentRepository::trade(db, Uuid::random()), std::nullopt);
  });
}

// MARK: valuation identifiers

TEST(SqlInvestmentRepository, ValuationIDsDeriveFromAccountAndDate) {
  const Uuid account = *Uuid::parse("00000000-0000-0000-0000-000000000001");
  const Uuid id = SqlInvestmentRepository::valuationTransactionID(account, day(5));
  // A pinned result: a valuation is found again by computing this id anew, so another derivation
  // would miss the rows already in a ledger.
  EXPECT_EQ(id.uuidString(), "72BF8D28-5612-878F-A09D-BE5023A1CFF5");
  EXPECT_EQ(SqlInvestmentRepository::valuationTransactionID(account, day(5)), id);
  EXPECT_NE(SqlInvestmentRepository::valuationTransactionID(account, day(6)), id);
  EXPECT_NE(SqlInvestmentRepository::valuationTransactionID(Uuid::random(), day(5)), id);
  EXPECT_EQ(SqlInvestmentRepository::valuationCategoryID.uuidString(),
            "00000000-0000-4000-8000-00000000A173");
}

// MARK: revaluation

TEST(SqlInvestmentRepository, WritesOneValuationPerChangeAndNothingWhenRepeated) {
  Space space;
  space.trade(TradeKind::buy, day(1), 10, 1000);
  EXPECT_EQ(space.revalue(), 0) << "a buy without a price changes no value";
  space.price(day(2), 120);
  EXPECT_GT(space.revalue(), 0);
  // Ten units at 120 euros are worth 1200, against the 1000 paid: a gain of 200 euros, or 20000
  // cents.
  EXPECT_EQ(space.valuations(), (std::map<std::string, std::int64_t>{{"2024-03-02", 20000}}));
  EXPECT_EQ(space.revalue(), 0) << "an unchanged revaluation writes nothing";

  space.read([&](Connection& db) {
    const auto stored = TransactionRecord::fetchOne(
        db, SqlInvestmentRepository::valuationTransactionID(space.account.id, day(2)).uuidString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, "cleared");
    // No such category was stored beforehand. The revaluation made it, under the fixed id and with
    // the name passed by revalue.
    auto category =
        CategoryRecord::fetchOne(db, SqlInvestmentRepository::valuationCategoryID.uuidString());
    ASSERT_TRUE(category);
    EXPECT_EQ(category->name, "Market change");
    EXPECT_EQ(category->kind, "valuation");
    EXPECT_EQ(category->symbolName, "chart.line.uptrend.xyaxis");
    EXPECT_EQ(category->sortOrder, 1);
    EXPECT_TRUE(category->rollsOver);
  });
}

TEST(SqlInvestmentRepository, RewritesOnlyTheDatesWhoseChangeDiffers) {
  Space space;
  space.trade(TradeKind::buy, day(1), 10, 1000);
  space.price(day(2), 120);
  space.price(day(3), 130);
  space.price(day(4), 110);
  space.revalue();
  // The value of the ten units runs 1000, 1200, 1300, 1100, so the steps are 200, 100 and -200
  // euros.
  EXPECT_EQ(space.valuations(),
            (std::map<std::string, std::int64_t>{
                {"2024-03-02", 20000}, {"2024-03-03", 10000}, {"2024-03-04", -20000}}));
  // Entry ids show what amounts cannot: whether the rows of the second day were left in place or
  // replaced by equal ones.
  auto entryIDs = [&] {
    return space.read([&](Connection& db) {
      return db.queryText(
          "SELECT group_concat(id) FROM entry WHERE transactionId = '" +
          SqlInvestmentRepository::valuationTransactionID(space.account.id, day(2)).uuidString() +
          "'");
    });
  };
  const auto untouched = entryIDs();

  // One new price moves two valuations: day 3 becomes 1400 - 1200 = 200 euros and day 4 becomes
  // 1100 - 1400 = -300. Day 2 rests on nothing that changed.
  space.price(day(3), 140);
  space.revalue();
  EXPECT_EQ(space.valuations(),
            (std::map<std::string, std::int64_t>{
                {"2024-03-02", 20000}, {"2024-03-03", 20000}, {"2024-03-04", -30000}}));
  EXPECT_EQ(entryIDs(), untouched);
}

TEST(SqlInvestmentRepository, RemovesValuationsOfAnAccountWithoutBuysOrSells) {
  Space space;
  const Trade buy = space.trade(TradeKind::buy, day(1), 10, 1000);
  // The dividend outlives the buy deleted below, so the account still has a trade at the point
  // where its valuations must go.
  space.trade(TradeKind::dividend, day(2), 0, 5);
  space.price(day(3), 120);
  space.revalue();
  ASSERT_EQ(space.valuations().size(), 1U);

  space.write([&](Connection& db) {
    Statement remove = db.prepare("DELETE FROM trade WHERE id = ?");
    remove.bind(1, buy.id.uuidString());
    remove.run();
  });
  space.revalue();
  EXPECT_TRUE(space.valuations().empty());
}

TEST(SqlInvestmentRepository, RefusesToChangeAReconciledValuation) {
  Space space;
  space.trade(TradeKind::buy, day(1), 10, 1000);
  space.price(day(2), 120);
  space.revalue();
  space.setStatus(day(2), "reconciled");
  // At 125 euros the valuation would become 25000 cents. Being reconciled, it has to keep its
  // 20000, and the call has to fail.
  space.price(day(2), 125);

  const Uuid locked = SqlInvestmentRepository::valuationTransactionID(space.account.id, day(2));
  // The error carries the id of the transaction that stood in the way.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.revalue(); }),
            CofferDBError(CofferDBError::TransactionLocked{locked}));
  EXPECT_EQ(space.valuations(), (std::map<std::string, std::int64_t>{{"2024-03-02", 20000}}));
}

TEST(SqlInvestmentRepository, RevaluingAllAccountsLeavesALockedAccountWhole) {
  Space space;
  const Account other = testing::makeAccount("Second broker", "EUR", AccountType::investment);
  space.write([&](Connection& db) { testing::seedAccount(db, other); });
  space.trade(TradeKind::buy, day(1), 10, 1000);
  space.trade(TradeKind::buy, day(1), 1, 100, other);
  space.price(day(2), 120);
  space.price(day(3), 130);
  // Values the first account only. It also creates the valuation category, without which revaluing
  // all accounts writes nothing.
  space.revalue();
  space.setStatus(day(3), "reconciled");
  // The earlier valuation would go before the reconciled one is refused.
  space.price(day(2), 125);
  space.price(day(3), 140);

  // Unlike revalueAccount, this call does not throw for the locked account, and it still values
  // the second one.
  space.write([&](Connection& db) { SqlInvestmentRepository::revalueAllAccounts(db); });
  // The new prices would give 25000 and 15000. Neither appears: changing day 2 alone would leave
  // the account with a mix of old and new prices.
  EXPECT_EQ(space.valuations(),
            (std::map<std::string, std::int64_t>{{"2024-03-02", 20000}, {"2024-03-03", 10000}}));
  // One unit bought for 100 euros gives 125 - 100 = 25 and then 140 - 125 = 15 euros.
  EXPECT_EQ(space.valuations(other),
            (std::map<std::string, std::int64_t>{{"2024-03-02", 2500}, {"2024-03-03", 1500}}));
}

TEST(SqlInvestmentRepository, RevaluingAllAccountsCreatesNoValuationCategory) {
  Space space;
  space.trade(TradeKind::buy, day(1), 10, 1000);
  space.price(day(2), 120);
  // The same trade and price give a valuation through revalueAccount, which is handed a name for
  // the category. This call is given none and leaves the ledger as it was.
  space.write([&](Connection& db) { SqlInvestmentRepository::revalueAllAccounts(db); });
  EXPECT_TRUE(space.valuations().empty());
  EXPECT_EQ(space.read([](Connection& db) {
    return db.queryInt64("SELECT COUNT(*) FROM category WHERE kind = 'valuation'");
  }),
            0);
}

TEST(SqlInvestmentRepository, PrefersTheValuationCategoryWithTheFixedID) {
  Space space;
  Category older = testing::makeCategory("Old valuation", CategoryKind::valuation);
  Category newer = testing::makeCategory("Newer valuation", CategoryKind::valuation);
  space.write([&](Connection& db) {
    // Dated 2020 and soft-deleted, this one is still chosen over the live category, so deletion
    // does not take a category out of the choice.
    auto record = CategoryRecord::fromCategory(older, testing::at("2020-01-01 00:00:00.000"));
    record.deletedAt = testing::seedTime();
    record.insert(db);
    CategoryRecord::fromCategory(newer, testing::seedTime()).insert(db);
  });
  EXPECT_EQ(space.write([](Connection& db) {
    return SqlInvestmentRepository::valuationCategory(db, "Market change");
  }),
            older.id);

  // Stored last and yet chosen over the other two, so the fixed id counts for more than age.
  Category preferred = testing::makeCategory("Preferred", CategoryKind::valuation);
  preferred.id = SqlInvestmentRepository::valuationCategoryID;
  space.write([&](Connection& db) { testing::seedCategory(db, preferred); });
  EXPECT_EQ(space.write([](Connection& db) {
    return SqlInvestmentRepository::valuationCategory(db, std::nullopt);
  }),
            preferred.id);
}

// MARK: ownership

TEST(SqlInvestmentRepository, RefusesInvestmentOwnedTransactions) {
  Space space;
  const Category food = testing::makeCategory("Food");
  const LedgerTransaction plain = testing::makeCategorised(space.account.id, food.id, -500, day(1));
  LedgerTransaction traded = testing::makeCategorised(space.account.id, food.id, -700, day(1));
  space.write([&](Connection& db) {
    testing::seedCategory(db, food);
    testing::seedTransaction(db, plain);
    testing::seedTransaction(db, traded);
  });
  Trade buy = space.trade(TradeKind::buy, day(1), 10, 1000);
  space.write([&](Connection& db) {
    // The link from the trade is what makes this transaction owned; its own entries are built the
    // same way as those of the plain one.
    Statement link = db.prepare("UPDATE trade SET transactionId = ? WHERE id = ?");
    link.bindAll(traded.id.uuidString(), buy.id.uuidString());
    link.run();
  });
  space.price(day(2), 120);
  space.revalue();
  const std::string valuation =
      SqlInvestmentRepository::valuationTransactionID(space.account.id, day(2)).uuidString();
  const auto owned = InvestmentError(InvestmentError::OwnedByInvestments{});

  space.read([&](Connection& db) {
    // In spite of its name this method answers by throwing: no exception means that none of the
    // ids is owned.
    EXPECT_EQ(thrownFailure<InvestmentError>(
                  [&] { SqlInvestmentRepository::isInvestmentOwned(db, {plain.id.uuidString()}); }),
              std::nullopt);
    // One owned id beside a free one is enough, whether it is owned through a trade or as a
    // valuation.
    for (const std::string& id : {traded.id.uuidString(), valuation}) {
      EXPECT_EQ(thrownFailure<InvestmentError>([&] {
                  SqlInvestmentRepository::isInvestmentOwned(db, {plain.id.uuidString(), id});
                }),
                owned)
          << id;
    }
    EXPECT_EQ(thrownFailure<InvestmentError>(
                  [&] { SqlInvestmentRepository::checkNotInvestmentOwned(db, plain); }),
              std::nullopt);
    // The copy is not stored and its id belongs to an unowned row, so the refusal can come only
    // from the category in the entries passed in.
    LedgerTransaction moved = plain;
    moved.entries[1].categoryID = SqlInvestmentRepository::valuationCategoryID;
    EXPECT_EQ(thrownFailure<InvestmentError>(
                  [&] { SqlInvestmentRepository::checkNotInvestmentOwned(db, moved); }),
              owned);
  });
}

}  // namespace
}  // namespace sql_investment_repository_test
}  // namespace coffer
