// The sheet in which a custom account type is made, changed, archived or
// deleted: its name, symbol, palette colour and whether its accounts are
// debts and money to budget with. Saving and deleting go through the app
// model to the account types repository, which validates and refuses; the
// sheet turns refusals into sentences shown in the section at its foot, in
// both modes.
#pragma once

#include <QDialog>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/missing_field.h"
#include "core/accounts/account_type.h"
#include "core/support/missing_field.h"
#include "core/support/uuid.h"

class QAbstractButton;
class QLineEdit;

namespace coffer {

class CofferStore;
class ColorIndexPicker;

namespace kit {
class FeedbackSink;
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetStack;
class SymbolPicker;
class TallyfernSwitch;
template <class T>
class FeedbackTrigger;
}  // namespace kit

namespace account_screens {
class ActionRow;
}  // namespace account_screens

// The editing state of one custom type while its sheet is open. A write
// that keeps the value as it was tells nobody.
class AccountTypeDraft : public QObject {
  Q_OBJECT

 public:
  enum class Observed { name, symbolName, colorIndex, isLiability, isBudgetable, isArchived };

  // A new type: a fresh id, no name, "circle.fill", colour 0, every flag
  // off, placed at `sortOrder`.
  explicit AccountTypeDraft(std::int64_t sortOrder, QObject* parent = nullptr);
  // A saved type, every field copied.
  explicit AccountTypeDraft(const AccountTypeDefinition& editing, QObject* parent = nullptr);

  const Uuid& id() const noexcept { return id_; }
  bool isEditing() const noexcept { return isEditing_; }
  std::int64_t sortOrder() const noexcept { return sortOrder_; }
  // As typed; the repository trims it.
  const std::string& name() const noexcept { return name_; }
  const std::string& symbolName() const noexcept { return symbolName_; }
  std::int64_t colorIndex() const noexcept { return colorIndex_; }
  bool isLiability() const noexcept { return isLiability_; }
  // The toggle's value, kept while the type is a debt.
  bool isBudgetable() const noexcept { return isBudgetable_; }
  bool isArchived() const noexcept { return isArchived_; }

  void setName(std::string name);
  void setSymbolName(std::string symbol);
  void setColorIndex(std::int64_t index);
  void setLiability(bool liability);
  void setBudgetable(bool budgetable);
  void setArchived(bool archived);

  // Empty once trimmed of white space and line breaks, as the repository
  // trims it.
  bool isNameBlank() const;
  // The stored form; a debt is never budgetable.
  AccountTypeDefinition definition() const;

 signals:
  void changed(coffer::AccountTypeDraft::Observed field);

 private:
  template <class T>
  void assign(Observed field, T& member, T value) {
    if (member == value) return;
    member = std::move(value);
    emit changed(field);
  }

  Uuid id_;
  bool isEditing_;
  std::int64_t sortOrder_;
  std::string name_;
  std::string symbolName_ = "circle.fill";
  std::int64_t colorIndex_ = 0;
  bool isLiability_ = false;
  bool isBudgetable_ = false;
  bool isArchived_ = false;
};

// What the sheet reports after a write: the saved type (always the custom
// type of the draft's id) or the id of the deleted one.
struct AccountTypeOutcome {
  struct Saved {
    AccountType type;
    friend bool operator==(const Saved&, const Saved&) = default;
  };
  struct Deleted {
    Uuid id;
    friend bool operator==(const Deleted&, const Deleted&) = default;
  };
  std::variant<Saved, Deleted> value;
  friend bool operator==(const AccountTypeOutcome&, const AccountTypeOutcome&) = default;
};

// The sentence of a refusal of the account types repository, in the
// interface language.
std::string accountTypeRefusal(const AccountTypeError& error);

// The confirmation of a delete: its title always shown, "Cancel" and the
// destructive "Delete".
class DeleteTypeConfirmation : public kit::DestructiveConfirmation {
  Q_OBJECT

 public:
  explicit DeleteTypeConfirmation(QWidget* over);
};

class AccountTypeEditorView : public QWidget {
  Q_OBJECT

 public:
  // The view keeps the draft. `onFinished` is told once per successful
  // write, after which the sheet closes; Cancel tells it nothing.
  AccountTypeEditorView(std::unique_ptr<AccountTypeDraft> draft, CofferStore& store,
                        std::function<void(const AccountTypeOutcome&)> onFinished,
                        kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~AccountTypeEditorView() override;

  AccountTypeDraft& draft() const noexcept { return *draft_; }
  const std::optional<std::string>& refusal() const noexcept { return refusal_; }
  const std::optional<MissingField<NameField>>& missing() const noexcept { return missing_; }
  bool isSaving() const noexcept { return saving_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::MissingNote<NameField>* nameNote() const noexcept { return nameNote_; }
  kit::TallyfernSwitch* liabilitySwitch() const noexcept { return liability_; }
  kit::KitLabel* debtExplanation() const noexcept { return debtExplanation_; }
  kit::TallyfernSwitch* budgetableSwitch() const noexcept { return budgetable_; }
  kit::KitLabel* budgetableCaption() const noexcept { return budgetableCaption_; }
  // Edit mode only (null when new).
  kit::TallyfernSwitch* archivedSwitch() const noexcept { return archived_; }
  ColorIndexPicker* colorPicker() const noexcept { return colors_; }
  kit::SymbolPicker* symbolPicker() const noexcept { return symbol_; }
  // The section at the foot: "Delete type" while editing, and the refusal
  // in both modes.
  kit::FormSection* refusalSection() const noexcept { return refusalSection_; }
  account_screens::ActionRow* deleteButton() const noexcept { return delete_; }
  kit::KitLabel* refusalText() const noexcept { return refusalText_; }
  DeleteTypeConfirmation* deleteConfirmation() const { return confirmation_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  // "Save": raises the name note for a blank name, else saves; the future
  // ends once the answer is shown.
  QFuture<void> save();
  // "Delete type": clears the refusal and asks first.
  void askToDelete();
  // The confirmation's "Delete".
  QFuture<void> deleteType();

 private:
  void build(kit::FeedbackSink* feedback);
  void follow(AccountTypeDraft::Observed field);
  void setMissing(std::optional<MissingField<NameField>> missing);
  void setRefusal(std::optional<std::string> refusal);
  void setBusy(bool busy);
  // A refusal becomes its sentence; any other failure goes to the store's
  // write-failure alert.
  void showFailure(const std::exception_ptr& failure);
  void finish(const AccountTypeOutcome& outcome);

  std::unique_ptr<AccountTypeDraft> draft_;
  CofferStore& store_;
  std::function<void(const AccountTypeOutcome&)> onFinished_;
  std::optional<std::string> refusal_;
  std::optional<MissingField<NameField>> missing_;
  bool saving_ = false;
  bool deleting_ = false;
  std::unique_ptr<kit::GoesToMissing<NameField>> goesToMissing_;
  std::unique_ptr<kit::FeedbackTrigger<std::optional<std::string>>> refusalFeedback_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QWidget* icon_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::MissingNote<NameField>* nameNote_ = nullptr;
  kit::TallyfernSwitch* liability_ = nullptr;
  kit::KitLabel* debtExplanation_ = nullptr;
  kit::TallyfernSwitch* budgetable_ = nullptr;
  kit::KitLabel* budgetableCaption_ = nullptr;
  kit::TallyfernSwitch* archived_ = nullptr;
  ColorIndexPicker* colors_ = nullptr;
  kit::SymbolPicker* symbol_ = nullptr;
  kit::FormSection* refusalSection_ = nullptr;
  account_screens::ActionRow* delete_ = nullptr;
  kit::KitLabel* refusalText_ = nullptr;
  QPointer<DeleteTypeConfirmation> confirmation_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
