// The overview's piece of the days left until money next comes in (or
// until the month ends when no income is expected) and what can be spent
// each day until then: a clear card titled "Until the next income" (with a
// pay day) or "Until the month ends", holding a ring that empties as the
// days run out, the day count and the amount per day in its centre. The
// ring's scale is always the days of today's month; it never shows less
// than a sliver. Without an amount per day (the commitments take more than
// the accounts hold) the ring is drawn in the negative colour and says so.
//
// Until the panel's figures are loaded the card holds a busy indicator;
// once they are, figures that could not be read show "could not be worked
// out", and are loaded again after the next committed change.
//
// Placed by the piece routing for a piece of kind untilPayday with the
// details' figures, the app model's today and the navigator, which it
// keeps but does not use. Nothing in it is clickable.
#pragma once

#include <QWidget>
#include <optional>

#include "app/overview/piece_card.h"
#include "app/support/coalesced_call.h"
#include "core/dates/calendar_date.h"
#include "core/reports/month_figures.h"

namespace coffer {

class Navigator;

namespace kit {
class BusyIndicator;
class KitLabel;
}  // namespace kit

// The ring: a track, the arc of the days left from the top clockwise, and
// the count with its sentence in a square in the middle. Announced as one
// element with its two texts.
class PaydayRing : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kLineWidth = 10;
  static constexpr double kMargin = 4;
  static constexpr double kTextSquare = 0.68;
  static constexpr double kTrackOpacity = 0.08;
  static constexpr double kSmallestFraction = 0.04;
  static constexpr double kCountShrink = 0.6;
  static constexpr double kSentenceShrink = 0.75;
  static constexpr int kSentenceLines = 4;

  // days ÷ the days of today's month, held within 0.04 and 1.
  static double fraction(std::int64_t days, const CalendarDate& today) noexcept;

  PaydayRing(UntilPayday left, CalendarDate today, QWidget* parent = nullptr);

  double fraction() const noexcept { return fraction(left_.days, today_); }
  // Teal with an amount per day, negative without one.
  kit::ColorToken arcToken() const noexcept;
  QString countText() const;
  QString sentence() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  UntilPayday left_;
  CalendarDate today_;
};

class UntilPaydayPiece : public PieceCard {
  Q_OBJECT

 public:
  enum class State { loading, failed, shown };

  // `navigator` outlives the piece.
  UntilPaydayPiece(std::optional<UntilPayday> left, bool isLoaded, CalendarDate today,
                   Navigator& navigator, QWidget* parent = nullptr);

  void setFigures(std::optional<UntilPayday> left, bool isLoaded);
  void setToday(CalendarDate today);

  // The title's English key: the next income with a pay day, else the
  // month's end.
  static const char* titleKey(const std::optional<UntilPayday>& left) noexcept;

  State state() const noexcept { return state_; }
  kit::BusyIndicator* spinner() const noexcept { return spinner_; }
  kit::KitLabel* failedLabel() const noexcept { return failed_; }
  PaydayRing* ring() const noexcept { return ring_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();

  std::optional<UntilPayday> left_;
  bool isLoaded_;
  CalendarDate today_;
  State state_ = State::loading;
  QWidget* holder_;
  QWidget* content_ = nullptr;
  kit::BusyIndicator* spinner_ = nullptr;
  kit::KitLabel* failed_ = nullptr;
  PaydayRing* ring_ = nullptr;
  bool builtHidden_ = false;
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
