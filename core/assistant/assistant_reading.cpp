/*
 * Converts assistant readings to and from JSON and hashes them. COFFER_READING_ARGUMENTS drives
 * the argument code: the one field list expands into writing, reading, key lookup, copying and
 * hashing, and each JSON key is spelled from its field name, so renaming a field changes the key.
 * Incoming text passes through decodeReadingJSON, which cuts out the object, to
 * AssistantReading::fromJson, which takes arguments nested or flat. Outgoing readings use the
 * nested form. The function stays a plain string here and is not checked against the known names.
 */
#include "core/assistant/assistant_reading.h"

#include <nlohmann/json.hpp>

#include "core/support/hashing.h"
#include "core/support/json_support.h"

namespace coffer {

using json::Json;

// The argument fields, in declaration order.
#define COFFER_READING_ARGUMENTS(X) \
  X(figure)                         \
  X(offTopic)                       \
  X(subject)                        \
  X(period)                         \
  X(groupBy)                        \
  X(measure)                        \
  X(compareWithPrevious)            \
  X(categories)                     \
  X(excludeCategories)              \
  X(payees)                         \
  X(excludePayees)                  \
  X(accounts)                       \
  X(tags)                           \
  X(products)                       \
  X(minimumAmount)                  \
  X(maximumAmount)                  \
  X(top)                            \
  X(order)                          \
  X(continues)                      \
  X(against)                        \
  X(againstPeriod)                  \
  X(text)                           \
  X(amount)                         \
  X(currency)                       \
  X(excludeAccounts)                \
  X(excludeTags)                    \
  X(unit)                           \
  X(alsoKnownAs)

namespace {

// The field's type picks the branch at compile time. A list that is not an array fails as a whole,
// while an empty array gives an empty list, which is still a present value, unlike a missing key.
template <class T>
T decodeMember(const Json& j) {
  if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    if (!j.is_array()) throw DecodingError("expected an array of strings");
    std::vector<std::string> items;
    items.reserve(j.size());
    for (const Json& item : j) items.push_back(json::decodeString(item));
    return items;
  } else if constexpr (std::is_same_v<T, AssistantReadingPeriod>) {
    return AssistantReadingPeriod::fromJson(j);
  } else {
    return json::decodeValue<T>(j);
  }
}

// A missing key and an explicit null both clear the field, so the result does not tell them apart.
// A decoding error is passed through under at each level, so a bad month in nested arguments picks
// up "month", then "period", then "arguments" on its way out.
template <class T>
void read(const Json& j, std::string_view key, std::optional<T>& field) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) {
    field.reset();
    return;
  }
  try {
    field = decodeMember<T>(*it);
  } catch (const DecodingError& e) {
    throw e.under("key \"" + std::string(key) + "\": ");
  }
}

template <class T>
void write(Json& j, const char* key, const std::optional<T>& field) {
  if (!field) return;
  if constexpr (std::is_same_v<T, AssistantReadingPeriod>)
    j[key] = field->toJson();
  else
    j[key] = *field;
}

// The leading 0 or 1 records presence: an empty list mixes 1 and the hash of an empty range, an
// absent list just 0.
template <class T>
void mixOptional(std::size_t& h, const std::optional<T>& field) {
  if (!field) {
    hashing::mix(h, 0);
    return;
  }
  hashing::mix(h, 1);
  if constexpr (std::is_same_v<T, std::vector<std::string>>)
    hashing::mix(h, hashing::ofRange(*field));
  else
    hashing::mix(h, hashing::of(*field));
}

}  // namespace

Json AssistantReadingPeriod::toJson() const {
  Json j = Json::object();
  j["kind"] = kind;
  write(j, "month", month);
  write(j, "year", year);
  write(j, "days", days);
  write(j, "months", months);
  write(j, "from", from);
  write(j, "to", to);
  return j;
}

AssistantReadingPeriod AssistantReadingPeriod::fromJson(const Json& j) {
  json::requireObject(j);
  AssistantReadingPeriod p;
  p.kind = json::required<std::string>(j, "kind");
  read(j, "month", p.month);
  read(j, "year", p.year);
  read(j, "days", p.days);
  read(j, "months", p.months);
  read(j, "from", p.from);
  read(j, "to", p.to);
  return p;
}

Json AssistantReadingArguments::toJson() const {
  Json j = Json::object();
#define COFFER_WRITE(name) write(j, #name, name);
  COFFER_READING_ARGUMENTS(COFFER_WRITE)
#undef COFFER_WRITE
  return j;
}

AssistantReadingArguments AssistantReadingArguments::fromJson(const Json& j) {
  json::requireObject(j);
  AssistantReadingArguments a;
#define COFFER_READ(name) read(j, #name, a.name);
  COFFER_READING_ARGUMENTS(COFFER_READ)
#undef COFFER_READ
  return a;
}

const std::set<std::string, std::less<>>& AssistantReading::argumentKeys() {
  static const std::set<std::string, std::less<>> keys = {
#define COFFER_KEY(name) #name,
      COFFER_READING_ARGUMENTS(COFFER_KEY)
#undef COFFER_KEY
  };
  return keys;
}

AssistantReading::Arguments AssistantReading::arguments() const {
  Arguments a;
#define COFFER_COPY(name) a.name = name;
  COFFER_READING_ARGUMENTS(COFFER_COPY)
#undef COFFER_COPY
  return a;
}

AssistantReading AssistantReading::make(std::optional<std::string> function,
                                        const Arguments& arguments) {
  AssistantReading r;
  r.function = std::move(function);
#define COFFER_COPY(name) r.name = arguments.name;
  COFFER_READING_ARGUMENTS(COFFER_COPY)
#undef COFFER_COPY
  return r;
}

Json AssistantReading::toJson() const {
  Json j = Json::object();
  // Written even when no argument is set. An empty reading becomes {"arguments":{}}, which
  // fromJson rejects because it holds neither a function nor an argument key.
  j["arguments"] = arguments().toJson();
  write(j, "function", function);
  return j;
}

AssistantReading AssistantReading::fromJson(const Json& j) {
  json::requireObject(j);
  const auto functionMember = j.find("function");
  // Without a function string, the object must show at least one known argument key, at top level
  // or inside "arguments"; otherwise unrelated JSON would pass as an empty reading. The key
  // counts, not its value: {"text":null} is accepted and gives a reading with no field set.
  if (functionMember == j.end() || !functionMember->is_string()) {
    const auto& keys = argumentKeys();
    bool anyArgument = false;
    for (const auto& [key, value] : j.items()) anyArgument = anyArgument || keys.contains(key);
    const auto nested = j.find("arguments");
    if (nested != j.end() && nested->is_object())
      for (const auto& [key, value] : nested->items())
        anyArgument = anyArgument || keys.contains(key);
    if (!anyArgument) throw DecodingError("no function and no argument key");
  }

  const auto nested = j.find("arguments");
  // Flat means the arguments sit beside "function" in the same object; a null "arguments" counts
  // as flat too.
  const bool flat = nested == j.end() || nested->is_null();
  Arguments arguments;
  try {
    arguments = Arguments::fromJson(flat ? j : *nested);
  } catch (const DecodingError& e) {
    if (flat) throw;
    throw e.under("key \"arguments\": ");
  }
  std::optional<std::string> function;
  read(j, "function", function);
  // Accepts a figure placed beside "function" while the rest is nested:
  // {"function":"total","figure":"count","arguments":{}} yields "count". A figure inside the
  // arguments wins.
  if (!arguments.figure) read(j, "figure", arguments.figure);
  return make(std::move(function), arguments);
}

std::string writeReadingJSON(const AssistantReading& reading) {
  try {
    // dump throws type_error when a string is not valid UTF-8, so the encoding is checked here and
    // not when the fields are set.
    return reading.toJson().dump();
  } catch (const nlohmann::json::type_error&) {
    throw EncodingError("reading holds text that is not valid UTF-8");
  }
}

// Text around the object is dropped. For ok {"figure":"total"} done, open is 3 and close is 20, so
// 18 characters are parsed. The slice runs to the last closing brace, so text between two objects
// reaches the parser as well.
AssistantReading decodeReadingJSON(std::string_view text) {
  const std::size_t open = text.find('{');
  const std::size_t close = text.rfind('}');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    throw DecodingError(DecodingError::Malformed{"no JSON object in the text"});
  const Json j = json::parse(text.substr(open, close - open + 1));
  if (!j.is_object()) throw DecodingError("expected a JSON object");
  return AssistantReading::fromJson(j);
}

AssistantReading readReadingJSON(std::string_view text) {
  try {
    return decodeReadingJSON(text);
  } catch (const DecodingError&) {
    // The reason for the failure is lost here; decodeReadingJSON is the one to call when it
    // matters.
    return {};
  }
}

}  // namespace coffer

std::size_t std::hash<coffer::AssistantReadingPeriod>::operator()(
    const coffer::AssistantReadingPeriod& p) const noexcept {
  std::size_t h = coffer::hashing::of(p.kind);
  coffer::mixOptional(h, p.month);
  coffer::mixOptional(h, p.year);
  coffer::mixOptional(h, p.days);
  coffer::mixOptional(h, p.months);
  coffer::mixOptional(h, p.from);
  coffer::mixOptional(h, p.to);
  return h;
}

std::size_t std::hash<coffer::AssistantReading>::operator()(
    const coffer::AssistantReading& r) const noexcept {
  std::size_t h = 0;
  coffer::mixOptional(h, r.function);
#define COFFER_HASH(name) coffer::mixOptional(h, r.name);
  COFFER_READING_ARGUMENTS(COFFER_HASH)
#undef COFFER_HASH
  return h;
}
