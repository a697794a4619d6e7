// The raw texts that name the sections and pages of the reports place, as
// other places and search ask for them: compared exactly.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "app/reports/report_pages.h"

namespace coffer {

constexpr std::string_view rawValue(ReportSection section) noexcept {
  return section == ReportSection::netWorth ? "netWorth" : "forecast";
}

constexpr std::optional<ReportSection> reportSectionFromRaw(std::string_view text) noexcept {
  for (ReportSection section : {ReportSection::netWorth, ReportSection::forecast}) {
    if (rawValue(section) == text) return section;
  }
  return std::nullopt;
}

inline constexpr std::array<ReportsPage, 4> reportsPageAllCases = {
    ReportsPage::glance, ReportsPage::categories, ReportsPage::trends, ReportsPage::ahead};

constexpr std::string_view rawValue(ReportsPage page) noexcept {
  switch (page) {
    case ReportsPage::glance:
      return "glance";
    case ReportsPage::categories:
      return "categories";
    case ReportsPage::trends:
      return "trends";
    case ReportsPage::ahead:
      return "ahead";
  }
  return "glance";
}

constexpr std::optional<ReportsPage> reportsPageFromRaw(std::string_view text) noexcept {
  for (ReportsPage page : reportsPageAllCases) {
    if (rawValue(page) == text) return page;
  }
  return std::nullopt;
}

}  // namespace coffer
