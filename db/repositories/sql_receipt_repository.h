// The receipt lines and receipts of a space's transactions. The static
// operations run inside a read or write that their caller holds: the lock on
// reconciled transactions, a transaction's amounts per category, and the
// replacement of its lines, checked against those amounts. The others add,
// read and delete the receipts (papers) of a transaction, each in one read
// or one write.
//
// The receipt writes treat a transaction in the trash like any other and
// refuse a reconciled one (CofferDBError TransactionLocked); they check,
// before changing anything, that the transaction exists (UnknownTransaction),
// that the receipt's total is in a currency of its entries when it has any
// (ReceiptLineError CurrencyMismatch, the receipt's currency first, then the
// lowest of the entries'), and that an account the receipt names is one of
// its entries' accounts (UnknownAccount).
#pragma once

#include <unordered_map>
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

  // Stores the receipt after those of its transaction and moves the listed
  // lines of the transaction onto it; a listed line already on a receipt, of
  // another transaction or missing is left alone. The static form runs in
  // the caller's write.
  void addReceipt(const Receipt& receipt, const std::vector<Uuid>& lineIDs);
  static void addReceipt(Connection& db, const Receipt& receipt, const std::vector<Uuid>& lineIDs);
  // By position, then id. A row that does not read fails the read.
  std::vector<Receipt> receipts(const Uuid& transactionID);
  // The receipt's lines by position, then id.
  std::vector<ReceiptLineItem> lines(const Uuid& receiptID);
  // Each receipt of the transaction with its lines (possibly none); lines on
  // no receipt are left out.
  std::unordered_map<Uuid, std::vector<ReceiptLineItem>> linesByReceipt(const Uuid& transactionID);
  // Stores the receipt with new lines on it, after the transaction's stored
  // lines. Before the write each line must validate (ReceiptLineError) and
  // belong to the receipt's transaction (else UnknownTransaction with the
  // line's); in the write the stored and new lines together must balance
  // against the transaction's categories (ReceiptLineError).
  void saveReceipt(const Receipt& receipt, const std::vector<ReceiptLineItem>& lines);
  // Removes the receipt with its lines (CofferDBError NotFound("receipt")
  // when there is none), refused when the lines left would not balance.
  void deleteReceipt(const Uuid& receiptID);

 private:
  AppDatabase database;
};

}  // namespace coffer
