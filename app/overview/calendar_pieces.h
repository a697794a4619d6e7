// The overview's pieces drawn on a month: MonthGrid, a month in weeks of
// seven under the interface locale's weekday initials, starting on that
// locale's first weekday; CalendarPiece, the current month with a dot on
// each day a commitment takes money out (accent) or brings it in (gain),
// and a link to the commitments place; HeatmapPiece, the current month as
// tiles tinted by the day's spending, darker for more, where a click on a
// day up to today opens the ledger on that day.
//
// The calendar is drawn from the app model's commitments through the
// commitments calendar's occurrences (again after each change of them);
// the heat map from the days of the panel's figures: a busy indicator until
// they are loaded, "could not be worked out" when they could not be read.
// Placed by the piece routing for pieces of kind calendar and
// dailyHeatmap.
#pragma once

#include <unicode/locid.h>

#include <QAbstractButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/kit/design_tokens.h"
#include "app/overview/piece_card.h"
#include "app/overview/piece_states.h"
#include "app/support/coalesced_call.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"

class QGridLayout;

namespace coffer {

class CofferStore;
class Navigator;
class PieceLink;

namespace kit {
class BusyIndicator;
class KitLabel;
}  // namespace kit

class MonthGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSpacing = 3;

  // The view of one day (1 to the month's last day); the grid takes it.
  using Cell = std::function<QWidget*(std::int64_t day)>;

  struct Shape {
    // Empty positions before day 1, 0 to 6.
    std::int64_t blanks = 0;
    std::int64_t rows = 0;
    bool operator==(const Shape&) const = default;
  };

  // `firstWeekday` from 1 (Sunday) to 7 (Saturday).
  static Shape shape(const YearMonth& month, int firstWeekday) noexcept;
  // The locale's first weekday, 1 (Sunday) to 7 (Saturday), of its
  // Gregorian calendar.
  static int firstWeekday(const icu::Locale& locale);
  // The locale's very short weekday names from its first weekday on.
  static std::vector<std::string> header(const icu::Locale& locale);

  MonthGrid(YearMonth month, const Cell& cell, const icu::Locale& locale,
            QWidget* parent = nullptr);

  const YearMonth& month() const noexcept { return month_; }
  const Shape& gridShape() const noexcept { return shape_; }
  const std::vector<kit::KitLabel*>& headerLabels() const noexcept { return header_; }
  // The view of each day, day 1 first.
  const std::vector<QWidget*>& dayViews() const noexcept { return days_; }
  // The grid position (row below the header, column) of a day.
  std::pair<int, int> position(std::int64_t day) const noexcept;

 private:
  YearMonth month_;
  Shape shape_;
  QGridLayout* grid_;
  std::vector<kit::KitLabel*> header_;
  std::vector<QWidget*> days_;
};

// A day of the calendar piece: its number over a row of up to two dots, the
// number bold in the ink on today, regular in the secondary ink otherwise.
class CalendarDayCell : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDot = 5;
  static constexpr int kSpacing = 2;

  CalendarDayCell(std::int64_t day, bool isToday, bool moneyOut, bool moneyIn,
                  QWidget* parent = nullptr);

  std::int64_t day() const noexcept { return day_; }
  bool isToday() const noexcept { return today_; }
  bool hasOutDot() const noexcept { return out_; }
  bool hasInDot() const noexcept { return in_; }
  // The dots' colours, out first.
  std::vector<kit::ColorToken> dots() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int64_t day_;
  bool today_;
  bool out_;
  bool in_;
};

class CalendarPiece : public PieceCard {
  Q_OBJECT

 public:
  struct Marks {
    bool moneyOut = false;
    bool moneyIn = false;
    bool operator==(const Marks&) const = default;
  };

  // The dots of each day of the month of the app model's today: transfers
  // left out; no amount or one of zero or less marks money out, above zero
  // money in.
  static std::map<std::int64_t, Marks> marks(const CofferStore& store);
  // The month's title in the interface locale, its first letter upper-cased.
  static QString title(const YearMonth& month, const icu::Locale& locale);

  // `store` and `navigator` outlive the piece.
  CalendarPiece(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);

  MonthGrid* grid() const noexcept { return grid_; }
  PieceLink* commitmentsLink() const noexcept { return link_; }
  CalendarDayCell* cell(std::int64_t day) const;

  void openCommitments();
  // Draws again from the app model.
  void refresh();

 protected:
  bool event(QEvent* event) override;

 private:
  CofferStore& store_;
  Navigator& navigator_;
  QWidget* holder_;
  MonthGrid* grid_ = nullptr;
  PieceLink* link_ = nullptr;
  CoalescedCall refreshCall_{this, [this] { refresh(); }};
};

// A day of the heat map: a rounded tile tinted by the day's spending, with
// a border on today; a button that is off after today.
class HeatmapTile : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr double kCornerRadius = 5;
  static constexpr double kBorder = 1.5;

  HeatmapTile(CalendarDate date, double opacity, bool isToday, QWidget* parent = nullptr);

  const CalendarDate& date() const noexcept { return date_; }
  double opacity() const noexcept { return opacity_; }
  // The accent for a day with spending up to today, else the ink.
  kit::ColorToken tint() const noexcept { return tint_; }
  bool isToday() const noexcept { return today_; }
  void setTint(kit::ColorToken tint) noexcept { tint_ = tint; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CalendarDate date_;
  double opacity_;
  bool today_;
  kit::ColorToken tint_ = kit::ColorToken::ink;
};

class HeatmapPiece : public PieceCard {
  Q_OBJECT

 public:
  static constexpr double kFutureOpacity = 0.04;
  static constexpr double kNoSpendingOpacity = 0.08;
  static constexpr double kLeastOpacity = 0.18;

  struct Look {
    kit::ColorToken tint = kit::ColorToken::ink;
    double opacity = kNoSpendingOpacity;
    bool operator==(const Look&) const = default;
  };

  // The largest total in minor units, at least 1.
  static std::int64_t peak(const std::vector<DaySpend>& days) noexcept;
  // A day's tint: faint after today, fainter still without spending, else
  // the accent from 0.18 to full at the peak.
  static Look look(std::int64_t amount, std::int64_t peak, bool isFuture) noexcept;

  // `open` shows the ledger of one day.
  HeatmapPiece(std::vector<DaySpend> days, bool isLoaded, bool readFailed, CalendarDate today,
               std::function<void(CalendarDate)> open, QWidget* parent = nullptr);

  void setFigures(std::vector<DaySpend> days, bool isLoaded, bool readFailed);
  void setToday(CalendarDate today);

  PieceState state() const noexcept { return state_; }
  MonthGrid* grid() const noexcept { return grid_; }
  HeatmapTile* tile(std::int64_t day) const;
  kit::BusyIndicator* spinner() const noexcept { return spinner_; }
  kit::KitLabel* failedLabel() const noexcept { return failed_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();

  std::vector<DaySpend> days_;
  bool isLoaded_;
  bool readFailed_;
  CalendarDate today_;
  std::function<void(CalendarDate)> open_;
  PieceState state_ = PieceState::loading;
  QWidget* holder_;
  QWidget* content_ = nullptr;
  MonthGrid* grid_ = nullptr;
  kit::BusyIndicator* spinner_ = nullptr;
  kit::KitLabel* failed_ = nullptr;
  bool builtHidden_ = false;
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
