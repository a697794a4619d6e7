// The calculator keypad under random keystroke sequences: the first bytes
// are the field's text it opens with, the rest keys of the pad and split
// presses. Whatever is typed, the reading answers in the keypad's currency,
// refuses with a sentence, or is blank, and never throws; the last answer
// is never lost; a key never leaves two decimal separators in the number
// being typed; a split of a sum that reads still reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/money/amount_keypad.h"
#include "core/money/decimal_typing.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;
using Key = AmountKeypad::Key;

constexpr std::size_t kMaxInput = 4096;

// The digits, commas and full stops of the number at the end of `text`.
std::size_t separatorsInLastNumber(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    if (c == '.' || c == ',') {
      ++count;
    } else if (c < '0' || c > '9') {
      break;
    }
  }
  return count;
}

void pressAway(std::string_view input, char separator, const char* locale) {
  const std::size_t opening = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 24;
  const std::string_view initial =
      input.substr(std::min(input.size(), std::size_t{1}),
                   std::min(input.size() ? input.size() - 1 : 0, opening));
  AmountKeypad keypad(CurrencyCode::eur(), initial, separator, locale);
  check(DecimalTyping::filtered(keypad.text()) == keypad.text());
  std::optional<Money> lastAnswer = keypad.lastAnswer();
  bool typedOnly = true;  // no text from outside ends the sum
  for (std::size_t at = 1 + initial.size(); at < input.size(); ++at) {
    const auto op = static_cast<unsigned char>(input[at]);
    const std::string before = keypad.text();
    const bool answered = keypad.hasAnswer();
    if (op >= 240) {
      const int count = AmountKeypad::splitCounts[op % AmountKeypad::splitCounts.size()];
      keypad.split(count);
      if (answered) {
        // The divided sum still reads, unless it grew too big or too long.
        const AmountKeypad::Reading reading = keypad.reading();
        check(!std::holds_alternative<AmountKeypad::Blank>(reading));
      }
      typedOnly = false;
    } else {
      const auto& rows = AmountKeypad::keyRows();
      const Key& key = rows[(op / 4) % rows.size()][op % 4];
      keypad.press(key);
      if (key.kind == Key::Kind::backspace) check(keypad.text().size() <= before.size());
      if (key.kind == Key::Kind::clear) check(keypad.text().empty());
      if (key.kind == Key::Kind::separator && typedOnly && keypad.text() != before)
        check(separatorsInLastNumber(keypad.text()) == 1);
      if (keypad.text().empty()) typedOnly = true;
    }
    const AmountKeypad::Reading reading = keypad.reading();
    if (const auto* answer = std::get_if<AmountExpression::Result>(&reading)) {
      check(answer->amount.currency == CurrencyCode::eur());
      check(keypad.lastAnswer() == answer->amount);
      lastAnswer = answer->amount;
    } else {
      check(keypad.lastAnswer() == lastAnswer);
    }
    check(keypad.shownAmount().currency == CurrencyCode::eur());
    const AmountKeypad::Note note = keypad.note();
    check(!note.text.empty());
    if (std::holds_alternative<AmountExpression::Failure>(reading))
      check(note.kind == AmountKeypad::Note::Kind::refused);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  pressAway(input, '.', "en_US");
  pressAway(input, ',', "es_ES");
  return 0;
}
