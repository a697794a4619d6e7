// Every interface text key the sources name has its Spanish text: the keys
// are listed from the sources at build time by scripts/text-keys.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "core/support/interface_texts.h"
#include "core/support/linux_wording.h"

namespace coffer {
namespace interface_text_keys_test {
namespace {

// A key with words outside its plain arguments ("{count,number,integer}",
// "+{count}" have none) needs a text of its own.
bool hasWords(const std::string& key) {
  static const std::regex argument(R"(\{\s*\w+\s*(,\s*(number|date|time)[^{}]*)?\})");
  const std::string rest = std::regex_replace(key, argument, "");
  for (unsigned char c : rest) {
    if (std::isalpha(c) || c >= 0x80) return true;
  }
  return false;
}

TEST(InterfaceTextKeys, EveryKeyTheSourcesNameHasASpanishText) {
  std::ifstream list(COFFER_TEXT_KEYS);
  ASSERT_TRUE(list) << "no list of keys at " << COFFER_TEXT_KEYS;
  std::set<std::string_view> translated;
  for (std::string_view key : translatedKeys()) translated.insert(key);
  std::size_t keys = 0;
  for (std::string line; std::getline(list, line);) {
    ++keys;
    std::string key;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 2, "\\n") == 0) {
        key += '\n';
        ++i;
      } else {
        key += line[i];
      }
    }
    if (!hasWords(key)) continue;
    // A key that names another platform's feature is asked for in its
    // Linux wording.
    EXPECT_TRUE(translated.contains(key) || translated.contains(wordedForLinux(key)))
        << "no Spanish text for: " << line;
  }
  // The list was read, not merely found.
  EXPECT_GT(keys, 100u);
}

}  // namespace
}  // namespace interface_text_keys_test
}  // namespace coffer
