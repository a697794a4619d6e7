// Figure cues about what changed against usual or an earlier period, finding
// movements, when something happened first or last, and the largest or
// smallest movements; and the one grouping dimension a question names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/assistant/figure_cues.h"
#include "core/wording/assistant_reading.h"

namespace coffer::AssistantCues {

// The question compares and names an earlier time.
bool comparesWithEarlier(std::string_view text, std::span<const std::string> words);

// A `whatChanged` cue.
std::optional<FigureCue> readChanges(std::string_view text, std::span<const std::string> words);

// (`findMovements`, no figure) for a question that asks to find or list
// movements.
std::optional<FigureCue> readFind(std::string_view text, std::span<const std::string> words);

// A `whenLast` cue.
std::optional<FigureCue> readWhen(std::string_view text, std::span<const std::string> words);

// The key of the one grouping dimension the question names; nothing for none
// or several.
std::optional<std::string> groupByNamed(std::string_view text);

// A `largestMovements` cue. Of the reading only its products and grouping
// are looked at.
std::optional<FigureCue> readLargest(std::string_view text, std::span<const std::string> words,
                                     const AssistantReading& reading);

}  // namespace coffer::AssistantCues
