/*
 * Runs question tables through the readers for ledger facts, receipts and shares. Each reader is
 * called directly, so a row shows what that reader does alone, without the precedence readFigure
 * adds. Rows that expect no cue matter as much as the others, since they keep a reader from
 * claiming questions meant for something else.
 */
#include "core/assistant/ledger_cues.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/tests/assistant/figure_cue_cases.h"

namespace coffer::AssistantCues {
namespace ledger_cues_test {
namespace {

using F = AssistantFunction;
using testing::CueCase;

// A movement count is given for the ledger as a whole: "how many transactions are there" is a cue,
// but narrowing it with "in march" is not.
TEST(LedgerCues, LedgerFacts) {
  const std::vector<CueCase> cases = {
      {"¿A cuánto está el dólar?", F::ledgerFacts, "exchangeRate"},
      {"a cuanto esta el euro", std::nullopt},  // no currency word of the table
      {"exchange rate", F::ledgerFacts, "exchangeRate"},
      {"what is the pound worth", F::ledgerFacts, "exchangeRate"},
      {"how many dollars did i spend", std::nullopt},  // currency without a rate word
      {"how far back does my data go", F::ledgerFacts, "firstDate"},
      {"cuantos movimientos sin categoria tengo", F::ledgerFacts, "uncategorizedCount"},
      {"receipt lines not linked", F::ledgerFacts, "unlinkedLines"},
      {"¿Cuántos productos tengo?", F::ledgerFacts, "productCount"},
      {"how many transactions are there", F::ledgerFacts, "movementCount"},
      {"how many transactions in march", std::nullopt},
      {"what rates do i have", std::nullopt},  // "rate" is not found inside "rates"
  };
  // This reader works on the folded text alone and takes no word list, unlike the two below.
  testing::expectCues([](const Words& w) { return readLedgerFacts(w.text); }, cases);
}

// Wording about a share outranks the scan word: "what part of my spending is on scanned receipts"
// gives coveredShare, while "how many receipts have i scanned" gives scanned.
TEST(LedgerCues, Receipts) {
  const std::vector<CueCase> cases = {
      {"¿Cuánto IVA he pagado?", std::nullopt},  // tax without a receipt word ends the reader
      {"cuanto iva he pagado en tickets", F::receipts, "tax"},
      {"how much tax did i pay", F::receipts, "tax"},
      {"how much did i save with discounts", F::receipts, "discounts"},
      {"cuanto me he ahorrado en el super", F::receipts, "discounts"},
      {"how many receipts have i scanned", F::receipts, "scanned"},
      {"compras escaneadas este mes", F::receipts, "scanned"},
      {"what part of my spending is on scanned receipts", F::receipts, "coveredShare"},
      {"how many receipts", F::receipts, "scanned"},
      {"receipt totals", std::nullopt},
      {"scan this", std::nullopt},  // a scan word but no receipt word
  };
  testing::expectCues([](const Words& w) { return readReceipts(w.text, w.words); }, cases);
}

// A word for income selects ofIncome, and savings do not count as income. Asking for a share "by
// category" turns the cue into a breakdown. "how much of my income is rent" works without a share
// word, but "how much is rent" gives nothing.
TEST(LedgerCues, Share) {
  const std::vector<CueCase> cases = {
      {"¿Qué parte de mi sueldo se va en alquiler?", F::shareOf, "ofIncome"},
      {"what share of my savings goes to rent", F::shareOf, "ofSpending"},
      {"que porcentaje ahorro", std::nullopt},
      {"what share by category", F::breakdown, "share"},
      {"cuanto supone el alquiler del total", F::shareOf, "ofSpending"},
      {"how much of my income is rent", F::shareOf, "ofIncome"},
      {"how much is rent", std::nullopt},
  };
  testing::expectCues([](const Words& w) { return readShare(w.text, w.words); }, cases);
}

}  // namespace
}  // namespace ledger_cues_test
}  // namespace coffer::AssistantCues
