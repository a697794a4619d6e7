#include "services/assistant/usual_facts.h"

#include <vector>

#include "core/assistant/price_facts.h"
#include "core/budget/charge_alerts.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_payee_repository.h"

namespace coffer {

namespace {
// The charges looked at go back this many days.
constexpr std::int64_t kHistoryDays = 730;
}  // namespace

AssistantAnswer usualFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                           const Uuid& payee, const Money& amount) {
  const CalendarDate& today = plan.query.today;
  const auto observations =
      SqlReportRepository(answerer.database)
          .recurrenceObservations(today.addingDays(-kHistoryDays), today, plan.query.currency);
  std::vector<RecurrenceObservation> charges;
  for (const RecurrenceObservation& o : observations.value)
    if (o.payeeID == payee && o.amount.currency == amount.currency) charges.push_back(o);
  const ChargeAlerts::Usual usual = ChargeAlerts::usualVerdict(amount, charges);

  AssistantUsual facts{.payeeID = payee,
                       .amount = amount,
                       .median = usual.median,
                       .upperQuartile = usual.upperQuartile,
                       .verdict = usual.verdict,
                       .n = static_cast<std::int64_t>(charges.size())};
  for (const Payee& p : SqlPayeeRepository(answerer.database).payees())
    if (p.id == payee) {
      facts.name = p.name;
      break;
    }
  return AssistantAnswer::of(plan, std::move(facts));
}

}  // namespace coffer
