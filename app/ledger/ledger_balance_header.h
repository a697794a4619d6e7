// The one figure over the ledger list: the running balance of the one
// account listed (at the end of the first listed day when the list runs
// oldest first), or the sum of the listed movements when a filter narrows
// it, with a button that shows every account when the screen offers one.
// The host works the figure out of the screen's inputs and shows the
// header, or takes no room at all when there is no figure to show.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/density_motion.h"
#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

class QAbstractButton;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QVariantAnimation;

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

class LedgerBalanceHeader : public QWidget {
  Q_OBJECT

 public:
  // `showAll` may be empty: no button then.
  LedgerBalanceHeader(LedgerBalanceHeadline headline, CalendarDate today,
                      std::function<void()> showAll, kit::Density density = kit::kDefaultDensity,
                      QWidget* parent = nullptr);
  ~LedgerBalanceHeader() override;

  // A changed title cross-fades and a changed amount rolls.
  void setHeadline(LedgerBalanceHeadline headline, CalendarDate today,
                   std::function<void()> showAll);
  void setDensity(kit::Density density);

  const LedgerBalanceHeadline& headline() const noexcept { return headline_; }
  kit::KitLabel* titleLabel() const noexcept { return title_; }
  kit::AmountText* amountText() const noexcept { return amount_; }
  // Null while hidden (a balance has no caption).
  kit::KitLabel* captionLabel() const;
  // Null without `showAll`.
  QAbstractButton* showAllButton() const;
  // The column read out as one element.
  QWidget* column() const noexcept { return column_; }

  // "Balance", "Balance on " and the day, or "Filtered", in the interface
  // language.
  static std::string title(const LedgerBalanceHeadline& headline, const CalendarDate& today);
  // The day and the month's full name in the interface locale's order, with
  // the year when it is not `currentYear`; the ISO text for a day that does
  // not exist.
  static std::string dayLabel(const CalendarDate& day, std::int64_t currentYear);
  // "N transactions" for a filtered figure; none for a balance.
  static std::optional<std::string> caption(const LedgerBalanceHeadline& headline);

  // Side padding: 20 comfortable, 24 compact.
  static int sidePadding(kit::Density density) noexcept;
  static constexpr int kVerticalPadding = 8;
  static constexpr int kSpacing = 16;
  static constexpr int kLineSpacing = 4;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void showTexts(bool animated);

  LedgerBalanceHeadline headline_;
  CalendarDate today_;
  std::function<void()> showAll_;
  kit::Density density_;
  QHBoxLayout* layout_;
  QWidget* column_;
  kit::KitLabel* title_;
  kit::AmountText* amount_;
  kit::KitLabel* caption_;
  QAbstractButton* button_;
  QGraphicsOpacityEffect* fade_ = nullptr;
  QVariantAnimation* fadeIn_;
};

class LedgerBalanceHeaderHost : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    // The account whose running balance is meant.
    Uuid account;
    // True: the figure is the account's running balance; false: the sum of
    // `movements`.
    bool runs = false;
    std::optional<AccountBalanceHistory> history;
    // What each listed row moves; summed when `runs` is false.
    std::vector<Money> movements;
    // The date of the first listed row.
    std::optional<CalendarDate> firstDay;
    // True newest first, false oldest first, none when not in date order.
    std::optional<bool> newestFirst;
    CalendarDate today;
    // May be empty: no button.
    std::function<void()> showAll;
  };

  explicit LedgerBalanceHeaderHost(Inputs inputs, kit::Density density = kit::kDefaultDensity,
                                   QWidget* parent = nullptr);

  void setInputs(Inputs inputs);
  void setDensity(kit::Density density);
  const Inputs& inputs() const noexcept { return inputs_; }
  // The header shown now; null while there is no figure.
  LedgerBalanceHeader* header() const;

  // The day the balance is taken at: the first listed day when the list
  // runs oldest first, else none (the current balance).
  static std::optional<CalendarDate> headlineDay(const Inputs& inputs);
  // None for a missing or foreign history, for no history and no movements,
  // for movements in another currency and for a sum out of range.
  static std::optional<LedgerBalanceHeadline> headline(const Inputs& inputs);

 private:
  void follow();

  Inputs inputs_;
  kit::Density density_;
  LedgerBalanceHeader* header_ = nullptr;
};

}  // namespace coffer
