/*
 * Collects the rows of the space's tables as plain lists and hands them to
 * AssistantCatalogue::make, which does the building. The overload that takes a database only sets
 * up the SQL repositories and calls the other one, so both share one read order.
 */
#include "services/assistant/assistant_catalogue_loader.h"

#include <vector>

#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/repositories/sql_tag_repository.h"

namespace coffer {

AssistantCatalogue AssistantCatalogueLoader::load(CategoryRepository& categories,
                                                  PayeeRepository& payees,
                                                  AccountRepository& accounts, TagRepository& tags,
                                                  ProductRepository& products,
                                                  ScheduleRepository& schedules) {
  // Each list is a named local, so the reads run in this order and are finished before the build
  // begins. Written as arguments of make, they would run in an unspecified order.
  const std::vector<Category> categoryList = categories.categories(true);
  const std::vector<Payee> payeeList = payees.payees();
  const std::vector<PayeeAlias> aliasList = payees.aliases();
  const std::vector<Account> accountList = accounts.accounts(true);
  const std::vector<Tag> tagList = tags.tags();
  const std::vector<Product> productList = products.products();
  const std::vector<ScheduledTransaction> scheduleList = schedules.schedules();
  return AssistantCatalogue::make(categoryList, payeeList, aliasList, accountList, tagList,
                                  productList, scheduleList);
}

// The repositories are locals lent by reference, so they live until the other load has returned
// its catalogue by value.
AssistantCatalogue AssistantCatalogueLoader::load(const AppDatabase& database) {
  SqlCategoryRepository categories(database);
  SqlPayeeRepository payees(database);
  SqlAccountRepository accounts(database);
  SqlTagRepository tags(database);
  SqlProductRepository products(database);
  SqlScheduleRepository schedules(database);
  return load(categories, payees, accounts, tags, products, schedules);
}

}  // namespace coffer
