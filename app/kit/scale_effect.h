// Drawing a widget scaled about its centre and faded, and the way a row or
// overlay comes in with it: it fades in while growing from the insertion
// scale, or, under reduced motion, only fades in.
#pragma once

#include <QGraphicsEffect>

class QWidget;

namespace coffer::kit {

// Draws its widget scaled about the centre (children included) at an
// opacity. At rest (full size, opaque) the widget is drawn directly.
class ScaleEffect : public QGraphicsEffect {
  Q_OBJECT

 public:
  explicit ScaleEffect(QObject* parent = nullptr);
  double scale() const noexcept { return scale_; }
  void setScale(double scale);
  double opacity() const noexcept { return opacity_; }
  void setOpacity(double opacity);

 protected:
  void draw(QPainter* painter) override;

 private:
  void follow();

  double scale_ = 1.0;
  double opacity_ = 1.0;
};

// Plays the insertion of `widget`: a ScaleEffect on it runs from transparent
// at `Motion::materializeInsertion(reduceMotion).fromScale` to full size and
// opacity with the travel kind of the smooth spring, and is taken off at the
// end. `elapsed` milliseconds of it have passed already (a widget built again
// carries on where the one it replaces was). Returns the effect, owned by the
// widget, or null when nothing is left to play.
ScaleEffect* materialize(QWidget& widget, bool reduceMotion, int elapsed = 0);
// How long an insertion plays.
int materializeMilliseconds(bool reduceMotion);

}  // namespace coffer::kit
