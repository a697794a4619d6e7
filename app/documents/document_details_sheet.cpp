/*
 * Builds the form for one document's details and keeps its widgets in step with a few fields: the
 * kind, the end date, the invoice offer and the saving and deleting flags. setKind() and
 * setHasEnd() change the field first and then call refresh(), which copies the state onto the
 * widgets. Showing the sheet starts the invoice reading, whose answer arrives later and fills the
 * offer, the choice and a still empty name. save() and deleteDocument() shut each other out
 * through their flags; a stored save or a finished deletion leads to close(), which also tells a
 * running reading to stop.
 */
#include "app/documents/document_details_sheet.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <memory>

#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/model/display_labels.h"
#include "app/model/document_labels.h"
#include "app/support/late_answer.h"

namespace coffer {

using kit::ColorToken;
using DocumentStep = kit::TypeRamp::Step;

namespace {

constexpr std::int64_t kDocumentTermMonths = 24;

QFuture<void> detailsSheetDone() { return QtFuture::makeReadyFuture(); }

// The picker works on moments and the document on calendar days, so a day goes in as the moment
// noonDate() gives it, cut to milliseconds. detailsPickedDay() is the way back; the two must keep
// agreeing, or opening and saving would shift the date.
QDateTime detailsPickerMoment(const CalendarDate& date) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(noonDate(date).time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(ms.count());
}

CalendarDate detailsPickedDay(const QDateTime& moment) {
  return calendarDateOf(Moment(std::chrono::milliseconds(moment.toMSecsSinceEpoch())));
}

// The row has no parent yet, so the caller has to hand it on to a form section. The name row in
// build() repeats these margins by hand; change both together.
QWidget* detailsSheetRow(QWidget* content) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 8, 20, 8);
  line->addWidget(content);
  return row;
}

}  // namespace

// The day is cut to the length of the target month, because the same day may not exist there: 29
// February 2024 gives February 2026, which has 28 days, so the result is 28 February 2026. With a
// term of whole years the month stays the same and only 29 February is lowered; a term of 18
// months would also cut 31 August.
CalendarDate defaultDocumentEnd(const CalendarDate& today) {
  const YearMonth month = YearMonth{today.year, today.month}.addingMonths(kDocumentTermMonths);
  const std::int64_t last = CalendarDate::daysInMonth(month.year, month.month);
  return CalendarDate{month.year, month.month, std::min(today.day, last)};
}

// kind_, hasEnd_ and end_ are read from initial_, so initial_ must stay declared before them. end_
// holds a day even when the document has no end date, which gives the date field something to show
// once the switch is turned on. readingDone_ starts as a finished future, the answer for a sheet
// with nothing to read.
DocumentDetailsSheet::DocumentDetailsSheet(CalendarDate today, DocumentDetails initial, Save onSave,
                                           Delete onDelete, std::optional<InvoiceContext> invoice,
                                           TakeInvoice onTakeInvoice, QWidget* parent)
    : QWidget(parent),
      today_(today),
      initial_(std::move(initial)),
      onSave_(std::move(onSave)),
      onDelete_(std::move(onDelete)),
      invoice_(std::move(invoice)),
      onTakeInvoice_(std::move(onTakeInvoice)),
      kind_(initial_.kind),
      hasEnd_(initial_.expiresOn.has_value()),
      end_(initial_.expiresOn.value_or(defaultDocumentEnd(today))),
      readCancel_(std::make_shared<std::atomic<bool>>(false)),
      readingDone_(QtFuture::makeReadyFuture()) {
  setObjectName(QStringLiteral("documentDetailsSheet"));
  build();
}

// The flag is held by shared pointer and was handed to the reading, so it can still be read after
// the sheet is gone.
DocumentDetailsSheet::~DocumentDetailsSheet() { readCancel_->store(true); }

std::string DocumentDetailsSheet::title() const { return name_->text().toStdString(); }

// Runs once, from the constructor. refresh() uses the switch, the date row and the save button
// without null checks, so it may only be called after they exist, which is why it comes last.
void DocumentDetailsSheet::build() {
  form_ = new kit::Form;

  kit::FormSection* naming = form_->addSection();
  kindMenu_ = kit::choiceMenu<DocumentKind>(
      QStringLiteral("Kind"),
      kit::Binding<DocumentKind>{[this] { return kind_; },
                                 [this](DocumentKind kind) { setKind(kind); }},
      {documentKindAllCases.begin(), documentKindAllCases.end()},
      [](const DocumentKind& kind) { return QString::fromStdString(documentKindTitle(kind)); }, {},
      true);
  naming->addRow(detailsSheetRow(kindMenu_));
  name_ = new QLineEdit(QString::fromStdString(initial_.title.value_or("")));
  name_->setPlaceholderText(kit::interfaceText("Washing machine warranty"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  auto* nameRow = new QWidget;
  auto* nameLine = new QHBoxLayout(nameRow);
  nameLine->setContentsMargins(20, 8, 20, 8);
  nameLine->setSpacing(12);
  auto* nameTitle =
      new kit::KitLabel(kit::interfaceText("Name"), DocumentStep::body, ColorToken::ink);
  nameTitle->setBuddy(name_);
  nameLine->addWidget(nameTitle, 0, Qt::AlignVCenter);
  nameLine->addWidget(name_, 1, Qt::AlignVCenter);
  naming->addRow(nameRow);

  endSection_ = form_->addSection(
      {}, kit::interfaceText("Documents ending within 60 days are listed first in Documents."));
  endToggle_ = new kit::TallyfernSwitch(QString());
  endToggle_->setCheckable(true);
  // Set before the toggled signal is connected below, so the starting state does not count as a
  // change by the user.
  endToggle_->setChecked(hasEnd_);
  endSection_->addRow(detailsSheetRow(endToggle_));
  until_ = new kit::DateField(kit::interfaceText("Until"), detailsPickerMoment(end_));
  untilRow_ = detailsSheetRow(until_);
  endSection_->addRow(untilRow_);
  connect(endToggle_, &QAbstractButton::toggled, this, [this](bool on) { setHasEnd(on); });
  // Writes end_ without a refresh, since refresh() shows nothing that depends on the day.
  connect(until_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { end_ = detailsPickedDay(moment); });

  // The section exists whenever there is an invoice context, and refresh() hides it for other
  // kinds. Switching from invoice to another kind and back therefore keeps the offer and the
  // choice.
  if (invoice_) {
    invoiceSection_ =
        form_->addSection(kit::interfaceText("Read from the file"),
                          kit::interfaceText("Read on this device; nothing is sent."));
    reading_ = new InvoiceReadingSection(
        offer_, isReading_, today_,
        kit::Binding<InvoiceChoice>{[this] { return choice_; },
                                    [this](InvoiceChoice choice) { choice_ = choice; }});
    invoiceSection_->addRow(reading_);
  }

  if (onDelete_) {
    delete_ = new kit::RowButton;
    const QString text = kit::interfaceText("Delete document");
    delete_->setAccessibleName(text);
    auto* line = new QHBoxLayout(delete_);
    line->setContentsMargins(20, 10, 20, 10);
    line->setSpacing(10);
    line->addWidget(new kit::SymbolMark("trash", 16, ColorToken::negative), 0, Qt::AlignVCenter);
    line->addWidget(new kit::KitLabel(text, DocumentStep::bodyStrong, ColorToken::negative), 1,
                    Qt::AlignVCenter);
    form_->addSection()->addRow(delete_);
    connect(delete_, &QAbstractButton::clicked, this, &DocumentDetailsSheet::askToDelete);
  }
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText("Document"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  saveButton_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  saveButton_->setAccessibleName(saveButton_->text());
  saveButton_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(saveButton_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 420, 340);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  setFocusProxy(name_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { close(); });
  connect(saveButton_, &QAbstractButton::clicked, this, [this] { save(); });
  // Return in the name field calls save() directly and not through the button, so a disabled
  // button does not hold it back; the guard at the top of save() does.
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  refresh();
}

// Can be called again at no cost. Changing the switch here emits toggled and re-enters
// setHasEnd(), which returns at once because hasEnd_ already has that value.
void DocumentDetailsSheet::refresh() {
  endToggle_->setLabel(
      kit::interfaceText(kind_ == DocumentKind::contract ? "Has a term" : "Has an end date"));
  endToggle_->setAccessibleName(endToggle_->label());
  if (endToggle_->isChecked() != hasEnd_) endToggle_->setChecked(hasEnd_);
  untilRow_->setVisible(hasEnd_);
  if (invoiceSection_ != nullptr) invoiceSection_->setVisible(kind_ == DocumentKind::invoice);
  saveButton_->setEnabled(!saving_ && !deleting_);
  if (delete_ != nullptr) delete_->setEnabled(!saving_ && !deleting_);
}

// The end date is only ever switched on here. Going to a kind that usually ends and back again
// leaves it on until the user turns it off.
void DocumentDetailsSheet::setKind(DocumentKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  // Only a document that had no end date is given one by its kind.
  if (usuallyEnds(kind) && !initial_.expiresOn) hasEnd_ = true;
  if (kindMenu_ != nullptr) kindMenu_->picker()->refresh();
  refresh();
}

void DocumentDetailsSheet::setHasEnd(bool on) {
  if (on == hasEnd_) return;
  hasEnd_ = on;
  refresh();
}

void DocumentDetailsSheet::setEnd(const CalendarDate& end) {
  end_ = end;
  // Without the blocker the field would report the new selection back and write end_ a second
  // time.
  const QSignalBlocker quiet(until_);
  until_->setSelection(detailsPickerMoment(end));
}

// The section reads the choice through its binding, so choice_ must be stored before it is
// refreshed.
void DocumentDetailsSheet::setChoice(InvoiceChoice choice) {
  choice_ = choice;
  if (reading_ != nullptr) reading_->refreshChoice();
}

void DocumentDetailsSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  startReading();
}

// Later calls get the same future as the first. An invoice context means build() made reading_, so
// it is used here without a check.
QFuture<void> DocumentDetailsSheet::startReading() {
  if (readStarted_ || !invoice_ || !invoice_->read) return readingDone_;
  readStarted_ = true;
  isReading_ = true;
  reading_->setReading(offer_, isReading_);
  readingDone_ =
      deliverTo(this, invoice_->read(readCancel_), [this](std::optional<InvoiceReading> reading) {
        // The sheet may be closing when the answer comes; then the offer, the choice and the name
        // stay as they were.
        if (readCancel_->load()) return;
        offer_.reset();
        if (reading) offer_.emplace(*reading, invoice_->movement);
        // The defaults replace an earlier choice. With no offer both parts are false, so nothing
        // is ticked.
        choice_ = InvoiceChoice{offer_ && offer_->takesDateByDefault,
                                offer_ && offer_->takesVATByDefault};
        isReading_ = false;
        reading_->setReading(offer_, isReading_);
        // A name already in the field wins over the suggested one.
        if (name_->text().isEmpty() && offer_ && offer_->suggestedTitle)
          name_->setText(QString::fromStdString(*offer_->suggestedTitle));
      });
  return readingDone_;
}

// Hides QWidget::close(), which is not virtual, so a call through a QWidget pointer does not come
// here.
void DocumentDetailsSheet::close() {
  readCancel_->store(true);
  kit::dismissSheet(this);
}

QFuture<void> DocumentDetailsSheet::save() {
  if (saving_ || deleting_ || !onSave_) return detailsSheetDone();
  // An end date that was picked and then switched off is left out, though end_ still remembers it.
  const DocumentDetails details = DocumentDetails::make(
      kind_, title(), hasEnd_ ? std::optional<CalendarDate>(end_) : std::nullopt);
  // Offer and choice are copied before the save starts, so edits made meanwhile do not reach the
  // transaction. An offer is handed on only for an invoice whose reading has ended.
  std::optional<InvoiceOffer> handed;
  if (kind_ == DocumentKind::invoice && !isReading_) handed = offer_;
  const InvoiceChoice choice = choice_;
  saving_ = true;
  refresh();
  return deliverTo(this, onSave_(details),
                   [this, handed = std::move(handed), choice](bool stored) -> QFuture<void> {
                     // Not stored: the sheet stays open with what was typed, and saving is
                     // possible again.
                     if (!stored) {
                       saving_ = false;
                       refresh();
                       return detailsSheetDone();
                     }
                     // saving_ stays true until the offer has been applied, which keeps both
                     // buttons off during this second step as well.
                     if (handed && onTakeInvoice_) {
                       return deliverTo(this, onTakeInvoice_(*handed, choice), [this] {
                         saving_ = false;
                         close();
                       });
                     }
                     saving_ = false;
                     close();
                     return detailsSheetDone();
                   });
}

// confirmation_ keeps a second dialog from opening over the first. open() returns at once, and the
// answer arrives through the signals.
void DocumentDetailsSheet::askToDelete() {
  if (!onDelete_ || confirmation_ || saving_ || deleting_) return;
  confirmation_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Delete this document?"),
      kit::interfaceText("The file is removed from this device. The transaction stays."),
      kit::interfaceText("Delete document"));
  confirmation_->setObjectName(QStringLiteral("deleteDocumentConfirmation"));
  connect(confirmation_, &QDialog::accepted, this, [this] { deleteDocument(); });
  // finished comes for a refusal as well as for a confirmation, so the user can ask again.
  connect(confirmation_, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
  confirmation_->open();
}

// Checks the flags again, since it can be called without the dialog. Unlike Save, the delete
// action reports no success value, so there is no branch that keeps the sheet open.
QFuture<void> DocumentDetailsSheet::deleteDocument() {
  if (!onDelete_ || saving_ || deleting_) return detailsSheetDone();
  deleting_ = true;
  refresh();
  return deliverTo(this, onDelete_(), [this] {
    deleting_ = false;
    close();
  });
}

}  // namespace coffer
