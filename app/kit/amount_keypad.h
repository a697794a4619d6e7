// The calculator sheet of an amount field: a readout of the typed sum with
// its result in the field's currency and a note, a row that divides the sum
// between two to five people, and a grid of keys. "Use the result" hands the
// rounded amount to the presenter and closes the sheet; closing it any other
// way hands nothing back. The rules are AmountKeypad's (core/money); the
// keypad writes nothing anywhere and shows its result even while amounts are
// hidden.
#pragma once

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QVariantAnimation>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/amount_text.h"
#include "app/kit/density_motion.h"
#include "app/kit/pressable.h"
#include "app/kit/readout_swipe.h"
#include "core/money/amount_keypad.h"

namespace coffer::kit {

class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;

// One key of the pad: its label on a rounded rectangle, digits and the
// separator lighter than the others; pressed, darker and at 97 %.
class KeypadKey : public QAbstractButton {
  Q_OBJECT

 public:
  KeypadKey(AmountKeypad::Key key, char decimalSeparator, Density density,
            QWidget* parent = nullptr);

  const AmountKeypad::Key& key() const noexcept { return key_; }
  // The secondary keys' grey label turns to ink on their darker pressed fill.
  ColorToken labelColor(bool pressed = false) const noexcept;
  ColorToken fillColor(bool pressed) const noexcept;
  // The scale drawn now (springing between 1 and 0.97).
  double drawnScale() const noexcept { return scale_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr double kCornerRadius = 16;
  static constexpr int kMinimumHeight = 44;
  static constexpr double kPressedScale = 0.97;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void springTo(double pressed);

  AmountKeypad::Key key_;
  Density density_;
  double pressedness_ = 0;  // 0 at rest, 1 pressed
  double scale_ = 1.0;
  QVariantAnimation spring_;
};

// A split count in a capsule of the accent wash; its digits in the accent,
// dimmed to the tertiary ink while disabled.
class KeypadSplitButton : public PressableArea {
  Q_OBJECT

 public:
  KeypadSplitButton(int count, QWidget* parent = nullptr);

  int count() const noexcept { return count_; }
  ColorToken digitColor() const noexcept;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  std::vector<FadedLabel> shownLabels() const override;

 private:
  int count_;
};

// The readout: the typed sum, the result and the note on a rounded surface
// that a swipe to the left pulls over the delete symbol behind it.
class KeypadReadout : public QWidget {
  Q_OBJECT

 public:
  KeypadReadout(QWidget* front, Density density, QWidget* parent = nullptr);

  QWidget* front() const noexcept { return front_; }
  const ReadoutSwipe& swipe() const noexcept { return swipe_; }
  double drag() const noexcept { return swipe_.drag(); }
  bool isSpringingBack() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  // A flick's end is predicted this far ahead at the speed it was let go.
  static constexpr double kFlickSeconds = 0.25;

 signals:
  // A swipe or the accessibility action asks to delete one character.
  void deleteRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void placeFront();
  double pointerVelocity() const;

  QWidget* front_;
  Density density_;
  ReadoutSwipe swipe_;
  std::optional<QPointF> pressedAt_;
  bool dragging_ = false;
  struct Sample {
    qint64 milliseconds;
    double dx;
  };
  std::vector<Sample> samples_;
  QElapsedTimer clock_;
  QVariantAnimation springBack_;
};

// The keypad's content: its stack titled "Calculator" with "Cancel" and
// "Use the result", the readout, the split row and the keys. Typed keys
// reach the sum as the pad's own keys would (digits, separators, operators,
// brackets, percent, Backspace; Delete clears); Return uses the result.
class AmountKeypadView : public QWidget {
  Q_OBJECT

 public:
  // The separator and locale are the interface's (interfaceDecimalSeparator,
  // interfaceLocale).
  AmountKeypadView(const CurrencyCode& currency, const QString& initialText,
                   std::function<void(const Money&)> onUse, Density density = kDefaultDensity,
                   QWidget* parent = nullptr);

  const AmountKeypad& keypad() const noexcept { return keypad_; }
  void press(const AmountKeypad::Key& key);
  void split(int count);
  // Hands the answer to the presenter and closes the sheet; nothing while
  // the sum does not read.
  void useResult();

  SheetStack* stack() const noexcept { return stack_; }
  PillButton* cancelButton() const noexcept { return cancel_; }
  PillButton* useButton() const noexcept { return use_; }
  KeypadReadout* readout() const noexcept { return readout_; }
  QLabel* typedLine() const noexcept { return typed_; }
  AmountText* resultLine() const noexcept { return result_; }
  KitLabel* noteLine() const noexcept { return note_; }
  const std::vector<KeypadSplitButton*>& splitButtons() const noexcept { return splits_; }
  const std::vector<KeypadKey*>& keys() const noexcept { return keys_; }
  // The key of the grid showing `label`; null when none does.
  KeypadKey* keyLabelled(const QString& label) const;

  static constexpr int kMinimumWidth = 380;
  static constexpr int kMinimumHeight = 520;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refresh(bool animated);

  AmountKeypad keypad_;
  std::function<void(const Money&)> onUse_;
  Density density_;
  SheetStack* stack_ = nullptr;
  PillButton* cancel_ = nullptr;
  PillButton* use_ = nullptr;
  KeypadReadout* readout_ = nullptr;
  QLabel* typed_ = nullptr;
  AmountText* result_ = nullptr;
  KitLabel* note_ = nullptr;
  std::vector<KeypadSplitButton*> splits_;
  std::vector<KeypadKey*> keys_;
};

// Presents the keypad as a sheet over `presenter`, in the sheet chrome (with
// the presenter's hidden-amounts flag when one is given), marked `managing`.
// The sheet deletes itself when it closes.
SheetHost* presentAmountKeypad(QWidget* presenter, const CurrencyCode& currency,
                               const QString& initialText, std::function<void(const Money&)> onUse,
                               Density density = kDefaultDensity,
                               std::optional<bool> hidesAmounts = std::nullopt);

}  // namespace coffer::kit
