/*
 * Turns text into words of letters and digits parted by blanks, leaving the work to the shared
 * text helpers; the entry for search texts skips folding.
 */
#include "core/assistant/folded_form.h"

#include <algorithm>

#include "core/support/unicode_text.h"

namespace coffer::AssistantText {

std::string blankNonLettersOrDigits(std::string_view s) { return text::blankNonLettersOrDigits(s); }

std::vector<std::string> foldedWords(std::string_view s) { return text::letterOrDigitWords(s); }

std::string foldedForm(std::string_view s) { return text::joinedByBlank(foldedWords(s)); }

std::string foldedFormOfSearchText(std::string_view searchText) {
  // A search text has its ASCII blanked and its blanks single already.
  const bool ascii = std::all_of(searchText.begin(), searchText.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::string(searchText);
  // A scalar outside ASCII may be neither letter nor digit, so here the text is blanked and split
  // again.
  return text::joinedByBlank(text::blankSeparated(text::blankNonLettersOrDigits(searchText)));
}

}  // namespace coffer::AssistantText
