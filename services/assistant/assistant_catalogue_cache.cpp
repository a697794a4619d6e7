#include "services/assistant/assistant_catalogue_cache.h"

#include <set>
#include <string>
#include <utility>

#include "services/assistant/assistant_catalogue_loader.h"

namespace coffer {

namespace {

// The tables whose rows the loader reads.
std::set<std::string> catalogueTables() {
  return {"category", "payee", "payeeAlias", "account", "tag", "product", "scheduledTransaction"};
}

}  // namespace

AssistantCatalogueCache::AssistantCatalogueCache(AppDatabase database)
    : database_(std::move(database)), changed_(std::make_shared<std::atomic<bool>>(false)) {
  observation_ = database_.writer().observe(
      catalogueTables(), [changed = changed_] { changed->store(true, std::memory_order_release); });
}

std::shared_ptr<const AssistantCatalogue> AssistantCatalogueCache::catalogue() {
  std::lock_guard guard(lock_);
  // Taken before the load reads, so a commit during the load marks the
  // loaded catalogue as old again.
  const bool changed = changed_->exchange(false, std::memory_order_acq_rel);
  if (kept_ && !changed) return kept_;
  kept_.reset();
  kept_ = std::make_shared<const AssistantCatalogue>(AssistantCatalogueLoader::load(database_));
  return kept_;
}

}  // namespace coffer
