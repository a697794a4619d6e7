/*
 * Keeps an account id and zones in a WebDAV folder tree: account.json at the root, and for each
 * zone a folder with records/, log/ and a zone.json holding a random generation string. A zone
 * counts as existing once its zone.json gives a generation, so saveZones writes that file last,
 * and zoneGeneration is the test that saveZones and fetchDatabaseChanges rely on. Change detection
 * compares the generations on the server with those in the caller's token. zoneGeneration takes no
 * lock itself, since its callers here already hold calls_.
 */
#include <map>
#include <nlohmann/json.hpp>

#include "core/support/uuid.h"
#include "platform/webdav_backend.h"
#include "platform/webdav_support.h"

namespace coffer {

namespace {

using Json = nlohmann::json;

}  // namespace

// Reads the id and, on 404, puts a fresh one with If-None-Match, so an id that another client
// wrote in between is kept (412). The new id is not returned directly: the second round reads back
// whichever one won. Only a notAuthenticated error from the GET becomes nullopt.
std::optional<std::string> WebDavBackend::accountID() {
  const std::lock_guard one(calls_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Answer answer;
    try {
      answer = request("GET", "account.json");
    } catch (const CloudError& error) {
      if (error.code() == CloudErrorCode::notAuthenticated) return std::nullopt;
      throw;
    }
    if (answer.status == 200) {
      const auto id = webdav::textMember(Json::parse(answer.body, nullptr, false), "id");
      if (!id) throw CloudError(CloudErrorCode::serverRejectedRequest);
      return id;
    }
    if (answer.status != 404) throw webdav::answerError(answer.status);
    const Json made = {{"id", Uuid::random().uuidString()}};
    const Answer put = request("PUT", "account.json", {{"If-None-Match", "*"}}, made.dump());
    if (put.status != 201 && put.status != 204 && put.status != 412)
      throw webdav::answerError(put.status);
  }
  // Reached when the file was still absent on the second GET, although both PUTs were accepted.
  throw CloudError(CloudErrorCode::serverRejectedRequest);
}

void WebDavBackend::saveZones(const std::vector<std::string>& zoneNames) {
  const std::lock_guard one(calls_);
  // WebDAV answers MKCOL with 405 when the folder is already there, so repeating the call is
  // harmless.
  const auto made = [](long status) { return status == 201 || status == 405; };
  for (const auto& zone : zoneNames) {
    if (!CloudRecordCodec::isStorableName(zone)) throw CloudError(CloudErrorCode::invalidArguments);
    // A zone whose folders were removed behind its description gets them
    // back: its saves would find no place otherwise.
    const bool described = zoneGeneration(zone).has_value();
    std::vector<std::string> folders{webdav::zonePath(zone) + "records/",
                                     webdav::zonePath(zone) + "log/"};
    // Parents go in front, because MKCOL does not create missing ancestors. A described zone
    // already has them, as its zone.json was just read.
    if (!described)
      folders.insert(folders.begin(), {std::string("zones/"), webdav::zonePath(zone)});
    for (const std::string& folder : folders) {
      const Answer answer = request("MKCOL", folder);
      if (!made(answer.status)) throw webdav::answerError(answer.status);
    }
    if (described) continue;
    const Json marker = {{"generation", Uuid::random().uuidString()}};
    // Written after the folders: if one of them fails, the zone stays undescribed and a later call
    // goes through all the steps again. On 412 another client's generation stands.
    const Answer put = request("PUT", webdav::zonePath(zone) + "zone.json",
                               {{"If-None-Match", "*"}}, marker.dump());
    if (put.status != 201 && put.status != 204 && put.status != 412)
      throw webdav::answerError(put.status);
  }
}

void WebDavBackend::deleteZones(const std::vector<std::string>& zoneNames) {
  const std::lock_guard one(calls_);
  for (const auto& zone : zoneNames) {
    // A name that saveZones would refuse cannot have been made by it, so it is skipped instead of
    // failing the batch.
    if (!CloudRecordCodec::isStorableName(zone)) continue;
    const Answer answer = request("DELETE", webdav::zonePath(zone));
    if (answer.status != 200 && answer.status != 204 && answer.status != 404)
      throw webdav::answerError(answer.status);
    nextLog_.erase(zone);
  }
}

std::optional<std::string> WebDavBackend::zoneGeneration(const std::string& zone) {
  const Answer answer = request("GET", webdav::zonePath(zone) + "zone.json");
  if (answer.status == 404 || answer.status == 409) return std::nullopt;
  if (answer.status != 200) throw webdav::answerError(answer.status);
  return webdav::textMember(Json::parse(answer.body, nullptr, false), "generation");
}

// Without a token, or with an unreadable one, every described zone is reported as modified and
// none as deleted. With the token {"a":"1","b":"2"} and a server holding a:"9" and c:"3", a is
// reported as reset and modified, c as modified and b as deleted.
DatabaseChanges WebDavBackend::fetchDatabaseChanges(const std::optional<std::string>& token) {
  const std::lock_guard one(calls_);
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
  // A 404 means that no zones folder exists, so names stays empty and each zone in the token is
  // reported as deleted.
  if (listing.status == 207)
    names = childNames(listing.body, basePath_ + "zones/");
  else if (listing.status != 404)
    throw webdav::answerError(listing.status);

  DatabaseChanges changes;
  std::map<std::string, std::string> now;
  for (const auto& zone : names) {
    if (!CloudRecordCodec::isStorableName(zone)) continue;
    const auto generation = zoneGeneration(zone);
    if (!generation) continue;  // still being made
    // Recorded before the unchanged check, so unchanged zones also reach the next token and are
    // not taken for deleted.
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

}  // namespace coffer
