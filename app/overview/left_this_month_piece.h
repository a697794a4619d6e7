// The overview's piece of what this month's income leaves after this
// month's spending: a clear card without a title row holding the figure
// (hero size) under the eyebrow "Left this month", the money in and out
// beneath it, a Difference of the spending so far against the usual
// spending by this day of the month (only with a usual above zero), and a
// row of bars with what was left in each of the months given, the current
// one last, in the accent colour and with its amount in a pill.
//
// Until the panel's figures are loaded the card holds a busy indicator.
// Once they are, a flow that could not be read (or whose two amounts are in
// different currencies) shows "could not be worked out" instead; the
// figures are loaded again after the next committed change.
//
// Placed by the piece routing for a piece of kind leftThisMonth, which
// hands it the figures with setFigures as they are loaded. Nothing in it
// is clickable.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/overview/piece_card.h"
#include "app/support/coalesced_call.h"
#include "core/ledger/ledger_flow.h"
#include "core/reports/month_figures.h"
#include "core/reports/panel_figures.h"

namespace coffer {

namespace kit {
class AmountText;
class BusyIndicator;
class KitLabel;
}  // namespace kit

class Difference;

// The amounts of a piece's figures are held at the int64 limits instead of
// overflowing.
Money heldDifference(const Money& minuend, const Money& subtrahend);

// What was left in each month, as bars of one scale: the largest magnitude
// fills the bar area; every bar is at least 8 points tall. Hidden from
// assistive technologies.
class MonthBars : public QWidget {
  Q_OBJECT

 public:
  struct Column {
    YearMonth month;
    // income − expense, in the currency of income.
    Money left;
    // The bar's share of its area in basis points, 0 to 10,000.
    std::int64_t fill = 0;
    // The last column, the current month.
    bool isCurrent = false;
    bool operator==(const Column&) const = default;
  };

  static constexpr int kSpacing = 16;
  static constexpr int kBarWidth = 22;
  static constexpr int kMinimumBar = 8;
  static constexpr int kStackSpacing = 4;
  static constexpr double kPillOpacity = 0.16;

  // One column per month, in the order given.
  static std::vector<Column> columns(const std::vector<MonthFlow>& months);
  // Accent for the current month, negative for a month below zero, else ink.
  static kit::ColorToken barToken(const Column& column) noexcept;

  explicit MonthBars(std::vector<MonthFlow> months, QWidget* parent = nullptr);

  const std::vector<Column>& shownColumns() const noexcept { return columns_; }
  // The bars as they are drawn at the present size, one per column.
  std::vector<QRectF> barRects() const;
  // The current month's pill: its amount or the hidden text.
  QString pillText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double labelHeight() const;
  double pillHeight() const;

  std::vector<Column> columns_;
};

// What the piece of what is left this month shows of the panel's figures.
struct LeftThisMonthFigures {
  std::optional<MonthSoFar> summary;
  std::optional<OverviewDetails::Flow> flow;
  std::vector<MonthFlow> months;
  bool isLoaded = false;

  static LeftThisMonthFigures of(const OverviewPanelFigures& figures);
  bool operator==(const LeftThisMonthFigures&) const = default;
};

class LeftThisMonthPiece : public PieceCard {
  Q_OBJECT

 public:
  using Figures = LeftThisMonthFigures;
  enum class State { loading, failed, shown };

  explicit LeftThisMonthPiece(Figures figures = {}, QWidget* parent = nullptr);

  const Figures& figures() const noexcept { return figures_; }
  void setFigures(Figures figures);

  State state() const noexcept { return state_; }
  // The parts of the state shown; null in the others.
  kit::BusyIndicator* spinner() const noexcept { return spinner_; }
  kit::KitLabel* failedLabel() const noexcept { return failed_; }
  kit::AmountText* leftAmount() const noexcept { return left_; }
  kit::KitLabel* flowLabel() const noexcept { return flowLabel_; }
  // Null without a usual above zero.
  Difference* difference() const noexcept { return difference_; }
  MonthBars* bars() const noexcept { return bars_; }

  static constexpr const char* kDifferenceLabel = "spending against the usual";

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  QString flowText() const;

  Figures figures_;
  State state_ = State::loading;
  QWidget* holder_;
  QWidget* content_ = nullptr;
  kit::BusyIndicator* spinner_ = nullptr;
  kit::KitLabel* failed_ = nullptr;
  kit::AmountText* left_ = nullptr;
  kit::KitLabel* flowLabel_ = nullptr;
  Difference* difference_ = nullptr;
  MonthBars* bars_ = nullptr;
  bool builtHidden_ = false;
  // Rebuilt on the next turn after a change of language or of the hidden
  // flag, which are told to every widget inside the piece.
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
