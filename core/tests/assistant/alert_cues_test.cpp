/*
 * Checks the readers that turn a folded question into a cue, which is a function of the assistant
 * plus the name of a figure, or into nothing. Rows pair a Spanish or English question with the cue
 * expected, and expectCues runs a reader over them. Several rows sit beside a near twin that must
 * give nothing, to keep common words from being read as cues.
 */
#include "core/assistant/alert_cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/assistant/figure_cue_cases.h"

namespace coffer::AssistantCues {
namespace alert_cues_test {
namespace {

using F = AssistantFunction;
using testing::CueCase;

TEST(AlertCues, Alerts) {
  // Asking whether something is usual needs an amount: "300" makes a cue and "tanto" does not. The
  // opening "is" must also stand close to the amount, which "is it at all a 40" fails.
  const std::vector<CueCase> cases = {
      {"me han cobrado dos veces", F::alerts, "duplicate"},
      {"¿Es normal gastar 300 en luz?", F::alerts, "isUsual"},
      {"es normal gastar tanto en luz", std::nullopt},  // no number word
      // The currency of the amount stands between it and "is" as no word.
      {"is a 40 € electricity bill usual", F::alerts, "isUsual"},
      {"is a 40 euros electricity bill usual", F::alerts, "isUsual"},
      {"is it at all a 40 electricity bill usual", std::nullopt},
      {"algún cargo raro", F::alerts, "unusual"},
      {"is there something weird", std::nullopt},  // odd word, no charge word
      {"weird payment this week", F::alerts, "unusual"},
      {"what should i check", F::alerts, "all"},
      {"", std::nullopt},
  };
  testing::expectCues([](const Words& w) { return readAlerts(w.text, w.words); }, cases);
}

TEST(AlertCues, Budget) {
  // "Sobre" is Spanish for an envelope but also for "about", so the words after it decide. A bare
  // mention of the budget falls back to remaining, while "spent" or "planned" picks its own
  // figure.
  const std::vector<CueCase> cases = {
      {"¿Cuánto me queda en el sobre de comida?", F::budget, "remaining"},
      {"sobre todo en que gasto", std::nullopt},  // not an envelope
      {"am i on track", F::budget, "targets"},
      {"a este ritmo", F::budget, "pace"},
      {"cuanto falta por asignar", F::budget, "toBeBudgeted"},
      {"budget categories without a limit", F::budget, "unplanned"},
      {"sin plan", std::nullopt},  // unplanned needs a budget question
      {"me he pasado en ocio", F::budget, "over"},
      {"have i gone over budget", F::budget, "over"},
      {"i went over", std::nullopt},
      {"i went over in which categories", F::budget, "over"},
      {"where did i overspend", std::nullopt},  // "overspend" is not "overspent"
      {"what is left to spend on groceries", F::budget, "remaining"},
      {"how much have i spent of my budget", F::budget, "spent"},
      {"how is my budget", F::budget, "remaining"},
      {"my planned budget", F::budget, "planned"},
  };
  // The empty reading means that no category was recognised, so these rows stand on their wording
  // alone. That is why "i went over" gives nothing here but a cue further down.
  testing::expectCues(
      [](const Words& w) { return readBudget(w.text, w.words, AssistantReading{}); }, cases);

  // A named category makes an overspending question a budget one; a generic
  // name does not.
  const Words went = foldQuestion("i went over");
  AssistantReading named;
  named.categories = std::vector<std::string>{"Ocio"};
  EXPECT_EQ(readBudget(went.text, went.words, named), (FigureCue{F::budget, "over"}));
  named.categories = std::vector<std::string>{"categoria"};
  EXPECT_EQ(readBudget(went.text, went.words, named), std::nullopt);
}

TEST(AlertCues, EndOfMonth) {
  // A cue needs both the idea of lasting and the end of the month: "me alcanza para el recibo"
  // lacks the second, "what is due before" the first. Naming last month turns the question to the
  // past and cancels the cue.
  const std::vector<CueCase> cases = {
      {"will i make it to the end of the month", F::savings, "endOfMonth"},
      {"what is due before the end of the month", std::nullopt},
      {"me alcanza para el recibo de la luz", std::nullopt},
      {"cuanto me quedo a fin de mes el mes pasado", std::nullopt},
      {"¿Llego a fin de mes?", F::savings, "endOfMonth"},
  };
  testing::expectCues([](const Words& w) { return readEndOfMonth(w.text, w.words); }, cases);
}

}  // namespace
}  // namespace alert_cues_test
}  // namespace coffer::AssistantCues
