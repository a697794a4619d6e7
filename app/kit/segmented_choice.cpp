/*
 * Shows a capsule of checkable buttons of which at most one is checked, and keeps that choice in
 * one index. A click, Space or Return on a segment ends in nextCheckState, which hands over to the
 * owner's choose instead of toggling the button. Left and Right go through step, which moves focus
 * and then calls choose as well. choose updates the buttons through setChosenIndex and emits the
 * signal only for a real change. The owner paints the capsule behind the segments, and each
 * segment paints its own fill, symbol, text and focus ring.
 */
#include "app/kit/segmented_choice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

#include "app/kit/disabled_look.h"
#include "app/kit/glass.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

namespace {

using Step = TypeRamp::Step;

constexpr int kSidePadding = 14;
constexpr int kHeight = 30;
constexpr int kSymbolSide = 14;
constexpr int kSymbolGap = 6;

// What a segment's label reads on: the surface when not chosen, the accent
// when chosen.
std::vector<FadedLabel> segmentLabels(const KitAppearance& look) {
  // Pairs of text colour and the colour behind it, for both states; disabledOpacity gets the two
  // together, so one opacity serves chosen and unchosen segments alike.
  return {{tokenColor(ColorToken::ink, look), tokenColor(ColorToken::surface, look)},
          {tokenColor(ColorToken::onAccent, look), tokenColor(ColorToken::accent, look)}};
}

// One button of the choice. It never changes its own checked state: it reports to the owner, which
// checks and unchecks all segments together. It is created as the owner's child, so the plain
// owner pointer stays valid.
class ChoiceSegment final : public QAbstractButton {
 public:
  ChoiceSegment(SegmentedChoice* owner, int index, const SegmentedChoice::Segment& segment)
      : QAbstractButton(owner),
        owner_(owner),
        index_(index),
        symbol_(segment.symbol.toStdString()) {
    setText(segment.text);
    setAccessibleName(segment.text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override {
    // Measured in the chosen weight so choosing never clips the text.
    const QFontMetrics metrics(TypeRamp::font(Step::bodyStrong));
    // For a text 40 wide this gives 28 + 40 = 68, and 88 with a symbol and its gap.
    int width = 2 * kSidePadding + metrics.horizontalAdvance(text());
    if (!symbol_.empty()) width += kSymbolSide + kSymbolGap;
    return {width, kHeight};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // The owner decides what is chosen; a click on the chosen segment keeps it.
  void nextCheckState() override { owner_->choose(index_); }

  void keyPressEvent(QKeyEvent* event) override {
    // In a right-to-left layout the next index lies to the left, so the arrows swap direction to
    // keep following what is on screen.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
      case Qt::Key_Left:
        owner_->step(index_, mirrored ? 1 : -1);
        return;
      case Qt::Key_Right:
        owner_->step(index_, mirrored ? -1 : 1);
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter on the number pad arrives with the keypad modifier, so that one is let through;
        // with other modifiers the key goes on to the base class.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
          click();
          return;
        }
        break;
      default:
        break;
    }
    QAbstractButton::keyPressEvent(event);
  }

  void paintEvent(QPaintEvent*) override {
    const KitAppearance look = appearanceFor(this);
    // A segment off on its own fades alone; with the whole choice off, the
    // choice fades as one.
    const bool fadesAlone =
        !isEnabled() && parentWidget() != nullptr && parentWidget()->isEnabled();
    // Fading here while the owner is disabled too would apply the fade twice, since the owner
    // already fades its whole layer in changeEvent.
    FadedPainter faded(this, fadesAlone ? disabledOpacity(segmentLabels(look), look) : 1.0);
    QPainter& painter = faded.painter();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (isChecked()) painter.fillPath(capsuleShape(box), tokenColor(ColorToken::accent, look));
    const QColor ink = tokenColor(isChecked() ? ColorToken::onAccent : ColorToken::ink, look);
    const QFont font = TypeRamp::font(isChecked() ? Step::bodyStrong : Step::body);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text());
    const int symbolWidth = symbol_.empty() ? 0 : kSymbolSide + kSymbolGap;
    // Symbol, gap and text are centred as one group: in a box 100 wide with a 40 wide text and a
    // symbol, left is 50 - 60 / 2 = 20 and the text starts at 40.
    const double left = box.center().x() - (textWidth + symbolWidth) / 2.0;
    if (!symbol_.empty()) {
      SymbolCatalog::paint(
          painter, symbol_,
          QRectF(left, box.center().y() - kSymbolSide / 2.0, kSymbolSide, kSymbolSide), ink);
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + symbolWidth, box.top(), textWidth + 1, box.height()),
                     Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
      // On the accent fill the ring is drawn inside it in the text's colour.
      painter.setOpacity(1);
      painter.setBrush(Qt::NoBrush);
      if (isChecked()) {
        // A ring in the accent would vanish on the accent fill, hence the text's colour and the
        // deeper inset.
        painter.setPen(QPen(ink, 1.5));
        painter.drawPath(capsuleShape(box.adjusted(2.5, 2.5, -2.5, -2.5)));
      } else {
        // A pen 2 wide is centred on its path, so the inset of 1 keeps the whole stroke inside the
        // widget, where it is not clipped.
        painter.setPen(QPen(tokenColor(ColorToken::accent, look), 2));
        painter.drawPath(capsuleShape(box.adjusted(1, 1, -1, -1)));
      }
    }
  }

 private:
  SegmentedChoice* owner_;
  int index_;
  std::string symbol_;
};

std::vector<SegmentedChoice::Segment> plainSegments(const QStringList& texts) {
  std::vector<SegmentedChoice::Segment> segments;
  segments.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) segments.push_back({text, QString()});
  return segments;
}

}  // namespace

SegmentedChoice::SegmentedChoice(const QString& name, const std::vector<Segment>& segments,
                                 QWidget* parent)
    : QWidget(parent) {
  setAccessibleName(name);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  line->setSpacing(kSpacing);
  for (const Segment& segment : segments) {
    // count() is read before the button is appended, so it equals the index the button is about to
    // get.
    auto* button = new ChoiceSegment(this, count(), segment);
    segments_.push_back(button);
    line->addWidget(button, 1);
  }
  for (std::size_t i = 1; i < segments_.size(); ++i) setTabOrder(segments_[i - 1], segments_[i]);
}

SegmentedChoice::SegmentedChoice(const QString& name, const QStringList& texts, QWidget* parent)
    : SegmentedChoice(name, plainSegments(texts), parent) {}

void SegmentedChoice::setChosenIndex(int index) {
  // An index outside the range is stored as -1, so chosen_ always names an existing segment or
  // none.
  chosen_ = index >= 0 && index < count() ? index : -1;
  for (int i = 0; i < count(); ++i) {
    QAbstractButton* button = segments_[static_cast<std::size_t>(i)];
    // setChecked does not pass through nextCheckState, so this never leads back into choose and
    // nothing is emitted from here.
    if (button->isChecked() != (i == chosen_)) button->setChecked(i == chosen_);
  }
}

QAbstractButton* SegmentedChoice::segment(int index) const {
  return index >= 0 && index < count() ? segments_[static_cast<std::size_t>(index)] : nullptr;
}

void SegmentedChoice::setSegmentText(int index, const QString& text) {
  QAbstractButton* button = segment(index);
  if (button == nullptr) return;
  button->setText(text);
  button->setAccessibleName(text);
  // The size hint depends on the text, so the layouts inside and around the choice must both
  // measure again.
  button->updateGeometry();
  updateGeometry();
}

void SegmentedChoice::choose(int index) {
  // Compared before setChosenIndex overwrites chosen_. Picking the chosen segment again still runs
  // setChosenIndex but emits nothing.
  const bool changed = index != chosen_;
  setChosenIndex(index);
  // The second test drops an index that was out of range: choose(9) with three segments stores -1
  // and stays silent.
  if (changed && chosen_ == index) emit chosen(index);
}

void SegmentedChoice::step(int from, int direction) {
  // At either end the key does nothing.
  const int to = from + direction;
  QAbstractButton* button = segment(to);
  // A disabled neighbour stops the move; it is not skipped in favour of the one behind it.
  if (button == nullptr || !button->isEnabled()) return;
  button->setFocus(Qt::TabFocusReason);
  choose(to);
}

QSize SegmentedChoice::sizeHint() const {
  // Three segments 60 wide need 4 + 4 + 180 = 188. The max keeps an empty choice from subtracting
  // a gap.
  int width = 2 * kPadding + kSpacing * std::max(0, count() - 1);
  int height = kHeight;
  for (const QAbstractButton* button : segments_) {
    width += button->sizeHint().width();
    height = std::max(height, button->sizeHint().height());
  }
  return {width, height + 2 * kPadding};
}

QSize SegmentedChoice::minimumSizeHint() const { return sizeHint(); }

void SegmentedChoice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KitAppearance look = appearanceFor(this);
  const QRectF box = rect();
  painter.fillPath(capsuleShape(box), tokenColor(ColorToken::surface, look));
  strokeInside(painter, capsuleShape, box, tokenColor(ColorToken::hairline, look));
}

void SegmentedChoice::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::StyleChange) {
    const KitAppearance look = appearanceFor(this);
    // Enabling returns the layer to full opacity. The label pairs are read again because a change
    // of style can change the colours the opacity is worked out from.
    fadeAsOneLayer(*this, isEnabled() ? 1.0 : disabledOpacity(segmentLabels(look), look));
    update();
  }
}

}  // namespace coffer::kit
