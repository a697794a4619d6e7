/*
 * Checks that a sign-in, an email and a refresh token, is kept as one JSON item in a secret store,
 * and what happens to bad text, absent items and store failures. The two helpers reach the raw
 * item under the service and account that BankPanelKeychain uses, so a test can compare the stored
 * text itself or plant a value that save would not write. Store tests build their own in-memory
 * store, which keeps items from leaking between them, and the last test repeats the main path
 * against a real Secret Service.
 */
#include "db/keys/bank_panel_keychain.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/support/uuid.h"
#include "db/tests/support/failure_test_support.h"
#include "platform/libsecret_store.h"
#include "platform/memory_secret_store.h"
#include "platform/tests/private_keyring.h"

namespace coffer {

namespace bank_panel_keychain_test {
namespace {

using Failure = BankPanelKeychain::Failure;
using Location = BankPanelKeychain::Location;
using SignIn = BankPanelKeychain::SignIn;

// The service name differs from the one in Location::standard(), so items written here do not
// share its entry.
const Location kTest{"com.mireval.coffer.bank.panel.test", true};

// An absent item and an item of zero bytes both give an empty string, so only a non-empty result
// proves that something is stored.
std::string storedText(SecretStore& store, const Location& location) {
  auto secret = store.lookup(location.service, BankPanelKeychain::kAccount);
  if (!secret) return {};
  return std::string(secret->bytes().begin(), secret->bytes().end());
}

// Bypasses save, so there is no JSON encoding and no UTF-8 check. The bytes are passed by length
// and arrive exactly as given.
void storeText(SecretStore& store, const Location& location, const std::string& text) {
  store.store(location.service, BankPanelKeychain::kAccount,
              std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(BankPanelKeychain, SavesOneItemAsJsonAndReplacesItOnTheNextSave) {
  MemorySecretStore store;
  EXPECT_EQ(BankPanelKeychain::load(store, kTest), std::nullopt);

  BankPanelKeychain::save(store, {"ana@example.com", "token-1"}, kTest);
  // The exact text is compared, which also fixes the member order and the absence of spaces.
  EXPECT_EQ(storedText(store, kTest), R"({"email":"ana@example.com","refreshToken":"token-1"})");
  BankPanelKeychain::save(store, {"ana@example.com", "token-2"}, kTest);
  EXPECT_EQ(store.itemCount(), 1u);
  EXPECT_EQ(BankPanelKeychain::load(store, kTest), (SignIn{"ana@example.com", "token-2"}));
}

TEST(BankPanelKeychain, TextComesBackAsItWasSaved) {
  // The cases mix characters JSON must escape (quote, backslash, and controls up to 0x1f), base64
  // punctuation, empty strings and multi-byte UTF-8.
  for (const SignIn& signIn : {
           SignIn{"josé.núñez@correo.es", "a/b+c=="},
           SignIn{"\"quoted\"\\back", "line\nbreak\ttab\x01\x1f"},
           SignIn{"", ""},
           SignIn{"雪@例え.jp", "🙂"},
       }) {
    SCOPED_TRACE(signIn.email);
    MemorySecretStore store;
    BankPanelKeychain::save(store, signIn, kTest);
    EXPECT_EQ(BankPanelKeychain::load(store, kTest), signIn);
  }
  MemorySecretStore store;
  BankPanelKeychain::save(store, {"a\"b", "c\\d\x01"}, kTest);
  EXPECT_EQ(storedText(store, kTest), R"({"email":"a\"b","refreshToken":"c\\d\u0001"})");
}

TEST(BankPanelKeychain, AValueThatIsNoSignInLoadsAsNothingAndStays) {
  for (const std::string& value : {
           std::string("not json"),
           std::string(R"({"email":"a@b.c"})"),
           std::string(R"({"email":"a@b.c","refreshToken":7})"),
           std::string(R"(["a@b.c","t"])"),
           std::string(""),
           std::string("\xff\xfe"),
       }) {
    SCOPED_TRACE(value);
    MemorySecretStore store;
    storeText(store, kTest, value);
    EXPECT_EQ(BankPanelKeychain::load(store, kTest), std::nullopt);
    // Loading must not delete or rewrite a value it cannot use.
    EXPECT_EQ(storedText(store, kTest), value);
    // The next save overwrites it.
    BankPanelKeychain::save(store, {"a@b.c", "t"}, kTest);
    EXPECT_EQ(BankPanelKeychain::load(store, kTest), (SignIn{"a@b.c", "t"}));
  }
  // Members beyond the two are ignored.
  MemorySecretStore store;
  // The members stand in the opposite order to the one save writes, so they must be found by name.
  storeText(store, kTest, R"({"refreshToken":"t","extra":[1],"email":"a@b.c"})");
  EXPECT_EQ(BankPanelKeychain::load(store, kTest), (SignIn{"a@b.c", "t"}));
}

TEST(BankPanelKeychain, TextThatIsNotUtf8IsRefusedBeforeAnythingIsStored) {
  MemorySecretStore store;
  BankPanelKeychain::save(store, {"a@b.c", "old"}, kTest);
  // Each sequence is invalid for its own reason: 0xff never occurs in UTF-8, c0 af is an overlong
  // slash, ed a0 80 is a surrogate, and e2 82 is a three-byte character cut short.
  for (const SignIn& signIn : {SignIn{"a@b.c", "tok\xff"}, SignIn{"\xc0\xaf", "t"},
                               SignIn{"a", "\xed\xa0\x80"}, SignIn{"a", "\xe2\x82"}}) {
    EXPECT_THROW(BankPanelKeychain::save(store, signIn, kTest), SignInEncodingError);
  }
  EXPECT_EQ(BankPanelKeychain::load(store, kTest), (SignIn{"a@b.c", "old"}));
}

TEST(BankPanelKeychain, RemovingSucceedsWithoutAnItem) {
  MemorySecretStore store;
  BankPanelKeychain::remove(store, kTest);
  BankPanelKeychain::save(store, {"a@b.c", "t"}, kTest);
  BankPanelKeychain::save(store, {"x@y.z", "u"}, Location{"other", true});
  BankPanelKeychain::remove(store, kTest);
  EXPECT_EQ(BankPanelKeychain::load(store, kTest), std::nullopt);
  EXPECT_EQ(BankPanelKeychain::load(store, Location{"other", true}), (SignIn{"x@y.z", "u"}));
}

TEST(BankPanelKeychain, StoreFailuresBecomeKeychainFailedWithTheStoreStatus) {
  MemorySecretStore store;
  store.failWith(SecretStoreError::StoreFailed{SecretStoreStatus::timedOut});
  const Failure expected = Failure::KeychainFailed{SecretStoreStatus::timedOut};
  EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankPanelKeychain::load(store, kTest); }),
            expected);
  EXPECT_EQ(testing::thrownFailure<Failure>([&] {
              BankPanelKeychain::save(store, {"a", "b"}, kTest);
            }),
            expected);
  EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankPanelKeychain::remove(store, kTest); }),
            expected);
  // Shows that equality looks at the status; otherwise the three checks above would accept any
  // KeychainFailed.
  EXPECT_NE(expected, Failure(Failure::KeychainFailed{SecretStoreStatus::locked}));
}

TEST(BankPanelKeychain, LocationsCompareOnBothFields) {
  EXPECT_EQ(Location::standard(), (Location{"com.mireval.coffer.bank.panel", true}));
  EXPECT_NE(Location::standard(), (Location{"com.mireval.coffer.bank.panel", false}));
  EXPECT_NE(std::hash<Location>{}(Location{"s", true}),
            std::hash<Location>{}(Location{"s", false}));
}

TEST(BankPanelKeychain, WorksAgainstTheSecretService) {
  ASSERT_TRUE(testing::privateKeyringRunning());
  LibsecretStore store;
  // A random service name keeps leftovers of another run from being found here.
  const Location location{"com.mireval.coffer.bank.panel.test." + Uuid::random().uuidString(),
                          true};
  BankPanelKeychain::save(store, {"ana@example.com", "token-1"}, location);
  BankPanelKeychain::save(store, {"ana@example.com", "token-2"}, location);
  EXPECT_EQ(BankPanelKeychain::load(store, location), (SignIn{"ana@example.com", "token-2"}));
  EXPECT_EQ(storedText(store, location), R"({"email":"ana@example.com","refreshToken":"token-2"})");
  BankPanelKeychain::remove(store, location);
  EXPECT_EQ(BankPanelKeychain::load(store, location), std::nullopt);
  BankPanelKeychain::remove(store, location);
}

}  // namespace
}  // namespace bank_panel_keychain_test
}  // namespace coffer
