// The sync key and the form in which a record is stored on a cloud backend.
//
// Every encrypted value is sealed on the device with AES-256-GCM under the
// user's sync key: a fresh 96-bit nonce per value, and as associated data
// the zone, record name, record type, field name and a SHA-256 digest of
// the record's assets, so a sealed value moved to another record or field,
// or a record whose type or assets were changed, does not open. Stored
// form, one JSON object:
//
//   {"assets": {field: Base64}, "encrypted": {field: Base64(nonce ‖ sealed ‖ tag)},
//    "name": record name, "type": record type, "zone": zone name}
//
// and inside a seal: one byte for the kind ('t' text, 'b' bytes, 'i' a
// big-endian 64-bit integer) followed by the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/support/error.h"
#include "platform/cloud_backend.h"
#include "platform/secret_bytes.h"
#include "platform/secret_store.h"

namespace coffer {

// The 32-byte key of every sealed value, kept in the secret store.
class SyncKey {
 public:
  static constexpr std::size_t kSize = 32;
  static constexpr const char* kService = "com.mireval.coffer.sync";
  static constexpr const char* kAccount = "sync-key";

  // The stored key, or a new random one, stored first and read back. A
  // stored value of another size is refused, never replaced. Throws
  // SecretStoreError, or CloudRecordCodec::Failure (BadKey) for such a value.
  static SyncKey loadOrCreate(SecretStore& store);
  // Throws CloudRecordCodec::Failure (BadKey) unless there are 32 bytes.
  static SyncKey fromBytes(std::span<const std::uint8_t> bytes);

  std::span<const std::uint8_t> bytes() const noexcept { return bytes_.bytes(); }

 private:
  explicit SyncKey(SecretBytes bytes) : bytes_(std::move(bytes)) {}
  SecretBytes bytes_;
};

struct CloudRecordCodecCases {
  // The stored form is not JSON of the record's shape, or is too long.
  struct Malformed {
    static constexpr const char* description = "stored record is malformed";
    bool operator==(const Malformed&) const = default;
  };
  // The stored record names another zone or record than the one asked for.
  struct Misplaced {
    static constexpr const char* description = "stored record is misplaced";
    bool operator==(const Misplaced&) const = default;
  };
  // A sealed value does not open: damaged, moved, or sealed under another key.
  struct SealBroken {
    static constexpr const char* description = "sealed value does not open";
    bool operator==(const SealBroken&) const = default;
  };
  struct BadKey {
    static constexpr const char* description = "sync key is not 32 bytes";
    bool operator==(const BadKey&) const = default;
  };
  // A zone, record or field name that a backend cannot store.
  struct BadName {
    static constexpr const char* description = "name cannot be stored";
    bool operator==(const BadName&) const = default;
  };
  // An asset file of the record cannot be read, or is too long.
  struct AssetUnreadable {
    static constexpr const char* description = "asset file cannot be read";
    bool operator==(const AssetUnreadable&) const = default;
  };
};

struct CloudRecordCodec {
  class Failure final
      : public CaseError<CloudRecordCodecCases::Malformed, CloudRecordCodecCases::Misplaced,
                         CloudRecordCodecCases::SealBroken, CloudRecordCodecCases::BadKey,
                         CloudRecordCodecCases::BadName, CloudRecordCodecCases::AssetUnreadable>,
        public CloudRecordCodecCases {
   public:
    using CaseError::CaseError;
  };

  // The longest stored record read back.
  static constexpr std::size_t kMaxStoredBytes = 24u << 20;
  // The longest asset file stored (its Base64 form fits a stored record).
  static constexpr std::size_t kMaxAssetFileBytes = 16u << 20;

  // 1 to 200 printable ASCII characters other than '/', '\\', '%' and '~',
  // not "." or "..": safe as one path segment on every backend.
  static bool isStorableName(std::string_view name) noexcept;

  // Throws Failure (BadName) for a name that is not storable,
  // (AssetUnreadable) for an asset file that cannot be read or is longer
  // than kMaxAssetFileBytes, or EncodingError for a text value that is not
  // UTF-8. Asset files are stored as the assets of their names.
  static std::string encode(const CloudRecord& record, const SyncKey& key);
  // The record with its asset files read into its assets; throws Failure
  // (AssetUnreadable).
  static CloudRecord withAssetFilesRead(const CloudRecord& record);
  // The record stored under `id`, without a change tag. Throws Failure.
  static CloudRecord decode(std::string_view stored, const CloudRecordID& id, const SyncKey& key);

  // One value sealed and opened, for the codec's own tests and for callers
  // that seal a value outside a record.
  static std::string seal(const CloudFieldValue& value, std::string_view context,
                          const SyncKey& key);
  static CloudFieldValue open(std::string_view sealed, std::string_view context,
                              const SyncKey& key);
};

}  // namespace coffer
