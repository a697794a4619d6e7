/*
 * Stores account reconciliations as rows and rebuilds the model from them. The statement balance
 * is split into minor units and a currency text, and joined again in toModel, which also validates
 * the identifiers and the date. Rows are only inserted and fetched here; there is no update or
 * save.
 */
#include "db/records/reconciliation_record.h"

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/records/record_internal.h"

namespace coffer {

ReconciliationRecord ReconciliationRecord::fromReconciliation(const Reconciliation& reconciliation,
                                                              Timestamp now) {
  ReconciliationRecord r;
  r.id = reconciliation.id.uuidString();
  r.accountId = reconciliation.accountID.uuidString();
  r.statementDate = reconciliation.statementDate.isoString();
  r.statementBalanceMinor = reconciliation.statementBalance.minorUnits;
  r.currency = reconciliation.statementBalance.currency.code();
  r.adjustmentId = uuidText(reconciliation.adjustmentID);
  // Set for every record built from a model. toModel does not carry the flag, so a row holding
  // false that is converted and rebuilt comes out as true.
  r.recordsItems = true;
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

Reconciliation ReconciliationRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  // Initializers in braces run from left to right, so the checks can stand inline and still report
  // id before accountId before statementDate.
  Reconciliation reconciliation{
      .id = convert.uuid(id, "id"),
      .accountID = convert.uuid(accountId, "accountId"),
      .statementDate = convert.date(statementDate, "statementDate"),
      .statementBalance = Money(statementBalanceMinor, CurrencyCode(currency))};
  // Lenient, unlike accountId: malformed text leaves the reconciliation without an adjustment.
  if (adjustmentId) reconciliation.adjustmentID = Uuid::parse(*adjustmentId);
  return reconciliation;
}

ReconciliationRecord ReconciliationRecord::fromRow(const Statement& row) {
  return readColumns<ReconciliationRecord>(row);
}

const std::string& ReconciliationRecord::selectAllSQL() {
  return recordStatements<ReconciliationRecord>().selectAll;
}

std::optional<ReconciliationRecord> ReconciliationRecord::fetchOne(Connection& db,
                                                                   std::string_view id) {
  return fetchOneRecord<ReconciliationRecord>(db, id);
}

std::vector<ReconciliationRecord> ReconciliationRecord::fetchAll(Connection& db) {
  return fetchAllRecords<ReconciliationRecord>(db);
}

void ReconciliationRecord::insert(Connection& db) const { insertRecord(db, *this); }

}  // namespace coffer
