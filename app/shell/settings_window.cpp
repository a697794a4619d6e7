/*
 * One table gives the settings tabs their order, stored names, titles and symbols, and the tab
 * widget and its window are built from it. SettingsTabs opens on the pane kept in the user
 * defaults and writes each later change back. SettingsWindow replaces the whole tab widget when it
 * rebuilds, so the chosen pane passes from the old tabs to the new through the defaults.
 */
#include "app/shell/settings_window.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QTabBar>
#include <QVBoxLayout>
#include <array>

#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/support/error_type_name.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace {

constexpr const char* kSettingsLogCategory = "settings";
constexpr int kSettingsTabSymbolSide = 16;
constexpr const char* kSettingsPaneProperty = "settingsPane";

// A tab's index is its place in this table, while setPane and screen use the pane's enum value as
// that index, so the two orders must agree. The second column is what gets stored: renaming an
// entry makes a choice kept under the old name fall back to general.
constexpr std::array<SettingsTab, 3> kSettingsTabs = {
    SettingsTab{SettingsPane::general, "general", "General", "gearshape"},
    SettingsTab{SettingsPane::notifications, "notifications", "Notifications", "bell"},
    SettingsTab{SettingsPane::data, "data", "Your data", "lock.shield"}};

}  // namespace

std::span<const SettingsTab> settingsTabs() { return kSettingsTabs; }

std::string_view settingsPaneText(SettingsPane pane) noexcept {
  for (const auto& tab : kSettingsTabs) {
    if (tab.pane == pane) return tab.rawValue;
  }
  return "general";
}

SettingsPane storedSettingsPane(const UserDefaults& defaults) {
  const std::string stored = defaults.text("settingsPane");
  for (const auto& tab : kSettingsTabs) {
    if (tab.rawValue == stored) return tab.pane;
  }
  return SettingsPane::general;
}

SettingsTabs::SettingsTabs(UserDefaults& defaults, const PaneContent& content, QWidget* parent)
    : QTabWidget(parent), defaults_(defaults) {
  setObjectName(QStringLiteral("settingsTabs"));
  // As a settings window's toolbar: the tabs in the middle.
  setStyleSheet(QStringLiteral("QTabWidget::tab-bar { alignment: center; }"));
  setAccessibleName(kit::interfaceText("Settings"));
  for (const auto& tab : kSettingsTabs) {
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("settingsSlot"));
    slot->setProperty(kSettingsPaneProperty,
                      QString::fromUtf8(tab.rawValue.data(), tab.rawValue.size()));
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    // Without a screen the slot stays empty but its tab is still added, so the later indexes hold.
    if (QWidget* screen = content ? content(tab.pane) : nullptr) column->addWidget(screen);
    const int index = addTab(slot, kit::interfaceText(tab.title));
    setTabToolTip(index, kit::interfaceText(tab.title));
  }
  tintSymbols();
  setCurrentIndex(static_cast<int>(storedSettingsPane(defaults_)));
  // Connected last: the first addTab already makes tab 0 current and signals it, which would
  // overwrite the stored pane with "general" before it was read.
  connect(this, &QTabWidget::currentChanged, this, &SettingsTabs::store);
}

void SettingsTabs::tintSymbols() {
  const QColor ink = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
  for (int i = 0; i < count(); ++i) {
    tabBar()->setTabIcon(
        i, kit::SymbolCatalog::icon(kSettingsTabs.at(i).symbol,
                                    {kSettingsTabSymbolSide, kSettingsTabSymbolSide}, ink));
  }
}

void SettingsTabs::changeEvent(QEvent* event) {
  QTabWidget::changeEvent(event);
  // The icons are drawn in a fixed ink, so they have to be made again when the look changes.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) tintSymbols();
}

SettingsPane SettingsTabs::pane() const { return kSettingsTabs.at(currentIndex()).pane; }

void SettingsTabs::setPane(SettingsPane pane) { setCurrentIndex(static_cast<int>(pane)); }

QWidget* SettingsTabs::screen(SettingsPane pane) const {
  QWidget* slot = widget(static_cast<int>(pane));
  // Null both for a pane without a slot and for a slot left empty.
  if (slot == nullptr || slot->layout() == nullptr || slot->layout()->count() == 0) return nullptr;
  return slot->layout()->itemAt(0)->widget();
}

void SettingsTabs::store(int index) {
  // Qt signals -1 when no tab is current, and that is not stored.
  if (index < 0 || index >= static_cast<int>(kSettingsTabs.size())) return;
  try {
    defaults_.setText("settingsPane", kSettingsTabs.at(index).rawValue);
  } catch (const UserDefaultsError& error) {
    // The choice holds for this run; the next start opens on the last kept.
    SystemLog::write(SystemLog::Level::error, kSettingsLogCategory,
                     "settings pane write failed: " + errorTypeName(error));
  }
}

SettingsWindow::SettingsWindow(SettingsWindowObjects objects, QWidget* parent)
    : QWidget(parent, Qt::Window), objects_(std::move(objects)) {
  setObjectName(QStringLiteral("settingsWindow"));
  setMinimumSize(kMinimumSide, kMinimumSide);
  resize(kDefaultWidth, kDefaultHeight);
  // The ground of the look behind the tabs; a plain window paints nothing.
  setAutoFillBackground(true);
  auto* close = new QAction(this);
  // A plain window, unlike a dialog, does not close on Escape by itself.
  close->setShortcuts({QKeySequence::Close, QKeySequence(Qt::Key_Escape)});
  close->setShortcutContext(Qt::WindowShortcut);
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 0);
  rebuild();
}

void SettingsWindow::rebuild() {
  setWindowTitle(kit::interfaceText("Settings"));
  SettingsTabs* const old = tabs_;
  const bool hadFocus = old != nullptr && old->isAncestorOf(focusWidget());
  if (old != nullptr) layout()->removeWidget(old);
  const SettingsWindowObjects& o = objects_;
  SettingsTabs::PaneContent content;
  if (o.screen && o.store != nullptr) {
    // Holding objects_ by reference is enough, as SettingsTabs calls the function only inside its
    // constructor and does not keep it.
    content = [&o](SettingsPane pane) -> QWidget* {
      return o.screen(SettingsScreenObjects{o.store, o.settings, pane});
    };
  }
  tabs_ = new SettingsTabs(*o.defaults, content, this);
  layout()->addWidget(tabs_);
  // A child added to a window already visible starts hidden; it is shown now so that it can take
  // the focus below.
  if (isVisible()) tabs_->show();
  // The focus moves to the new tabs before the old ones go: the focused
  // control (the menu that chose the language) is never destroyed holding it.
  if (hadFocus) tabs_->tabBar()->setFocus(Qt::OtherFocusReason);
  delete old;
}

}  // namespace coffer
