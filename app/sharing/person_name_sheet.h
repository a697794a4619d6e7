// The small sheet that adds a person of shared expenses or gives one a new
// name. Saving goes through the app model, which trims the name, refuses an
// empty one or one somebody on the list already has, and brings back a
// person taken off the list when the new name is theirs. The sheet closes
// only when the save went through; a refusal leaves the name as typed.
#pragma once

#include <QFuture>
#include <QWidget>
#include <optional>

#include "core/accounts/account.h"

class QLineEdit;

namespace coffer {

class CofferStore;

namespace kit {
class Form;
class PillButton;
class SheetStack;
}  // namespace kit

class PersonNameSheet : public QWidget {
  Q_OBJECT

 public:
  // No person: adds one, starting from an empty name. A person (the account
  // of their first balance): renames all their accounts, starting from its
  // name.
  PersonNameSheet(CofferStore& store, std::optional<Account> person, QWidget* parent = nullptr);

  const std::optional<Account>& person() const noexcept { return person_; }
  bool isSaving() const noexcept { return saving_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  // Adds or renames through the app model; the future ends once the sheet
  // has closed or stayed. Nothing while the name is blank or a save runs.
  QFuture<void> save();

 private:
  bool canSave() const;
  void refreshSave();

  CofferStore& store_;
  std::optional<Account> person_;
  bool saving_ = false;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
