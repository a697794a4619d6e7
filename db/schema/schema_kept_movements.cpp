// The kept movements by category: the categoryMovement table
// (db/kept/kept_totals.h).
// Each migration's statements are the text it shipped with, kept as it
// stands: later code never changes what an old migration makes. The kept
// tables' current statements are in db/kept/.
// clang-format off
#include "db/schema/schema.h"

namespace coffer::schema {

// The categorised entries of each live transaction summed per stored
// currency and category, with the transaction's day and payee, kept exact by
// triggers as payeeMovement keeps them per currency: the parts the grouped
// movements by category and by payee read without walking the entries.
void v069_categoryMovements(Connection& db) {
  // Rows come in two kinds. Kind 0 holds the sums of one live transaction's entries that share a
  // currency and category. Kind 1 is at most a single row with empty keys and zero sums, which
  // counts the entries whose stored values fail the test in the statements below, so that odd data
  // is left out of the sums but can still be noticed. The payee is not in the key because a
  // transaction has just one. WITHOUT ROWID stores the rows in primary key order, so the kind 0
  // rows lie by day and then by transaction id.
  db.exec(R"sql(CREATE TABLE categoryMovement (
  kind INTEGER NOT NULL,
  day TEXT NOT NULL,
  transactionId TEXT NOT NULL,
  currency TEXT NOT NULL,
  categoryId TEXT NOT NULL,
  payeeId,
  total NOT NULL,
  magnitude NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (kind, day, transactionId, currency, categoryId)
) WITHOUT ROWID;)sql");
  // The triggers on entry and ledgerTransaction never delete from this table: they add 1 or -1 to
  // entries through an upsert, and the row is removed here once the count reaches 0. The test is
  // on entries and not on total, since entries of 500 and -500 sum to 0 while both still exist.
  // The removal also carries a change of payee: the upserts write payeeId only when they insert,
  // so the old row has to be gone before a row with the new payee can be stored.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_emptied AFTER UPDATE OF entries ON categoryMovement
WHEN NEW.entries = 0 BEGIN
DELETE FROM categoryMovement WHERE kind = NEW.kind AND day = NEW.day
  AND transactionId = NEW.transactionId AND currency = NEW.currency
  AND categoryId = NEW.categoryId;
END;)sql");
  // Fills the table from the entries already stored. Each entry meets both rows of k, and the ON
  // clause lets just one through: if the test holds, NOT 1 is 0 and only kind 0 matches; if it is
  // false or NULL, coalesce gives 0, NOT 0 is 1 and only kind 1 matches. Entries with the same key
  // meet in the upsert, so -300 and -200 in one category leave total -500, magnitude 500 and
  // entries 2. WHERE 1 keeps the parser from reading ON CONFLICT as a join condition.
  db.exec(R"sql(INSERT INTO categoryMovement
  (kind, day, transactionId, currency, categoryId, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.categoryId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;)sql");
  // If the entry's transaction is missing or has deletedAt set, the inner SELECT gives no row and
  // nothing is written; transactionInsert or transactionUpdate counts the entry once the
  // transaction appears or is restored. The date test needs more than the pattern:
  // date('2023-02-30', '+0 days') gives 2023-03-02, which is not the stored text, so such an entry
  // goes to kind 1. The lower bound on the amount shuts out the smallest 64-bit integer, for which
  // abs() raises an overflow error.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NOT NULL BEGIN
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, categoryId, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.categoryId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Takes the entry off with the same key and the same test as entryInsert, so it lands on the row
  // it was added to: from total -500, magnitude 500 and entries 2, removing an entry of -200
  // leaves -300, 300 and 1. It is written as an INSERT because the upsert turns it into an update
  // of the row already there. The day and payee are looked up in ledgerTransaction, so when the
  // transaction has gone first nothing is taken off here; transactionDelete has done it by then.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NOT NULL BEGIN
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, categoryId, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.categoryId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Moves an entry from its old key to its new one by taking it off and adding it again, which
  // covers a change of amount, currency, category or transaction alike. UPDATE OF fires when a
  // listed column is named in SET, even if its value stays the same, so WHEN compares the values,
  // with IS NOT so that NULL compares too. Giving a category to an entry that had none leaves the
  // first SELECT empty and only adds; clearing the category only takes off. Each half looks up its
  // own transaction, so a move from a live transaction to a deleted one just subtracts.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_entryUpdate
AFTER UPDATE OF transactionId, categoryId, currency, amountMinor ON entry
WHEN (OLD.categoryId IS NOT NULL OR NEW.categoryId IS NOT NULL) AND (
  OLD.transactionId IS NOT NEW.transactionId OR OLD.categoryId IS NOT NEW.categoryId
  OR OLD.currency IS NOT NEW.currency OR OLD.amountMinor IS NOT NEW.amountMinor) BEGIN
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, categoryId, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.categoryId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, categoryId, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.categoryId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Entries that already point to the new id are counted here, and those inserted afterwards by
  // entryInsert, so the kept rows come out the same whichever is written first. The day and payee
  // are taken from NEW, so only entry has to be read. A transaction inserted with deletedAt set is
  // passed over, and its entries are counted by transactionUpdate if it is restored.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, categoryId, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.categoryId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Runs before the delete because the amounts are read from entry, and a foreign key that
  // cascades would already have removed those rows when an AFTER trigger ran. Entries deleted
  // later than their transaction fire entryDelete, which then finds no transaction and takes
  // nothing off a second time. Entries deleted earlier were taken off by entryDelete, and this
  // SELECT no longer finds them. A transaction with deletedAt set has no kept rows, so WHEN skips
  // it.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, categoryId, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.categoryId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // The first INSERT takes the entries off under the old day and payee, the second adds them under
  // the new ones, and the order matters. After the first, the old rows have reached 0 and are
  // gone, so the second inserts rows with the new payeeId; if it ran first, it would meet the old
  // rows, whose payeeId the upsert leaves alone. Setting deletedAt makes the second SELECT empty,
  // so the entries are only taken off; clearing it makes the first one empty, so they are only
  // added. Edits to a transaction that stays deleted do not fire the trigger.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_transactionUpdate
AFTER UPDATE OF id, date, payeeId, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id
    OR OLD.payeeId IS NOT NEW.payeeId)) BEGIN
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, categoryId, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.categoryId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, categoryId, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.categoryId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
}

// The kept movements by category in a narrower form, so a read decrypts
// fewer pages: the day as the number YYYYMMDD, the category and payee as
// numbers of keptIdNumber (each id text numbered once, never renumbered),
// the transaction still by its id text, whose order the reads keep.
void v070_categoryMovementNumbers(Connection& db) {
  // The kept rows are dropped and built again rather than converted, which loses nothing, since
  // they are derived wholly from ledgerTransaction and entry. This trigger belongs to
  // categoryMovement itself, so SQLite would also remove it together with the table.
  db.exec(R"sql(DROP TRIGGER categoryMovement_emptied;)sql");
  // This trigger and the five after it belong to entry and ledgerTransaction, so dropping
  // categoryMovement would leave them in place. Their bodies write the columns categoryId and
  // payeeId, which the new table does not have, so the next write that fired one of them would
  // fail. Their names are also used again below, and CREATE TRIGGER fails on a name that is taken.
  db.exec(R"sql(DROP TRIGGER categoryMovement_entryInsert;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_entryDelete;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_entryUpdate;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_transactionInsert;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_transactionDelete;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_transactionUpdate;)sql");
  // SQLite cannot change a column's type or the primary key of an existing table, so the narrower
  // form needs a new table. It takes the same name, which has to be free before the CREATE TABLE
  // below.
  db.exec(R"sql(DROP TABLE categoryMovement;)sql");
  // An INTEGER PRIMARY KEY is the table's rowid, so an insert that gives only the id gets its
  // number from SQLite: 1 in an empty table, after that one more than the largest in use. Numbers
  // therefore start at 1 and the 0 in the kind 1 row of categoryMovement stands for no id. The
  // UNIQUE constraint allows one number for each text, and its index is what makes the lookups
  // from id to number quick. No statement here deletes or updates a row, which keeps every number
  // valid for the rows that hold it.
  db.exec(R"sql(CREATE TABLE keptIdNumber (
  number INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE
);)sql");
  // The day as a number sorts as the date text does, because the year comes first and the month
  // and day keep two digits: 2024-03-05 becomes 20240305, and 0001-01-01 becomes 10101. The
  // category may not be NULL, while payee may, for a transaction without one. Both sums are
  // needed, since entries of opposite sign cancel in total but not in magnitude: 500 and -500 give
  // total 0 and magnitude 1000.
  db.exec(R"sql(CREATE TABLE categoryMovement (
  kind INTEGER NOT NULL,
  day INTEGER NOT NULL,
  transactionId TEXT NOT NULL,
  currency TEXT NOT NULL,
  category INTEGER NOT NULL,
  payee INTEGER,
  total NOT NULL,
  magnitude NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (kind, day, transactionId, currency, category)
) WITHOUT ROWID;)sql");
  // The WHERE names the whole primary key, so exactly the emptied row goes. This holds for the
  // kind 1 row too: when the last entry that failed the test is corrected or removed, that row
  // disappears. A reader can therefore look for a row of kind 1 to learn whether some categorised
  // entries of live transactions are absent from the sums, and need not check its count.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_emptied AFTER UPDATE OF entries ON categoryMovement
WHEN NEW.entries = 0 BEGIN
DELETE FROM categoryMovement WHERE kind = NEW.kind AND day = NEW.day
  AND transactionId = NEW.transactionId AND currency = NEW.currency
  AND category = NEW.category;
END;)sql");
  // Numbers the category and payee ids before the fill below looks them up. UNION lists each text
  // once, so two rows of this insert cannot clash on the UNIQUE id, and a text used both as a
  // category and as a payee simply shares one number, the two being kept in separate columns. The
  // typeof filter drops a NULL payee and values that are not text; the entries of the latter go to
  // kind 1 and need no number. Ids of entries that fail the test for another reason, such as a bad
  // date, are numbered as well.
  db.exec(R"sql(INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);)sql");
  // Depends on the numbering above. A category without a number would give NULL and be refused by
  // NOT NULL, but a payee without one would be stored as NULL without an error, as if the
  // transaction had no payee. The day is cut from the text at fixed places, '2024', '03' and '05'
  // from 2024-03-05, which the date pattern in the test makes possible. An entry written between
  // this fill and the CREATE TRIGGER statements would be missed by both, so the statements of the
  // migration belong together.
  db.exec(R"sql(INSERT INTO categoryMovement
  (kind, day, transactionId, currency, category, payee, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;)sql");
  // Numbers the ids first, as this entry may be the first to use its category or its transaction's
  // payee. NOT EXISTS skips ids that have a number, and an INSERT OR IGNORE would not be equal to
  // it: inside a trigger SQLite applies the conflict policy of the outer statement, so an INSERT
  // OR REPLACE on entry would turn the ignore into a replace. The id would then be deleted and
  // inserted under a new number, while the kept rows still held the old one.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NOT NULL BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, category, payee, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // The ids were numbered when the entry was added, and numbers are not removed, so the lookups
  // give the same key as then and the -1 reaches the same row. The numbering step normally adds
  // nothing here; it makes sure the lookups find a number in any case. An id keeps its number
  // after its last entry has gone, so a category that is used again later continues under the
  // number it had before.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NOT NULL BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, category, payee, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Each half numbers its own ids just before it looks them up, because the new category may be
  // one that no entry has used so far. Take an entry of a transaction on 2024-03-05 that goes from
  // a category numbered 4 to one numbered 9: the first half takes it off the row with day 20240305
  // and category 4, the second adds it at day 20240305 and category 9. Day and payee are not
  // columns of entry, so their changes come through transactionUpdate instead.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_entryUpdate
AFTER UPDATE OF transactionId, categoryId, currency, amountMinor ON entry
WHEN (OLD.categoryId IS NOT NULL OR NEW.categoryId IS NOT NULL) AND (
  OLD.transactionId IS NOT NEW.transactionId OR OLD.categoryId IS NOT NEW.categoryId
  OR OLD.currency IS NOT NEW.currency OR OLD.amountMinor IS NOT NEW.amountMinor) BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, category, payee, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, category, payee, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // The list of ids is drawn from the entries joined to the new transaction, not from the
  // transaction alone. A transaction inserted before its entries therefore numbers nothing, not
  // even its payee, and the payee gets its number from entryInsert with the first categorised
  // entry. When entries are there already, their categories and the payee from NEW are numbered
  // before the movements are written, as the lookups need.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(payeeId) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, category, payee, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // The SELECT gives one row of -1 for each entry, not one for each key. Where three entries share
  // a currency and category, the upsert runs three times and entries goes 3, 2, 1, 0;
  // categoryMovement_emptied tests each of these updates and deletes the row at the last one. It
  // has to stay a BEFORE trigger, as in v069, since it reads the amounts from the entries that are
  // still stored.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(payeeId) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, category, payee, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // A new date moves the rows, as the day is in the key: from 2024-01-31 to 2024-02-01 they leave
  // 20240131 and are inserted at 20240201. Correcting a date that failed the test takes the
  // entries off the count in the kind 1 row and brings them into the sums, as the test is made
  // afresh for OLD and for NEW. A payee set to NULL passes the test and is stored as NULL. As
  // before, taking off has to come first, since the upsert does not change the payee of a row it
  // meets.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_transactionUpdate
AFTER UPDATE OF id, date, payeeId, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id
    OR OLD.payeeId IS NOT NEW.payeeId)) BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(payeeId) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, category, payee, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(payeeId) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, transactionId, currency, category, payee, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
}

// The kept movements by category narrower still: the transaction as the
// number of its id in keptIdNumber after the lead of its id (its first three
// bytes as a number, which orders the day's transactions as their ids do but
// where leads tie), the currency as the number of its text.
void v071_categoryMovementOrder(Connection& db) {
  // The key changes again, so the table is dropped and rebuilt as in v070. keptIdNumber is not
  // dropped: the categories and payees keep the numbers they have, and the ids and currencies
  // numbered below take further numbers from the same sequence.
  db.exec(R"sql(DROP TRIGGER categoryMovement_emptied;)sql");
  // These six triggers write the transactionId column, which the new table lacks. Dropping or
  // replacing a table does not make SQLite check the bodies of triggers on other tables, so one
  // left behind would show only as an error at the next write to entry or ledgerTransaction.
  db.exec(R"sql(DROP TRIGGER categoryMovement_entryInsert;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_entryDelete;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_entryUpdate;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_transactionInsert;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_transactionDelete;)sql");
  db.exec(R"sql(DROP TRIGGER categoryMovement_transactionUpdate;)sql");
  db.exec(R"sql(DROP TABLE categoryMovement;)sql");
  // The lead comes before transactionNumber in the key so that a day's rows lie in the order of
  // the transaction ids. It cannot identify a transaction by itself, as ids with the same first
  // three bytes share it; transactionNumber keeps those apart, but orders them by when they were
  // numbered, so a reader that needs strict id order has to sort such ties. total and magnitude
  // have no declared type: SQLite stores what the arithmetic gives, which is an integer unless a
  // sum passes 64 bits and turns into a real.
  db.exec(R"sql(CREATE TABLE categoryMovement (
  kind INTEGER NOT NULL,
  day INTEGER NOT NULL,
  lead INTEGER NOT NULL,
  transactionNumber INTEGER NOT NULL,
  currency INTEGER NOT NULL,
  category INTEGER NOT NULL,
  payee INTEGER,
  total NOT NULL,
  magnitude NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (kind, day, lead, transactionNumber, currency, category)
) WITHOUT ROWID;)sql");
  // The key has six columns now, and the WHERE has to name lead and transactionNumber both.
  // Without transactionNumber, emptying the row of one transaction would also delete the row of
  // another on the same day with the same lead, currency and category. The lead is not needed to
  // tell rows apart, but with it the condition is the full primary key and SQLite can go straight
  // to the row.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_emptied AFTER UPDATE OF entries ON categoryMovement
WHEN NEW.entries = 0 BEGIN
DELETE FROM categoryMovement WHERE kind = NEW.kind AND day = NEW.day AND lead = NEW.lead
  AND transactionNumber = NEW.transactionNumber AND currency = NEW.currency
  AND category = NEW.category;
END;)sql");
  // Transaction ids and currency texts are numbered here for the first time, in the same table as
  // the categories and payees. NOT EXISTS does real work in this statement: ids numbered by v070
  // or its triggers are passed over and keep their number, where a plain insert would fail on the
  // UNIQUE id. A currency whose text equalled some id would share its number without harm, as each
  // column is looked up and compared by itself.
  db.exec(R"sql(INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text'
  UNION SELECT transactionId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) WHERE typeof(transactionId) = 'text'
  UNION SELECT currency AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) WHERE typeof(currency) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);)sql");
  // The lead is built from the hex text of the id's first three bytes: instr finds each digit's
  // place in '0123456789ABCDEF', less 1 for its value, and the six values are weighted by powers
  // of 16. In a UTF-8 database an id starting with abc has the hex 616263, which gives 6291456 +
  // 65536 + 24576 + 512 + 96 + 3 = 6382179. The cast to BLOB makes substr count bytes and not
  // characters, which matches how SQLite orders text by default.
  db.exec(R"sql(INSERT INTO categoryMovement
  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,
  entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 6, 1)) - 1) * 1) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.transactionId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.currency) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;)sql");
  // An id shorter than three bytes still gets a lead: substr past the end of the hex text gives an
  // empty string, instr finds that at place 1, and 1 - 1 is 0, so the missing digits count as
  // zeros. The id ab gives 616200 in hex, or 6382080, which comes before aba, as the texts do. For
  // an entry that fails the test the CASE expressions give 0 for the whole key after kind, so all
  // such entries meet in one row whatever their ids are.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NOT NULL BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text'
  UNION SELECT transactionId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(transactionId) = 'text'
  UNION SELECT currency AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(currency) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,
  entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 6, 1)) - 1) * 1) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.transactionId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.currency) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Has to arrive at the key that entryInsert or the fill wrote, part by part: the test that picks
  // the kind, the day as a number, the lead and the three numbers. If one of these expressions
  // differed between the adding and the subtracting statements, the -1 would miss its row and be
  // inserted as a row of its own with entries -1, and the old row would never empty. A later
  // migration that changes the key or the test therefore needs to replace all the triggers and
  // rebuild the rows together.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NOT NULL BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text'
  UNION SELECT transactionId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(transactionId) = 'text'
  UNION SELECT currency AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(currency) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,
  entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 6, 1)) - 1) * 1) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.transactionId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.currency) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Numbers four ids for each half, since an entry can move to a transaction or a currency that
  // has no number yet. When it moves between transactions abc1 and abc2 of the same day, both
  // leads are 6382179 and only transactionNumber separates the old key from the new. When only the
  // amount changes, say from 500 to 700, and it is the sole entry of its row, the first half
  // empties and deletes the row and the second inserts it again with total 700, magnitude 700 and
  // entries 1.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_entryUpdate
AFTER UPDATE OF transactionId, categoryId, currency, amountMinor ON entry
WHEN (OLD.categoryId IS NOT NULL OR NEW.categoryId IS NOT NULL) AND (
  OLD.transactionId IS NOT NEW.transactionId OR OLD.categoryId IS NOT NEW.categoryId
  OR OLD.currency IS NOT NEW.currency OR OLD.amountMinor IS NOT NEW.amountMinor) BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text'
  UNION SELECT transactionId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(transactionId) = 'text'
  UNION SELECT currency AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) WHERE typeof(currency) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,
  entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 6, 1)) - 1) * 1) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.transactionId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.currency) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(payeeId) = 'text'
  UNION SELECT transactionId AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(transactionId) = 'text'
  UNION SELECT currency AS id FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) WHERE typeof(currency) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,
  entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 6, 1)) - 1) * 1) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.transactionId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.currency) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // The transaction's own id is among those numbered, but again only if a categorised entry
  // already points to it, because the id list comes from entry. SQLite does not resolve the table
  // and column names in a trigger's body when the trigger is created, so a misspelt column here
  // would let the migration pass and fail at the first insert into ledgerTransaction. The conflict
  // target, too, has to list the same columns as the primary key, or the upsert is refused.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(payeeId) = 'text'
  UNION SELECT transactionId AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(transactionId) = 'text'
  UNION SELECT currency AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(currency) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,
  entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 6, 1)) - 1) * 1) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.transactionId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.currency) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // The entries of a transaction that fails the test, for instance by its date, are taken off the
  // kind 1 row, one for each entry, and that row stays as long as entries of other transactions
  // are still counted in it. The transaction's number remains in keptIdNumber after the delete, so
  // a transaction stored again with the same id returns to the same lead and number. The BEFORE
  // timing is needed for the same reason as in v069.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(payeeId) = 'text'
  UNION SELECT transactionId AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(transactionId) = 'text'
  UNION SELECT currency AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(currency) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,
  entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 6, 1)) - 1) * 1) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.transactionId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.currency) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // For a change of date or payee alone, the lead and transactionNumber are the same in both
  // halves; the day or the payee is what differs. The first half has to empty the old rows before
  // the second writes, which matters most for the payee: it is not in the key, so both halves aim
  // at the same rows, and only a row inserted afresh takes the new number. A payee used for the
  // first time is numbered by the second half's own id list, which reads NEW.
  db.exec(R"sql(CREATE TRIGGER categoryMovement_transactionUpdate
AFTER UPDATE OF id, date, payeeId, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id
    OR OLD.payeeId IS NOT NEW.payeeId)) BEGIN
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(payeeId) = 'text'
  UNION SELECT transactionId AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(transactionId) = 'text'
  UNION SELECT currency AS id FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) WHERE typeof(currency) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,
  entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 6, 1)) - 1) * 1) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.transactionId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.currency) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO keptIdNumber (id)
SELECT u.id FROM (SELECT categoryId AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(categoryId) = 'text'
  UNION SELECT payeeId AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(payeeId) = 'text'
  UNION SELECT transactionId AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(transactionId) = 'text'
  UNION SELECT currency AS id FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) WHERE typeof(currency) = 'text') AS u
WHERE NOT EXISTS (SELECT 1 FROM keptIdNumber AS n WHERE n.id = u.id);
INSERT INTO categoryMovement
  (kind, day, lead, transactionNumber, currency, category, payee, total, magnitude,
  entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN
  CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER)
  ELSE 0 END,
  CASE k.kind WHEN 0 THEN ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.transactionId AS BLOB), 1, 3)), 6, 1)) - 1) * 1) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.transactionId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.currency) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.categoryId) ELSE 0 END,
  CASE k.kind WHEN 0 THEN (SELECT number FROM keptIdNumber WHERE id = r.payeeId) END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, lead, transactionNumber, currency, category) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
}

// The kept movements of each category by day, with what a read takes of
// them, so that a filter naming categories reads only their rows.
void v075_categoryMovementByCategory(Connection& db) {
  // With kind and category fixed, the rows of one category lie together by day, lead and
  // transaction, so a range of days is one unbroken stretch. That order holds within a category
  // only; a read of several has to merge them. payee, total and magnitude follow the key columns
  // so that such a read is answered from the index without visiting the table, but entries is not
  // in it, and a query that asks for entries goes to the table as well. SQLite drops an index with
  // its table, so a migration that rebuilds categoryMovement has to create this one again.
  db.exec("CREATE INDEX idx_categoryMovement_category ON categoryMovement(kind, category, day, "
          "lead, transactionNumber, currency, payee, total, magnitude)");
}

}  // namespace coffer::schema
// clang-format on
