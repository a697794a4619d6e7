/*
 * Builds each mark as closed subpaths around the rectangle's centre, with lengths in proportion to
 * its shorter side. Under the odd-even rule an area covered twice becomes a hole, and one covered
 * three times is solid again. The first two marks share addSplitDisc; the calculator is made of
 * nested rounded rectangles.
 */
#include "app/kit/marks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace coffer::kit {

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

// An arc around `centre` from `start` sweeping `sweep`, in radians measured
// clockwise on screen (y down), as its own closed subpath.
void addClosedArc(QPainterPath& path, QPointF centre, double radius, double start, double sweep) {
  // Starting on the arc's first point keeps arcTo from drawing a line to it; closing the subpath
  // adds the chord.
  path.moveTo(centre.x() + radius * std::cos(start), centre.y() + radius * std::sin(start));
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  // Qt's angles grow counter-clockwise on screen.
  path.arcTo(box, -start * kDegreesPerRadian, -sweep * kDegreesPerRadian);
  path.closeSubpath();
}

// The split disc shared by both marks: an outlined upper dome of band
// `band`, and a solid lower half, apart by `gap`.
void addSplitDisc(QPainterPath& path, QPointF centre, double radius, double band, double gap) {
  const double y1 = centre.y() - gap / 2;
  const double y2 = centre.y() + gap / 2;
  addClosedArc(path, {centre.x(), y1}, radius, M_PI, M_PI);
  const double inner = radius - band;
  // With an inner radius no larger than the band there is no room for a hole, and the dome stays
  // solid.
  if (inner > band) {
    // The hole's flat edge lies one band above the dome's base, where inner * sin(theta) = band. A
    // radius of 30 and a band of 7.6 give an inner radius of 22.4 and a theta of about 19.8
    // degrees.
    const double theta = std::asin(band / inner);
    addClosedArc(path, {centre.x(), y1}, inner, M_PI + theta, M_PI - 2 * theta);
  }
  addClosedArc(path, {centre.x(), y2}, radius, 0, M_PI);
}

double markSide(const QRectF& rect) { return std::min(rect.width(), rect.height()); }

}  // namespace

TallyfernMark::Proportions TallyfernMark::proportions(std::optional<Cut> cut,
                                                      double side) noexcept {
  // A given cut wins over the size. Without one, side 40 gets a band of 1.12, while side 39 gets
  // 3.12.
  const Cut chosen = cut.value_or(side >= 40 ? Cut::fine : Cut::bold);
  return chosen == Cut::fine ? Proportions{0.028, 0.032} : Proportions{0.08, 0.06};
}

QPainterPath TallyfernMark::path(const QRectF& rect) const {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  const double s = markSide(rect);
  // Written as a negation so that a NaN side also gives the empty path.
  if (!(s > 0)) return path;
  const Proportions p = proportions(cut, s);
  addSplitDisc(path, rect.center(), 0.4 * s, p.band * s, p.gap * s);
  return path;
}

QPainterPath AssistantMark::path(const QRectF& rect) const {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  const double s = markSide(rect);
  if (!(s > 0)) return path;
  const double u = s / 100.0;
  const QPointF origin(rect.center().x() - 50 * u, rect.center().y() - 50 * u);
  auto at = [&](double x, double y) { return QPointF(origin.x() + x * u, origin.y() + y * u); };
  addSplitDisc(path, at(50, 50), 30 * u, 7.6 * u, 6 * u);
  path.addRect(QRectF(at(3, 47.5), at(14, 52.5)));
  path.addRect(QRectF(at(86, 47.5), at(97, 52.5)));
  return path;
}

QPainterPath CalculatorGlyph::path(const QRectF& rect) const {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  const double s = markSide(rect);
  if (!(s > 0)) return path;
  const QPointF origin(rect.center().x() - s / 2, rect.center().y() - s / 2);
  auto piece = [&](double x, double y, double w, double h, double radius) {
    path.addRoundedRect(QRectF(origin.x() + x * s, origin.y() + y * s, w * s, h * s), radius * s,
                        radius * s);
  };
  // The body, the hole that leaves its outline, and the solid display inside that hole; the keys
  // below are solid for the same reason.
  piece(0.2, 0.08, 0.6, 0.84, 0.13);
  piece(0.285, 0.165, 0.43, 0.67, 0.06);
  piece(0.35, 0.23, 0.3, 0.13, 0.02);
  // Keys 0.08 wide at steps of 0.11 leave gaps of 0.03, and the last column ends at 0.65, level
  // with the display's right edge.
  static constexpr std::array<double, 3> kColumns = {0.35, 0.46, 0.57};
  static constexpr std::array<double, 3> kRows = {0.47, 0.58, 0.69};
  for (double y : kRows) {
    for (double x : kColumns) piece(x, y, 0.08, 0.08, 0.02);
  }
  return path;
}

}  // namespace coffer::kit
