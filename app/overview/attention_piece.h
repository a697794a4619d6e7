// The overview's piece of what wants attention: a clear card titled "For
// your attention" with the number of things in all beside it (every alert
// of the app model, and an account whose reconciliation is overdue), a
// tile for each of the first two alerts, worded by AlertPhrasing, and,
// while there are fewer than two alerts, a tile for the overdue account.
// An alert tile opens what the alert is about and its menu dismisses the
// alert for good; the account tile opens the accounts place.
//
// Drawn from the app model's alerts and accounts (again after each change
// of them) and from the stale reconciliation of the panel's figures.
// Placed by the piece routing for a piece of kind attention.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/popup_menu.h"
#include "app/kit/row_button.h"
#include "app/overview/piece_card.h"
#include "app/support/coalesced_call.h"
#include "core/accounts/account.h"
#include "core/budget/ledger_alert.h"
#include "core/reports/month_figures.h"

namespace coffer {

class CofferStore;
class Navigator;

namespace kit {
class KitLabel;
}

// One tile: its title over its detail on a faint rounded rectangle; the
// whole tile is one button that calls `open`. With `dismiss`, its context
// menu (also the menu key) offers "Dismiss".
class AttentionTile : public kit::RowButton {
  Q_OBJECT

 public:
  static constexpr int kInset = 12;
  static constexpr double kCornerRadius = 16;
  static constexpr double kFillOpacity = 0.06;

  AttentionTile(const QString& title, const QString& detail, std::function<void()> open,
                std::function<void()> dismiss = {}, QWidget* parent = nullptr);

  kit::KitLabel* titleLabel() const noexcept { return title_; }
  kit::KitLabel* detailLabel() const noexcept { return detail_; }
  bool canDismiss() const noexcept { return static_cast<bool>(dismiss_); }
  // The entries of the tile's menu: none without a dismissal.
  std::vector<kit::MenuEntry> menuEntries() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  kit::KitLabel* title_;
  kit::KitLabel* detail_;
  std::function<void()> dismiss_;
};

class AttentionPiece : public PieceCard {
  Q_OBJECT

 public:
  static constexpr std::size_t kAlertTiles = 2;

  // `store` and `navigator` outlive the piece.
  AttentionPiece(CofferStore& store, Navigator& navigator,
                 std::optional<OverviewDetails::StaleReconciliation> stale,
                 QWidget* parent = nullptr);

  void setStale(std::optional<OverviewDetails::StaleReconciliation> stale);

  // The app model's account the stale reconciliation names; none without one.
  std::optional<Account> staleAccount() const;
  // Every alert, and one for a stale account.
  std::size_t count() const;

  kit::KitLabel* countLabel() const noexcept { return count_; }
  // The alert tiles first, then the account's.
  const std::vector<AttentionTile*>& tiles() const noexcept { return tiles_; }

  // Opens what the alert is about.
  void openAlert(const LedgerAlert& alert);
  // Stores the alert's dismissal; the app model reloads without it.
  void dismissAlert(const LedgerAlert& alert);
  void openAccounts();

  // Draws again from the app model.
  void refresh();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CofferStore& store_;
  Navigator& navigator_;
  std::optional<OverviewDetails::StaleReconciliation> stale_;
  QWidget* holder_;
  QWidget* content_ = nullptr;
  std::vector<AttentionTile*> tiles_;
  kit::KitLabel* count_;
  bool builtHidden_ = false;
  CoalescedCall refreshCall_{this, [this] { refresh(); }};
};

}  // namespace coffer
