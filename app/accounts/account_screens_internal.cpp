/*
 * Builds the small form pieces the account screens share, and measures, paints and drives the
 * action row. The row builders return a widget without a parent whose layout has taken in the
 * widget passed to it, so the caller must put the result into a form or layout that will own it.
 * One side padding serves both the builders and the action row's own size and painting, which
 * keeps their contents on the same edge.
 */
#include "app/accounts/account_screens_internal.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/kit/disabled_look.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"

namespace coffer::account_screens {

namespace {

constexpr int kRowPadding = 20;
constexpr int kSymbolSide = 16;
constexpr int kSymbolGap = 10;

}  // namespace

QWidget* paddedRow(QWidget* inside, int vertical) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(kRowPadding, vertical, kRowPadding, vertical);
  line->addWidget(inside);
  return row;
}

QWidget* titledRow(const QString& title, QWidget* field, int fieldWidth) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(kRowPadding, 6, kRowPadding, 6);
  line->setSpacing(12);
  line->addWidget(new kit::KitLabel(title, kit::TypeRamp::Step::body, kit::ColorToken::ink), 1,
                  Qt::AlignVCenter);
  field->setFixedWidth(fieldWidth);
  line->addWidget(field, 0, Qt::AlignVCenter);
  return row;
}

kit::KitLabel* captionLabel(const QString& text, kit::ColorToken token) {
  auto* label = new kit::KitLabel(text, kit::TypeRamp::Step::caption, token);
  label->setWordWrap(true);
  return label;
}

// No margins here: ActionRow already leaves kRowPadding at its sides when it paints, so padding in
// the row too would indent its text twice, 40 instead of 20.
QWidget* rowFor(ActionRow* action) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(action);
  return row;
}

// The label must already hold its new text, since a screen reader may ask for it as soon as the
// event arrives.
void announce(kit::KitLabel* label) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(label, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

ActionRow::ActionRow(const QString& text, std::string symbol, kit::ColorToken token,
                     QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), token_(token) {
  setText(text);
  setAccessibleName(text);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ActionRow::sizeHint() const {
  const QFontMetrics metrics(kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong));
  const int symbolWidth = symbol_.empty() ? 0 : kSymbolSide + kSymbolGap;
  // Example: a text 100 wide with a symbol asks for 40 + 26 + 100 = 166. A font 18 high gives 38
  // and is raised to 44; one 30 high gives 50.
  return {2 * kRowPadding + symbolWidth + metrics.horizontalAdvance(text()),
          std::max(44, metrics.height() + 20)};
}

// Lets a layout squeeze the row below the width of its text; paintEvent() then elides the text.
QSize ActionRow::minimumSizeHint() const { return {2 * kRowPadding, sizeHint().height()}; }

void ActionRow::paintEvent(QPaintEvent*) {
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QColor color = kit::tokenColor(token_, look);
  kit::FadedPainter faded(this, isEnabled() ? 1.0 : kit::disabledOpacity({{color, {}}}, look));
  QPainter& painter = faded.painter();
  painter.setRenderHint(QPainter::Antialiasing);
  if (hasFocus() || isDown()) {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    painter.fillPath(shape, kit::tokenColor(kit::ColorToken::accentWash, look));
  }
  QRectF textRect = QRectF(rect()).adjusted(kRowPadding, 0, -kRowPadding, 0);
  if (!symbol_.empty()) {
    // In a row 44 high the mark starts at x 20, y 14 and ends at x 36, so the text begins at 46,
    // matching the 26 that sizeHint() adds for a symbol.
    const QRectF mark(textRect.left(), (height() - kSymbolSide) / 2.0, kSymbolSide, kSymbolSide);
    kit::SymbolCatalog::paint(painter, symbol_, mark, color);
    textRect.setLeft(mark.right() + kSymbolGap);
  }
  painter.setFont(kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong));
  painter.setPen(color);
  const QString shown =
      painter.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(textRect.width()));
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
}

void ActionRow::keyPressEvent(QKeyEvent* event) {
  // QAbstractButton presses on Space by itself. Returning without the base call keeps the key
  // event accepted, so it does not travel on to a parent as a second action.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (isEnabled()) click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace coffer::account_screens
