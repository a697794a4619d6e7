/*
 * Tests the making, storing, finding, exporting and removing of an RSA signing key kept in a
 * secret store, and the signatures made with it. Helpers built directly on OpenSSL decode keys and
 * check signatures, so the results are judged by something other than BankKey itself. Most tests
 * use a store in memory, where a key can be planted, the items counted and failures forced; the
 * last one runs against a real Secret Service. A thread that runs through them is that exporting
 * makes a key when there is no usable one, while signing and finding do not.
 */
#include "db/keys/bank_key.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <variant>

#include "core/support/uuid.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "platform/libsecret_store.h"
#include "platform/memory_secret_store.h"
#include "platform/tests/private_keyring.h"

namespace coffer {

namespace bank_key_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Failure = BankKey::Failure;
using Location = BankKey::Location;

// A tag of its own keeps these tests off the item that the standard location names.
const Location kTest{"com.mireval.coffer.bank.signing.test", true};

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Turns the URL alphabet back into the plain one and restores the padding that JWK and JWS values
// leave out, because EVP_DecodeBlock takes whole groups of four. A 256-byte value comes as 342
// characters: 342 % 4 is 2, so two '=' are added and the 344 characters decode to 258 bytes, of
// which the last two are dropped.
Bytes base64UrlDecode(std::string text) {
  std::replace(text.begin(), text.end(), '-', '+');
  std::replace(text.begin(), text.end(), '_', '/');
  // The outer % 4 turns a result of 4 into 0 when the length is already a multiple of four, as
  // with "AQAB".
  const std::size_t padding = (4 - text.size() % 4) % 4;
  text.append(padding, '=');
  Bytes out(text.size() / 4 * 3);
  const int length =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  EXPECT_GE(length, 0);
  // EVP_DecodeBlock counts the padding as zero bytes in the length it returns, so they are cut off
  // here.
  out.resize(static_cast<std::size_t>(length) - padding);
  return out;
}

struct FreeKey {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, FreeKey>;

// The RSA key of the RS256 example of RFC 7515, appendix A.2, from its JWK.
KeyPtr rfcExampleKey() {
  // The numbers are in base64url, high byte first, and come in the order modulus, public exponent,
  // private exponent, the two primes, their two exponents and the coefficient.
  const std::array<std::pair<const char*, const char*>, 8> components{{
      {OSSL_PKEY_PARAM_RSA_N,
       "ofgWCuLjybRlzo0tZWJjNiuSfb4p4fAkd_wWJcyQoTbji9k0l8W26mPddxHmfHQp-Vaw-"
       "4qPCJrcS2mJPMEzP1Pt0Bm4"
       "d4QlL-yRT-SFd2lZS-pCgNMsD1W_YpRPEwOWvG6b32690r2jZ47soMZo9wGzjb_7OMg0LOL-bSf63kpaSHSXndS5z5r"
       "exMdbBYUsLA9e-KXBdQOS-UTo7WTBEMa2R2CapHg665xsmtdVMTBQY4uDZlxvb3qCo5ZwKh9kG4LT6_I5IhlJH7aGhy"
       "xXFvUK-DWNmoudF8NAco9_h9iaGNj8q2ethFkMLs91kzk2PAcDTW9gb54h4FRWyuXpoQ"},
      {OSSL_PKEY_PARAM_RSA_E, "AQAB"},
      {OSSL_PKEY_PARAM_RSA_D,
       "Eq5xpGnNCivDflJsRQBXHx1hdR1k6Ulwe2JZD50LpXyWPEAeP88vLNO97IjlA7_GQ5sLKMgvfTeXZx9SE-7YwVol2NX"
       "OoAJe46sui395IW_GO-pWJ1O0BkTGoVEn2bKVRUCgu-GjBVaYLU6f3l9kJfFNS3E0QbVdxzubSu3Mkqzjkn439X0M_V"
       "51gfpRLI9JYanrC4D4qAdGcopV_0ZHHzQlBjudU2QvXt4ehNYTCBr6XCLQUShb1juUO1ZdiYoFaFQT5Tw8bGUl_x_jT"
       "j3ccPDVZFD9pIuhLhBOneufuBiB4cS98l2SR_RQyGWSeWjnczT0QU91p1DhOVRuOopznQ"},
      {OSSL_PKEY_PARAM_RSA_FACTOR1,
       "4BzEEOtIpmVdVEZNCqS7baC4crd0pqnRH_5IB3jw3bcxGn6QLvnEtfdUdiYrqBdss1l58BQ3KhooKeQTa9AB0Hw_Py5"
       "PJdTJNPY8cQn7ouZ2KKDcmnPGBY5t7yLc1QlQ5xHdwW1VhvKn-nXqhJTBgIPgtldC-KDV5z-y2XDwGUc"},
      {OSSL_PKEY_PARAM_RSA_FACTOR2,
       "uQPEfgmVtjL0Uyyx88GZFF1fOunH3-7cepKmtH4pxhtCoHqpWmT8YAmZxaewHgHAjLYsp1ZSe7zFYHj7C6ul7TjeLQe"
       "ZD_YwD66t62wDmpe_HlB-TnBA-njbglfIsRLtXlnDzQkv5dTltRJ11BKBBypeeF6689rjcJIDEz9RWdc"},
      {OSSL_PKEY_PARAM_RSA_EXPONENT1,
       "BwKfV3Akq5_MFZDFZCnW-wzl-CCo83WoZvnLQwCTeDv8uzluRSnm71I3QCLdhrqE2e9YkxvuxdBfpT_PI7Yz-FOKnu1"
       "R6HsJeDCjn12Sk3vmAktV2zb34MCdy7cpdTh_YVr7tss2u6vneTwrA86rZtu5Mbr1C1XsmvkxHQAdYo0"},
      {OSSL_PKEY_PARAM_RSA_EXPONENT2,
       "h_96-mK1R_7glhsum81dZxjTnYynPbZpHziZjeeHcXYsXaaMwkOlODsWa7I9xXDoRwbKgB719rrmI2oKr6N3Do9U0aj"
       "aHF-NKJnwgjMd2w9cjz3_-kyNlxAr2v4IKhGNpmM5iIgOS1VZnOZ68m6_pbLBSp3nssTdlqvd0tIiTHU"},
      {OSSL_PKEY_PARAM_RSA_COEFFICIENT1,
       "IYd7DHOhrWvxkwPQsRM2tOgrjbcrfvtQJipd-DlcxyVuuM9sQLdgjVk2oy26F0EmpScGLq2MowX7fhd_QJQ3ydy5cY7"
       "YIBi87w93IKLEdfnbJtoOPLUW0ITrJReOgo1cq9SbsxYawBgfp_gh6A5603k2-ZQwVK0JKSHuLFkuQ3U"},
  }};
  OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
  // The builder holds on to the BIGNUMs it is given without copying them, so they are gathered
  // here and freed only after the parameters have been made.
  std::vector<BIGNUM*> numbers;
  for (const auto& [name, value] : components) {
    Bytes big = base64UrlDecode(value);
    numbers.push_back(BN_bin2bn(big.data(), static_cast<int>(big.size()), nullptr));
    OSSL_PARAM_BLD_push_BN(builder, name, numbers.back());
  }
  OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(builder);
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  // Stays null if the import fails, and the caller then gets an empty pointer to test.
  EVP_PKEY* key = nullptr;
  EVP_PKEY_fromdata_init(context);
  EVP_PKEY_fromdata(context, &key, EVP_PKEY_KEYPAIR, params);
  EVP_PKEY_CTX_free(context);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(builder);
  for (BIGNUM* n : numbers) BN_free(n);
  return KeyPtr(key);
}

// Encodes a key as PKCS #8 DER, the form in which the tests plant keys in a store. Given a null
// pointer, the i2d call allocates the buffer itself, and the caller must release it with
// OPENSSL_free.
Bytes pkcs8(EVP_PKEY* key) {
  PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
  unsigned char* der = nullptr;
  const int length = i2d_PKCS8_PRIV_KEY_INFO(info, &der);
  Bytes bytes(der, der + length);
  OPENSSL_free(der);
  PKCS8_PRIV_KEY_INFO_free(info);
  return bytes;
}

KeyPtr publicKeyOf(const std::string& pem) {
  // The BIO reads from the string's own memory, so the string has to outlive it; it is freed
  // before the function returns.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  KeyPtr key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
  BIO_free(bio);
  return key;
}

// Checks an RSA signature over SHA-256 with OpenSSL's default PKCS #1 v1.5 padding, which is
// RS256. A text that does not hold a public key gives false, as a wrong signature does.
bool verifies(const std::string& pem, const Bytes& message, const Bytes& signature) {
  KeyPtr key = publicKeyOf(pem);
  if (!key) return false;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  bool ok = EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
            EVP_DigestVerify(context, signature.data(), signature.size(), message.data(),
                             message.size()) == 1;
  EVP_MD_CTX_free(context);
  return ok;
}

Bytes pemBody(const std::string& pem) {
  std::istringstream lines(pem);
  std::string line, base64;
  while (std::getline(lines, line)) {
    if (line.rfind("-----", 0) != 0) base64 += line;
  }
  // The decoder expects the URL alphabet and works out the padding by itself. If the '=' signs
  // were left in, the length would already be a multiple of four and their zero bytes would stay
  // at the end of the result.
  std::replace(base64.begin(), base64.end(), '+', '-');
  std::replace(base64.begin(), base64.end(), '/', '_');
  base64.erase(std::remove(base64.begin(), base64.end(), '='), base64.end());
  return base64UrlDecode(base64);
}

// Standard output of a shell command.
std::string commandOutput(const std::string& command) {
  // Empty if the shell could not be started. Errors of the command are not included unless the
  // command redirects them, as the callers do with 2>&1.
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 512> buffer{};
  std::size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), read);
  pclose(pipe);
  return out;
}

// This signature scheme uses no random input, so the same key and text give the same bytes each
// time and the result can be compared with the published one.
TEST(BankKey, SignsTheRs256ExampleOfRfc7515WithItsKey) {
  KeyPtr key = rfcExampleKey();
  ASSERT_TRUE(key);
  EVP_PKEY_CTX* check = EVP_PKEY_CTX_new(key.get(), nullptr);
  // Shows that the eight numbers belong together, so a slip in the constants is caught here and
  // not taken for a signing error.
  ASSERT_EQ(EVP_PKEY_check(check), 1);
  EVP_PKEY_CTX_free(check);

  MemorySecretStore store;
  // Planted under the service and account where BankKey looks, so the calls below work with the
  // example's key.
  store.store(kTest.tag, BankKey::kPrivateKeyAccount, pkcs8(key.get()));
  const std::string signingInput =
      "eyJhbGciOiJSUzI1NiJ9."
      "eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVl"
      "fQ";
  const Bytes expected = base64UrlDecode(
      "cC4hiUPoj9Eetdgtv3hF80EGrhuB__dzERat0XF9g2VtQgr9PJbu3XOiZj5RZmh7AAuHIm4Bh-0Qc_lF5YKt_O8W2Fp5"
      "jujGbds9uJdbF9CUAr7t1dnZcAcQjbKBYNX4BAynRFdiuB--f_"
      "nZLgrnbyTyWzO75vRK5h6xBArLIARNPvkSjtQBMHlb1"
      "L07Qe7K0GarZRmB_eSN9383LcOLn6_dO--xi12jzDwusC-"
      "eOkHWEsqtFZESc6BfI7noOPqvhJ1phCnvWh6IeYI2w9QOYE"
      "UipUTI8np6LbgGY9Fs98rqVt5AXLIhWkWywlVmtVrBp0igcN_IoypGlUPQGe77Rw");
  ASSERT_EQ(expected.size(), 256u);
  EXPECT_EQ(BankKey::sign(store, bytesOf(signingInput), kTest), expected);

  // The stored key is found, not replaced, and its public half is the example's.
  EXPECT_TRUE(BankKey::exists(store, kTest));
  // Exporting makes a key where it finds none. The same signature afterwards and the single item
  // show that it took the planted one.
  const std::string pem = BankKey::publicKeyPEM(store, kTest);
  EXPECT_EQ(BankKey::sign(store, bytesOf(signingInput), kTest), expected);
  EXPECT_TRUE(verifies(pem, bytesOf(signingInput), expected));
  EXPECT_EQ(store.itemCount(), 1u);
}

TEST(BankKey, ExportsOneStableKeyAsPemThatOpensslReads) {
  testing::TempFolder folder;
  MemorySecretStore store;
  const std::string pem = BankKey::publicKeyPEM(store, kTest);
  EXPECT_EQ(BankKey::publicKeyPEM(store, kTest), pem);
  EXPECT_EQ(store.itemCount(), 1u);

  // Marker lines, Base64 lines of at most 64 characters, a final line feed.
  ASSERT_EQ(pem.rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
  const std::string closing = "\n-----END PUBLIC KEY-----\n";
  // Has to come before the subtraction below: with a shorter text the unsigned difference would
  // wrap round and substr would throw.
  ASSERT_GE(pem.size(), closing.size());
  EXPECT_EQ(pem.substr(pem.size() - closing.size()), closing);
  std::istringstream lines(pem);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 64u) << line;

  // SubjectPublicKeyInfo: long-form lengths, rsaEncryption with NULL, a BIT
  // STRING with no unused bits holding the RSAPublicKey.
  const Bytes header{0x30, 0x82, 0x01, 0x22, 0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7,
                     0x0D, 0x01, 0x01, 0x01, 0x05, 0x00, 0x03, 0x82, 0x01, 0x0F, 0x00, 0x30, 0x82};
  const Bytes der = pemBody(pem);
  // The header gives the outer length as 0x0122, or 290, and its own four bytes make 294.
  EXPECT_EQ(der.size(), 294u);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), der.begin()));

  // The openssl tool reads it back as the same 2048-bit key.
  const std::string path = folder.file("public.pem");
  testing::writeFileBytes(path, bytesOf(pem));
  // The tool decodes the key and writes it anew, so equal text means the export matches OpenSSL's
  // own layout down to the line breaks.
  EXPECT_EQ(commandOutput("openssl pkey -pubin -in '" + path + "' -outform PEM 2>&1"), pem);
  EXPECT_NE(commandOutput("openssl pkey -pubin -in '" + path + "' -noout -text 2>&1")
                .find("Public-Key: (2048 bit)"),
            std::string::npos);

  // The item holds the private key as PKCS #8.
  auto stored = store.lookup(kTest.tag, BankKey::kPrivateKeyAccount);
  ASSERT_TRUE(stored.has_value());
  // The d2i call moves the pointer it is given past what it has read, so it gets a copy and not
  // the vector's own.
  const unsigned char* cursor = stored->data();
  PKCS8_PRIV_KEY_INFO* info =
      d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, static_cast<long>(stored->size()));
  ASSERT_NE(info, nullptr);
  KeyPtr privateKey(EVP_PKCS82PKEY(info));
  PKCS8_PRIV_KEY_INFO_free(info);
  ASSERT_TRUE(privateKey);
  EXPECT_TRUE(EVP_PKEY_is_a(privateKey.get(), "RSA"));
  EXPECT_EQ(EVP_PKEY_get_bits(privateKey.get()), 2048);

  // After removal a new pair is made.
  BankKey::remove(store, kTest);
  EXPECT_FALSE(BankKey::exists(store, kTest));
  EXPECT_NE(BankKey::publicKeyPEM(store, kTest), pem);
}

TEST(BankKey, SignaturesVerifyWithTheExportedKey) {
  MemorySecretStore store;
  const std::string pem = BankKey::publicKeyPEM(store, kTest);
  const Bytes message = bytesOf("eyJhbGciOiJSUzI1NiJ9.eyJpc3MiOiJ0ZXN0In0");
  Bytes signature = BankKey::sign(store, message, kTest);
  EXPECT_EQ(signature.size(), 256u);
  EXPECT_TRUE(verifies(pem, message, signature));
  // An empty message is valid input to both signing and checking.
  EXPECT_TRUE(verifies(pem, {}, BankKey::sign(store, {}, kTest)));
  // One flipped bit must be enough to fail, which also shows that verifies can answer no.
  signature[7] ^= 1;
  EXPECT_FALSE(verifies(pem, message, signature));
}

// With no key, signing fails and leaves the store empty. If it made a key instead, the signature
// would belong to a public key that nobody has been given. Removing from an empty store raises
// nothing, and after a removal signing fails just as it did at the start.
TEST(BankKey, SigningNeverMakesAKeyAndRemovingNeedsNone) {
  MemorySecretStore store;
  EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankKey::sign(store, bytesOf("x"), kTest); }),
            Failure::SigningFailed{});
  EXPECT_EQ(store.itemCount(), 0u);
  EXPECT_FALSE(BankKey::find(store, kTest).has_value());
  BankKey::remove(store, kTest);

  BankKey::publicKeyPEM(store, kTest);
  BankKey::remove(store, kTest);
  EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankKey::sign(store, bytesOf("x"), kTest); }),
            Failure::SigningFailed{});
  EXPECT_EQ(store.itemCount(), 0u);
}

TEST(BankKey, AnItemThatIsNoRsaPrivateKeyIsNoKey) {
  EVP_PKEY* ec = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  ASSERT_NE(ec, nullptr);
  const Bytes ecKey = pkcs8(ec);
  EVP_PKEY_free(ec);
  // A good RSA key with one byte after it. The stored bytes must be the key and nothing more, so
  // this counts as no key.
  Bytes trailing = pkcs8(rfcExampleKey().get());
  trailing.push_back(0);

  // The four values fail for different reasons: nothing there, bytes that are not DER, a
  // well-formed key of another algorithm, and a surplus byte. Their sizes differ, so the trace
  // tells which one failed.
  for (const Bytes& value : {Bytes{}, bytesOf("not a key"), ecKey, trailing}) {
    SCOPED_TRACE(value.size());
    MemorySecretStore store;
    store.store(kTest.tag, BankKey::kPrivateKeyAccount, value);
    EXPECT_FALSE(BankKey::find(store, kTest).has_value());
    EXPECT_FALSE(BankKey::exists(store, kTest));
    EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankKey::sign(store, bytesOf("x"), kTest); }),
              Failure::SigningFailed{});
    // Exporting puts a usable key in its place.
    const std::string pem = BankKey::publicKeyPEM(store, kTest);
    // Signing works again after the export, so the unusable item was replaced and did not merely
    // get passed over.
    EXPECT_TRUE(verifies(pem, bytesOf("x"), BankKey::sign(store, bytesOf("x"), kTest)));
  }
}

TEST(BankKey, StoreFailuresBecomeKeychainFailedWithTheStoreStatus) {
  for (const SecretStoreError& error :
       {SecretStoreError(SecretStoreError::ServiceUnavailable{}),
        SecretStoreError(SecretStoreError::StoreFailed{SecretStoreStatus::locked})}) {
    SCOPED_TRACE(error.status());
    MemorySecretStore store;
    store.failWith(error);
    // A store that cannot be used is told apart from a missing key: signing reports SigningFailed
    // for the latter, but here all four calls give KeychainFailed with the status of the store's
    // own error.
    const Failure expected = Failure::KeychainFailed{error.status()};
    EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankKey::find(store, kTest); }), expected);
    EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankKey::publicKeyPEM(store, kTest); }),
              expected);
    EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankKey::sign(store, bytesOf("x"), kTest); }),
              expected);
    EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankKey::remove(store, kTest); }), expected);
  }
}

// A store whose first write fails, as a locked collection would.
class RefusingFirstWrite : public MemorySecretStore {
 public:
  void store(const std::string& service, const std::string& account,
             std::span<const std::uint8_t> secret) override {
    // The refusal comes before the base class is reached, so the first write leaves nothing
    // behind. Later writes go through, and lookups are not affected.
    if (!refused_) {
      refused_ = true;
      throw SecretStoreError(SecretStoreError::StoreFailed{SecretStoreStatus::locked});
    }
    MemorySecretStore::store(service, account, secret);
  }

 private:
  bool refused_ = false;
};

TEST(BankKey, AKeyThatCannotBeStoredIsNotReturned) {
  RefusingFirstWrite store;
  // A key handed out without being stored would be lost with the process, leaving its public half
  // with nothing to sign for it. The failure must reach the caller, and the next call, whose write
  // is accepted, succeeds.
  EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankKey::loadOrCreate(store, kTest); }),
            Failure::KeychainFailed{SecretStoreStatus::locked});
  EXPECT_EQ(store.itemCount(), 0u);
  EXPECT_TRUE(BankKey::loadOrCreate(store, kTest).publicKeyInfo.size() > 0);
}

TEST(BankKey, ConcurrentExportsEndWithOneKeyPair) {
  MemorySecretStore store;
  std::array<std::string, 4> pems;
  std::vector<std::thread> threads;
  for (auto& pem : pems) {
    // Each thread writes to its own element of the array, and the main thread reads them only
    // after the joins, so the strings need no lock.
    threads.emplace_back([&store, &pem] { pem = BankKey::publicKeyPEM(store, kTest); });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& pem : pems) EXPECT_EQ(pem, pems[0]);
  // Four equal exports are not enough: the key left in the store must be the one they all
  // returned, or later signatures would not match it.
  EXPECT_EQ(BankKey::publicKeyPEM(store, kTest), pems[0]);
}

TEST(BankKey, LocationsCompareOnBothFieldsAndTheFlagNamesNoOtherItem) {
  EXPECT_EQ(Location::standard(), (Location{"com.mireval.coffer.bank.signing", true}));
  EXPECT_NE(Location::standard(), (Location{"com.mireval.coffer.bank.signing", false}));
  // Equal tags with different flags must give different hashes as well as compare unequal.
  EXPECT_NE(std::hash<Location>{}(Location{"t", true}),
            std::hash<Location>{}(Location{"t", false}));
  // The secret store has one keychain: both flags reach the same item.
  MemorySecretStore store;
  const std::string pem = BankKey::publicKeyPEM(store, Location{"t", true});
  // The flag is part of the Location but not of the name the item is stored under, so the second
  // export finds the key made by the first.
  EXPECT_EQ(BankKey::publicKeyPEM(store, Location{"t", false}), pem);
}

TEST(BankKey, WorksAgainstTheSecretService) {
  // Stops the test before anything is written unless the private keyring is running, so that no
  // other keyring is touched.
  ASSERT_TRUE(testing::privateKeyringRunning());
  LibsecretStore store;
  // The random part gives each run an item of its own, so the first signing finds no key even if
  // an earlier run left one behind.
  const Location location{"com.mireval.coffer.bank.signing.test." + Uuid::random().uuidString(),
                          true};
  EXPECT_EQ(testing::thrownFailure<Failure>([&] { BankKey::sign(store, bytesOf("x"), location); }),
            Failure::SigningFailed{});
  const std::string pem = BankKey::publicKeyPEM(store, location);
  EXPECT_EQ(BankKey::publicKeyPEM(store, location), pem);
  EXPECT_TRUE(verifies(pem, bytesOf("x"), BankKey::sign(store, bytesOf("x"), location)));
  BankKey::remove(store, location);
  EXPECT_FALSE(BankKey::exists(store, location));
  // The second removal finds nothing and must pass quietly here too, as it does with the store in
  // memory.
  BankKey::remove(store, location);
}

}  // namespace
}  // namespace bank_key_test
}  // namespace coffer
