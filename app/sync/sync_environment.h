// What the sync engine's owner needs of the app environment: the open
// space's database, a way to open any other space's, and a way to hand a
// report to the user-interface thread. The app model implements it; the
// sync controller makes CloudSync over it.
#pragma once

#include <optional>

#include "app/sync/cloud_sync_report.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SyncEnvironment {
 public:
  virtual ~SyncEnvironment() = default;

  // The open space's database when `spaceID` is the open space and its
  // ledger is the one on disk (not the example); none otherwise. Called on
  // the sync executor: it must not wait for the user-interface thread.
  virtual std::optional<AppDatabase> currentDatabase(const Uuid& spaceID) = 0;
  // Opens "coffer.sqlite" in that space's folder with the database key from
  // the secret store; throws its failure. Never creates a removed space.
  virtual AppDatabase openSpaceDatabase(const Uuid& spaceID) = 0;
  // Hands the report to the user-interface thread; may return before it is
  // handled there.
  virtual void deliverReport(const CloudSyncReport& report) = 0;
};

}  // namespace coffer
