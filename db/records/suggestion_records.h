// The rows of the suggestion memory, `categoryCorrection` and
// `declinedSuggestion`, as plain records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/dates/timestamp.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct CategoryCorrectionRecord {
  static constexpr std::string_view databaseTableName = "categoryCorrection";

  std::string id;
  std::int64_t sequence = 0;
  std::string payeeId;
  std::string categoryId;
  std::string transactionId;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<CategoryCorrectionRecord> columns[] = {
      {"id", &CategoryCorrectionRecord::id},
      {"sequence", &CategoryCorrectionRecord::sequence},
      {"payeeId", &CategoryCorrectionRecord::payeeId},
      {"categoryId", &CategoryCorrectionRecord::categoryId},
      {"transactionId", &CategoryCorrectionRecord::transactionId},
      {"createdAt", &CategoryCorrectionRecord::createdAt},
      {"updatedAt", &CategoryCorrectionRecord::updatedAt},
  };

  // A new random id; createdAt = updatedAt = `now` cut to the millisecond.
  static CategoryCorrectionRecord fromCorrection(const CategoryCorrection& correction,
                                                 Timestamp now);
  // Throws CofferDBError CorruptRow("categoryCorrection", payeeId text,
  // field), checking "payeeId", "categoryId", "transactionId" in that order.
  CategoryCorrection toModel() const;

  static CategoryCorrectionRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  void insert(Connection& db) const;

  friend bool operator==(const CategoryCorrectionRecord&,
                         const CategoryCorrectionRecord&) = default;
};

struct DeclinedSuggestionRecord {
  static constexpr std::string_view databaseTableName = "declinedSuggestion";

  std::string id;
  // One of the eight kind texts; others are kept and never read as a key.
  std::string kind;
  std::string subject;
  std::string proposal;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<DeclinedSuggestionRecord> columns[] = {
      {"id", &DeclinedSuggestionRecord::id},
      {"kind", &DeclinedSuggestionRecord::kind},
      {"subject", &DeclinedSuggestionRecord::subject},
      {"proposal", &DeclinedSuggestionRecord::proposal},
      {"createdAt", &DeclinedSuggestionRecord::createdAt},
      {"updatedAt", &DeclinedSuggestionRecord::updatedAt},
  };

  // A new random id; createdAt = updatedAt = `now` cut to the millisecond.
  static DeclinedSuggestionRecord fromKey(const SuggestionKey& key, Timestamp now);
  // Nothing for a kind outside the eight texts.
  std::optional<SuggestionKey> toModel() const;

  static DeclinedSuggestionRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  // Inserts the row unless its kind, subject and proposal are stored.
  void insertUnlessStored(Connection& db) const;

  friend bool operator==(const DeclinedSuggestionRecord&,
                         const DeclinedSuggestionRecord&) = default;
};

}  // namespace coffer
