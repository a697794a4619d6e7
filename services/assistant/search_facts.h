// The assistant's answer to "find the movements of …": the question's text
// read as the ledger search reads a typed query, matched inside the plan's
// own filter, newest first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/assistant/assistant_plan.h"
#include "core/assistant/movement_facts.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/search/search_catalogue.h"
#include "core/search/text_match.h"
#include "core/support/uuid.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// The words of `text` as a text match (names found in the catalogue, the
// other words as prefixes); the amounts and the period it names play no
// part. Nothing when the text holds nothing searchable: fewer than two
// characters of words and no amount or period. The words only ever travel
// as bound values of the ledger's full-text query.
std::optional<TransactionTextMatch> searchTextMatch(const SearchCatalogue& catalogue,
                                                    std::string_view text,
                                                    const CalendarDate& today);

// One transaction as a movement: the sum of its categorised entries in the
// currency of its first entry (`fallback` when it has none), or of its
// incoming entries when none carries a category; named from `names`.
AssistantMovement movementFromTransaction(const LedgerTransaction& transaction,
                                          const std::unordered_map<Uuid, std::string>& names,
                                          const CurrencyCode& fallback);

// Takes the search catalogue (the answerer's kept one, else a fresh load),
// reads the text, counts and reads the newest `top` matching transactions.
// Rethrows every read's error.
AssistantAnswer searchFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const std::string& text);

}  // namespace coffer
