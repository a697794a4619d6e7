#include "services/assistant/ledger_facts.h"

#include <cstdint>

#include "core/assistant/ledger_facts.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_product_linking.h"
#include "db/repositories/sql_product_repository.h"

namespace coffer {

AssistantAnswer ledgerFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const std::optional<CurrencyCode>& rateFor) {
  const LedgerCounts counts = SqlAssistantQueries(answerer.database).ledgerCounts();
  const auto products =
      static_cast<std::int64_t>(SqlProductRepository(answerer.database).products().size());
  const auto unlinked = SqlProductLinking(answerer.database).unlinkedProductLineCount();

  std::optional<FXRate> rate;
  if (rateFor) {
    SqlFXRepository rates(answerer.database);
    const GroupedQuery& query = plan.query;
    rate = rates.rate(*rateFor, query.currency, query.today);
    if (!rate) rate = rates.rate(query.currency, *rateFor, query.today);
  }

  return AssistantAnswer::of(plan, AssistantLedgerFacts{.firstDate = counts.firstDate,
                                                        .movements = counts.movements,
                                                        .products = products,
                                                        .uncategorized = counts.uncategorized,
                                                        .unlinkedLines = unlinked,
                                                        .rateFor = rateFor,
                                                        .rate = std::move(rate)});
}

}  // namespace coffer
