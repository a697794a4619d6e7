/*
 * Runs a sheet as a window-modal dialog and dresses its content once. Both chrome entry points
 * meet in applyChrome(), which sets tint, locale and, where given, the hidden-amounts flag on an
 * inner layer, then offers the host to the alert provider found by walking up from the presenter.
 * A close asked for by the window system and the ending of many sheets both go through an Esc key
 * press sent to the sheet, so its own answer to Esc decides. The functions over many sheets hold
 * them in QPointers, as handling one sheet may destroy another.
 */
#include "app/kit/sheet_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/kit/amount_text.h"
#include "app/kit/design_tokens.h"
#include "app/kit/keyboard_dismissal.h"
#include "app/kit/theme.h"

namespace coffer::kit {

namespace {

constexpr const char* kSheetAlertsProperty = "kitSheetAlerts";

}  // namespace

void setSheetAlerts(QWidget* widget, SheetAlerts* alerts) {
  // Null is written as a valid QObject* variant, not as an empty one: sheetAlerts() then stops at
  // this widget and answers null instead of going on to its parents.
  widget->setProperty(kSheetAlertsProperty, QVariant::fromValue(static_cast<QObject*>(alerts)));
  if (alerts == nullptr) return;
  QObject::connect(alerts, &QObject::destroyed, widget, [widget, alerts] {
    // A later call may have written another provider, whose entry has to survive the end of this
    // one. Writing an invalid QVariant removes the property, so lookups go on to the parents
    // again.
    if (widget->property(kSheetAlertsProperty).value<QObject*>() == alerts)
      widget->setProperty(kSheetAlertsProperty, QVariant());
  });
}

SheetAlerts* sheetAlerts(const QWidget* widget) {
  // The search starts at `widget` itself and crosses windows, as a dialog's parentWidget() is its
  // presenter: a sheet over a sheet can find the provider written on the window beneath both.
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
  // Closing deletes the host, and the content with it, so a pointer kept beyond the close has to
  // be a QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  layer_->setObjectName(QStringLiteral("sheetContent"));
  auto* hostColumn = new QVBoxLayout(this);
  hostColumn->setContentsMargins(0, 0, 0, 0);
  hostColumn->addWidget(layer_);
  auto* column = new QVBoxLayout(layer_);
  column->setContentsMargins(0, 0, 0, 0);
  // The layout makes layer_ the content's parent, so the palette and locale set on the layer pass
  // down to the content while the dialog keeps its own.
  column->addWidget(content);
}

void SheetHost::sheetChrome(const icu::Locale& base) { applyChrome(std::nullopt, base); }

void SheetHost::sheetChromeForwarding(bool hidesAmounts, const icu::Locale& base) {
  applyChrome(hidesAmounts, base);
}

void SheetHost::applyChrome(std::optional<bool> hidesAmounts, const icu::Locale& base) {
  // The first call wins: a later one changes nothing, even with another flag or base.
  if (chromed_) return;
  chromed_ = true;
  applyTint();
  // The language is read once, now: a change reaches the sheet when it is
  // built again.
  const AppLanguage language = publishedLanguage();
  setEnvironmentLocale(layer_, appLanguageLocale(language, base));
  layer_->setLocale(interfaceQLocale(language, base));
  // An empty optional writes nothing, while a given false is written like true.
  if (hidesAmounts) setHidesAmounts(layer_, *hidesAmounts);
  setScrollDismissesKeyboard(this, true);
  sheetBackground(this);
  // Comes last, so attach() meets a host whose layer already has its locale and flag. Without a
  // presenter the lookup gets null and finds nothing.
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
    // Ignoring the event keeps the window open until Esc is answered. A close() from code is not
    // spontaneous and passes straight to QDialog below.
    event->ignore();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &escape);
    return;
  }
  QDialog::closeEvent(event);
}

void SheetHost::changeEvent(QEvent* event) {
  // The accent depends on the appearance, so it is looked up again. The layer's setPalette()
  // raises PaletteChange, not this event, so the tint does not set itself off again.
  if (chromed_ && event->type() == QEvent::ApplicationPaletteChange) applyTint();
  QDialog::changeEvent(event);
}

namespace {

// Whether `object` stands below `ancestor`, windows of their own included.
bool heldWithin(const QObject* object, const QObject* ancestor) {
  for (const QObject* at = object->parent(); at != nullptr; at = at->parent()) {
    if (at == ancestor) return true;
  }
  return false;
}

}  // namespace

void setHidesAmountsInSheets(QWidget& over, bool hidden, const QObject* apart) {
  std::vector<QPointer<SheetHost>> outermost;
  for (SheetHost* sheet : over.findChildren<SheetHost*>()) {
    if (apart != nullptr && heldWithin(sheet, apart)) continue;
    setHidesAmounts(sheet->contentLayer(), hidden);
    bool overSheet = false;
    // With sheet A over the window and B over A, the walk up from B meets A, so only A is listed
    // and B is refreshed through it. `over` itself is not counted: when it is a sheet, those
    // directly over it are outermost.
    for (const QObject* at = sheet->parent(); at != nullptr && at != &over; at = at->parent()) {
      overSheet = overSheet || qobject_cast<const SheetHost*>(at) != nullptr;
    }
    if (!overSheet) outermost.emplace_back(sheet);
  }
  // Each refresh reaches the sheets shown over the one refreshed.
  for (const QPointer<SheetHost>& sheet : outermost) {
    // Runs after the loop above, so the flags are all written before the first figure is
    // refreshed.
    if (sheet) refreshAmountFigures(sheet);
  }
}

bool endSheetsAsEscape(const QWidget* window, const std::function<void()>& confirmed) {
  const auto over = [window](const QWidget* host) {
    if (window == nullptr) return true;
    // Starts at the parent, so a sheet passed as `window` is not itself ended.
    for (const QWidget* at = host->parentWidget(); at != nullptr; at = at->parentWidget())
      if (at == window) return true;
    return false;
  };
  const auto depth = [](const QWidget* host) {
    int depth = 0;
    for (const QWidget* at = host->parentWidget(); at != nullptr; at = at->parentWidget())
      depth += qobject_cast<const SheetHost*>(at) != nullptr ? 1 : 0;
    return depth;
  };
  std::vector<QPointer<SheetHost>> open;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* host = qobject_cast<SheetHost*>(widget);
    if (host != nullptr && host->isVisible() && over(host)) open.emplace_back(host);
  }
  // Depth counts the sheets beneath: A over the window has 0, B over A has 1, so B gets its Esc
  // before A. Sheets of equal depth keep the order Qt listed them in.
  std::stable_sort(open.begin(), open.end(),
                   [&](const auto& a, const auto& b) { return depth(a.data()) > depth(b.data()); });
  for (const QPointer<SheetHost>& host : open) {
    // An Esc sent earlier in this loop may have closed or destroyed this sheet too.
    if (!host || !host->isVisible()) continue;
    QKeyEvent cancel(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(host.data(), &cancel);
    if (!host || !host->isVisible()) continue;
    // A sheet on its way out is ended; one that asks a question first waits.
    bool asks = false;
    for (auto* question : host->findChildren<QDialog*>()) {
      if (qobject_cast<SheetHost*>(question) != nullptr || !question->isVisible()) continue;
      asks = true;
      QObject::connect(question, &QDialog::accepted, question, confirmed);
    }
    // Stops at the first sheet that asks; those after it in the order get no Esc in this call.
    if (asks) return false;
  }
  return true;
}

}  // namespace coffer::kit
