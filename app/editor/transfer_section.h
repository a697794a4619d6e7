// The editor's "To" section of a transfer: the account that receives the
// money, offered from the active accounts other than the source, the
// recently used first. Two accounts of different currencies cannot take one
// amount, so while they differ the section says so as a refusal, and the
// draft's validation refuses the save.
#pragma once

#include <QWidget>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "core/accounts/account.h"

namespace coffer {

class AccountPicker;
class CofferStore;

namespace kit {
class MissingNoteLabel;
}

class TransferSection : public QWidget {
  Q_OBJECT

 public:
  // The draft and the store outlive the section.
  TransferSection(TransactionDraft& draft, CofferStore& store, std::vector<Uuid> recentAccounts,
                  QWidget* parent = nullptr);

  void setRecentAccounts(std::vector<Uuid> recentAccounts);

  AccountPicker* destinationPicker() const noexcept { return picker_; }
  // Shown while the two accounts' currencies differ.
  kit::MissingNoteLabel* currencyNote() const noexcept { return note_; }

  // The destination's choices: the active accounts without the source.
  static std::vector<Account> destinationChoices(const CofferStore& store,
                                                 const TransactionDraft& draft);
  // Both accounts active and of different currencies.
  static bool transferCurrenciesDiffer(const CofferStore& store, const TransactionDraft& draft);

 private:
  void showChoices();
  void showNote();

  TransactionDraft& draft_;
  CofferStore& store_;
  AccountPicker* picker_ = nullptr;
  kit::MissingNoteLabel* note_ = nullptr;
  QWidget* noteRow_ = nullptr;
};

}  // namespace coffer
