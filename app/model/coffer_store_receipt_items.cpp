/*
 * Reads, scans and saves the item lines of one transaction's receipt. The functions that take a
 * store check for an environment, copy it into a pool job and let plain helpers do the work there.
 * Reads and scans carry their errors inside the result, so a caller can tell a failed step from an
 * empty one. A save writes products, lines and papers in one database write, and only after it
 * succeeds are aliases and declined suggestions recorded, each on its own.
 */
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "app/model/receipt_items_reads.h"
#include "app/support/no_open_space.h"
#include "app/support/thread_handoff.h"
#include "core/receipts/attachment.h"
#include "core/receipts/pending_itemization.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_receipt_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/receipts/receipt_pages.h"

namespace coffer {

using store_internal::inBackground;
using store_internal::ready;
using store_internal::reportedDone;

namespace {

constexpr const char* kItemsLogCategory = "receipts";

// Runs one read and puts either its value or the caught exception in the result, so one failing
// step does not throw away the steps that went before it.
template <class Read>
auto readStep(Read read) -> ReadResult<decltype(read())> {
  try {
    return read();
  } catch (...) {
    return std::current_exception();
  }
}

// Reads in three steps and stops at the first that fails. Fields after the stop stay unset, which
// tells the caller how far the read came.
SavedItemsRead savedItemsNow(const AppEnvironment& environment, const Uuid& transactionID) {
  SavedItemsRead read;
  read.transaction = readStep([&] { return environment.transactions->transaction(transactionID); });
  // get_if gives null when the step holds an error. That and a transaction that was not found both
  // stop here, and the caller tells them apart by looking at read.transaction.
  const auto* found = std::get_if<std::optional<LedgerTransaction>>(&read.transaction);
  if (found == nullptr || !found->has_value()) return read;
  read.catalogue = readStep([&] {
    auto catalogue = std::make_shared<ReceiptCatalogue>();
    catalogue->products = environment.products->products();
    catalogue->aliases = environment.products->aliases();
    catalogue->declined = environment.suggestions->declinedSuggestions();
    // The matcher is built from the three lists, so they must be filled first.
    catalogue->matcher =
        ProductMatcher(catalogue->products, catalogue->aliases, catalogue->declined);
    return catalogue;
  });
  if (std::holds_alternative<std::exception_ptr>(*read.catalogue)) return read;
  read.items = readStep([&] { return environment.receiptLines->lines(transactionID); });
  return read;
}

bool isPhoto(const TransactionAttachment& attachment) {
  const std::optional<AttachmentFileType> type = attachment.fileType();
  // An attachment without a known type compares unequal to each of these and so is no photo.
  return type == AttachmentFileType::jpeg || type == AttachmentFileType::png ||
         type == AttachmentFileType::heic;
}

// Takes the first photo that yields lines and leaves the rest unread. With four photos, where the
// first cannot be loaded, the second has no lines and the third has two, the third's proposal is
// returned and the fourth is not opened.
AttachmentScan scanNow(const AppEnvironment& environment, const Uuid& transactionID,
                       const CurrencyCode& currency, ReceiptTextRecognizer& recognizer) {
  AttachmentScan scan;
  std::vector<TransactionAttachment> attachments;
  try {
    attachments = environment.attachments->attachments(transactionID);
  } catch (...) {
    scan.error = std::current_exception();
    return scan;
  }
  for (const TransactionAttachment& attachment : attachments) {
    if (!isPhoto(attachment) || !environment.receipts) continue;
    std::string bytes;
    try {
      bytes = environment.receipts->data(attachment);
    } catch (...) {
      // A photo whose bytes cannot be loaded is passed over, since another may still serve. An
      // error while reading the picture, below, ends the scan instead.
      continue;
    }
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.data());
    try {
      ReceiptPages::Reading reading =
          ReceiptPages::readPicture(recognizer, {begin, begin + bytes.size()}, currency);
      if (reading.proposal.lines.empty()) continue;
      scan.proposal = std::move(reading.proposal);
      return scan;
    } catch (...) {
      scan.error = std::current_exception();
      return scan;
    }
  }
  // No photo gave lines: the proposal and the error both keep their defaults, which is how
  // "nothing found" differs from a failure.
  return scan;
}

// Runs after the items are saved, so failures here are logged or dropped and the save still
// counts. Without a payee it returns at once, and the declines are not recorded either.
void learnNow(const AppEnvironment& environment, const ItemizationWrite& write) {
  if (!write.payeeID) return;
  for (const ReceiptLineItem& item : write.items) {
    // An alias ties printed text to a product, so lines of another kind or without a product have
    // nothing to teach.
    if (item.kind != ReceiptLineKind::product || !item.productID) continue;
    try {
      environment.products->saveAlias(
          ProductAlias{Uuid::random(), *write.payeeID, item.rawText, *item.productID});
    } catch (const std::exception& error) {
      SystemLog::write(SystemLog::Level::error, kItemsLogCategory,
                       "alias not recorded: " + errorTypeName(error));
    } catch (...) {
      SystemLog::write(SystemLog::Level::error, kItemsLogCategory,
                       "alias not recorded: " + errorTypeName(std::current_exception()));
    }
  }
  for (const SuggestionKey& key : write.declines) {
    try {
      environment.suggestions->decline(key);
    } catch (...) {
      // A decline not kept only means the suggestion may come back.
    }
  }
}

}  // namespace

QFuture<SavedItemsRead> savedItemsRead(CofferStore& store, Uuid transactionID) {
  if (!store.environment()) {
    SavedItemsRead none;
    // An error rather than an empty transaction, so the caller does not take a closed space for a
    // transaction that is gone.
    none.transaction = std::make_exception_ptr(NoOpenSpaceError());
    return ready(std::move(none));
  }
  return onPool(store.pool(), [environment = *store.environment(), transactionID] {
    return savedItemsNow(environment, transactionID);
  });
}

// The job shares ownership of the recognizer, which keeps it alive until the scan ends. It is
// dereferenced without a test and must not be null.
QFuture<AttachmentScan> scanAttachedPhotos(CofferStore& store, Uuid transactionID,
                                           CurrencyCode currency,
                                           std::shared_ptr<ReceiptTextRecognizer> recognizer) {
  if (!store.environment()) {
    AttachmentScan none;
    none.error = std::make_exception_ptr(NoOpenSpaceError());
    return ready(std::move(none));
  }
  return onPool(store.pool(), [environment = *store.environment(), transactionID,
                               currency = std::move(currency), recognizer = std::move(recognizer)] {
    return scanNow(environment, transactionID, currency, *recognizer);
  });
}

// The answer is null on success and the caught error otherwise; the future itself is not used to
// carry it.
QFuture<std::exception_ptr> saveItemization(CofferStore& store, ItemizationWrite write) {
  if (!store.environment()) return ready(std::make_exception_ptr(NoOpenSpaceError()));
  // Done before the write is queued, so the offer is gone even if the write then fails.
  store.dropUndoOffer(write.transactionID);
  return onPool(
      store.pool(),
      [environment = *store.environment(), write = std::move(write)]() -> std::exception_ptr {
        try {
          if (!write.resplit)
            SqlReceiptLineRepository::validateLines(write.items, write.transactionID);
          // Order matters inside the write: lines can name a product by id, so products go first,
          // and claims name line ids, so papers go last.
          environment.database.writer().write([&](Connection& db) {
            for (const Product& product : write.products)
              SqlProductRepository::storeProduct(db, product);
            if (write.resplit) {
              SqlTransactionRepository::storeWithLines(db, *write.resplit, write.items);
            } else {
              // The status returned is not used, but an error thrown here ends the write before
              // the old lines are replaced.
              SqlReceiptRepository::transactionStatus(db, write.transactionID);
              SqlReceiptRepository::replaceLines(db, write.items, write.transactionID);
            }
            for (const PaperClaim& claim : write.papers)
              SqlReceiptRepository::addReceipt(db, claim.paper, claim.lineIDs);
          });
        } catch (...) {
          return std::current_exception();
        }
        learnNow(environment, write);
        return nullptr;
      });
}

// A failed read gives an empty list, which the caller cannot tell from a transaction without
// receipts.
QFuture<std::vector<Receipt>> savedReceipts(CofferStore& store, Uuid transactionID) {
  if (!store.environment()) return ready(std::vector<Receipt>{});
  return onPool(store.pool(), [environment = *store.environment(), transactionID]() mutable {
    try {
      return environment.receiptPapers.receipts(transactionID);
    } catch (...) {
      return std::vector<Receipt>{};
    }
  });
}

QFuture<bool> removeSavedReceipt(CofferStore& store, Receipt receipt) {
  if (!store.environment()) return ready(false);
  return reportedDone(store, [environment = *store.environment(), id = receipt.id]() mutable {
    environment.receiptPapers.deleteReceipt(id);
  });
}

}  // namespace coffer
