/*
 * Scrolls an area until a given row is centred, and shows a note with an exclamation mark. goTo
 * records where the scroll bars stand and starts an animation from 0 to 1; each value reaches
 * step, which blends from that start to the row's current target. The note is a separate widget
 * that stays hidden until it has a message.
 */
#include "app/kit/missing_field.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"

namespace coffer::kit {

namespace {

// The exclamation mark in front of a note, as tall as a caption line.
class MissingNoteSymbol final : public QWidget {
 public:
  explicit MissingNoteSymbol(int side) {
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolCatalog::paint(painter, "exclamationmark.circle", QRectF(rect()),
                         tokenColor(ColorToken::negative, appearanceFor(this)));
  }
};

}  // namespace

MissingFieldScroll::MissingFieldScroll(QScrollArea& area) : QObject(&area), area_(area) {
  motion_.setStartValue(0.0);
  motion_.setEndValue(1.0);
  connect(&motion_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { step(value.toDouble()); });
}

Motion::Animation MissingFieldScroll::animation(bool reduceMotion) {
  return Motion::Resolver{reduceMotion}.animation(Motion::Spring::smooth, Motion::Kind::travel);
}

QPoint MissingFieldScroll::centredOffset(const QWidget& row) const {
  const QWidget* content = area_.widget();
  const QScrollBar* horizontal = area_.horizontalScrollBar();
  const QScrollBar* vertical = area_.verticalScrollBar();
  // A row outside the content cannot be mapped into it, so the present scroll position is the
  // answer.
  if (content == nullptr || !content->isAncestorOf(&row)) {
    return {horizontal->value(), vertical->value()};
  }
  // Content coordinates do not change with scrolling, so moving the bars leaves the target where
  // it is.
  const QRect box(row.mapTo(content, QPoint(0, 0)), row.size());
  const QSize view = area_.viewport()->size();
  const int x = box.center().x() - view.width() / 2;
  const int y = box.center().y() - view.height() / 2;
  // A row near an edge gets as close to the centre as the range allows: centred at y 50 in a view
  // 400 high it asks for -150, which a minimum of 0 turns into 0.
  return {std::clamp(x, horizontal->minimum(), horizontal->maximum()),
          std::clamp(y, vertical->minimum(), vertical->maximum())};
}

void MissingFieldScroll::goTo(QWidget& row, QWidget* focus) {
  const Motion::Animation move = animation(currentLook().reduceMotion);
  // Stopped before the row and start change, so the old move cannot step with the new values;
  // starting from the bars' present place avoids a jump.
  motion_.stop();
  row_ = &row;
  from_ = QPoint(area_.horizontalScrollBar()->value(), area_.verticalScrollBar()->value());
  motion_.setEasingCurve(easingCurve(move));
  // A length of zero becomes 1 ms, so the move still runs through the animation.
  motion_.setDuration(std::max(1, move.milliseconds()));
  motion_.start();
  (focus != nullptr ? focus : &row)->setFocus(Qt::OtherFocusReason);
}

void MissingFieldScroll::step(double progress) {
  if (row_ == nullptr) return;
  // The target is taken afresh at each step: the note that comes with the
  // refusal, shown after the move began, still ends centred.
  const QPoint target = centredOffset(*row_);
  // From 100 to a target of 300, a progress of 0.25 gives 150.
  const QPointF at = QPointF(from_) + QPointF(target - from_) * progress;
  area_.horizontalScrollBar()->setValue(qRound(at.x()));
  area_.verticalScrollBar()->setValue(qRound(at.y()));
}

MissingNoteLabel::MissingNoteLabel(QWidget* parent)
    : QWidget(parent),
      label_(new KitLabel(QString(), TypeRamp::Step::caption, ColorToken::negative)) {
  label_->setWordWrap(true);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 2, 0, 0);
  line->setSpacing(4);
  // The label's constructor has already set the caption font, so its height is right here.
  const int side = label_->fontMetrics().height();
  line->addWidget(new MissingNoteSymbol(side), 0, Qt::AlignTop);
  line->addWidget(label_, 1);
  setVisible(false);
}

// isHidden tells whether the note itself was hidden, so the text is also given while its window is
// not yet shown.
QString MissingNoteLabel::message() const { return isHidden() ? QString() : label_->text(); }

void MissingNoteLabel::showMessage(const std::optional<QString>& message) {
  // Without a message the old text stays in the label, but message() gives an empty string because
  // the note is hidden.
  if (message) label_->setText(*message);
  setVisible(message.has_value());
}

}  // namespace coffer::kit
