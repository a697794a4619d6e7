// Files attached to a transaction: receipts and documents.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendar_date.h"
#include "core/uuid.h"

namespace coffer {

enum class DocumentKind { invoice, warranty, contract, other };

inline constexpr std::array<DocumentKind, 4> documentKindAllCases = {
    DocumentKind::invoice, DocumentKind::warranty, DocumentKind::contract, DocumentKind::other};

inline std::string_view toText(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::invoice:
      return "invoice";
    case DocumentKind::warranty:
      return "warranty";
    case DocumentKind::contract:
      return "contract";
    case DocumentKind::other:
      return "other";
  }
  return {};
}

// Exact texts only, letter case included.
inline std::optional<DocumentKind> documentKindFromText(std::string_view text) {
  for (DocumentKind kind : documentKindAllCases)
    if (toText(kind) == text) return kind;
  return std::nullopt;
}

// What makes an attached file a document.
struct DocumentDetails {
  DocumentKind kind = DocumentKind::other;
  std::optional<std::string> title;
  // The last day on which the document holds.
  std::optional<CalendarDate> expiresOn;

  friend bool operator==(const DocumentDetails&, const DocumentDetails&) = default;
};

enum class AttachmentKind { receipt, document };

inline constexpr std::array<AttachmentKind, 2> attachmentKindAllCases = {AttachmentKind::receipt,
                                                                         AttachmentKind::document};

inline std::string_view toText(AttachmentKind kind) {
  return kind == AttachmentKind::receipt ? "receipt" : "document";
}

// Exact texts only, letter case included.
inline std::optional<AttachmentKind> attachmentKindFromText(std::string_view text) {
  for (AttachmentKind kind : attachmentKindAllCases)
    if (toText(kind) == text) return kind;
  return std::nullopt;
}

struct TransactionAttachment {
  Uuid id;
  Uuid transactionID;
  // A name inside the space's attachments folder.
  std::string fileName;
  AttachmentKind kind = AttachmentKind::receipt;
  std::optional<DocumentDetails> document;

  friend bool operator==(const TransactionAttachment&, const TransactionAttachment&) = default;
};

}  // namespace coffer
