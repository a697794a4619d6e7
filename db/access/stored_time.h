// Time stamps as the database stores them: "yyyy-MM-dd HH:mm:ss.SSS" in UTC,
// the same text as SQLite's strftime('%Y-%m-%d %H:%M:%f', 'now').
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/dates/timestamp.h"

namespace coffer {

std::string storedTimestampText(Timestamp at);
std::string storedTimestampNow();
std::optional<Timestamp> parseStoredTimestamp(std::string_view text);

}  // namespace coffer
