// The app's surfaces and its most common button: glass cards in three tones,
// the glass fill and hairline for any shape, the plain ground behind a
// window, and the capsule-shaped pill button. Plain fills, no blur.
#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QPainterPath>
#include <QVariantAnimation>

#include "app/kit/design_tokens.h"

class QPainter;

namespace coffer::kit {

enum class GlassTone { clear, ink, highlight };

inline constexpr double kCardCornerRadius = 16;

// The card's rounded rectangle, and the same shape inset by half a line for
// a 1-point border drawn inside it.
QPainterPath cardShape(const QRectF& rect);
QPainterPath capsuleShape(const QRectF& rect);

// The border a tone draws over its fill; none for the gold card.
std::optional<QColor> cardBorder(GlassTone tone, const KitAppearance& appearance);
QColor cardFill(GlassTone tone, const KitAppearance& appearance);

// The clear card's fill behind and 1-point inside border over any shape
// built for a rectangle (`shapeFor(rect)`).
void paintGlassSurface(QPainter& painter,
                       const std::function<QPainterPath(const QRectF&)>& shapeFor,
                       const QRectF& rect, const KitAppearance& appearance);
// A 1-point stroke inside the shape built for `rect`.
void strokeInside(QPainter& painter, const std::function<QPainterPath(const QRectF&)>& shapeFor,
                  const QRectF& rect, const QColor& color);

// A card that pads its content (its layout's margins) and lays it on the
// card shape in its tone. The gold card draws its content in the light scheme.
class GlassCard : public QFrame {
  Q_OBJECT

 public:
  GlassCard(GlassTone tone, double padding, QWidget* parent = nullptr);

  GlassTone tone() const noexcept { return tone_; }
  double padding() const noexcept { return padding_; }
  // Sets a layout with the padding as its margins.
  void setContentLayout(QLayout* layout);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GlassTone tone_;
  double padding_;
};

// The plain colour behind a whole window, under every edge; laid behind the
// window's content (not around it) and hidden from assistive technologies.
class GlassGround : public QWidget {
  Q_OBJECT

 public:
  explicit GlassGround(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The ground laid under a widget's content, following the widget's size.
class LaidGround : public GlassGround {
  Q_OBJECT

 public:
  explicit LaidGround(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The capsule button of the app's actions: label in `bodyStrong`, 12 points
// either side, at least 32 high; pressed, it shrinks to 97 % about its centre
// (not with reduced motion); disabled, it is drawn as one layer at 45 %, or
// only as faded as lets its label read at 3 to 1. Focused from the keyboard,
// a 2-point ring in the accent runs round its edge, the capsule drawn 2
// points inside it; the label keeps its place and its whole room.
class PillButton : public QAbstractButton {
  Q_OBJECT

 public:
  // `plain` is borderless: no fill and no edge, the label in the accent.
  enum class Kind { ink, gold, glass, plain };

  PillButton(const QString& text, Kind kind, QWidget* parent = nullptr);

  Kind kind() const noexcept { return kind_; }
  void setKind(Kind kind) {
    kind_ = kind;
    update();
  }
  // A label in a token of its own in place of its kind's (the undo banner's
  // gold on its dark fill in every look).
  void setLabelToken(std::optional<ColorToken> token) {
    labelToken_ = token;
    update();
  }
  // The scale drawn now (animated between 1 and 0.97).
  double drawnScale() const noexcept { return scale_; }
  // The scale a press aims at under the current look.
  double pressedScale() const noexcept;
  QColor labelColor() const;
  QColor fillColor() const;
  std::optional<QColor> borderColor() const;
  // Whether it has the focus and got it from the keyboard, so draws its ring.
  bool showsFocusRing() const { return focusFromKeyboard_ && hasFocus(); }
  // Where the label is drawn, before the press's scale: the padding in from
  // either side, ring or no ring.
  QRectF labelRect() const;

  static constexpr int kLabelPadding = 12;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // The opacity it is drawn at, as one layer, with its label in `label`.
  double fadedOpacity(const QColor& label) const;
  // Draws the capsule, its fill and its edge (and the focus ring), at the
  // drawn scale about the centre, and leaves `painter` so scaled for what is
  // drawn on it: the box to lay that in, the whole button whether the ring
  // shows or not. A subclass drawing a label of its own paints through
  // this, on a FadedPainter at fadedOpacity, as the plain pill does.
  QRectF paintCapsule(QPainter& painter) const;

 private:
  void animateTo(double scale, int milliseconds);

  Kind kind_;
  std::optional<ColorToken> labelToken_;
  double scale_ = 1.0;
  bool focusFromKeyboard_ = false;
  QVariantAnimation press_;
};

}  // namespace coffer::kit
