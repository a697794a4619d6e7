#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/system_log.h"
#include "platform/webdav_backend.h"
#include "platform/webdav_support.h"

namespace coffer {

namespace {

using Json = nlohmann::json;

}  // namespace

ZoneChanges WebDavBackend::readNamed(const std::string& zoneName,
                                     const std::optional<std::string>& generation,
                                     const std::vector<std::string>& names) {
  // Each record read alone; a record no one can read is reported apart, and
  // what else the log names still comes.
  std::vector<StoredCopy> reads(names.size());
  // A page holds many records: one that fails to come is asked for once
  // more before the whole page counts as failed.
  webdav::eachAtOnce(names.size(), [&](std::size_t i) {
    try {
      reads[i] = readStored({zoneName, names[i]});
    } catch (const CloudError& error) {
      if (!error.isTransient()) throw;
      reads[i] = readStored({zoneName, names[i]});
    }
    return true;
  });
  ZoneChanges changes;
  std::vector<std::string> unreadable;
  for (std::size_t i = 0; i < names.size(); ++i) {
    switch (reads[i].kind) {
      case StoredCopy::Kind::found:
        changes.modified.push_back(std::move(*reads[i].record));
        break;
      case StoredCopy::Kind::gone:
        changes.deleted.push_back({zoneName, names[i]});
        break;
      case StoredCopy::Kind::unreadable:
        // An answer cut short on the way reads as one damaged on the
        // server: only one that stays so is taken for damaged.
        if (!reads[i].damaged) {
          changes.unread.push_back({zoneName, names[i]});
          break;
        }
        changes.unreadable.push_back({zoneName, names[i]});
        if (namedUnreadable_.count(
                {recordPath({zoneName, names[i]}), reads[i].entityTag.value_or("")}) == 0)
          unreadable.push_back(names[i]);
        break;
    }
  }
  // The devices that hold an unreadable record read it again from a new
  // entry, and send it again; each copy is named once.
  if (!unreadable.empty()) {
    try {
      noteOwnEntry(zoneName, generation, appendLog(zoneName, generation, unreadable));
      for (std::size_t i = 0; i < names.size(); ++i)
        if (reads[i].kind == StoredCopy::Kind::unreadable && reads[i].damaged)
          namedUnreadable_.insert(
              {recordPath({zoneName, names[i]}), reads[i].entityTag.value_or("")});
    } catch (const CloudError& error) {
      if (error.isTransient()) throw;
      SystemLog::write(SystemLog::Level::error, webdav::kLogCategory,
                       "unreadable record not named");
    }
  }
  return changes;
}

ZoneChanges WebDavBackend::fetchRecordsAgain(const std::vector<CloudRecordID>& ids) {
  const std::lock_guard one(calls_);
  std::map<std::string, std::vector<std::string>> byZone;
  for (const auto& id : ids) {
    if (CloudRecordCodec::isStorableName(id.zoneName) &&
        CloudRecordCodec::isStorableName(id.recordName))
      byZone[id.zoneName].push_back(id.recordName);
  }
  ZoneChanges changes;
  for (const auto& [zone, names] : byZone) {
    const auto generation = zoneGeneration(zone);
    // A zone gone holds none of them; its deletion tells the rest.
    if (!generation) continue;
    ZoneChanges read = readNamed(zone, generation, names);
    for (auto* list : {&read.modified}) {
      changes.modified.insert(changes.modified.end(), std::make_move_iterator(list->begin()),
                              std::make_move_iterator(list->end()));
    }
    for (auto [from, to] : {std::pair{&read.deleted, &changes.deleted},
                            std::pair{&read.unreadable, &changes.unreadable},
                            std::pair{&read.unread, &changes.unread}})
      to->insert(to->end(), from->begin(), from->end());
  }
  return changes;
}

ZoneChanges WebDavBackend::fetchZoneChanges(const std::string& zoneName,
                                            const std::optional<std::string>& token) {
  const std::lock_guard one(calls_);
  if (!CloudRecordCodec::isStorableName(zoneName)) throw CloudError(CloudErrorCode::zoneNotFound);
  const auto generation = zoneGeneration(zoneName);
  if (!generation) throw CloudError(CloudErrorCode::zoneNotFound);
  LogPosition position;
  if (token) {
    if (auto read = LogPosition::parse(*token, *generation)) position = std::move(*read);
  }
  const std::string logFolder = webdav::zonePath(zoneName) + "log/";
  // The last entry read must still be there as it was read; it is gone or
  // another when the zone was emptied since, and then nothing read before
  // counts: the zone starts over.
  if (position.markAt > 0) {
    const Answer marked = request("GET", logFolder + webdav::logName(position.markAt));
    if (marked.status == 200 || marked.status == 404 || marked.status == 409) {
      if (marked.status != 200 || entryMark(marked.body) != position.mark) {
        SystemLog::write(SystemLog::Level::error, webdav::kLogCategory, "zone log emptied");
        startZoneOver(zoneName, *generation);
        throw CloudError(CloudErrorCode::changeTokenExpired);
      }
    } else {
      throw webdav::answerError(marked.status);
    }
  }
  std::vector<std::string> names;
  std::set<std::string> seen;
  const auto take = [&](const Answer& entry) {
    const Json j = Json::parse(entry.body, nullptr, false);
    if (!j.is_object() || !j.contains("names") || !j["names"].is_array()) return;
    for (const auto& name : j["names"]) {
      if (!name.is_string()) continue;
      const std::string text = name.get<std::string>();
      if (CloudRecordCodec::isStorableName(text) && seen.insert(text).second) names.push_back(text);
    }
  };
  // A claimed number reads as missing; some servers make an empty file for
  // a lock, which is no entry yet either, but shows the claim.
  const auto entryAt = [&](std::uint64_t n, bool* claimed = nullptr) {
    Answer entry = request("GET", logFolder + webdav::logName(n));
    if (entry.status == 200 && entry.body.empty()) {
      entry.status = 404;
      if (claimed != nullptr) *claimed = true;
    }
    return entry;
  };
  // A number claimed and not written: the empty entry it is filled with
  // once its claim has run out, or the entry its writer wrote meanwhile.
  const auto fillOrRead = [&](std::uint64_t n) -> std::optional<Answer> {
    writeLogEntry(zoneName, n, logEntryBody({}));
    Answer entry = entryAt(n);
    if (entry.status == 200) return entry;
    if (entry.status != 404) throw webdav::answerError(entry.status);
    return std::nullopt;
  };

  // Numbers passed over earlier, while their writers still held them.
  for (auto it = position.holes.begin(); it != position.holes.end();) {
    Answer entry = entryAt(*it);
    if (entry.status == 404) {
      if (auto filled = fillOrRead(*it)) entry = std::move(*filled);
    } else if (entry.status != 200) {
      throw webdav::answerError(entry.status);
    }
    if (entry.status != 200) {
      ++it;
      continue;
    }
    take(entry);
    it = position.holes.erase(it);
  }

  // Entries this device wrote for its own saves since the token need no
  // reading: a later change of what they name comes in a later entry. Read
  // from no token, everything comes.
  std::map<std::uint64_t, std::string>* own = nullptr;
  if (token) {
    if (auto it = ownSaves_.find(zoneName);
        it != ownSaves_.end() && it->second.generation == *generation)
      own = &it->second.entries;
  }
  bool more = true;
  for (std::size_t entries = 0; entries < kLogEntriesPerPage && names.size() < kNamesPerPage;
       ++entries) {
    if (own) {
      if (auto mine = own->find(position.read + 1); mine != own->end()) {
        ++position.read;
        position.markAt = position.read;
        position.mark = std::move(mine->second);
        own->erase(mine);
        continue;
      }
    }
    bool claimed = false;
    Answer entry = entryAt(position.read + 1, &claimed);
    if (entry.status == 404) {
      // Missing below a written number: claimed by a device that has not
      // written it (yet, or ever). It is passed over now and looked at
      // again at every fetch until it is written or filled. Up to
      // kLogLookAhead + 1 missing numbers in a row are looked past; a claim
      // the server shows links the log on, as writers count it too.
      std::optional<std::uint64_t> later;
      std::uint64_t missing = claimed ? 0 : 1;
      for (std::uint64_t n = position.read + 2;
           !later && missing <= kLogLookAhead && n <= position.read + kMostLookedAt; ++n) {
        bool shown = false;
        const Answer next = entryAt(n, &shown);
        if (next.status == 200)
          later = n;
        else if (next.status != 404)
          throw webdav::answerError(next.status);
        else
          missing = shown ? 0 : missing + 1;
      }
      if (!later) {
        more = false;
        break;
      }
      for (std::uint64_t n = position.read + 1; n < *later; ++n) {
        if (auto filled = fillOrRead(n))
          take(*filled);
        else if (position.holes.size() < kMostHoles)
          position.holes.insert(n);
        else
          SystemLog::write(SystemLog::Level::error, webdav::kLogCategory, "log gap passed over");
      }
      position.read = *later - 1;
      continue;
    }
    if (entry.status != 200) throw webdav::answerError(entry.status);
    take(entry);
    ++position.read;
    position.markAt = position.read;
    position.mark = entryMark(entry.body);
  }
  ZoneChanges changes = readNamed(zoneName, generation, names);
  if (own) own->erase(own->begin(), own->upper_bound(position.read));
  changes.token = position.text(*generation);
  changes.moreComing = more;
  return changes;
}

}  // namespace coffer
