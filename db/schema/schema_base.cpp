// The first migration: accounts, categories, payees, transactions with their
// entries, budget assignments and the full-text index of memos.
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

// Deleting a transaction looks for the rows that refer to it: the category
// corrections and the reconciliations' adjustments had no index on the
// referring column, so each deleted transaction read both tables whole.
void v048_transactionReferenceIndexes(Connection& db) {
  db.exec(R"sql(
CREATE INDEX idx_correction_transaction ON categoryCorrection(transactionId);
CREATE INDEX idx_reconciliation_adjustment ON reconciliation(adjustmentId);
)sql");
}

}  // namespace coffer::schema
