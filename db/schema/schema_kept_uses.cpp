// The kept uses of categories: categoryUseDay and categoryUse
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
  db.exec(R"sql(CREATE TABLE categoryUseDay (
  categoryId TEXT NOT NULL,
  day TEXT NOT NULL,
  uses INTEGER NOT NULL,
  PRIMARY KEY (categoryId, day)
) WITHOUT ROWID;)sql");
  db.exec(R"sql(CREATE TABLE categoryUse (
  categoryId TEXT NOT NULL PRIMARY KEY,
  uses INTEGER NOT NULL,
  lastUsed TEXT NOT NULL
) WITHOUT ROWID;)sql");
  db.exec(R"sql(INSERT INTO categoryUseDay (categoryId, day, uses)
SELECT e.categoryId, t.date, COUNT(DISTINCT t.id)
FROM entry AS e JOIN ledgerTransaction AS t ON t.id = e.transactionId
WHERE e.categoryId IS NOT NULL AND t.deletedAt IS NULL
GROUP BY e.categoryId, t.date;)sql");
  db.exec(R"sql(INSERT INTO categoryUse (categoryId, uses, lastUsed)
SELECT categoryId, SUM(uses), MAX(day) FROM categoryUseDay GROUP BY categoryId;)sql");
  db.exec(R"sql(CREATE TRIGGER categoryUse_dayInsert AFTER INSERT ON categoryUseDay BEGIN
INSERT INTO categoryUse (categoryId, uses, lastUsed) VALUES (NEW.categoryId, NEW.uses, NEW.day)
ON CONFLICT (categoryId) DO UPDATE SET uses = uses + excluded.uses,
  lastUsed = max(lastUsed, excluded.lastUsed);
END;)sql");
  db.exec(R"sql(CREATE TRIGGER categoryUse_dayUpdate AFTER UPDATE OF uses ON categoryUseDay BEGIN
UPDATE categoryUse SET uses = uses + NEW.uses - OLD.uses WHERE categoryId = NEW.categoryId;
DELETE FROM categoryUseDay WHERE categoryId = NEW.categoryId AND day = NEW.day AND uses <= 0;
END;)sql");
  db.exec(R"sql(CREATE TRIGGER categoryUse_dayDelete AFTER DELETE ON categoryUseDay BEGIN
UPDATE categoryUse SET uses = uses - OLD.uses,
  lastUsed = coalesce((SELECT d.day FROM categoryUseDay AS d WHERE d.categoryId = OLD.categoryId
    ORDER BY d.day DESC LIMIT 1), lastUsed)
WHERE categoryId = OLD.categoryId;
DELETE FROM categoryUse WHERE categoryId = OLD.categoryId AND uses <= 0;
END;)sql");
  db.exec(R"sql(CREATE TRIGGER categoryUse_entryInsert AFTER INSERT ON entry
WHEN NEW.categoryId IS NOT NULL BEGIN
INSERT INTO categoryUseDay (categoryId, day, uses)
SELECT NEW.categoryId, t.date, 1 FROM ledgerTransaction AS t
WHERE t.id = NEW.transactionId AND t.deletedAt IS NULL
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = NEW.transactionId
    AND e.categoryId = NEW.categoryId AND e.rowid <> NEW.rowid)
ON CONFLICT (categoryId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  db.exec(R"sql(CREATE TRIGGER categoryUse_entryDelete AFTER DELETE ON entry
WHEN OLD.categoryId IS NOT NULL BEGIN
UPDATE categoryUseDay SET uses = uses - 1
WHERE categoryId = OLD.categoryId
  AND day = (SELECT t.date FROM ledgerTransaction AS t
    WHERE t.id = OLD.transactionId AND t.deletedAt IS NULL)
  AND NOT EXISTS (SELECT 1 FROM entry AS e WHERE e.transactionId = OLD.transactionId
    AND e.categoryId = OLD.categoryId);
END;)sql");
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
  db.exec(R"sql(CREATE TRIGGER categoryUse_transactionInsert AFTER INSERT ON ledgerTransaction
WHEN NEW.deletedAt IS NULL BEGIN
INSERT INTO categoryUseDay (categoryId, day, uses)
SELECT DISTINCT e.categoryId, NEW.date, 1 FROM entry AS e
WHERE e.transactionId = NEW.id AND e.categoryId IS NOT NULL
ON CONFLICT (categoryId, day) DO UPDATE SET uses = uses + 1;
END;)sql");
  db.exec(R"sql(CREATE TRIGGER categoryUse_transactionDelete BEFORE DELETE ON ledgerTransaction
WHEN OLD.deletedAt IS NULL BEGIN
UPDATE categoryUseDay SET uses = uses - 1
WHERE day = OLD.date AND categoryId IN (SELECT e.categoryId FROM entry AS e
  WHERE e.transactionId = OLD.id AND e.categoryId IS NOT NULL);
END;)sql");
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

}  // namespace coffer::schema
// clang-format on
