/*
 * Implements the small widgets the ledger's screens are put together from. CheckRow relies on the
 * button's checked state and keeps its mark in step with it, whether a press or the caller changes
 * it. TextButton draws itself from the kit's font and colours, and the two free functions wrap a
 * widget or a string for display.
 */
#include "app/ledger/ledger_screens_internal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <algorithm>
#include <mutex>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer::ledger_screens {

CheckRow::CheckRow(const QString& title, QWidget* parent) : RowButton(parent) {
  setCheckable(true);
  // This also stores the title: title() reads it back from here.
  setAccessibleName(title);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 10, 16, 10);
  line->setSpacing(8);
  auto* label = new kit::KitLabel(title, kit::TypeRamp::Step::body, kit::ColorToken::ink);
  label->setObjectName(QStringLiteral("title"));
  label->setElided(true);
  line->addWidget(label, 1, Qt::AlignVCenter);
  mark_ = new SymbolMark("checkmark", 14, kit::ColorToken::accent);
  line->addWidget(mark_, 0, Qt::AlignVCenter);
  // The mark keeps its room while hidden, so titles do not move.
  QSizePolicy keep = mark_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  mark_->setSizePolicy(keep);
  mark_->hide();
  // A press is the caller's to handle: the tick follows the filter.
  connect(this, &QAbstractButton::toggled, this, [this](bool) { mark_->setVisible(isChecked()); });
}

QString CheckRow::title() const { return accessibleName(); }

void CheckRow::setTicked(bool ticked) {
  // The caller is stating the filter's value, so toggled must not fire as if the user had pressed.
  // That silences the row's own connection too, hence the mark is set by hand below.
  const QSignalBlocker quiet(this);
  setChecked(ticked);
  mark_->setVisible(ticked);
}

TextButton::TextButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setAccessibleName(text);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

QSize TextButton::sizeHint() const {
  const QFontMetrics metrics(kit::TypeRamp::font(kit::TypeRamp::Step::body));
  // A font 18 pixels high gives 24 and is raised to 28; one 30 high gives 36.
  return {metrics.horizontalAdvance(text()) + 8, std::max(28, metrics.height() + 6)};
}

void TextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  // The focus wash is painted before the text so that it lies beneath it.
  if (hasFocus()) {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    painter.fillPath(shape, kit::tokenColor(kit::ColorToken::accentWash, look));
  }
  painter.setFont(kit::TypeRamp::font(kit::TypeRamp::Step::body));
  QColor ink = kit::tokenColor(kit::ColorToken::accent, look);
  // Scales the token's own alpha, so an ink at 0.8 drops to 0.4.
  if (!isEnabled() || isDown()) ink.setAlphaF(ink.alphaF() * 0.5);
  painter.setPen(ink);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

QWidget* padded(QWidget* content, int vertical) {
  // Created without a parent, so the caller must place it; the layout makes content a child of the
  // row, and both are then deleted together.
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, vertical, 16, vertical);
  line->addWidget(content);
  return row;
}

QString plain(const std::string& text) { return QString::fromStdString(text); }

}  // namespace coffer::ledger_screens
