/*
 * Converts attachment records and their enums to and from JSON, normalises document titles, places
 * a document's end date relative to a day, and builds, checks and reads attachment file names.
 * Each enum is written with its toText and read by the matching lookup, and the record converters
 * reach those functions through their kind fields. File names follow the same pattern: newFileName
 * appends a type's text as the extension, and fileType looks that text up again.
 */
#include "core/receipts/attachment.h"

#include <algorithm>

#include "core/support/closed_set.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Explicit ranges instead of std::isalnum keep the result independent of the locale, and every
// byte of a multi-byte UTF-8 character fails.
bool isFileNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

// Changes only A to Z and ignores the locale; std::tolower would depend on it and is undefined for
// negative char values.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void to_json(nlohmann::json& j, DocumentKind kind) { j = std::string(toText(kind)); }

void from_json(const nlohmann::json& j, DocumentKind& kind) {
  auto decoded = documentKindFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown document kind");
  // Assigned only after the lookup succeeded, so an unknown text leaves the caller's value as it
  // was.
  kind = *decoded;
}

void to_json(nlohmann::json& j, AttachmentKind kind) { j = std::string(toText(kind)); }

void from_json(const nlohmann::json& j, AttachmentKind& kind) {
  auto decoded = attachmentKindFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown attachment kind");
  kind = *decoded;
}

std::string_view toText(AttachmentFileType type) {
  switch (type) {
    case AttachmentFileType::jpeg:
      return "jpg";
    case AttachmentFileType::png:
      return "png";
    case AttachmentFileType::heic:
      return "heic";
    case AttachmentFileType::pdf:
      return "pdf";
  }
  return {};
}

std::optional<AttachmentFileType> attachmentFileTypeFromText(std::string_view text) {
  return caseFromText<AttachmentFileType>(attachmentFileTypeAllCases, text);
}

void to_json(nlohmann::json& j, AttachmentFileType type) { j = std::string(toText(type)); }

void from_json(const nlohmann::json& j, AttachmentFileType& type) {
  auto decoded = attachmentFileTypeFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown attachment file type");
  type = *decoded;
}

// --- documents ---

std::optional<std::string> DocumentDetails::normalizedTitle(std::optional<std::string_view> title) {
  if (!title) return std::nullopt;
  std::string_view kept = text::trimmed(*title);
  // Tested after trimming, so a title of spaces alone becomes absent instead of an empty string.
  if (kept.empty()) return std::nullopt;
  // Cutting comes last so that leading blanks use up none of the limit: 5 spaces followed by 120
  // letters keep all 120 letters.
  return text::characterPrefix(kept, maxTitleCharacters);
}

DocumentDetails DocumentDetails::make(DocumentKind kind, std::optional<std::string_view> title,
                                      std::optional<CalendarDate> expiresOn) {
  return {kind, normalizedTitle(title), expiresOn};
}

DocumentExpiry DocumentDetails::expiry(const CalendarDate& today) const {
  if (!expiresOn) return {DocumentExpiry::Open{}};
  // Counts from today to the end date: an end date of today gives 0 and is EndingSoon, yesterday
  // gives -1 and is Ended. The negative case must be tested first, because it would also pass the
  // upper limit below.
  std::int64_t daysLeft = today.days(*expiresOn);
  if (daysLeft < 0) return {DocumentExpiry::Ended{}};
  if (daysLeft <= DocumentExpiry::endingSoonDays) return {DocumentExpiry::EndingSoon{daysLeft}};
  return {DocumentExpiry::Holds{daysLeft}};
}

nlohmann::json DocumentDetails::toJson() const {
  // The enum goes through the to_json above, found by argument-dependent lookup; without it the
  // JSON library would by default write a number, which from_json could not read back.
  nlohmann::json j = {{"kind", kind}};
  json::putOptional(j, "title", title);
  json::putOptional(j, "expiresOn", expiresOn);
  return j;
}

DocumentDetails DocumentDetails::fromJson(const nlohmann::json& j) {
  return {json::required<DocumentKind>(j, "kind"), json::optional<std::string>(j, "title"),
          json::optional<CalendarDate>(j, "expiresOn")};
}

// --- attachments ---

std::optional<AttachmentError> TransactionAttachment::fileNameError(std::string_view name) {
  // Only ASCII passes, so bytes count characters and every failure gives the
  // same error: the checks need not run in a particular order.
  bool valid = !name.empty() && name.size() <= maxFileNameLength && name.front() != '.' &&
               std::all_of(name.begin(), name.end(), isFileNameCharacter) &&
               name.find("..") == std::string_view::npos;
  // The empty test above still has to stand before front(), which is undefined on an empty view.
  if (valid) return std::nullopt;
  return AttachmentError(AttachmentError::InvalidFileName{std::string(name)});
}

void TransactionAttachment::validateFileName(std::string_view name) {
  if (auto error = fileNameError(name)) throw *error;
}

std::string TransactionAttachment::newFileName(const Uuid& id, AttachmentFileType type) {
  std::string name = id.uuidString();
  // Lower case is required for AttachmentContent::isGeneratedFileName to recognise the name, as it
  // rejects the digits A to F.
  std::transform(name.begin(), name.end(), name.begin(), asciiLower);
  name += '.';
  name += toText(type);
  return name;
}

std::optional<AttachmentFileType> TransactionAttachment::fileType(std::string_view name) {
  // The last dot decides: "scan.2.PDF" gives "pdf" and so the PDF type, while "scan." leaves an
  // empty extension that matches no type.
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // Full Unicode lower-casing takes no non-ASCII character to a plain letter
  // of the four texts, so ASCII lower-casing gives the same types.
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), asciiLower);
  return attachmentFileTypeFromText(extension);
}

nlohmann::json TransactionAttachment::toJson() const {
  nlohmann::json j = {
      {"id", id}, {"transactionID", transactionID}, {"fileName", fileName}, {"kind", kind}};
  json::putOptional(j, "document", document);
  return j;
}

TransactionAttachment TransactionAttachment::fromJson(const nlohmann::json& j) {
  // The values fill the members in declaration order. Both ids have the same type, so swapping
  // them here or in the struct would still compile and mix them up.
  return {json::required<Uuid>(j, "id"), json::required<Uuid>(j, "transactionID"),
          json::required<std::string>(j, "fileName"), json::required<AttachmentKind>(j, "kind"),
          json::optional<DocumentDetails>(j, "document")};
}

}  // namespace coffer
