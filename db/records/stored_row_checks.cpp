/*
 * Checks stored rows by reading them just as the program would and discarding the result, so a bad
 * row surfaces as the exception its record throws. A list of readers, one per record type, gives
 * each table its SELECT and its read function; check picks readers by table name, checkAll runs
 * them all. Separately, the balance queries add up entry amounts per transaction and currency in a
 * single sorted pass, and answer with a value instead of throwing for an imbalance.
 */
#include "db/records/stored_row_checks.h"

#include <sqlite3.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "db/records/account_record.h"
#include "db/records/bank_records.h"
#include "db/records/investment_records.h"
#include "db/records/ledger_records.h"
#include "db/records/product_records.h"
#include "db/records/receipt_records.h"
#include "db/records/reconciliation_record.h"
#include "db/records/record_internal.h"
#include "db/records/reference_records.h"
#include "db/records/rule_records.h"
#include "db/records/suggestion_records.h"

namespace coffer::stored_rows {

namespace {

template <class Record>
void readRow(const Statement& row) {
  const Record record = readColumns<Record>(row);
  // This toModel takes an argument, so it needs its own branch; the status is tested separately,
  // after the conversion. Records without a toModel callable with no arguments get only the column
  // checks of readColumns.
  if constexpr (std::is_same_v<Record, TransactionRecord>) {
    (void)record.toModel({});
    if (!record.hasKnownStatus()) throw corruptRow(Record::databaseTableName, record.id, "status");
  } else if constexpr (requires { record.toModel(); }) {
    (void)record.toModel();
  }
}

// Plain function pointers hide the record type, so readers of different records fit in one vector.
struct Reader {
  std::string_view table;
  const std::string& (*selectAll)();
  void (*read)(const Statement&);
};

template <class Record>
Reader readerOf() {
  return {Record::databaseTableName,
          []() -> const std::string& { return recordStatements<Record>().selectAll; },
          readRow<Record>};
}

const std::vector<Reader>& readers() {
  // The order here is the order of checkAll, and so decides which table's corrupt row is reported
  // first. A table not listed is skipped by both checks.
  static const std::vector<Reader> all = {
      readerOf<AccountRecord>(),
      readerOf<AccountTypeRecord>(),
      readerOf<BankConnectionRecord>(),
      readerOf<SecurityRecord>(),
      readerOf<SecurityPriceRecord>(),
      readerOf<TradeRecord>(),
      readerOf<TransactionRecord>(),
      readerOf<EntryRecord>(),
      readerOf<TagRecord>(),
      readerOf<ProductRecord>(),
      readerOf<ProductAliasRecord>(),
      readerOf<ReceiptKindAliasRecord>(),
      readerOf<ReceiptLineItemRecord>(),
      readerOf<ReceiptRecord>(),
      readerOf<ReconciliationRecord>(),
      readerOf<CategoryRecord>(),
      readerOf<PayeeRecord>(),
      readerOf<PayeeAliasRecord>(),
      readerOf<CustomCurrencyRecord>(),
      readerOf<ExchangeRateRecord>(),
      readerOf<CategoryTargetRecord>(),
      readerOf<AttachmentRecord>(),
      readerOf<RuleRecord>(),
      readerOf<ScheduledTransactionRecord>(),
      readerOf<CategoryCorrectionRecord>(),
      readerOf<DeclinedSuggestionRecord>(),
  };
  return all;
}

void checkWith(Connection& db, const Reader& reader, std::string_view column,
               std::string_view value) {
  std::string sql = reader.selectAll();
  // A column name cannot be a bound parameter, so it becomes part of the SQL as a quoted
  // identifier, while the value is bound. An empty column means every row of the table.
  if (!column.empty()) sql += " WHERE \"" + std::string(column) + "\" = ?1";
  Statement rows = db.prepare(sql);
  if (!column.empty()) rows.bind(1, value);
  while (rows.step()) reader.read(rows);
}

// Sums the entries `rows` gives (transaction id, currency, amount, in that
// order of grouping) and stops at the first group that is not exactly
// zero: its transaction's id. `counted` gets how many entries were read.
std::optional<std::string> firstUnbalancedOf(Statement& rows, std::int64_t& counted) {
  std::optional<std::pair<std::string, std::string>> group;
  std::int64_t sum = 0;
  bool exact = true;
  auto unbalanced = [&] { return group && (!exact || sum != 0); };
  while (rows.step()) {
    ++counted;
    std::pair<std::string, std::string> key{rows.text(0), rows.text(1)};
    // A new key closes the group before it, which works only because the rows arrive sorted. With
    // EUR 500, EUR -500 and USD 300 in one transaction, EUR closes at 0 and USD is left at 300, so
    // that transaction's id is returned.
    if (key != group) {
      if (unbalanced()) return group->first;
      group = std::move(key);
      sum = 0;
      exact = true;
    }
    // On overflow the builtin still stores the wrapped sum, which could happen to be 0, so the
    // flag and not the sum marks the group, and it stays set until the next key.
    if (sqlite3_column_type(rows.handle(), 2) != SQLITE_INTEGER ||
        __builtin_add_overflow(sum, rows.int64(2), &sum))
      exact = false;
  }
  // No further key closes the last group, so it is judged here.
  if (unbalanced()) return group->first;
  return std::nullopt;
}

}  // namespace

// Returns normally when no row matches or no reader has this table name.
void check(Connection& db, std::string_view table, std::string_view column,
           std::string_view value) {
  for (const Reader& reader : readers())
    if (reader.table == table) checkWith(db, reader, column, value);
}

void checkAll(Connection& db) {
  for (const Reader& reader : readers()) checkWith(db, reader, {}, {});
}

bool isBalanced(Connection& db, std::string_view transactionID) {
  Statement rows = db.prepare(
      "SELECT transactionId, CAST(currency AS TEXT), amountMinor FROM entry WHERE transactionId = "
      "?1 ORDER BY 2");
  rows.bind(1, transactionID);
  std::int64_t counted = 0;
  // The sum runs first because it fills `counted`. At least two entries are required: a
  // transaction with none, or with a single entry of 0, sums to zero yet is not balanced.
  return !firstUnbalancedOf(rows, counted) && counted >= 2;
}

std::optional<std::string> firstUnbalanced(Connection& db) {
  // The casts make sorting and grouping use the same text; uncast, SQLite would sort the number 1
  // and the text '1' apart although both read as the same key.
  Statement rows = db.prepare(
      "SELECT CAST(transactionId AS TEXT), CAST(currency AS TEXT), amountMinor FROM entry ORDER BY "
      "1, 2");
  std::int64_t counted = 0;
  // The entry count is not used here, so a lone entry of 0 is not reported, and a transaction
  // without entries never appears.
  return firstUnbalancedOf(rows, counted);
}

}  // namespace coffer::stored_rows
