// The kept taxable totals: taxMonthTotal (db/kept/kept_totals.h).
// Each migration's statements are the text it shipped with, kept as it
// stands: later code never changes what an old migration makes. The kept
// tables' current statements are in db/kept/.
// clang-format off
#include "db/schema/schema.h"

namespace coffer::schema {

// The categorised entries of live transactions summed per month of their
// tax date (the invoice date, else the day), category, currency and the
// transaction's VAT rate (-1 for none), as the tax year reads them; an
// entry not in stored form (its tax date, ids, currency, amount or rate)
// counts in the doubt group (kind 2) instead. A transaction's entries are
// taken back before it is deleted: they may go by the cascade before any
// trigger after the deletion runs.
void v066_taxMonthTotals(Connection& db) {
  // total and magnitude have no declared type, so SQLite stores each sum exactly as the arithmetic
  // left it. An integer sum that overflows turns into a real and stays real, where INTEGER
  // affinity could turn a later, smaller value back into an integer and hide the lost digits.
  // magnitude adds up the absolute amounts, so it is never below the size of total and overflows
  // no later than total does. The doubt group is a single row keyed (2, '', '', '', 0) with both
  // sums 0, so only its entries count says anything.
  db.exec(R"sql(CREATE TABLE taxMonthTotal (
  kind INTEGER NOT NULL,
  month TEXT NOT NULL,
  categoryId TEXT NOT NULL,
  currency TEXT NOT NULL,
  vat INTEGER NOT NULL,
  total NOT NULL,
  magnitude NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (kind, month, categoryId, currency, vat)
) WITHOUT ROWID;)sql");
  // The upserts below take an entry back by adding -1 to entries, and this trigger drops the
  // group's row once none are left. The test is on entries and not on total, since amounts of 500
  // and -500 give total 0 while entries is 2 and the row must stay. Dropping the row also clears a
  // sum that had turned real, so the group's next entry starts again from an integer.
  db.exec(R"sql(CREATE TRIGGER taxMonthTotal_emptied AFTER UPDATE OF entries ON taxMonthTotal
WHEN NEW.entries = 0 BEGIN
DELETE FROM taxMonthTotal WHERE kind = NEW.kind AND month = NEW.month
  AND categoryId = NEW.categoryId AND currency = NEW.currency AND vat = NEW.vat;
END;)sql");
  // Fills the table from the rows already there, before the triggers keep it up to date. The join
  // to k gives every entry exactly one kind: a passing test makes NOT 1 = 0, which matches kind 0,
  // and a failing one matches kind 2. The coalesce matters because a NULL test would match neither
  // kind and the entry would vanish from both. WHERE 1 filters nothing, but without it SQLite's
  // parser would take the ON of ON CONFLICT for part of the join. An invoice date of 2024-03-31 on
  // a day of 2024-04-02 counts in month 2024-03.
  db.exec(R"sql(INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT coalesce(t.invoiceDate, t.date) AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount, t.vatRate AS vat FROM ledgerTransaction AS t JOIN entry AS e ON e.transactionId = t.id WHERE t.deletedAt IS NULL AND e.categoryId IS NOT NULL ORDER BY e.rowid) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;)sql");
  // The day and VAT rate come from the owning transaction, so an entry whose transaction is absent
  // or has deletedAt set selects no row and adds nothing. The first entry of a group inserts its
  // row and later ones add to it: -1250 and then 300 leave total -950, magnitude 1550 and entries
  // 2. In the test, date(day, '+0 days') IS day turns away days the calendar lacks, as 2023-02-30
  // comes back as 2023-03-02. The lower bound on amount leaves out the smallest 64-bit integer, on
  // which abs() raises an error; the CASE gives such an entry 0 instead.
  db.exec(R"sql(CREATE TRIGGER taxMonthTotal_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NOT NULL BEGIN
INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT coalesce(t.invoiceDate, t.date) AS day, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount, t.vatRate AS vat FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Mirrors the insert with -1 as the factor, so the entry must be sorted into the same group that
  // it was added to. That holds only while the test and the key expressions are identical in every
  // trigger and in the first fill; a change to one alone would subtract from a different group.
  // When the entry goes because its transaction was deleted, the lookup no longer finds that
  // transaction and nothing is subtracted, which is right because taxMonthTotal_transactionDelete
  // has already done it.
  db.exec(R"sql(CREATE TRIGGER taxMonthTotal_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NOT NULL BEGIN
INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * abs(r.amount) END,
  -1
FROM (SELECT coalesce(t.invoiceDate, t.date) AS day, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount, t.vatRate AS vat FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Takes the old values back first and then adds the new ones, each through its own
  // transactionId, so moving an entry between transactions also moves it between their months and
  // rates. Either half may select nothing: setting a category where there was none only adds, and
  // clearing one only takes back. IS NOT compares NULLs as plain values, so a change from or to
  // NULL is noticed. Changing a group's only entry from 500 to 700 brings entries to 0, which
  // drops the row, and the second statement inserts it anew with 700.
  db.exec(R"sql(CREATE TRIGGER taxMonthTotal_entryUpdate
AFTER UPDATE OF transactionId, categoryId, currency, amountMinor ON entry
WHEN (OLD.categoryId IS NOT NULL OR NEW.categoryId IS NOT NULL)
  AND (OLD.transactionId IS NOT NEW.transactionId OR OLD.categoryId IS NOT NEW.categoryId
  OR OLD.currency IS NOT NEW.currency OR OLD.amountMinor IS NOT NEW.amountMinor) BEGIN
INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * abs(r.amount) END,
  -1
FROM (SELECT coalesce(t.invoiceDate, t.date) AS day, OLD.categoryId AS categoryId, OLD.currency AS currency, OLD.amountMinor AS amount, t.vatRate AS vat FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND OLD.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT coalesce(t.invoiceDate, t.date) AS day, NEW.categoryId AS categoryId, NEW.currency AS currency, NEW.amountMinor AS amount, t.vatRate AS vat FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.categoryId IS NOT NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Counts entries that were stored before their transaction. taxMonthTotal_entryInsert found no
  // transaction for them and added nothing, so each is still counted just once. With no such
  // entries the SELECT is empty and the table is untouched. The day and rate are read from NEW,
  // not looked up. A transaction inserted with deletedAt already set is skipped, and its entries
  // come in through the update trigger if deletedAt is later cleared.
  db.exec(R"sql(CREATE TRIGGER taxMonthTotal_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT coalesce(NEW.invoiceDate, NEW.date) AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount, NEW.vatRate AS vat FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Here the entries still exist, so each one is subtracted from its own group; a transaction with
  // entries in two categories lowers two rows. A transaction whose deletedAt is set is skipped,
  // because its entries left the totals when the mark was set, and subtracting again would count
  // them twice.
  db.exec(R"sql(CREATE TRIGGER taxMonthTotal_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * abs(r.amount) END,
  -1
FROM (SELECT coalesce(OLD.invoiceDate, OLD.date) AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount, OLD.vatRate AS vat FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
  // Handles the marking and unmarking of a deletion as well as changes of date, rate or id.
  // Setting deletedAt leaves only the first statement with rows, clearing it only the second, and
  // changing one deletion mark for another does not fire at all. For a live transaction both run:
  // a vatRate going from NULL to 1900 moves every categorised entry in stored form from its vat -1
  // group to the 1900 group. A new date under an unchanged invoice date subtracts and adds in the
  // same group, so the sums end as they were.
  db.exec(R"sql(CREATE TRIGGER taxMonthTotal_transactionUpdate
AFTER UPDATE OF id, date, invoiceDate, vatRate, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.invoiceDate IS NOT NEW.invoiceDate
  OR OLD.vatRate IS NOT NEW.vatRate OR OLD.id IS NOT NEW.id)) BEGIN
INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE -1 * abs(r.amount) END,
  -1
FROM (SELECT coalesce(OLD.invoiceDate, OLD.date) AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount, OLD.vatRate AS vat FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL AND OLD.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
INSERT INTO taxMonthTotal (kind, month, categoryId, currency, vat, total, magnitude, entries)
SELECT k.kind, CASE k.kind WHEN 2 THEN '' ELSE substr(r.day, 1, 7) END,
  CASE k.kind WHEN 2 THEN '' ELSE r.categoryId END,
  CASE k.kind WHEN 2 THEN '' ELSE r.currency END,
  CASE k.kind WHEN 2 THEN 0 ELSE coalesce(r.vat, -1) END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * r.amount END,
  CASE k.kind WHEN 2 THEN 0 ELSE 1 * abs(r.amount) END,
  1
FROM (SELECT coalesce(NEW.invoiceDate, NEW.date) AS day, e.categoryId AS categoryId, e.currency AS currency, e.amountMinor AS amount, NEW.vatRate AS vat FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL AND NEW.deletedAt IS NULL) AS r
JOIN (SELECT 0 AS kind UNION ALL SELECT 2) AS k
  ON (k.kind = 2) = NOT coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.categoryId) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.amount) = 'integer' AND r.amount >= -9223372036854775807 AND (r.vat IS NULL OR (typeof(r.vat) = 'integer' AND r.vat >= 0))), 0)
WHERE 1
ON CONFLICT (kind, month, categoryId, currency, vat) DO UPDATE SET
  total = total + excluded.total, magnitude = magnitude + excluded.magnitude,
  entries = entries + excluded.entries;
END;)sql");
}

}  // namespace coffer::schema
// clang-format on
