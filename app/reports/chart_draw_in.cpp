/*
 * Animates a value from 0 to 1 and rebuilds a chart's content along the way. Each change of the
 * value goes through apply, which turns it into a progress and an opacity, stores that frame and
 * calls the content callback when the progress differs. The first show event starts the drawing;
 * hasDrawn_ keeps later ones from repeating it until a new replay key clears the flag.
 */
#include "app/reports/chart_draw_in.h"

#include <QGraphicsOpacityEffect>
#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <utility>

#include "app/kit/theme.h"

namespace coffer {

namespace {

constexpr double kGrowSeconds = 0.4;
constexpr double kStaggerSeconds = 0.05;

// Adding 0.5 rounds to the nearest millisecond instead of cutting off, for durations of zero or
// more.
int drawInMilliseconds(double seconds) { return static_cast<int>(seconds * 1000 + 0.5); }

}  // namespace

// Index 3 waits 3 × 0.05 = 0.15 s before it grows, and a negative index counts as 0. With reduced
// motion the index has no effect.
kit::Motion::Animation chartDrawInAnimation(int index, bool reduceMotion) {
  const kit::Motion::Animation& reduced = kit::Motion::quickEase();
  if (reduceMotion) return reduced;
  // The same control points as the quick ease, over the grow's duration.
  return kit::Motion::Animation::timing(reduced.curve, kGrowSeconds,
                                        std::max(index, 0) * kStaggerSeconds);
}

ChartDrawInFrame chartDrawInFrame(bool reduceMotion, double drawn) noexcept {
  // A value of 0.4 gives progress 1 at opacity 0.4 here, and progress 0.4 at opacity 1 below.
  if (reduceMotion) return {1, drawn};
  return {drawn, 1};
}

ChartDrawIn::ChartDrawIn(int index, QVariant replayOn, Content content, QWidget* chart,
                         QWidget* parent)
    : QWidget(parent),
      index_(index),
      replayOn_(std::move(replayOn)),
      content_(std::move(content)),
      chart_(chart),
      drawing_(new QSequentialAnimationGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (chart_) layout->addWidget(chart_);
  if (chart_) setSizePolicy(chart_->sizePolicy());
  reduceMotion_ = kit::currentLook().reduceMotion;
  // frame_ already starts at progress 0, so the rebuild is forced or the callback could be skipped
  // as unchanged. The callback runs inside this constructor, so whatever it touches must exist by
  // then.
  apply(0, true);
}

ChartDrawIn::~ChartDrawIn() = default;

bool ChartDrawIn::setReplayOn(const QVariant& replayOn) {
  if (replayOn == replayOn_) return false;
  replayOn_ = replayOn;
  // A fresh drawing: not drawn, waiting to be shown.
  drawing_->stop();
  hasDrawn_ = false;
  reduceMotion_ = kit::currentLook().reduceMotion;
  apply(0, false);
  // When not visible, the cleared hasDrawn_ lets the next showEvent start the drawing.
  if (isVisible()) start();
  emit replayed();
  return true;
}

bool ChartDrawIn::isDelayed() const {
  // A running group is either in its pause or in grow_, so any other current animation means the
  // delay.
  return drawing_->state() == QAbstractAnimation::Running && drawing_->currentAnimation() != grow_;
}

bool ChartDrawIn::isAnimating() const { return drawing_->state() == QAbstractAnimation::Running; }

void ChartDrawIn::rebuild() {
  if (content_) content_(frame_.progress);
}

void ChartDrawIn::showDrawn() {
  drawing_->stop();
  hasDrawn_ = true;
  apply(1, false);
}

void ChartDrawIn::setDrawn(double drawn) {
  drawing_->stop();
  // Counts as drawn, so a later show event does not animate over the frame set here.
  hasDrawn_ = true;
  apply(std::clamp(drawn, 0.0, 1.0), false);
}

void ChartDrawIn::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!hasDrawn_) start();
}

void ChartDrawIn::start() {
  hasDrawn_ = true;
  reduceMotion_ = kit::currentLook().reduceMotion;
  apply(0, false);
  const kit::Motion::Animation animation = chartDrawInAnimation(index_, reduceMotion_);
  // Clearing the group deletes its animations, the previous grow_ among them, so the pointer is
  // replaced at once. The group takes ownership of the new one below.
  drawing_->clear();
  grow_ = new QVariantAnimation;
  grow_->setStartValue(0.0);
  grow_->setEndValue(1.0);
  grow_->setDuration(animation.milliseconds());
  grow_->setEasingCurve(animation.curve);
  connect(grow_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { apply(value.toDouble(), false); });
  if (animation.delay > 0) drawing_->addPause(drawInMilliseconds(animation.delay));
  drawing_->addAnimation(grow_);
  drawing_->start();
}

void ChartDrawIn::apply(double drawn, bool rebuildsAnyway) {
  const ChartDrawInFrame frame = chartDrawInFrame(reduceMotion_, drawn);
  // In a reduced-motion fade the progress stays at 1, so the content is not rebuilt at each step;
  // only the opacity moves.
  const bool rebuilds = rebuildsAnyway || frame.progress != frame_.progress;
  frame_ = frame;
  if (chart_) {
    if (frame_.opacity < 1) {
      if (!fade_) {
        fade_ = new QGraphicsOpacityEffect(chart_);
        chart_->setGraphicsEffect(fade_);
      }
      fade_->setOpacity(frame_.opacity);
    } else if (fade_) {
      // Drawn at full opacity without the effect's off-screen pass.
      chart_->setGraphicsEffect(nullptr);
      // Qt deletes the effect when it is taken off the widget, so the pointer must not be kept.
      fade_ = nullptr;
    }
  }
  if (rebuilds && content_) content_(frame_.progress);
}

}  // namespace coffer
