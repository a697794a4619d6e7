// The user's own names written in a question: catalogue names, everyday
// concept words that stand for names of one kind, the commitments named, and
// a category widened to everything below it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_vocabulary.h"
#include "core/support/uuid.h"

namespace coffer::AssistantCues {

// A name found in the question, with the kind of list it came from.
struct FoundName {
  AssistantNameKind kind = AssistantNameKind::category;
  std::string text;

  friend bool operator==(const FoundName&, const FoundName&) = default;
};

// The catalogue names (as stored) written in the padded folded text, kind by
// kind and entry by entry: names of 3 characters or more that are not
// generic, also with "s" or "es" added; an account only after one of a few
// prepositions ("en", "mi", "from", ...). A name inside a longer found name
// is dropped.
std::vector<FoundName> namesWritten(std::string_view text, const AssistantCatalogue& catalogue);

// How often namesWritten has walked a catalogue in this process, on every
// thread. For measurements; counted with a relaxed atomic.
std::uint64_t nameScans();

// Phrases of one to three words that are everyday concept words whose
// expansions name entries of exactly one kind, with that kind.
std::vector<FoundName> conceptNames(std::span<const std::string> words,
                                    const AssistantCatalogue& catalogue);

// Everyday words of a thing bought or a kind of spending ("restaurants",
// "electricity", "milk") that neither they nor their family name anything
// in the catalogue, as a category (a product for a product word). Words
// that name a figure or an account as often as a thing ("cash", "savings",
// "home", "card") are left out.
std::vector<FoundName> conceptsMissing(std::span<const std::string> words,
                                       const AssistantCatalogue& catalogue);

// The names a question writes, found once per question: the catalogue's
// names (namesWritten), the concept words (conceptNames) and the concept
// words the catalogue lacks (conceptsMissing).
struct QuestionNames {
  std::vector<FoundName> written;
  std::vector<FoundName> concepts;
  std::vector<FoundName> missing;
  friend bool operator==(const QuestionNames&, const QuestionNames&) = default;
};
QuestionNames questionNames(std::string_view text, std::span<const std::string> words,
                            const AssistantCatalogue& catalogue);

// The commitments whose name the text holds (also with "s" or "es"), or
// that one of the names already read names, up to plural endings.
std::vector<AssistantCatalogue::Entry> commitmentsNamed(
    std::string_view text, std::span<const std::string> names,
    std::span<const AssistantCatalogue::Entry> commitments);

// The id and the ids of every entry below it, at any depth.
std::unordered_set<Uuid> descendantIDs(const Uuid& id,
                                       std::span<const AssistantCatalogue::Entry> entries);

}  // namespace coffer::AssistantCues
