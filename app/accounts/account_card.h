// One account as the accounts place shows it. AccountCard, the row of the
// list: its type's icon, name and type (with "Archived"), its balance, the
// confirmed balance when it differs and, for a credit card with a limit,
// how much of it is used, what is available and when the payment is due.
// AccountTile, the cell of the grid: the type's symbol, how lately it was
// reconciled, its name, its balance and, for a card with a limit, a bar of
// the limit used with the limit and the due date. Both only display.
#pragma once

#include <QWidget>
#include <optional>

#include "app/model/account_type_appearance.h"
#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"

namespace coffer {

class CofferStore;

namespace kit {
class AmountText;
class KitLabel;
class ProgressBar;
}  // namespace kit

class AccountCard : public QWidget {
  Q_OBJECT

 public:
  // `hidesAmounts` is the window's amount privacy.
  AccountCard(AccountBalance balance, CalendarDate today, AccountTypeAppearance type, bool framed,
              bool hidesAmounts, QWidget* parent = nullptr);

  const AccountBalance& balance() const noexcept { return balance_; }
  kit::KitLabel* nameLabel() const noexcept { return name_; }
  kit::KitLabel* subtitleLabel() const noexcept { return subtitle_; }
  kit::AmountText* amount() const noexcept { return amount_; }
  // Null where the card has no such line.
  kit::KitLabel* confirmedLabel() const noexcept { return confirmed_; }
  kit::ProgressBar* creditBar() const noexcept { return bar_; }
  kit::KitLabel* usageLabel() const noexcept { return usage_; }
  kit::KitLabel* availableLabel() const noexcept { return available_; }
  kit::KitLabel* dueLabel() const noexcept { return due_; }

 private:
  AccountBalance balance_;
  kit::KitLabel* name_;
  kit::KitLabel* subtitle_;
  kit::AmountText* amount_;
  kit::KitLabel* confirmed_ = nullptr;
  kit::ProgressBar* bar_ = nullptr;
  kit::KitLabel* usage_ = nullptr;
  kit::KitLabel* available_ = nullptr;
  kit::KitLabel* due_ = nullptr;
};

class AccountTile : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumHeight = 132;

  AccountTile(AccountBalance balance, const CofferStore& store,
              std::optional<CalendarDate> reconciledOn, bool hidesAmounts,
              QWidget* parent = nullptr);

  const AccountBalance& balance() const noexcept { return balance_; }
  kit::KitLabel* nameLabel() const noexcept { return name_; }
  kit::AmountText* amount() const noexcept { return amount_; }
  // Null where the tile has none.
  kit::KitLabel* badge() const noexcept { return badge_; }
  kit::ProgressBar* creditBar() const noexcept { return bar_; }
  kit::KitLabel* creditLine() const noexcept { return credit_; }

 private:
  AccountBalance balance_;
  kit::KitLabel* name_;
  kit::AmountText* amount_;
  kit::KitLabel* badge_ = nullptr;
  kit::ProgressBar* bar_ = nullptr;
  kit::KitLabel* credit_ = nullptr;
};

}  // namespace coffer
