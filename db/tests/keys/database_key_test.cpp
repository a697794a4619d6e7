/*
 * Checks the conversion between key bytes and hex text, and how failures and locations compare and
 * hash, without using a store. Writing hex is strict and lower case, while reading it is lenient
 * and drops pairs it cannot read.
 */
#include "db/keys/database_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace coffer {
namespace database_key_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Failure = DatabaseKey::Failure;
using Location = DatabaseKey::Location;

TEST(DatabaseKey, FromBytesWritesLowerCaseHex) {
  const Bytes bytes{0x00, 0x0f, 0xa0, 0xff};
  DatabaseKey key = DatabaseKey::fromBytes(bytes);
  EXPECT_EQ(key.hex, "000fa0ff");
  EXPECT_EQ(key.bytes, bytes);
}

TEST(DatabaseKey, FromHexKeepsTheTextAndReadsTwoCharactersAtATimeSkippingWhatIsNotAByte) {
  struct Case {
    const char* text;
    Bytes bytes;
  };
  // Pairs are read from the left. "0azz11" splits into 0a, zz and 11 and loses the middle one, and
  // a lone last digit becomes a low value, so "abc" gives 0xAB, 0x0C. A leading plus is accepted,
  // so "+f" reads as 0x0F, while "-1" is dropped.
  for (const auto& c : std::vector<Case>{{"0aff", {0x0A, 0xFF}},
                                         {"000FA0ff", {0x00, 0x0F, 0xA0, 0xFF}},
                                         {"0azz11", {0x0A, 0x11}},
                                         {"zz1", {0x01}},
                                         {"+f-1", {0x0F}},
                                         {"-1+f", {0x0F}},
                                         {"abc", {0xAB, 0x0C}},
                                         {"AbCd", {0xAB, 0xCD}},
                                         {"", {}}}) {
    SCOPED_TRACE(c.text);
    DatabaseKey key = DatabaseKey::fromHex(c.text);
    EXPECT_EQ(key.bytes, c.bytes);
    // The text is kept as given, so it need not be the hex that fromBytes would write for the same
    // bytes.
    EXPECT_EQ(key.hex, c.text);
  }
}

TEST(DatabaseKey, FailuresCompareByCaseAndStatus) {
  EXPECT_EQ(Failure(Failure::KeychainFailed{5}), Failure(Failure::KeychainFailed{5}));
  EXPECT_NE(Failure(Failure::KeychainFailed{5}), Failure(Failure::KeychainFailed{4}));
  EXPECT_NE(Failure(Failure::KeychainFailed{5}), Failure(Failure::GenerationFailed{5}));
}

TEST(DatabaseKey, LocationsAreEqualAndHashedOnBothFields) {
  EXPECT_EQ(Location::standard(), (Location{"com.mireval.coffer.database", "sqlcipher-key"}));
  EXPECT_NE(Location::standard(), (Location{"com.mireval.coffer.database", "other"}));
  EXPECT_NE(Location::standard(), (Location{"other", "sqlcipher-key"}));
  std::hash<Location> hash;
  EXPECT_EQ(hash(Location::standard()),
            hash(Location{"com.mireval.coffer.database", "sqlcipher-key"}));
  // A symmetric mix of the two field hashes, such as a plain XOR, would make these equal.
  EXPECT_NE(hash(Location{"a", "b"}), hash(Location{"b", "a"}));
}

}  // namespace
}  // namespace database_key_test
}  // namespace coffer
