// What the two kinds of restore share: where the current space's ledger
// is, and their sentences.
#pragma once

#include <exception>
#include <filesystem>

#include "app/model/app_environment.h"
#include "db/keys/database_key.h"

namespace coffer::store_internal {

inline constexpr const char* kRestoreUnderWay =
    "A restore is already under way. Wait for it to finish.";
inline constexpr const char* kDataNotFound =
    "Tallyfern could not find its data. Close and reopen the app, then try again.";

// The current space's ledger file and attachments folder, with the device's
// database key.
struct RestoreTarget {
  DatabaseKey key;
  std::filesystem::path live;
  std::filesystem::path attachments;
};

// The current space's folder could not be had.
struct SpaceFolderMissing : std::exception {
  const char* what() const noexcept override { return "no space folder"; }
};

// Loads (or makes) the key, then finds the folder: throws the key store's
// failure, then SpaceFolderMissing. `places.secrets` is set.
RestoreTarget restoreTarget(const AppPlaces& places);
bool isSpaceFolderMissing(const std::exception_ptr& error);

// After a restore that set the previous live file aside at `kept`: removes
// the files earlier restores set aside beside `live`, each
// "<live>.replaced-<seconds>[-n]" with its "-wal", "-shm" and "-journal"
// files, so one copy is kept. Leaves `kept`, folders, links and every other
// name alone; a file that cannot be removed stays.
void removeEarlierSetAsides(const std::filesystem::path& live, const std::filesystem::path& kept);

}  // namespace coffer::store_internal
