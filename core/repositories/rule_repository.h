// Stored rules, commitments, suggestions and tags.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/categories/tag.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/rules/rule.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/suggestion_key.h"
#include "core/support/uuid.h"

namespace coffer {

class RuleRepository {
 public:
  virtual ~RuleRepository() = default;

  // By priority, then name, then identifier.
  virtual std::vector<Rule> rules() = 0;
  // Validated first (RuleError).
  virtual void save(const Rule& rule) = 0;
  virtual bool deleteRule(const Uuid& ruleID) = 0;
};

class ScheduleRepository {
 public:
  virtual ~ScheduleRepository() = default;

  // By next due date (those without one last), then name.
  virtual std::vector<ScheduledTransaction> schedules() = 0;
  virtual void save(const ScheduledTransaction& schedule) = 0;
  virtual bool deleteSchedule(const Uuid& scheduleID) = 0;
  // In one write: the transaction made from the template for `on`, and the
  // schedule advanced by one posted occurrence. Returns the transaction stored.
  virtual LedgerTransaction recordOccurrence(const ScheduledTransaction& schedule,
                                             const CalendarDate& on) = 0;
};

class SuggestionRepository {
 public:
  virtual ~SuggestionRepository() = default;

  // In the order they were made.
  virtual std::vector<CategoryCorrection> corrections() = 0;
  virtual std::unordered_set<SuggestionKey> declinedSuggestions() = 0;
  // Declining the same key again changes nothing.
  virtual void decline(const SuggestionKey& key) = 0;
  virtual void forgetCorrections(const Uuid& payeeID) = 0;
};

class TagRepository {
 public:
  virtual ~TagRepository() = default;

  // Ordered by name.
  virtual std::vector<Tag> tags() = 0;
  virtual void save(const Tag& tag) = 0;
  virtual void deleteTag(const Uuid& tagID) = 0;
  // Each transaction's tags ordered by name.
  virtual std::unordered_map<Uuid, std::vector<Tag>> tags(
      const std::vector<Uuid>& transactionIDs) = 0;
  // The transaction's tags become exactly the named ones; names match
  // ignoring case and missing tags are created.
  virtual void setTags(const std::vector<std::string>& names, const Uuid& transactionID) = 0;
  // Transactions per tag; transactions in the trash not counted.
  virtual std::unordered_map<Uuid, std::int64_t> useCounts() = 0;
  // The trimmed name must not be empty (TagError EmptyName); when another tag
  // has the name, the uses move to it and this tag is deleted.
  virtual void rename(const Uuid& tagID, const std::string& name) = 0;
};

}  // namespace coffer
