/*
 * Shows a small raised panel with a title and one row per line, an optional label and an amount.
 * The constructor and setContent() both feed lines_, from which build() creates the row widgets;
 * when only texts or amounts differ, setContent() updates those widgets in place instead. lines_,
 * lineLabels_ and figures_ run in parallel, one entry per row.
 */
#include "app/reports/scrub_readout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"

namespace coffer {

ScrubReadout::ScrubReadout(QString title, std::vector<Line> lines, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      lines_(std::move(lines)),
      titleLabel_(
          new kit::KitLabel(title_, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary)) {
  // Mouse events pass through to the widget underneath, so the panel does not interrupt the
  // pointer it may be covering.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  stack->setSpacing(kSpacing);
  // The layout holds the widget at its size hint, so the panel grows and shrinks with its content.
  stack->setSizeConstraint(QLayout::SetFixedSize);
  stack->addWidget(titleLabel_);
  build();
}

void ScrubReadout::setContent(QString title, std::vector<Line> lines) {
  if (title == title_ && lines == lines_) return;
  title_ = std::move(title);
  titleLabel_->setText(title_);
  if (lines == lines_) return;
  // The same rows with other amounts (scrubbing along one chart) are set in
  // place; any other change builds the rows again.
  const bool sameRows =
      lines.size() == lines_.size() &&
      std::equal(lines.begin(), lines.end(), lines_.begin(), [](const Line& a, const Line& b) {
        // Tint and the presence of a label are fixed when a row is built, so a difference in
        // either needs new widgets; text and amount can be set later.
        return a.label.has_value() == b.label.has_value() && a.tint == b.tint;
      });
  lines_ = std::move(lines);
  if (!sameRows) {
    build();
    return;
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // A null entry marks a row without a label. Where it is not null, the comparison above
    // guarantees that the new line has a label to dereference.
    if (lineLabels_[i]) lineLabels_[i]->setText(*lines_[i].label);
    figures_[i]->setMoney(lines_[i].money);
  }
  adjustSize();
}

void ScrubReadout::build() {
  auto* stack = static_cast<QVBoxLayout*>(layout());
  // Deletes the old labels and figures along with their parent, so the pointers kept in both
  // vectors must be cleared before anything uses them.
  delete rows_;
  lineLabels_.clear();
  figures_.clear();
  rows_ = new QWidget(this);
  rows_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(rows_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSpacing);
  for (const Line& line : lines_) {
    auto* row = new QHBoxLayout;
    row->setSpacing(kLineSpacing);
    kit::KitLabel* label = nullptr;
    if (line.label) {
      label = new kit::KitLabel(*line.label, kit::TypeRamp::Step::caption, line.tint);
      row->addWidget(label, 0, Qt::AlignVCenter);
    }
    // The figure is pushed to the trailing edge, with or without a label.
    row->addStretch(1);
    auto* figure = new kit::AmountText(line.money, kit::AmountText::Size::small);
    row->addWidget(figure, 0, Qt::AlignVCenter);
    column->addLayout(row);
    // Pushed even when null, to keep the indices aligned with lines_.
    lineLabels_.push_back(label);
    figures_.push_back(figure);
  }
  stack->addWidget(rows_);
  // A child created after its parent became visible stays hidden until shown explicitly.
  rows_->show();
  adjustSize();
}

void ScrubReadout::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  QPainterPath shape;
  // The pen is 1 wide and centred on the path, so the half-unit inset keeps the border inside: at
  // a width of 100 the path runs from 0.5 to 99.5 and the stroke from 0 to 100.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
  painter.fillPath(shape, kit::tokenColor(kit::ColorToken::surfaceRaised, look));
  painter.strokePath(shape, QPen(kit::tokenColor(kit::ColorToken::hairline, look), 1));
}

}  // namespace coffer
