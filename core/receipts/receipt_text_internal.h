// Character classes, scalar strings and regular expressions shared by the
// receipt text readers. Text is UTF-8; invalid sequences read as U+FFFD.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/unicode_text.h"

namespace coffer::ReceiptText::detail {

using text::isMark;
using text::scalars;
using text::utf8;

// Unicode properties: a numeric type, the general category L, the
// white-space property.
bool isNumberCharacter(char32_t c);
bool isLetter(char32_t c);
bool isWhitespace(char32_t c);
// Whether any character is a letter.
bool hasLetter(std::u32string_view text);
bool hasLetter(std::string_view utf8);

// "." or ",".
inline bool isSeparator(char32_t c) { return c == U'.' || c == U','; }

// The pieces of `text` between white-space characters, empty ones dropped.
std::vector<std::u32string> whitespaceTokens(std::u32string_view text);

// Look-alikes replaced, case and diacritics folded, upper-cased.
std::string foldedUpper(std::string_view text);

// A regular expression with Unicode semantics, compiled once. A pattern that
// does not compile matches nothing and replaces nothing.
class Pattern {
 public:
  explicit Pattern(const char* pattern);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  bool isValid() const noexcept { return impl_ != nullptr; }
  // Every match replaced; "$1" in `replacement` stands for a group.
  std::string replacingAll(std::string_view text, const char* replacement) const;
  bool matchesWhole(std::string_view text) const;
  // The groups of the first match (index 0 the whole match); an unmatched
  // group is absent.
  std::optional<std::vector<std::optional<std::string>>> firstMatch(std::string_view text) const;
  // The groups of every match, in order.
  std::vector<std::vector<std::optional<std::string>>> allMatches(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace coffer::ReceiptText::detail
