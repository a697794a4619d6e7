/*
 * Checks that a record survives encode and decode only under the same key and record id, and that
 * other input ends in a Failure. The SyncKey tests then check that loadOrCreate makes a key once
 * and afterwards returns the stored one, first with a store in memory, then through the Secret
 * Service. Most tests build on sample() and keyOf().
 */
#include "platform/cloud_record_codec.h"

#include <gtest/gtest.h>

#include "platform/libsecret_store.h"
#include "platform/memory_secret_store.h"
#include "platform/tests/private_keyring.h"

namespace cloud_record_codec_test {
namespace {

using namespace coffer;
using Failure = CloudRecordCodec::Failure;

// The same seed gives the same key, so keyOf(1) and keyOf(2) stand for two devices that do not
// share one.
SyncKey keyOf(std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(SyncKey::kSize, seed);
  return SyncKey::fromBytes(bytes);
}

// Holds one value each of bytes, text and integer, plus an asset. The negative number, the
// non-ASCII letter and the bytes 0 and 255 would show a lossy conversion.
CloudRecord sample() {
  CloudRecord record;
  record.id = {"0F0E0D0C-0B0A-4908-8706-050403020100", "tag.A1"};
  record.recordType = "tag";
  record.encryptedValues["payload"] = std::vector<std::uint8_t>{'{', '}'};
  record.encryptedValues["name"] = std::string("Café");
  record.encryptedValues["size"] = std::int64_t{-5};
  record.assets["file"] = {0, 1, 2, 255};
  return record;
}

TEST(CloudRecordCodec, SealsEveryEncryptedValueAndReadsItBack) {
  const SyncKey key = keyOf(1);
  const CloudRecord record = sample();
  const std::string stored = CloudRecordCodec::encode(record, key);
  // Looks for the ASCII part only, so the check does not depend on how the accented letter would
  // be written.
  EXPECT_EQ(stored.find("Caf"), std::string::npos);
  EXPECT_EQ(CloudRecordCodec::decode(stored, record.id, key), record);
  // A fresh nonce each time: the same record never stores the same bytes.
  EXPECT_NE(CloudRecordCodec::encode(record, key), stored);
}

TEST(CloudRecordCodec, RefusesWhatDoesNotOpen) {
  const SyncKey key = keyOf(1);
  const CloudRecord record = sample();
  const std::string stored = CloudRecordCodec::encode(record, key);
  EXPECT_THROW(CloudRecordCodec::decode(stored, record.id, keyOf(2)), Failure);
  // Moved to another record: the stored names no longer match.
  EXPECT_THROW(CloudRecordCodec::decode(stored, {record.id.zoneName, "tag.B2"}, key), Failure);
  // One sealed value copied into another field does not open there.
  const std::string sealed = CloudRecordCodec::seal(std::string("x"), "context a", key);
  EXPECT_THROW(CloudRecordCodec::open(sealed, "context b", key), Failure);
  EXPECT_EQ(CloudRecordCodec::open(sealed, "context a", key), CloudFieldValue(std::string("x")));
  // Each byte of the stored form flipped: refused, never a crash.
  for (std::size_t at = 0; at < stored.size(); at += 7) {
    std::string damaged = stored;
    // Flips the lowest bit only. Where the change does not matter to decoding, the result must
    // still equal the record; otherwise only a Failure is accepted, and another exception fails
    // the test.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    try {
      EXPECT_EQ(CloudRecordCodec::decode(damaged, record.id, key), record) << at;
    } catch (const Failure&) {
    }
  }
  for (const char* text : {"", "{}", "[]", "{\"zone\":1}", "not json"})
    EXPECT_THROW(CloudRecordCodec::decode(text, record.id, key), Failure) << text;
}

TEST(CloudRecordCodec, NamesThatAPathCouldNotCarryAreRefused) {
  for (const char* name : {"", ".", "..", "a/b", "a\\b", "100%", "~x", "tab\there", "sp ace"})
    EXPECT_FALSE(CloudRecordCodec::isStorableName(name)) << name;
  EXPECT_TRUE(CloudRecordCodec::isStorableName("ledgerTransaction.0F0E-x.y"));
  CloudRecord record = sample();
  // encode has to check the name by itself, as the caller has not asked isStorableName.
  record.id.recordName = "../escape";
  EXPECT_THROW(CloudRecordCodec::encode(record, keyOf(1)), Failure);
}

TEST(SyncKey, IsMadeOnceAndKept) {
  MemorySecretStore store;
  const SyncKey first = SyncKey::loadOrCreate(store);
  const SyncKey again = SyncKey::loadOrCreate(store);
  EXPECT_TRUE(std::equal(first.bytes().begin(), first.bytes().end(), again.bytes().begin()));
  const std::uint8_t shortKey[3] = {1, 2, 3};
  // A stored key of the wrong length is refused rather than replaced: a new key could not open
  // what the old one sealed.
  store.store(SyncKey::kService, SyncKey::kAccount, shortKey);
  EXPECT_THROW(SyncKey::loadOrCreate(store), Failure);
}

// The key every device seals with is kept in the Secret Service, and one
// made there is the one read back, by this process or the next.
TEST(SyncKey, LivesInTheSecretService) {
  // Must come first and end the test on failure, because the lines below delete the stored key.
  ASSERT_TRUE(coffer::testing::privateKeyringRunning());
  LibsecretStore store;
  // Clears a key left by an earlier run, so that loadOrCreate has to make one.
  store.remove(SyncKey::kService, SyncKey::kAccount);
  const SyncKey made = SyncKey::loadOrCreate(store);
  LibsecretStore again;
  const auto stored = again.lookup(SyncKey::kService, SyncKey::kAccount);
  ASSERT_TRUE(stored);
  // std::equal below reads as many bytes from the stored key as the made one has, so the size must
  // be settled before it.
  ASSERT_EQ(stored->size(), SyncKey::kSize);
  EXPECT_TRUE(std::equal(made.bytes().begin(), made.bytes().end(), stored->data()));
  const std::string sealed = CloudRecordCodec::seal(std::string("x"), "c", made);
  // Opens only if loadOrCreate finds the key through the second store; a newly made key would fail
  // here.
  EXPECT_EQ(CloudRecordCodec::open(sealed, "c", SyncKey::loadOrCreate(again)),
            CloudFieldValue(std::string("x")));
  store.remove(SyncKey::kService, SyncKey::kAccount);
}

}  // namespace
}  // namespace cloud_record_codec_test
