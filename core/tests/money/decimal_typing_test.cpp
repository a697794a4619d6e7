#include "core/money/decimal_typing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/money/amount_text.h"

namespace coffer {
namespace decimal_typing_test {
namespace {

using DecimalTyping::TypedText;

const std::string kNoBreak = "\u00A0";
const std::string kNarrowNoBreak = "\u202F";

TEST(DecimalTypingTest, FilteringKeepsTheSeventeenCharactersInOrder) {
  struct Case {
    std::string text;
    std::string kept;
  };
  const Case cases[] = {
      {"0123456789,.-' ", "0123456789,.-' "},
      {"1" + kNoBreak + "234" + kNarrowNoBreak + "5",
       "1" + kNoBreak + "234" + kNarrowNoBreak + "5"},
      {"EUR 1.234,56", " 1.234,56"},
      {"+12€$£", "12"},
      {"1\t2\n3\r\n4", "1234"},
      // Digits of other scripts and a digit carrying a combining mark are
      // other characters.
      {"\uFF11\u0662"
       "5",
       "5"},
      {"7\u0301"
       "8",
       "8"},
      {"\xFF"
       "9",
       "9"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecimalTyping::filtered(c.text), c.kept);
  }
}

TEST(DecimalTypingTest, LastNumberHasSeparatorLooksAtTheLastNumberOnly) {
  struct Case {
    std::string text;
    bool has;
  };
  const Case cases[] = {
      {"12.5", true},
      {"12.", true},
      {"1,234", true},
      {"7.", true},
      {"", false},
      {"12", false},
      {"-", false},
      {"12 ", false},
      {"3a", false},
      {"1.5+2", false},
      {"1.5 + 2", false},
      // Numeric characters of any kind keep the walk going.
      {"1,\u0662\u00BD", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecimalTyping::lastNumberHasSeparator(c.text), c.has);
  }
}

// One keystroke or paste: the text before, the text after, the locale's
// decimal separator, and what stays.
struct Keystroke {
  std::string old;
  std::string typed;
  char decimal;
  std::string kept;
};

void checkKeystrokes(const Keystroke* first, const Keystroke* last) {
  for (const Keystroke* k = first; k != last; ++k) {
    SCOPED_TRACE("[" + k->old + "] -> [" + k->typed + "] decimal " + std::string(1, k->decimal));
    EXPECT_EQ(DecimalTyping::keepingOneSeparator(k->old, k->typed, k->decimal), k->kept);
  }
}

TEST(DecimalTypingTest, ASecondDecimalSeparatorIsRefusedAndGroupingIsNot) {
  const Keystroke cases[] = {
      // A second decimal separator, anywhere.
      {"12.5", "12.5.", '.', "12.5"},
      {"12.5", ".12.5", '.', "12.5"},
      {"12,5", "12,5,", ',', "12,5"},
      {"12.5", "12.53", '.', "12.53"},
      {"12", "1.2", '.', "1.2"},
      {"1", "1.", ',', "1."},
      // Grouping typed key by key in both locales.
      {"1.234", "1.234,", ',', "1.234,"},
      {"1.234", "1.234.", ',', "1.234."},
      {"1,234,567", "1,234,567.", '.', "1,234,567."},
      {"1,234", "1,234,", '.', "1,234,"},
      // Grouping put in afterwards, in any order.
      {"1234,56", "1.234,56", ',', "1.234,56"},
      {"1234567", "1234.567", ',', "1234.567"},
      {"1234.567", "1.234.567", ',', "1.234.567"},
      // A grouping mark in the fraction, or not three digits from its
      // neighbour, is refused.
      {"12,5", "12,5.", ',', "12,5"},
      {"12.5", "12.5,", '.', "12.5"},
      {"12.5", ",12.5", '.', "12.5"},
      {"12.5", "1,2.5", '.', "12.5"},
      {"12.50", "12.50.", ',', "12.50"},
      {"1.23", "1.23.", ',', "1.23"},
      {"1.", "1..", ',', "1."},
      {"1234,56", "12.34,56", ',', "1234,56"},
  };
  checkKeystrokes(std::begin(cases), std::end(cases));
}

TEST(DecimalTypingTest, OnlyOneAddedCharacterIsJudged) {
  const Keystroke cases[] = {
      // A paste of several characters keeps both separators.
      {"", " 1.234,56", '.', " 1.234,56"},
      {"12.5", "12.5.5", '.', "12.5.5"},
      // A replacement of the same length, and a deletion.
      {"1,5", "1,.", '.', "1,."},
      {"12.5", "125", '.', "125"},
      // After the only separator is deleted, another is accepted.
      {"125", "12,5", '.', "12,5"},
      // An appended space is found as the last character.
      {"12.5", "12.5 ", '.', "12.5 "},
      // A combining accent joins the character before it: no character
      // is added.
      {"1.5",
       "1.\u0301"
       "5",
       '.',
       "1.\u0301"
       "5"},
  };
  checkKeystrokes(std::begin(cases), std::end(cases));
}

TEST(DecimalTypingTest, ApplyCleansTheTypedTextAndPutsTheCaretBack) {
  struct Case {
    std::string old;
    std::string typed;
    std::size_t caret;
    char decimal;
    std::optional<TypedText> shown;
  };
  const Case cases[] = {
      // Kept as typed: nothing to write.
      {"12", "123", 3, '.', std::nullopt},
      {"", " 1.234,56", 9, ',', std::nullopt},
      // A letter, a currency sign or a plus sign goes, the caret with it.
      {"12", "1x2", 2, '.', TypedText{"12", 1}},
      {"12", "12€", 5, '.', TypedText{"12", 2}},
      {"12", "+12", 1, '.', TypedText{"12", 0}},
      // A refused separator: the text before, the caret where it was typed.
      {"12.5", "1.2.5", 2, '.', TypedText{"12.5", 1}},
      {"12.5", "12.5.", 5, '.', TypedText{"12.5", 4}},
      // A paste: the caret after the last kept character before it.
      {"", "EUR 1.234,56", 12, ',', TypedText{" 1.234,56", 9}},
      {"9", "a€b9", 5, ',', TypedText{"9", 0}},
      // A text the form set goes at the first change.
      {"abc", "abc1", 4, '.', TypedText{"1", 1}},
      // A tab and a line break go; the no-break spaces of grouping stay.
      {"1", "1\t", 2, '.', TypedText{"1", 1}},
      {"1" + kNoBreak + "234", "1" + kNoBreak + "234\n", 7, ',',
       TypedText{"1" + kNoBreak + "234", 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.old + "] -> [" + c.typed + "]");
    const auto shown = DecimalTyping::apply(c.old, c.typed, c.caret, c.decimal);
    EXPECT_EQ(shown, c.shown);
    // What is shown passes through again without a further write.
    if (shown) {
      EXPECT_EQ(DecimalTyping::apply(c.old, shown->text, shown->caret, c.decimal), std::nullopt);
    }
  }
}

TEST(DecimalTypingTest, AmountsTypedKeyByKeyReadAsTheyWereMeant) {
  struct Case {
    std::string keys;
    char decimal;
    std::string shown;
    std::int64_t minorUnits;
  };
  const Case cases[] = {
      {"1.234,56", ',', "1.234,56", 123456}, {"1,234.56", '.', "1,234.56", 123456},
      {"12.5.3", '.', "12.53", 1253},        {"12,5.3", ',', "12,53", 1253},
      {"-0,5,", ',', "-0,5", -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string text;
    for (char key : c.keys) {
      const std::string typed = text + key;
      const auto shown = DecimalTyping::apply(text, typed, typed.size(), c.decimal);
      text = shown ? shown->text : typed;
    }
    EXPECT_EQ(text, c.shown);
    const char separator = c.decimal == '.' ? '.' : ',';
    EXPECT_EQ(parsingMoney(text, CurrencyCode::eur(), separator, true).minorUnits, c.minorUnits);
  }
}

}  // namespace
}  // namespace decimal_typing_test
}  // namespace coffer
