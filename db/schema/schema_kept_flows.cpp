// The kept flows of each transaction: transactionFlow (db/kept/kept_totals.h).
// Each migration's statements are the text it shipped with, kept as it
// stands: later code never changes what an old migration makes. The kept
// tables' current statements are in db/kept/.
// clang-format off
#include "db/schema/schema.h"

namespace coffer::schema {

// Each transaction with a categorised entry and the flows its entries make
// with their categories' kinds (1 income, 2 expense, 4 refund: an expense
// entry below zero, 8 valuation, 16 categorised, 32 an amount that is no
// integer), kept by triggers that work a touched transaction's row out
// again from its entries. Only transactions whose id is a text.
void v072_transactionFlows(Connection& db) {
  // A transaction without a categorised entry has no row at all, so a stored value always contains
  // 16.
  db.exec(R"sql(CREATE TABLE transactionFlow (
  transactionId TEXT NOT NULL PRIMARY KEY,
  flows INTEGER NOT NULL
) WITHOUT ROWID;)sql");
  // SQLite has no aggregate for bitwise OR, so max(f & bit) is taken for each bit and the results
  // are joined. An income entry and an expense of -200 give 1 and 4, hence 16 | 1 | 4 = 21. An
  // expense of exactly 0 counts as 2, and a category that is missing or of another kind adds
  // nothing beyond 16. categoryId >= '' leaves out NULL. INDEXED BY makes the statement fail if
  // idx_entry_transactionCategory does not exist, so an earlier step must have made it.
  db.exec(R"sql(INSERT INTO transactionFlow (transactionId, flows)
SELECT transactionId, 16 | max(f & 1) | max(f & 2) | max(f & 4) | max(f & 8) | max(f & 32)
FROM (SELECT e.transactionId AS transactionId,
  CASE WHEN typeof(e.amountMinor) = 'integer' THEN 0 ELSE 32 END |
  CASE (SELECT c.kind FROM category AS c WHERE c.id = e.categoryId)
    WHEN 'income' THEN 1 WHEN 'expense' THEN CASE WHEN e.amountMinor < 0 THEN 4 ELSE 2 END
    WHEN 'valuation' THEN 8 ELSE 0 END AS f
  FROM entry AS e INDEXED BY idx_entry_transactionCategory
  WHERE e.categoryId >= '' AND typeof(e.transactionId) = 'text')
GROUP BY transactionId)sql");
  // The row is deleted and worked out from all the transaction's categorised entries, the new one
  // included, by the same expression as the first fill. The copies of that expression in these
  // triggers must agree with it, or a row would depend on which change touched it last.
  db.exec(R"sql(CREATE TRIGGER transactionFlow_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId >= '' BEGIN
DELETE FROM transactionFlow WHERE transactionId = NEW.transactionId;
INSERT INTO transactionFlow (transactionId, flows)
SELECT transactionId, 16 | max(f & 1) | max(f & 2) | max(f & 4) | max(f & 8) | max(f & 32)
FROM (SELECT e.transactionId AS transactionId,
  CASE WHEN typeof(e.amountMinor) = 'integer' THEN 0 ELSE 32 END |
  CASE (SELECT c.kind FROM category AS c WHERE c.id = e.categoryId)
    WHEN 'income' THEN 1 WHEN 'expense' THEN CASE WHEN e.amountMinor < 0 THEN 4 ELSE 2 END
    WHEN 'valuation' THEN 8 ELSE 0 END AS f
  FROM entry AS e
  WHERE e.transactionId = NEW.transactionId AND e.categoryId >= ''
    AND typeof(e.transactionId) = 'text')
GROUP BY transactionId;
END;)sql");
  // Both transactions are worked out again, since an entry may move between them. If one holds an
  // income and an expense of 500, its row is 19; moving the expense to an empty transaction leaves
  // 17 there and makes 18 in the other. Testing OLD as well as NEW catches an entry that loses its
  // category. Changing an expense from 500 to -500 turns 18 into 20.
  db.exec(R"sql(CREATE TRIGGER transactionFlow_entryUpdate AFTER UPDATE OF transactionId, categoryId, amountMinor ON entry
WHEN (OLD.categoryId >= '' OR NEW.categoryId >= '') AND (OLD.transactionId IS NOT NEW.transactionId
  OR OLD.categoryId IS NOT NEW.categoryId OR OLD.amountMinor IS NOT NEW.amountMinor) BEGIN
DELETE FROM transactionFlow WHERE transactionId IN (OLD.transactionId, NEW.transactionId);
INSERT INTO transactionFlow (transactionId, flows)
SELECT transactionId, 16 | max(f & 1) | max(f & 2) | max(f & 4) | max(f & 8) | max(f & 32)
FROM (SELECT e.transactionId AS transactionId,
  CASE WHEN typeof(e.amountMinor) = 'integer' THEN 0 ELSE 32 END |
  CASE (SELECT c.kind FROM category AS c WHERE c.id = e.categoryId)
    WHEN 'income' THEN 1 WHEN 'expense' THEN CASE WHEN e.amountMinor < 0 THEN 4 ELSE 2 END
    WHEN 'valuation' THEN 8 ELSE 0 END AS f
  FROM entry AS e
  WHERE e.transactionId IN (OLD.transactionId, NEW.transactionId) AND e.categoryId >= ''
    AND typeof(e.transactionId) = 'text')
GROUP BY transactionId;
END;)sql");
  // A flag cannot simply be removed, because another entry may still set it, so the remaining
  // entries are read again. Expenses of 800 and -200 give 22; deleting the second leaves 18. When
  // the last categorised entry goes, GROUP BY over no rows returns no row, and the transaction
  // stays without one. Without GROUP BY the aggregates would return a single row of NULLs, which
  // the NOT NULL columns refuse.
  db.exec(R"sql(CREATE TRIGGER transactionFlow_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId >= '' BEGIN
DELETE FROM transactionFlow WHERE transactionId = OLD.transactionId;
INSERT INTO transactionFlow (transactionId, flows)
SELECT transactionId, 16 | max(f & 1) | max(f & 2) | max(f & 4) | max(f & 8) | max(f & 32)
FROM (SELECT e.transactionId AS transactionId,
  CASE WHEN typeof(e.amountMinor) = 'integer' THEN 0 ELSE 32 END |
  CASE (SELECT c.kind FROM category AS c WHERE c.id = e.categoryId)
    WHEN 'income' THEN 1 WHEN 'expense' THEN CASE WHEN e.amountMinor < 0 THEN 4 ELSE 2 END
    WHEN 'valuation' THEN 8 ELSE 0 END AS f
  FROM entry AS e
  WHERE e.transactionId = OLD.transactionId AND e.categoryId >= ''
    AND typeof(e.transactionId) = 'text')
GROUP BY transactionId;
END;)sql");
  // A category's kind or id counts in the rows of every transaction with an
  // entry of it, found through the entries' category index.
  db.exec(R"sql(CREATE TRIGGER transactionFlow_categoryInsert AFTER INSERT ON category
WHEN EXISTS (SELECT 1 FROM entry WHERE categoryId = NEW.id) BEGIN
DELETE FROM transactionFlow WHERE transactionId IN
  (SELECT transactionId FROM entry WHERE categoryId = NEW.id);
INSERT INTO transactionFlow (transactionId, flows)
SELECT transactionId, 16 | max(f & 1) | max(f & 2) | max(f & 4) | max(f & 8) | max(f & 32)
FROM (SELECT e.transactionId AS transactionId,
  CASE WHEN typeof(e.amountMinor) = 'integer' THEN 0 ELSE 32 END |
  CASE (SELECT c.kind FROM category AS c WHERE c.id = e.categoryId)
    WHEN 'income' THEN 1 WHEN 'expense' THEN CASE WHEN e.amountMinor < 0 THEN 4 ELSE 2 END
    WHEN 'valuation' THEN 8 ELSE 0 END AS f
  FROM entry AS e
  WHERE e.transactionId IN (SELECT transactionId FROM entry WHERE categoryId = NEW.id)
    AND e.categoryId >= '' AND typeof(e.transactionId) = 'text')
GROUP BY transactionId;
END;)sql");
  // Saving other columns, or the same id and kind again, does no work. Both ids are searched:
  // entries under the old id lose its kind and entries already under the new id gain it. The
  // rebuild reads every categorised entry of the transactions found, not just those of this
  // category, so their other flags survive. With an expense of 300 beside a valuation, the row is
  // 26; making the expense category an income one turns it into 25.
  db.exec(R"sql(CREATE TRIGGER transactionFlow_categoryUpdate AFTER UPDATE OF id, kind ON category
WHEN OLD.id IS NOT NEW.id OR OLD.kind IS NOT NEW.kind BEGIN
DELETE FROM transactionFlow WHERE transactionId IN
  (SELECT transactionId FROM entry WHERE categoryId IN (OLD.id, NEW.id));
INSERT INTO transactionFlow (transactionId, flows)
SELECT transactionId, 16 | max(f & 1) | max(f & 2) | max(f & 4) | max(f & 8) | max(f & 32)
FROM (SELECT e.transactionId AS transactionId,
  CASE WHEN typeof(e.amountMinor) = 'integer' THEN 0 ELSE 32 END |
  CASE (SELECT c.kind FROM category AS c WHERE c.id = e.categoryId)
    WHEN 'income' THEN 1 WHEN 'expense' THEN CASE WHEN e.amountMinor < 0 THEN 4 ELSE 2 END
    WHEN 'valuation' THEN 8 ELSE 0 END AS f
  FROM entry AS e
  WHERE e.transactionId IN (SELECT transactionId FROM entry WHERE categoryId IN (OLD.id, NEW.id))
    AND e.categoryId >= '' AND typeof(e.transactionId) = 'text')
GROUP BY transactionId;
END;)sql");
  // The category's row is already gone when this runs, so the kind lookup gives NULL and falls to
  // ELSE 0. A transaction whose only entry was income goes from 17 to 16: the entry still carries
  // a categoryId and so still counts as categorised. If the entries' categoryId was cleared first,
  // EXISTS finds nothing here, and transactionFlow_entryUpdate has done the work.
  db.exec(R"sql(CREATE TRIGGER transactionFlow_categoryDelete AFTER DELETE ON category
WHEN EXISTS (SELECT 1 FROM entry WHERE categoryId = OLD.id) BEGIN
DELETE FROM transactionFlow WHERE transactionId IN
  (SELECT transactionId FROM entry WHERE categoryId = OLD.id);
INSERT INTO transactionFlow (transactionId, flows)
SELECT transactionId, 16 | max(f & 1) | max(f & 2) | max(f & 4) | max(f & 8) | max(f & 32)
FROM (SELECT e.transactionId AS transactionId,
  CASE WHEN typeof(e.amountMinor) = 'integer' THEN 0 ELSE 32 END |
  CASE (SELECT c.kind FROM category AS c WHERE c.id = e.categoryId)
    WHEN 'income' THEN 1 WHEN 'expense' THEN CASE WHEN e.amountMinor < 0 THEN 4 ELSE 2 END
    WHEN 'valuation' THEN 8 ELSE 0 END AS f
  FROM entry AS e
  WHERE e.transactionId IN (SELECT transactionId FROM entry WHERE categoryId = OLD.id)
    AND e.categoryId >= '' AND typeof(e.transactionId) = 'text')
GROUP BY transactionId;
END;)sql");
}

}  // namespace coffer::schema
