/*
 * Checks readFigure, which settles on a single cue for a question that several readers could
 * claim. One table covers the phrases it recognises itself, the other the precedence between
 * readers. Both run through readAll, so the result rests on the wording of the question alone.
 */
#include "core/assistant/figure_cues.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/tests/assistant/figure_cue_cases.h"

namespace coffer::AssistantCues {
namespace figure_cues_test {
namespace {

using F = AssistantFunction;
using testing::CueCase;

// The default AssistantReading carries no function or figure that could steer the result.
std::optional<FigureCue> readAll(const Words& folded) {
  return readFigure(AssistantReading{}, folded.text, folded.words);
}

// Rows that name a function but no figure, such as help and breakdown, require the figure to be
// absent, not merely ignored.
TEST(FigureCues, OwnPhrases) {
  const std::vector<CueCase> cases = {
      {"help me with my budget", F::help},
      {"¿Qué puedo preguntarte?", F::help},
      {"¿Cuánto gasto al día en café?", F::total, "perDay"},
      {"what do i spend on a typical month", F::total, "typicalMonth"},
      {"que dia de la semana gasto mas", F::breakdown},
      {"weekends vs weekdays", F::breakdown},
      // Whole words only.
      {"is this helpful", std::nullopt},
      {"dailies", std::nullopt},
      {"¿?¡! ...", std::nullopt},
      {"", std::nullopt},
  };
  testing::expectCues(readAll, cases);
}

// Help comes first, then the readers in turn, then the phrases of readFigure.
TEST(FigureCues, ReaderOrder) {
  // Many rows add a daily phrase, which can be a cue for total perDay by itself, as "al día" is in
  // the table above. They fail if such phrases are tried before the more specific readers.
  // "overdue subscriptions" likewise fixes upcoming ahead of subscriptions.
  const std::vector<CueCase> cases = {
      {"help with the exchange rate", F::help},
      {"exchange rate on receipts", F::ledgerFacts, "exchangeRate"},
      {"what share of my receipts have i scanned", F::receipts, "coveredShare"},
      {"what share do i spend per day", F::shareOf, "ofSpending"},
      {"how many receipts per day", F::receipts, "scanned"},
      {"overdue subscriptions", F::upcoming, "overdue"},
      {"what subscriptions do i pay each day", F::subscriptions, "list"},
      {"how much is my daily budget", F::budget, "remaining"},
      {"duplicate charges this month", F::alerts, "duplicate"},
      {"when do i pay the card", F::balances, "dueDate"},
      {"how much did i save per day", F::savings, "net"},
      {"how much is milk per kilo each day", F::price, "perPackage"},
      {"what went up each day", F::whatChanged, "up"},
      {"show me my payments each day", F::findMovements},
      {"when did i last pay each day", F::whenLast, "last"},
      {"my biggest expenses per day", F::largestMovements, "largest"},
  };
  testing::expectCues(readAll, cases);
}

}  // namespace
}  // namespace figure_cues_test
}  // namespace coffer::AssistantCues
