/*
 * Fixes the identity of a suggestion: which keys count as the same, how they hash, and how they
 * are written as text and JSON. A key joins a kind with two strings, and its equality decides
 * whether a suggestion is found in a set of declined ones. The texts of the kinds are also the
 * values written to JSON, so renaming one changes the stored form. The last test does the same for
 * category corrections, which a sequence number keeps apart.
 */
#include "core/rules/suggestion_key.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/support/json_support.h"

namespace coffer {
namespace suggestion_key_test {
namespace {

// One id is parsed from lower case and the other from upper case, so the tests can show that both
// come out as upper-case text.
const Uuid kPayee = *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const Uuid kCategory = *Uuid::parse("ABCDEF01-2345-4678-9ABC-DEF012345678");

TEST(SuggestionKind, TextsInOrderAndExactReading) {
  const char* texts[] = {"categoryForPayee", "productForReceiptLine", "payeeForPrintedName",
                         "duplicateCharge",  "unusualCharge",         "priceRise",
                         "limitPace",        "limitExceeded"};
  // This has to stop the test on a mismatch, because the loop below indexes both lists with the
  // same i.
  ASSERT_EQ(suggestionKindAllCases.size(), std::size(texts));
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(toText(suggestionKindAllCases[i]), texts[i]);
    EXPECT_EQ(suggestionKindFromText(texts[i]), suggestionKindAllCases[i]);
  }
  // Reading is exact: a change of case or a leading space gives nullopt, with no trimming or
  // folding.
  for (const char* refused : {"CategoryForPayee", "categoryforpayee", " priceRise", ""})
    EXPECT_EQ(suggestionKindFromText(refused), std::nullopt) << refused;
}

TEST(SuggestionKey, EqualityIsCanonicalAndCaseSensitive) {
  // The two subjects differ in bytes, one code point for the accented letter against a plain e
  // plus a combining accent, yet they are canonically equal. The hash must agree with that
  // equality, or the set lookup below would miss the decomposed form.
  const SuggestionKey composed(SuggestionKind::payeeForPrintedName, "Caf\u00e9", "x");
  const SuggestionKey decomposed(SuggestionKind::payeeForPrintedName, "Cafe\u0301", "x");
  EXPECT_EQ(composed.subject, "Caf\u00e9");  // kept as given
  EXPECT_EQ(decomposed.subject, "Cafe\u0301");
  EXPECT_EQ(composed, decomposed);
  EXPECT_EQ(std::hash<SuggestionKey>{}(composed), std::hash<SuggestionKey>{}(decomposed));

  EXPECT_NE(composed, SuggestionKey(SuggestionKind::payeeForPrintedName, "CAF\u00c9", "x"));
  EXPECT_NE(composed, SuggestionKey(SuggestionKind::payeeForPrintedName, "Caf\u00e9", "X"));
  EXPECT_NE(composed, SuggestionKey(SuggestionKind::duplicateCharge, "Caf\u00e9", "x"));

  std::unordered_set<SuggestionKey> declined{composed};
  EXPECT_TRUE(declined.contains(decomposed));
  EXPECT_FALSE(declined.contains({SuggestionKind::payeeForPrintedName, "caf\u00e9", "x"}));
}

TEST(SuggestionKey, IdentifiersBecomeUpperCaseText) {
  const SuggestionKey key(SuggestionKind::categoryForPayee, kPayee, kCategory);
  EXPECT_EQ(key.subject, "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
  EXPECT_EQ(key.proposal, "ABCDEF01-2345-4678-9ABC-DEF012345678");
  EXPECT_EQ(key, SuggestionKey(SuggestionKind::categoryForPayee, kPayee.uuidString(),
                               kCategory.uuidString()));
  // Only the Uuid constructor brings ids to upper case. A key built from lower-case strings keeps
  // them as given and is therefore a different key.
  EXPECT_NE(key,
            SuggestionKey(SuggestionKind::categoryForPayee, "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d",
                          "abcdef01-2345-4678-9abc-def012345678"));
}

TEST(SuggestionKey, JsonForm) {
  const SuggestionKey key(SuggestionKind::productForReceiptLine, "-|milk 1l", "none");
  // The dumped members come out in alphabetical order, whatever order the key holds them in.
  // Reading accepts another order and ignores members it does not know, as the next check shows.
  const auto text = R"({"kind":"productForReceiptLine","proposal":"none","subject":"-|milk 1l"})";
  EXPECT_EQ(key.toJson().dump(), text);
  EXPECT_EQ(SuggestionKey::fromJson(json::parse(text)), key);
  EXPECT_EQ(json::parse(R"([{"kind":"limitPace","subject":"a","proposal":"b","extra":1}])")
                .get<std::vector<SuggestionKey>>(),
            std::vector<SuggestionKey>({{SuggestionKind::limitPace, "a", "b"}}));

  // A missing member, a null, a number, a kind in the wrong case and an array in place of an
  // object are all refused with DecodingError, so no half-filled key comes back.
  for (const char* bad : {
           R"({"subject":"a","proposal":"b"})",
           R"({"kind":"limitPace","proposal":"b"})",
           R"({"kind":"limitPace","subject":"a","proposal":null})",
           R"({"kind":"limitPace","subject":1,"proposal":"b"})",
           R"({"kind":"LimitPace","subject":"a","proposal":"b"})",
           R"(["limitPace","a","b"])",
       })
    EXPECT_THROW(SuggestionKey::fromJson(json::parse(bad)), DecodingError) << bad;
}

TEST(CategoryCorrection, SequenceTellsCorrectionsApart) {
  const Uuid transaction = *Uuid::parse("11111111-1111-4111-8111-111111111111");
  // These two differ in nothing but the sequence, so the same correction made twice on one
  // transaction still counts as two.
  const CategoryCorrection first{kPayee, kCategory, transaction, 1};
  const CategoryCorrection again{kPayee, kCategory, transaction, 2};
  EXPECT_NE(first, again);
  EXPECT_EQ(first, (CategoryCorrection{kPayee, kCategory, transaction, 1}));
  std::unordered_set<CategoryCorrection> corrections{first, again, first};
  EXPECT_EQ(corrections.size(), 2u);
}

}  // namespace
}  // namespace suggestion_key_test
}  // namespace coffer
