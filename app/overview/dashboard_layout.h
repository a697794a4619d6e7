// The overview's pages as the user keeps them on this computer: their order
// (every page once), the hidden ones and the current one, read once from the
// user defaults when the layout is made. Making it also drops the keys of
// the earlier form of these settings. Lives as long as the application, on
// the user-interface thread.
#pragma once

#include <QObject>
#include <set>
#include <string>
#include <vector>

#include "app/overview/overview_page.h"

namespace coffer {

class UserDefaults;

// The stored texts read into an order of every page once: known pages in
// their stored order (the first of a repeat kept), then each missing page
// of the declared order at position i put at min(i, length so far).
std::vector<OverviewPage> overviewPageOrder(const std::vector<std::string>& stored);

class DashboardLayout : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "panels";

  explicit DashboardLayout(UserDefaults& defaults, QObject* parent = nullptr);

  const std::vector<OverviewPage>& pageOrder() const noexcept { return pageOrder_; }
  const std::set<OverviewPage>& hiddenPages() const noexcept { return hiddenPages_; }
  OverviewPage page() const noexcept { return page_; }

 private:
  std::vector<OverviewPage> pageOrder_;
  std::set<OverviewPage> hiddenPages_;
  OverviewPage page_ = OverviewPage::netWorth;
};

}  // namespace coffer
