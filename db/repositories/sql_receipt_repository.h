// The receipt lines and receipts of a space's transactions. The operations
// here run inside a read or write that their caller holds: the lock on
// reconciled transactions, a transaction's amounts per category, and the
// replacement of its lines, checked against those amounts.
#pragma once

#include <utility>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlReceiptRepository {
 public:
  explicit SqlReceiptRepository(AppDatabase database) : database(std::move(database)) {}

  // CofferDBError TransactionLocked when the transaction's stored status is
  // "reconciled"; any other status, or no row (trashed rows included), passes.
  static void transactionStatus(Connection& db, const Uuid& transactionID);

  // The sum of the transaction's category-side entries per category, in the
  // upper-cased currency. Throws CofferDBError CorruptRow("entry", text,
  // "categoryId") for a category id that does not parse, and ReceiptLineError
  // CategoryInMultipleCurrencies for a category carried in two currencies.
  static CategoryAmounts categoryTotals(Connection& db, const Uuid& transactionID);

  // Refuses lines that do not add up to `totals`: at the first line in order
  // ReceiptLineError CategoryNotInTransaction, then CurrencyMismatch(line's,
  // category's); then UnbalancedCategory (category, amount minus lines) for
  // the unbalanced category with the lowest id text. Categories without lines
  // are not looked at; an empty list passes.
  static void checkBalance(const std::vector<ReceiptLineItem>& lines,
                           const CategoryAmounts& totals);

  // Replaces every stored line of the transaction by `lines` (each stored
  // under its own transactionID, sortOrder its position), then fills package
  // units. Refuses, before any change: CofferDBError UnknownTransaction when
  // the transaction carries no category while `lines` is not empty, then
  // checkBalance's errors. Callers run transactionStatus first.
  static void replaceLines(Connection& db, const std::vector<ReceiptLineItem>& lines,
                           const Uuid& transactionID);

  // Every product without a package unit that has lines in kilograms or
  // litres takes the unit of its most recently updated such line, with a
  // package size of one whole unit and updatedAt `now`. Products that have a
  // unit keep it.
  static void fillPackageUnits(Connection& db, Timestamp now);

 private:
  AppDatabase database;
};

}  // namespace coffer
