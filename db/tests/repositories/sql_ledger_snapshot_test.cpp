/*
 * Runs SqlLedgerSnapshot::read against a temporary database and checks which lists it returns and
 * in what order. One test seeds more transactions than a single statement can bind ids for, then
 * looks for receipt lines at both ends of the list. The other reads the same small ledger twice,
 * without and with receipt items, to show what the flag adds. Both start from Space, which stores
 * one live and one archived account and category, and both pass a fixed day as today, so the dates
 * do not depend on the clock.
 */
#include "db/repositories/sql_ledger_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "db/access/stored_time.h"
#include "db/kept/kept_totals_bulk_insert.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_ledger_snapshot_test {
namespace {

using testing::SeedLine;

constexpr CalendarDate kToday{2026, 3, 15};

// The engine binds at most 32,766 values in one statement: one id list for
// every transaction would fail beyond that.
constexpr int kManyTransactions = 32'800;

// The accounts and categories are built as members first and stored by the constructor body, so a
// test can use their ids in its own rows straight away. One of each pair is archived, which lets a
// test see whether a read leaves such records out.
struct Space {
  testing::TestSpace space;
  Account account = testing::makeAccount("Everyday");
  Account archived = [] {
    Account a = testing::makeAccount("Old card");
    a.isArchived = true;
    return a;
  }();
  Category food = testing::makeCategory("Food");
  Category gone = [] {
    Category c = testing::makeCategory("Old hobby");
    c.isArchived = true;
    return c;
  }();

  Space() {
    space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedAccount(db, archived);
      testing::seedCategory(db, food);
      testing::seedCategory(db, gone);
    });
  }

  // Ten categorised transactions a day back from today, the newest first in
  // the list, in one write with the kept totals caught up at once (and
  // checked once, when the space goes).
  std::vector<std::string> seedMany(int count) {
    std::vector<std::string> ids;
    const std::string now = storedTimestampText(timestampNow());
    space.database.writer().write([&](Connection& db) {
      KeptTotalsBulkInsert bulk(db);
      // The kept totals are set aside and the mark taken before the first insert, because catchUp
      // later works from that mark. restore comes last, inside the same write.
      ASSERT_TRUE(bulk.setAside());
      const KeptTotalsBulkInsert::Mark mark = bulk.mark();
      Statement transaction = db.prepare(
          "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) "
          "VALUES (?1, ?2, 'cleared', ?3, ?3)");
      // Integer division puts ten rows on each day: i = 0 to 9 fall on today, i = 10 to 19 on
      // yesterday. With 32,800 rows the last index, 32,799, lands 3,279 days back.
      for (int i = 0; i < count; ++i) {
        ids.push_back(Uuid::random().uuidString());
        transaction.bindAll(ids.back(), kToday.addingDays(-(i / 10)).isoString(), now).run();
        // The statement is prepared once and reused, so it has to be reset before the next row
        // binds its values.
        transaction.reset();
      }
      Statement entry = db.prepare(
          "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
          "createdAt, updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, 'EUR', ?6, ?6)");
      for (const std::string& id : ids) {
        // Each transaction gets two entries on the same account that cancel out: -100 without a
        // category and 100 in food.
        entry
            .bindAll(Uuid::random().uuidString(), id, account.id.uuidString(),
                     std::optional<std::string>(), -100, now)
            .run();
        entry.reset();
        entry
            .bindAll(Uuid::random().uuidString(), id, account.id.uuidString(), food.id.uuidString(),
                     100, now)
            .run();
        entry.reset();
      }
      // The two counts must match what was inserted above: for 32,800 transactions that is 65,600
      // entries.
      ASSERT_TRUE(bulk.catchUp(mark, ids.size(), 2 * ids.size()));
      bulk.restore();
    });
    return ids;
  }
};

TEST(SqlLedgerSnapshot, AboveTheEnginesVariableLimitEveryTransactionAndLineIsRead) {
  Space s;
  const std::vector<std::string> ids = s.seedMany(kManyTransactions);
  // Lines on the first and on the last transaction of the list.
  const Uuid newest = *Uuid::parse(ids.front());
  const Uuid oldest = *Uuid::parse(ids.back());
  // The older line is written first, so finding NEW ahead of OLD below cannot come from insertion
  // order. The two transactions sit at indexes 0 and 32,799, so a read that stopped at 32,766 ids
  // would miss one of them.
  s.space.database.writer().write([&](Connection& db) {
    testing::seedReceiptLine(db, oldest, s.food.id,
                             SeedLine{.text = "OLD", .quantityMilli = 1000, .total = 100});
    testing::seedReceiptLine(db, newest, s.food.id,
                             SeedLine{.text = "NEW", .quantityMilli = 1000, .total = 100});
  });

  const auto lists = SqlLedgerSnapshot::read(s.space.database, true, kToday);
  ASSERT_EQ(lists.transactions.size(), static_cast<std::size_t>(kManyTransactions));
  EXPECT_EQ(lists.transactions.front().date, kToday);
  EXPECT_EQ(lists.transactions.back().entries.size(), 2u);
  ASSERT_EQ(lists.receiptLines.size(), 2u);
  EXPECT_EQ(lists.receiptLines[0].rawText, "NEW");
  EXPECT_EQ(lists.receiptLines[1].rawText, "OLD");
}

TEST(SqlLedgerSnapshot, ArchivedRecordsAreInAndReceiptItemsOnlyWhenAsked) {
  Space s;
  // The older transaction is also seeded first, so the expected newest-first order differs from
  // the order of writing.
  const auto older = testing::makeCategorised(s.account.id, s.food.id, -300, {2026, 1, 2});
  const auto newer = testing::makeCategorised(s.account.id, s.food.id, -200, {2026, 2, 2});
  const Uuid product = Uuid::random();
  s.space.write([&](Connection& db) {
    testing::seedTransaction(db, older);
    testing::seedTransaction(db, newer);
    testing::seedProduct(db, product, "Milk");
    for (const char* text : {"B1", "B2"}) {
      testing::seedReceiptLine(db, older.id, s.food.id,
                               SeedLine{.text = text, .quantityMilli = 1000, .total = 150});
    }
    testing::seedReceiptLine(db, newer.id, s.food.id,
                             SeedLine{.text = "A1", .quantityMilli = 1000, .total = 200});
  });

  const auto without = SqlLedgerSnapshot::read(s.space.database, false, kToday);
  EXPECT_TRUE(without.receiptLines.empty());
  EXPECT_TRUE(without.products.empty());
  EXPECT_EQ(without.accounts.size(), 2u);
  EXPECT_EQ(without.categories.size(), 2u);
  EXPECT_EQ(without.transactions, (std::vector<LedgerTransaction>{newer, older}));

  const auto with = SqlLedgerSnapshot::read(s.space.database, true, kToday);
  std::vector<std::string> texts;
  for (const auto& line : with.receiptLines) texts.push_back(line.rawText);
  // The newer transaction's line first; the older one's two (same place,
  // so in id order) after it.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "A1");
  // Only the tail is sorted: the first place has already been checked, and the order of B1 and B2
  // between themselves depends on their ids.
  std::sort(texts.begin() + 1, texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"A1", "B1", "B2"}));
  ASSERT_EQ(with.products.size(), 1u);
  EXPECT_EQ(with.products.front().id, product);
}

}  // namespace
}  // namespace sql_ledger_snapshot_test
}  // namespace coffer
