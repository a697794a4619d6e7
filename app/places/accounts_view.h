// The accounts place: a head with the title, a summary line and the
// actions (move money, reconcile, import, new account); the notice of
// currencies without a rate; the net-worth and split cards; chips that
// filter the accounts by kind; the accounts as a grid of tiles or, past
// eight, a list of cards, each with the account menu; and the shared
// expenses. Its one load, on every revision, reads the archived accounts and
// the latest statement date of every account.
#pragma once

#include <QFuture>
#include <QWidget>
#include <unordered_map>
#include <vector>

#include "app/accounts/accounts_page_figures.h"
#include "app/kit/glass.h"
#include "app/support/keyed_task.h"
#include "core/accounts/account.h"

class QGridLayout;
class QMenu;
class QVBoxLayout;
class QHBoxLayout;

namespace coffer {

class CofferStore;
class Navigator;
class PeopleNetRow;
class PlacePages;

namespace kit {
class EmptyState;
class KitLabel;
class PillButton;
class UnconvertibleNotice;
}  // namespace kit

// Registers the page for the accounts place.
void addAccountsPlace(PlacePages& pages);

// The account menu's five actions, in their order, added to `menu`.
void fillAccountMenu(QMenu& menu, const Account& account, CofferStore& store, Navigator& navigator);

// The net worth with its change over the last 3 or 12 months and a bar per
// month.
class NetWorthCard : public kit::GlassCard {
  Q_OBJECT

 public:
  NetWorthCard(CofferStore& store, QWidget* parent = nullptr);

  int months() const noexcept { return months_; }
  void setMonths(int months);
  // Empty without a change line.
  QString changeLine() const;
  const std::vector<double>& barFractions() const noexcept { return fractions_; }
  QStringList monthLabels() const { return labels_; }
  kit::PillButton* threeMonthsButton() const noexcept { return three_; }
  kit::PillButton* twelveMonthsButton() const noexcept { return twelve_; }
  void refresh();

 private:
  CofferStore& store_;
  int months_ = 12;
  std::vector<double> fractions_;
  QStringList labels_;
  kit::KitLabel* change_;
  QWidget* amount_;
  QWidget* bars_;
  kit::PillButton* three_;
  kit::PillButton* twelve_;
};

// How the money in the base currency splits across account types, what is
// owned and owed, and what is held in other currencies.
class SplitCard : public kit::GlassCard {
  Q_OBJECT

 public:
  explicit SplitCard(CofferStore& store, QWidget* parent = nullptr);

  const AccountSplitFigures& figures() const noexcept { return figures_; }
  // The first two shares' chips.
  const std::vector<kit::KitLabel*>& chips() const noexcept { return chips_; }
  // Null without balances in other currencies.
  kit::KitLabel* otherCurrencies() const noexcept { return others_; }
  void refresh();

 protected:
  bool event(QEvent* event) override;

 private:
  CofferStore& store_;
  AccountSplitFigures figures_;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
  std::vector<kit::KitLabel*> chips_;
  kit::KitLabel* others_ = nullptr;
};

class AccountsView : public QWidget {
  Q_OBJECT

 public:
  AccountsView(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);
  ~AccountsView() override;

  const AccountKindFilter& kind() const noexcept { return kind_; }
  void setKind(const AccountKindFilter& kind);
  const std::vector<AccountBalance>& archived() const noexcept { return archived_; }
  const std::unordered_map<Uuid, CalendarDate>& reconciled() const noexcept { return reconciled_; }
  // The latest load, finished once its answers are in.
  QFuture<void> loading() const { return loading_; }

  std::vector<AccountBalance> activeBalances() const;
  std::vector<AccountBalance> shown() const;
  const std::vector<KindChip>& chips() const noexcept { return chips_; }
  const std::vector<kit::PillButton*>& chipButtons() const noexcept { return chipButtons_; }
  bool isList() const noexcept { return list_; }
  // The tiles or the cards, in order.
  const std::vector<QWidget*>& accountWidgets() const noexcept { return accountWidgets_; }
  void showTransactions(const Account& account);
  QMenu* menuFor(const Account& account);

  kit::KitLabel* summaryLabel() const noexcept { return summary_; }
  kit::KitLabel* listNote() const noexcept { return note_; }
  kit::EmptyState* emptyState() const noexcept { return empty_; }
  QWidget* content() const noexcept { return full_; }
  kit::PillButton* moveMoneyButton() const noexcept { return moveMoney_; }
  kit::PillButton* reconcileButton() const noexcept { return reconcile_; }
  kit::PillButton* importButton() const noexcept { return import_; }
  kit::PillButton* newAccountButton() const noexcept { return newAccount_; }
  QMenu* reconcileMenu();
  QMenu* importMenu();
  NetWorthCard* netWorthCard() const noexcept { return netWorth_; }
  SplitCard* splitCard() const noexcept { return split_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void load(RunTicket ticket);
  void refresh();
  void rebuildAccounts();
  void placeTiles();

  CofferStore& store_;
  Navigator& navigator_;
  AccountKindFilter kind_;
  std::vector<AccountBalance> archived_;
  std::unordered_map<Uuid, CalendarDate> reconciled_;
  std::vector<KindChip> chips_;
  QFuture<void> loading_;
  KeyedTask<std::int64_t> task_;

  kit::KitLabel* summary_;
  kit::PillButton* moveMoney_;
  kit::PillButton* reconcile_;
  kit::PillButton* import_;
  kit::PillButton* newAccount_;
  QMenu* reconcileMenu_ = nullptr;
  QMenu* importMenu_ = nullptr;
  QMenu* accountMenu_ = nullptr;
  kit::UnconvertibleNotice* unconvertible_;
  kit::EmptyState* empty_;
  QWidget* full_;
  NetWorthCard* netWorth_;
  SplitCard* split_;
  QHBoxLayout* chipRow_;
  std::vector<kit::PillButton*> chipButtons_;
  kit::KitLabel* note_;
  QWidget* accounts_;
  // The grid or the list, made again on every change.
  QWidget* body_ = nullptr;
  QGridLayout* grid_ = nullptr;
  bool list_ = false;
  std::vector<QWidget*> accountWidgets_;
  PeopleNetRow* people_;
};

}  // namespace coffer
