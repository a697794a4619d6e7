// An amount field under random keystrokes, deletions and pastes: what the
// typing rules leave is always clean, stable and in reach of the caret; from
// an empty field, keys typed one by one never give two decimal separators;
// and the form's reading of the text answers or throws MoneyError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/money/amount_text.h"
#include "core/money/decimal_typing.h"
#include "core/support/unicode_text.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

constexpr std::size_t kMaxInput = 4096;

// What a key may type: amount characters, and others the rules must drop.
constexpr std::string_view kKeys[] = {"0",  "1",  "5",      "9",      ",",      ".",      "-",
                                      "'",  " ",  "\u00A0", "\u202F", "a",      "+",      "\u20AC",
                                      "\t", "\n", "\u0301", "\xFF",   "\uFF11", "\u0662", "\r"};
constexpr std::size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

// The byte offset of the character boundary nearest below `at`.
std::size_t boundaryAtOrBefore(std::string_view text, std::size_t at) {
  std::size_t offset = 0;
  for (std::string_view c : text::characters(text)) {
    if (offset + c.size() > at) break;
    offset += c.size();
  }
  return offset;
}

std::size_t decimalCount(std::string_view text, char decimal) {
  std::size_t count = 0;
  for (char c : text) count += c == decimal ? 1 : 0;
  return count;
}

void typeAway(std::string_view input, char decimalSeparator) {
  const char decimal = decimalSeparator == '.' ? '.' : ',';
  std::string text;
  bool keysOnly = true;  // every change so far added one character or took some away
  std::size_t at = 0;
  while (at < input.size()) {
    const auto op = static_cast<unsigned char>(input[at++]);
    const std::size_t where =
        text.empty() ? 0 : boundaryAtOrBefore(text, (op >> 3) * text.size() / 31);
    std::string typed = text;
    std::size_t caret = where;
    switch (op & 7) {
      case 0:
      case 1:
      case 2:
      case 3: {  // a key
        const std::string_view key = kKeys[(op >> 2) % kKeyCount];
        typed.insert(where, key);
        caret = where + key.size();
        break;
      }
      case 4: {  // a deletion of the character at the caret
        const auto characters = text::characters(std::string_view(text).substr(where));
        if (!characters.empty()) typed.erase(where, characters.front().size());
        break;
      }
      case 5:
      case 6: {  // a paste of the next bytes
        const std::size_t length = std::min<std::size_t>(input.size() - at, (op >> 3) % 12 + 2);
        typed.insert(where, input.substr(at, length));
        caret = where + length;
        at += length;
        keysOnly = false;
        break;
      }
      default:  // a replacement of everything by the next byte
        if (at < input.size()) typed.assign(1, input[at++]);
        caret = typed.size();
        keysOnly = false;
        break;
    }
    const auto shown = DecimalTyping::apply(text, typed, caret, decimalSeparator);
    const std::string next = shown ? shown->text : typed;
    if (shown) {
      check(shown->caret <= shown->text.size());
      check(DecimalTyping::apply(text, shown->text, shown->caret, decimalSeparator) ==
            std::nullopt);
    }
    // Whatever a change leaves holds amount characters only.
    check(DecimalTyping::filtered(next) == next);
    text = next;
    if (keysOnly) check(decimalCount(text, decimal) <= 1);
    (void)DecimalTyping::lastNumberHasSeparator(text);
    try {
      const Money amount = parsingMoney(text, CurrencyCode::eur(), decimal, true);
      check(amount.currency == CurrencyCode::eur());
    } catch (const MoneyError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  typeAway(input, '.');
  typeAway(input, ',');
  // The rules on raw text, as a paste into a field that held other raw text.
  const std::size_t half = size / 2;
  const std::string_view old = input.substr(0, half);
  const std::string_view typed = input.substr(half);
  if (const auto shown = DecimalTyping::apply(old, typed, typed.size(), ','))
    check(shown->caret <= shown->text.size());
  return 0;
}
