/*
 * Loads, creates, copies and removes 32-byte keys in the secret store. Creating and copying both
 * start with load and write only where it finds no item, through storeNew, which confirms the
 * write by reading it back. A stored value of the wrong length makes load throw, which stops
 * either of them before it writes.
 */
#include "db/keys/database_key_store.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>

#include "core/support/scope_guard.h"
#include "db/keys/keychain_call.h"

namespace coffer {

namespace {

constexpr std::size_t kKeyLength = 32;

using KeyFailure = DatabaseKey::Failure;

// Stores the bytes and reads them back: a different value there means that
// another writer stored at the same time, and theirs may be the key in use.
void storeNew(SecretStore& store, const DatabaseKey::Location& location,
              std::span<const std::uint8_t> bytes) {
  keychainCall<KeyFailure>([&] { store.store(location.service, location.account, bytes); });
  auto stored =
      keychainCall<KeyFailure>([&] { return store.lookup(location.service, location.account); });
  // An item that has vanished counts as a conflict too. The four-iterator std::equal also compares
  // lengths, so a longer value with the same beginning is refused.
  if (!stored ||
      !std::equal(stored->bytes().begin(), stored->bytes().end(), bytes.begin(), bytes.end())) {
    throw KeyFailure(KeyFailure::KeychainFailed{SecretStoreStatus::conflictingWrite});
  }
}

}  // namespace

bool DatabaseKey::Failure::secretServiceUnavailable() const noexcept {
  const auto* failed = get<KeychainFailed>();
  return failed != nullptr && failed->status == SecretStoreStatus::serviceUnavailable;
}

std::int32_t DatabaseKeyStore::systemRandom(std::span<std::uint8_t> bytes) {
  // RAND_bytes takes an int length, so a larger size would not survive the cast.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return -1;
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1) return 0;
  // Takes the oldest queued error and clears the rest, so a later OpenSSL caller does not find
  // them. A reason of 0 would read as success, hence the -1.
  const unsigned long error = ERR_get_error();
  ERR_clear_error();
  const int reason = ERR_GET_REASON(error);
  return reason != 0 ? reason : -1;
}

std::optional<DatabaseKey> DatabaseKeyStore::load(SecretStore& store, const Location& location) {
  auto stored =
      keychainCall<KeyFailure>([&] { return store.lookup(location.service, location.account); });
  if (!stored) return std::nullopt;
  if (stored->size() != kKeyLength) throw KeyFailure(KeyFailure::CorruptStoredKey{});
  return DatabaseKey::fromBytes(stored->bytes());
}

DatabaseKey DatabaseKeyStore::loadOrCreate(SecretStore& store, const Location& location) {
  return loadOrCreate(store, location, systemRandom);
}

DatabaseKey DatabaseKeyStore::loadOrCreate(SecretStore& store, const Location& location,
                                           const RandomSource& random) {
  if (auto existing = load(store, location)) return std::move(*existing);

  std::array<std::uint8_t, kKeyLength> bytes{};
  // Set before the random source runs, so the local copy is wiped on every way out, including a
  // failed generation or a conflicting write.
  ScopeGuard wipe([&bytes] { OPENSSL_cleanse(bytes.data(), bytes.size()); });

  if (std::int32_t status = random(bytes); status != 0) {
    throw KeyFailure(KeyFailure::GenerationFailed{status});
  }
  storeNew(store, location, bytes);
  return DatabaseKey::fromBytes(bytes);
}

void DatabaseKeyStore::remove(SecretStore& store, const Location& location) {
  keychainCall<KeyFailure>([&] { store.remove(location.service, location.account); });
}

bool DatabaseKeyStore::copyIfMissing(SecretStore& store, const Location& source,
                                     const Location& destination) {
  // A corrupt key at the destination throws here, before the source is read.
  if (load(store, destination)) return false;
  auto key = load(store, source);
  if (!key) return false;
  storeNew(store, destination, key->bytes);
  return true;
}

}  // namespace coffer
