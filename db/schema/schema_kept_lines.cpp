// The kept tables of transactions and receipt lines: uncategorizedTransaction,
// productLineTotal and productLineDay (db/kept/kept_totals.h).
// Each migration's statements are the text it shipped with, kept as it
// stands: later code never changes what an old migration makes. The kept
// tables' current statements are in db/kept/.
// clang-format off
#include <string>
#include <vector>

#include "db/schema/schema.h"

namespace coffer::schema {

// The live transactions of one account with no categorised entry, kept
// exact by triggers that work a touched transaction's row out again.
void v056_uncategorizedTransactions(Connection& db) {
  // A row's presence is the whole fact here: a transaction id is listed when the transaction is
  // live, has at least one entry without a category, has no entry with one, and its entries name
  // fewer than two different accounts. WITHOUT ROWID keeps the rows in the primary key's own tree,
  // so no second index is needed. Since an id can be listed once, the triggers that insert remove
  // the id before working it out again. The same four tests are repeated in the fill and in those
  // triggers, and the copies must agree.
  db.exec(R"sql(CREATE TABLE uncategorizedTransaction (
  transactionId TEXT NOT NULL PRIMARY KEY
) WITHOUT ROWID;)sql");
  // Fills the table from what is already stored, before the triggers that keep it exist. The
  // EXISTS test is needed beside the NOT EXISTS one, since a transaction with no entries at all
  // would pass the latter. COUNT(DISTINCT) skips nulls and counts an account once. For example,
  // two entries without a category on account A give a count of 1 and the transaction is listed;
  // the same two on accounts A and B give 2 and it is not; one entry with a category keeps it out
  // whatever the others hold.
  db.exec(R"sql(INSERT INTO uncategorizedTransaction (transactionId)
SELECT t.id FROM ledgerTransaction AS t WHERE t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT NULL)
  AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)
  AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2)sql");
  // Entries can be stored before their transaction, so a new live transaction is tested against
  // whatever entries already carry its id. With none, the EXISTS test fails and nothing is listed;
  // the entry triggers then list it when an entry arrives. The DELETE comes first so that a row
  // left under the same id cannot collide with the INSERT on the primary key. A transaction that
  // is inserted already deleted is skipped by the WHEN clause, since it could not pass the live
  // test in the SELECT either.
  db.exec(R"sql(CREATE TRIGGER uncategorizedTransaction_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
DELETE FROM uncategorizedTransaction WHERE transactionId = NEW.id;
INSERT INTO uncategorizedTransaction (transactionId)
SELECT t.id FROM ledgerTransaction AS t WHERE t.id = NEW.id AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT NULL)
  AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)
  AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2;
END;)sql");
  // UPDATE OF fires whenever a listed column is named in the SET, even when its value stays the
  // same, so the WHEN clause checks for a real change. It compares whether deletedAt is null, not
  // its value: moving from one deletion time to another does no work. Both ids are worked out
  // again because a changed id leaves a row under the old one and needs one under the new. When
  // the id is unchanged the second pair repeats the first, and its DELETE is what stops a primary
  // key collision.
  db.exec(R"sql(CREATE TRIGGER uncategorizedTransaction_transactionUpdate AFTER UPDATE OF id, deletedAt ON ledgerTransaction
WHEN OLD.id IS NOT NEW.id OR (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL) BEGIN
DELETE FROM uncategorizedTransaction WHERE transactionId = OLD.id;
INSERT INTO uncategorizedTransaction (transactionId)
SELECT t.id FROM ledgerTransaction AS t WHERE t.id = OLD.id AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT NULL)
  AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)
  AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2;
DELETE FROM uncategorizedTransaction WHERE transactionId = NEW.id;
INSERT INTO uncategorizedTransaction (transactionId)
SELECT t.id FROM ledgerTransaction AS t WHERE t.id = NEW.id AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT NULL)
  AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)
  AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2;
END;)sql");
  // There is nothing to work out again once the transaction has gone, so the row is simply
  // removed. No test for a live transaction is needed, because removing an id that is not listed
  // does nothing. The order against the entries does not matter either: if they are deleted after
  // the transaction, the entry delete trigger looks for the transaction in ledgerTransaction,
  // finds none and inserts nothing; if they go first, that trigger has already brought the row up
  // to date and this one clears what is left.
  db.exec(R"sql(CREATE TRIGGER uncategorizedTransaction_transactionDelete AFTER DELETE ON ledgerTransaction BEGIN
DELETE FROM uncategorizedTransaction WHERE transactionId = OLD.id;
END;)sql");
  // One new entry can put its transaction on the list or take it off, so the row is worked out
  // again from all the entries instead of being adjusted. Take a live transaction T with no
  // entries: an entry on account A without a category lists T; a second one on account B, also
  // without a category, makes two accounts and removes it; so would a second one on A that has a
  // category. If T is not stored yet the SELECT finds nothing, and the transaction insert trigger
  // does the test later.
  db.exec(R"sql(CREATE TRIGGER uncategorizedTransaction_entryInsert AFTER INSERT ON entry BEGIN
DELETE FROM uncategorizedTransaction WHERE transactionId = NEW.transactionId;
INSERT INTO uncategorizedTransaction (transactionId)
SELECT t.id FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT NULL)
  AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)
  AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2;
END;)sql");
  // The three listed columns are the entry values that the membership test reads, so a change to
  // other columns of an entry costs nothing here. A test that starts to read another column would
  // need it in both the OF list and the WHEN clause. IS NOT treats null as a value, so setting or
  // clearing a category counts as a change. An entry that moves from T1 to T2 can alter both: if
  // it was T1's one categorised entry, T1 may become listed while T2 drops off, hence the two
  // passes.
  db.exec(R"sql(CREATE TRIGGER uncategorizedTransaction_entryUpdate AFTER UPDATE OF transactionId, accountId, categoryId ON entry
WHEN OLD.transactionId IS NOT NEW.transactionId OR OLD.accountId IS NOT NEW.accountId
  OR OLD.categoryId IS NOT NEW.categoryId BEGIN
DELETE FROM uncategorizedTransaction WHERE transactionId = OLD.transactionId;
INSERT INTO uncategorizedTransaction (transactionId)
SELECT t.id FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT NULL)
  AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)
  AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2;
DELETE FROM uncategorizedTransaction WHERE transactionId = NEW.transactionId;
INSERT INTO uncategorizedTransaction (transactionId)
SELECT t.id FROM ledgerTransaction AS t WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT NULL)
  AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)
  AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2;
END;)sql");
  // Taking an entry away can list a transaction as well as unlist it. With one categorised and one
  // uncategorised entry on account A, deleting the categorised one leaves a transaction that
  // passes all the tests, so it is inserted; deleting the other then leaves no entries, the EXISTS
  // test fails and the row goes. The trigger runs AFTER the delete, so the subqueries no longer
  // see the removed entry. When the transaction itself has already gone, the SELECT returns no row
  // and the id stays out.
  db.exec(R"sql(CREATE TRIGGER uncategorizedTransaction_entryDelete AFTER DELETE ON entry BEGIN
DELETE FROM uncategorizedTransaction WHERE transactionId = OLD.transactionId;
INSERT INTO uncategorizedTransaction (transactionId)
SELECT t.id FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT NULL)
  AND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)
  AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2;
END;)sql");
}

// The product lines of live transactions summed per product, currency and
// measured unit, with each group's ends and lead, kept by triggers.
void v058_productLineTotals(Connection& db) {
  // Each row is one group of lines. Kind 0 holds sound lines with a product, per currency and
  // unit; kind 1 counts a product's lines that fail the checks; kind 2 counts sound lines with a
  // null product, per currency; kind 3 counts the rest. Kinds 1 to 3 fill no sums or ends. First
  // and last go by day and id, lead by day, transaction, sort order and id. In stale, bit 1 marks
  // first, 2 last and 4 lead as describing a line that has left the group.
  db.exec(R"sql(CREATE TABLE productLineTotal (
  kind INTEGER NOT NULL,
  key TEXT NOT NULL,
  currency TEXT NOT NULL,
  unit INTEGER NOT NULL,
  lines INTEGER NOT NULL,
  quantity, amount, quantityMagnitude, amountMagnitude,
  firstDay, firstId, firstAmount, firstQuantity, firstUnit,
  lastDay, lastId, lastAmount, lastQuantity, lastUnit,
  leadDay, leadTransaction, leadSortOrder, leadId,
  stale INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (kind, key, currency, unit)
) WITHOUT ROWID;)sql");
  // A partial index holds just the rows whose stale is not 0, so the groups whose ends need
  // looking up again can be found without reading the whole table. SQLite uses it when the query's
  // own WHERE implies stale != 0. A row enters when a line that is its first, last or lead is
  // removed, and leaves when a new line takes over each marked end, when the group empties and is
  // deleted, or when a transaction trigger rebuilds it, because a rebuilt row takes the default 0.
  db.exec(R"sql(CREATE INDEX productLineTotal_stale ON productLineTotal(stale) WHERE stale != 0;)sql");
  // Works from the inside out: r joins lines to live transactions, c adds the soundness test and
  // the unit, k names the group, and the row numbers mark each group's ends; MAX then picks the
  // value from the one row numbered 1. total() adds as floating point, exact below 2^53, so a sum
  // is stored only while its magnitudes stay under that. A line stays under 2^40, so it takes more
  // than 8192 lines to get there. For units, 1500 with a null unit gives 2, 1500 'unit' gives 3,
  // 2000 'unit' gives 0.
  db.exec(R"sql(INSERT INTO productLineTotal (kind, key, currency, unit, lines, quantity, amount,
  quantityMagnitude, amountMagnitude, firstDay, firstId, firstAmount, firstQuantity,
  firstUnit, lastDay, lastId, lastAmount, lastQuantity, lastUnit, leadDay,
  leadTransaction, leadSortOrder, leadId)
SELECT kind, key, gcurrency, gunit, COUNT(*), CASE WHEN kind = 0 AND total(abs(q)) < 9007199254740992.0 THEN CAST(total(q) AS INTEGER) END, CASE WHEN kind = 0 AND total(abs(amount)) < 9007199254740992.0 THEN CAST(total(amount) AS INTEGER) END,
  CASE WHEN kind = 0 AND total(abs(q)) < 9007199254740992.0 THEN CAST(total(abs(q)) AS INTEGER) END, CASE WHEN kind = 0 AND total(abs(amount)) < 9007199254740992.0 THEN CAST(total(abs(amount)) AS INTEGER) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN id END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN amount END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN q END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN qu END) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN id END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN amount END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN q END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN qu END) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN tid END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN so END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN id END) END
FROM (SELECT k.*, row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day, id) AS up,
  row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day DESC, id DESC) AS down,
  row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day, tid, so, id) AS lead
FROM (SELECT c.*, CASE WHEN c.ok THEN 0 ELSE 1 END AS kind,
  CASE WHEN c.ok THEN c.currency ELSE '' END AS gcurrency,
  CASE WHEN c.ok THEN c.mu ELSE 0 END AS gunit
FROM (SELECT r.*, coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.q) = 'integer' AND r.q > 0 AND r.q < 1099511627776 AND typeof(r.amount) = 'integer' AND r.amount > -1099511627776 AND r.amount < 1099511627776 AND typeof(r.qu) IN ('null', 'text') AND typeof(r.so) = 'integer'), 0) AS ok, CASE WHEN r.qu IS 'litre' THEN 1 WHEN r.qu IS 'kilogram' THEN 2 WHEN r.q % 1000 != 0 THEN (CASE WHEN r.qu IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END AS mu
FROM (SELECT l.productId AS key, t.date AS day, l.id AS id, l.transactionId AS tid, l.productId AS pid, l.sortOrder AS so, l.currency AS currency, l.lineTotalMinor AS amount, l.quantityMilli AS q, l.quantityUnit AS qu
FROM receiptLineItem AS l CROSS JOIN ledgerTransaction AS t ON t.id = l.transactionId
WHERE l.kind = 'product' AND typeof(l.transactionId) = 'text' AND t.deletedAt IS NULL AND typeof(l.productId) = 'text') AS r) AS c) AS k)
GROUP BY kind, key, gcurrency, gunit;)sql");
  // Lines without a text product go into groups that all share one key and unit 0, and hold a
  // count and nothing else. A line is of kind 2 when its product is null and its other values are
  // sound, and is then grouped by currency; otherwise it is of kind 3, where currency does not
  // split the count. GROUP BY 1, 3 names result columns, here the kind and the currency. Three
  // sound EUR lines with a null product and one more with quantity 0 give a kind 2 row of 3 and a
  // kind 3 row of 1.
  db.exec(R"sql(INSERT INTO productLineTotal (kind, key, currency, unit, lines)
SELECT CASE WHEN ok THEN 2 ELSE 3 END, '', CASE WHEN ok THEN currency ELSE '' END, 0,
  COUNT(*)
FROM (SELECT r.currency AS currency, coalesce((typeof(r.pid) = 'null' AND typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.q) = 'integer' AND r.q > 0 AND r.q < 1099511627776 AND typeof(r.amount) = 'integer' AND r.amount > -1099511627776 AND r.amount < 1099511627776 AND typeof(r.qu) IN ('null', 'text') AND typeof(r.so) = 'integer'), 0) AS ok FROM (SELECT '' AS key, t.date AS day, l.id AS id, l.transactionId AS tid, l.productId AS pid, l.sortOrder AS so, l.currency AS currency, l.lineTotalMinor AS amount, l.quantityMilli AS q, l.quantityUnit AS qu
FROM receiptLineItem AS l CROSS JOIN ledgerTransaction AS t ON t.id = l.transactionId
WHERE l.kind = 'product' AND typeof(l.transactionId) = 'text' AND t.deletedAt IS NULL AND typeof(l.productId) != 'text') AS r)
GROUP BY 1, 3;)sql");
  // Builds a group of one line and merges it into the stored row. A sum that would reach 2^53
  // becomes null and stays null, as null plus anything is null, until a rebuild. The new line
  // takes an end when it sorts beyond the stored one. A stale end still bounds the remaining
  // lines, so a newcomer at or beyond it is certainly the new end and clears the bit; one inside
  // it proves nothing and the bit stays. All SET expressions read the old row, so the repeated
  // tests agree. WHERE true keeps ON CONFLICT from parsing as a join's ON.
  db.exec(R"sql(CREATE TRIGGER productLineTotal_lineInsert AFTER INSERT ON receiptLineItem WHEN NEW.kind = 'product' AND typeof(NEW.productId) = 'text' BEGIN
INSERT INTO productLineTotal (kind, key, currency, unit, lines, quantity, amount,
  quantityMagnitude, amountMagnitude, firstDay, firstId, firstAmount, firstQuantity,
  firstUnit, lastDay, lastId, lastAmount, lastQuantity, lastUnit, leadDay,
  leadTransaction, leadSortOrder, leadId)
SELECT CASE WHEN r.ok THEN 0 ELSE 1 END, NEW.productId, CASE WHEN r.ok THEN NEW.currency ELSE '' END,
  CASE WHEN r.ok THEN CASE WHEN NEW.quantityUnit IS 'litre' THEN 1 WHEN NEW.quantityUnit IS 'kilogram' THEN 2 WHEN NEW.quantityMilli % 1000 != 0 THEN (CASE WHEN NEW.quantityUnit IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END ELSE 0 END, 1, CASE WHEN r.ok THEN NEW.quantityMilli END, CASE WHEN r.ok THEN NEW.lineTotalMinor END, CASE WHEN r.ok THEN NEW.quantityMilli END, CASE WHEN r.ok THEN abs(NEW.lineTotalMinor) END,
  CASE WHEN r.ok THEN r.day END, CASE WHEN r.ok THEN NEW.id END, CASE WHEN r.ok THEN NEW.lineTotalMinor END, CASE WHEN r.ok THEN NEW.quantityMilli END, CASE WHEN r.ok THEN NEW.quantityUnit END,
  CASE WHEN r.ok THEN r.day END, CASE WHEN r.ok THEN NEW.id END, CASE WHEN r.ok THEN NEW.lineTotalMinor END, CASE WHEN r.ok THEN NEW.quantityMilli END, CASE WHEN r.ok THEN NEW.quantityUnit END,
  CASE WHEN r.ok THEN r.day END, CASE WHEN r.ok THEN NEW.transactionId END, CASE WHEN r.ok THEN NEW.sortOrder END, CASE WHEN r.ok THEN NEW.id END
FROM (SELECT t.date AS day, coalesce((typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(NEW.id) = 'text' AND typeof(NEW.currency) = 'text' AND typeof(NEW.quantityMilli) = 'integer' AND NEW.quantityMilli > 0 AND NEW.quantityMilli < 1099511627776 AND typeof(NEW.lineTotalMinor) = 'integer' AND NEW.lineTotalMinor > -1099511627776 AND NEW.lineTotalMinor < 1099511627776 AND typeof(NEW.quantityUnit) IN ('null', 'text') AND typeof(NEW.sortOrder) = 'integer'), 0) AS ok FROM ledgerTransaction AS t INDEXED BY idx_transaction_state WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND typeof(NEW.transactionId) = 'text' AND NEW.kind = 'product' AND typeof(NEW.productId) = 'text') AS r WHERE true
ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines,
  quantity = CASE WHEN quantityMagnitude + excluded.quantityMagnitude < 9007199254740992 THEN quantity + excluded.quantity END,
  amount = CASE WHEN amountMagnitude + excluded.amountMagnitude < 9007199254740992 THEN amount + excluded.amount END,
  quantityMagnitude = CASE WHEN quantityMagnitude + excluded.quantityMagnitude < 9007199254740992 THEN quantityMagnitude + excluded.quantityMagnitude END,
  amountMagnitude = CASE WHEN amountMagnitude + excluded.amountMagnitude < 9007199254740992 THEN amountMagnitude + excluded.amountMagnitude END,
  firstDay = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstDay ELSE firstDay END,
  firstId = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstId ELSE firstId END,
  firstAmount = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstAmount ELSE firstAmount END,
  firstQuantity = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstQuantity ELSE firstQuantity END,
  firstUnit = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstUnit ELSE firstUnit END,
  lastDay = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastDay ELSE lastDay END,
  lastId = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastId ELSE lastId END,
  lastAmount = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastAmount ELSE lastAmount END,
  lastQuantity = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastQuantity ELSE lastQuantity END,
  lastUnit = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastUnit ELSE lastUnit END,
  leadDay = CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN excluded.leadDay ELSE leadDay END,
  leadTransaction = CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN excluded.leadTransaction ELSE leadTransaction END,
  leadSortOrder = CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN excluded.leadSortOrder ELSE leadSortOrder END,
  leadId = CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN excluded.leadId ELSE leadId END,
  stale = stale & ~(CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN 1 ELSE 0 END | CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN 2 ELSE 0 END | CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN 4 ELSE 0 END);
END;)sql");
  // Takes the inserts that the trigger above leaves: the two WHEN clauses split product lines on
  // whether productId is text, so a line is counted by one of them. The long check appears twice
  // because both the kind and the currency depend on it. A line whose transaction is deleted or
  // not stored yet produces no row and is not counted; the transaction triggers add it when the
  // transaction arrives or is restored. INDEXED BY makes SQLite fail the statement when
  // idx_transaction_state cannot be used, so these triggers depend on that index existing.
  db.exec(R"sql(CREATE TRIGGER productLineTotal_lineInsertUnnamed AFTER INSERT ON receiptLineItem WHEN NEW.kind = 'product' AND typeof(NEW.productId) != 'text' BEGIN
INSERT INTO productLineTotal (kind, key, currency, unit, lines)
SELECT *, 1 FROM (SELECT CASE WHEN coalesce((typeof(NEW.productId) = 'null' AND typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(NEW.id) = 'text' AND typeof(NEW.currency) = 'text' AND typeof(NEW.quantityMilli) = 'integer' AND NEW.quantityMilli > 0 AND NEW.quantityMilli < 1099511627776 AND typeof(NEW.lineTotalMinor) = 'integer' AND NEW.lineTotalMinor > -1099511627776 AND NEW.lineTotalMinor < 1099511627776 AND typeof(NEW.quantityUnit) IN ('null', 'text') AND typeof(NEW.sortOrder) = 'integer'), 0) THEN 2 ELSE 3 END, '', CASE WHEN coalesce((typeof(NEW.productId) = 'null' AND typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(NEW.id) = 'text' AND typeof(NEW.currency) = 'text' AND typeof(NEW.quantityMilli) = 'integer' AND NEW.quantityMilli > 0 AND NEW.quantityMilli < 1099511627776 AND typeof(NEW.lineTotalMinor) = 'integer' AND NEW.lineTotalMinor > -1099511627776 AND NEW.lineTotalMinor < 1099511627776 AND typeof(NEW.quantityUnit) IN ('null', 'text') AND typeof(NEW.sortOrder) = 'integer'), 0) THEN NEW.currency ELSE '' END, 0 FROM ledgerTransaction AS t INDEXED BY idx_transaction_state WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND typeof(NEW.transactionId) = 'text' AND NEW.kind = 'product' AND typeof(NEW.productId) != 'text') WHERE true
ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + 1;
END;)sql");
  // Finds the line's group from its old values and its transaction's date, and takes its share
  // out. If the transaction has gone or is deleted, the subquery gives nulls, which match no row,
  // so the share is not taken twice. Sums can be subtracted but ends cannot, so the departed
  // line's values stay as a bound and its bits are set: a line that was both first and lead adds 1
  // and 4, giving stale 5. With 3 lines and quantity 5000, removing one of 2000 leaves 2 and 3000.
  // A group that reaches 0 lines is deleted.
  db.exec(R"sql(CREATE TRIGGER productLineTotal_lineDelete AFTER DELETE ON receiptLineItem WHEN OLD.kind = 'product' AND typeof(OLD.productId) = 'text' BEGIN
UPDATE productLineTotal SET lines = lines - 1,
  quantity = CASE WHEN kind = 0 THEN quantity - OLD.quantityMilli END,
  amount = CASE WHEN kind = 0 THEN amount - OLD.lineTotalMinor END,
  quantityMagnitude = CASE WHEN kind = 0 THEN quantityMagnitude - OLD.quantityMilli END,
  amountMagnitude = CASE WHEN kind = 0 THEN amountMagnitude - abs(OLD.lineTotalMinor) END,
  stale = CASE WHEN kind = 0 THEN stale | CASE WHEN firstId IS OLD.id THEN 1 ELSE 0 END
    | CASE WHEN lastId IS OLD.id THEN 2 ELSE 0 END
    | CASE WHEN leadId IS OLD.id THEN 4 ELSE 0 END ELSE stale END
WHERE (kind, key, currency, unit) = (SELECT CASE WHEN coalesce((typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN 0 ELSE 1 END, OLD.productId, CASE WHEN coalesce((typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN OLD.currency ELSE '' END, CASE WHEN coalesce((typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN CASE WHEN OLD.quantityUnit IS 'litre' THEN 1 WHEN OLD.quantityUnit IS 'kilogram' THEN 2 WHEN OLD.quantityMilli % 1000 != 0 THEN (CASE WHEN OLD.quantityUnit IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END ELSE 0 END FROM ledgerTransaction AS t INDEXED BY idx_transaction_state WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND typeof(OLD.transactionId) = 'text' AND OLD.kind = 'product' AND typeof(OLD.productId) = 'text');
DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key = OLD.productId AND lines <= 0;
END;)sql");
  // Mirrors the insert of a line without a text product: the same check on the old values must
  // pick the same kind and currency as when the line was counted, or the wrong group would lose
  // one. For that reason the check here and the one in the insert trigger have to be changed
  // together. There are no sums or ends to mend in kinds 2 and 3, so one subtraction is enough.
  // The DELETE names these two kinds because kinds 0 and 1 use the same key column for product
  // ids.
  db.exec(R"sql(CREATE TRIGGER productLineTotal_lineDeleteUnnamed AFTER DELETE ON receiptLineItem WHEN OLD.kind = 'product' AND typeof(OLD.productId) != 'text' BEGIN
UPDATE productLineTotal SET lines = lines - 1 WHERE (kind, key, currency, unit) = (SELECT CASE WHEN coalesce((typeof(OLD.productId) = 'null' AND typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN 2 ELSE 3 END, '', CASE WHEN coalesce((typeof(OLD.productId) = 'null' AND typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN OLD.currency ELSE '' END, 0 FROM ledgerTransaction AS t INDEXED BY idx_transaction_state WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND typeof(OLD.transactionId) = 'text' AND OLD.kind = 'product' AND typeof(OLD.productId) != 'text');
DELETE FROM productLineTotal WHERE kind IN (2, 3) AND key = '' AND lines <= 0;
END;)sql");
  // Takes the old line out and then puts the new one in, so one trigger covers a change of amount,
  // product, transaction or kind. Each half has a version for text products and one for the rest,
  // and its filter lets one act at most. Removal must come first. If a group's first line has its
  // price corrected, removal sets bit 1; the new version has the same day and id, passes the <=
  // test that applies to a stale end, stores the new amount and clears the bit. With < alone the
  // bit would stay set.
  db.exec(R"sql(CREATE TRIGGER productLineTotal_lineUpdate AFTER UPDATE OF id, transactionId, productId, quantityMilli, quantityUnit,
  lineTotalMinor, currency, kind, sortOrder ON receiptLineItem
WHEN (OLD.kind = 'product' OR NEW.kind = 'product') AND (OLD.id IS NOT NEW.id
  OR OLD.transactionId IS NOT NEW.transactionId OR OLD.productId IS NOT NEW.productId
  OR OLD.quantityMilli IS NOT NEW.quantityMilli
  OR OLD.quantityUnit IS NOT NEW.quantityUnit
  OR OLD.lineTotalMinor IS NOT NEW.lineTotalMinor OR OLD.currency IS NOT NEW.currency
  OR OLD.kind IS NOT NEW.kind OR OLD.sortOrder IS NOT NEW.sortOrder) BEGIN
UPDATE productLineTotal SET lines = lines - 1,
  quantity = CASE WHEN kind = 0 THEN quantity - OLD.quantityMilli END,
  amount = CASE WHEN kind = 0 THEN amount - OLD.lineTotalMinor END,
  quantityMagnitude = CASE WHEN kind = 0 THEN quantityMagnitude - OLD.quantityMilli END,
  amountMagnitude = CASE WHEN kind = 0 THEN amountMagnitude - abs(OLD.lineTotalMinor) END,
  stale = CASE WHEN kind = 0 THEN stale | CASE WHEN firstId IS OLD.id THEN 1 ELSE 0 END
    | CASE WHEN lastId IS OLD.id THEN 2 ELSE 0 END
    | CASE WHEN leadId IS OLD.id THEN 4 ELSE 0 END ELSE stale END
WHERE (kind, key, currency, unit) = (SELECT CASE WHEN coalesce((typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN 0 ELSE 1 END, OLD.productId, CASE WHEN coalesce((typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN OLD.currency ELSE '' END, CASE WHEN coalesce((typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN CASE WHEN OLD.quantityUnit IS 'litre' THEN 1 WHEN OLD.quantityUnit IS 'kilogram' THEN 2 WHEN OLD.quantityMilli % 1000 != 0 THEN (CASE WHEN OLD.quantityUnit IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END ELSE 0 END FROM ledgerTransaction AS t INDEXED BY idx_transaction_state WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND typeof(OLD.transactionId) = 'text' AND OLD.kind = 'product' AND typeof(OLD.productId) = 'text');
DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key = OLD.productId AND lines <= 0;
UPDATE productLineTotal SET lines = lines - 1 WHERE (kind, key, currency, unit) = (SELECT CASE WHEN coalesce((typeof(OLD.productId) = 'null' AND typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN 2 ELSE 3 END, '', CASE WHEN coalesce((typeof(OLD.productId) = 'null' AND typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(OLD.id) = 'text' AND typeof(OLD.currency) = 'text' AND typeof(OLD.quantityMilli) = 'integer' AND OLD.quantityMilli > 0 AND OLD.quantityMilli < 1099511627776 AND typeof(OLD.lineTotalMinor) = 'integer' AND OLD.lineTotalMinor > -1099511627776 AND OLD.lineTotalMinor < 1099511627776 AND typeof(OLD.quantityUnit) IN ('null', 'text') AND typeof(OLD.sortOrder) = 'integer'), 0) THEN OLD.currency ELSE '' END, 0 FROM ledgerTransaction AS t INDEXED BY idx_transaction_state WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL AND typeof(OLD.transactionId) = 'text' AND OLD.kind = 'product' AND typeof(OLD.productId) != 'text');
DELETE FROM productLineTotal WHERE kind IN (2, 3) AND key = '' AND lines <= 0;
INSERT INTO productLineTotal (kind, key, currency, unit, lines, quantity, amount,
  quantityMagnitude, amountMagnitude, firstDay, firstId, firstAmount, firstQuantity,
  firstUnit, lastDay, lastId, lastAmount, lastQuantity, lastUnit, leadDay,
  leadTransaction, leadSortOrder, leadId)
SELECT CASE WHEN r.ok THEN 0 ELSE 1 END, NEW.productId, CASE WHEN r.ok THEN NEW.currency ELSE '' END,
  CASE WHEN r.ok THEN CASE WHEN NEW.quantityUnit IS 'litre' THEN 1 WHEN NEW.quantityUnit IS 'kilogram' THEN 2 WHEN NEW.quantityMilli % 1000 != 0 THEN (CASE WHEN NEW.quantityUnit IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END ELSE 0 END, 1, CASE WHEN r.ok THEN NEW.quantityMilli END, CASE WHEN r.ok THEN NEW.lineTotalMinor END, CASE WHEN r.ok THEN NEW.quantityMilli END, CASE WHEN r.ok THEN abs(NEW.lineTotalMinor) END,
  CASE WHEN r.ok THEN r.day END, CASE WHEN r.ok THEN NEW.id END, CASE WHEN r.ok THEN NEW.lineTotalMinor END, CASE WHEN r.ok THEN NEW.quantityMilli END, CASE WHEN r.ok THEN NEW.quantityUnit END,
  CASE WHEN r.ok THEN r.day END, CASE WHEN r.ok THEN NEW.id END, CASE WHEN r.ok THEN NEW.lineTotalMinor END, CASE WHEN r.ok THEN NEW.quantityMilli END, CASE WHEN r.ok THEN NEW.quantityUnit END,
  CASE WHEN r.ok THEN r.day END, CASE WHEN r.ok THEN NEW.transactionId END, CASE WHEN r.ok THEN NEW.sortOrder END, CASE WHEN r.ok THEN NEW.id END
FROM (SELECT t.date AS day, coalesce((typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(NEW.id) = 'text' AND typeof(NEW.currency) = 'text' AND typeof(NEW.quantityMilli) = 'integer' AND NEW.quantityMilli > 0 AND NEW.quantityMilli < 1099511627776 AND typeof(NEW.lineTotalMinor) = 'integer' AND NEW.lineTotalMinor > -1099511627776 AND NEW.lineTotalMinor < 1099511627776 AND typeof(NEW.quantityUnit) IN ('null', 'text') AND typeof(NEW.sortOrder) = 'integer'), 0) AS ok FROM ledgerTransaction AS t INDEXED BY idx_transaction_state WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND typeof(NEW.transactionId) = 'text' AND NEW.kind = 'product' AND typeof(NEW.productId) = 'text') AS r WHERE true
ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines,
  quantity = CASE WHEN quantityMagnitude + excluded.quantityMagnitude < 9007199254740992 THEN quantity + excluded.quantity END,
  amount = CASE WHEN amountMagnitude + excluded.amountMagnitude < 9007199254740992 THEN amount + excluded.amount END,
  quantityMagnitude = CASE WHEN quantityMagnitude + excluded.quantityMagnitude < 9007199254740992 THEN quantityMagnitude + excluded.quantityMagnitude END,
  amountMagnitude = CASE WHEN amountMagnitude + excluded.amountMagnitude < 9007199254740992 THEN amountMagnitude + excluded.amountMagnitude END,
  firstDay = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstDay ELSE firstDay END,
  firstId = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstId ELSE firstId END,
  firstAmount = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstAmount ELSE firstAmount END,
  firstQuantity = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstQuantity ELSE firstQuantity END,
  firstUnit = CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN excluded.firstUnit ELSE firstUnit END,
  lastDay = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastDay ELSE lastDay END,
  lastId = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastId ELSE lastId END,
  lastAmount = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastAmount ELSE lastAmount END,
  lastQuantity = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastQuantity ELSE lastQuantity END,
  lastUnit = CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN excluded.lastUnit ELSE lastUnit END,
  leadDay = CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN excluded.leadDay ELSE leadDay END,
  leadTransaction = CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN excluded.leadTransaction ELSE leadTransaction END,
  leadSortOrder = CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN excluded.leadSortOrder ELSE leadSortOrder END,
  leadId = CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN excluded.leadId ELSE leadId END,
  stale = stale & ~(CASE WHEN CASE WHEN stale & 1 THEN (excluded.firstDay, excluded.firstId) <= (firstDay, firstId) ELSE (excluded.firstDay, excluded.firstId) < (firstDay, firstId) END THEN 1 ELSE 0 END | CASE WHEN CASE WHEN stale & 2 THEN (excluded.lastDay, excluded.lastId) >= (lastDay, lastId) ELSE (excluded.lastDay, excluded.lastId) > (lastDay, lastId) END THEN 2 ELSE 0 END | CASE WHEN CASE WHEN stale & 4 THEN (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) <= (leadDay, leadTransaction, leadSortOrder, leadId) ELSE (excluded.leadDay, excluded.leadTransaction, excluded.leadSortOrder, excluded.leadId) < (leadDay, leadTransaction, leadSortOrder, leadId) END THEN 4 ELSE 0 END);
INSERT INTO productLineTotal (kind, key, currency, unit, lines)
SELECT *, 1 FROM (SELECT CASE WHEN coalesce((typeof(NEW.productId) = 'null' AND typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(NEW.id) = 'text' AND typeof(NEW.currency) = 'text' AND typeof(NEW.quantityMilli) = 'integer' AND NEW.quantityMilli > 0 AND NEW.quantityMilli < 1099511627776 AND typeof(NEW.lineTotalMinor) = 'integer' AND NEW.lineTotalMinor > -1099511627776 AND NEW.lineTotalMinor < 1099511627776 AND typeof(NEW.quantityUnit) IN ('null', 'text') AND typeof(NEW.sortOrder) = 'integer'), 0) THEN 2 ELSE 3 END, '', CASE WHEN coalesce((typeof(NEW.productId) = 'null' AND typeof(t.date) = 'text' AND t.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND t.date >= '0001-01-01' AND date(t.date, '+0 days') IS t.date AND typeof(NEW.id) = 'text' AND typeof(NEW.currency) = 'text' AND typeof(NEW.quantityMilli) = 'integer' AND NEW.quantityMilli > 0 AND NEW.quantityMilli < 1099511627776 AND typeof(NEW.lineTotalMinor) = 'integer' AND NEW.lineTotalMinor > -1099511627776 AND NEW.lineTotalMinor < 1099511627776 AND typeof(NEW.quantityUnit) IN ('null', 'text') AND typeof(NEW.sortOrder) = 'integer'), 0) THEN NEW.currency ELSE '' END, 0 FROM ledgerTransaction AS t INDEXED BY idx_transaction_state WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND typeof(NEW.transactionId) = 'text' AND NEW.kind = 'product' AND typeof(NEW.productId) != 'text') WHERE true
ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + 1;
END;)sql");
  // Matters when lines are stored before their transaction, since nothing counted them then.
  // Groups of each product the lines name are deleted and summed afresh from all live lines, which
  // also clears stale bits and brings back sums that had become null if they now fit. The DELETE
  // has to come first, because this INSERT has no conflict clause. Lines without a product are
  // added to the stored counts instead: their groups can span many transactions, so a rebuild
  // would read far more than this one's lines. A transaction that arrives deleted adds none.
  db.exec(R"sql(CREATE TRIGGER productLineTotal_transactionInsert AFTER INSERT ON ledgerTransaction WHEN EXISTS (SELECT 1 FROM receiptLineItem WHERE transactionId = NEW.id) BEGIN
DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key IN (SELECT productId FROM receiptLineItem WHERE transactionId = NEW.id);
INSERT INTO productLineTotal (kind, key, currency, unit, lines, quantity, amount,
  quantityMagnitude, amountMagnitude, firstDay, firstId, firstAmount, firstQuantity,
  firstUnit, lastDay, lastId, lastAmount, lastQuantity, lastUnit, leadDay,
  leadTransaction, leadSortOrder, leadId)
SELECT kind, key, gcurrency, gunit, COUNT(*), CASE WHEN kind = 0 AND total(abs(q)) < 9007199254740992.0 THEN CAST(total(q) AS INTEGER) END, CASE WHEN kind = 0 AND total(abs(amount)) < 9007199254740992.0 THEN CAST(total(amount) AS INTEGER) END,
  CASE WHEN kind = 0 AND total(abs(q)) < 9007199254740992.0 THEN CAST(total(abs(q)) AS INTEGER) END, CASE WHEN kind = 0 AND total(abs(amount)) < 9007199254740992.0 THEN CAST(total(abs(amount)) AS INTEGER) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN id END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN amount END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN q END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN qu END) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN id END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN amount END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN q END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN qu END) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN tid END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN so END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN id END) END
FROM (SELECT k.*, row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day, id) AS up,
  row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day DESC, id DESC) AS down,
  row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day, tid, so, id) AS lead
FROM (SELECT c.*, CASE WHEN c.ok THEN 0 ELSE 1 END AS kind,
  CASE WHEN c.ok THEN c.currency ELSE '' END AS gcurrency,
  CASE WHEN c.ok THEN c.mu ELSE 0 END AS gunit
FROM (SELECT r.*, coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.q) = 'integer' AND r.q > 0 AND r.q < 1099511627776 AND typeof(r.amount) = 'integer' AND r.amount > -1099511627776 AND r.amount < 1099511627776 AND typeof(r.qu) IN ('null', 'text') AND typeof(r.so) = 'integer'), 0) AS ok, CASE WHEN r.qu IS 'litre' THEN 1 WHEN r.qu IS 'kilogram' THEN 2 WHEN r.q % 1000 != 0 THEN (CASE WHEN r.qu IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END AS mu
FROM (SELECT l.productId AS key, t.date AS day, l.id AS id, l.transactionId AS tid, l.productId AS pid, l.sortOrder AS so, l.currency AS currency, l.lineTotalMinor AS amount, l.quantityMilli AS q, l.quantityUnit AS qu
FROM receiptLineItem AS l INDEXED BY idx_receiptLine_product CROSS JOIN ledgerTransaction AS t ON t.id = l.transactionId
WHERE l.kind = 'product' AND typeof(l.transactionId) = 'text' AND t.deletedAt IS NULL AND typeof(l.productId) = 'text' AND l.productId IN (SELECT productId FROM receiptLineItem WHERE transactionId = NEW.id)) AS r) AS c) AS k)
GROUP BY kind, key, gcurrency, gunit;
INSERT INTO productLineTotal (kind, key, currency, unit, lines)
SELECT kind, '', currency, 0, n FROM (SELECT CASE WHEN ok THEN 2 ELSE 3 END AS kind, CASE WHEN ok THEN currency ELSE '' END
  AS currency, COUNT(*) AS n
FROM (SELECT l.currency AS currency, coalesce((typeof(l.productId) = 'null' AND typeof(NEW.date) = 'text' AND NEW.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND NEW.date >= '0001-01-01' AND date(NEW.date, '+0 days') IS NEW.date AND typeof(l.id) = 'text' AND typeof(l.currency) = 'text' AND typeof(l.quantityMilli) = 'integer' AND l.quantityMilli > 0 AND l.quantityMilli < 1099511627776 AND typeof(l.lineTotalMinor) = 'integer' AND l.lineTotalMinor > -1099511627776 AND l.lineTotalMinor < 1099511627776 AND typeof(l.quantityUnit) IN ('null', 'text') AND typeof(l.sortOrder) = 'integer'), 0) AS ok
  FROM receiptLineItem AS l INDEXED BY idx_receiptLine_transaction
  WHERE l.transactionId = NEW.id AND l.kind = 'product' AND typeof(l.transactionId) = 'text'
    AND typeof(l.productId) != 'text' AND NEW.deletedAt IS NULL)
GROUP BY 1, 2) WHERE true
ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines;
END;)sql");
  // Runs BEFORE the delete so the transaction's lines can still be read for their product ids. The
  // transaction is also still stored, so the rebuild leaves it out itself with transactionId IS
  // NOT OLD.id; without that its lines would be counted again. Lines without a product are
  // subtracted by group: 4 of them in EUR take a count of 10 down to 6. If the lines are deleted
  // afterwards, their own trigger finds no transaction and subtracts nothing more. A transaction
  // already marked deleted has no share here, hence the WHEN clause.
  db.exec(R"sql(CREATE TRIGGER productLineTotal_transactionDelete BEFORE DELETE ON ledgerTransaction WHEN OLD.deletedAt IS NULL AND EXISTS (SELECT 1 FROM receiptLineItem WHERE transactionId = OLD.id) BEGIN
DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key IN (SELECT productId FROM receiptLineItem WHERE transactionId = OLD.id);
INSERT INTO productLineTotal (kind, key, currency, unit, lines, quantity, amount,
  quantityMagnitude, amountMagnitude, firstDay, firstId, firstAmount, firstQuantity,
  firstUnit, lastDay, lastId, lastAmount, lastQuantity, lastUnit, leadDay,
  leadTransaction, leadSortOrder, leadId)
SELECT kind, key, gcurrency, gunit, COUNT(*), CASE WHEN kind = 0 AND total(abs(q)) < 9007199254740992.0 THEN CAST(total(q) AS INTEGER) END, CASE WHEN kind = 0 AND total(abs(amount)) < 9007199254740992.0 THEN CAST(total(amount) AS INTEGER) END,
  CASE WHEN kind = 0 AND total(abs(q)) < 9007199254740992.0 THEN CAST(total(abs(q)) AS INTEGER) END, CASE WHEN kind = 0 AND total(abs(amount)) < 9007199254740992.0 THEN CAST(total(abs(amount)) AS INTEGER) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN id END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN amount END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN q END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN qu END) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN id END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN amount END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN q END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN qu END) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN tid END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN so END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN id END) END
FROM (SELECT k.*, row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day, id) AS up,
  row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day DESC, id DESC) AS down,
  row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day, tid, so, id) AS lead
FROM (SELECT c.*, CASE WHEN c.ok THEN 0 ELSE 1 END AS kind,
  CASE WHEN c.ok THEN c.currency ELSE '' END AS gcurrency,
  CASE WHEN c.ok THEN c.mu ELSE 0 END AS gunit
FROM (SELECT r.*, coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.q) = 'integer' AND r.q > 0 AND r.q < 1099511627776 AND typeof(r.amount) = 'integer' AND r.amount > -1099511627776 AND r.amount < 1099511627776 AND typeof(r.qu) IN ('null', 'text') AND typeof(r.so) = 'integer'), 0) AS ok, CASE WHEN r.qu IS 'litre' THEN 1 WHEN r.qu IS 'kilogram' THEN 2 WHEN r.q % 1000 != 0 THEN (CASE WHEN r.qu IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END AS mu
FROM (SELECT l.productId AS key, t.date AS day, l.id AS id, l.transactionId AS tid, l.productId AS pid, l.sortOrder AS so, l.currency AS currency, l.lineTotalMinor AS amount, l.quantityMilli AS q, l.quantityUnit AS qu
FROM receiptLineItem AS l CROSS JOIN ledgerTransaction AS t ON t.id = l.transactionId
WHERE l.kind = 'product' AND typeof(l.transactionId) = 'text' AND t.deletedAt IS NULL AND l.transactionId IS NOT OLD.id AND typeof(l.productId) = 'text' AND l.productId IN (SELECT productId FROM receiptLineItem WHERE transactionId = OLD.id)) AS r) AS c) AS k)
GROUP BY kind, key, gcurrency, gunit;
UPDATE productLineTotal SET lines = lines - g.n FROM (SELECT CASE WHEN ok THEN 2 ELSE 3 END AS kind, CASE WHEN ok THEN currency ELSE '' END
  AS currency, COUNT(*) AS n
FROM (SELECT l.currency AS currency, coalesce((typeof(l.productId) = 'null' AND typeof(OLD.date) = 'text' AND OLD.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND OLD.date >= '0001-01-01' AND date(OLD.date, '+0 days') IS OLD.date AND typeof(l.id) = 'text' AND typeof(l.currency) = 'text' AND typeof(l.quantityMilli) = 'integer' AND l.quantityMilli > 0 AND l.quantityMilli < 1099511627776 AND typeof(l.lineTotalMinor) = 'integer' AND l.lineTotalMinor > -1099511627776 AND l.lineTotalMinor < 1099511627776 AND typeof(l.quantityUnit) IN ('null', 'text') AND typeof(l.sortOrder) = 'integer'), 0) AS ok
  FROM receiptLineItem AS l INDEXED BY idx_receiptLine_transaction
  WHERE l.transactionId = OLD.id AND l.kind = 'product' AND typeof(l.transactionId) = 'text'
    AND typeof(l.productId) != 'text' AND 1)
GROUP BY 1, 2) AS g
WHERE productLineTotal.kind = g.kind AND productLineTotal.key = ''
  AND productLineTotal.currency = g.currency AND productLineTotal.unit = 0;
DELETE FROM productLineTotal WHERE kind IN (2, 3) AND key = '' AND lines <= 0;
END;)sql");
  // Acts when a transaction is deleted or restored, or when a live one changes date or id; a new
  // date on a deleted one changes no total. Product groups are rebuilt, since a date can move an
  // end or decide whether a line is sound. For lines without a product, the old date says which
  // group to subtract from and the new date which to add to: going from an unreadable date to
  // 2024-05-01 moves them from kind 3 to 2. On deletion just the subtraction finds lines, on
  // restoring just the addition.
  db.exec(R"sql(CREATE TRIGGER productLineTotal_transactionUpdate AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction
WHEN ((OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id)))
  AND (EXISTS (SELECT 1 FROM receiptLineItem WHERE transactionId = OLD.id) OR EXISTS (SELECT 1 FROM receiptLineItem WHERE transactionId = NEW.id)) BEGIN
DELETE FROM productLineTotal WHERE kind IN (0, 1) AND key IN (SELECT productId FROM receiptLineItem WHERE transactionId = OLD.id UNION ALL SELECT productId FROM receiptLineItem WHERE transactionId = NEW.id);
INSERT INTO productLineTotal (kind, key, currency, unit, lines, quantity, amount,
  quantityMagnitude, amountMagnitude, firstDay, firstId, firstAmount, firstQuantity,
  firstUnit, lastDay, lastId, lastAmount, lastQuantity, lastUnit, leadDay,
  leadTransaction, leadSortOrder, leadId)
SELECT kind, key, gcurrency, gunit, COUNT(*), CASE WHEN kind = 0 AND total(abs(q)) < 9007199254740992.0 THEN CAST(total(q) AS INTEGER) END, CASE WHEN kind = 0 AND total(abs(amount)) < 9007199254740992.0 THEN CAST(total(amount) AS INTEGER) END,
  CASE WHEN kind = 0 AND total(abs(q)) < 9007199254740992.0 THEN CAST(total(abs(q)) AS INTEGER) END, CASE WHEN kind = 0 AND total(abs(amount)) < 9007199254740992.0 THEN CAST(total(abs(amount)) AS INTEGER) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN id END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN amount END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN q END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN up = 1 THEN qu END) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN id END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN amount END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN q END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN down = 1 THEN qu END) END,
  CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN day END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN tid END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN so END) END, CASE WHEN kind = 0 THEN MAX(CASE WHEN lead = 1 THEN id END) END
FROM (SELECT k.*, row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day, id) AS up,
  row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day DESC, id DESC) AS down,
  row_number() OVER (PARTITION BY kind, key, gcurrency, gunit ORDER BY day, tid, so, id) AS lead
FROM (SELECT c.*, CASE WHEN c.ok THEN 0 ELSE 1 END AS kind,
  CASE WHEN c.ok THEN c.currency ELSE '' END AS gcurrency,
  CASE WHEN c.ok THEN c.mu ELSE 0 END AS gunit
FROM (SELECT r.*, coalesce((typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.currency) = 'text' AND typeof(r.q) = 'integer' AND r.q > 0 AND r.q < 1099511627776 AND typeof(r.amount) = 'integer' AND r.amount > -1099511627776 AND r.amount < 1099511627776 AND typeof(r.qu) IN ('null', 'text') AND typeof(r.so) = 'integer'), 0) AS ok, CASE WHEN r.qu IS 'litre' THEN 1 WHEN r.qu IS 'kilogram' THEN 2 WHEN r.q % 1000 != 0 THEN (CASE WHEN r.qu IS 'unit' THEN 3 ELSE 2 END) ELSE 0 END AS mu
FROM (SELECT l.productId AS key, t.date AS day, l.id AS id, l.transactionId AS tid, l.productId AS pid, l.sortOrder AS so, l.currency AS currency, l.lineTotalMinor AS amount, l.quantityMilli AS q, l.quantityUnit AS qu
FROM receiptLineItem AS l INDEXED BY idx_receiptLine_product CROSS JOIN ledgerTransaction AS t ON t.id = l.transactionId
WHERE l.kind = 'product' AND typeof(l.transactionId) = 'text' AND t.deletedAt IS NULL AND typeof(l.productId) = 'text' AND l.productId IN (SELECT productId FROM receiptLineItem WHERE transactionId = OLD.id UNION ALL SELECT productId FROM receiptLineItem WHERE transactionId = NEW.id)) AS r) AS c) AS k)
GROUP BY kind, key, gcurrency, gunit;
UPDATE productLineTotal SET lines = lines - g.n FROM (SELECT CASE WHEN ok THEN 2 ELSE 3 END AS kind, CASE WHEN ok THEN currency ELSE '' END
  AS currency, COUNT(*) AS n
FROM (SELECT l.currency AS currency, coalesce((typeof(l.productId) = 'null' AND typeof(OLD.date) = 'text' AND OLD.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND OLD.date >= '0001-01-01' AND date(OLD.date, '+0 days') IS OLD.date AND typeof(l.id) = 'text' AND typeof(l.currency) = 'text' AND typeof(l.quantityMilli) = 'integer' AND l.quantityMilli > 0 AND l.quantityMilli < 1099511627776 AND typeof(l.lineTotalMinor) = 'integer' AND l.lineTotalMinor > -1099511627776 AND l.lineTotalMinor < 1099511627776 AND typeof(l.quantityUnit) IN ('null', 'text') AND typeof(l.sortOrder) = 'integer'), 0) AS ok
  FROM receiptLineItem AS l INDEXED BY idx_receiptLine_transaction
  WHERE l.transactionId = OLD.id AND l.kind = 'product' AND typeof(l.transactionId) = 'text'
    AND typeof(l.productId) != 'text' AND OLD.deletedAt IS NULL)
GROUP BY 1, 2) AS g
WHERE productLineTotal.kind = g.kind AND productLineTotal.key = ''
  AND productLineTotal.currency = g.currency AND productLineTotal.unit = 0;
DELETE FROM productLineTotal WHERE kind IN (2, 3) AND key = '' AND lines <= 0;
INSERT INTO productLineTotal (kind, key, currency, unit, lines)
SELECT kind, '', currency, 0, n FROM (SELECT CASE WHEN ok THEN 2 ELSE 3 END AS kind, CASE WHEN ok THEN currency ELSE '' END
  AS currency, COUNT(*) AS n
FROM (SELECT l.currency AS currency, coalesce((typeof(l.productId) = 'null' AND typeof(NEW.date) = 'text' AND NEW.date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND NEW.date >= '0001-01-01' AND date(NEW.date, '+0 days') IS NEW.date AND typeof(l.id) = 'text' AND typeof(l.currency) = 'text' AND typeof(l.quantityMilli) = 'integer' AND l.quantityMilli > 0 AND l.quantityMilli < 1099511627776 AND typeof(l.lineTotalMinor) = 'integer' AND l.lineTotalMinor > -1099511627776 AND l.lineTotalMinor < 1099511627776 AND typeof(l.quantityUnit) IN ('null', 'text') AND typeof(l.sortOrder) = 'integer'), 0) AS ok
  FROM receiptLineItem AS l INDEXED BY idx_receiptLine_transaction
  WHERE l.transactionId = NEW.id AND l.kind = 'product' AND typeof(l.transactionId) = 'text'
    AND typeof(l.productId) != 'text' AND NEW.deletedAt IS NULL)
GROUP BY 1, 2) WHERE true
ON CONFLICT (kind, key, currency, unit) DO UPDATE SET lines = lines + excluded.lines;
END;)sql");
}

// A copy of each product line of a live transaction beside its day.
void v060_productLineDays(Connection& db) {
  // The primary key starts with the day and WITHOUT ROWID stores rows in key order, so the lines
  // of a day or a span of days lie together, and those of one transaction within a day do too. The
  // columns have no declared type, so values keep the type they arrive with and an odd one is
  // copied unchanged instead of being converted or refused. The three key columns cannot be null.
  // A line belongs here when its kind is 'product' and its transaction is live; its soundness is
  // not tested.
  db.exec(R"sql(CREATE TABLE productLineDay (
  day NOT NULL, transactionId NOT NULL, id NOT NULL, productId, sortOrder, currency,
  lineTotalMinor, quantityMilli, quantityUnit,
  PRIMARY KEY (day, transactionId, id)
) WITHOUT ROWID;)sql");
  // Copies the lines that already exist, before the triggers are created, so from then on the
  // triggers have just changes to carry over. Nothing is filtered beyond the live transaction and
  // the kind: a line with a strange date or quantity is copied too, where productLineTotal would
  // put it in a count of its own. The SELECT must list its values in the order of the column list,
  // and the same order is repeated in the triggers that insert below; the untyped columns would
  // take swapped values without complaint.
  db.exec(R"sql(INSERT INTO productLineDay (day, transactionId, id, productId, sortOrder, currency, lineTotalMinor, quantityMilli,
  quantityUnit)
SELECT t.date, l.transactionId, l.id, l.productId, l.sortOrder, l.currency, l.lineTotalMinor, l.quantityMilli, l.quantityUnit
FROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId
WHERE t.deletedAt IS NULL AND l.kind = 'product';)sql");
  // The day is not on the line itself, so it is read from the transaction. When the transaction is
  // deleted or not stored yet, the SELECT gives no row and nothing is copied; the transaction
  // triggers copy the line once the transaction is live. OR REPLACE lets a line that is already
  // present under the same day, transaction and id be overwritten instead of stopping the user's
  // insert. A replaced row does not fire delete triggers in SQLite unless recursive triggers are
  // switched on, so triggers on this table must not count on seeing it go.
  db.exec(R"sql(CREATE TRIGGER productLineDay_lineInsert AFTER INSERT ON receiptLineItem WHEN NEW.kind = 'product' BEGIN
INSERT OR REPLACE INTO productLineDay (day, transactionId, id, productId, sortOrder, currency, lineTotalMinor, quantityMilli,
  quantityUnit)
SELECT t.date, NEW.transactionId, NEW.id, NEW.productId, NEW.sortOrder, NEW.currency, NEW.lineTotalMinor, NEW.quantityMilli, NEW.quantityUnit FROM ledgerTransaction AS t
WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.kind = 'product';
END;)sql");
  // Looks up the transaction's day so that the delete names all three key columns and goes
  // straight to one row; transactionId and id alone would not lead into the key, which starts with
  // the day. When the transaction is deleted or no longer stored, the subquery gives null, day =
  // null matches nothing and the delete does no work. That is right, because the transaction's own
  // triggers remove all its copies at that moment, so there is no row left for the line to take
  // away.
  db.exec(R"sql(CREATE TRIGGER productLineDay_lineDelete AFTER DELETE ON receiptLineItem WHEN OLD.kind = 'product' BEGIN
DELETE FROM productLineDay WHERE day = (SELECT t.date FROM ledgerTransaction AS t
  WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL)
  AND transactionId = OLD.transactionId AND id = OLD.id;
END;)sql");
  // Replaces the copy instead of editing it, because a new id or transaction changes the primary
  // key, and a new transaction can also bring another day. A line that stops being a product line,
  // or moves to a deleted transaction, is removed and the SELECT adds nothing back. productId is
  // left out of both lists on purpose: a change of product alone goes to the next trigger. If the
  // product changes together with one of these columns, this trigger acts and copies the new
  // product as well, since it writes all the new values.
  db.exec(R"sql(CREATE TRIGGER productLineDay_lineUpdate AFTER UPDATE OF id, transactionId, quantityMilli, quantityUnit,
  lineTotalMinor, currency, kind, sortOrder ON receiptLineItem
WHEN (OLD.kind = 'product' OR NEW.kind = 'product') AND NOT (OLD.id IS NEW.id AND OLD.transactionId IS NEW.transactionId
  AND OLD.quantityMilli IS NEW.quantityMilli AND OLD.quantityUnit IS NEW.quantityUnit
  AND OLD.lineTotalMinor IS NEW.lineTotalMinor AND OLD.currency IS NEW.currency
  AND OLD.kind IS NEW.kind AND OLD.sortOrder IS NEW.sortOrder) BEGIN
DELETE FROM productLineDay WHERE day = (SELECT t.date FROM ledgerTransaction AS t
  WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL)
  AND transactionId = OLD.transactionId AND id = OLD.id;
INSERT OR REPLACE INTO productLineDay (day, transactionId, id, productId, sortOrder, currency, lineTotalMinor, quantityMilli,
  quantityUnit)
SELECT t.date, NEW.transactionId, NEW.id, NEW.productId, NEW.sortOrder, NEW.currency, NEW.lineTotalMinor, NEW.quantityMilli, NEW.quantityUnit FROM ledgerTransaction AS t
WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL AND NEW.kind = 'product';
END;)sql");
  // Handles a change of product and nothing else, so the key cannot have moved and one column is
  // updated in place, where the trigger above would delete a row and insert another. The long run
  // of IS tests requires the other watched columns to be unchanged, nulls included, which makes
  // the two triggers exclude each other: linking a line from null to 'p1' comes here, while
  // linking it and correcting its amount in one UPDATE goes above. If the transaction is not live,
  // the day lookup gives null and no row is touched.
  db.exec(R"sql(CREATE TRIGGER productLineDay_lineLinked AFTER UPDATE OF productId ON receiptLineItem
WHEN NEW.kind = 'product' AND OLD.productId IS NOT NEW.productId AND OLD.id IS NEW.id AND OLD.transactionId IS NEW.transactionId
  AND OLD.quantityMilli IS NEW.quantityMilli AND OLD.quantityUnit IS NEW.quantityUnit
  AND OLD.lineTotalMinor IS NEW.lineTotalMinor AND OLD.currency IS NEW.currency
  AND OLD.kind IS NEW.kind AND OLD.sortOrder IS NEW.sortOrder BEGIN
UPDATE productLineDay SET productId = NEW.productId
WHERE day = (SELECT t.date FROM ledgerTransaction AS t
  WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL)
  AND transactionId = NEW.transactionId AND id = NEW.id;
END;)sql");
  // Picks up lines that were stored before their transaction; when the lines come later the join
  // finds none and the line insert trigger copies them one at a time. In SQLite a CROSS JOIN fixes
  // the order of the loops, so the one new transaction is found first and its lines are then
  // looked up, instead of starting from the lines. The id in the WHERE limits the work to this
  // transaction. OR REPLACE lets a copy that already stands under the same key be written over.
  db.exec(R"sql(CREATE TRIGGER productLineDay_transactionInsert AFTER INSERT ON ledgerTransaction WHEN NEW.deletedAt IS NULL BEGIN
INSERT OR REPLACE INTO productLineDay (day, transactionId, id, productId, sortOrder, currency, lineTotalMinor, quantityMilli,
  quantityUnit)
SELECT t.date, l.transactionId, l.id, l.productId, l.sortOrder, l.currency, l.lineTotalMinor, l.quantityMilli, l.quantityUnit FROM ledgerTransaction AS t CROSS JOIN receiptLineItem AS l
WHERE t.id = NEW.id AND t.deletedAt IS NULL AND l.transactionId = t.id
  AND l.kind = 'product';
END;)sql");
  // The day and the transaction id are the first two columns of the primary key, so all the
  // transaction's copies form one run and go in one delete, without reading its lines. Both come
  // from the old row, as that is where the copies were filed. A transaction already marked deleted
  // has no copies, since the update trigger removed them when it was marked, hence the WHEN
  // clause. If the lines themselves are deleted later, their trigger finds no transaction and has
  // nothing more to do.
  db.exec(R"sql(CREATE TRIGGER productLineDay_transactionDelete BEFORE DELETE ON ledgerTransaction WHEN OLD.deletedAt IS NULL BEGIN
DELETE FROM productLineDay WHERE day = OLD.date AND transactionId = OLD.id;
END;)sql");
  // The day is part of the key, so a new date means filing the lines again: a move from 2024-03-05
  // to 2024-03-06 deletes the rows under the first day and copies the lines back under the second.
  // The DELETE must use the old date and id, because the new ones would miss the rows. When the
  // transaction is marked deleted the SELECT finds nothing live and just the DELETE has effect;
  // when it is restored the DELETE finds nothing and the lines are copied back. A deleted one that
  // changes date does neither.
  db.exec(R"sql(CREATE TRIGGER productLineDay_transactionUpdate AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction
WHEN OLD.id IS NOT NEW.id OR OLD.date IS NOT NEW.date
  OR (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL) BEGIN
DELETE FROM productLineDay WHERE day = OLD.date AND transactionId = OLD.id;
INSERT OR REPLACE INTO productLineDay (day, transactionId, id, productId, sortOrder, currency, lineTotalMinor, quantityMilli,
  quantityUnit)
SELECT t.date, l.transactionId, l.id, l.productId, l.sortOrder, l.currency, l.lineTotalMinor, l.quantityMilli, l.quantityUnit FROM ledgerTransaction AS t CROSS JOIN receiptLineItem AS l
WHERE t.id = NEW.id AND t.deletedAt IS NULL AND l.transactionId = t.id
  AND l.kind = 'product';
END;)sql");
}

// A narrow copy of productLineDay for the reads of lines by product: the
// day as a number, the line and the product as numbers in a numbering of
// their own (keptLineNumber, apart from the kept movements'; a line's id
// numbered with its day, so a day's lines are numbered side by side, and a
// product's with day 0), no transaction, kept from productLineDay by
// triggers on it.
void v073_productLinePrices(Connection& db) {
  // Gives out small numbers that stand for long text ids. The declared INTEGER PRIMARY KEY is
  // SQLite's own row number, so it is assigned when the insert leaves it out. UNIQUE (day, id)
  // means a pair has one number. Day 0 cannot meet a real day, as the earliest accepted date,
  // 0001-01-01, becomes 10101. Besides products, day 0 also holds the keys made for odd lines. The
  // triggers of this migration never delete from this table, so a line that is removed and comes
  // back on the same day finds its old number.
  db.exec(R"sql(CREATE TABLE keptLineNumber (
  number INTEGER PRIMARY KEY,
  day INTEGER NOT NULL,
  id TEXT NOT NULL,
  UNIQUE (day, id)
);)sql");
  // A sound line is stored under its day as a number, lead, which is the first three bytes of its
  // id as a number, and its number from keptLineNumber. Lead comes before line, so a day's rows
  // follow the byte order of their ids as far as three bytes can tell; the line number then
  // separates ids that begin alike. The product is null when the line names none. A line that
  // fails the checks is stored as day 0, lead 0 and a negative line, with the other columns null,
  // so its existence is still recorded.
  db.exec(R"sql(CREATE TABLE productLinePrice (
  day INTEGER NOT NULL,
  lead INTEGER NOT NULL,
  line INTEGER NOT NULL,
  product INTEGER,
  currency, amount, quantity, unit,
  PRIMARY KEY (day, lead, line)
) WITHOUT ROWID;)sql");
  // Numbers must exist before the rows that refer to them, so this runs ahead of the fill of
  // productLinePrice. The date text is cut into its parts and joined without the dashes:
  // '2024-03-05' becomes 20240305, which sorts as the dates do. The date check matters for that:
  // date() with '+0 days' turns 2023-02-30 into 2023-03-02, which differs from the text, so the
  // line is treated as odd. Unlike the check for productLineTotal, this one sets no limits on the
  // amount or the quantity and accepts a null product.
  db.exec(R"sql(INSERT INTO keptLineNumber (day, id)
SELECT DISTINCT CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER), r.id FROM (SELECT t.date AS day, l.transactionId AS transactionId, l.id AS id,
  l.productId AS productId, l.currency AS currency, l.lineTotalMinor AS lineTotalMinor,
  l.quantityMilli AS quantityMilli, l.quantityUnit AS quantityUnit
  FROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId
  WHERE t.deletedAt IS NULL AND l.kind = 'product') AS r
WHERE (typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.transactionId) = 'text' AND typeof(r.productId) IN ('text', 'null') AND typeof(r.currency) = 'text' AND typeof(r.lineTotalMinor) = 'integer' AND typeof(r.quantityMilli) = 'integer' AND typeof(r.quantityUnit) IN ('text', 'null')) AND NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER) AND id = r.id);)sql");
  // A product gets one number for all its lines, whatever their days, which is why its day is the
  // constant 0; numbering it by day would give the same product many numbers and lookups by
  // product would miss lines. DISTINCT is needed because many lines can name one product and the
  // pair must be unique. The extra typeof test leaves out lines with a null product, which the
  // soundness check lets through but which have nothing to number. A product named solely by odd
  // lines is not numbered at this point.
  db.exec(R"sql(INSERT INTO keptLineNumber (day, id)
SELECT DISTINCT 0, r.productId FROM (SELECT t.date AS day, l.transactionId AS transactionId, l.id AS id,
  l.productId AS productId, l.currency AS currency, l.lineTotalMinor AS lineTotalMinor,
  l.quantityMilli AS quantityMilli, l.quantityUnit AS quantityUnit
  FROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId
  WHERE t.deletedAt IS NULL AND l.kind = 'product') AS r
WHERE (typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.transactionId) = 'text' AND typeof(r.productId) IN ('text', 'null') AND typeof(r.currency) = 'text' AND typeof(r.lineTotalMinor) = 'integer' AND typeof(r.quantityMilli) = 'integer' AND typeof(r.quantityUnit) IN ('text', 'null')) AND typeof(r.productId) = 'text' AND NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = 0 AND id = r.productId);)sql");
  // Lead reads the id's first three bytes as six hex digits; each digit's value is its place in
  // '0123456789ABCDEF' less one. An id beginning 'abc' is 616263 in hex, so lead is 6382179. The
  // cast to BLOB makes substr count bytes, not characters. For a shorter id the absent digits are
  // empty text, for which instr returns 1, so they count as 0: 'ab' gives 6382080. The line and
  // product numbers come from the two steps before. For a null product the lookup finds nothing
  // and the column stays null.
  db.exec(R"sql(INSERT OR REPLACE INTO productLinePrice (day, lead, line, product, currency, amount, quantity, unit)
SELECT CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER), ((instr('0123456789ABCDEF', substr(hex(substr(CAST(r.id AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.id AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.id AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.id AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.id AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(r.id AS BLOB), 1, 3)), 6, 1)) - 1) * 1), (SELECT number FROM keptLineNumber WHERE day = CAST(substr(r.day, 1, 4) || substr(r.day, 6, 2) || substr(r.day, 9, 2) AS INTEGER) AND id = r.id),
  (SELECT number FROM keptLineNumber WHERE day = 0 AND id = r.productId), r.currency, r.lineTotalMinor, r.quantityMilli, r.quantityUnit FROM (SELECT t.date AS day, l.transactionId AS transactionId, l.id AS id,
  l.productId AS productId, l.currency AS currency, l.lineTotalMinor AS lineTotalMinor,
  l.quantityMilli AS quantityMilli, l.quantityUnit AS quantityUnit
  FROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId
  WHERE t.deletedAt IS NULL AND l.kind = 'product') AS r
WHERE (typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.transactionId) = 'text' AND typeof(r.productId) IN ('text', 'null') AND typeof(r.currency) = 'text' AND typeof(r.lineTotalMinor) = 'integer' AND typeof(r.quantityMilli) = 'integer' AND typeof(r.quantityUnit) IN ('text', 'null'));)sql");
  // A line that fails the check cannot be filed by a numeric day, so its whole key in
  // productLineDay is turned into one text and numbered under day 0. quote() writes each value as
  // an SQL literal and so keeps its type visible: the number 5 gives 5 and the text '5' gives '5'
  // in quotes, which stay two keys. For day 'soon', transaction 't1' and id 'x' the text is
  // 'soon','t1','x'. The check itself cannot come out null, so NOT sends a line here exactly when
  // the steps above passed it over.
  db.exec(R"sql(INSERT INTO keptLineNumber (day, id)
SELECT DISTINCT 0, (quote(r.day) || ',' || quote(r.transactionId) || ',' || quote(r.id)) FROM (SELECT t.date AS day, l.transactionId AS transactionId, l.id AS id,
  l.productId AS productId, l.currency AS currency, l.lineTotalMinor AS lineTotalMinor,
  l.quantityMilli AS quantityMilli, l.quantityUnit AS quantityUnit
  FROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId
  WHERE t.deletedAt IS NULL AND l.kind = 'product') AS r
WHERE NOT (typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.transactionId) = 'text' AND typeof(r.productId) IN ('text', 'null') AND typeof(r.currency) = 'text' AND typeof(r.lineTotalMinor) = 'integer' AND typeof(r.quantityMilli) = 'integer' AND typeof(r.quantityUnit) IN ('text', 'null')) AND NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = 0 AND id = (quote(r.day) || ',' || quote(r.transactionId) || ',' || quote(r.id)));)sql");
  // Stores a marker for each odd line and none of its values, which may be of types the sound rows
  // do not allow. The number SQLite assigned above is negated: number 12 gives the row (0, 0,
  // -12). Sound rows have a positive line and a day of at least 10101, so markers cannot mix with
  // them, and they lie together at the start of the table. A marker must be findable again when
  // the line goes, which is why it comes from the line's key and is not just a count.
  db.exec(R"sql(INSERT OR REPLACE INTO productLinePrice (day, lead, line)
SELECT 0, 0, -(SELECT number FROM keptLineNumber WHERE day = 0 AND id = (quote(r.day) || ',' || quote(r.transactionId) || ',' || quote(r.id))) FROM (SELECT t.date AS day, l.transactionId AS transactionId, l.id AS id,
  l.productId AS productId, l.currency AS currency, l.lineTotalMinor AS lineTotalMinor,
  l.quantityMilli AS quantityMilli, l.quantityUnit AS quantityUnit
  FROM receiptLineItem AS l JOIN ledgerTransaction AS t ON t.id = l.transactionId
  WHERE t.deletedAt IS NULL AND l.kind = 'product') AS r
WHERE NOT (typeof(r.day) = 'text' AND r.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND r.day >= '0001-01-01' AND date(r.day, '+0 days') IS r.day AND typeof(r.id) = 'text' AND typeof(r.transactionId) = 'text' AND typeof(r.productId) IN ('text', 'null') AND typeof(r.currency) = 'text' AND typeof(r.lineTotalMinor) = 'integer' AND typeof(r.quantityMilli) = 'integer' AND typeof(r.quantityUnit) IN ('text', 'null'));)sql");
  // A sound line reaches this table in two steps: triggers on receiptLineItem or ledgerTransaction
  // write productLineDay, and that write fires this one. Both numbers are made before the last
  // statement looks them up. The NOT EXISTS tests are essential. SQLite applies the conflict rule
  // of the firing statement inside a trigger, and productLineDay is written with INSERT OR
  // REPLACE, so a repeated pair here would replace its row and get a new number; rows that already
  // hold the old number of a product would then point at nothing.
  db.exec(R"sql(CREATE TRIGGER productLinePrice_dayInsert AFTER INSERT ON productLineDay WHEN (typeof(NEW.day) = 'text' AND NEW.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND NEW.day >= '0001-01-01' AND date(NEW.day, '+0 days') IS NEW.day AND typeof(NEW.id) = 'text' AND typeof(NEW.transactionId) = 'text' AND typeof(NEW.productId) IN ('text', 'null') AND typeof(NEW.currency) = 'text' AND typeof(NEW.lineTotalMinor) = 'integer' AND typeof(NEW.quantityMilli) = 'integer' AND typeof(NEW.quantityUnit) IN ('text', 'null')) BEGIN
INSERT INTO keptLineNumber (day, id)
SELECT CAST(substr(NEW.day, 1, 4) || substr(NEW.day, 6, 2) || substr(NEW.day, 9, 2) AS INTEGER), NEW.id
WHERE NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = CAST(substr(NEW.day, 1, 4) || substr(NEW.day, 6, 2) || substr(NEW.day, 9, 2) AS INTEGER) AND id = NEW.id);
INSERT INTO keptLineNumber (day, id)
SELECT 0, NEW.productId
WHERE typeof(NEW.productId) = 'text' AND NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = 0 AND id = NEW.productId);
INSERT OR REPLACE INTO productLinePrice (day, lead, line, product, currency, amount, quantity, unit)
SELECT CAST(substr(NEW.day, 1, 4) || substr(NEW.day, 6, 2) || substr(NEW.day, 9, 2) AS INTEGER), ((instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 6, 1)) - 1) * 1), (SELECT number FROM keptLineNumber WHERE day = CAST(substr(NEW.day, 1, 4) || substr(NEW.day, 6, 2) || substr(NEW.day, 9, 2) AS INTEGER) AND id = NEW.id),
  (SELECT number FROM keptLineNumber WHERE day = 0 AND id = NEW.productId), NEW.currency, NEW.lineTotalMinor, NEW.quantityMilli, NEW.quantityUnit;
END;)sql");
  // Its WHEN clause is the exact negation of the one above, so a new productLineDay row is written
  // as a full row or as a marker, not as both. The two copies of the check have to change
  // together, along with those in the delete and update triggers. The number is made first because
  // the second INSERT negates what it looks up. If the same odd line was stored before, its number
  // is still there, the first INSERT adds nothing and OR REPLACE writes the same marker again.
  db.exec(R"sql(CREATE TRIGGER productLinePrice_oddInsert AFTER INSERT ON productLineDay WHEN NOT (typeof(NEW.day) = 'text' AND NEW.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND NEW.day >= '0001-01-01' AND date(NEW.day, '+0 days') IS NEW.day AND typeof(NEW.id) = 'text' AND typeof(NEW.transactionId) = 'text' AND typeof(NEW.productId) IN ('text', 'null') AND typeof(NEW.currency) = 'text' AND typeof(NEW.lineTotalMinor) = 'integer' AND typeof(NEW.quantityMilli) = 'integer' AND typeof(NEW.quantityUnit) IN ('text', 'null')) BEGIN
INSERT INTO keptLineNumber (day, id)
SELECT 0, (quote(NEW.day) || ',' || quote(NEW.transactionId) || ',' || quote(NEW.id))
WHERE NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = 0 AND id = (quote(NEW.day) || ',' || quote(NEW.transactionId) || ',' || quote(NEW.id)));
INSERT OR REPLACE INTO productLinePrice (day, lead, line)
SELECT 0, 0, -(SELECT number FROM keptLineNumber WHERE day = 0 AND id = (quote(NEW.day) || ',' || quote(NEW.transactionId) || ',' || quote(NEW.id)));
END;)sql");
  // Works out the key again from the old row, by the same formulas as the insert, and removes that
  // one row. The number is looked up, which works because keptLineNumber keeps its rows; if it
  // were cleared first, the lookup would give null and the price row would be left behind. The
  // number is also left in place now, so when a corrected line passes through productLineDay as a
  // delete and then an insert, it comes back under the same day, lead and line. The product's
  // number stays too, since other lines may use it.
  db.exec(R"sql(CREATE TRIGGER productLinePrice_dayDelete AFTER DELETE ON productLineDay WHEN (typeof(OLD.day) = 'text' AND OLD.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND OLD.day >= '0001-01-01' AND date(OLD.day, '+0 days') IS OLD.day AND typeof(OLD.id) = 'text' AND typeof(OLD.transactionId) = 'text' AND typeof(OLD.productId) IN ('text', 'null') AND typeof(OLD.currency) = 'text' AND typeof(OLD.lineTotalMinor) = 'integer' AND typeof(OLD.quantityMilli) = 'integer' AND typeof(OLD.quantityUnit) IN ('text', 'null')) BEGIN
DELETE FROM productLinePrice WHERE (day, lead, line) = (CAST(substr(OLD.day, 1, 4) || substr(OLD.day, 6, 2) || substr(OLD.day, 9, 2) AS INTEGER), ((instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 6, 1)) - 1) * 1), (SELECT number FROM keptLineNumber WHERE day = CAST(substr(OLD.day, 1, 4) || substr(OLD.day, 6, 2) || substr(OLD.day, 9, 2) AS INTEGER) AND id = OLD.id));
END;)sql");
  // Removes the marker of an odd line. The check reads just columns that productLineDay holds, so
  // the old row gives the same answer as it did when it was stored, and the delete looks where the
  // insert wrote. The quoted text has to be built in the same order, day, transaction, id, or the
  // number would not be found; then -(null) is null and nothing would be deleted. If the number is
  // 12, the row removed is (0, 0, -12). As with sound lines, the number itself is kept.
  db.exec(R"sql(CREATE TRIGGER productLinePrice_oddDelete AFTER DELETE ON productLineDay WHEN NOT (typeof(OLD.day) = 'text' AND OLD.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND OLD.day >= '0001-01-01' AND date(OLD.day, '+0 days') IS OLD.day AND typeof(OLD.id) = 'text' AND typeof(OLD.transactionId) = 'text' AND typeof(OLD.productId) IN ('text', 'null') AND typeof(OLD.currency) = 'text' AND typeof(OLD.lineTotalMinor) = 'integer' AND typeof(OLD.quantityMilli) = 'integer' AND typeof(OLD.quantityUnit) IN ('text', 'null')) BEGIN
DELETE FROM productLinePrice WHERE day = 0 AND lead = 0 AND line = -(SELECT number FROM keptLineNumber WHERE day = 0 AND id = (quote(OLD.day) || ',' || quote(OLD.transactionId) || ',' || quote(OLD.id)));
END;)sql");
  // Has no WHEN clause, since the old and new rows can each be sound or odd; every statement
  // carries its own check instead, and the pairs exclude each other. The old row goes out first,
  // then numbers are made, then the new row goes in. Linking a line from a null product to 'p1'
  // takes its row out, numbers 'p1' under day 0 if it is new, and puts the row back under the same
  // key with the product filled in. A line that turns odd swaps its row for a marker, and the
  // reverse.
  db.exec(R"sql(CREATE TRIGGER productLinePrice_dayUpdate AFTER UPDATE ON productLineDay BEGIN
DELETE FROM productLinePrice WHERE (typeof(OLD.day) = 'text' AND OLD.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND OLD.day >= '0001-01-01' AND date(OLD.day, '+0 days') IS OLD.day AND typeof(OLD.id) = 'text' AND typeof(OLD.transactionId) = 'text' AND typeof(OLD.productId) IN ('text', 'null') AND typeof(OLD.currency) = 'text' AND typeof(OLD.lineTotalMinor) = 'integer' AND typeof(OLD.quantityMilli) = 'integer' AND typeof(OLD.quantityUnit) IN ('text', 'null')) AND (day, lead, line) = (CAST(substr(OLD.day, 1, 4) || substr(OLD.day, 6, 2) || substr(OLD.day, 9, 2) AS INTEGER), ((instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(OLD.id AS BLOB), 1, 3)), 6, 1)) - 1) * 1), (SELECT number FROM keptLineNumber WHERE day = CAST(substr(OLD.day, 1, 4) || substr(OLD.day, 6, 2) || substr(OLD.day, 9, 2) AS INTEGER) AND id = OLD.id));
DELETE FROM productLinePrice WHERE NOT (typeof(OLD.day) = 'text' AND OLD.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND OLD.day >= '0001-01-01' AND date(OLD.day, '+0 days') IS OLD.day AND typeof(OLD.id) = 'text' AND typeof(OLD.transactionId) = 'text' AND typeof(OLD.productId) IN ('text', 'null') AND typeof(OLD.currency) = 'text' AND typeof(OLD.lineTotalMinor) = 'integer' AND typeof(OLD.quantityMilli) = 'integer' AND typeof(OLD.quantityUnit) IN ('text', 'null')) AND day = 0 AND lead = 0 AND line = -(SELECT number FROM keptLineNumber WHERE day = 0 AND id = (quote(OLD.day) || ',' || quote(OLD.transactionId) || ',' || quote(OLD.id)));
INSERT INTO keptLineNumber (day, id)
SELECT CAST(substr(NEW.day, 1, 4) || substr(NEW.day, 6, 2) || substr(NEW.day, 9, 2) AS INTEGER), NEW.id
WHERE (typeof(NEW.day) = 'text' AND NEW.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND NEW.day >= '0001-01-01' AND date(NEW.day, '+0 days') IS NEW.day AND typeof(NEW.id) = 'text' AND typeof(NEW.transactionId) = 'text' AND typeof(NEW.productId) IN ('text', 'null') AND typeof(NEW.currency) = 'text' AND typeof(NEW.lineTotalMinor) = 'integer' AND typeof(NEW.quantityMilli) = 'integer' AND typeof(NEW.quantityUnit) IN ('text', 'null')) AND NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = CAST(substr(NEW.day, 1, 4) || substr(NEW.day, 6, 2) || substr(NEW.day, 9, 2) AS INTEGER) AND id = NEW.id);
INSERT INTO keptLineNumber (day, id)
SELECT 0, NEW.productId
WHERE (typeof(NEW.day) = 'text' AND NEW.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND NEW.day >= '0001-01-01' AND date(NEW.day, '+0 days') IS NEW.day AND typeof(NEW.id) = 'text' AND typeof(NEW.transactionId) = 'text' AND typeof(NEW.productId) IN ('text', 'null') AND typeof(NEW.currency) = 'text' AND typeof(NEW.lineTotalMinor) = 'integer' AND typeof(NEW.quantityMilli) = 'integer' AND typeof(NEW.quantityUnit) IN ('text', 'null')) AND typeof(NEW.productId) = 'text' AND NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = 0 AND id = NEW.productId);
INSERT OR REPLACE INTO productLinePrice (day, lead, line, product, currency, amount, quantity, unit)
SELECT CAST(substr(NEW.day, 1, 4) || substr(NEW.day, 6, 2) || substr(NEW.day, 9, 2) AS INTEGER), ((instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 1, 1)) - 1) * 1048576 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 2, 1)) - 1) * 65536 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 3, 1)) - 1) * 4096 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 4, 1)) - 1) * 256 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 5, 1)) - 1) * 16 + (instr('0123456789ABCDEF', substr(hex(substr(CAST(NEW.id AS BLOB), 1, 3)), 6, 1)) - 1) * 1), (SELECT number FROM keptLineNumber WHERE day = CAST(substr(NEW.day, 1, 4) || substr(NEW.day, 6, 2) || substr(NEW.day, 9, 2) AS INTEGER) AND id = NEW.id),
  (SELECT number FROM keptLineNumber WHERE day = 0 AND id = NEW.productId), NEW.currency, NEW.lineTotalMinor, NEW.quantityMilli, NEW.quantityUnit
WHERE (typeof(NEW.day) = 'text' AND NEW.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND NEW.day >= '0001-01-01' AND date(NEW.day, '+0 days') IS NEW.day AND typeof(NEW.id) = 'text' AND typeof(NEW.transactionId) = 'text' AND typeof(NEW.productId) IN ('text', 'null') AND typeof(NEW.currency) = 'text' AND typeof(NEW.lineTotalMinor) = 'integer' AND typeof(NEW.quantityMilli) = 'integer' AND typeof(NEW.quantityUnit) IN ('text', 'null'));
INSERT INTO keptLineNumber (day, id)
SELECT 0, (quote(NEW.day) || ',' || quote(NEW.transactionId) || ',' || quote(NEW.id))
WHERE NOT (typeof(NEW.day) = 'text' AND NEW.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND NEW.day >= '0001-01-01' AND date(NEW.day, '+0 days') IS NEW.day AND typeof(NEW.id) = 'text' AND typeof(NEW.transactionId) = 'text' AND typeof(NEW.productId) IN ('text', 'null') AND typeof(NEW.currency) = 'text' AND typeof(NEW.lineTotalMinor) = 'integer' AND typeof(NEW.quantityMilli) = 'integer' AND typeof(NEW.quantityUnit) IN ('text', 'null')) AND NOT EXISTS (SELECT 1 FROM keptLineNumber WHERE day = 0 AND id = (quote(NEW.day) || ',' || quote(NEW.transactionId) || ',' || quote(NEW.id)));
INSERT OR REPLACE INTO productLinePrice (day, lead, line)
SELECT 0, 0, -(SELECT number FROM keptLineNumber WHERE day = 0 AND id = (quote(NEW.day) || ',' || quote(NEW.transactionId) || ',' || quote(NEW.id)))
WHERE NOT (typeof(NEW.day) = 'text' AND NEW.day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND NEW.day >= '0001-01-01' AND date(NEW.day, '+0 days') IS NEW.day AND typeof(NEW.id) = 'text' AND typeof(NEW.transactionId) = 'text' AND typeof(NEW.productId) IN ('text', 'null') AND typeof(NEW.currency) = 'text' AND typeof(NEW.lineTotalMinor) = 'integer' AND typeof(NEW.quantityMilli) = 'integer' AND typeof(NEW.quantityUnit) IN ('text', 'null'));
END;)sql");
}

}  // namespace coffer::schema
// clang-format on
