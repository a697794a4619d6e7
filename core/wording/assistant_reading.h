// The structured reading of one question: which function and figure it asks
// for, about what, over which period, grouped and filtered how. Every field is
// optional; what the question does not settle stays absent.
//
// The JSON form is one object: "function" (a string) and "arguments" (an
// object of the other fields, absent ones left out), keys sorted at every
// level, written compact. The reader also takes a flat object whose argument
// keys stand beside "function", and a top-level "figure" when the arguments
// give none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace coffer {

struct AssistantReadingPeriod {
  // The kind of period ("thisMonth", "month", "between", ...).
  std::string kind;
  // "YYYY-MM".
  std::optional<std::string> month;
  std::optional<std::int64_t> year;
  std::optional<std::int64_t> days;
  std::optional<std::int64_t> months;
  // "YYYY-MM-DD".
  std::optional<std::string> from;
  std::optional<std::string> to;

  nlohmann::json toJson() const;
  // Throws DecodingError for a missing or non-string "kind" and for members of
  // the wrong type.
  static AssistantReadingPeriod fromJson(const nlohmann::json& j);

  friend bool operator==(const AssistantReadingPeriod&, const AssistantReadingPeriod&) = default;
};

// Every field of a reading but its function.
struct AssistantReadingArguments {
  std::optional<std::string> figure;
  std::optional<bool> offTopic;
  std::optional<std::string> subject;
  std::optional<AssistantReadingPeriod> period;
  std::optional<std::string> groupBy;
  std::optional<std::string> measure;
  std::optional<bool> compareWithPrevious;
  std::optional<std::vector<std::string>> categories;
  std::optional<std::vector<std::string>> excludeCategories;
  std::optional<std::vector<std::string>> payees;
  std::optional<std::vector<std::string>> excludePayees;
  std::optional<std::vector<std::string>> accounts;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::vector<std::string>> products;
  std::optional<std::string> minimumAmount;
  std::optional<std::string> maximumAmount;
  std::optional<std::int64_t> top;
  std::optional<std::string> order;
  std::optional<bool> continues;
  std::optional<std::string> against;
  std::optional<AssistantReadingPeriod> againstPeriod;
  std::optional<std::string> text;
  std::optional<std::string> amount;
  std::optional<std::string> currency;
  std::optional<std::vector<std::string>> excludeAccounts;
  std::optional<std::vector<std::string>> excludeTags;
  std::optional<std::string> unit;
  std::optional<std::vector<std::string>> alsoKnownAs;

  // Only the fields that are set.
  nlohmann::json toJson() const;
  // Throws DecodingError for a member of the wrong type; others are ignored.
  static AssistantReadingArguments fromJson(const nlohmann::json& j);

  friend bool operator==(const AssistantReadingArguments&,
                         const AssistantReadingArguments&) = default;
};

struct AssistantReading {
  using Period = AssistantReadingPeriod;
  using Arguments = AssistantReadingArguments;

  // An AssistantFunction raw name.
  std::optional<std::string> function;
  std::optional<std::string> figure;
  std::optional<bool> offTopic;
  std::optional<std::string> subject;
  std::optional<Period> period;
  // A grouping dimension ("month"), "none" for no grouping.
  std::optional<std::string> groupBy;
  std::optional<std::string> measure;
  std::optional<bool> compareWithPrevious;
  std::optional<std::vector<std::string>> categories;
  std::optional<std::vector<std::string>> excludeCategories;
  std::optional<std::vector<std::string>> payees;
  std::optional<std::vector<std::string>> excludePayees;
  std::optional<std::vector<std::string>> accounts;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::vector<std::string>> products;
  // Amount bounds as written.
  std::optional<std::string> minimumAmount;
  std::optional<std::string> maximumAmount;
  std::optional<std::int64_t> top;
  std::optional<std::string> order;
  std::optional<bool> continues;
  std::optional<std::string> against;
  std::optional<Period> againstPeriod;
  std::optional<std::string> text;
  std::optional<std::string> amount;
  std::optional<std::string> currency;
  std::optional<std::vector<std::string>> excludeAccounts;
  std::optional<std::vector<std::string>> excludeTags;
  std::optional<std::string> unit;
  std::optional<std::vector<std::string>> alsoKnownAs;

  // The 28 argument key names.
  static const std::set<std::string, std::less<>>& argumentKeys();

  Arguments arguments() const;
  static AssistantReading make(std::optional<std::string> function, const Arguments& arguments);

  // {"arguments": {...}, "function": "..."}; "function" only when set.
  nlohmann::json toJson() const;
  // Throws DecodingError when the object has no string "function" and no
  // argument key (at its top level or in "arguments"), when "arguments" is
  // not an object, or when a member has the wrong type.
  static AssistantReading fromJson(const nlohmann::json& j);

  friend bool operator==(const AssistantReading&, const AssistantReading&) = default;
};

// The compact JSON text with sorted keys. Throws EncodingError when a text
// field is not valid UTF-8.
std::string writeReadingJSON(const AssistantReading& reading);

// The reading of the one JSON object in `text`, read from its first "{"
// through its last "}" (words around it are ignored). Throws DecodingError
// saying what is wrong.
AssistantReading decodeReadingJSON(std::string_view text);

// decodeReadingJSON, with the empty reading for any text it refuses.
AssistantReading readReadingJSON(std::string_view text);

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantReadingPeriod> {
  std::size_t operator()(const coffer::AssistantReadingPeriod& p) const noexcept;
};

template <>
struct std::hash<coffer::AssistantReading> {
  std::size_t operator()(const coffer::AssistantReading& r) const noexcept;
};
