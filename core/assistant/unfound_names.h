// A name that a question writes but that neither its reading nor the
// catalogue's names written in it account for: "how much did I spend at
// Nowhere Café" names a payee, whether or not the ledger knows one.
#pragma once

#include <optional>
#include <string_view>

#include "core/assistant/names_written.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

// One to four words written with a capital right after a place preposition
// ("at", "from", "en", "on", ...; an article may stand between), as typed,
// with the kind the preposition suggests: a category after "on", "for" or
// "para", else a payee. Lower-case joining words ("de", "of", "&") may stand
// inside. Periods, currencies, numbers and generic words are no names; the
// first such phrase of the question is taken.
std::optional<FoundName> capitalisedName(std::string_view question);

// The reading with the capitalised name of the question added to its list
// of that kind, when the reading lists no names, the question writes none
// of the catalogue's names or concept words but ones of another kind inside
// that name, and it holds such a name; the reading as given otherwise. The name is then
// looked up as any name the reading lists, so a name the catalogue lacks is
// refused as unknown rather than dropped.
AssistantReading withUnlistedName(const AssistantReading& reading, std::string_view question,
                                  const QuestionNames& names);

}  // namespace coffer::AssistantCues
