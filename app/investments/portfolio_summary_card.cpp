/*
 * Draws one currency's totals: a headline, the value and its gain above four captioned figures.
 * PortfolioSummaryCard creates its amounts once from the summary it is given and offers no way to
 * replace them, so new totals need a new card. SummaryFigures places its four children by hand:
 * the size methods measure the children's hints, and place() chooses one row or a grid of two by
 * two for the current width. oneRow_ keeps that choice, and the size hints report the height
 * belonging to it.
 */
#include "app/investments/portfolio_summary_card.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "app/investments/gain_text.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/type_ramp.h"

namespace coffer {

using kit::AmountText;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

// A label over its amount, read as one element.
QWidget* figure(const char* key, AmountText* amount) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* label = new KitLabel(kit::interfaceText(key), Step::caption, ColorToken::inkSecondary);
  layout->addWidget(label, 0, Qt::AlignLeft);
  layout->addWidget(amount, 0, Qt::AlignLeft);
  column->setAccessibleName(label->text());
  label->setAccessibleName(label->text());
  return column;
}

// The base Card wants its content in the initialiser list, before the amounts exist. It gets this
// empty widget, which the constructor's body then fills through content().
QWidget* summaryContent() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("portfolioSummaryContent"));
  return content;
}

}  // namespace

SummaryFigures::SummaryFigures(std::array<QWidget*, 4> figures, QWidget* parent)
    : QWidget(parent), figures_(figures) {
  // The figures become children without a layout, so only place() gives them a position.
  for (QWidget* each : figures_) each->setParent(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Four figures have three gaps between them. Hints of 100, 120, 90 and 110 give 420 + 72 = 492.
int SummaryFigures::rowWidth() const {
  int width = 3 * kColumnGap;
  for (const QWidget* each : figures_) width += each->sizeHint().width();
  return width;
}

// Figures 0 and 2 share the left column, 1 and 3 the right. The same hints give 100 + 24 + 120 =
// 244.
int SummaryFigures::gridWidth() const {
  const int first = std::max(figures_[0]->sizeHint().width(), figures_[2]->sizeHint().width());
  const int second = std::max(figures_[1]->sizeHint().width(), figures_[3]->sizeHint().width());
  return first + kColumnGap + second;
}

// The tallest hint from `first` to `last`, both included.
int SummaryFigures::rowHeight(int first, int last) const {
  int height = 0;
  for (int i = first; i <= last; ++i)
    height = std::max(height, figures_[static_cast<std::size_t>(i)]->sizeHint().height());
  return height;
}

bool SummaryFigures::fitsOneRow(int width) const { return width >= rowWidth(); }

int SummaryFigures::gridHeight() const { return rowHeight(0, 1) + kRowGap + rowHeight(2, 3); }

// The height of the arrangement in use, so a layout that does not ask for
// the height at a width still gives the grid its two rows.
QSize SummaryFigures::sizeHint() const {
  // The preferred width is that of the single row even while the grid is in use, so a layout with
  // room to spare leads back to one row.
  return {rowWidth(), oneRow_ ? rowHeight(0, 3) : gridHeight()};
}

QSize SummaryFigures::minimumSizeHint() const {
  // The minimum width is the grid's, which lets the card shrink below the width of one row.
  return {gridWidth(), oneRow_ ? rowHeight(0, 3) : gridHeight()};
}

// Answers for a width that is only being considered, so it tests that width and leaves oneRow_
// alone.
int SummaryFigures::heightForWidth(int width) const {
  return fitsOneRow(width) ? rowHeight(0, 3) : gridHeight();
}

void SummaryFigures::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

bool SummaryFigures::event(QEvent* event) {
  // A change of language or of the figures' texts changes their widths.
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LanguageChange) {
    // There is no layout here to react to the children, so the parent's layout is told and the
    // figures are placed again.
    updateGeometry();
    place();
  }
  return QWidget::event(event);
}

void SummaryFigures::place() {
  const bool oneRow = fitsOneRow(width());
  if (oneRow != oneRow_) {
    oneRow_ = oneRow;
    // The other arrangement has another height, so the hints have to be asked for again. Doing
    // this only on a switch avoids a new layout pass for every resize.
    updateGeometry();
  }
  if (oneRow_) {
    int x = 0;
    const int height = rowHeight(0, 3);
    // Packs the figures from the left at their hinted widths; hints of 100, 120, 90 and 110 start
    // at 0, 124, 268 and 382.
    for (QWidget* each : figures_) {
      const int width = each->sizeHint().width();
      each->setGeometry(x, 0, width, height);
      x += width + kColumnGap;
    }
    return;
  }
  const int first = std::max(figures_[0]->sizeHint().width(), figures_[2]->sizeHint().width());
  const int top = rowHeight(0, 1);
  // Even indexes go left, and the first two on top. With a left column of 100 and a top row of 40,
  // figure 3 lands at x = 124, y = 52.
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    const int x = (i % 2 == 0) ? 0 : first + kColumnGap;
    const int y = i < 2 ? 0 : top + kRowGap;
    const int height = i < 2 ? top : rowHeight(2, 3);
    figures_[i]->setGeometry(x, y, figures_[i]->sizeHint().width(), height);
  }
}

PortfolioSummaryCard::PortfolioSummaryCard(PortfolioSummary summary, QWidget* parent)
    : kit::Card(summaryContent(), kit::kDefaultDensity, kit::Elevation::card, parent),
      summary_(std::move(summary)) {
  setObjectName(QStringLiteral("portfolioSummaryCard"));
  headline_ = new KitLabel(kit::interfaceText("What your investments are worth"), Step::callout,
                           ColorToken::inkSecondary);
  value_ = new AmountText(summary_.value, AmountText::Size::hero);
  gain_ = new GainText(summary_.unrealized, summary_.cost);
  // The captions below are paired with these amounts by index, so both lists must be changed
  // together.
  amounts_ = {new AmountText(summary_.cost, AmountText::Size::small),
              new AmountText(summary_.realized, AmountText::Size::small, true),
              new AmountText(summary_.dividends, AmountText::Size::small),
              new AmountText(summary_.totalReturn(), AmountText::Size::small, true)};
  figures_ =
      new SummaryFigures({figure("Invested", amounts_[0]), figure("Gain from sales", amounts_[1]),
                          figure("Dividends", amounts_[2]), figure("Total return", amounts_[3])});

  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* top = new QVBoxLayout;
  top->setSpacing(4);
  top->addWidget(headline_, 0, Qt::AlignLeft);
  top->addWidget(value_, 0, Qt::AlignLeft);
  top->addWidget(gain_, 0, Qt::AlignLeft);
  column->addLayout(top);
  column->addWidget(figures_);
}

}  // namespace coffer
