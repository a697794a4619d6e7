// What took each word of a question: the period, the measure, a number, a
// name of the ledger or one the question writes, or a known filler of the
// language. A word that nothing took and that could name something is left
// over, and the answer refuses it rather than read it as nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/names_written.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

enum class WordTaker { period, measure, number, name, filler, leftover };

struct WordUse {
  std::string word;
  WordTaker taker = WordTaker::filler;

  friend bool operator==(const WordUse&, const WordUse&) = default;
};

// Whether the folded word is a filler or a measure word the assistant knows
// in either language (the words of its questions that name nothing).
bool isKnownWord(std::string_view folded);

// The record of every folded word of the question, in order. A name takes
// the words of the names found (`names`), of the names the reading lists,
// and any word the catalogue finds an entry or a commitment by.
std::vector<WordUse> wordRecord(const Words& question, const QuestionNames& names,
                                const AssistantReading& reading,
                                const AssistantCatalogue& catalogue);

// The words left over, runs of neighbours joined by one blank, as typed in
// `question` where a typed word folds to them; a category after "on",
// "for", "para" or "por", else a payee.
std::vector<FoundName> leftoverTerms(std::span<const WordUse> record, std::string_view question);

// A run of words taken as a name that no filter of the plan reads: its text
// as typed and the kinds whose entries the catalogue finds by it (none when
// only a commitment's name holds it).
struct UnreadName {
  std::string term;
  std::vector<AssistantNameKind> kinds;
  // The kind the plan read it as, where it is also the whole name of an
  // entry of the kind in `kinds`.
  std::optional<AssistantNameKind> readAs;
};

// The runs of words the record takes as a name that are no word of a
// filter's names and no word of a term the reading lists of a kind the
// plan filters by, and that the catalogue knows: neighbours joined when the
// catalogue knows them together, else each alone; then the names read as
// one kind that are also the whole name of an entry of another kind no
// filter keeps.
std::vector<UnreadName> unreadNames(std::span<const WordUse> record, std::string_view question,
                                    std::span<const AssistantNamedFilter> filters,
                                    const AssistantReading& reading,
                                    const AssistantCatalogue& catalogue);

}  // namespace coffer::AssistantCues
