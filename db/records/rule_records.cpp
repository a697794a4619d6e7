/*
 * Turns rules and scheduled transactions into table rows and back. On the way out, the structured
 * parts become JSON text and the flat parts are copied field by field; on the way in, a row is
 * first read strictly by column, then toModel checks and decodes its texts. Reading and writing go
 * through shared templates driven by each record's column list, so a new column needs no SQL here.
 * The exception is the conditional update, which extends the shared UPDATE with a test on the
 * posted count.
 */
#include "db/records/rule_records.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "core/dates/calendar_date.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"
#include "db/access/coffer_db_error.h"
#include "db/records/record_internal.h"

namespace coffer {

namespace {

// Sorted keys (the default object keeps them so), no indentation, no added
// white space. Text that is not UTF-8 makes the encoder throw.
std::string encoded(const nlohmann::json& value) { return value.dump(); }

}  // namespace

// MARK: rule

RuleRecord RuleRecord::fromRule(const Rule& rule, Timestamp createdAt, Timestamp updatedAt) {
  // Starts as an explicit array so that a rule without conditions is stored as [] and not as null,
  // which is what an untouched JSON value would encode to.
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

Rule RuleRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  if (!text::isValidUtf8(conditionsJSON) || !text::isValidUtf8(actionJSON))
    convert.corrupt("conditionsJSON");
  Uuid uuid = convert.uuid(id, "id");
  // Conditions are decoded before the action, so when both texts are malformed the error comes
  // from the conditions.
  auto conditions = json::decodeValue<std::vector<RuleCondition>>(json::parse(conditionsJSON));
  RuleAction action = RuleAction::fromJson(json::parse(actionJSON));
  // The model carries no time stamps and no deletedAt. A record rebuilt from it with fromRule
  // therefore has an empty deletedAt, and update(), which writes every column, would make a
  // soft-deleted row live again.
  return Rule{.id = uuid,
              .name = name,
              .priority = priority,
              .isEnabled = isEnabled,
              .conditions = std::move(conditions),
              .action = std::move(action)};
}

RuleRecord RuleRecord::fromRow(const Statement& row) { return readColumns<RuleRecord>(row); }

const std::string& RuleRecord::selectAllSQL() { return recordStatements<RuleRecord>().selectAll; }

std::optional<RuleRecord> RuleRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<RuleRecord>(db, id);
}

std::vector<RuleRecord> RuleRecord::fetchAll(Connection& db) {
  return fetchAllRecords<RuleRecord>(db);
}

void RuleRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool RuleRecord::update(Connection& db) const { return updateRecord(db, *this); }

void RuleRecord::save(Connection& db) const { saveRecord(db, *this); }

// MARK: scheduledTransaction

ScheduledTransactionRecord ScheduledTransactionRecord::fromSchedule(
    const ScheduledTransaction& schedule, Timestamp createdAt, Timestamp updatedAt) {
  ScheduledTransactionRecord r;
  r.id = schedule.id.uuidString();
  r.name = schedule.name;
  r.startDate = schedule.startDate.isoString();
  // A snapshot taken from the schedule as it is now. Changing postedCount or isPaused on the
  // finished record does not move it, so change the schedule and build a new record instead.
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

ScheduledTransaction ScheduledTransactionRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  if (!text::isValidUtf8(recurrenceJSON) || !text::isValidUtf8(templateJSON))
    convert.corrupt("recurrenceJSON");
  Uuid uuid = convert.uuid(id, "id");
  Recurrence recurrence = Recurrence::fromJson(json::parse(recurrenceJSON));
  // Converted between the two JSON texts: a bad start date is reported ahead of a bad template,
  // but after a bad recurrence.
  CalendarDate start = convert.date(startDate, "startDate");
  LedgerTransaction transaction = LedgerTransaction::fromJson(json::parse(templateJSON));
  return ScheduledTransaction{.id = uuid,
                              .name = name,
                              .recurrence = std::move(recurrence),
                              .startDate = start,
                              .template_ = std::move(transaction),
                              .autoPost = autoPost,
                              .postedCount = postedCount,
                              .isPaused = isPaused,
                              .remindDaysBefore = remindDaysBefore};
}

// nextDueDate is the one column listed as anyText, so a value of another storage type there does
// not make the row corrupt; toModel ignores it in any case.
ScheduledTransactionRecord ScheduledTransactionRecord::fromRow(const Statement& row) {
  return readColumns<ScheduledTransactionRecord>(row);
}

const std::string& ScheduledTransactionRecord::selectAllSQL() {
  return recordStatements<ScheduledTransactionRecord>().selectAll;
}

std::optional<ScheduledTransactionRecord> ScheduledTransactionRecord::fetchOne(
    Connection& db, std::string_view id) {
  return fetchOneRecord<ScheduledTransactionRecord>(db, id);
}

std::vector<ScheduledTransactionRecord> ScheduledTransactionRecord::fetchAll(Connection& db) {
  return fetchAllRecords<ScheduledTransactionRecord>(db);
}

void ScheduledTransactionRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool ScheduledTransactionRecord::update(Connection& db) const { return updateRecord(db, *this); }

bool ScheduledTransactionRecord::updateIfPostedCount(Connection& db, std::int64_t expected) const {
  // The shared UPDATE uses one parameter per column, so the extra one takes the next number: 13
  // columns make it ?14. It follows the list when a column is added.
  constexpr int kExpected = static_cast<int>(std::size(columns)) + 1;
  // Test and write are one statement, so no other write can come between them. WHERE sees the
  // stored count, not the new one: with 3 stored, expected 3 and postedCount 4 in the record, the
  // row becomes 4, and a second call still expecting 3 matches nothing and returns false.
  Statement statement = db.prepare(recordStatements<ScheduledTransactionRecord>().update +
                                   " AND postedCount = ?" + std::to_string(kExpected));
  bindColumns(statement, *this);
  statement.bind(kExpected, expected);
  statement.run();
  // Must be read straight after run(), before another write replaces the count. SQLite counts
  // matched rows, so a row rewritten with equal values still gives true.
  return db.changes() > 0;
}

void ScheduledTransactionRecord::save(Connection& db) const { saveRecord(db, *this); }

}  // namespace coffer
