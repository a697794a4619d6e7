// The sheet that deletes one account for good. It first shows what would go
// with it, as the database counts it, and offers two ways to keep the
// history: archiving the account instead, or moving all its transactions to
// another account in the same currency first. When deleting would remove
// anything, the account's name has to be typed before "Delete account"
// acts. An outcome is handed back only once its write is confirmed.
#pragma once

#include <QFuture>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/support/keyed_task.h"
#include "core/accounts/account.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"

class QLineEdit;

namespace coffer {

class CofferStore;

namespace kit {
class BusyIndicator;
class FeedbackSink;
class Form;
class FormSection;
class KitLabel;
class MenuPicker;
class SheetStack;
class PillButton;
template <class T>
class FeedbackTrigger;
}  // namespace kit

namespace account_screens {
class ActionRow;
}  // namespace account_screens

// The rules of the sheet, apart from its widgets.
struct AccountDeletionRules {
  // Loaded and at least one count of what would go is above zero (the
  // reconciled count is a subset and is not looked at).
  static bool removesAnything(const std::optional<AccountDeletionImpact>& impact);
  // The typed text, trimmed of white space and line breaks, against the
  // name as stored: letter case is forgiven (secondary strength of the
  // system locale's collation), accents and everything else are not.
  static bool confirmsName(std::string_view typed, std::string_view name);
  // Nothing before the counts are shown or once the account is gone; no
  // typing when nothing else would go; otherwise the confirmed name.
  static bool canDelete(const std::optional<AccountDeletionImpact>& impact, bool isGone,
                        std::string_view typedName, std::string_view name);
  // The accounts (not archived, in the store's order) other than `account`
  // whose currency code is the same text.
  static std::vector<Account> moveTargets(const std::vector<Account>& accounts,
                                          const Account& account);
};

class DeleteAccountView : public QWidget {
  Q_OBJECT

 public:
  enum class Outcome { archived, deleted };

  // `onFinished` is told once per confirmed archive or deletion, after
  // which the sheet closes.
  DeleteAccountView(CofferStore& store, Account account, std::function<void(Outcome)> onFinished,
                    kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~DeleteAccountView() override;

  const Account& account() const noexcept { return account_; }
  const std::optional<AccountDeletionImpact>& impact() const noexcept { return impact_; }
  const std::optional<Uuid>& destination() const noexcept { return destination_; }
  void setDestination(std::optional<Uuid> destination);
  const std::optional<AccountMoveSummary>& moved() const noexcept { return moved_; }
  const std::optional<std::string>& refusal() const noexcept { return refusal_; }
  bool isWorking() const noexcept { return isWorking_; }
  bool isGone() const noexcept { return isGone_; }
  bool removesAnything() const { return AccountDeletionRules::removesAnything(impact_); }
  bool canDelete() const;
  std::vector<Account> moveTargets() const;
  // The label of a "Move to" option: the target's name, or "Choose an
  // account" for none and for an id that is not a target.
  QString targetName(const std::optional<Uuid>& id) const;

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::KitLabel* nameLabel() const noexcept { return name_; }
  kit::KitLabel* typeLabel() const noexcept { return typeName_; }
  kit::BusyIndicator* loadingIndicator() const noexcept { return loading_; }
  kit::KitLabel* nothingLinkedText() const noexcept { return nothingLinked_; }
  // The count rows of what would go, in order, and the notes under them.
  const std::vector<QWidget*>& impactRows() const noexcept { return impactRows_; }
  kit::KitLabel* trimNote() const noexcept { return trimNote_; }
  kit::KitLabel* reconciledNote() const noexcept { return reconciledNote_; }
  kit::KitLabel* archivedText() const noexcept { return archivedText_; }
  kit::KitLabel* archiveText() const noexcept { return archiveText_; }
  account_screens::ActionRow* archiveButton() const noexcept { return archive_; }
  kit::KitLabel* noTargetsText() const noexcept { return noTargets_; }
  kit::MenuPicker* moveToMenu() const noexcept { return moveTo_; }
  account_screens::ActionRow* moveButton() const noexcept { return move_; }
  const std::vector<kit::KitLabel*>& moveNotes() const noexcept { return moveNotes_; }
  // The summary rows of a move done here, in order.
  const std::vector<QWidget*>& movedRows() const noexcept { return movedRows_; }
  QLineEdit* nameField() const noexcept { return typedName_; }
  kit::KitLabel* confirmText() const noexcept { return confirmText_; }
  account_screens::ActionRow* deleteButton() const noexcept { return delete_; }
  kit::KitLabel* refusalText() const noexcept { return refusalText_; }

  // The label and shown count of a row of impactRows() or movedRows().
  static QString rowLabel(const QWidget* row);
  static QString rowCount(const QWidget* row);

  // "Archive instead": saves an archived copy of the account.
  QFuture<void> archive();
  // "Move the transactions": moves them to the destination.
  QFuture<void> moveTransactions();
  // "Delete account".
  QFuture<void> deleteAccount();
  // The impact read of the newest revision; done before the sheet is shown.
  QFuture<void> impactLoad() const { return impactLoad_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void load(RunTicket ticket);
  void refresh();
  void setRefusal(std::optional<std::string> refusal);
  void setWorking(bool working);
  void finish(Outcome outcome);

  CofferStore& store_;
  Account account_;
  std::function<void(Outcome)> onFinished_;
  std::optional<AccountDeletionImpact> impact_;
  std::optional<Uuid> destination_;
  std::optional<AccountMoveSummary> moved_;
  std::optional<std::string> refusal_;
  bool isWorking_ = false;
  bool isGone_ = false;
  bool loadStarted_ = false;
  QFuture<void> impactLoad_;
  KeyedTask<std::int64_t> loads_;
  std::unique_ptr<kit::FeedbackTrigger<std::optional<std::string>>> refusalFeedback_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::KitLabel* name_ = nullptr;
  kit::KitLabel* typeName_ = nullptr;
  kit::BusyIndicator* loading_ = nullptr;
  bool loadFailed_ = false;
  QWidget* loadingRow_ = nullptr;
  kit::KitLabel* nothingLinked_ = nullptr;
  std::vector<QWidget*> impactRows_;
  kit::KitLabel* trimNote_ = nullptr;
  kit::KitLabel* reconciledNote_ = nullptr;
  kit::KitLabel* archivedText_ = nullptr;
  kit::KitLabel* archiveText_ = nullptr;
  account_screens::ActionRow* archive_ = nullptr;
  kit::KitLabel* noTargets_ = nullptr;
  kit::MenuPicker* moveTo_ = nullptr;
  account_screens::ActionRow* move_ = nullptr;
  std::vector<kit::KitLabel*> moveNotes_;
  std::vector<QWidget*> movedRows_;
  QLineEdit* typedName_ = nullptr;
  kit::KitLabel* confirmText_ = nullptr;
  account_screens::ActionRow* delete_ = nullptr;
  kit::KitLabel* refusalText_ = nullptr;
};

}  // namespace coffer
