// The cloud store that sync talks to: one private database of zones, each
// holding named records. A record carries the server's change tag of the copy
// it was made from; saving it is conditional on that tag, so a device that
// missed another's change is told so instead of overwriting it. Every zone
// keeps a change log that a device reads from the token it last saw.
//
// Records cross this interface in the clear; a backend seals every
// encrypted value on the device before anything leaves it
// (platform/cloud_record_codec.h). Assets are sent as they are.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/support/error.h"

namespace coffer {

struct CloudRecordID {
  std::string zoneName;
  std::string recordName;

  friend auto operator<=>(const CloudRecordID&, const CloudRecordID&) = default;
  friend bool operator==(const CloudRecordID&, const CloudRecordID&) = default;
};

// The value of an encrypted field.
using CloudFieldValue = std::variant<std::string, std::vector<std::uint8_t>, std::int64_t>;

struct CloudRecord {
  CloudRecordID id;
  std::string recordType;
  // The server's tag of the copy this record was made from; none for a
  // record the server has never accepted.
  std::optional<std::string> changeTag;
  std::map<std::string, CloudFieldValue> encryptedValues;
  // Files, already sealed by their owner when they need to be.
  std::map<std::string, std::vector<std::uint8_t>> assets;
  // Files on disk that are assets of these names, read only when the record
  // is stored, so a batch waiting to be sent holds no file content. Records
  // read from a backend carry their assets as bytes.
  std::map<std::string, std::filesystem::path> assetFiles;

  friend bool operator==(const CloudRecord&, const CloudRecord&) = default;
};

// The stable numbers of the failures a caller tells apart.
struct CloudErrorCode {
  static constexpr std::int64_t internalError = 1;
  static constexpr std::int64_t networkUnavailable = 3;
  static constexpr std::int64_t networkFailure = 4;
  static constexpr std::int64_t serviceUnavailable = 6;
  static constexpr std::int64_t notAuthenticated = 9;
  static constexpr std::int64_t unknownItem = 11;
  static constexpr std::int64_t invalidArguments = 12;
  static constexpr std::int64_t serverRecordChanged = 14;
  static constexpr std::int64_t serverRejectedRequest = 15;
  // The zone no longer holds what a token was read up to: read it again
  // from no token.
  static constexpr std::int64_t changeTokenExpired = 21;
  static constexpr std::int64_t quotaExceeded = 25;
  static constexpr std::int64_t zoneNotFound = 26;
  // The server refused the password it was given (HTTP 401); a refusal of
  // the account itself (403) is notAuthenticated.
  static constexpr std::int64_t passwordRefused = 1001;
};

// A failed call, or the failure of one record's save. Its text is fixed per
// code; it never carries a record's content.
class CloudError final : public Error {
 public:
  explicit CloudError(std::int64_t code, std::optional<CloudRecord> serverRecord = std::nullopt)
      : code_(code), serverRecord_(std::move(serverRecord)) {}

  std::int64_t code() const noexcept { return code_; }
  // For serverRecordChanged: the copy the server holds, when it could be read.
  const std::optional<CloudRecord>& serverRecord() const noexcept { return serverRecord_; }
  // Network failures that leave the request to be tried again as it is.
  bool isTransient() const noexcept;
  const char* what() const noexcept override;

  friend bool operator==(const CloudError& a, const CloudError& b) {
    return a.code_ == b.code_ && a.serverRecord_ == b.serverRecord_;
  }

 private:
  std::int64_t code_;
  std::optional<CloudRecord> serverRecord_;
};

enum class ZoneDeletionReason { deleted, purged, encryptedDataReset };

struct ZoneDeletion {
  std::string zoneName;
  ZoneDeletionReason reason = ZoneDeletionReason::deleted;
  friend bool operator==(const ZoneDeletion&, const ZoneDeletion&) = default;
};

// The zones created, changed or gone since a token.
struct DatabaseChanges {
  std::vector<std::string> modifiedZones;
  std::vector<ZoneDeletion> deletedZones;
  std::string token;
};

// One page of a zone's changes since a token.
struct ZoneChanges {
  std::vector<CloudRecord> modified;
  std::vector<CloudRecordID> deleted;
  // Records the zone holds that no one can read: a device that holds them
  // sends them again.
  std::vector<CloudRecordID> unreadable;
  // Records whose answer could not be read this time (cut short, too long,
  // not decoded): not read, to be asked for again (fetchRecordsAgain).
  std::vector<CloudRecordID> unread;
  std::string token;
  bool moreComing = false;
};

// The answer for one record of a save: the record as saved (with its new
// change tag), or why not.
using RecordSaveResult = std::variant<CloudRecord, CloudError>;

// The answer to a deletion of records: the ids deleted, in order, and why
// the rest were not, when some were not.
struct RecordDeletions {
  std::vector<CloudRecordID> deleted;
  std::optional<CloudError> stoppedBy;
};

// Calls may come from more than one thread (a fetch reads its next page
// while the last one is applied); a backend takes them one at a time.
class CloudBackend {
 public:
  virtual ~CloudBackend() = default;

  // The account the store belongs to; none when nobody is signed in.
  // Throws CloudError (passwordRefused) when the server refused the password.
  virtual std::optional<std::string> accountID() = 0;
  // Creates the zones that are missing; an existing zone is left as it is.
  virtual void saveZones(const std::vector<std::string>& zoneNames) = 0;
  // Deletes the zones and everything in them; a missing zone counts as deleted.
  virtual void deleteZones(const std::vector<std::string>& zoneNames) = 0;
  virtual DatabaseChanges fetchDatabaseChanges(const std::optional<std::string>& token) = 0;
  // One result per record, in order. A record with a change tag is saved only
  // while the server's copy still has that tag; one without only when the
  // server has none. When the connection is lost part way, the records not
  // saved get a transient error each.
  virtual std::vector<RecordSaveResult> saveRecords(const std::vector<CloudRecord>& records) = 0;
  // Deletes the records whatever their tag; a missing one counts as deleted.
  // Gives the ids deleted, in order, and the failure that stopped the rest
  // (fewer deleted without one: the connection was lost part way).
  virtual RecordDeletions deleteRecords(const std::vector<CloudRecordID>& ids) = 0;
  // Throws CloudError changeTokenExpired when the zone no longer holds what
  // the token was read up to (it was emptied): the zone is then reported
  // as reset by the next fetch of database changes.
  virtual ZoneChanges fetchZoneChanges(const std::string& zoneName,
                                       const std::optional<std::string>& token) = 0;
  // One entry per id, none for a record the zone does not hold.
  virtual std::vector<std::optional<CloudRecord>> fetchRecords(
      const std::vector<CloudRecordID>& ids) = 0;
  // Asks again for records whose answer could not be read before: those
  // read now come as modified, those gone as deleted, those still not read
  // as unread, or as unreadable once the server's copy is found damaged
  // for good; no token. By default through fetchRecords.
  virtual ZoneChanges fetchRecordsAgain(const std::vector<CloudRecordID>& ids);
};

}  // namespace coffer
