// The kept uses of categories (categoryUseDay, categoryUse), accounts
// (accountUseDay, accountUse) and payees (payeeUseDay, payeeUse)
// (db/kept/kept_totals.h).
// Each migration's statements are the text it shipped with, kept as it
// stands: later code never changes what an old migration makes. The kept
// tables' current statements are in db/kept/.
// clang-format off
#include <string>
#include <vector>

#include "db/schema/schema.h"

namespace coffer::schema {

// How many live transactions use each category on each day (a transaction
// with several entries of one category uses it once), and per category the
// sum of those and its latest day, kept exact by triggers: those on the
// ledger count the days, those on the days keep the sums. A transaction's
// uses are taken back before it is deleted: its entries may go by the
// cascade before any trigger after the deletion runs.
void v064_categoryUses(Connection& db) {
  // The key begins with categoryId and then day, so a category's latest day is the last row of its
  // range, which categoryUse_dayDelete reads with one step. The same pair is the conflict target
  // of the upserts below.
  db.exec(R"sql(CREATE TABLE categoryUseDay (
  categoryId TEXT NOT NULL,
  day TEXT NOT NULL,
  uses INTEGER NOT NULL,
  PRIMARY KEY (categoryId, day)
) WITHOUT ROWID;)sql");
  // A row is here only while the category has at least one use, so an unused category is absent
  // rather than kept at zero. Days are compared as text, so lastUsed is the latest day only while
  // the stored dates sort in calendar order.
  db.exec(R"sql(CREATE TABLE categoryUse (
  categoryId TEXT NOT NULL PRIMARY KEY,
  uses INTEGER NOT NULL,
  lastUsed TEXT NOT NULL
) WITHOUT ROWID;)sql");
  // DISTINCT is needed because the join gives a row per entry: a transaction with two entries of
  // one category joins twice but counts 1.
  db.exec(R"sql(INSERT INTO categoryUseDay (categoryId, day, uses)
SELECT e.categoryId, t.date, COUNT(DISTINCT t.id)
FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId
WHERE e.categoryId IS NOT NULL AND t.deletedAt IS NULL
GROUP BY e.categoryId, t.date;)sql");
  // The sums are filled before categoryUse_dayInsert exists. With that trigger in place, the fill
  // of the days would already have made these rows, and this insert would fail on the primary key.
  db.exec(R"sql(INSERT INTO categoryUse (categoryId, uses, lastUsed)
SELECT categoryId, SUM(uses), MAX(day) FROM categoryUseDay GROUP BY categoryId;)sql");
  // Fires for a day that is new to the category; a further use on a day already kept goes through
  // DO UPDATE and so through categoryUse_dayUpdate. The day may be older than the latest: 3 uses
  // last on 2024-01-10 plus 1 on 2024-01-05 gives 4, still last on 2024-01-10.
  db.exec(R"sql(CREATE TRIGGER categoryUse_dayInsert AFTER INSERT ON categoryUseDay BEGIN
INSERT INTO categoryUse (categoryId, uses, lastUsed) VALUES (NEW.categoryId, NEW.uses, NEW.day)
ON CONFLICT (categoryId) DO UPDATE SET uses = uses + excluded.uses,
  lastUsed = max(lastUsed, excluded.lastUsed);
END;)sql");
  // The sum moves by the difference, and lastUsed stays because the day was already counted in.
  // When a day falls from 1 to 0, the sum loses 1 here, then the row is deleted, which fires
  // categoryUse_dayDelete with OLD.uses = 0, so the use is not taken off twice.
  db.exec(R"sql(CREATE TRIGGER categoryUse_dayUpdate AFTER UPDATE OF uses ON categoryUseDay BEGIN
UPDATE categoryUse SET uses = uses + NEW.uses - OLD.uses WHERE categoryId = NEW.categoryId;
DELETE FROM categoryUseDay WHERE categoryId = NEW.categoryId AND day = NEW.day AND uses <= 0;
END;)sql");
  // The deleted day is already gone, so the subquery finds the latest of those left. When none is
  // left it gives NULL, and coalesce keeps the old day: lastUsed is NOT NULL, so the update would
  // otherwise fail before the last statement could remove the row with no uses.
  db.exec(R"sql(CREATE TRIGGER categoryUse_dayDelete AFTER DELETE ON categoryUseDay BEGIN
UPDATE categoryUse SET uses = uses - OLD.uses,
  lastUsed = coalesce((SELECT d.day FROM categoryUseDay AS d WHERE d.categoryId = OLD.categoryId
    ORDER BY d.day DESC LIMIT 1), lastUsed)
WHERE categoryId = OLD.categoryId;
DELETE FROM categoryUse WHERE categoryId = OLD.categoryId AND uses <= 0;
END;)sql");
  // Adds a use when this is the transaction's first entry of the category. The new entry is
  // already in the table, so the rowid test keeps it from finding itself. An entry written before
  // its transaction adds nothing here; categoryUse_transactionInsert counts it later.
  db.exec(R"sql(CREATE TRIGGER categoryUse_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NOT NULL BEGIN
INSERT INTO categoryUseDay (categoryId, day, uses)
SELECT NEW.categoryId, t.date, 1 FROM ledgerTransaction AS t
WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = NEW.transactionId
    AND e.categoryId = NEW.categoryId AND e.rowid <> NEW.rowid)
ON CONFLICT (categoryId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  // Takes the use back only when the transaction's last entry of the category goes. If the
  // transaction is soft-deleted or its row is gone, the day subquery gives NULL, which equals no
  // day, so nothing changes. That keeps entries deleted by the cascade from being taken back a
  // second time.
  db.exec(R"sql(CREATE TRIGGER categoryUse_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NOT NULL BEGIN
UPDATE categoryUseDay SET uses = uses - 1
WHERE categoryId = OLD.categoryId
  AND day = (SELECT t.date FROM ledgerTransaction AS t
    WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL)
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = OLD.transactionId
    AND e.categoryId = OLD.categoryId);
END;)sql");
  // Works as a delete of the old entry followed by an insert of the new one, both judged by the
  // rows as they stand after the update. With two entries of category A, changing one to B leaves
  // A's count alone and adds 1 to B. A NULL old category matches no row, but the insert has to
  // test for a NULL new one, since categoryId is NOT NULL.
  db.exec(R"sql(CREATE TRIGGER categoryUse_entryUpdate AFTER UPDATE OF transactionId, categoryId ON entry
WHEN (OLD.categoryId IS NOT NULL OR NEW.categoryId IS NOT NULL)
  AND (OLD.transactionId IS NOT NEW.transactionId OR OLD.categoryId IS NOT NEW.categoryId) BEGIN
UPDATE categoryUseDay SET uses = uses - 1
WHERE categoryId = OLD.categoryId
  AND day = (SELECT t.date FROM ledgerTransaction AS t
    WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL)
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = OLD.transactionId
    AND e.categoryId = OLD.categoryId);
INSERT INTO categoryUseDay (categoryId, day, uses)
SELECT NEW.categoryId, t.date, 1 FROM ledgerTransaction AS t
WHERE NEW.categoryId IS NOT NULL AND t.id = NEW.transactionId AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = NEW.transactionId
    AND e.categoryId = NEW.categoryId AND e.rowid <> NEW.rowid)
ON CONFLICT (categoryId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  // Counts the entries that were stored before their transaction; when the transaction comes first
  // there are none and the entry trigger does the work. Without DISTINCT, two entries of one
  // category would reach the upsert twice and add 2.
  db.exec(R"sql(CREATE TRIGGER categoryUse_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO categoryUseDay (categoryId, day, uses)
SELECT DISTINCT e.categoryId, NEW.date, 1 FROM entry AS e
WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL
ON CONFLICT (categoryId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  // IN matches a category's day row once however many entries name it, so each category loses
  // exactly 1. A soft-deleted transaction is skipped, as its uses were taken back when deletedAt
  // was set.
  db.exec(R"sql(CREATE TRIGGER categoryUse_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
UPDATE categoryUseDay SET uses = uses - 1
WHERE day = OLD.date AND categoryId IN (SELECT e.categoryId FROM entry AS e
  WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL);
END;)sql");
  // A soft delete runs only the first half, a restore only the second, and a new date on a live
  // transaction both: moving from the 5th to the 6th takes 1 from the 5th and adds 1 to the 6th. A
  // new date on a soft-deleted transaction changes nothing, as it has no uses counted.
  db.exec(R"sql(CREATE TRIGGER categoryUse_transactionUpdate AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id)) BEGIN
UPDATE categoryUseDay SET uses = uses - 1
WHERE OLD.deletedAt IS NULL AND day = OLD.date AND categoryId IN (SELECT e.categoryId FROM entry AS e
  WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL);
INSERT INTO categoryUseDay (categoryId, day, uses)
SELECT DISTINCT e.categoryId, NEW.date, 1 FROM entry AS e
WHERE NEW.deletedAt IS NULL AND e.transactionId = NEW.id AND e.categoryId IS NOT NULL
ON CONFLICT (categoryId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
}

// How many live transactions use each account on each day (an entry of it
// without a category; a transaction with several such entries of one
// account uses it once) and each payee (the transaction's payee), and per
// account and payee the sum of those and its latest day, kept exact by
// triggers as the categories' uses are: those on the ledger count the days,
// those on the days keep the sums. A transaction's account uses are taken
// back before it is deleted: its entries may go by the cascade before any
// trigger after the deletion runs.
void v067_accountPayeeUses(Connection& db) {
  // Same shape as categoryUseDay, but what is counted differs: an entry with a category is no use
  // of its account here.
  db.exec(R"sql(CREATE TABLE accountUseDay (
  accountId TEXT NOT NULL,
  day TEXT NOT NULL,
  uses INTEGER NOT NULL,
  PRIMARY KEY (accountId, day)
) WITHOUT ROWID;)sql");
  db.exec(R"sql(CREATE TABLE accountUse (
  accountId TEXT NOT NULL PRIMARY KEY,
  uses INTEGER NOT NULL,
  lastUsed TEXT NOT NULL
) WITHOUT ROWID;)sql");
  db.exec(R"sql(CREATE TABLE payeeUseDay (
  payeeId TEXT NOT NULL,
  day TEXT NOT NULL,
  uses INTEGER NOT NULL,
  PRIMARY KEY (payeeId, day)
) WITHOUT ROWID;)sql");
  db.exec(R"sql(CREATE TABLE payeeUse (
  payeeId TEXT NOT NULL PRIMARY KEY,
  uses INTEGER NOT NULL,
  lastUsed TEXT NOT NULL
) WITHOUT ROWID;)sql");
  // A transaction with two entries without a category on account X and one on account Y counts 1
  // for each account.
  db.exec(R"sql(INSERT INTO accountUseDay (accountId, day, uses)
SELECT e.accountId, t.date, COUNT(DISTINCT t.id)
FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId
WHERE e.categoryId IS NULL AND t.deletedAt IS NULL
GROUP BY e.accountId, t.date;)sql");
  db.exec(R"sql(INSERT INTO accountUse (accountId, uses, lastUsed)
SELECT accountId, SUM(uses), MAX(day) FROM accountUseDay GROUP BY accountId;)sql");
  // COUNT(*) is enough because a transaction has a single payee column and no join repeats its
  // row.
  db.exec(R"sql(INSERT INTO payeeUseDay (payeeId, day, uses)
SELECT payeeId, date, COUNT(*) FROM ledgerTransaction
WHERE payeeId IS NOT NULL AND deletedAt IS NULL
GROUP BY payeeId, date;)sql");
  // As with the other sums, this must run before the triggers on the day table are made.
  db.exec(R"sql(INSERT INTO payeeUse (payeeId, uses, lastUsed)
SELECT payeeId, SUM(uses), MAX(day) FROM payeeUseDay GROUP BY payeeId;)sql");
  db.exec(R"sql(CREATE TRIGGER accountUse_dayInsert AFTER INSERT ON accountUseDay BEGIN
INSERT INTO accountUse (accountId, uses, lastUsed) VALUES (NEW.accountId, NEW.uses, NEW.day)
ON CONFLICT (accountId) DO UPDATE SET uses = uses + excluded.uses,
  lastUsed = max(lastUsed, excluded.lastUsed);
END;)sql");
  // Removing the emptied day here is what leads to accountUse_dayDelete, which works lastUsed out
  // again.
  db.exec(R"sql(CREATE TRIGGER accountUse_dayUpdate AFTER UPDATE OF uses ON accountUseDay BEGIN
UPDATE accountUse SET uses = uses + NEW.uses - OLD.uses WHERE accountId = NEW.accountId;
DELETE FROM accountUseDay WHERE accountId = NEW.accountId AND day = NEW.day AND uses <= 0;
END;)sql");
  db.exec(R"sql(CREATE TRIGGER accountUse_dayDelete AFTER DELETE ON accountUseDay BEGIN
UPDATE accountUse SET uses = uses - OLD.uses,
  lastUsed = coalesce((SELECT d.day FROM accountUseDay AS d WHERE d.accountId = OLD.accountId
    ORDER BY d.day DESC LIMIT 1), lastUsed)
WHERE accountId = OLD.accountId;
DELETE FROM accountUse WHERE accountId = OLD.accountId AND uses <= 0;
END;)sql");
  // The search for another entry must also ask for a NULL category. If the transaction already has
  // an entry on this account with a category, that one was never counted, so the new entry still
  // adds the use.
  db.exec(R"sql(CREATE TRIGGER accountUse_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NULL BEGIN
INSERT INTO accountUseDay (accountId, day, uses)
SELECT NEW.accountId, t.date, 1 FROM ledgerTransaction AS t
WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = NEW.transactionId
    AND e.accountId = NEW.accountId AND e.categoryId IS NULL AND e.rowid <> NEW.rowid)
ON CONFLICT (accountId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  // An entry of the same account that carries a category does not hold the use; only another one
  // without a category does.
  db.exec(R"sql(CREATE TRIGGER accountUse_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NULL BEGIN
UPDATE accountUseDay SET uses = uses - 1
WHERE accountId = OLD.accountId
  AND day = (SELECT t.date FROM ledgerTransaction AS t
    WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL)
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = OLD.transactionId
    AND e.accountId = OLD.accountId AND e.categoryId IS NULL);
END;)sql");
  // For the category only a change between NULL and not NULL matters: going from category A to B
  // leaves the entry uncounted. The account is set either way, so both halves test the category
  // themselves. Without the test on OLD, an entry moving from category A on account X to none on
  // account Y could take back a use of X that it never added.
  db.exec(R"sql(CREATE TRIGGER accountUse_entryUpdate AFTER UPDATE OF transactionId, accountId, categoryId ON entry
WHEN (OLD.categoryId IS NULL OR NEW.categoryId IS NULL)
  AND (OLD.transactionId IS NOT NEW.transactionId OR OLD.accountId IS NOT NEW.accountId
    OR (OLD.categoryId IS NULL) <> (NEW.categoryId IS NULL)) BEGIN
UPDATE accountUseDay SET uses = uses - 1
WHERE OLD.categoryId IS NULL AND accountId = OLD.accountId
  AND day = (SELECT t.date FROM ledgerTransaction AS t
    WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL)
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = OLD.transactionId
    AND e.accountId = OLD.accountId AND e.categoryId IS NULL);
INSERT INTO accountUseDay (accountId, day, uses)
SELECT NEW.accountId, t.date, 1 FROM ledgerTransaction AS t
WHERE NEW.categoryId IS NULL AND t.id = NEW.transactionId AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = NEW.transactionId
    AND e.accountId = NEW.accountId AND e.categoryId IS NULL AND e.rowid <> NEW.rowid)
ON CONFLICT (accountId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  db.exec(R"sql(CREATE TRIGGER accountUse_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO accountUseDay (accountId, day, uses)
SELECT DISTINCT e.accountId, NEW.date, 1 FROM entry AS e
WHERE e.transactionId = NEW.id AND e.categoryId IS NULL
ON CONFLICT (accountId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  db.exec(R"sql(CREATE TRIGGER accountUse_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
UPDATE accountUseDay SET uses = uses - 1
WHERE day = OLD.date AND accountId IN (SELECT e.accountId FROM entry AS e
  WHERE e.transactionId = OLD.id AND e.categoryId IS NULL);
END;)sql");
  // Entries are read as they are now, which holds for both halves because this change touches the
  // transaction's row and the entry triggers answer for changes to entries.
  db.exec(R"sql(CREATE TRIGGER accountUse_transactionUpdate AFTER UPDATE OF id, date, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
  OR (NEW.deletedAt IS NULL AND (OLD.date IS NOT NEW.date OR OLD.id IS NOT NEW.id)) BEGIN
UPDATE accountUseDay SET uses = uses - 1
WHERE OLD.deletedAt IS NULL AND day = OLD.date AND accountId IN (SELECT e.accountId FROM entry AS e
  WHERE e.transactionId = OLD.id AND e.categoryId IS NULL);
INSERT INTO accountUseDay (accountId, day, uses)
SELECT DISTINCT e.accountId, NEW.date, 1 FROM entry AS e
WHERE NEW.deletedAt IS NULL AND e.transactionId = NEW.id AND e.categoryId IS NULL
ON CONFLICT (accountId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  db.exec(R"sql(CREATE TRIGGER payeeUse_dayInsert AFTER INSERT ON payeeUseDay BEGIN
INSERT INTO payeeUse (payeeId, uses, lastUsed) VALUES (NEW.payeeId, NEW.uses, NEW.day)
ON CONFLICT (payeeId) DO UPDATE SET uses = uses + excluded.uses,
  lastUsed = max(lastUsed, excluded.lastUsed);
END;)sql");
  db.exec(R"sql(CREATE TRIGGER payeeUse_dayUpdate AFTER UPDATE OF uses ON payeeUseDay BEGIN
UPDATE payeeUse SET uses = uses + NEW.uses - OLD.uses WHERE payeeId = NEW.payeeId;
DELETE FROM payeeUseDay WHERE payeeId = NEW.payeeId AND day = NEW.day AND uses <= 0;
END;)sql");
  // The row in payeeUse goes with the payee's last day, so a payee without live transactions has
  // no row.
  db.exec(R"sql(CREATE TRIGGER payeeUse_dayDelete AFTER DELETE ON payeeUseDay BEGIN
UPDATE payeeUse SET uses = uses - OLD.uses,
  lastUsed = coalesce((SELECT d.day FROM payeeUseDay AS d WHERE d.payeeId = OLD.payeeId
    ORDER BY d.day DESC LIMIT 1), lastUsed)
WHERE payeeId = OLD.payeeId;
DELETE FROM payeeUse WHERE payeeId = OLD.payeeId AND uses <= 0;
END;)sql");
  // No entry is looked up, as the payee and the day are both in the new row; each live transaction
  // with a payee adds exactly 1.
  db.exec(R"sql(CREATE TRIGGER payeeUse_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL AND NEW.payeeId IS NOT NULL BEGIN
INSERT INTO payeeUseDay (payeeId, day, uses) VALUES (NEW.payeeId, NEW.date, 1)
ON CONFLICT (payeeId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  // This one can run after the deletion, unlike those for categories and accounts: all it needs is
  // in OLD, so the loss of the entries does not matter.
  db.exec(R"sql(CREATE TRIGGER payeeUse_transactionDelete AFTER DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL AND OLD.payeeId IS NOT NULL BEGIN
UPDATE payeeUseDay SET uses = uses - 1 WHERE payeeId = OLD.payeeId AND day = OLD.date;
END;)sql");
  // The id is not watched because payee uses do not depend on it. Changing payee P to Q takes 1
  // from P and adds 1 to Q on the same day. Clearing the payee runs only the first half; setting
  // one where there was none runs only the second, as a NULL OLD.payeeId matches no row.
  db.exec(R"sql(CREATE TRIGGER payeeUse_transactionUpdate AFTER UPDATE OF payeeId, date, deletedAt ON ledgerTransaction
WHEN (OLD.deletedAt IS NULL AND OLD.payeeId IS NOT NULL
    OR NEW.deletedAt IS NULL AND NEW.payeeId IS NOT NULL)
  AND ((OLD.deletedAt IS NULL) <> (NEW.deletedAt IS NULL)
    OR OLD.payeeId IS NOT NEW.payeeId OR OLD.date IS NOT NEW.date) BEGIN
UPDATE payeeUseDay SET uses = uses - 1
WHERE OLD.deletedAt IS NULL AND payeeId = OLD.payeeId AND day = OLD.date;
INSERT INTO payeeUseDay (payeeId, day, uses)
SELECT NEW.payeeId, NEW.date, 1 WHERE NEW.deletedAt IS NULL AND NEW.payeeId IS NOT NULL
ON CONFLICT (payeeId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
}

}  // namespace coffer::schema
// clang-format on
