// The sheet that names one payee, gives it a default expense category,
// teaches it the names printed on receipts and statements, and deletes it.
// The payee's id is the opener's: one the app model does not know makes a
// new payee, with a shorter form (no printed names, no deletion). Save
// checks the name (blank, or another payee's name ignoring case and
// diacritics), writes with the button disabled while the write runs, hands
// the payee to `onSaved` and closes. A payee opened as stored and deleted
// elsewhere meanwhile is not written again.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/feedback.h"
#include "app/kit/missing_field.h"
#include "core/categories/payee.h"
#include "core/categories/payee_names.h"
#include "core/support/missing_field.h"

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace coffer {

class CofferStore;
class CategoryMenu;
class DeletePayeeSheet;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

namespace account_screens {
class ActionRow;
}

class PayeeEditor : public QWidget {
  Q_OBJECT

 public:
  using OnSaved = std::function<void(const Payee&)>;

  PayeeEditor(CofferStore& store, Payee payee, OnSaved onSaved,
              kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);

  const Payee& payee() const noexcept { return payee_; }
  // Not among the store's payees, and not opened as a stored one.
  bool isNew() const;
  // Opened as a stored payee that the store no longer has.
  bool isGone() const;
  // The name trimmed of white space and line breaks.
  std::string trimmedName() const;
  std::optional<Payee> clashingPayee() const;
  // The first problem of the name, in the interface language.
  std::optional<std::string> problem() const;
  const std::optional<MissingField<NameField>>& missing() const noexcept { return missing_; }
  const std::optional<Uuid>& defaultCategoryID() const noexcept { return defaultCategoryID_; }
  std::vector<PayeeAlias> printedNames() const;
  bool isSaving() const noexcept { return saving_; }

  // "Save": a problem is refused under the name; otherwise the write runs.
  QFuture<void> save();
  // "Add": the typed text goes to the store; the field is cleared at once.
  QFuture<void> addPrintedName();
  QFuture<void> forget(const PayeeAlias& alias);
  // "Delete payee": the delete sheet over this one.
  DeletePayeeSheet* askToDelete();
  DeletePayeeSheet* deleteSheet() const;

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::MissingNote<NameField>* nameNote() const noexcept { return nameNote_; }
  kit::KitLabel* clashNote() const noexcept { return clashNote_; }
  kit::KitLabel* goneNote() const noexcept { return goneNote_; }
  CategoryMenu* categoryMenu() const noexcept { return categoryMenu_; }
  kit::FormSection* printedSection() const noexcept { return printed_; }
  // The rows of the printed names (their "Forget this name" buttons).
  const std::vector<QAbstractButton*>& forgetButtons() const noexcept { return forgetButtons_; }
  QLineEdit* printedField() const noexcept { return printedField_; }
  kit::PillButton* addButton() const noexcept { return add_; }
  kit::FormSection* deleteSection() const noexcept { return deleteSection_; }
  account_screens::ActionRow* deleteButton() const noexcept { return delete_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  static constexpr int kMinimumWidth = 400;
  static constexpr int kMinimumHeight = 260;

 private:
  void build(kit::FeedbackSink* feedback);
  void refresh();
  void rebuildPrintedNames();
  void setMissing(std::optional<MissingField<NameField>> missing);

  CofferStore& store_;
  Payee payee_;
  OnSaved onSaved_;
  bool openedStored_ = false;
  std::optional<Uuid> defaultCategoryID_;
  std::optional<MissingField<NameField>> missing_;
  bool saving_ = false;
  bool closing_ = false;
  PayeeNames names_;
  std::unique_ptr<kit::GoesToMissing<NameField>> goesToMissing_;
  QPointer<DeletePayeeSheet> deleteSheet_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::MissingNote<NameField>* nameNote_ = nullptr;
  kit::KitLabel* clashNote_ = nullptr;
  kit::KitLabel* goneNote_ = nullptr;
  CategoryMenu* categoryMenu_ = nullptr;
  kit::FormSection* printed_ = nullptr;
  QWidget* printedRows_ = nullptr;
  std::vector<QAbstractButton*> forgetButtons_;
  QLineEdit* printedField_ = nullptr;
  kit::PillButton* add_ = nullptr;
  kit::FormSection* deleteSection_ = nullptr;
  account_screens::ActionRow* delete_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

// Presents the editor over `presenter` in the shared sheet chrome and gives
// back its host, which deletes itself once closed.
kit::SheetHost* presentPayeeEditor(QWidget* presenter, CofferStore& store, Payee payee,
                                   PayeeEditor::OnSaved onSaved);

}  // namespace coffer
