// Repositories whose every call fails as a broken database would, to drive
// the app model's failure paths.
#pragma once

#include "core/repositories/attachment_repository.h"
#include "core/repositories/category_repository.h"
#include "core/repositories/grouping_repository.h"
#include "core/repositories/report_repository.h"
#include "core/repositories/rule_repository.h"
#include "db/access/coffer_db_error.h"

namespace coffer::testing {

// The single place the error is made, so a test meets the same storage failure whichever call it
// reaches first. [[noreturn]] tells the compiler that overrides with a return value may end here
// without a return statement.
[[noreturn]] inline void failAsStorage() {
  throw CofferDBError(CofferDBErrorCases::StorageFailure{});
}

// Holds no state, so one object fails its last call just as it did its first. Reads and writes
// both throw, and the arguments go unnamed because nothing looks at them.
class FailingTags final : public TagRepository {
 public:
  std::vector<Tag> tags() override { failAsStorage(); }
  void saveTag(const Tag&) override { failAsStorage(); }
  void deleteTag(const Uuid&) override { failAsStorage(); }
  // An empty set of ids throws as well instead of giving an empty map.
  std::unordered_map<Uuid, std::vector<Tag>> tagsByTransaction(
      const std::unordered_set<Uuid>&) override {
    failAsStorage();
  }
  void setTags(const std::vector<std::string>&, const Uuid&) override { failAsStorage(); }
  std::unordered_map<Uuid, std::int64_t> tagUses() override { failAsStorage(); }
  Uuid renameTag(const Tag&) override { failAsStorage(); }
};

// Loading fails like saving does, so a test that needs rules in hand before a save or a reorder
// fails cannot get them from here.
class FailingRules final : public RuleRepository {
 public:
  std::vector<Rule> rules() override { failAsStorage(); }
  void saveRule(const Rule&) override { failAsStorage(); }
  void deleteRule(const Uuid&) override { failAsStorage(); }
  void setPriorities(const std::vector<std::pair<Uuid, std::int64_t>>&) override {
    failAsStorage();
  }
};

// Whichever of the two loads a caller asks for first throws; the other is reached only if the
// caller catches that.
class FailingSuggestions final : public SuggestionRepository {
 public:
  std::vector<CategoryCorrection> corrections() override { failAsStorage(); }
  std::unordered_set<SuggestionKey> declinedSuggestions() override { failAsStorage(); }
  void decline(const SuggestionKey&) override { failAsStorage(); }
  void forgetCorrections(const Uuid&) override { failAsStorage(); }
};

// The failure leaves as an exception and no AggregateOutcome is built, so these calls exercise a
// caller's exception handling, not what it does with an outcome it was handed.
class FailingReports final : public ReportRepository {
 public:
  AggregateOutcome<std::vector<CategorySpend>> spendingByCategory(const CalendarDate&,
                                                                  const CalendarDate&,
                                                                  const CurrencyCode&) override {
    failAsStorage();
  }
  AggregateOutcome<std::vector<CategorySpend>> incomeByCategory(const CalendarDate&,
                                                                const CalendarDate&,
                                                                const CurrencyCode&) override {
    failAsStorage();
  }
  AggregateOutcome<std::vector<MonthFlow>> monthFlows(const std::vector<YearMonth>&,
                                                      const CurrencyCode&) override {
    failAsStorage();
  }
  AggregateOutcome<PeriodSummary> periodSummary(const CalendarDate&, const CalendarDate&,
                                                const CurrencyCode&) override {
    failAsStorage();
  }
  AggregateOutcome<std::vector<NetWorthPoint>> netWorthHistory(const std::vector<YearMonth>&,
                                                               const CurrencyCode&) override {
    failAsStorage();
  }
  // This and the next call return plain lists, where the exception is what tells a failure from a
  // list that is merely empty.
  std::vector<ProductPricePoint> pricePoints(const Uuid&) override { failAsStorage(); }
  std::vector<ProductSummary> productSummaries() override { failAsStorage(); }
  AggregateOutcome<std::vector<MerchantSpend>> topMerchants(const CalendarDate&,
                                                            const CalendarDate&,
                                                            const CurrencyCode&,
                                                            std::size_t) override {
    failAsStorage();
  }
  AggregateOutcome<std::vector<RecurrenceObservation>> recurrenceObservations(
      const CalendarDate&, const CalendarDate&, const CurrencyCode&) override {
    failAsStorage();
  }
};

// Throws before the query is read, so its content makes no difference to the failure.
class FailingGrouping final : public GroupingRepository {
 public:
  AggregateOutcome<std::vector<GroupedObservation>> observations(const GroupedQuery&) override {
    failAsStorage();
  }
};

// Both attachments() overloads are overridden, for a single id and for many, so the failure comes
// whichever way a caller loads.
class FailingAttachments final : public AttachmentRepository {
 public:
  std::vector<TransactionAttachment> attachments(const Uuid&) override { failAsStorage(); }
  std::unordered_map<Uuid, std::vector<TransactionAttachment>> attachments(
      const std::vector<Uuid>&) override {
    failAsStorage();
  }
  void add(const TransactionAttachment&) override { failAsStorage(); }
  void remove(const Uuid&) override { failAsStorage(); }
  std::set<std::string> attachedFileNames() override { failAsStorage(); }
};

// The list fails for either value of the flag, and findOrCreate() throws without handing back a
// category to go on with.
class FailingCategories final : public CategoryRepository {
 public:
  std::vector<Category> categories(bool) override { failAsStorage(); }
  void save(const Category&) override { failAsStorage(); }
  void archive(const Uuid&, const std::optional<Uuid>&) override { failAsStorage(); }
  Category findOrCreate(const std::string&, CategoryKind,
                        const std::vector<std::string>&) override {
    failAsStorage();
  }
};

}  // namespace coffer::testing
