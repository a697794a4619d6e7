// Keys of the proposals and alerts the program raises on its own, so that a
// declined one is never offered again, and the user's own category
// corrections from which rule proposals are also made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

enum class SuggestionKind {
  categoryForPayee,
  productForReceiptLine,
  payeeForPrintedName,
  duplicateCharge,
  unusualCharge,
  priceRise,
  limitPace,
  limitExceeded,
};

inline constexpr std::array<SuggestionKind, 8> suggestionKindAllCases = {
    SuggestionKind::categoryForPayee,    SuggestionKind::productForReceiptLine,
    SuggestionKind::payeeForPrintedName, SuggestionKind::duplicateCharge,
    SuggestionKind::unusualCharge,       SuggestionKind::priceRise,
    SuggestionKind::limitPace,           SuggestionKind::limitExceeded};

// The case name; also the stored and JSON form.
std::string_view toText(SuggestionKind kind);
// Exact texts only, letter case included.
std::optional<SuggestionKind> suggestionKindFromText(std::string_view text);

void to_json(nlohmann::json& j, SuggestionKind kind);
void from_json(const nlohmann::json& j, SuggestionKind& kind);

// One proposal or alert, named exactly. The texts are opaque here: each
// producer builds its kind's subject and proposal the same way every time.
struct SuggestionKey {
  SuggestionKind kind = SuggestionKind::categoryForPayee;
  std::string subject;
  std::string proposal;

  SuggestionKey(SuggestionKind kind, std::string subject, std::string proposal)
      : kind(kind), subject(std::move(subject)), proposal(std::move(proposal)) {}
  // Subject and proposal as upper-case UUID text.
  SuggestionKey(SuggestionKind kind, const Uuid& subjectID, const Uuid& proposalID)
      : SuggestionKey(kind, subjectID.uuidString(), proposalID.uuidString()) {}

  // The key with which the user declines `payeeID` for a printed or
  // statement payee text: kind payeeForPrintedName, subject the text's
  // receipt payee key, proposal the payee's UUID text.
  static SuggestionKey printedNamePayee(std::string_view text, const Uuid& payeeID);

  // {"kind", "subject", "proposal"}, all required.
  nlohmann::json toJson() const;
  static SuggestionKey fromJson(const nlohmann::json& j);

  // Texts compare under canonical equivalence; letter case matters.
  friend bool operator==(const SuggestionKey& a, const SuggestionKey& b);
};

// One transaction of a payee moved to a category by hand. `sequence` orders
// the corrections (higher is later) and identifies them.
struct CategoryCorrection {
  Uuid payeeID;
  Uuid categoryID;
  Uuid transactionID;
  std::int64_t sequence = 0;

  friend bool operator==(const CategoryCorrection&, const CategoryCorrection&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::SuggestionKey> {
  // Consistent with ==: hashes the canonical composition of the texts.
  std::size_t operator()(const coffer::SuggestionKey& key) const;
};

template <>
struct std::hash<coffer::CategoryCorrection> {
  std::size_t operator()(const coffer::CategoryCorrection& c) const noexcept {
    return coffer::hashing::of(c.payeeID, c.categoryID, c.transactionID, c.sequence);
  }
};
