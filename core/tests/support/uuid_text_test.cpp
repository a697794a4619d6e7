/*
 * Exercises identifiers and text helpers side by side: parsing and printing of ids, their
 * uniqueness and order, then trimming, folding, counting and UTF-8 repair. The tests share no
 * state, so they can run in any order. The UTF-8 table drives the validity check and the repair
 * from the same rows.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/support/json_support.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"

namespace coffer {
namespace {

TEST(Uuid, TextFormRoundTripsUpperCase) {
  auto id = Uuid::parse("00000000-0000-4000-8000-00000000002a");
  // An assertion that stops the test, because the next lines dereference the optional.
  ASSERT_TRUE(id);
  EXPECT_EQ(id->uuidString(), "00000000-0000-4000-8000-00000000002A");
  EXPECT_EQ(Uuid::parse(id->uuidString()), id);
  // In turn: empty, one digit short, no hyphens, a letter beyond f, and an underscore where a
  // hyphen belongs.
  for (const char* bad : {"", "00000000-0000-4000-8000-00000000002", "00000000000040008000000000000002a0",
                          "0000000g-0000-4000-8000-000000000001", "00000000-0000-4000-8000_000000000001"}) {
    EXPECT_EQ(Uuid::parse(bad), std::nullopt) << bad;
  }
  EXPECT_THROW((void)json::parse(R"("not-a-uuid")").get<Uuid>(), DecodingError);
}

TEST(Uuid, RandomIdentifiersAreVersionFourAndDistinct) {
  std::set<Uuid> seen;
  for (int i = 0; i < 1000; ++i) {
    Uuid id = Uuid::random();
    EXPECT_EQ(id.uuidString()[14], '4');
    seen.insert(id);
  }
  // The set drops duplicates, so a single repeated id would leave it below 1000.
  EXPECT_EQ(seen.size(), 1000u);
}

// The first differing digit is 0 against 1, so 0A (10) comes before 10 (16) in bytes and in text
// alike.
TEST(Uuid, OrderFollowsText) {
  auto a = *Uuid::parse("0000000A-0000-4000-8000-000000000000");
  auto b = *Uuid::parse("00000010-0000-4000-8000-000000000000");
  EXPECT_LT(a, b);
  EXPECT_LT(a.uuidString(), b.uuidString());
}

TEST(UnicodeText, TrimFoldAndCount) {
  EXPECT_EQ(text::trimmed("\u00A0\t 12,50 \n\u202F"), "12,50");
  EXPECT_EQ(text::trimmed(" \n "), "");
  EXPECT_EQ(text::folded("Crème BRÛLÉE"), text::folded("creme brulee"));
  // The sharp s folds to two letters, so folded text may have more characters than its source.
  EXPECT_EQ(text::folded("Straße"), text::folded("STRASSE"));
  EXPECT_EQ(text::characterCount("e\u0301a"), 2u);
  EXPECT_EQ(text::characterCount("\U0001F1EA\U0001F1F8"), 1u);  // one flag
  // Composition joins the letter and its combining acute into one code point.
  EXPECT_EQ(text::nfc("e\u0301"), "\u00E9");
}

TEST(UnicodeText, Utf8ValidityAndRepair) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  // The surrogate rows test both edges: U+D7FF and U+E000 are valid, U+D800 between them is not.
  // The top edge is U+10FFFF against U+110000. The s suffix keeps the NUL inside its string, which
  // a plain literal would end there.
  const std::vector<Case> cases = {
      {"empty", "", true},
      {"ASCII with a NUL", "a\0b"s, true},
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9D\x84\x9E", true},
      {"last before surrogates", "\xED\x9F\xBF", true},
      {"first after surrogates", "\xEE\x80\x80", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"stray continuation", "a\x80", false},
      {"overlong two bytes", "\xC0\x80", false},
      {"overlong C1", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x80\x80", false},
      {"overlong four bytes", "\xF0\x80\x80\x80", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"cut short", "\xE2\x82", false},
      {"lead without continuation", "\xC3!", false},
      {"byte FF", "\xFF", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::isValidUtf8(c.bytes), c.valid) << c.name;
    const std::string repaired = text::validUtf8(c.bytes);
    EXPECT_TRUE(text::isValidUtf8(repaired)) << c.name;
    // Both directions count: valid input comes back byte for byte, and invalid input must come
    // back changed.
    EXPECT_EQ(repaired == c.bytes, c.valid) << c.name;
  }
  EXPECT_EQ(text::validUtf8("a\xFF!\xE2\x82"), "a\uFFFD!\uFFFD");
}

}  // namespace
}  // namespace coffer
