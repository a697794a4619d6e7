// The assistant's catalogue of the open space, kept between questions: loaded
// (names folded) on the first question, and again on the first question
// after a committed change to categories, payees, payee aliases, accounts,
// tags, products or commitments. Other writes keep it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "core/assistant/assistant_catalogue.h"
#include "core/ledger/ledger_observer.h"
#include "db/access/app_database.h"

namespace coffer {

class AssistantCatalogueCache {
 public:
  // Observes the catalogue's tables from now on; loads nothing yet.
  explicit AssistantCatalogueCache(AppDatabase database);

  AssistantCatalogueCache(const AssistantCatalogueCache&) = delete;
  AssistantCatalogueCache& operator=(const AssistantCatalogueCache&) = delete;

  // The catalogue as of the last change to its names: the kept one while
  // nothing changed, else a fresh load that is kept. A load that throws
  // keeps nothing and its error reaches the caller; the next call loads
  // again. A change committed during a load is seen by the next call. Safe
  // to call from several threads; one loads at a time.
  std::shared_ptr<const AssistantCatalogue> catalogue();

 private:
  AppDatabase database_;
  // Set on the writing thread after every commit that touched the tables.
  std::shared_ptr<std::atomic<bool>> changed_;
  LedgerObserver::Subscription observation_;
  std::mutex lock_;
  std::shared_ptr<const AssistantCatalogue> kept_;
};

}  // namespace coffer
