// Stored attachment records; the files themselves belong to the attachment store.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/receipts/attachment.h"
#include "core/support/uuid.h"

namespace coffer {

class AttachmentRepository {
 public:
  virtual ~AttachmentRepository() = default;

  // In the order they were added.
  virtual std::vector<TransactionAttachment> attachments(const Uuid& transactionID) = 0;
  // Transactions without attachments are absent.
  virtual std::unordered_map<Uuid, std::vector<TransactionAttachment>> attachments(
      const std::vector<Uuid>& transactionIDs) = 0;
  // The transaction must exist; its last-change time is renewed.
  virtual void add(const TransactionAttachment& attachment) = 0;
  virtual void remove(const Uuid& attachmentID) = 0;
  // Every file name that an attachment record references.
  virtual std::set<std::string> attachedFileNames() = 0;
};

}  // namespace coffer
