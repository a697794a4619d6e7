/*
 * Turns an overview page into its stored text and back; the way back tries each page of
 * kOverviewPages against the switch, so a page needs its entry in both.
 */
#include "app/overview/overview_page.h"

namespace coffer {

std::string_view overviewPageText(OverviewPage page) noexcept {
  switch (page) {
    case OverviewPage::netWorth:
      return "netWorth";
    case OverviewPage::thisMonth:
      return "thisMonth";
    case OverviewPage::toAssign:
      return "toAssign";
    case OverviewPage::monthEnd:
      return "monthEnd";
  }
  return "netWorth";
}

std::optional<OverviewPage> overviewPage(std::string_view text) noexcept {
  for (OverviewPage page : kOverviewPages) {
    if (overviewPageText(page) == text) return page;
  }
  return std::nullopt;
}

}  // namespace coffer
