#include "app/kit/sheet_host.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/kit/design_tokens.h"
#include "app/kit/keyboard_dismissal.h"
#include "app/kit/theme.h"

namespace coffer::kit {

namespace {

constexpr const char* kSheetAlertsProperty = "kitSheetAlerts";

}  // namespace

void setSheetAlerts(QWidget* widget, SheetAlerts* alerts) {
  widget->setProperty(kSheetAlertsProperty, QVariant::fromValue(static_cast<QObject*>(alerts)));
  if (alerts == nullptr) return;
  QObject::connect(alerts, &QObject::destroyed, widget, [widget, alerts] {
    if (widget->property(kSheetAlertsProperty).value<QObject*>() == alerts)
      widget->setProperty(kSheetAlertsProperty, QVariant());
  });
}

SheetAlerts* sheetAlerts(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    const QVariant value = at->property(kSheetAlertsProperty);
    if (value.isValid()) return qobject_cast<SheetAlerts*>(value.value<QObject*>());
  }
  return nullptr;
}

QLocale interfaceQLocale(AppLanguage language, const icu::Locale& base) {
  return QLocale(QString::fromLatin1(appLanguageLocale(language, base).getName()));
}

SheetHost::SheetHost(QWidget* content, QWidget* presenter)
    : QDialog(presenter), content_(content), layer_(new QWidget(this)) {
  setObjectName(QStringLiteral("sheetHost"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  layer_->setObjectName(QStringLiteral("sheetContent"));
  auto* hostColumn = new QVBoxLayout(this);
  hostColumn->setContentsMargins(0, 0, 0, 0);
  hostColumn->addWidget(layer_);
  auto* column = new QVBoxLayout(layer_);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(content);
}

void SheetHost::sheetChrome(const icu::Locale& base) { applyChrome(std::nullopt, base); }

void SheetHost::sheetChromeForwarding(bool hidesAmounts, const icu::Locale& base) {
  applyChrome(hidesAmounts, base);
}

void SheetHost::applyChrome(std::optional<bool> hidesAmounts, const icu::Locale& base) {
  if (chromed_) return;
  chromed_ = true;
  applyTint();
  // The language is read once, now: a change reaches the sheet when it is
  // built again.
  const AppLanguage language = publishedLanguage();
  setEnvironmentLocale(layer_, appLanguageLocale(language, base));
  layer_->setLocale(interfaceQLocale(language, base));
  if (hidesAmounts) setHidesAmounts(layer_, *hidesAmounts);
  setScrollDismissesKeyboard(this, true);
  sheetBackground(this);
  if (SheetAlerts* alerts = sheetAlerts(parentWidget())) alerts->attach(*this);
}

void SheetHost::applyTint() {
  QPalette tinted = layer_->palette();
  const QColor accent = tokenColor(ColorToken::accent, appearanceFor(this));
  tinted.setColor(QPalette::All, QPalette::Highlight, accent);
  layer_->setPalette(tinted);
}

void SheetHost::present() { open(); }

void SheetHost::closeEvent(QCloseEvent* event) {
  // The window's own close (its button, Alt+F4) goes the way of Esc, so a
  // sheet that asks before dropping what was typed asks here too.
  if (event->spontaneous() && isVisible()) {
    event->ignore();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &escape);
    return;
  }
  QDialog::closeEvent(event);
}

void SheetHost::changeEvent(QEvent* event) {
  if (chromed_ && event->type() == QEvent::ApplicationPaletteChange) applyTint();
  QDialog::changeEvent(event);
}

}  // namespace coffer::kit
