#include "core/support/unicode_text.h"

#include <gtest/gtest.h>

namespace coffer {
namespace {

TEST(UnicodeText, TrimFoldAndCount) {
  EXPECT_EQ(text::trimmed("\u00A0\t 12,50 \n\u202F"), "12,50");
  EXPECT_EQ(text::trimmed(" \n "), "");
  EXPECT_EQ(text::folded("Crème BRÛLÉE"), text::folded("creme brulee"));
  EXPECT_EQ(text::folded("Straße"), text::folded("STRASSE"));
  EXPECT_EQ(text::characterCount("e\u0301a"), 2u);
  EXPECT_EQ(text::characterCount("\U0001F1EA\U0001F1F8"), 1u);  // one flag
  EXPECT_EQ(text::nfc("e\u0301"), "\u00E9");
}

}  // namespace
}  // namespace coffer
