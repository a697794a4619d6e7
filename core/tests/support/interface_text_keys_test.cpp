// Every interface text key the sources name has its Spanish text: the keys
// are listed from the sources at build time by scripts/text-keys.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/support/interface_texts.h"
#include "core/support/linux_wording.h"

namespace coffer {
namespace interface_text_keys_test {
namespace {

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
      // The list holds one key per line, so a line break inside a key is written as a backslash
      // and an n, and is turned back here. The extra step of i skips the n. At the end of the line
      // compare sees just one character, so a final backslash is copied as it is.
      if (line.compare(i, 2, "\\n") == 0) {
        key += '\n';
        ++i;
      } else {
        key += line[i];
      }
    }
    // A key such as "{count,number,integer}" has nothing to translate. It is still counted above,
    // as a line that was read.
    if (!keyHasWords(key)) continue;
    // A key that names another platform's feature is asked for in its
    // Linux wording.
    EXPECT_TRUE(translated.contains(key) || translated.contains(wordedForLinux(key)))
        << "no Spanish text for: " << line;
  }
  // The list was read, not merely found.
  EXPECT_GT(keys, 100u);
}

TEST(InterfaceTextKeys, AKeyHasWordsOutsideItsPlainArguments) {
  // Words inside the branches of a plural count, since they need translating, but argument names,
  // signs and punctuation don't. "Año" shows that letters beyond ASCII are accepted. An unclosed
  // brace isn't taken for an argument, so its text counts as words.
  const std::pair<const char*, bool> cases[] = {
      {"{count,number,integer}", false},
      {"+{count,number,integer}", false},
      {"{ when , date , ::MMMMd } – {end,time,short}", false},
      {"({name})", false},
      {"Currency", true},
      {"{count,number,integer} left", true},
      {"{count, plural, one {# day} other {# days}}", true},
      {"{name} · {count}", false},
      {"Año", true},
      {"{count} €", false},
      {"{unclosed", true},
  };
  for (const auto& [key, words] : cases) EXPECT_EQ(keyHasWords(key), words) << key;
}

TEST(InterfaceTextKeys, OnlyASpanishAskForAKeyWithWordsAndNoTextIsKept) {
  // The record of asked keys outlives a single test, so it is emptied first.
  takeUntranslatedKeysAsked();
  localizedIn(AppLanguage::english, "A key nobody translates");
  localizedIn(AppLanguage::spanish, "Currency");
  localizedIn(AppLanguage::spanish, "+{count,number,integer}", {{"count", std::int64_t{3}}});
  EXPECT_TRUE(takeUntranslatedKeysAsked().empty());
  localizedIn(AppLanguage::spanish, "A key nobody translates");
  localizedIn(AppLanguage::spanish, "Another key nobody translates");
  localizedIn(AppLanguage::spanish, "A key nobody translates");
  // The key asked for twice is listed once. The expected order is both that of the first asks and
  // the alphabetical one, so this doesn't tell which of them holds.
  EXPECT_EQ(takeUntranslatedKeysAsked(),
            (std::vector<std::string>{"A key nobody translates", "Another key nobody translates"}));
  EXPECT_TRUE(takeUntranslatedKeysAsked().empty()) << "taken keys are forgotten";
}

}  // namespace
}  // namespace interface_text_keys_test
}  // namespace coffer
