/*
 * Builds the headline card from its options and turns mouse input on it into a tap, a long press
 * or neither. A left press starts the shrink and the long-press timer; moving too far, the timer
 * firing or the release then decides the outcome through tracking_, moved_ and longPressFired_,
 * which each new press resets. Hidden amounts take a separate path: toggling changes only the
 * shared privacy flag, and the card updates its own state when the refresh event reaches event().
 * The empty state is a plain column of two labels.
 */
#include "app/kit/hero_balance.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/kit/amount_text.h"
#include "app/kit/delta_pill.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sparkline.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"

namespace coffer::kit {

namespace {

constexpr int kHeroRowSpacing = 8;
constexpr int kHeroHeadingSpacing = 4;

// The chevron after the heading of a card that is a button; decoration.
class HeroChevron : public QWidget {
 public:
  explicit HeroChevron(Density density, QWidget* parent = nullptr) : QWidget(parent) {
    // Rounded up, so a fractional type size still gets a box that holds the whole symbol.
    const int side = static_cast<int>(std::ceil(TypeRamp::size(TypeRamp::Step::caption, density)));
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    SymbolCatalog::paint(painter, "chevron.right", rect(),
                         tokenColor(ColorToken::inkSecondary, appearanceFor(this)));
  }
};

// Lets mouse events pass through the labels, pill and chart to the card, whose handlers need the
// whole press, move and release wherever it lands.
QWidget* heroContent() {
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TransparentForMouseEvents);
  return content;
}

}  // namespace

// The initialisers read options_, not options, which has been moved from by then. This relies on
// options_ being declared before amount_ in the class, since members are initialised in
// declaration order.
HeroBalance::HeroBalance(const QString& label, const Money& amount, Options options,
                         AmountPrivacy* privacy, FeedbackSink* feedback, Density density,
                         QWidget* parent)
    : Card(heroContent(), density, Elevation::card, parent),
      options_(std::move(options)),
      privacy_(privacy),
      feedback_(feedback),
      heading_(new SectionLabel(label)),
      amount_(new AmountText(
          amount, options_.isScreenHero ? AmountText::Size::hero : AmountText::Size::large)),
      effect_(new ScaleEffect(this)) {
  setGraphicsEffect(effect_);
  heading_->setDensity(density);
  amount_->setDensity(density);

  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kHeroRowSpacing);
  auto* headingRow = new QHBoxLayout;
  headingRow->setSpacing(kHeroHeadingSpacing);
  headingRow->addWidget(heading_);
  if (options_.tap) {
    chevron_ = new HeroChevron(density);
    headingRow->addWidget(chevron_, 0, Qt::AlignVCenter);
  }
  headingRow->addStretch(1);
  column->addLayout(headingRow);
  column->addWidget(amount_);

  if (options_.delta || options_.caption) {
    changeRow_ = new QWidget;
    auto* change = new QHBoxLayout(changeRow_);
    change->setContentsMargins(0, 0, 0, 0);
    change->setSpacing(kHeroRowSpacing);
    if (options_.delta) {
      delta_ =
          new DeltaPill(options_.delta->text, options_.delta->isUp, options_.delta->isFavorable);
      delta_->setDensity(density);
      if (options_.delta->isNeutral) delta_->setNeutral(true);
      change->addWidget(delta_);
    }
    if (options_.caption) {
      caption_ = new KitLabel(*options_.caption, TypeRamp::Step::callout, ColorToken::inkSecondary);
      caption_->setDensity(density);
      caption_->setElided(true);
      change->addWidget(caption_, 1);
    }
    // A caption takes the spare width through its stretch of 1; without one, this spacer keeps the
    // pill at its natural width on the left.
    if (caption_ == nullptr) change->addStretch(1);
    column->addWidget(changeRow_);
  }
  if (options_.trend.size() >= 2) {
    column->addSpacing(8);
    trend_ = new Sparkline(options_.trend, std::nullopt, std::nullopt, density);
    column->addWidget(trend_);
  }

  setCursor(options_.tap ? Qt::PointingHandCursor : Qt::ArrowCursor);
  longPress_.setSingleShot(true);
  longPress_.setInterval(kLongPressMilliseconds);
  connect(&longPress_, &QTimer::timeout, this, [this] {
    // Set before toggling, so that the release ending this press does not also count as a tap.
    longPressFired_ = true;
    toggleHiddenAmounts();
  });
  const Motion::Animation motion = Motion::Resolver{currentLook().reduceMotion}.animation(
      Motion::Spring::snappy, Motion::Kind::touch);
  press_.setDuration(motion.milliseconds());
  press_.setEasingCurve(easingCurve(motion));
  connect(&press_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { effect_->setScale(value.toDouble()); });
  // A spring's curve ends a hair short of its target; the card ends on it.
  connect(&press_, &QVariantAnimation::finished, this,
          [this] { effect_->setScale(press_.endValue().toDouble()); });
  // Needs delta_ in place, since it shows or hides the pill. A card built while amounts are hidden
  // sees its flag go from false to true here, which is no change to the user, so no feedback is
  // played.
  followHiddenFlag(false);
}

HeroBalance::~HeroBalance() = default;

QString HeroBalance::hideAmountsActionName() const {
  return interfaceText(hidden_ ? "Show amounts" : "Hide amounts");
}

QString HeroBalance::accessibleSummary() const {
  QStringList parts{heading_->text(), amount_->accessibleName()};
  // Asks isHidden, not isVisible: a widget is not visible until its window is shown, so the change
  // would drop out of a summary read before then.
  if (delta_ != nullptr && !delta_->isHidden()) parts << delta_->accessibleName();
  if (caption_ != nullptr) parts << caption_->text();
  parts.removeAll(QString());
  return parts.join(QStringLiteral(", "));
}

void HeroBalance::toggleHiddenAmounts() {
  if (privacy_ == nullptr) return;
  try {
    privacy_->toggle();
  } catch (const UserDefaultsError&) {
    // The flag has changed for this run; only storing it failed.
  }
}

// Compares the flag in force with the one last seen, so a refresh that leaves it as it was plays
// nothing.
void HeroBalance::followHiddenFlag(bool playFeedback) {
  const bool hidden = hidesAmounts(this);
  const bool changed = hidden != hidden_;
  hidden_ = hidden;
  if (delta_ != nullptr) delta_->setVisible(!hidden);
  if (changed && playFeedback && feedback_ != nullptr) {
    feedback_->play(platformFeedback(FeedbackKind::impact));
  }
}

bool HeroBalance::event(QEvent* event) {
  // The only place a toggle reaches hidden_, whether it came from this card or elsewhere.
  if (event->type() == amountFiguresRefreshEvent()) {
    followHiddenFlag(true);
  } else if (event->type() == QEvent::ParentChange) {
    // Placed somewhere new: take its flag without calling it a change.
    followHiddenFlag(false);
  }
  return Card::event(event);
}

void HeroBalance::setPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  press_.stop();
  // Starts from the scale drawn now: a click released when the card has shrunk to 0.985 grows back
  // from there instead of jumping to 0.97.
  press_.setStartValue(effect_->scale());
  press_.setEndValue(pressed ? kPressedScale : 1.0);
  press_.start();
}

void HeroBalance::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    Card::mousePressEvent(event);
    return;
  }
  tracking_ = true;
  moved_ = false;
  longPressFired_ = false;
  pressedAt_ = event->position();
  setPressed(true);
  longPress_.start();
  event->accept();
}

void HeroBalance::mouseMoveEvent(QMouseEvent* event) {
  // Once a press has moved too far it stays cancelled, even if the pointer comes back to where it
  // started.
  if (!tracking_ || moved_) return;
  const QPointF travel = event->position() - pressedAt_;
  // Straight-line distance from the press point: a travel of (6, 7) is about 9.2 and still a
  // press, (8, 7) is about 10.6 and cancels it.
  if (std::hypot(travel.x(), travel.y()) > kLongPressSlop) {
    // Too far for a press: neither the long press nor a tap.
    moved_ = true;
    longPress_.stop();
    setPressed(false);
  }
}

void HeroBalance::mouseReleaseEvent(QMouseEvent* event) {
  // Another button released during a left press goes to the base class and leaves the press
  // running.
  if (!tracking_ || event->button() != Qt::LeftButton) {
    Card::mouseReleaseEvent(event);
    return;
  }
  tracking_ = false;
  longPress_.stop();
  setPressed(false);
  // The bounds matter even within the slop: a press 3 points inside the edge, released 5 points
  // outwards, has not moved too far but ends outside the card and is no tap.
  const bool tapped = !moved_ && !longPressFired_ && rect().contains(event->position().toPoint());
  // A tap may be given with a hint and no action; calling an empty std::function would throw.
  if (tapped && options_.tap && options_.tap->action) options_.tap->action();
  event->accept();
}

EmptyState::EmptyState(std::string symbolName, const QString& title, const QString& message,
                       QWidget* parent)
    : QWidget(parent),
      symbolName_(std::move(symbolName)),
      title_(new KitLabel(title, TypeRamp::Step::bodyStrong, ColorToken::ink)),
      message_(new KitLabel(message, TypeRamp::Step::callout, ColorToken::inkSecondary)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  title_->setWordWrap(true);
  message_->setWordWrap(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, kVerticalPadding, 0, kVerticalPadding);
  column->setSpacing(4);
  column->addWidget(title_);
  column->addWidget(message_);
  // Given more height than it needs, the stack stays together at the top.
  column->addStretch(1);
  QStringList parts{title, message};
  // Drops an empty title or message, so the spoken name has no stray comma.
  parts.removeAll(QString());
  setAccessibleName(parts.join(QStringLiteral(", ")));
}

}  // namespace coffer::kit
