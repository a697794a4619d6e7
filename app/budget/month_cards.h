// The two cards at the head of the budget month: what is left to assign,
// with a sentence chosen by its sign, and how the month is going (spent
// against what there was to spend, what is left and for how many days, a
// bar of the share spent with a line at the share of the month gone by).
// Plain views over one month's summary; the figures are worked out without
// a widget.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "app/kit/glass.h"
#include "core/budget/budget_month.h"
#include "core/dates/calendar_date.h"

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

// The sentence under the amount left to assign, by its sign (an English
// key of the interface texts).
const char* toAssignSentence(const Money& toBeBudgeted) noexcept;

// The figures of the month over its categories that are not archived, in
// minor units of the summary's currency.
struct MonthGoingFigures {
  // assigned plus any positive carry-over.
  std::int64_t toSpend = 0;
  std::int64_t spent = 0;
  // carried over (negative too) + assigned − spent.
  std::int64_t left = 0;
  bool isCurrentMonth = false;
  std::int64_t daysInMonth = 0;
  // Today counts as a day left.
  std::int64_t daysLeft = 0;
  // spent × 100 ÷ to spend, truncated, not capped; 0 without money to spend.
  std::int64_t spentPercentage = 0;
  // The bar's fill and the line's place, in basis points clamped to 0…10,000.
  std::int64_t spentShare = 0;
  std::int64_t monthShare = 0;
  friend bool operator==(const MonthGoingFigures&, const MonthGoingFigures&) = default;
};
MonthGoingFigures monthGoingFigures(const BudgetMonthSummary& budget, const CalendarDate& today);

// The footer's figure: "Spent N%" while there is money to spend; without
// any, "Nothing to spend" or, once something was spent, "Spent with
// nothing to spend" (a percentage of nothing would read 0 %).
std::string monthGoingFooter(const MonthGoingFigures& figures);

class ToAssignCard : public kit::GlassCard {
  Q_OBJECT

 public:
  explicit ToAssignCard(const BudgetMonthSummary& budget, QWidget* parent = nullptr);
  void setBudget(const BudgetMonthSummary& budget);

  kit::AmountText* amount() const noexcept { return amount_; }
  kit::KitLabel* sentence() const noexcept { return sentence_; }

 private:
  kit::KitLabel* caption_;
  kit::AmountText* amount_;
  kit::KitLabel* sentence_;
};

// The bar of the month: the track, the fill of the spent share (the
// problem colour once spent passes what there was to spend) and, in the
// current month, a 2-point line whose middle marks the month's share.
class MonthBar : public QWidget {
  Q_OBJECT

 public:
  explicit MonthBar(QWidget* parent = nullptr);
  void setFigures(const MonthGoingFigures& figures);

  double fillWidth() const;
  bool fillIsProblem() const noexcept { return problem_; }
  // The line's left edge; none outside the current month.
  std::optional<double> lineLeft() const;

  QSize sizeHint() const override;
  static constexpr int kHeight = 10;
  static constexpr int kLineHeight = 18;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MonthGoingFigures figures_;
  bool problem_ = false;
};

class MonthGoingCard : public kit::GlassCard {
  Q_OBJECT

 public:
  MonthGoingCard(const BudgetMonthSummary& budget, const CalendarDate& today,
                 QWidget* parent = nullptr);
  void setBudget(const BudgetMonthSummary& budget, const CalendarDate& today);

  const MonthGoingFigures& figures() const noexcept { return figures_; }
  kit::KitLabel* header() const noexcept { return header_; }
  kit::KitLabel* dayText() const noexcept { return day_; }
  kit::AmountText* spentAmount() const noexcept { return spent_; }
  kit::KitLabel* toSpendText() const noexcept { return toSpend_; }
  kit::AmountText* leftAmount() const noexcept { return left_; }
  kit::KitLabel* leftText() const noexcept { return leftText_; }
  MonthBar* bar() const noexcept { return bar_; }
  kit::KitLabel* footer() const noexcept { return footer_; }
  kit::KitLabel* lineNote() const noexcept { return lineNote_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void showTexts();

  BudgetMonthSummary budget_;
  CalendarDate today_;
  MonthGoingFigures figures_;
  kit::KitLabel* header_;
  kit::KitLabel* day_;
  kit::AmountText* spent_;
  kit::KitLabel* toSpend_;
  kit::AmountText* left_;
  kit::KitLabel* leftText_;
  MonthBar* bar_;
  kit::KitLabel* footer_;
  kit::KitLabel* lineNote_;
};

}  // namespace coffer
