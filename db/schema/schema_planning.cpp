// Migrations 2 to 11: account groups and tags, rules, scheduled transactions,
// reconciliations, exchange rates, category targets, credit-card terms,
// refunds, suggestion memory and the budget mode.
#include "db/schema/schema.h"

namespace coffer::schema {

// Tag names are unique without regard to ASCII case, so "Food" and "food" collide. The constraint
// covers rows with deletedAt set too, so a soft-deleted tag still holds its name.
void v002_tagsAndAccountGroups(Connection& db) {
  // The key of transactionTag starts with transactionId, so finding a tag's transactions, also for
  // the cascade from tag, needs the index on tagId.
  db.exec(R"sql(
ALTER TABLE account ADD COLUMN groupName TEXT;
CREATE INDEX idx_account_group ON account(groupName);

CREATE TABLE tag (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL COLLATE NOCASE UNIQUE,
  colorIndex INTEGER NOT NULL DEFAULT 0,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);

CREATE TABLE transactionTag (
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  tagId TEXT NOT NULL REFERENCES tag(id) ON DELETE CASCADE,
  PRIMARY KEY (transactionId, tagId)
);
CREATE INDEX idx_transactionTag_tag ON transactionTag(tagId);
)sql");
}

// The index gives rules in priority order with the name breaking ties, and holds disabled and
// soft-deleted ones as well, so readers filter those themselves.
void v003_rules(Connection& db) {
  db.exec(R"sql(
CREATE TABLE rule (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  priority INTEGER NOT NULL DEFAULT 0,
  isEnabled BOOLEAN NOT NULL DEFAULT 1,
  conditionsJSON TEXT NOT NULL,
  actionJSON TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);
CREATE INDEX idx_rule_priority ON rule(priority, name);
)sql");
}

// The new table comes before the column that refers to it. With foreign keys on, SQLite adds a
// column with REFERENCES only if its default is NULL, so existing transactions start without a
// schedule. Deleting a schedule's row clears the link and keeps the transactions.
void v004_scheduledTransactions(Connection& db) {
  db.exec(R"sql(
CREATE TABLE scheduledTransaction (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  startDate TEXT NOT NULL,
  nextDueDate TEXT,
  recurrenceJSON TEXT NOT NULL,
  templateJSON TEXT NOT NULL,
  autoPost BOOLEAN NOT NULL DEFAULT 0,
  postedCount INTEGER NOT NULL DEFAULT 0,
  isPaused BOOLEAN NOT NULL DEFAULT 0,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);
CREATE INDEX idx_schedule_due ON scheduledTransaction(nextDueDate);

ALTER TABLE ledgerTransaction ADD COLUMN scheduleId TEXT
  REFERENCES scheduledTransaction(id) ON DELETE SET NULL;
CREATE INDEX idx_transaction_schedule ON ledgerTransaction(scheduleId);
)sql");
}

// Deleting the account removes its reconciliations, while deleting the adjustment transaction only
// clears adjustmentId. An account may have several rows for one statement date, as nothing makes
// the pair unique.
void v005_reconciliation(Connection& db) {
  db.exec(R"sql(
CREATE TABLE reconciliation (
  id TEXT NOT NULL PRIMARY KEY,
  accountId TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  statementDate TEXT NOT NULL,
  statementBalanceMinor INTEGER NOT NULL,
  currency TEXT NOT NULL,
  adjustmentId TEXT REFERENCES ledgerTransaction(id) ON DELETE SET NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_reconciliation_account ON reconciliation(accountId, statementDate);
)sql");
}

// One rate per ordered pair and day: the reverse pair is a separate row, and a second rate for the
// same day has to update the first. The rate is kept as integers, so no floating-point rounding
// enters the table.
void v006_exchangeRates(Connection& db) {
  db.exec(R"sql(
CREATE TABLE exchangeRate (
  id TEXT NOT NULL PRIMARY KEY,
  base TEXT NOT NULL,
  quote TEXT NOT NULL,
  rateMinor INTEGER NOT NULL,
  scale INTEGER NOT NULL,
  date TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  UNIQUE (base, quote, date)
);
CREATE INDEX idx_rate_pair_date ON exchangeRate(base, quote, date);
)sql");
}

// A category has at most one target, so changing its kind means updating the row. There is no
// deletedAt: removing a target deletes it.
void v007_categoryTargets(Connection& db) {
  db.exec(R"sql(
CREATE TABLE categoryTarget (
  id TEXT NOT NULL PRIMARY KEY,
  categoryId TEXT NOT NULL REFERENCES category(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  amountMinor INTEGER NOT NULL,
  currency TEXT NOT NULL,
  targetMonth TEXT,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  UNIQUE (categoryId)
);
CREATE INDEX idx_category_target_category ON categoryTarget(categoryId);
)sql");
}

// Existing accounts get NULL in all four columns, so readers must take NULL as not set rather than
// as zero.
void v008_creditCardTerms(Connection& db) {
  db.exec(R"sql(
ALTER TABLE account ADD COLUMN creditLimitMinor INTEGER;
ALTER TABLE account ADD COLUMN statementDay INTEGER;
ALTER TABLE account ADD COLUMN paymentDueDay INTEGER;
ALTER TABLE account ADD COLUMN minimumPaymentMinor INTEGER;
)sql");
}

// Several transactions may point to the same one. Deleting that one clears their links and keeps
// them, and the index lets SQLite find them without scanning the ledger.
void v009_refunds(Connection& db) {
  db.exec(R"sql(
ALTER TABLE ledgerTransaction ADD COLUMN refundsTransactionId TEXT
  REFERENCES ledgerTransaction(id) ON DELETE SET NULL;
CREATE INDEX idx_transaction_refunds ON ledgerTransaction(refundsTransactionId);
)sql");
}

// Corrections go with their payee, category or transaction. A declined suggestion has no foreign
// key, so it outlives whatever its subject names, and the unique triple stores each refusal once.
void v010_suggestions(Connection& db) {
  db.exec(R"sql(
CREATE TABLE categoryCorrection (
  id TEXT NOT NULL PRIMARY KEY,
  sequence INTEGER NOT NULL,
  payeeId TEXT NOT NULL REFERENCES payee(id) ON DELETE CASCADE,
  categoryId TEXT NOT NULL REFERENCES category(id) ON DELETE CASCADE,
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_correction_payee ON categoryCorrection(payeeId, sequence);

CREATE TABLE declinedSuggestion (
  id TEXT NOT NULL PRIMARY KEY,
  kind TEXT NOT NULL,
  subject TEXT NOT NULL,
  proposal TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  UNIQUE (kind, subject, proposal)
);
)sql");
}

// The CHECK and the primary key together allow at most one row. NOT NULL matters as well: SQLite
// accepts NULL in a text primary key, and a CHECK that yields NULL passes. The table starts empty,
// so readers must handle having no row.
void v011_budgetMode(Connection& db) {
  db.exec(
      "CREATE TABLE budgetMode (\n"
      "    id TEXT PRIMARY KEY NOT NULL CHECK (id = 'singleton'),\n"
      "    mode TEXT NOT NULL CHECK (mode IN ('envelope', 'tracking')),\n"
      "    createdAt DATETIME NOT NULL,\n"
      "    updatedAt DATETIME NOT NULL\n"
      ")");
}

}  // namespace coffer::schema
