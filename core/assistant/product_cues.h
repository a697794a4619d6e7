// Figure cues about products bought and their prices: a named product's
// price change, latest price, price per kilo or litre and purchases, and
// rankings of products by price movement, quantity or price per unit.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/figure_cues.h"
#include "core/wording/assistant_reading.h"

namespace coffer::AssistantCues {

// A `price` or `rankProducts` cue. Of the reading only its products and
// payees are looked at.
std::optional<FigureCue> readProducts(std::string_view text, std::span<const std::string> words,
                                      const AssistantReading& reading);

// True when the words ask what something costs now ("cuanto cuesta el",
// "how much does ... cost", "precio del"), not what was spent on it.
bool asksPriceNow(std::string_view text, std::span<const std::string> words);

// The products whose name begins with a word of the question of 4
// characters or more, up to plural endings ("cafe" for "Café molido").
std::vector<const AssistantCatalogue::Entry*> productsByFirstWord(
    std::span<const std::string> words, const AssistantCatalogue& catalogue);

}  // namespace coffer::AssistantCues
