#include "core/support/blank_text.h"

#include <gtest/gtest.h>

namespace coffer {
namespace blank_text_test {
namespace {

TEST(BlankText, TrimsBlanksAndKeepsLineBreaks) {
  EXPECT_EQ(text::trimmedBlanks("\u00A0\t a b \u3000"), "a b");
  EXPECT_EQ(text::trimmedBlanks(" \nName\r\n\t"), "\nName\r\n");
  EXPECT_EQ(text::trimmedBlanks(" \t "), "");
  EXPECT_EQ(text::trimmedBlanks("\xFF x"), "\xFF x");  // a bad byte is no blank
}

}  // namespace
}  // namespace blank_text_test
}  // namespace coffer
