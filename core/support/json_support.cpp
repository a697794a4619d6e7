/*
 * Turns JSON text and single JSON values into checked C++ values, reporting bad input as a
 * DecodingError rather than the library's own exceptions. Text goes through parse first, and the
 * scalar decoders then read strings and integers out of the resulting tree.
 */
#include "core/support/json_support.h"

#include "core/support/checked_int.h"

namespace coffer::json {

// The kind is tested before get, which would otherwise throw the library's type error. The callers
// required and optional catch DecodingError alone to put the key in front of the message, so
// another exception would pass them without it.
std::string decodeString(const Json& j) {
  if (!j.is_string()) throw DecodingError("expected a string");
  return j.get<std::string>();
}

std::int64_t decodeInt64(const Json& j) {
  // Unsigned is tested first because is_number_integer is also true for unsigned values. The
  // parser stores non-negative integers as unsigned, so 5 takes this branch and -5 the signed one
  // below.
  if (j.is_number_unsigned()) {
    auto value = j.get<std::uint64_t>();
    // Compared while still unsigned, before the cast could turn it negative: 9223372036854775807
    // passes, and 9223372036854775808 is refused.
    if (value > static_cast<std::uint64_t>(kInt64Max)) throw DecodingError("integer out of range");
    return static_cast<std::int64_t>(value);
  }
  if (j.is_number_integer()) return j.get<std::int64_t>();
  // Strings, booleans and null end here, and so do numbers held as floating point: 2.0 is refused
  // although it is whole, as is 18446744073709551616, which the parser keeps as a double because
  // it does not fit 64 bits.
  throw DecodingError("expected an integer");
}

// Failure here is the Malformed case, built explicitly because the plain string constructor of
// DecodingError would make it Invalid. The library's message is dropped, since it can quote part
// of the input and a DecodingError never carries a value.
Json parse(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::exception&) {
    // Malformed text, or a number past what a double holds.
    throw DecodingError(DecodingError::Malformed{"malformed JSON"});
  }
}

}  // namespace coffer::json
