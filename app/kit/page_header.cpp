/*
 * Places a page title at the left padding and an optional control at the right, both on one text
 * baseline. sizeHint and layOut work from the same baseline figures, so the height asked for is
 * the one the placement needs. The header has no layout object: resizes, layout requests and style
 * changes all lead to layOut, which sets the children's geometry itself.
 */
#include "app/kit/page_header.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

#include "app/kit/kit_label.h"

namespace coffer::kit {

// With a height of 30, a font height of 20 and an ascent of 16, centred text has its baseline at 5
// + 16 = 21.
int textBaselineOf(const QWidget* widget, int height) {
  const QFontMetrics metrics(widget->font());
  if (const auto* label = qobject_cast<const KitLabel*>(widget)) {
    if (!(label->alignment() & (Qt::AlignVCenter | Qt::AlignBottom))) return metrics.ascent();
  }
  // Text centred in the widget: the baseline lies half the ink height below
  // the centre.
  return (height - metrics.height()) / 2 + metrics.ascent();
}

PageHeader::PageHeader(const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent),
      title_(new KitLabel(title, TypeRamp::Step::hero, ColorToken::ink, this)),
      trailing_(trailing) {
  title_->setElided(true);
  title_->setHeading(true);
  title_->setAccessibleName(title);
  if (trailing_ != nullptr) trailing_->setParent(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PageHeader::sizeHint() const {
  const QSize titleSize = title_->sizeHint();
  QSize trailingSize = trailing_ != nullptr ? trailing_->sizeHint() : QSize();
  const int titleBaseline = title_->fontMetrics().ascent();
  const int trailingAbove =
      trailing_ != nullptr ? textBaselineOf(trailing_, trailingSize.height()) : 0;
  const int above = std::max(titleBaseline, trailingAbove);
  // The parts above and below the baseline are maximised separately: a title 40 high with its
  // baseline at 30 beside a control 44 high with its baseline at 28 needs 30 + 16 = 46, more than
  // either alone.
  const int below = std::max(titleSize.height() - titleBaseline,
                             trailingSize.isValid() ? trailingSize.height() - trailingAbove : 0);
  const int width = 2 * kHorizontalPadding + titleSize.width() + 2 * kSpacing + kMinimumGap +
                    (trailingSize.isValid() ? trailingSize.width() : 0);
  return {width, kTopPadding + above + below + kBottomPadding};
}

QSize PageHeader::minimumSizeHint() const {
  QSize hint = sizeHint();
  const int trailingWidth = trailing_ != nullptr ? trailing_->sizeHint().width() : 0;
  hint.setWidth(2 * kHorizontalPadding + title_->minimumSizeHint().width() + 2 * kSpacing +
                kMinimumGap + trailingWidth);
  return hint;
}

void PageHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

bool PageHeader::event(QEvent* event) {
  // With no layout installed, a child's changed size hint arrives here as a LayoutRequest, and
  // nothing else would place the children again.
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::StyleChange) layOut();
  return QWidget::event(event);
}

void PageHeader::layOut() {
  const int left = kHorizontalPadding;
  const int right = width() - kHorizontalPadding;
  QSize trailingSize;
  if (trailing_ != nullptr) {
    trailingSize = trailing_->sizeHint();
    trailing_->resize(trailingSize);
  }
  const int reserved = trailing_ != nullptr ? trailingSize.width() + 2 * kSpacing + kMinimumGap : 0;
  const QSize titleSize = title_->sizeHint();
  // At a width of 400 with a control 100 wide, 336 - 148 = 188 is left for the title; the floor of
  // 0 keeps a narrow header from asking for a negative width.
  const int titleWidth = std::max(0, std::min(titleSize.width(), right - left - reserved));
  const int titleBaseline = title_->fontMetrics().ascent();
  const int trailingAbove =
      trailing_ != nullptr ? textBaselineOf(trailing_, trailingSize.height()) : 0;
  const int baseline = kTopPadding + std::max(titleBaseline, trailingAbove);
  title_->setGeometry(left, baseline - titleBaseline, titleWidth, titleSize.height());
  if (trailing_ != nullptr) {
    trailing_->move(right - trailingSize.width(), baseline - trailingAbove);
  }
}

}  // namespace coffer::kit
