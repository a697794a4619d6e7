// The order in which names are listed: the locale's collation with runs of
// digits compared by value ("Item 2" before "Item 10") and letter case
// ignored (secondary strength, so accents still tell names apart).
//
// A NameOrder holds one collator, built once. Comparing only reads it, and
// ICU allows const use of one collator from many threads at once, so a
// NameOrder may be shared freely.
#pragma once

#include <unicode/uversion.h>

#include <compare>
#include <memory>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace coffer {

class NameOrder {
 public:
  // A locale identifier such as "en", "es_ES" or "es-ES"; an unknown one
  // falls back to the root collation.
  explicit NameOrder(std::string_view localeID);
  ~NameOrder();
  NameOrder(const NameOrder&) = delete;
  NameOrder& operator=(const NameOrder&) = delete;

  // UTF-8 texts; invalid sequences compare as U+FFFD.
  std::weak_ordering compare(std::string_view a, std::string_view b) const;
  bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

  // The canonical identifier of the locale asked for ("es_ES").
  const std::string& localeID() const noexcept { return localeID_; }

  // One shared instance per locale for the life of the process.
  static const NameOrder& forLocale(std::string_view localeID);
  // The shared instance for the process's default locale; the POSIX
  // variant of the C locale counts as its plain language and region.
  static const NameOrder& current();

 private:
  std::string localeID_;
  std::unique_ptr<const icu::Collator> collator_;
};

}  // namespace coffer
