// The resolver's entry: a typed question, with the conversation around it,
// turned into a plan for the answerer or a reasoned refusal. Pure: the same
// inputs always give the same outcome.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_outcome.h"
#include "core/assistant/assistant_vocabulary.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/question_words.h"

namespace coffer {

// A follow-up is joined to the previous exchange, how-to, time-of-day and
// off-topic questions are refused by phrase, and the rest goes to the
// grouped statistics or to the plan builder of its function. Never throws.
AssistantOutcome resolveQuestion(const AssistantReading& reading,
                                 const std::optional<std::string>& question,
                                 const std::optional<AssistantPrevious>& previous,
                                 const AssistantCatalogue& catalogue,
                                 std::span<const AssistantPin> pins, const CurrencyCode& currency,
                                 const CalendarDate& today);

namespace AssistantResolver {

// From the function and figure on: the statistics road or the function's
// plan builder, and an unsettled function refused there tried once more as
// a plain total. Without words the function comes from the reading alone.
AssistantOutcome resolveReading(const AssistantReading& reading,
                                const std::optional<std::string>& question,
                                const std::optional<AssistantCues::Words>& words,
                                const AssistantCatalogue& catalogue,
                                std::span<const AssistantPin> pins, const CurrencyCode& currency,
                                const CalendarDate& today);

}  // namespace AssistantResolver

namespace AssistantCues {

// "what time", "a que hora": a question about the hour of the day.
bool asksTimeOfDay(std::string_view text);

}  // namespace AssistantCues

}  // namespace coffer
