#include "core/support/json_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace json_support_test {
namespace {

TEST(JsonSupport, EveryUnreadableTextIsADecodingError) {
  // Each would otherwise escape as one of the JSON library's own errors.
  for (const std::string text : {"", "{", "[1,", "nul", "\"\\ud800\"", "1e99999",
                                 "{\"amount\": -66666660006006666e6666}", "\"a\" \"b\""}) {
    SCOPED_TRACE(text);
    const auto thrown = testing::thrownFailure<DecodingError>([&] { (void)json::parse(text); });
    ASSERT_TRUE(thrown.has_value());
    EXPECT_TRUE(thrown->is<DecodingError::Malformed>());
  }
  EXPECT_EQ(json::parse(R"({"a": [1, 2.5]})")["a"][1].get<double>(), 2.5);
}

// A fault keeps its case through the keys it is read under; what() is the
// case's phrase, and the key path stays in the message.
TEST(JsonSupport, AFaultKeepsItsCaseUnderTheKeysItIsReadUnder) {
  using E = DecodingError;
  const json::Json object = json::parse(R"({"outer": {"count": "3"}})");
  const auto invalid = testing::thrownFailure<E>([&] {
    (void)json::required<std::int64_t>(json::required<json::Json>(object, "outer"), "count");
  });
  ASSERT_TRUE(invalid.has_value());
  EXPECT_EQ(*invalid, E(E::Invalid{R"(key "count": expected an integer)"}));
  EXPECT_STREQ(invalid->what(), "a value does not fit its key");

  const E nested = E(E::Malformed{"malformed JSON"}).under(R"(key "rows": )");
  EXPECT_EQ(nested, E(E::Malformed{R"(key "rows": malformed JSON)"}));
  EXPECT_STREQ(nested.what(), "malformed text");
  EXPECT_NE(E(E::Malformed{"x"}), E(E::Invalid{"x"}));
  EXPECT_STREQ(EncodingError("the name").what(), "a text is not valid UTF-8");
  EXPECT_EQ(EncodingError("the name").message(), "the name");
}

}  // namespace
}  // namespace json_support_test
}  // namespace coffer
