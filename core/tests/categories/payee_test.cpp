/*
 * Checks how payees and their aliases are written to JSON, read back and compared. Both tests
 * share three fixed ids, which differ so that a value landing in the wrong field breaks the
 * comparison.
 */
#include "core/categories/payee.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/support/json_support.h"

namespace coffer {
namespace payee_test {
namespace {

const Uuid payeeID = *Uuid::parse("00000000-0000-4000-8000-000000000001");
const Uuid categoryID = *Uuid::parse("00000000-0000-4000-8000-000000000002");
const Uuid aliasID = *Uuid::parse("00000000-0000-4000-8000-000000000003");

TEST(Payee, JsonForm) {
  // A missing default category is written by leaving the key out, not as null. Reading accepts
  // both forms and ignores unknown keys such as "other".
  Payee plain{payeeID, "Corner Shop", std::nullopt};
  EXPECT_EQ(plain.toJson(), json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001", "name": "Corner Shop"})"));
  EXPECT_EQ(Payee::fromJson(plain.toJson()), plain);
  EXPECT_EQ(Payee::fromJson(json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001", "name": "Corner Shop",
    "defaultCategoryID": null, "other": 1})")),
            plain);

  Payee usual{payeeID, "Corner Shop", categoryID};
  EXPECT_EQ(usual.toJson(), json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001", "name": "Corner Shop",
    "defaultCategoryID": "00000000-0000-4000-8000-000000000002"})"));
  EXPECT_EQ(Payee::fromJson(usual.toJson()), usual);
  EXPECT_NE(usual, plain);

  // The id and the name are required; only the category may be absent.
  EXPECT_THROW((void)Payee::fromJson(json::parse(R"({"name": "Corner Shop"})")), DecodingError);
  EXPECT_THROW(
      (void)Payee::fromJson(json::parse(R"({"id": "00000000-0000-4000-8000-000000000001"})")),
      DecodingError);
}

TEST(PayeeAlias, JsonForm) {
  PayeeAlias alias{aliasID, "CORNER SHOP 0421 MADRID", payeeID};
  const auto written = json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000003", "rawText": "CORNER SHOP 0421 MADRID",
    "payeeID": "00000000-0000-4000-8000-000000000001"})");
  EXPECT_EQ(alias.toJson(), written);
  EXPECT_EQ(PayeeAlias::fromJson(written), alias);
  // Each key is tested on a fresh copy, first erased and then put back as null. Unlike a payee's
  // default category, null is refused here just like a missing key.
  for (const char* key : {"id", "rawText", "payeeID"}) {
    auto j = written;
    j.erase(key);
    EXPECT_THROW((void)PayeeAlias::fromJson(j), DecodingError) << key;
    j[key] = nullptr;
    EXPECT_THROW((void)PayeeAlias::fromJson(j), DecodingError) << key;
  }
}

// Equality and hash use the exact text, although PayeeMatcher looks aliases up without regard to
// case. The set gets upper twice and keeps two elements.
TEST(PayeeAlias, LetterCaseOfTheWrittenFormMatters) {
  PayeeAlias upper{aliasID, "CORNER SHOP", payeeID};
  PayeeAlias lower{aliasID, "corner shop", payeeID};
  EXPECT_NE(upper, lower);
  EXPECT_EQ((std::unordered_set<PayeeAlias>{upper, lower, upper}.size()), 2u);
}

}  // namespace
}  // namespace payee_test
}  // namespace coffer
