/*
 * Builds one form for two modes, told apart by whether editing_ holds a currency. The typed text
 * stays in the line edits until save() reads it, while the decimals are kept in scale_; the result
 * goes to the store and its answer comes back through deliverTo. A refusal passes through
 * showRefusal() to setMissing(), which hands it to the notes under the fields. In edit mode the
 * first show starts the usage read, and showUsage() then locks the fields or adds the delete
 * button. The flags saving_, deleting_ and loadStarted_ keep a request from starting twice.
 */
#include "app/currencies/currency_editor_sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "app/currencies/currency_screens_internal.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/failure_messages.h"
#include "app/support/late_answer.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using kit::RowButton;
using kit::SymbolMark;
using Step = kit::TypeRamp::Step;

namespace {

// Returned where a call has nothing to do, so the caller gets a finished future to wait on instead
// of a special case.
QFuture<void> finishedEditorStep() { return QtFuture::makeReadyFuture(); }

// A row holding one widget, padded like the other rows of a form.
QWidget* paddedEditorRow(QWidget* inside, int vertical = 8) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, vertical, 20, vertical);
  line->addWidget(inside);
  return row;
}

}  // namespace

namespace {

QStringList decimalsTexts() {
  QStringList texts;
  for (std::int64_t choice : CurrencyEditing::kScaleChoices)
    texts.push_back(kit::interfaceText("{count,number,integer}", {{"count", choice}}));
  return texts;
}

}  // namespace

DecimalsPicker::DecimalsPicker(std::int64_t value, QWidget* parent)
    : kit::SegmentedChoice(kit::interfaceText("Decimals"), decimalsTexts(), parent), value_(value) {
  connect(this, &kit::SegmentedChoice::chosen, this, [this](int index) {
    // The index can be used directly because decimalsTexts() makes the segments from the same
    // array in the same order: segment 3 stands for 6 decimals.
    value_ = CurrencyEditing::kScaleChoices[index];
    emit picked(value_);
  });
  setValue(value);
}

void DecimalsPicker::setValue(std::int64_t value) {
  value_ = value;
  const auto& choices = CurrencyEditing::kScaleChoices;
  const auto found = std::find(std::begin(choices), std::end(choices), value);
  // 6 is found at index 3. A value outside the list, such as 4, gives -1 and chooses no segment,
  // while value_ still holds 4.
  setChosenIndex(found == std::end(choices) ? -1 : static_cast<int>(found - std::begin(choices)));
}

DeleteCurrencyConfirmation::DeleteCurrencyConfirmation(QWidget* over)
    : kit::DestructiveConfirmation(
          over, kit::interfaceText("Delete this currency?"),
          kit::interfaceText("Its exchange rates are deleted with it. This cannot be undone."),
          kit::interfaceText("Delete currency")) {
  setObjectName(QStringLiteral("deleteCurrencyConfirmation"));
}

CurrencyEditorSheet::CurrencyEditorSheet(CofferStore& store, std::string_view proposedCode,
                                         std::function<void(const CustomCurrency&)> onMade,
                                         kit::FeedbackSink* feedback, QWidget* parent)
    : CurrencyEditorSheet(store, std::nullopt, CurrencyEditing::proposedCode(proposedCode),
                          std::move(onMade), feedback, parent) {}

// The callback that does nothing is needed: save() calls onMade_ in both modes without testing it,
// and calling an empty std::function throws.
CurrencyEditorSheet::CurrencyEditorSheet(CofferStore& store, CustomCurrency editing,
                                         kit::FeedbackSink* feedback, QWidget* parent)
    : CurrencyEditorSheet(
          store, editing, editing.code.code(), [](const CustomCurrency&) {}, feedback, parent) {}

// id_ and scale_ read the member editing_, not the parameter that was moved from, so editing_ has
// to stay declared before them in the class.
CurrencyEditorSheet::CurrencyEditorSheet(CofferStore& store, std::optional<CustomCurrency> editing,
                                         std::string code,
                                         std::function<void(const CustomCurrency&)> onMade,
                                         kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      editing_(std::move(editing)),
      onMade_(std::move(onMade)),
      id_(editing_ ? editing_->id : Uuid::random()),
      initialCode_(std::move(code)),
      scale_(editing_ ? editing_->minorUnitScale : 2),
      usageLoad_(finishedEditorStep()) {
  build(feedback);
}

void CurrencyEditorSheet::build(kit::FeedbackSink* feedback) {
  form_ = new kit::Form;
  kit::FormSection* fields = form_->addSection(
      QString(), kit::interfaceText("Three to five letters or digits, such as MLC or USDT."));
  code_ = new QLineEdit(QString::fromStdString(initialCode_));
  code_->setPlaceholderText(kit::interfaceText("Code"));
  code_->setAccessibleName(kit::interfaceText("Code"));
  code_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  name_ = new QLineEdit(editing_ ? QString::fromStdString(editing_->name) : QString());
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  codeNote_ = new kit::MissingNote<Field>(Field::code);
  nameNote_ = new kit::MissingNote<Field>(Field::name);
  auto* codeRow = new QWidget;
  auto* codeColumn = new QVBoxLayout(codeRow);
  codeColumn->setContentsMargins(20, 8, 20, 8);
  codeColumn->setSpacing(4);
  codeColumn->addWidget(code_);
  codeColumn->addWidget(codeNote_);
  auto* nameRow = new QWidget;
  auto* nameColumn = new QVBoxLayout(nameRow);
  nameColumn->setContentsMargins(20, 8, 20, 8);
  nameColumn->setSpacing(4);
  nameColumn->addWidget(name_);
  nameColumn->addWidget(nameNote_);
  fields->addRow(codeRow);
  fields->addRow(nameRow);

  decimals_ = new DecimalsPicker(scale_);
  form_->addSection(kit::interfaceText("Decimal places"))->addRow(paddedEditorRow(decimals_));
  // The section exists in edit mode only; showUsage() takes a null usageSection_ as the sign that
  // there is nothing to add.
  if (editing_) usageSection_ = form_->addSection();
  kit::formChrome(form_);

  // Has to be made before the first setMissing() at the end of build(), which uses goesToMissing_
  // without a null check.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  goesToMissing_->setField(Field::code, codeRow, code_);
  goesToMissing_->setField(Field::name, nameRow, name_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText(editing_ ? "Edit currency" : "New currency"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  confirm_ = new kit::PillButton(kit::interfaceText(editing_ ? "Save" : "Create"),
                                 kit::PillButton::Kind::ink);
  confirm_->setAccessibleName(confirm_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(confirm_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 460, 420);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // The tab chain runs code, name, the decimals segments, Cancel, confirm. showUsage() later puts
  // the delete button into it.
  setTabOrder(code_, name_);
  QWidget* previous = name_;
  for (QAbstractButton* segment : decimals_->segments()) {
    setTabOrder(previous, segment);
    previous = segment;
  }
  setTabOrder(previous, cancel_);
  setTabOrder(cancel_, confirm_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(confirm_, &QAbstractButton::clicked, this, [this] { save(); });
  connect(code_, &QLineEdit::returnPressed, this, [this] { save(); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  // A refusal concerns the text that was sent, so typing in either field takes it back. The
  // decimals do not clear it.
  connect(code_, &QLineEdit::textChanged, this, [this] { setMissing(std::nullopt); });
  connect(name_, &QLineEdit::textChanged, this, [this] { setMissing(std::nullopt); });
  // save() reads scale_, not the picker. A stored currency with 4 decimals therefore shows no
  // chosen segment and still keeps its 4 when only the name is corrected.
  connect(decimals_, &DecimalsPicker::picked, this, [this](std::int64_t value) { scale_ = value; });
  setMissing(std::nullopt);
  showUsage();
}

void CurrencyEditorSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt can send a show event more than once in the life of a widget; the flag lets just the first
  // start the read.
  if (!loadStarted_) {
    loadStarted_ = true;
    loadUsage();
  }
}

void CurrencyEditorSheet::loadUsage() {
  if (!editing_) return;
  // Asks about the stored code, not the text in the field, which may already have been edited.
  usageLoad_ = deliverTo(this, store_.currencyUsage(editing_->code.code()),
                         [this](std::optional<CurrencyUsage> usage) {
                           usage_ = usage;
                           showUsage();
                         });
}

// Runs once at the end of build(), before any usage is known, and again when the read answers.
// Until then the code and decimals are enabled.
void CurrencyEditorSheet::showUsage() {
  const bool inUse = isInUse();
  code_->setEnabled(!inUse);
  decimals_->setEnabled(!inUse);
  // Without loaded usage neither the text nor the delete button is added, so a delete is not
  // offered before the use is known. The null checks below keep a repeated call from adding a
  // second row.
  if (usageSection_ == nullptr || !usage_) return;
  if (inUse && inUseText_ == nullptr) {
    inUseText_ =
        new KitLabel(kit::interfaceText("Amounts are already recorded in it, so it cannot be "
                                        "deleted, and its code and decimals stay as they are."),
                     Step::caption, ColorToken::inkSecondary);
    inUseText_->setWordWrap(true);
    usageSection_->addRow(paddedEditorRow(inUseText_, 10));
  } else if (!inUse && delete_ == nullptr) {
    delete_ = new RowButton;
    delete_->setAccessibleName(kit::interfaceText("Delete currency"));
    auto* line = new QHBoxLayout(delete_);
    line->setContentsMargins(20, 10, 20, 10);
    line->setSpacing(10);
    line->addWidget(new SymbolMark("trash", 16, ColorToken::negative), 0, Qt::AlignVCenter);
    line->addWidget(
        new KitLabel(kit::interfaceText("Delete currency"), Step::bodyStrong, ColorToken::negative),
        1, Qt::AlignVCenter);
    usageSection_->addRow(delete_);
    // setTabOrder() moves the button to just behind the last segment, and Cancel, which stood
    // there, now follows it.
    setTabOrder(decimals_->segments().back(), delete_);
    connect(delete_, &QAbstractButton::clicked, this, &CurrencyEditorSheet::askToDelete);
  }
}

// The one place that changes missing_, so both notes and goesToMissing_ are always given the same
// state. An empty value clears the refusal.
void CurrencyEditorSheet::setMissing(std::optional<MissingField<Field>> missing) {
  missing_ = std::move(missing);
  const std::optional<Field> stillMissing =
      missing_ ? std::optional<Field>(missing_->field) : std::nullopt;
  codeNote_->follow(missing_, stillMissing);
  nameNote_->follow(missing_, stillMissing);
  goesToMissing_->update(missing_);
}

// Rethrowing is how the type of a stored exception is found. A CurrencyError is shown in the form;
// anything else is reported through the store. The pointer must not be null, which save() checks
// before the call.
void CurrencyEditorSheet::showRefusal(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const CurrencyError& error) {
    setMissing(MissingField<Field>::after(missing_, CurrencyEditing::fieldOf(error),
                                          currencyErrorMessage(error)));
  } catch (...) {
    store_.reportWriteFailure(failure);
  }
}

QFuture<void> CurrencyEditorSheet::save() {
  // The disabled button alone would not be enough: Return in the code or name field also calls
  // save(), and saving_ stops that way in.
  if (saving_) return finishedEditorStep();
  saving_ = true;
  confirm_->setEnabled(false);
  // The fields stay editable while the save runs. The lambda holds its own copy, so onMade_ gets
  // the currency that was sent and not what has been typed since.
  const CustomCurrency currency = CurrencyEditing::typedCurrency(
      id_, code_->text().toStdString(), name_->text().toStdString(), scale_);
  return deliverTo(this, store_.saveCustomCurrency(currency),
                   [this, currency](ScreenFailure failure) {
                     // Unlocked before the outcome is looked at, so that after a refusal the
                     // corrected fields can be saved again.
                     saving_ = false;
                     confirm_->setEnabled(true);
                     if (failure) {
                       showRefusal(failure);
                       return;
                     }
                     onMade_(currency);
                     // In new mode the sheet stays open here; closing it is left to onMade_.
                     if (editing_) kit::dismissSheet(this);
                   });
}

void CurrencyEditorSheet::askToDelete() {
  // While a confirmation exists, another press opens no second one. The QPointer becomes null by
  // itself when the dialog is destroyed.
  if (!editing_ || confirmation_) return;
  confirmation_ = new DeleteCurrencyConfirmation(window());
  connect(confirmation_, &QDialog::accepted, this, [this] { deleteCurrency(); });
  confirmation_->open();
}

// Deletes by the stored identifier, so unsaved changes in the fields have no effect. When the
// answer is false the sheet stays open and deleting_ is cleared, which allows another try.
QFuture<void> CurrencyEditorSheet::deleteCurrency() {
  if (!editing_ || deleting_) return finishedEditorStep();
  deleting_ = true;
  return deliverTo(this, store_.deleteCustomCurrency(editing_->id), [this](bool deleted) {
    deleting_ = false;
    if (deleted) kit::dismissSheet(this);
  });
}

}  // namespace coffer
