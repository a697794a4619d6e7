#include "platform/webdav_backend.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <thread>

#include "core/support/json_support.h"
#include "core/support/uuid.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

using Json = nlohmann::json;

constexpr const char* kLogCategory = "sync";

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

std::string percentEncoded(std::string_view segment) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : segment) {
    if (isUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = digit(text[i + 1]), low = digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string logName(std::uint64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%012llu.json", static_cast<unsigned long long>(n));
  return text;
}

// A number written in 1 to 19 decimal digits and nothing else.
std::optional<std::uint64_t> decimalNumber(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// The number of a log entry's file name, none for any other name.
std::optional<std::uint64_t> logNumber(std::string_view name) {
  constexpr std::string_view kSuffix = ".json";
  if (!name.ends_with(kSuffix)) return std::nullopt;
  return decimalNumber(name.substr(0, name.size() - kSuffix.size()));
}

std::optional<std::string> textMember(const Json& j, const char* key) {
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string zonePath(const std::string& zone) { return "zones/" + percentEncoded(zone) + "/"; }

CloudError answerError(long status) {
  switch (status) {
    case 401:
    case 403:
      return CloudError(CloudErrorCode::notAuthenticated);
    case 409:
      return CloudError(CloudErrorCode::zoneNotFound);
    case 412:
      return CloudError(CloudErrorCode::serverRecordChanged);
    case 413:
    case 414:
      return CloudError(CloudErrorCode::invalidArguments);
    case 507:
      return CloudError(CloudErrorCode::quotaExceeded);
    default:
      return CloudError(status >= 500 ? CloudErrorCode::serviceUnavailable
                                      : CloudErrorCode::serverRejectedRequest);
  }
}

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

// Runs `one(i)` for i = 0, 1, ... count - 1, up to
// WebDavBackend::kRequestsAtOnce of them at once, each index taken in order.
// No further index is taken once `one` returns false or throws; the first
// exception is thrown again after every call under way has ended.
template <class One>
void eachAtOnce(std::size_t count, One one) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto work = [&] {
    while (!stop.load()) {
      const std::size_t i = next.fetch_add(1);
      if (i >= count) return;
      try {
        if (!one(i)) stop = true;
      } catch (...) {
        const std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
    }
  };
  {
    std::vector<std::jthread> others;
    const std::size_t threads = std::min(WebDavBackend::kRequestsAtOnce, count);
    for (std::size_t n = 1; n < threads; ++n) others.emplace_back(work);
    work();
  }
  if (failure) std::rethrow_exception(failure);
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

std::string WebDavBackend::strongTag(std::string_view entityTag) {
  if (entityTag.substr(0, 2) == "W/") entityTag.remove_prefix(2);
  return std::string(entityTag);
}

std::vector<std::string> WebDavBackend::childNames(std::string_view multistatus,
                                                   std::string_view folderPath) {
  static const std::regex href("<(?:[A-Za-z][A-Za-z0-9_.-]*:)?href>([^<]{0,2048})</",
                               std::regex::icase);
  std::vector<std::string> names;
  std::set<std::string> seen;
  const std::string text(multistatus);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), href);
       it != std::sregex_iterator() && names.size() < 100000; ++it) {
    std::string target = (*it)[1].str();
    if (const auto scheme = target.find("://"); scheme != std::string::npos) {
      const auto slash = target.find('/', scheme + 3);
      target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    auto decoded = percentDecoded(target);
    const auto folder = percentDecoded(folderPath);
    if (!decoded || !folder || decoded->compare(0, folder->size(), *folder) != 0) continue;
    std::string rest = decoded->substr(folder->size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.find('/') != std::string::npos) continue;
    if (seen.insert(rest).second) names.push_back(std::move(rest));
  }
  return names;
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
    throw CloudError(CloudErrorCode::networkFailure);
  }
  if (response.bodyTooLarge) {
    if (oversizedApart) throw OversizedAnswer{};
    throw CloudError(CloudErrorCode::serverRejectedRequest);
  }
  const long status = response.status;
  if (status == 401 || status == 403 || status == 507 || status >= 500) throw answerError(status);
  return {status, std::move(response.body), response.header("etag"), response.header("lock-token")};
}

std::string WebDavBackend::recordPath(const CloudRecordID& id) const {
  return zonePath(id.zoneName) + "records/" + percentEncoded(id.recordName) + ".json";
}

std::optional<std::string> WebDavBackend::accountID() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    Answer answer;
    try {
      answer = request("GET", "account.json");
    } catch (const CloudError& error) {
      if (error.code() == CloudErrorCode::notAuthenticated) return std::nullopt;
      throw;
    }
    if (answer.status == 200) {
      const auto id = textMember(Json::parse(answer.body, nullptr, false), "id");
      if (!id) throw CloudError(CloudErrorCode::serverRejectedRequest);
      return id;
    }
    if (answer.status != 404) throw answerError(answer.status);
    const Json made = {{"id", Uuid::random().uuidString()}};
    const Answer put = request("PUT", "account.json", {{"If-None-Match", "*"}}, made.dump());
    if (put.status != 201 && put.status != 204 && put.status != 412) throw answerError(put.status);
  }
  throw CloudError(CloudErrorCode::serverRejectedRequest);
}

void WebDavBackend::saveZones(const std::vector<std::string>& zoneNames) {
  const auto made = [](long status) { return status == 201 || status == 405; };
  for (const auto& zone : zoneNames) {
    if (!CloudRecordCodec::isStorableName(zone)) throw CloudError(CloudErrorCode::invalidArguments);
    if (zoneGeneration(zone)) continue;
    for (const std::string& folder : {std::string("zones/"), zonePath(zone),
                                      zonePath(zone) + "records/", zonePath(zone) + "log/"}) {
      const Answer answer = request("MKCOL", folder);
      if (!made(answer.status)) throw answerError(answer.status);
    }
    const Json marker = {{"generation", Uuid::random().uuidString()}};
    const Answer put =
        request("PUT", zonePath(zone) + "zone.json", {{"If-None-Match", "*"}}, marker.dump());
    if (put.status != 201 && put.status != 204 && put.status != 412) throw answerError(put.status);
  }
}

void WebDavBackend::deleteZones(const std::vector<std::string>& zoneNames) {
  for (const auto& zone : zoneNames) {
    if (!CloudRecordCodec::isStorableName(zone)) continue;
    const Answer answer = request("DELETE", zonePath(zone));
    if (answer.status != 200 && answer.status != 204 && answer.status != 404)
      throw answerError(answer.status);
    nextLog_.erase(zone);
  }
}

std::optional<std::string> WebDavBackend::zoneGeneration(const std::string& zone) {
  const Answer answer = request("GET", zonePath(zone) + "zone.json");
  if (answer.status == 404 || answer.status == 409) return std::nullopt;
  if (answer.status != 200) throw answerError(answer.status);
  return textMember(Json::parse(answer.body, nullptr, false), "generation");
}

DatabaseChanges WebDavBackend::fetchDatabaseChanges(const std::optional<std::string>& token) {
  std::map<std::string, std::string> known;
  if (token) {
    const Json j = Json::parse(*token, nullptr, false);
    if (j.is_object())
      for (const auto& [zone, generation] : j.items())
        if (generation.is_string()) known[zone] = generation.get<std::string>();
  }
  const Answer listing =
      request("PROPFIND", "zones/", {{"Depth", "1"}, {"Content-Type", "application/xml"}},
              R"(<?xml version="1.0"?><propfind xmlns="DAV:"><prop>)"
              R"(<resourcetype/></prop></propfind>)");
  std::vector<std::string> names;
  if (listing.status == 207)
    names = childNames(listing.body, basePath_ + "zones/");
  else if (listing.status != 404)
    throw answerError(listing.status);

  DatabaseChanges changes;
  std::map<std::string, std::string> now;
  for (const auto& zone : names) {
    if (!CloudRecordCodec::isStorableName(zone)) continue;
    const auto generation = zoneGeneration(zone);
    if (!generation) continue;  // still being made
    now[zone] = *generation;
    const auto before = known.find(zone);
    if (before != known.end() && before->second == *generation) continue;
    if (before != known.end())
      changes.deletedZones.push_back({zone, ZoneDeletionReason::encryptedDataReset});
    changes.modifiedZones.push_back(zone);
  }
  for (const auto& [zone, generation] : known)
    if (!now.count(zone)) changes.deletedZones.push_back({zone, ZoneDeletionReason::deleted});
  changes.token = Json(now).dump();
  return changes;
}

std::optional<CloudRecord> WebDavBackend::readRecord(const CloudRecordID& id) {
  const Answer answer = request("GET", recordPath(id), {}, std::nullopt, true);
  if (answer.status == 404 || answer.status == 409) return std::nullopt;
  if (answer.status != 200 || !answer.entityTag) throw answerError(answer.status);
  CloudRecord record = CloudRecordCodec::decode(answer.body, id, *key_);
  record.changeTag = strongTag(*answer.entityTag);
  return record;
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
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<std::pair<std::string, std::string>> condition;
    if (record.changeTag)
      condition.emplace_back("If-Match", *record.changeTag);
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
      } catch (const CloudError&) {
        return CloudError(CloudErrorCode::networkFailure);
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
    if (put.status == 409 || (put.status == 404 && !record.changeTag))
      return CloudError(CloudErrorCode::zoneNotFound);
    if (put.status != 412) return answerError(put.status);
    const Answer current = request("GET", path);
    if (current.status == 404) {
      if (!zoneGeneration(record.id.zoneName)) return CloudError(CloudErrorCode::zoneNotFound);
      return CloudError(CloudErrorCode::unknownItem);
    }
    if (current.status != 200 || !current.entityTag) return answerError(current.status);
    // A copy changed within the last second has only a weak tag, which
    // If-Match never meets: when it is the very copy asked for, wait the
    // second out and ask again.
    const bool weak = current.entityTag->rfind("W/", 0) == 0;
    if (attempt == 0 && weak && record.changeTag &&
        strongTag(*current.entityTag) == *record.changeTag) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      continue;
    }
    std::optional<CloudRecord> theirs;
    try {
      theirs = CloudRecordCodec::decode(current.body, record.id, *key_);
      theirs->changeTag = strongTag(*current.entityTag);
    } catch (const CloudRecordCodec::Failure&) {
      SystemLog::write(SystemLog::Level::error, kLogCategory, "server record unreadable");
      theirs.reset();
    }
    // The copy there is this one: an earlier try stored it and lost the
    // answer (or its log entry). It counts as saved, so its log entry is
    // written now.
    if (theirs && sameContent(*theirs, record)) return *theirs;
    return CloudError(CloudErrorCode::serverRecordChanged, theirs);
  }
  return CloudError(CloudErrorCode::serverRecordChanged);
}

std::uint64_t WebDavBackend::logHead(const std::string& zone,
                                     const std::optional<std::string>& generation) {
  if (auto it = nextLog_.find(zone); it != nextLog_.end()) {
    if (generation && it->second.generation == *generation) return it->second.number;
    nextLog_.erase(it);
  }
  const std::string folder = zonePath(zone) + "log/";
  const Answer listing =
      request("PROPFIND", folder, {{"Depth", "1"}, {"Content-Type", "application/xml"}},
              R"(<?xml version="1.0"?><propfind xmlns="DAV:"><prop>)"
              R"(<resourcetype/></prop></propfind>)");
  if (listing.status == 404 || listing.status == 409)
    throw CloudError(CloudErrorCode::zoneNotFound);
  if (listing.status != 207) throw answerError(listing.status);
  std::vector<std::uint64_t> numbers;
  for (const auto& name : childNames(listing.body, basePath_ + folder))
    if (const auto n = logNumber(name)) numbers.push_back(*n);
  return logEnd(std::move(numbers)) + 1;
}

std::uint64_t WebDavBackend::logEnd(std::vector<std::uint64_t> numbers) {
  std::sort(numbers.begin(), numbers.end());
  std::uint64_t last = 0;
  for (const std::uint64_t n : numbers) {
    if (n == 0 || n <= last) continue;
    // A number further on than readers look is no entry of this log: they
    // would never reach it, nor what comes after it.
    if (n - last > kLogLookAhead + 1) {
      SystemLog::write(SystemLog::Level::error, kLogCategory, "stray log entry ignored");
      break;
    }
    last = n;
  }
  return last;
}

bool WebDavBackend::writeLogEntry(const std::string& zone, std::uint64_t n,
                                  const std::string& body) {
  // An exclusive lock on the unmapped number claims it: If-None-Match
  // refuses a number already written, the lock one another device is
  // writing. A plain conditional PUT would not do: the server checks and
  // writes in two steps, so two devices could both take one number.
  static const std::string lockInfo =
      R"(<?xml version="1.0"?><D:lockinfo xmlns:D="DAV:"><D:lockscope><D:exclusive/>)"
      R"(</D:lockscope><D:locktype><D:write/></D:locktype></D:lockinfo>)";
  const std::string path = zonePath(zone) + "log/" + logName(n);
  const Answer locked = request(
      "LOCK", path,
      {{"If-None-Match", "*"}, {"Timeout", "Second-60"}, {"Content-Type", "application/xml"}},
      lockInfo);
  if (locked.status == 412 || locked.status == 423) return false;
  if (locked.status == 409) throw CloudError(CloudErrorCode::zoneNotFound);
  if ((locked.status != 200 && locked.status != 201) || !locked.lockToken)
    throw answerError(locked.status);
  const std::string token = *locked.lockToken;
  Answer put;
  try {
    // Under the lock only: the lock was taken while the number was free,
    // and some servers (lighttpd) make an empty file for it, which an
    // If-None-Match would take for a written entry.
    put = request("PUT", path, {{"If", "(" + token + ")"}}, body);
  } catch (const CloudError&) {
    try {
      request("UNLOCK", path, {{"Lock-Token", token}});
    } catch (const CloudError&) {
    }
    throw;
  }
  try {
    request("UNLOCK", path, {{"Lock-Token", token}});
  } catch (const CloudError&) {
    // The lock runs out by itself.
  }
  if (put.status == 201 || put.status == 204) return true;
  if (put.status == 412) return false;
  throw answerError(put.status);
}

std::uint64_t WebDavBackend::appendLog(const std::string& zone,
                                       const std::optional<std::string>& generation,
                                       const std::vector<std::string>& names) {
  if (names.empty()) return 0;
  const std::string body = Json{{"names", names}}.dump();
  std::uint64_t n = logHead(zone, generation);
  for (int tries = 0; tries < 10000; ++tries) {
    if (writeLogEntry(zone, n, body)) {
      if (generation)
        nextLog_[zone] = {*generation, n + 1};
      else
        nextLog_.erase(zone);
      return n;
    }
    // Taken: other devices wrote since this one last looked, maybe many
    // entries, which one listing finds at once.
    if (tries == 0 && nextLog_.erase(zone) > 0)
      n = std::max(n + 1, logHead(zone, generation));
    else
      ++n;
  }
  throw CloudError(CloudErrorCode::serviceUnavailable);
}

std::vector<RecordSaveResult> WebDavBackend::saveRecords(const std::vector<CloudRecord>& records) {
  // After a transient failure no further record is sent: those not sent
  // yet count as not saved.
  std::vector<RecordSaveResult> results(records.size(), CloudError(CloudErrorCode::networkFailure));
  eachAtOnce(records.size(), [&](std::size_t i) {
    try {
      results[i] = saveOne(records[i]);
    } catch (const CloudError& error) {
      results[i] = error;
      return !error.isTransient();
    }
    return true;
  });
  // One log entry per zone names what was saved there; saves whose entry
  // cannot be written count as not sent, and their next save finds them.
  std::map<std::string, std::vector<std::size_t>> savedByZone;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (std::holds_alternative<CloudRecord>(results[i]))
      savedByZone[records[i].id.zoneName].push_back(i);
  for (const auto& [zone, indices] : savedByZone) {
    std::vector<std::string> names;
    for (std::size_t i : indices) names.push_back(records[i].id.recordName);
    try {
      // The generation read before the entry is written: one made again
      // meanwhile never has this entry taken for one of its own.
      const auto generation = zoneGeneration(zone);
      const std::uint64_t n = appendLog(zone, generation, names);
      if (generation) {
        auto& own = ownSaves_[zone];
        if (own.generation != *generation) own = {*generation, {}};
        if (own.numbers.size() < kMostOwnSaves) own.numbers.insert(n);
      }
    } catch (const CloudError& error) {
      // Stored but not named in the log: no other device would see them.
      // They stay to be sent, and the next try finds each stored (saveOne)
      // and writes the entry.
      const bool keep = error.isTransient() || error.code() == CloudErrorCode::zoneNotFound ||
                        error.code() == CloudErrorCode::notAuthenticated;
      for (std::size_t i : indices)
        results[i] = keep ? error : CloudError(CloudErrorCode::serviceUnavailable);
    }
  }
  return results;
}

std::vector<CloudRecordID> WebDavBackend::deleteRecords(const std::vector<CloudRecordID>& ids) {
  std::vector<CloudRecordID> deleted;
  for (const auto& id : ids) {
    if (!CloudRecordCodec::isStorableName(id.zoneName) ||
        !CloudRecordCodec::isStorableName(id.recordName)) {
      deleted.push_back(id);  // nothing of that name can be stored
      continue;
    }
    try {
      const Answer answer = request("DELETE", recordPath(id));
      if (answer.status != 200 && answer.status != 204 && answer.status != 404 &&
          answer.status != 409)
        break;
    } catch (const CloudError&) {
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
      if (error.code() != CloudErrorCode::zoneNotFound) unlogged.insert(zone);
    }
  }
  std::erase_if(deleted, [&](const CloudRecordID& id) { return unlogged.count(id.zoneName) > 0; });
  return deleted;
}

ZoneChanges WebDavBackend::fetchZoneChanges(const std::string& zoneName,
                                            const std::optional<std::string>& token) {
  if (!CloudRecordCodec::isStorableName(zoneName)) throw CloudError(CloudErrorCode::zoneNotFound);
  const auto generation = zoneGeneration(zoneName);
  if (!generation) throw CloudError(CloudErrorCode::zoneNotFound);
  LogPosition position;
  if (token) {
    if (auto read = LogPosition::parse(*token, *generation)) position = std::move(*read);
  }
  const std::string logFolder = zonePath(zoneName) + "log/";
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
  // a lock, which is no entry yet either.
  const auto entryAt = [&](std::uint64_t n) {
    Answer entry = request("GET", logFolder + logName(n));
    if (entry.status == 200 && entry.body.empty()) entry.status = 404;
    return entry;
  };
  // A number claimed and not written: the empty entry it is filled with
  // once its claim has run out, or the entry its writer wrote meanwhile.
  const auto fillOrRead = [&](std::uint64_t n) -> std::optional<Answer> {
    writeLogEntry(zoneName, n, Json{{"names", Json::array()}}.dump());
    Answer entry = entryAt(n);
    if (entry.status == 200) return entry;
    if (entry.status != 404) throw answerError(entry.status);
    return std::nullopt;
  };

  // Numbers passed over earlier, while their writers still held them.
  for (auto it = position.holes.begin(); it != position.holes.end();) {
    Answer entry = entryAt(*it);
    if (entry.status == 404) {
      if (auto filled = fillOrRead(*it)) entry = std::move(*filled);
    } else if (entry.status != 200) {
      throw answerError(entry.status);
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
  std::set<std::uint64_t>* own = nullptr;
  if (token) {
    if (auto it = ownSaves_.find(zoneName);
        it != ownSaves_.end() && it->second.generation == *generation)
      own = &it->second.numbers;
  }
  bool more = true;
  for (std::size_t entries = 0; entries < kLogEntriesPerPage && names.size() < kNamesPerPage;
       ++entries) {
    if (own && own->erase(position.read + 1) > 0) {
      ++position.read;
      continue;
    }
    Answer entry = entryAt(position.read + 1);
    if (entry.status == 404) {
      // Missing below a written number: claimed by a device that has not
      // written it (yet, or ever). It is passed over now and looked at
      // again at every fetch until it is written or filled.
      std::optional<std::uint64_t> later;
      for (std::uint64_t ahead = 2; ahead <= kLogLookAhead + 1 && !later; ++ahead) {
        const Answer next = entryAt(position.read + ahead);
        if (next.status == 200)
          later = position.read + ahead;
        else if (next.status != 404)
          throw answerError(next.status);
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
          SystemLog::write(SystemLog::Level::error, kLogCategory, "log gap passed over");
      }
      position.read = *later - 1;
      continue;
    }
    if (entry.status != 200) throw answerError(entry.status);
    take(entry);
    ++position.read;
  }
  // Each record read alone; a record refused on its own is left out, and
  // what else the log names still comes.
  enum class Read { unreadable, gone, found };
  std::vector<std::pair<Read, std::optional<CloudRecord>>> reads(names.size());
  eachAtOnce(names.size(), [&](std::size_t i) {
    try {
      auto record = readRecord({zoneName, names[i]});
      reads[i] = {record ? Read::found : Read::gone, std::move(record)};
    } catch (const CloudRecordCodec::Failure&) {
      SystemLog::write(SystemLog::Level::error, kLogCategory, "fetched record unreadable");
    } catch (const OversizedAnswer&) {
      SystemLog::write(SystemLog::Level::error, kLogCategory, "fetched record too large");
    }
    return true;
  });
  ZoneChanges changes;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (reads[i].first == Read::found)
      changes.modified.push_back(std::move(*reads[i].second));
    else if (reads[i].first == Read::gone)
      changes.deleted.push_back({zoneName, names[i]});
  }
  if (own) own->erase(own->begin(), own->upper_bound(position.read));
  changes.token = position.text(*generation);
  changes.moreComing = more;
  return changes;
}

std::optional<WebDavBackend::LogPosition> WebDavBackend::LogPosition::parse(
    const std::string& token, const std::string& generation) {
  // "<generation>:<read>" then, when numbers were passed over,
  // ":<n>,<n>,...".
  if (token.compare(0, generation.size(), generation) != 0 || token.size() <= generation.size() ||
      token[generation.size()] != ':')
    return std::nullopt;
  LogPosition position;
  const std::string rest = token.substr(generation.size() + 1);
  const auto colon = rest.find(':');
  const auto read = decimalNumber(rest.substr(0, colon));
  if (!read) return std::nullopt;
  position.read = *read;
  if (colon != std::string::npos) {
    std::string list = rest.substr(colon + 1);
    std::size_t from = 0;
    while (from <= list.size() && position.holes.size() < kMostHoles) {
      const auto comma = list.find(',', from);
      const auto hole =
          decimalNumber(list.substr(from, comma == std::string::npos ? comma : comma - from));
      if (hole && *hole > 0 && *hole <= position.read) position.holes.insert(*hole);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  return position;
}

std::string WebDavBackend::LogPosition::text(const std::string& generation) const {
  std::string out = generation + ":" + std::to_string(read);
  char separator = ':';
  for (const std::uint64_t hole : holes) {
    out += separator;
    out += std::to_string(hole);
    separator = ',';
  }
  return out;
}

std::vector<std::optional<CloudRecord>> WebDavBackend::fetchRecords(
    const std::vector<CloudRecordID>& ids) {
  std::vector<std::optional<CloudRecord>> out(ids.size());
  eachAtOnce(ids.size(), [&](std::size_t i) {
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
