/*
 * Draws bar chrome and edge fades from the appearance's colour tokens, looked up afresh at each
 * paint, and brings content in by animating its opacity. For an arrival, setPresent starts
 * change_, each tick stores the softness, and draw() turns it into the opacity of the effect on
 * the content widget. Softness is the one animated state, so a new change can start from wherever
 * the last one had got to.
 */
#include "app/kit/glass_chrome.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "app/kit/theme.h"

namespace coffer::kit {

namespace {

// Scales the alpha the colour already has instead of replacing it: a token at alpha 0.5 taken at
// 0.8 comes out at 0.4.
QColor atOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

}  // namespace

ChromeFill floatingChromeFill(const KitAppearance& appearance, bool reduceTransparency) {
  const QColor surface = tokenColor(ColorToken::surface, appearance);
  if (reduceTransparency || appearance.highContrast) return {std::nullopt, surface};
  const bool dark = appearance.isDark();
  // With opaque tokens the two dark layers together cover 1 - 0.55 × 0.45, about 75 %, of what
  // scrolls behind; the light ones cover 1 - 0.2 × 0.3 = 94 %.
  return {atOpacity(tokenColor(ColorToken::ground, appearance), dark ? 0.45 : 0.8),
          atOpacity(surface, dark ? 0.55 : 0.70)};
}

FloatingChrome::FloatingChrome(VerticalEdge edge, QWidget* parent) : QWidget(parent), edge_(edge) {}

void FloatingChrome::setReduceTransparency(bool reduce) {
  reduceTransparency_ = reduce;
  update();
}

ChromeFill FloatingChrome::fill() const {
  return floatingChromeFill(appearanceFor(this), reduceTransparency_);
}

QRectF FloatingChrome::ruleRect() const {
  const double y = edge_ == VerticalEdge::top ? height() - 1.0 : 0.0;
  return {0, y, static_cast<double>(width()), 1.0};
}

void FloatingChrome::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const ChromeFill layers = fill();
  if (layers.material) painter.fillRect(rect(), *layers.material);
  painter.fillRect(rect(), layers.surface);
  painter.fillRect(ruleRect(), tokenColor(ColorToken::separator, appearanceFor(this)));
}

GlassArrival::GlassArrival(QWidget* content, bool isPresent)
    : QObject(content),
      effect_(new QGraphicsOpacityEffect(content)),
      present_(isPresent),
      softness_(softnessFor(isPresent)) {
  // The content owns the effect from here on and must keep it: Qt deletes it when another effect
  // is set, while draw() goes on using effect_.
  content->setGraphicsEffect(effect_);
  connect(&change_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    softness_ = value.toDouble();
    draw();
  });
  // A spring's curve stops within a thousandth of its end: land on it.
  connect(&change_, &QVariantAnimation::finished, this, [this] {
    softness_ = change_.endValue().toDouble();
    draw();
  });
  draw();
}

Motion::Animation GlassArrival::changeAnimation(bool reduceMotion) {
  return reduceMotion ? Motion::quickEase() : Motion::Animation::spring(0.42, 1.0);
}

void GlassArrival::setPresent(bool present) {
  if (present == present_) return;
  present_ = present;
  const Motion::Animation animation = changeAnimation(currentLook().reduceMotion);
  change_.stop();
  // Starting from the softness drawn now keeps a reversal smooth: content called away at softness
  // 3 moves from 3 to 8, with no jump to 0 first.
  change_.setStartValue(softness_);
  change_.setEndValue(softnessFor(present));
  change_.setDuration(animation.milliseconds());
  change_.setEasingCurve(easingCurve(animation));
  change_.start();
}

double GlassArrival::drawnOpacity() const { return effect_->opacity(); }

// Absent content, at softness 8, is drawn at 1 - 8 × 0.06 = 0.52: dimmed, not invisible.
void GlassArrival::draw() { effect_->setOpacity(opacityFor(softness_)); }

QLinearGradient edgeFadeGradient(VerticalEdge edge, const QRectF& rect,
                                 const KitAppearance& appearance) {
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  const QColor ground = tokenColor(ColorToken::ground, appearance);
  // The ground itself at alpha 0, so both stops share one hue and only the opacity changes along
  // the fade.
  const QColor clear = atOpacity(ground, 0.0);
  gradient.setColorAt(0.0, edge == VerticalEdge::top ? ground : clear);
  gradient.setColorAt(1.0, edge == VerticalEdge::top ? clear : ground);
  return gradient;
}

EdgeFade::EdgeFade(VerticalEdge edge, QWidget* parent) : QWidget(parent), edge_(edge) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EdgeFade::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), edgeFadeGradient(edge_, QRectF(rect()), appearanceFor(this)));
}

}  // namespace coffer::kit
