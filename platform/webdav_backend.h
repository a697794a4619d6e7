// The cloud backend on a WebDAV server (RFC 4918) that the user already has.
// Under the base address:
//
//   account.json                      {"id": UUID}: made by the first device
//   zones/<zone>/zone.json            {"generation": UUID}: made with the zone
//   zones/<zone>/records/<name>.json  one record in its stored form
//                                     (platform/cloud_record_codec.h)
//   zones/<zone>/log/<n>.json         {"names": [...]}: the records one save
//                                     or deletion touched, n = 1, 2, ...
//
// The HTTP client must take requests from several threads: a save or a
// fetch has a few records under way at once.
//
// A record's change tag is the server's entity tag. Saves are conditional
// PUTs: If-Match with the tag the record was made from, If-None-Match: * for
// a new one, so a stale tag is answered 412 and the server's copy comes back.
// A log entry's number is claimed with an exclusive WebDAV lock before it is
// written, so two devices never take the same number; a reader walks the log
// from its token and fetches each named record (one gone is a deletion). A
// log entry follows the records it names, so a reader never sees a name
// before its record; a record counts as saved only once an entry names it,
// so one stored without its entry is saved again, found there as it is, and
// logged then.
//
// A number missing below a written one (within kLogLookAhead) is a hole: its
// claimer has not written it. Readers pass over it at once, keep it in
// their token and look at it at every fetch until it is written, or fill it
// with an empty entry once the claim runs out. A claim some servers keep as
// an empty file for good links the log on for readers as an entry does; a
// writer counts it once it has outlived its claim (twice the claim time).
// Numbers
// further on are stray files: readers never reach them and writers do not
// number after them. A writer takes the first number after the last written
// entry whose claim it can take, and never one past the readers' reach:
// while every number there is claimed it fails, and tries again later.
//
// A zone whose generation changed was emptied and made again: it is reported
// as an encrypted-data reset of that zone. A changed account.json is another
// account.
//
// Every log entry carries a random "entry" id, and a reader's token keeps
// a mark of the last entry it read. An entry is never written twice, so a
// mark that no longer matches means the log was emptied (or rewritten)
// behind the devices' backs: the reader gives the zone a new generation,
// which makes every device send all it holds again and read the zone from
// its start.
//
// A record stored where a save collides (412) counts as sent only once a
// log entry names it too: it may be a copy an earlier try of this device
// stored and never logged. A stored record no one can read (cut short,
// too long) is reported apart, named in the log once, so the devices that
// hold it see it and send it again, and is overwritten by their save.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud_backend.h"
#include "platform/cloud_record_codec.h"
#include "platform/http_client.h"

namespace coffer {

class WebDavBackend final : public CloudBackend {
 public:
  // The most log entries and names one page of zone changes reads. A page
  // is applied in one write: larger pages write far fewer pages of the
  // ledger's indexes over a first download (150,000 records: 31.9 s in
  // pages of 3,000, 22.1 s in pages of 12,000, each apply then holding the
  // writer about 1.5 s).
  static constexpr std::size_t kLogEntriesPerPage = 100;
  static constexpr std::size_t kNamesPerPage = 12000;
  // How far past a missing log number a reader looks for a written one: a
  // number missing below one written was claimed by a device that did not
  // (or not yet) write it. Numbers further on are stray files.
  static constexpr std::uint64_t kLogLookAhead = 8;
  // The most missing numbers a reader keeps looking at again.
  static constexpr std::size_t kMostHoles = 64;
  // The most numbers past its position a reader looks at in one step.
  static constexpr std::uint64_t kMostLookedAt = 4 * kMostHoles;
  // The most records one save or fetch has under way at once.
  static constexpr std::size_t kRequestsAtOnce = 4;
  // The most log entries of its own saves a device remembers per zone.
  static constexpr std::size_t kMostOwnSaves = 100000;

  // `baseAddress` is the folder the store lives in (a trailing "/" is
  // added); `authorization`, when given, is sent as the Authorization field.
  WebDavBackend(std::shared_ptr<HttpClient> http, std::string baseAddress,
                std::shared_ptr<const SyncKey> key,
                std::optional<std::string> authorization = std::nullopt);

  std::optional<std::string> accountID() override;
  void saveZones(const std::vector<std::string>& zoneNames) override;
  void deleteZones(const std::vector<std::string>& zoneNames) override;
  DatabaseChanges fetchDatabaseChanges(const std::optional<std::string>& token) override;
  std::vector<RecordSaveResult> saveRecords(const std::vector<CloudRecord>& records) override;
  RecordDeletions deleteRecords(const std::vector<CloudRecordID>& ids) override;
  ZoneChanges fetchZoneChanges(const std::string& zoneName,
                               const std::optional<std::string>& token) override;
  std::vector<std::optional<CloudRecord>> fetchRecords(
      const std::vector<CloudRecordID>& ids) override;
  ZoneChanges fetchRecordsAgain(const std::vector<CloudRecordID>& ids) override;

  // The entity tag as sent in If-Match: a weak tag's "W/" taken off.
  static std::string strongTag(std::string_view entityTag);
  // The last path segments of the hrefs of a PROPFIND answer below `folder`
  // (its own href left out), percent-decoded; for tests and the fuzz target.
  static std::vector<std::string> childNames(std::string_view multistatus,
                                             std::string_view folderPath);
  // The same, of the children listed with a content length above zero:
  // written files, not claims of a name.
  static std::vector<std::string> writtenChildNames(std::string_view multistatus,
                                                    std::string_view folderPath);
  // The same, of the children listed with a content length of zero: the
  // empty files some servers (lighttpd) make for a claim, which readers see.
  static std::vector<std::string> emptyChildNames(std::string_view multistatus,
                                                  std::string_view folderPath);
  // The last number of the log whose entries are `numbers` (in any order):
  // where the numbers stop following each other within the look-ahead;
  // 0 for none.
  static std::uint64_t logEnd(std::vector<std::uint64_t> numbers);
  // How far a log reaches whose written entries are `written` and whose
  // numbers claimed and not written, as the listing shows them, are
  // `claims`: its last written entry, and its last number of either kind,
  // both where the numbers stop following each other within the look-ahead.
  struct LogExtent {
    std::uint64_t written = 0;
    std::uint64_t linked = 0;
  };
  static LogExtent logExtent(std::vector<std::uint64_t> written, std::vector<std::uint64_t> claims);
  // How long a claim on a log number holds on the server: one its claimer
  // never wrote is a hole until it runs out (by default a minute).
  void setClaimTime(std::chrono::seconds time) { claimTime_ = time; }
  // How long a stored copy must keep reading as unreadable, under one tag,
  // before it counts as damaged on the server rather than cut short on the
  // way (by default a minute): only a damaged copy is named for the
  // devices that hold it to send again, and only that one is overwritten.
  void setDamageTime(std::chrono::seconds time) { damageTime_ = time; }

 private:
  static std::vector<std::string> childNamesByLength(std::string_view multistatus,
                                                     std::string_view folderPath, bool written);
  // An answer longer than the client takes.
  struct OversizedAnswer {
    std::optional<std::string> entityTag;
  };
  // How far a reader has read a zone's log: every entry up to `read` but the
  // `holes`, numbers still claimed and unwritten when it passed them; and
  // the mark of the last entry it read, `markAt` (0 for none).
  struct LogPosition {
    std::uint64_t read = 0;
    std::set<std::uint64_t> holes;
    std::uint64_t markAt = 0;
    std::string mark;
    // None for a token of another generation or none at all.
    static std::optional<LogPosition> parse(const std::string& token,
                                            const std::string& generation);
    std::string text(const std::string& generation) const;
  };
  struct Answer {
    long status = 0;
    std::string body;
    std::optional<std::string> entityTag;
    std::optional<std::string> lockToken;
  };
  // Throws CloudError for a transport failure (networkFailure) and for the
  // answers every call treats alike (401/403, 507, 5xx), OversizedAnswer for
  // a body longer than the client takes.
  Answer request(const std::string& method, const std::string& path,
                 std::vector<std::pair<std::string, std::string>> headers = {},
                 std::optional<std::string> body = std::nullopt, bool oversizedApart = false);
  std::string recordPath(const CloudRecordID& id) const;
  std::optional<std::string> zoneGeneration(const std::string& zone);
  // The record stored at its path with its tag, or none when there is none;
  // throws OversizedAnswer for one longer than the client takes.
  std::optional<CloudRecord> readRecord(const CloudRecordID& id);
  // What is stored at a record's path.
  struct StoredCopy {
    enum class Kind { gone, found, unreadable };
    Kind kind = Kind::gone;
    std::optional<CloudRecord> record;
    // The entity tag of an unreadable copy (its strong form), when the server
    // gave one.
    std::optional<std::string> entityTag;
    // An unreadable copy read so under this tag for damageTime_ at least.
    bool damaged = false;
  };
  StoredCopy readStored(const CloudRecordID& id);
  // Notes an unreadable copy read at `path` with `tag`: whether it has read
  // so under that tag for damageTime_. A copy read well is forgotten.
  bool noteUnreadable(const std::string& path, const std::string& tag);
  void noteReadable(const std::string& path);
  // Reads the records `names` of the zone, as a fetch reports them; names
  // each copy found damaged in the log once.
  ZoneChanges readNamed(const std::string& zoneName, const std::optional<std::string>& generation,
                        const std::vector<std::string>& names);
  RecordSaveResult saveOne(const CloudRecord& record);
  // Writes entry `n` when that number is free: false when it is taken.
  bool writeLogEntry(const std::string& zone, std::uint64_t n, const std::string& body);
  // A new log entry's text naming `names`.
  static std::string logEntryBody(const std::vector<std::string>& names);
  // The mark a reader keeps of an entry's text.
  static std::string entryMark(std::string_view body);
  struct Appended {
    std::uint64_t number = 0;
    std::string mark;
  };
  // Appends a log entry naming `names` to the zone of `generation` (none
  // for a zone not there) and returns its number (0 for no names) and mark;
  // throws CloudError when it cannot.
  Appended appendLog(const std::string& zone, const std::optional<std::string>& generation,
                     const std::vector<std::string>& names);
  // Where the zone's log goes on, by a listing: the first number after its
  // last written entry, and the last number readers still reach.
  struct LogHead {
    std::uint64_t next = 1;
    std::uint64_t reach = 0;
  };
  LogHead listLogHead(const std::string& zone);
  // Remembers an entry this device wrote, which its reader need not read.
  void noteOwnEntry(const std::string& zone, const std::optional<std::string>& generation,
                    const Appended& entry);
  // Gives the zone of `generation` a new one, unless it has another already;
  // throws CloudError when it cannot.
  void startZoneOver(const std::string& zone, const std::string& generation);

  // Held by every call: one at a time, whatever thread it comes from.
  std::mutex calls_;
  std::shared_ptr<HttpClient> http_;
  std::string base_;
  std::string basePath_;
  std::shared_ptr<const SyncKey> key_;
  std::optional<std::string> authorization_;
  std::chrono::seconds claimTime_{60};
  // The next free log number of each zone, as far as this device knows,
  // with the zone's generation it was found in: a zone made again numbers
  // from its own log.
  struct NextLog {
    std::string generation;
    std::uint64_t number = 0;
  };
  std::map<std::string, NextLog> nextLog_;
  // The empty files of claims each zone's last listing showed past its
  // end, with when this device first saw each.
  std::map<std::string, std::map<std::uint64_t, std::chrono::steady_clock::time_point>>
      emptyClaims_;
  // The log entries this device wrote for its saves in each zone, not yet
  // passed by a fetch, with the zone's generation they were written in.
  struct OwnSaves {
    std::string generation;
    // Their numbers and marks.
    std::map<std::uint64_t, std::string> entries;
  };
  std::map<std::string, OwnSaves> ownSaves_;
  // The unreadable copies this device named in a log, by path and tag.
  std::set<std::pair<std::string, std::string>> namedUnreadable_;
  // The copies read as unreadable, by path: the tag and when first read so.
  struct UnreadableCopy {
    std::string tag;
    std::chrono::steady_clock::time_point since;
  };
  std::mutex unreadableMutex_;
  std::map<std::string, UnreadableCopy> unreadableCopies_;
  std::chrono::seconds damageTime_{60};
};

}  // namespace coffer
