/*
 * Holds the text typed on an amount keypad and works out what to show for it. Key presses and the
 * split command go through static functions that compute the new text, then through setText, which
 * stores it and evaluates it with AmountExpression. The outcome is a Reading: a result, a Failure,
 * or Blank for text that is merely unfinished. Readings are not stored but worked out anew on
 * request; only the last good amount is remembered, so the shown amount survives unfinished or
 * refused text.
 */
#include "core/money/amount_keypad.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <utility>

#include "core/money/amount_text.h"
#include "core/money/decimal_typing.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

using Failure = AmountExpression::Failure;

// Gives NUL for empty text, which counts neither as white space nor as a trimmed space below.
char32_t keypadFirstScalar(std::string_view character) {
  const std::u32string scalars = text::scalars(character);
  return scalars.empty() ? U'\0' : scalars.front();
}

bool isKeypadWhiteSpace(std::string_view character) {
  return u_isUWhiteSpace(static_cast<UChar32>(keypadFirstScalar(character)));
}

// Spaces and tabs; line breaks are kept.
bool isKeypadTrimmedSpace(std::string_view character) {
  // The tab is named separately because Unicode classes it as a control character, not as a space
  // separator.
  const char32_t c = keypadFirstScalar(character);
  return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// Whatever is not a comma becomes a point, the same rule the constructor applies to separator_.
std::string_view keypadSeparatorText(char decimalSeparator) {
  return decimalSeparator == ',' ? "," : ".";
}

// `text` without the white space at its end.
std::string_view withoutTrailingWhiteSpace(std::string_view text) {
  // Walks back over whole characters and takes their byte lengths off the end, so the cut cannot
  // fall inside a UTF-8 sequence. Text of white space alone gives an empty view.
  const auto characters = text::characters(text);
  std::size_t end = text.size();
  for (std::size_t i = characters.size(); i-- > 0 && isKeypadWhiteSpace(characters[i]);)
    end -= characters[i].size();
  return text.substr(0, end);
}

}  // namespace

AmountKeypad::Key AmountKeypad::Key::digit(std::string_view digit) {
  return {Kind::digit, std::string(digit), std::string(digit)};
}
// Label and inserted text differ for the operators: the face shows a bare sign, while the inserted
// text has a space on both sides.
AmountKeypad::Key AmountKeypad::Key::insert(std::string_view label, std::string_view inserted) {
  return {Kind::insert, std::string(label), std::string(inserted)};
}
// The face stays empty because it depends on the decimal separator, which label() receives when
// the key is drawn.
AmountKeypad::Key AmountKeypad::Key::separator() { return {Kind::separator, {}, {}}; }
AmountKeypad::Key AmountKeypad::Key::clear() { return {Kind::clear, "C", {}}; }
AmountKeypad::Key AmountKeypad::Key::backspace() { return {Kind::backspace, "\u232B", {}}; }

std::string AmountKeypad::Key::label(char decimalSeparator) const {
  if (kind == Kind::separator) return std::string(keypadSeparatorText(decimalSeparator));
  return face;
}

// Keys whose face is a poor name to read aloud get a localized word; the others are spoken by
// their label.
std::string AmountKeypad::Key::spokenName(char decimalSeparator) const {
  switch (kind) {
    case Kind::separator:
      return localizedInAppLanguage("Decimal separator");
    case Kind::clear:
      return localizedInAppLanguage("Clear");
    case Kind::backspace:
      return localizedInAppLanguage("Delete");
    case Kind::digit:
    case Kind::insert:
      break;
  }
  return label(decimalSeparator);
}

// Rows run from top to bottom and keys from left to right. The table is built on the first call
// and shared afterwards, so the returned reference stays valid.
const std::array<std::array<AmountKeypad::Key, 4>, 5>& AmountKeypad::keyRows() {
  static const std::array<std::array<Key, 4>, 5> rows = {{
      {Key::insert("(", "("), Key::insert(")", ")"), Key::insert("%", "%"), Key::backspace()},
      {Key::digit("7"), Key::digit("8"), Key::digit("9"), Key::insert("\u00F7", " \u00F7 ")},
      {Key::digit("4"), Key::digit("5"), Key::digit("6"), Key::insert("\u00D7", " \u00D7 ")},
      {Key::digit("1"), Key::digit("2"), Key::digit("3"), Key::insert("\u2212", " \u2212 ")},
      {Key::clear(), Key::digit("0"), Key::separator(), Key::insert("+", " + ")},
  }};
  return rows;
}

// Signs that make splitText put the text in parentheses before dividing it.
const std::array<std::string_view, 11>& AmountKeypad::groupingCharacters() {
  static constexpr std::array<std::string_view, 11> characters = {
      "+", "-", "\u2212", "*", "\u00D7", "x", "/", "\u00F7", "%", "(", ")"};
  return characters;
}

AmountKeypad::AmountKeypad(CurrencyCode currency, std::string_view initialText,
                           char decimalSeparator, std::string localeID)
    : currency_(std::move(currency)),
      separator_(decimalSeparator == ',' ? ',' : '.'),
      locale_(std::move(localeID)),
      text_(DecimalTyping::filtered(initialText)) {
  // The text is read once when the keypad opens, then after every change.
  const Reading now = reading();
  // If the initial text gives no amount, lastAnswer_ stays empty and shownAmount() falls back to
  // zero.
  if (const auto* answer = std::get_if<AmountExpression::Result>(&now))
    lastAnswer_ = answer->amount;
}

// Evaluates without a starting amount, so the text has to stand on its own, and turns exceptions
// into values.
AmountKeypad::Reading AmountKeypad::reading(std::string_view text, const CurrencyCode& currency,
                                            char decimalSeparator) {
  try {
    return AmountExpression::evaluate(text, currency, std::nullopt,
                                      static_cast<char32_t>(decimalSeparator));
  } catch (const Failure& failure) {
    // Both occur in the middle of typing, as with "" or "12 +", so they are not reported as
    // errors.
    if (failure.is<Failure::Empty>() || failure.is<Failure::Incomplete>()) return Blank{};
    return failure;
  } catch (const std::exception&) {
    // Covers failures that have nothing to do with the text, such as ICU offering no break
    // iterator; there is no message for these.
    return Blank{};
  }
}

AmountKeypad::Reading AmountKeypad::reading() const {
  return reading(text_, currency_, separator_);
}

bool AmountKeypad::hasAnswer() const {
  return std::holds_alternative<AmountExpression::Result>(reading());
}

// Works on the text alone and changes no keypad, so the effect of a key can be computed without an
// instance.
std::string AmountKeypad::pressed(std::string_view text, const Key& key, char decimalSeparator) {
  switch (key.kind) {
    case Key::Kind::digit:
    case Key::Kind::insert:
      return std::string(text) + key.inserted;
    case Key::Kind::clear:
      return {};
    case Key::Kind::backspace: {
      // White space is stripped before and after the removal, so one press takes back a whole
      // spaced operator: "12 + " becomes "12 +", then "12 ", then "12".
      std::string_view kept = withoutTrailingWhiteSpace(text);
      const auto characters = text::characters(kept);
      // Text of white space alone leaves no characters, and calling back() on an empty list would
      // be undefined.
      if (!characters.empty()) kept.remove_suffix(characters.back().size());
      return std::string(withoutTrailingWhiteSpace(kept));
    }
    case Key::Kind::separator: {
      // A number takes one separator; a second press leaves the text as it was.
      if (DecimalTyping::lastNumberHasSeparator(text)) return std::string(text);
      std::string result(text);
      const auto characters = text::characters(text);
      // A separator with no number before it gets a leading zero, so on empty text the key gives
      // "0.".
      if (characters.empty() || !DecimalTyping::isNumeric(characters.back())) result += "0";
      result += keypadSeparatorText(decimalSeparator);
      return result;
    }
  }
  return std::string(text);
}

void AmountKeypad::press(const Key& key) { setText(pressed(text_, key, separator_)); }

// Appends a division to the text: "100" with 3 becomes "100 ÷ 3", and "10 + 5" becomes "(10 + 5) ÷
// 3".
std::string AmountKeypad::splitText(std::string_view text, int count) {
  const auto characters = text::characters(text);
  std::size_t first = 0;
  std::size_t last = characters.size();
  while (first < last && isKeypadTrimmedSpace(characters[first])) ++first;
  while (last > first && isKeypadTrimmedSpace(characters[last - 1])) --last;
  // There is nothing to divide in blank text, so it comes back unchanged, spaces included.
  if (first == last) return std::string(text);
  std::string trimmed;
  for (std::size_t i = first; i < last; ++i) trimmed += characters[i];
  const auto& grouping = groupingCharacters();
  const bool grouped =
      std::any_of(characters.begin() + static_cast<std::ptrdiff_t>(first),
                  characters.begin() + static_cast<std::ptrdiff_t>(last), [&](std::string_view c) {
                    return std::find(grouping.begin(), grouping.end(), c) != grouping.end();
                  });
  // Division binds tighter than addition, so without the parentheses "10 + 5 ÷ 3" would divide
  // only the 5.
  if (grouped) trimmed = "(" + trimmed + ")";
  return trimmed + " \u00F7 " + std::to_string(count);
}

void AmountKeypad::split(int count) { setText(splitText(text_, count)); }

// While the text is unfinished or refused, the last good amount stays: after "12" the text "12 + "
// still shows 12. Zero is used if there has been none.
Money AmountKeypad::shownAmount() const {
  const Reading now = reading();
  if (const auto* answer = std::get_if<AmountExpression::Result>(&now)) return answer->amount;
  return lastAnswer_.value_or(Money::zero(currency_));
}

// The quoted text is what the evaluator recorded in the failure: a single character or a whole
// number for unexpected input, the full run for a malformed number.
std::string AmountKeypad::message(const Failure& failure) {
  if (const auto* c = failure.get<Failure::UnexpectedInput>())
    return localizedInAppLanguage("\u201C{text}\u201D cannot be used in a sum.",
                                  {{"text", c->text}});
  if (const auto* c = failure.get<Failure::MalformedNumber>())
    return localizedInAppLanguage("{text} is not a number.", {{"text", c->text}});
  if (failure.is<Failure::CurrencyMismatch>())
    return localizedInAppLanguage("That amount is in another currency.");
  if (failure.is<Failure::UnbalancedParenthesis>())
    return localizedInAppLanguage("Check your brackets.");
  if (failure.is<Failure::DivisionByZero>())
    return localizedInAppLanguage("Nothing can be divided by zero.");
  if (failure.is<Failure::Overflow>())
    return localizedInAppLanguage("That is too big a number to work with.");
  if (failure.is<Failure::TooComplex>())
    return localizedInAppLanguage("That sum is too long for this field.");
  // Reached for Empty and Incomplete, which reading() has already turned into Blank.
  return {};
}

std::optional<AmountKeypad::SharesLine> AmountKeypad::sharesLine(
    const std::optional<std::vector<Money>>& shares, std::string_view localeID) {
  // One share is no split, and more than eight get no line.
  if (!shares || shares->size() < 2 || shares->size() > 8) return std::nullopt;
  const Money& first = shares->front();
  // Equal shares need no list: 10.00 ÷ 4 is four times 2.50 and gives no line, whereas 10.00 ÷ 3
  // cannot come out equal.
  if (std::all_of(shares->begin(), shares->end(), [&](const Money& m) { return m == first; }))
    return std::nullopt;
  SharesLine line{shares->size(), {}};
  // Shares are joined by a middle dot, in the order the split produced them.
  for (std::size_t i = 0; i < shares->size(); ++i) {
    if (i > 0) line.text += " \u00B7 ";
    line.text += plainAmountText((*shares)[i], localeID);
  }
  return line;
}

// The order of the tests decides which note wins. 100 ÷ 3 is both a split and a rounded result,
// and the split is reported because it is tested first.
AmountKeypad::Note AmountKeypad::note(const Reading& reading, std::string_view localeID) {
  const auto saved = [] {
    return Note{Note::Kind::saved,
                localizedInAppLanguage("What is saved is the result, not the sum.")};
  };
  if (const auto* failure = std::get_if<Failure>(&reading))
    return {Note::Kind::refused, message(*failure)};
  const auto* answer = std::get_if<AmountExpression::Result>(&reading);
  // Neither a failure nor a result means Blank, which gets the general note.
  if (answer == nullptr) return saved();
  if (const auto line = sharesLine(answer->shares, localeID)) {
    return {Note::Kind::split,
            localizedInAppLanguage(
                "Split {count} ways: {shares}",
                {{"count", static_cast<std::int64_t>(line->count)}, {"shares", line->text}})};
  }
  if (answer->isExact) return saved();
  return {Note::Kind::rounded,
          localizedInAppLanguage(
              "Rounded: the exact result has more decimals than this currency keeps.")};
}

AmountKeypad::Note AmountKeypad::note() const { return note(reading(), locale_); }

// The text must be stored before reading(), which evaluates text_. lastAnswer_ changes only when
// there is a result, so an unfinished or refused text leaves the earlier amount in place.
void AmountKeypad::setText(std::string text) {
  text_ = std::move(text);
  const Reading now = reading();
  if (const auto* answer = std::get_if<AmountExpression::Result>(&now))
    lastAnswer_ = answer->amount;
}

}  // namespace coffer
