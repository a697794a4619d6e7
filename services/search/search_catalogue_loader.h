// The search catalogue of the open space: ten reads, one after the other,
// then the pure build.
#pragma once

#include "core/repositories/account_repository.h"
#include "core/repositories/category_repository.h"
#include "core/repositories/currency_repository.h"
#include "core/repositories/product_repository.h"
#include "core/repositories/rule_repository.h"
#include "core/search/search_catalogue.h"
#include "db/access/app_database.h"

namespace coffer {

struct SearchCatalogueLoader {
  SearchCatalogueLoader() = delete;

  // Reads payee aliases, product aliases, accounts (archived included),
  // payees, categories (archived included), tags, products, commitments,
  // rules and custom currencies, in that order. The first read that throws
  // ends the load; its error reaches the caller.
  static SearchCatalogue load(PayeeRepository& payees, ProductRepository& products,
                              AccountRepository& accounts, CategoryRepository& categories,
                              TagRepository& tags, ScheduleRepository& schedules,
                              RuleRepository& rules, CurrencyRepository& currencies);

  // The same through the space's own repositories.
  static SearchCatalogue load(const AppDatabase& database);
};

}  // namespace coffer
