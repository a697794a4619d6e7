// The rows of the `bankConnection` table as plain records, and their
// conversion to and from the model's BankConnection (without its links,
// which the bank repository reads from `bankAccountLink` itself).
//
// The session identifier is the bank service's handle on the user's consent:
// it is stored in the encrypted ledger only and never written to a log or an
// error text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/bank_connection.h"
#include "core/dates/timestamp.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct BankConnectionRecord {
  static constexpr std::string_view databaseTableName = "bankConnection";

  std::string id;
  std::string bankName;
  std::string country;
  std::string sessionId;
  Timestamp validUntil;
  std::optional<Timestamp> lastReadAt;
  // Read as any text: a value that is no UUID reads as no category.
  std::optional<std::string> spendingCategoryId;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<BankConnectionRecord> columns[] = {
      {"id", &BankConnectionRecord::id},
      {"bankName", &BankConnectionRecord::bankName},
      {"country", &BankConnectionRecord::country},
      {"sessionId", &BankConnectionRecord::sessionId},
      {"validUntil", &BankConnectionRecord::validUntil},
      {"lastReadAt", &BankConnectionRecord::lastReadAt},
      {"spendingCategoryId", &BankConnectionRecord::spendingCategoryId, ColumnReading::anyText},
      {"createdAt", &BankConnectionRecord::createdAt},
      {"updatedAt", &BankConnectionRecord::updatedAt},
  };

  // createdAt = updatedAt = `now`; instants cut to the millisecond.
  static BankConnectionRecord fromConnection(const BankConnection& connection, Timestamp now);
  // The connection with no links. CorruptRow("bankConnection", id, "id")
  // for an id that is no UUID.
  BankConnection toModel() const;

  static BankConnectionRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();

  // Inserts the row; on a conflict on id every column but id and createdAt
  // takes the new value.
  void upsert(Connection& db) const;

  friend bool operator==(const BankConnectionRecord&, const BankConnectionRecord&) = default;
};

}  // namespace coffer
