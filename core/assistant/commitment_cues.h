// Figure cues about recurring payments and incomes (overdue, committed per
// month or year, coming up) and about subscriptions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/assistant/figure_cues.h"

namespace coffer::AssistantCues {

// An `upcoming` cue.
std::optional<FigureCue> readUpcoming(std::string_view text, std::span<const std::string> words);

// A `subscriptions` cue.
std::optional<FigureCue> readSubscriptions(std::string_view text,
                                           std::span<const std::string> words);

}  // namespace coffer::AssistantCues
