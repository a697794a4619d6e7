// The draw-in of the report charts: a chart grows from nothing the first
// time it is shown and again whenever its caller hands it a new replay key.
//
// The chart is built by `content` for a progress in 0...1 (every plotted
// value multiplied by it). Without reduced motion the progress runs from 0
// to 1 over 0.4 s on the curve (0.2, 0), (0, 1), after index × 0.05 s, at
// full opacity, so the marks grow from the baseline. With reduced motion the
// chart is always built at 1 and only fades in over the kit's quick ease
// (0.18 s), without delay. The look's reduced-motion flag is read when a
// drawing starts.
//
// Placed by every report chart: ChartDrawIn(index, replayOn, content, chart)
// with the chart widget it builds, which fills it.
#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>

#include "app/kit/density_motion.h"

class QGraphicsOpacityEffect;
class QSequentialAnimationGroup;
class QVariantAnimation;

namespace coffer {

// The animation that starts a drawing of the chart at `index` in its screen.
kit::Motion::Animation chartDrawInAnimation(int index, bool reduceMotion);

// What the chart is built with while the drawing's animated value runs from
// 0 (not drawn) to 1 (drawn).
struct ChartDrawInFrame {
  double progress = 0;
  double opacity = 1;
  bool operator==(const ChartDrawInFrame&) const = default;
};
ChartDrawInFrame chartDrawInFrame(bool reduceMotion, double drawn) noexcept;

class ChartDrawIn : public QWidget {
  Q_OBJECT

 public:
  using Content = std::function<void(double progress)>;

  // `chart` (the widget `content` builds) becomes this view's child and
  // fills it.
  ChartDrawIn(int index, QVariant replayOn, Content content, QWidget* chart,
              QWidget* parent = nullptr);
  ~ChartDrawIn() override;

  int index() const noexcept { return index_; }
  const QVariant& replayOn() const noexcept { return replayOn_; }
  QWidget* chart() const noexcept { return chart_; }

  // A key unequal to the current one discards the drawing and starts a fresh
  // one (at once when shown, else when next shown); returns whether it did.
  // An equal key changes nothing.
  bool setReplayOn(const QVariant& replayOn);

  // Whether the drawing's animation was started.
  bool hasDrawn() const noexcept { return hasDrawn_; }
  // Started and still waiting out its delay.
  bool isDelayed() const;
  bool isAnimating() const;
  const ChartDrawInFrame& frame() const noexcept { return frame_; }
  // Builds the chart again at the current progress (after its data changed).
  void rebuild();
  // Marks the chart as drawn without the animation (a picture of it at rest).
  void showDrawn();
  // The chart as the animation leaves it at an animated value in 0...1 (a
  // frame of it, measured or pictured).
  void setDrawn(double drawn);

 signals:
  // A new replay key started the drawing over.
  void replayed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void start();
  void apply(double drawn, bool rebuildsAnyway);

  int index_;
  QVariant replayOn_;
  Content content_;
  QWidget* chart_;
  QGraphicsOpacityEffect* fade_ = nullptr;
  QSequentialAnimationGroup* drawing_;
  QVariantAnimation* grow_ = nullptr;
  bool hasDrawn_ = false;
  bool reduceMotion_ = false;
  ChartDrawInFrame frame_;
};

}  // namespace coffer
