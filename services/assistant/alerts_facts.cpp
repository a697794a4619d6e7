/*
 * Answers a request about alerts by loading them for the plan's day and currency, naming each one,
 * and keeping those that match the wanted kind and ids. What remains is sorted by date and then
 * cut to the listed count. The cut comes last, so the hidden count covers matching alerts only.
 */
#include "services/assistant/alerts_facts.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assistant/price_facts.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "services/assistant/facts_internal.h"
#include "services/budget/alert_loader.h"

namespace coffer {

AssistantAnswer alertsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const std::optional<AssistantAlertKind>& kind,
                            const std::set<Uuid>& payees) {
  const AppDatabase& database = answerer.database;
  const AlertLoader loader{.reports = std::make_shared<SqlReportRepository>(database),
                           .schedules = std::make_shared<SqlScheduleRepository>(database),
                           .suggestions = std::make_shared<SqlSuggestionRepository>(database),
                           .budgets = std::make_shared<SqlBudgetRepository>(database),
                           .accounts = std::make_shared<SqlAccountRepository>(database),
                           .categories = std::make_shared<SqlCategoryRepository>(database)};
  const std::vector<LedgerAlert> ledgerAlerts = loader.load(plan.query.today, plan.query.currency);
  // Both tables are read once into maps, so naming an alert is a lookup and not a query of its
  // own.
  std::unordered_map<Uuid, std::string> payeeNames, categoryNames;
  for (const Payee& payee : SqlPayeeRepository(database).payees())
    payeeNames.emplace(payee.id, payee.name);
  for (const Category& category : SqlCategoryRepository(database).categories(true))
    categoryNames.emplace(category.id, category.name);

  // Gives no name for an absent id or one missing from the map; the alert is still listed then.
  auto nameOf = [](const std::unordered_map<Uuid, std::string>& names,
                   const std::optional<Uuid>& id) -> std::optional<std::string> {
    if (!id) return std::nullopt;
    auto found = names.find(*id);
    if (found == names.end()) return std::nullopt;
    return found->second;
  };
  AssistantAlerts facts;
  for (const LedgerAlert& ledgerAlert : ledgerAlerts) {
    AssistantAlert alert = AssistantAlert::of(ledgerAlert, std::nullopt);
    // Limit alerts take their name from the category, the other kinds from the payee.
    alert.name = alert.kind == AssistantAlertKind::limit ? nameOf(categoryNames, alert.categoryID)
                                                         : nameOf(payeeNames, alert.payeeID);
    if (kind && alert.kind != *kind) continue;
    // The set is matched against both ids: for an alert with payee P and category C, either {P} or
    // {C} keeps it, while {Q} drops it. An empty set filters nothing.
    if (!payees.empty() && !(alert.payeeID && payees.contains(*alert.payeeID)) &&
        !(alert.categoryID && payees.contains(*alert.categoryID)))
      continue;
    facts.alerts.push_back(std::move(alert));
  }
  // The swapped comparison puts the newest first, and the stable sort keeps the loader's order
  // among alerts of one date.
  std::stable_sort(
      facts.alerts.begin(), facts.alerts.end(),
      [](const AssistantAlert& a, const AssistantAlert& b) { return b.date < a.date; });
  // Must run before facts is moved into the answer below.
  const std::int64_t hidden = detail::cutToLimit(facts.alerts, assistantListedCount(plan.top));

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.hiddenRows = hidden;
  return answer;
}

}  // namespace coffer
