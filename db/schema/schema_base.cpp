// The first migration: accounts, categories, payees, transactions with their
// entries, budget assignments and the full-text index of memos.
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "db/schema/schema.h"

namespace coffer::schema {

void v001_initialSchema(Connection& db) {
  db.exec(R"sql(
CREATE TABLE account (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  currency TEXT NOT NULL,
  openingBalanceMinor INTEGER NOT NULL DEFAULT 0,
  openingDate TEXT NOT NULL,
  colorIndex INTEGER NOT NULL DEFAULT 0,
  sortOrder INTEGER NOT NULL DEFAULT 0,
  isArchived BOOLEAN NOT NULL DEFAULT 0,
  notes TEXT,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);
CREATE INDEX idx_account_sort ON account(sortOrder);

CREATE TABLE category (
  id TEXT NOT NULL PRIMARY KEY,
  parentId TEXT REFERENCES category(id) ON DELETE RESTRICT,
  name TEXT NOT NULL,
  kind TEXT NOT NULL,
  colorIndex INTEGER NOT NULL DEFAULT 0,
  symbolName TEXT NOT NULL DEFAULT 'circle.fill',
  sortOrder INTEGER NOT NULL DEFAULT 0,
  isArchived BOOLEAN NOT NULL DEFAULT 0,
  rollsOver BOOLEAN NOT NULL DEFAULT 1,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);
CREATE INDEX idx_category_parent ON category(parentId);

CREATE TABLE payee (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  defaultCategoryId TEXT REFERENCES category(id) ON DELETE SET NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);
CREATE INDEX idx_payee_name ON payee(name);

CREATE TABLE ledgerTransaction (
  id TEXT NOT NULL PRIMARY KEY,
  date TEXT NOT NULL,
  payeeId TEXT REFERENCES payee(id) ON DELETE SET NULL,
  memo TEXT,
  status TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);
CREATE INDEX idx_transaction_date ON ledgerTransaction(date);
CREATE INDEX idx_transaction_payee ON ledgerTransaction(payeeId);

CREATE TABLE entry (
  id TEXT NOT NULL PRIMARY KEY,
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  accountId TEXT NOT NULL REFERENCES account(id) ON DELETE RESTRICT,
  categoryId TEXT REFERENCES category(id) ON DELETE RESTRICT,
  amountMinor INTEGER NOT NULL,
  currency TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_entry_transaction ON entry(transactionId);
CREATE INDEX idx_entry_account ON entry(accountId);
CREATE INDEX idx_entry_category ON entry(categoryId);

CREATE TABLE budgetAssignment (
  id TEXT NOT NULL PRIMARY KEY,
  month TEXT NOT NULL,
  categoryId TEXT NOT NULL REFERENCES category(id) ON DELETE CASCADE,
  assignedMinor INTEGER NOT NULL DEFAULT 0,
  currency TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  UNIQUE (month, categoryId)
);
CREATE INDEX idx_budget_month ON budgetAssignment(month);

CREATE VIRTUAL TABLE transactionSearch USING fts5(transactionId UNINDEXED, memo, tokenize = 'unicode61');
)sql");
  db.exec(
      "CREATE TRIGGER transactionSearch_ai AFTER INSERT ON ledgerTransaction BEGIN\n"
      "    INSERT INTO transactionSearch (transactionId, memo)\n"
      "    VALUES (new.id, COALESCE(new.memo, ''));\n"
      "END;");
  db.exec(
      "CREATE TRIGGER transactionSearch_au AFTER UPDATE ON ledgerTransaction BEGIN\n"
      "    UPDATE transactionSearch SET memo = COALESCE(new.memo, '')\n"
      "    WHERE transactionId = new.id;\n"
      "END;");
  db.exec(
      "CREATE TRIGGER transactionSearch_ad AFTER DELETE ON ledgerTransaction BEGIN\n"
      "    DELETE FROM transactionSearch WHERE transactionId = old.id;\n"
      "END;");
}

// Indexes for the balance and movement reads: the account side of every
// entry, once by account and once by transaction; the few transactions that
// are in the trash or not yet cleared; each transaction's state and date
// beside its id; and the trades that pay from an account.
void v040_balanceIndexes(Connection& db) {
  db.exec(R"sql(
CREATE INDEX idx_entry_accountSide
  ON entry(accountId, currency, amountMinor, transactionId, categoryId)
  WHERE categoryId IS NULL;
CREATE INDEX idx_entry_transactionSide
  ON entry(transactionId, accountId, amountMinor, categoryId)
  WHERE categoryId IS NULL;
CREATE INDEX idx_transaction_unsettled ON ledgerTransaction(id, deletedAt, status)
  WHERE deletedAt IS NOT NULL OR status NOT IN ('cleared', 'reconciled');
CREATE INDEX idx_transaction_state ON ledgerTransaction(id, deletedAt, date);
CREATE INDEX idx_trade_counterAccount ON trade(counterAccountId);
)sql");
}

// Narrower indexes for the hottest reads: the account side of every entry
// as account and amount alone, which is all a balance sums; and each pair's
// rates with every column a conversion reads, so loading the rates of a span
// of days is one range of the index. The old pair index is a prefix of the
// new one.
void v041_readIndexes(Connection& db) {
  db.exec(R"sql(
CREATE INDEX idx_entry_accountAmount ON entry(accountId, amountMinor)
  WHERE categoryId IS NULL;
DROP INDEX idx_rate_pair_date;
CREATE INDEX idx_rate_pair_date_lookup
  ON exchangeRate(base, quote, date, source, rateMinor, scale, id);
)sql");
}

// The account side of every entry by account, then transaction: an
// account's movements then meet their transactions in the order of the
// transaction index, page after page, rather than all over it. The same
// columns as the index it replaces.
void v042_accountSideByTransaction(Connection& db) {
  db.exec(R"sql(
DROP INDEX idx_entry_accountSide;
CREATE INDEX idx_entry_accountTransaction
  ON entry(accountId, transactionId, currency, amountMinor, categoryId)
  WHERE categoryId IS NULL;
)sql");
}

// Each transaction's search row is found through a key, as a receipt line's
// is: the transaction id is an unindexed column of the full-text table, so
// finding its row otherwise reads every row. The memo alone feeds the search
// row, so other changes of a transaction leave it alone.
// Each stored trigger line stays one literal.
// clang-format off
void v043_transactionSearchKey(Connection& db) {
  db.exec(
      "CREATE TABLE transactionSearchKey (\n"
      "    transactionId TEXT PRIMARY KEY NOT NULL,\n"
      "    searchRowid INTEGER NOT NULL\n"
      ") WITHOUT ROWID;");
  db.exec(
      "INSERT OR REPLACE INTO transactionSearchKey (transactionId, searchRowid)\n"
      "SELECT transactionId, rowid FROM transactionSearch;");
  db.exec("DROP TRIGGER transactionSearch_ai;");
  db.exec("DROP TRIGGER transactionSearch_au;");
  db.exec("DROP TRIGGER transactionSearch_ad;");
  db.exec(
      "CREATE TRIGGER transactionSearch_ai AFTER INSERT ON ledgerTransaction BEGIN\n"
      "    INSERT INTO transactionSearch (transactionId, memo)\n"
      "    VALUES (new.id, COALESCE(new.memo, ''));\n"
      "    INSERT OR REPLACE INTO transactionSearchKey (transactionId, searchRowid)\n"
      "    VALUES (new.id, last_insert_rowid());\n"
      "END;");
  db.exec(
      "CREATE TRIGGER transactionSearch_au AFTER UPDATE OF memo ON ledgerTransaction\n"
      "WHEN old.memo IS NOT new.memo BEGIN\n"
      "    UPDATE transactionSearch SET memo = COALESCE(new.memo, '')\n"
      "    WHERE rowid = (SELECT searchRowid FROM transactionSearchKey WHERE transactionId = new.id);\n"
      "END;");
  db.exec(
      "CREATE TRIGGER transactionSearch_ad AFTER DELETE ON ledgerTransaction BEGIN\n"
      "    DELETE FROM transactionSearch\n"
      "    WHERE rowid = (SELECT searchRowid FROM transactionSearchKey WHERE transactionId = old.id);\n"
      "    DELETE FROM transactionSearchKey WHERE transactionId = old.id;\n"
      "END;");
}
// clang-format on

// The category side of every entry by transaction, with what a sum per
// transaction and currency reads: the amounts of many transactions' category
// sides then come from the index alone, already in group order.
void v044_entryCategorySide(Connection& db) {
  db.exec(R"sql(
CREATE INDEX idx_entry_categorySide ON entry(transactionId, currency, amountMinor)
  WHERE categoryId IS NOT NULL;
)sql");
}

// Corrections are numbered by taking the greatest sequence so far; without
// an index of its own that read scanned the whole table on every save that
// records a correction.
void v045_correctionSequence(Connection& db) {
  db.exec("CREATE INDEX idx_correction_sequence ON categoryCorrection(sequence);");
}

// The category side of every entry by transaction, category first: a
// transaction's first category is one step into the index, and sums over a
// period's category entries by account and currency read the index alone.
// Only statements that ask for `categoryId >= ''` (for this text column the
// same rows as IS NOT NULL) use it, so no other statement's plan changes.
void v046_entryCategoryByTransaction(Connection& db) {
  db.exec(R"sql(
CREATE INDEX idx_entry_transactionCategory
  ON entry(transactionId, categoryId, accountId, currency, amountMinor)
  WHERE categoryId >= '';
)sql");
}

// The account side of every entry by account and amount, now with its
// currency, transaction and category: finding the transactions that have an
// account-side entry of some size, or several smaller ones, and summing an
// account's entries read the index alone instead of every entry's row (the
// category is there for the `categoryId IS NULL` these statements repeat).
// The same name and the old columns first, so every statement that named the
// old index uses this one the same way. The account-transaction index, with
// the same columns in another order, is made again after it: of two equally
// good indexes the engine takes the one made last, so the statements that
// read an account's movements in transaction order keep doing so.
void v047_accountAmountWithTransaction(Connection& db) {
  db.exec(R"sql(
DROP INDEX idx_entry_accountAmount;
CREATE INDEX idx_entry_accountAmount
  ON entry(accountId, amountMinor, currency, transactionId, categoryId)
  WHERE categoryId IS NULL;
DROP INDEX idx_entry_accountTransaction;
CREATE INDEX idx_entry_accountTransaction
  ON entry(accountId, transactionId, currency, amountMinor, categoryId)
  WHERE categoryId IS NULL;
)sql");
}

// The account-side outflows of live transactions with a payee, each with its
// transaction's day, payee and smallest category, kept exact by triggers on
// every change of an entry or a transaction: recurring payments are found in
// a long window of them, which otherwise meets two years of transactions
// with every entry of the ledger. Values are copied as stored (the columns
// have no type). An entry is known by its rowid, which nothing here renumbers
// (the program never vacuums). Local to this file: never synced.
// Each stored trigger line stays one literal.
// clang-format off
void v048_payeeOutflows(Connection& db) {
  db.exec(
      "CREATE TABLE payeeOutflow (\n"
      "    entryRowid INTEGER PRIMARY KEY,\n"
      "    day, transactionId, payeeId, accountId, amountMinor, currency, categoryId\n"
      ");");
  db.exec(
      "CREATE INDEX idx_payeeOutflow_day ON payeeOutflow\n"
      "    (day, transactionId, accountId, amountMinor, entryRowid, payeeId, currency, categoryId);");
  db.exec("CREATE INDEX idx_payeeOutflow_transaction ON payeeOutflow(transactionId);");
  db.exec(
      "INSERT INTO payeeOutflow\n"
      "SELECT e.rowid, t.date, t.id, t.payeeId, e.accountId, e.amountMinor, e.currency,\n"
      "    (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = t.id AND c.categoryId >= '')\n"
      "FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id\n"
      "WHERE e.categoryId IS NULL AND e.amountMinor < 0 AND t.payeeId IS NOT NULL\n"
      "    AND t.deletedAt IS NULL;");
  db.exec(
      "CREATE TRIGGER payeeOutflow_entry_ai AFTER INSERT ON entry BEGIN\n"
      "    INSERT INTO payeeOutflow\n"
      "    SELECT new.rowid, t.date, t.id, t.payeeId, new.accountId, new.amountMinor, new.currency,\n"
      "        (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = t.id AND c.categoryId >= '')\n"
      "    FROM ledgerTransaction t\n"
      "    WHERE new.categoryId IS NULL AND new.amountMinor < 0 AND t.id = new.transactionId\n"
      "        AND t.payeeId IS NOT NULL AND t.deletedAt IS NULL;\n"
      "    UPDATE payeeOutflow SET categoryId =\n"
      "        (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = new.transactionId AND c.categoryId >= '')\n"
      "    WHERE new.categoryId >= '' AND transactionId = new.transactionId;\n"
      "END;");
  db.exec(
      "CREATE TRIGGER payeeOutflow_entry_ad AFTER DELETE ON entry BEGIN\n"
      "    DELETE FROM payeeOutflow WHERE entryRowid = old.rowid;\n"
      "    UPDATE payeeOutflow SET categoryId =\n"
      "        (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = old.transactionId AND c.categoryId >= '')\n"
      "    WHERE old.categoryId >= '' AND transactionId = old.transactionId;\n"
      "END;");
  db.exec(
      "CREATE TRIGGER payeeOutflow_entry_au AFTER UPDATE ON entry\n"
      "WHEN old.rowid IS NOT new.rowid OR old.transactionId IS NOT new.transactionId\n"
      "    OR old.accountId IS NOT new.accountId OR old.categoryId IS NOT new.categoryId\n"
      "    OR old.amountMinor IS NOT new.amountMinor OR old.currency IS NOT new.currency BEGIN\n"
      "    DELETE FROM payeeOutflow WHERE entryRowid = old.rowid;\n"
      "    INSERT INTO payeeOutflow\n"
      "    SELECT new.rowid, t.date, t.id, t.payeeId, new.accountId, new.amountMinor, new.currency,\n"
      "        (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = t.id AND c.categoryId >= '')\n"
      "    FROM ledgerTransaction t\n"
      "    WHERE new.categoryId IS NULL AND new.amountMinor < 0 AND t.id = new.transactionId\n"
      "        AND t.payeeId IS NOT NULL AND t.deletedAt IS NULL;\n"
      "    UPDATE payeeOutflow SET categoryId =\n"
      "        (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = old.transactionId AND c.categoryId >= '')\n"
      "    WHERE (old.categoryId >= '' OR new.categoryId >= '') AND transactionId = old.transactionId;\n"
      "    UPDATE payeeOutflow SET categoryId =\n"
      "        (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = new.transactionId AND c.categoryId >= '')\n"
      "    WHERE (old.categoryId >= '' OR new.categoryId >= '') AND transactionId = new.transactionId;\n"
      "END;");
  // A transaction's rows are made again from its entries whenever what they
  // copy from it changes; entries written before their transaction count
  // from its insert.
  db.exec(
      "CREATE TRIGGER payeeOutflow_transaction_ai AFTER INSERT ON ledgerTransaction\n"
      "WHEN new.payeeId IS NOT NULL AND new.deletedAt IS NULL BEGIN\n"
      "    INSERT INTO payeeOutflow\n"
      "    SELECT e.rowid, new.date, new.id, new.payeeId, e.accountId, e.amountMinor, e.currency,\n"
      "        (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = new.id AND c.categoryId >= '')\n"
      "    FROM entry e WHERE e.transactionId = new.id AND e.categoryId IS NULL AND e.amountMinor < 0;\n"
      "END;");
  db.exec(
      "CREATE TRIGGER payeeOutflow_transaction_au AFTER UPDATE ON ledgerTransaction\n"
      "WHEN old.id IS NOT new.id OR old.date IS NOT new.date OR old.payeeId IS NOT new.payeeId\n"
      "    OR old.deletedAt IS NOT new.deletedAt BEGIN\n"
      "    DELETE FROM payeeOutflow WHERE transactionId = old.id;\n"
      "    INSERT INTO payeeOutflow\n"
      "    SELECT e.rowid, new.date, new.id, new.payeeId, e.accountId, e.amountMinor, e.currency,\n"
      "        (SELECT MIN(c.categoryId) FROM entry c WHERE c.transactionId = new.id AND c.categoryId >= '')\n"
      "    FROM entry e WHERE new.payeeId IS NOT NULL AND new.deletedAt IS NULL\n"
      "        AND e.transactionId = new.id AND e.categoryId IS NULL AND e.amountMinor < 0;\n"
      "END;");
  db.exec(
      "CREATE TRIGGER payeeOutflow_transaction_ad AFTER DELETE ON ledgerTransaction BEGIN\n"
      "    DELETE FROM payeeOutflow WHERE transactionId = old.id;\n"
      "END;");
}
// clang-format on

// Per account as its entries name it, the sum of its account-side entries,
// the sum of their sizes and how many are not stored as integers, kept by
// triggers on every change of an entry: a balance is then one row, not every
// entry of the account. The engine's arithmetic leaves integers on overflow,
// so a sum that is not an integer, a size sum that is not one (some order of
// the entries could overflow) or an entry that is not one tells the reads to
// sum the entries themselves. Local to this file: never synced.
// Each stored trigger line stays one literal.
// clang-format off
void v049_accountSideTotals(Connection& db) {
  db.exec(
      "CREATE TABLE accountSideTotal (\n"
      "    accountId PRIMARY KEY, total, magnitude, odd INTEGER NOT NULL\n"
      ") WITHOUT ROWID;");
  {
    // Summed here, so that no sum can stop the migration.
    struct Sums {
      __int128 total = 0, magnitude = 0;
      std::int64_t odd = 0;
    };
    std::map<std::string, Sums> sums;
    Statement rows = db.prepare(
        "SELECT accountId, amountMinor, typeof(amountMinor) = 'integer' FROM entry "
        "WHERE categoryId IS NULL");
    while (rows.step()) {
      Sums& s = sums[std::string(rows.textView(0))];
      if (rows.int64(2) == 0) {
        ++s.odd;
        continue;
      }
      const std::int64_t amount = rows.int64(1);
      s.total += amount;
      s.magnitude += amount < 0 ? -static_cast<__int128>(amount) : amount;
    }
    Statement insert = db.prepare(
        "INSERT INTO accountSideTotal (accountId, total, magnitude, odd) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& [account, s] : sums) {
      insert.bind(1, account);
      if (s.magnitude > std::numeric_limits<std::int64_t>::max()) {
        insert.bindNull(2).bindNull(3);
      } else {
        insert.bind(2, static_cast<std::int64_t>(s.total))
            .bind(3, static_cast<std::int64_t>(s.magnitude));
      }
      insert.bind(4, s.odd);
      insert.step();
      insert.reset();
    }
  }
  db.exec(
      "CREATE TRIGGER accountSideTotal_entry_ai AFTER INSERT ON entry\n"
      "WHEN new.categoryId IS NULL BEGIN\n"
      "    INSERT INTO accountSideTotal (accountId, total, magnitude, odd)\n"
      "    VALUES (new.accountId, new.amountMinor,\n"
      "        CASE WHEN new.amountMinor > -9223372036854775807 THEN abs(new.amountMinor) ELSE 9223372036854775807.0 END,\n"
      "        typeof(new.amountMinor) != 'integer')\n"
      "    ON CONFLICT (accountId) DO UPDATE SET total = total + excluded.total,\n"
      "        magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;\n"
      "END;");
  db.exec(
      "CREATE TRIGGER accountSideTotal_entry_ad AFTER DELETE ON entry\n"
      "WHEN old.categoryId IS NULL BEGIN\n"
      "    UPDATE accountSideTotal SET total = total - old.amountMinor,\n"
      "        magnitude = magnitude - CASE WHEN old.amountMinor > -9223372036854775807 THEN abs(old.amountMinor) ELSE 9223372036854775807.0 END,\n"
      "        odd = odd - (typeof(old.amountMinor) != 'integer')\n"
      "    WHERE accountId = old.accountId;\n"
      "END;");
  db.exec(
      "CREATE TRIGGER accountSideTotal_entry_au AFTER UPDATE ON entry\n"
      "WHEN (old.categoryId IS NULL OR new.categoryId IS NULL) AND (old.accountId IS NOT new.accountId\n"
      "    OR old.categoryId IS NOT new.categoryId OR old.amountMinor IS NOT new.amountMinor) BEGIN\n"
      "    UPDATE accountSideTotal SET total = total - old.amountMinor,\n"
      "        magnitude = magnitude - CASE WHEN old.amountMinor > -9223372036854775807 THEN abs(old.amountMinor) ELSE 9223372036854775807.0 END,\n"
      "        odd = odd - (typeof(old.amountMinor) != 'integer')\n"
      "    WHERE old.categoryId IS NULL AND accountId = old.accountId;\n"
      "    INSERT INTO accountSideTotal (accountId, total, magnitude, odd)\n"
      "    SELECT new.accountId, new.amountMinor,\n"
      "        CASE WHEN new.amountMinor > -9223372036854775807 THEN abs(new.amountMinor) ELSE 9223372036854775807.0 END,\n"
      "        typeof(new.amountMinor) != 'integer'\n"
      "    WHERE new.categoryId IS NULL\n"
      "    ON CONFLICT (accountId) DO UPDATE SET total = total + excluded.total,\n"
      "        magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;\n"
      "END;");
}
// clang-format on
// Deleting a transaction looks for the rows that refer to it: the category
// corrections and the reconciliations' adjustments had no index on the
// referring column, so each deleted transaction read both tables whole.
void v050_transactionReferenceIndexes(Connection& db) {
  db.exec(R"sql(
CREATE INDEX idx_correction_transaction ON categoryCorrection(transactionId);
CREATE INDEX idx_reconciliation_adjustment ON reconciliation(adjustmentId);
)sql");
}

// Each month's assignments with every column the read of many months uses,
// so that read is one range of the index instead of a row look-up for each
// assignment.
void v057_budgetAssignmentAmounts(Connection& db) {
  db.exec(
      "CREATE INDEX idx_budget_monthAmounts\n"
      "  ON budgetAssignment(month, categoryId, assignedMinor, currency)");
}

// The transactions in the trash, in id order as idx_transaction_unsettled
// holds them: a current balance takes back only these, and they are few
// beside the pending and uncleared ones.
void v059_trashedTransactions(Connection& db) {
  db.exec(
      "CREATE INDEX idx_transaction_trashed ON ledgerTransaction(id, deletedAt)\n"
      "  WHERE deletedAt IS NOT NULL");
}

}  // namespace coffer::schema
