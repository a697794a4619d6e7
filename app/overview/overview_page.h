// The overview's pages, each stored as its text, which is also its identity;
// the declared order is the natural order.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace coffer {

enum class OverviewPage { netWorth, thisMonth, toAssign, monthEnd };

inline constexpr std::array<OverviewPage, 4> kOverviewPages = {
    OverviewPage::netWorth, OverviewPage::thisMonth, OverviewPage::toAssign,
    OverviewPage::monthEnd};

std::string_view overviewPageText(OverviewPage page) noexcept;
// None for a text that names no page.
std::optional<OverviewPage> overviewPage(std::string_view text) noexcept;

}  // namespace coffer
