/*
 * Builds the correction form, keeps `fields_` in step with what is typed and closes the sheet
 * after a callback has run. A change in a text field goes into `fields_` and then through
 * follow(), which brings the notes and the hint up to date; the checks read `fields_`, not the
 * widgets. Done and "Calculate amount" each run their own check, and a failed one goes through
 * refuse(), which records it in `missing_` and leads to the field.
 */
#include "app/receipts/receipt_line_correction_sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/kit/amount_keypad_button.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;
namespace Correcting = ReceiptLineCorrecting;

namespace {

constexpr int kCorrectionLabelWidth = 130;

// "Units", "Kilograms", "Liters", in this order.
constexpr PackageUnit kCorrectionUnits[] = {PackageUnit::unit, PackageUnit::kilogram,
                                            PackageUnit::litre};

// The position of a unit in `kCorrectionUnits`, which is also its segment in the choice. The
// array, the segment titles in build(), this loop's bound and the clamp on the chosen index rely
// on the same three units in the same order, so a new unit has to be added to each.
int correctionUnitIndex(PackageUnit unit) {
  for (int i = 0; i < 3; ++i) {
    if (kCorrectionUnits[i] == unit) return i;
  }
  return 0;
}

// Hands back two things: the row as the result and its layout through `column`, which is
// overwritten. The layout belongs to the row; the row starts without a parent, so the caller has
// to place it.
QWidget* correctionColumn(QVBoxLayout*& column) {
  auto* row = new QWidget;
  column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  return row;
}

// The text is set before any signal is connected, so opening values do not run the change
// handlers. `name` may be empty: quantity and unit price get their accessible names from
// showUnit(), because these follow the unit.
kit::NumberTextField* correctionNumberField(const QString& prompt, const std::string& text,
                                            const QString& name) {
  auto* field = new kit::NumberTextField(prompt);
  field->setText(QString::fromStdString(text));
  field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  field->setAccessibleName(name);
  return field;
}

// A row that is one button: the symbol, then the text in the colour.
kit::RowButton* correctionAction(const QString& text, const char* symbol, ColorToken token) {
  auto* button = new kit::RowButton;
  button->setAccessibleName(text);
  auto* line = new QHBoxLayout(button);
  line->setContentsMargins(20, 10, 20, 10);
  line->setSpacing(8);
  line->addWidget(new kit::SymbolMark(symbol, 16, token), 0, Qt::AlignVCenter);
  line->addWidget(new KitLabel(text, Step::bodyStrong, token), 1, Qt::AlignVCenter);
  return button;
}

}  // namespace

ReceiptLineCorrectionSheet::ReceiptLineCorrectionSheet(CurrencyCode currency, OnDone onDone,
                                                       kit::FeedbackSink* feedback, QWidget* parent)
    : ReceiptLineCorrectionSheet(std::move(currency), Correcting::newItem(), true, nullptr,
                                 std::move(onDone), feedback, parent) {}

ReceiptLineCorrectionSheet::ReceiptLineCorrectionSheet(const StagedReceiptLine::Part& part,
                                                       OnDelete onDelete, OnDone onDone,
                                                       kit::FeedbackSink* feedback, QWidget* parent)
    : ReceiptLineCorrectionSheet(Correcting::currencyOf(part), Correcting::opening(part), false,
                                 std::move(onDelete), std::move(onDone), feedback, parent) {}

// Both public constructors end here. The members are set before build() runs, because it reads the
// opening values from `fields_`, hands `currency_` to the keypad buttons and looks at `onDelete_`
// to decide whether there is a delete row.
ReceiptLineCorrectionSheet::ReceiptLineCorrectionSheet(CurrencyCode currency,
                                                       Correcting::Fields fields, bool isNew,
                                                       OnDelete onDelete, OnDone onDone,
                                                       kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      currency_(std::move(currency)),
      fields_(std::move(fields)),
      isNew_(isNew),
      onDelete_(std::move(onDelete)),
      onDone_(std::move(onDone)) {
  build(feedback);
}

kit::MissingNote<ReceiptLineCorrectionSheet::Field>* ReceiptLineCorrectionSheet::note(
    Field field) const {
  switch (field) {
    case Field::name:
      return nameNote_;
    case Field::quantity:
      return quantityNote_;
    case Field::unitPrice:
      return unitPriceNote_;
    case Field::total:
      return totalNote_;
  }
  return nullptr;
}

void ReceiptLineCorrectionSheet::build(kit::FeedbackSink* feedback) {
  form_ = new kit::Form;

  // The name and how the item is priced.
  kit::FormSection* first = form_->addSection();
  QVBoxLayout* nameColumn = nullptr;
  QWidget* nameRow = correctionColumn(nameColumn);
  name_ = new QLineEdit(QString::fromStdString(fields_.name));
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  name_->setFont(kit::TypeRamp::font(Step::bodyStrong));
  nameNote_ = new kit::MissingNote<Field>(Field::name);
  nameColumn->addWidget(name_);
  nameColumn->addWidget(nameNote_);
  first->addRow(nameRow);

  auto* unitRow = new QWidget;
  auto* unitLine = new QHBoxLayout(unitRow);
  unitLine->setContentsMargins(20, 8, 20, 8);
  unitLine->setSpacing(12);
  unitLine->addWidget(new KitLabel(kit::interfaceText("Priced by"), Step::body, ColorToken::ink), 0,
                      Qt::AlignVCenter);
  unitLine->addStretch(1);
  unitChoice_ = new kit::SegmentedChoice(
      kit::interfaceText("Priced by"),
      QStringList{kit::interfaceText("Units"), kit::interfaceText("Kilograms"),
                  kit::interfaceText("Liters")});
  // Set before `chosen` is connected further down, so the opening unit does not come back through
  // setUnit().
  unitChoice_->setChosenIndex(correctionUnitIndex(fields_.unit));
  unitLine->addWidget(unitChoice_, 0, Qt::AlignVCenter);
  first->addRow(unitRow);

  // The figures.
  kit::FormSection* figures = form_->addSection(
      QString(), kit::interfaceText("The amount is what the shop charged. Calculate it from "
                                    "quantity and price, or type it as printed."));
  const auto labelledRow = [](KitLabel* label, QWidget* content, kit::MissingNote<Field>* note) {
    QVBoxLayout* column = nullptr;
    QWidget* row = correctionColumn(column);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    // One column for the three fields, as wide as the longest label.
    label->setMinimumWidth(kCorrectionLabelWidth);
    line->addWidget(label, 0, Qt::AlignVCenter);
    line->addWidget(content, 1, Qt::AlignVCenter);
    column->addLayout(line);
    column->addWidget(note);
    return row;
  };

  quantityLabel_ = new KitLabel(QString(), Step::body, ColorToken::ink);
  quantity_ = correctionNumberField(QStringLiteral("1"), fields_.quantityText, QString());
  quantityNote_ = new kit::MissingNote<Field>(Field::quantity);
  QWidget* quantityRow = labelledRow(quantityLabel_, quantity_, quantityNote_);
  figures->addRow(quantityRow);

  unitPriceLabel_ = new KitLabel(QString(), Step::body, ColorToken::ink);
  auto* priceContent = new QWidget;
  auto* priceLine = new QHBoxLayout(priceContent);
  priceLine->setContentsMargins(0, 0, 0, 0);
  priceLine->setSpacing(8);
  unitPrice_ = correctionNumberField(QStringLiteral("0"), fields_.unitPriceText, QString());
  unitPriceKeypad_ = new kit::AmountKeypadButton(unitPrice_, currency_);
  priceLine->addWidget(unitPrice_, 1, Qt::AlignVCenter);
  priceLine->addWidget(unitPriceKeypad_, 0, Qt::AlignVCenter);
  unitPriceNote_ = new kit::MissingNote<Field>(Field::unitPrice);
  QWidget* unitPriceRow = labelledRow(unitPriceLabel_, priceContent, unitPriceNote_);
  figures->addRow(unitPriceRow);

  auto* totalContent = new QWidget;
  auto* totalLine = new QHBoxLayout(totalContent);
  totalLine->setContentsMargins(0, 0, 0, 0);
  totalLine->setSpacing(8);
  total_ =
      correctionNumberField(QStringLiteral("0"), fields_.totalText, kit::interfaceText("Amount"));
  totalKeypad_ = new kit::AmountKeypadButton(total_, currency_);
  totalLine->addWidget(total_, 1, Qt::AlignVCenter);
  totalLine->addWidget(totalKeypad_, 0, Qt::AlignVCenter);
  totalNote_ = new kit::MissingNote<Field>(Field::total);
  QWidget* totalRow =
      labelledRow(new KitLabel(kit::interfaceText("Amount"), Step::body, ColorToken::ink),
                  totalContent, totalNote_);
  figures->addRow(totalRow);

  calculate_ =
      correctionAction(kit::interfaceText("Calculate amount"), "equal.circle", ColorToken::accent);
  figures->addRow(calculate_);

  // The hint while the quantity does not read.
  kit::FormSection* hintSection = form_->addSection();
  hintSection_ = hintSection;
  hint_ = new KitLabel(QString(), Step::caption, ColorToken::caution);
  hint_->setWordWrap(true);
  hint_->setContentsMargins(20, 6, 20, 6);
  hintSection->addRow(hint_);

  if (onDelete_) {
    delete_ =
        correctionAction(kit::interfaceText("Delete this item"), "trash", ColorToken::negative);
    form_->addSection()->addRow(delete_);
    connect(delete_, &QAbstractButton::clicked, this, [this] { deleteItem(); });
  }
  kit::formChrome(form_);

  // Ties each field to its row and to the widget that takes the input. It has to exist before the
  // first refuse(), which uses it without a null check.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  goesToMissing_->setField(Field::name, nameRow, name_);
  goesToMissing_->setField(Field::quantity, quantityRow, quantity_);
  goesToMissing_->setField(Field::unitPrice, unitPriceRow, unitPrice_);
  goesToMissing_->setField(Field::total, totalRow, total_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(QString::fromStdString(Correcting::title(isNew_)));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setAccessibleName(done_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 420, 420);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // The keyboard order. Each keypad button comes before its field, although the layout places it
  // after, and the unit segments are separate stops. Qt links only widgets of one window, so this
  // runs once the form is in the stack.
  std::vector<QWidget*> order = {name_};
  for (QAbstractButton* segment : unitChoice_->segments()) order.push_back(segment);
  order.insert(order.end(),
               {quantity_, unitPriceKeypad_, unitPrice_, totalKeypad_, total_, calculate_});
  if (delete_ != nullptr) order.push_back(delete_);
  order.push_back(cancel_);
  order.push_back(done_);
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(done_, &QAbstractButton::clicked, this, [this] { finish(); });
  connect(calculate_, &QAbstractButton::clicked, this, [this] { calculateAmount(); });
  // An index outside the array is pulled to its nearest end: -1 would give units and 3 liters.
  connect(unitChoice_, &kit::SegmentedChoice::chosen, this,
          [this](int index) { setUnit(kCorrectionUnits[std::clamp(index, 0, 2)]); });
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
    fields_.name = text.toStdString();
    follow();
  });
  // textChanged fires for setText() as well as for typing, so an amount written by
  // calculateAmount() reaches `fields_` the same way as a typed one; textEdited would report
  // typing alone. The pointer to member lets one lambda serve the three texts.
  const auto bind = [this](kit::NumberTextField* field, std::string Correcting::Fields::*member) {
    connect(field, &QLineEdit::textChanged, this, [this, member](const QString& text) {
      fields_.*member = text.toStdString();
      follow();
    });
    connect(field, &QLineEdit::returnPressed, this, [this] { finish(); });
  };
  bind(quantity_, &Correcting::Fields::quantityText);
  bind(unitPrice_, &Correcting::Fields::unitPriceText);
  bind(total_, &Correcting::Fields::totalText);
  connect(name_, &QLineEdit::returnPressed, this, [this] { finish(); });
  // The unit-dependent labels and the hint were created empty, so the first showUnit() gives them
  // their words. follow() then hides the hint if the opening quantity reads, as "1" does.
  showUnit();
  follow();
}

// Changes the unit and the wording that goes with it; the typed quantity, price and amount stay as
// they are. The hint's visibility need not be worked out again, since it depends on the quantity
// text alone.
void ReceiptLineCorrectionSheet::setUnit(PackageUnit unit) {
  if (unit == fields_.unit) return;
  fields_.unit = unit;
  showUnit();
}

void ReceiptLineCorrectionSheet::showUnit() {
  // After a click the choice is already at this index; the comparison avoids setting it again from
  // inside its own signal.
  if (unitChoice_->chosenIndex() != correctionUnitIndex(fields_.unit))
    unitChoice_->setChosenIndex(correctionUnitIndex(fields_.unit));
  quantityLabel_->setText(QString::fromStdString(Correcting::quantityLabel(fields_.unit)));
  quantity_->setAccessibleName(quantityLabel_->text());
  unitPriceLabel_->setText(QString::fromStdString(Correcting::unitPriceLabel(fields_.unit)));
  unitPrice_->setAccessibleName(unitPriceLabel_->text());
  hint_->setText(QString::fromStdString(Correcting::quantityHint(fields_.unit)));
}

// Runs both checks afresh. The name, quantity and amount notes follow Done's check; the unit price
// note follows the calculation check, because Done takes no account of the price. Typing does not
// record a problem: only refuse() writes `missing_`, and the notes get it together with the field
// found missing now.
void ReceiptLineCorrectionSheet::follow() {
  const auto entry = Correcting::entryProblem(fields_, currency_);
  const auto calculation = Correcting::calculationProblem(fields_, currency_);
  const std::optional<Field> entryField = entry ? std::optional<Field>(entry->first) : std::nullopt;
  const std::optional<Field> calculationField =
      calculation ? std::optional<Field>(calculation->first) : std::nullopt;
  nameNote_->follow(missing_, entryField);
  quantityNote_->follow(missing_, entryField);
  totalNote_->follow(missing_, entryField);
  unitPriceNote_->follow(missing_, calculationField);
  hintSection_->setVisible(!Correcting::readQuantity(fields_.quantityText));
}

// The previous problem goes into after() along with the new one, so a repeated press on the same
// problem can count as a new one. `missing_` has to be replaced before the two calls below it,
// which both use it.
void ReceiptLineCorrectionSheet::refuse(const std::pair<Field, std::string>& problem) {
  missing_ = MissingField<Field>::after(missing_, problem.first, problem.second);
  goesToMissing_->update(missing_);
  follow();
}

// Writes the amount into its field and leaves the sheet open. In a currency with two decimals, a
// quantity of 1.5 at 2.00 gives 200 × 1500 ÷ 1000 = 300, so 3.00; a quantity of 0.5 at 1.25 gives
// 62.5, which half to even makes 0.62.
void ReceiptLineCorrectionSheet::calculateAmount() {
  if (const auto problem = Correcting::calculationProblem(fields_, currency_)) {
    refuse(*problem);
    return;
  }
  const std::optional<std::string> total = Correcting::calculatedTotal(fields_, currency_);
  // Out of range: every field stays as it was.
  if (!total) return;
  total_->setText(QString::fromStdString(*total));
  fields_.totalText = *total;
  follow();
  if (QWidget* focused = focusWidget()) focused->clearFocus();
}

// done() checks and builds in one step, so the item handed over comes from exactly the fields that
// passed. The callback gets a reference to a local value and has to copy what it keeps. Dismissal
// comes last, because the host deletes itself once closed.
void ReceiptLineCorrectionSheet::finish() {
  auto outcome = Correcting::done(fields_, currency_);
  if (const auto* problem = std::get_if<std::pair<Field, std::string>>(&outcome)) {
    refuse(*problem);
    return;
  }
  if (onDone_) onDone_(std::get<Correction>(outcome));
  kit::dismissSheet(this);
}

// No check is made here, so fields that do not read do not stand in the way of deleting. The
// callback runs while the sheet still exists.
void ReceiptLineCorrectionSheet::deleteItem() {
  if (onDelete_) onDelete_();
  kit::dismissSheet(this);
}

kit::SheetHost* presentReceiptLineCorrection(QWidget* presenter,
                                             ReceiptLineCorrectionSheet* sheet) {
  // `presenter` may be null; the host then gets no parent window.
  auto* host = new kit::SheetHost(sheet, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChrome();
  host->present();
  sheet->nameField()->setFocus();
  return host;
}

}  // namespace coffer
