/*
 * Maps receipts and their line items to table rows and back. A record is built from a model value
 * plus the position and time the caller supplies, then inserted, updated or saved. On the way in,
 * fromRow fills the fields from a statement and toLineItem or toReceipt validates the texts,
 * stopping at the first bad column. Amounts are split into minor units and a currency text, and
 * are joined again on reading.
 */
#include "db/records/receipt_records.h"

#include <utility>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "db/records/record_internal.h"

namespace coffer {

ReceiptLineItemRecord ReceiptLineItemRecord::fromLineItem(const ReceiptLineItem& line,
                                                          std::int64_t sortOrder, Timestamp now) {
  ReceiptLineItemRecord r;
  r.id = line.id.uuidString();
  r.transactionId = line.transactionID.uuidString();
  r.receiptId = uuidText(line.receiptID);
  r.productId = uuidText(line.productID);
  r.categoryId = line.categoryID.uuidString();
  r.rawText = line.rawText;
  r.quantityMilli = line.quantityMilli;
  if (line.quantityUnit) r.quantityUnit = std::string(toText(*line.quantityUnit));
  // The price's own currency is dropped here, so it must equal the line total's: a price of 250
  // minor units on a line totalled in EUR reads back as 250 minor units of EUR.
  if (line.unitPrice) r.unitPriceMinor = line.unitPrice->minorUnits;
  r.lineTotalMinor = line.lineTotal.minorUnits;
  r.currency = line.lineTotal.currency.code();
  r.kind = std::string(toText(line.kind));
  // The model has no field for the position, so toLineItem loses it; whoever rebuilds a record
  // from a model line must supply the position again.
  r.sortOrder = sortOrder;
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

ReceiptLineItem ReceiptLineItemRecord::toLineItem() const {
  RecordConversion convert(databaseTableName, id);
  // Checked in column order.
  Uuid lineID = convert.uuid(id, "id");
  Uuid transactionID = convert.uuid(transactionId, "transactionId");
  std::optional<Uuid> receiptID = convert.optionalUuid(receiptId, "receiptId");
  std::optional<Uuid> productID = convert.optionalUuid(productId, "productId");
  Uuid categoryID = convert.uuid(categoryId, "categoryId");
  // The kind is checked ahead of quantityUnit, though the columns list has them the other way
  // round, so a row with both malformed is reported for its kind.
  const auto parsedKind = receiptLineKindFromText(kind);
  // Throws, which is what makes dereferencing parsedKind in the result valid.
  if (!parsedKind) convert.corrupt("kind");
  std::optional<PackageUnit> unit;
  if (quantityUnit) {
    unit = packageUnitFromText(*quantityUnit);
    // Stricter than a product's packageUnit: NULL means no unit, but an unknown text such as
    // "ounce" fails the whole line instead of reading as none.
    if (!unit) convert.corrupt("quantityUnit");
  }
  // One code serves both amounts, since the row has a single currency column; a stored "eur"
  // becomes "EUR".
  const CurrencyCode code(currency);
  std::optional<Money> unitPrice;
  if (unitPriceMinor) unitPrice = Money(*unitPriceMinor, code);
  return ReceiptLineItem{.id = lineID,
                         .transactionID = transactionID,
                         .receiptID = receiptID,
                         .productID = productID,
                         .categoryID = categoryID,
                         .rawText = rawText,
                         .quantityMilli = quantityMilli,
                         .quantityUnit = unit,
                         .unitPrice = std::move(unitPrice),
                         .lineTotal = Money(lineTotalMinor, code),
                         .kind = *parsedKind};
}

// Checks storage types only. A text that is no UUID passes here and fails in toLineItem, so such a
// row can still be held and compared as a record.
ReceiptLineItemRecord ReceiptLineItemRecord::fromRow(const Statement& row) {
  return readColumns<ReceiptLineItemRecord>(row);
}

const std::string& ReceiptLineItemRecord::selectAllSQL() {
  return recordStatements<ReceiptLineItemRecord>().selectAll;
}

std::optional<ReceiptLineItemRecord> ReceiptLineItemRecord::fetchOne(Connection& db,
                                                                     std::string_view id) {
  return fetchOneRecord<ReceiptLineItemRecord>(db, id);
}

void ReceiptLineItemRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool ReceiptLineItemRecord::update(Connection& db) const { return updateRecord(db, *this); }

void ReceiptLineItemRecord::save(Connection& db) const { saveRecord(db, *this); }

// MARK: receipt

ReceiptRecord ReceiptRecord::fromReceipt(const Receipt& receipt, std::string transactionId,
                                         std::int64_t sortOrder, Timestamp now) {
  ReceiptRecord r;
  r.id = receipt.id.uuidString();
  // The owning transaction is the caller's choice through the argument, whereas a line item is
  // stored under the transactionID it carries itself.
  r.transactionId = std::move(transactionId);
  r.merchantText = receipt.merchantText;
  r.printedTotalMinor = receipt.printedTotal.minorUnits;
  r.currency = receipt.printedTotal.currency.code();
  // Zero-padded text such as 2024-03-05, which sorts in date order; a receipt without a printed
  // date keeps the field empty and is stored as NULL.
  if (receipt.printedDate) r.printedDate = receipt.printedDate->isoString();
  r.accountId = uuidText(receipt.accountID);
  r.recognizedText = receipt.recognizedText;
  r.sortOrder = sortOrder;
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

Receipt ReceiptRecord::toReceipt() const {
  RecordConversion convert(databaseTableName, id);
  // Each check is a statement of its own because C++ leaves the evaluation order of constructor
  // arguments in parentheses unspecified; made inside the Receipt call, the checks could report a
  // different column first when several are malformed.
  Uuid receiptID = convert.uuid(id, "id");
  Uuid transactionID = convert.uuid(transactionId, "transactionId");
  // NULL gives no date, while text that is not a date is a corrupt row.
  std::optional<CalendarDate> date = convert.optionalDate(printedDate, "printedDate");
  std::optional<Uuid> accountID = convert.optionalUuid(accountId, "accountId");
  return Receipt(receiptID, transactionID, merchantText,
                 Money(printedTotalMinor, CurrencyCode(currency)), date, accountID, recognizedText);
}

ReceiptRecord ReceiptRecord::fromRow(const Statement& row) {
  return readColumns<ReceiptRecord>(row);
}

const std::string& ReceiptRecord::selectAllSQL() {
  return recordStatements<ReceiptRecord>().selectAll;
}

std::optional<ReceiptRecord> ReceiptRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<ReceiptRecord>(db, id);
}

void ReceiptRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool ReceiptRecord::update(Connection& db) const { return updateRecord(db, *this); }

void ReceiptRecord::save(Connection& db) const { saveRecord(db, *this); }

}  // namespace coffer
