/*
 * Checks the bank tokens from the outside: it splits them at the dots, decodes the pieces and
 * verifies the signature with OpenSSL calls of its own, so an error in the encoder or signer
 * cannot hide itself. Keys live in an in-memory secret store; asking for the public key creates
 * the pair, and signing before that fails. The last tests cover the provider, which joins an
 * identifier reader, the store and a clock, and the check of identifiers.
 */
#include "services/banks/bank_token.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>
#include <vector>

#include "core/accounts/bank_connection.h"
#include "platform/memory_secret_store.h"

namespace coffer {
namespace bank_token_test {
namespace {

using namespace std::chrono_literals;

const std::string kKid = "0b4f29a6-6d1c-4a0e-9f57-3c1d2e8b7a10";

// Undoes the URL alphabet, restores the padding to a multiple of four and decodes, since OpenSSL's
// block decoder takes only standard, padded base64.
std::string fromBase64URL(std::string text) {
  for (char& c : text) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  while (text.size() % 4 != 0) text += '=';
  // Four characters give at most three bytes, so the text's own length is room enough.
  std::string out(text.size(), '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                               reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<int>(text.size()));
  EXPECT_GE(length, 0);
  // EVP_DecodeBlock counts padding as decoded zero bytes. "YQ==" gives length 3, and its two
  // padding signs are taken off to leave 1.
  out.resize(static_cast<std::size_t>(length) - (text.size() - text.find_last_not_of('=') - 1));
  return out;
}

// Splits at each dot and keeps empty pieces; text without a dot comes back as one piece.
std::vector<std::string> parts(const std::string& token) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t dot; (dot = token.find('.', start)) != std::string::npos; start = dot + 1)
    out.push_back(token.substr(start, dot - start));
  out.push_back(token.substr(start));
  return out;
}

// The signature covers the first two pieces as sent, still encoded and with their dot. The token
// must have three pieces, as they are indexed unchecked.
bool verifies(const std::string& publicPEM, const std::string& token) {
  auto pieces = parts(token);
  const std::string input = pieces[0] + "." + pieces[1];
  const std::string signature = fromBase64URL(pieces[2]);
  // The memory BIO reads publicPEM in place without copying, so the string must outlive it.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(publicPEM.data(), static_cast<int>(publicPEM.size())), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  EVP_MD_CTX_free);
  // A PEM that does not parse gives a null key and so false. OpenSSL reports success as 1 and
  // failures as 0 or a negative number, hence the comparison.
  return key &&
         EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
         EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                          signature.size(), reinterpret_cast<const unsigned char*>(input.data()),
                          input.size()) == 1;
}

Timestamp at(std::chrono::microseconds sinceEpoch) { return Timestamp(sinceEpoch); }

TEST(BankTokenTest, SigningInputHoldsTheCompactHeaderAndClaims) {
  // The 0.9 seconds are dropped, giving iat 1700000000 and exp 3600 seconds later. The claims are
  // compared as text, so key order and the absence of spaces count too.
  auto input = BankToken::makeJWT(kKid, at(1'700'000'000'900'000us));
  auto pieces = parts(input);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(fromBase64URL(pieces[0]), R"({"typ":"JWT","alg":"RS256","kid":")" + kKid + R"("})");
  EXPECT_EQ(
      fromBase64URL(pieces[1]),
      R"({"iss":"enablebanking.com","aud":"api.enablebanking.com","iat":1700000000,"exp":1700003600})");
  // The fraction is cut towards zero on either side of 1970.
  EXPECT_EQ(fromBase64URL(parts(BankToken::makeJWT(kKid, at(-1'500'000us)))[1]),
            R"({"iss":"enablebanking.com","aud":"api.enablebanking.com","iat":-1,"exp":3599})");
}

TEST(BankTokenTest, Base64URL) {
  const std::vector<std::uint8_t> plusSlash{0xfb, 0xff, 0xbf};  // "+/+/" in standard base64
  EXPECT_EQ(BankToken::base64URL(plusSlash), "-_-_");
  // One leftover byte gives two characters and two give three, with no padding.
  EXPECT_EQ(BankToken::base64URL(std::vector<std::uint8_t>{'a'}), "YQ");
  EXPECT_EQ(BankToken::base64URL(std::vector<std::uint8_t>{'a', 'b'}), "YWI");
  EXPECT_EQ(BankToken::base64URL(std::vector<std::uint8_t>{}), "");
  // 49154 bytes encode to 65539 characters: 16384 full groups of four, and three for the last two
  // bytes. In standard base64 this byte pattern would contain both + and /.
  std::vector<std::uint8_t> large(3 * 16384 + 2, 0xfb);
  std::string encoded = BankToken::base64URL(large);
  EXPECT_EQ(encoded.size(), (large.size() * 4 + 2) / 3);
  EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos);
  EXPECT_EQ(BankToken::joinSignature("a.b", std::vector<std::uint8_t>{'a'}), "a.b.YQ");
}

TEST(BankTokenTest, SignedTokensVerifyWithThePublicKey) {
  MemorySecretStore store;
  // Signing does not create a key; the next line does.
  EXPECT_THROW(BankToken::sign(kKid, at(0us), store), BankKey::Failure);
  const std::string publicPEM = BankKey::publicKeyPEM(store);

  auto first = BankToken::sign(kKid, at(1'700'000'000s), store);
  auto second = BankToken::sign(kKid, at(1'700'000'001s), store);
  auto a = parts(first), b = parts(second);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_NE(a[1], b[1]);
  EXPECT_NE(a[2], b[2]);
  for (const auto& piece : a) EXPECT_NE(piece.back(), '=');
  // An RSA signature is as long as the modulus, so 256 bytes mean a 2048-bit key.
  EXPECT_EQ(fromBase64URL(a[2]).size(), 256u);
  EXPECT_TRUE(verifies(publicPEM, first));
  EXPECT_TRUE(verifies(publicPEM, second));
  // The first signature over the second token's claims must fail, which also shows that the helper
  // can say no.
  EXPECT_FALSE(verifies(publicPEM, a[0] + "." + b[1] + "." + a[2]));
}

TEST(BankTokenTest, ProviderReadsTheIdentifierOnEveryCall) {
  MemorySecretStore store;
  const std::string publicPEM = BankKey::publicKeyPEM(store);
  std::optional<std::string> stored;
  int reads = 0;
  // The reader captures by reference, so a later change to stored reaches the provider already
  // made.
  auto provider = makeBankTokenProvider(
      [&] {
        ++reads;
        return stored;
      },
      store, [] { return Timestamp(1'700'000'000s); });
  // The inner catch looks at which alternative the error holds, then rethrows so that EXPECT_THROW
  // still sees it.
  EXPECT_THROW(
      {
        try {
          provider();
        } catch (const BankConnectionError& e) {
          EXPECT_TRUE(e.is<BankConnectionError::NoApplication>());
          throw;
        }
      },
      BankConnectionError);
  stored = kKid;
  auto token = provider();
  // One read for the failed call and one for this; the missing identifier was not remembered.
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(verifies(publicPEM, token));
  EXPECT_EQ(parts(token)[0], parts(BankToken::makeJWT(kKid, Timestamp(1'700'000'000s)))[0]);

  // The same provider fails once the key is gone, so it holds no copy of it.
  BankKey::remove(store);
  EXPECT_THROW(provider(), BankKey::Failure);
}

TEST(BankTokenTest, IsApplicationID) {
  // White space around the identifier and upper case are accepted; missing dashes, a digit too few
  // or a letter beyond f are not.
  const std::pair<const char*, bool> cases[] = {
      {" 0B4F29A6-6D1C-4A0E-9F57-3C1D2E8B7A10\n", true},
      {"0b4f29a6-6d1c-4a0e-9f57-3c1d2e8b7a10", true},
      {"0b4f29a66d1c4a0e9f573c1d2e8b7a10", false},
      {"", false},
      {"0b4f29a6-6d1c-4a0e-9f57-3c1d2e8b7a1", false},
      {"0b4f29a6-6d1c-4a0e-9f57-3c1d2e8b7a1g", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(isApplicationID(text), expected) << text;
}

}  // namespace
}  // namespace bank_token_test
}  // namespace coffer
