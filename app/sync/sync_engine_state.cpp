/*
 * Keeps the queues of pending zone and record changes, and turns the whole state into JSON and
 * back. Record changes sit in two containers that must agree: records_ holds them in order of
 * adding under a sequence number, and sequenceOf_ finds the number of a change, so both are edited
 * together. Adding something new calls onChange, while removing does not. A state read back keeps
 * its pending order, though its sequence numbers start again from 0.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/sync/sync_engine.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

using Json = nlohmann::json;

// These two words are the stored form that recordKindFrom reads back; if one changes here alone,
// saved states holding it no longer decode.
const char* recordKindName(PendingRecordZoneChange::Kind kind) {
  return kind == PendingRecordZoneChange::Kind::saveRecord ? "save" : "delete";
}

PendingRecordZoneChange::Kind recordKindFrom(const std::string& name) {
  if (name == "save") return PendingRecordZoneChange::Kind::saveRecord;
  if (name == "delete") return PendingRecordZoneChange::Kind::deleteRecord;
  throw DecodingError("pending change kind");
}

// Returns a reference into `j`, so the result is good only as long as `j` lives. A `j` that is not
// an object finds nothing and throws as for a missing key.
const Json& member(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) throw DecodingError(std::string("missing ") + key);
  return *it;
}

std::string textMember(const Json& j, const char* key) {
  return json::decodeString(member(j, key));
}

// A missing key and an explicit null both read as none; any other value has to pass decodeString.
std::optional<std::string> optionalText(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  return json::decodeString(*it);
}

}  // namespace

// The multiplication keeps the two names from cancelling out: with a plain xor, every record named
// like its zone would hash to 0 before the kind is mixed in. The kind flips the lowest bit, so
// saving and deleting the same record hash differently.
std::size_t SyncEngineState::ChangeHash::operator()(
    const PendingRecordZoneChange& change) const noexcept {
  const std::size_t a = std::hash<std::string>{}(change.id.zoneName);
  const std::size_t b = std::hash<std::string>{}(change.id.recordName);
  return a ^ (b * 0x9E3779B97F4A7C15ULL) ^ static_cast<std::size_t>(change.kind);
}

// Equality includes the kind, so a saveZone and a deleteZone of one zone can both wait. onChange
// runs at most once per call, after the whole list is in.
void SyncEngineState::add(const std::vector<PendingDatabaseChange>& changes) {
  bool added = false;
  for (const auto& change : changes) {
    if (std::find(database_.begin(), database_.end(), change) != database_.end()) continue;
    database_.push_back(change);
    added = true;
  }
  if (added) changed();
}

void SyncEngineState::remove(const std::vector<PendingDatabaseChange>& changes) {
  std::erase_if(database_, [&](const PendingDatabaseChange& pending) {
    return std::find(changes.begin(), changes.end(), pending) != changes.end();
  });
}

void SyncEngineState::add(const std::vector<PendingRecordZoneChange>& changes) {
  bool added = false;
  for (const auto& change : changes) {
    // The number is used up only when the insert succeeds: adding A, B, A to an empty state gives
    // 0 to A and 1 to B, and leaves nextSequence_ at 2.
    if (!sequenceOf_.emplace(change, nextSequence_).second) continue;
    records_.emplace(nextSequence_++, change);
    added = true;
  }
  if (added) changed();
}

void SyncEngineState::remove(const std::vector<PendingRecordZoneChange>& changes) {
  for (const auto& change : changes) {
    auto it = sequenceOf_.find(change);
    if (it == sequenceOf_.end()) continue;
    // The number is read through `it`, so this erase has to come before the one that invalidates
    // `it`. A change removed and added again gets a new number and goes to the back.
    records_.erase(it->second);
    sequenceOf_.erase(it);
  }
}

std::vector<PendingRecordZoneChange> SyncEngineState::pendingRecordZoneChanges() const {
  std::vector<PendingRecordZoneChange> out;
  out.reserve(records_.size());
  for (const auto& [sequence, change] : records_) out.push_back(change);
  return out;
}

std::vector<PendingRecordZoneChange> SyncEngineState::nextPending(const SendContext& context,
                                                                  std::size_t limit) const {
  std::vector<PendingRecordZoneChange> out;
  for (const auto& [sequence, change] : records_) {
    // Tested before a change is taken, so a limit of 0 gives an empty list.
    if (out.size() == limit) break;
    if (!context.contains(change)) continue;
    if (context.offered != nullptr && context.offered->count(change) > 0) continue;
    out.push_back(change);
  }
  return out;
}

bool SyncEngineState::isPending(const PendingRecordZoneChange& change) const {
  return sequenceOf_.count(change) > 0;
}

std::string SyncEngineState::serialization() const {
  Json j = Json::object();
  j["version"] = 1;
  if (accountID_) j["account"] = *accountID_;
  if (databaseToken_) j["databaseToken"] = *databaseToken_;
  j["zoneTokens"] = zoneTokens_;
  j["zones"] = zones_;
  Json database = Json::array();
  for (const auto& change : database_)
    database.push_back(
        {{"kind", change.kind == PendingDatabaseChange::Kind::saveZone ? "saveZone" : "deleteZone"},
         {"zone", change.zoneName}});
  j["pendingDatabaseChanges"] = std::move(database);
  Json records = Json::array();
  // Each change becomes a three-element array such as ["save", zone, record]. The array order is
  // the only trace of the sequence, which is not stored.
  for (const auto& [sequence, change] : records_)
    records.push_back({recordKindName(change.kind), change.id.zoneName, change.id.recordName});
  j["pendingRecordZoneChanges"] = std::move(records);
  // The key is left out when nothing is unread, and fromSerialization accepts its absence.
  if (!unread_.empty()) {
    Json unread = Json::array();
    for (const auto& [id, tries] : unread_) unread.push_back({id.zoneName, id.recordName, tries});
    j["unread"] = std::move(unread);
  }
  return j.dump();
}

SyncEngineState SyncEngineState::fromSerialization(std::string_view text) {
  // With exceptions turned off, malformed text comes back as a discarded value and is reported as
  // a DecodingError like the other failures.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw DecodingError("not a state object");
  try {
    if (json::decodeInt64(member(j, "version")) != 1) throw DecodingError("state version");
    SyncEngineState state;
    state.accountID_ = optionalText(j, "account");
    state.databaseToken_ = optionalText(j, "databaseToken");
    const Json& tokens = member(j, "zoneTokens");
    if (!tokens.is_object()) throw DecodingError("zoneTokens");
    for (const auto& [zone, token] : tokens.items())
      state.zoneTokens_[zone] = json::decodeString(token);
    const Json& zones = member(j, "zones");
    if (!zones.is_array()) throw DecodingError("zones");
    for (const auto& zone : zones) state.zones_.insert(json::decodeString(zone));
    const Json& database = member(j, "pendingDatabaseChanges");
    if (!database.is_array()) throw DecodingError("pendingDatabaseChanges");
    for (const auto& change : database) {
      json::requireObject(change);
      const std::string kind = textMember(change, "kind");
      if (kind != "saveZone" && kind != "deleteZone") throw DecodingError("zone change kind");
      state.database_.push_back({kind == "saveZone" ? PendingDatabaseChange::Kind::saveZone
                                                    : PendingDatabaseChange::Kind::deleteZone,
                                 textMember(change, "zone")});
    }
    const Json& records = member(j, "pendingRecordZoneChanges");
    if (!records.is_array()) throw DecodingError("pendingRecordZoneChanges");
    // Collected first and then passed to add, which numbers the changes in array order, drops
    // duplicates and fills both containers. The new state has no onChange yet, so nobody is
    // notified.
    std::vector<PendingRecordZoneChange> pending;
    for (const auto& change : records) {
      if (!change.is_array() || change.size() != 3) throw DecodingError("record change");
      pending.push_back({recordKindFrom(json::decodeString(change[0])),
                         {json::decodeString(change[1]), json::decodeString(change[2])}});
    }
    state.add(pending);
    // Records whose answer could not be read (none in states of earlier
    // builds).
    if (const auto it = j.find("unread"); it != j.end()) {
      if (!it->is_array()) throw DecodingError("unread");
      for (const auto& entry : *it) {
        if (!entry.is_array() || entry.size() != 3) throw DecodingError("unread record");
        // Read as 64 bits and clamped before the cast, so a huge count cannot be cut to a wrong
        // int: 0 becomes 1 and 5000 becomes 1000.
        const auto tries = json::decodeInt64(entry[2]);
        state.unread_[{json::decodeString(entry[0]), json::decodeString(entry[1])}] =
            static_cast<int>(std::clamp<std::int64_t>(tries, 1, 1000));
      }
    }
    return state;
  } catch (const nlohmann::json::exception&) {
    throw DecodingError("state shape");
  }
}

}  // namespace coffer
