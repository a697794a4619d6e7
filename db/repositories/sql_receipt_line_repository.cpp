/*
 * Reads receipt lines for one or many transactions, compares them with the category amounts, and
 * replaces them. The reading methods all go through linesOfTransactions, which fixes the order of
 * the result. Saving checks the lines without the database first, then tests the lock and hands
 * over to SqlReceiptRepository inside one write.
 */
#include "db/repositories/sql_receipt_line_repository.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "db/access/coffer_db_error.h"
#include "db/records/receipt_records.h"
#include "db/repositories/sql_receipt_repository.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

std::vector<ReceiptLineItem> SqlReceiptLineRepository::lines(const Uuid& transactionID) {
  return database.writer().read(
      [&](Connection& db) { return linesOfTransactions(db, {transactionID.uuidString()}); });
}

std::unordered_map<Uuid, std::vector<ReceiptLineItem>> SqlReceiptLineRepository::linesByTransaction(
    const std::unordered_set<Uuid>& transactionIDs) {
  std::unordered_map<Uuid, std::vector<ReceiptLineItem>> byTransaction;
  if (transactionIDs.empty()) return byTransaction;
  std::vector<std::string> texts;
  texts.reserve(transactionIDs.size());
  for (const Uuid& id : transactionIDs) texts.push_back(id.uuidString());
  auto read =
      database.writer().read([&](Connection& db) { return linesOfTransactions(db, texts); });
  // The rows arrive ordered within their transaction, so appending keeps that order. A transaction
  // without lines gets no key in the map.
  for (ReceiptLineItem& line : read) byTransaction[line.transactionID].push_back(std::move(line));
  return byTransaction;
}

CategoryRemainders SqlReceiptLineRepository::categoryRemainders(const Uuid& transactionID) {
  return database.writer().read([&](Connection& db) {
    CategoryRemainders result;
    const auto lines = linesOfTransactions(db, {transactionID.uuidString()});
    if (lines.empty()) return result;
    // Both calls can throw a ReceiptLineError: categoryTotals for a category in two currencies,
    // totalsByCategory for lines that do not fit. Either way the remainders stay empty, so a
    // caller has to look at misfit before taking empty remainders as balanced.
    try {
      const CategoryAmounts totals = SqlReceiptRepository::categoryTotals(db, transactionID);
      result.remainders = ReceiptLineItem::totalsByCategory(lines, totals);
    } catch (const ReceiptLineError& misfit) {
      result.misfit = misfit;
    }
    return result;
  });
}

void SqlReceiptLineRepository::saveLines(const std::vector<ReceiptLineItem>& lines,
                                         const Uuid& transactionID) {
  validateLines(lines, transactionID);
  database.writer().write([&](Connection& db) {
    // Called for its exception, as it returns nothing. It shares the write with replaceLines,
    // which does not test for the lock itself.
    SqlReceiptRepository::transactionStatus(db, transactionID);
    SqlReceiptRepository::replaceLines(db, lines, transactionID);
  });
}

std::vector<ReceiptLineItem> SqlReceiptLineRepository::linesOfTransactions(
    Connection& db, const std::vector<std::string>& transactionIDs) {
  // Sorted batches read in turn keep the order by transaction across them.
  std::vector<std::string> ids = transactionIDs;
  // The ids B, A, B become A, B. If a duplicate stayed, it could fall into two batches and its
  // lines would be returned twice.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

  std::vector<ReceiptLineItem> lines;
  forEachInListBatch(ids, [&](std::span<const std::string> batch) {
    Statement rows = db.prepare(ReceiptLineItemRecord::selectAllSQL() + " WHERE " +
                                sqlInList("transactionId", batch.size()) +
                                " ORDER BY transactionId, sortOrder, id");
    // SQL parameters count from 1, the batch from 0.
    for (std::size_t i = 0; i < batch.size(); ++i) rows.bind(static_cast<int>(i + 1), batch[i]);
    while (rows.step()) lines.push_back(ReceiptLineItemRecord::fromRow(rows).toLineItem());
  });
  return lines;
}

void SqlReceiptLineRepository::validateLines(const std::vector<ReceiptLineItem>& lines,
                                             const Uuid& transactionID) {
  for (const ReceiptLineItem& line : lines) {
    line.validate();
    // replaceLines deletes by the given transaction but inserts each line under its own
    // transactionID, so a stray line would be added to another transaction without replacing
    // anything there.
    if (line.transactionID != transactionID)
      throw CofferDBError(CofferDBError::UnknownTransaction{line.transactionID});
  }
}

}  // namespace coffer
