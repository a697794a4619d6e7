// The quantity of a receipt line, in thousandths of a unit (1000 is one).
// A whole quantity (at least one unit and a multiple of one) shows a minus
// and a plus button around its text and steps by one unit within 1 to 999
// units; any other quantity is its text alone. The caller owns the
// quantity: a step only tells `onChange` the new value, and the caller sets
// it back. For assistive technologies a whole quantity is one adjustable
// element labelled "Quantity" (its buttons hidden), valued by its text; the
// keyboard steps it with the arrow keys, plus and minus.
#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace coffer {

namespace kit {
class KitLabel;
}

namespace QuantitySteps {

inline constexpr std::int64_t kOneUnit = 1000;
inline constexpr std::int64_t kFewest = 1000;
inline constexpr std::int64_t kMost = 999000;

// At least one unit and a multiple of one.
bool isWhole(std::int64_t quantityMilli) noexcept;
// One unit more (`units` 1) or fewer (-1); none unless the quantity is whole
// and the result lies within 1 to 999 units.
std::optional<std::int64_t> stepped(std::int64_t quantityMilli, int units) noexcept;

}  // namespace QuantitySteps

// A round button of the stepper: its symbol in the caption step, centred
// in 32 by 32 on a circle of the raised surface, in the primary text
// colour, or the faint one while disabled. It takes no focus: the stepper
// does.
class QuantityStepButton : public QAbstractButton {
  Q_OBJECT

 public:
  QuantityStepButton(std::string symbol, QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }
  QSize sizeHint() const override { return {kSide, kSide}; }
  static constexpr int kSide = 32;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
};

class QuantityStepper : public QWidget {
  Q_OBJECT

 public:
  QuantityStepper(std::int64_t quantityMilli, std::function<void(std::int64_t)> onChange,
                  QWidget* parent = nullptr);

  std::int64_t quantityMilli() const noexcept { return quantityMilli_; }
  void setQuantityMilli(std::int64_t quantityMilli);
  bool isWhole() const noexcept { return QuantitySteps::isWhole(quantityMilli_); }
  // The quantity's text without a unit ("x3" for a whole one).
  QString quantityText() const;

  // A button press or the adjustable action: one unit up or down.
  void increment() { step(1); }
  void decrement() { step(-1); }

  QuantityStepButton* minusButton() const noexcept { return minus_; }
  QuantityStepButton* plusButton() const noexcept { return plus_; }
  kit::KitLabel* textLabel() const noexcept { return text_; }

  static constexpr int kSpacing = 4;
  static constexpr int kTextMinimumWidth = 32;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void step(int units);
  void refresh();

  std::int64_t quantityMilli_;
  std::function<void(std::int64_t)> onChange_;
  QuantityStepButton* minus_ = nullptr;
  QuantityStepButton* plus_ = nullptr;
  kit::KitLabel* text_ = nullptr;
};

}  // namespace coffer
