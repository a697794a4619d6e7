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
  const std::string blanked = text::blankNonLettersOrDigits(searchText);
  std::string out;
  std::size_t at = 0;
  while (at < blanked.size()) {
    const std::size_t start = blanked.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    std::size_t end = blanked.find(' ', start);
    if (end == std::string::npos) end = blanked.size();
    if (!out.empty()) out.push_back(' ');
    out.append(blanked, start, end - start);
    at = end;
  }
  return out;
}

}  // namespace coffer::AssistantText
