// The calculator keypad's reading of its sum: each redraw of the sheet reads
// the text afresh in about five places (the result line, the note, the split
// row, "Use the result", the last answer). A sum of the longest text the
// calculator accepts (1,024 characters) built from the ledger's amounts,
// beside a short one; and one redraw's worth of what the sheet shows.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "bench/ledger_fixture.h"
#include "core/money/amount_keypad.h"
#include "core/money/amount_text.h"

namespace {

using namespace coffer;

constexpr int kReadersPerRedraw = 5;

// Amounts of the ledger as typed on the keypad, joined by its operators:
// "12.34 + 5.60 × 3 + 78.90 ÷ 4 + …", up to `length` characters.
std::string keypadSum(std::size_t length) {
  const std::string plus = " + ";
  std::string sum;
  std::size_t characters = 0;
  int index = 0;
  for (const Money& amount : bench::shownAmounts(2000)) {
    if (amount.currency != CurrencyCode::eur()) continue;
    std::string term =
        decimalAmountText(Money(std::abs(amount.minorUnits) % 100000, amount.currency));
    if (index % 3 == 1) term += " \u00D7 3";
    if (index % 4 == 2) term += " \u00F7 4";
    if (index % 5 == 3) term = "(" + term + " \u2212 10%)";
    // The multiplication and division signs are one character of two bytes.
    std::size_t termCharacters = term.size();
    for (unsigned char c : term) termCharacters -= (c & 0xC0) == 0x80 ? 1 : 0;
    const std::size_t joined = sum.empty() ? termCharacters : termCharacters + plus.size();
    if (characters + joined > length) break;
    if (!sum.empty()) sum += plus;
    sum += term;
    characters += joined;
    ++index;
  }
  return sum;
}

void readSum(benchmark::State& state, const std::string& sum) {
  const auto first = AmountKeypad::reading(sum, CurrencyCode::eur(), '.');
  if (!std::holds_alternative<AmountExpression::Result>(first)) {
    state.SkipWithError("the sum does not read");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kReadersPerRedraw; ++i)
      benchmark::DoNotOptimize(AmountKeypad::reading(sum, CurrencyCode::eur(), '.'));
  }
  state.counters["characters"] = static_cast<double>(sum.size());
  state.SetItemsProcessed(state.iterations());
}

void BM_KeypadReadingsPerRedraw_Longest(benchmark::State& state) {
  readSum(state, keypadSum(AmountExpression::maximumCharacters));
}
BENCHMARK(BM_KeypadReadingsPerRedraw_Longest)->Unit(benchmark::kMicrosecond);

void BM_KeypadReadingsPerRedraw_Short(benchmark::State& state) { readSum(state, "100 \u00F7 3"); }
BENCHMARK(BM_KeypadReadingsPerRedraw_Short)->Unit(benchmark::kMicrosecond);

// What one redraw of the sheet computes: the reading, the shown amount and
// its text, and the note (with the split line of a division).
void BM_KeypadRedraw_Longest(benchmark::State& state) {
  const std::string sum = "(" + keypadSum(AmountExpression::maximumCharacters - 6) + ") \u00F7 3";
  if (!std::holds_alternative<AmountExpression::Result>(
          AmountKeypad::reading(sum, CurrencyCode::eur(), '.'))) {
    state.SkipWithError("the sum does not read");
    return;
  }
  for (auto _ : state) {
    const auto reading = AmountKeypad::reading(sum, CurrencyCode::eur(), '.');
    benchmark::DoNotOptimize(AmountKeypad::note(reading, "en_US"));
    if (const auto* answer = std::get_if<AmountExpression::Result>(&reading))
      benchmark::DoNotOptimize(formatted(answer->amount, "en_US"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeypadRedraw_Longest)->Unit(benchmark::kMicrosecond);

}  // namespace
