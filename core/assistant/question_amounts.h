// The few arguments some plans take from a question beyond names and a
// period: an amount of money, a currency whose rate is asked for, and the
// words to search the ledger for. The reading's fields are checked against
// the question first; without them the question's words are read.
#pragma once

#include <optional>
#include <string>

#include "core/assistant/resolver_context.h"
#include "core/money/money.h"

namespace coffer::AssistantResolver {

// An amount in the context's currency: the reading's amount when the
// question writes its whole part, else the first number of the question
// that is not a count of days or times nor a day of a named month.
std::optional<Money> amountOfQuestion(const Context& context);

// A three-letter currency code other than the context's: the reading's, else
// the last one whose words the question holds.
std::optional<std::string> rateCurrencyNamed(const Context& context);

// The reading's search text when the question holds it, else the question's
// words without search and time words; at most 60 characters.
std::optional<std::string> searchTextOfQuestion(const Context& context);

}  // namespace coffer::AssistantResolver
