// The editor's "Account" section (its "From" for a transfer): the account
// that pays an expense, receives an income or sends a transfer, offered
// from the active accounts and the archived ones the draft still uses, the
// recently used first; the "Paid from several accounts" switch for an
// expense or income; and, while the parts pick their own accounts, what
// each paying account pays in all. Writes the draft and follows it and the
// app model's accounts.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/kit/density_motion.h"

class QVBoxLayout;

namespace coffer {

class AccountPicker;
class CofferStore;

namespace kit {
class AmountText;
class KitLabel;
class TallyfernSwitch;
}  // namespace kit

class AccountSection : public QWidget {
  Q_OBJECT

 public:
  // The draft and the store outlive the section.
  AccountSection(TransactionDraft& draft, CofferStore& store, std::vector<Uuid> recentAccounts,
                 kit::Density density = kit::kDefaultDensity, kit::Motion::Resolver motion = {},
                 QWidget* parent = nullptr);

  void setRecentAccounts(std::vector<Uuid> recentAccounts);

  // Shown while the draft uses one account.
  AccountPicker* accountPicker() const noexcept { return picker_; }
  // Shown for an expense or an income.
  kit::TallyfernSwitch* severalAccountsSwitch() const noexcept { return several_; }
  QWidget* severalAccountsRow() const noexcept { return severalRow_; }

  // One row per paying account while the parts pick their accounts.
  struct ShareRow {
    kit::KitLabel* name;
    kit::AmountText* amount;
  };
  const std::vector<ShareRow>& shareRows() const noexcept { return shareRows_; }
  // The account's name, or "Unknown" when the store has none of that id.
  static QString shareName(const CofferStore& store, const Uuid& accountID);

  // The animation the last flip of the switch ran in; none before one.
  const std::optional<kit::Motion::Animation>& lastAnimation() const noexcept {
    return lastAnimation_;
  }

 private:
  void follow(TransactionDraft::Observed field);
  void showChoices();
  void showShares();
  void showVisibility();

  TransactionDraft& draft_;
  CofferStore& store_;
  kit::Density density_;
  kit::Motion::Resolver motion_;
  AccountPicker* picker_ = nullptr;
  QWidget* pickerRow_ = nullptr;
  kit::TallyfernSwitch* several_ = nullptr;
  QWidget* severalRow_ = nullptr;
  QVBoxLayout* sharesColumn_ = nullptr;
  QWidget* shares_ = nullptr;
  std::vector<ShareRow> shareRows_;
  std::vector<DraftAccountShare> shown_;
  std::vector<QString> shownNames_;
  std::optional<kit::Motion::Animation> lastAnimation_;
};

}  // namespace coffer
