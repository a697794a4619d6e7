/*
 * Checks how a 32-byte database key is made, stored, loaded, copied and removed through a secret
 * store. loadOrCreate returns the stored key if there is one, and otherwise generates and stores
 * one; a key that another writer replaces during that step is reported as a conflict. A stored
 * value of the wrong length is an error and stays in place, because a database encrypted under a
 * lost key cannot be opened again. In-memory stores, a failing generator and a racing store drive
 * the edge cases, while the last two tests use a real database file and a real Secret Service.
 */
#include "db/keys/database_key_store.h"

#include <gtest/gtest.h>

#include <ostream>
#include <variant>
#include <vector>

#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "platform/libsecret_store.h"
#include "platform/memory_secret_store.h"
#include "platform/tests/private_keyring.h"

namespace coffer {

namespace database_key_store_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Failure = DatabaseKey::Failure;
using Location = DatabaseKey::Location;

// Calls without a location use this same item, so tests can plant a value here and then call
// load(store).
const Location kStandard = Location::standard();
const Location kOther{"com.mireval.coffer.database.test", "other-key"};

// Reads the item without the length check, so it can show values that load refuses. A missing item
// and a zero-length one both come back empty.
Bytes stored(SecretStore& store, const Location& location) {
  auto secret = store.lookup(location.service, location.account);
  if (!secret) return {};
  return Bytes(secret->bytes().begin(), secret->bytes().end());
}

// Builds a repeatable byte sequence in steps of 11, cut to one byte: pattern(7, 3) is 7, 18, 29,
// and in pattern(99) the byte at index 15 is 99 + 165 = 264, which wraps to 8. Different first
// values give different keys.
Bytes pattern(std::uint8_t first, std::size_t size = 32) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i * 11);
  return bytes;
}

// Empty text passes as well, so the caller checks the length separately.
bool isLowerHex(const std::string& text) {
  return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DatabaseKeyStore, TheFirstCallStoresThirtyTwoRawBytesAndLaterCallsReturnThem) {
  MemorySecretStore store;
  DatabaseKey made = DatabaseKeyStore::loadOrCreate(store);
  EXPECT_EQ(made.bytes.size(), 32u);
  EXPECT_EQ(made.hex.size(), 64u);
  EXPECT_TRUE(isLowerHex(made.hex));
  EXPECT_EQ(made, DatabaseKey::fromBytes(made.bytes));
  // The item holds the raw bytes, not the text.
  EXPECT_EQ(stored(store, kStandard), made.bytes);

  EXPECT_EQ(DatabaseKeyStore::loadOrCreate(store), made);
  EXPECT_EQ(DatabaseKeyStore::load(store), made);
  // Still one item, so the later calls read the key and did not store another.
  EXPECT_EQ(store.itemCount(), 1u);

  // Another location has a key of its own.
  DatabaseKey other = DatabaseKeyStore::loadOrCreate(store, kOther);
  EXPECT_NE(other.bytes, made.bytes);
  EXPECT_EQ(DatabaseKeyStore::load(store), made);
}

TEST(DatabaseKeyStore, LoadingGivesNothingWithoutAnItemAndTheHexKeepsLeadingZeros) {
  MemorySecretStore store;
  EXPECT_EQ(DatabaseKeyStore::load(store), std::nullopt);
  // Unlike loadOrCreate, load must leave an empty store empty.
  EXPECT_EQ(store.itemCount(), 0u);

  Bytes bytes = pattern(0x00);
  bytes[1] = 0x0A;
  store.store(kStandard.service, kStandard.account, bytes);
  auto key = DatabaseKeyStore::load(store);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->bytes, bytes);
  // Each byte takes two digits: 0x00 and 0x0A give "000a", where unpadded digits would give "0a"
  // and shift the rest of the key.
  EXPECT_EQ(key->hex.substr(0, 4), "000a");
}

TEST(DatabaseKeyStore, AStoredValueOfAnyOtherLengthIsCorruptAndNeverReplaced) {
  // Zero shows that an empty value does not count as a missing one, 31 and 33 lie on either side
  // of the valid length, and 64 is the length of the key's hex text.
  for (std::size_t size : {0u, 1u, 31u, 33u, 64u}) {
    SCOPED_TRACE(size);
    MemorySecretStore store;
    const Bytes bad = pattern(7, size);
    store.store(kStandard.service, kStandard.account, bad);

    EXPECT_EQ(testing::thrownFailure<Failure>([&] { DatabaseKeyStore::load(store); }),
              Failure::CorruptStoredKey{});
    EXPECT_EQ(testing::thrownFailure<Failure>([&] { DatabaseKeyStore::loadOrCreate(store); }),
              Failure::CorruptStoredKey{});
    EXPECT_EQ(testing::thrownFailure<Failure>(
                  [&] { DatabaseKeyStore::copyIfMissing(store, kStandard, kOther); }),
              Failure::CorruptStoredKey{});
    EXPECT_EQ(stored(store, kStandard), bad);
    // The count also shows that the failed copy put nothing at kOther.
    EXPECT_EQ(store.itemCount(), 1u);
  }
}

TEST(DatabaseKeyStore, RemovingTakesTheItemAndSucceedsWithoutOne) {
  MemorySecretStore store;
  DatabaseKeyStore::remove(store);
  DatabaseKey first = DatabaseKeyStore::loadOrCreate(store);
  DatabaseKeyStore::loadOrCreate(store, kOther);
  DatabaseKeyStore::remove(store);
  EXPECT_EQ(DatabaseKeyStore::load(store), std::nullopt);
  // Removal is limited to its own location.
  EXPECT_TRUE(DatabaseKeyStore::load(store, kOther).has_value());
  // A new key after removal is a new one.
  EXPECT_NE(DatabaseKeyStore::loadOrCreate(store).bytes, first.bytes);
}

TEST(DatabaseKeyStore, CopyingFillsOnlyAnEmptyDestinationFromAFullSource) {
  MemorySecretStore store;
  // With no source key the copy returns false and, unlike loadOrCreate, does not generate one.
  EXPECT_FALSE(DatabaseKeyStore::copyIfMissing(store, kStandard, kOther));
  EXPECT_EQ(store.itemCount(), 0u);

  DatabaseKey source = DatabaseKeyStore::loadOrCreate(store);
  EXPECT_TRUE(DatabaseKeyStore::copyIfMissing(store, kStandard, kOther));
  EXPECT_EQ(DatabaseKeyStore::load(store, kOther), source);

  // A destination with a key keeps it, even when the source differs.
  store.store(kStandard.service, kStandard.account, pattern(1));
  EXPECT_FALSE(DatabaseKeyStore::copyIfMissing(store, kStandard, kOther));
  EXPECT_EQ(DatabaseKeyStore::load(store, kOther), source);
  // A destination that cannot be read fails before the source is looked at.
  store.store(kOther.service, kOther.account, pattern(1, 5));
  // The source holds a valid 32-byte pattern at this point, so the failure can only come from the
  // five-byte destination.
  EXPECT_EQ(testing::thrownFailure<Failure>(
                [&] { DatabaseKeyStore::copyIfMissing(store, kStandard, kOther); }),
            Failure::CorruptStoredKey{});
}

TEST(DatabaseKeyStore, StoreFailuresBecomeKeychainFailedWithTheStoreStatus) {
  // ServiceUnavailable carries no status of its own, so the case also names the status it must be
  // turned into. Of these cases it is the only one that must report the service as unavailable.
  struct Case {
    SecretStoreError error;
    std::int32_t status;
    bool unavailable;
  };
  const std::vector<Case> cases = {
      {SecretStoreError::ServiceUnavailable{}, SecretStoreStatus::serviceUnavailable, true},
      {SecretStoreError::StoreFailed{SecretStoreStatus::locked}, SecretStoreStatus::locked, false},
      {SecretStoreError::StoreFailed{SecretStoreStatus::timedOut}, SecretStoreStatus::timedOut,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    MemorySecretStore store;
    store.failWith(c.error);
    const Failure expected = Failure::KeychainFailed{c.status};
    for (const std::optional<Failure>& failure : {
             testing::thrownFailure<Failure>([&] { DatabaseKeyStore::load(store); }),
             testing::thrownFailure<Failure>([&] { DatabaseKeyStore::loadOrCreate(store); }),
             testing::thrownFailure<Failure>([&] { DatabaseKeyStore::remove(store); }),
             testing::thrownFailure<Failure>(
                 [&] { DatabaseKeyStore::copyIfMissing(store, kStandard, kOther); }),
         }) {
      // This has to be ASSERT_EQ: the next line dereferences the optional, which is empty if the
      // call threw nothing.
      ASSERT_EQ(failure, expected);
      EXPECT_EQ(failure->secretServiceUnavailable(), c.unavailable);
    }
  }
}

TEST(DatabaseKeyStore, AGeneratorFailureStoresNothing) {
  MemorySecretStore store;
  // Reports failure through a non-zero status and leaves the buffer unfilled. The status must come
  // back inside GenerationFailed, and the unfilled bytes must not be stored as a key.
  auto failing = [](std::span<std::uint8_t>) -> std::int32_t { return 36; };
  EXPECT_EQ(testing::thrownFailure<Failure>(
                [&] { DatabaseKeyStore::loadOrCreate(store, kStandard, failing); }),
            Failure::GenerationFailed{36});
  EXPECT_EQ(store.itemCount(), 0u);
  EXPECT_FALSE(Failure(Failure::GenerationFailed{36}).secretServiceUnavailable());
}

// A store where another writer puts its own value right after each store.
class RacingStore : public MemorySecretStore {
 public:
  // Both writes name the base class, so the override does not call itself. A caller that reads
  // back after storing finds pattern(99) in place of its own bytes.
  void store(const std::string& service, const std::string& account,
             std::span<const std::uint8_t> secret) override {
    MemorySecretStore::store(service, account, secret);
    MemorySecretStore::store(service, account, pattern(99));
  }
};

TEST(DatabaseKeyStore, AKeyOverwrittenByAnotherWriterIsNotReturned) {
  RacingStore store;
  EXPECT_EQ(testing::thrownFailure<Failure>([&] { DatabaseKeyStore::loadOrCreate(store); }),
            Failure::KeychainFailed{SecretStoreStatus::conflictingWrite});
  // The other writer's key is the one stored, and the next call returns it.
  EXPECT_EQ(DatabaseKeyStore::loadOrCreate(store).bytes, pattern(99));

  // The qualified call skips the override, so the source really holds pattern(3). The copy then
  // writes pattern(3) to kOther and finds pattern(99) there; with pattern(99) as the source too,
  // the two would match and no conflict would show.
  store.MemorySecretStore::store(kStandard.service, kStandard.account, pattern(3));
  EXPECT_EQ(testing::thrownFailure<Failure>(
                [&] { DatabaseKeyStore::copyIfMissing(store, kStandard, kOther); }),
            Failure::KeychainFailed{SecretStoreStatus::conflictingWrite});
}

TEST(DatabaseKeyStore, TheStoredKeyOpensTheDatabaseItWasMadeFor) {
  // Declared before the databases, so it is destroyed after them.
  testing::TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  MemorySecretStore store;
  {
    // The inner block closes this database before the file is opened again with the key read back
    // from the store.
    AppDatabase db = AppDatabase::open(path, DatabaseKeyStore::loadOrCreate(store));
    db.writer().write([](Connection& c) {
      c.exec(
          "INSERT INTO ledgerSetting VALUES ('k', 'v', '2024-01-01 00:00:00.000', "
          "'2024-01-01 00:00:00.000')");
    });
  }
  auto key = DatabaseKeyStore::load(store);
  ASSERT_TRUE(key.has_value());
  AppDatabase again = AppDatabase::open(path, *key);
  EXPECT_EQ(again.writer().read([](Connection& c) {
    return c.queryText("SELECT value FROM ledgerSetting WHERE key = 'k'");
  }),
            "v");
}

// The same logic against the real Secret Service of scripts/with-keyring.
TEST(DatabaseKeyStore, WorksAgainstTheSecretService) {
  ASSERT_TRUE(testing::privateKeyringRunning());
  LibsecretStore store;
  const Location location{"com.mireval.coffer.database.test." + Uuid::random().uuidString(),
                          "sqlcipher-key"};
  DatabaseKey made = DatabaseKeyStore::loadOrCreate(store, location);
  EXPECT_EQ(made.bytes.size(), 32u);
  EXPECT_EQ(DatabaseKeyStore::loadOrCreate(store, location), made);
  EXPECT_EQ(stored(store, location), made.bytes);

  // Replaces the valid key with one that is a byte short, to show that a real service's corrupt
  // value is also kept.
  store.store(location.service, location.account, pattern(1, 31));
  EXPECT_EQ(
      testing::thrownFailure<Failure>([&] { DatabaseKeyStore::loadOrCreate(store, location); }),
      Failure::CorruptStoredKey{});
  EXPECT_EQ(stored(store, location), pattern(1, 31));

  DatabaseKeyStore::remove(store, location);
  EXPECT_EQ(DatabaseKeyStore::load(store, location), std::nullopt);
  // The item is already gone, so this checks that a second removal succeeds on the real service
  // too.
  DatabaseKeyStore::remove(store, location);
}

}  // namespace
}  // namespace database_key_store_test
}  // namespace coffer
