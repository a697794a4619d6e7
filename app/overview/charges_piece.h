// The overview's piece of this month's outgoing commitments (expenses and
// transfers), one line per due date, each marked as recorded or still to
// record: an ink card titled "Commitments of <month>" with the count of
// recorded ones against all beside it, at most six rows (the last two
// recorded and the four that follow, or the month's last six) and a link to
// the commitments calendar. A charge to record dated before today is drawn
// in the negative colour; recorded ones are struck through with a filled
// tick. Income and paused commitments are never listed.
//
// The list is worked out from the app model's commitments, through the
// commitments calendar's occurrences of the month (kept between changes),
// and again after every reload. Placed by the piece routing for a piece of
// kind charges. The rows do nothing when clicked.
#pragma once

#include <QWidget>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/overview/piece_card.h"
#include "app/support/coalesced_call.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/rules/scheduled_transaction.h"

namespace coffer {

class CofferStore;
class Navigator;
class PieceText;

namespace kit {
class KitLabel;
}

// A circle of 18 points: filled in the positive colour with a check mark in
// the fixed ink when on, an outline of the ink at 25 % when off. Hidden from
// assistive technologies.
class Tick : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSide = 18;
  static constexpr double kOutline = 1.5;
  static constexpr double kOffOpacity = 0.25;

  explicit Tick(bool isOn, QWidget* parent = nullptr);

  bool isOn() const noexcept { return isOn_; }

  QSize sizeHint() const override { return {kSide, kSide}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool isOn_;
};

class ChargesPiece : public PieceCard {
  Q_OBJECT

 public:
  // One due date of one commitment.
  struct Charge {
    std::string name;
    CalendarDate date;
    // The magnitude of the commitment's amount; none without one.
    std::optional<Money> amount;
    bool isRecorded = false;
    bool operator==(const Charge&) const = default;
  };

  // The positions of the rows shown among `total` charges of which
  // `recorded` are recorded.
  struct Window {
    std::size_t start = 0;
    std::size_t count = 0;
    bool operator==(const Window&) const = default;
  };

  // The latest recorded occurrences looked at for each commitment.
  static constexpr std::int64_t kRecordedLookBack = 31;
  static constexpr std::size_t kRowsShown = 6;
  static constexpr int kRowMargin = 8;
  static constexpr int kLinkHeight = 32;
  static constexpr double kLinkRadius = 12;
  static constexpr double kLinkOpacity = 0.06;

  // Income (not a transfer, with an amount above zero) is left out.
  static bool isOutgoing(const ScheduledTransaction& schedule);
  // One commitment's charges in one month: its recorded occurrences among
  // the last 31, then those to record.
  static std::vector<Charge> charges(const ScheduledTransaction& schedule, const YearMonth& month);
  // This month's charges of every outgoing commitment that is not paused,
  // earliest first; those of one date in the app model's order.
  static std::vector<Charge> charges(const CofferStore& store);
  static Window visibleRows(std::size_t total, std::size_t recorded) noexcept;

  // `store` and `navigator` outlive the piece.
  ChargesPiece(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);

  const std::vector<Charge>& allCharges() const noexcept { return charges_; }
  const std::vector<Charge>& shownCharges() const noexcept { return shown_; }
  // The shown rows, in order.
  const std::vector<QWidget*>& rows() const noexcept { return rows_; }
  // The name line of each shown row.
  const std::vector<PieceText*>& nameLabels() const noexcept { return names_; }
  const std::vector<kit::KitLabel*>& detailLabels() const noexcept { return details_; }
  kit::KitLabel* countLabel() const noexcept { return count_; }
  QAbstractButton* calendarLink() const noexcept { return link_; }

  // Shows the commitments place.
  void openCalendar();
  // Works the list out again from the app model; the rows are built again
  // only when it changed (or the language, the hidden flag or today did).
  void refresh();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CofferStore& store_;
  Navigator& navigator_;
  std::vector<Charge> charges_;
  std::vector<Charge> shown_;
  QWidget* holder_;
  QWidget* list_ = nullptr;
  std::vector<QWidget*> rows_;
  std::vector<PieceText*> names_;
  std::vector<kit::KitLabel*> details_;
  kit::KitLabel* count_;
  QAbstractButton* link_;
  kit::KitLabel* linkText_;
  // What the rows were built for; stale after a change of language or of
  // the hidden flag.
  bool builtHidden_ = false;
  CalendarDate builtToday_;
  bool stale_ = true;
  CoalescedCall refreshCall_{this, [this] { refresh(); }};
};

}  // namespace coffer
