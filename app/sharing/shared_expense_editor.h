// The sheet in which the user records one expense shared with other people,
// or changes a saved one: the amount, a description, the category and the
// date; who paid (the user from one of their accounts, or a person); with
// whom it is shared and how it is split when the user paid, or the user's
// own part when a person paid. The sheet lays out and follows its
// SharedExpenseDraft; a save checks the draft, hands the expense it builds
// to the app model and closes once the model has stored it.
//
// The id of the transaction a save writes is fixed when the sheet opens, so
// a save pressed again after a refusal or a lost answer replaces the same
// transaction; Save is disabled while a save runs.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/missing_field.h"
#include "app/kit/popup_menu.h"
#include "app/kit/segmented_choice.h"
#include "app/sharing/shared_expense_draft.h"
#include "app/support/keyed_task.h"

class QAbstractButton;
class QLineEdit;

namespace coffer {

class AccountPicker;
class CategoryMenu;
class CofferStore;
class CurrencyPickerRow;

namespace kit {
class ChoiceMenu;
class DateField;
class FeedbackSink;
class Form;
class FormSection;
class KitLabel;
class MenuPicker;
class NumberTextField;
class PillButton;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

// "Equally" and "By amounts" as two segments; `byAmounts` is the second.
class SplitModePicker : public kit::SegmentedChoice {
  Q_OBJECT

 public:
  explicit SplitModePicker(QWidget* parent = nullptr);

  bool byAmounts() const noexcept { return chosenIndex() == 1; }
  void setByAmounts(bool byAmounts) { setChosenIndex(byAmounts ? 1 : 0); }
  QAbstractButton* equallySegment() const { return segment(0); }
  QAbstractButton* byAmountsSegment() const { return segment(1); }

 signals:
  void picked(bool byAmounts);
};

class SharedExpenseEditor : public QWidget {
  Q_OBJECT

 public:
  using Field = SharedExpenseDraft::Field;

  // A new expense (`editing` none) or the saved transaction `editing` read
  // back as `existing`; the starting values are taken once.
  SharedExpenseEditor(CofferStore& store, std::optional<Uuid> editing,
                      std::optional<SharedExpense> existing, kit::FeedbackSink* feedback = nullptr,
                      QWidget* parent = nullptr);
  ~SharedExpenseEditor() override;

  const SharedExpenseDraft& draft() const noexcept { return draft_; }
  const SharedExpenseDraft::Context& context() const noexcept { return context_; }
  const std::optional<Uuid>& editing() const noexcept { return editing_; }
  // The transaction every save of this sheet writes.
  const Uuid& transactionID() const noexcept { return transactionID_; }
  const std::optional<SharedExpenseDraft::Missing>& missing() const noexcept { return missing_; }
  bool isSaving() const noexcept { return saving_; }
  const std::vector<SharingGroup>& groups() const noexcept { return groups_; }
  // The footer of "Shared with" while "Equally": none when there is none.
  std::optional<std::string> eachText() const;

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }
  kit::NumberTextField* amountField() const noexcept { return amount_; }
  kit::MissingNote<Field>* amountNote() const noexcept { return amountNote_; }
  QLineEdit* memoField() const noexcept { return memo_; }
  QWidget* categoryRow() const noexcept { return categoryRow_; }
  CategoryMenu* categoryMenu() const noexcept { return categoryMenu_; }
  kit::MissingNote<Field>* categoryNote() const noexcept { return categoryNote_; }
  kit::DateField* dateField() const noexcept { return date_; }
  kit::MenuPicker* payerMenu() const noexcept { return payerMenu_; }
  CurrencyPickerRow* currencyRow() const noexcept { return currency_; }
  QWidget* accountRow() const noexcept { return accountRow_; }
  AccountPicker* accountPicker() const noexcept { return accountPicker_; }
  kit::MissingNote<Field>* accountNote() const noexcept { return accountNote_; }
  // "Shared with", shown while the user paid.
  kit::FormSection* sharedSection() const noexcept { return sharedSection_; }
  QWidget* groupRow() const noexcept { return groupRow_; }
  kit::PopUpMenuButton* groupMenu() const noexcept { return groupMenu_; }
  // In place of the group menu when the groups could not be read.
  kit::KitLabel* groupsFailureText() const noexcept { return groupsFailureText_; }
  kit::TallyfernSwitch* youSwitch() const noexcept { return you_; }
  // The part row of the user, and of a person by identity (null for none).
  QWidget* ownPartRow() const noexcept { return ownPartRow_; }
  kit::NumberTextField* ownPartField() const noexcept { return ownPart_; }
  kit::TallyfernSwitch* personSwitch(const Uuid& identity) const;
  QWidget* personPartRow(const Uuid& identity) const;
  kit::NumberTextField* personPartField(const Uuid& identity) const;
  // The identities the people rows stand for, in order.
  std::vector<Uuid> shownPeople() const;
  kit::MissingNote<Field>* peopleNote() const noexcept { return peopleNote_; }
  SplitModePicker* splitPicker() const noexcept { return split_; }
  kit::MissingNote<Field>* partsNote() const noexcept { return partsNote_; }
  // The section of the user's part, shown while a person paid.
  kit::FormSection* theirPaymentSection() const noexcept { return theirSection_; }
  kit::NumberTextField* yourPartField() const noexcept { return yourPart_; }
  kit::MissingNote<Field>* yourPartNote() const noexcept { return yourPartNote_; }

  // The choices of "Who paid", in order: none (the user), then each
  // person's identity.
  std::vector<std::optional<Uuid>> payerChoices() const;
  // The name of a choice: the person's, "You" for none or a former person.
  QString payerName(const std::optional<Uuid>& choice) const;
  // Sets who paid, as the menu does.
  void choosePayer(const std::optional<Uuid>& choice);
  // The entries of "Split with a group", as the menu would open now.
  std::vector<kit::MenuEntry> groupEntries();
  void chooseGroup(const SharingGroup& group);

  // "Save": marks the first problem, else saves; the future ends once the
  // app model has answered. A press while a save runs does nothing.
  QFuture<void> save();
  // The groups load of the current revision.
  QFuture<void> groupsLoad() const { return groupsLoad_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct PersonRow;

  void build(kit::FeedbackSink* feedback);
  void buildFirstSection();
  void buildPayerSection();
  void buildSharedSection();
  void buildTheirSection();
  void followAccounts(AccountsChange change);
  void followCategories(CategoriesChange change);
  void rebuildPeople();
  void loadGroups(std::int64_t revision, RunTicket ticket);
  // Shows the draft: which rows stand, their values, prompts and notes.
  void refresh();
  // What a keystroke changes: the prompts, the footer and the notes.
  void refreshTexts();
  void refreshNotes();
  void refreshTabOrder();
  void setMissing(std::optional<SharedExpenseDraft::Missing> missing);

  CofferStore& store_;
  std::optional<Uuid> editing_;
  Uuid transactionID_;
  SharedExpenseDraft::Context context_;
  SharedExpenseDraft draft_;
  std::optional<SharedExpenseDraft::Missing> missing_;
  std::vector<SharingGroup> groups_;
  bool saving_ = false;
  bool appeared_ = false;
  QFuture<void> groupsLoad_;
  KeyedTask<std::int64_t> groupsTask_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
  QWidget* amountRow_ = nullptr;
  kit::NumberTextField* amount_ = nullptr;
  kit::MissingNote<Field>* amountNote_ = nullptr;
  QLineEdit* memo_ = nullptr;
  QWidget* categoryRow_ = nullptr;
  CategoryMenu* categoryMenu_ = nullptr;
  kit::MissingNote<Field>* categoryNote_ = nullptr;
  kit::DateField* date_ = nullptr;
  kit::MenuPicker* payerMenu_ = nullptr;
  CurrencyPickerRow* currency_ = nullptr;
  QWidget* accountRow_ = nullptr;
  AccountPicker* accountPicker_ = nullptr;
  kit::MissingNote<Field>* accountNote_ = nullptr;
  kit::FormSection* sharedSection_ = nullptr;
  QWidget* groupRow_ = nullptr;
  kit::PopUpMenuButton* groupMenu_ = nullptr;
  kit::KitLabel* groupsFailureText_ = nullptr;
  kit::TallyfernSwitch* you_ = nullptr;
  QWidget* ownPartRow_ = nullptr;
  kit::NumberTextField* ownPart_ = nullptr;
  QWidget* peopleRow_ = nullptr;
  std::vector<std::unique_ptr<PersonRow>> people_;
  kit::MissingNote<Field>* peopleNote_ = nullptr;
  QWidget* splitRow_ = nullptr;
  SplitModePicker* split_ = nullptr;
  kit::MissingNote<Field>* partsNote_ = nullptr;
  kit::FormSection* theirSection_ = nullptr;
  QWidget* yourPartRow_ = nullptr;
  kit::NumberTextField* yourPart_ = nullptr;
  kit::MissingNote<Field>* yourPartNote_ = nullptr;
};

}  // namespace coffer
