// The rows of the `reconciliation` table as plain records, and their
// conversion to and from the model's Reconciliation.
//
// Reading is strict, as for every row record: a value of the wrong storage
// type or a NULL where the column allows none is CofferDBError CorruptRow
// naming the table, the row's id text and the column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/reconciliation.h"
#include "core/dates/timestamp.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct ReconciliationRecord {
  static constexpr std::string_view databaseTableName = "reconciliation";

  std::string id;
  std::string accountId;
  std::string statementDate;
  std::int64_t statementBalanceMinor = 0;
  std::string currency;
  std::optional<std::string> adjustmentId;
  // Whether the locked transactions were remembered with their statuses.
  bool recordsItems = false;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<ReconciliationRecord> columns[] = {
      {"id", &ReconciliationRecord::id},
      {"accountId", &ReconciliationRecord::accountId},
      {"statementDate", &ReconciliationRecord::statementDate},
      {"statementBalanceMinor", &ReconciliationRecord::statementBalanceMinor},
      {"currency", &ReconciliationRecord::currency},
      {"adjustmentId", &ReconciliationRecord::adjustmentId},
      {"recordsItems", &ReconciliationRecord::recordsItems},
      {"createdAt", &ReconciliationRecord::createdAt},
      {"updatedAt", &ReconciliationRecord::updatedAt},
  };

  // recordsItems true, createdAt = updatedAt = `now` cut to the millisecond.
  static ReconciliationRecord fromReconciliation(const Reconciliation& reconciliation,
                                                 Timestamp now);

  // CorruptRow("reconciliation", id, field) for "id", "accountId", then
  // "statementDate"; the currency is upper-cased and an adjustment id that
  // is no UUID reads as none.
  Reconciliation toModel() const;

  static ReconciliationRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<ReconciliationRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<ReconciliationRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;

  friend bool operator==(const ReconciliationRecord&, const ReconciliationRecord&) = default;
};

}  // namespace coffer
