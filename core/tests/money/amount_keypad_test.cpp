/*
 * Tests the amount keypad at two levels. The first three tests call the static functions, which
 * take text and hand back text, a reading or a note, and so need no keypad object. The last two
 * drive a keypad object, where each press changes the text and the answer and note follow from it.
 * That object also remembers its last answer, so in those tests the order of the presses matters.
 * Expected texts depend on the interface language and the locale, which a scope object sets at the
 * top of such a test.
 */
#include "core/money/amount_keypad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace amount_keypad_test {
namespace {

using Key = AmountKeypad::Key;
using Note = AmountKeypad::Note;

// The spaces belong to the operator: pressing the key inserts them with the sign, and the expected
// texts compare them byte for byte.
const std::string kDivide = " \u00F7 ";
const std::string kMinus = " \u2212 ";

// Backspace cases fit one rule: drop trailing spaces, drop one character, drop trailing spaces
// again. So "12 + 3" becomes "12 +", and "12 + " becomes "12". A no-break space counts as a space
// here, which is why "1" followed by one empties the text.
TEST(AmountKeypadTest, KeysChangeTheText) {
  struct Case {
    std::string text;
    Key key;
    char separator;
    std::string after;
  };
  const Case cases[] = {
      {"12", Key::digit("3"), '.', "123"},
      {"12", Key::insert("\u00F7", kDivide), '.', "12" + kDivide},
      {"12", Key::insert("%", "%"), '.', "12%"},
      {"12 + 3", Key::clear(), '.', ""},
      // The separator adds a zero where no number is being typed, and
      // nothing to a number that has a comma or a full stop, whatever the
      // locale's separator.
      {"", Key::separator(), '.', "0."},
      {"", Key::separator(), ',', "0,"},
      {"12 + ", Key::separator(), ',', "12 + 0,"},
      {"(", Key::separator(), '.', "(0."},
      {"12", Key::separator(), ',', "12,"},
      {"12.5", Key::separator(), '.', "12.5"},
      {"12,5", Key::separator(), '.', "12,5"},
      {"12.5", Key::separator(), ',', "12.5"},
      {"1.5 + 2", Key::separator(), '.', "1.5 + 2."},
      // Backspace takes an operator with its spaces in one press.
      {"12 + ", Key::backspace(), '.', "12"},
      {"12 + 3", Key::backspace(), '.', "12 +"},
      {"12 +", Key::backspace(), '.', "12"},
      {"7" + kMinus, Key::backspace(), '.', "7"},
      {"5%", Key::backspace(), '.', "5"},
      {"1\u00A0", Key::backspace(), '.', ""},
      {"", Key::backspace(), '.', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " | " + c.key.face + " | " + c.separator);
    EXPECT_EQ(AmountKeypad::pressed(c.text, c.key, c.separator), c.after);
  }
}

// Brackets go round anything but a plain number, because division binds tighter than plus: 100 +
// 20 ÷ 3 would divide just the 20. A sign or a percent is enough to need them. Outer spaces are
// dropped before the brackets are chosen, but a blank text comes back as it was.
TEST(AmountKeypadTest, SplittingDividesTheWholeSum) {
  struct Case {
    std::string text;
    int count;
    std::string after;
  };
  const Case cases[] = {
      {"120", 3, "120" + kDivide + "3"},
      {"100 + 20", 3, "(100 + 20)" + kDivide + "3"},
      {"-5", 2, "(-5)" + kDivide + "2"},
      {"12.5", 4, "12.5" + kDivide + "4"},
      {" \t50\u00A0 ", 2, "50" + kDivide + "2"},
      {"10%", 5, "(10%)" + kDivide + "5"},
      {"120" + kDivide + "3", 2, "(120" + kDivide + "3)" + kDivide + "2"},
      // Nothing to divide.
      {"", 2, ""},
      {"  ", 2, "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AmountKeypad::splitText(c.text, c.count), c.after);
  }
}

// Amounts are in cents. For 100 ÷ 3 the answer is 3333, while the shares 3334 + 3333 + 3333 make
// up the full 10000. A split line appears for a bare division that leaves a remainder; with more
// terms, as in 10 ÷ 3 + 1, the note says rounded instead.
TEST(AmountKeypadTest, TheReadingGivesTheResultAndTheNoteUnderIt) {
  const testing::InterfaceScope scope("en_US", AppLanguage::english);
  struct Case {
    std::string text;
    std::optional<std::int64_t> answer;  // minor units; none when not an answer
    Note note;
  };
  // Also the note for an empty or unfinished sum, which has no answer but is not refused either.
  const Note saved{Note::Kind::saved, "What is saved is the result, not the sum."};
  const Note rounded{Note::Kind::rounded,
                     "Rounded: the exact result has more decimals than this currency keeps."};
  const Case cases[] = {
      {"", std::nullopt, saved},
      {"12 +", std::nullopt, saved},
      {"(12", std::nullopt, saved},
      {"100" + kDivide + "3",
       3333,
       {Note::Kind::split, "Split 3 ways: 33.34 \u00B7 33.33 \u00B7 33.33"}},
      {"(-5)" + kDivide + "2", -250, saved},
      {"(0.05)" + kDivide + "2",
       2,
       // Half to even on the whole; the shares add up to the amount divided.
       {Note::Kind::split, "Split 2 ways: 0.03 \u00B7 0.02"}},
      {"90" + kDivide + "3", 3000, saved},
      {"10" + kDivide + "3 + 1", 433, rounded},
      // Nine shares or more make no split line.
      {"100" + kDivide + "9", 1111, rounded},
      {"90" + kDivide + "9", 1000, saved},
      {"12)", std::nullopt, {Note::Kind::refused, "Check your brackets."}},
      {"5" + kDivide + "0", std::nullopt, {Note::Kind::refused, "Nothing can be divided by zero."}},
      {" \u00D7 3",
       std::nullopt,
       {Note::Kind::refused, "\u201C\u00D7\u201D cannot be used in a sum."}},
      {"1.2.3", std::nullopt, {Note::Kind::refused, "1.2.3 is not a number."}},
      {"99999999999999999999 \u00D7 99999999999999999999",
       std::nullopt,
       {Note::Kind::refused, "That is too big a number to work with."}},
      {std::string(1025, '1'),
       std::nullopt,
       {Note::Kind::refused, "That sum is too long for this field."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto reading = AmountKeypad::reading(c.text, CurrencyCode::eur(), '.');
    const auto* answer = std::get_if<AmountExpression::Result>(&reading);
    // Has to be an ASSERT: past this point the expected answer is dereferenced whenever the
    // reading holds one, and that needs both sides to agree.
    ASSERT_EQ(answer != nullptr, c.answer.has_value());
    if (answer) {
      EXPECT_EQ(answer->amount, Money(*c.answer, CurrencyCode::eur()));
    }
    EXPECT_EQ(AmountKeypad::note(reading, "en_US"), c.note);
  }
}

// Covers what changes with the locale (decimal mark, amounts in notes) and with the language
// (notes, spoken key names).
TEST(AmountKeypadTest, TheSeparatorAndTheTextsFollowTheLocaleAndTheLanguage) {
  const testing::InterfaceScope scope("es_ES", AppLanguage::spanish);
  AmountKeypad keypad(CurrencyCode::eur(), "", ',', "es_ES");
  for (const Key& key : {Key::digit("1"), Key::digit("0"), Key::digit("0"),
                         Key::insert("\u00F7", kDivide), Key::digit("3")})
    keypad.press(key);
  EXPECT_EQ(keypad.note(),
            (Note{Note::Kind::split, "Dividido entre 3: 33,34 \u00B7 33,33 \u00B7 33,33"}));
  // Without this the next digits would extend 100 ÷ 3 instead of starting a new number.
  keypad.press(Key::clear());
  keypad.press(Key::digit("1"));
  keypad.press(Key::separator());
  keypad.press(Key::digit("5"));
  EXPECT_EQ(keypad.text(), "1,5");
  EXPECT_EQ(keypad.shownAmount(), Money(150, CurrencyCode::eur()));
  // In this locale the full stop groups thousands: "1.5" is no number.
  EXPECT_EQ(AmountKeypad::note(AmountKeypad::reading("1.5", CurrencyCode::eur(), ','), "es_ES"),
            (Note{Note::Kind::refused, "1.5 no es un número."}));

  // Flattens the rows in reading order, four keys to a row, so index 3 is backspace, 7 is ÷, 16 is
  // C and 18 is the separator. Moving a key means changing these indexes too.
  std::vector<std::string> labels, spoken;
  for (const auto& row : AmountKeypad::keyRows()) {
    for (const Key& key : row) {
      labels.push_back(key.label(','));
      spoken.push_back(key.spokenName(','));
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"(",      ")",      "%", "\u232B", "7",      "8", "9",
                                              "\u00F7", "4",      "5", "6",      "\u00D7", "1", "2",
                                              "3",      "\u2212", "C", "0",      ",",      "+"}));
  EXPECT_EQ(spoken[3], "Borrar");
  EXPECT_EQ(spoken[16], "Borrar todo");
  EXPECT_EQ(spoken[18], "Separador decimal");
  // An operator has no translated name and is spoken as its sign.
  EXPECT_EQ(spoken[7], "\u00F7");
}

// Each step builds on the keypad state left by the one before, so the presses cannot be reordered.
TEST(AmountKeypadTest, TheLastAnswerStaysWhileTheTextDoesNotRead) {
  const testing::InterfaceScope scope("en_US", AppLanguage::english);
  // The field's text is filtered on the way in and read at once.
  AmountKeypad keypad(CurrencyCode::eur(), "EUR 12.50+", '.', "en_US");
  // The letters and the trailing plus are dropped, but the space after the letters stays.
  EXPECT_EQ(keypad.text(), " 12.50");
  EXPECT_EQ(keypad.lastAnswer(), Money(1250, CurrencyCode::eur()));
  keypad.press(Key::insert("+", " + "));
  // The sum now ends in an operator, so it has no answer, and the amount shown falls back to the
  // last one.
  EXPECT_FALSE(keypad.hasAnswer());
  EXPECT_EQ(keypad.shownAmount(), Money(1250, CurrencyCode::eur()));
  keypad.press(Key::digit("5"));
  // 12.50 + 5 gives 17.50, which replaces 12.50 as the last answer.
  EXPECT_EQ(keypad.shownAmount(), Money(1750, CurrencyCode::eur()));
  keypad.press(Key::insert(")", ")"));
  EXPECT_EQ(keypad.note().kind, Note::Kind::refused);
  keypad.press(Key::clear());
  // Clearing empties the text but does not reset the last answer; neither did the refused bracket
  // before it.
  EXPECT_EQ(keypad.lastAnswer(), Money(1750, CurrencyCode::eur()));
  EXPECT_EQ(keypad.shownAmount(), Money(1750, CurrencyCode::eur()));

  // Without any answer yet: zero in the keypad's currency.
  const AmountKeypad empty(CurrencyCode::jpy(), "", '.', "en_US");
  EXPECT_EQ(empty.lastAnswer(), std::nullopt);
  EXPECT_EQ(empty.shownAmount(), Money::zero(CurrencyCode::jpy()));
}

}  // namespace
}  // namespace amount_keypad_test
}  // namespace coffer
