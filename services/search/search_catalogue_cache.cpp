/*
 * Counts commits to the watched tables and keeps, beside the loaded catalogue, the count its load
 * began with; catalogue() hands out the kept one while the two agree. The database is read outside
 * the lock, so two threads may load at the same time.
 */
#include "services/search/search_catalogue_cache.h"

#include <set>
#include <string>
#include <utility>

#include "services/search/search_catalogue_loader.h"

namespace coffer {

// A table the loader reads must be named here, or its commits would leave a stale catalogue in
// use.
const std::array<std::string_view, 10> SearchCatalogueCache::catalogueTables = {
    "payeeAlias", "productAlias",         "account",       "payee", "category", "tag", "product",
    "rule",       "scheduledTransaction", "customCurrency"};

SearchCatalogueCache::SearchCatalogueCache(AppDatabase database)
    : database_(std::move(database)), changes_(std::make_shared<std::atomic<std::uint64_t>>(0)) {
  std::set<std::string> tables(catalogueTables.begin(), catalogueTables.end());
  // The callback holds its own share of the counter and not this, so it touches no member of the
  // cache.
  watch_ = database_.writer().observe(std::move(tables),
                                      [changes = changes_] { changes->fetch_add(1); });
}

std::shared_ptr<const SearchCatalogue> SearchCatalogueCache::catalogue() {
  // Taken before the load: a commit during it leaves the load stale, and
  // the next call loads again.
  const std::uint64_t asOf = changes_->load();
  {
    std::lock_guard guard(lock_);
    if (kept_ && keptAt_ == asOf) return kept_;
  }
  loads_.fetch_add(1);
  auto loaded = std::make_shared<const SearchCatalogue>(SearchCatalogueLoader::load(database_));
  std::lock_guard guard(lock_);
  // If loads begun at counts 3 and 4 finish in reverse order, 4 <= 3 fails and the newer catalogue
  // stays.
  if (!kept_ || keptAt_ <= asOf) {
    kept_ = loaded;
    keptAt_ = asOf;
  }
  return loaded;
}

}  // namespace coffer
