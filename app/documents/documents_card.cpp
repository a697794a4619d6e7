/*
 * Builds the attachments card of one transaction and runs what its controls do. Rows are rebuilt
 * from the held attachment list whenever that list changes, and their handlers carry their own
 * copies of the attachment. Picking a file and editing a document both end in the same details
 * sheet, shown by present(), and at most one sheet is open at a time. The sheet's actions write
 * through the store, not into the card; new values come back through setAttachments(). The picker
 * and the sheet are made for the window rather than the card, so the destructor has to end both.
 */
#include "app/documents/documents_card.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>

#include "app/documents/document_details_sheet.h"
#include "app/documents/document_rows.h"
#include "app/kit/card.h"
#include "app/kit/file_panel.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/popup_menu.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/document_labels.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using DocumentStep = kit::TypeRamp::Step;

namespace {

constexpr int kCardSymbolSide = 18;

// A receipt gets a fixed symbol, as its kind alone decides it; a document's symbol depends on its
// details, which may be absent.
std::string attachmentSymbol(const TransactionAttachment& attachment) {
  if (attachment.kind == AttachmentKind::receipt) return "doc.text.image";
  return documentSymbol(attachment.document);
}

std::string attachmentTitle(const TransactionAttachment& attachment) {
  if (attachment.kind == AttachmentKind::receipt) return localizedInAppLanguage("Receipt");
  return documentTitle(attachment.document);
}

// "JPG", "PNG", "HEIC", "PDF"; empty for another extension.
QString attachmentTypeLabel(const TransactionAttachment& attachment) {
  const std::optional<AttachmentFileType> type = attachment.fileType();
  if (!type) return {};
  return QString::fromStdString(std::string(toText(*type))).toUpper();
}

// A document kept without details still needs a starting value for the sheet: kind `other` with
// the two remaining fields empty.
DocumentDetails attachmentDetails(const TransactionAttachment& attachment) {
  return attachment.document.value_or(
      DocumentDetails{DocumentKind::other, std::nullopt, std::nullopt});
}

}  // namespace

DocumentsCard::DocumentsCard(CofferStore& store, Uuid transactionID,
                             std::vector<TransactionAttachment> attachments,
                             std::optional<LedgerTransaction> transaction, QWidget* parent)
    : QWidget(parent),
      store_(store),
      transactionID_(transactionID),
      attachments_(std::move(attachments)),
      transaction_(std::move(transaction)) {
  setObjectName(QStringLiteral("documentsCard"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(new kit::SectionLabel(kit::interfaceText("Attachments")));
  rowsColumn_ = new QVBoxLayout;
  rowsColumn_->setSpacing(16);
  column->addLayout(rowsColumn_);

  add_ = new kit::RowButton;
  const QString addText = kit::interfaceText("Add document");
  add_->setAccessibleName(addText);
  auto* addLine = new QHBoxLayout(add_);
  addLine->setContentsMargins(0, 4, 0, 4);
  addLine->setSpacing(8);
  addLine->addWidget(new kit::SymbolMark("doc.badge.plus", 16, ColorToken::accent), 0,
                     Qt::AlignVCenter);
  addLine->addWidget(new KitLabel(addText, DocumentStep::bodyStrong, ColorToken::accent), 0,
                     Qt::AlignVCenter);
  addLine->addStretch(1);
  column->addWidget(add_);
  connect(add_, &QAbstractButton::clicked, this, &DocumentsCard::pickFile);

  card_ = new kit::Card(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card_);
  // Comes last because showRows() fills rowsColumn_, which must already stand in the card's
  // layout.
  showRows();
}

DocumentsCard::~DocumentsCard() {
  if (sheet_) {
    // Disconnected before reject(), since reject() emits finished and its handler would otherwise
    // run on a card that is being destroyed.
    disconnect(sheet_, nullptr, this, nullptr);
    sheet_->reject();
  }
  // The picker deletes itself on close, which sets the QPointer to null, so this deletes just a
  // picker that is still there.
  if (picker_) delete picker_;
}

void DocumentsCard::setAttachments(std::vector<TransactionAttachment> attachments,
                                   std::optional<LedgerTransaction> transaction) {
  // Stored before the comparison, so a changed transaction counts even when the attachments are
  // equal. If just the date of the transaction changed, the rows stay as they are, but the next
  // picked invoice is compared with the new date.
  transaction_ = std::move(transaction);
  if (attachments == attachments_) return;
  attachments_ = std::move(attachments);
  showRows();
}

bool DocumentsCard::hasMenu(const TransactionAttachment& attachment) {
  return attachment.kind == AttachmentKind::document;
}

// Null has two meanings here: a row past the end, or a receipt's row, which has no button.
QWidget* DocumentsCard::editButton(std::size_t row) const {
  return row < editButtons_.size() ? editButtons_[row] : nullptr;
}

// Replaces all rows. rows_ and editButtons_ are filled in step with attachments_, so one index
// fits all three.
void DocumentsCard::showRows() {
  // Deleting a row also takes it out of the layout and deletes its child widgets, the ellipsis
  // button among them. That is why editButtons_ is just cleared: deleting its pointers too would
  // free them twice.
  for (QWidget* row : rows_) delete row;
  rows_.clear();
  editButtons_.clear();
  // Read once, so that all rows measure their expiry against the same day.
  const CalendarDate today = store_.today();
  for (const TransactionAttachment& attachment : attachments_) {
    auto* row = new kit::RowButton;
    const QString title = QString::fromStdString(attachmentTitle(attachment));
    row->setAccessibleName(title);
    row->setAccessibleDescription(kit::interfaceText("Opens the file"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(12);
    line->addWidget(
        new kit::SymbolMark(attachmentSymbol(attachment), kCardSymbolSide, ColorToken::inkTertiary),
        0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new KitLabel(title, DocumentStep::body, ColorToken::ink));
    if (attachment.kind == AttachmentKind::document) {
      if (const std::optional<std::string> expiry =
              documentExpiryLabel(attachment.document, today)) {
        texts->addWidget(new KitLabel(QString::fromStdString(*expiry), DocumentStep::caption,
                                      ColorToken::inkSecondary));
      }
    }
    line->addLayout(texts, 1);
    line->addSpacing(8);
    QWidget* ellipsis = nullptr;
    if (hasMenu(attachment)) {
      auto* button = new kit::RowButton;
      button->setAccessibleName(kit::interfaceText("Edit"));
      auto* mark = new QHBoxLayout(button);
      mark->setContentsMargins(4, 4, 4, 4);
      mark->addWidget(
          new kit::SymbolMark("ellipsis.circle", kCardSymbolSide, ColorToken::inkSecondary));
      // The attachment is captured by value: a reference would point into attachments_, which
      // setAttachments() replaces.
      connect(button, &QAbstractButton::clicked, this, [this, attachment] { edit(attachment); });
      line->addWidget(button, 0, Qt::AlignVCenter);
      ellipsis = button;
    }
    auto* type = new KitLabel(attachmentTypeLabel(attachment), DocumentStep::caption,
                              ColorToken::inkTertiary);
    // As wide as the widest type, so the edit buttons stand in one column.
    type->setMinimumWidth(QFontMetrics(type->font()).horizontalAdvance(QStringLiteral("HEIC")));
    type->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(type, 0, Qt::AlignVCenter);
    connect(row, &QAbstractButton::clicked, this, [this, attachment] { openFile(attachment); });
    if (hasMenu(attachment)) {
      // With this policy Qt emits customContextMenuRequested instead of calling the row's own
      // context menu handler.
      row->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(row, &QWidget::customContextMenuRequested, this,
              [this, row, attachment](const QPoint& at) {
                kit::BuiltMenu built =
                    kit::buildMenu({kit::MenuCommand{kit::interfaceText("Edit"), "pencil",
                                                     [this, attachment] { edit(attachment); }}});
                // The signal gives the point in the row's coordinates, while the menu is placed on
                // the screen.
                kit::execMenuPresenter().present(*built.menu, {row->mapToGlobal(at), nullptr});
              });
    } else {
      // Unlike Qt::NoContextMenu, this does not pass the request on to the parent widget, so a
      // right click on a receipt brings up no menu from further out.
      row->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    rowsColumn_->addWidget(row);
    rows_.push_back(row);
    // Pushed for receipts too, as null, to keep the indexes equal. For a receipt followed by a
    // document the vector is {null, button}, and editButton(1) finds the document's button.
    editButtons_.push_back(ellipsis);
  }
}

void DocumentsCard::openFile(const TransactionAttachment& attachment) {
  // The app model says why when there is no file.
  const std::optional<std::filesystem::path> file = store_.attachments().fileURL(attachment);
  // preview_ keeps the file sent before, as nothing was sent this time.
  if (!file) return;
  preview_ = file;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file->string())));
}

void DocumentsCard::pickFile() {
  // Both are QPointers and turn null when their dialog is deleted, so a second click does nothing
  // while a picker or a sheet exists.
  if (picker_ || sheet_) return;
  picker_ = kit::filePanel(window(), kit::interfaceText("Add document"), kit::FileFolder::papers);
  picker_->setFileMode(QFileDialog::ExistingFile);
  picker_->setAcceptMode(QFileDialog::AcceptOpen);
  picker_->setNameFilter(kit::interfaceText("PDF or photo") +
                         QStringLiteral(" (*.pdf *.jpg *.jpeg *.png *.heic)"));
  picker_->setAttribute(Qt::WA_DeleteOnClose);
  connect(picker_, &QFileDialog::fileSelected, this, [this](const QString& file) {
    takePickedFile(std::filesystem::path(file.toStdString()));
  });
  // Returns at once instead of waiting for the choice. A chosen file arrives through fileSelected;
  // a cancelled dialog sends none, and nothing changes.
  picker_->open();
}

// For entries of a categorised EUR amount followed by an uncategorised USD amount, the loop skips
// the first and returns USD. If each entry has a category, it runs out and the net worth's
// currency is used, as it is without a transaction.
CurrencyCode DocumentsCard::invoiceCurrency() const {
  if (transaction_) {
    for (const Entry& entry : transaction_->entries)
      if (!entry.categoryID) return entry.amount.currency;
  }
  return store_.netWorth().currency;
}

void DocumentsCard::takePickedFile(const std::filesystem::path& file) {
  // Tests the sheet but not picker_: the picker can still exist while its fileSelected signal is
  // handled, and testing it would refuse the very file it delivers.
  if (sheet_) return;
  picked_ = PickedFile{Uuid::random(), file};
  // The sheet's actions capture this pointer and copies of the values, not the card, so they do
  // not depend on the card's members changing or going away.
  CofferStore* store = &store_;
  const Uuid transactionID = transactionID_;
  std::optional<InvoiceContext> invoice;
  DocumentDetailsSheet::TakeInvoice take;
  // Without a transaction both invoice and take stay empty: the sheet can still add the file, but
  // has no invoice reading to offer.
  if (transaction_) {
    const LedgerTransaction transaction = *transaction_;
    const CurrencyCode currency = invoiceCurrency();
    invoice =
        InvoiceContext{transaction, [file, currency](ReadCancel cancel) {
                         return StoreAttachments::readInvoice(file, currency, std::move(cancel));
                       }};
    take = [store, transaction](InvoiceOffer offer, InvoiceChoice choice) -> QFuture<void> {
      const std::optional<InvoiceOffer::Change> change =
          offer.change(choice.takesDate, choice.takesVAT, transaction);
      // No change to apply, so a finished future is returned and nothing is written.
      if (!change) return QtFuture::makeReadyFuture();
      return store->attachments().applyInvoice(transaction, change->invoiceDate, change->vatRate);
    };
  }
  // A new file starts as an invoice. The empty fourth argument is the remove action, which edit()
  // does fill: a file that is not kept yet has nothing to remove.
  present(new DocumentDetailsSheet(
      store_.today(), DocumentDetails::make(DocumentKind::invoice, std::nullopt, std::nullopt),
      [store, file, transactionID](DocumentDetails details) {
        return store->attachments().addDocument(file, transactionID, std::move(details));
      },
      {}, std::move(invoice), std::move(take)));
}

void DocumentsCard::edit(const TransactionAttachment& attachment) {
  // Receipts are refused here as well, since edit() is public and can be called without passing
  // through a row's menu.
  if (sheet_ || attachment.kind != AttachmentKind::document) return;
  editing_ = attachment;
  CofferStore* store = &store_;
  present(new DocumentDetailsSheet(
      store_.today(), attachmentDetails(attachment),
      [store, id = attachment.id](DocumentDetails details) {
        return store->attachments().saveDocumentDetails(id, std::move(details));
      },
      [store, attachment] { return store->attachments().removeAttachment(attachment); }));
}

// Shared by both ways into the sheet. Callers set picked_ or editing_ first and must have checked
// that sheet_ is null, because it is overwritten here.
void DocumentsCard::present(DocumentDetailsSheet* content) {
  sheet_ = new kit::SheetHost(content, window());
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  // Runs whether the sheet was accepted or rejected. It clears both values without asking which
  // way led here; resetting an empty one does nothing.
  connect(sheet_, &QDialog::finished, this, [this] {
    picked_.reset();
    editing_.reset();
  });
  sheet_->present();
}

kit::SheetHost* DocumentsCard::sheet() const { return sheet_.data(); }

// Null without a sheet, and also when the sheet's content is of another type.
DocumentDetailsSheet* DocumentsCard::detailsSheet() const {
  return sheet_ ? qobject_cast<DocumentDetailsSheet*>(sheet_->content()) : nullptr;
}

}  // namespace coffer
