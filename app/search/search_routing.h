// Where search leads in the app: the names under which the places, the
// other places, the actions, the report pages, the settings and the
// currencies can be found (in the interface language at the time of the
// call), which hits can be opened, a hit's symbol and titles, and opening a
// hit through the window's navigator. Stateless: the tables never change.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/reports/report_pages.h"
#include "app/settings/settings_pane.h"
#include "core/navigation/destination.h"
#include "core/search/search_results.h"

namespace coffer {

class Navigator;
class SearchModel;
class UserDefaults;

namespace SearchRouting {

// A target that is no place of the window, or an action.
struct Target {
  std::string_view id;
  std::string_view title;  // English, a catalogue key
  std::string_view symbol;
};

struct SettingAnchor {
  std::string_view id;
  std::string_view title;  // English, a catalogue key
  SettingsPane pane;
};

// The places by id.
std::span<const std::pair<std::string_view, Destination>> places();
std::optional<Destination> place(std::string_view id);
std::span<const Target> otherPlaces();
std::span<const Target> actions();
std::span<const SettingAnchor> settingAnchors();

// A report page's id, and the page of an id (exact).
std::string_view pageID(ReportsPage page);
std::optional<ReportsPage> pageOf(std::string_view id);

// Places, other places, actions, report pages, settings, then every ISO
// currency the system locale names (by code).
std::vector<SearchLocalName> localNames();

// Ids compare exactly; ledger kinds can always be opened.
bool canOpen(const SearchHit& hit);

// Leaves search mode and asks the navigator for the hit's place, filter,
// sheet, window or action; a hit that cannot be opened changes nothing.
// Settings store their pane under "settingsPane" in `defaults` (none: not
// stored); "updates" opens the website's updates page instead.
void open(const SearchHit& hit, const SearchModel& model, Navigator& navigator,
          UserDefaults* defaults);

std::string_view symbol(const SearchHit& hit);
// In the interface language; an id outside the tables is given back as it is.
std::string placeTitle(std::string_view id);
std::string actionTitle(std::string_view id);
std::string pageTitle(ReportsPage page);
std::string settingTitle(std::string_view id);
// "general" for an id outside the table.
SettingsPane settingsPane(std::string_view id);
std::string_view settingsPaneText(SettingsPane pane);

}  // namespace SearchRouting

}  // namespace coffer
