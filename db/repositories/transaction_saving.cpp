// SqlTransactionRepository: saving transactions, alone, in lists and with
// their receipt lines and receipts, through LedgerWrites.
#include <cstddef>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/receipts/receipt.h"
#include "db/access/coffer_db_error.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/ledger_records.h"
#include "db/records/receipt_records.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_receipt_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"

namespace coffer {

namespace {

constexpr const char* kRowExists = "SELECT EXISTS (SELECT 1 FROM ledgerTransaction WHERE id = ?1)";
// With no receipts MAX is NULL, so -1 + 1 makes the first position 0; with a highest position of 4
// the next is 5.
constexpr const char* kNextReceiptPosition =
    "SELECT COALESCE(MAX(sortOrder), -1) + 1 FROM receipt WHERE transactionId = ?";
constexpr const char* kLineReceipt = "UPDATE receiptLineItem SET receiptId = ? WHERE id = ?";

// Both calls are made for what they throw: neither result is used, so only an exception stops the
// save.
void refuseReconciledAndOwned(Connection& db, const LedgerTransaction& transaction) {
  SqlReceiptRepository::transactionStatus(db, transaction.id);
  SqlInvestmentRepository::checkNotInvestmentOwned(db, transaction);
}

// The checks of a save with receipts that need no database.
void checkReceipts(const LedgerTransaction& transaction, const std::vector<ReceiptLineItem>& lines,
                   const std::vector<Receipt>& receipts) {
  std::set<std::string> currencies;
  for (const Entry& entry : transaction.entries) currencies.insert(entry.amount.currency.code());
  std::set<Uuid> given;
  for (const Receipt& receipt : receipts) {
    if (receipt.transactionID != transaction.id)
      throw CofferDBError(CofferDBError::UnknownTransaction{receipt.transactionID});
    const CurrencyCode& currency = receipt.printedTotal.currency;
    // Matching any one of the entries' currencies is enough. The set is sorted, so the error names
    // its first code as the expected one: a GBP receipt on entries in USD and EUR reports EUR.
    if (!currencies.contains(currency.code())) {
      // An empty transaction fails validation first; the guard keeps this total.
      CurrencyCode expected(currencies.empty() ? std::string() : *currencies.begin());
      throw ReceiptLineError(ReceiptLineError::CurrencyMismatch{currency, expected});
    }
    given.insert(receipt.id);
  }
  // A line may point only at a receipt given in the same call; one that is stored but not in the
  // list is refused as not found. Lines without a receipt pass.
  for (const ReceiptLineItem& line : lines)
    if (line.receiptID && !given.contains(*line.receiptID))
      throw CofferDBError(CofferDBError::NotFound{"receipt", *line.receiptID});
}

}  // namespace

// A row in the trash counts as existing, since deletedAt is not looked at. SELECT EXISTS gives one
// row either way, so the result of the step needs no test.
bool detail::rowExists(Connection& db, const Uuid& id) {
  const std::string text = id.uuidString();
  Statement exists = db.prepare(kRowExists);
  exists.bind(1, text);
  exists.step();
  return exists.int64(0) != 0;
}

// Validates before asking for the writer, so an invalid transaction fails without starting a
// write. The store function validates again, as it can also be called directly with a connection.
void SqlTransactionRepository::save(const LedgerTransaction& transaction) {
  transaction.validate();
  database.writer().write([&](Connection& db) { store(db, transaction); });
}

void SqlTransactionRepository::store(Connection& db, const LedgerTransaction& transaction) {
  transaction.validate();
  SqlInvestmentRepository::checkNotInvestmentOwned(db, transaction);
  LedgerWrites::upsert(db, transaction);
}

void SqlTransactionRepository::saveAll(const std::vector<LedgerTransaction>& transactions) {
  // The whole list is validated before the write begins, so one invalid transaction keeps the
  // others from being stored too.
  for (const LedgerTransaction& transaction : transactions) transaction.validate();
  const auto body = [&](Connection& db) {
    LedgerWrites::upsertAll(db, transactions, [&](const LedgerTransaction& transaction) {
      SqlInvestmentRepository::checkNotInvestmentOwned(db, transaction);
    });
  };
  // A long list, often one of a backfill's rounds, writes a long log of its
  // own: it need not wait for the last one to be copied and cut back.
  if (transactions.size() >= LedgerWrites::kRewrittenAtOnceLeast)
    database.writer().writeBesideLogCopy(body);
  else
    database.writer().write(body);
}

void SqlTransactionRepository::save(const LedgerTransaction& transaction,
                                    const std::vector<ReceiptLineItem>& lines) {
  database.writer().write([&](Connection& db) { storeWithLines(db, transaction, lines); });
}

void SqlTransactionRepository::save(const LedgerTransaction& transaction,
                                    const std::vector<ReceiptLineItem>& lines,
                                    const std::vector<Receipt>& receipts) {
  database.writer().write(
      [&](Connection& db) { storeWithReceipts(db, transaction, lines, receipts); });
}

// The checks come before the first write, and the transaction is stored before its lines so that
// they have a row to belong to.
void SqlTransactionRepository::storeWithLines(Connection& db, const LedgerTransaction& transaction,
                                              const std::vector<ReceiptLineItem>& lines) {
  transaction.validate();
  SqlReceiptLineRepository::validateLines(lines, transaction.id);
  refuseReconciledAndOwned(db, transaction);
  LedgerWrites::upsert(db, transaction);
  SqlReceiptRepository::replaceLines(db, lines, transaction.id);
}

// The writes follow what refers to what: the transaction, its receipts, the lines, and last the
// links from lines to receipts. The checks all come before the first of them.
void SqlTransactionRepository::storeWithReceipts(Connection& db,
                                                 const LedgerTransaction& transaction,
                                                 const std::vector<ReceiptLineItem>& lines,
                                                 const std::vector<Receipt>& receipts) {
  transaction.validate();
  SqlReceiptLineRepository::validateLines(lines, transaction.id);
  checkReceipts(transaction, lines, receipts);
  refuseReconciledAndOwned(db, transaction);
  LedgerWrites::upsert(db, transaction);

  // Read only after the upsert, which ensures there is a row to find; the receipts are filed under
  // the id text it holds.
  const std::string transactionID = detail::storedRow(db, transaction.id)->id;
  Statement position = db.prepare(kNextReceiptPosition);
  position.bind(1, transactionID);
  // Taken once, before any receipt is saved, with index counting on from it: if the highest stored
  // position is 2, three receipts are handed 3, 4 and 5. A receipt saved again is handed a new
  // position too.
  const std::int64_t next = position.step() ? position.int64(0) : 0;
  const Timestamp now = timestampNow();
  std::int64_t index = 0;
  for (const Receipt& receipt : receipts) {
    ReceiptRecord record = ReceiptRecord::fromReceipt(receipt, transactionID, next + index, now);
    // A receipt saved again keeps the creation time of its stored row.
    if (std::optional<ReceiptRecord> stored = ReceiptRecord::fetchOne(db, record.id))
      record.createdAt = stored->createdAt;
    record.save(db);
    ++index;
  }

  SqlReceiptRepository::replaceLines(db, lines, transaction.id);
  // The links are set in a second pass, because each update needs its line to be in the table
  // already.
  for (const ReceiptLineItem& line : lines)
    if (line.receiptID)
      db.prepare(kLineReceipt).bindAll(line.receiptID->uuidString(), line.id.uuidString()).run();
}

}  // namespace coffer
