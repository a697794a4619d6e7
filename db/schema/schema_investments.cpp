// Migrations 31 to 39: securities and trades, debt terms, tax profiles,
// document fields of attachments, imports from other apps (and their
// reshaping for sync), the tax columns of transactions, sharing groups and
// the bank connection tables.
#include "db/schema/schema.h"
#include "db/schema/sync_catalogue.h"

namespace coffer::schema {

// Deleting a security takes its prices and trades with it, while deletedAt lets a row be marked
// and kept. A trade also goes with its account or its ledger transaction, but losing the counter
// account or the category only empties that column. UNIQUE (securityId, date) allows one price per
// security and date, so storing a second one has to replace the first.
void v031_investments(Connection& db) {
  db.exec(R"sql(
CREATE TABLE security (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  symbol TEXT,
  kind TEXT NOT NULL CHECK (kind IN ('stock', 'fund', 'etf', 'bond', 'crypto', 'other')),
  currency TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);

CREATE TABLE securityPrice (
  id TEXT NOT NULL PRIMARY KEY,
  securityId TEXT NOT NULL REFERENCES security(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  priceMicros INTEGER NOT NULL,
  currency TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  UNIQUE (securityId, date)
);

CREATE TABLE trade (
  id TEXT NOT NULL PRIMARY KEY,
  accountId TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  securityId TEXT NOT NULL REFERENCES security(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('buy', 'sell', 'dividend')),
  date TEXT NOT NULL,
  quantityUnits INTEGER NOT NULL,
  amountMinor INTEGER NOT NULL,
  currency TEXT NOT NULL,
  counterAccountId TEXT REFERENCES account(id) ON DELETE SET NULL,
  categoryId TEXT REFERENCES category(id) ON DELETE SET NULL,
  transactionId TEXT REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  memo TEXT,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);

CREATE INDEX idx_trade_account_date ON trade(accountId, date);
CREATE INDEX idx_trade_security ON trade(securityId);
CREATE INDEX idx_trade_transaction ON trade(transactionId);
)sql");
  // Triggers can only be put on tables that exist, so these calls follow the CREATE statements.
  // Each names the table and the column that identifies its record; the empty list means no child
  // tables belong to the record.
  installSyncTriggers({"security", "id", {}}, db);
  installSyncTriggers({"securityPrice", "id", {}}, db);
  installSyncTriggers({"trade", "id", {}}, db);
}

void v032_debts(Connection& db) {
  // The account's id is the primary key, so an account has at most one set of terms, and they are
  // deleted with it. Deleting the interest category keeps the terms and sets interestCategoryId to
  // NULL.
  db.exec(R"sql(
CREATE TABLE debtTerms (
  accountId TEXT NOT NULL PRIMARY KEY REFERENCES account(id) ON DELETE CASCADE,
  annualRate INTEGER NOT NULL,
  paymentMinor INTEGER NOT NULL,
  currency TEXT NOT NULL,
  paymentDay INTEGER NOT NULL,
  interestCategoryId TEXT REFERENCES category(id) ON DELETE SET NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
)sql");
  // There is no id column here: accountId identifies the record.
  installSyncTriggers({"debtTerms", "accountId", {}}, db);
}

void v033_taxes(Connection& db) {
  // One profile per category, keyed by the category itself and deleted with it.
  db.exec(R"sql(
CREATE TABLE taxProfile (
  categoryId TEXT NOT NULL PRIMARY KEY REFERENCES category(id) ON DELETE CASCADE,
  deductiblePercent INTEGER NOT NULL,
  vatRate INTEGER NOT NULL,
  withholdingRate INTEGER NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
)sql");
  installSyncTriggers({"taxProfile", "categoryId", {}}, db);
}

void v034_documents(Connection& db) {
  // The new columns have no default, so every attachment already stored reads NULL in all three.
  db.exec(R"sql(
ALTER TABLE transactionAttachment ADD COLUMN documentKind TEXT;
ALTER TABLE transactionAttachment ADD COLUMN title TEXT;
ALTER TABLE transactionAttachment ADD COLUMN expiresOn TEXT;
CREATE INDEX transactionAttachment_expiresOn ON transactionAttachment(expiresOn);
)sql");
  // Only attachments of kind 'document' get a documentKind; the others keep NULL.
  db.exec("UPDATE transactionAttachment SET documentKind = 'other' WHERE kind = 'document'");
}

void v035_appImports(Connection& db) {
  // Both link tables have the import first in their primary key, which serves lookups by import.
  // The separate indexes serve the other direction, including the cascade from a deleted
  // transaction or account. Both tables last only until v036_appImportsSync moves their rows
  // elsewhere.
  db.exec(R"sql(
CREATE TABLE appImport (
  id TEXT NOT NULL PRIMARY KEY,
  source TEXT NOT NULL,
  undoneAt DATETIME,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_appImport_createdAt ON appImport(createdAt);

CREATE TABLE appImportItem (
  importId TEXT NOT NULL REFERENCES appImport(id) ON DELETE CASCADE,
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  PRIMARY KEY (importId, transactionId)
);
CREATE INDEX idx_appImportItem_transaction ON appImportItem(transactionId);

CREATE TABLE appImportAccount (
  importId TEXT NOT NULL REFERENCES appImport(id) ON DELETE CASCADE,
  accountId TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  PRIMARY KEY (importId, accountId)
);
CREATE INDEX idx_appImportAccount_account ON appImportAccount(accountId);
)sql");
}

void v036_appImportsSync(Connection& db) {
  // The column has no REFERENCES clause, so deleting an import does not clear it: a transaction
  // may hold the id of an import that is gone.
  db.exec("ALTER TABLE ledgerTransaction ADD COLUMN appImportId TEXT");
  db.exec("CREATE INDEX idx_ledgerTransaction_appImport ON ledgerTransaction(appImportId)");
  // Moves each link onto the transaction itself, which has to happen before appImportItem is
  // dropped below. The outer WHERE leaves transactions without a link unwritten. The old key
  // allowed a transaction in several imports, but the column holds one: the subquery gives the
  // first row it meets.
  db.exec(
      "UPDATE ledgerTransaction SET appImportId =\n"
      "    (SELECT importId FROM appImportItem WHERE transactionId = ledgerTransaction.id)\n"
      "WHERE id IN (SELECT transactionId FROM appImportItem)");
  // rowId points into a different table for each kind, so it can have no foreign key, and a row
  // may outlive what it names. Since kind is part of the key, the same rowId under two kinds makes
  // two rows.
  db.exec(R"sql(
CREATE TABLE appImportMade (
  importId TEXT NOT NULL REFERENCES appImport(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('account', 'category', 'payee', 'budgetAssignment')),
  rowId TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  PRIMARY KEY (importId, kind, rowId)
);
)sql");
  // Only accounts were recorded before, so only that kind is filled in. The old key was unique per
  // import and account, so no two copied rows can collide.
  db.exec(
      "INSERT INTO appImportMade (importId, kind, rowId, createdAt, updatedAt)\n"
      "SELECT importId, 'account', accountId, createdAt, updatedAt FROM appImportAccount");
  db.exec("DROP TABLE appImportItem");
  db.exec("DROP TABLE appImportAccount");
  // The names are cleared before the install below, so no older trigger body stays that knows
  // nothing of appImportMade. IF EXISTS lets a database without them pass.
  db.exec("DROP TRIGGER IF EXISTS sync_appImport_insert");
  db.exec("DROP TRIGGER IF EXISTS sync_appImport_update");
  db.exec("DROP TRIGGER IF EXISTS sync_appImport_delete");
  // The pair names a child table and its column that holds the parent's id: the rows of
  // appImportMade count as part of their import's record.
  installSyncTriggers({"appImport", "id", {{"appImportMade", "importId"}}}, db);
  // Triggers see only later changes, so imports already stored are queued here by hand. When
  // enabled is 0 the WHERE picks no row and nothing is queued. A record already waiting keeps its
  // own row, with its deletion flag and time, instead of being overwritten.
  db.exec(
      "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
      "SELECT 'appImport', id, 0, strftime('%Y-%m-%d %H:%M:%f', 'now') FROM appImport\n"
      "WHERE (SELECT enabled FROM syncControl WHERE id = 1)\n"
      "ON CONFLICT (recordType, recordID) DO NOTHING");
}

void v037_movementTax(Connection& db) {
  db.exec("ALTER TABLE ledgerTransaction ADD COLUMN invoiceDate TEXT");
  // NULL means no rate was given and differs from 0. The bounds accept 0 to 9999 and refuse 10000.
  // Rows already stored read NULL and so satisfy the check.
  db.exec(
      "ALTER TABLE ledgerTransaction ADD COLUMN vatRate INTEGER "
      "CHECK (vatRate IS NULL OR (vatRate >= 0 AND vatRate < 10000))");
  // Indexes the invoice date where there is one and the transaction's own date otherwise. SQLite
  // uses an expression index only for a query that writes the same expression, so readers must
  // keep COALESCE(invoiceDate, date) as it stands here.
  db.exec(
      "CREATE INDEX idx_ledgerTransaction_taxDate ON ledgerTransaction (COALESCE(invoiceDate, "
      "date))");
}

void v038_sharingGroups(Connection& db) {
  // A member is an account row: deleting that account removes it from every group. The key admits
  // a person once per group, but position is not unique, so members may tie at the default 0.
  db.exec(R"sql(
CREATE TABLE sharingGroup (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);

CREATE TABLE sharingGroupMember (
  groupId TEXT NOT NULL REFERENCES sharingGroup(id) ON DELETE CASCADE,
  personId TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  position INTEGER NOT NULL DEFAULT 0,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  PRIMARY KEY (groupId, personId)
);
CREATE INDEX idx_sharingGroupMember_person ON sharingGroupMember(personId);
)sql");
  // Members have no triggers of their own call; they are passed as children of the group, found by
  // groupId.
  installSyncTriggers({"sharingGroup", "id", {{"sharingGroupMember", "groupId"}}}, db);
}

void v039_banks(Connection& db) {
  // CHECK (id = 1) together with the primary key holds bankApplication to a single row. A bank's
  // account id is unique only within its connection, and a link survives the deletion of its
  // ledger account with accountId set to NULL. A reference is unique per account, so two accounts
  // may hold the same text, and deleting the transaction frees its reference. Unlike the tables of
  // v031 to v033, these get no sync triggers here.
  db.exec(R"sql(
CREATE TABLE bankApplication (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  applicationId TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);

CREATE TABLE bankConnection (
  id TEXT NOT NULL PRIMARY KEY,
  bankName TEXT NOT NULL,
  country TEXT NOT NULL,
  sessionId TEXT NOT NULL,
  validUntil DATETIME NOT NULL,
  lastReadAt DATETIME,
  spendingCategoryId TEXT REFERENCES category(id) ON DELETE SET NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);

CREATE TABLE bankAccountLink (
  connectionId TEXT NOT NULL REFERENCES bankConnection(id) ON DELETE CASCADE,
  bankAccountId TEXT NOT NULL,
  name TEXT,
  currency TEXT NOT NULL,
  numberEnding TEXT,
  accountId TEXT REFERENCES account(id) ON DELETE SET NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  PRIMARY KEY (connectionId, bankAccountId)
);
CREATE INDEX idx_bankAccountLink_account ON bankAccountLink(accountId);

CREATE TABLE bankReference (
  accountId TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  reference TEXT NOT NULL,
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  PRIMARY KEY (accountId, reference)
);
CREATE INDEX idx_bankReference_transaction ON bankReference(transactionId);
)sql");
}

}  // namespace coffer::schema
