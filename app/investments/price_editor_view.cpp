/*
 * Edits one price of a security: an existing one if a price is passed in, otherwise a new one. The
 * typed text stays in the field and is parsed by readPrice() both for the note and on saving,
 * while the date is copied into date_ whenever it changes. A refused price is recorded in
 * missing_, which drives the note and the way back to the field. save() and deletePrice() hand
 * their work to the store, and busy_ keeps a second action from starting until the answer arrives.
 */
#include "app/investments/price_editor_view.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>
#include <utility>

#include "app/kit/date_field.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/investments/quantity.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace price_editor {
namespace {

// A finished future, so callers can wait on save() and deletePrice() in the same way when nothing
// was started.
QFuture<void> nothingToWait() { return QtFuture::makeReadyFuture(); }

QVBoxLayout* rowColumn(QWidget* row) {
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  return column;
}

}  // namespace
}  // namespace price_editor

// A new price gets its random id once, here, so saving again after a failed attempt uses the same
// id. priceID_ and date_ read the member price_, because the parameter has been moved from; price_
// must therefore be declared before them.
PriceEditorView::PriceEditorView(CofferStore& store, Security security,
                                 std::optional<SecurityPrice> price, kit::FeedbackSink* feedback,
                                 QWidget* parent)
    : QWidget(parent),
      store_(store),
      security_(std::move(security)),
      price_(std::move(price)),
      priceID_(price_ ? price_->id : Uuid::random()),
      date_(price_ ? price_->date : store.today()) {
  using kit::ColorToken;
  using kit::KitLabel;
  using Step = kit::TypeRamp::Step;
  setObjectName(QStringLiteral("priceEditor"));
  // The starting text is written with the interface's decimal separator, the one readPrice() is
  // later given to read it back.
  const char separator = interfaceDecimalSeparator();
  form_ = new kit::Form;
  section_ = form_->addSection(
      QString(), QString::fromStdString(localizedInAppLanguage(
                     "In {code}, as your broker shows it. Up to six decimals beyond the cents.",
                     {{"code", security_.currency.code()}})));

  auto* dateRow = new QWidget;
  dateField_ = new kit::DateField(kit::interfaceText("Date"), kit::dateFieldMoment(date_));
  price_editor::rowColumn(dateRow)->addWidget(dateField_);
  section_->addRow(dateRow);
  connect(dateField_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { date_ = kit::dateFieldDay(moment); });

  auto* priceRow = new QWidget;
  QVBoxLayout* priceColumn = price_editor::rowColumn(priceRow);
  auto* line = new QWidget;
  auto* lineLayout = new QHBoxLayout(line);
  lineLayout->setContentsMargins(0, 0, 0, 0);
  lineLayout->setSpacing(12);
  lineLayout->addWidget(
      new KitLabel(kit::interfaceText("Price per unit"), Step::body, ColorToken::ink), 1,
      Qt::AlignVCenter);
  field_ = new kit::NumberTextField(QStringLiteral("0"));
  field_->setAlignment(Qt::AlignRight);
  field_->setAccessibleName(kit::interfaceText("Price per unit"));
  field_->setFixedWidth(180);
  // Filled before textChanged is connected below, so refreshNote() does not run while note_ is not
  // yet created.
  if (price_) field_->setText(QString::fromStdString(startingText(price_->price, separator)));
  lineLayout->addWidget(field_, 0, Qt::AlignVCenter);
  priceColumn->addWidget(line);
  note_ = new kit::MissingNote<AmountField>(AmountField::amount);
  priceColumn->addWidget(note_);
  section_->addRow(priceRow);
  connect(field_, &QLineEdit::textChanged, this, [this] { refreshNote(); });
  connect(field_, &QLineEdit::returnPressed, this, [this] { save(); });

  // Only a price that was passed in can be deleted. For a new one delete_ stays null, which the
  // code further down tests for.
  if (price_) {
    delete_ = new kit::RowButton;
    delete_->setAccessibleName(kit::interfaceText("Delete price"));
    auto* deleteLine = new QHBoxLayout(delete_);
    deleteLine->setContentsMargins(20, 10, 20, 10);
    deleteLine->setSpacing(10);
    deleteLine->addWidget(new kit::SymbolMark("trash", 16, ColorToken::negative), 0,
                          Qt::AlignVCenter);
    deleteLine->addWidget(
        new KitLabel(kit::interfaceText("Delete price"), Step::bodyStrong, ColorToken::negative), 1,
        Qt::AlignVCenter);
    form_->addSection()->addRow(delete_);
    connect(delete_, &QAbstractButton::clicked, this, &PriceEditorView::askToDelete);
  }
  kit::formChrome(form_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<AmountField>>(*form_, feedback);
  // Registers the row and the field under the same key that save() records in missing_ when it
  // refuses the text.
  goesToMissing_->setField(AmountField::amount, priceRow, field_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(QString::fromStdString(security_.name));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 420, 300);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Each call puts its second widget right after its first, so the pairs have to be chained from
  // start to end: date, price, delete if present, cancel, save.
  setTabOrder(dateField_->button(), field_);
  QWidget* last = field_;
  if (delete_ != nullptr) {
    setTabOrder(field_, delete_);
    last = delete_;
  }
  setTabOrder(last, cancel_);
  setTabOrder(cancel_, save_);
  // Giving focus to the editor puts it into the price field.
  setFocusProxy(field_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
}

PriceEditorView::~PriceEditorView() = default;

std::string PriceEditorView::startingText(const UnitPrice& price, char decimalSeparator) {
  return price.formatted(decimalSeparator);
}

// Text that cannot be parsed and a price of zero or less both come back as nullopt, so "0" is
// refused just like "abc" and one message serves both.
std::optional<UnitPrice> PriceEditorView::readPrice(const std::string& text,
                                                    const CurrencyCode& currency,
                                                    char decimalSeparator) {
  std::optional<UnitPrice> read = UnitPrice::parse(text, currency, decimalSeparator);
  if (!read || read->micros <= 0) return std::nullopt;
  return read;
}

// Sets date_ directly, so it does not depend on whether the field signals a selection made from
// code.
void PriceEditorView::setDate(const CalendarDate& date) {
  date_ = date;
  dateField_->setSelection(kit::dateFieldMoment(date));
}

// missing_ holds the last refusal by save(). Passing it along with whether the text is unreadable
// now lets the note follow the typing after a refusal.
void PriceEditorView::refreshNote() {
  const bool unread =
      !readPrice(field_->text().toStdString(), security_.currency, interfaceDecimalSeparator());
  note_->follow(missing_, unread ? std::optional<AmountField>(AmountField::amount) : std::nullopt);
}

// Cancel is left enabled, so the sheet can still be closed while the store is working.
void PriceEditorView::setBusy(bool busy) {
  busy_ = busy;
  save_->setEnabled(!busy);
  if (delete_ != nullptr) delete_->setEnabled(!busy);
}

QFuture<void> PriceEditorView::save() {
  // Disabling the button is not enough, as Return in the price field also leads here.
  if (busy_) return price_editor::nothingToWait();
  const std::optional<UnitPrice> read =
      readPrice(field_->text().toStdString(), security_.currency, interfaceDecimalSeparator());
  if (!read) {
    missing_ = MissingField<AmountField>::after(
        missing_, AmountField::amount, localizedInAppLanguage("Type the price, above zero."));
    // The text has not changed, so textChanged will not fire; the note needs this call to show the
    // refusal.
    refreshNote();
    goesToMissing_->update(missing_);
    return price_editor::nothingToWait();
  }
  // Set before the request goes out, so that a second press cannot start another save.
  setBusy(true);
  const SecurityPrice price{priceID_, security_.id, date_, *read};
  return deliverTo(this, store_.investments().savePrice(price), [this](bool saved) {
    setBusy(false);
    // After a failed save the sheet stays open with its input, and the buttons work again for
    // another try.
    if (saved) kit::dismissSheet(this);
  });
}

// Does nothing for a new price, while the question is already open, or while an action is running.
void PriceEditorView::askToDelete() {
  if (!price_ || confirmation_ || busy_) return;
  confirmation_ =
      new kit::DestructiveConfirmation(window(), kit::interfaceText("Delete this price?"),
                                       QString(), kit::interfaceText("Delete price"));
  confirmation_->setObjectName(QStringLiteral("deletePriceConfirmation"));
  connect(confirmation_, &QDialog::accepted, this, [this] { deletePrice(); });
  // QDialog emits finished for acceptance and rejection alike, so the pointer is cleared either
  // way and the question can be asked again.
  connect(confirmation_, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
  // open() returns at once; the answer arrives through the signals connected above.
  confirmation_->open();
}

// Repeats the tests for price_ and busy_, since time passes between the question and its answer.
// The stored price's id is all that is sent, so unsaved edits to the date or the text play no
// part.
QFuture<void> PriceEditorView::deletePrice() {
  if (!price_ || busy_) return price_editor::nothingToWait();
  setBusy(true);
  return deliverTo(this, store_.investments().deletePrice(price_->id), [this] {
    setBusy(false);
    kit::dismissSheet(this);
  });
}

}  // namespace coffer
