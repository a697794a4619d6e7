/*
 * Feeds Spanish and English questions to readBalances and readSavings and compares the function
 * and figure each one gives. Rows with std::nullopt are near misses that the reader must leave
 * alone, and they matter as much as the hits: loosening a cue usually breaks one of them.
 */
#include "core/assistant/balance_cues.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/tests/assistant/figure_cue_cases.h"

namespace coffer::AssistantCues {
namespace balance_cues_test {
namespace {

using F = AssistantFunction;
using testing::CueCase;

TEST(BalanceCues, Balances) {
  // Many rows work in pairs. "cuanto gaste en la cuenta" gives nothing although it names the
  // account, but adding "tengo" to a money-flow question makes it a balance again. Likewise
  // "cleared" needs "balance" beside it, since "cleared transactions" gives nothing.
  const std::vector<CueCase> cases = {
      {"¿Cuánto tengo en la cuenta?", F::balances, "current"},
      {"cuanto gaste en la cuenta", std::nullopt},  // money-flow guard
      {"cuanto he ingresado y tengo en la cuenta", F::balances, "current"},
      {"what is my net worth", F::balances, "netWorth"},
      {"how has my net worth changed since january", F::balances, "netWorthChange"},
      {"cual es el pago minimo", F::balances, "minimumPayment"},
      {"when do i pay the card", F::balances, "dueDate"},
      {"when is my card due", F::balances, "dueDate"},
      {"fecha de corte", F::balances, "statementDate"},
      {"available credit", F::balances, "available"},
      {"how much of my limit", F::balances, "utilization"},
      {"how much do i owe", F::balances, "owed"},
      {"when did i reconcile", F::balances, "lastReconciled"},
      {"what was my balance on 1 june", F::balances, "onDate"},
      {"cleared balance", F::balances, "cleared"},
      {"cleared transactions", std::nullopt},
      {"uncleared balance", F::balances, "pending"},
      {"cuanto dinero liquido tengo", F::balances, "cash"},
      {"money i can spend", std::nullopt},
      {"disponible para gastar", std::nullopt},
      {"saldo liquido", F::balances, "cash"},
      // The balance on an account, in it or for it.
      {"what's the balance on my visa", F::balances, "current"},
      {"balance in my savings", F::balances, "current"},
      {"saldo en la tarjeta", F::balances, "current"},
      {"", std::nullopt},
  };
  // The reader takes the text and the word list separately, so the lambda unpacks the single Words
  // value that the table helper passes.
  testing::expectCues([](const Words& w) { return readBalances(w.text, w.words); }, cases);
}

TEST(BalanceCues, Savings) {
  // The opening "what percentage of my income" does not decide by itself: with "do i save" it is a
  // rate, with "goes to rent" it is nothing. "me he pasado" must give the net figure without any
  // word for saving or income.
  const std::vector<CueCase> cases = {
      {"what percentage of my income do i save", F::savings, "rate"},
      {"what percentage of my income goes to rent", std::nullopt},
      // A part of what comes in, saved: not a share of spending nor the
      // account "Ahorro".
      {"qué parte de mis ingresos ahorro", F::savings, "rate"},
      {"how much of my income do i save", F::savings, "rate"},
      {"que parte de mis ingresos va al alquiler", std::nullopt},
      {"en cuántos meses gasté más de lo que ingresé", F::savings, "deficitMonths"},
      {"cuantos meses he ahorrado", F::savings, "surplusMonths"},
      {"ingresos y gastos mes a mes", F::savings, "monthlyFlow"},
      {"how much did i save last month", F::savings, "net"},
      {"have i saved anything", F::savings, "net"},
      {"me he pasado", F::savings, "net"},
      {"cuanto gaste", std::nullopt},
  };
  testing::expectCues([](const Words& w) { return readSavings(w.text, w.words); }, cases);
}

}  // namespace
}  // namespace balance_cues_test
}  // namespace coffer::AssistantCues
