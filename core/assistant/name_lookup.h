// Which single catalogue entry a term of a question stands for: the user's
// earlier choice, else the entries matched in the kind read; a parent
// category over its children; an exact name in exactly one other kind; and
// last the term's equivalents. Pure, never fails.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_vocabulary.h"

namespace coffer::AssistantResolver {

struct LookUpCases {
  struct Found {
    AssistantCatalogue::Entry entry;
    friend bool operator==(const Found&, const Found&) = default;
  };
  // Two or more candidates, in catalogue order.
  struct Ambiguous {
    std::vector<AssistantCandidate> candidates;
    friend bool operator==(const Ambiguous&, const Ambiguous&) = default;
  };
  struct Unknown {
    friend bool operator==(const Unknown&, const Unknown&) = default;
  };
};

// The result in one kind.
using LookUp = std::variant<LookUpCases::Found, LookUpCases::Ambiguous, LookUpCases::Unknown>;

// The result of a look-up that may end in another kind than the one asked;
// `kind` is where the entry or the candidates were found.
struct FoundCases {
  struct Found {
    AssistantNameKind kind = AssistantNameKind::category;
    AssistantCatalogue::Entry entry;
    friend bool operator==(const Found&, const Found&) = default;
  };
  struct Ambiguous {
    AssistantNameKind kind = AssistantNameKind::category;
    std::vector<AssistantCandidate> candidates;
    friend bool operator==(const Ambiguous&, const Ambiguous&) = default;
  };
  using Unknown = LookUpCases::Unknown;
};

using Found = std::variant<FoundCases::Found, FoundCases::Ambiguous, FoundCases::Unknown>;

// One kind: a pin of the kind for the term (exact text) whose entry is still
// listed; else the matches: one is found, none unknown, several a parent
// category whose subtree holds them all, else ambiguous.
LookUp lookUp(std::string_view term, AssistantNameKind kind, const AssistantCatalogue& catalogue,
              std::span<const AssistantPin> pins);

// lookUp, preferring an exact name in exactly one other kind over a looser
// match in the kind asked, and falling back to the one other kind that
// knows the term.
Found lookUpAcrossKinds(std::string_view term, AssistantNameKind kind,
                        const AssistantCatalogue& catalogue, std::span<const AssistantPin> pins);

// lookUpAcrossKinds, then the reading's further names and the built-in
// equivalents of the term, the first found winning.
Found lookUpWithEquivalents(std::string_view term, AssistantNameKind kind,
                            const AssistantCatalogue& catalogue, std::span<const AssistantPin> pins,
                            std::span<const std::string> alsoKnownAs);

}  // namespace coffer::AssistantResolver
