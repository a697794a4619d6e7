/*
 * Paints the kit's surfaces: cards, page grounds and pill buttons. Colours are looked up from
 * tokens at paint time, so a repaint is enough to follow a change of appearance. Shapes are passed
 * as functions from a rectangle to a path, which lets one stroking routine draw the edge of a card
 * or a capsule. A pill's press animation changes just a scale factor; painting applies it, while
 * size and hit area stay as they were.
 */
#include "app/kit/glass.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QPainter>
#include <cmath>
#include <functional>

#include "app/kit/density_motion.h"
#include "app/kit/disabled_look.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

namespace {

constexpr double kLineWidth = 1.0;
// The keyboard focus ring round a pill, and how far in its capsule is drawn.
constexpr double kFocusRingWidth = 2.0;
// The capsule starts 4 in from the edge: 2 for the ring and 2 of clear space between them.
constexpr double kFocusRingGap = kFocusRingWidth + 2.0;

// Multiplies the alpha the colour already has, so a token that is itself translucent gets fainter
// still.
QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

}  // namespace

QPainterPath cardShape(const QRectF& rect) {
  QPainterPath path;
  // Capped at half the shorter side, so a small card's corners cannot overlap: a card 20 by 10
  // gets a radius of 5 at most.
  const double radius = std::min({kCardCornerRadius, rect.width() / 2, rect.height() / 2});
  path.addRoundedRect(rect, radius, radius);
  return path;
}

QPainterPath capsuleShape(const QRectF& rect) {
  QPainterPath path;
  // Half the shorter side makes the ends full half circles: 100 by 32 gives a radius of 16.
  const double radius = std::min(rect.width(), rect.height()) / 2;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

std::optional<QColor> cardBorder(GlassTone tone, const KitAppearance& appearance) {
  switch (tone) {
    case GlassTone::clear:
      return tokenColor(ColorToken::glassEdge, appearance);
    case GlassTone::ink:
      // The ink card's edge changes token as well as strength: gold at 35% on dark, accent at 22%
      // on light.
      return appearance.isDark() ? withOpacity(tokenColor(ColorToken::gold, appearance), 0.35)
                                 : withOpacity(tokenColor(ColorToken::accent, appearance), 0.22);
    case GlassTone::highlight:
      return std::nullopt;
  }
  return std::nullopt;
}

QColor cardFill(GlassTone tone, const KitAppearance& appearance) {
  switch (tone) {
    case GlassTone::clear:
      return tokenColor(ColorToken::surface, appearance);
    case GlassTone::ink:
      return tokenColor(ColorToken::surfaceRaised, appearance);
    case GlassTone::highlight:
      return tokenColor(ColorToken::gold, appearance);
  }
  return tokenColor(ColorToken::surface, appearance);
}

void strokeInside(QPainter& painter, const std::function<QPainterPath(const QRectF&)>& shapeFor,
                  const QRectF& rect, const QColor& color) {
  const double half = kLineWidth / 2;
  QPen pen(color, kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A pen is centred on its path, so the rectangle is first drawn in by half the line width and
  // the whole line falls inside `rect`. The shape is built anew for the smaller rectangle: a 100
  // by 32 capsule is stroked at 99 by 31 with a radius of 15.5, keeping its ends round.
  painter.drawPath(shapeFor(rect.adjusted(half, half, -half, -half)));
  painter.restore();
}

void paintGlassSurface(QPainter& painter,
                       const std::function<QPainterPath(const QRectF&)>& shapeFor,
                       const QRectF& rect, const KitAppearance& appearance) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(shapeFor(rect), tokenColor(ColorToken::surface, appearance));
  painter.restore();
  // The edge goes on after the fill, which would otherwise cover it.
  strokeInside(painter, shapeFor, rect, tokenColor(ColorToken::glassEdge, appearance));
}

GlassCard::GlassCard(GlassTone tone, double padding, QWidget* parent)
    : QFrame(parent), tone_(tone), padding_(padding) {
  setFrameShape(QFrame::NoFrame);
  setAttribute(Qt::WA_TranslucentBackground, false);
  if (tone == GlassTone::highlight) forceLightContent(this);
}

void GlassCard::setContentLayout(QLayout* layout) {
  // The fraction is dropped, so a padding of 12.5 becomes 12.
  const int p = static_cast<int>(padding_);
  layout->setContentsMargins(p, p, p, p);
  setLayout(layout);
  // This has to follow setLayout, which makes the layout's widgets children of the card; before
  // that the search would miss them. Labels added later are not refreshed here.
  for (KitLabel* label : findChildren<KitLabel*>()) label->refreshLook();
}

void GlassCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The card resolves its own tokens in the window's look; only its content
  // is forced light.
  KitAppearance appearance = currentLook().appearance;
  if (parentWidget() != nullptr) appearance = appearanceFor(parentWidget());
  const QRectF box = rect();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(cardShape(box), cardFill(tone_, appearance));
  if (const auto border = cardBorder(tone_, appearance)) {
    strokeInside(painter, cardShape, box, *border);
  }
}

GlassGround::GlassGround(QWidget* parent) : QWidget(parent) {
  // A ground is backdrop only: clicks pass through it and it takes no keyboard focus.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void GlassGround::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), tokenColor(ColorToken::ground, appearanceFor(this)));
}

// Needs a non-null `parent`, which is used at once. The ground takes the parent's present size
// here and follows later sizes through the event filter.
LaidGround::LaidGround(QWidget* parent) : GlassGround(parent) {
  parent->installEventFilter(this);
  setGeometry(parent->rect());
  lower();
}

bool LaidGround::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    // Lowered again at each resize, so it goes back beneath siblings that were put under it in the
    // meantime.
    lower();
  }
  // Returning false lets the parent still handle its own resize.
  return false;
}

PillButton::PillButton(const QString& text, Kind kind, QWidget* parent)
    : QAbstractButton(parent), kind_(kind) {
  setText(text);
  setAccessibleName(text);
  setFont(TypeRamp::font(TypeRamp::Step::bodyStrong));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  press_.setEasingCurve(QEasingCurve::OutCubic);
  // Each animation step stores the scale and asks for a repaint; the widget's geometry is
  // untouched, so neighbours in a layout do not move.
  connect(&press_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    scale_ = value.toDouble();
    update();
  });
  connect(this, &QAbstractButton::pressed, this,
          [this] { animateTo(pressedScale(), Motion::kPressInMilliseconds); });
  connect(this, &QAbstractButton::released, this,
          [this] { animateTo(1.0, Motion::kPressOutMilliseconds); });
}

double PillButton::pressedScale() const noexcept {
  // Under reduced motion the pressed scale equals the resting one, so the animation still runs but
  // nothing visibly moves.
  return currentLook().reduceMotion ? 1.0 : Motion::kPillPressedScale;
}

void PillButton::animateTo(double scale, int milliseconds) {
  press_.stop();
  // Starts from the scale shown now, not from a fixed end. A quick release at 0.98 on the way down
  // grows back from 0.98 without a jump.
  press_.setStartValue(scale_);
  press_.setEndValue(scale);
  press_.setDuration(milliseconds);
  press_.start();
}

QColor PillButton::labelColor() const {
  const KitAppearance a = appearanceFor(this);
  // A label token, when set, wins over the colour of the kind.
  if (labelToken_) return tokenColor(*labelToken_, a);
  switch (kind_) {
    case Kind::ink:
      return tokenColor(ColorToken::onAccent, a);
    case Kind::gold:
      return tokenColor(ColorToken::inkOnGold, a);
    case Kind::glass:
      return tokenColor(ColorToken::ink, a);
    case Kind::plain:
      return tokenColor(ColorToken::accent, a);
  }
  return tokenColor(ColorToken::ink, a);
}

QColor PillButton::fillColor() const {
  const KitAppearance a = appearanceFor(this);
  switch (kind_) {
    case Kind::ink:
      return tokenColor(ColorToken::accent, a);
    case Kind::gold:
      return tokenColor(ColorToken::gold, a);
    case Kind::glass:
      return tokenColor(ColorToken::surface, a);
    case Kind::plain:
      return Qt::transparent;
  }
  return tokenColor(ColorToken::surface, a);
}

std::optional<QColor> PillButton::borderColor() const {
  if (kind_ != Kind::glass) return std::nullopt;
  return tokenColor(ColorToken::glassEdge, appearanceFor(this));
}

QSize PillButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  // Rounded up, because a text 60.2 wide would be clipped in 60.
  const int label = static_cast<int>(std::ceil(metrics.horizontalAdvance(text())));
  return {label + 2 * kLabelPadding, std::max(32, static_cast<int>(std::ceil(metrics.height())))};
}

// The minimum equals the hint, so a layout has no smaller size to squeeze the text into.
QSize PillButton::minimumSizeHint() const { return sizeHint(); }

double PillButton::fadedOpacity(const QColor& label) const {
  if (isEnabled()) return 1.0;
  // A plain pill has no fill of its own, so its label is passed without one instead of with a
  // transparent colour.
  const std::optional<QColor> fill =
      kind_ == Kind::plain ? std::nullopt : std::optional(fillColor());
  return disabledOpacity({{label, fill}}, appearanceFor(this));
}

QRectF PillButton::paintCapsule(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(rect()).center();
  // Scales about the centre: at 0.9 the left edge of a pill 100 wide moves from 0 to (0 - 50) *
  // 0.9 + 50 = 5. The transform is left on the painter on purpose, so the label drawn afterwards
  // shrinks with the capsule.
  painter.translate(centre);
  painter.scale(scale_, scale_);
  painter.translate(-centre);
  const QRectF box = rect();
  QRectF capsule = box;
  if (showsFocusRing()) {
    const double half = kFocusRingWidth / 2;
    painter.save();
    painter.setPen(QPen(tokenColor(ColorToken::accent, appearanceFor(this)), kFocusRingWidth));
    painter.setBrush(Qt::NoBrush);
    // Half the ring's width in, so its outer half is not clipped at the widget's edge.
    painter.drawPath(capsuleShape(box.adjusted(half, half, -half, -half)));
    painter.restore();
    // The ring takes from the capsule, not from what is laid on it.
    capsule.adjust(kFocusRingGap, kFocusRingGap, -kFocusRingGap, -kFocusRingGap);
  }
  painter.fillPath(capsuleShape(capsule), fillColor());
  if (const auto border = borderColor()) strokeInside(painter, capsuleShape, capsule, *border);
  // The full box is returned even when the ring has narrowed the capsule, so content placed by it
  // does not shift as focus comes and goes.
  return box;
}

QRectF PillButton::labelRect() const {
  return QRectF(rect()).adjusted(kLabelPadding, 0, -kLabelPadding, 0);
}

void PillButton::paintEvent(QPaintEvent*) {
  FadedPainter faded(this, fadedOpacity(labelColor()));
  QPainter& painter = faded.painter();
  paintCapsule(painter);
  painter.setPen(labelColor());
  painter.setFont(font());
  painter.drawText(labelRect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

bool PillButton::hitButton(const QPoint& pos) const {
  // Tests the full capsule at rest, without the press scale or the ring. A press near the rim
  // therefore stays a hit while the pill shrinks, and the empty corners outside the round ends do
  // not click.
  return capsuleShape(QRectF(rect())).contains(QPointF(pos));
}

void PillButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::StyleChange) update();
}

void PillButton::focusInEvent(QFocusEvent* event) {
  // Records whether focus came by keyboard. Other reasons leave the flag alone, and focusOutEvent
  // keeps it when the window or a popup takes focus, so on return the pill is as it was before.
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      focusFromKeyboard_ = true;
      break;
    case Qt::MouseFocusReason:
      focusFromKeyboard_ = false;
      break;
    default:  // back to the window or from a popup: as it was
      break;
  }
  QAbstractButton::focusInEvent(event);
}

void PillButton::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    focusFromKeyboard_ = false;
  QAbstractButton::focusOutEvent(event);
}

}  // namespace coffer::kit
