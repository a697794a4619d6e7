// Figure cues about the ledger itself (exchange rates, how far back the data
// goes, counts), about scanned receipts, and about the share of spending or
// income something takes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/assistant/figure_cues.h"

namespace coffer::AssistantCues {

// A `ledgerFacts` cue.
std::optional<FigureCue> readLedgerFacts(std::string_view text);

// A `receipts` cue.
std::optional<FigureCue> readReceipts(std::string_view text, std::span<const std::string> words);

// A `breakdown` cue with the "share" figure, or a `shareOf` cue.
std::optional<FigureCue> readShare(std::string_view text, std::span<const std::string> words);

}  // namespace coffer::AssistantCues
