// Figure cues about alerts (duplicate or odd charges, whether an amount is
// usual), envelope budgets, and whether the money lasts to the month's end.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/assistant/figure_cues.h"
#include "core/wording/assistant_reading.h"

namespace coffer::AssistantCues {

// An `alerts` cue.
std::optional<FigureCue> readAlerts(std::string_view text, std::span<const std::string> words);

// A `budget` cue. Of the reading only its categories are looked at.
std::optional<FigureCue> readBudget(std::string_view text, std::span<const std::string> words,
                                    const AssistantReading& reading);

// (`savings`, "endOfMonth") for a question about reaching the month's end.
std::optional<FigureCue> readEndOfMonth(std::string_view text, std::span<const std::string> words);

}  // namespace coffer::AssistantCues
