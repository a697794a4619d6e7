// Migrations 12 to 23: attachments, products and their aliases, receipt
// lines and receipts, payee aliases, reminders, custom account types, custom
// currencies, and the source of exchange rates with the rebuild of the rate
// table around its new unique key.
#include "db/access/stored_time.h"
#include "db/schema/schema.h"

namespace coffer::schema {

// Attachment rows go with their transaction through the cascade, which acts only while SQLite's
// foreign keys are switched on. fileName is unique over the whole table, so two transactions
// cannot share one file name.
void v012_attachments(Connection& db) {
  db.exec(R"sql(
CREATE TABLE transactionAttachment (
  id TEXT NOT NULL PRIMARY KEY,
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  fileName TEXT NOT NULL UNIQUE,
  kind TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  CHECK (kind IN ('receipt', 'document'))
);
CREATE INDEX idx_attachment_transaction ON transactionAttachment(transactionId);
)sql");
}

// Deleting a product row outright has two effects: an alias that names it blocks the delete
// (RESTRICT), while receipt lines stay and lose their productId (SET NULL). Setting deletedAt is a
// plain update and triggers neither.
void v013_receiptItems(Connection& db) {
  db.exec(R"sql(
CREATE TABLE product (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  defaultCategoryId TEXT REFERENCES category(id) ON DELETE SET NULL,
  packageSizeMilli INTEGER,
  packageUnit TEXT,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);
)sql");
  // NOCASE folds ASCII letters only: "Milk" and "milk" collide, while "É" and "é" do not. The
  // index has no WHERE, so a product with deletedAt set still holds its name.
  db.exec("CREATE UNIQUE INDEX idx_product_name ON product (name COLLATE NOCASE)");
  // An alias is unique per payee and compared byte for byte, so two payees may map the same text
  // to different products. Quantities are in thousandths and must be above zero (1500 is 1.5),
  // while lineTotalMinor has no sign check. The product line totals name
  // idx_receiptLine_transaction and idx_receiptLine_product in INDEXED BY clauses, and SQLite
  // refuses such a statement once its index is dropped or renamed.
  db.exec(R"sql(
CREATE TABLE productAlias (
  id TEXT NOT NULL PRIMARY KEY,
  payeeId TEXT NOT NULL REFERENCES payee(id) ON DELETE CASCADE,
  rawText TEXT NOT NULL,
  productId TEXT NOT NULL REFERENCES product(id) ON DELETE RESTRICT,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  UNIQUE (payeeId, rawText)
);

CREATE TABLE receiptLineItem (
  id TEXT NOT NULL PRIMARY KEY,
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  productId TEXT REFERENCES product(id) ON DELETE SET NULL,
  categoryId TEXT NOT NULL REFERENCES category(id) ON DELETE RESTRICT,
  rawText TEXT NOT NULL,
  quantityMilli INTEGER NOT NULL,
  unitPriceMinor INTEGER,
  lineTotalMinor INTEGER NOT NULL,
  currency TEXT NOT NULL,
  kind TEXT NOT NULL,
  sortOrder INTEGER NOT NULL DEFAULT 0,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  CHECK (kind IN ('product', 'adjustment')),
  CHECK (quantityMilli > 0)
);
CREATE INDEX idx_receiptLine_transaction ON receiptLineItem(transactionId);
CREATE INDEX idx_receiptLine_product ON receiptLineItem(productId);
CREATE INDEX idx_receiptLine_category ON receiptLineItem(categoryId);
)sql");
}

void v014_payeeAliases(Connection& db) {
  db.exec(R"sql(
CREATE TABLE payeeAlias (
  id TEXT NOT NULL PRIMARY KEY,
  rawText TEXT NOT NULL,
  payeeId TEXT NOT NULL REFERENCES payee(id) ON DELETE CASCADE,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
)sql");
  // Unlike a product alias, a text here belongs to one payee across the whole table, whatever its
  // ASCII case.
  db.exec("CREATE UNIQUE INDEX idx_payeeAlias_rawText ON payeeAlias (rawText COLLATE NOCASE)");
  db.exec("CREATE INDEX idx_payeeAlias_payee ON payeeAlias(payeeId)");
}

void v015_reminders(Connection& db) {
  // Without a default, the rows already stored read null here.
  db.exec("ALTER TABLE scheduledTransaction ADD COLUMN remindDaysBefore INTEGER");
}

// customTypeId is added without a default because SQLite, with foreign keys on, accepts a new
// REFERENCES column only if it defaults to null. Existing accounts therefore have no custom type,
// and RESTRICT keeps a type from being deleted while an account uses it.
void v016_accountTypes(Connection& db) {
  db.exec(R"sql(
CREATE TABLE accountType (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  symbolName TEXT NOT NULL DEFAULT 'circle.fill',
  colorIndex INTEGER NOT NULL DEFAULT 0,
  isLiability BOOLEAN NOT NULL DEFAULT 0,
  isBudgetable BOOLEAN NOT NULL DEFAULT 0,
  sortOrder INTEGER NOT NULL DEFAULT 0,
  isArchived BOOLEAN NOT NULL DEFAULT 0,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_accountType_sort ON accountType(sortOrder);
ALTER TABLE account ADD COLUMN customTypeId TEXT REFERENCES accountType(id) ON DELETE RESTRICT;
CREATE INDEX idx_account_customType ON account(customTypeId);
)sql");
}

// transactionId is not unique here, so one transaction can have several receipts. Deleting a
// receipt deletes the lines that name it; lines with a null receiptId, as all earlier ones have,
// are left alone. Deleting the account only clears accountId.
void v017_receipts(Connection& db) {
  db.exec(R"sql(
CREATE TABLE receipt (
  id TEXT NOT NULL PRIMARY KEY,
  transactionId TEXT NOT NULL REFERENCES ledgerTransaction(id) ON DELETE CASCADE,
  merchantText TEXT,
  printedTotalMinor INTEGER NOT NULL,
  currency TEXT NOT NULL,
  printedDate TEXT,
  accountId TEXT REFERENCES account(id) ON DELETE SET NULL,
  sortOrder INTEGER NOT NULL DEFAULT 0,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE INDEX idx_receipt_transaction ON receipt(transactionId);
CREATE INDEX idx_receipt_account ON receipt(accountId);
ALTER TABLE receiptLineItem ADD COLUMN receiptId TEXT REFERENCES receipt(id) ON DELETE CASCADE;
CREATE INDEX idx_receiptLine_receipt ON receiptLineItem(receiptId);
)sql");
}

void v018_receiptRecognition(Connection& db) {
  db.exec("ALTER TABLE receipt ADD COLUMN recognizedText TEXT");
}

void v019_receiptKindAliases(Connection& db) {
  db.exec(R"sql(
CREATE TABLE receiptKindAlias (
  id TEXT NOT NULL PRIMARY KEY,
  payeeId TEXT NOT NULL REFERENCES payee(id) ON DELETE CASCADE,
  rawText TEXT NOT NULL,
  kind TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  UNIQUE (payeeId, rawText)
);
)sql");
}

// The order matters: the lines get their units first, because the product update picks its
// products by the 'kilogram' written here.
void v020_receiptLineUnits(Connection& db) {
  db.exec("ALTER TABLE receiptLineItem ADD COLUMN quantityUnit TEXT");
  // A quantity that is not whole is taken as a weight: 1250 leaves 250, so the line becomes
  // 'kilogram'.
  db.exec(
      "UPDATE receiptLineItem SET quantityUnit = 'kilogram'\n"
      "WHERE kind = 'product' AND quantityMilli % 1000 != 0");
  // Whole quantities above one become 'unit', such as 3000; exactly 1000 matches neither update
  // and keeps a null unit.
  db.exec(
      "UPDATE receiptLineItem SET quantityUnit = 'unit'\n"
      "WHERE kind = 'product' AND quantityMilli % 1000 = 0 AND quantityMilli > 1000");
  // Only products without a package unit change, and any size they held is replaced by 1000, one
  // kilogram in thousandths. Their updatedAt moves to now, while the lines updated above keep
  // theirs.
  db.prepare(
        "UPDATE product SET packageUnit = 'kilogram', packageSizeMilli = 1000, updatedAt = ?\n"
        "WHERE packageUnit IS NULL AND id IN (\n"
        "    SELECT productId FROM receiptLineItem\n"
        "    WHERE quantityUnit = 'kilogram' AND productId IS NOT NULL\n"
        ")")
      .bind(1, storedTimestampNow())
      .run();
}

// The unique code also counts rows with deletedAt set, so such a currency still holds its code.
void v021_customCurrencies(Connection& db) {
  db.exec(R"sql(
CREATE TABLE customCurrency (
  id TEXT NOT NULL PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  minorUnitScale INTEGER NOT NULL CHECK (minorUnitScale >= 0 AND minorUnitScale <= 8),
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  deletedAt DATETIME
);
)sql");
}

void v022_rateSources(Connection& db) {
  // SQLite needs a non-null default to add a NOT NULL column, so each rate already stored becomes
  // 'legacy'.
  db.exec(
      "ALTER TABLE exchangeRate ADD COLUMN source TEXT NOT NULL DEFAULT 'legacy' "
      "CHECK (source IN ('typed', 'published', 'legacy'))");
  // Where a day holds both directions of a pair, such as EUR to USD and USD to EUR, the row
  // updated later stays; on equal times the greater id stays. With distinct ids the comparison is
  // strict, so the two rows cannot delete each other.
  db.exec(
      "DELETE FROM exchangeRate\n"
      "WHERE EXISTS (\n"
      "    SELECT 1 FROM exchangeRate AS other\n"
      "    WHERE other.date = exchangeRate.date\n"
      "      AND other.base = exchangeRate.quote\n"
      "      AND other.quote = exchangeRate.base\n"
      "      AND (other.updatedAt > exchangeRate.updatedAt\n"
      "           OR (other.updatedAt = exchangeRate.updatedAt AND other.id > exchangeRate.id))\n"
      ")");
}

// SQLite cannot add a UNIQUE constraint to an existing table, so the table is built anew, filled,
// and renamed into place. With source in the key, a typed and a published rate can stand for the
// same pair and day, while two of one source cannot.
void v023_rateSourceKey(Connection& db) {
  db.exec(R"sql(
CREATE TABLE exchangeRate_v023 (
  id TEXT NOT NULL PRIMARY KEY,
  base TEXT NOT NULL,
  quote TEXT NOT NULL,
  rateMinor INTEGER NOT NULL,
  scale INTEGER NOT NULL,
  date TEXT NOT NULL,
  createdAt DATETIME NOT NULL,
  updatedAt DATETIME NOT NULL,
  source TEXT NOT NULL DEFAULT 'legacy' CHECK (source IN ('typed', 'published', 'legacy')),
  UNIQUE (base, quote, date, source)
);
)sql");
  // Columns are named on both sides, so the old table's column order does not matter. The copy
  // must come before the drop, and it needs the source column that migration 22 adds.
  db.exec(
      "INSERT INTO exchangeRate_v023\n"
      "    (id, base, quote, rateMinor, scale, date, createdAt, updatedAt, source)\n"
      "SELECT id, base, quote, rateMinor, scale, date, createdAt, updatedAt, source\n"
      "FROM exchangeRate");
  db.exec("DROP TABLE exchangeRate");
  db.exec("ALTER TABLE exchangeRate_v023 RENAME TO exchangeRate");
  // Dropping the old table took its indexes with it, so this one is created on the renamed table.
  db.exec("CREATE INDEX idx_rate_pair_date ON exchangeRate(base, quote, date)");
}

// The adjustment lines (discounts, taxes) with what their reads take, so a
// read of every one steps through them alone rather than through every
// line of the table.
void v052_receiptAdjustmentLines(Connection& db) {
  // SQLite uses this partial index only for queries whose WHERE implies kind = 'adjustment'. A
  // read limited to the listed columns is answered from the index alone, already in transaction,
  // position and id order; asking for one more column brings back a table lookup per line.
  db.exec(
      "CREATE INDEX idx_receiptLine_adjustment ON receiptLineItem"
      "(transactionId, sortOrder, id, lineTotalMinor, currency, rawText) "
      "WHERE kind = 'adjustment'");
}

}  // namespace coffer::schema
