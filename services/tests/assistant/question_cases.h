// The forms a test writes one question in: a name put in its place, every
// word with a capital, every letter a capital.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace coffer::question_cases {

// The question with its "{}" replaced by `names`.
inline std::string replaced(std::string_view question, std::string_view names) {
  std::string text(question);
  text.replace(text.find("{}"), 2, names);
  return text;
}

inline std::string titled(const std::string& text) {
  std::string out = text;
  bool start = true;
  for (char& c : out) {
    if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    start = c == ' ';
  }
  return out;
}

inline std::string capitals(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if (c == 0xC3 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0xA0 &&
               static_cast<unsigned char>(text[i + 1]) <= 0xBF) {
      // á é í ó ú ñ and the rest of Latin-1's lower case.
      out.push_back(text[i]);
      out.push_back(static_cast<char>(static_cast<unsigned char>(text[i + 1]) - 0x20));
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace coffer::question_cases
