// The receipt lines of a space's transactions: reading them, weighing them
// against the transaction's category amounts, and replacing them.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/receipts/receipt.h"
#include "core/repositories/product_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlReceiptLineRepository final : public ReceiptLineRepository {
 public:
  explicit SqlReceiptLineRepository(AppDatabase database) : database(std::move(database)) {}

  // The transaction's lines by sortOrder, then id; lines of a transaction in
  // the trash too. A row that does not map fails the read (CorruptRow).
  std::vector<ReceiptLineItem> lines(const Uuid& transactionID) override;
  // Reads nothing for an empty set.
  std::unordered_map<Uuid, std::vector<ReceiptLineItem>> linesByTransaction(
      const std::unordered_set<Uuid>& transactionIDs) override;
  // No lines: balanced, without reading the amounts. Lines that cannot be
  // weighed give their ReceiptLineError as the misfit; database errors and
  // unreadable rows (CofferDBError CorruptRow) are thrown.
  CategoryRemainders categoryRemainders(const Uuid& transactionID) override;
  // validateLines, then in one write: refused with TransactionLocked for a
  // reconciled transaction, else SqlReceiptRepository::replaceLines. Any
  // failure keeps the old lines.
  void saveLines(const std::vector<ReceiptLineItem>& lines, const Uuid& transactionID) override;

  // Inside the caller's read or write: the lines whose transactionId is one
  // of `transactionIDs`, by transactionId, sortOrder, then id. An empty list
  // matches nothing; long lists are read in batches.
  static std::vector<ReceiptLineItem> linesOfTransactions(
      Connection& db, const std::vector<std::string>& transactionIDs);
  // Without the database, stopping at the first failure: each line in order
  // must validate (ReceiptLineError EmptyText, InvalidQuantity) and belong to
  // `transactionID` (else CofferDBError UnknownTransaction with the line's
  // transaction).
  static void validateLines(const std::vector<ReceiptLineItem>& lines, const Uuid& transactionID);

 private:
  AppDatabase database;
};

}  // namespace coffer
