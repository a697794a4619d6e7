// The shops a question's products are bought at ranked by price: for every
// product bought at more than one of them, the shop whose typical price for
// it is lowest; the shops ordered by how many products are cheapest there.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/assistant/assistant_plan.h"
#include "core/assistant/price_facts.h"
#include "core/support/uuid.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

// One shop's product medians (productMedians), as ranked.
struct ShopMedians {
  Uuid payee;
  std::optional<std::string> name;
  std::map<std::string, GroupedRow> products;
};

// The ranking of the shops given, in their order where counts tie: a product
// counts where two shops or more have its median in one unit and currency;
// it is cheapest at the one shop with the lowest median (at none on a tie).
AssistantShopRanking rankShops(const std::vector<ShopMedians>& shops);

// The plan's query over the lines, by payee: the shops with the most lines
// (at most six), their product medians and their ranking. Throws the grouped
// statistics' errors unchanged.
AssistantAnswer shopRankingFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan);

}  // namespace coffer
