/*
 * Converts suggestion kinds and keys to and from JSON and defines when two keys are the same. A
 * kind travels as its case name, written by toText and read back through suggestionKindFromText.
 * Equality and hash both work on the canonically composed subject and proposal, so they must
 * change together.
 */
#include "core/categories/suggestion_key.h"

#include "core/categories/payee_normalizer.h"
#include "core/support/closed_set.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

std::string_view toText(SuggestionKind kind) {
  switch (kind) {
    case SuggestionKind::categoryForPayee:
      return "categoryForPayee";
    case SuggestionKind::productForReceiptLine:
      return "productForReceiptLine";
    case SuggestionKind::payeeForPrintedName:
      return "payeeForPrintedName";
    case SuggestionKind::duplicateCharge:
      return "duplicateCharge";
    case SuggestionKind::unusualCharge:
      return "unusualCharge";
    case SuggestionKind::priceRise:
      return "priceRise";
    case SuggestionKind::limitPace:
      return "limitPace";
    case SuggestionKind::limitExceeded:
      return "limitExceeded";
  }
  // Reached only by a value outside the enumerators; the text is then empty.
  return {};
}

std::optional<SuggestionKind> suggestionKindFromText(std::string_view text) {
  return caseFromText<SuggestionKind>(suggestionKindAllCases, text);
}

void to_json(nlohmann::json& j, SuggestionKind kind) { j = std::string(toText(kind)); }

void from_json(const nlohmann::json& j, SuggestionKind& kind) {
  auto decoded = suggestionKindFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown suggestion kind");
  // Assigned only after the check, so an unknown text throws and leaves the caller's value as it
  // was.
  kind = *decoded;
}

SuggestionKey SuggestionKey::printedNamePayee(std::string_view text, const Uuid& payeeID) {
  // Read as a receipt text even when it comes from a statement, so bank words and trailing numbers
  // stay: "Compra Bazar 4821" gives "COMPRA BAZAR 4821".
  return SuggestionKey(SuggestionKind::payeeForPrintedName,
                       PayeeNormalizer::normalize(text, PayeeTextSource::receipt),
                       payeeID.uuidString());
}

nlohmann::json SuggestionKey::toJson() const {
  return {{"kind", kind}, {"subject", subject}, {"proposal", proposal}};
}

SuggestionKey SuggestionKey::fromJson(const nlohmann::json& j) {
  auto kind = json::required<SuggestionKind>(j, "kind");
  auto subject = json::required<std::string>(j, "subject");
  auto proposal = json::required<std::string>(j, "proposal");
  return SuggestionKey(kind, std::move(subject), std::move(proposal));
}

namespace {
bool canonicallyEqual(const std::string& a, const std::string& b) {
  // Identical bytes skip the composition; otherwise é as one scalar equals e followed by a
  // combining accent.
  return a == b || text::nfc(a) == text::nfc(b);
}
}  // namespace

bool operator==(const SuggestionKey& a, const SuggestionKey& b) {
  return a.kind == b.kind && canonicallyEqual(a.subject, b.subject) &&
         canonicallyEqual(a.proposal, b.proposal);
}

}  // namespace coffer

std::size_t std::hash<coffer::SuggestionKey>::operator()(const coffer::SuggestionKey& key) const {
  return coffer::hashing::of(static_cast<int>(key.kind), coffer::text::nfc(key.subject),
                             coffer::text::nfc(key.proposal));
}
