/*
 * Draws four headline cells in one card and rebuilds the whole row of them whenever something they
 * show changes. Net worth and its trend are read from the store at each rebuild; the other three
 * cells read figures_, which setFigures replaces. Store changes, language changes and amount
 * refreshes go through rebuildCall_, while new figures and a show with a different amount-hiding
 * state rebuild at once. rebuild first fills label, figure and detail for each cell, then lays all
 * four out in one shared loop.
 */
#include "app/overview/overview_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/overview/piece_chrome.h"
#include "app/overview/piece_states.h"

namespace coffer {

namespace overview_strip_parts {

using Step = kit::TypeRamp::Step;
using kit::ColorToken;

// The rule between two cells, inset from the top and the bottom.
class Hairline : public QWidget {
 public:
  Hairline() {
    setFixedWidth(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAccessibleName(QString());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int inset = OverviewStrip::kHairlineInset;
    // The bar stops 12 pixels short at each end: at a height of 100 it is 76 tall. Below a height
    // of 24 the subtraction would go negative, so it is held at 0.
    painter.fillRect(QRect(0, inset, width(), std::max(0, height() - 2 * inset)),
                     kit::tokenColor(ColorToken::hairline, kit::appearanceFor(this)));
  }
};

// Plain text format keeps characters such as < in an inserted value from being read as markup.
kit::KitLabel* caption(const QString& text, ColorToken token) {
  auto* label = new kit::KitLabel(text, Step::caption, token);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

kit::AmountText* bandAmount(const Money& money) {
  return new kit::AmountText(money, kit::AmountText::Size::band);
}

}  // namespace overview_strip_parts

// Only the two ends of the trend count, so it has to be in time order, one point a month. Totals
// of 50000, 47000 and 45500 give a difference of -4500 over 2 months.
std::optional<NetWorthChange> netWorthChange(const std::vector<NetWorthPoint>& trend) {
  if (trend.size() < 2) return std::nullopt;
  const Money& first = trend.front().total;
  const Money& last = trend.back().total;
  if (first.currency != last.currency) return std::nullopt;
  std::int64_t difference = 0;
  // The builtin returns true when the result does not fit, for example a large positive total
  // minus a large negative one, and the change is then left out instead of wrapping round.
  if (__builtin_sub_overflow(last.minorUnits, first.minorUnits, &difference)) return std::nullopt;
  return NetWorthChange{Money(difference, last.currency),
                        static_cast<std::int64_t>(trend.size()) - 1};
}

// Works on bare minor units, so both amounts have to be in the same currency. Income of 200000
// with expense of 150000 keeps 50000 * 100 / 200000 = 25 percent; income of 1000 with expense of
// 999 gives 0. The first return also keeps a zero income from reaching the division.
QString keptShareText(const Money& income, const Money& expense) {
  if (income.minorUnits <= 0) return kit::interfaceText("Nothing has come in this month.");
  if (income.minorUnits < expense.minorUnits) {
    return kit::interfaceText("More went out than came in.");
  }
  // Wide enough for any pair of amounts; truncated toward zero.
  const __int128 kept =
      (static_cast<__int128>(income.minorUnits) - expense.minorUnits) * 100 / income.minorUnits;
  return kit::interfaceText("You keep {share} of what came in",
                            {{"share", kit::wholePercentText(static_cast<std::int64_t>(kept))}});
}

OverviewStrip::OverviewStrip(CofferStore& store, OverviewPanelFigures figures, QWidget* parent)
    : kit::GlassCard(kit::GlassTone::clear, 0, parent),
      store_(store),
      figures_(std::move(figures)) {
  auto* layout = new QVBoxLayout;
  layout->setSpacing(0);
  setContentLayout(layout);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  // Only the net worth cell reads the store's accounts, so other account changes are ignored here.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::netWorth || change == AccountsChange::netWorthTrend) {
      rebuildCall_.schedule();
    }
  });
  rebuild();
}

// Equal figures keep the widgets as they stand. Any other value rebuilds them, after which
// pointers taken earlier from cell() no longer point to live widgets.
void OverviewStrip::setFigures(OverviewPanelFigures figures) {
  if (figures == figures_) return;
  figures_ = std::move(figures);
  rebuild();
}

// An index outside 0 to 3 throws std::out_of_range from cell(); a missing detail casts to null and
// gives the empty string.
QString OverviewStrip::detailText(int index) const {
  const auto* label = qobject_cast<const kit::KitLabel*>(cell(index).detail);
  return label ? label->text() : QString();
}

// inkSecondary is also the answer for a cell without a label as its detail, so the token alone
// does not tell whether there is one.
kit::ColorToken OverviewStrip::detailToken(int index) const {
  const auto* label = qobject_cast<const kit::KitLabel*>(cell(index).detail);
  return label ? label->token() : kit::ColorToken::inkSecondary;
}

void OverviewStrip::rebuild() {
  using namespace overview_strip_parts;
  rebuildCall_.done();
  // Remembers which amount-hiding state the cells were built under, for showEvent to compare with.
  builtHidden_ = kit::hidesAmounts(this);
  // Deleting the row deletes the labels, figures and details inside it, so the pointers in cells_
  // are cleared straight after. On the first call row_ is null and the delete does nothing.
  delete row_;
  cells_ = {};
  row_ = new QWidget;
  auto* line = new QHBoxLayout(row_);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);

  const std::optional<OverviewDetails>& details = figures_.details;
  const PieceState state = pieceState(details.has_value(), figures_.isLoaded);
  // The figure of a cell fed by the details while they are not there.
  const auto waiting = [&](const QString& name) -> QWidget* {
    if (state == PieceState::loading) return new kit::BusyIndicator(name);
    // Not busy for ever, and no sentence in the band of figures: a dash,
    // which tells what is missing to assistive tools and under the pointer.
    kit::KitLabel* missing = caption(QStringLiteral("—"), ColorToken::inkSecondary);
    missing->setAccessibleName(kit::interfaceText("Could not be worked out"));
    missing->setToolTip(missing->accessibleName());
    return missing;
  };

  // Net worth.
  cells_[0].label =
      new kit::KitLabel(kit::interfaceText("Net worth"), Step::callout, ColorToken::inkSecondary);
  cells_[0].figure = bandAmount(store_.netWorth());
  if (const std::optional<NetWorthChange> change = netWorthChange(store_.netWorthTrend())) {
    const bool fell = change->difference.minorUnits < 0;
    // The magnitude; a difference of the int64 minimum has none and shows nothing.
    if (change->difference.minorUnits != std::numeric_limits<std::int64_t>::min()) {
      // The arrow and the colour carry the direction, so the amount is shown without its sign:
      // -4500 becomes ▼ with 4500.
      const Money magnitude(fell ? -change->difference.minorUnits : change->difference.minorUnits,
                            change->difference.currency);
      cells_[0].detail = new PieceText(
          kit::interfaceText("{arrow} {amount} in {months, plural, one {# month} other {# months}}",
                             {{"arrow", std::string(fell ? "▼" : "▲")},
                              {"amount", sentenceAmount(magnitude, this)},
                              {"months", change->months}}),
          Step::caption, fell ? ColorToken::negative : ColorToken::positive,
          {.weight = QFont::DemiBold});
    }
  }

  // Spent this month.
  cells_[1].label = new kit::KitLabel(kit::interfaceText("Spent this month"), Step::callout,
                                      ColorToken::inkSecondary);
  // The figure comes from the details but the pill below from monthSoFar, so either can be present
  // without the other.
  cells_[1].figure = details ? bandAmount(details->flow.expense) : waiting(cells_[1].label->text());
  if (figures_.monthSoFar) {
    // A usual of zero or less is nothing to compare against, so the cell then goes without a pill.
    if (const auto usual = figures_.monthSoFar->usualSoFar.measured();
        usual && usual->value.minorUnits >= 1) {
      cells_[1].detail =
          new Difference(figures_.monthSoFar->spent, usual->value, true, "over the usual");
    }
  }

  // Income this month.
  cells_[2].label = new kit::KitLabel(kit::interfaceText("Income this month"), Step::callout,
                                      ColorToken::inkSecondary);
  if (details) {
    cells_[2].figure = bandAmount(details->flow.income);
    cells_[2].detail = caption(keptShareText(details->flow.income, details->flow.expense),
                               ColorToken::inkSecondary);
  } else {
    cells_[2].figure = waiting(cells_[2].label->text());
  }

  // What is left.
  const bool toPayday = details && details->untilPayday.payday;
  // Without details toPayday is false, so this cell is labelled for the month's end at first and
  // can change its label once details with a pay day arrive.
  cells_[3].label = new kit::KitLabel(
      kit::interfaceText(toPayday ? "Until the next income" : "Until the month ends"),
      Step::callout, ColorToken::inkSecondary);
  if (details) {
    const UntilPayday& left = details->untilPayday;
    // Without an amount per day the cell shows the whole available amount and the warning in its
    // place.
    if (left.perDay) {
      auto* perDay = new QWidget;
      auto* pair = new QHBoxLayout(perDay);
      pair->setContentsMargins(0, 0, 0, 0);
      pair->setSpacing(4);
      pair->addWidget(bandAmount(*left.perDay), 0, Qt::AlignBaseline);
      pair->addWidget(
          new kit::KitLabel(kit::interfaceText("a day"), Step::callout, ColorToken::inkSecondary),
          0, Qt::AlignBaseline);
      pair->addStretch(1);
      cells_[3].figure = perDay;
      cells_[3].detail =
          caption(kit::interfaceText("{days} days · {amount} available",
                                     {{"days", std::to_string(left.days)},
                                      {"amount", sentenceAmount(left.available, this)}}),
                  ColorToken::inkSecondary);
    } else {
      cells_[3].figure = bandAmount(left.available);
      cells_[3].detail =
          caption(kit::interfaceText("What is committed takes more than the accounts hold."),
                  ColorToken::negative);
    }
  } else {
    cells_[3].figure = waiting(cells_[3].label->text());
  }

  // Expects the label and figure of every cell to be set by now; only the detail may be null.
  for (int index = 0; index < kCells; ++index) {
    Cell& cell = cells_[static_cast<std::size_t>(index)];
    if (index > 0) line->addWidget(new Hairline);
    auto* box = new QWidget;
    // Ignoring the width hint and giving each box the same stretch makes the four cells equally
    // wide, however long their texts are.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(kCellPaddingX, kCellPaddingY, kCellPaddingX, kCellPaddingY);
    column->setSpacing(4);
    cell.label->setWordWrap(true);
    column->addWidget(cell.label);
    auto* figureSlot = new QWidget;
    // The slot keeps the same minimum height for an amount, a busy indicator or a dash, so the
    // details below do not jump when figures arrive.
    figureSlot->setMinimumHeight(kFigureMinimumHeight);
    auto* slotLine = new QVBoxLayout(figureSlot);
    slotLine->setContentsMargins(0, 0, 0, 0);
    // A sentence in place of the figure takes the cell's width to wrap in.
    const bool sentence = qobject_cast<kit::KitLabel*>(cell.figure) != nullptr;
    slotLine->addWidget(cell.figure, 0,
                        sentence ? Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(figureSlot);
    // A sentence wraps across the cell's whole width; the pill keeps its size.
    if (qobject_cast<Difference*>(cell.detail)) {
      column->addWidget(cell.detail, 0, Qt::AlignLeft);
    } else if (cell.detail) {
      column->addWidget(cell.detail);
    }
    column->addStretch(1);
    // The box is named from its parts in reading order, joined by commas. A part that is absent
    // adds no item, so no stray commas appear.
    QStringList spoken{cell.label->text()};
    if (auto* amount = qobject_cast<kit::AmountText*>(cell.figure))
      spoken << amount->accessibleName();
    if (auto* label = qobject_cast<kit::KitLabel*>(cell.detail)) spoken << label->text();
    if (auto* pill = qobject_cast<Difference*>(cell.detail)) spoken << pill->look().text;
    box->setAccessibleName(spoken.join(QStringLiteral(", ")));
    line->addWidget(box, 1);
  }
  // Until this call the new row has no parent; adding it to the layout hands it to the card.
  layout()->addWidget(row_);
}

// The texts and the amounts inside sentences are fixed when the labels are built, so both events
// call for new cells. The rebuild is only scheduled, which leaves the children in place while the
// event goes on to the base class.
bool OverviewStrip::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    rebuildCall_.schedule();
  }
  return kit::GlassCard::event(event);
}

// Compares the states again on each show and rebuilds before the base class runs, so the strip
// does not appear with amounts drawn under the earlier setting.
void OverviewStrip::showEvent(QShowEvent* event) {
  if (builtHidden_ != kit::hidesAmounts(this)) rebuild();
  kit::GlassCard::showEvent(event);
}

}  // namespace coffer
