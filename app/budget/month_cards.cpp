/*
 * Turns one month's summary and today's date into plain numbers, then into two cards of labels,
 * amounts and a painted bar. The going card works its figures out in setBudget(), keeps them, and
 * gives the same set to the bar and to showTexts(), so the percentage, the fill and the line
 * agree. Both constructors build their widgets first and end with setBudget(), the way later
 * summaries come in too. An amounts refresh event rewrites the going card's texts from the kept
 * figures without working them out again.
 */
#include "app/budget/month_cards.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/display_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

const char* toAssignSentence(const Money& toBeBudgeted) noexcept {
  if (toBeBudgeted.minorUnits > 0) return "You can still assign it to your categories";
  if (toBeBudgeted.minorUnits == 0) return "All your money is assigned";
  return "You have assigned more than you have. Lower one of your categories.";
}

MonthGoingFigures monthGoingFigures(const BudgetMonthSummary& budget, const CalendarDate& today) {
  MonthGoingFigures f;
  for (const BudgetCategoryState& state : budget.categories) {
    if (state.isArchived) continue;
    // A negative carry-over adds nothing to spend but does lower what is left. With 5,000
    // assigned, −2,000 carried over and 1,000 spent, toSpend grows by 5,000 and left by 2,000, so
    // left cannot be taken as toSpend minus spent.
    f.toSpend = addedMinorUnits(
        f.toSpend, addedMinorUnits(state.assigned.minorUnits,
                                   std::max<std::int64_t>(0, state.carriedOver.minorUnits)));
    f.spent = addedMinorUnits(f.spent, state.spent.minorUnits);
    f.left = addedMinorUnits(
        f.left, subtractedMinorUnits(
                    addedMinorUnits(state.carriedOver.minorUnits, state.assigned.minorUnits),
                    state.spent.minorUnits));
  }
  f.isCurrentMonth = YearMonth::of(today) == budget.month;
  f.daysInMonth = budget.month.lastDay().day;
  // Gives 30 on day 1 of 30 and 1 on day 30. For another month it mixes today's day with that
  // month's length, so a reader has to check isCurrentMonth first, as showTexts() does.
  f.daysLeft = f.daysInMonth - today.day + 1;
  // The product is taken in 128 bits, since an amount times 100 can pass the 64-bit range. 12,999
  // spent of 10,000 gives 129; with toSpend at zero or below the division is skipped.
  if (f.toSpend >= 1)
    f.spentPercentage = static_cast<std::int64_t>(static_cast<__int128>(f.spent) * 100 / f.toSpend);
  // The divisor of at least 1 avoids a division by zero and still fills the bar when money was
  // spent with none to spend: 5 of 0 gives 50,000, clamped to 10,000. A negative spent ends at 0.
  const __int128 share =
      static_cast<__int128>(f.spent) * 10000 / std::max<std::int64_t>(f.toSpend, 1);
  f.spentShare = static_cast<std::int64_t>(std::clamp<__int128>(share, 0, 10000));
  // Today counts as gone by: day 15 of 30 gives 5,000, and the last day the full 10,000.
  if (f.daysInMonth >= 1)
    f.monthShare = std::clamp<std::int64_t>(today.day * 10000 / f.daysInMonth, 0, 10000);
  return f;
}

std::string monthGoingFooter(const MonthGoingFigures& figures) {
  // The same bound as in monthGoingFigures(), so a percentage that was left at its default is
  // never printed.
  if (figures.toSpend < 1) {
    return localizedInAppLanguage(figures.spent > 0 ? "Spent with nothing to spend"
                                                    : "Nothing to spend");
  }
  return localizedInAppLanguage("Spent {percent}",
                                {{"percent", kit::wholePercentText(figures.spentPercentage)}});
}

namespace {

QVBoxLayout* stack(int spacing) {
  auto* column = new QVBoxLayout;
  column->setSpacing(spacing);
  column->setAlignment(Qt::AlignTop);
  return column;
}

KitLabel* caption(kit::TypeRamp::Step step = kit::TypeRamp::Step::caption) {
  auto* label = new KitLabel(QString(), step, ColorToken::inkSecondary);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// The sentence label starts empty; the closing setBudget() chooses its text.
ToAssignCard::ToAssignCard(const BudgetMonthSummary& budget, QWidget* parent)
    : kit::GlassCard(kit::GlassTone::ink, 20, parent),
      caption_(new KitLabel(kit::interfaceText("Left to assign"), kit::TypeRamp::Step::callout,
                            ColorToken::inkSecondary)),
      amount_(new kit::AmountText(budget.toBeBudgeted, kit::AmountText::Size::band)),
      sentence_(caption(kit::TypeRamp::Step::callout)) {
  setObjectName(QStringLiteral("toAssignCard"));
  QVBoxLayout* column = stack(8);
  column->addWidget(caption_);
  column->addWidget(amount_);
  column->addWidget(sentence_);
  column->addStretch(1);
  setContentLayout(column);
  setBudget(budget);
}

void ToAssignCard::setBudget(const BudgetMonthSummary& budget) {
  amount_->setMoney(budget.toBeBudgeted);
  sentence_->setText(kit::interfaceText(toAssignSentence(budget.toBeBudgeted)));
}

MonthBar::MonthBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kLineHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MonthBar::setFigures(const MonthGoingFigures& figures) {
  figures_ = figures;
  // Compares the amounts, not the clamped share, which is 10,000 both at the limit and past it.
  // Spending exactly what there was, 10,000 of 10,000, is no problem yet; 10,001 is.
  problem_ = figures.toSpend < figures.spent;
  update();
}

double MonthBar::fillWidth() const {
  return width() * static_cast<double>(figures_.spentShare) / 10000.0;
}

std::optional<double> MonthBar::lineLeft() const {
  if (!figures_.isCurrentMonth) return std::nullopt;
  // Half the line's width is taken off to centre it. In a bar 200 wide with a month share of 5,000
  // the left edge is at 99, and the line covers 99 to 101.
  return width() * static_cast<double>(figures_.monthShare) / 10000.0 - 1;
}

QSize MonthBar::sizeHint() const { return {200, kLineHeight}; }

void MonthBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  // The track is lower than the widget and centred in it: at a height of 18 it starts at 4, which
  // leaves room for the line to stand out above and below.
  const QRectF track(0, (height() - kHeight) / 2.0, width(), kHeight);
  QColor trackColor = kit::tokenColor(ColorToken::ink, look);
  trackColor.setAlphaF(0.08);
  painter.fillPath(kit::capsuleShape(track), trackColor);
  if (fillWidth() > 0) {
    QRectF fill = track;
    fill.setWidth(fillWidth());
    painter.fillPath(kit::capsuleShape(fill),
                     kit::tokenColor(problem_ ? ColorToken::negative : ColorToken::teal, look));
  }
  if (const auto left = lineLeft()) {
    // Painted last, so the line stays visible where the fill has already passed it.
    painter.fillRect(QRectF(*left, 0, 2, kLineHeight), kit::tokenColor(ColorToken::ink, look));
  }
}

MonthGoingCard::MonthGoingCard(const BudgetMonthSummary& budget, const CalendarDate& today,
                               QWidget* parent)
    : kit::GlassCard(kit::GlassTone::clear, 20, parent),
      budget_(budget),
      today_(today),
      header_(new KitLabel(QString(), kit::TypeRamp::Step::bodyStrong, ColorToken::ink)),
      day_(new KitLabel(QString(), kit::TypeRamp::Step::caption, ColorToken::inkSecondary)),
      spent_(new kit::AmountText(Money::zero(budget.currency), kit::AmountText::Size::hero)),
      toSpend_(caption()),
      left_(new kit::AmountText(Money::zero(budget.currency), kit::AmountText::Size::hero)),
      leftText_(caption()),
      bar_(new MonthBar),
      footer_(new KitLabel(QString(), kit::TypeRamp::Step::caption, ColorToken::inkSecondary)),
      lineNote_(new KitLabel(kit::interfaceText("The line: the share of the month gone by"),
                             kit::TypeRamp::Step::caption, ColorToken::inkSecondary)) {
  setObjectName(QStringLiteral("monthGoingCard"));
  QVBoxLayout* column = stack(12);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  header_->setElided(true);
  top->addWidget(header_, 1);
  top->addWidget(day_);
  column->addLayout(top);
  auto* figures = new QHBoxLayout;
  figures->setSpacing(40);
  // Both figures get the same stretch, so each amount with its text takes an equal share of the
  // row.
  for (auto [amount, text] : {std::pair{spent_, toSpend_}, std::pair{left_, leftText_}}) {
    QVBoxLayout* pair = stack(4);
    pair->addWidget(amount);
    pair->addWidget(text);
    figures->addLayout(pair, 1);
  }
  column->addLayout(figures);
  column->addWidget(bar_);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(8);
  bottom->addWidget(footer_);
  bottom->addStretch(1);
  lineNote_->setElided(true);
  bottom->addWidget(lineNote_);
  column->addLayout(bottom);
  column->addStretch(1);
  setContentLayout(column);
  setBudget(budget, today);
}

void MonthGoingCard::setBudget(const BudgetMonthSummary& budget, const CalendarDate& today) {
  // The members are set before showTexts(), which takes no arguments and reads the month, the
  // currency and the figures from them.
  budget_ = budget;
  today_ = today;
  figures_ = monthGoingFigures(budget, today);
  spent_->setMoney(Money(figures_.spent, budget.currency));
  left_->setMoney(Money(figures_.left, budget.currency));
  // Judged apart from the bar, because of negative carry-overs: with 5,000 assigned, −2,000
  // carried over and 4,000 spent, left is −1,000 and marked, while the bar stays teal at 4,000 of
  // 5,000.
  left_->setProblem(figures_.left < 0);
  bar_->setFigures(figures_);
  showTexts();
}

void MonthGoingCard::showTexts() {
  const icu::Locale locale = interfaceLocale();
  header_->setText(kit::interfaceText("How {month} is going",
                                      {{"month", monthName(budget_.month, false, locale)}}));
  day_->setVisible(figures_.isCurrentMonth);
  day_->setText(kit::interfaceText("Day {day,number,integer} of {days,number,integer}",
                                   {{"day", today_.day}, {"days", figures_.daysInMonth}}));
  const Money toSpend(figures_.toSpend, budget_.currency);
  // The amount becomes part of a sentence here, so this label cannot follow the hidden flag by
  // itself; event() has to call showTexts() again when the flag's refresh comes.
  const std::string shown = kit::hidesAmounts(this)
                                ? hiddenAmountText(toSpend.currency, locale.getName())
                                : formatted(toSpend, locale.getName());
  toSpend_->setText(kit::interfaceText("spent of {amount} to spend", {{"amount", shown}}));
  leftText_->setText(
      figures_.isCurrentMonth
          ? kit::interfaceText("left for {count, plural, one {# day} other {# days}}",
                               {{"count", figures_.daysLeft}})
          : kit::interfaceText("left"));
  footer_->setText(QString::fromStdString(monthGoingFooter(figures_)));
  lineNote_->setVisible(figures_.isCurrentMonth);
}

bool MonthGoingCard::event(QEvent* event) {
  // The event still goes on to the base class, whose own handling must not be lost.
  if (event->type() == kit::amountFiguresRefreshEvent()) showTexts();
  return kit::GlassCard::event(event);
}

}  // namespace coffer
