#include "core/assistant/folded_form.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "core/support/unicode_text.h"

namespace coffer::AssistantText {

std::string blankNonLettersOrDigits(std::string_view s) {
  constexpr std::uint32_t kWordMask = U_GC_L_MASK | U_GC_ND_MASK;
  std::string out;
  out.reserve(s.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto length = static_cast<std::int32_t>(s.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    if (bytes[i] < 0x80) {
      const char c = s[static_cast<std::size_t>(i)];
      const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      out.push_back(keep ? c : ' ');
      ++i;
      continue;
    }
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0 && (U_GET_GC_MASK(c) & kWordMask) != 0)
      out.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    else
      out.push_back(' ');
  }
  return out;
}

std::vector<std::string> foldedWords(std::string_view s) {
  const std::string blanked = blankNonLettersOrDigits(text::folded(s));
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < blanked.size()) {
    const std::size_t start = blanked.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    std::size_t end = blanked.find(' ', start);
    if (end == std::string::npos) end = blanked.size();
    words.emplace_back(blanked, start, end - start);
    at = end;
  }
  return words;
}

std::string foldedForm(std::string_view s) {
  std::string out;
  for (const std::string& word : foldedWords(s)) {
    if (!out.empty()) out.push_back(' ');
    out += word;
  }
  return out;
}

}  // namespace coffer::AssistantText
