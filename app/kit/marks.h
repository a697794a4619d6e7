// The vector marks the app draws: the product's mark, the assistant's mark
// and the calculator glyph. Each is a path built for a rectangle, centred in
// it and scaled by its smaller side; the caller fills it with one colour.
// Paths come with the even-odd rule, which cuts the marks' holes; the small
// product mark beside the name is filled with the winding rule instead.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <optional>

namespace coffer::kit {

struct TallyfernMark {
  enum class Cut { fine, bold };
  // None: fine from 40 points on, bold below.
  std::optional<Cut> cut;

  struct Proportions {
    double band = 0;  // fractions of the side
    double gap = 0;
  };
  static Proportions proportions(std::optional<Cut> cut, double side) noexcept;

  // Empty for an empty rectangle.
  QPainterPath path(const QRectF& rect) const;
};

struct AssistantMark {
  QPainterPath path(const QRectF& rect) const;
};

struct CalculatorGlyph {
  QPainterPath path(const QRectF& rect) const;
};

}  // namespace coffer::kit
