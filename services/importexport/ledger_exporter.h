// The files in which a user takes the whole ledger out: a JSON snapshot of
// every record, a CSV of transactions (one row per entry) and a CSV of
// receipt line items. Pure functions of a LedgerSnapshot, callable from any
// thread; nothing here touches the database or a file.
//
// Both CSV files: UTF-8, comma-separated, a header row, every row ended by
// one line feed (no carriage return, no byte-order mark). Text fields (names,
// memos, printed receipt text) that begin with = + - or @ get a leading
// apostrophe so a spreadsheet shows them as text instead of running them as
// formulas; identifiers, dates, amounts and codes are written as they are.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/categories/tag.h"
#include "core/dates/timestamp.h"
#include "core/ledger/ledger_transaction.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"

namespace coffer {

struct LedgerSnapshot {
  // When the snapshot was taken; written to the second, in UTC.
  Timestamp exportedAt;
  std::vector<Account> accounts;
  std::vector<Category> categories;
  std::vector<Payee> payees;
  std::vector<Tag> tags;
  std::vector<LedgerTransaction> transactions;
  std::vector<ReceiptLineItem> receiptLines;
  std::vector<Product> products;

  friend bool operator==(const LedgerSnapshot&, const LedgerSnapshot&) = default;
};

namespace LedgerExporter {

// Pretty-printed JSON with sorted keys, "/" escaped, exportedAt as
// "2024-03-07T18:45:02Z"; each record in its own JSON form. Throws
// EncodingError for text that is not valid UTF-8.
std::string json(const LedgerSnapshot& snapshot);

// Receives the JSON text in order, a chunk of about a megabyte at a time.
using JsonSink = std::function<void(std::string_view chunk)>;

// The same text as json(), handed to the sink as it is written, so a file
// export holds one chunk rather than the whole text. On EncodingError the
// sink has had part of the text: write to a temporary file and keep it only
// when this returns.
void writeJson(const LedgerSnapshot& snapshot, const JsonSink& sink);

// Reads a snapshot back. exportedAt (ISO 8601 with Z or an offset), accounts,
// categories, payees, tags and transactions are required; receiptLines and
// products read as empty when missing. Throws DecodingError.
LedgerSnapshot snapshot(std::string_view json);

// transactionId,date,status,account,category,payee,amountMinor,currency,memo
std::string transactionsCSV(const LedgerSnapshot& snapshot);

// transactionId,date,payee,category,product,rawText,quantityMilli,
// unitPriceMinor,lineTotalMinor,currency,kind
std::string receiptItemsCSV(const LedgerSnapshot& snapshot);

// One CSV field: enclosed in double quotes, inner quotes doubled, when it
// holds a comma, a double quote or a line break (U+000A-U+000D, U+0085,
// U+2028, U+2029); otherwise unchanged.
std::string csvField(std::string_view text);

// csvField of a text field, after an apostrophe when it begins with = + - or
// @. Never for amounts.
std::string csvTextField(std::string_view text);

}  // namespace LedgerExporter

}  // namespace coffer
