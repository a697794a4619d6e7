// The rows of transactionAttachment: the files (receipts and documents) a
// transaction carries, and the list of documents. The files themselves are
// the attachment store's; nothing here touches one.
//
// Every change to a transaction's attachments renews that transaction's
// updatedAt in the same write. Identifiers are written as canonical
// upper-case text.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/receipts/attachment.h"
#include "core/receipts/document_entry.h"
#include "core/repositories/attachment_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlAttachmentRepository final : public AttachmentRepository {
 public:
  explicit SqlAttachmentRepository(AppDatabase database) : database(std::move(database)) {}

  // Oldest first (createdAt, then id). An unreadable row (CofferDBError
  // CorruptRow, AttachmentError InvalidFileName) fails the whole read.
  std::vector<TransactionAttachment> attachments(const Uuid& transactionID) override;
  // Each list oldest first; an empty list of ids reads nothing.
  std::unordered_map<Uuid, std::vector<TransactionAttachment>> attachments(
      const std::vector<Uuid>& transactionIDs) override;
  // Checks the file name first (AttachmentError InvalidFileName, nothing
  // read). In one write: the transaction must have a row, trashed or not
  // (CofferDBError UnknownTransaction); a row with the same id keeps its
  // createdAt and takes every other column, its transaction included.
  void add(const TransactionAttachment& attachment) override;
  // A missing attachment is no error and changes nothing.
  void remove(const Uuid& attachmentID) override;
  // Every row's file name, attachments of trashed transactions included.
  std::set<std::string> attachedFileNames() override;

  // None when no row has the id.
  std::optional<TransactionAttachment> attachment(const Uuid& attachmentID);
  // New details for a document: CofferDBError UnknownAttachment when there
  // is no row or the row is not a document. Nothing else of the row changes.
  void setDocument(const Uuid& attachmentID, const DocumentDetails& details);
  // The documents of live transactions in DocumentEntry::comesBefore order
  // on `today`, from two statements in one read. A listed row whose
  // transaction date does not parse is left out.
  std::vector<DocumentEntry> documents(const CalendarDate& today);

 private:
  AppDatabase database;
};

}  // namespace coffer
