// Settling a reading against the words of its question: the subject, amounts
// and a top count that are really written, amount bounds written as a
// more-than or less-than phrase, whether an earlier period is compared, the
// grouping, the statistic measure, and finally the period.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

// The reading with every field the question's words decide settled; the
// period is read last, from the settled grouping and comparison.
AssistantReading settleReading(const AssistantReading& reading, const Words& question,
                               const CalendarDate& today);

// "spending", "income" or "balance" as the words bear it out; nothing when
// no subject was given and the words name none.
std::optional<std::string> settleSubject(const std::optional<std::string>& subject,
                                         std::string_view text, std::span<const std::string> words);

// The amount's numeric text ("," read as ".") when its whole part is written
// among the words.
std::optional<std::string> confirmedAmount(const std::optional<std::string>& amount,
                                           std::span<const std::string> words);

// True for a more-than phrase right before the amount's whole part, false for
// a less-than phrase, nothing otherwise.
std::optional<bool> isLowerBound(const std::optional<std::string>& amount, std::string_view text);

// Reads bounds written as "mas de 50" or "under 20" when the reading has
// none, then moves a lone bound to the side its phrase puts it on.
void readAmountBounds(AssistantReading& reading, std::string_view text,
                      std::span<const std::string> words);

// A comparison cue together with a second period (an earlier one, two
// months, or two years).
bool asksToCompare(std::string_view text, std::span<const std::string> words);

// The grouping the question asks for: "recurrence", a dimension key, "month",
// or `current` where the words do not decide.
std::optional<std::string> readGrouping(const std::optional<std::string>& current,
                                        bool ignoringMoreLess, std::string_view text,
                                        std::span<const std::string> words);

}  // namespace coffer::AssistantCues
