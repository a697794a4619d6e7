// The symbols offered for categories, account types and other named things:
// a fixed catalogue of 369 symbols in 17 groups, each with short English and
// Spanish names, which give its display name and are what search matches.
#pragma once

#include <QLocale>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coffer::kit {

struct IconChoice {
  std::string_view symbol;
  std::string_view english;  // one to three names separated by commas
  std::string_view spanish;

  // The entry with exactly this symbol (case-sensitive); none otherwise.
  static std::optional<IconChoice> named(std::string_view symbol);
  // The first name of the chosen language, trimmed of spaces and tabs; the
  // names as they are when they hold no name.
  std::string displayName(bool spanish) const;
  bool operator==(const IconChoice&) const = default;
};

struct IconGroup {
  std::string_view english;
  std::string_view spanish;
  std::vector<IconChoice> icons;

  static const std::vector<IconGroup>& catalogue();
  // The groups to show for a search text, each with only its matching symbols:
  // the text, trimmed and folded (case and diacritics), is contained in a
  // symbol's English or Spanish names, folded alike. A blank text gives the
  // whole catalogue; groups without a match are left out.
  static std::vector<IconGroup> matching(std::string_view searchText);
  bool operator==(const IconGroup&) const = default;
};

// Whether a locale's language is Spanish.
bool isSpanish(const QLocale& locale);

}  // namespace coffer::kit
