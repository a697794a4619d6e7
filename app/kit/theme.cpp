/*
 * Resolves the app's own choice and the desktop's report into one look, and turns that look into a
 * palette and a style sheet for the whole application. Both setters of the controller store their
 * input and apply only when the resolved look differs from the last one applied. The look in force
 * sits in one static object, which apply() replaces before it touches the palette or the sheet.
 * Widgets that paint themselves read that object through currentLook() or appearanceFor(), and the
 * second also honours the forced light mark on a widget or its ancestors.
 */
#include "app/kit/theme.h"

#include <QApplication>
#include <QWidget>

#include "app/kit/interface_fonts.h"
#include "app/kit/kit_label.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

namespace {

// The dynamic property that forceLightContent() sets and appearanceFor() looks for; both must use
// the same name.
constexpr const char* kForcedLightProperty = "kitForcedLight";

// Built on the first call, so a currentLook() during start-up finds a complete default look. The
// reference is writable; within these functions only apply() writes through it.
KitLook& lookInForce() {
  static KitLook look;
  return look;
}

// Splits the packed colour into its three bytes and the percentage into a fraction: 0x336699 at 50
// percent becomes rgba(51, 102, 153, 0.5). Dividing by 100.0 keeps the fraction, where
// whole-number division would give 0.
QString cssColor(ColorToken token, const KitAppearance& appearance) {
  const TokenValue value = tokenValue(token, appearance);
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg((value.rgb >> 16) & 0xFF)
      .arg((value.rgb >> 8) & 0xFF)
      .arg(value.rgb & 0xFF)
      .arg(value.opacityPercent / 100.0);
}

// A token's colour laid over another, opaque: the palette has no opacity.
QColor blendOver(ColorToken top, ColorToken bottom, const KitAppearance& appearance) {
  const QColor a = tokenColor(top, appearance);
  const QColor b = tokenColor(bottom, appearance);
  // Only the top colour's opacity counts. Black at 0.25 over white gives 0.75 in each channel, and
  // the result has full alpha whatever the bottom colour's own alpha is.
  const double alpha = a.alphaF();
  return QColor::fromRgbF(static_cast<float>(a.redF() * alpha + b.redF() * (1 - alpha)),
                          static_cast<float>(a.greenF() * alpha + b.greenF() * (1 - alpha)),
                          static_cast<float>(a.blueF() * alpha + b.blueF() * (1 - alpha)));
}

}  // namespace

// The two overrides stay empty, so contrast and motion follow the desktop in resolveLook().
AppearanceChoice appearanceChoice(const AppearanceSetting& setting) noexcept {
  return {.appearance = setting.appearance(), .darkTone = setting.darkTone()};
}

KitLook resolveLook(const AppearanceChoice& choice, const DesktopAppearance& desktop) noexcept {
  ColorScheme scheme = ColorScheme::light;
  switch (choice.appearance) {
    case AppAppearance::light:
      scheme = ColorScheme::light;
      break;
    case AppAppearance::dark:
      scheme = ColorScheme::dark;
      break;
    case AppAppearance::system:
      scheme = desktop.colorScheme.value_or(ColorScheme::light);
      break;
  }
  // An override that is set wins even when it is false: high contrast switched off in the app
  // stays off on a high-contrast desktop.
  const bool contrast = choice.highContrast.value_or(desktop.highContrast);
  // The desktop reports animations as enabled while the look stores motion as reduced, hence the
  // negation: no override and animations off give true.
  const bool reduce = choice.reduceMotion.value_or(!desktop.animationsEnabled);
  return {{scheme, contrast, choice.darkTone}, reduce};
}

QPalette generatedPalette(const KitAppearance& a) {
  QPalette palette;
  // Writes the active, inactive and disabled groups together, so the calls for the disabled group
  // must stay below every use of it or they would be overwritten.
  auto set = [&](QPalette::ColorRole role, const QColor& color) {
    palette.setColor(QPalette::All, role, color);
  };
  set(QPalette::Window, tokenColor(ColorToken::ground, a));
  set(QPalette::WindowText, tokenColor(ColorToken::ink, a));
  set(QPalette::Base, tokenColor(ColorToken::surface, a));
  set(QPalette::AlternateBase, tokenColor(ColorToken::surface2, a));
  set(QPalette::Text, tokenColor(ColorToken::ink, a));
  set(QPalette::Button, tokenColor(ColorToken::surface, a));
  set(QPalette::ButtonText, tokenColor(ColorToken::ink, a));
  set(QPalette::BrightText, tokenColor(ColorToken::onToast, a));
  set(QPalette::Light, tokenColor(ColorToken::surfaceRaised, a));
  set(QPalette::Midlight, tokenColor(ColorToken::surface2, a));
  set(QPalette::Mid, tokenColor(ColorToken::surface3, a));
  set(QPalette::Dark, tokenColor(ColorToken::surface4, a));
  set(QPalette::Shadow, blendOver(ColorToken::shadow, ColorToken::ground, a));
  set(QPalette::Highlight, tokenColor(ColorToken::accent, a));
  set(QPalette::HighlightedText, tokenColor(ColorToken::onAccent, a));
  set(QPalette::Link, tokenColor(ColorToken::goldText, a));
  set(QPalette::LinkVisited, tokenColor(ColorToken::goldText, a));
  set(QPalette::ToolTipBase, tokenColor(ColorToken::toast, a));
  set(QPalette::ToolTipText, tokenColor(ColorToken::onToast, a));
  set(QPalette::PlaceholderText, tokenColor(ColorToken::inkTertiary, a));
  // Disabled controls keep their colours; the kit draws them at lower opacity.
  QColor faded = tokenColor(ColorToken::ink, a);
  // Replaces the ink's alpha rather than multiplying it, so disabled text has 0.45 whatever
  // opacity the token carries.
  faded.setAlphaF(0.45f);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, faded);
  palette.setColor(QPalette::Disabled, QPalette::Text, faded);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, faded);
  return palette;
}

// Appends one block of rules after another with the colours already resolved, so the sheet holds
// for this appearance alone and is built anew for each look. Where two rules of equal specificity
// match a widget the later one wins, so the order of the blocks counts. In a type selector "--"
// stands for the "::" of a namespace.
QString generatedStyleSheet(const KitAppearance& a) {
  auto c = [&](ColorToken token) { return cssColor(token, a); };
  QString sheet;
  sheet += QStringLiteral("QMainWindow, QDialog { background: %1; }\n").arg(c(ColorToken::ground));
  // An alert paints its own card and shadow.
  sheet += QStringLiteral("coffer--kit--AlertBox { background: transparent; }\n");
  // The fields' text colour is the palette's: a colour here would also make
  // their placeholders, at half its opacity, too faint to read.
  sheet += QStringLiteral(
               "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit, "
               "QComboBox { background: %1; border: 1px solid %2; border-radius: 8px; "
               "padding: 4px 8px; selection-background-color: %3; selection-color: %4; }\n")
               .arg(c(ColorToken::surface), c(ColorToken::hairline), c(ColorToken::accent),
                    c(ColorToken::onAccent));
  // Changes the colour alone; the border stays 1px wide, so the text does not shift when a field
  // takes the focus.
  sheet += QStringLiteral(
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus "
               "{ border: 1px solid %1; }\n")
               .arg(c(ColorToken::accent));
  // A disabled field must not look editable.
  sheet += QStringLiteral(
               "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, "
               "QSpinBox:disabled, QDoubleSpinBox:disabled, QDateEdit:disabled, "
               "QComboBox:disabled { background: %1; color: %2; border: 1px solid %1; }\n")
               .arg(c(ColorToken::surface2), c(ColorToken::inkTertiary));
  sheet += QStringLiteral(
               "QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
               "padding: 4px; }\n"
               "QMenu::item { padding: 4px 16px; border-radius: 6px; }\n"
               "QMenu::item:selected { background: %4; }\n"
               "QMenu::separator { height: 1px; background: %5; margin: 4px 8px; }\n")
               .arg(c(ColorToken::surface), c(ColorToken::ink), c(ColorToken::hairline),
                    c(ColorToken::accentWash), c(ColorToken::separator));
  // The menu's colour would be every item's: one that cannot be chosen now
  // (Undo with nothing to undo) must look it, also under the pointer.
  sheet += QStringLiteral(
               "QMenu::item:disabled { color: %1; }\n"
               "QMenu::item:disabled:selected { background: transparent; }\n")
               .arg(c(ColorToken::inkTertiary));
  // The same two tokens fill ToolTipBase and ToolTipText in generatedPalette(); change them in
  // both places.
  sheet += QStringLiteral(
               "QToolTip { background: %1; color: %2; border: none; border-radius: 6px; "
               "padding: 4px 8px; }\n")
               .arg(c(ColorToken::toast), c(ColorToken::onToast));
  // The arrow buttons are sized to nothing, and the handle's minimum of 24px keeps it large enough
  // to grab in a very long page.
  sheet += QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n"
               "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 24px; "
               "min-width: 24px; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
               .arg(c(ColorToken::surface4));
  // Selected and unselected text share one colour, so the wash alone marks a selection. The zero
  // outline removes the focus frame around an item.
  sheet += QStringLiteral(
               "QAbstractItemView { background: %1; color: %2; border: none; "
               "selection-background-color: %3; selection-color: %2; outline: 0; }\n")
               .arg(c(ColorToken::surface), c(ColorToken::ink), c(ColorToken::accentWash));
  // A list whose rows paint their own tiles stands on the ground like a form.
  sheet +=
      QStringLiteral("QAbstractItemView[kitTiledRows=\"true\"] { background: transparent; }\n");
  sheet += QStringLiteral("QScrollArea { background: transparent; border: none; }\n");
  // Tabs (the settings window's) as the kit's segments: text tabs without a
  // frame, the chosen one on the accent's wash, over a frameless page.
  sheet += QStringLiteral(
               "QTabWidget::pane { border: none; background: transparent; }\n"
               "QTabBar::tab { background: transparent; color: %1; border: none; "
               "border-radius: 8px; padding: 5px 12px; margin: 6px 2px; }\n"
               "QTabBar::tab:selected { background: %2; color: %3; }\n"
               "QTabBar::tab:hover:!selected { background: %4; }\n")
               .arg(c(ColorToken::inkSecondary), c(ColorToken::accentWash), c(ColorToken::ink),
                    c(ColorToken::surface2));
  return sheet;
}

const KitLook& currentLook() noexcept { return lookInForce(); }

KitAppearance appearanceFor(const QWidget* widget) {
  const KitAppearance appearance = currentLook().appearance;
  // The walk starts at the widget itself and goes on through window borders, since parentWidget()
  // of a dialog is the widget it was opened over. A null widget skips the loop and gets the
  // current appearance.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    // A widget without the property returns an invalid variant, which reads as false.
    if (w->property(kForcedLightProperty).toBool()) return appearance.goldContent();
  }
  return appearance;
}

// Children need no mark of their own, as appearanceFor() finds it on the way up. Nothing here asks
// for a repaint.
void forceLightContent(QWidget* widget) { widget->setProperty(kForcedLightProperty, true); }

void installKit() {
  // The faces are registered before the body font is requested, so that a bundled family can be
  // found.
  registerInterfaceFonts();
  QApplication::setFont(TypeRamp::font(TypeRamp::Step::body));
  installKitAccessibility();
}

// Applies nothing yet: applied_ stays empty until a setter or apply() is called.
ThemeController::ThemeController(QObject* parent) : QObject(parent) {}

void ThemeController::setChoice(const AppearanceChoice& choice) {
  choice_ = choice;
  applyIfChanged();
}

void ThemeController::setDesktop(const DesktopAppearance& desktop) {
  desktop_ = desktop;
  applyIfChanged();
}

void ThemeController::applyIfChanged() {
  // With nothing applied yet the first setter gets through. After that resolved looks are
  // compared, not inputs: going from "System" to dark on a dark desktop, with the same tone,
  // changes nothing and spares every window a re-polish.
  if (applied_ && *applied_ == resolveLook(choice_, desktop_)) return;
  apply();
}

void ThemeController::apply() {
  const KitLook look = resolveLook(choice_, desktop_);
  // Must come before the palette and the sheet: both send change events to widgets, which may read
  // currentLook() while handling them.
  lookInForce() = look;
  // Set before the signal, so a slot that calls a setter is compared with this look and not the
  // previous one.
  applied_ = look;
  QApplication::setPalette(generatedPalette(look.appearance));
  qApp->setStyleSheet(generatedStyleSheet(look.appearance));
  // Comes last, when listeners find the look, palette and sheet all in place.
  emit lookChanged(look);
}

}  // namespace coffer::kit
