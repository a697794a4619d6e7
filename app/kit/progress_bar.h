// How far something has got towards its limit, in basis points (10,000 is
// 100 %): a 6-point capsule track with a fill of the clamped share, in the
// tint (teal without one) up to the limit and in the negative colour once
// past it. Changes of the value move the fill with the settle motion.
// Announced as "Progress" with the whole percentage as its value.
#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "app/kit/design_tokens.h"

namespace coffer::kit {

// The share of the width filled: the basis points clamped to 0...10,000.
double progressFillFraction(std::int64_t basisPoints) noexcept;
// Whether the fill is drawn in the negative colour (strictly above 10,000).
bool progressIsOver(std::int64_t basisPoints) noexcept;
// The whole percentage (truncated toward zero) in the interface locale:
// "12%" for 1,299, "-3%" for -350.
std::string progressPercentText(std::int64_t basisPoints);

class ProgressBar : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressBar(std::int64_t basisPoints, std::optional<QColor> tint = std::nullopt,
                       QWidget* parent = nullptr);

  std::int64_t basisPoints() const noexcept { return basisPoints_; }
  // Animated when the bar is on screen.
  void setBasisPoints(std::int64_t basisPoints);
  const std::optional<QColor>& tint() const noexcept { return tint_; }

  QColor fillColor() const;
  // The fraction drawn now (moving during an animation).
  double drawnFraction() const noexcept { return drawn_; }
  const QVariantAnimation& animation() const noexcept { return move_; }

  QSize sizeHint() const override;

  static constexpr int kHeight = 6;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int64_t basisPoints_;
  std::optional<QColor> tint_;
  double drawn_;
  QVariantAnimation move_;
};

// The kit's indicator of work under way whose end is not known: the
// progress bar's 6-point track, 160 points wide at most, with a teal
// segment a third of its width gliding from end to end and back; with
// reduced motion the segment stays in the middle and breathes instead.
// Announced as a busy indicator with its accessible name. Hidden, it stops.
class BusyIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit BusyIndicator(const QString& accessibleName, QWidget* parent = nullptr);

  // Whether it moves now (it does while shown).
  bool isRunning() const noexcept;
  // The segment drawn now: its left edge as a share of the free width and
  // its opacity.
  double segmentPosition() const noexcept { return position_; }
  double segmentOpacity() const noexcept { return opacity_; }
  QRectF segmentRect() const;
  // Stops the segment where a cycle starts, until it is shown again: for a
  // picture that comes out the same whenever it is taken.
  void holdStill();

  QSize sizeHint() const override;

  static constexpr int kHeight = ProgressBar::kHeight;
  static constexpr int kMaximumWidth = 160;
  static constexpr int kCycleMilliseconds = 1400;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void step(double phase);

  QVariantAnimation cycle_;
  double position_ = 0.5;
  double opacity_ = 1.0;
};

}  // namespace coffer::kit
