/*
 * Checks how the dashboard's page order, hidden pages and current page are read from stored
 * defaults. Each loading case writes raw JSON to a temporary file, builds the layout over it,
 * compares what was read, and then parses the file again to see which keys are left. A second test
 * calls `overviewPageOrder` directly, to show how an incomplete list is made whole.
 */
#include "app/overview/dashboard_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "db/tests/support/cipher_test_support.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace dashboard_layout_test {
namespace {

namespace fs = std::filesystem;
using enum OverviewPage;

// `stored` is the JSON text as it lies on disk; the fields after it are what the layout must make
// of it. `name` becomes part of the test's name, so it has to be unique and made of letters and
// digits.
struct LoadCase {
  const char* name;
  const char* stored;
  std::vector<OverviewPage> order;
  std::set<OverviewPage> hidden;
  OverviewPage page;
};

class DashboardLayoutLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(DashboardLayoutLoading, ReadsEveryPageOnceAndDropsTheEarlierKeys) {
  const LoadCase& c = GetParam();
  testing::TempFolder folder;
  const fs::path file = folder.file("defaults.json");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the defaults open the file.
  std::ofstream(file) << c.stored;
  UserDefaults defaults(file);
  // Building the layout is all it takes: it reads the pages and also removes the two earlier keys.
  const DashboardLayout layout(defaults);
  EXPECT_EQ(layout.pageOrder(), c.order);
  EXPECT_EQ(layout.hiddenPages(), c.hidden);
  EXPECT_EQ(layout.page(), c.page);

  std::ifstream in(file);
  // Parsed while the defaults are still alive, so the removal must already have reached the disk.
  // The last check makes sure that keys the layout does not know survive.
  const auto kept = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_FALSE(kept.contains("dashboardOrder"));
  EXPECT_FALSE(kept.contains("dashboardHidden"));
  EXPECT_TRUE(kept.contains("keptAsItIs"));
}

// Bad entries and bad lists are treated differently. A text that names no page, or a repeat, is
// skipped and the rest of the list counts; a single number or null among the texts discards the
// whole list, and the usual order applies with nothing hidden. A current page that is missing,
// unknown or not a text falls back to `netWorth`.
INSTANTIATE_TEST_SUITE_P(
    Cases, DashboardLayoutLoading,
    ::testing::Values(
        LoadCase{"NothingStoredButTheEarlierKeys",
                 R"({"dashboardOrder": ["a"], "dashboardHidden": 3, "keptAsItIs": 1})",
                 {netWorth, thisMonth, toAssign, monthEnd},
                 {},
                 netWorth},
        LoadCase{"MissingPagesGoBackNearTheirDeclaredPlace",
                 R"({"overviewPageOrder": ["monthEnd", "netWorth"], "overviewPage": "toAssign",
                     "overviewPageHidden": ["thisMonth", "nowhere"], "keptAsItIs": 1})",
                 {monthEnd, thisMonth, toAssign, netWorth},
                 {thisMonth},
                 toAssign},
        LoadCase{"AnUnknownTextAndARepeatAreSkipped",
                 R"({"overviewPageOrder": ["toAssign", "savings", "toAssign"], "keptAsItIs": 1})",
                 {netWorth, thisMonth, toAssign, monthEnd},
                 {},
                 netWorth},
        LoadCase{"ListsHoldingANonTextAreIgnoredWhole",
                 R"({"overviewPageOrder": ["monthEnd", 2], "overviewPageHidden": ["toAssign", null],
                     "keptAsItIs": 1})",
                 {netWorth, thisMonth, toAssign, monthEnd},
                 {},
                 netWorth},
        LoadCase{"ACurrentPageThatNamesNoPageIsNetWorth",
                 R"({"overviewPage": "savings", "dashboardHidden": [], "keptAsItIs": 1})",
                 {netWorth, thisMonth, toAssign, monthEnd},
                 {},
                 netWorth},
        LoadCase{"ACurrentPageOfAnotherKindIsNetWorth",
                 R"({"overviewPage": 3, "overviewPageOrder": "monthEnd", "keptAsItIs": 1})",
                 {netWorth, thisMonth, toAssign, monthEnd},
                 {},
                 netWorth}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Missing pages are taken in their usual order and each is put at its usual index. From
// `toAssign`, `netWorth` goes in at 0 and `thisMonth` at 1, which pushes `toAssign` to 2, and
// `monthEnd` lands at 3, the end.
TEST(OverviewPageOrder, InsertsEachMissingPageAtItsPositionOrAtTheEnd) {
  EXPECT_EQ(overviewPageOrder({"toAssign"}),
            (std::vector<OverviewPage>{netWorth, thisMonth, toAssign, monthEnd}));
  // A complete list is left exactly as it was stored.
  EXPECT_EQ(overviewPageOrder({"monthEnd", "toAssign", "thisMonth", "netWorth"}),
            (std::vector<OverviewPage>{monthEnd, toAssign, thisMonth, netWorth}));
  EXPECT_EQ(overviewPageOrder({"thisMonth"}),
            (std::vector<OverviewPage>{netWorth, thisMonth, toAssign, monthEnd}));
  EXPECT_EQ(overviewPageOrder({"monthEnd"}),
            (std::vector<OverviewPage>{netWorth, thisMonth, toAssign, monthEnd}));
  // Stored pages keep their order among themselves: `thisMonth` goes in at index 1, between the
  // two, and `monthEnd` at the end.
  EXPECT_EQ(overviewPageOrder({"toAssign", "netWorth"}),
            (std::vector<OverviewPage>{toAssign, thisMonth, netWorth, monthEnd}));
}

}  // namespace
}  // namespace dashboard_layout_test
}  // namespace coffer
