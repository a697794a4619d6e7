/*
 * Builds the commitment sheet from form rows and keeps them in step with one ScheduleForm, which
 * holds the values being edited. Control handlers write into form_.values. Where other rows depend
 * on the value they then call refresh(), which reads the form and sets visibility, choices and
 * notes. save() asks the form for its first problem, and only when there is none does it turn the
 * form into a schedule and hand it to the store. The constructor's order matters: load the form,
 * build the widgets, register them for missing-field handling, then refresh, because refresh()
 * uses pointers that build() sets.
 */
#include "app/commitments/schedule_editor_view.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/categories/category_editor_sheet.h"
#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/commitments/commitment_row.h"
#include "app/editor/new_category_button.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/support/late_answer.h"
#include "services/settings/reminder_settings.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace schedule_editor_rows {

// An already finished future, so that save() can return something to wait on even when it starts
// no write.
QFuture<void> nothingToWait() { return QtFuture::makeReadyFuture(); }

// Passing the row to the layout's constructor installs the column on it, so widgets added later
// become children of that row and hide with it.
QVBoxLayout* paddedColumn(QWidget* row) {
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  return column;
}

// The title takes stretch 1 and the control 0, so spare width goes to the title and the control
// sits at the trailing edge.
QWidget* titledLine(const QString& title, QWidget* control) {
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addWidget(new KitLabel(title, Step::body, ColorToken::ink), 1, Qt::AlignVCenter);
  layout->addWidget(control, 0, Qt::AlignVCenter);
  return line;
}

// Word wrap lets long notes grow downwards instead of forcing the sheet wider.
KitLabel* caption(const QString& text) {
  auto* label = new KitLabel(text, Step::caption, ColorToken::inkSecondary);
  label->setWordWrap(true);
  return label;
}

// A count field without the platform's arrows, between a "−" and a "+"
// button that step it; the arrow keys step it too.
QHBoxLayout* stepperLine(KitLabel* label, QSpinBox* field) {
  field->setButtonSymbols(QAbstractSpinBox::NoButtons);
  field->setAlignment(Qt::AlignCenter);
  field->setFixedWidth(64);
  auto* less = new kit::PillButton(QStringLiteral("\u2212"), kit::PillButton::Kind::glass);
  auto* more = new kit::PillButton(QStringLiteral("+"), kit::PillButton::Kind::glass);
  less->setAccessibleName(kit::interfaceText("Fewer"));
  more->setAccessibleName(kit::interfaceText("More"));
  // Without focus on the buttons, a click leaves the keyboard where it was, so the arrow keys keep
  // working in the field.
  less->setFocusPolicy(Qt::NoFocus);
  more->setFocusPolicy(Qt::NoFocus);
  // The field is the context object, so the connection ends when the field is destroyed.
  // stepDown() and stepUp() keep to the field's range: at a minimum of 1, another press of the
  // minus button leaves 1.
  QObject::connect(less, &QAbstractButton::clicked, field, [field] { field->stepDown(); });
  QObject::connect(more, &QAbstractButton::clicked, field, [field] { field->stepUp(); });
  // The line has no parent yet. The caller must add it to a column, and that also gives the label,
  // buttons and field their parent widget.
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  line->addWidget(label, 1, Qt::AlignVCenter);
  line->addWidget(less, 0, Qt::AlignVCenter);
  line->addWidget(field, 0, Qt::AlignVCenter);
  line->addWidget(more, 0, Qt::AlignVCenter);
  return line;
}

// The position must match both the order of the segment labels in buildDetailsSection() and the
// order of draftShapeAllCases, because the chosen index is turned back into a shape through that
// array. The last return covers a value outside the enum.
int shapeIndex(DraftShape shape) {
  switch (shape) {
    case DraftShape::expense:
      return 0;
    case DraftShape::income:
      return 1;
    case DraftShape::transfer:
      return 2;
  }
  return 0;
}

QString endName(ScheduleForm::EndKind kind) {
  switch (kind) {
    case ScheduleForm::EndKind::never:
      return kit::interfaceText("Never");
    case ScheduleForm::EndKind::onDate:
      return kit::interfaceText("On a date");
    case ScheduleForm::EndKind::afterCount:
      return kit::interfaceText("After a number of times");
  }
  return kit::interfaceText("Never");
}

}  // namespace schedule_editor_rows

namespace rows = schedule_editor_rows;

// The reminder setting is read only here: its default lead time goes to the form, and whether
// reminders are on is copied into remindersShown_. A change to the setting while the sheet is open
// therefore does not add or remove the reminder section.
ScheduleEditorView::ScheduleEditorView(CofferStore& store,
                                       std::optional<ScheduledTransaction> schedule,
                                       const ReminderSetting& reminders,
                                       kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      form_(store, std::move(schedule), reminders.defaultDaysBefore(),
            kit::environmentLocale(nullptr).getName()),
      remindersShown_(reminders.isEnabled()) {
  // Filled once per sheet: a reload while it is open keeps what was typed.
  form_.load();
  build();
  // Ties each field that can be reported missing to its row and the control in it. It has to
  // follow build(), since the form view, rows and controls are null before that.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*formView_, feedback);
  goesToMissing_->setField(Field::name, nameRow_, name_);
  goesToMissing_->setField(Field::amount, amountRow_, amount_);
  goesToMissing_->setField(Field::account, accountRow_, account_->picker());
  goesToMissing_->setField(Field::destination, destinationRow_, destination_->picker());
  goesToMissing_->setField(Field::category, categoryRow_, categoryMenu_);
  // Rows are all built visible, whatever the values are. This first pass hides those that do not
  // apply, such as the destination of an expense.
  refresh();
}

ScheduleEditorView::~ScheduleEditorView() = default;

void ScheduleEditorView::build() {
  formView_ = new kit::Form;
  buildNameSection();
  buildDetailsSection();
  buildRepeatSection();
  // When skipped, reminderSection_, reminder_ and headsUp_ stay null, so code that uses them must
  // check first, as refresh() does.
  if (remindersShown_) buildReminderSection();
  buildRecordingSection();
  kit::formChrome(formView_);

  stack_ = new kit::SheetStack(formView_, this);
  stack_->setTitle(kit::interfaceText(form_.isNew() ? "New commitment" : "Edit commitment"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  saveButton_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  saveButton_->setAccessibleName(saveButton_->text());
  // The standard save key goes through the button, so disabling the button during a save also
  // stops the key.
  saveButton_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(saveButton_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 460, 620);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // Edits to the commitment live only in form_ until save(), so closing the sheet is enough to
  // drop them.
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(saveButton_, &QAbstractButton::clicked, this, [this] { save(); });
  // Only the account list is taken again; form_ is not reloaded, so typed values survive.
  // refresh() then works out the destination list from the new accounts.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change != AccountsChange::accounts) return;
    account_->setAccounts(store_.accounts());
    refresh();
  });
  // Both the categories and the most used ones feed the category menu, and refresh() hands it
  // both. Other category changes are ignored.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories ||
                change == CategoriesChange::mostUsedCategoryIDs)
              refresh();
          });
}

void ScheduleEditorView::buildNameSection() {
  kit::FormSection* section = formView_->addSection();
  nameRow_ = new QWidget;
  QVBoxLayout* column = rows::paddedColumn(nameRow_);
  // The text goes in before textChanged is connected, here and for the other text fields. A
  // handler running during build() would reach refreshNotes() while later entries of notes_ are
  // still null.
  name_ = new QLineEdit(QString::fromStdString(form_.values.name));
  name_->setPlaceholderText(kit::interfaceText("Name, such as Rent"));
  name_->setAccessibleName(kit::interfaceText("Name, such as Rent"));
  column->addWidget(name_);
  // The slot number must equal the numeric value of the Field, because note() uses the Field as an
  // index: name is 0, amount 1, account 2, destination 3 and category 4.
  notes_[0] = new kit::MissingNote<Field>(Field::name);
  column->addWidget(notes_[0]);
  section->addRow(nameRow_);
  // The name decides no row's visibility, so only the notes are looked at again.
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
    form_.values.name = text.toStdString();
    refreshNotes();
  });
}

void ScheduleEditorView::buildDetailsSection() {
  kit::FormSection* section = formView_->addSection(kit::interfaceText("Details"));

  auto* shapeRow = new QWidget;
  shape_ = new kit::SegmentedChoice(
      kit::interfaceText("Expense or income"),
      QStringList{kit::interfaceText("Expense"), kit::interfaceText("Income"),
                  kit::interfaceText("Transfer")});
  shape_->setChosenIndex(rows::shapeIndex(form_.values.shape));
  rows::paddedColumn(shapeRow)->addWidget(shape_);
  section->addRow(shapeRow);
  connect(shape_, &kit::SegmentedChoice::chosen, this, [this](int index) {
    // The clamp keeps the array access in bounds: -1 becomes 0 and 5 becomes 2. Without it, -1
    // cast to size_t would be a huge index.
    setShape(draftShapeAllCases[static_cast<std::size_t>(std::clamp(index, 0, 2))]);
  });

  amountRow_ = new QWidget;
  QVBoxLayout* amountColumn = rows::paddedColumn(amountRow_);
  auto* amountLine = new QHBoxLayout;
  amountLine->setSpacing(12);
  amount_ = new kit::NumberTextField(kit::interfaceText("Amount"));
  amount_->setAccessibleName(kit::interfaceText("Amount"));
  amount_->setFont(kit::TypeRamp::font(Step::amountMedium));
  amount_->setText(QString::fromStdString(form_.values.amountText));
  amountLine->addWidget(amount_, 1);
  keypad_ = new kit::AmountKeypadButton(amount_, form_.currency());
  amountLine->addWidget(keypad_, 0, Qt::AlignVCenter);
  amountColumn->addLayout(amountLine);
  notes_[1] = new kit::MissingNote<Field>(Field::amount);
  amountColumn->addWidget(notes_[1]);
  section->addRow(amountRow_);
  // Needs the full refresh(), not just the notes, since form_.flattens() is asked again there and
  // decides whether the warning under the description shows.
  connect(amount_, &QLineEdit::textChanged, this, [this](const QString& text) {
    form_.values.amountText = text.toStdString();
    refresh();
  });

  accountRow_ = new QWidget;
  QVBoxLayout* accountColumn = rows::paddedColumn(accountRow_);
  // The picker gets a getter and a setter instead of a value of its own, so form_ stays the one
  // place that holds the choice. Picking a source calls refresh(), which takes that account out of
  // the destinations.
  account_ = new AccountPicker("Account",
                               {[this] { return form_.values.accountID; },
                                [this](std::optional<Uuid> id) {
                                  form_.values.accountID = id;
                                  refresh();
                                }},
                               store_.accounts(), {}, "Select", store_);
  accountColumn->addWidget(account_);
  notes_[2] = new kit::MissingNote<Field>(Field::account);
  accountColumn->addWidget(notes_[2]);
  section->addRow(accountRow_);

  destinationRow_ = new QWidget;
  QVBoxLayout* destinationColumn = rows::paddedColumn(destinationRow_);
  // Starts with the full account list; the first refresh() narrows it to exclude the source.
  destination_ = new AccountPicker("To account",
                                   {[this] { return form_.values.destinationID; },
                                    [this](std::optional<Uuid> id) {
                                      form_.values.destinationID = id;
                                      refresh();
                                    }},
                                   store_.accounts(), {}, "Select", store_);
  destinationColumn->addWidget(destination_);
  notes_[3] = new kit::MissingNote<Field>(Field::destination);
  destinationColumn->addWidget(notes_[3]);
  section->addRow(destinationRow_);

  categoryRow_ = new QWidget;
  QVBoxLayout* categoryColumn = rows::paddedColumn(categoryRow_);
  categoryMenu_ = new CategoryMenu({[this] { return form_.values.categoryID; },
                                    [this](std::optional<Uuid> id) {
                                      form_.values.categoryID = id;
                                      refresh();
                                    }},
                                   form_.categoryOptions(), store_.mostUsedCategoryIDs(), "Select",
                                   CategoryKind::expense, &store_);
  categoryColumn->addWidget(rows::titledLine(kit::interfaceText("Category"), categoryMenu_));
  notes_[4] = new kit::MissingNote<Field>(Field::category);
  categoryColumn->addWidget(notes_[4]);
  noCategoryHint_ =
      rows::caption(kit::interfaceText("There is no category for this yet. Make one here."));
  categoryColumn->addWidget(noCategoryHint_);
  section->addRow(categoryRow_);
  // The button gets its own row, so it can be hidden for transfers separately from the category
  // row.
  newCategory_ = new NewCategoryButton([this] { createCategory(); });
  section->addRow(newCategory_);

  payeeRow_ = new QWidget;
  payee_ = new PayeePicker("Payee",
                           {[this] { return form_.values.payeeID; },
                            [this](std::optional<Uuid> id) { form_.values.payeeID = id; }},
                           "None", store_);
  rows::paddedColumn(payeeRow_)->addWidget(payee_);
  section->addRow(payeeRow_);

  auto* memoRow = new QWidget;
  QVBoxLayout* memoColumn = rows::paddedColumn(memoRow);
  memo_ = new QLineEdit(QString::fromStdString(form_.values.memo));
  memo_->setPlaceholderText(kit::interfaceText("Description"));
  memo_->setAccessibleName(kit::interfaceText("Description"));
  memoColumn->addWidget(memo_);
  flattenNote_ = rows::caption(kit::interfaceText(
      "This commitment is split or carries VAT. Saving it with these changes makes it one "
      "amount in one category."));
  flattenNote_->setToken(ColorToken::caution);
  memoColumn->addWidget(flattenNote_);
  section->addRow(memoRow);
  connect(memo_, &QLineEdit::textChanged, this,
          [this](const QString& text) { form_.values.memo = text.toStdString(); });
}

void ScheduleEditorView::buildRepeatSection() {
  kit::FormSection* section = formView_->addSection(kit::interfaceText("How often"));

  frequency_ = kit::choiceMenu<Recurrence::Frequency>(
      QStringLiteral("Repeats"),
      {[this] { return form_.values.frequency; },
       [this](Recurrence::Frequency frequency) { form_.values.frequency = frequency; }},
      {Recurrence::frequencyAllCases.begin(), Recurrence::frequencyAllCases.end()},
      [](const Recurrence::Frequency& f) { return QString::fromStdString(frequencyTitle(f)); }, {},
      true);
  auto* frequencyRow = new QWidget;
  rows::paddedColumn(frequencyRow)->addWidget(frequency_);
  section->addRow(frequencyRow);

  auto* intervalRow = new QWidget;
  interval_ = new QSpinBox;
  // The range is set before the value because a spin box fits a value to the range it has at that
  // moment.
  interval_->setRange(1, 30);
  interval_->setSingleStep(1);
  // Clamping happens in 64 bits, before the cast to int, so a large number cannot wrap into a
  // plausible small one. A loaded 45 becomes 30 and a loaded 0 becomes 1.
  interval_->setValue(static_cast<int>(std::clamp<std::int64_t>(form_.values.interval, 1, 30)));
  // Writes the clamped number back, so the label, the field and a later save agree. A loaded 45 is
  // from here on 30 in the form, even if the field is never touched.
  form_.values.interval = interval_->value();
  auto* intervalLabel = new KitLabel(QString(), Step::body, ColorToken::ink);
  interval_->setAccessibleName(kit::interfaceText("Repeat every"));
  rows::paddedColumn(intervalRow)->addLayout(rows::stepperLine(intervalLabel, interval_));
  section->addRow(intervalRow);
  const auto showInterval = [this, intervalLabel] {
    intervalLabel->setText(
        kit::interfaceText("Every {count,number,integer}", {{"count", form_.values.interval}}));
  };
  // Called once by hand because the value was set before valueChanged was connected, so no signal
  // has filled the label.
  showInterval();
  connect(interval_, &QSpinBox::valueChanged, this, [this, showInterval](int value) {
    form_.values.interval = value;
    showInterval();
  });

  auto* startRow = new QWidget;
  // The form keeps a day while the field works with a QDateTime: dateFieldMoment() converts on the
  // way in and dateFieldDay() on the way back. The end date does the same.
  start_ = new kit::DateField(kit::interfaceText("Starting"),
                              kit::dateFieldMoment(form_.values.startDate));
  rows::paddedColumn(startRow)->addWidget(start_);
  section->addRow(startRow);
  connect(start_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { form_.values.startDate = kit::dateFieldDay(moment); });

  // The kind decides which of the two rows below is visible, hence the refresh(). The hidden row's
  // value stays in the form, so switching to "Never" and back to "On a date" shows the same date.
  end_ = kit::choiceMenu<EndKind>(
      QStringLiteral("Ends"),
      {[this] { return form_.values.endKind; },
       [this](EndKind kind) {
         form_.values.endKind = kind;
         refresh();
       }},
      {ScheduleForm::endKindAllCases.begin(), ScheduleForm::endKindAllCases.end()},
      [](const EndKind& kind) { return rows::endName(kind); }, {}, true);
  auto* endRow = new QWidget;
  rows::paddedColumn(endRow)->addWidget(end_);
  section->addRow(endRow);

  endDateRow_ = new QWidget;
  endDate_ = new kit::DateField(kit::interfaceText("End date"),
                                kit::dateFieldMoment(form_.values.endDate));
  rows::paddedColumn(endDateRow_)->addWidget(endDate_);
  section->addRow(endDateRow_);
  connect(endDate_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { form_.values.endDate = kit::dateFieldDay(moment); });

  occurrencesRow_ = new QWidget;
  occurrences_ = new QSpinBox;
  // A spin box starts with a range of 0 to 99, so setting a value of 250 before this line would
  // leave 99.
  occurrences_->setRange(1, 500);
  occurrences_->setValue(
      static_cast<int>(std::clamp<std::int64_t>(form_.values.occurrences, 1, 500)));
  occurrences_->setAccessibleName(kit::interfaceText("Number of times"));
  auto* timesLabel = new KitLabel(QString(), Step::body, ColorToken::ink);
  rows::paddedColumn(occurrencesRow_)->addLayout(rows::stepperLine(timesLabel, occurrences_));
  section->addRow(occurrencesRow_);
  const auto showTimes = [this, timesLabel] {
    timesLabel->setText(
        kit::interfaceText("{count,number,integer} times", {{"count", form_.values.occurrences}}));
  };
  showTimes();
  connect(occurrences_, &QSpinBox::valueChanged, this, [this, showTimes](int value) {
    form_.values.occurrences = value;
    showTimes();
  });
}

// Runs only when reminders were on as the sheet was made.
void ScheduleEditorView::buildReminderSection() {
  reminderSection_ = formView_->addSection(kit::interfaceText("Reminder"));
  std::vector<std::int64_t> choices(ScheduleForm::reminderChoices.begin(),
                                    ScheduleForm::reminderChoices.end());
  // A value outside the list is offered as it is, so the menu shows it.
  const std::int64_t current = form_.values.remindDaysBefore.value_or(-1);
  // This has to happen before the menu is made, because the list is moved into it. A loaded value
  // that is not among the choices goes to the end of the list, and one already there is not added
  // twice.
  if (std::find(choices.begin(), choices.end(), current) == choices.end()) {
    choices.push_back(current);
  }
  reminder_ = kit::choiceMenu<std::int64_t>(
      QStringLiteral("When"),
      {[this] { return form_.values.remindDaysBefore.value_or(-1); },
       [this](std::int64_t days) {
         form_.values.remindDaysBefore =
             days < 0 ? std::nullopt : std::optional<std::int64_t>(days);
         refresh();
       }},
      std::move(choices),
      [](const std::int64_t& days) {
        return QString::fromStdString(ScheduleForm::reminderLabel(days));
      },
      {}, true);
  auto* row = new QWidget;
  QVBoxLayout* column = rows::paddedColumn(row);
  column->addWidget(reminder_);
  headsUp_ = rows::caption(
      kit::interfaceText("It records itself on the day, so this reminder is only a heads-up."));
  column->addWidget(headsUp_);
  reminderSection_->addRow(row);
}

void ScheduleEditorView::buildRecordingSection() {
  kit::FormSection* section = formView_->addSection();
  auto* row = new QWidget;
  QVBoxLayout* column = rows::paddedColumn(row);
  autoPost_ = new kit::TallyfernSwitch(kit::interfaceText("Record automatically on the due date"));
  autoPost_->setAccessibleName(autoPost_->label());
  autoPost_->setChecked(form_.values.autoPost);
  column->addWidget(autoPost_);
  connect(autoPost_, &QAbstractButton::toggled, this, [this](bool on) {
    form_.values.autoPost = on;
    refresh();
  });
  // A new commitment has no pause switch and paused_ stays null, so any use of it needs a check.
  if (!form_.isNew()) {
    paused_ = new kit::TallyfernSwitch(kit::interfaceText("Paused"));
    paused_->setAccessibleName(paused_->label());
    paused_->setChecked(form_.values.isPaused);
    column->addWidget(paused_);
    connect(paused_, &QAbstractButton::toggled, this,
            [this](bool on) { form_.values.isPaused = on; });
  }
  // Left empty here; refresh() fills in one of two texts depending on the switch above.
  autoPostNote_ = rows::caption(QString());
  column->addWidget(autoPostNote_);
  section->addRow(row);
}

// Choosing the current shape again returns before the form is touched. A real change goes through
// form_.setShape() instead of a direct write to values.shape, so the form can handle the switch
// itself, and refresh() then shows the result.
void ScheduleEditorView::setShape(DraftShape shape) {
  if (shape == form_.values.shape) return;
  form_.setShape(shape);
  refresh();
}

// Goes one way, from the form to the widgets. It leaves text fields, spin boxes and dates alone,
// so it can run on each keystroke in the amount without moving the cursor. Apart from headsUp_, it
// expects the widgets it touches to exist, so it must not run before build() has finished.
void ScheduleEditorView::refresh() {
  const bool transfer = form_.values.shape == DraftShape::transfer;
  const bool income = form_.values.shape == DraftShape::income;
  if (shape_->chosenIndex() != rows::shapeIndex(form_.values.shape)) {
    shape_->setChosenIndex(rows::shapeIndex(form_.values.shape));
  }
  // Asked again on each pass, because the form's currency may follow from values that just
  // changed.
  keypad_->setCurrency(form_.currency());

  // Leaves the source account out of the destinations: with accounts A, B and C and B as the
  // source, A and C are offered. With no source chosen, all accounts are offered. Only the offered
  // list changes here, not form_.values.destinationID.
  std::vector<Account> destinations;
  for (const Account& account : store_.accounts()) {
    if (!form_.values.accountID || account.id != *form_.values.accountID) {
      destinations.push_back(account);
    }
  }
  destination_->setAccounts(std::move(destinations));
  account_->refresh();
  destinationRow_->setVisible(transfer);

  // Read once, so that the menu and the hint about having no category are based on the same list.
  const std::vector<Category> options = form_.categoryOptions();
  categoryMenu_->setOptions(options);
  categoryMenu_->setMostUsed(store_.mostUsedCategoryIDs());
  categoryMenu_->refresh();
  categoryRow_->setVisible(!transfer);
  noCategoryHint_->setVisible(!transfer && options.empty());
  newCategory_->setVisible(!transfer);
  payeeRow_->setVisible(!transfer);
  flattenNote_->setVisible(form_.flattens());

  endDateRow_->setVisible(form_.values.endKind == EndKind::onDate);
  occurrencesRow_->setVisible(form_.values.endKind == EndKind::afterCount);
  // Null when the reminder section was not built. The note needs both automatic recording and a
  // chosen reminder, since it explains how the two work together.
  if (headsUp_ != nullptr) {
    headsUp_->setVisible(form_.values.autoPost && form_.values.remindDaysBefore.has_value());
  }
  autoPostNote_->setText(kit::interfaceText(
      form_.values.autoPost ? "It will be recorded on the day without asking you."
                            : "It won\u2019t be recorded on its own: you record it from "
                              "Commitments when it arrives, and can change the amount in the "
                              "transaction afterwards."));
  (void)income;
  refreshNotes();
}

// Works out the form's current first problem and gives each note that field, or none, along with
// missing_ from the last refused save. save() is the only place that sets missing_, so typing in a
// fresh sheet does not create a refusal.
void ScheduleEditorView::refreshNotes() {
  const std::optional<ScheduleForm::Problem> problem = form_.problem();
  const std::optional<Field> still = problem ? std::optional<Field>(problem->field) : std::nullopt;
  for (kit::MissingNote<Field>* note : notes_) note->follow(missing_, still);
}

kit::MissingNote<ScheduleForm::Field>* ScheduleEditorView::note(Field field) const {
  return notes_[static_cast<std::size_t>(field)];
}

// The QPointer turns null by itself when the sheet is destroyed, so the result must be checked
// before use.
kit::SheetHost* ScheduleEditorView::categorySheet() const { return categorySheet_; }

void ScheduleEditorView::createCategory() {
  // One category sheet at a time. Once the earlier one is destroyed the pointer is null again and
  // a new one can open.
  if (categorySheet_) return;
  // Only income gets the income kind. A transfer would get expense, but the button that leads here
  // is hidden for transfers.
  const CategoryKind kind =
      form_.values.shape == DraftShape::income ? CategoryKind::income : CategoryKind::expense;
  categorySheet_ = presentCategoryEditor(
      this, store_, CategoryEditorScopes::Quick{kind},
      [this](const Category& category) {
        form_.values.categoryID = category.id;
        // The store has not reloaded yet: the new one is offered already.
        std::vector<Category> options = form_.categoryOptions();
        // The check avoids a double entry if the form's list already has the category. With Food
        // and Rent listed, a new Gym makes three; if Gym is already there, the list stays as it
        // is.
        if (std::none_of(options.begin(), options.end(),
                         [&](const Category& c) { return c.id == category.id; })) {
          options.push_back(category);
        }
        // The menu is updated directly, because refresh() would replace these options with the
        // form's own list, which may not have the new category yet. The hint is hidden by hand for
        // the same reason. The store's later change signal brings the regular list.
        categoryMenu_->setOptions(std::move(options));
        categoryMenu_->refresh();
        noCategoryHint_->setVisible(false);
        refreshNotes();
      },
      std::nullopt, kit::hidesAmounts(this));
}

QFuture<void> ScheduleEditorView::save() {
  if (saving_) return rows::nothingToWait();
  if (const std::optional<ScheduleForm::Problem> problem = form_.problem()) {
    // The earlier refusal is passed in along with the new one. missing_ must be set before the
    // next two calls, since both read it.
    missing_ = MissingField<Field>::after(missing_, problem->field, problem->message);
    goesToMissing_->update(missing_);
    refreshNotes();
    return rows::nothingToWait();
  }
  // The form can still decline to give a schedule. Returning before saving_ is set leaves the
  // sheet open and Save usable.
  std::optional<ScheduledTransaction> schedule = form_.makeSchedule();
  if (!schedule) return rows::nothingToWait();
  // Set before the store is called, so even an answer that arrives at once finds the flag to
  // clear. While it is true, a second call to save() returns straight away.
  saving_ = true;
  saveButton_->setEnabled(false);
  return deliverTo(this, store_.commitments().saveSchedule(std::move(*schedule)),
                   [this](bool saved) {
                     // Undone for success and failure alike, so Save can be pressed again after a
                     // failed write. Only a true answer closes the sheet.
                     saving_ = false;
                     saveButton_->setEnabled(true);
                     if (saved) kit::dismissSheet(this);
                   });
}

kit::SheetHost* presentScheduleEditor(QWidget* presenter, CofferStore& store,
                                      std::optional<ScheduledTransaction> schedule,
                                      const ReminderSetting& reminders, bool hidesAmounts) {
  // No feedback sink is passed, so the editor gets null for it.
  auto* editor = new ScheduleEditorView(store, std::move(schedule), reminders);
  // The sheet belongs over the whole window, not the presenter widget itself; without a presenter
  // the host gets no window.
  auto* host = new kit::SheetHost(editor, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChromeForwarding(hidesAmounts);
  host->present();
  // Focus is given after the sheet is presented, so typing starts in the name field.
  editor->nameField()->setFocus();
  return host;
}

}  // namespace coffer
