// Loads the ledger alerts of the open space: the outflows of the last two
// years, the commitments, the budget of today's month and the dismissed
// alerts, read one after another, then the alerts worked out from them.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/budget/ledger_alert.h"
#include "core/budget/outflow_findings.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/repositories/account_repository.h"
#include "core/repositories/budget_repository.h"
#include "core/repositories/category_repository.h"
#include "core/repositories/report_repository.h"
#include "core/repositories/rule_repository.h"
#include "core/support/uuid.h"

namespace coffer {

struct AlertLoader {
  // The detectors see the outflows of this many days up to today.
  static constexpr std::int64_t historyDays = 730;

  std::shared_ptr<ReportRepository> reports;
  std::shared_ptr<ScheduleRepository> schedules;
  std::shared_ptr<SuggestionRepository> suggestions;
  std::shared_ptr<BudgetRepository> budgets;
  std::shared_ptr<AccountRepository> accounts;
  std::shared_ptr<CategoryRepository> categories;

  // The alerts of the last 30 days that are not dismissed, in display order,
  // every amount in `currency`. All or nothing: the first failing read is
  // rethrown and nothing after it is read.
  std::vector<LedgerAlert> load(const CalendarDate& today, const CurrencyCode& currency) const;
  // The same alerts from `observations`, the outflows of the `historyDays`
  // up to today already read, and the payees of the commitments; reads the
  // budget and the dismissed alerts only.
  std::vector<LedgerAlert> fromObservations(const std::vector<RecurrenceObservation>& observations,
                                            const std::unordered_set<Uuid>& scheduledPayees,
                                            const CalendarDate& today,
                                            const CurrencyCode& currency) const;
  // The same alerts from the findings over those outflows and the
  // candidates they give with the commitments' payees left out.
  std::vector<LedgerAlert> fromFindings(const OutflowFindings& findings,
                                        const std::vector<SubscriptionCandidate>& candidates,
                                        const CurrencyCode& currency) const;
  // Stores the alert's key among the declined suggestions; again is no error.
  void decline(const LedgerAlert& alert) const;
};

}  // namespace coffer
