// The look of the whole program: which appearance is in force (the app's own
// setting wins; "System" follows the desktop), the palette and style sheet
// generated for it, and the one place that applies them to every window.
#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <optional>

#include "app/kit/design_tokens.h"
#include "core/support/app_language.h"
#include "services/settings/interface_settings.h"

class QWidget;

namespace coffer::kit {

// What the desktop says, as read from its settings portal.
struct DesktopAppearance {
  std::optional<ColorScheme> colorScheme;  // none: no preference
  bool highContrast = false;
  bool animationsEnabled = true;
  bool operator==(const DesktopAppearance&) const = default;
};

// The app's own choices: the appearance setting, and overrides of contrast
// and motion (none: follow the desktop).
struct AppearanceChoice {
  AppAppearance appearance = AppAppearance::system;
  DarkTone darkTone = DarkTone::midnight;
  std::optional<bool> highContrast;
  std::optional<bool> reduceMotion;
  bool operator==(const AppearanceChoice&) const = default;
};

// The stored appearance and dark tone, without overrides.
AppearanceChoice appearanceChoice(const AppearanceSetting& setting) noexcept;

// The look in force: the appearance the tokens resolve for and whether
// motion is reduced.
struct KitLook {
  KitAppearance appearance;
  bool reduceMotion = false;
  bool operator==(const KitLook&) const = default;
};

// The app's setting wins; "System" takes the desktop's scheme, light when it
// has no preference or there is no portal.
KitLook resolveLook(const AppearanceChoice& choice, const DesktopAppearance& desktop) noexcept;

QPalette generatedPalette(const KitAppearance& appearance);
QString generatedStyleSheet(const KitAppearance& appearance);

// The look applied last (light until the first application); read by the
// kit's painted widgets on the user-interface thread.
const KitLook& currentLook() noexcept;

// The appearance a widget's content resolves tokens for: the current look,
// in the light scheme inside a widget that forces it (a gold card).
KitAppearance appearanceFor(const QWidget* widget);
// Marks a widget whose content stands on gold (a gold card): always drawn in
// the light scheme, with the secondary and signed texts in their gold values.
void forceLightContent(QWidget* widget);

// Prepares the application for the kit: the bundled interface faces and
// its body font, and the accessibility of the kit's widgets.
void installKit();

// Applies looks to the application: its palette and style sheet, which
// re-polish every open window. One per program, on the user-interface thread.
class ThemeController : public QObject {
  Q_OBJECT

 public:
  explicit ThemeController(QObject* parent = nullptr);

  const AppearanceChoice& choice() const noexcept { return choice_; }
  const DesktopAppearance& desktop() const noexcept { return desktop_; }

  void setChoice(const AppearanceChoice& choice);
  void setDesktop(const DesktopAppearance& desktop);
  // Applies the resolved look even when it is the one in force.
  void apply();

 signals:
  void lookChanged(const coffer::kit::KitLook& look);

 private:
  void applyIfChanged();

  AppearanceChoice choice_;
  DesktopAppearance desktop_;
  std::optional<KitLook> applied_;
};

}  // namespace coffer::kit
