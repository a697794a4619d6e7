// The glass pieces screens put around their own content: the chrome behind
// a bar that floats over scrolling content, the arrival of glass content
// coming into focus, and the fade where scrolling content runs under a bar.
// No blur: the floating chrome is a translucent fill, and arriving content
// comes into focus by opacity.
#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QObject>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"

class QGraphicsOpacityEffect;

namespace coffer::kit {

enum class VerticalEdge { top, bottom };

// The fill behind a floating bar, as layers laid bottom first: a stand-in
// for the material (the ground, thin in the dark look and regular in the
// light one), then `surface` at 55 % (dark) or 70 % (light). With reduced
// transparency or high contrast: `surface` alone, opaque.
struct ChromeFill {
  std::optional<QColor> material;
  QColor surface;
  bool operator==(const ChromeFill&) const = default;
};
ChromeFill floatingChromeFill(const KitAppearance& appearance, bool reduceTransparency);

// A bar's background: the fill and a 1-point `separator` rule on the side
// that faces the content (the bottom of a top bar, the top of a bottom bar).
// Its layout holds the bar's content.
class FloatingChrome : public QWidget {
  Q_OBJECT

 public:
  explicit FloatingChrome(VerticalEdge edge, QWidget* parent = nullptr);

  VerticalEdge edge() const noexcept { return edge_; }
  // The desktop has no such setting; screens and tests may set it.
  void setReduceTransparency(bool reduce);
  bool reducesTransparency() const noexcept { return reduceTransparency_; }
  ChromeFill fill() const;
  // The rule's rectangle in the widget.
  QRectF ruleRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  VerticalEdge edge_;
  bool reduceTransparency_ = false;
};

// Glass content coming into focus: while absent it is soft (8 points, drawn
// at lowered opacity), while present sharp (0); changes of presence move
// with a critically damped 0.42 s spring, or the quick ease with reduced
// motion. Owned by the content widget, on which it sets the opacity effect.
class GlassArrival : public QObject {
  Q_OBJECT

 public:
  GlassArrival(QWidget* content, bool isPresent);

  bool isPresent() const noexcept { return present_; }
  void setPresent(bool present);
  // The softness now, in points (0 sharp, 8 soft), and the opacity drawn.
  double softness() const noexcept { return softness_; }
  double drawnOpacity() const;

  static double softnessFor(bool present) noexcept { return present ? 0.0 : 8.0; }
  static double opacityFor(double softness) noexcept { return 1.0 - softness * 0.06; }
  static Motion::Animation changeAnimation(bool reduceMotion);

 private:
  void draw();

  QGraphicsOpacityEffect* effect_;
  bool present_;
  double softness_;
  QVariantAnimation change_;
};

// A 24-point gradient laid over an edge of a scrolling area: for the bottom
// edge from clear at the top to `ground` at the bottom, for the top edge the
// other way. Takes no pointer input.
QLinearGradient edgeFadeGradient(VerticalEdge edge, const QRectF& rect,
                                 const KitAppearance& appearance);

class EdgeFade : public QWidget {
  Q_OBJECT

 public:
  explicit EdgeFade(VerticalEdge edge, QWidget* parent = nullptr);

  VerticalEdge edge() const noexcept { return edge_; }
  static constexpr int kHeight = 24;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  VerticalEdge edge_;
};

}  // namespace coffer::kit
