/*
 * Checks that a moment written as UTC text to the second reads back unchanged, and that text in
 * any other listed form is refused.
 */
#include "core/dates/timestamp.h"

#include <gtest/gtest.h>

namespace coffer {
namespace timestamp_test {
namespace {

TEST(UtcSecondsText, ReadsBackWhatItWritesAndRefusesTheRest) {
  using namespace std::chrono;
  const Timestamp moment = Timestamp{sys_days{2024y / 2 / 29} + 23h + 59min + 58s};
  EXPECT_EQ(utcSecondsText(moment), "2024-02-29T23:59:58Z");
  EXPECT_EQ(readUtcSecondsText("2024-02-29T23:59:58Z"), moment);

  // Refused here are a missing Z, impossible dates and times, a trailing space, and a sign in
  // place of a digit.
  for (const char* text :
       {"", "2024-02-29T23:59:58", "2024-02-29 23:59:58Z", "2023-02-29T10:00:00Z",
        "2024-13-01T10:00:00Z", "2024-01-01T24:00:00Z", "2024-01-01T10:60:00Z",
        "2024-01-01T10:00:60Z", "2024-01-01T10:00:00Z ", "+024-01-01T10:00:00Z"})
    EXPECT_EQ(readUtcSecondsText(text), std::nullopt) << text;
}

}  // namespace
}  // namespace timestamp_test
}  // namespace coffer
