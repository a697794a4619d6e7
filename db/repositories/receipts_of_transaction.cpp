// SqlReceiptRepository: the receipts (papers) of a transaction, each write
// checked against a snapshot of the transaction taken inside it.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/records/receipt_records.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_receipt_repository.h"

namespace coffer {

namespace {

constexpr const char* kTransactionStatus = "SELECT id, status FROM ledgerTransaction WHERE id = ?1";
constexpr const char* kEntries =
    "SELECT accountId, categoryId, currency, amountMinor FROM entry WHERE transactionId = ?1";
constexpr const char* kReceiptsOf = " WHERE transactionId = ?1 ORDER BY sortOrder, id";
constexpr const char* kLinesOfReceipt = " WHERE receiptId = ?1 ORDER BY sortOrder, id";
constexpr const char* kLinesOfTransaction = " WHERE transactionId = ?1";
// The NULL test is needed because `receiptId <> ?2` is not true for NULL in SQL; without it, lines
// on no receipt would be left out of the balance.
constexpr const char* kLinesLeft =
    " WHERE transactionId = ?1 AND (receiptId IS NULL OR receiptId <> ?2)";
// The conditions make attaching selective: a line of another transaction, or one already on a
// receipt, matches no row and is left as it is, without an error.
constexpr const char* kAttachLine =
    "UPDATE receiptLineItem SET receiptId = ?1\n"
    "WHERE id = ?2 AND transactionId = ?3 AND receiptId IS NULL";
constexpr const char* kDeleteReceipt = "DELETE FROM receipt WHERE id = ?1";

// One transaction as the receipt writes see it; never stored.
struct Movement {
  // The id as the caller gave it, used in the errors.
  Uuid id;
  // The row's id as stored, for statements on its rows.
  std::string storedID;
  std::string status;
  // Per category, the sum of its entries in their currency.
  CategoryAmounts spending;
  // The accounts of all the entries, with or without a category; a receipt may name only one of
  // these.
  std::set<Uuid> accounts;
  // Upper-cased, ascending.
  std::set<std::string> currencies;
};

// The error names the entry table, so this suits only columns read from there.
Uuid parsedOrCorrupt(const std::string& text, const char* field) {
  auto parsed = Uuid::parse(text);
  if (!parsed) throw CofferDBError(CofferDBError::CorruptRow{"entry", text, field});
  return *parsed;
}

// Gathers what the checks need within the caller's read or write, so they judge the same state
// that the write then changes. A missing row and a NULL status both count as an unknown
// transaction.
Movement movement(Connection& db, const Uuid& transactionID) {
  Movement m{.id = transactionID};
  {
    Statement row = db.prepare(kTransactionStatus);
    row.bind(1, transactionID.uuidString());
    if (!row.step() || row.isNull(1))
      throw CofferDBError(CofferDBError::UnknownTransaction{transactionID});
    m.storedID = row.text(0);
    m.status = row.text(1);
  }
  Statement rows = db.prepare(kEntries);
  rows.bind(1, m.storedID);
  while (rows.step()) {
    // Account and currency are recorded before entries without a category are skipped, so the
    // account side counts for checkReceipt though it adds no spending.
    m.accounts.insert(parsedOrCorrupt(rows.text(0), "accountId"));
    const CurrencyCode currency(rows.text(2));
    m.currencies.insert(currency.code());
    if (rows.isNull(1)) continue;
    const Uuid category = parsedOrCorrupt(rows.text(1), "categoryId");
    const Money amount(rows.int64(3), currency);
    // emplace inserts only the first amount of a category; later ones are added to it. Entries of
    // 500 and 250 in one category end as 750.
    auto [spent, added] = m.spending.emplace(category, amount);
    if (added) continue;
    // A category with entries in two currencies has no single sum, so the snapshot fails here,
    // before any write.
    if (spent->second.currency != currency)
      throw ReceiptLineError(ReceiptLineError::CurrencyMismatch{currency, spent->second.currency});
    spent->second = spent->second.adding(amount);
  }
  return m;
}

void refuseLocked(const Movement& m) {
  if (m.status == "reconciled") throw CofferDBError(CofferDBError::TransactionLocked{m.id});
}

// A transaction without entries has no currencies and accepts a receipt in any. Otherwise the
// printed total's currency must be among them, and the error names the first in alphabetical
// order. An account is checked only when the receipt gives one.
void checkReceipt(const Receipt& receipt, const Movement& m) {
  const CurrencyCode& currency = receipt.printedTotal.currency;
  if (!m.currencies.empty() && !m.currencies.contains(currency.code()))
    throw ReceiptLineError(
        ReceiptLineError::CurrencyMismatch{currency, CurrencyCode(*m.currencies.begin())});
  if (receipt.accountID && !m.accounts.contains(*receipt.accountID))
    throw CofferDBError(CofferDBError::UnknownAccount{*receipt.accountID});
}

// One more than the highest position among the transaction's rows of the
// table; 0 when it has none.
std::int64_t nextSortOrder(Connection& db, std::string_view table, const std::string& storedID) {
  // A table name cannot be bound as a parameter, so it is joined into the text and must come from
  // a literal in the code. MAX without grouping gives exactly one row even for no matches, where
  // -1 + 1 makes the first position 0.
  Statement row = db.prepare("SELECT COALESCE(MAX(sortOrder), -1) FROM " + std::string(table) +
                             " WHERE transactionId = ?1");
  row.bind(1, storedID);
  row.step();
  return row.int64(0) + 1;
}

// `condition` is appended directly to the select, so it must start with a space and WHERE.
// `second` is bound only when given, and has to be given exactly when the condition uses ?2.
std::vector<ReceiptLineItem> linesWhere(Connection& db, const char* condition,
                                        const std::string& first,
                                        const std::optional<std::string>& second = std::nullopt) {
  Statement rows = db.prepare(ReceiptLineItemRecord::selectAllSQL() + condition);
  rows.bind(1, first);
  if (second) rows.bind(2, *second);
  std::vector<ReceiptLineItem> lines;
  while (rows.step()) lines.push_back(ReceiptLineItemRecord::fromRow(rows).toLineItem());
  return lines;
}

std::vector<ReceiptLineItem> receiptLines(Connection& db, const Uuid& receiptID) {
  std::vector<ReceiptLineItem> lines = linesWhere(db, kLinesOfReceipt, receiptID.uuidString());
  // Each line carries the id that was asked for, whatever form the row's own column gave.
  for (ReceiptLineItem& line : lines) line.receiptID = receiptID;
  return lines;
}

std::vector<Receipt> receiptsOf(Connection& db, const Uuid& transactionID) {
  Statement rows = db.prepare(ReceiptRecord::selectAllSQL() + kReceiptsOf);
  rows.bind(1, transactionID.uuidString());
  std::vector<Receipt> receipts;
  while (rows.step()) receipts.push_back(ReceiptRecord::fromRow(rows).toReceipt());
  return receipts;
}

}  // namespace

void SqlReceiptRepository::addReceipt(const Receipt& receipt, const std::vector<Uuid>& lineIDs) {
  database.writer().write([&](Connection& db) { addReceipt(db, receipt, lineIDs); });
}

// Runs inside a write the caller has already opened, so it can be joined with other changes. All
// checks come before the insert, and no balance check is made, since attaching lines changes no
// amounts.
void SqlReceiptRepository::addReceipt(Connection& db, const Receipt& receipt,
                                      const std::vector<Uuid>& lineIDs) {
  const Movement m = movement(db, receipt.transactionID);
  refuseLocked(m);
  checkReceipt(receipt, m);
  // The stored id text goes into the new row, so that later lookups by that same text find it.
  const ReceiptRecord record = ReceiptRecord::fromReceipt(
      receipt, m.storedID, nextSortOrder(db, "receipt", m.storedID), timestampNow());
  record.insert(db);
  Statement attach = db.prepare(kAttachLine);
  for (const Uuid& line : lineIDs) {
    // One prepared statement serves all the lines and must be reset before it is bound and run
    // again. The receipt row is already in place when the lines start to point to it.
    attach.reset();
    attach.bindAll(record.id, line.uuidString(), m.storedID).run();
  }
}

std::vector<Receipt> SqlReceiptRepository::receipts(const Uuid& transactionID) {
  return database.writer().read([&](Connection& db) { return receiptsOf(db, transactionID); });
}

std::vector<ReceiptLineItem> SqlReceiptRepository::lines(const Uuid& receiptID) {
  return database.writer().read([&](Connection& db) { return receiptLines(db, receiptID); });
}

std::unordered_map<Uuid, std::vector<ReceiptLineItem>> SqlReceiptRepository::linesByReceipt(
    const Uuid& transactionID) {
  // Receipts and lines are read in one read, with one line query per receipt. A receipt without
  // lines still gets an entry with an empty list; lines on no receipt do not appear.
  return database.writer().read([&](Connection& db) {
    std::unordered_map<Uuid, std::vector<ReceiptLineItem>> byReceipt;
    for (const Receipt& receipt : receiptsOf(db, transactionID))
      byReceipt.emplace(receipt.id, receiptLines(db, receipt.id));
    return byReceipt;
  });
}

void SqlReceiptRepository::saveReceipt(const Receipt& receipt,
                                       const std::vector<ReceiptLineItem>& lines) {
  // The lines are validated before the write is opened, so bad input fails without touching the
  // database.
  SqlReceiptLineRepository::validateLines(lines, receipt.transactionID);
  std::vector<ReceiptLineItem> onReceipt = lines;
  // The lines are tied to this receipt whatever receipt id they came with.
  for (ReceiptLineItem& line : onReceipt) line.receiptID = receipt.id;

  database.writer().write([&](Connection& db) {
    const Movement m = movement(db, receipt.transactionID);
    refuseLocked(m);
    checkReceipt(receipt, m);
    // Spending covers the whole transaction, so the balance is tested on the lines already stored
    // together with the new ones, before anything is inserted.
    std::vector<ReceiptLineItem> all = linesWhere(db, kLinesOfTransaction, m.storedID);
    all.insert(all.end(), onReceipt.begin(), onReceipt.end());
    checkBalance(all, m.spending);

    const Timestamp now = timestampNow();
    ReceiptRecord::fromReceipt(receipt, m.storedID, nextSortOrder(db, "receipt", m.storedID), now)
        .insert(db);
    // The base is read once, before the first insert, and the loop counts up from it. If the
    // highest stored position is 3, three new lines get 4, 5 and 6, in the order given.
    const std::int64_t base = nextSortOrder(db, "receiptLineItem", m.storedID);
    std::int64_t position = 0;
    for (const ReceiptLineItem& line : onReceipt) {
      ReceiptLineItemRecord record =
          ReceiptLineItemRecord::fromLineItem(line, base + position, now);
      // Replaces the id text made from the line with the stored one, so the condition on the
      // transaction's lines matches this row too.
      record.transactionId = m.storedID;
      record.insert(db);
      ++position;
    }
    // Must follow the inserts to have the new lines in reach; it shares their timestamp and their
    // write.
    fillPackageUnits(db, now);
  });
}

// The receipt row is loaded first because only it tells which transaction to check. An unknown
// receipt is an error, not a delete of nothing, and a reconciled transaction refuses the delete.
void SqlReceiptRepository::deleteReceipt(const Uuid& receiptID) {
  database.writer().write([&](Connection& db) {
    const std::string id = receiptID.uuidString();
    const std::optional<ReceiptRecord> stored = ReceiptRecord::fetchOne(db, id);
    if (!stored) throw CofferDBError(CofferDBError::NotFound{"receipt", receiptID});
    const Receipt receipt = stored->toReceipt();
    const Movement m = movement(db, receipt.transactionID);
    refuseLocked(m);
    // Tests the balance as if the receipt's lines were already gone, counting lines on other
    // receipts and on none. It runs before the delete, so a failed check leaves the receipt in
    // place.
    checkBalance(linesWhere(db, kLinesLeft, m.storedID, stored->id), m.spending);
    db.prepare(kDeleteReceipt).bind(1, stored->id).run();
  });
}

}  // namespace coffer
