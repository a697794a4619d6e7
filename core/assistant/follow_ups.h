// Short questions read against the previous exchange ("and last month",
// "only one", "no, I meant income"): whether a question continues the one
// before, and the reading that results from carrying the previous reading
// over under the new question's words.
#pragma once

#include "core/wording/assistant_reading.h"
#include "core/wording/question_words.h"

namespace coffer {

// True when the question, with the reading given with it, continues the
// previous exchange.
bool isFollowUp(const AssistantCues::Words& question, const AssistantReading& reading);

// The previous reading with what the new question's words change taken from
// the current reading; `continues` is always absent.
AssistantReading followUpReading(const AssistantReading& current, const AssistantReading& previous,
                                 const AssistantCues::Words& question);

}  // namespace coffer
