// The sheet in which a sharing group is made, renamed, given its people or
// deleted. It is made with the group (a new one carries its fresh id from
// the start, so a save pressed again after a failure writes the same group)
// and writes only through the app model, whose refusals and failures show
// in the sheet's write-failure alert while the sheet stays open with what
// was typed. Archived people have no switch and stay in the group.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/sharing/sharing_group_editing.h"

class QLineEdit;

namespace coffer {

class CofferStore;

namespace kit {
class Form;
class FormSection;
class PillButton;
class RowButton;
class SheetHost;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

// "Delete this group?" with what stays, "Cancel" and "Delete group".
class DeleteGroupConfirmation : public kit::DestructiveConfirmation {
  Q_OBJECT

 public:
  explicit DeleteGroupConfirmation(QWidget* over);
};

class SharingGroupSheet : public QWidget {
  Q_OBJECT

 public:
  using Person = SharingGroupEditing::Person;

  // `isNew`: the group was never saved (no delete offered).
  SharingGroupSheet(CofferStore& store, SharingGroup group, bool isNew, QWidget* parent = nullptr);

  const SharingGroupEditing& editing() const noexcept { return editing_; }
  bool isSaving() const noexcept { return saving_; }
  bool isDeleting() const noexcept { return deleting_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::FormSection* peopleSection() const noexcept { return peopleSection_; }
  // The row of the switches; hidden while nobody is listed.
  QWidget* peopleRow() const noexcept { return peopleRow_; }
  // One per listed person, in the store's order, with the person's id.
  const std::vector<std::pair<Uuid, kit::TallyfernSwitch*>>& switches() const noexcept {
    return switches_;
  }
  kit::TallyfernSwitch* switchFor(const Uuid& personID) const;
  // Null for a new group.
  kit::RowButton* deleteButton() const noexcept { return delete_; }
  DeleteGroupConfirmation* deleteConfirmation() const { return confirmation_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  // "Save": writes the group as the people stand now; closes the sheet
  // once it is stored. A press while a write runs does nothing.
  QFuture<void> save();
  // "Delete group": asks first.
  void askToDelete();
  // The confirmation's action: closes the sheet once the group is gone, or
  // at once with no space open.
  QFuture<void> deleteGroup();

 private:
  void build();
  // The switches again when the listed people changed.
  void showPeople();
  void orderTabs();
  void setBusy(bool busy);

  CofferStore& store_;
  SharingGroupEditing editing_;
  bool saving_ = false;
  bool deleting_ = false;
  // The ids and names the switches show, to rebuild them only on a change.
  std::vector<std::pair<Uuid, std::string>> shownPeople_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::FormSection* peopleSection_ = nullptr;
  QWidget* peopleRow_ = nullptr;
  std::vector<std::pair<Uuid, kit::TallyfernSwitch*>> switches_;
  kit::RowButton* delete_ = nullptr;
  QPointer<DeleteGroupConfirmation> confirmation_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

// Shows the sheet over the window of `presenter` with the shared chrome.
kit::SheetHost* presentSharingGroupSheet(QWidget* presenter, CofferStore& store, SharingGroup group,
                                         bool isNew);

}  // namespace coffer
