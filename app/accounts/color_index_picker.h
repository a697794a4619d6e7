// Choosing one colour of the app palette for a stored colour index: a grid
// of round swatches, one per palette slot (0 first), as many columns of at
// least 44 points as fit, 8 points apart, rows 8 apart, 4 points above and
// below. The chosen swatch carries a ring in the primary ink; a value
// outside 0…9 (stored by other means) rings none. Clicking a swatch writes
// its index through the binding; the value itself belongs to the editor.
//
// Each swatch is a 44-point square that takes the pointer and the keyboard
// focus (Tab, and the arrow keys between swatches; Space picks), announced
// as the button "Color N" (N from 1), the chosen one as selected.
#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/pressable.h"

namespace coffer {

class ColorSwatch : public kit::PressableArea {
  Q_OBJECT

 public:
  static constexpr int kSide = 44;
  static constexpr double kCircle = 26;
  static constexpr double kRing = 2;

  explicit ColorSwatch(int index, QWidget* parent = nullptr);

  int index() const noexcept { return index_; }
  bool isChosen() const noexcept { return chosen_; }
  // Rings (or unrings) the swatch; `animated` lets the ring settle with the
  // snappy spring, never under reduced motion.
  void setChosen(bool chosen, bool animated);
  // The ring's width drawn now: 0 … kRing.
  double ringWidth() const noexcept { return ring_; }
  bool isSettling() const;

  QSize sizeHint() const override { return {kSide, kSide}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int index_;
  bool chosen_ = false;
  double ring_ = 0;
  QVariantAnimation settle_;
};

class ColorIndexPicker : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPaletteSize = 10;
  static constexpr int kMinimumColumn = ColorSwatch::kSide;
  static constexpr int kSpacing = 8;
  static constexpr int kVerticalInset = 4;

  explicit ColorIndexPicker(kit::Binding<std::int64_t> selection, QWidget* parent = nullptr);

  const std::vector<ColorSwatch*>& swatches() const noexcept { return swatches_; }
  // The ringed swatch; null when the value is outside the palette.
  ColorSwatch* chosen() const;
  // How many swatches stand in one row now.
  int columnCount() const;
  // Shows the binding's value again, after a change made elsewhere.
  void refresh();

 private:
  void follow(bool animated);

  kit::Binding<std::int64_t> selection_;
  std::vector<ColorSwatch*> swatches_;
};

}  // namespace coffer
