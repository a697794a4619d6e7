// The app's own on/off controls. The switch is a row: its label on the
// leading side and a 38 × 22 capsule track on the trailing side, with at
// least 8 points of room (and 12 of spacing on either side of it) between
// them; only the track takes the pointer. The checkbox is a 16 × 16 rounded
// box followed by its label, and the whole row takes the pointer. Both are
// announced as ordinary check boxes with their label and state, take the
// keyboard focus (Space flips them) and are drawn at 45 % when disabled.
// Labels are plain text: an ampersand is shown, never made a shortcut.
#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"

namespace coffer::kit {

class TallyfernSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TallyfernSwitch(const QString& label, QWidget* parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString& label);

  // The track in the widget's coordinates: trailing edge, vertically centred.
  QRectF trackRect() const;
  // The knob's circle now (it moves while the knob travels).
  QRectF knobRect() const;
  // How far the knob has travelled towards the trailing end: 0 off, 1 on.
  double knobProgress() const noexcept { return progress_; }
  // Whether the knob rests at the end its value puts it at.
  bool isAtRest() const noexcept { return progress_ == (isChecked() ? 1.0 : 0.0); }
  // The animation of a change of value under the current look: a critically
  // damped 0.15 s spring, none with reduced motion.
  static std::optional<Motion::Animation> changeAnimation(bool reduceMotion);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr double kTrackWidth = 38;
  static constexpr double kTrackHeight = 22;
  static constexpr double kKnobDiameter = 18;
  static constexpr int kSpacing = 12;
  static constexpr int kMinimumGap = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void changeEvent(QEvent* event) override;
  // Every change of value, signals blocked or not, moves the knob.
  void checkStateSet() override;
  // A flip by the pointer, the keyboard or click() moves the knob too: Qt
  // skips checkStateSet() while it clicks.
  void nextCheckState() override;

 private:
  void follow(bool on);

  QString label_;
  double progress_ = 0;
  QVariantAnimation travel_;
};

class TallyfernCheckbox : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TallyfernCheckbox(const QString& label, QWidget* parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString& label);

  QRectF boxRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr double kBoxSide = 16;
  static constexpr double kBoxRadius = 4;
  static constexpr int kSpacing = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void changeEvent(QEvent* event) override;

 private:
  QString label_;
};

// The opacity a control of this kind is drawn at, as one layer: disabled, no
// fainter than lets its label read at 3 to 1.
double toggleOpacity(bool enabled, const KitAppearance& look);

}  // namespace coffer::kit
