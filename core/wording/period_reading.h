// The time period a question asks about, settled from the period a reading
// already holds and the question's words. Pure: today comes from the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/dates/calendar_date.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/question_words.h"

namespace coffer {

// The period of the question. A missing or malformed starting period (a
// "month" without a valid month, a "between" without a usable start) and the
// forward kinds "nextDays" and "restOfMonth" start from "thisMonth". Only a
// true `compareWithPrevious` counts; `groupBy` matters only when "month".
// Never fails.
AssistantReadingPeriod readPeriodWords(const std::optional<AssistantReadingPeriod>& start,
                                       std::optional<bool> compareWithPrevious,
                                       const std::optional<std::string>& groupBy,
                                       const AssistantCues::Words& question,
                                       const CalendarDate& today);

namespace AssistantCues {

// True when a word begins with "compar" or the text has "vs", "versus",
// "frente", "contra", "o" or "or".
bool mentionsComparison(const Words& question);

// The month a question compares with: one named right after "compared
// with", "comparado con", "frente a", "vs", ... ("the", "el" or "mes de" may
// stand between), or after "than" or "que" (and "in" or "en") once a word of
// more or less came before ("more than in January", "menos que en marzo").
std::optional<std::int64_t> monthComparedWith(std::span<const std::string> words);

// Whether a season is set against the one of the year before: named twice
// with "last", "pasado" or "anterior" by one of them ("this summer compared
// with last summer", "este verano frente al verano pasado").
bool comparesSeasonWithLastYear(const Words& question);

}  // namespace AssistantCues

}  // namespace coffer
