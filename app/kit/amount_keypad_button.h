// The small calculator button beside an amount field: the calculator glyph
// on a tile of the accent wash (44 points, 26 compact) in a frame that takes
// presses over at least 44 × 44 points. Pressed, it opens the keypad as a
// sheet with what the field holds; "Use the result" writes the result back
// into the field as plain amount text, and any other close leaves the field
// as it was.
#pragma once

#include <QPointer>

#include "app/kit/density_motion.h"
#include "app/kit/pressable.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"

class QLineEdit;

namespace coffer::kit {

class SheetHost;

class AmountKeypadButton : public PressableArea {
  Q_OBJECT

 public:
  // `field` is the amount field beside the button; the field and the
  // currency are the form's.
  AmountKeypadButton(QLineEdit* field, CurrencyCode currency, Density density = kDefaultDensity,
                     QWidget* parent = nullptr);

  const CurrencyCode& currency() const noexcept { return currency_; }
  void setCurrency(CurrencyCode currency) { currency_ = std::move(currency); }
  Density density() const noexcept { return density_; }

  // The keypad sheet while it is open.
  bool isCalculating() const noexcept { return !sheet_.isNull(); }
  SheetHost* sheet() const noexcept;
  // Opens the keypad on the field's current text.
  void openKeypad();

  // The visible tile and the glyph inside it, in points.
  static double tileSide(Density density) noexcept;
  static double glyphSide(Density density) noexcept;
  static constexpr int kFrameSide = 44;
  static constexpr double kTileCornerRadius = 10;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void useResult(const Money& result);

  QPointer<QLineEdit> field_;
  CurrencyCode currency_;
  Density density_;
  QPointer<SheetHost> sheet_;
};

}  // namespace coffer::kit
