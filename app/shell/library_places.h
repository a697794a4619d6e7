// Three places that are small screens of their own: the Library (`more`),
// one list that reaches search, fifteen places and the import and export
// sheets; and the settings and rates places, which wrap the settings and
// rates screens as places of the window. Those screens plug into their
// wrapper's content slot; until one does, the wrapper shows nothing.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/kit/form_style.h"
#include "app/kit/pressable.h"
#include "app/settings/settings_pane.h"
#include "core/navigation/destination.h"

namespace coffer {

class AmountPrivacy;
class AppLock;
class BackupSchedule;
class CofferStore;
class Navigator;
class PlacePages;
class RateFetchSetting;
class ReminderSetting;

namespace kit {
class KitLabel;
}

// The app's observable settings, one set for every window; any may be null
// where a test has none.
struct PlaceSettings {
  AppLock* lock = nullptr;
  AmountPrivacy* privacy = nullptr;
  BackupSchedule* backups = nullptr;
  RateFetchSetting* rateFetch = nullptr;
  ReminderSetting* reminders = nullptr;
};

// What the settings screen is built with; no pane: not narrowed to one.
struct SettingsScreenObjects {
  CofferStore* store = nullptr;
  PlaceSettings settings;
  std::optional<SettingsPane> pane;
};
using SettingsScreenBuilder = std::function<QWidget*(const SettingsScreenObjects&)>;

// What the rates screen is built with; `fetching` is the rate-fetch setting.
struct RatesScreenObjects {
  CofferStore* store = nullptr;
  RateFetchSetting* fetching = nullptr;
};
using RatesScreenBuilder = std::function<QWidget*(const RatesScreenObjects&)>;

// The Library's groups after the search row, in order: an untitled group of
// the money and planning places, "Library", and the settings alone.
std::span<const SidebarSection> libraryGroups();

// One row of the Library: the symbol and the title in the ink, a spacer and
// the chevron in the muted ink (unseen by assistive technologies). The whole
// row takes the pointer; Return, Enter and Space choose it.
class LibraryRow : public kit::PressableArea {
  Q_OBJECT

 public:
  LibraryRow(const QString& title, std::string_view symbol, bool chevron,
             QWidget* parent = nullptr);
  kit::KitLabel* titleLabel() const noexcept { return title_; }
  bool hasChevron() const noexcept { return chevron_ != nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  kit::KitLabel* title_;
  QWidget* chevron_ = nullptr;
};

class MoreView : public kit::Form {
  Q_OBJECT

 public:
  MoreView(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);

  // "More" in the interface language.
  static QString title();

  LibraryRow* searchRow() const noexcept { return search_; }
  // The row of a place, null for a place the Library does not list.
  LibraryRow* placeRow(Destination place) const;
  LibraryRow* importRow() const noexcept { return import_; }
  LibraryRow* appImportRow() const noexcept { return appImport_; }
  LibraryRow* exportRow() const noexcept { return export_; }

  // The row actions.
  void chooseSearch();
  void choosePlace(Destination place);

 private:
  Navigator& navigator_;
  LibraryRow* search_;
  std::vector<std::pair<Destination, LibraryRow*>> places_;
  LibraryRow* import_;
  LibraryRow* appImport_;
  LibraryRow* export_;
};

// The settings screen as a place: built through the slot with the store,
// the five settings and no pane.
class SettingsPlace : public QWidget {
  Q_OBJECT

 public:
  SettingsPlace(CofferStore& store, PlaceSettings settings, const SettingsScreenBuilder& screen,
                QWidget* parent = nullptr);
  // Null while no settings screen is plugged in.
  QWidget* screen() const noexcept { return screen_; }

 private:
  QWidget* screen_ = nullptr;
};

// The rates screen as a place, with the rate-fetch setting as its fetching.
class RatesPlace : public QWidget {
  Q_OBJECT

 public:
  RatesPlace(CofferStore& store, RateFetchSetting* rateFetch, const RatesScreenBuilder& screen,
             QWidget* parent = nullptr);
  QWidget* screen() const noexcept { return screen_; }

 private:
  QWidget* screen_ = nullptr;
};

// The content slots of the two wrappers; the screens fill them when they
// are built.
struct LibraryPlaceScreens {
  SettingsScreenBuilder settings;
  RatesScreenBuilder rates;
};

// Registers the Library, the settings place and the rates place.
void addLibraryPlaces(PlacePages& pages, PlaceSettings settings, LibraryPlaceScreens screens = {});

}  // namespace coffer
