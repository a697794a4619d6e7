// Files attached to a transaction: receipts and documents.
//
// Every file lives in the space's attachments folder under a name that must
// pass TransactionAttachment::fileNameError before it is turned into a path;
// that function is the one place that decides which names are safe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/dates/calendar_date.h"
#include "core/support/error.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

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

// Warranties and contracts normally run out, so the editor offers an end date.
inline bool usuallyEnds(DocumentKind kind) {
  return kind == DocumentKind::warranty || kind == DocumentKind::contract;
}

// JSON as the kind text; any other text is a DecodingError.
void to_json(nlohmann::json& j, DocumentKind kind);
void from_json(const nlohmann::json& j, DocumentKind& kind);

// Where a document stands on a given day.
struct DocumentExpiry {
  // No end date.
  struct Open {
    friend bool operator==(const Open&, const Open&) = default;
  };
  // Ends in 61 days or more.
  struct Holds {
    std::int64_t daysLeft = 0;
    friend bool operator==(const Holds&, const Holds&) = default;
  };
  // Ends today or within the next 60 days.
  struct EndingSoon {
    std::int64_t daysLeft = 0;
    friend bool operator==(const EndingSoon&, const EndingSoon&) = default;
  };
  // The end date is before today.
  struct Ended {
    friend bool operator==(const Ended&, const Ended&) = default;
  };

  std::variant<Open, Holds, EndingSoon, Ended> value;

  // The last day count that is still ending soon.
  static constexpr std::int64_t endingSoonDays = 60;

  friend bool operator==(const DocumentExpiry&, const DocumentExpiry&) = default;
};

// What makes an attached file a document.
struct DocumentDetails {
  DocumentKind kind = DocumentKind::other;
  std::optional<std::string> title;
  // The last day on which the document holds.
  std::optional<CalendarDate> expiresOn;

  static constexpr std::size_t maxTitleCharacters = 120;

  // With the title normalised; kind and date as given.
  static DocumentDetails make(DocumentKind kind, std::optional<std::string_view> title,
                              std::optional<CalendarDate> expiresOn);
  // Trimmed of white space and line breaks, absent when nothing is left, then
  // cut to its first 120 user-perceived characters (the cut is not trimmed).
  static std::optional<std::string> normalizedTitle(std::optional<std::string_view> title);

  DocumentExpiry expiry(const CalendarDate& today) const;

  // {"kind", "title", "expiresOn"}; absent optionals are left out. Decoding
  // takes the values as they stand.
  nlohmann::json toJson() const;
  static DocumentDetails fromJson(const nlohmann::json& j);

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

// JSON as the kind text; any other text is a DecodingError.
void to_json(nlohmann::json& j, AttachmentKind kind);
void from_json(const nlohmann::json& j, AttachmentKind& kind);

// The kinds of file kept; the text is also the file-name extension.
enum class AttachmentFileType { jpeg, png, heic, pdf };

inline constexpr std::array<AttachmentFileType, 4> attachmentFileTypeAllCases = {
    AttachmentFileType::jpeg, AttachmentFileType::png, AttachmentFileType::heic,
    AttachmentFileType::pdf};

std::string_view toText(AttachmentFileType type);
// "jpg", "png", "heic", "pdf" exactly; "jpeg" is none of them.
std::optional<AttachmentFileType> attachmentFileTypeFromText(std::string_view text);

// JSON as the type text; any other text is a DecodingError.
void to_json(nlohmann::json& j, AttachmentFileType type);
void from_json(const nlohmann::json& j, AttachmentFileType& type);

struct AttachmentErrorCases {
  // The name that broke the file-name rule.
  struct InvalidFileName {
    static constexpr const char* description = "invalid attachment file name";
    std::string name;
    bool operator==(const InvalidFileName&) const = default;
  };
  struct TooLarge {
    static constexpr const char* description = "attachment too large";
    std::int64_t bytes = 0;
    std::int64_t limit = 0;
    bool operator==(const TooLarge&) const = default;
  };
  // The attachment whose file is not in the folder.
  struct FileMissing {
    static constexpr const char* description = "attachment file missing";
    Uuid id;
    bool operator==(const FileMissing&) const = default;
  };
  // Data that is none of JPEG, PNG, HEIC and PDF.
  struct UnsupportedFileType {
    static constexpr const char* description = "unsupported attachment file type";
    bool operator==(const UnsupportedFileType&) const = default;
  };
};

class AttachmentError final
    : public CaseError<AttachmentErrorCases::InvalidFileName, AttachmentErrorCases::TooLarge,
                       AttachmentErrorCases::FileMissing,
                       AttachmentErrorCases::UnsupportedFileType>,
      public AttachmentErrorCases {
 public:
  using CaseError::CaseError;
};

struct TransactionAttachment {
  Uuid id;
  Uuid transactionID;
  // A name inside the space's attachments folder.
  std::string fileName;
  AttachmentKind kind = AttachmentKind::receipt;
  std::optional<DocumentDetails> document;

  static constexpr std::size_t maxFileNameLength = 120;
  // The file store's largest file: 12 MiB.
  static constexpr std::int64_t maxFileBytes = 12'582'912;

  // The file-name rule, the guard of every file access: not empty, at most
  // 120 characters, no leading ".", only ASCII letters, digits, "-", "_" and
  // ".", and no "..". Gives InvalidFileName with the name, or nothing.
  static std::optional<AttachmentError> fileNameError(std::string_view name);
  static bool isValidFileName(std::string_view name) { return !fileNameError(name); }
  // Throws what fileNameError gives.
  static void validateFileName(std::string_view name);
  void validateFileName() const { validateFileName(fileName); }

  // The name the file store gives a new file: the lower-case UUID text, ".",
  // and the type's text.
  static std::string newFileName(const Uuid& id, AttachmentFileType type);

  // The type named by the text after the last ".", in any letter case.
  static std::optional<AttachmentFileType> fileType(std::string_view name);
  std::optional<AttachmentFileType> fileType() const { return fileType(fileName); }

  // {"id", "transactionID", "fileName", "kind", "document"}; "document" is
  // left out when absent. Decoding does not apply the file-name rule.
  nlohmann::json toJson() const;
  static TransactionAttachment fromJson(const nlohmann::json& j);

  friend bool operator==(const TransactionAttachment&, const TransactionAttachment&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::DocumentExpiry> {
  std::size_t operator()(const coffer::DocumentExpiry& e) const noexcept {
    std::size_t h = e.value.index();
    if (const auto* holds = std::get_if<coffer::DocumentExpiry::Holds>(&e.value))
      coffer::hashing::mix(h, coffer::hashing::of(holds->daysLeft));
    if (const auto* soon = std::get_if<coffer::DocumentExpiry::EndingSoon>(&e.value))
      coffer::hashing::mix(h, coffer::hashing::of(soon->daysLeft));
    return h;
  }
};

template <>
struct std::hash<coffer::DocumentDetails> {
  std::size_t operator()(const coffer::DocumentDetails& d) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(d.kind);
    mix(h, of(d.title));
    mix(h, of(d.expiresOn));
    return h;
  }
};

template <>
struct std::hash<coffer::TransactionAttachment> {
  std::size_t operator()(const coffer::TransactionAttachment& a) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(a.id);
    mix(h, of(a.transactionID));
    mix(h, of(a.fileName));
    mix(h, of(a.kind));
    mix(h, of(a.document));
    return h;
  }
};
