#include "db/records/rule_records.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "core/dates/calendar_date.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"
#include "db/access/coffer_db_error.h"
#include "db/records/row_reader.h"
#include "db/access/stored_time.h"

namespace coffer {

namespace {

// Every column is bound to the parameter of its position: ?1 is the id.
constexpr const char* kInsertRule =
    "INSERT INTO rule (id, name, priority, isEnabled, conditionsJSON, actionJSON, createdAt, "
    "updatedAt, deletedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr const char* kUpdateRule =
    "UPDATE rule SET name = ?2, priority = ?3, isEnabled = ?4, conditionsJSON = ?5, "
    "actionJSON = ?6, createdAt = ?7, updatedAt = ?8, deletedAt = ?9 WHERE id = ?1";

constexpr const char* kInsertSchedule =
    "INSERT INTO scheduledTransaction (id, name, startDate, nextDueDate, recurrenceJSON, "
    "templateJSON, autoPost, postedCount, isPaused, remindDaysBefore, createdAt, updatedAt, "
    "deletedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
constexpr const char* kUpdateSchedule =
    "UPDATE scheduledTransaction SET name = ?2, startDate = ?3, nextDueDate = ?4, "
    "recurrenceJSON = ?5, templateJSON = ?6, autoPost = ?7, postedCount = ?8, isPaused = ?9, "
    "remindDaysBefore = ?10, createdAt = ?11, updatedAt = ?12, deletedAt = ?13 WHERE id = ?1";

// Sorted keys (the default object keeps them so), no indentation, no added
// white space. Text that is not UTF-8 makes the encoder throw.
std::string encoded(const nlohmann::json& value) { return value.dump(); }

CofferDBError corruptRow(std::string_view table, const std::string& id, const char* field) {
  return CofferDBError(CofferDBError::CorruptRow{std::string(table), id, field});
}

Uuid rowUuid(std::string_view table, const std::string& id) {
  auto uuid = Uuid::parse(id);
  if (!uuid) throw corruptRow(table, id, "id");
  return *uuid;
}

// A column that no conversion reads: whatever it holds, as text.
std::optional<std::string> unreadColumn(const Statement& row, std::string_view field) {
  int at = row.columnIndex(field);
  if (at < 0) throw std::invalid_argument("record query lacks a column");
  return row.optionalText(at);
}

void bindRule(Statement& s, const RuleRecord& r) {
  s.bindAll(r.id, r.name, r.priority, r.isEnabled, r.conditionsJSON, r.actionJSON,
            storedTimestampText(r.createdAt), storedTimestampText(r.updatedAt),
            storedText(r.deletedAt));
}

void bindSchedule(Statement& s, const ScheduledTransactionRecord& r) {
  s.bindAll(r.id, r.name, r.startDate, r.nextDueDate, r.recurrenceJSON, r.templateJSON, r.autoPost,
            r.postedCount, r.isPaused, r.remindDaysBefore, storedTimestampText(r.createdAt),
            storedTimestampText(r.updatedAt), storedText(r.deletedAt));
}

}  // namespace

// MARK: rule

RuleRecord RuleRecord::fromRule(const Rule& rule, Timestamp createdAt, Timestamp updatedAt) {
  nlohmann::json conditions = nlohmann::json::array();
  for (const RuleCondition& condition : rule.conditions) conditions.push_back(condition.toJson());

  RuleRecord r;
  r.id = rule.id.uuidString();
  r.name = rule.name;
  r.priority = rule.priority;
  r.isEnabled = rule.isEnabled;
  r.conditionsJSON = encoded(conditions);
  r.actionJSON = encoded(rule.action.toJson());
  r.createdAt = toStoredPrecision(createdAt);
  r.updatedAt = toStoredPrecision(updatedAt);
  return r;
}

Rule RuleRecord::toRule() const {
  if (!text::isValidUtf8(conditionsJSON) || !text::isValidUtf8(actionJSON))
    throw corruptRow(databaseTableName, id, "conditionsJSON");
  Uuid uuid = rowUuid(databaseTableName, id);
  auto conditions = json::decodeValue<std::vector<RuleCondition>>(json::parse(conditionsJSON));
  RuleAction action = RuleAction::fromJson(json::parse(actionJSON));
  return Rule{.id = uuid,
              .name = name,
              .priority = priority,
              .isEnabled = isEnabled,
              .conditions = std::move(conditions),
              .action = std::move(action)};
}

RuleRecord RuleRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  RuleRecord r;
  r.id = read.text("id");
  r.name = read.text("name");
  r.priority = read.int64("priority");
  r.isEnabled = read.boolean("isEnabled");
  r.conditionsJSON = read.text("conditionsJSON");
  r.actionJSON = read.text("actionJSON");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  r.deletedAt = read.optionalTimestamp("deletedAt");
  return r;
}

std::optional<RuleRecord> RuleRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<RuleRecord>(db, id);
}

std::vector<RuleRecord> RuleRecord::fetchAll(Connection& db) {
  return fetchAllRecords<RuleRecord>(db);
}

void RuleRecord::insert(Connection& db) const {
  Statement statement = db.prepare(kInsertRule);
  bindRule(statement, *this);
  statement.run();
}

bool RuleRecord::update(Connection& db) const {
  Statement statement = db.prepare(kUpdateRule);
  bindRule(statement, *this);
  statement.run();
  return db.changes() > 0;
}

void RuleRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

// MARK: scheduledTransaction

ScheduledTransactionRecord ScheduledTransactionRecord::fromSchedule(
    const ScheduledTransaction& schedule, Timestamp createdAt, Timestamp updatedAt) {
  ScheduledTransactionRecord r;
  r.id = schedule.id.uuidString();
  r.name = schedule.name;
  r.startDate = schedule.startDate.isoString();
  if (auto next = schedule.nextDueDate()) r.nextDueDate = next->isoString();
  r.recurrenceJSON = encoded(schedule.recurrence.toJson());
  r.templateJSON = encoded(schedule.template_.toJson());
  r.autoPost = schedule.autoPost;
  r.postedCount = schedule.postedCount;
  r.isPaused = schedule.isPaused;
  r.remindDaysBefore = schedule.remindDaysBefore;
  r.createdAt = toStoredPrecision(createdAt);
  r.updatedAt = toStoredPrecision(updatedAt);
  return r;
}

ScheduledTransaction ScheduledTransactionRecord::toSchedule() const {
  if (!text::isValidUtf8(recurrenceJSON) || !text::isValidUtf8(templateJSON))
    throw corruptRow(databaseTableName, id, "recurrenceJSON");
  Uuid uuid = rowUuid(databaseTableName, id);
  Recurrence recurrence = Recurrence::fromJson(json::parse(recurrenceJSON));
  auto start = CalendarDate::fromISOString(startDate);
  if (!start) throw corruptRow(databaseTableName, id, "startDate");
  LedgerTransaction transaction = LedgerTransaction::fromJson(json::parse(templateJSON));
  return ScheduledTransaction{.id = uuid,
                              .name = name,
                              .recurrence = std::move(recurrence),
                              .startDate = *start,
                              .template_ = std::move(transaction),
                              .autoPost = autoPost,
                              .postedCount = postedCount,
                              .isPaused = isPaused,
                              .remindDaysBefore = remindDaysBefore};
}

ScheduledTransactionRecord ScheduledTransactionRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  ScheduledTransactionRecord r;
  r.id = read.text("id");
  r.name = read.text("name");
  r.startDate = read.text("startDate");
  r.nextDueDate = unreadColumn(row, "nextDueDate");
  r.recurrenceJSON = read.text("recurrenceJSON");
  r.templateJSON = read.text("templateJSON");
  r.autoPost = read.boolean("autoPost");
  r.postedCount = read.int64("postedCount");
  r.isPaused = read.boolean("isPaused");
  r.remindDaysBefore = read.optionalInt64("remindDaysBefore");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  r.deletedAt = read.optionalTimestamp("deletedAt");
  return r;
}

std::optional<ScheduledTransactionRecord> ScheduledTransactionRecord::fetchOne(
    Connection& db, std::string_view id) {
  return fetchOneRecord<ScheduledTransactionRecord>(db, id);
}

std::vector<ScheduledTransactionRecord> ScheduledTransactionRecord::fetchAll(Connection& db) {
  return fetchAllRecords<ScheduledTransactionRecord>(db);
}

void ScheduledTransactionRecord::insert(Connection& db) const {
  Statement statement = db.prepare(kInsertSchedule);
  bindSchedule(statement, *this);
  statement.run();
}

bool ScheduledTransactionRecord::update(Connection& db) const {
  Statement statement = db.prepare(kUpdateSchedule);
  bindSchedule(statement, *this);
  statement.run();
  return db.changes() > 0;
}

void ScheduledTransactionRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

}  // namespace coffer
