// The overview's piece of the largest accounts: a clear card titled
// "Accounts" with "<shown> of <open accounts>" beside it, the three open
// accounts with the largest balances (those in the base currency first,
// then by magnitude, ties in the app model's order), each a row with its
// type's symbol, its name and its balance that opens its transactions, and
// a link to the accounts place ("Open Accounts", or "See the <n> in
// Accounts" from four accounts on).
//
// Drawn from the app model's balances and net worth (whose currency is the
// base currency) and drawn again after every change of them. Placed by the
// piece routing for a piece of kind accounts.
#pragma once

#include <QWidget>
#include <cstddef>
#include <vector>

#include "app/overview/piece_card.h"
#include "app/support/coalesced_call.h"
#include "core/accounts/account.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class Navigator;
class PieceLink;

namespace kit {
class KitLabel;
}

class AccountsPiece : public PieceCard {
  Q_OBJECT

 public:
  static constexpr std::size_t kShown = 3;
  static constexpr int kSymbolFrame = 28;
  static constexpr double kSymbolRadius = 9;
  static constexpr double kSymbolOpacity = 0.08;

  // The balances of accounts that are not archived: those in `base` first,
  // then the larger magnitude first; equal keys keep the order given.
  static std::vector<AccountBalance> ordered(const std::vector<AccountBalance>& balances,
                                             const CurrencyCode& base);

  // `store` and `navigator` outlive the piece.
  AccountsPiece(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);

  const std::vector<AccountBalance>& shownBalances() const noexcept { return shown_; }
  std::size_t activeCount() const noexcept { return active_; }
  const std::vector<PieceRow*>& rows() const noexcept { return rows_; }
  kit::KitLabel* countLabel() const noexcept { return count_; }
  PieceLink* accountsLink() const noexcept { return link_; }

  // Opens the transactions of one account, over all dates.
  void showAccount(const Uuid& accountID);
  void openAccounts();
  // Draws again from the app model.
  void refresh();

 protected:
  bool event(QEvent* event) override;

 private:
  CofferStore& store_;
  Navigator& navigator_;
  std::vector<AccountBalance> shown_;
  std::size_t active_ = 0;
  QVBoxLayout* rowStack_;
  std::vector<PieceRow*> rows_;
  kit::KitLabel* count_;
  PieceLink* link_ = nullptr;
  CoalescedCall refreshCall_{this, [this] { refresh(); }};
};

}  // namespace coffer
