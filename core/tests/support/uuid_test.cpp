/*
 * Checks identifiers in their text, JSON, random and time-ordered forms. Parsing accepts either
 * case and printing gives upper case, so text made from an id can be parsed back to an equal id.
 * The time-ordered test shares the generator between two threads, then checks order within each
 * thread, uniqueness across both, and the timestamp in the leading bytes. Byte order and text
 * order must agree, since ids are compared both ways.
 */
#include "core/support/uuid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/support/json_support.h"

namespace coffer {
namespace uuid_test {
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
    // A malformed text gives no value rather than an exception; the JSON reader below turns the
    // same failure into a DecodingError.
    EXPECT_EQ(Uuid::parse(bad), std::nullopt) << bad;
  }
  EXPECT_THROW((void)json::parse(R"("not-a-uuid")").get<Uuid>(), DecodingError);
}

// Only a text that is a UUID from end to end is changed. The one with "-e0" added keeps even its
// lower-case letters.
TEST(Uuid, CanonicalTextUpperCasesIdsAndLeavesOtherTextAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3", "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3"},
      {"0A1b2C3d-4E5F-4A6B-8C7D-8E9FA0B1C2D3", "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3"},
      {"0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3", "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3"},
      {"budget.start", "budget.start"},
      {"0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3-e0", "0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3-e0"},
      {"", ""},
  };
  for (const auto& [text, canonical] : cases) EXPECT_EQ(canonicalUuidText(text), canonical) << text;
}

TEST(Uuid, RandomIdentifiersAreVersionFourAndDistinct) {
  std::set<Uuid> seen;
  for (int i = 0; i < 1000; ++i) {
    Uuid id = Uuid::random();
    // Index 14 is the first digit of the third group (8 + 1 + 4 + 1), which holds the version.
    EXPECT_EQ(id.uuidString()[14], '4');
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

// Far more ids than one millisecond's sequence holds, from two threads at
// once: each thread's ids rise, in bytes and in text, and none repeats.
TEST(Uuid, TimeOrderedIdentifiersRiseInOrderMade) {
  constexpr int kEach = 20000;
  std::vector<Uuid> first(kEach), second(kEach);
  // Each thread fills its own vector, sized beforehand, so the generator is the only thing they
  // share.
  const auto make = [](std::vector<Uuid>& ids) {
    for (Uuid& id : ids) id = Uuid::timeOrdered();
  };
  const auto before = std::chrono::system_clock::now();
  std::thread other(make, std::ref(second));
  make(first);
  // The join must come before second is read; until then the other thread may still be writing it.
  other.join();
  std::set<Uuid> seen;
  for (const std::vector<Uuid>* ids : {&first, &second}) {
    for (std::size_t i = 0; i < ids->size(); ++i) {
      const Uuid& id = (*ids)[i];
      const std::string text = id.uuidString();
      ASSERT_EQ(text[14], '7') << text;
      // Index 19 opens the fourth group. Its top two bits are the variant, binary 10, which leaves
      // 8, 9, A or B.
      ASSERT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
      if (i > 0) {
        ASSERT_LT((*ids)[i - 1], id);
        ASSERT_LT((*ids)[i - 1].uuidString(), text);
      }
      seen.insert(id);
    }
  }
  // Order is checked per thread only; this set is what shows that the threads never got the same
  // id.
  EXPECT_EQ(seen.size(), 2u * kEach);
  // The first 48 bits are the millisecond the id was made.
  std::uint64_t millisecond = 0;
  // The bytes are big-endian, so each step shifts the earlier ones up by 8 bits.
  for (int i = 0; i < 6; ++i) millisecond = (millisecond << 8) | first.front().bytes[i];
  const auto made = std::chrono::milliseconds(millisecond);
  const auto since =
      std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch());
  // The start time was cut to whole milliseconds as well; otherwise an id made in the same
  // millisecond would look older than the start.
  EXPECT_GE(made, since);
  EXPECT_LT(made, since + std::chrono::minutes(1));
}

TEST(Uuid, OrderFollowsText) {
  auto a = *Uuid::parse("0000000A-0000-4000-8000-000000000000");
  auto b = *Uuid::parse("00000010-0000-4000-8000-000000000000");
  EXPECT_LT(a, b);
  EXPECT_LT(a.uuidString(), b.uuidString());
}

}  // namespace
}  // namespace uuid_test
}  // namespace coffer
