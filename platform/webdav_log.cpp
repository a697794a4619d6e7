#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/support/uuid.h"
#include "platform/system_log.h"
#include "platform/webdav_backend.h"
#include "platform/webdav_support.h"

namespace coffer {

namespace {

using Json = nlohmann::json;

}  // namespace

WebDavBackend::LogHead WebDavBackend::listLogHead(const std::string& zone) {
  const std::string folder = webdav::zonePath(zone) + "log/";
  // Only written entries count as entries: a claim not written (listed
  // without a length, or empty) stays a number readers pass over. A claim
  // the listing shows still links the log on, as readers see it too.
  const Answer listing =
      request("PROPFIND", folder, {{"Depth", "1"}, {"Content-Type", "application/xml"}},
              R"(<?xml version="1.0"?><propfind xmlns="DAV:"><prop>)"
              R"(<getcontentlength/></prop></propfind>)");
  if (listing.status == 404 || listing.status == 409)
    throw CloudError(CloudErrorCode::zoneNotFound);
  if (listing.status != 207) throw webdav::answerError(listing.status);
  const auto numbersOf = [](const std::vector<std::string>& names) {
    std::vector<std::uint64_t> numbers;
    for (const auto& name : names)
      if (const auto n = webdav::logNumber(name)) numbers.push_back(*n);
    return numbers;
  };
  std::vector<std::string> written = writtenChildNames(listing.body, basePath_ + folder);
  const std::vector<std::string> empty = emptyChildNames(listing.body, basePath_ + folder);
  // A server that lists no lengths at all: each name is read, in order,
  // as far as the log goes on. (A claim some servers list without a length
  // is no entry.)
  if (written.empty() && empty.empty()) {
    std::vector<std::uint64_t> names = numbersOf(childNames(listing.body, basePath_ + folder));
    std::sort(names.begin(), names.end());
    std::uint64_t last = 0;
    for (const std::uint64_t n : names) {
      if (n == 0) continue;
      if (n - last > kLogLookAhead + 1) break;
      const Answer there = request("GET", folder + webdav::logName(n));
      if (there.status == 200 && !there.body.empty()) {
        written.push_back(webdav::logName(n));
        last = n;
      }
    }
  }
  // Written after the entries every reader reaches, whatever build it
  // runs, and never past where a reader stepping over claims still looks.
  const std::vector<std::uint64_t> entries = numbersOf(written);
  const std::uint64_t end = logExtent(entries, {}).written;
  // Claims listed empty past the end link the log on only where readers
  // will always see them: an empty file that outlived its claim. Some
  // servers (Apache) show a claim as an empty file only while it holds,
  // and it is missing once it runs out; others (lighttpd) keep the file.
  std::vector<std::uint64_t> listed = numbersOf(empty);
  std::sort(listed.begin(), listed.end());
  const auto now = std::chrono::steady_clock::now();
  std::map<std::uint64_t, std::chrono::steady_clock::time_point> seen;
  std::vector<std::uint64_t> claims;
  for (const std::uint64_t n : listed) {
    if (n <= end) continue;
    if (n > end + kMostLookedAt) break;
    const Answer there = request("GET", folder + webdav::logName(n));
    if (there.status != 200 || !there.body.empty()) continue;
    const auto& before = emptyClaims_[zone];
    const auto it = before.find(n);
    const auto since = it == before.end() ? now : it->second;
    seen.emplace(n, since);
    if (now - since >= 2 * claimTime_) claims.push_back(n);
  }
  emptyClaims_[zone] = std::move(seen);
  return {end + 1, logExtent(entries, claims).linked + kLogLookAhead + 1};
}

std::uint64_t WebDavBackend::logEnd(std::vector<std::uint64_t> numbers) {
  return logExtent(std::move(numbers), {}).written;
}

WebDavBackend::LogExtent WebDavBackend::logExtent(std::vector<std::uint64_t> written,
                                                  std::vector<std::uint64_t> claims) {
  std::sort(written.begin(), written.end());
  std::sort(claims.begin(), claims.end());
  LogExtent extent;
  auto w = written.begin();
  auto c = claims.begin();
  while (w != written.end() || c != claims.end()) {
    const bool isWritten = c == claims.end() || (w != written.end() && *w <= *c);
    const std::uint64_t n = isWritten ? *w++ : *c++;
    if (n == 0 || n <= extent.linked) {
      if (isWritten && n > extent.written) extent.written = n;
      continue;
    }
    // A number further on than readers look is no entry of this log: they
    // would never reach it, nor what comes after it.
    if (n - extent.linked > kLogLookAhead + 1) {
      if (isWritten)
        SystemLog::write(SystemLog::Level::error, webdav::kLogCategory, "stray log entry ignored");
      break;
    }
    extent.linked = n;
    if (isWritten) extent.written = n;
  }
  return extent;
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
  const std::string path = webdav::zonePath(zone) + "log/" + webdav::logName(n);
  const auto claim = [&](std::pair<std::string, std::string> condition) {
    return request("LOCK", path,
                   {std::move(condition),
                    {"Timeout", "Second-" + std::to_string(claimTime_.count())},
                    {"Content-Type", "application/xml"}},
                   lockInfo);
  };
  const Answer locked = claim({"If-None-Match", "*"});
  if (locked.status == 412 || locked.status == 423) return false;
  if (locked.status == 409) throw CloudError(CloudErrorCode::zoneNotFound);
  if ((locked.status != 200 && locked.status != 201) || !locked.lockToken)
    throw webdav::answerError(locked.status);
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
  if (put.status == 200 || put.status == 201 || put.status == 204) return true;
  if (put.status == 412) return false;
  throw webdav::answerError(put.status);
}

std::string WebDavBackend::logEntryBody(const std::vector<std::string>& names) {
  // The entry's own id makes its text unlike any other entry's, so a mark
  // of it tells this entry from one written in its place.
  return Json{{"names", names}, {"entry", Uuid::random().uuidString()}}.dump();
}

std::string WebDavBackend::entryMark(std::string_view body) {
  // FNV-1a, 64 bits: stable across builds, as marks outlive a run.
  std::uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : body) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

WebDavBackend::Appended WebDavBackend::appendLog(const std::string& zone,
                                                 const std::optional<std::string>& generation,
                                                 const std::vector<std::string>& names) {
  if (names.empty()) return {};
  const std::string body = logEntryBody(names);
  // The number this device would write next, when it wrote this zone's
  // last entry itself; unknown how far readers reach from there.
  std::uint64_t n = 0;
  std::optional<std::uint64_t> reach;
  if (auto it = nextLog_.find(zone); it != nextLog_.end()) {
    if (generation && it->second.generation == *generation)
      n = it->second.number;
    else
      nextLog_.erase(it);
  }
  const auto list = [&] {
    const LogHead head = listLogHead(zone);
    n = head.next;
    reach = head.reach;
  };
  if (n == 0) list();
  // Taken numbers are passed over, up to where readers still reach: a
  // number claimed and not written (its writer failed or died) is a hole
  // they step over, but a write past their reach would never be read.
  for (int listings = 0; listings < 64;) {
    if (reach && n > *reach) {
      const std::uint64_t before = *reach;
      list();
      ++listings;
      // No one wrote meanwhile: every number readers reach is claimed.
      // The claims run out (or are written), and a later pass writes.
      if (*reach <= before) {
        SystemLog::write(SystemLog::Level::error, webdav::kLogCategory, "log numbers all claimed");
        throw CloudError(CloudErrorCode::serviceUnavailable);
      }
      continue;
    }
    if (writeLogEntry(zone, n, body)) {
      if (generation)
        nextLog_[zone] = {*generation, n + 1};
      else
        nextLog_.erase(zone);
      return {n, entryMark(body)};
    }
    // Taken: other devices wrote since this one last looked, maybe many
    // entries, which one listing finds at once.
    if (!reach) {
      nextLog_.erase(zone);
      list();
      ++listings;
    } else {
      ++n;
    }
  }
  throw CloudError(CloudErrorCode::serviceUnavailable);
}

void WebDavBackend::noteOwnEntry(const std::string& zone,
                                 const std::optional<std::string>& generation,
                                 const Appended& entry) {
  if (!generation || entry.number == 0) return;
  auto& own = ownSaves_[zone];
  if (own.generation != *generation) own = {*generation, {}};
  if (own.entries.size() < kMostOwnSaves) own.entries.emplace(entry.number, entry.mark);
}

void WebDavBackend::startZoneOver(const std::string& zone, const std::string& generation) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Answer current = request("GET", webdav::zonePath(zone) + "zone.json");
    // Gone: the next listing tells.
    if (current.status == 404 || current.status == 409) return;
    if (current.status != 200 || !current.entityTag) throw webdav::answerError(current.status);
    // Made again already, by this try or another device.
    if (webdav::textMember(Json::parse(current.body, nullptr, false), "generation") != generation)
      return;
    // A description written within the last second has only a weak tag,
    // which If-Match never meets.
    if (current.entityTag->rfind("W/", 0) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const Json marker = {{"generation", Uuid::random().uuidString()}};
    const Answer put = request("PUT", webdav::zonePath(zone) + "zone.json",
                               {{"If-Match", strongTag(*current.entityTag)}}, marker.dump());
    if (put.status == 200 || put.status == 201 || put.status == 204)
      SystemLog::write(SystemLog::Level::error, webdav::kLogCategory, "emptied zone started over");
    else if (put.status != 412)
      throw webdav::answerError(put.status);
  }
  // Not made again: the fetch fails, and the next one finds the zone
  // emptied again and tries again.
  throw CloudError(CloudErrorCode::serviceUnavailable);
}

std::optional<WebDavBackend::LogPosition> WebDavBackend::LogPosition::parse(
    const std::string& token, const std::string& generation) {
  // "<generation>:<read>", then ":<n>,<n>,..." when numbers were passed
  // over, then "@<n>.<mark>" for the last entry read (none in tokens of
  // earlier builds).
  if (token.compare(0, generation.size(), generation) != 0 || token.size() <= generation.size() ||
      token[generation.size()] != ':')
    return std::nullopt;
  LogPosition position;
  std::string rest = token.substr(generation.size() + 1);
  if (const auto at = rest.find('@'); at != std::string::npos) {
    const std::string marked = rest.substr(at + 1);
    rest.resize(at);
    const auto dot = marked.find('.');
    const auto n = webdav::decimalNumber(marked.substr(0, dot));
    if (!n || dot == std::string::npos) return std::nullopt;
    position.markAt = *n;
    position.mark = marked.substr(dot + 1);
  }
  const auto colon = rest.find(':');
  const auto read = webdav::decimalNumber(rest.substr(0, colon));
  if (!read || position.markAt > *read) return std::nullopt;
  position.read = *read;
  if (colon != std::string::npos) {
    std::string list = rest.substr(colon + 1);
    std::size_t from = 0;
    while (from <= list.size() && position.holes.size() < kMostHoles) {
      const auto comma = list.find(',', from);
      const auto hole = webdav::decimalNumber(
          list.substr(from, comma == std::string::npos ? comma : comma - from));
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
  if (markAt > 0) out += "@" + std::to_string(markAt) + "." + mark;
  return out;
}

}  // namespace coffer
