/*
 * Holds the text rules the WebDAV backend's requests and listings rely on: coding path segments,
 * naming log entries and reading their numbers back, and mapping HTTP statuses to errors. The
 * functions keep no state, and the parsers return none for malformed input instead of throwing, so
 * callers can skip a bad name.
 */
#include "platform/webdav_support.h"

#include <cstdio>

namespace coffer::webdav {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

// A '/' is coded as well, so the result stays one path segment: "a b/c" becomes "a%20b%2Fc".
std::string percentEncoded(std::string_view segment) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char from a non-ASCII byte would index outside kDigits.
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

// Twelve digits is a minimum width, not a limit: larger numbers simply give longer names, and even
// 20 digits fit the buffer.
std::string logName(std::uint64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%012llu.json", static_cast<unsigned long long>(n));
  return text;
}

std::optional<std::uint64_t> decimalNumber(std::string_view text) {
  // Nineteen nines are still below 2^64, so the sum cannot overflow; leading zeros count towards
  // the 19.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// Padding is not required: "42.json" and "000000000042.json" both give 42.
std::optional<std::uint64_t> logNumber(std::string_view name) {
  constexpr std::string_view kSuffix = ".json";
  if (!name.ends_with(kSuffix)) return std::nullopt;
  return decimalNumber(name.substr(0, name.size() - kSuffix.size()));
}

std::optional<std::string> textMember(const nlohmann::json& j, const char* key) {
  // JSON that failed to parse without exceptions is a discarded value, not an object, so it gives
  // none here.
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string zonePath(const std::string& zone) { return "zones/" + percentEncoded(zone) + "/"; }

// Returns the error for the caller to throw. A success status the caller could not use also lands
// in the default: a LOCK answered 200 without a token becomes serverRejectedRequest.
CloudError answerError(long status) {
  switch (status) {
    case 401:
      return CloudError(CloudErrorCode::passwordRefused);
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

}  // namespace coffer::webdav
