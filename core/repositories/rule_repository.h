// Stored rules, commitments, suggestions and tags.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/categories/tag.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/rules/rule.h"
#include "core/rules/scheduled_transaction.h"
#include "core/support/uuid.h"

namespace coffer {

class RuleRepository {
 public:
  virtual ~RuleRepository() = default;

  // By priority, then name, then identifier.
  virtual std::vector<Rule> rules() = 0;
  // Validated first (RuleError).
  virtual void saveRule(const Rule& rule) = 0;
  // An identifier that is not stored is no error.
  virtual void deleteRule(const Uuid& ruleID) = 0;
  // Gives each rule named its priority, all in one write: either every one
  // is stored or none. A rule that is not stored is passed over.
  virtual void setPriorities(const std::vector<std::pair<Uuid, std::int64_t>>& priorities) = 0;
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
  // Counts one more occurrence as done without recording a transaction, only
  // while the stored count is `expectedPostedCount`; false otherwise (already
  // advanced, or no such commitment).
  virtual bool advance(const Uuid& scheduleID, std::int64_t expectedPostedCount) = 0;
  // Pauses or resumes the stored commitment, nothing else of it; false when
  // there is none.
  virtual bool setPaused(const Uuid& scheduleID, bool paused) = 0;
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

  // Ordered by name, ignoring case.
  virtual std::vector<Tag> tags() = 0;
  // Stored as given: no trimming, no check against other tags' names.
  virtual void saveTag(const Tag& tag) = 0;
  // The tag's name also leaves every rule action.
  virtual void deleteTag(const Uuid& tagID) = 0;
  // Each transaction's tags ordered by name; transactions without tags are
  // absent.
  virtual std::unordered_map<Uuid, std::vector<Tag>> tagsByTransaction(
      const std::unordered_set<Uuid>& transactionIDs) = 0;
  // The transaction's tags become exactly the named ones; names match
  // ignoring case and missing tags are created.
  virtual void setTags(const std::vector<std::string>& names, const Uuid& transactionID) = 0;
  // Transactions per tag; transactions in the trash or merged away not
  // counted, unused tags absent.
  virtual std::unordered_map<Uuid, std::int64_t> tagUses() = 0;
  // Saves the tag under its trimmed name (TagError EmptyName when nothing is
  // left) and rewrites the rules naming it; when another tag already has
  // the name, the tag is joined into that one instead. Returns the
  // identifier of the tag that remains.
  virtual Uuid renameTag(const Tag& tag) = 0;
};

}  // namespace coffer
