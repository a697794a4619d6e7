/*
 * Turns the workbook value types into JSON and back, and hashes cells. Spreadsheet, Sheet and Cell
 * nest, so a conversion started at the workbook works down to single cells. A cell is stored as an
 * object whose one key names its case, and reading picks the factory by that key. The hash follows
 * the same variant, so the list of cases appears in three places here that must stay in step.
 */
#include "services/importexport/spreadsheet.h"

#include <nlohmann/json.hpp>

#include "core/support/json_support.h"
#include "core/support/overloaded.h"

namespace coffer {

using json::Json;

// The visitor has one lambda for each alternative of the variant, so a new kind of cell does not
// compile until it gets a form here. percent(1250) becomes {"percent": {"basisPoints": 1250}}.
Json Spreadsheet::Cell::toJson() const {
  return std::visit(Overloaded{
                        [](const Text& c) -> Json {
                          return {{"text", {{"_0", c.value}}}};
                        },
                        [](const Amount& c) -> Json {
                          return {{"money", {{"_0", c.value.toJson()}}}};
                        },
                        [](const Number& c) -> Json {
                          return {{"number", {{"_0", c.value}}}};
                        },
                        [](const Percent& c) -> Json {
                          return {{"percent", {{"basisPoints", c.basisPoints}}}};
                        },
                        [](const Date& c) -> Json {
                          return {{"date", {{"_0", c.value.toJson()}}}};
                        },
                        [](const Empty&) -> Json {
                          return {{"empty", Json::object()}};
                        },
                    },
                    value);
}

Spreadsheet::Cell Spreadsheet::Cell::fromJson(const Json& j) {
  json::requireObject(j);
  // With two keys it would be unclear which case is meant, and begin() below needs at least one
  // entry.
  if (j.size() != 1) throw DecodingError("expected one cell case");
  const auto only = j.begin();
  const std::string& key = only.key();
  const Json& payload = only.value();
  try {
    if (key == "text") return text(json::required<std::string>(payload, "_0"));
    if (key == "money") return money(json::required<Money>(payload, "_0"));
    if (key == "number") return number(json::required<std::int64_t>(payload, "_0"));
    if (key == "percent") return percent(json::required<std::int64_t>(payload, "basisPoints"));
    if (key == "date") return date(json::required<CalendarDate>(payload, "_0"));
    if (key == "empty") {
      json::requireObject(payload);
      return empty();
    }
  } catch (const DecodingError& e) {
    // Puts the case in front of the message, so a bad amount is reported under key "money".
    throw e.under("key \"" + key + "\": ");
  }
  // Reached when no key matched; thrown outside the try, so it carries no key prefix.
  throw DecodingError("unknown cell case");
}

Json Spreadsheet::Sheet::toJson() const { return {{"name", name}, {"rows", rows}}; }

Spreadsheet::Sheet Spreadsheet::Sheet::fromJson(const Json& j) {
  // Filled by position: the order must be that of the fields in Sheet.
  return {json::required<std::string>(j, "name"),
          json::required<std::vector<std::vector<Cell>>>(j, "rows")};
}

Json Spreadsheet::toJson() const { return {{"sheets", sheets}}; }

Spreadsheet Spreadsheet::fromJson(const Json& j) {
  return {json::required<std::vector<Sheet>>(j, "sheets")};
}

}  // namespace coffer

std::size_t std::hash<coffer::Spreadsheet::Cell>::operator()(
    const coffer::Spreadsheet::Cell& cell) const noexcept {
  using Cell = coffer::Spreadsheet::Cell;
  const std::size_t payload =
      std::visit(coffer::Overloaded{
                     [](const Cell::Text& c) { return coffer::hashing::of(c.value); },
                     [](const Cell::Amount& c) { return coffer::hashing::of(c.value); },
                     [](const Cell::Number& c) { return coffer::hashing::of(c.value); },
                     [](const Cell::Percent& c) { return coffer::hashing::of(c.basisPoints); },
                     [](const Cell::Date& c) { return coffer::hashing::of(c.value); },
                     [](const Cell::Empty&) { return std::size_t{0}; },
                 },
                 cell.value);
  // The index of the case goes in as well: number(5) and percent(5) hold the same integer but are
  // not equal.
  return coffer::hashing::of(cell.value.index(), payload);
}
