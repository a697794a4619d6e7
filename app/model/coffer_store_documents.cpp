/*
 * Keeps documents attached to transactions, each made of a file in the attachments folder and a
 * row in the database. The two cannot be written as one, so the order matters: adding writes the
 * file before the row, and removing deletes the row before the file. An interruption therefore
 * leaves at worst a file without a row, which the sweep can collect. The writes and the list run
 * on the store's pool, while fileURL checks the file on the calling thread.
 */
#include <system_error>

#include "app/model/coffer_store_internal.h"
#include "app/support/while_alive.h"
#include "services/receipts/picked_file.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;
using store_internal::reportedDone;
using store_internal::reportedOrNone;

namespace {

// The space has no attachments folder to keep a file in.
[[noreturn]] void noAttachmentsFolder() {
  throw std::filesystem::filesystem_error(
      "no attachments folder", std::make_error_code(std::errc::no_such_file_or_directory));
}

// Copies the picked file into the folder and stores its row; a row that
// cannot be stored takes its copy back out.
void keepDocument(AppEnvironment& environment, const std::filesystem::path& file,
                  const Uuid& transactionID, const DocumentDetails& details) {
  // Checked before the picked file is read, so a space without the folder fails with nothing
  // written.
  if (!environment.receipts) noAttachmentsFolder();
  const AttachmentStore& store = *environment.receipts;
  // The limit goes along with the read, so a file that is too large is turned down before a copy
  // is made.
  const std::string bytes = PickedFile::read(file, AttachmentStore::maximumBytes);
  TransactionAttachment attachment = store.store(bytes, transactionID, AttachmentKind::document);
  // The store knows nothing of the details, so they are set between making the copy and adding the
  // row.
  attachment.document = details;
  try {
    environment.documents.add(attachment);
  } catch (...) {
    // A try of its own, because an error from the clean-up would otherwise replace the one that
    // explains why the row was not stored.
    try {
      store.deleteFile(attachment);
    } catch (...) {
      // The sweep takes a file no row names.
    }
    // The inner handler has ended by now, so this rethrows the error of the add.
    throw;
  }
}

}  // namespace

QFuture<bool> StoreAttachments::addDocument(std::filesystem::path file, Uuid transactionID,
                                            DocumentDetails details) {
  if (!store_.environment_) return ready(false);
  // The work needs both the folder and the repository, so it takes a copy of the whole environment
  // and does not read the store's member from the pool.
  return reportedDone(store_, [environment = *store_.environment_, file = std::move(file),
                               transactionID, details = std::move(details)]() mutable {
    keepDocument(environment, file, transactionID, details);
  });
}

QFuture<bool> StoreAttachments::saveDocumentDetails(Uuid attachmentID, DocumentDetails details) {
  if (!store_.environment_) return ready(false);
  return reportedDone(store_, [documents = store_.environment_->documents, attachmentID,
                               details = std::move(details)]() mutable {
    documents.setDocument(attachmentID, details);
  });
}

QFuture<void> StoreAttachments::removeAttachment(TransactionAttachment attachment) {
  if (!store_.environment_) return readyVoid();
  return inBackground(
             store_,
             [environment = *store_.environment_, attachment = std::move(attachment)]() mutable {
               // The row goes first: if this throws, the file is still there for it. Deleting the
               // file first could leave a row that names a missing file.
               environment.documents.remove(attachment.id);
               // Without a folder there is no file to delete, and the removal still counts as
               // done.
               if (!environment.receipts) return;
               try {
                 environment.receipts->deleteFile(attachment);
               } catch (...) {
                 // The row is gone; the sweep takes the file.
               }
             })
      .then(uiThread(), whileAlive(&store_, [this](Attempt<std::monostate> outcome) {
              if (outcome.error) store_.reportWriteFailure(outcome.error);
            }));
}

QFuture<std::optional<std::vector<DocumentEntry>>> StoreAttachments::documents() {
  // None also stands for a failed read, but that one is reported as well.
  if (!store_.environment_) return ready(std::optional<std::vector<DocumentEntry>>());
  return reportedOrNone(
      store_, [documents = store_.environment_->documents, day = store_.today_]() mutable {
        return documents.documents(day);
      });
}

std::optional<std::filesystem::path> StoreAttachments::fileURL(
    const TransactionAttachment& attachment) {
  if (!store_.environment_) return std::nullopt;
  try {
    if (!store_.environment_->receipts)
      throw AttachmentError(AttachmentError::FileMissing{attachment.id});
    std::filesystem::path path = store_.environment_->receipts->fileURL(attachment);
    // A path can be formed for a file that is no longer there, so its presence is checked before
    // the caller gets it.
    if (!store_.environment_->receipts->fileExists(attachment))
      throw AttachmentError(AttachmentError::FileMissing{attachment.id});
    return path;
  } catch (const std::exception& error) {
    // The missing folder, the missing file and an error from forming the path all end here, so the
    // caller only has to handle none.
    store_.reportWriteFailure(error);
    return std::nullopt;
  }
}

}  // namespace coffer
