/*
 * Runs questions through the readers for changes, searches, dates of an event and largest
 * payments, and through the two helpers that spot a comparison or a grouping. The readers overlap
 * in vocabulary, so the tables also pin which of them must stay silent on a given wording.
 */
#include "core/assistant/change_cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/assistant/figure_cue_cases.h"

namespace coffer::AssistantCues {
namespace change_cues_test {
namespace {

using F = AssistantFunction;
using testing::CueCase;

TEST(ChangeCues, Changes) {
  // The yardstick picks the figure when spending is higher: "than usual" gives "aboveUsual", last
  // month gives "up". When it is lower, both wordings give "down".
  const std::vector<CueCase> cases = {
      {"what did i spend more on than usual", F::whatChanged, "aboveUsual"},
      {"gasto mas de lo normal", F::whatChanged, "aboveUsual"},
      {"less than usual", F::whatChanged, "down"},
      {"¿Dónde he gastado menos que el mes pasado?", F::whatChanged, "down"},
      {"donde he gastado mas que el mes pasado", F::whatChanged, "up"},
      {"en que gaste mas", std::nullopt},  // no earlier time, no went-up phrase
      {"what went up", F::whatChanged, "up"},
      {"what fell", F::whatChanged, "down"},
      {"sitios que ya no visito", F::whatChanged, "stoppedPlaces"},
      {"new places this month", F::whatChanged, "newPlaces"},
      {"", std::nullopt},
  };
  testing::expectCues([](const Words& w) { return readChanges(w.text, w.words); }, cases);

  // Both phrases say "compared with", so the period named has to decide: the previous year is
  // earlier, this year is not.
  const Words compared = foldQuestion("compared with the previous year");
  EXPECT_TRUE(comparesWithEarlier(compared.text, compared.words));
  const Words thisYear = foldQuestion("compared with this year");
  EXPECT_FALSE(comparesWithEarlier(thisYear.text, thisYear.words));
}

TEST(ChangeCues, FindAndWhen) {
  // A request to show or look for something is needed, so "my payments" alone gives nothing. "show
  // me my largest payments" is left to readLargest, whose table claims the same sentence.
  const std::vector<CueCase> find = {
      {"show me my payments", F::findMovements},
      {"show me my largest payments", std::nullopt},
      {"busca la factura de la luz", F::findMovements},
      {"can you look for the rent", F::findMovements},
      {"my payments", std::nullopt},
  };
  testing::expectCues([](const Words& w) { return readFind(w.text, w.words); }, find);

  // Tense matters in Spanish: "cuando pague" asks about a past payment and matches, while "cuando
  // pago" does not.
  const std::vector<CueCase> when = {
      {"¿Cuándo fue la última vez que fui al dentista?", F::whenLast, "last"},
      {"when did i first go to the gym", F::whenLast, "first"},
      {"cuando pague el seguro", F::whenLast, "last"},
      {"cuando pago el seguro", std::nullopt},
      {"el seguro cuando pague", std::nullopt},  // "cuando" must come first
  };
  testing::expectCues([](const Words& w) { return readWhen(w.text, w.words); }, when);
}

TEST(ChangeCues, GroupByNamed) {
  EXPECT_EQ(groupByNamed(foldQuestion("gasto por categoría").text), "category");
  // Two groupings in one question give none, instead of the first one found.
  EXPECT_EQ(groupByNamed(foldQuestion("spending by shop and category").text), std::nullopt);
  EXPECT_EQ(groupByNamed(foldQuestion("cuanto gaste").text), std::nullopt);
  EXPECT_EQ(groupByNamed(foldQuestion("which supermarket").text), "payee");
}

TEST(ChangeCues, Largest) {
  // A size word is not enough. "mayores de 100" sets a limit on the amount, and "by category" asks
  // for a grouping, so neither is a request for single payments.
  const std::vector<CueCase> cases = {
      {"what are my biggest expenses", F::largestMovements, "largest"},
      {"cual es el menor pago", F::largestMovements, "smallest"},
      {"pagos mayores de 100", std::nullopt},
      {"biggest expense by category", std::nullopt},
      {"show me my largest payments", F::largestMovements, "largest"},
      {"lo mas caro que he comprado", std::nullopt},  // about products, no payment word
      {"el pago mas caro", F::largestMovements, "largest"},
      {"la cena mas cara", F::largestMovements, "largest"},  // not about products
  };
  testing::expectCues(
      [](const Words& w) { return readLargest(w.text, w.words, AssistantReading{}); }, cases);
}

}  // namespace
}  // namespace change_cues_test
}  // namespace coffer::AssistantCues
