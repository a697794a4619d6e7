/*
 * Checks that a tag survives the trip through JSON and that a missing key is refused.
 */
#include "core/categories/tag.h"

#include <gtest/gtest.h>

#include "core/support/json_support.h"

namespace coffer {
namespace tag_test {
namespace {

TEST(Tag, JsonFormRequiresEveryKey) {
  Tag tag{*Uuid::parse("00000000-0000-4000-8000-000000000007"), "  ", 3};
  // The comparison is on the dumped text, so key order and spacing count as well; the keys stand
  // in alphabetical order.
  auto text = R"({"colorIndex":3,"id":"00000000-0000-4000-8000-000000000007","name":"  "})";
  EXPECT_EQ(tag.toJson().dump(), text);
  EXPECT_EQ(json::parse(text).get<Tag>(), tag);  // a blank name is a valid value
  EXPECT_THROW((void)json::parse(R"({"id":"00000000-0000-4000-8000-000000000007","name":"Trip"})")
                   .get<Tag>(),
               DecodingError);
  EXPECT_EQ(TagError(TagError::EmptyName{}), TagError(TagError::EmptyName{}));
}

}  // namespace
}  // namespace tag_test
}  // namespace coffer
