/*
 * Plots monthly totals as a line over a faint area, scaled to the widget's current size at each
 * paint. New points or a new density go through applyShape(), which sets the height, or hides the
 * widget while there are too few points. The first show event starts the wipe, whose ticks write
 * reveal_, and painting turns that share into a clip width. drawn_ is set by that first show or by
 * showDrawn() and is not reset, which is what keeps the wipe from playing twice.
 */
#include "app/kit/sparkline.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/kit/chart_axes.h"
#include "app/kit/interface_text.h"
#include "app/kit/theme.h"

namespace coffer::kit {

namespace {

// Room for half the 2-point line at the top and bottom of the range.
constexpr double kSparkLineWidth = 2;

// Level at both ends: it sets off gently, rises steeply and settles slowly.
QEasingCurve wipeCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.2, 0), QPointF(0, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

std::vector<double> SparklineGeometry::values(const std::vector<NetWorthPoint>& points) {
  std::vector<double> result;
  result.reserve(points.size());
  for (const NetWorthPoint& point : points) {
    result.push_back(
        decimalAsDouble(point.total.minorUnits, point.total.currency.minorUnitScale()));
  }
  return result;
}

std::vector<QPointF> SparklineGeometry::linePoints(const std::vector<double>& values,
                                                   const QRectF& rect) {
  std::vector<QPointF> result;
  // Also guards the code below, which divides by size() - 1 and reads the smallest and largest
  // value.
  if (values.size() < 2) return result;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  const double range = *high - *low;
  const QRectF plot = rect.adjusted(0, kSparkLineWidth / 2, 0, -kSparkLineWidth / 2);
  const double step = plot.width() / static_cast<double>(values.size() - 1);
  result.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Values 10, 30, 20 in a rectangle 100 wide and 42 high: the plot runs from y 1 to 41 and the
    // step is 50, which gives (0, 41), (50, 1) and (100, 21). The 0.5 also avoids dividing by a
    // range of zero.
    const double share = range > 0 ? (values[i] - *low) / range : 0.5;
    result.emplace_back(plot.left() + step * static_cast<double>(i),
                        plot.bottom() - share * plot.height());
  }
  return result;
}

Sparkline::Sparkline(std::vector<NetWorthPoint> points, std::optional<QColor> tint,
                     std::optional<double> height, Density density, QWidget* parent)
    : QWidget(parent), points_(std::move(points)), tint_(tint), height_(height), density_(density) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(interfaceText("Net worth trend over the last twelve months"));
  wipe_.setStartValue(0.0);
  wipe_.setEndValue(1.0);
  connect(&wipe_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    reveal_ = value.toDouble();
    update();
  });
  applyShape();
}

void Sparkline::setPoints(std::vector<NetWorthPoint> points) {
  points_ = std::move(points);
  applyShape();
  update();
}

void Sparkline::setDensity(Density density) {
  density_ = density;
  applyShape();
}

double Sparkline::chartHeight() const noexcept {
  if (height_) return *height_;
  return density_ == Density::comfortable ? 48 : 36;
}

// The look is read at each call, so turning on reduced motion during a wipe uncovers the whole
// line at the next paint, whatever reveal_ holds.
double Sparkline::revealed() const noexcept { return currentLook().reduceMotion ? 1.0 : reveal_; }

QColor Sparkline::lineColor() const {
  return tint_.value_or(tokenColor(ColorToken::teal, appearanceFor(this)));
}

void Sparkline::applyShape() {
  // Without a line there is nothing: no height and nothing announced.
  setFixedHeight(draws() ? static_cast<int>(chartHeight()) : 0);
  // The flag remembers that the hiding was done here. A sparkline its owner hid while it had a
  // line is therefore not brought back by new points.
  if (!draws()) {
    hide();
    hiddenWhileEmpty_ = true;
  } else if (hiddenWhileEmpty_) {
    hiddenWhileEmpty_ = false;
    // Shown with its parent; a sparkline without one stays a hidden widget.
    if (parentWidget() != nullptr) show();
  }
  updateGeometry();
}

void Sparkline::showDrawn() {
  // Stopping leaves reveal_ wherever the wipe had got to, so it is set to 1 afterwards.
  wipe_.stop();
  drawn_ = true;
  reveal_ = 1;
  update();
}

QSize Sparkline::sizeHint() const {
  return draws() ? QSize(120, static_cast<int>(chartHeight())) : QSize(0, 0);
}

QSize Sparkline::minimumSizeHint() const {
  return draws() ? QSize(0, static_cast<int>(chartHeight())) : QSize(0, 0);
}

void Sparkline::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (drawn_) return;
  // While there is no line the widget is hidden and gets no show event, so the wipe is kept for
  // the first points that arrive.
  drawn_ = true;
  const Motion::Animation animation = currentLook().reduceMotion
                                          ? Motion::quickEase()
                                          : Motion::Animation::timing(wipeCurve(), 0.4);
  wipe_.setDuration(animation.milliseconds());
  wipe_.setEasingCurve(animation.curve);
  wipe_.start();
}

void Sparkline::paintEvent(QPaintEvent*) {
  if (!draws()) return;
  const double shown = revealed();
  if (shown <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The path is built at full width and only uncovered, so its shape holds still during the wipe:
  // at 0.25 a widget 200 wide shows its left 50.
  painter.setClipRect(QRectF(0, 0, width() * shown, height()));
  const std::vector<QPointF> line = SparklineGeometry::linePoints(
      SparklineGeometry::values(points_), QRectF(QPointF(0, 0), QSizeF(size())));
  QPainterPath stroke;
  // Not empty here: draws() and linePoints() both ask for at least two points.
  stroke.moveTo(line.front());
  for (std::size_t i = 1; i < line.size(); ++i) stroke.lineTo(line[i]);
  // A copy is closed down to the bottom edge, so the stroke itself gets no sides or base.
  QPainterPath area = stroke;
  area.lineTo(line.back().x(), height());
  area.lineTo(line.front().x(), height());
  area.closeSubpath();
  const QColor color = lineColor();
  QColor wash = color;
  // Scales the tint's own alpha: a tint at 0.5 gives a wash at 0.05.
  wash.setAlphaF(static_cast<float>(color.alphaF() * 0.1));
  painter.fillPath(area, wash);
  QPen pen(color, kSparkLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.strokePath(stroke, pen);
}

}  // namespace coffer::kit
