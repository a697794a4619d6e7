// The card "Attachments" of a transaction's detail: the transaction's
// receipts and documents, each opening its file in the desktop's viewer; a
// document's details sheet ("Edit", or the ellipsis button); and "Add
// document", which picks a PDF or a photo and opens the details sheet for
// it, with the reading of an invoice when the transaction is known. The
// card loads nothing: the detail view hands it the transaction's
// attachments and builds it again (or sets them) after the app model
// reloads. Every write goes through the app model.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/receipts/attachment.h"
#include "core/support/uuid.h"
class QVBoxLayout;

namespace coffer {

class CofferStore;
class DocumentDetailsSheet;

namespace kit {
class Card;
class SheetHost;
class RowButton;
}  // namespace kit

class DocumentsCard : public QWidget {
  Q_OBJECT

 public:
  // A file just picked and not yet kept: every pick has a new id.
  struct PickedFile {
    Uuid id;
    std::filesystem::path url;
  };

  DocumentsCard(CofferStore& store, Uuid transactionID,
                std::vector<TransactionAttachment> attachments,
                std::optional<LedgerTransaction> transaction, QWidget* parent = nullptr);
  ~DocumentsCard() override;

  // The values of a reload; an open sheet stays.
  void setAttachments(std::vector<TransactionAttachment> attachments,
                      std::optional<LedgerTransaction> transaction);

  const Uuid& transactionID() const noexcept { return transactionID_; }
  const std::vector<TransactionAttachment>& attachments() const noexcept { return attachments_; }
  const std::optional<LedgerTransaction>& transaction() const noexcept { return transaction_; }
  bool isPicking() const noexcept { return picker_ != nullptr; }
  const std::optional<PickedFile>& picked() const noexcept { return picked_; }
  const std::optional<TransactionAttachment>& editing() const noexcept { return editing_; }
  // The file last sent to the desktop's viewer.
  const std::optional<std::filesystem::path>& preview() const noexcept { return preview_; }

  // What the controls do.
  void pickFile();
  void takePickedFile(const std::filesystem::path& file);
  void openFile(const TransactionAttachment& attachment);
  void edit(const TransactionAttachment& attachment);
  // The context menu of a row: "Edit" for a document, nothing for a receipt.
  static bool hasMenu(const TransactionAttachment& attachment);

  // The currency an invoice of the transaction is read in: that of its
  // first entry without a category, else that of the net worth.
  CurrencyCode invoiceCurrency() const;

  kit::SheetHost* sheet() const;
  DocumentDetailsSheet* detailsSheet() const;
  QFileDialog* filePicker() const noexcept { return picker_; }
  kit::RowButton* addButton() const noexcept { return add_; }
  // The row of each attachment, in order.
  const std::vector<QWidget*>& rows() const noexcept { return rows_; }
  // The ellipsis button of a document's row; null for a receipt.
  QWidget* editButton(std::size_t row) const;

 private:
  void showRows();
  void present(DocumentDetailsSheet* content);

  CofferStore& store_;
  Uuid transactionID_;
  std::vector<TransactionAttachment> attachments_;
  std::optional<LedgerTransaction> transaction_;
  std::optional<PickedFile> picked_;
  std::optional<TransactionAttachment> editing_;
  std::optional<std::filesystem::path> preview_;
  QPointer<QFileDialog> picker_;
  QPointer<kit::SheetHost> sheet_;

  kit::Card* card_ = nullptr;
  QVBoxLayout* rowsColumn_ = nullptr;
  kit::RowButton* add_ = nullptr;
  std::vector<QWidget*> rows_;
  std::vector<QWidget*> editButtons_;
};

}  // namespace coffer
