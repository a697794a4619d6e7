/*
 * Turns sync payloads into JSON text and back, and supplies hashes for values, payloads and
 * changes. Encoding walks tables, rows and columns and has each SyncValue write itself as a small
 * tagged object; decoding takes the same path in reverse and checks the JSON shape at each level
 * before it stores anything from it. Malformed shapes end in a DecodingError, and text that cannot
 * be written as JSON ends in an EncodingError. The hashes nest in the same way, a change taking in
 * its payload and a payload its values.
 */
#include "db/sync/sync_payload.h"

#include <array>

#include "core/support/base64.h"
#include "core/support/hashing.h"

namespace coffer {

namespace {

// The member `key` when it is present and not null.
const json::Json* present(const json::Json& j, std::string_view key) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

// The member name records the type, which keeps a base64 blob distinct from ordinary text. Integer
// 5 becomes {"i":5}, and a null value becomes the empty object {}.
json::Json SyncValue::toJson() const {
  json::Json j = json::Json::object();
  if (const auto* n = asInteger()) j["i"] = *n;
  if (const auto* t = asText()) j["t"] = *t;
  if (const auto* b = asBlob()) j["b"] = base64::encode(*b);
  return j;
}

// The first non-null member wins, tried in the order i, t, b. Both {} and {"i":null} therefore
// read back as a null value.
SyncValue SyncValue::fromJson(const json::Json& j) {
  json::requireObject(j);
  if (const auto* i = present(j, "i")) return integer(json::decodeInt64(*i));
  if (const auto* t = present(j, "t")) return text(json::decodeString(*t));
  if (const auto* b = present(j, "b")) return blob(base64::decode(json::decodeString(*b)));
  return null();
}

std::string SyncPayload::encoded() const {
  json::Json j = json::Json::object();
  j["schema"] = schema;
  json::putOptional(j, "modifiedAt", modifiedAt);
  json::putOptional(j, "keptAt", keptAt);
  json::Json tables = json::Json::object();
  for (const auto& [table, list] : rows) {
    json::Json images = json::Json::array();
    for (const auto& row : list) {
      json::Json image = json::Json::object();
      for (const auto& [column, value] : row) image[column] = value.toJson();
      images.push_back(std::move(image));
    }
    tables[table] = std::move(images);
  }
  j["rows"] = std::move(tables);
  // Building the JSON tree does not check the encoding of strings; nlohmann does that in dump, so
  // bad UTF-8 from any column surfaces here.
  try {
    // nlohmann keeps object members in key order, so the text is sorted.
    return j.dump();
  } catch (const nlohmann::json::exception&) {
    throw EncodingError("sync payload holds a text that is not UTF-8");
  }
}

SyncPayload SyncPayload::decoded(std::string_view bytes) {
  // The size is checked before parsing, so an oversized input is turned away without building a
  // JSON tree for it.
  if (bytes.size() > kMaxEncodedBytes)
    throw DecodingError(DecodingError::Malformed{"sync payload too large"});
  const json::Json j = json::parse(bytes);
  json::requireObject(j);
  SyncPayload payload;
  payload.schema = json::required<std::int64_t>(j, "schema");
  payload.modifiedAt = json::optional<std::string>(j, "modifiedAt");
  payload.keptAt = json::optional<std::string>(j, "keptAt");
  const json::Json* tables = present(j, "rows");
  // A null "rows" is treated like a missing one, but an empty object is accepted and gives a
  // payload without tables.
  if (tables == nullptr) throw DecodingError("missing key \"rows\"");
  if (!tables->is_object()) throw DecodingError("key \"rows\": expected a JSON object");
  for (const auto& [table, list] : tables->items()) {
    if (!list.is_array()) throw DecodingError("key \"rows\": expected arrays of rows");
    // Indexing creates the entry even when the array is empty, so a table without rows survives a
    // round trip.
    auto& images = payload.rows[table];
    images.reserve(list.size());
    for (const auto& image : list) {
      if (!image.is_object()) throw DecodingError("key \"rows\": expected row objects");
      SyncRow row;
      for (const auto& [column, value] : image.items()) {
        try {
          row.emplace(column, SyncValue::fromJson(value));
        } catch (const DecodingError& e) {
          // Adds the outer key to the error, because fromJson sees only the single value and
          // cannot tell where it sits.
          throw e.under("key \"rows\": ");
        }
      }
      images.push_back(std::move(row));
    }
  }
  return payload;
}

}  // namespace coffer

std::size_t std::hash<coffer::SyncValue>::operator()(
    const coffer::SyncValue& value) const noexcept {
  // Seeding with the index of the held alternative lets the type count as well as the content, so
  // a null and an integer 0 start from different seeds.
  std::size_t h = value.value().index();
  if (const auto* n = value.asInteger()) coffer::hashing::mix(h, std::hash<std::int64_t>{}(*n));
  if (const auto* t = value.asText()) coffer::hashing::mix(h, std::hash<std::string>{}(*t));
  if (const auto* b = value.asBlob()) coffer::hashing::mix(h, coffer::hashing::ofRange(*b));
  return h;
}

std::size_t std::hash<coffer::SyncPayload>::operator()(
    const coffer::SyncPayload& payload) const noexcept {
  std::size_t h = coffer::hashing::of(payload.schema);
  coffer::hashing::mix(h, payload.modifiedAt ? std::hash<std::string>{}(*payload.modifiedAt) : 0);
  coffer::hashing::mix(h, payload.keptAt ? std::hash<std::string>{}(*payload.keptAt) : 0);
  for (const auto& [table, list] : payload.rows) {
    coffer::hashing::mix(h, std::hash<std::string>{}(table));
    // The row count goes in before the rows, so a table with an empty list still adds its name and
    // a zero.
    coffer::hashing::mix(h, list.size());
    for (const auto& row : list) {
      for (const auto& [column, value] : row) {
        coffer::hashing::mix(h, std::hash<std::string>{}(column));
        coffer::hashing::mix(h, std::hash<coffer::SyncValue>{}(value));
      }
    }
  }
  return h;
}

std::size_t std::hash<coffer::SyncChange>::operator()(
    const coffer::SyncChange& change) const noexcept {
  std::size_t h = coffer::hashing::of(change.recordType, change.recordID);
  // A change without a payload mixes in 0 in place of the payload hash.
  coffer::hashing::mix(h, change.payload ? std::hash<coffer::SyncPayload>{}(*change.payload) : 0);
  return h;
}
