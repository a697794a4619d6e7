// The kept sums the balances take back from the account sides: the
// accountStatusTotal table (db/kept/kept_totals.h).
// Each migration's statements are the text it shipped with, kept as it
// stands: later code never changes what an old migration makes. The kept
// tables' current statements are in db/kept/.
// clang-format off
#include "db/schema/schema.h"

namespace coffer::schema {

// Per account, the sums of the entries without a category of the live
// transactions that are not cleared (kind 0) and of the transactions in the
// trash (kind 1), kept as accountSideTotal keeps every entry's: as the rows
// come and go, each with its magnitude and whether it is no integer (odd),
// so a sum that leaves 64 bits or an amount of another type leaves the row
// untrusted. A transaction's entries are taken back before it is deleted:
// they may go by the cascade before any trigger after the deletion runs.
void v068_accountStatusTotals(Connection& db) {
  // total and magnitude have no declared type on purpose of storage: SQLite keeps an integer or a
  // real just as computed. Integer addition that overflows yields a real, and a real stays one
  // through later additions, so the mark of an overflow is not lost. Once made, a row stays even
  // when its sums return to zero.
  db.exec(R"sql(CREATE TABLE accountStatusTotal (
  kind INTEGER NOT NULL,
  accountId TEXT NOT NULL,
  total,
  magnitude,
  odd INTEGER NOT NULL,
  PRIMARY KEY (kind, accountId)
) WITHOUT ROWID;)sql");
  // Each entry is inserted singly and folded into its account's row by the conflict clause.
  // Entries of -500 and 200 in uncleared transactions make total -500, magnitude 500, then total
  // -300, magnitude 700. A deleted transaction counts under kind 1 whatever its status. abs()
  // raises an error on the smallest 64-bit integer, so amounts at that end take a real constant
  // instead, which turns the magnitude real as well.
  db.exec(R"sql(INSERT INTO accountStatusTotal (kind, accountId, total, magnitude, odd)
SELECT CASE WHEN t.deletedAt IS NOT NULL THEN 1 ELSE 0 END, e.accountId, e.amountMinor,
  CASE WHEN e.amountMinor > -9223372036854775807 THEN abs(e.amountMinor) ELSE 9223372036854775807.0 END,
  typeof(e.amountMinor) != 'integer'
FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId
WHERE e.categoryId IS NULL AND (t.deletedAt IS NOT NULL OR t.status NOT IN ('cleared', 'reconciled'))
ORDER BY e.rowid
ON CONFLICT (kind, accountId) DO UPDATE SET total = total + excluded.total,
  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;)sql");
  // The new entry's kind comes from its transaction. If that row is not stored yet, the SELECT
  // finds nothing and adds nothing; accountStatusTotal_transactionInsert then counts the entry
  // when the transaction arrives. Either order counts it once.
  db.exec(R"sql(CREATE TRIGGER accountStatusTotal_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NULL BEGIN
INSERT INTO accountStatusTotal (kind, accountId, total, magnitude, odd)
SELECT CASE WHEN t.deletedAt IS NOT NULL THEN 1 ELSE 0 END, NEW.accountId, NEW.amountMinor,
  CASE WHEN NEW.amountMinor > -9223372036854775807 THEN abs(NEW.amountMinor) ELSE 9223372036854775807.0 END,
  typeof(NEW.amountMinor) != 'integer'
FROM ledgerTransaction AS t
WHERE t.id = NEW.transactionId AND (t.deletedAt IS NOT NULL OR t.status NOT IN ('cleared', 'reconciled'))
ON CONFLICT (kind, accountId) DO UPDATE SET total = total + excluded.total,
  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;
END;)sql");
  // For a cleared transaction, or one whose row is gone, the subquery gives NULL, and kind = NULL
  // matches no row. The second case matters in a cascade: accountStatusTotal_transactionDelete has
  // already taken the entries back, so they must not be subtracted again here.
  db.exec(R"sql(CREATE TRIGGER accountStatusTotal_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NULL BEGIN
UPDATE accountStatusTotal SET total = total - OLD.amountMinor,
  magnitude = magnitude - CASE WHEN OLD.amountMinor > -9223372036854775807 THEN abs(OLD.amountMinor) ELSE 9223372036854775807.0 END,
  odd = odd - (typeof(OLD.amountMinor) != 'integer')
WHERE accountId = OLD.accountId AND kind = (SELECT CASE WHEN t.deletedAt IS NOT NULL THEN 1 ELSE 0 END
  FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId
    AND (t.deletedAt IS NOT NULL OR t.status NOT IN ('cleared', 'reconciled')));
END;)sql");
  // UPDATE OF fires when a column is named in SET, even if its value stays the same, so the WHEN
  // compares values, with IS NOT so that NULLs compare too. The old entry is then taken off and
  // the new one added, each half testing its own categoryId. Giving an uncategorised entry a
  // category runs only the first half; changing 300 to 500 takes the total down by 300 and up by
  // 500.
  db.exec(R"sql(CREATE TRIGGER accountStatusTotal_entryUpdate
AFTER UPDATE OF transactionId, accountId, categoryId, amountMinor ON entry
WHEN (OLD.categoryId IS NULL OR NEW.categoryId IS NULL) AND (
  OLD.transactionId IS NOT NEW.transactionId OR OLD.accountId IS NOT NEW.accountId
  OR OLD.categoryId IS NOT NEW.categoryId OR OLD.amountMinor IS NOT NEW.amountMinor) BEGIN
UPDATE accountStatusTotal SET total = total - OLD.amountMinor,
  magnitude = magnitude - CASE WHEN OLD.amountMinor > -9223372036854775807 THEN abs(OLD.amountMinor) ELSE 9223372036854775807.0 END,
  odd = odd - (typeof(OLD.amountMinor) != 'integer')
WHERE OLD.categoryId IS NULL AND accountId = OLD.accountId
  AND kind = (SELECT CASE WHEN t.deletedAt IS NOT NULL THEN 1 ELSE 0 END
  FROM ledgerTransaction AS t WHERE t.id = OLD.transactionId
    AND (t.deletedAt IS NOT NULL OR t.status NOT IN ('cleared', 'reconciled')));
INSERT INTO accountStatusTotal (kind, accountId, total, magnitude, odd)
SELECT CASE WHEN t.deletedAt IS NOT NULL THEN 1 ELSE 0 END, NEW.accountId, NEW.amountMinor,
  CASE WHEN NEW.amountMinor > -9223372036854775807 THEN abs(NEW.amountMinor) ELSE 9223372036854775807.0 END,
  typeof(NEW.amountMinor) != 'integer'
FROM ledgerTransaction AS t
WHERE NEW.categoryId IS NULL AND t.id = NEW.transactionId
  AND (t.deletedAt IS NOT NULL OR t.status NOT IN ('cleared', 'reconciled'))
ON CONFLICT (kind, accountId) DO UPDATE SET total = total + excluded.total,
  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;
END;)sql");
  // Counts entries stored before their transaction, which accountStatusTotal_entryInsert had to
  // pass over. When the transaction comes first, as usual, no entry is found and nothing changes.
  db.exec(R"sql(CREATE TRIGGER accountStatusTotal_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NOT NULL OR NEW.status NOT IN ('cleared', 'reconciled') BEGIN
INSERT INTO accountStatusTotal (kind, accountId, total, magnitude, odd)
SELECT CASE WHEN NEW.deletedAt IS NOT NULL THEN 1 ELSE 0 END, e.accountId, e.amountMinor,
  CASE WHEN e.amountMinor > -9223372036854775807 THEN abs(e.amountMinor) ELSE 9223372036854775807.0 END,
  typeof(e.amountMinor) != 'integer'
FROM entry AS e WHERE e.transactionId = NEW.id AND e.categoryId IS NULL ORDER BY e.rowid
ON CONFLICT (kind, accountId) DO UPDATE SET total = total + excluded.total,
  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;
END;)sql");
  // Takes the entries back by adding their negated values through the same upsert: an entry of
  // -500 adds 500 to total and -500 to magnitude. The EXISTS test keeps this from creating a row
  // that would start out with a negative magnitude. The transaction must still be uncounted by the
  // entries' own delete trigger afterwards, which holds because its row is gone by the time the
  // cascade reaches them.
  db.exec(R"sql(CREATE TRIGGER accountStatusTotal_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NOT NULL OR OLD.status NOT IN ('cleared', 'reconciled') BEGIN
INSERT INTO accountStatusTotal (kind, accountId, total, magnitude, odd)
SELECT CASE WHEN OLD.deletedAt IS NOT NULL THEN 1 ELSE 0 END, e.accountId, -e.amountMinor,
  -CASE WHEN e.amountMinor > -9223372036854775807 THEN abs(e.amountMinor) ELSE 9223372036854775807.0 END,
  -(typeof(e.amountMinor) != 'integer')
FROM entry AS e WHERE e.transactionId = OLD.id AND e.categoryId IS NULL
  AND EXISTS (SELECT 1 FROM accountStatusTotal AS s
    WHERE s.kind = CASE WHEN OLD.deletedAt IS NOT NULL THEN 1 ELSE 0 END AND s.accountId = e.accountId)
ORDER BY e.rowid
ON CONFLICT (kind, accountId) DO UPDATE SET total = total + excluded.total,
  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;
END;)sql");
  // The CASE sorts a transaction into kind 1, kind 0 or NULL for not counted, and work is done
  // only if that changes or a counted row gets a new id. Clearing a transaction goes from 0 to
  // NULL: the first INSERT takes its entries back and the second selects none. Deleting a cleared
  // one goes from NULL to 1 and runs only the second. A status change within the trash stays at 1
  // and does nothing. Old entries are found by OLD.id and new ones by NEW.id, so a changed id
  // moves the sums with whichever entries point at each.
  db.exec(R"sql(CREATE TRIGGER accountStatusTotal_transactionUpdate
AFTER UPDATE OF id, status, deletedAt ON ledgerTransaction
WHEN (CASE WHEN OLD.deletedAt IS NOT NULL THEN 1 WHEN OLD.status NOT IN ('cleared', 'reconciled') THEN 0 END)
    IS NOT (CASE WHEN NEW.deletedAt IS NOT NULL THEN 1 WHEN NEW.status NOT IN ('cleared', 'reconciled') THEN 0 END)
  OR ((NEW.deletedAt IS NOT NULL OR NEW.status NOT IN ('cleared', 'reconciled')) AND OLD.id IS NOT NEW.id) BEGIN
INSERT INTO accountStatusTotal (kind, accountId, total, magnitude, odd)
SELECT CASE WHEN OLD.deletedAt IS NOT NULL THEN 1 ELSE 0 END, e.accountId, -e.amountMinor,
  -CASE WHEN e.amountMinor > -9223372036854775807 THEN abs(e.amountMinor) ELSE 9223372036854775807.0 END,
  -(typeof(e.amountMinor) != 'integer')
FROM entry AS e WHERE (OLD.deletedAt IS NOT NULL OR OLD.status NOT IN ('cleared', 'reconciled'))
  AND e.transactionId = OLD.id AND e.categoryId IS NULL
  AND EXISTS (SELECT 1 FROM accountStatusTotal AS s
    WHERE s.kind = CASE WHEN OLD.deletedAt IS NOT NULL THEN 1 ELSE 0 END AND s.accountId = e.accountId)
ORDER BY e.rowid
ON CONFLICT (kind, accountId) DO UPDATE SET total = total + excluded.total,
  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;
INSERT INTO accountStatusTotal (kind, accountId, total, magnitude, odd)
SELECT CASE WHEN NEW.deletedAt IS NOT NULL THEN 1 ELSE 0 END, e.accountId, e.amountMinor,
  CASE WHEN e.amountMinor > -9223372036854775807 THEN abs(e.amountMinor) ELSE 9223372036854775807.0 END,
  typeof(e.amountMinor) != 'integer'
FROM entry AS e WHERE (NEW.deletedAt IS NOT NULL OR NEW.status NOT IN ('cleared', 'reconciled'))
  AND e.transactionId = NEW.id AND e.categoryId IS NULL ORDER BY e.rowid
ON CONFLICT (kind, accountId) DO UPDATE SET total = total + excluded.total,
  magnitude = magnitude + excluded.magnitude, odd = odd + excluded.odd;
END;)sql");
}

}  // namespace coffer::schema
// clang-format on
