// Yes-or-no tests on the kind of a question: whether it carries a cue of a
// function, is about quantities, the single dearest purchase, products, price
// movements or the future, asks the assistant to act, or sounds like a
// question about money at all.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/assistant/assistant_vocabulary.h"
#include "core/wording/assistant_reading.h"

namespace coffer::AssistantCues {

// True when the question carries the cue of the function; always for total,
// breakdown and compare, never for subscriptions.
bool fitsFunction(AssistantFunction function, std::string_view text,
                  std::span<const std::string> words);

// Weight, volume or units.
bool mentionsQuantity(std::string_view text, std::span<const std::string> words);

// The single most expensive purchase, not a grouping by shop, category,
// account or weekday.
bool asksMostExpensive(std::string_view text);

// The reading names products or groups by product, or a word speaks of
// buying or products.
bool aboutProducts(std::span<const std::string> words, const AssistantReading& reading);

// Whether a price went up or down, or spending to come.
bool asksPriceMoveOrFuture(std::string_view text, std::span<const std::string> words);

// The assistant is asked to do something or to advise; an overspending,
// affordability or review question is not such a request.
bool asksForAction(std::string_view text);

// A money sign in the typed `question`, an overspending or period phrase, a
// how-much phrase, or a money word.
bool soundsFinancial(std::string_view text, std::span<const std::string> words,
                     std::string_view question);

}  // namespace coffer::AssistantCues
