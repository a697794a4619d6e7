// Figure cues: which function, and which figure of it, a question asks for,
// read from fixed English and Spanish phrases. Readers are tried in a fixed
// order and the first that recognises the question decides.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/assistant/assistant_vocabulary.h"
#include "core/wording/assistant_reading.h"

namespace coffer::AssistantCues {

// A reader's answer: a function and, unless its default is meant, a figure.
struct FigureCue {
  AssistantFunction function = AssistantFunction::total;
  std::optional<std::string> figure;

  friend bool operator==(const FigureCue&, const FigureCue&) = default;
};

// The cue of a folded question (`text` padded, `words` in order): help
// phrases, then the readers in turn, then per-day, typical-month and weekday
// phrases. Only the reading's categories, payees and products are looked at.
std::optional<FigureCue> readFigure(const AssistantReading& reading, std::string_view text,
                                    std::span<const std::string> words);

// "what do I spend a month on average", "cuanto gasto de media al mes": an
// average word and a month's rate, no visit or purchase.
bool asksAverageMonth(std::string_view text);

}  // namespace coffer::AssistantCues
