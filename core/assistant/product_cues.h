// Figure cues about products bought and their prices: a named product's
// price change, latest price, price per kilo or litre and purchases, and
// rankings of products by price movement, quantity or price per unit.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/assistant/figure_cues.h"
#include "core/wording/assistant_reading.h"

namespace coffer::AssistantCues {

// A `price` or `rankProducts` cue. Of the reading only its products and
// payees are looked at.
std::optional<FigureCue> readProducts(std::string_view text, std::span<const std::string> words,
                                      const AssistantReading& reading);

}  // namespace coffer::AssistantCues
