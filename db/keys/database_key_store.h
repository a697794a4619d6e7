// Keeps the database key in the user's secret store: one item per location
// holding the 32 raw key bytes. Every space's database is opened with the key
// at DatabaseKey::Location::standard().
//
// All calls are synchronous, hold no lock and throw DatabaseKey::Failure:
// KeychainFailed carries the SecretStoreStatus of the store's failure
// (platform/secret_store.h), GenerationFailed the random generator's status.
// An item that is not there is an absent value for reads and a success for
// removal. A stored value that is not exactly 32 bytes is CorruptStoredKey and
// is never overwritten.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "db/keys/database_key.h"
#include "platform/secret_store.h"

namespace coffer {

struct DatabaseKeyStore {
  using Location = DatabaseKey::Location;
  // Fills the bytes with secure random ones; returns 0, or a non-zero status.
  using RandomSource = std::function<std::int32_t(std::span<std::uint8_t>)>;

  // The stored key, or a new one from `random`, stored first. A key that
  // cannot be read is passed on as a failure, never replaced. Should another
  // writer store a key at the same location meanwhile, the read-back after
  // the write shows it and the call fails with KeychainFailed
  // (SecretStoreStatus::conflictingWrite) instead of returning a key that is
  // not the stored one.
  static DatabaseKey loadOrCreate(SecretStore& store,
                                  const Location& location = Location::standard());
  static DatabaseKey loadOrCreate(SecretStore& store, const Location& location,
                                  const RandomSource& random);

  // The stored key, or nothing when there is no item.
  static std::optional<DatabaseKey> load(SecretStore& store,
                                         const Location& location = Location::standard());

  // Removes the item; succeeds when there is none.
  static void remove(SecretStore& store, const Location& location = Location::standard());

  // Stores the source's key at the destination when the destination has none
  // and the source has one, and returns true; otherwise changes nothing and
  // returns false. The destination is read first.
  static bool copyIfMissing(SecretStore& store, const Location& source,
                            const Location& destination);

  // OpenSSL's RAND_bytes. A failure's status is the OpenSSL reason code of
  // the error it left, or -1 when it left none.
  static std::int32_t systemRandom(std::span<std::uint8_t> bytes);
};

}  // namespace coffer
