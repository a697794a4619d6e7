// The calculator keypad of an amount field, without its window: the sum
// typed on its keys, what the sum reads as in the field's currency, the
// split of the sum between a few people and the sentences shown under the
// result. The arithmetic is AmountExpression's (exact, rounded once); the
// keypad keeps no ledger state and writes nothing anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/money/amount_expression.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"

namespace coffer {

class AmountKeypad {
 public:
  // One key of the pad; its kind and texts are its identity.
  struct Key {
    enum class Kind { digit, insert, separator, clear, backspace };
    Kind kind = Kind::digit;
    // The digit, or the label an insert key shows.
    std::string face;
    // What an insert key appends (an operator with a space on each side).
    std::string inserted;

    static Key digit(std::string_view digit);
    static Key insert(std::string_view label, std::string_view inserted);
    static Key separator();
    static Key clear();
    static Key backspace();

    // What the key shows: the decimal separator for the separator key.
    std::string label(char decimalSeparator) const;
    // What it is called for assistive technologies, in the interface language.
    std::string spokenName(char decimalSeparator) const;
    // Digits and the separator are set apart from the other keys.
    bool isDigit() const noexcept { return kind == Kind::digit || kind == Kind::separator; }

    bool operator==(const Key&) const = default;
  };

  // Five rows of four keys, top to bottom.
  static const std::array<std::array<Key, 4>, 5>& keyRows();
  static constexpr std::array<int, 4> splitCounts = {2, 3, 4, 5};
  // A sum holding any of these is put in brackets before it is divided.
  static const std::array<std::string_view, 11>& groupingCharacters();

  struct Blank {
    bool operator==(const Blank&) const = default;
  };
  // The text reads as a sum, or is refused for a reason worth telling, or is
  // empty, unfinished or failing in a way not worth a sentence (blank).
  using Reading = std::variant<AmountExpression::Result, AmountExpression::Failure, Blank>;

  // `initialText` is filtered to the characters of an amount
  // (DecimalTyping::filtered). `decimalSeparator` ('.' or ',') and `localeID`
  // (an ICU locale id) are those amounts are typed and shown in.
  AmountKeypad(CurrencyCode currency, std::string_view initialText, char decimalSeparator,
               std::string localeID);

  const CurrencyCode& currency() const noexcept { return currency_; }
  char decimalSeparator() const noexcept { return separator_; }
  const std::string& localeID() const noexcept { return locale_; }
  const std::string& text() const noexcept { return text_; }
  // The amount of the latest answer the text read as; kept while the text
  // is blank or refused, never cleared.
  const std::optional<Money>& lastAnswer() const noexcept { return lastAnswer_; }

  // Read afresh from the text at each call.
  Reading reading() const;
  static Reading reading(std::string_view text, const CurrencyCode& currency,
                         char decimalSeparator);
  bool hasAnswer() const;

  void press(const Key& key);
  // The text a key leaves.
  static std::string pressed(std::string_view text, const Key& key, char decimalSeparator);

  // Rewrites the text as the sum divided by `count`; nothing for a blank text.
  void split(int count);
  static std::string splitText(std::string_view text, int count);

  // The amount shown on the result line: the answer's, else the last
  // answer, else zero in the currency.
  Money shownAmount() const;

  // The sentence under the result line for a refused text, in the interface
  // language; empty for `empty` and `incomplete`.
  static std::string message(const AmountExpression::Failure& failure);

  // The split of an answer: its count and the shares' plain amount texts
  // joined by " · ". None without shares, for fewer than 2 or more than 8,
  // or when they are all equal.
  struct SharesLine {
    std::size_t count = 0;
    std::string text;
    bool operator==(const SharesLine&) const = default;
  };
  static std::optional<SharesLine> sharesLine(const std::optional<std::vector<Money>>& shares,
                                              std::string_view localeID);

  // The note under the result line.
  struct Note {
    enum class Kind { saved, refused, split, rounded };
    Kind kind = Kind::saved;
    std::string text;
    bool operator==(const Note&) const = default;
  };
  Note note() const;
  static Note note(const Reading& reading, std::string_view localeID);

 private:
  void setText(std::string text);

  CurrencyCode currency_;
  char separator_;
  std::string locale_;
  std::string text_;
  std::optional<Money> lastAnswer_;
};

}  // namespace coffer
