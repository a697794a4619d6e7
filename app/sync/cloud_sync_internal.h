// What the files of CloudSync share: reading zone and record names, and the
// fixed names of errors for the log.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/support/error_type_name.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"
#include "platform/cloud_backend.h"

namespace coffer::cloud_sync_detail {

// A zone names a space only when it is a UUID's text.
inline std::optional<Uuid> zoneSpace(std::string_view zoneName) { return Uuid::parse(zoneName); }

// The record type and id of a record name, split at its first full stop;
// none without one, or for a name that is not UTF-8 (no row has such an id).
inline std::optional<std::pair<std::string, std::string>> splitRecordName(std::string_view name) {
  if (!text::isValidUtf8(name)) return std::nullopt;
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return std::make_pair(std::string(name.substr(0, dot)), std::string(name.substr(dot + 1)));
}

// A record's server fields as kept under "fields." and its name; none when
// one of its texts is not UTF-8 (no record of ours has such a one).
std::optional<std::vector<std::uint8_t>> archivedFields(const CloudRecord& record);
// The record that kept fields describe, without values; none when they do
// not read as such.
std::optional<CloudRecord> unarchivedRecord(const std::vector<std::uint8_t>& bytes);
inline std::string fieldsKey(const std::string& recordName) { return "fields." + recordName; }

void logSyncError(std::string_view message, std::string_view detail);

}  // namespace coffer::cloud_sync_detail
