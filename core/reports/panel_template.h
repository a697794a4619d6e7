// The arrangements a user keeps under a name for one panel place, and the
// JSON list they are stored as on this computer: an array of objects with
// "name" and "layout" (a layout's own JSON object), in the user's order.
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reports/panel_layout.h"

namespace coffer {

struct PanelTemplate {
  // Trimmed when saved; shown as stored.
  std::string name;
  PanelLayout layout;

  nlohmann::json toJson() const;
  // Strict on "name" (a text); "layout" reads as PanelLayout::fromJson does.
  static PanelTemplate fromJson(const nlohmann::json& j);

  friend bool operator==(const PanelTemplate&, const PanelTemplate&) = default;
};

// The user default that holds the place's templates: "panelTemplates." and
// the place.
std::string panelTemplatesKey(PanelPlace place);

// What a stored list gave: the templates it could read, in their order, and
// how many of its elements it stepped over.
struct PanelTemplatesRead {
  std::vector<PanelTemplate> templates;
  std::size_t skipped = 0;
};

// The stored text of a list. Throws DecodingError when the text is not JSON
// or not an array; an element that is not a readable template is skipped,
// so one damaged template does not take the others with it.
PanelTemplatesRead readPanelTemplates(std::string_view text);
// Throws EncodingError when a name is not valid UTF-8.
std::string panelTemplatesText(const std::vector<PanelTemplate>& templates);

// Whether two template names are the same to the user: equal ignoring case,
// canonically equivalent forms alike.
bool sameTemplateName(std::string_view a, std::string_view b);

// `templates` with `layout` kept under `name` trimmed of white space and
// line breaks: every template of the same name (sameTemplateName) goes and
// the new one comes last. None when the trimmed name is empty.
std::optional<std::vector<PanelTemplate>> withTemplate(std::vector<PanelTemplate> templates,
                                                       std::string_view name,
                                                       const PanelLayout& layout);
// `templates` without those named exactly `name`, the others in order.
std::vector<PanelTemplate> withoutTemplate(std::vector<PanelTemplate> templates,
                                           std::string_view name);

}  // namespace coffer

template <>
struct std::hash<coffer::PanelTemplate> {
  std::size_t operator()(const coffer::PanelTemplate& t) const noexcept;
};
