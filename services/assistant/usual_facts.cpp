/*
 * Judges one amount against earlier charges of a payee, or of a set of categories. The charges are
 * read for the history window and filtered to those that count, and ChargeAlerts gives the
 * verdict, the median and the upper quartile. The same filtered list then supplies the count, the
 * number under the quartile and whether all charges are alike, so these figures describe one set.
 * The name is looked up last and does not affect the verdict.
 */
#include "services/assistant/usual_facts.h"

#include <algorithm>
#include <set>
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
                           const Uuid& payee, const Money& amount,
                           const std::set<Uuid>& categories) {
  const CalendarDate& today = plan.query.today;
  const auto observations =
      SqlReportRepository(answerer.database)
          .recurrenceObservations(today.addingDays(-kHistoryDays), today, plan.query.currency);
  std::vector<RecurrenceObservation> charges;
  for (const RecurrenceObservation& o : observations.value) {
    // Later steps compare bare minor units, which only makes sense within one currency.
    if (o.amount.currency != amount.currency) continue;
    // Once categories are given, the payee no longer matters: a charge of another payee counts if
    // its category is in the set, and an uncategorised charge never does.
    const bool counted = categories.empty() ? o.payeeID == payee
                                            : o.categoryID && categories.contains(*o.categoryID);
    if (counted) charges.push_back(o);
  }
  const ChargeAlerts::Usual usual = ChargeAlerts::usualVerdict(amount, charges);

  AssistantUsual facts{.payeeID = payee,
                       .categoryIDs = categories,
                       .amount = amount,
                       .median = usual.median,
                       .upperQuartile = usual.upperQuartile,
                       .verdict = usual.verdict,
                       .n = static_cast<std::int64_t>(charges.size())};
  if (usual.upperQuartile) {
    const std::int64_t quartile = usual.upperQuartile->minorUnits;
    // Strictly below: with a quartile of 2000, charges of 1500, 2000 and 2500 give 1.
    facts.underUpperQuartile = std::count_if(
        charges.begin(), charges.end(),
        [&](const RecurrenceObservation& o) { return o.amount.minorUnits < quartile; });
  }
  // std::all_of is true for an empty range, so the emptiness test keeps "no charges" from reading
  // as "all alike". A single charge does count as alike.
  facts.allAlike = !charges.empty() &&
                   std::all_of(charges.begin(), charges.end(), [&](const RecurrenceObservation& o) {
                     return o.amount == charges.front().amount;
                   });
  if (!categories.empty()) {
    // The name the question's filter shows: the categories it names.
    const auto& filters = plan.interpretation.filters;
    // Takes the first category filter that is not an exclusion and has a name; without one, the
    // name keeps its default.
    const auto named = std::find_if(filters.begin(), filters.end(), [](const auto& f) {
      return f.kind == AssistantNameKind::category && !f.excluded && !f.names.empty();
    });
    if (named != filters.end()) facts.name = named->names.front();
  } else {
    for (const Payee& p : SqlPayeeRepository(answerer.database).payees())
      if (p.id == payee) {
        facts.name = p.name;
        break;
      }
  }
  return AssistantAnswer::of(plan, std::move(facts));
}

}  // namespace coffer
