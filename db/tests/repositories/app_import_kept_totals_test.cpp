#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "db/kept/kept_totals_bulk_insert.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/ledger_records.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/repositories/app_import_test_fixture.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace app_import_kept_totals_test {
namespace {

using app_import_test::everyRowOf;
using app_import_test::kLaterTime;
using app_import_test::onlyInFirst;
using app_import_test::rowsOf;
using app_import_test::Space;
using app_import_test::storedTransactions;

// The kept totals, each sum with its type.
std::vector<std::vector<std::string>> keptTotals(testing::TestSpace& space) {
  std::vector<std::vector<std::string>> all;
  for (const char* sql :
       {"SELECT entryRowid, day, transactionId, payeeId, accountId, amountMinor, currency, "
        "categoryId FROM payeeOutflow ORDER BY entryRowid",
        "SELECT accountId, typeof(total) || ':' || total, typeof(magnitude) || ':' || magnitude, "
        "odd FROM accountSideTotal ORDER BY accountId",
        "SELECT kind, currency, bucket, categoryId, typeof(total) || ':' || total, "
        "typeof(magnitude) || ':' || magnitude, entries FROM budgetCategoryTotal "
        "ORDER BY 1, 2, 3, 4",
        "SELECT kind, accountId, currency, day, typeof(total) || ':' || total, "
        "typeof(magnitude) || ':' || magnitude, entries FROM accountDayTotal "
        "ORDER BY 1, 2, 3, 4",
        "SELECT kind, day, transactionId, currency, typeof(payeeId) || ':' || payeeId, "
        "typeof(total) || ':' || total, typeof(magnitude) || ':' || magnitude, entries "
        "FROM payeeMovement ORDER BY 1, 2, 3, 4",
        "SELECT transactionId FROM uncategorizedTransaction ORDER BY 1",
        "SELECT kind, key, currency, unit, lines, quantity, amount, firstId, lastId, leadId, "
        "stale FROM productLineTotal ORDER BY 1, 2, 3, 4",
        // Line ids differ between the spaces.
        "SELECT day, transactionId, productId, sortOrder, currency, lineTotalMinor, "
        "quantityMilli, quantityUnit FROM productLineDay ORDER BY 1, 2, 6",
        "SELECT categoryId, day, typeof(uses) || ':' || uses FROM categoryUseDay ORDER BY 1, 2",
        "SELECT categoryId, typeof(uses) || ':' || uses, lastUsed FROM categoryUse ORDER BY 1",
        "SELECT kind, month, categoryId, currency, vat, total, magnitude, entries "
        "FROM taxMonthTotal ORDER BY 1, 2, 3, 4, 5",
        "SELECT accountId, day, typeof(uses) || ':' || uses FROM accountUseDay ORDER BY 1, 2",
        "SELECT accountId, typeof(uses) || ':' || uses, lastUsed FROM accountUse ORDER BY 1",
        "SELECT payeeId, day, typeof(uses) || ':' || uses FROM payeeUseDay ORDER BY 1, 2",
        "SELECT payeeId, typeof(uses) || ':' || uses, lastUsed FROM payeeUse ORDER BY 1",
        "SELECT kind, accountId, typeof(total) || ':' || total, typeof(magnitude) || ':' || "
        "magnitude, odd FROM accountStatusTotal ORDER BY 1, 2"}) {
    auto rows = rowsOf(space, sql);
    all.push_back({"table " + std::to_string(all.size())});
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

// A large import brings the kept totals up to date a batch at a time rather
// than row by row: they come out as the triggers leave them in a second
// space written one by one, over batches a refund splits, totals kept
// before, outflows with and without a payee, split transactions whose
// smallest category comes last, two currencies and sums that leave 64 bits
// (which turn into reals in the order written). After the undo they are what
// the remaining rows give, and the triggers are back for every later save.
TEST(SqlAppImportRepository, KeptTotalsOfALargeImportAreThoseTheTriggersLeave) {
  Space imported;
  Space oneByOne;
  Account dollars = testing::makeAccount("Dollars", "USD");
  Account huge = testing::makeAccount("Huge");
  Category fun = testing::makeCategory("Fun");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  LedgerTransaction before = testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                                      -700, CalendarDate{2024, 1, 5});
  before.payeeID = shop.id;
  oneByOne.write([&](Connection& db) {
    testing::seedAccount(db, imported.checking);
    testing::seedCategory(db, imported.groceries);
  });
  for (Space* space : {&imported, &oneByOne}) {
    space->write([&](Connection& db) {
      testing::seedAccount(db, dollars);
      testing::seedAccount(db, huge);
      testing::seedCategory(db, fun);
      testing::seedPayee(db, shop);
      LedgerWrites::upsert(db, before);
      // Lines kept before the import, which its catch-up leaves as they are.
      testing::seedReceiptLine(db, before.id, imported.groceries.id, {{}, "BAG", 1000, {}, 10});
      testing::seedReceiptLine(db, before.id, imported.groceries.id, {{}, "BOX", 1000, {}, 20});
    });
  }
  const std::string smallest = std::min(imported.groceries.id.uuidString(), fun.id.uuidString());
  const Uuid& largestID = smallest == fun.id.uuidString() ? imported.groceries.id : fun.id;
  const Uuid& smallestID = smallest == fun.id.uuidString() ? fun.id : imported.groceries.id;

  AppImportWrite w{.source = "ynab"};
  for (int i = 0; i < 700; ++i) {
    const CalendarDate day = CalendarDate{2024, 1, 1}.addingDays(i * 7 % 400);
    const std::int64_t minor = 100 + i;
    LedgerTransaction t =
        i % 4 == 0 ? testing::makeCategorised(dollars.id, fun.id, -minor, day, "USD")
                   : testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                              i % 5 == 0 ? minor : -minor, day);
    if (i % 3 == 1) {
      t.entries = {testing::makeEntry(imported.checking.id, -2 * minor, "EUR"),
                   testing::makeEntry(imported.checking.id, minor, "EUR", largestID),
                   testing::makeEntry(imported.checking.id, minor, "EUR", smallestID)};
    }
    // Corrections on one account and transfers, which count as uncategorised
    // and not.
    if (i % 7 == 3)
      t.entries = {testing::makeEntry(imported.checking.id, -minor, "EUR"),
                   testing::makeEntry(imported.checking.id, minor, "EUR")};
    if (i % 11 == 5)
      t.entries = {testing::makeEntry(imported.checking.id, -minor, "EUR"),
                   testing::makeEntry(huge.id, minor, "EUR")};
    if (i % 2 == 0) t.payeeID = shop.id;
    w.transactions.push_back(t);
  }
  for (int i = 0; i < 3; ++i) {
    LedgerTransaction t = testing::makeCategorised(huge.id, fun.id, -9223372036854775807,
                                                   CalendarDate{2024, 6, 1 + i});
    t.payeeID = shop.id;
    w.transactions.insert(w.transactions.begin() + 400 + i, t);
  }
  LedgerTransaction refund = testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                                      300, CalendarDate{2024, 2, 9});
  refund.refundsTransactionID = w.transactions[10].id;
  w.transactions.insert(w.transactions.begin() + 300, refund);

  const Uuid id = imported.import(w);
  oneByOne.write([&](Connection& db) {
    for (const LedgerTransaction& t : w.transactions) {
      LedgerWrites::upsert(db, t);
      db.prepare("UPDATE ledgerTransaction SET appImportId = ?1 WHERE id = ?2")
          .bindAll(id.uuidString(), t.id.uuidString())
          .run();
    }
  });
  EXPECT_EQ(storedTransactions(imported), storedTransactions(oneByOne));
  EXPECT_EQ(keptTotals(imported), keptTotals(oneByOne));
  EXPECT_EQ(imported.count("SELECT COUNT(*) FROM uncategorizedTransaction"), 91);
  EXPECT_EQ(imported.count("SELECT COUNT(*) FROM accountSideTotal WHERE typeof(total) = 'real'"),
            1);
  EXPECT_EQ(imported.count("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND "
                           "tbl_name IN ('entry', 'ledgerTransaction')"),
            oneByOne.count("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND "
                           "tbl_name IN ('entry', 'ledgerTransaction')"));

  EXPECT_EQ(imported.repository.undo(id), 704);
  imported.write([&](Connection& db) {
    db.exec("DELETE FROM accountSideTotal WHERE accountId = '" + huge.id.uuidString() + "'");
    db.exec("DELETE FROM accountStatusTotal WHERE accountId = '" + huge.id.uuidString() + "'");
  });
  LedgerTransaction after =
      testing::makeCategorised(dollars.id, fun.id, -40, CalendarDate{2024, 3, 3}, "USD");
  after.payeeID = shop.id;
  imported.write([&](Connection& db) { LedgerWrites::upsert(db, after); });
  imported.expectKeptTotals();
}

// A large import's batch goes into each kept row at once only where that
// leaves the row as its rows one by one would: kept rows stored as reals,
// near the edge of 64 bits or with a count that empties the row on the way,
// a share whose sizes pass 2^61 and, in a later batch, a day out of stored
// form each come out as the triggers leave them in a space written one by
// one.
TEST(SqlAppImportRepository, KeptRowsInDoubtTakeALargeImportAsTheTriggersDo) {
  Space imported;
  Space oneByOne;
  // Kept rows in doubt planted on purpose.
  imported.checksKeptTotals = oneByOne.checksKeptTotals = false;
  Account dollars = testing::makeAccount("Dollars", "USD");
  Account huge = testing::makeAccount("Huge");
  Category fun = testing::makeCategory("Fun");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  oneByOne.write([&](Connection& db) {
    testing::seedAccount(db, imported.checking);
    testing::seedCategory(db, imported.groceries);
  });
  const auto text = [](const Uuid& u) { return "'" + u.uuidString() + "'"; };
  const std::string checking = text(imported.checking.id);
  const std::string groceries = text(imported.groceries.id);
  for (Space* space : {&imported, &oneByOne}) {
    space->write([&](Connection& db) {
      testing::seedAccount(db, dollars);
      testing::seedAccount(db, huge);
      testing::seedCategory(db, fun);
      testing::seedPayee(db, shop);
      for (const std::string& row :
           {"budgetCategoryTotal VALUES (0, 'EUR', '2024-01', " + groceries + ", 40, 40, -1)",
            "budgetCategoryTotal VALUES (0, 'USD', '2024-01', " + text(fun.id) +
                ", 1000.5, 1000.5, 2)",
            "budgetCategoryTotal VALUES (1, 'EUR', '2024-01-02', " + groceries +
                ", 9223372036854775000, 9223372036854775000, 4)",
            "accountSideTotal VALUES (" + text(dollars.id) +
                ", -9223372036854775000, 9223372036854775000, 0)",
            "accountDayTotal VALUES (0, " + checking +
                ", 'EUR', '2024-01-03', 4611686018427387904, 4611686018427387904, 3)",
            "accountDayTotal VALUES (0, " + checking + ", 'EUR', '2024-01-04', 7, 7, 0)"})
        db.exec("INSERT INTO " + row);
    });
  }

  AppImportWrite w{.source = "ynab"};
  for (int i = 0; i < 1500; ++i) {
    const CalendarDate day = CalendarDate{2024, 1, 1}.addingDays(i % 40);
    const std::int64_t minor = 100 + i;
    LedgerTransaction t =
        i % 4 == 0 ? testing::makeCategorised(dollars.id, fun.id, -minor, day, "USD")
                   : testing::makeCategorised(imported.checking.id, imported.groceries.id,
                                              i % 5 == 0 ? minor : -minor, day);
    if (i % 7 == 3)
      t.entries = {testing::makeEntry(imported.checking.id, -minor, "EUR"),
                   testing::makeEntry(imported.checking.id, minor, "EUR")};
    // Four of 3 * 10^18 in one batch: their sum leaves 64 bits at the
    // fourth.
    if (i >= 500 && i < 504)
      t = testing::makeCategorised(huge.id, fun.id, -3000000000000000000, CalendarDate{2024, 7, 1});
    if (i == 1300) t.date = CalendarDate{2024, 2, 30};
    if (i % 2 == 0) t.payeeID = shop.id;
    w.transactions.push_back(t);
  }

  const Uuid id = imported.import(w);
  oneByOne.write([&](Connection& db) {
    for (const LedgerTransaction& t : w.transactions) {
      LedgerWrites::upsert(db, t);
      db.prepare("UPDATE ledgerTransaction SET appImportId = ?1 WHERE id = ?2")
          .bindAll(id.uuidString(), t.id.uuidString())
          .run();
    }
  });
  EXPECT_EQ(storedTransactions(imported), storedTransactions(oneByOne));
  EXPECT_EQ(keptTotals(imported), keptTotals(oneByOne));
  EXPECT_EQ(imported.count("SELECT COUNT(*) FROM accountDayTotal WHERE accountId = '" +
                           huge.id.uuidString() + "' AND typeof(total) = 'real'"),
            1);
  EXPECT_EQ(imported.count("SELECT COUNT(*) FROM budgetCategoryTotal WHERE kind = 2"), 1);
}

// Takes the import's transactions away as the undo did before it set any
// trigger aside: its entries by a list of their transactions in key order,
// with every trigger in place, then the transactions.
void deleteOneByOne(Space& space, const Uuid& importID) {
  space.write([&](Connection& db) {
    db.exec("CREATE TEMP TABLE gone (id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID");
    db.prepare("INSERT INTO temp.gone SELECT id FROM ledgerTransaction WHERE appImportId = ?1")
        .bind(1, importID.uuidString())
        .run();
    db.exec("DELETE FROM entry WHERE transactionId IN (SELECT id FROM temp.gone)");
    db.exec("DELETE FROM ledgerTransaction WHERE id IN (SELECT id FROM temp.gone)");
    db.exec("DROP TABLE temp.gone");
  });
}

// A large undo takes the entries back from the kept totals at once: they
// come out as the triggers leave them in a second space whose rows go one
// by one, over groups that empty and groups that keep earlier rows, a
// trashed transaction, outflows with and without a payee, split
// transactions, two currencies, taxable rates and invoice months. Where a
// kept sum is a real (whose rounding depends on the order) or a group holds
// fewer entries than go, the triggers do the work; and they are back for
// every later save.
TEST(SqlAppImportRepository, KeptTotalsOfALargeUndoAreThoseTheTriggersLeave) {
  Space undone;
  Space oneByOne;
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category fun = testing::makeCategory("Fun");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  oneByOne.write([&](Connection& db) {
    testing::seedAccount(db, undone.checking);
    testing::seedCategory(db, undone.groceries);
  });
  std::vector<LedgerTransaction> kept;
  for (int day = 1; day <= 3; ++day) {
    kept.push_back(testing::makeCategorised(undone.checking.id, undone.groceries.id, -700 * day,
                                            CalendarDate{2024, 1, day}));
    kept.back().payeeID = shop.id;
  }
  for (Space* space : {&undone, &oneByOne}) {
    space->write([&](Connection& db) {
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, fun);
      testing::seedPayee(db, shop);
      for (const LedgerTransaction& t : kept) LedgerWrites::upsert(db, t);
    });
  }
  auto importOf = [&](int count, int firstDay) {
    AppImportWrite w{.source = "ynab"};
    for (int i = 0; i < count; ++i) {
      const CalendarDate day = CalendarDate{2024, 1, 1}.addingDays(firstDay + i * 5 % 90);
      const std::int64_t minor = 101 + 2 * i;
      LedgerTransaction t = i % 4 == 0
                                ? testing::makeCategorised(dollars.id, fun.id, -minor, day, "USD")
                                : testing::makeCategorised(undone.checking.id, undone.groceries.id,
                                                           i % 5 == 0 ? minor : -minor, day);
      if (i % 3 == 1)
        t.entries = {testing::makeEntry(undone.checking.id, -2 * minor, "EUR"),
                     testing::makeEntry(undone.checking.id, minor, "EUR", fun.id),
                     testing::makeEntry(undone.checking.id, minor, "EUR", undone.groceries.id)};
      if (i % 7 == 3)
        t.entries = {testing::makeEntry(undone.checking.id, -minor, "EUR"),
                     testing::makeEntry(undone.checking.id, minor, "EUR")};
      if (i % 2 == 0) t.payeeID = shop.id;
      // Taxable months by rate and invoice month.
      if (i % 6 == 1) t.vatRate = 2100;
      if (i % 6 == 2) t.vatRate = 0;
      if (i % 4 == 1) t.invoiceDate = day.addingDays(-40);
      w.transactions.push_back(t);
    }
    return w;
  };
  const std::string trashOne =
      "UPDATE ledgerTransaction SET deletedAt = '2024-06-01 10:00:00.000' WHERE rowid = "
      "(SELECT MAX(rowid) - 7 FROM ledgerTransaction)";
  const std::string triggers =
      "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name IN ('entry', "
      "'ledgerTransaction')";

  const AppImportWrite plain = importOf(600, 0);
  for (Space* space : {&undone, &oneByOne}) {
    const Uuid id = space->import(plain);
    space->write([&](Connection& db) { db.exec(trashOne); });
    EXPECT_GE(space->count("SELECT COUNT(*) FROM budgetCategoryTotal WHERE bucket = "
                           "'2024-01-01' AND entries > 1"),
              1);
    EXPECT_GE(space->count("SELECT COUNT(*) FROM uncategorizedTransaction"), 80);
    if (space == &undone)
      EXPECT_EQ(undone.repository.undo(id), 599);
    else
      deleteOneByOne(oneByOne, id);
  }
  EXPECT_EQ(storedTransactions(undone), storedTransactions(oneByOne));
  EXPECT_EQ(keptTotals(undone), keptTotals(oneByOne));
  undone.expectKeptTotals();
  EXPECT_EQ(undone.count(triggers), oneByOne.count(triggers));

  // Rows out of stored form, imported and kept: a day that is no date and
  // currencies that are no texts (counted in the groups of doubt), and then
  // an amount that is not an integer (the sums then go as the triggers'
  // do).
  const std::vector<std::vector<std::string>> damages = {
      {"UPDATE ledgerTransaction SET date = '2024-02-30' WHERE rowid IN (SELECT MAX(rowid) - 3 "
       "FROM ledgerTransaction UNION SELECT MIN(rowid) FROM ledgerTransaction)",
       "UPDATE entry SET currency = 7 WHERE rowid IN (SELECT MAX(rowid) - 5 FROM entry UNION "
       "SELECT MAX(rowid) - 20 FROM entry WHERE categoryId IS NULL)"},
      {"UPDATE entry SET amountMinor = 100.5 WHERE rowid = (SELECT MAX(rowid) - 4 FROM entry)"},
      // A categorised entry's currency no text: its groups only the statements key.
      {"UPDATE entry SET currency = X'455552' WHERE rowid = (SELECT rowid FROM entry "
       "WHERE categoryId IS NOT NULL ORDER BY rowid DESC LIMIT 1 OFFSET 6)"}};
  for (std::size_t round = 0; round < damages.size(); ++round) {
    const AppImportWrite damaged = importOf(300, 40 + static_cast<int>(round));
    for (Space* space : {&undone, &oneByOne}) {
      space->checksKeptTotals = false;
      const Uuid id = space->import(damaged);
      space->write([&](Connection& db) {
        for (const std::string& sql : damages[round]) db.exec(sql);
      });
      if (space == &undone)
        EXPECT_EQ(undone.repository.undo(id), 300);
      else
        deleteOneByOne(oneByOne, id);
    }
    EXPECT_EQ(keptTotals(undone), keptTotals(oneByOne)) << "round " << round;
    EXPECT_EQ(undone.count(triggers), oneByOne.count(triggers));
  }

  // Sums the order of the deletions decides, in kept rows damaged on purpose.
  const AppImportWrite doubtful = importOf(300, 30);
  for (Space* space : {&undone, &oneByOne}) {
    space->checksKeptTotals = false;
    const Uuid id = space->import(doubtful);
    space->write([&](Connection& db) {
      db.exec(
          "UPDATE accountSideTotal SET total = 18014398509481984.0, magnitude = "
          "18014398509481984.0 WHERE accountId = '" +
          undone.checking.id.uuidString() + "'");
      db.exec("UPDATE accountDayTotal SET entries = 1 WHERE kind = 0 AND day = '2024-02-05'");
    });
    if (space == &undone)
      EXPECT_EQ(undone.repository.undo(id), 300);
    else
      deleteOneByOne(oneByOne, id);
  }
  EXPECT_EQ(keptTotals(undone), keptTotals(oneByOne));
  EXPECT_EQ(undone.count(triggers), oneByOne.count(triggers));
}

// Takes the import's transactions away through every trigger and cascade:
// its entries first, as the undo does, then the rows; the undo then finds
// only the rest to do.
void deleteThroughTriggers(Space& space, const Uuid& importID) {
  const std::string gone =
      "SELECT id FROM ledgerTransaction AS t WHERE appImportId = ?1\n"
      "  AND NOT EXISTS (SELECT 1 FROM transactionAttachment AS a WHERE a.transactionId = t.id)\n"
      "  AND NOT EXISTS (SELECT 1 FROM receipt AS r WHERE r.transactionId = t.id)";
  space.write([&](Connection& db) {
    for (const char* table : {"entry WHERE transactionId", "ledgerTransaction WHERE id"})
      db.prepare(std::string("DELETE FROM ") + table + " IN (" + gone + ")")
          .bind(1, importID.uuidString())
          .run();
  });
  space.repository.undo(importID);
}

// The rows of `a` that `b` lacks, each as often as it is missing.
// A large undo, with the delete triggers aside whose work it does at once,
// leaves every table as the undo through every trigger: over transactions
// edited, trashed, tagged, split, in two currencies or transfers, one
// refunded, with a document, a receipt, a stale document row, a
// reconciliation and others rows that refer to them. The second import has
// a kept movement that does not count what goes and sync on, where those
// triggers do their own work. The third has no row outside it that refers
// to what goes, so its rows go without the foreign keys' programs.
TEST(SqlAppImportRepository, ALargeUndoLeavesEveryTableAsItsTriggersDo) {
  Space undone;
  Space throughTriggers;
  // Stale document rows planted on purpose.
  undone.checksKeptTotals = throughTriggers.checksKeptTotals = false;
  Account savings = testing::makeAccount("Savings");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category fun = testing::makeCategory("Fun");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  for (Space* space : {&undone, &throughTriggers}) {
    space->write([&](Connection& db) {
      Space& other = space == &undone ? throughTriggers : undone;
      testing::seedAccount(db, other.checking);
      testing::seedCategory(db, other.groceries);
      testing::seedAccount(db, savings);
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, fun);
      testing::seedPayee(db, shop);
    });
  }
  const Uuid checking = undone.checking.id;
  const Uuid groceries = undone.groceries.id;

  for (int round = 0; round < 3; ++round) {
    const bool referredTo = round < 2;
    Account imported = testing::makeAccount("Imported " + std::to_string(round));
    AppImportWrite w{.source = "ynab", .accounts = {imported}};
    for (int i = 0; i < 300; ++i) {
      const CalendarDate day = CalendarDate{2024, 1, 1}.addingDays(i * 3 % 200);
      const std::int64_t minor = 100 + i;
      LedgerTransaction t;
      switch (i % 5) {
        case 0:
          t = testing::makeCategorised(checking, groceries, -minor, day);
          break;
        case 1:
          t = testing::makeCategorised(dollars.id, fun.id, -minor, day, "USD");
          break;
        case 2:
          t = testing::makeTransfer(checking, savings.id, minor, day);
          break;
        case 3:
          t = testing::makeCategorised(imported.id, groceries, -2 * minor, day);
          t.entries = {testing::makeEntry(imported.id, -2 * minor, "EUR"),
                       testing::makeEntry(imported.id, minor, "EUR", fun.id),
                       testing::makeEntry(imported.id, minor, "EUR", groceries)};
          break;
        default:
          t = testing::makeCategorised(imported.id, fun.id, minor, day);
          break;
      }
      if (i % 3 == 0) t.payeeID = shop.id;
      t.memo = "imported " + std::to_string(i);
      if (i % 10 == 0) w.tags[t.id] = {"Imported", "Old app"};
      w.transactions.push_back(t);
    }
    w.assignments = {{YearMonth{2030 + round, 1}, groceries, Money(500, CurrencyCode("EUR"))}};
    const auto id = [&](int i) {
      return w.transactions[static_cast<std::size_t>(i)].id.uuidString();
    };
    LedgerTransaction refund =
        testing::makeCategorised(checking, groceries, 50, CalendarDate{2024, 3, 1});
    refund.refundsTransactionID = w.transactions[70].id;

    for (Space* space : {&undone, &throughTriggers}) {
      if (round == 1)
        space->write([](Connection& db) { db.exec("UPDATE syncControl SET enabled = 1"); });
      const Uuid importID = space->import(w);
      space->attach(w.transactions[20]);
      space->addReceipt(w.transactions[21]);
      space->write([&](Connection& db) {
        if (referredTo) LedgerWrites::upsert(db, refund);
        const std::string at = std::string("'") + kLaterTime + "'";
        const std::string r = std::to_string(round);
        const auto text = [](const Uuid& u) { return "'" + u.uuidString() + "'"; };
        db.exec("UPDATE ledgerTransaction SET memo = 'edited', updatedAt = " + at +
                " WHERE id = '" + id(7) + "'");
        db.exec("UPDATE ledgerTransaction SET deletedAt = " + at + " WHERE id IN ('" + id(8) +
                "', '" + id(12) + "')");
        db.exec(
            "INSERT INTO documentTransaction (transactionId, date, live, currencies, "
            "currency, total, sure) VALUES ('" +
            id(30) + "', '2024-01-01', 1, 1, 'EUR', 5, 1)");
        if (!referredTo) return;
        db.exec(
            "INSERT INTO reconciliation (id, accountId, statementDate, statementBalanceMinor, "
            "currency, adjustmentId, createdAt, updatedAt) VALUES ('R" +
            r + "', " + text(checking) + ", '2024-06-30', 0, 'EUR', '" + id(40) + "', " + at +
            ", " + at + ")");
        db.exec(
            "INSERT INTO reconciliationItem (reconciliationId, transactionId, previousStatus, "
            "createdAt, updatedAt) VALUES ('R" +
            r + "', '" + id(45) + "', 'cleared', " + at + ", " + at + ")");
        db.exec(
            "INSERT INTO bankReference (accountId, reference, transactionId, createdAt, "
            "updatedAt) VALUES (" +
            text(checking) + ", 'ref " + r + "', '" + id(50) + "', " + at + ", " + at + ")");
        db.exec(
            "INSERT INTO categoryCorrection (id, sequence, payeeId, categoryId, "
            "transactionId, createdAt, updatedAt) VALUES ('C" +
            r + "', 1, " + text(shop.id) + ", " + text(groceries) + ", '" + id(60) + "', " + at +
            ", " + at + ")");
        if (round == 1)
          db.exec(
              "UPDATE payeeMovement SET entries = entries + 1 WHERE kind = 0 AND "
              "transactionId = '" +
              id(90) + "'");
      });
      if (space == &undone)
        EXPECT_EQ(undone.repository.undo(importID), 296);
      else
        deleteThroughTriggers(throughTriggers, importID);
    }
    EXPECT_EQ(onlyInFirst(everyRowOf(undone), everyRowOf(throughTriggers)),
              std::vector<std::string>{})
        << "round " << round;
    EXPECT_EQ(onlyInFirst(everyRowOf(throughTriggers), everyRowOf(undone)),
              std::vector<std::string>{})
        << "round " << round;
    EXPECT_EQ(undone.count("SELECT COUNT(*) FROM ledgerTransaction WHERE id = '" + id(70) +
                           "' OR id = '" + id(20) + "'"),
              1);
  }
  // The foreign keys are back on for every later write.
  undone.write([](Connection& db) {
    Statement keys = db.prepare("PRAGMA foreign_keys");
    ASSERT_TRUE(keys.step());
    EXPECT_EQ(keys.int64(0), 1);
  });
}

// The kept totals worked out from rows held in memory find each entry's own
// transaction wherever it stands: entries in another order than their
// transactions, transactions without entries between them and one in the
// trash come out as the rows give them.
TEST(SqlAppImportRepository, KeptTotalsOfRowsInAnyOrderAreThoseTheRowsGive) {
  Space space;
  Account other = testing::makeAccount("Other");
  Category fun = testing::makeCategory("Fun");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  space.write([&](Connection& db) {
    testing::seedAccount(db, other);
    testing::seedCategory(db, fun);
    testing::seedPayee(db, shop);
  });
  std::vector<TransactionRecord> rows;
  std::vector<EntryRecord> entries;
  const Timestamp now = testing::at(kLaterTime);
  for (int i = 0; i < 60; ++i) {
    LedgerTransaction t = testing::makeCategorised(
        i % 2 == 0 ? space.checking.id : other.id, i % 3 == 0 ? fun.id : space.groceries.id,
        -(100 + i), CalendarDate{2024, 1, 1}.addingDays(i * 5));
    if (i % 5 == 2) {
      const Uuid& account = t.entries[0].accountID;
      t.entries = {testing::makeEntry(account, -(100 + i), "EUR"),
                   testing::makeEntry(account, 100 + i, "EUR")};
    }
    if (i % 4 == 1) t.payeeID = shop.id;
    rows.push_back(TransactionRecord::fromTransaction(t, now));
    if (i == 7) rows.back().deletedAt = now;
    // Two transactions in a row without entries, twice.
    if (i % 20 == 3 || i % 20 == 4) continue;
    for (EntryRecord& entry : EntryRecord::fromTransaction(t, now))
      entries.push_back(std::move(entry));
  }
  // The entries from the last transaction's to the first's, the two of
  // each every so often apart.
  std::reverse(entries.begin(), entries.end());
  for (std::size_t at = 0; at + 3 < entries.size(); at += 9)
    std::swap(entries[at], entries[at + 3]);

  space.write([&](Connection& db) {
    KeptTotalsBulkInsert totals(db);
    ASSERT_TRUE(totals.setAside());
    const KeptTotalsBulkInsert::Mark mark = totals.mark();
    for (const TransactionRecord& row : rows) row.insert(db);
    EntryRecord::insertEach(db, entries);
    EXPECT_TRUE(totals.catchUp(mark, rows, entries));
    totals.restore();
  });
  EXPECT_GT(space.count("SELECT COUNT(*) FROM payeeOutflow"), 0);
  EXPECT_GT(space.count("SELECT COUNT(*) FROM uncategorizedTransaction"), 0);
  space.expectKeptTotals();
}

// An undo that fails after its rows went, with the triggers aside, keeps
// nothing of itself: every row, the schema and its triggers are as before,
// with sync on and off, and the undo then goes as one through the triggers
// would.
TEST(SqlAppImportRepository, AFailingLargeUndoLeavesEverythingAndTheTriggersBack) {
  for (const bool syncOn : {false, true}) {
    SCOPED_TRACE(syncOn ? "sync on" : "sync off");
    Space undone;
    Space throughTriggers;
    // Its assignment keeps it the latest once the rows went one by one.
    AppImportWrite w{.source = "ynab"};
    w.assignments = {{YearMonth{2030, 1}, undone.groceries.id, Money(500, CurrencyCode("EUR"))}};
    for (int i = 0; i < 400; ++i) {
      LedgerTransaction t =
          testing::makeCategorised(undone.checking.id, undone.groceries.id, -100 - i,
                                   CalendarDate{2024, 1, 1}.addingDays(i % 90));
      t.memo = "bought " + std::to_string(i);
      w.transactions.push_back(t);
    }
    Uuid importID;
    Uuid otherID;
    for (Space* space : {&undone, &throughTriggers}) {
      space->write([&](Connection& db) {
        Space& other = space == &undone ? throughTriggers : undone;
        testing::seedAccount(db, other.checking);
        testing::seedCategory(db, other.groceries);
        db.exec(std::string("UPDATE syncControl SET enabled = ") + (syncOn ? "1" : "0"));
      });
      (space == &undone ? importID : otherID) = space->import(w);
    }
    const std::vector<std::string> before = everyRowOf(undone);

    // Refuses the last deletion, once every other row went.
    undone.write([&](Connection& db) {
      db.exec(
          "CREATE TEMP TRIGGER refuseLast BEFORE DELETE ON main.ledgerTransaction WHEN OLD.id = '" +
          w.transactions.back().id.uuidString() + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_THROW(undone.repository.undo(importID), std::exception);
    undone.write([](Connection& db) { db.exec("DROP TRIGGER temp.refuseLast"); });
    EXPECT_EQ(onlyInFirst(before, everyRowOf(undone)), std::vector<std::string>{});
    EXPECT_EQ(onlyInFirst(everyRowOf(undone), before), std::vector<std::string>{});
    undone.expectKeptTotals();

    EXPECT_EQ(undone.repository.undo(importID), 400);
    deleteThroughTriggers(throughTriggers, otherID);
    EXPECT_EQ(onlyInFirst(everyRowOf(undone), everyRowOf(throughTriggers)),
              std::vector<std::string>{});
    EXPECT_EQ(onlyInFirst(everyRowOf(throughTriggers), everyRowOf(undone)),
              std::vector<std::string>{});
    undone.expectKeptTotals();
    if (syncOn) {
      EXPECT_EQ(undone.count("SELECT COUNT(*) FROM syncOutbox WHERE recordType = "
                             "'ledgerTransaction' AND isDeletion = 1"),
                400);
    }
  }
}

}  // namespace
}  // namespace app_import_kept_totals_test
}  // namespace coffer
