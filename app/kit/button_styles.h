// The app's own buttons in two styles: primary (the accent filled, the label
// on it) and secondary (the accent wash, the label in the accent). The label
// is in `bodyStrong`, 12 points either side, at least 28 high, on a rounded
// rectangle of corner 8, which is also the hit area. Pressed, the button is
// drawn at 85 %; disabled, at 50 % whether pressed or not (or as much more as
// its label takes to read at 3 to 1). No animation.
#pragma once

#include <QAbstractButton>

#include "app/kit/design_tokens.h"

namespace coffer::kit {

enum class ButtonStyle { primary, secondary };

struct ButtonLook {
  ColorToken foreground;
  ColorToken fill;
};
ButtonLook buttonLook(ButtonStyle style) noexcept;
double buttonOpacity(bool enabled, bool pressed) noexcept;

class StyledButton : public QAbstractButton {
  Q_OBJECT

 public:
  StyledButton(const QString& text, ButtonStyle style, QWidget* parent = nullptr);

  ButtonStyle style() const noexcept { return style_; }
  // The opacity the button is drawn at now, as one layer: disabled, no less
  // than lets its label read at 3 to 1.
  double drawnOpacity() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kHorizontalPadding = 12;
  static constexpr int kMinimumHeight = 28;
  static constexpr double kCornerRadius = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  ButtonStyle style_;
};

// The destructive action of a confirmation: a capsule filled with the
// problem colour, its label on it, ringed in ink while it has the focus.
class DestructiveButton final : public QAbstractButton {
 public:
  explicit DestructiveButton(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace coffer::kit
