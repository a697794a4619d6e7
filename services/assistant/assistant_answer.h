// The answer to one assistant plan: the plan itself, the grouped rows to
// show, the totals of the period asked about and of the one compared with,
// the currencies left out, and the typed facts the screens phrase.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/assistant_facts.h"
#include "core/assistant/assistant_plan.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/reports/grouped_query.h"
#include "core/search/transaction_filter.h"
#include "core/statistics/evidence.h"
#include "core/support/error.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

struct AssistantAnswer {
  AssistantPlan plan;
  // Grouped statistics: ordered and cut to the plan's top. A few facts
  // answers carry the rows they stand on; empty otherwise.
  std::vector<GroupedRow> rows;
  // Items beyond those shown (rows, or items of a facts list).
  std::int64_t hiddenRows = 0;
  // In the query's currency; n = amounts behind it.
  Measured<Money> whole;
  std::optional<Measured<Money>> previousWhole;
  // The previous period's total per row key id.
  std::map<std::string, Money> previousTotals;
  // Left out of the totals for want of a rate.
  CurrencyCodeSet unconvertible;
  // A total asked per year over less than a year of history ("what does
  // Netflix cost me a year" of a subscription begun in spring): the months
  // of history the whole was scaled to twelve from.
  std::optional<std::int64_t> yearFromMonths;
  // A median asked: the median of every amount behind the rows, those cut
  // off too; nothing below GroupedRow::kNeeded amounts.
  std::optional<Measured<Money>> wholeMedian;
  GroupedQuery query;
  AssistantFacts facts;

  // The answer with nothing loaded: the plan and its query, no rows, a zero
  // whole in the query's currency with n 0, nothing previous or left out.
  static AssistantAnswer of(const AssistantPlan& plan, AssistantFacts facts);

  // The filter of the movements behind the answer, and behind one row.
  const TransactionFilter& filter() const { return query.filter; }
  TransactionFilter filter(const GroupKey& key) const { return key.narrowedFilter(query); }
};

struct AssistantAnswerErrorCases {
  // A kind of request this build cannot answer yet.
  struct Unsupported {
    static constexpr const char* description = "assistant request not supported";
    // The request case's name.
    std::string request;
    bool operator==(const Unsupported&) const = default;
  };
  // A request whose values no plan builder gives (a typical month of no
  // months).
  struct InvalidRequest {
    static constexpr const char* description = "assistant request invalid";
    std::string request;
    bool operator==(const InvalidRequest&) const = default;
  };
};

class AssistantAnswerError final : public CaseError<AssistantAnswerErrorCases::Unsupported,
                                                    AssistantAnswerErrorCases::InvalidRequest>,
                                   public AssistantAnswerErrorCases {
 public:
  using CaseError::CaseError;
};

}  // namespace coffer
