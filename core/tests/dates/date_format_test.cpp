#include "core/dates/date_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace date_format_test {
namespace {

using DateFormatDetector::detect;
using DateFormatDetector::parseDate;

TEST(DateFormat, ReadsEachOrder) {
  struct Case {
    const char* text;
    DateFormatHint hint;
    std::optional<CalendarDate> expected;
  };
  const Case cases[] = {
      {"31.12.24", DateFormatHint::dayFirst, CalendarDate{2024, 12, 31}},
      {"12/31/24", DateFormatHint::monthFirst, CalendarDate{2024, 12, 31}},
      {"2024-1-5", DateFormatHint::iso, CalendarDate{2024, 1, 5}},
      {"24-01-05", DateFormatHint::iso, CalendarDate{24, 1, 5}},
      {"05//01//2024", DateFormatHint::dayFirst, CalendarDate{2024, 1, 5}},
      {"5-01/.2024", DateFormatHint::dayFirst, CalendarDate{2024, 1, 5}},
      {" \t2024-01-05\t ", DateFormatHint::iso, CalendarDate{2024, 1, 5}},
      {"1/1/99", DateFormatHint::monthFirst, CalendarDate{2099, 1, 1}},
      {"1/1/100", DateFormatHint::monthFirst, CalendarDate{100, 1, 1}},
      {"1/1/0", DateFormatHint::dayFirst, CalendarDate{2000, 1, 1}},
      {"2/29/2024", DateFormatHint::monthFirst, CalendarDate{2024, 2, 29}},
      {"2/29/2023", DateFormatHint::monthFirst, std::nullopt},
      {"2024-01-05T10:00", DateFormatHint::iso, std::nullopt},
      {"5 Jan 2024", DateFormatHint::dayFirst, std::nullopt},
      {"2024-01-05\n", DateFormatHint::iso, std::nullopt},
      {"2024-01", DateFormatHint::iso, std::nullopt},
      {"2024-01-05-01", DateFormatHint::iso, std::nullopt},
      {"+2024-01-05", DateFormatHint::iso, std::nullopt},
      {"0000-01-05", DateFormatHint::iso, std::nullopt},
      {"2024-13-05", DateFormatHint::iso, std::nullopt},
      {"2024-04-31", DateFormatHint::iso, std::nullopt},
      {"2024-04-00", DateFormatHint::iso, std::nullopt},
      {"99999999999999999999-01-05", DateFormatHint::iso, std::nullopt},
      // Beyond the ledger's last year.
      {"10000-01-05", DateFormatHint::iso, std::nullopt},
      {"", DateFormatHint::iso, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseDate(c.text, c.hint), c.expected) << c.text << " " << toText(c.hint);
  }
}

TEST(DateFormat, DetectsTheOneOrderThatFitsEverySample) {
  using V = std::vector<std::string>;
  EXPECT_EQ(detect(V{"01/02/2024", "03/04/2024"}), std::nullopt);
  EXPECT_EQ(detect(V{"01/02/2024", "03/04/2024", "13/02/2024"}), DateFormatHint::dayFirst);
  EXPECT_EQ(detect(V{"01/02/2024", "12/31/2024"}), DateFormatHint::monthFirst);
  EXPECT_EQ(detect(V{"2024-01-02", "2024-12-31"}), DateFormatHint::iso);
  EXPECT_EQ(detect(V{" ", "\t", ""}), std::nullopt);
  EXPECT_EQ(detect(V{}), std::nullopt);
  EXPECT_EQ(detect(V{"13/02/2024", "", "  ", "14/02/2024"}), DateFormatHint::dayFirst);
  EXPECT_EQ(detect(V{"13/02/2024", "yesterday"}), std::nullopt);
}

TEST(DateFormat, PartsAndTextForms) {
  EXPECT_EQ(DateFormatDetector::dateParts("-05//01.2024/"),
            (std::vector<std::string_view>{"05", "01", "2024"}));
  for (auto hint : dateFormatHintAllCases) {
    EXPECT_EQ(dateFormatHintFromText(toText(hint)), hint);
  }
  EXPECT_EQ(dateFormatHintFromText("dayfirst"), std::nullopt);
  EXPECT_EQ(toText(DateFormatHint::monthFirst), "monthFirst");
}

}  // namespace
}  // namespace date_format_test
}  // namespace coffer
