#include "app/currencies/currency_screens_internal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <mutex>

#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "core/support/interface_texts.h"

namespace coffer::currency_screens {

SymbolMark::SymbolMark(std::string symbol, int side, kit::ColorToken token, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), token_(token) {
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  kit::SymbolCatalog::paint(painter, symbol_, QRectF(rect()),
                            kit::tokenColor(token_, kit::appearanceFor(this)));
}

namespace {

// A row is one button to assistive technologies: its name and description,
// its parts not read on their own.
class RowButtonAccessible final : public QAccessibleWidget {
 public:
  explicit RowButtonAccessible(QWidget* row) : QAccessibleWidget(row, QAccessible::Button) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) static_cast<RowButton*>(widget())->click();
  }
};

QAccessibleInterface* rowButtonAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("coffer::currency_screens::RowButton")) return nullptr;
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr ? new RowButtonAccessible(widget) : nullptr;
}

}  // namespace

RowButton::RowButton(QWidget* parent) : kit::PressableArea(parent) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(rowButtonAccessible); });
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void RowButton::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
  painter.fillPath(shape, kit::tokenColor(kit::ColorToken::accentWash, kit::appearanceFor(this)));
}

void RowButton::changeEvent(QEvent* event) {
  kit::PressableArea::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) {
    effect->setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
  }
}

void RowButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (isEnabled()) click();
    return;
  }
  kit::PressableArea::keyPressEvent(event);
}

QString uiText(const char* key) { return QString::fromStdString(localizedInAppLanguage(key)); }

}  // namespace coffer::currency_screens
