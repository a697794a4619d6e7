// The names a reading lists, cleaned against the question and resolved
// against the catalogue: a filter restricted to the entries found (excluded
// ones in the excluded sets), the named filters the answer shows, the
// entries found per kind and polarity, and the assumptions made; or the
// refusal naming the term the catalogue lacks or that fits several entries.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_outcome.h"
#include "core/assistant/resolver_context.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantResolver {

using NamesResult = std::variant<Names, Declined>;

// A row of more than 10 terms or a term of 81 characters or more is refused
// as notUnderstood; the first term refused in row order decides.
NamesResult resolveNames(const AssistantReading& reading,
                         const std::optional<std::string>& question,
                         const std::optional<AssistantCues::Words>& words,
                         const AssistantCatalogue& catalogue, std::span<const AssistantPin> pins,
                         const AssistantCues::QuestionNames* written = nullptr);

// The term trimmed, without leading articles and prepositions ("En el
// Mercadona" is "Mercadona"); a single word always stays.
std::string stripLeadingWords(std::string_view term);

// The list without the entries equal to the term, as written or after
// stripLeadingWords; an absent list stays absent.
std::optional<std::vector<std::string>> withoutTerm(
    const std::optional<std::vector<std::string>>& list, std::string_view term);

}  // namespace coffer::AssistantResolver
