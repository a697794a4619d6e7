/*
 * Converts a list of named layouts to and from its JSON text and edits such lists. The usual path
 * is readPanelTemplates, then withTemplate or withoutTemplate, then panelTemplatesText. The edits
 * work on their own copy of the list and return it, so nothing changes for the caller until the
 * result is kept and written.
 */
#include "core/reports/panel_template.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/support/hashing.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

nlohmann::json PanelTemplate::toJson() const {
  return nlohmann::json{{"name", name}, {"layout", layout.toJson()}};
}

PanelTemplate PanelTemplate::fromJson(const nlohmann::json& j) {
  json::requireObject(j);
  auto name = json::required<std::string>(j, "name");
  auto it = j.find("layout");
  if (it == j.end()) throw DecodingError("missing key \"layout\"");
  // Only the layout is read inside the try, so that its errors gain the name of the key they came
  // from.
  try {
    return {std::move(name), PanelLayout::fromJson(*it)};
  } catch (const DecodingError& e) {
    throw e.under("key \"layout\": ");
  }
}

std::string panelTemplatesKey(PanelPlace place) {
  return "panelTemplates." + std::string(toText(place));
}

PanelTemplatesRead readPanelTemplates(std::string_view text) {
  // A failure here or in the array test ends the whole read; from the loop on, a DecodingError
  // costs one element only.
  const nlohmann::json list = json::parse(text);
  if (!list.is_array()) throw DecodingError("expected a JSON array");
  PanelTemplatesRead read;
  for (const auto& element : list) {
    try {
      read.templates.push_back(PanelTemplate::fromJson(element));
    } catch (const DecodingError&) {
      // Skipped elements are absent from the result, so a list written back from it no longer
      // holds them. The count lets the caller know.
      ++read.skipped;
    }
  }
  return read;
}

std::string panelTemplatesText(const std::vector<PanelTemplate>& templates) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& kept : templates) {
    // Tested first because dump throws the JSON library's own exception type on invalid UTF-8,
    // which callers expecting EncodingError would not catch.
    if (!text::isValidUtf8(kept.name)) throw EncodingError("template name");
    list.push_back(kept.toJson());
  }
  return list.dump();
}

bool sameTemplateName(std::string_view a, std::string_view b) {
  // Normalising comes last because case folding can itself leave characters in a decomposed form.
  return text::nfc(text::caseFolded(a)) == text::nfc(text::caseFolded(b));
}

std::optional<std::vector<PanelTemplate>> withTemplate(std::vector<PanelTemplate> templates,
                                                       std::string_view name,
                                                       const PanelLayout& layout) {
  const std::string_view kept = text::trimmed(name);
  if (kept.empty()) return std::nullopt;
  std::erase_if(templates, [&](const PanelTemplate& t) { return sameTemplateName(t.name, kept); });
  templates.push_back({std::string(kept), layout});
  return templates;
}

// Matches byte for byte, unlike withTemplate: removing "home" leaves "Home" in place.
std::vector<PanelTemplate> withoutTemplate(std::vector<PanelTemplate> templates,
                                           std::string_view name) {
  std::erase_if(templates, [&](const PanelTemplate& t) { return t.name == name; });
  return templates;
}

}  // namespace coffer

std::size_t std::hash<coffer::PanelTemplate>::operator()(
    const coffer::PanelTemplate& t) const noexcept {
  return coffer::hashing::of(t.name, t.layout);
}
