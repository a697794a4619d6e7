// The rows of the `rule` and `scheduledTransaction` tables as plain records.
//
// The flat parts of a rule or commitment are ordinary columns; the
// structured parts (a rule's conditions and action, a commitment's
// recurrence and template transaction) are their JSON forms as text, written
// with sorted keys and no white space, so equal values give byte-identical
// texts. Every identifier inside the JSON is its 36-character UUID text, and
// statements that look for references search these texts with LIKE.
//
// Reading a row is strict about storage types, as for every record
// (CofferDBError CorruptRow naming the column). The conversions to the model
// then check in a fixed order; a JSON text that does not decode as the
// stored form is the decoder's DecodingError, unchanged.
//
// Each record lists its columns once (`columns`, id first); the statements
// that select, insert and update its rows are built from that list and bind
// every value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/rules/rule.h"
#include "core/rules/scheduled_transaction.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct RuleRecord {
  static constexpr std::string_view databaseTableName = "rule";

  std::string id;
  std::string name;
  std::int64_t priority = 0;
  bool isEnabled = true;
  // A JSON array of the conditions, in the rule's order.
  std::string conditionsJSON;
  // A JSON object.
  std::string actionJSON;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<RuleRecord> columns[] = {
      {"id", &RuleRecord::id},
      {"name", &RuleRecord::name},
      {"priority", &RuleRecord::priority},
      {"isEnabled", &RuleRecord::isEnabled},
      {"conditionsJSON", &RuleRecord::conditionsJSON},
      {"actionJSON", &RuleRecord::actionJSON},
      {"createdAt", &RuleRecord::createdAt},
      {"updatedAt", &RuleRecord::updatedAt},
      {"deletedAt", &RuleRecord::deletedAt},
  };

  // The instants are cut to the millisecond, as stored; no deletedAt.
  // Throws the JSON encoder's error (text that is not UTF-8) and makes no
  // record.
  static RuleRecord fromRule(const Rule& rule, Timestamp createdAt, Timestamp updatedAt);

  // In order: CorruptRow("rule", id, "conditionsJSON") when either JSON text
  // is not UTF-8; CorruptRow("rule", id, "id"); then DecodingError for
  // conditions or an action not of the stored form. Not validated further.
  Rule toModel() const;

  static RuleRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  // The row with this id text, live or soft-deleted.
  static std::optional<RuleRecord> fetchOne(Connection& db, std::string_view id);
  // Every row, in rowid order.
  static std::vector<RuleRecord> fetchAll(Connection& db);

  // A plain INSERT; an existing id fails with the engine's constraint error.
  void insert(Connection& db) const;
  // Writes every column of the row with this id; false when there is none.
  [[nodiscard]] bool update(Connection& db) const;
  // Update, else insert.
  void save(Connection& db) const;

  friend bool operator==(const RuleRecord&, const RuleRecord&) = default;
};

struct ScheduledTransactionRecord {
  static constexpr std::string_view databaseTableName = "scheduledTransaction";

  std::string id;
  std::string name;
  std::string startDate;
  // The next due date when the record was built, for ordering statements;
  // NULL when paused or finished. Never read back into the model.
  std::optional<std::string> nextDueDate;
  std::string recurrenceJSON;
  std::string templateJSON;
  bool autoPost = false;
  std::int64_t postedCount = 0;
  bool isPaused = false;
  std::optional<std::int64_t> remindDaysBefore;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<ScheduledTransactionRecord> columns[] = {
      {"id", &ScheduledTransactionRecord::id},
      {"name", &ScheduledTransactionRecord::name},
      {"startDate", &ScheduledTransactionRecord::startDate},
      {"nextDueDate", &ScheduledTransactionRecord::nextDueDate, ColumnReading::anyText},
      {"recurrenceJSON", &ScheduledTransactionRecord::recurrenceJSON},
      {"templateJSON", &ScheduledTransactionRecord::templateJSON},
      {"autoPost", &ScheduledTransactionRecord::autoPost},
      {"postedCount", &ScheduledTransactionRecord::postedCount},
      {"isPaused", &ScheduledTransactionRecord::isPaused},
      {"remindDaysBefore", &ScheduledTransactionRecord::remindDaysBefore},
      {"createdAt", &ScheduledTransactionRecord::createdAt},
      {"updatedAt", &ScheduledTransactionRecord::updatedAt},
      {"deletedAt", &ScheduledTransactionRecord::deletedAt},
  };

  // The instants are cut to the millisecond; no deletedAt; nextDueDate is
  // computed from the value. Throws the JSON encoder's error and makes no
  // record.
  static ScheduledTransactionRecord fromSchedule(const ScheduledTransaction& schedule,
                                                 Timestamp createdAt, Timestamp updatedAt);

  // In order: CorruptRow("scheduledTransaction", id, "recurrenceJSON") when
  // either JSON text is not UTF-8; CorruptRow "id"; DecodingError for the
  // recurrence; CorruptRow "startDate"; DecodingError for the template. The
  // template is not validated.
  ScheduledTransaction toModel() const;

  static ScheduledTransactionRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<ScheduledTransactionRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<ScheduledTransactionRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;
  [[nodiscard]] bool update(Connection& db) const;
  // update(), only while the stored postedCount is `expected`; false when no
  // row has this id and that count.
  [[nodiscard]] bool updateIfPostedCount(Connection& db, std::int64_t expected) const;
  void save(Connection& db) const;

  friend bool operator==(const ScheduledTransactionRecord&,
                         const ScheduledTransactionRecord&) = default;
};

}  // namespace coffer
