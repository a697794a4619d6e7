/*
 * Turns cloud records into sealed JSON text and back, and supplies the sync key they are sealed
 * under. encode reads asset files, checks names, then seals each value against a context built
 * from the whole record; decode rebuilds that same context from the stored text, so it has to
 * restore the identity, type and assets before it opens the first value. Both go through seal and
 * open, which wrap the AES-GCM box in Base64 and put a kind byte before the value. The default
 * re-fetch of CloudBackend and the fixed texts of CloudError are defined here too.
 */
#include "platform/cloud_record_codec.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/support/base64.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"
#include "platform/aes_gcm_box.h"
#include "platform/private_files.h"

namespace coffer {

namespace {

using Bytes = std::vector<std::uint8_t>;

// What a sealed value is bound to: its zone, record, record type and field,
// and a digest of the record's assets, so none of them can be swapped.
std::string sealContext(const CloudRecord& record, const std::string& field) {
  std::string context = "tallyfern sync value";
  // The zero byte before each part keeps the boundaries apart: zone "ab" with record "c" gives
  // another context than zone "a" with record "bc". isStorableName admits no zero byte, so a name
  // that passed it cannot imitate a boundary.
  for (const std::string* part :
       {&record.id.zoneName, &record.id.recordName, &record.recordType, &field}) {
    context += '\0';
    context += *part;
  }
  EVP_MD_CTX* digest = EVP_MD_CTX_new();
  unsigned char sum[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  bool ok = digest != nullptr && EVP_DigestInit_ex(digest, EVP_sha256(), nullptr) == 1;
  // The map is walked in key order, so sealing and opening hash the assets in the same sequence.
  // The size before the bytes keeps one asset's content from running into the next name. A record
  // without assets still gets the digest of empty input.
  for (const auto& [name, bytes] : record.assets) {
    const std::uint64_t size = bytes.size();
    ok = ok && EVP_DigestUpdate(digest, name.data(), name.size()) == 1 &&
         EVP_DigestUpdate(digest, "\0", 1) == 1 &&
         EVP_DigestUpdate(digest, &size, sizeof size) == 1 &&
         EVP_DigestUpdate(digest, bytes.data(), bytes.size()) == 1;
  }
  ok = ok && EVP_DigestFinal_ex(digest, sum, &length) == 1;
  // Freed before the throw, so a failed digest leaks nothing; a null context is accepted here.
  EVP_MD_CTX_free(digest);
  if (!ok) throw CloudError(CloudErrorCode::internalError);
  context += '\0';
  context.append(reinterpret_cast<const char*>(sum), length);
  return context;
}

Bytes plainBytes(const CloudFieldValue& value) {
  Bytes plain;
  if (const auto* text = std::get_if<std::string>(&value)) {
    plain.push_back('t');
    plain.insert(plain.end(), text->begin(), text->end());
  } else if (const auto* bytes = std::get_if<Bytes>(&value)) {
    plain.push_back('b');
    plain.insert(plain.end(), bytes->begin(), bytes->end());
  } else {
    // The unsigned copy makes the shifts plain for negative numbers too. The highest byte goes
    // first: 258 becomes 'i', six zero bytes, 1, 2, and -1 becomes 'i' and eight bytes of 0xff.
    const auto n = static_cast<std::uint64_t>(std::get<std::int64_t>(value));
    plain.push_back('i');
    for (int shift = 56; shift >= 0; shift -= 8)
      plain.push_back(static_cast<std::uint8_t>(n >> shift));
  }
  return plain;
}

CloudFieldValue valueOf(const Bytes& plain) {
  using Failure = CloudRecordCodec::Failure;
  // A box can open correctly and still hold nothing, and then there is no kind byte to read or
  // step over.
  if (plain.empty()) throw Failure(Failure::Malformed{});
  const auto body = plain.begin() + 1;
  switch (plain[0]) {
    case 't': {
      std::string text(body, plain.end());
      if (!text::isValidUtf8(text)) throw Failure(Failure::Malformed{});
      return text;
    }
    case 'b':
      return Bytes(body, plain.end());
    case 'i': {
      // One kind byte and eight value bytes, exactly as plainBytes writes them; another length is
      // refused rather than padded or cut.
      if (plain.size() != 9) throw Failure(Failure::Malformed{});
      std::uint64_t n = 0;
      for (auto it = body; it != plain.end(); ++it) n = (n << 8) | *it;
      return static_cast<std::int64_t>(n);
    }
    default:
      throw Failure(Failure::Malformed{});
  }
}

void requireKey(const SyncKey& key) {
  // Checked ahead of the cipher, so a wrong size surfaces as BadKey and not as the
  // std::invalid_argument of aes_gcm.
  if (key.bytes().size() != SyncKey::kSize)
    throw CloudRecordCodec::Failure(CloudRecordCodec::Failure::BadKey{});
}

}  // namespace

SyncKey SyncKey::fromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kSize) throw CloudRecordCodec::Failure(CloudRecordCodec::Failure::BadKey{});
  return SyncKey(SecretBytes(bytes));
}

SyncKey SyncKey::loadOrCreate(SecretStore& store) {
  // A stored value of the wrong size leaves through the exception of fromBytes, before a new key
  // is made or the store is written.
  if (auto stored = store.lookup(kService, kAccount)) return fromBytes(stored->bytes());
  std::uint8_t fresh[kSize];
  if (RAND_bytes(fresh, sizeof fresh) != 1)
    throw SecretStoreError(SecretStoreError::StoreFailed{SecretStoreStatus::failed});
  SecretBytes made(fresh);
  OPENSSL_cleanse(fresh, sizeof fresh);
  // The new key is returned only as read back from the store, so nothing is sealed under a key
  // that was not kept.
  store.store(kService, kAccount, made.bytes());
  // Another device process may have stored its own key meanwhile: the
  // stored one is the key.
  auto back = store.lookup(kService, kAccount);
  if (!back) throw SecretStoreError(SecretStoreError::StoreFailed{SecretStoreStatus::failed});
  return fromBytes(back->bytes());
}

bool CloudRecordCodec::isStorableName(std::string_view name) noexcept {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (char c : name) {
    // The lower bound also shuts out the space (0x20). Bytes of 0x80 and above fail in either
    // case: where char is signed they are negative and below 0x21, where it is unsigned they are
    // above 0x7e.
    if (c < 0x21 || c > 0x7e || c == '/' || c == '\\' || c == '%' || c == '~') return false;
  }
  return true;
}

std::string CloudRecordCodec::seal(const CloudFieldValue& value, std::string_view context,
                                   const SyncKey& key) {
  requireKey(key);
  Bytes plain = plainBytes(value);
  Bytes box;
  try {
    box = aes_gcm::seal(key.bytes(), plain, context);
  } catch (const std::runtime_error&) {
    // The unsealed copy is wiped on this path as well as after success. Callers see a CloudError
    // in place of the cipher's std::runtime_error.
    OPENSSL_cleanse(plain.data(), plain.size());
    throw CloudError(CloudErrorCode::internalError);
  }
  OPENSSL_cleanse(plain.data(), plain.size());
  return base64::encode(box);
}

CloudFieldValue CloudRecordCodec::open(std::string_view sealed, std::string_view context,
                                       const SyncKey& key) {
  requireKey(key);
  Bytes box;
  try {
    box = base64::decode(sealed);
  } catch (const DecodingError&) {
    throw Failure(Failure::Malformed{});
  }
  // The kind byte is looked at only after the box has authenticated. Text that is not Base64 is
  // Malformed, a box that does not open is SealBroken, and an opened value of unknown kind is
  // Malformed again.
  auto plain = aes_gcm::open(key.bytes(), box, context);
  if (!plain) throw Failure(Failure::SealBroken{});
  return valueOf(*plain);
}

CloudRecord CloudRecordCodec::withAssetFilesRead(const CloudRecord& record) {
  CloudRecord read = record;
  read.assetFiles.clear();
  for (const auto& [field, path] : record.assetFiles) {
    std::error_code error;
    FileDescriptor file = private_files::openRegularFile(path, private_files::Links::refuse, error);
    std::string bytes;
    if (!file || private_files::readAll(file, bytes) || bytes.size() > kMaxAssetFileBytes)
      throw Failure(Failure::AssetUnreadable{});
    // When a field has both bytes and a file, the file's content replaces the bytes.
    read.assets[field] = Bytes(bytes.begin(), bytes.end());
  }
  return read;
}

std::string CloudRecordCodec::encode(const CloudRecord& given, const SyncKey& key) {
  const CloudRecord* source = &given;
  std::optional<CloudRecord> read;
  // The record is copied only when it names asset files; otherwise source keeps pointing at the
  // caller's. The files must be read before the first value is sealed, because the digest in the
  // context covers their bytes.
  if (!given.assetFiles.empty()) source = &read.emplace(withAssetFilesRead(given));
  const CloudRecord& record = *source;
  for (const std::string* name : {&record.id.zoneName, &record.id.recordName, &record.recordType})
    if (!isStorableName(*name)) throw Failure(Failure::BadName{});
  json::Json stored = json::Json::object();
  stored["type"] = record.recordType;
  stored["zone"] = record.id.zoneName;
  stored["name"] = record.id.recordName;
  json::Json encrypted = json::Json::object();
  for (const auto& [field, value] : record.encryptedValues) {
    if (!isStorableName(field)) throw Failure(Failure::BadName{});
    // Refused here because valueOf rejects such text after opening: once sealed, the value could
    // never be read back.
    if (const auto* text = std::get_if<std::string>(&value); text && !text::isValidUtf8(*text))
      throw EncodingError("encrypted text");
    encrypted[field] = seal(value, sealContext(record, field), key);
  }
  json::Json assets = json::Json::object();
  for (const auto& [field, bytes] : record.assets) {
    if (!isStorableName(field)) throw Failure(Failure::BadName{});
    assets[field] = base64::encode(bytes);
  }
  stored["encrypted"] = std::move(encrypted);
  stored["assets"] = std::move(assets);
  return stored.dump();
}

CloudRecord CloudRecordCodec::decode(std::string_view stored, const CloudRecordID& id,
                                     const SyncKey& key) {
  if (stored.size() > kMaxStoredBytes) throw Failure(Failure::Malformed{});
  // With exceptions turned off, text that is not JSON comes back as a discarded value, which the
  // next line turns into Malformed.
  const json::Json j = json::Json::parse(stored, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw Failure(Failure::Malformed{});
  const auto text = [&](const char* name) -> std::string {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) throw Failure(Failure::Malformed{});
    return it->get<std::string>();
  };
  const auto object = [&](const char* name) -> const json::Json& {
    auto it = j.find(name);
    if (it == j.end() || !it->is_object()) throw Failure(Failure::Malformed{});
    return *it;
  };
  CloudRecord record;
  record.id = {text("zone"), text("name")};
  // The names in the text must match the id asked for, so a record stored under another's name is
  // refused before any value is opened.
  if (record.id != id) throw Failure(Failure::Misplaced{});
  record.recordType = text("type");
  if (!isStorableName(record.recordType)) throw Failure(Failure::Malformed{});
  // Assets come before the encrypted values: sealContext digests record.assets, and a seal checked
  // against a half-filled map would not open.
  for (const auto& [field, value] : object("assets").items()) {
    if (!value.is_string() || !isStorableName(field)) throw Failure(Failure::Malformed{});
    try {
      record.assets[field] = base64::decode(value.get_ref<const std::string&>());
    } catch (const DecodingError&) {
      throw Failure(Failure::Malformed{});
    }
  }
  for (const auto& [field, value] : object("encrypted").items()) {
    if (!value.is_string() || !isStorableName(field)) throw Failure(Failure::Malformed{});
    // One value that does not open fails the whole record; no partly decoded record is returned.
    record.encryptedValues[field] =
        open(value.get_ref<const std::string&>(), sealContext(record, field), key);
  }
  return record;
}

ZoneChanges CloudBackend::fetchRecordsAgain(const std::vector<CloudRecordID>& ids) {
  const auto answered = fetchRecords(ids);
  ZoneChanges changes;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // For ids a, b, c answered with a record, none, a record, a and c are modified and b is
    // deleted. This default never reports an id as unread or unreadable, and leaves the token
    // empty.
    if (i < answered.size() && answered[i])
      changes.modified.push_back(*answered[i]);
    else
      changes.deleted.push_back(ids[i]);
  }
  return changes;
}

bool CloudError::isTransient() const noexcept {
  return code_ == CloudErrorCode::networkUnavailable || code_ == CloudErrorCode::networkFailure ||
         code_ == CloudErrorCode::serviceUnavailable;
}

const char* CloudError::what() const noexcept {
  // The texts are literals, so the pointer stays valid after the error is gone. Codes without a
  // case, internalError among them, share the default text.
  switch (code_) {
    case CloudErrorCode::networkUnavailable:
      return "network unavailable";
    case CloudErrorCode::networkFailure:
      return "network failure";
    case CloudErrorCode::serviceUnavailable:
      return "service unavailable";
    case CloudErrorCode::notAuthenticated:
      return "not authenticated";
    case CloudErrorCode::passwordRefused:
      return "password refused";
    case CloudErrorCode::unknownItem:
      return "unknown item";
    case CloudErrorCode::invalidArguments:
      return "invalid arguments";
    case CloudErrorCode::serverRecordChanged:
      return "server record changed";
    case CloudErrorCode::serverRejectedRequest:
      return "server rejected request";
    case CloudErrorCode::quotaExceeded:
      return "quota exceeded";
    case CloudErrorCode::zoneNotFound:
      return "zone not found";
    case CloudErrorCode::changeTokenExpired:
      return "change token expired";
    default:
      return "cloud failure";
  }
}

}  // namespace coffer
