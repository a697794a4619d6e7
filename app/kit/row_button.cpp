/*
 * Draws catalogue symbols, either as a passive mark or as a button, and provides a row button that
 * paints nothing but its focus wash. Both buttons build on PressableArea for dimming and hit
 * testing, handle Return and Enter themselves and pass other keys on. Rows also register an
 * accessible interface that presents each of them as one single button.
 */
#include "app/kit/row_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <mutex>
#include <utility>

#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"

namespace coffer::kit {

SymbolMark::SymbolMark(std::string symbol, int side, ColorToken token, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), token_(token) {
  setFixedSize(side, side);
  // Presses on the mark go to the widget beneath it, so a mark laid inside a button does not block
  // it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  SymbolCatalog::paint(painter, symbol_, QRectF(rect()), tokenColor(token_, appearanceFor(this)));
}

// The pointer area is never smaller than the symbol: side 20 with hitSide 12 gives 20.
SymbolButton::SymbolButton(std::string symbol, int side, ColorToken token, const QString& name,
                           int hitSide, QWidget* parent)
    : PressableArea(parent),
      symbol_(std::move(symbol)),
      side_(side),
      token_(token),
      hitSide_(std::max(hitSide, side)) {
  setAccessibleName(name);
  setToolTip(name);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolButton::sizeHint() const { return {hitSide_, hitSide_}; }

void SymbolButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KitAppearance look = appearanceFor(this);
  const QPointF centre = QRectF(rect()).center();
  const QRectF mark(centre.x() - side_ / 2.0, centre.y() - side_ / 2.0, side_, side_);
  SymbolCatalog::paint(painter, symbol_, mark, tokenColor(token_, look));
  if (hasFocus()) {
    painter.setPen(QPen(tokenColor(ColorToken::accent, look), 2));
    painter.setBrush(Qt::NoBrush);
    // The ring reaches 5 points beyond the symbol, 4 of offset plus half the pen, so a symbol of
    // 20 needs a hit side of 30 to show it whole.
    painter.drawEllipse(mark.adjusted(-4, -4, 4, 4));
  }
}

void SymbolButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (isEnabled()) click();
    // The event stays accepted, so it does not travel on to a parent, such as a dialog that would
    // press its default button.
    return;
  }
  PressableArea::keyPressEvent(event);
}

namespace {

// Hides the child widgets from assistive tools, so a row is not read out piece by piece. The three
// child methods must agree with each other.
class RowButtonAccessible final : public QAccessibleWidget {
 public:
  explicit RowButtonAccessible(QWidget* row) : QAccessibleWidget(row, QAccessible::Button) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const auto* button = static_cast<const RowButton*>(widget());
    // Plain rows report no checked state; checkable ones report it as selected too.
    if (button->isCheckable()) {
      s.checkable = true;
      s.checked = button->isChecked();
      s.selected = button->isChecked();
    }
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // Goes through click(), so a press by an assistive tool toggles and signals like any other,
    // and does nothing on a disabled row.
    if (name == pressAction()) static_cast<RowButton*>(widget())->click();
  }
};

// The cast to RowButton in the interface relies on this name check, which must follow any renaming
// of the class.
QAccessibleInterface* rowButtonAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("coffer::kit::RowButton")) return nullptr;
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr ? new RowButtonAccessible(widget) : nullptr;
}

}  // namespace

RowButton::RowButton(QWidget* parent) : PressableArea(parent) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(rowButtonAccessible); });
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

// Child widgets are painted after their parent, so the wash lies behind the row's content.
void RowButton::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
  painter.fillPath(shape, tokenColor(ColorToken::accentWash, appearanceFor(this)));
}

void RowButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (isEnabled()) click();
    return;
  }
  PressableArea::keyPressEvent(event);
}

}  // namespace coffer::kit
