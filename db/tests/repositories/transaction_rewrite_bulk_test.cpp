#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "db/kept/kept_totals.h"
#include "db/ledger/ledger_writes.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace transaction_rewrite_bulk_test {
namespace {

using Transactions = std::vector<LedgerTransaction>;

struct Seed {
  Account checking = testing::makeAccount("Checking");
  Account savings = testing::makeAccount("Savings");
  Category food = testing::makeCategory("Food");
  Category fun = testing::makeCategory("Fun");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  Payee market{.id = Uuid::random(), .name = "Market"};
  Uuid product = Uuid::random();
};

// Movements of the kinds the derived tables tell apart: categorised and
// not, splits, transfers, payees, memos, and a few with receipt lines.
Transactions movements(const Seed& seed, int count) {
  Transactions made;
  for (int i = 0; i < count; ++i) {
    const CalendarDate day = CalendarDate{2024, 1, 1}.addingDays(i * 5 % 300);
    const std::int64_t minor = 100 + i;
    LedgerTransaction t = testing::makeCategorised(
        seed.checking.id, i % 3 ? seed.food.id : seed.fun.id, i % 6 == 0 ? minor : -minor, day);
    if (i % 7 == 2)
      t.entries = {testing::makeEntry(seed.checking.id, -2 * minor, "EUR"),
                   testing::makeEntry(seed.checking.id, minor, "EUR", seed.fun.id),
                   testing::makeEntry(seed.checking.id, minor, "EUR", seed.food.id)};
    if (i % 11 == 5)
      t.entries = {testing::makeEntry(seed.checking.id, -minor, "EUR"),
                   testing::makeEntry(seed.savings.id, minor, "EUR")};
    if (i % 2 == 0) t.payeeID = seed.shop.id;
    if (i % 3 == 0) t.memo = "card " + std::to_string(i % 13);
    if (i % 4 == 1) t.vatRate = i % 8 == 1 ? 2'100 : 700;
    if (i % 9 == 4) t.invoiceDate = day.addingDays(-40);
    made.push_back(std::move(t));
  }
  return made;
}

// Each changed as a rule or an edit changes it: its category, its memo, its
// payee and VAT rate, its amounts and entries, or its day and invoice day.
Transactions rewritten(const Seed& seed, Transactions list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    LedgerTransaction& t = list[i];
    switch (i % 5) {
      case 0:
        for (Entry& entry : t.entries)
          if (entry.categoryID)
            entry.categoryID = *entry.categoryID == seed.food.id ? seed.fun.id : seed.food.id;
        break;
      case 1:
        t.memo = t.memo ? std::nullopt : std::optional<std::string>("new memo");
        break;
      case 2:
        t.payeeID = t.payeeID ? seed.market.id : seed.shop.id;
        t.vatRate = t.vatRate ? std::nullopt : std::optional<std::int64_t>(1'000);
        break;
      case 3:
        t.entries = {testing::makeEntry(seed.checking.id, -300, "EUR"),
                     testing::makeEntry(seed.checking.id, 100, "EUR", seed.fun.id),
                     testing::makeEntry(seed.checking.id, 200, "EUR", seed.food.id)};
        break;
      default:
        t.date = t.date.addingDays(40);
        if (i % 10 == 4) t.invoiceDate = t.date.addingDays(-75);
    }
  }
  return list;
}

// The rows only one of the two holds, each marked with its side.
std::vector<std::string> differences(const std::vector<std::string>& a,
                                     const std::vector<std::string>& b) {
  std::vector<std::string> onlyA;
  std::vector<std::string> onlyB;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
  for (std::string& row : onlyA) row = "< " + row;
  for (std::string& row : onlyB) onlyA.push_back("> " + row);
  return onlyA;
}

struct Space : testing::TestSpace {
  Space(const Seed& seed, const Transactions& list, bool syncOn) : TestSpace(47) {
    write([&](Connection& db) {
      for (const Account* account : {&seed.checking, &seed.savings})
        testing::seedAccount(db, *account);
      for (const Category* category : {&seed.food, &seed.fun}) testing::seedCategory(db, *category);
      for (const Payee* payee : {&seed.shop, &seed.market}) testing::seedPayee(db, *payee);
      testing::seedProduct(db, seed.product, "Bread");
      for (const LedgerTransaction& t : list) LedgerWrites::upsert(db, t);
      for (std::size_t i = 0; i < list.size(); i += 40) {
        if (i % 11 == 5) continue;  // a transfer
        db.prepare(
              "INSERT INTO receiptLineItem (id, transactionId, productId, categoryId, rawText, "
              "quantityMilli, lineTotalMinor, currency, kind, createdAt, updatedAt) "
              "VALUES (?1, ?2, ?3, ?4, 'BREAD', 1000, 50, 'EUR', 'product', ?5, ?5)")
            .bindAll("00000000-0000-4000-8000-" + std::string(12 - std::to_string(i).size(), '0') +
                         std::to_string(i),
                     list[i].id.uuidString(),
                     i % 80 ? std::nullopt : std::optional(seed.product.uuidString()),
                     list[i].entries.back().categoryID->uuidString(), "2024-01-01 00:00:00.000")
            .run();
      }
      db.exec(std::string("UPDATE syncControl SET enabled = ") + (syncOn ? "1" : "0"));
      db.exec("DELETE FROM syncOutbox");
    });
  }

  // Every row and the schema, less the times and the corrections' ids.
  std::vector<std::string> everything() {
    std::vector<std::string> rows = read([](Connection& db) {
      return testing::everyRow(db,
                               {"createdAt", "updatedAt", "changedAt", "categoryCorrection.id"});
    });
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

// Whether the ledger holds its trigger `name` now.
bool triggerStored(Connection& db, const char* name) {
  return db.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND name = ?1")
      .bind(1, std::string(name))
      .step();
}

// A long list of rewrites sets the row triggers aside and brings the kept
// tables (the taxable totals by month among them), the search rows and the
// sync log up to date at once: every row comes out as the same saves one by
// one leave it, the triggers are all back, and the checker finds the kept
// tables equal to the ledger.
TEST(TransactionRewriteBulk, LeavesEveryDerivedRowAsTheRowTriggersDo) {
  for (const bool syncOn : {false, true}) {
    SCOPED_TRACE(syncOn ? "sync on" : "sync off");
    const Seed seed;
    const Transactions stored = movements(seed, 600);
    Space atOnce(seed, stored, syncOn);
    Space oneByOne(seed, stored, syncOn);
    ASSERT_EQ(differences(atOnce.everything(), oneByOne.everything()), std::vector<std::string>{});
    const Transactions list = rewritten(seed, stored);

    std::size_t saves = 0;
    std::size_t asideSaves = 0;
    atOnce.write([&](Connection& db) {
      LedgerWrites::upsertAll(db, list, [&](const LedgerTransaction&) {
        ++saves;
        if (!triggerStored(db, "taxMonthTotal_entryUpdate") &&
            !triggerStored(db, "budgetCategoryTotal_entryUpdate"))
          ++asideSaves;
      });
    });
    EXPECT_EQ(asideSaves, list.size());
    EXPECT_EQ(saves, list.size());
    atOnce.read([](Connection& db) {
      EXPECT_TRUE(triggerStored(db, "taxMonthTotal_entryUpdate"));
      EXPECT_NE(db.queryInt64("SELECT count(*) FROM taxMonthTotal WHERE vat = 1000"), 0);
    });
    oneByOne.write([&](Connection& db) {
      for (const LedgerTransaction& t : list) LedgerWrites::upsert(db, t);
    });
    EXPECT_EQ(differences(atOnce.everything(), oneByOne.everything()), std::vector<std::string>{});
    atOnce.read([&](Connection& db) {
      EXPECT_EQ(checkKeptTotals(db), std::nullopt);
      EXPECT_EQ(db.queryInt64("SELECT count(*) FROM syncOutbox"), syncOn ? 600 : 0);
    });

    // The triggers keep the next single save as in the other space.
    LedgerTransaction after = list[7];
    after.memo = "after";
    after.entries.front().amount = Money(-999, after.entries.front().amount.currency);
    after.entries.back().amount = Money(999, after.entries.back().amount.currency);
    for (Space* space : {&atOnce, &oneByOne}) SqlTransactionRepository(space->database).save(after);
    EXPECT_EQ(differences(atOnce.everything(), oneByOne.everything()), std::vector<std::string>{});
  }
}

// A taxable total by month that counts fewer entries than go from it would
// empty on the way row by row: the list is then stored one by one, and
// both spaces end alike.
TEST(TransactionRewriteBulk, ATaxMonthTotalInDoubtKeepsTheRowTriggers) {
  const Seed seed;
  const Transactions stored = movements(seed, 300);
  Space atOnce(seed, stored, false);
  Space oneByOne(seed, stored, false);
  for (Space* space : {&atOnce, &oneByOne}) {
    space->checksKeptTotals = false;  // the damage stays
    space->write([](Connection& db) {
      db.exec(
          "UPDATE taxMonthTotal SET entries = 1 WHERE kind = 0 AND "
          "(month, categoryId, currency, vat) = (SELECT month, categoryId, currency, vat FROM "
          "taxMonthTotal WHERE kind = 0 AND entries > 2 ORDER BY month LIMIT 1)");
      ASSERT_EQ(db.changes(), 1);
    });
  }
  const Transactions list = rewritten(seed, stored);
  std::size_t asideSaves = 0;
  atOnce.write([&](Connection& db) {
    LedgerWrites::upsertAll(db, list, [&](const LedgerTransaction&) {
      if (!triggerStored(db, "taxMonthTotal_entryUpdate")) ++asideSaves;
    });
  });
  oneByOne.write([&](Connection& db) {
    for (const LedgerTransaction& t : list) LedgerWrites::upsert(db, t);
  });
  EXPECT_EQ(asideSaves, 0u);
  EXPECT_EQ(differences(atOnce.everything(), oneByOne.everything()), std::vector<std::string>{});
}

// A list the ledger refuses part-way keeps nothing of the rewrite, its
// derived rows or the triggers set aside; a list naming a transaction twice
// or a new one is stored one by one, as before.
TEST(TransactionRewriteBulk, ARefusalKeepsNothingAndOtherListsGoOneByOne) {
  const Seed seed;
  const Transactions stored = movements(seed, 400);
  Space atOnce(seed, stored, true);
  Space oneByOne(seed, stored, true);

  Transactions refused = rewritten(seed, stored);
  refused[300].entries.back().categoryID = Uuid::random();
  const std::vector<std::string> before = atOnce.everything();
  EXPECT_ANY_THROW(atOnce.write([&](Connection& db) {
    LedgerWrites::upsertAll(db, refused, [](const LedgerTransaction&) {});
  }));
  EXPECT_EQ(differences(atOnce.everything(), before), std::vector<std::string>{});

  Transactions mixed = rewritten(seed, stored);
  mixed.push_back(mixed.front());
  mixed.back().memo = "twice";
  mixed.push_back(testing::makeCategorised(seed.savings.id, seed.fun.id, -55, {2025, 4, 1}));
  atOnce.write(
      [&](Connection& db) { LedgerWrites::upsertAll(db, mixed, [](const LedgerTransaction&) {}); });
  oneByOne.write([&](Connection& db) {
    for (const LedgerTransaction& t : mixed) LedgerWrites::upsert(db, t);
  });
  EXPECT_EQ(differences(atOnce.everything(), oneByOne.everything()), std::vector<std::string>{});
  atOnce.read([](Connection& db) { EXPECT_EQ(checkKeptTotals(db), std::nullopt); });
}

}  // namespace
}  // namespace transaction_rewrite_bulk_test
}  // namespace coffer
