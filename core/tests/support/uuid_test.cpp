#include "core/support/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/support/json_support.h"

namespace coffer {
namespace {

TEST(Uuid, TextFormRoundTripsUpperCase) {
  auto id = Uuid::parse("00000000-0000-4000-8000-00000000002a");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->uuidString(), "00000000-0000-4000-8000-00000000002A");
  EXPECT_EQ(Uuid::parse(id->uuidString()), id);
  for (const char* bad :
       {"", "00000000-0000-4000-8000-00000000002", "00000000000040008000000000000002a0",
        "0000000g-0000-4000-8000-000000000001", "00000000-0000-4000-8000_000000000001",
        "00000000-0000-4000-8000-00000000000G",
        "\xff"
        "0000000-0000-4000-8000-00000000001",
        "00000000-0000-4000-8000-0000000000-1"}) {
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
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(Uuid, OrderFollowsText) {
  auto a = *Uuid::parse("0000000A-0000-4000-8000-000000000000");
  auto b = *Uuid::parse("00000010-0000-4000-8000-000000000000");
  EXPECT_LT(a, b);
  EXPECT_LT(a.uuidString(), b.uuidString());
}

}  // namespace
}  // namespace coffer
