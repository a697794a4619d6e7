// The headline figure of a screen or panel, on one card: a section label
// (with a chevron when the card is a button), the amount (hero size on a
// screen, large in a panel), an optional change and caption, and the
// net-worth trend when there are two points or more. A press shrinks the
// card to 97 %; a press held half a second without moving 10 points toggles
// hidden amounts; a click runs the tap action when there is one. Each change
// of the hidden flag plays a medium impact. While amounts are hidden the
// change is left out and the caption stays.
//
// The empty state: a title and one line of explanation in place of a list
// or chart with nothing to show, left-aligned, 24 points above and below.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/card.h"
#include "app/kit/feedback.h"
#include "app/kit/scale_effect.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"

namespace coffer {
class AmountPrivacy;
}

namespace coffer::kit {

class AmountText;
class DeltaPill;
class Sparkline;

struct HeroDelta {
  QString text;
  bool isUp = false;
  bool isFavorable = false;
  // No change at all: neither up nor down.
  bool isNeutral = false;
};

struct HeroTap {
  QString hint;  // where the tap leads, for assistive technologies
  std::function<void()> action;
};

class HeroBalance : public Card {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QString> caption;
    std::optional<HeroDelta> delta;
    std::vector<NetWorthPoint> trend;
    std::optional<HeroTap> tap;
    bool isScreenHero = false;
  };

  // `privacy` (may be null: the long press then does nothing) and `feedback`
  // (null: none played) outlive the card.
  HeroBalance(const QString& label, const Money& amount, Options options,
              AmountPrivacy* privacy = nullptr, FeedbackSink* feedback = nullptr,
              Density density = kDefaultDensity, QWidget* parent = nullptr);
  ~HeroBalance() override;

  AmountText* amountText() const noexcept { return amount_; }
  DeltaPill* deltaPill() const noexcept { return delta_; }
  Sparkline* sparkline() const noexcept { return trend_; }
  QWidget* chevron() const noexcept { return chevron_; }
  const std::optional<HeroTap>& tap() const noexcept { return options_.tap; }

  bool isPressed() const noexcept { return pressed_; }
  // A press is being held towards a long press.
  bool isTimingLongPress() const noexcept { return longPress_.isActive(); }
  // The scale drawn now.
  double drawnScale() const noexcept { return effect_->scale(); }
  // The named action that toggles hidden amounts: "Hide amounts" or "Show
  // amounts" in the interface language.
  QString hideAmountsActionName() const;
  // The labels of the heading, amount, change and caption, joined.
  QString accessibleSummary() const;
  // What the long press and the named action do.
  void toggleHiddenAmounts();

  static constexpr int kLongPressMilliseconds = 500;
  static constexpr double kLongPressSlop = 10;
  static constexpr double kPressedScale = 0.97;

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setPressed(bool pressed);
  void followHiddenFlag(bool playFeedback);

  Options options_;
  AmountPrivacy* privacy_;
  FeedbackSink* feedback_;
  QWidget* chevron_ = nullptr;
  KitLabel* heading_;
  AmountText* amount_;
  DeltaPill* delta_ = nullptr;
  KitLabel* caption_ = nullptr;
  QWidget* changeRow_ = nullptr;
  Sparkline* trend_ = nullptr;
  ScaleEffect* effect_;
  QVariantAnimation press_;
  QTimer longPress_;
  QPointF pressedAt_;
  bool pressed_ = false;
  bool tracking_ = false;
  bool longPressFired_ = false;
  bool moved_ = false;
  bool hidden_ = false;
};

class EmptyState : public QWidget {
  Q_OBJECT

 public:
  // `symbolName` is kept for callers and not drawn.
  EmptyState(std::string symbolName, const QString& title, const QString& message,
             QWidget* parent = nullptr);

  KitLabel* titleLabel() const noexcept { return title_; }
  KitLabel* messageLabel() const noexcept { return message_; }

  static constexpr int kVerticalPadding = 24;

 private:
  std::string symbolName_;
  KitLabel* title_;
  KitLabel* message_;
};

}  // namespace coffer::kit
