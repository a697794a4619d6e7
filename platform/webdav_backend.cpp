#include "platform/webdav_backend.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "core/support/json_support.h"
#include "platform/system_log.h"
#include "platform/webdav_support.h"

namespace coffer {

namespace {

// The bytes of the asset `name` of `record`, read from its file when it has
// one; none when it cannot be read.
std::optional<std::vector<std::uint8_t>> assetBytes(const CloudRecord& record,
                                                    const std::string& name) {
  if (auto it = record.assets.find(name); it != record.assets.end()) return it->second;
  auto file = record.assetFiles.find(name);
  if (file == record.assetFiles.end()) return std::nullopt;
  std::ifstream in(file->second, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Whether the server's copy `theirs` holds what `mine` would store.
bool sameContent(const CloudRecord& theirs, const CloudRecord& mine) {
  if (theirs.recordType != mine.recordType || theirs.encryptedValues != mine.encryptedValues)
    return false;
  std::set<std::string> names;
  for (const auto& [name, bytes] : mine.assets) names.insert(name);
  for (const auto& [name, path] : mine.assetFiles) names.insert(name);
  if (names.size() != theirs.assets.size()) return false;
  for (const auto& name : names) {
    auto it = theirs.assets.find(name);
    if (it == theirs.assets.end() || assetBytes(mine, name) != it->second) return false;
  }
  return true;
}

}  // namespace

WebDavBackend::WebDavBackend(std::shared_ptr<HttpClient> http, std::string baseAddress,
                             std::shared_ptr<const SyncKey> key,
                             std::optional<std::string> authorization)
    : http_(std::move(http)),
      base_(std::move(baseAddress)),
      key_(std::move(key)),
      authorization_(std::move(authorization)) {
  if (base_.empty() || base_.back() != '/') base_ += '/';
  // The path part of the address, for matching the hrefs of listings.
  const auto scheme = base_.find("://");
  const auto slash = base_.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  basePath_ = slash == std::string::npos ? "/" : base_.substr(slash);
}

WebDavBackend::Answer WebDavBackend::request(
    const std::string& method, const std::string& path,
    std::vector<std::pair<std::string, std::string>> headers, std::optional<std::string> body,
    bool oversizedApart) {
  HttpRequest request;
  request.method = method;
  request.address = base_ + path;
  if (authorization_) headers.emplace_back("Authorization", *authorization_);
  const bool typed = std::any_of(headers.begin(), headers.end(),
                                 [](const auto& field) { return field.first == "Content-Type"; });
  if (body && !typed) headers.emplace_back("Content-Type", "application/json");
  request.headers = std::move(headers);
  request.body = std::move(body);
  HttpResponse response;
  try {
    response = http_->send(request);
  } catch (const HttpError& error) {
    if (error.is<HttpError::InvalidAddress>()) throw CloudError(CloudErrorCode::invalidArguments);
    const auto* transport = error.get<HttpError::Transport>();
    throw CloudError(transport && transport->reachedServer ? CloudErrorCode::serviceUnavailable
                                                           : CloudErrorCode::networkFailure);
  }
  if (response.bodyTooLarge) {
    if (oversizedApart) throw OversizedAnswer{response.header("etag")};
    throw CloudError(CloudErrorCode::serverRejectedRequest);
  }
  const long status = response.status;
  if (status == 401 || status == 403 || status == 507 || status >= 500)
    throw webdav::answerError(status);
  return {status, std::move(response.body), response.header("etag"), response.header("lock-token")};
}

std::string WebDavBackend::recordPath(const CloudRecordID& id) const {
  return webdav::zonePath(id.zoneName) + "records/" + webdav::percentEncoded(id.recordName) +
         ".json";
}

std::optional<CloudRecord> WebDavBackend::readRecord(const CloudRecordID& id) {
  const Answer answer = request("GET", recordPath(id), {}, std::nullopt, true);
  if (answer.status == 404 || answer.status == 409) return std::nullopt;
  if (answer.status != 200 || !answer.entityTag) throw webdav::answerError(answer.status);
  CloudRecord record = CloudRecordCodec::decode(answer.body, id, *key_);
  record.changeTag = strongTag(*answer.entityTag);
  return record;
}

WebDavBackend::StoredCopy WebDavBackend::readStored(const CloudRecordID& id) {
  using Kind = StoredCopy::Kind;
  Answer answer;
  try {
    answer = request("GET", recordPath(id), {}, std::nullopt, true);
  } catch (const OversizedAnswer& oversized) {
    SystemLog::write(SystemLog::Level::error, webdav::kLogCategory, "stored record too large");
    std::optional<std::string> tag;
    if (oversized.entityTag) tag = strongTag(*oversized.entityTag);
    const bool damaged = noteUnreadable(recordPath(id), tag.value_or(""));
    return {Kind::unreadable, std::nullopt, tag, damaged};
  }
  if (answer.status == 404 || answer.status == 409) return {};
  // Part of the copy, which no request asked for: not read this time.
  if (answer.status == 206) return {Kind::unreadable, std::nullopt, std::nullopt, false};
  if (answer.status != 200 || !answer.entityTag) throw webdav::answerError(answer.status);
  try {
    CloudRecord record = CloudRecordCodec::decode(answer.body, id, *key_);
    record.changeTag = strongTag(*answer.entityTag);
    noteReadable(recordPath(id));
    return {Kind::found, std::move(record), std::nullopt};
  } catch (const CloudRecordCodec::Failure&) {
    SystemLog::write(SystemLog::Level::error, webdav::kLogCategory, "stored record unreadable");
    const std::string tag = strongTag(*answer.entityTag);
    return {Kind::unreadable, std::nullopt, tag, noteUnreadable(recordPath(id), tag)};
  }
}

bool WebDavBackend::noteUnreadable(const std::string& path, const std::string& tag) {
  const std::lock_guard lock(unreadableMutex_);
  const auto now = std::chrono::steady_clock::now();
  auto [it, added] = unreadableCopies_.try_emplace(path, UnreadableCopy{tag, now});
  if (!added && it->second.tag != tag) it->second = {tag, now};
  return now - it->second.since >= damageTime_;
}

void WebDavBackend::noteReadable(const std::string& path) {
  const std::lock_guard lock(unreadableMutex_);
  unreadableCopies_.erase(path);
}

RecordSaveResult WebDavBackend::saveOne(const CloudRecord& record) {
  std::string body;
  try {
    body = CloudRecordCodec::encode(record, *key_);
  } catch (const CloudRecordCodec::Failure&) {
    return CloudError(CloudErrorCode::invalidArguments);
  } catch (const EncodingError&) {
    return CloudError(CloudErrorCode::invalidArguments);
  }
  const std::string path = recordPath(record.id);
  // The tag the copy there must still have; none for a record new there.
  std::optional<std::string> expected = record.changeTag;
  bool waited = false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<std::pair<std::string, std::string>> condition;
    if (expected)
      condition.emplace_back("If-Match", *expected);
    else
      condition.emplace_back("If-None-Match", "*");
    const Answer put = request("PUT", path, condition, body);
    if (put.status == 201 || put.status == 204 || put.status == 200) {
      // A tag in the answer is the tag of the copy just stored.
      if (put.entityTag) {
        CloudRecord saved = record;
        saved.changeTag = strongTag(*put.entityTag);
        return saved;
      }
      // Without one it is read back with the body, which tells
      // whether the copy there is still this one. The copy is stored by
      // now, so a read-back that fails leaves the save to be tried again:
      // that try finds this very copy (below) and counts it as saved.
      Answer back;
      try {
        back = request("GET", path);
      } catch (const CloudError& error) {
        // Transient either way; a server that failed says so.
        return error.code() == CloudErrorCode::serviceUnavailable
                   ? error
                   : CloudError(CloudErrorCode::networkFailure);
      }
      if (back.status == 200 && back.entityTag && back.body == body) {
        CloudRecord saved = record;
        saved.changeTag = strongTag(*back.entityTag);
        return saved;
      }
      std::optional<CloudRecord> theirs;
      try {
        theirs = readRecord(record.id);
      } catch (const CloudRecordCodec::Failure&) {
      } catch (const OversizedAnswer&) {
      }
      return CloudError(CloudErrorCode::serverRecordChanged, theirs);
    }
    if (put.status == 409 || (put.status == 404 && !expected))
      return CloudError(CloudErrorCode::zoneNotFound);
    if (put.status != 412) return webdav::answerError(put.status);
    const StoredCopy current = readStored(record.id);
    if (current.kind == StoredCopy::Kind::gone) {
      if (!zoneGeneration(record.id.zoneName)) return CloudError(CloudErrorCode::zoneNotFound);
      return CloudError(CloudErrorCode::unknownItem);
    }
    const std::optional<std::string>& tag =
        current.kind == StoredCopy::Kind::found ? current.record->changeTag : current.entityTag;
    if (!tag) return CloudError(CloudErrorCode::serviceUnavailable);
    // A copy changed within the last second has only a weak tag, which
    // If-Match never meets: when it is the very copy asked for, wait the
    // second out and ask again.
    if (!waited && expected && *tag == *expected) {
      waited = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      continue;
    }
    // A copy no one can read holds nothing to keep: this one takes its
    // place. One that could not be read this time may be a newer copy cut
    // short on the way: the save waits for a later pass.
    if (current.kind == StoredCopy::Kind::unreadable && !current.damaged)
      return CloudError(CloudErrorCode::serviceUnavailable);
    if (current.kind == StoredCopy::Kind::unreadable) {
      SystemLog::write(SystemLog::Level::error, webdav::kLogCategory, "unreadable record replaced");
      expected = *tag;
      continue;
    }
    // The copy there is this one: an earlier try stored it and lost the
    // answer (or its log entry). It counts as saved, so its log entry is
    // written now.
    if (sameContent(*current.record, record)) return *current.record;
    return CloudError(CloudErrorCode::serverRecordChanged, current.record);
  }
  return CloudError(CloudErrorCode::serverRecordChanged);
}

std::vector<RecordSaveResult> WebDavBackend::saveRecords(const std::vector<CloudRecord>& records) {
  const std::lock_guard one(calls_);
  // After a transient failure no further record is sent: those not sent
  // yet count as not saved, for the first such failure's reason.
  std::vector<RecordSaveResult> results(records.size(), CloudError(CloudErrorCode::networkFailure));
  std::vector<char> tried(records.size(), 0);
  std::mutex firstMutex;
  std::optional<CloudError> firstTransient;
  webdav::eachAtOnce(records.size(), [&](std::size_t i) {
    tried[i] = 1;
    try {
      results[i] = saveOne(records[i]);
    } catch (const CloudError& error) {
      results[i] = error;
      if (!error.isTransient()) return true;
      const std::lock_guard lock(firstMutex);
      if (!firstTransient) firstTransient = error;
      return false;
    }
    return true;
  });
  if (firstTransient)
    for (std::size_t i = 0; i < records.size(); ++i)
      if (!tried[i]) results[i] = *firstTransient;
  // One log entry per zone names what was saved there, and the copies
  // found where a save collided, which may be ones an earlier try stored
  // and never logged (a file sealed again never equals its first copy).
  // Saves whose entry cannot be written count as not sent, and their next
  // save finds them.
  std::map<std::string, std::vector<std::size_t>> namedByZone;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto* error = std::get_if<CloudError>(&results[i]);
    if (!error || (error->code() == CloudErrorCode::serverRecordChanged && error->serverRecord()))
      namedByZone[records[i].id.zoneName].push_back(i);
  }
  for (const auto& [zone, indices] : namedByZone) {
    std::vector<std::string> names;
    for (std::size_t i : indices) names.push_back(records[i].id.recordName);
    try {
      // The generation read before the entry is written: one made again
      // meanwhile never has this entry taken for one of its own.
      const auto generation = zoneGeneration(zone);
      noteOwnEntry(zone, generation, appendLog(zone, generation, names));
    } catch (const CloudError& error) {
      // Stored but not named in the log: no other device would see them.
      // They stay to be sent, and the next try finds each stored (saveOne)
      // and writes the entry.
      const bool keep = error.isTransient() || error.code() == CloudErrorCode::zoneNotFound ||
                        error.code() == CloudErrorCode::notAuthenticated ||
                        error.code() == CloudErrorCode::passwordRefused ||
                        error.code() == CloudErrorCode::quotaExceeded;
      for (std::size_t i : indices)
        results[i] = keep ? error : CloudError(CloudErrorCode::serviceUnavailable);
    }
  }
  return results;
}

RecordDeletions WebDavBackend::deleteRecords(const std::vector<CloudRecordID>& ids) {
  const std::lock_guard one(calls_);
  RecordDeletions out;
  std::vector<CloudRecordID>& deleted = out.deleted;
  for (const auto& id : ids) {
    if (!CloudRecordCodec::isStorableName(id.zoneName) ||
        !CloudRecordCodec::isStorableName(id.recordName)) {
      deleted.push_back(id);  // nothing of that name can be stored
      continue;
    }
    try {
      const Answer answer = request("DELETE", recordPath(id));
      if (answer.status != 200 && answer.status != 204 && answer.status != 404 &&
          answer.status != 409) {
        out.stoppedBy = webdav::answerError(answer.status);
        break;
      }
    } catch (const CloudError& error) {
      out.stoppedBy = error;
      break;
    }
    deleted.push_back(id);
  }
  std::map<std::string, std::vector<std::string>> byZone;
  for (const auto& id : deleted) byZone[id.zoneName].push_back(id.recordName);
  std::set<std::string> unlogged;
  for (const auto& [zone, names] : byZone) {
    try {
      appendLog(zone, zoneGeneration(zone), names);
    } catch (const CloudError& error) {
      if (error.code() == CloudErrorCode::zoneNotFound) continue;
      // Deleted but not logged: no other device would see it. It stays to
      // be deleted again, and says why it is not gone.
      unlogged.insert(zone);
      if (!out.stoppedBy) out.stoppedBy = error;
    }
  }
  std::erase_if(deleted, [&](const CloudRecordID& id) { return unlogged.count(id.zoneName) > 0; });
  return out;
}

std::vector<std::optional<CloudRecord>> WebDavBackend::fetchRecords(
    const std::vector<CloudRecordID>& ids) {
  const std::lock_guard one(calls_);
  std::vector<std::optional<CloudRecord>> out(ids.size());
  webdav::eachAtOnce(ids.size(), [&](std::size_t i) {
    const CloudRecordID& id = ids[i];
    if (!CloudRecordCodec::isStorableName(id.zoneName) ||
        !CloudRecordCodec::isStorableName(id.recordName))
      return true;
    try {
      out[i] = readRecord(id);
    } catch (const CloudRecordCodec::Failure&) {
    } catch (const OversizedAnswer&) {
      throw CloudError(CloudErrorCode::serverRejectedRequest);
    }
    return true;
  });
  return out;
}

}  // namespace coffer
