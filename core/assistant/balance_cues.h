// Figure cues about what accounts hold (net worth, cards, debts, pending and
// cleared amounts, a balance now or at a date) and about saving.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/assistant/figure_cues.h"

namespace coffer::AssistantCues {

// A `balances` cue.
std::optional<FigureCue> readBalances(std::string_view text, std::span<const std::string> words);

// A `savings` cue.
std::optional<FigureCue> readSavings(std::string_view text, std::span<const std::string> words);

}  // namespace coffer::AssistantCues
