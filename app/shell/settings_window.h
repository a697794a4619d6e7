// The settings window: three tabs (General, Notifications, Your data), each
// a slot for the settings screen narrowed to its pane, opened on the tab
// chosen last (kept under "settingsPane"; a missing or unknown value opens
// General). At least 560 by 560. The lock gate covers it like every window.
// A change of language or dark tone rebuilds its content on the same tab.
#pragma once

#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <span>
#include <string_view>

#include "app/shell/library_places.h"

namespace coffer {

class UserDefaults;

// One tab: its pane, the pane's stored text, the title's key and symbol.
struct SettingsTab {
  SettingsPane pane;
  std::string_view rawValue;
  std::string_view title;
  std::string_view symbol;
};

// The tabs in order.
std::span<const SettingsTab> settingsTabs();
std::string_view settingsPaneText(SettingsPane pane) noexcept;
// The pane kept under "settingsPane"; general for a text that names none.
SettingsPane storedSettingsPane(const UserDefaults& defaults);

// The tab container, its selection bound to "settingsPane": choosing a tab
// writes it at once. `content` builds a pane's screen (null: an empty slot).
class SettingsTabs : public QTabWidget {
  Q_OBJECT

 public:
  using PaneContent = std::function<QWidget*(SettingsPane)>;

  SettingsTabs(UserDefaults& defaults, const PaneContent& content, QWidget* parent = nullptr);

  SettingsPane pane() const;
  void setPane(SettingsPane pane);
  // The screen in a pane's slot; null while none is plugged in.
  QWidget* screen(SettingsPane pane) const;

 private:
  void store(int index);

  UserDefaults& defaults_;
};

// What the window is built with; all must outlive it.
struct SettingsWindowObjects {
  CofferStore* store = nullptr;
  UserDefaults* defaults = nullptr;
  PlaceSettings settings;
  // The settings screen of one pane; empty: every tab an empty slot.
  SettingsScreenBuilder screen;
};

class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumSide = 560;
  static constexpr int kDefaultWidth = 640;
  static constexpr int kDefaultHeight = 600;

  explicit SettingsWindow(SettingsWindowObjects objects, QWidget* parent = nullptr);

  SettingsTabs* tabs() const noexcept { return tabs_; }
  // Builds the content again in the interface language and look now, on the
  // tab kept under "settingsPane".
  void rebuild();

 private:
  SettingsWindowObjects objects_;
  SettingsTabs* tabs_ = nullptr;
};

}  // namespace coffer
