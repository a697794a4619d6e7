// The sheet in which a document kept with a transaction gets its details:
// its kind, an optional name and whether and when it ends. Given an invoice
// context it also reads the picked file on the device and offers the
// invoice's date and VAT rate to the transaction (InvoiceReadingSection);
// given a delete action it offers to delete the document.
//
// The sheet writes nothing itself: it hands the details, the offer and the
// user's choice to the callbacks of the screen that opened it, and closes
// once a save was stored (and the offer handed on) or a deletion ran. Save
// is off while its save runs, so a second press cannot store twice.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/documents/invoice_reading_section.h"
#include "app/kit/destructive_confirmation.h"
#include "core/dates/calendar_date.h"
#include "core/receipts/attachment.h"

class QLineEdit;

namespace coffer {

namespace kit {
class ChoiceMenu;
class DateField;
class Form;
class FormSection;
class PillButton;
class RowButton;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

// The end date a document without one starts from: today's day number 24
// months on, lowered to the last day of a shorter month.
CalendarDate defaultDocumentEnd(const CalendarDate& today);

class DocumentDetailsSheet : public QWidget {
  Q_OBJECT

 public:
  // Stores the details; true when they were stored.
  using Save = std::function<QFuture<bool>(DocumentDetails)>;
  using Delete = std::function<QFuture<void>()>;
  // Applies the chosen parts of the offer to the transaction.
  using TakeInvoice = std::function<QFuture<void>(InvoiceOffer, InvoiceChoice)>;

  DocumentDetailsSheet(CalendarDate today, DocumentDetails initial, Save onSave,
                       Delete onDelete = {}, std::optional<InvoiceContext> invoice = std::nullopt,
                       TakeInvoice onTakeInvoice = {}, QWidget* parent = nullptr);
  // A reading still under way is asked to stop; its answer is dropped.
  ~DocumentDetailsSheet() override;

  DocumentKind kind() const noexcept { return kind_; }
  std::string title() const;
  bool hasEnd() const noexcept { return hasEnd_; }
  const CalendarDate& end() const noexcept { return end_; }
  const std::optional<InvoiceOffer>& offer() const noexcept { return offer_; }
  bool isReading() const noexcept { return isReading_; }
  const InvoiceChoice& choice() const noexcept { return choice_; }
  bool isSaving() const noexcept { return saving_; }

  // What the controls do.
  void setKind(DocumentKind kind);
  void setHasEnd(bool on);
  void setEnd(const CalendarDate& end);
  void setChoice(InvoiceChoice choice);

  // Starts the reading of the invoice context, once; the sheet does so when
  // first shown. The future ends when the reading ended or was dropped.
  QFuture<void> startReading();
  // Runs the save; the future ends once the sheet closed or stayed. Nothing
  // while a save runs.
  QFuture<void> save();
  // Opens the delete confirmation.
  void askToDelete();
  // What confirming it does: awaits the delete action, then closes.
  QFuture<void> deleteDocument();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::ChoiceMenu* kindMenu() const noexcept { return kindMenu_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::TallyfernSwitch* endToggle() const noexcept { return endToggle_; }
  kit::DateField* untilField() const noexcept { return until_; }
  kit::FormSection* endSection() const noexcept { return endSection_; }
  // Null without an invoice context.
  kit::FormSection* invoiceSection() const noexcept { return invoiceSection_; }
  InvoiceReadingSection* invoiceReading() const noexcept { return reading_; }
  // Null without a delete action.
  kit::RowButton* deleteButton() const noexcept { return delete_; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return saveButton_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void refresh();
  void close();

  CalendarDate today_;
  DocumentDetails initial_;
  Save onSave_;
  Delete onDelete_;
  std::optional<InvoiceContext> invoice_;
  TakeInvoice onTakeInvoice_;

  DocumentKind kind_;
  bool hasEnd_;
  CalendarDate end_;
  std::optional<InvoiceOffer> offer_;
  bool isReading_ = false;
  InvoiceChoice choice_;
  bool saving_ = false;
  bool deleting_ = false;
  bool readStarted_ = false;
  ReadCancel readCancel_;
  QFuture<void> readingDone_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::ChoiceMenu* kindMenu_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::FormSection* endSection_ = nullptr;
  kit::TallyfernSwitch* endToggle_ = nullptr;
  kit::DateField* until_ = nullptr;
  QWidget* untilRow_ = nullptr;
  kit::FormSection* invoiceSection_ = nullptr;
  InvoiceReadingSection* reading_ = nullptr;
  kit::RowButton* delete_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* saveButton_ = nullptr;
};

}  // namespace coffer
