// The assistant's catalogue of the open space: seven reads, one after the
// other, then the pure build.
#pragma once

#include "core/assistant/assistant_catalogue.h"
#include "core/repositories/account_repository.h"
#include "core/repositories/category_repository.h"
#include "core/repositories/product_repository.h"
#include "core/repositories/rule_repository.h"
#include "db/access/app_database.h"

namespace coffer {

struct AssistantCatalogueLoader {
  AssistantCatalogueLoader() = delete;

  // Reads categories (archived included), payees, payee aliases, accounts
  // (archived included), tags, products and commitments, in that order. The
  // first read that throws ends the load; its error reaches the caller.
  static AssistantCatalogue load(CategoryRepository& categories, PayeeRepository& payees,
                                 AccountRepository& accounts, TagRepository& tags,
                                 ProductRepository& products, ScheduleRepository& schedules);

  // The same through the space's own repositories.
  static AssistantCatalogue load(const AppDatabase& database);
};

}  // namespace coffer
