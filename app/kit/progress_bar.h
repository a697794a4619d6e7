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

}  // namespace coffer::kit
