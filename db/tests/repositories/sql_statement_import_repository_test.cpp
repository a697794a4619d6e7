/*
 * Checks that a statement import is stored as one unit and can later be taken back as one.
 * recordImport writes the transactions, tags, bank references and the import with its items;
 * latestImport offers the import that may be undone, and undoImport accepts that one alone. Tests
 * build movements in memory, record them at fixed times and then inspect the tables with SQL,
 * since much of what an undo removes or keeps is not visible through the repository. The
 * transaction repository is used to move imported transactions to the trash.
 */
#include "db/repositories/sql_statement_import_repository.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ledger/ledger_error.h"
#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/access/stored_time.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_statement_import_repository_test {
namespace {

using testing::thrownFailure;
using Transactions = std::vector<LedgerTransaction>;

constexpr const char* kFirst = "2025-03-01 10:00:00.000";
constexpr const char* kSecond = "2025-03-02 10:00:00.000";

struct Space : testing::TestSpace {
  SqlStatementImportRepository repository{database};
  SqlTransactionRepository transactions{database};
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");

  Space() : TestSpace(41) {
    write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
    });
  }

  // Amounts run -100, -200, -300 and dates start on 1 February 2025, so a count above 28 would
  // give dates that do not exist. A new call makes different transactions, which lets a test
  // record several lists side by side.
  Transactions movements(int count, TransactionStatus status = TransactionStatus::cleared) {
    Transactions made;
    for (int i = 0; i < count; ++i)
      made.push_back(testing::makeCategorised(account.id, food.id, -100 * (i + 1),
                                              CalendarDate{2025, 2, 1 + i}, "EUR", status));
    return made;
  }

  // The two empty arguments are the tags and the bank references.
  Uuid record(const Transactions& list, const char* at = kFirst) {
    return repository.recordImport(list, {}, {}, account.id, testing::at(at));
  }

  // The argument is pasted after FROM, so it may carry a WHERE clause as well as a table name.
  std::int64_t rows(const std::string& table) { return count("SELECT COUNT(*) FROM " + table); }
  // Counts trashed rows too, so 0 means that the row is gone for good.
  std::int64_t stored(const LedgerTransaction& t) {
    return count("SELECT COUNT(*) FROM ledgerTransaction WHERE id = '" + t.id.uuidString() + "'");
  }
};

StatementImportError notTheLatest(const Uuid& id) {
  return StatementImportError(StatementImportError::NotTheLatest{id});
}

TEST(SqlStatementImportRepositoryTest, RecordsTransactionsTagsAndReferencesAsOneImport) {
  Space space;
  Transactions list = space.movements(3);
  // The first transaction gets two tags that fold to one, the second an empty tag list, and the
  // third a bank reference.
  const Uuid id = space.repository.recordImport(
      list, {{list[0].id, {"Trip", " trip "}}, {list[1].id, {}}}, {{list[2].id, "REF-77"}},
      space.account.id, testing::at(kFirst));

  EXPECT_EQ(space.repository.latestImport(), (StatementImport{.id = id,
                                                              .accountID = space.account.id,
                                                              .importedAt = testing::at(kFirst),
                                                              .movementCount = 3,
                                                              .reconciledCount = 0}));
  EXPECT_EQ(space.rows("statementImportItem WHERE importId = '" + id.uuidString() + "'"), 3);
  // The tag went through the tag repository: one tag, one link, repeats folded.
  EXPECT_EQ(space.text("SELECT name FROM tag"), "Trip");
  EXPECT_EQ(space.text("SELECT transactionId FROM transactionTag"), list[0].id.uuidString());
  EXPECT_EQ(space.text("SELECT accountId || ' ' || reference || ' ' || transactionId "
                       "FROM bankReference"),
            space.account.id.uuidString() + " REF-77 " + list[2].id.uuidString());
  EXPECT_EQ(space.transactions.transaction(list[1].id), list[1]);
}

TEST(SqlStatementImportRepositoryTest, AFailureRollsBackTheWholeImport) {
  Space space;
  // Supplies the one stored transaction that the HELD reference below points to; the subquery
  // there relies on it.
  space.record(space.movements(1));
  ASSERT_EQ(space.rows("bankReference"), 0);
  space.write([&](Connection& db) {
    db.prepare(
          "INSERT INTO bankReference VALUES (?, 'HELD', (SELECT id FROM ledgerTransaction), "
          "'x', 'x')")
        .bind(1, space.account.id.uuidString())
        .run();
  });

  Transactions unbalanced = space.movements(2);
  // The changed entry no longer balances the other one of its transaction, while the first
  // transaction of the list stays valid.
  unbalanced[1].entries[0].amount = Money(1, CurrencyCode::eur());
  struct Case {
    const char* name;
    std::function<void(SqlStatementImportRepository&, const Transactions&)> call;
    bool sqlite;
  };
  // The first case also brings a tag, so the tag count below shows that the rollback covers tags
  // too. The second is recorded for an account id that is not stored.
  const std::vector<Case> cases{
      {"reference the account holds",
       [&](SqlStatementImportRepository& r, const Transactions& list) {
         r.recordImport(list, {{list[0].id, {"New"}}}, {{list[1].id, "HELD"}}, space.account.id,
                        testing::at(kSecond));
       },
       true},
      {"unknown account of the import",
       [&](SqlStatementImportRepository& r, const Transactions& list) {
         r.recordImport(list, {}, {}, Uuid::random(), testing::at(kSecond));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made afresh for each case, so a row left by one case could not be mistaken for a row of the
    // next.
    Transactions list = space.movements(2);
    EXPECT_THROW(c.call(space.repository, list), CofferDBError);
    EXPECT_EQ(space.rows("statementImport"), 1);
    EXPECT_EQ(space.stored(list[0]), 0);
    EXPECT_EQ(space.rows("tag"), 0);
  }

  // Validation fails before the write.
  EXPECT_TRUE(thrownFailure<LedgerError>([&] { space.record(unbalanced, kSecond); }).has_value());
  EXPECT_EQ(space.rows("statementImport"), 1);
  // The valid transaction of the list is not stored either.
  EXPECT_EQ(space.stored(unbalanced[0]), 0);

  // A transaction the save refuses: a stored reconciled one changed.
  Transactions reconciled = space.movements(1, TransactionStatus::reconciled);
  // This import succeeds, which is why two imports are expected at the end.
  space.record(reconciled, kSecond);
  reconciled[0].memo = "changed";
  // A valid transaction goes ahead of the refused one, so the check below shows that it is not
  // kept when a later one fails.
  Transactions again = space.movements(1);
  again.push_back(reconciled[0]);
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.record(again, kSecond); }),
            CofferDBError(CofferDBError::TransactionLocked{reconciled[0].id}));
  EXPECT_EQ(space.stored(again[0]), 0);
  EXPECT_EQ(space.rows("statementImport"), 2);
}

TEST(SqlStatementImportRepositoryTest, TheLatestIsTheLastInsertedAmongUndoableImports) {
  Space space;
  // An import without movements is recorded but has nothing to undo, so it is not offered and
  // cannot be undone.
  const Uuid empty = space.record({}, kSecond);
  EXPECT_EQ(space.repository.latestImport(), std::nullopt);
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undoImport(empty); }),
            notTheLatest(empty));

  const Uuid older = space.record(space.movements(2), kFirst);
  Transactions sameInstant = space.movements(2);
  const Uuid first = space.record(space.movements(1), kSecond);
  // Recorded at the same instant as the import before it, so the time cannot tell them apart and
  // the later insertion wins.
  const Uuid second = space.record(sameInstant, kSecond);
  EXPECT_EQ(space.repository.latestImport()->id, second);
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undoImport(first); }),
            notTheLatest(first));

  // Everything of the latest in the trash: the one before it is offered.
  for (const LedgerTransaction& t : sameInstant) space.transactions.trashTransaction(t.id);
  EXPECT_EQ(space.repository.latestImport()->id, first);
  // Although inserted last, it has no live transaction left and is treated like any import that is
  // not the latest.
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undoImport(second); }),
            notTheLatest(second));

  // The return value is the number of transactions deleted.
  EXPECT_EQ(space.repository.undoImport(first), 1);
  // With the newer imports undone, emptied or without movements, the offer falls back to the
  // oldest one that still has live transactions.
  EXPECT_EQ(space.repository.latestImport()->id, older);
}

TEST(SqlStatementImportRepositoryTest, UndoDeletesTheLiveTransactionsAndKeepsTheTrashed) {
  Space space;
  Transactions list = space.movements(5);
  list[0].memo = "coffee beans";
  const Uuid id = space.repository.recordImport(list, {{list[0].id, {"Trip"}}},
                                                {{list[0].id, "R1"}, {list[1].id, "R2"}},
                                                space.account.id, testing::at(kFirst));
  // Two of the five go to the trash, and movementCount drops to 3 because it counts live
  // transactions.
  space.transactions.trashTransaction(list[3].id);
  space.transactions.trashTransaction(list[4].id);
  ASSERT_EQ(space.repository.latestImport()->movementCount, 3);

  EXPECT_EQ(space.repository.undoImport(id), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(space.stored(list[i]), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NOT NULL"), 2);
  // Items of the three deleted transactions are gone; those of the two trashed ones stay.
  EXPECT_EQ(space.rows("statementImportItem"), 2);
  // The references and the tag link belonged to deleted transactions and go with them.
  EXPECT_EQ(space.rows("bankReference"), 0);
  EXPECT_EQ(space.rows("transactionTag"), 0);
  // Two entries for each of the two trashed transactions.
  EXPECT_EQ(space.rows("entry"), 4);
  // The deleted memo must leave the full-text index as well, or a search would still find it.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionSearch WHERE transactionSearch MATCH "
                        "'coffee'"),
            0);
  // The import row itself is kept and marked, with the same instant in both columns. That mark is
  // what lets a second undo answer AlreadyUndone instead of Unknown.
  EXPECT_EQ(space.text("SELECT undoneAt IS NOT NULL AND undoneAt = updatedAt "
                       "FROM statementImport"),
            "1");
  EXPECT_EQ(space.repository.latestImport(), std::nullopt);

  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undoImport(id); }),
            StatementImportError(StatementImportError::AlreadyUndone{id}));
  const Uuid never = Uuid::random();
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undoImport(never); }),
            StatementImportError(StatementImportError::Unknown{never}));
}

TEST(SqlStatementImportRepositoryTest, UndoKeepsTransactionsWithAnAttachmentOrAReceipt) {
  Space space;
  Transactions list = space.movements(3);
  const Uuid id = space.record(list);
  const std::string stamps = "'2025-03-03 10:00:00.000', '2025-03-03 10:00:00.000'";
  space.write([&](Connection& db) {
    // Written by hand: the first transaction gets an attachment and the second a receipt, so the
    // third is the only one left for the undo to delete.
    db.exec(
        "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
        "updatedAt) VALUES ('F1', '" +
        list[0].id.uuidString() + "', 'a.jpg', 'receipt', " + stamps + ")");
    db.exec(
        "INSERT INTO receipt (id, transactionId, printedTotalMinor, currency, accountId, "
        "createdAt, updatedAt) VALUES ('R1', '" +
        list[1].id.uuidString() + "', 200, 'EUR', '" + space.account.id.uuidString() + "', " +
        stamps + ")");
  });

  EXPECT_EQ(space.repository.undoImport(id), 1);
  EXPECT_EQ(space.stored(list[0]), 1);
  EXPECT_EQ(space.stored(list[1]), 1);
  EXPECT_EQ(space.stored(list[2]), 0);
  // The import is taken back all the same, so it is offered no more.
  EXPECT_EQ(space.repository.latestImport(), std::nullopt);
}

TEST(SqlStatementImportRepositoryTest, ReconciledTransactionsRefuseTheUndo) {
  Space space;
  Transactions list = space.movements(3);
  list[1].status = TransactionStatus::reconciled;
  const Uuid id = space.record(list);
  EXPECT_EQ(space.repository.latestImport()->reconciledCount, 1);
  // The error carries the number of reconciled transactions that stand in the way, here 1.
  EXPECT_EQ(thrownFailure<StatementImportError>([&] { space.repository.undoImport(id); }),
            StatementImportError(StatementImportError::Reconciled{1}));
  // The refusal covers the import as a whole: the two cleared transactions are not deleted either.
  EXPECT_EQ(space.rows("ledgerTransaction"), 3);
  EXPECT_EQ(space.text("SELECT undoneAt FROM statementImport"), "NULL");
}

TEST(SqlStatementImportRepositoryTest, StoredRowsOfOtherWriters) {
  Space space;
  const Uuid id = space.record(space.movements(2));
  // An id stored in lower case is found and undone once the file stores it
  // in upper case.
  space.write([&](Connection& db) {
    // The id and the column pointing to it change in two statements, and in between the items
    // refer to an id that no import has. Deferring moves the foreign key check to the commit, when
    // both sides match again.
    db.exec("PRAGMA defer_foreign_keys = ON");
    db.exec("UPDATE statementImport SET id = lower(id)");
    db.exec("UPDATE statementImportItem SET importId = lower(importId)");
  });
  space.canonicalIdsAgain();
  EXPECT_EQ(space.repository.latestImport()->id, id);
  EXPECT_EQ(space.repository.undoImport(id), 2);

  // An account id that does not parse fails the read.
  const Uuid other = space.record(space.movements(1));
  space.write([&](Connection& db) {
    // The bad account id needs a parent row, or the foreign key would refuse the update below.
    // Copying the existing account through a temporary table makes one without listing its
    // columns.
    db.exec("CREATE TEMP TABLE copied AS SELECT * FROM account");
    db.exec("UPDATE copied SET id = 'nonsense'");
    db.exec("INSERT INTO account SELECT * FROM copied");
    db.exec("DROP TABLE copied");
    db.prepare("UPDATE statementImport SET accountId = 'nonsense' WHERE id = ?")
        .bind(1, other.uuidString())
        .run();
  });
  // The error names the table, the row and the column, so the damaged value can be found.
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.repository.latestImport(); }),
      CofferDBError(CofferDBError::CorruptRow{"statementImport", other.uuidString(), "accountId"}));
}

}  // namespace
}  // namespace sql_statement_import_repository_test
}  // namespace coffer
