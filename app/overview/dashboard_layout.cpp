/*
 * Turns the stored settings into a page order, a set of hidden pages and a current page, all in
 * the constructor; a stored text that names no known page is skipped, or replaced by net worth for
 * the current page.
 */
#include "app/overview/dashboard_layout.h"

#include <algorithm>
#include <string_view>

#include "app/support/error_type_name.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

std::vector<OverviewPage> overviewPageOrder(const std::vector<std::string>& stored) {
  std::vector<OverviewPage> order;
  for (const auto& text : stored) {
    const auto page = overviewPage(text);
    if (page && std::find(order.begin(), order.end(), *page) == order.end()) {
      order.push_back(*page);
    }
  }
  for (std::size_t i = 0; i < kOverviewPages.size(); ++i) {
    const OverviewPage page = kOverviewPages[i];
    if (std::find(order.begin(), order.end(), page) != order.end()) continue;
    // With declared pages A, B, C and only C stored, A goes in at min(0, 1) = 0 and B at min(1, 2)
    // = 1, which gives A, B, C.
    const auto at = static_cast<std::ptrdiff_t>(std::min(i, order.size()));
    order.insert(order.begin() + at, page);
  }
  return order;
}

DashboardLayout::DashboardLayout(UserDefaults& defaults, QObject* parent) : QObject(parent) {
  for (std::string_view retired : retiredUserDefaultKeys()) {
    // One try for each key, so that a failed removal does not keep the later keys from being
    // tried.
    try {
      defaults.remove(retired);
    } catch (const UserDefaultsError& error) {
      // The value stays in the file; the layout reads the current keys all
      // the same.
      SystemLog::write(SystemLog::Level::error, kLogCategory,
                       "dashboard key removal failed: " + errorTypeName(error));
    }
  }
  pageOrder_ = overviewPageOrder(defaults.texts("overviewPageOrder"));
  for (const auto& text : defaults.texts("overviewPageHidden")) {
    if (const auto page = overviewPage(text)) hiddenPages_.insert(*page);
  }
  page_ = overviewPage(defaults.text("overviewPage")).value_or(OverviewPage::netWorth);
}

}  // namespace coffer
