/*
 * Carries a bank connection between the model and its table row. On the way out, fromConnection
 * turns ids into text and cuts instants to the stored precision, and upsert binds the result to
 * one insert-or-update statement. On the way in, fromRow fills a record and toModel parses it,
 * failing on a bad id.
 */
#include "db/records/bank_records.h"

#include "core/support/uuid.h"
#include "db/records/record_internal.h"

namespace coffer {

namespace {

const std::string& upsertConnectionSQL() {
  static const std::string sql = [] {
    std::string assignments;
    for (const auto& column : BankConnectionRecord::columns) {
      // id is the conflict key and already matches; leaving createdAt out keeps the time of the
      // first insert while updatedAt moves on. The text grows as "bankName = excluded.bankName,
      // country = excluded.country" and so on, where excluded is SQLite's name for the row that
      // was to be inserted.
      if (column.name == "id" || column.name == "createdAt") continue;
      if (!assignments.empty()) assignments += ", ";
      assignments += std::string(column.name) + " = excluded." + std::string(column.name);
    }
    return recordStatements<BankConnectionRecord>().insert + " ON CONFLICT (id) DO UPDATE SET " +
           assignments;
  }();
  return sql;
}

}  // namespace

BankConnectionRecord BankConnectionRecord::fromConnection(const BankConnection& connection,
                                                          Timestamp now) {
  BankConnectionRecord r;
  r.id = connection.id.uuidString();
  r.bankName = connection.bankName;
  r.country = connection.country;
  r.sessionId = connection.sessionID;
  r.validUntil = toStoredPrecision(connection.validUntil);
  if (connection.lastReadAt) r.lastReadAt = toStoredPrecision(*connection.lastReadAt);
  r.spendingCategoryId = uuidText(connection.spendingCategoryID);
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

BankConnection BankConnectionRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  BankConnection connection{.id = convert.uuid(id, "id"),
                            .bankName = bankName,
                            .country = country,
                            .sessionID = sessionId,
                            .validUntil = validUntil,
                            .lastReadAt = lastReadAt};
  // A failed parse gives an empty optional, so a bad category text costs the connection its
  // category but not the whole read.
  if (spendingCategoryId) connection.spendingCategoryID = Uuid::parse(*spendingCategoryId);
  return connection;
}

BankConnectionRecord BankConnectionRecord::fromRow(const Statement& row) {
  return readColumns<BankConnectionRecord>(row);
}

const std::string& BankConnectionRecord::selectAllSQL() {
  return recordStatements<BankConnectionRecord>().selectAll;
}

void BankConnectionRecord::upsert(Connection& db) const {
  runWithColumns(db, upsertConnectionSQL(), *this);
}

}  // namespace coffer
