/*
 * Guards and replaces the receipt lines of a transaction inside a write held by the caller.
 * replaceLines sums the entries per category, compares the lines with those sums, and only then
 * deletes and inserts, so a refusal leaves the stored lines as they were. The lock on reconciled
 * transactions is a separate step that callers take first.
 */
#include "db/repositories/sql_receipt_repository.h"

#include <cstdint>
#include <string>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/kept/kept_product_lines_internal.h"
#include "db/records/receipt_records.h"

namespace coffer {

namespace {

constexpr const char* kStatus = "SELECT status FROM ledgerTransaction WHERE id = ?1";

// Entries without a category are left out of the sums. Grouping by currency as well gives a
// category held in two currencies two rows, which is how categoryTotals notices it.
constexpr const char* kCategoryTotals =
    "SELECT categoryId, currency, SUM(amountMinor) AS total\n"
    "FROM entry\n"
    "WHERE transactionId = ?1 AND categoryId IS NOT NULL\n"
    "GROUP BY categoryId, currency";

constexpr const char* kDeleteLines = "DELETE FROM receiptLineItem WHERE transactionId = ?1";

// The final IN list lets through just those products for which the inner SELECT finds a line, so
// packageUnit is not set to NULL. The size is in thousandths: 1000 is one kilogram or one litre.
// It covers the products of all transactions, not just the one being saved.
constexpr const char* kFillPackageUnits =
    "UPDATE product\n"
    "SET packageUnit = (\n"
    "    SELECT l.quantityUnit FROM receiptLineItem l\n"
    "    WHERE l.productId = product.id AND l.quantityUnit IN ('kilogram', 'litre')\n"
    "    ORDER BY l.updatedAt DESC LIMIT 1\n"
    "),\n"
    "packageSizeMilli = 1000,\n"
    "updatedAt = ?1\n"
    "WHERE packageUnit IS NULL AND id IN (\n"
    "    SELECT productId FROM receiptLineItem\n"
    "    WHERE productId IS NOT NULL AND quantityUnit IN ('kilogram', 'litre')\n"
    ")";

}  // namespace

void SqlReceiptRepository::transactionStatus(Connection& db, const Uuid& transactionID) {
  Statement row = db.prepare(kStatus);
  row.bind(1, transactionID.uuidString());
  if (row.step() && !row.isNull(0) && row.text(0) == "reconciled")
    throw CofferDBError(CofferDBError::TransactionLocked{transactionID});
}

CategoryAmounts SqlReceiptRepository::categoryTotals(Connection& db, const Uuid& transactionID) {
  CategoryAmounts totals;
  Statement rows = db.prepare(kCategoryTotals);
  rows.bind(1, transactionID.uuidString());
  while (rows.step()) {
    const std::string text = rows.text(0);
    const auto category = Uuid::parse(text);
    if (!category) throw CofferDBError(CofferDBError::CorruptRow{"entry", text, "categoryId"});
    Money total(rows.int64(2), CurrencyCode(rows.text(1)));
    // A second row for a category means a second currency, for example one sum in EUR and one in
    // USD. emplace then inserts nothing and reports false.
    if (!totals.emplace(*category, std::move(total)).second)
      throw ReceiptLineError(ReceiptLineError::CategoryInMultipleCurrencies{*category});
  }
  return totals;
}

void SqlReceiptRepository::checkBalance(const std::vector<ReceiptLineItem>& lines,
                                        const CategoryAmounts& totals) {
  // The model's comparison makes the line checks; the map is ordered by
  // UUID, which orders as the upper-case text does.
  const CategoryAmounts remainders = ReceiptLineItem::totalsByCategory(lines, totals);
  // Balanced categories do not appear in the remainders. If a category holds 1000 minor units and
  // its lines add up to 950, the error carries 50.
  if (remainders.empty()) return;
  const auto& [category, remainder] = *remainders.begin();
  throw ReceiptLineError(ReceiptLineError::UnbalancedCategory{category, remainder.minorUnits});
}

void SqlReceiptRepository::replaceLines(Connection& db, const std::vector<ReceiptLineItem>& lines,
                                        const Uuid& transactionID) {
  const CategoryAmounts totals = categoryTotals(db, transactionID);
  // Empty totals stand for a missing transaction as well as for one whose entries have no
  // category. An empty list of lines still goes on, which clears the stored lines.
  if (totals.empty() && !lines.empty())
    throw CofferDBError(CofferDBError::UnknownTransaction{transactionID});
  checkBalance(lines, totals);

  const Timestamp now = timestampNow();
  db.prepare(kDeleteLines).bind(1, transactionID.uuidString()).run();
  // Positions restart at 0 with each replacement: three lines get 0, 1 and 2 in the order given.
  std::int64_t sortOrder = 0;
  for (const ReceiptLineItem& line : lines)
    ReceiptLineItemRecord::fromLineItem(line, sortOrder++, now).insert(db);
  detail::settleKeptProductLines(db);
  // Has to follow the inserts, or the units of the new lines would not be found.
  fillPackageUnits(db, now);
}

void SqlReceiptRepository::fillPackageUnits(Connection& db, Timestamp now) {
  db.prepare(kFillPackageUnits).bind(1, storedTimestampText(now)).run();
}

}  // namespace coffer
