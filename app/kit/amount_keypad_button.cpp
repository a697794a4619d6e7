/*
 * Draws a small calculator tile tied to a line edit and opens the keypad sheet from it. A click
 * seeds the sheet with the field's current text; using the result there calls back into the
 * button, which writes the amount to the field as plain text. Closing the sheet any other way
 * leaves the field as it was. The field may be destroyed first, so it is checked both on opening
 * and on writing.
 */
#include "app/kit/amount_keypad_button.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "app/kit/amount_keypad.h"
#include "app/kit/interface_text.h"
#include "app/kit/marks.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "core/money/amount_text.h"

namespace coffer::kit {

AmountKeypadButton::AmountKeypadButton(QLineEdit* field, CurrencyCode currency, Density density,
                                       QWidget* parent)
    : PressableArea(parent), field_(field), currency_(std::move(currency)), density_(density) {
  setAccessibleName(interfaceText("Calculator"));
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, [this] { openKeypad(); });
}

double AmountKeypadButton::tileSide(Density density) noexcept {
  return density == Density::comfortable ? 44 : 26;
}

// 62 % of the tile.
double AmountKeypadButton::glyphSide(Density density) noexcept {
  return density == Density::comfortable ? 27.28 : 16.12;
}

QSize AmountKeypadButton::sizeHint() const {
  // The larger side wins, so a dense 26-unit tile still gets a frame of at least kFrameSide;
  // paintEvent centres the tile in it.
  const int side = std::max(kFrameSide, static_cast<int>(std::ceil(tileSide(density_))));
  return {side, side};
}

void AmountKeypadButton::openKeypad() {
  if (isCalculating() || field_.isNull()) return;
  // The sheet keeps the callback while it is open, so a guarded pointer stands in for `this`: if
  // the button is gone by then, the result is dropped.
  QPointer<AmountKeypadButton> self(this);
  sheet_ = presentAmountKeypad(
      this, currency_, field_->text(),
      [self](const Money& result) {
        if (self) self->useResult(result);
      },
      density_, hidesAmounts(this));
}

void AmountKeypadButton::useResult(const Money& result) {
  if (field_.isNull()) return;
  const QString text =
      QString::fromStdString(plainAmountText(result, environmentLocale(this).getName()));
  // A number field takes a text set by its form as it is.
  if (auto* number = qobject_cast<NumberTextField*>(field_.data())) {
    // QLineEdit::setText is not virtual, so the call has to go through the derived type to reach a
    // setText of its own.
    number->setText(text);
  } else {
    // Emits textChanged but not textEdited, which Qt keeps for the user's own edits.
    field_->setText(text);
  }
}

void AmountKeypadButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? 1.0 : Motion::kDisabledOpacity);
  const KitAppearance look = appearanceFor(this);
  const double tile = tileSide(density_);
  const QRectF tileRect(QRectF(rect()).center() - QPointF(tile / 2, tile / 2), QSizeF(tile, tile));
  QPainterPath tilePath;
  tilePath.addRoundedRect(tileRect, kTileCornerRadius, kTileCornerRadius);
  painter.fillPath(tilePath, tokenColor(ColorToken::accentWash, look));
  if (hasFocus()) {
    painter.setPen(QPen(tokenColor(ColorToken::accent, look), 1.5));
    painter.drawPath(tilePath);
  }
  const double glyph = glyphSide(density_);
  const QRectF glyphRect(tileRect.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph));
  painter.fillPath(CalculatorGlyph{}.path(glyphRect), tokenColor(ColorToken::accent, look));
}

SheetHost* AmountKeypadButton::sheet() const noexcept { return sheet_; }

}  // namespace coffer::kit
