// One month of commitments as a calendar: the month's title between a
// button to the month before and one to the month after, and a grid of seven
// columns in which each day lists the commitments falling on it, those
// already recorded struck through. Clicking a day selects it. The shown
// month and the selected day belong to the page; the calendar keeps no
// state of its own and draws again from the app model's commitments.
//
// The month's occurrences are one function that the page, its totals and
// the overview's calendar pieces share.
#pragma once

#include <unicode/locid.h>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kit/choice_menu.h"
#include "core/dates/calendar_date.h"
#include "core/rules/scheduled_transaction.h"

class QGridLayout;
class QVariantAnimation;

namespace coffer {

class CofferStore;

namespace kit {
class KitLabel;
class PillButton;
}  // namespace kit

class CommitmentDayCell;

class CommitmentCalendar : public QWidget {
  Q_OBJECT

 public:
  // One commitment falling on one day.
  struct Occurrence {
    std::shared_ptr<const ScheduledTransaction> commitment;
    CalendarDate date;
    // Its occurrence number is below the commitment's postedCount.
    bool isRecorded = false;

    const ScheduledTransaction& schedule() const noexcept { return *commitment; }
    // The schedule's id in upper case, then the date's ISO text.
    std::string id() const;
    friend bool operator==(const Occurrence& a, const Occurrence& b) {
      return *a.commitment == *b.commitment && a.date == b.date && a.isRecorded == b.isRecorded;
    }
  };

  // At most this many of the latest recorded occurrences are looked at,
  // unless a caller gives a look-back of its own (the overview's charges
  // piece does).
  static constexpr std::int64_t kRecordedLookBack = 62;

  // The month's occurrences of every commitment that is not paused, in the
  // app model's order of commitments: each one's recorded occurrences, then
  // its due ones. Kept for the commitments, months and look-backs last
  // asked, so the page, its totals and the overview share one working-out
  // per change.
  static std::vector<Occurrence> occurrences(const YearMonth& month, const CofferStore& store,
                                             std::int64_t lookBack = kRecordedLookBack);
  // The same over a list of commitments, worked out afresh.
  static std::vector<Occurrence> occurrences(const std::vector<ScheduledTransaction>& schedules,
                                             const YearMonth& month,
                                             std::int64_t lookBack = kRecordedLookBack);
  // One commitment's occurrences in a month (paused or not).
  static std::vector<Occurrence> occurrences(const ScheduledTransaction& schedule,
                                             const YearMonth& month,
                                             std::int64_t lookBack = kRecordedLookBack);

  // The short weekday names of the locale, from its first weekday on.
  static std::vector<std::string> weekdaySymbols(const icu::Locale& locale);
  // The empty cells before day 1 of the month (0 to 6) in the locale's week.
  static std::int64_t leadingBlanks(const YearMonth& month, const icu::Locale& locale);

  // A cell of the grid: a column heading, a blank before day 1, or a day.
  struct Cell {
    enum class Kind { weekday, blank, day };
    Kind kind = Kind::day;
    std::int64_t index = 0;
    std::string weekday;
    CalendarDate date;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  static std::vector<Cell> cells(const YearMonth& month, const icu::Locale& locale);

  // Not a transfer, with an amount above zero.
  static bool isMoneyIn(const ScheduledTransaction& schedule);
  // The name, then the amount's magnitude (or its hidden text) in the
  // amounts' locale; the name alone without an amount.
  static QString chipText(const Occurrence& occurrence, bool hidesAmounts,
                          std::string_view localeID);
  // The amount part of chipText; empty without an amount.
  static QString chipFigure(const Occurrence& occurrence, bool hidesAmounts,
                            std::string_view localeID);
  // What a chip `width` wide shows of a name and its figure: both when they
  // fit; else the name cut with an ellipsis before the whole figure; else
  // the figure alone; and when not even that fits, the name cut, since an
  // amount is never shown cut.
  static QString fittedChip(const QString& name, const QString& figure,
                            const QFontMetricsF& metrics, double width);

  // `selected` is the page's selected day; `step` moves the page's month.
  CommitmentCalendar(CofferStore& store, YearMonth month,
                     kit::Binding<std::optional<CalendarDate>> selected,
                     std::function<void(std::int64_t)> step, QWidget* parent = nullptr);

  const YearMonth& month() const noexcept { return month_; }
  // A new month fades the grid in with the kit's travel motion (none while
  // motion is reduced).
  void setMonth(const YearMonth& month);
  bool isMoving() const;
  // Draws again from the store and the selected day.
  void refresh();

  kit::PillButton* previousButton() const noexcept { return previous_; }
  kit::PillButton* nextButton() const noexcept { return next_; }
  kit::KitLabel* titleLabel() const noexcept { return title_; }
  const std::vector<Cell>& shownCells() const noexcept { return cells_; }
  // The day cells in day order.
  const std::vector<CommitmentDayCell*>& dayCells() const noexcept { return days_; }
  CommitmentDayCell* dayCell(const CalendarDate& date) const;

 protected:
  bool event(QEvent* event) override;

 private:
  void build();
  void fillGrid();

  CofferStore& store_;
  YearMonth month_;
  kit::Binding<std::optional<CalendarDate>> selected_;
  std::function<void(std::int64_t)> step_;
  kit::PillButton* previous_ = nullptr;
  kit::PillButton* next_ = nullptr;
  kit::KitLabel* title_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QWidget* gridBox_ = nullptr;
  QVariantAnimation* motion_ = nullptr;
  std::vector<Cell> cells_;
  std::vector<CommitmentDayCell*> days_;
};

// One day of the grid: its number (on the gold capsule today), the first
// two occurrences as chips, "+N" for the rest; the selection fill behind it.
class CommitmentDayCell : public QAbstractButton {
  Q_OBJECT

 public:
  CommitmentDayCell(CalendarDate date, QWidget* parent = nullptr);

  const CalendarDate& date() const noexcept { return date_; }
  const std::vector<CommitmentCalendar::Occurrence>& items() const noexcept { return items_; }
  bool isToday() const noexcept { return isToday_; }
  bool isSelected() const noexcept { return isSelected_; }
  void show(std::vector<CommitmentCalendar::Occurrence> items, bool isToday, bool isSelected);

  // The chips' texts as drawn, and the "+N" text (empty below three items).
  std::vector<QString> chipTexts() const;
  QString moreText() const;

  static constexpr int kMinimumHeight = 74;
  static constexpr int kChipsShown = 2;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void describe();

  CalendarDate date_;
  std::vector<CommitmentCalendar::Occurrence> items_;
  bool isToday_ = false;
  bool isSelected_ = false;
};

}  // namespace coffer
