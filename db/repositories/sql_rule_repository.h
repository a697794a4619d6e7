// Rules in a space's database: the list in the order they apply, saving a
// rule that can work, and deleting one.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/repositories/rule_repository.h"
#include "core/rules/rule.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlRuleRepository final : public RuleRepository {
 public:
  explicit SqlRuleRepository(AppDatabase database) : database(std::move(database)) {}

  // The rules not deleted, by priority, then name byte by byte, then id. One
  // row that does not decode fails the whole read.
  std::vector<Rule> rules() override;
  // Refuses a rule that could never work (RuleError, before the database is
  // touched); otherwise replaces every stored field, reviving a soft-deleted
  // row, and keeps the first createdAt.
  void saveRule(const Rule& rule) override;
  // Removes the row for good; an id that is not stored is no error.
  void deleteRule(const Uuid& ruleID) override;
  // One write; each live rule named gets its priority and a new updatedAt.
  void setPriorities(const std::vector<std::pair<Uuid, std::int64_t>>& priorities) override;

 private:
  AppDatabase database;
};

}  // namespace coffer
