/*
 * Reads, saves, deletes and reorders rules, with rows converted to and from the model through
 * RuleRecord. Saving rewrites a whole row, whereas reordering touches just the priority and
 * updatedAt of rows that are still live.
 */
#include "db/repositories/sql_rule_repository.h"

#include "core/dates/timestamp.h"
#include "db/access/stored_time.h"
#include "db/records/rule_records.h"

namespace coffer {

namespace {

constexpr const char* kLiveInOrder =
    " WHERE deletedAt IS NULL\n"
    "ORDER BY priority, name, id";
constexpr const char* kDeleteRule = "DELETE FROM rule WHERE id = ?1";
// The deletedAt test makes a deleted or unknown id match no row, so such an id is passed over
// without an error.
constexpr const char* kSetPriority =
    "UPDATE rule SET priority = ?2, updatedAt = ?3 WHERE id = ?1 AND deletedAt IS NULL";

}  // namespace

std::vector<Rule> SqlRuleRepository::rules() {
  return database.writer().read([](Connection& db) {
    std::vector<Rule> rules;
    Statement rows = db.prepare(RuleRecord::selectAllSQL() + kLiveInOrder);
    while (rows.step()) rules.push_back(RuleRecord::fromRow(rows).toModel());
    return rules;
  });
}

void SqlRuleRepository::saveRule(const Rule& rule) {
  rule.validate();
  database.writer().write([&](Connection& db) {
    const Timestamp now = timestampNow();
    RuleRecord record = RuleRecord::fromRule(rule, now, now);
    // Both timestamps start as now; an existing row then gives back its createdAt, so a repeated
    // save does not look like a new rule.
    if (auto stored = RuleRecord::fetchOne(db, record.id)) record.createdAt = stored->createdAt;
    record.save(db);
  });
}

void SqlRuleRepository::deleteRule(const Uuid& ruleID) {
  const std::string ruleText = ruleID.uuidString();
  database.writer().write([&](Connection& db) { db.prepare(kDeleteRule).bind(1, ruleText).run(); });
}

}  // namespace coffer

namespace coffer {

void SqlRuleRepository::setPriorities(
    const std::vector<std::pair<Uuid, std::int64_t>>& priorities) {
  if (priorities.empty()) return;
  database.writer().write([&](Connection& db) {
    const std::string now = storedTimestampNow();
    Statement update = db.prepare(kSetPriority);
    for (const auto& [id, priority] : priorities) {
      // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
      // reset comes before each bind.
      update.reset();
      update.bind(1, id.uuidString()).bind(2, priority).bind(3, now).run();
    }
  });
}

}  // namespace coffer
