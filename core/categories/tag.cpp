/*
 * Converts tags to and from JSON and reduces tag names to a comparison key.
 */
#include "core/categories/tag.h"

#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

std::string Tag::nameKey(std::string_view name) { return text::folded(text::trimmed(name)); }

nlohmann::json Tag::toJson() const {
  return {{"id", id.toJson()}, {"name", name}, {"colorIndex", colorIndex}};
}

Tag Tag::fromJson(const nlohmann::json& j) {
  // Filled by position, so the values must follow the order of Tag's fields.
  return {json::required<Uuid>(j, "id"), json::required<std::string>(j, "name"),
          json::required<std::int64_t>(j, "colorIndex")};
}

}  // namespace coffer
