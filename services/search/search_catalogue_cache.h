// The search catalogue of one open space, kept between searches: loaded
// again only once a commit changed a table it is read from, so a renamed
// payee is in the next search and a keystroke costs no ten reads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/ledger/ledger_observer.h"
#include "core/search/search_catalogue.h"
#include "db/access/app_database.h"

namespace coffer {

class SearchCatalogueCache {
 public:
  // The tables SearchCatalogueLoader reads.
  static const std::array<std::string_view, 10> catalogueTables;

  // Watches the writer of `database` from now on.
  explicit SearchCatalogueCache(AppDatabase database);
  SearchCatalogueCache(const SearchCatalogueCache&) = delete;
  SearchCatalogueCache& operator=(const SearchCatalogueCache&) = delete;

  // The kept catalogue, or a fresh load when a commit changed one of its
  // tables since it was loaded (or none was). Safe from any thread; a load
  // that fails keeps nothing and throws its error.
  std::shared_ptr<const SearchCatalogue> catalogue();
  // How many times catalogue() read the database.
  std::uint64_t loads() const noexcept { return loads_.load(); }

 private:
  AppDatabase database_;
  // Advanced after each commit that changed a catalogue table.
  std::shared_ptr<std::atomic<std::uint64_t>> changes_;
  std::atomic<std::uint64_t> loads_{0};
  std::mutex lock_;
  std::shared_ptr<const SearchCatalogue> kept_;
  std::uint64_t keptAt_ = 0;
  LedgerObserver::Subscription watch_;
};

}  // namespace coffer
