/*
 * Gathers ten lists from eight repositories and hands them to SearchCatalogue::make. The overload
 * that takes a database only constructs the SQL repositories; the reading is done by the overload
 * that takes the interfaces, so it works with any implementation of them. SearchCatalogueCache
 * calls the database overload and watches the tables behind these reads.
 */
#include "services/search/search_catalogue_loader.h"

#include <vector>

#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_currency_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_rule_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/repositories/sql_tag_repository.h"

namespace coffer {

SearchCatalogue SearchCatalogueLoader::load(PayeeRepository& payees, ProductRepository& products,
                                            AccountRepository& accounts,
                                            CategoryRepository& categories, TagRepository& tags,
                                            ScheduleRepository& schedules, RuleRepository& rules,
                                            CurrencyRepository& currencies) {
  // Payees and products give two lists each, their aliases and their entries, and the other six
  // repositories one each. A read added here also needs its table in
  // SearchCatalogueCache::catalogueTables, or changes to it would not cause a new load.
  const std::vector<PayeeAlias> payeeAliases = payees.aliases();
  const std::vector<ProductAlias> productAliases = products.aliases();
  const std::vector<Account> accountList = accounts.accounts(true);
  const std::vector<Payee> payeeList = payees.payees();
  const std::vector<Category> categoryList = categories.categories(true);
  const std::vector<Tag> tagList = tags.tags();
  const std::vector<Product> productList = products.products();
  const std::vector<ScheduledTransaction> scheduleList = schedules.schedules();
  const std::vector<Rule> ruleList = rules.rules();
  const std::vector<CustomCurrency> currencyList = currencies.customCurrencies();
  // Reached only when all ten reads have returned, so a failed read never leads to a catalogue
  // built from some of the lists.
  return SearchCatalogue::make(payeeAliases, productAliases, accountList, payeeList, categoryList,
                               tagList, productList, scheduleList, ruleList, currencyList);
}

SearchCatalogue SearchCatalogueLoader::load(const AppDatabase& database) {
  // These repositories last only for this call; the build receives the lists they returned, not
  // the repositories themselves.
  SqlPayeeRepository payees(database);
  SqlProductRepository products(database);
  SqlAccountRepository accounts(database);
  SqlCategoryRepository categories(database);
  SqlTagRepository tags(database);
  SqlScheduleRepository schedules(database);
  SqlRuleRepository rules(database);
  SqlCurrencyRepository currencies(database);
  return load(payees, products, accounts, categories, tags, schedules, rules, currencies);
}

}  // namespace coffer
