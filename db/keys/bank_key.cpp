/*
 * Keeps an RSA key pair in a SecretStore as PKCS #8 bytes and signs with it. Only the private key
 * is stored; the public half is derived from it on each read. find, sign and loadOrCreate all go
 * through loadPrivateKey, and publicKeyPEM goes through loadOrCreate, so asking for the PEM can
 * create the key while signing never does. Store calls run inside keychainCall, and OpenSSL
 * objects are held by owning pointers that free them on every exit, exceptions included.
 */
#include "db/keys/bank_key.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>
#include <mutex>

#include "db/keys/keychain_call.h"

namespace coffer {

namespace {

using BankKeyFailure = BankKey::Failure;

constexpr int kKeyBits = 2048;

struct FreeKey {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeKeyContext {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct FreeDigestContext {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FreeKeyInfo {
  // Clears the private key octets before freeing them.
  void operator()(PKCS8_PRIV_KEY_INFO* info) const { PKCS8_PRIV_KEY_INFO_free(info); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, FreeKey>;
using KeyContextPtr = std::unique_ptr<EVP_PKEY_CTX, FreeKeyContext>;
using DigestContextPtr = std::unique_ptr<EVP_MD_CTX, FreeDigestContext>;
using KeyInfoPtr = std::unique_ptr<PKCS8_PRIV_KEY_INFO, FreeKeyInfo>;

// DER that OpenSSL allocated and that holds private material.
struct ClearedDer {
  unsigned char* data = nullptr;
  int length = 0;
  ClearedDer() = default;
  ClearedDer(const ClearedDer&) = delete;
  ClearedDer& operator=(const ClearedDer&) = delete;
  ~ClearedDer() {
    // A failed encoding leaves data null and can leave length negative; the null check keeps such
    // a length from being cast to a huge size.
    if (data != nullptr) OPENSSL_clear_free(data, static_cast<std::size_t>(length));
  }
};

// Leaves no error of ours on OpenSSL's thread-local queue.
struct ClearErrors {
  ~ClearErrors() { ERR_clear_error(); }
};

// The RSA private key of the stored PKCS #8 bytes, or nothing.
KeyPtr parsePrivateKey(std::span<const std::uint8_t> der) {
  // d2i takes its length as a long, so a larger size would not survive the cast below.
  if (der.empty() || der.size() > static_cast<std::size_t>(LONG_MAX)) return nullptr;
  const unsigned char* cursor = der.data();
  KeyInfoPtr info(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, static_cast<long>(der.size())));
  // d2i moves the cursor past what it parsed. Stopping short of the end means trailing bytes after
  // the structure, and the whole input is refused.
  if (!info || cursor != der.data() + der.size()) return nullptr;
  KeyPtr key(EVP_PKCS82PKEY(info.get()));
  if (!key || !EVP_PKEY_is_a(key.get(), "RSA")) return nullptr;
  return key;
}

// The stored private key, or nothing. The bytes read from the store are
// wiped when the SecretBytes holding them goes.
KeyPtr loadPrivateKey(SecretStore& store, const BankKey::Location& location) {
  // Declared first so that it is destroyed last, after the OpenSSL calls below have queued
  // whatever errors they raise.
  ClearErrors clear;
  auto stored = keychainCall<BankKeyFailure>(
      [&] { return store.lookup(location.tag, BankKey::kPrivateKeyAccount); });
  // An absent entry and bytes that do not parse as an RSA key look the same to callers:
  // loadOrCreate generates in both cases, sign throws.
  if (!stored) return nullptr;
  return parsePrivateKey(stored->bytes());
}

// The public half as SubjectPublicKeyInfo DER, the structure a "PUBLIC KEY" PEM block wraps. With
// a null der, i2d_PUBKEY allocates the buffer itself, so it is copied and freed here; it holds
// nothing private, so a plain free is enough.
std::optional<std::vector<std::uint8_t>> publicKeyInfo(EVP_PKEY* key) {
  unsigned char* der = nullptr;
  const int length = i2d_PUBKEY(key, &der);
  if (length <= 0 || der == nullptr) return std::nullopt;
  std::vector<std::uint8_t> info(der, der + length);
  OPENSSL_free(der);
  return info;
}

KeyPtr generate() {
  KeyContextPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!context || EVP_PKEY_keygen_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), kKeyBits) <= 0) {
    return nullptr;
  }
  EVP_PKEY* raw = nullptr;
  if (EVP_PKEY_generate(context.get(), &raw) <= 0) return nullptr;
  return KeyPtr(raw);
}

// One lock for the whole process, whatever the location: two threads that both find no key would
// otherwise each generate one. It does not reach other processes, which is why loadOrCreate reads
// the store again after writing.
std::mutex& creationLock() {
  static std::mutex lock;
  return lock;
}

std::string base64Lines(const std::vector<std::uint8_t>& bytes) {
  // Base64 gives 4 characters for each started group of 3 bytes, and the extra one is for the NUL
  // that EVP_EncodeBlock writes. For 294 bytes that is 4 * 98 + 1 = 393; the resize to the
  // returned 392 cuts the NUL off.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
  encoded.resize(static_cast<std::size_t>(length));
  std::string lines;
  // PEM lines hold 64 characters: 392 make six full lines and one of 8. The break goes before each
  // line but the first, so the text ends without one and publicKeyPEM adds it.
  for (std::size_t start = 0; start < encoded.size(); start += 64) {
    if (start > 0) lines += '\n';
    lines += encoded.substr(start, 64);
  }
  return lines;
}

}  // namespace

std::optional<BankKey::Reference> BankKey::find(SecretStore& store, const Location& location) {
  ClearErrors clear;
  KeyPtr key = loadPrivateKey(store, location);
  if (!key) return std::nullopt;
  auto info = publicKeyInfo(key.get());
  if (!info) return std::nullopt;
  return Reference{location, std::move(*info)};
}

bool BankKey::exists(SecretStore& store, const Location& location) {
  return find(store, location).has_value();
}

BankKey::Reference BankKey::loadOrCreate(SecretStore& store, const Location& location) {
  std::lock_guard guard(creationLock());
  if (auto found = find(store, location)) return std::move(*found);

  ClearErrors clear;
  KeyPtr key = generate();
  if (!key) throw BankKeyFailure(BankKeyFailure::GenerationFailed{});
  KeyInfoPtr info(EVP_PKEY2PKCS8(key.get()));
  if (!info) throw BankKeyFailure(BankKeyFailure::GenerationFailed{});
  ClearedDer der;
  der.length = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der.data);
  if (der.length <= 0 || der.data == nullptr)
    throw BankKeyFailure(BankKeyFailure::GenerationFailed{});
  // The key objects are released before the store call; from here the private key lives only in
  // der, which is wiped when it goes out of scope, also if the store throws.
  key.reset();
  info.reset();

  keychainCall<BankKeyFailure>([&] {
    store.store(location.tag, kPrivateKeyAccount,
                std::span<const std::uint8_t>(der.data, static_cast<std::size_t>(der.length)));
  });
  // What the store holds now is the key that signs; another process may
  // have stored its own meanwhile.
  if (auto stored = find(store, location)) return std::move(*stored);
  throw BankKeyFailure(BankKeyFailure::GenerationFailed{});
}

std::string BankKey::publicKeyPEM(SecretStore& store, const Location& location) {
  // Creates and stores a key when none is found, so this can write to the store.
  Reference reference = loadOrCreate(store, location);
  if (reference.publicKeyInfo.empty()) throw BankKeyFailure(BankKeyFailure::ExportFailed{});
  return "-----BEGIN PUBLIC KEY-----\n" + base64Lines(reference.publicKeyInfo) +
         "\n-----END PUBLIC KEY-----\n";
}

// An RSA signature with PKCS #1 v1.5 padding over the SHA-256 digest of `bytes`; the caller passes
// the message itself, not its hash. Any failure after the key lookup throws SigningFailed, as does
// a missing key.
std::vector<std::uint8_t> BankKey::sign(SecretStore& store, std::span<const std::uint8_t> bytes,
                                        const Location& location) {
  ClearErrors clear;
  KeyPtr key = loadPrivateKey(store, location);
  if (!key) throw BankKeyFailure(BankKeyFailure::SigningFailed{});

  DigestContextPtr context(EVP_MD_CTX_new());
  // Set by EVP_DigestSignInit and owned by the digest context, so it is not freed here. The
  // padding call needs it, hence the order of the conditions.
  EVP_PKEY_CTX* keyContext = nullptr;
  if (!context ||
      EVP_DigestSignInit(context.get(), &keyContext, EVP_sha256(), nullptr, key.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) <= 0) {
    throw BankKeyFailure(BankKeyFailure::SigningFailed{});
  }
  std::size_t length = 0;
  // With a null buffer this signs nothing and only reports the largest size needed; the second
  // call writes the signature and sets length to the bytes used.
  if (EVP_DigestSign(context.get(), nullptr, &length, bytes.data(), bytes.size()) <= 0) {
    throw BankKeyFailure(BankKeyFailure::SigningFailed{});
  }
  std::vector<std::uint8_t> signature(length);
  if (EVP_DigestSign(context.get(), signature.data(), &length, bytes.data(), bytes.size()) <= 0) {
    throw BankKeyFailure(BankKeyFailure::SigningFailed{});
  }
  signature.resize(length);
  return signature;
}

void BankKey::remove(SecretStore& store, const Location& location) {
  keychainCall<BankKeyFailure>([&] { store.remove(location.tag, kPrivateKeyAccount); });
}

}  // namespace coffer
