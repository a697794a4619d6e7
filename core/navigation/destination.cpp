/*
 * Holds the fixed facts about each navigation place, and the sidebar sections and tab groups those
 * places form. Lookups go through one constexpr table indexed by the enum value, and titles are
 * translated on each call from the text stored there. Sections and groups are spans over constant
 * arrays at namespace scope, so what sidebarSections() and tabGroup() return stays valid for the
 * whole run.
 */
#include "core/navigation/destination.h"

#include "core/support/closed_set.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

// title is the key handed to translation; rawValue is the text behind toText() and the section
// ids.
struct PlaceFacts {
  std::string_view rawValue;
  std::string_view title;
  std::string_view symbol;
  std::optional<char> shortcut;
};

// One row per case, in declaration order.
constexpr std::array<PlaceFacts, 20> kPlaceFacts = {{
    {"dashboard", "Overview", "square.grid.2x2", '1'},
    {"accounts", "Accounts", "building.columns", '2'},
    {"investments", "Investments", "chart.line.uptrend.xyaxis", std::nullopt},
    {"debts", "Debts", "creditcard", std::nullopt},
    {"shared", "Shared expenses", "person.3", std::nullopt},
    {"transactions", "Transactions", "list.bullet", '3'},
    {"budget", "Budget", "chart.pie", '4'},
    {"commitments", "Commitments", "calendar.badge.clock", '5'},
    {"reports", "Reports", "chart.bar.xaxis", '6'},
    {"taxes", "Taxes", "building.columns.circle", std::nullopt},
    {"documents", "Documents", "doc.text", std::nullopt},
    {"banks", "Connected banks", "banknote", std::nullopt},
    {"categories", "Categories", "folder", std::nullopt},
    {"payees", "Payees", "person.2", std::nullopt},
    {"products", "Products", "shippingbox", std::nullopt},
    {"tags", "Tags", "tag", std::nullopt},
    {"rules", "Rules", "line.3.horizontal.decrease.circle", std::nullopt},
    {"rates", "Exchange rates", "arrow.left.arrow.right", std::nullopt},
    {"settings", "Settings", "gearshape", std::nullopt},
    {"more", "More", "ellipsis.circle", std::nullopt},
}};

// The enum value is the row number, so the table must follow Destination's order exactly; a place
// inserted in one alone would give the places after it their neighbour's facts.
const PlaceFacts& placeFactsOf(Destination place) {
  return kPlaceFacts[static_cast<std::size_t>(place)];
}

constexpr Destination kOverviewPlaces[] = {Destination::dashboard};
// transactions must stay last, because kMoneyGroup takes the first five entries by count.
constexpr Destination kMoneyPlaces[] = {Destination::accounts,    Destination::banks,
                                        Destination::investments, Destination::debts,
                                        Destination::shared,      Destination::transactions};
constexpr Destination kPlanPlaces[] = {Destination::budget, Destination::commitments};
constexpr Destination kInsightPlaces[] = {Destination::reports, Destination::taxes,
                                          Destination::documents};
constexpr Destination kLibraryPlaces[] = {Destination::categories, Destination::payees,
                                          Destination::products,   Destination::tags,
                                          Destination::rules,      Destination::rates};

// The settings and more places belong to no section.
constexpr SidebarSection kSidebarSections[] = {
    {std::nullopt, kOverviewPlaces}, {"Money", kMoneyPlaces},     {"Plan", kPlanPlaces},
    {"Insights", kInsightPlaces},    {"Library", kLibraryPlaces},
};

// The money group is the money section without the ledger.
constexpr std::span<const Destination> kMoneyGroup{kMoneyPlaces, 5};
// No place is in two groups, so the order here does not affect what tabGroup() finds.
constexpr std::span<const Destination> kPlaceTabGroups[] = {kLibraryPlaces, kMoneyGroup,
                                                            kInsightPlaces};

}  // namespace

std::string_view toText(Destination place) { return placeFactsOf(place).rawValue; }

std::optional<Destination> destinationFromText(std::string_view text) {
  return caseFromText<Destination>(destinationAllCases, text);
}

std::string_view titleKey(Destination place) { return placeFactsOf(place).title; }

std::string title(Destination place) { return localizedInAppLanguage(titleKey(place)); }

std::string_view symbol(Destination place) { return placeFactsOf(place).symbol; }

std::optional<char> shortcutKey(Destination place) { return placeFactsOf(place).shortcut; }

std::optional<std::string> SidebarSection::title() const {
  // Here titleKey is the section's own member, which hides the free function of that name.
  if (!titleKey) return std::nullopt;
  return localizedInAppLanguage(*titleKey);
}

// Built from raw values rather than titles, so the id is the same in every language; the Plan
// section gives "budget-commitments".
std::string SidebarSection::id() const {
  std::string joined;
  for (Destination place : places) {
    if (!joined.empty()) joined += '-';
    joined += toText(place);
  }
  return joined;
}

std::span<const SidebarSection> sidebarSections() { return kSidebarSections; }

// Gives the whole group that holds the place, itself included, in the order of its array. Places
// in no group, such as dashboard, transactions and budget, give nothing.
std::optional<std::span<const Destination>> tabGroup(Destination place) {
  for (std::span<const Destination> group : kPlaceTabGroups) {
    for (Destination member : group) {
      if (member == place) return group;
    }
  }
  return std::nullopt;
}

}  // namespace coffer
