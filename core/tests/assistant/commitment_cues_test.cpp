/*
 * Runs tables of English and Spanish questions through readUpcoming and readSubscriptions and
 * compares the cue each returns. The rows go through testing::expectCues, which folds the question
 * before the reader sees it, so they can keep accents, capitals and question marks. A row without
 * a function expects no cue, which is a different result from a cue that carries no figure.
 */
#include "core/assistant/commitment_cues.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/tests/assistant/figure_cue_cases.h"

namespace coffer::AssistantCues {
namespace commitment_cues_test {
namespace {

using F = AssistantFunction;
using testing::CueCase;

// Near-identical rows mark the edges between figures: "gastos fijos al año" is committedYearly,
// "al mes" is committed. Added words can also cancel a cue, as "next month" does after "what
// payments are coming up".
TEST(CommitmentCues, Upcoming) {
  const std::vector<CueCase> cases = {
      {"what bills are overdue", F::upcoming, "overdue"},
      {"am i late with anything", F::upcoming, "overdue"},
      {"¿Cuánto pago en gastos fijos al año?", F::upcoming, "committedYearly"},
      {"gastos fijos al mes", F::upcoming, "committed"},
      {"gastos fijos contra variables", std::nullopt},
      {"my fixed costs", std::nullopt},  // committed without a per-period phrase
      {"when is my next payment on the card", std::nullopt},
      {"desde cuando vence el seguro", std::nullopt},
      {"what payments are coming up", F::upcoming, "upcoming"},
      {"what payments are coming up next month", std::nullopt},
      {"bills next month", F::upcoming, "upcoming"},
      {"que recibos me vienen el mes que viene", std::nullopt},
      {"que me viene el mes que viene", F::upcoming, "upcoming"},
  };
  // expectCues also passes the returned figure through chooseFigure, so a name misspelt alike in
  // reader and table still fails.
  testing::expectCues([](const Words& w) { return readUpcoming(w.text, w.words); }, cases);
}

// "cuando me cobran spotify" shows that no word for subscription is needed for the next figure.
TEST(CommitmentCues, Subscriptions) {
  const std::vector<CueCase> cases = {
      {"ya no pago el gimnasio", F::subscriptions, "stopped"},
      {"¿Qué suscripciones han subido?", F::subscriptions, "priceChange"},
      {"what went up", std::nullopt},
      {"when will netflix charge me again", F::subscriptions, "next"},
      {"when do i pay again", std::nullopt},
      {"cuando me cobran spotify", F::subscriptions, "next"},
      {"how much do i pay per year for subscriptions", F::subscriptions, "yearly"},
      {"subscriptions per year", std::nullopt},  // a year but no cost phrase, no list sign
      {"what subscriptions do i have", F::subscriptions, "list"},
      {"mis suscripciones activas", F::subscriptions, "list"},
      {"subscriptions", std::nullopt},
      {"", std::nullopt},
  };
  testing::expectCues([](const Words& w) { return readSubscriptions(w.text, w.words); }, cases);
}

}  // namespace
}  // namespace commitment_cues_test
}  // namespace coffer::AssistantCues
