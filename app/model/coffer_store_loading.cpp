/*
 * Runs the store's reads on its background pool and brings their results back to the interface
 * thread. The load methods gather a read into a struct, often of optionals, and then write it to
 * the areas; a field the read left empty leaves its area as it was. Account, row and alert loads
 * also take an `after` future and land behind it, because what they show refers to data loaded
 * earlier. The other methods answer one request for a screen and write to no area. Values such as
 * today_ and the name maps are copied before the work is queued, so the pool does not read the
 * store's own fields.
 */
#include <algorithm>

#include "app/model/coffer_store_internal.h"
#include "app/model/ledger_listing.h"
#include "app/model/newest_rows.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"
#include "services/budget/alert_loader.h"
#include "services/search/ledger_filter_text.h"

namespace coffer {

using store_internal::inBackground;
using store_internal::isCancelled;
using store_internal::ready;
using store_internal::readyVoid;

namespace {

// On the store's pool like inBackground, for a read a screen waits on: it
// runs before the queued reads of a reload (balances, trend, outflows).
template <class Work>
auto inBackgroundFirst(CofferStore& store, Work work) {
  // The last argument is the priority that puts this work before the queued reads. The work is
  // moved into a mutable lambda, so it may be move-only and may change its captures.
  return onPool(
      store.pool(), [work = std::move(work)]() mutable { return store_internal::attempt(work); },
      1);
}

// By name as plain text in its canonical form; equal names keep their order.
template <class T>
void sortByName(std::vector<T>& items) {
  // The canonical form is computed once per item here, not again in each comparison of the sort.
  // Moving the item in the same call is fine: std::move is only a cast, and nfc has returned its
  // key before the pair is built.
  std::vector<std::pair<std::string, T>> keyed;
  keyed.reserve(items.size());
  for (auto& item : items) keyed.emplace_back(text::nfc(item.name), std::move(item));
  // Keys compare byte by byte, not by the rules of a language: "Zoo" comes before "apple", since Z
  // is 0x5A and a is 0x61.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The elements are moved-from by now, so they are dropped before the sorted ones are put back.
  items.clear();
  for (auto& [key, item] : keyed) items.push_back(std::move(item));
}

// The reads of the reference load, in call order; a read not reached (or
// failed) stays empty.
struct ReferenceReads {
  std::optional<std::vector<Category>> categories;
  std::optional<std::vector<Payee>> payees;
  std::optional<std::vector<PayeeAlias>> aliases;
  std::optional<std::unordered_set<SuggestionKey>> declined;
  std::optional<std::vector<Tag>> tags;
  std::optional<std::vector<Rule>> rules;
  std::optional<std::vector<ScheduledTransaction>> schedules;
  std::optional<std::vector<FXRate>> rates;
  std::optional<std::unordered_map<Uuid, CategoryTarget>> targets;
  std::optional<std::vector<AccountTypeDefinition>> accountTypes;
  std::optional<AccountTypeCatalog> catalog;
  std::optional<std::vector<CustomCurrency>> customCurrencies;
  // Set when a read threw. The fields filled before that keep their values, so a failed load can
  // still be applied in part.
  bool failed = false;
};

// Only the reads of `scope`.
ReferenceReads readReference(AppEnvironment& env, const ReloadScope& scope) {
  ReferenceReads r;
  auto in = [&scope](ReloadRead read) { return scope.includes(read); };
  // One try covers the whole sequence, so the first read that throws also ends the ones after it.
  // If tags() throws, the categories, payees, aliases and declined suggestions are kept and the
  // rules and all later fields stay empty.
  try {
    if (in(ReloadRead::categories)) r.categories = env.categories->categories(true);
    if (in(ReloadRead::payees)) r.payees = env.payees->payees();
    if (in(ReloadRead::payeeAliases)) r.aliases = env.payees->aliases();
    if (in(ReloadRead::declinedSuggestions)) r.declined = env.suggestions->declinedSuggestions();
    if (in(ReloadRead::tags)) r.tags = env.tags->tags();
    if (in(ReloadRead::rules)) r.rules = env.rules->rules();
    if (in(ReloadRead::schedules)) r.schedules = env.schedules->schedules();
    if (in(ReloadRead::rates)) r.rates = env.fx->allRates();
    if (in(ReloadRead::categoryTargets)) r.targets = env.categoryTargets->allTargets();
    // Two reads share this one flag. If catalog() throws, the types are already stored and land
    // without a new catalog.
    if (in(ReloadRead::accountTypes)) {
      r.accountTypes = env.accountTypes->types(false);
      r.catalog = env.accountTypes->catalog();
    }
    if (in(ReloadRead::customCurrencies)) r.customCurrencies = env.currencies->customCurrencies();
  } catch (...) {
    r.failed = true;
  }
  return r;
}

// Both halves of the account load use this type: readBalances fills the first three fields,
// readTrend the next two, and loadAccounts merges them. An empty field means not asked for or not
// reached.
struct AccountReads {
  std::optional<std::vector<AccountBalance>> balances;
  std::optional<std::vector<Account>> allAccounts;
  std::optional<CurrencyConverter::Rollup> rollup;
  std::optional<AggregateOutcome<std::vector<NetWorthPoint>>> trend;
  std::optional<AggregateOutcome<PeriodSummary>> today;
  bool failed = false;
};

// The twelve months that end with today's, oldest first. For 15 March 2025, back = 11 gives April
// 2024 and back = 0 gives March 2025.
std::vector<YearMonth> trendMonths(const CalendarDate& today) {
  std::vector<YearMonth> months;
  // Counting starts from the first of the month, a day every month has, so going back from the
  // 31st cannot run into a shorter month.
  const CalendarDate first = YearMonth::of(today).firstDay();
  // The counter is signed because the loop ends by going below zero.
  for (std::int64_t back = 11; back >= 0; --back) {
    months.push_back(YearMonth::of(first.addingMonths(-back)));
  }
  return months;
}

// The balances and their roll-up.
AccountReads readBalances(AppEnvironment& env, const CalendarDate& today) {
  AccountReads r;
  try {
    // These are stored before the roll-up is tried: if the conversion throws, the new balances and
    // accounts still land and only the net worth stays as it was.
    r.balances = env.accounts->balances(false);
    r.allAccounts = env.accounts->accounts(true);
    // Every balance goes into the roll-up, those of persons included; the split into ordinary
    // accounts and people comes later, on landing.
    std::vector<Money> currents;
    for (const auto& balance : *r.balances) currents.push_back(balance.current);
    r.rollup = env.converter.rollUp(currents, today);
  } catch (...) {
    r.failed = true;
  }
  return r;
}

// The net-worth trend and today's summary, read beside the balances.
AccountReads readTrend(AppEnvironment& env, const CalendarDate& today) {
  AccountReads r;
  try {
    // The trend is stored first, so it is kept when the summary after it throws.
    r.trend = env.reports->netWorthHistory(trendMonths(today), env.baseCurrency);
    // The same day is passed as start and end, which makes this a one-day period.
    r.today = env.reports->periodSummary(today, today, env.baseCurrency);
  } catch (...) {
    r.failed = true;
  }
  return r;
}

// The base of the whole-ledger read, which must not be bounded by dates; the caller adds the
// account.
TransactionFilter allTimeFilter() {
  TransactionFilter filter;
  filter.dates = DateWindow::allTime();
  return filter;
}

// The keys for the tag read, which is thereby limited to the transactions just loaded. An empty
// list gives an empty set.
std::unordered_set<Uuid> loadedTransactionIDs(const std::vector<LedgerTransaction>& transactions) {
  std::unordered_set<Uuid> ids;
  for (const auto& t : transactions) ids.insert(t.id);
  return ids;
}

using NameMap = CategoriesArea::NameMap;
using IndexMap = CategoriesArea::IndexMap;

// The categories as the areas keep them: the active and archived lists, the
// names, symbols and tints of all, the valuation ones apart.
void applyCategories(CategoriesArea& area, const std::vector<Category>& categories) {
  std::set<Uuid> valuation;
  std::vector<Category> active;
  std::vector<Category> archived;
  NameMap names;
  NameMap symbols;
  IndexMap colors;
  // Looked up once before the loop, as every valuation category takes this same text.
  const std::string marketChange = localizedInAppLanguage("Market change");
  for (const Category& category : categories) {
    const bool isValuation = category.kind == CategoryKind::valuation;
    // A valuation category is shown under the localized text and its stored name is ignored.
    // Anything that looks up names in this map gets that text too.
    names[category.id] = isValuation ? marketChange : category.name;
    symbols[category.id] = category.symbolName;
    colors[category.id] = category.colorIndex;
    // Tested before isArchived, so a valuation category lands in neither list, even when it is
    // archived. Its name, symbol and tint are still in the maps above.
    if (isValuation) {
      valuation.insert(category.id);
    } else if (category.isArchived) {
      archived.push_back(category);
    } else {
      active.push_back(category);
    }
  }
  // Only the archived list is sorted here; the active one keeps the order in which the categories
  // were read.
  sortByName(archived);
  area.setValuationCategoryIDs(std::move(valuation));
  area.setCategories(std::move(active));
  area.setArchivedCategories(std::move(archived));
  area.setCategoryNames(std::move(names));
  area.setCategorySymbols(std::move(symbols));
  area.setCategoryColorIndex(std::move(colors));
}

// Takes its list by value because it sorts it and then moves it into the area. The name map is
// keyed by identifier, so the order of the list does not matter to it.
void applyPayees(CategoriesArea& area, std::vector<Payee> payees) {
  NameMap payeeNames;
  for (const Payee& payee : payees) payeeNames[payee.id] = payee.name;
  sortByName(payees);
  area.setPayees(std::move(payees));
  area.setPayeeNames(std::move(payeeNames));
}

}  // namespace

// Fills the most used categories from the usage counts, asking for at most 500. It waits for no
// other load.
QFuture<void> CofferStore::loadMostUsedCategories(AppEnvironment environment) {
  return inBackground(*this,
                      [environment]() mutable {
                        return environment.usage.frequentCategories(std::nullopt, 500);
                      })
      .then(uiThread(),
            whileAlive(this, [this](store_internal::Attempt<std::vector<Uuid>> outcome) {
              // On failure the identifiers from the last good read stay in the area.
              if (!outcome.value) {
                logStoreFailure("most used categories read failed");
                return;
              }
              categoriesArea_.setMostUsedCategoryIDs(std::move(*outcome.value));
            }));
}

// Loads the reference lists named by `scope` in one background read, applies them, and then loads
// the rule suggestions if they are due. The returned future finishes only after that last step,
// because unwrap flattens the future the continuation returns.
QFuture<void> CofferStore::loadReferenceData(AppEnvironment environment, ReloadScope scope) {
  // Rule suggestions are missing from this list on purpose of order: they are asked for at the end
  // of the landing, since they need the payee names applied there.
  for (ReloadRead read : {ReloadRead::categories, ReloadRead::payees, ReloadRead::payeeAliases,
                          ReloadRead::declinedSuggestions, ReloadRead::tags, ReloadRead::rules,
                          ReloadRead::schedules, ReloadRead::rates, ReloadRead::categoryTargets,
                          ReloadRead::accountTypes, ReloadRead::customCurrencies})
    readsNow(scope, read);
  return inBackground(*this,
                      [environment, scope]() mutable { return readReference(environment, scope); })
      .then(uiThread(),
            whileAlive(this,
                       [this, environment, scope](store_internal::Attempt<ReferenceReads> outcome) {
                         // The value is taken without a test because readReference catches what
                         // its reads throw and reports it in `failed`.
                         ReferenceReads r = std::move(*outcome.value);
                         // From here to the catalog, each list that was read is applied even if a
                         // later read failed; an empty optional leaves the area's present list
                         // alone.
                         if (r.aliases) categoriesArea_.setPayeeAliases(std::move(*r.aliases));
                         if (r.declined)
                           categoriesArea_.setDeclinedSuggestions(std::move(*r.declined));
                         if (r.tags) categoriesArea_.setTags(std::move(*r.tags));
                         if (r.rules) commitmentsArea_.setRules(std::move(*r.rules));
                         if (r.schedules) commitmentsArea_.setSchedules(std::move(*r.schedules));
                         if (r.rates) currenciesArea_.setRates(std::move(*r.rates));
                         if (r.targets) budgetArea_.setCategoryTargets(std::move(*r.targets));
                         if (r.accountTypes)
                           accountsArea_.setAccountTypes(std::move(*r.accountTypes));
                         if (r.catalog) accountsArea_.setAccountTypeCatalog(std::move(*r.catalog));
                         // A failure stops the landing before the custom currencies, categories
                         // and payees. If the tag read threw, new aliases and declined suggestions
                         // are already applied, while the categories and payees that were also
                         // read are discarded and the former ones stay.
                         if (r.failed) {
                           logStoreFailure("reference load failed");
                           return readyVoid();
                         }
                         if (r.customCurrencies)
                           currenciesArea_.setCustomCurrencies(std::move(*r.customCurrencies));
                         if (r.categories) applyCategories(categoriesArea_, *r.categories);
                         if (r.payees) applyPayees(categoriesArea_, std::move(*r.payees));
                         // Must come after applyPayees: the suggestions are given the payee names,
                         // which would otherwise be those of the previous load.
                         if (!readsNow(scope, ReloadRead::ruleSuggestions)) return readyVoid();
                         return ruleWrites_.loadRuleSuggestions(environment, this->payeeNames());
                       }))
      .unwrap();
}

// Loads balances, net worth, trend and today's summary as two parallel reads and applies them in
// one landing behind `after`, so the screens do not see one half ahead of the other.
QFuture<void> CofferStore::loadAccounts(AppEnvironment environment, QFuture<void> after,
                                        ReloadScope scope) {
  // Taken once, so both reads work with the same day even if today_ changes while they run.
  const CalendarDate day = today_;
  using Read = store_internal::Attempt<AccountReads>;
  // Stands in for a half outside the scope: finished at once, with every field empty and failed
  // false, so the landing leaves that half's areas untouched.
  const auto none = [] { return ready(Read{AccountReads{}, nullptr}); };
  // Two reads, so the store's threads share them; they land together.
  auto balances =
      scope.includes(ReloadRead::accounts)
          ? inBackground(*this,
                         [environment, day]() mutable { return readBalances(environment, day); })
          : none();
  // Queued before anything waits for the balances; starting it in their continuation would run the
  // two reads one after the other.
  auto trend = scope.includes(ReloadRead::netWorthTrend)
                   ? inBackground(*this, [environment,
                                          day]() mutable { return readTrend(environment, day); })
                   : none();
  // Waits for the balances, then for the trend. The inner continuation returns a future, which
  // unwrap flattens.
  auto both =
      balances
          .then(uiThread(),
                whileAlive(this,
                           [trend](Read first) mutable {
                             // This continuation has no context object, so it may run on the pool
                             // thread that finishes the trend. It only merges the two reads and
                             // must not touch the areas.
                             return trend.then([first = std::move(first)](Read second) mutable {
                               // If either half has no value at all, the result carries only the
                               // failure flag, and the landing changes nothing but logs it.
                               if (!first.value || !second.value)
                                 return AccountReads{.failed = true};
                               // The first half supplies the balances, accounts and roll-up; only
                               // the trend and today's summary are taken from the second, whose
                               // other fields are empty.
                               AccountReads r = std::move(*first.value);
                               r.trend = std::move(second.value->trend);
                               r.today = std::move(second.value->today);
                               r.failed = r.failed || second.value->failed;
                               return r;
                             });
                           }))
          .unwrap();
  return store_internal::landingAfter(*this, std::move(after), std::move(both))
      .then(uiThread(), whileAlive(this, [this](AccountReads r) {
              // Each field is applied on its own, so a read that failed halfway still delivers
              // what it had. If only the roll-up threw, the lists are renewed and the net worth
              // keeps its former value.
              if (r.balances) {
                std::vector<AccountBalance> ordinary;
                std::vector<AccountBalance> persons;
                std::vector<Account> accounts;
                // One pass makes three lists: ordinary accounts and persons are kept apart, while
                // `accounts` takes both, in the order of the balances.
                for (const auto& balance : *r.balances) {
                  const bool isPerson =
                      balance.account.type.rawValue() == AccountType::person.rawValue();
                  (isPerson ? persons : ordinary).push_back(balance);
                  accounts.push_back(balance.account);
                }
                accountsArea_.setBalances(std::move(ordinary));
                accountsArea_.setPeople(std::move(persons));
                accountsArea_.setAccounts(std::move(accounts));
              }
              // Only the archived accounts are taken from this list; the area's current accounts
              // come from the balances above.
              if (r.allAccounts) {
                std::vector<Account> archived;
                for (const auto& account : *r.allAccounts) {
                  if (account.isArchived) archived.push_back(account);
                }
                accountsArea_.setArchivedAccounts(std::move(archived));
              }
              if (r.rollup) {
                accountsArea_.setNetWorth(r.rollup->total);
                accountsArea_.setUnconvertibleCurrencies(r.rollup->unconvertible);
              }
              if (r.trend) {
                accountsArea_.setNetWorthTrend(r.trend->value);
                accountsArea_.setUnconvertibleInTrend(r.trend->unconvertible);
              }
              if (r.today) {
                budgetArea_.setTodaySummary(r.today->value);
                budgetArea_.setUnconvertibleToday(r.today->unconvertible);
              }
              // Logged last, after the parts that did arrive have been applied.
              if (r.failed) logStoreFailure("account load failed");
            }));
}

// Loads the newest rows with their tags, and the short recent list cut from them. The read starts
// at once; only its landing waits for `after`.
QFuture<void> CofferStore::loadRows(AppEnvironment environment, QFuture<void> after) {
  struct RowsRead {
    std::vector<LedgerTransaction> transactions;
    TagMap tags;
  };
  auto read = inBackground(*this, [environment, day = today_]() {
    RowsRead rows;
    rows.transactions = environment.transactions->filteredTransactionsAsOf(newestRowsFilter(), day);
    // Needs the transactions of the line before, and runs in the same work so that rows and tags
    // arrive together.
    rows.tags = environment.tags->tagsByTransaction(loadedTransactionIDs(rows.transactions));
    return rows;
  });
  // The rows name accounts and categories: they land after `after`.
  return store_internal::landingAfter(*this, std::move(after), std::move(read))
      .then(uiThread(), whileAlive(this, [this](store_internal::Attempt<RowsRead> outcome) {
              // Set before the failure test, so it is right after a failed read too: rows are
              // still awaited only if a reload is queued and its scope includes them.
              rowsAwaited_ = queuedReload_ && queuedScope_.includes(ReloadRead::rows);
              if (!outcome.value) {
                // The rows already in the area are not cleared; this flag records that they do not
                // come from a successful latest read.
                rowsKept_ = false;
                logStoreFailure("transaction load failed");
                return;
              }
              // Must come before the loop, which looks the tags up through tagsByTransaction() and
              // would otherwise build the rows with the previous load's tags.
              ledgerArea_.setTagsByTransaction(std::move(outcome.value->tags));
              std::vector<TransactionRowItem> rows;
              rows.reserve(outcome.value->transactions.size());
              // One lasting empty list for transactions without tags. As both branches of the
              // choice below are existing objects, no tag list is copied to make it.
              static const std::vector<Tag> kNoTags;
              const ShortDateLabeler labels(interfaceLocale(), today_.year);
              for (const auto& transaction : outcome.value->transactions) {
                auto found = tagsByTransaction().find(transaction.id);
                rows.push_back(rowItem(transaction,
                                       found == tagsByTransaction().end() ? kNoTags : found->second,
                                       labels));
              }
              rowsKept_ = true;
              ledgerArea_.setAllRows(std::move(rows));
              // At most eight, and never past the end: 300 rows give 8, 5 rows give 5, none gives
              // an empty list.
              const std::size_t recentCount = std::min<std::size_t>(allRows().size(), 8);
              ledgerArea_.setRecent(std::vector<TransactionRowItem>(
                  allRows().begin(), allRows().begin() + recentCount));
              // Told last, when both the full and the recent list are in place.
              ledgerArea_.tellRowsRead();
            }));
}

// Answers with none when no environment is open, the request was cancelled or the read failed. An
// empty list means the filter matched nothing.
QFuture<std::optional<std::vector<TransactionRowItem>>> CofferStore::filteredRows(
    TransactionFilter filter, ReadCancel cancel) {
  using Result = std::optional<std::vector<TransactionRowItem>>;
  if (!environment_) return ready<Result>(std::nullopt);
  // The page already held answers an empty filter without a read. The limit is compared as well,
  // because a different one asks for a different number of rows.
  if (filter.isEmpty() && filter.limit == newestRowsFilter().limit && keepsCurrentPage())
    return ready<Result>(allRows());
  // Copied into the filter here, as the recurrent payees belong to the store and the filter
  // travels to the pool.
  filter.recurrentPayeeIDs = recurrentPayees();
  struct Read {
    std::vector<LedgerTransaction> transactions;
    TagMap tags;
  };
  return inBackgroundFirst(
             *this,
             [environment = *environment_, filter, day = today_]() {
               Read read;
               read.transactions = environment.transactions->filteredTransactionsAsOf(filter, day);
               read.tags =
                   environment.tags->tagsByTransaction(loadedTransactionIDs(read.transactions));
               return read;
             })
      .then(uiThread(),
            whileAlive(this, [this, cancel](store_internal::Attempt<Read> outcome) -> Result {
              // Cancelling does not stop this read; it only discards the result. Tested before the
              // failure, so a cancelled read that failed is not logged.
              if (isCancelled(cancel)) return std::nullopt;
              if (!outcome.value) {
                logStoreFailure("filtered ledger load failed");
                return std::nullopt;
              }
              static const std::vector<Tag> kNoTags;
              std::vector<TransactionRowItem> rows;
              rows.reserve(outcome.value->transactions.size());
              const ShortDateLabeler labels(interfaceLocale(), today_.year);
              for (const auto& transaction : outcome.value->transactions) {
                // The tags come from this read, not from the area, whose map covers the newest
                // rows and may lack those an older match needs.
                auto found = outcome.value->tags.find(transaction.id);
                rows.push_back(rowItem(transaction,
                                       found == outcome.value->tags.end() ? kNoTags : found->second,
                                       labels));
              }
              return rows;
            }));
}

// Builds the listing on the pool from parts of the ledger, so that the interface thread only
// receives the finished object. None stands for no environment, cancelled or failed.
QFuture<std::optional<std::shared_ptr<const LedgerListing>>> CofferStore::ledgerListing(
    TransactionFilter filter, std::optional<Uuid> shownAccount, ReadCancel cancel) {
  using Result = std::optional<std::shared_ptr<const LedgerListing>>;
  if (!environment_) return ready<Result>(std::nullopt);
  filter.recurrentPayeeIDs = recurrentPayees();
  // What the payee texts are made of, copied for the pool.
  struct Words {
    CategoriesArea::NameMap payees;
    std::set<Uuid> valuation;
    std::unordered_map<Uuid, std::string> accounts;
    std::string transfer;
    std::string unknown;
  };
  // Shared because the builder's words hold plain pointers into it. The background work keeps its
  // own share, so the maps outlive the building even if this call has long returned.
  auto words = std::make_shared<Words>();
  words->payees = payeeNames();
  words->valuation = valuationCategoryIDs();
  // Current accounts go first and try_emplace keeps the first entry, so an identifier found in
  // both lists keeps the name from the current one. Archived accounts are needed because old
  // transactions can still name them.
  for (const auto* list : {&accounts(), &archivedAccounts()}) {
    for (const Account& account : *list) words->accounts.try_emplace(account.id, account.name);
  }
  words->transfer = localizedInAppLanguage("Transfer");
  words->unknown = localizedInAppLanguage("Unknown");
  return inBackgroundFirst(
             *this,
             [environment = *environment_, filter, day = today_, words, shownAccount,
              cancel]() -> Result {
               RowWords rowWords{
                   .payees = &words->payees,
                   .valuationCategories = &words->valuation,
                   .accountName = [words](const Uuid& id) -> std::optional<std::string> {
                     auto found = words->accounts.find(id);
                     if (found == words->accounts.end()) return std::nullopt;
                     return found->second;
                   },
                   .transfer = words->transfer,
                   .unknown = words->unknown};
               LedgerListing::Builder listing(std::move(rowWords), shownAccount);
               bool cancelled = false;
               // The ledger is handed over in parts and the cancel flag is tested once per part,
               // so a cancelled request ends at the next part instead of after the whole ledger.
               environment.transactions->forEachListed(
                   filter, day, kListingChunk, [&](std::vector<LedgerTransaction>& part) {
                     if (isCancelled(cancel)) {
                       // Recorded apart from the returned false: after the call, this flag is what
                       // tells a listing cut short from a complete one.
                       cancelled = true;
                       return false;
                     }
                     for (const LedgerTransaction& transaction : part) listing.add(transaction);
                     return true;
                   });
               if (cancelled) return std::nullopt;
               return std::make_shared<const LedgerListing>(listing.finish());
             })
      .then(uiThread(),
            whileAlive(this, [this, cancel](store_internal::Attempt<Result> outcome) -> Result {
              // Tested again because the request may have been cancelled after the last part was
              // read.
              if (isCancelled(cancel)) return std::nullopt;
              // There are two levels of optional: the outer one is empty when the work threw, the
              // inner one when it was cancelled. Only the outer case is logged.
              if (!outcome.value) {
                logStoreFailure("ledger listing load failed");
                return std::nullopt;
              }
              return std::move(*outcome.value);
            }));
}

// Gives rows in the order of `ids`, whatever order the read returns. Identifiers without a live
// transaction are left out, so the answer can be shorter than the request.
QFuture<std::optional<std::vector<TransactionRowItem>>> CofferStore::rowsWithIDs(
    std::vector<Uuid> ids, ReadCancel cancel) {
  using Result = std::optional<std::vector<TransactionRowItem>>;
  if (!environment_) return ready<Result>(std::nullopt);
  struct Read {
    std::vector<LedgerTransaction> transactions;
    TagMap tags;
  };
  return inBackgroundFirst(*this,
                           [environment = *environment_, ids]() {
                             Read read;
                             read.transactions = environment.transactions->liveTransactions(ids);
                             read.tags = environment.tags->tagsByTransaction(
                                 loadedTransactionIDs(read.transactions));
                             return read;
                           })
      .then(uiThread(),
            whileAlive(this, [this, ids, cancel](store_internal::Attempt<Read> outcome) -> Result {
              if (isCancelled(cancel)) return std::nullopt;
              if (!outcome.value) {
                logStoreFailure("ledger rows load failed");
                return std::nullopt;
              }
              // The pointers refer into the read's own transaction list, which must stay unchanged
              // until the rows are made.
              std::unordered_map<Uuid, const LedgerTransaction*> byID;
              for (const auto& transaction : outcome.value->transactions)
                byID.emplace(transaction.id, &transaction);
              static const std::vector<Tag> kNoTags;
              const ShortDateLabeler labels(interfaceLocale(), today_.year);
              std::vector<TransactionRowItem> rows;
              rows.reserve(byID.size());
              for (const Uuid& id : ids) {
                auto found = byID.find(id);
                if (found == byID.end()) continue;
                auto tags = outcome.value->tags.find(id);
                rows.push_back(rowItem(*found->second,
                                       tags == outcome.value->tags.end() ? kNoTags : tags->second,
                                       labels));
                // Removing the entry makes a repeated identifier count once. For A, B, A, C with B
                // not found, A gives a row, B and the second A are skipped, and C gives the second
                // row.
                byID.erase(found);
              }
              return rows;
            }));
}

// Without an environment the result holds an empty match, not an error.
QFuture<TextMatchResult> CofferStore::textMatch(std::string text, SearchChoice choice) {
  if (!environment_) return ready<TextMatchResult>(std::optional<TransactionTextMatch>());
  return inBackground(*this,
                      [catalogue = environment_->searchCatalogue, text, choice, day = today_]() {
                        return LedgerSearch::filterText(*catalogue->catalogue(), text, choice, day);
                      })
      .then(uiThread(),
            whileAlive(this,
                       [this](store_internal::Attempt<std::optional<TransactionTextMatch>> outcome)
                           -> TextMatchResult {
                         // The error goes back to the caller as well as to the log, so a failed
                         // search can be told from one that has no match to give.
                         if (outcome.value) return *outcome.value;
                         logStoreFailure("search read failed");
                         return outcome.error;
                       }));
}

QFuture<std::optional<std::vector<LedgerTransaction>>> CofferStore::wholeLedger(Uuid accountID) {
  using Result = std::optional<std::vector<LedgerTransaction>>;
  // No environment gives an empty ledger, not none: none is kept for a failed read.
  if (!environment_) return ready<Result>(std::vector<LedgerTransaction>());
  return inBackground(*this,
                      [environment = *environment_, accountID]() {
                        TransactionFilter filter = allTimeFilter();
                        // The only restriction added to the all-time filter, so one account's
                        // transactions are read whatever their dates.
                        filter.accountIDs = {accountID};
                        return environment.transactions->filteredTransactions(filter);
                      })
      .then(uiThread(),
            whileAlive(
                this,
                [this](store_internal::Attempt<std::vector<LedgerTransaction>> outcome) -> Result {
                  if (!outcome.value) {
                    // A failure, never an empty ledger: the import would find no
                    // duplicates in it.
                    logStoreFailure("whole ledger load failed");
                    return std::nullopt;
                  }
                  return std::move(*outcome.value);
                }));
}

QFuture<ReadResult<std::vector<Product>>> StoreReceipts::productList() {
  // Without an environment this is an empty product list, a successful answer and not a failure.
  if (!store_.environment_) return ready<ReadResult<std::vector<Product>>>(std::vector<Product>{});
  return store_internal::readOrFailure(
      store_, [products = store_.environment_->products] { return products->products(); });
}

// Offers are a convenience, so a failed read is logged and answered with empty picks instead of an
// error. The two lists are given by position in RecentPicks, accounts and then payees; both hold
// the same type, so swapping them would still compile.
QFuture<RecentPicks> CofferStore::recentPicks() {
  if (!environment_) return ready(RecentPicks{});
  return inBackground(*this,
                      [usage = environment_->usage]() mutable {
                        // Only the accounts and payees: the recent categories
                        // would group every categorised entry for nothing.
                        return RecentPicks{usage.recentAccounts(RecentPicks::kLimit),
                                           usage.recentPayees(RecentPicks::kLimit)};
                      })
      .then(uiThread(), whileAlive(this, [this](store_internal::Attempt<RecentPicks> outcome) {
              if (!outcome.value) logStoreFailure("recent picks read failed");
              return outcome.value ? std::move(*outcome.value) : RecentPicks{};
            }));
}

// None can mean no environment, a failed read, or a read that found no such transaction; only the
// failed one is reported.
QFuture<std::optional<LedgerTransaction>> CofferStore::transactionToEdit(Uuid transactionID) {
  using Result = std::optional<LedgerTransaction>;
  if (!environment_) return ready<Result>(std::nullopt);
  return inBackground(*this, [transactions = environment_->transactions,
                              transactionID] { return transactions->transaction(transactionID); })
      .then(uiThread(), whileAlive(this, [this](store_internal::Attempt<Result> outcome) -> Result {
              // Tests the error, because the value is itself an optional and an empty one is a
              // valid answer. The failure is reported besides being logged, unlike in the other
              // reads here.
              if (outcome.error) {
                logStoreFailure("transaction read failed");
                reportWriteFailure(outcome.error);
                return std::nullopt;
              }
              return std::move(*outcome.value);
            }));
}

QFuture<std::optional<std::set<Uuid>>> CofferStore::accountsWithTransactions() {
  using Result = std::optional<std::set<Uuid>>;
  if (!environment_) return ready<Result>(std::nullopt);
  return inBackground(
             *this,
             [accounts = environment_->accounts] { return accounts->accountIDsWithTransactions(); })
      .then(uiThread(),
            whileAlive(this, [this](store_internal::Attempt<std::set<Uuid>> outcome) -> Result {
              // There is no early return: after a failure the value is empty, and passing it on
              // gives the caller none. An empty set is different and means no account has
              // transactions.
              if (!outcome.value) logStoreFailure("account history read failed");
              return std::move(outcome.value);
            }));
}

// Detects the alerts for the day the load was asked for and replaces the area's list, landing
// after `after`.
QFuture<void> CofferStore::loadAlerts(AppEnvironment environment, QFuture<void> after) {
  const CalendarDate day = today_;
  auto read = inBackground(*this, [environment, day]() {
    const AlertLoader loader{environment.reports, environment.schedules, environment.suggestions,
                             environment.budgets, environment.accounts,  environment.categories};
    return loader.load(day, environment.baseCurrency);
  });
  return store_internal::landingAfter(*this, std::move(after), std::move(read))
      .then(uiThread(),
            whileAlive(this, [this](store_internal::Attempt<std::vector<LedgerAlert>> outcome) {
              // The alerts of the last good load stay when detection fails.
              if (!outcome.value) {
                logStoreFailure("alert detection failed");
                return;
              }
              budgetArea_.setAlerts(std::move(*outcome.value));
            }));
}

// Records the alert's key as declined among the suggestions, which AlertLoader is also given. The
// alert list in the area is not changed here.
QFuture<void> CofferStore::dismissAlert(LedgerAlert alert) {
  if (!environment_) return readyVoid();
  return inBackground(*this, [suggestions = environment_->suggestions,
                              key = alert.key]() { suggestions->decline(key); })
      .then(uiThread(), whileAlive(this, [this](store_internal::Attempt<std::monostate> outcome) {
              // The work returns nothing, so its error is the only outcome to look at.
              if (outcome.error) reportWriteFailure(outcome.error);
            }));
}

// Runs ahead of the queued reload reads, because a screen waits for it. A request cancelled
// meanwhile gets none and logs nothing, even if the read failed.
QFuture<std::optional<AccountBalanceHistory>> CofferStore::balanceHistory(Uuid accountID,
                                                                          ReadCancel cancel) {
  using Result = std::optional<AccountBalanceHistory>;
  if (!environment_) return ready<Result>(std::nullopt);
  return inBackgroundFirst(*this, [accounts = environment_->accounts,
                                   accountID]() { return accounts->balanceHistory(accountID); })
      .then(uiThread(),
            whileAlive(this, [this, cancel](store_internal::Attempt<Result> outcome) -> Result {
              if (isCancelled(cancel)) return std::nullopt;
              // Only a read that threw is logged; a read that finished without a history passes
              // its own none through below.
              if (!outcome.value) {
                logStoreFailure("balance history load failed");
                return std::nullopt;
              }
              return std::move(*outcome.value);
            }));
}

// The full reload; kept for the callers that name it so.
QFuture<void> CofferStore::reloadLoadedState() { return reload(); }

}  // namespace coffer
