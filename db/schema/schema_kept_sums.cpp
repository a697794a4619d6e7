// The kept sums of entries: budgetCategoryTotal, accountDayTotal,
// documentTransaction and payeeMovement (db/kept/kept_totals.h).
// Each migration's statements are the text it shipped with, kept as it
// stands: later code never changes what an old migration makes. The kept
// tables' current statements are in db/kept/.
// clang-format off
#include <string>
#include <vector>

#include "db/schema/schema.h"

namespace coffer::schema {

// The categorised entries of live transactions summed per category, currency
// and month or day, kept exact by triggers. A transaction's entries are
// taken back before it is deleted: its entries may go by the cascade before
// any trigger after the deletion runs.
void v051_budgetCategoryTotals(Connection& db) {
  // Each row is keyed by kind. Kind 0 holds a month, with bucket '2024-03'; kind 1 holds a day,
  // with bucket '2024-03-15'. Kind 2 is a single row with empty keys that only counts entries
  // whose values fail the checks below, so a count there means some live categorised entries are
  // missing from the sums. The key order puts the categories of one currency and bucket side by
  // side. total and magnitude have no declared type, so SQLite stores integers as they come.
  // magnitude sums absolute amounts: 500 and -200 give total 300 and magnitude 700. While
  // magnitude fits in 64 bits, so does total.
  db.exec(R"sql(CREATE TABLE budgetCategoryTotal (
  kind INTEGER NOT NULL,
  currency TEXT NOT NULL,
  bucket TEXT NOT NULL,
  categoryId TEXT NOT NULL,
  total NOT NULL,
  magnitude NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (kind, currency, bucket, categoryId)
) WITHOUT ROWID;)sql");
  // The triggers below lower a count by upserting a row with entries -1, and SQLite fires update
  // triggers for the DO UPDATE branch, so this one sees each count that falls. At 0 the row goes,
  // and no empty group is left behind. The test is on entries, not on total: 500 and -500 in one
  // category give total 0 with entries 2, and that row must stay. The delete names the full
  // primary key, so it removes just the row that reached 0.
  db.exec(R"sql(CREATE TRIGGER budgetCategoryTotal_emptied AFTER UPDATE OF entries ON budgetCategoryTotal
WHEN NEW.entries = 0 BEGIN
DELETE FROM budgetCategoryTotal WHERE kind = NEW.kind AND currency = NEW.currency
  AND bucket = NEW.bucket AND categoryId = NEW.categoryId;
END;)sql");
  // Fills the table from the rows already there. The join with k turns an entry that passes the
  // checks into two rows, month and day, and one that fails into a single kind 2 row. The day must
  // be a real date in normal form: '+0 days' makes date() normalise, so 2024-02-30 comes back as
  // 2024-03-01 and fails. The lowest 64-bit integer is refused because abs() of it raises an
  // overflow error in SQLite. WHERE 1 filters nothing; it keeps the parser from reading ON
  // CONFLICT as a join condition. A second run would add everything twice.
  db.exec(R"sql(INSERT INTO budgetCategoryTotal (kind, currency, bucket, categoryId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT t.date AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;)sql");
  // Adds one entry to its month and day rows. The day is read from the transaction, so an entry
  // whose transaction is soft-deleted or not there yet selects nothing and changes nothing; the
  // triggers on ledgerTransaction count it once the transaction is inserted or restored. An entry
  // of 500 dated 2024-03-15 adds 500 to total and to magnitude and 1 to entries, under both
  // '2024-03' and '2024-03-15'. A group without a row gets one from the plain insert; otherwise
  // the conflict clause adds to it.
  db.exec(R"sql(CREATE TRIGGER budgetCategoryTotal_entryInsert AFTER INSERT ON entry BEGIN
INSERT INTO budgetCategoryTotal (kind, currency, bucket, categoryId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT t.date AS day, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Mirrors the insert trigger with the factor -1. The key expressions and checks must stay the
  // same as there, or the amount would be taken from another row than the one it was added to. A
  // month row of total 1200, magnitude 1200 and entries 3 becomes 700, 700 and 2 when an entry of
  // 500 goes. When the entry goes by the cascade from its transaction, that transaction row is
  // already gone, so the lookup finds nothing and the entry is not subtracted a second time.
  db.exec(R"sql(CREATE TRIGGER budgetCategoryTotal_entryDelete AFTER DELETE ON entry BEGIN
INSERT INTO budgetCategoryTotal (kind, currency, bucket, categoryId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * abs(r.amount) END,
  -1
FROM (SELECT t.date AS day, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Takes the entry back with its OLD values, then adds it with its NEW ones, so one trigger
  // covers a changed amount, category, currency or transaction. IS NOT compares nulls as values,
  // so setting or clearing the category counts as a change; the side with a null category selects
  // nothing. If the entry is alone in its group and goes from 500 to 700, the first statement
  // brings entries to 0 and the row is removed, and the second inserts it afresh with total 700.
  // An update that writes the same values is skipped by the WHEN.
  db.exec(R"sql(CREATE TRIGGER budgetCategoryTotal_entryUpdate
AFTER UPDATE OF transactionId, categoryId, currency, amountMinor ON entry
WHEN OLD.transactionId IS NOT NEW.transactionId OR OLD.categoryId IS NOT NEW.categoryId
  OR OLD.currency IS NOT NEW.currency OR OLD.amountMinor IS NOT NEW.amountMinor BEGIN
INSERT INTO budgetCategoryTotal (kind, currency, bucket, categoryId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * abs(r.amount) END,
  -1
FROM (SELECT t.date AS day, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO budgetCategoryTotal (kind, currency, bucket, categoryId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT t.date AS day, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Counts entries that were stored before their transaction, which the entry insert trigger
  // passed over because it found no live transaction. In the usual order, transaction first, the
  // select finds no entries and nothing is written. Since an entry is counted by whichever of the
  // two rows comes second, it is counted once in either order.
  db.exec(R"sql(CREATE TRIGGER budgetCategoryTotal_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO budgetCategoryTotal (kind, currency, bucket, categoryId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT NEW.date AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Takes back the entries still attached to a live transaction while both they and its date can
  // be read. Entries deleted earlier, one by one, were taken back by the entry delete trigger and
  // are not found here. A soft-deleted transaction is skipped: its entries left the sums when
  // deletedAt was set, and subtracting them again would push the counts below what is there.
  db.exec(R"sql(CREATE TRIGGER budgetCategoryTotal_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
INSERT INTO budgetCategoryTotal (kind, currency, bucket, categoryId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * abs(r.amount) END,
  -1
FROM (SELECT OLD.date AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Handles soft deletion, restoring and a change of date with the same pair of statements.
  // Setting deletedAt leaves just the take-back active, since the second select needs
  // NEW.deletedAt to be null; clearing it leaves just the add. Moving a live transaction from
  // 2024-03-15 to 2024-03-20 runs both: the month row loses the amount and gets it back, while the
  // amount moves from one day row to the other. A change to an already deleted transaction that
  // stays deleted does not fire it, as none of its entries are in the sums.
  db.exec(R"sql(CREATE TRIGGER budgetCategoryTotal_transactionUpdate
AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id)) BEGIN
INSERT INTO budgetCategoryTotal (kind, currency, bucket, categoryId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * abs(r.amount) END,
  -1
FROM (SELECT OLD.date AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO budgetCategoryTotal (kind, currency, bucket, categoryId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 0 THEN substr(r.day, 1, 7) WHEN 1 THEN r.day ELSE '' END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT NEW.date AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1 UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, currency, bucket, categoryId) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
}

// The account-side entries of live transactions summed per account, currency
// and day, kept exact by triggers as budgetCategoryTotal is.
void v053_accountDayTotals(Connection& db) {
  // There are two kinds here, unlike the three of budgetCategoryTotal: 0 is a sum for one account,
  // currency and day, and 1 is the single row with empty keys that counts entries failing the
  // checks. So kind 1 means something different in the two tables. Days of the form YYYY-MM-DD
  // sort as text in date order, and the table is stored by its key, so the days of one account and
  // currency lie together and a sum up to a given day is one range read.
  db.exec(R"sql(CREATE TABLE accountDayTotal (
  kind INTEGER NOT NULL,
  accountId TEXT NOT NULL,
  currency TEXT NOT NULL,
  day TEXT NOT NULL,
  total NOT NULL,
  magnitude NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (kind, accountId, currency, day)
) WITHOUT ROWID;)sql");
  // Removes a sum when its last entry is taken back, so a day without account-side entries has no
  // row. As with the category totals, a total of 0 is no reason to delete: 300 in and 300 out on
  // one day leave total 0, magnitude 600 and entries 2.
  db.exec(R"sql(CREATE TRIGGER accountDayTotal_emptied AFTER UPDATE OF entries ON accountDayTotal
WHEN NEW.entries = 0 BEGIN
DELETE FROM accountDayTotal WHERE kind = NEW.kind AND accountId = NEW.accountId
  AND currency = NEW.currency AND day = NEW.day;
END;)sql");
  // Reads the live entries without a category, the ones the category totals leave out, so a live
  // entry belongs to one of the two tables and not to both. An entry that passes the checks gives
  // one row here, as there is no month level. The checks test accountId in place of categoryId; a
  // null accountId fails them and is counted under kind 1. The CASE arms for kind 1 yield 0
  // without touching the amount, so a text or out-of-range amount never reaches abs().
  db.exec(R"sql(INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, e.accountId AS accountId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.accountId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;)sql");
  // The WHEN keeps categorised entries from running the body at all; the same test inside the
  // select then holds by itself. Two entries of 300 and -100 for one account, currency and day end
  // as total 200, magnitude 400 and entries 2. As in the category totals, an entry without a live
  // transaction is left to the transaction triggers.
  db.exec(R"sql(CREATE TRIGGER accountDayTotal_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NULL BEGIN
INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, NEW.accountId AS accountId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.accountId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Subtracts the entry under the key it was added with, reading the day from the transaction,
  // which still exists when an entry is deleted by itself. Because changes of date are carried
  // into the table as they happen, the transaction's present date is the day under which the entry
  // is counted now. In a cascade the lookup finds no transaction and nothing is written.
  db.exec(R"sql(CREATE TRIGGER accountDayTotal_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NULL BEGIN
INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, OLD.accountId AS accountId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.accountId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Fires if the entry was or becomes account-side and one of the listed values differs. accountId
  // is in the list here, though not in the category totals' trigger, because it is part of this
  // table's key. Giving an uncategorised entry a category runs just the take-back, and the
  // category totals' own trigger adds it there. Moving 250 from one account to another lowers the
  // first account's day by 250 and raises the second's by 250, with one entry moved between the
  // counts.
  db.exec(R"sql(CREATE TRIGGER accountDayTotal_entryUpdate
AFTER UPDATE OF transactionId, accountId, categoryId, currency, amountMinor ON entry
WHEN (OLD.categoryId IS NULL OR NEW.categoryId IS NULL) AND (
  OLD.transactionId IS NOT NEW.transactionId OR OLD.accountId IS NOT NEW.accountId
  OR OLD.categoryId IS NOT NEW.categoryId OR OLD.currency IS NOT NEW.currency
  OR OLD.amountMinor IS NOT NEW.amountMinor) BEGIN
INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, OLD.accountId AS accountId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.accountId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, NEW.accountId AS accountId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.accountId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Picks up account-side entries that arrived before their transaction. The day comes from
  // NEW.date and the rest from the entry rows, so several entries in one account and currency
  // merge into one row through the conflict clause: 100 and 50 give total 150 and entries 2.
  db.exec(R"sql(CREATE TRIGGER accountDayTotal_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, e.accountId AS accountId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.accountId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Has to run before the deletion for the same reason as the category totals: after it, the
  // entries may be gone and their amounts could no longer be subtracted. Just the entries present
  // at this moment are taken back, so deleting the entries first and the transaction after them
  // gives the same sums as deleting the transaction alone.
  db.exec(R"sql(CREATE TRIGGER accountDayTotal_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, e.accountId AS accountId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.accountId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Moves the account-side entries when the day or the live state of their transaction changes.
  // Moving a transaction with 400 from 2024-05-01 to 2024-05-03 takes 400 from the first day,
  // whose row goes if no entry is left, and adds it to the second. If the old date failed the
  // checks and the new one passes, the kind 1 count drops by one per entry and the amounts enter
  // kind 0. Changes to the memo or payee do not touch this table and do not fire it.
  db.exec(R"sql(CREATE TRIGGER accountDayTotal_transactionUpdate
AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id)) BEGIN
INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, e.accountId AS accountId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.accountId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO accountDayTotal (kind, accountId, currency, day, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.accountId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, e.accountId AS accountId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.accountId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807), 0)
WHERE 1
ON CONFLICT (kind, accountId, currency, day) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
}

// Each transaction that has a document, with what the documents list reads
// of it, rewritten from the rows by every change that touches one.
void v054_documentTransactions(Connection& db) {
  // Unlike the two tables above, this one keeps soft-deleted transactions too, marked with live 0.
  // date, memo and payeeId have no declared type, so they keep the form they have in
  // ledgerTransaction. currencies counts the distinct currencies of the categorised entries, and
  // currency is the smallest of them. total adds amounts whatever their currency, so it is a sum
  // of one currency just when currencies is 1. When sure is 0, total is null and the sum has to be
  // found another way.
  db.exec(R"sql(CREATE TABLE documentTransaction (
  transactionId TEXT NOT NULL PRIMARY KEY,
  date, memo, payeeId,
  live INTEGER NOT NULL,
  currencies INTEGER NOT NULL,
  currency,
  total,
  sure INTEGER NOT NULL
) WITHOUT ROWID;)sql");
  {
    // Each row written as the triggers write it.
    std::vector<std::string> ids;
    // DISTINCT matters: a transaction with three documents must give one id, because a second
    // insert for it would hit the primary key. The ids are read to the end before the first row is
    // written. The enclosing braces end both statement objects before the triggers are created
    // below.
    Statement rows = db.prepare(R"sql(SELECT DISTINCT transactionId FROM transactionAttachment WHERE kind = 'document')sql");
    while (rows.step()) ids.push_back(rows.text(0));
    // The inner select has no GROUP BY, so it gives one row even without categorised entries:
    // currencies 0, a null currency, total 0 and sure 1. sure needs an integer amount and a text
    // currency in every entry and a sum of absolute amounts below 4503599627370496, which is 2 to
    // the 52nd; within that range the floating-point total() is exact and the cast loses nothing.
    // Multiplying by -1.0 avoids the overflow abs() has on the lowest integer. Entries of 1200
    // USD, -200 USD and 500 EUR give currencies 2, currency EUR and total 1500.
    Statement kept = db.prepare(R"sql(INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = ?1 AND e.categoryId IS NOT NULL) AS s
WHERE t.id = ?1 AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = ?1 AND a.kind = 'document');
)sql");
    // An id whose transaction does not exist selects nothing and leaves no row, since the insert
    // takes its row from ledgerTransaction.
    for (const std::string& id : ids) {
      // SQLite refuses to bind a value to a statement that has been stepped and not reset, so the
      // reset has to come before the bind on every pass after the first; on the first it changes
      // nothing.
      kept.reset();
      // ?1 stands in several places of the statement, and this one bind fills them all, so the
      // entries, the transaction and the attachment test refer to the same id.
      kept.bind(1, id);
      // Writes one row at most, as the transaction id picks one transaction and the sums come as a
      // single row.
      kept.run();
    }
  }
  // Rebuilds the row instead of adjusting it: the old one is deleted, then written again from the
  // base tables. The delete is needed when a second document is attached, as the insert would
  // otherwise collide with the row of the first. The trigger has no WHEN, so an attachment of
  // another kind runs it too; the EXISTS test then decides, and a transaction without a document
  // still gets no row.
  db.exec(R"sql(CREATE TRIGGER documentTransaction_attachmentInsert AFTER INSERT ON transactionAttachment BEGIN
DELETE FROM documentTransaction WHERE transactionId = NEW.transactionId;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = NEW.transactionId AND e.categoryId IS NOT NULL) AS s
WHERE t.id = NEW.transactionId AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = NEW.transactionId AND a.kind = 'document');
END;)sql");
  // The EXISTS test looks at the attachments that remain. Removing one of two documents writes the
  // same row again; removing the last leaves just the delete, and the transaction drops out of the
  // table. If the attachment goes because its transaction was deleted, the transaction is no
  // longer found and no row comes back.
  db.exec(R"sql(CREATE TRIGGER documentTransaction_attachmentDelete AFTER DELETE ON transactionAttachment BEGIN
DELETE FROM documentTransaction WHERE transactionId = OLD.transactionId;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = OLD.transactionId AND e.categoryId IS NOT NULL) AS s
WHERE t.id = OLD.transactionId AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = OLD.transactionId AND a.kind = 'document');
END;)sql");
  // Rebuilds the transaction the attachment left and the one it now belongs to. Moving the sole
  // document from one transaction to another drops the first row and creates the second. When just
  // the kind changes, both halves work on the same transaction; the second repeats the first with
  // the same result, which is harmless because a rebuild does not depend on the row it replaces.
  // Changing the kind away from 'document' removes the row if no other document is left.
  db.exec(R"sql(CREATE TRIGGER documentTransaction_attachmentUpdate AFTER UPDATE OF transactionId, kind ON transactionAttachment BEGIN
DELETE FROM documentTransaction WHERE transactionId = OLD.transactionId;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = OLD.transactionId AND e.categoryId IS NOT NULL) AS s
WHERE t.id = OLD.transactionId AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = OLD.transactionId AND a.kind = 'document');
DELETE FROM documentTransaction WHERE transactionId = NEW.transactionId;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = NEW.transactionId AND e.categoryId IS NOT NULL) AS s
WHERE t.id = NEW.transactionId AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = NEW.transactionId AND a.kind = 'document');
END;)sql");
  // Covers attachments stored before their transaction: the attachment trigger found no
  // transaction then and wrote nothing, so the row is made here. The WHEN keeps ordinary inserts
  // cheap, as a transaction without a document or an earlier row stops at two lookups. Entries
  // that are not there yet are added by the entry triggers later; until then the row shows total
  // 0.
  db.exec(R"sql(CREATE TRIGGER documentTransaction_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN (EXISTS (SELECT 1 FROM transactionAttachment WHERE transactionId = NEW.id AND kind = 'document') OR EXISTS (SELECT 1 FROM documentTransaction WHERE transactionId = NEW.id)) BEGIN
DELETE FROM documentTransaction WHERE transactionId = NEW.id;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL) AS s
WHERE t.id = NEW.id AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = NEW.id AND a.kind = 'document');
END;)sql");
  // Can run after the deletion, unlike the take-backs of the summing tables, because it needs
  // nothing from the deleted rows. The insert finds no transaction with this id, so in effect just
  // the delete counts. The second EXISTS in the WHEN looks for a kept row, so the row is also
  // cleared when the attachments have already gone.
  db.exec(R"sql(CREATE TRIGGER documentTransaction_transactionDelete AFTER DELETE ON ledgerTransaction
WHEN (EXISTS (SELECT 1 FROM transactionAttachment WHERE transactionId = OLD.id AND kind = 'document') OR EXISTS (SELECT 1 FROM documentTransaction WHERE transactionId = OLD.id)) BEGIN
DELETE FROM documentTransaction WHERE transactionId = OLD.id;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL) AS s
WHERE t.id = OLD.id AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = OLD.id AND a.kind = 'document');
END;)sql");
  // Keeps the copied date, memo and payee in step, and turns live to 0 or 1 when deletedAt is set
  // or cleared; the row itself stays through a soft deletion. The WHEN asks whether a document or
  // kept row exists under the old or new id, not whether a value changed, so writing the same memo
  // again rebuilds the row to the same content. With an unchanged id the two halves do the same
  // work twice; with a changed one, the first clears the row of the old id.
  db.exec(R"sql(CREATE TRIGGER documentTransaction_transactionUpdate AFTER UPDATE OF id, date, memo, payeeId, deletedAt ON ledgerTransaction
WHEN (EXISTS (SELECT 1 FROM transactionAttachment WHERE transactionId = OLD.id AND kind = 'document') OR EXISTS (SELECT 1 FROM documentTransaction WHERE transactionId = OLD.id)) OR (EXISTS (SELECT 1 FROM transactionAttachment WHERE transactionId = NEW.id AND kind = 'document') OR EXISTS (SELECT 1 FROM documentTransaction WHERE transactionId = NEW.id)) BEGIN
DELETE FROM documentTransaction WHERE transactionId = OLD.id;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL) AS s
WHERE t.id = OLD.id AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = OLD.id AND a.kind = 'document');
DELETE FROM documentTransaction WHERE transactionId = NEW.id;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL) AS s
WHERE t.id = NEW.id AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = NEW.id AND a.kind = 'document');
END;)sql");
  // Just categorised entries matter, since the sums read no others; an account-side entry stops at
  // the first test of the WHEN. The whole transaction is summed again, so the work grows with its
  // number of entries, but currencies and sure cannot be kept by adding: a new entry in a currency
  // already present must not raise the count, and one with a text amount must turn sure to 0 and
  // total to null.
  db.exec(R"sql(CREATE TRIGGER documentTransaction_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NOT NULL AND (EXISTS (SELECT 1 FROM transactionAttachment WHERE transactionId = NEW.transactionId AND kind = 'document') OR EXISTS (SELECT 1 FROM documentTransaction WHERE transactionId = NEW.transactionId)) BEGIN
DELETE FROM documentTransaction WHERE transactionId = NEW.transactionId;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = NEW.transactionId AND e.categoryId IS NOT NULL) AS s
WHERE t.id = NEW.transactionId AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = NEW.transactionId AND a.kind = 'document');
END;)sql");
  // Summing afresh lets the row recover. If the deleted entry was the one with an amount that is
  // not an integer, sure returns to 1 and total is filled again; if it was the last in its
  // currency, currencies drops by one. When entries go together with their transaction, each
  // firing finds no transaction and writes nothing back.
  db.exec(R"sql(CREATE TRIGGER documentTransaction_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NOT NULL AND (EXISTS (SELECT 1 FROM transactionAttachment WHERE transactionId = OLD.transactionId AND kind = 'document') OR EXISTS (SELECT 1 FROM documentTransaction WHERE transactionId = OLD.transactionId)) BEGIN
DELETE FROM documentTransaction WHERE transactionId = OLD.transactionId;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = OLD.transactionId AND e.categoryId IS NOT NULL) AS s
WHERE t.id = OLD.transactionId AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = OLD.transactionId AND a.kind = 'document');
END;)sql");
  // An entry can move from one transaction to another, so both are rebuilt, and the WHEN lets the
  // trigger run if either of them has a document or a kept row. It also runs if the entry had a
  // category or gets one: clearing the category must take the amount out of total just as setting
  // it puts the amount in. Changing an entry that stays without a category leaves the table alone.
  // The side without a document gets no row, because its EXISTS test fails.
  db.exec(R"sql(CREATE TRIGGER documentTransaction_entryUpdate AFTER UPDATE OF transactionId, categoryId, currency, amountMinor ON entry
WHEN (OLD.categoryId IS NOT NULL OR NEW.categoryId IS NOT NULL) AND ((EXISTS (SELECT 1 FROM transactionAttachment WHERE transactionId = OLD.transactionId AND kind = 'document') OR EXISTS (SELECT 1 FROM documentTransaction WHERE transactionId = OLD.transactionId)) OR (EXISTS (SELECT 1 FROM transactionAttachment WHERE transactionId = NEW.transactionId AND kind = 'document') OR EXISTS (SELECT 1 FROM documentTransaction WHERE transactionId = NEW.transactionId))) BEGIN
DELETE FROM documentTransaction WHERE transactionId = OLD.transactionId;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = OLD.transactionId AND e.categoryId IS NOT NULL) AS s
WHERE t.id = OLD.transactionId AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = OLD.transactionId AND a.kind = 'document');
DELETE FROM documentTransaction WHERE transactionId = NEW.transactionId;
INSERT INTO documentTransaction
  (transactionId, date, memo, payeeId, live, currencies, currency, total, sure)
SELECT t.id, t.date, t.memo, t.payeeId, t.deletedAt IS NULL, s.currencies, s.currency,
  CASE WHEN s.sure THEN CAST(s.total AS INTEGER) END, s.sure
FROM ledgerTransaction AS t, (
  SELECT COUNT(DISTINCT e.currency) AS currencies, MIN(e.currency) AS currency,
    total(e.amountMinor) AS total,
    COUNT(*) = total(typeof(e.amountMinor) = 'integer' AND typeof(e.currency) = 'text')
      AND total(CASE WHEN e.amountMinor < 0 THEN -1.0 * e.amountMinor
        ELSE 1.0 * e.amountMinor END) < 4503599627370496.0 AS sure
  FROM entry AS e WHERE e.transactionId = NEW.transactionId AND e.categoryId IS NOT NULL) AS s
WHERE t.id = NEW.transactionId AND EXISTS (SELECT 1 FROM transactionAttachment AS a
  WHERE a.transactionId = NEW.transactionId AND a.kind = 'document');
END;)sql");
}

// The categorised entries of each live transaction summed per stored
// currency, with the transaction's day and payee, kept exact by triggers.
void v055_payeeMovements(Connection& db) {
  // One row holds what a transaction moved in one currency, so a transaction with USD and EUR
  // entries has two rows. The key begins with kind and day, which makes a period one range read.
  // payeeId is not part of the key because a transaction has one payee, and the upserts below do
  // not update it: a row keeps the payee it was inserted with until it is removed. Kind 0 holds
  // the sums; kind 1 is the single row that counts entries failing the checks, with a null payee.
  db.exec(R"sql(CREATE TABLE payeeMovement (
  kind INTEGER NOT NULL,
  day TEXT NOT NULL,
  transactionId TEXT NOT NULL,
  currency TEXT NOT NULL,
  payeeId,
  total NOT NULL,
  magnitude NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (kind, day, transactionId, currency)
) WITHOUT ROWID;)sql");
  // Besides clearing away empty rows, this is what lets a payee change. The conflict clauses never
  // write payeeId, so a row takes a new payee by being emptied, deleted here and inserted again.
  // Without this trigger the old row would stay with entries 0, and the next insert would add to
  // it under the old payee.
  db.exec(R"sql(CREATE TRIGGER payeeMovement_emptied AFTER UPDATE OF entries ON payeeMovement
WHEN NEW.entries = 0 BEGIN
DELETE FROM payeeMovement WHERE kind = NEW.kind AND day = NEW.day
  AND transactionId = NEW.transactionId AND currency = NEW.currency;
END;)sql");
  // The checks go further than in the category totals: the transaction id must be text and the
  // payee text or null. A transaction without a payee therefore passes and is summed with a null
  // payeeId, while a payee stored as a number sends its entries to kind 1. Entries of one
  // transaction in one currency merge whatever their category: 700 and 300 in two categories give
  // one row with total 1000, magnitude 1000 and entries 2.
  db.exec(R"sql(INSERT INTO payeeMovement
  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;)sql");
  // Takes the day, id and payee from the transaction and the amount from the new entry. The first
  // categorised entry in a currency creates the row and sets its payee; later ones meet the
  // conflict clause, which adds total, magnitude and entries and leaves the payee as it is. That
  // holds together because the transaction update trigger rebuilds the rows when the payee
  // changes.
  db.exec(R"sql(CREATE TRIGGER payeeMovement_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NOT NULL BEGIN
INSERT INTO payeeMovement
  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Lowers the row of the entry's transaction and currency. Deleting 300 from a row with total
  // 1000, magnitude 1000 and entries 2 leaves 700, 700 and 1; deleting the other entry as well
  // brings entries to 0 and the row goes. The payee in the inserted values has no effect here, as
  // the row is already there and the conflict clause ignores it.
  db.exec(R"sql(CREATE TRIGGER payeeMovement_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NOT NULL BEGIN
INSERT INTO payeeMovement
  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Listens to categoryId though no category is stored here, because having one decides whether
  // the entry counts. Changing from one text category to another takes the amount back and adds it
  // to the same row, which ends as it was. A change of currency moves the amount between two rows
  // of the same transaction: 500 from USD to EUR lowers the USD row by 500 and raises or creates
  // the EUR row.
  db.exec(R"sql(CREATE TRIGGER payeeMovement_entryUpdate
AFTER UPDATE OF transactionId, categoryId, currency, amountMinor ON entry
WHEN (OLD.categoryId IS NOT NULL OR NEW.categoryId IS NOT NULL) AND (
  OLD.transactionId IS NOT NEW.transactionId OR OLD.categoryId IS NOT NEW.categoryId
  OR OLD.currency IS NOT NEW.currency OR OLD.amountMinor IS NOT NEW.amountMinor) BEGIN
INSERT INTO payeeMovement
  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO payeeMovement
  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT t.date AS day, t.id AS transactionId, t.payeeId AS payeeId, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Sums categorised entries that were stored before this transaction, using the day, id and payee
  // of the new row. Entries in one currency fall on one key, so the first inserts the row and the
  // others add to it. Without such entries nothing is written, and the entry insert trigger does
  // the work as they arrive.
  db.exec(R"sql(CREATE TRIGGER payeeMovement_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO payeeMovement
  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Subtracts the remaining entries one after another from the transaction's rows. A currency with
  // three entries goes from entries 3 through 2 and 1 to 0, where the row is deleted, so the
  // transaction leaves no rows of kind 0. Entries that were counted under kind 1 lower that count
  // instead, since the same checks on the same values send them there again.
  db.exec(R"sql(CREATE TRIGGER payeeMovement_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
INSERT INTO payeeMovement
  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // The order of the two statements matters when the payee changes. The first must take back all
  // entries so that the row reaches entries 0 and is deleted; the second then inserts it with the
  // new payee. With the add first, a row of two entries would go from 2 to 4 and back to 2, never
  // be deleted, and keep the old payee. payeeId is therefore among the watched columns, which it
  // is not for the category and account totals. Soft deletion runs the first statement alone in
  // effect, and restoring the second.
  db.exec(R"sql(CREATE TRIGGER payeeMovement_transactionUpdate
AFTER UPDATE OF id, date, payeeId, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id
    OR OLD.payeeId IS NOT NEW.payeeId)) BEGIN
INSERT INTO payeeMovement
  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN -1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN -1 * abs(r.amount) ELSE 0 END,
  -1
FROM (SELECT OLD.date AS day, OLD.id AS transactionId, OLD.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO payeeMovement
  (kind, day, transactionId, currency, payeeId, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 0 THEN r.day ELSE '' END,
  CASE k.kind WHEN 0 THEN r.transactionId ELSE '' END,
  CASE k.kind WHEN 0 THEN r.currency ELSE '' END,
  CASE k.kind WHEN 0 THEN r.payeeId END,
  CASE k.kind WHEN 0 THEN 1 * r.amount ELSE 0 END,
  CASE k.kind WHEN 0 THEN 1 * abs(r.amount) ELSE 0 END,
  1
FROM (SELECT NEW.date AS day, NEW.id AS transactionId, NEW.payeeId AS payeeId, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 1) AS k
  ON (k.kind = 1) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND typeof(r.transactionId) = 'text' AND typeof(r.payeeId) IN ('text', 'null')), 0)
WHERE 1
ON CONFLICT (kind, day, transactionId, currency) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
}

// The kept movements of one currency by their totals, so that the largest
// or smallest of a period are an index walk.
void v065_payeeMovementTotals(Connection& db) {
  // With kind and currency fixed, the index lists rows by total, so the lowest and the highest
  // totals are at its two ends and can be read from either side without a sort. day comes after
  // total, so it does not narrow the walk, but rows outside the period can be skipped from the
  // index itself. SQLite adds the missing key columns to an index on a WITHOUT ROWID table, so
  // transactionId is there too, while payeeId needs a lookup in the table. The table from v055
  // must exist first.
  db.exec("CREATE INDEX idx_payeeMovement_total ON payeeMovement(kind, currency, total, day)");
}

}  // namespace coffer::schema
// clang-format on
