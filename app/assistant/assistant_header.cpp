/*
 * Draws the title that stays centred in a bar between the bar's own items, and a pill button with
 * a symbol before its label. The title is not managed by the bar's layout: it watches the bar's
 * events and works out its own geometry from the items it finds there. Both classes widen their
 * size hint by the room that their painting then fills.
 */
#include "app/assistant/assistant_header.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "app/kit/design_tokens.h"
#include "app/kit/disabled_look.h"
#include "app/kit/marks.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer {

AssistantTitle::AssistantTitle(const QString& text, QWidget* parent)
    : kit::KitLabel(text, kit::TypeRamp::Step::title3, kit::ColorToken::ink, parent) {
  setHeading(true);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setContentsMargins(kMarkSide + kMarkGap, 0, 0, 0);
  // The title lies on top of the bar, so clicks have to pass through it to what is beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setElided(true);
}

QSize AssistantTitle::sizeHint() const {
  const QFontMetrics metrics(font());
  return {kMarkSide + kMarkGap + metrics.horizontalAdvance(text()) + 1,
          std::max(kMarkSide, metrics.height())};
}

QSize AssistantTitle::minimumSizeHint() const { return sizeHint(); }

QRect AssistantTitle::markRect() const {
  return {0, (height() - kMarkSide) / 2, kMarkSide, kMarkSide};
}

// `bar` must not be null. The filter comes off the old bar first, so that only one bar drives the
// title. Changing the parent hides a widget, hence the show() at the end.
void AssistantTitle::centreIn(QWidget* bar) {
  if (bar_ != nullptr) bar_->removeEventFilter(this);
  bar_ = bar;
  setParent(bar);
  bar->installEventFilter(this);
  place();
  show();
}

void AssistantTitle::place() {
  if (bar_ == nullptr) return;
  // Centred, but clear of the items at the bar's sides by 8 points.
  double leftLimit = 0;
  // In a bar 600 wide, a left item whose right() is 99 gives a left limit of 108, and a right item
  // starting at 400 gives a right limit of 392. A title 200 wide would be centred at 200 but is
  // moved to 192.
  double rightLimit = bar_->width();
  const double middle = bar_->width() / 2.0;
  for (QWidget* item : bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // isVisibleTo also works while the bar itself is not yet shown. Items without a width and
    // labels without text show nothing, so they must not push the title aside.
    if (item == this || !item->isVisibleTo(bar_) || item->sizeHint().width() <= 0) continue;
    const auto* label = qobject_cast<kit::KitLabel*>(item);
    if (label != nullptr && label->text().isEmpty()) continue;
    const QRect at = item->geometry();
    if (at.center().x() < middle)
      leftLimit = std::max(leftLimit, at.right() + 1.0 + kClearance);
    else
      rightLimit = std::min(rightLimit, at.left() - double(kClearance));
  }
  const QSize hint = sizeHint();
  const int width = std::max(0, std::min(hint.width(), static_cast<int>(rightLimit - leftLimit)));
  const double centred = middle - width / 2.0;
  // The inner max keeps the upper bound from falling below the lower one when the sides leave no
  // room, as std::clamp requires.
  const int x =
      static_cast<int>(std::clamp(centred, leftLimit, std::max(leftLimit, rightLimit - width)));
  const int height = std::min(hint.height(), bar_->height());
  setGeometry(x, (bar_->height() - height) / 2, width, height);
  raise();
}

bool AssistantTitle::eventFilter(QObject* watched, QEvent* event) {
  // A filter sees the event before the bar does, so this first placing may still read the items'
  // old frames.
  if (watched == bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                          event->type() == QEvent::LayoutRequest)) {
    place();
    // Again once the bar's layout has placed its items.
    QMetaObject::invokeMethod(
        this, [this] { place(); }, Qt::QueuedConnection);
  }
  return kit::KitLabel::eventFilter(watched, event);
}

void AssistantTitle::paintEvent(QPaintEvent* event) {
  kit::KitLabel::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(kit::AssistantMark{}.path(QRectF(markRect())),
                   kit::tokenColor(kit::ColorToken::accent, kit::appearanceFor(this)));
}

SymbolPillButton::SymbolPillButton(const QString& text, std::string symbol, Kind kind,
                                   QWidget* parent)
    : kit::PillButton(text, kind, parent), symbol_(std::move(symbol)) {}

QSize SymbolPillButton::sizeHint() const {
  const QSize label = kit::PillButton::sizeHint();
  return {label.width() + kSymbolSide + kSymbolGap, label.height()};
}

QSize SymbolPillButton::minimumSizeHint() const { return sizeHint(); }

void SymbolPillButton::paintEvent(QPaintEvent*) {
  kit::FadedPainter faded(this, fadedOpacity(labelColor()));
  QPainter& painter = faded.painter();
  const QRectF box = paintCapsule(painter);
  const QFontMetricsF metrics(font());
  const double labelWidth = metrics.horizontalAdvance(text());
  // Symbol, gap and label are centred as one group. In a box 120 wide with a label of 58, the
  // group takes 80 and starts at 20, and the text starts at 42.
  const double left = (box.width() - (kSymbolSide + kSymbolGap + labelWidth)) / 2;
  const QRectF mark(left, (box.height() - kSymbolSide) / 2, kSymbolSide, kSymbolSide);
  kit::SymbolCatalog::paint(painter, symbol_, mark, labelColor());
  painter.setPen(labelColor());
  painter.setFont(font());
  painter.drawText(QRectF(mark.right() + kSymbolGap, 0, labelWidth + 1, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace coffer
