// Reconciliation items, the full-text index of receipt lines, recent
// searches, ledger settings, statement imports and saved views; the tax
// amounts of the settings given their currency.
#include "db/schema/schema.h"

namespace coffer::schema {

void v024_reconciliationItems(Connection& db) {
  db.exec(R"sql(
ALTER TABLE reconciliation ADD COLUMN recordsItems BOOLEAN NOT NULL DEFAULT 0;

CREATE TABLE reconciliationItem (
  reconciliationId TEXT NOT NULL REFERENCES reconciliation(id) ON DELETE CASCADE,
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  previousStatus TEXT NOT NULL CHECK (previousStatus IN ('pending', 'cleared', 'reconciled')),
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  PRIMARY KEY (reconciliationId, transactionId)
);
CREATE INDEX idx_reconciliationItem_transaction ON reconciliationItem(transactionId);
)sql");
}

// Each stored trigger line stays one literal.
// clang-format off
void v025_receiptLineSearch(Connection& db) {
  db.exec(
      "CREATE VIRTUAL TABLE receiptLineSearch USING fts5(\n"
      "    lineId UNINDEXED, transactionId UNINDEXED, text, tokenize = 'unicode61'\n"
      ");");
  db.exec(
      "CREATE TABLE receiptLineSearchKey (\n"
      "    lineId TEXT PRIMARY KEY NOT NULL,\n"
      "    searchRowid INTEGER NOT NULL\n"
      ") WITHOUT ROWID;");
  // Lines written before this step get their search rows and keys here;
  // the triggers below keep both current from now on.
  db.exec(
      "INSERT INTO receiptLineSearch (lineId, transactionId, text)\n"
      "SELECT id, transactionId, rawText FROM receiptLineItem;");
  db.exec(
      "INSERT INTO receiptLineSearchKey (lineId, searchRowid)\n"
      "SELECT lineId, rowid FROM receiptLineSearch;");
  db.exec(
      "CREATE TRIGGER receiptLineSearch_ai AFTER INSERT ON receiptLineItem BEGIN\n"
      "    INSERT INTO receiptLineSearch (lineId, transactionId, text)\n"
      "    VALUES (new.id, new.transactionId, new.rawText);\n"
      "    INSERT INTO receiptLineSearchKey (lineId, searchRowid) VALUES (new.id, last_insert_rowid());\n"
      "END;");
  db.exec(
      "CREATE TRIGGER receiptLineSearch_au AFTER UPDATE OF rawText, transactionId ON receiptLineItem BEGIN\n"
      "    UPDATE receiptLineSearch SET text = new.rawText, transactionId = new.transactionId\n"
      "    WHERE rowid = (SELECT searchRowid FROM receiptLineSearchKey WHERE lineId = old.id);\n"
      "END;");
  db.exec(
      "CREATE TRIGGER receiptLineSearch_ad AFTER DELETE ON receiptLineItem BEGIN\n"
      "    DELETE FROM receiptLineSearch\n"
      "    WHERE rowid = (SELECT searchRowid FROM receiptLineSearchKey WHERE lineId = old.id);\n"
      "    DELETE FROM receiptLineSearchKey WHERE lineId = old.id;\n"
      "END;");
}
// clang-format on

void v026_recentSearches(Connection& db) {
  db.exec(R"sql(
CREATE TABLE recentSearch (
  id TEXT NOT NULL PRIMARY KEY,
  text TEXT NOT NULL,
  folded TEXT NOT NULL UNIQUE,
  searchedAt DATETIME NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_recentSearch_searchedAt ON recentSearch(searchedAt);
)sql");
}

void v027_ledgerSettings(Connection& db) {
  db.exec(R"sql(
CREATE TABLE ledgerSetting (
  key TEXT NOT NULL PRIMARY KEY,
  value TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
)sql");
}

void v028_statementImports(Connection& db) {
  db.exec(R"sql(
CREATE TABLE statementImport (
  id TEXT NOT NULL PRIMARY KEY,
  accountId TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  undoneAt DATETIME,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_statementImport_createdAt ON statementImport(createdAt);

CREATE TABLE statementImportItem (
  importId TEXT NOT NULL REFERENCES statementImport(id) ON DELETE CASCADE,
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  PRIMARY KEY (importId, transactionId)
);
CREATE INDEX idx_statementImportItem_transaction ON statementImportItem(transactionId);
)sql");
}

void v029_savedViews(Connection& db) {
  db.exec(R"sql(
CREATE TABLE savedView (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  universe TEXT NOT NULL,
  dimension TEXT NOT NULL,
  statistic TEXT NOT NULL,
  filter TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_savedView_name ON savedView(name);
)sql");
}

// Tax payments and the deduction cap stored as bare minor units take the
// base currency they were entered in (the stored one, else the first
// account's), so a later change of it does not re-denominate them. Only
// texts every reader takes are rewritten: a payments object whose members
// are all amounts, rules whose cap is a whole number without a code. The
// outbox records none of it, since every peer rewrites its copy alike.
void v063_taxAmountCurrencies(Connection& db) {
  db.exec(R"sql(
CREATE TEMP TABLE taxAmountsApplying AS SELECT applying FROM syncControl WHERE id = 1;
UPDATE syncControl SET applying = 1 WHERE id = 1;
CREATE TEMP TABLE taxAmountsBase AS SELECT upper(NULLIF(COALESCE(
  (SELECT value FROM ledgerSetting WHERE key = 'baseCurrency'),
  (SELECT currency FROM account ORDER BY createdAt, rowid LIMIT 1)), '')) AS code;

UPDATE ledgerSetting
SET value = json_set(value, '$.deductionCapCurrency', (SELECT code FROM taxAmountsBase))
WHERE key = 'taxRules' AND json_valid(value) AND json_type(value) = 'object'
  AND json_type(value, '$.deductionCapMinor') = 'integer'
  AND IFNULL(json_type(value, '$.deductionCapCurrency'), 'null') = 'null'
  AND (SELECT code FROM taxAmountsBase) IS NOT NULL;

UPDATE ledgerSetting
SET value = (
  SELECT json_group_object(member.key, CASE member.type
    WHEN 'integer' THEN json_object('minorUnits', member.value,
                                    'currency', json_object('code', base.code))
    ELSE json(member.value) END)
  FROM json_each(ledgerSetting.value) AS member, taxAmountsBase AS base)
WHERE key GLOB 'taxPaid.*' AND json_valid(value) AND json_type(value) = 'object'
  AND EXISTS (SELECT 1 FROM json_each(ledgerSetting.value) WHERE type = 'integer')
  AND NOT EXISTS (SELECT 1 FROM json_each(ledgerSetting.value)
                  WHERE type NOT IN ('integer', 'object'))
  AND (SELECT code FROM taxAmountsBase) IS NOT NULL;

UPDATE syncControl SET applying = (SELECT applying FROM taxAmountsApplying) WHERE id = 1;
DROP TABLE taxAmountsApplying;
DROP TABLE taxAmountsBase;
)sql");
}

}  // namespace coffer::schema
