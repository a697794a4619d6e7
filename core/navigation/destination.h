// The places of the main window: their stable identifiers, titles in the
// interface language, symbols, Go-menu shortcut digits, the sections the
// places are listed under and the tab groups shown as sub-tabs over a page.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace coffer {

// Declared in the order every full list of places uses. `banks` comes after
// `documents` here, although its section and tab group list it second.
enum class Destination {
  dashboard,
  accounts,
  investments,
  debts,
  shared,
  transactions,
  budget,
  commitments,
  reports,
  taxes,
  documents,
  banks,
  categories,
  payees,
  products,
  tags,
  rules,
  rates,
  settings,
  more,
};

inline constexpr std::array<Destination, 20> destinationAllCases = {
    Destination::dashboard,  Destination::accounts,    Destination::investments,
    Destination::debts,      Destination::shared,      Destination::transactions,
    Destination::budget,     Destination::commitments, Destination::reports,
    Destination::taxes,      Destination::documents,   Destination::banks,
    Destination::categories, Destination::payees,      Destination::products,
    Destination::tags,       Destination::rules,       Destination::rates,
    Destination::settings,   Destination::more};

// The raw value, which is also the place's identity: the case name.
std::string_view toText(Destination place);
// The place of a raw value; exact, letter case included.
std::optional<Destination> destinationFromText(std::string_view text);

// The English title, the catalogue key of the title.
std::string_view titleKey(Destination place);
// The title in the interface language, looked up again at every call.
std::string title(Destination place);
// The symbol name drawn for the place.
std::string_view symbol(Destination place);
// The digit of the place's Go-menu shortcut (Ctrl with the digit), if any.
std::optional<char> shortcutKey(Destination place);

// A titled group of places as the Go menu and the Library list them.
struct SidebarSection {
  // The English title (a catalogue key), none for the untitled first section.
  std::optional<std::string_view> titleKey;
  std::span<const Destination> places;

  // The title in the interface language, none for the untitled section.
  std::optional<std::string> title() const;
  // The section's identity: its places' raw values joined with "-"
  // ("budget-commitments").
  std::string id() const;
};

// The five sections in order: untitled (the overview), "Money", "Plan",
// "Insights", "Library". `settings` and `more` are in none of them.
std::span<const SidebarSection> sidebarSections();

// The members of the place's tab group in order, none when the place is in
// no group. Groups are tried as library, money, insights.
std::optional<std::span<const Destination>> tabGroup(Destination place);

}  // namespace coffer
