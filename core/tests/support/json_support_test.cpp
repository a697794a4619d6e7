#include "core/support/json_support.h"

#include <gtest/gtest.h>

#include <string>

namespace coffer {
namespace json_support_test {
namespace {

TEST(JsonSupport, EveryUnreadableTextIsADecodingError) {
  // Each would otherwise escape as one of the JSON library's own errors.
  for (const std::string text : {"", "{", "[1,", "nul", "\"\\ud800\"", "1e99999",
                                 "{\"amount\": -66666660006006666e6666}", "\"a\" \"b\""}) {
    SCOPED_TRACE(text);
    EXPECT_THROW((void)json::parse(text), DecodingError);
  }
  EXPECT_EQ(json::parse(R"({"a": [1, 2.5]})")["a"][1].get<double>(), 2.5);
}

}  // namespace
}  // namespace json_support_test
}  // namespace coffer
