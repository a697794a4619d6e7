// The words of one ledger alert: a title, a one-sentence detail with its
// amounts and dates, a catalogue symbol and a tint. Names come from the app
// model ("No payee" and "Uncategorized" for ones it no longer knows), dates
// are short labels in the interface locale (with the year only outside the
// app model's current year), amounts are the interface locale's currency
// text, or the masked text while amounts are hidden. Built afresh for each
// drawing; changes nothing.
#pragma once

#include <string>

#include "app/kit/design_tokens.h"
#include "core/budget/ledger_alert.h"

namespace coffer {

class CofferStore;

struct AlertPhrasing {
  std::string title;
  std::string detail;
  std::string symbolName;
  kit::ColorToken tint = kit::ColorToken::caution;

  static AlertPhrasing of(const LedgerAlert::Kind& kind, const CofferStore& store,
                          bool hidesAmounts);
};

}  // namespace coffer
