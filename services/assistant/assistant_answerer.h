// Runs a resolved assistant plan against the open space's ledger and
// returns one answer. Shares, plain grouped statistics, the month-end
// projection and help are answered here; every other kind of request goes to
// its own facts loader (a free function taking the answerer, the plan and the
// request's values).
//
// The answerer only reads: nothing is written, and nothing is kept between
// calls but the search catalogue of the cache it may be given.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/assistant/assistant_plan.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "services/assistant/assistant_answer.h"
#include "services/reports/grouped_statistics.h"
#include "services/search/search_catalogue_cache.h"

namespace coffer {

class AssistantAnswerer {
 public:
  // The grouped statistics over the same database.
  explicit AssistantAnswerer(AppDatabase database);
  // Grouped statistics of the caller's own making, over that database; the
  // search questions read their catalogue from `searchCatalogue` when given
  // (kept between questions), else afresh each time.
  AssistantAnswerer(AppDatabase database, GroupedStatistics statistics,
                    std::shared_ptr<SearchCatalogueCache> searchCatalogue = nullptr);

  // The answer of the plan's request. Throws the first error met (grouped
  // statistics, the recurrent payees, the projection, a loader) and returns
  // nothing partial; MoneyError CurrencyMismatch(part's, whole's) for a share
  // whose totals differ in currency; AssistantAnswerError Unsupported for a
  // request no loader answers yet.
  AssistantAnswer answer(const AssistantPlan& plan) const;

  // The median per product at one payee, over the plan's query narrowed to
  // that payee, keyed by the product row's key id.
  std::map<std::string, GroupedRow> productMedians(const Uuid& payee,
                                                   const AssistantPlan& plan) const;

  AppDatabase database;
  GroupedStatistics statistics;
  std::shared_ptr<SearchCatalogueCache> searchCatalogue;
};

}  // namespace coffer
