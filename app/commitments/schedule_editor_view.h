// The sheet in which a commitment is made or changed: its name; what it
// records, how much, from and to where, with its category, payee and
// description; how often it repeats and when it ends; its reminder; whether
// it records itself and whether it is paused. Save checks the form and shows
// the first problem under its field, then saves through the app model and
// closes once the store has it; a failed write leaves everything typed. The
// form is filled once, when the sheet is made; a press of Save while a save
// runs does nothing.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/commitments/schedule_form.h"
#include "app/kit/missing_field.h"

class QLineEdit;
class QSpinBox;

namespace coffer {

class AccountPicker;
class CategoryMenu;
class CofferStore;
class NewCategoryButton;
class PayeePicker;
class ReminderSetting;

namespace kit {
class AmountKeypadButton;
class ChoiceMenu;
class DateField;
class FeedbackSink;
class Form;
class FormSection;
class KitLabel;
class NumberTextField;
class PillButton;
class SegmentedChoice;
class SheetHost;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

class ScheduleEditorView : public QWidget {
  Q_OBJECT

 public:
  using Field = ScheduleForm::Field;
  using EndKind = ScheduleForm::EndKind;

  // `schedule`: the commitment to change, none for a new one. `feedback`
  // (may be null) plays the error of a refused Save.
  ScheduleEditorView(CofferStore& store, std::optional<ScheduledTransaction> schedule,
                     const ReminderSetting& reminders, kit::FeedbackSink* feedback = nullptr,
                     QWidget* parent = nullptr);
  ~ScheduleEditorView() override;

  const ScheduleForm& form() const noexcept { return form_; }
  ScheduleForm& form() noexcept { return form_; }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }
  bool isSaving() const noexcept { return saving_; }

  // "Save": refuses with the first problem, else writes and closes once
  // stored. Nothing while a save runs.
  QFuture<void> save();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* formView() const noexcept { return formView_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::SegmentedChoice* shapeChoice() const noexcept { return shape_; }
  kit::NumberTextField* amountField() const noexcept { return amount_; }
  kit::AmountKeypadButton* keypadButton() const noexcept { return keypad_; }
  AccountPicker* accountPicker() const noexcept { return account_; }
  AccountPicker* destinationPicker() const noexcept { return destination_; }
  QWidget* destinationRow() const noexcept { return destinationRow_; }
  QWidget* categoryRow() const noexcept { return categoryRow_; }
  CategoryMenu* categoryMenu() const noexcept { return categoryMenu_; }
  kit::KitLabel* noCategoryHint() const noexcept { return noCategoryHint_; }
  NewCategoryButton* newCategoryButton() const noexcept { return newCategory_; }
  PayeePicker* payeePicker() const noexcept { return payee_; }
  QLineEdit* memoField() const noexcept { return memo_; }
  kit::KitLabel* flattenNote() const noexcept { return flattenNote_; }
  kit::ChoiceMenu* frequencyMenu() const noexcept { return frequency_; }
  QSpinBox* intervalField() const noexcept { return interval_; }
  kit::DateField* startField() const noexcept { return start_; }
  kit::ChoiceMenu* endMenu() const noexcept { return end_; }
  kit::DateField* endDateField() const noexcept { return endDate_; }
  QSpinBox* occurrencesField() const noexcept { return occurrences_; }
  // Null while reminders are off in the settings.
  kit::FormSection* reminderSection() const noexcept { return reminderSection_; }
  kit::ChoiceMenu* reminderMenu() const noexcept { return reminder_; }
  kit::KitLabel* headsUpNote() const noexcept { return headsUp_; }
  kit::TallyfernSwitch* autoPostSwitch() const noexcept { return autoPost_; }
  // Null for a new commitment.
  kit::TallyfernSwitch* pausedSwitch() const noexcept { return paused_; }
  kit::KitLabel* autoPostNote() const noexcept { return autoPostNote_; }
  kit::MissingNote<Field>* note(Field field) const;
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return saveButton_; }
  // The new-category sheet while it is open.
  kit::SheetHost* categorySheet() const;
  void createCategory();

 private:
  void build();
  void buildNameSection();
  void buildDetailsSection();
  void buildRepeatSection();
  void buildReminderSection();
  void buildRecordingSection();
  // Shows the values again where they depend on each other.
  void refresh();
  void refreshNotes();
  void setShape(DraftShape shape);

  CofferStore& store_;
  ScheduleForm form_;
  bool remindersShown_;
  bool saving_ = false;
  std::optional<MissingField<Field>> missing_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* formView_ = nullptr;
  QLineEdit* name_ = nullptr;
  QWidget* nameRow_ = nullptr;
  kit::SegmentedChoice* shape_ = nullptr;
  QWidget* amountRow_ = nullptr;
  kit::NumberTextField* amount_ = nullptr;
  kit::AmountKeypadButton* keypad_ = nullptr;
  QWidget* accountRow_ = nullptr;
  AccountPicker* account_ = nullptr;
  QWidget* destinationRow_ = nullptr;
  AccountPicker* destination_ = nullptr;
  QWidget* categoryRow_ = nullptr;
  CategoryMenu* categoryMenu_ = nullptr;
  kit::KitLabel* noCategoryHint_ = nullptr;
  NewCategoryButton* newCategory_ = nullptr;
  QWidget* payeeRow_ = nullptr;
  PayeePicker* payee_ = nullptr;
  QLineEdit* memo_ = nullptr;
  kit::KitLabel* flattenNote_ = nullptr;
  kit::ChoiceMenu* frequency_ = nullptr;
  QSpinBox* interval_ = nullptr;
  kit::DateField* start_ = nullptr;
  kit::ChoiceMenu* end_ = nullptr;
  QWidget* endDateRow_ = nullptr;
  kit::DateField* endDate_ = nullptr;
  QWidget* occurrencesRow_ = nullptr;
  QSpinBox* occurrences_ = nullptr;
  kit::FormSection* reminderSection_ = nullptr;
  kit::ChoiceMenu* reminder_ = nullptr;
  kit::KitLabel* headsUp_ = nullptr;
  kit::TallyfernSwitch* autoPost_ = nullptr;
  kit::TallyfernSwitch* paused_ = nullptr;
  kit::KitLabel* autoPostNote_ = nullptr;
  kit::MissingNote<Field>* notes_[5] = {};
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* saveButton_ = nullptr;
  QPointer<kit::SheetHost> categorySheet_;
};

// Shows the editor over the window of `presenter` in the forwarding sheet
// chrome with the opener's hidden-amounts flag.
kit::SheetHost* presentScheduleEditor(QWidget* presenter, CofferStore& store,
                                      std::optional<ScheduledTransaction> schedule,
                                      const ReminderSetting& reminders, bool hidesAmounts);

}  // namespace coffer
