// The combined AES-256-GCM box: its form, and that every change to a box,
// its key or its associated data is refused rather than opened.
#include "platform/aes_gcm_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/cloud_record_codec.h"

namespace aes_gcm_box_test {
namespace {

using namespace coffer;
using Bytes = std::vector<std::uint8_t>;

TEST(AesGcmBox, SealsIntoNonceCiphertextAndTag) {
  const SecretBytes key = aes_gcm::newKey();
  const Bytes plain(1000, 0x41);
  const Bytes box = aes_gcm::seal(key.bytes(), plain, "attachmentFile.A");
  // The 28 bytes are a 12-byte nonce and a 16-byte tag; the ciphertext is as long as the plain
  // text, so 1000 bytes give 1028.
  ASSERT_EQ(box.size(), plain.size() + 28);
  EXPECT_EQ(aes_gcm::open(key.bytes(), box, "attachmentFile.A"), plain);
  // Same key, text and associated data, yet another box, since each seal draws a new nonce.
  EXPECT_NE(aes_gcm::seal(key.bytes(), plain, "attachmentFile.A"), box);
  // An empty text still makes a box, and opening it gives an empty value, which differs from the
  // nullopt of a refusal.
  EXPECT_EQ(aes_gcm::open(key.bytes(), aes_gcm::seal(key.bytes(), {}, "x"), "x"), Bytes{});
  EXPECT_THROW(aes_gcm::seal(std::span(key.bytes().data(), 16), plain, "x"), std::invalid_argument);
}

TEST(AesGcmBox, RefusesEveryDamagedOrMisplacedBox) {
  const SecretBytes key = aes_gcm::newKey();
  const SecretBytes other = aes_gcm::newKey();
  const Bytes box = aes_gcm::seal(key.bytes(), Bytes(40, 7), "name");
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    std::string associated = "name";
    bool otherKey = false;
  };
  // The box here is 12 + 40 + 16 = 68 bytes, so index 3 lies in the nonce, 30 in the ciphertext
  // and the last byte in the tag. 27 bytes is one short of the smallest box. With its first 12
  // bytes erased, 56 remain: long enough to be a box, so authentication has to refuse it, not the
  // length check.
  const std::vector<Case> cases = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"27 bytes", [](Bytes& b) { b.resize(27); }},
      {"tag only", [](Bytes& b) { b.erase(b.begin(), b.begin() + 12); }},
      {"last byte gone", [](Bytes& b) { b.pop_back(); }},
      {"a byte added", [](Bytes& b) { b.push_back(0); }},
      {"nonce", [](Bytes& b) { b[3] ^= 1; }},
      {"ciphertext", [](Bytes& b) { b[30] ^= 1; }},
      {"tag", [](Bytes& b) { b.back() ^= 0x80; }},
      {"other associated data", [](Bytes&) {}, "name2"},
      {"other key", [](Bytes&) {}, "name", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one change does not carry over into the next.
    Bytes changed = box;
    c.change(changed);
    EXPECT_EQ(aes_gcm::open((c.otherKey ? other : key).bytes(), changed, c.associated),
              std::nullopt);
  }
}

// Records carry their asset files by path until they are stored: stored,
// they are the same as a record that carried the bytes.
TEST(CloudRecordAssetFiles, AreStoredAsTheirBytes) {
  const auto key = SyncKey::fromBytes(Bytes(32, 9));
  // The process id keeps test runs at the same time out of each other's folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("asset-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "box", std::ios::binary) << "sealed box"; }
  CloudRecord record;
  record.id = {"zone", "attachmentFile.1"};
  record.recordType = "attachmentFile";
  record.encryptedValues["name"] = std::string("a.jpg");
  record.assetFiles["file"] = folder / "box";
  const CloudRecord back =
      CloudRecordCodec::decode(CloudRecordCodec::encode(record, key), record.id, key);
  EXPECT_EQ(back.assets.at("file"), Bytes({'s', 'e', 'a', 'l', 'e', 'd', ' ', 'b', 'o', 'x'}));
  EXPECT_TRUE(back.assetFiles.empty());
  EXPECT_EQ(std::get<std::string>(back.encryptedValues.at("name")), "a.jpg");

  // The record still names the file by path, so with the folder gone the next encode has nothing
  // to read.
  std::filesystem::remove_all(folder);
  try {
    CloudRecordCodec::encode(record, key);
    // Reached only when encode returns. An exception of another type is not caught below and fails
    // the test too.
    ADD_FAILURE() << "a missing asset file was stored";
  } catch (const CloudRecordCodec::Failure& failure) {
    EXPECT_TRUE(failure.is<CloudRecordCodec::Failure::AssetUnreadable>());
  }
}

}  // namespace
}  // namespace aes_gcm_box_test
