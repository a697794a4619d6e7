/*
 * Reads rows into article lines and gives each row between the two bounds a role. lines walks from
 * top to bottom and offers a row to its readers in a fixed order, where the first fit wins. What a
 * row leaves open is carried down in pendingName, pendingDetail and waiting, since a name, its
 * weight and its amount may stand on different rows. candidate sorts the boxes into words and
 * amounts, then asks small helpers for a count and a unit price; attachDetail adds what a detail
 * row says.
 */
#include "core/receipts/receipt_line_parser.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "core/receipts/receipt_amounts.h"
#include "core/receipts/receipt_quantities.h"
#include "core/receipts/receipt_text_internal.h"
#include "core/receipts/receipt_words.h"
#include "core/support/blank_text.h"

namespace coffer::ReceiptLineParser {

namespace {

using Boxes = std::vector<RecognizedTextLine>;
using ReceiptText::detail::hasLetter;
using ReceiptText::detail::isLetter;
using ReceiptText::detail::isNumberCharacter;
using ReceiptText::detail::Pattern;
using ReceiptText::detail::scalars;

bool allNumeric(std::string_view text) {
  const std::u32string s = scalars(text);
  return !s.empty() && std::all_of(s.begin(), s.end(), isNumberCharacter);
}

// A run of ASCII digits read as a whole number; nothing on overflow.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string trimmed(std::string_view text) { return std::string(text::trimmedBlanks(text)); }

std::vector<std::string> blankSplit(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::string joined(const std::vector<std::string>& words, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

std::string rowText(const Boxes& boxes) {
  std::string out;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (i > 0) out += ' ';
    out += boxes[i].text;
  }
  return out;
}

std::string matchingForm(std::string_view word) { return ReceiptText::detail::foldedUpper(word); }

ReceiptText::WordSet foldedSet(std::string_view text) {
  const auto words = ReceiptText::foldedWords(text);
  return {words.begin(), words.end()};
}

__int128 distance(__int128 a, __int128 b) { return a > b ? a - b : b - a; }

bool withinOne(const Money& a, const Money& b) {
  return a.currency == b.currency && distance(a.minorUnits, b.minorUnits) <= 1;
}

std::optional<Money> multiplied(const Money& amount, std::int64_t quantityMilli) {
  try {
    return amount.multiplied(quantityMilli, 1000);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

// Tells whether the text has the weighed shape; the price is dropped, so a fixed currency serves
// callers such as isQuantityDetailRow, which have none.
bool hasWeighedLine(std::string_view text) {
  return ReceiptText::weighedLine(text, CurrencyCode::eur()).has_value();
}

std::size_t characters(std::string_view text) { return scalars(text).size(); }

// A row waiting for a later one, with its index so that its role can still be changed.
struct Pending {
  Boxes boxes;
  std::size_t index = 0;
};

}  // namespace

const ReceiptText::WordSet& currencyWords() {
  static const ReceiptText::WordSet words = {"EUR", "EURO", "USD", "GBP", "CHF"};
  return words;
}

// Decides whether a number opening a row is a count. Two such rows are the minimum; a 1 among them
// settles it, otherwise a large-unit currency needs them on at least half as many rows as carry
// amounts. With 2 and 3 as the numbers, four rows with amounts pass and five do not.
bool leadsWithQuantities(const std::vector<ReceiptRows::Row>& rows,
                         std::optional<std::int64_t> before, const CurrencyCode& currency) {
  std::int64_t counted = 0;
  std::int64_t withAmounts = 0;
  bool hasOne = false;
  for (const auto& row : rows) {
    if (before && row.position >= *before) continue;
    const auto words = blankSplit(row.text());
    if (!words.empty() && allNumeric(words.front())) {
      if (const auto number = wholeNumber(words.front())) {
        ++counted;
        hasOne = hasOne || *number == 1;
      }
    }
    if (!ReceiptRows::amounts(row.boxes, currency).empty()) ++withAmounts;
  }
  const auto& large = ReceiptText::largeUnitCurrencies();
  const bool largeUnits = currency.minorUnitScale() == 0 ||
                          std::find(large.begin(), large.end(), currency.code()) != large.end();
  if (counted < 2) return false;
  return hasOne || (largeUnits && 2 * counted >= withAmounts);
}

// «2x» and «2,00x» both give 2, since zeros after the separator are cut off. «1,5x» keeps its
// comma and fails the number test; «0x», a lone «x» and four digits give nothing either.
std::optional<std::int64_t> multiplierCount(std::string_view word) {
  std::u32string form = scalars(matchingForm(word));
  if (form.size() < 2) return std::nullopt;
  const char32_t last = form.back();
  if (last != U'X' && last != U'×' && last != U'*') return std::nullopt;
  form.pop_back();
  const auto separator = form.find_first_of(U",.");
  if (separator != std::u32string::npos) {
    const std::u32string after = form.substr(separator + 1);
    if (std::all_of(after.begin(), after.end(), [](char32_t c) { return c == U'0'; }))
      form.resize(separator);
  }
  if (form.empty() || form.size() > 3) return std::nullopt;
  if (!std::all_of(form.begin(), form.end(), isNumberCharacter)) return std::nullopt;
  const auto number = wholeNumber(ReceiptText::detail::utf8(form));
  if (!number || *number <= 0) return std::nullopt;
  return number;
}

// Takes a leading count or weight off the name. «2x PAN» gives 2000 in pieces, «2 X 1,50 PAN» the
// price as well, and «0,512 KG PERAS» gives 512 with its unit. A bare «3 PAN» gives 3000 without a
// unit, which candidate may take back.
QuantitySplit splitQuantity(std::string_view text, const CurrencyCode& currency) {
  const QuantitySplit unchanged{1000, std::nullopt, std::string(text), std::nullopt};
  std::vector<std::string> words = blankSplit(text);
  // In «A 2x PAN» the single capital is dropped, or the count would not be the first word.
  if (words.size() >= 3) {
    const std::u32string first = scalars(words.front());
    if (first.size() == 1 && u_isUUppercase(static_cast<UChar32>(first.front())) &&
        multiplierCount(words[1]))
      words.erase(words.begin());
  }
  if (words.empty()) return unchanged;
  if (const auto count = multiplierCount(words.front()))
    return {*count * 1000, std::nullopt, joined(words, 1), PackageUnit::unit};
  const auto quantity = ReceiptText::quantityMilli(words.front());
  if (!quantity) return unchanged;
  // A number before a pack word stays in the text. This test must precede the one for unit words,
  // because PZ is in both sets.
  if (words.size() >= 2 && packWords().count(matchingForm(words[1])) > 0) return unchanged;
  words.erase(words.begin());
  if (words.size() >= 2 && matchingForm(words[0]) == "X") {
    if (const auto price = ReceiptText::amount(words[1], currency))
      return {*quantity, price, joined(words, 2), PackageUnit::unit};
  }
  if (!words.empty() && unitWords().count(matchingForm(words[0])) > 0)
    return {*quantity, std::nullopt, joined(words, 1),
            ReceiptText::packageUnit(matchingForm(words[0]))};
  return {*quantity, std::nullopt, joined(words), std::nullopt};
}

// For «PAN 1,50 x 2» the printed count is checked against the total; for «PAN 1,50 x» and a total
// of 300 the count is 300 / 150 = 2, which needs an exact division. A count outside 1 to 99 is
// refused.
std::optional<PriceTimesCount> priceTimesCount(std::string_view text, const Money& total,
                                               const CurrencyCode& currency) {
  static const Pattern pattern(
      R"(^(.*?[A-Za-z].*?)\s+(\d+[.,]\d{2})\s*(?:€|EUR)?\s*[xX×*]\s*(\d{1,3})?\s*$)");
  const auto groups = pattern.firstMatch(text::latinizeLookalikes(text));
  if (!groups) return std::nullopt;
  const auto price = ReceiptText::amount(*(*groups)[2], currency);
  if (!price || price->minorUnits < 1) return std::nullopt;
  std::int64_t count = 0;
  if ((*groups)[3] && !(*groups)[3]->empty()) {
    count = wholeNumber(*(*groups)[3]).value_or(0);
  } else if (total.minorUnits % price->minorUnits == 0) {
    count = total.minorUnits / price->minorUnits;
  } else {
    return std::nullopt;
  }
  if (count < 1 || count > 99) return std::nullopt;
  if (distance(static_cast<__int128>(price->minorUnits) * count, total.minorUnits) > 1)
    return std::nullopt;
  return PriceTimesCount{trimmed(*(*groups)[1]), count, *price};
}

// The amount before the total is taken as the unit price if it divides the total exactly: 150 and
// 450 give three pieces. Two equal amounts would give 1 and are left for confirmedUnitPrice.
std::optional<QuantityPrice> divisorCount(const std::vector<Money>& amounts, const Money& total) {
  if (amounts.size() < 2 || total.minorUnits <= 0) return std::nullopt;
  const Money& unit = amounts[amounts.size() - 2];
  if (unit.minorUnits <= 0 || total.minorUnits % unit.minorUnits != 0) return std::nullopt;
  const std::int64_t count = total.minorUnits / unit.minorUnits;
  if (count < 2 || count > 99) return std::nullopt;
  return QuantityPrice{count * 1000, unit};
}

// Finds a count in a column of its own between the words and the total: «PAN», «3», «4,50» give 3
// at 150. The division must be exact, as the unit price comes from it.
std::optional<QuantityPrice> countColumn(const Boxes& boxes, const Boxes& wordBoxes,
                                         const Money& total, const CurrencyCode& currency) {
  if (total.minorUnits <= 0 || wordBoxes.empty()) return std::nullopt;
  std::int64_t right = std::numeric_limits<std::int64_t>::min();
  for (const auto& box : wordBoxes) right = std::max(right, box.box.right());
  const RecognizedTextLine* countBox = nullptr;
  for (const auto& box : boxes) {
    if (box.box.left < right || !allNumeric(trimmed(box.text))) continue;
    // A second number right of the words makes the count ambiguous.
    if (countBox) return std::nullopt;
    countBox = &box;
  }
  if (!countBox) return std::nullopt;
  const auto count = wholeNumber(trimmed(countBox->text));
  if (!count || *count <= 1 || *count >= 100 || total.minorUnits % *count != 0) return std::nullopt;
  // Something must stand to the right of the count, or the number would itself be the last column.
  const bool totalRight = std::any_of(boxes.begin(), boxes.end(), [&](const auto& box) {
    return box.box.left > countBox->box.left;
  });
  if (!totalRight) return std::nullopt;
  return QuantityPrice{*count * 1000, Money(total.minorUnits / *count, currency)};
}

// The amount before the total is accepted when it makes the total with the known quantity: 229 at
// 512 thousandths is 117.2, so a total of 117 confirms it.
std::optional<Money> confirmedUnitPrice(const std::vector<Money>& amounts,
                                        std::int64_t quantityMilli, const Money& total) {
  if (amounts.size() < 2) return std::nullopt;
  const Money& unit = amounts[amounts.size() - 2];
  const auto expected = multiplied(unit, quantityMilli);
  if (!expected || !withinOne(*expected, total)) return std::nullopt;
  return unit;
}

// Makes a line of one row, or nothing if it lacks words or an amount, is a mere detail row or
// holds a non-item word. The last amount is the total. Quantity and price are sought at the start
// of the name, then in patterns within it, then among the other amounts and boxes.
std::optional<ReceiptLineCandidate> candidate(const Boxes& boxes, const CurrencyCode& currency,
                                              bool leadsWithQuantities) {
  Boxes wordBoxes;
  std::vector<Money> amounts;
  for (const auto& box : boxes) {
    if (const auto figure = ReceiptText::figure(box.text, currency)) {
      amounts.push_back(figure->amount);
    } else if (hasLetter(box.text)) {
      wordBoxes.push_back(box);
    }
  }
  if (wordBoxes.empty()) return std::nullopt;

  // A quantity-detail row carries no article of its own.
  const std::string fullText = rowText(boxes);
  std::optional<Money> detailPrice;
  if (const auto weighed = ReceiptText::weighedLine(fullText, currency)) {
    detailPrice = weighed->second;
  } else {
    detailPrice = ReceiptText::unitCountPrice(fullText, currency);
  }
  if (detailPrice) {
    // A row that shows another amount beside the detail price may hold an article's total and is
    // read on. With no amounts at all all_of is true, so the row is refused.
    const auto all = ReceiptRows::amounts(boxes, currency);
    if (std::all_of(all.begin(), all.end(), [&](const Money& m) { return m == *detailPrice; }))
      return std::nullopt;
  }

  std::vector<std::string> names;
  for (const auto& box : wordBoxes) names.push_back(trimmed(box.text));
  std::string name = joined(names);
  // Amounts in one box with the name come off from the right and go to the front: «PAN 1,50 3,00»
  // yields 3,00, then 1,50, so amounts keeps the printed order and the total stays last.
  for (int pass = 0; pass < 2; ++pass) {
    const auto trailing = ReceiptRows::trailingAmount(name, currency);
    if (!trailing) break;
    name = trailing->first;
    amounts.insert(amounts.begin(), trailing->second);
  }
  if (amounts.empty() || amounts.back().minorUnits == 0) return std::nullopt;
  Money total = amounts.back();

  const ReceiptText::WordSet words = ReceiptText::withSubtotalVariants(foldedSet(name));
  if (ReceiptText::sharesWord(words, ReceiptText::nonItemWords())) return std::nullopt;

  QuantitySplit split = splitQuantity(name, currency);
  // A bare leading number may belong to the name. Unless the receipt leads with quantities or a
  // unit price confirms the count, «3 QUESOS» becomes one piece with the 3 kept in its text.
  if (split.quantityMilli > 1000 && !split.unit && !split.unitPrice && !leadsWithQuantities &&
      !confirmedUnitPrice(amounts, split.quantityMilli, total)) {
    split.quantityMilli = 1000;
    split.text = name;
  }
  std::string text = split.text;

  // «@1,99» price words are not part of the article.
  if (text.find('(') == std::string::npos) {
    auto parts = blankSplit(text);
    // A lone «@» has no digit and stays, because leadingAt below needs it. Text with a bracket is
    // skipped so that «(2 @1,50)» reaches atPrice whole.
    const auto isPriceWord = [](const std::string& w) {
      if (w.empty() || w.front() != '@') return false;
      const std::u32string s = scalars(w);
      return std::any_of(s.begin(), s.end(), isNumberCharacter);
    };
    if (std::any_of(parts.begin(), parts.end(), isPriceWord)) {
      parts.erase(std::remove_if(parts.begin(), parts.end(), isPriceWord), parts.end());
      text = joined(parts);
    }
  }

  std::vector<std::string> letterWords;
  for (auto& w : ReceiptText::foldedWords(text))
    if (hasLetter(w) && w != "X") letterWords.push_back(std::move(w));
  // True for an empty list too, which the next test refuses. Single letters alone pass as an
  // article unless the row has a percent sign.
  const bool onlyLetters = std::all_of(letterWords.begin(), letterWords.end(),
                                       [](const std::string& w) { return characters(w) == 1; });
  if (onlyLetters) {
    if (fullText.find('%') != std::string::npos || letterWords.empty()) return std::nullopt;
  }

  ReceiptLineKind kind = ReceiptLineKind::product;
  // A discount printed without a minus is turned negative. An adjustment word changes the kind but
  // not the sign, and a total already below zero is an adjustment whatever its words; zero was
  // refused above.
  if (total.minorUnits > 0 && ReceiptText::sharesWord(words, ReceiptText::discountWords())) {
    total.minorUnits = -total.minorUnits;
    kind = ReceiptLineKind::adjustment;
  } else if (total.minorUnits > 0) {
    if (ReceiptText::sharesWord(words, ReceiptText::adjustmentWords()))
      kind = ReceiptLineKind::adjustment;
  } else {
    kind = ReceiptLineKind::adjustment;
  }

  std::int64_t quantity = split.quantityMilli;
  std::optional<Money> unitPrice = split.unitPrice;
  std::optional<PackageUnit> unit = split.unit;
  // A negative total agrees with no count or price.
  const bool positive = total.minorUnits > 0;
  // The first way that yields a count ends the search, so their order matters. They start from a
  // quantity of 1000 without a price, so a count already split off the name is not overwritten.
  if (!unitPrice && quantity == 1000 && positive) {
    static const Pattern atPrice(R"(\((\d{1,3})\s*@\s*\$?\s*(\d+[.,]\d{2})\))");
    bool found = false;
    if (const auto groups = atPrice.firstMatch(text)) {
      const auto count = wholeNumber(*(*groups)[1]);
      const auto price = ReceiptText::amount(*(*groups)[2], currency);
      // «PAN (2 @ 1,50)» with a total of 300 passes as 2 × 150, and the bracket is then cut from
      // the text.
      if (count && *count >= 1 && price &&
          ReceiptLineArithmetic::agrees(*price, *count * 1000, total)) {
        const std::string& match = *(*groups)[0];
        std::string cut = text;
        if (const auto at = cut.find(match); at != std::string::npos) cut.erase(at, match.size());
        text = joined(blankSplit(cut));
        quantity = *count * 1000;
        unitPrice = price;
        unit = PackageUnit::unit;
        found = true;
      }
    }
    // «2 @ 8.95 PANCAKES»: a count at a price before the article.
    static const Pattern leadingAt(R"(^(\d{1,3})\s*@\s*\$?\s*(\d+[.,]\d{2})\s+(.*[A-Za-z].*)$)");
    if (!found)
      if (const auto groups = leadingAt.firstMatch(text)) {
        const auto count = wholeNumber(*(*groups)[1]);
        const auto price = ReceiptText::amount(*(*groups)[2], currency);
        if (count && *count >= 2 && price &&
            ReceiptLineArithmetic::agrees(*price, *count * 1000, total)) {
          text = trimmed(*(*groups)[3]);
          quantity = *count * 1000;
          unitPrice = price;
          unit = PackageUnit::unit;
          found = true;
        }
      }
    if (!found) {
      if (auto times = priceTimesCount(text, total, currency)) {
        text = std::move(times->text);
        quantity = times->count * 1000;
        unitPrice = times->unitPrice;
        unit = PackageUnit::unit;
      } else if (const auto divided = divisorCount(amounts, total)) {
        // The unit is left open here; a whole count above 1000 thousandths becomes pieces further
        // down.
        quantity = divided->quantityMilli;
        unitPrice = divided->unitPrice;
      } else if (const auto column = countColumn(boxes, wordBoxes, total, currency)) {
        quantity = column->quantityMilli;
        unitPrice = column->unitPrice;
      }
    }
  }
  // Covers a quantity taken from the name, such as 512 with 2,29 and 1,17, and a single piece
  // whose price is printed twice.
  if (!unitPrice && positive) unitPrice = confirmedUnitPrice(amounts, quantity, total);

  if (!unit) {
    if (quantity % 1000 == 0 && quantity > 1000) {
      unit = PackageUnit::unit;
    } else if (quantity % 1000 != 0 && kind == ReceiptLineKind::product) {
      unit = PackageUnit::kilogram;
    }
  }

  // Other readings of the boxes that contain an amount, kept for balance to try. Zero and the
  // accepted total are left out.
  std::vector<Money> alternatives;
  for (const auto& box : boxes) {
    for (const auto& reading : box.alternatives) {
      std::optional<Money> amount;
      if (const auto figure = ReceiptText::figure(reading, currency)) {
        amount = figure->amount;
      } else if (const auto trailing = ReceiptRows::trailingAmount(reading, currency)) {
        amount = trailing->second;
      }
      if (amount && amount->minorUnits != 0 && *amount != total) alternatives.push_back(*amount);
    }
  }
  ReceiptLineCandidate line(std::move(text), quantity, unitPrice, total, kind, unit);
  line.alternativeTotals = std::move(alternatives);
  return line;
}

bool isBareAmountsRow(const Boxes& boxes, const CurrencyCode& currency) {
  return !candidate(boxes, currency, false) && !hasLetter(rowText(boxes));
}

// Two shapes count: a leading number with lettered words of at most four characters, as «2 UD», or
// a mark such as «2x» or «x2» without other lettered words, so «2x PAN» is refused. Weighed rows
// are answered no; lines tests for them separately.
bool isQuantityDetailRow(const Boxes& boxes) {
  const std::string text = rowText(boxes);
  if (hasWeighedLine(text)) return false;
  const auto words = ReceiptText::foldedWords(text);
  if (!words.empty() && allNumeric(words.front())) {
    bool anyLetter = false;
    bool shortLetters = true;
    for (const auto& w : words) {
      if (!hasLetter(w)) continue;
      anyLetter = true;
      shortLetters = shortLetters && characters(w) <= 4;
    }
    if (anyLetter && shortLetters) return true;
  }
  static const Pattern count(R"((?i)\d{1,3}[x×]|[x×]\d{1,3})");
  static const Pattern allowed(R"((?i)\d{1,3}[x×]|[x×]\d{1,3}|@.*|[x×@])");
  bool counted = false;
  for (const auto& word : blankSplit(text::latinizeLookalikes(text))) {
    if (count.matchesWhole(word)) counted = true;
    if (hasLetter(word) && !allowed.matchesWhole(word)) return false;
  }
  return counted;
}

// Completes a line that is still one piece without a price. «2 x 4,15» with a total of 830 gives
// 830 / 415 = 2 pieces; the count comes from that division, not from the printed number. Failing
// that, a weight must make the total with its price. The line passed in is not changed.
std::optional<ReceiptLineCandidate> attachDetail(const ReceiptLineCandidate& line,
                                                 const Boxes& detail,
                                                 const CurrencyCode& currency) {
  if (line.quantityMilli != 1000 || line.unitPrice) return std::nullopt;
  const std::string text = rowText(detail);
  const Money& total = line.lineTotal;
  if (const auto price = ReceiptText::unitCountPrice(text, currency);
      price && price->minorUnits > 0 && total.minorUnits % price->minorUnits == 0) {
    const std::int64_t times = total.minorUnits / price->minorUnits;
    if (times >= 2 && times <= 99) {
      ReceiptLineCandidate out = line;
      out.quantityMilli = times * 1000;
      out.unitPrice = price;
      out.quantityUnit = PackageUnit::unit;
      out.alternativeTotals.clear();
      return out;
    }
  }
  const auto weighed = ReceiptText::weighedLine(text, currency);
  if (!weighed) return std::nullopt;
  const auto [quantity, price] = *weighed;
  const auto expected = multiplied(price, quantity);
  if (!expected) return std::nullopt;
  // In a row of three or more boxes, an amount that is neither the price nor the product shows
  // that it is not a mere detail row.
  if (detail.size() >= 3) {
    for (const auto& amount : ReceiptRows::amounts(detail, currency))
      if (amount != price && amount != *expected) return std::nullopt;
  }
  bool fits = withinOne(*expected, total);
  if (!fits) {
    // A total one misread digit away is accepted and corrected: 0,512 kg at 2,29 makes 117, so a
    // printed 177 becomes 117. A difference of one minor unit leaves the printed total as it is.
    const auto misread = ReceiptLineArithmetic::misreadings(total);
    fits = std::find(misread.begin(), misread.end(), *expected) != misread.end();
  }
  if (!fits) return std::nullopt;
  ReceiptLineCandidate out = line;
  out.quantityMilli = quantity;
  out.unitPrice = price;
  if (!withinOne(*expected, total)) out.lineTotal = *expected;
  out.quantityUnit = ReceiptText::weighedLineUnit(text);
  if (!out.quantityUnit && line.kind == ReceiptLineKind::product && quantity % 1000 != 0)
    out.quantityUnit = PackageUnit::kilogram;
  out.alternativeTotals.clear();
  return out;
}

// The text comes from the boxes that are not figures and can be empty; balance does not turn a row
// without a letter into a line.
std::optional<UnreadReceiptRow> unreadRow(const Boxes& boxes, const CurrencyCode& currency) {
  const auto amounts = ReceiptRows::amounts(boxes, currency);
  if (amounts.empty()) return std::nullopt;
  if (ReceiptText::sharesWord(foldedSet(rowText(boxes)), ReceiptText::nonItemWords()))
    return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& box : boxes)
    if (!ReceiptText::figure(box.text, currency)) texts.push_back(trimmed(box.text));
  return UnreadReceiptRow{joined(texts), amounts.back()};
}

// A name needs a word made of three or more letters that is no currency word, so «EUR» alone is
// none. Having no amount, the row cannot fill a gap in balance.
std::optional<UnreadReceiptRow> nameOnlyRow(const Boxes& boxes, const CurrencyCode& currency) {
  if (!ReceiptRows::amounts(boxes, currency).empty()) return std::nullopt;
  const std::string text = trimmed(rowText(boxes));
  const auto words = ReceiptText::foldedWords(text);
  const bool named = std::any_of(words.begin(), words.end(), [](const std::string& w) {
    const std::u32string s = scalars(w);
    return s.size() >= 3 && std::all_of(s.begin(), s.end(), isLetter) &&
           currencyWords().count(w) == 0;
  });
  if (!named) return std::nullopt;
  if (ReceiptText::sharesWord({words.begin(), words.end()}, ReceiptText::nonItemWords()))
    return std::nullopt;
  if (hasWeighedLine(text)) return std::nullopt;
  return UnreadReceiptRow{text, std::nullopt};
}

namespace {

// A name row and the quantity-detail row below it that ends with the line's
// total: «ACEITE» over «2 x 4,15 8,30», «PLATANOS» over «0,512 kg x 2,29 /kg
// 1,17». Only when the count or weight times the price makes the total.
std::optional<ReceiptLineCandidate> namedDetailLine(const Boxes& name, const Boxes& detail,
                                                    const CurrencyCode& currency, bool leads) {
  if (detail.empty()) return std::nullopt;
  const std::string text = trimmed(rowText(detail));
  // The piece after the last blank serves as the total, even when the whole detail is one box: «2
  // x 4,15 8,30» gives «8,30».
  const std::size_t cut = text.find_last_of(" \t");
  if (cut == std::string::npos) return std::nullopt;
  const std::string last = text.substr(cut + 1);
  if (!ReceiptText::figure(last, currency)) return std::nullopt;
  Boxes boxes = name;
  RecognizedTextLine totalBox = detail.back();
  totalBox.text = last;
  // These belong to the whole box, not to the piece cut from it, and candidate would turn its
  // readings into alternative totals.
  totalBox.words.clear();
  totalBox.alternatives.clear();
  boxes.push_back(std::move(totalBox));
  const auto line = candidate(boxes, currency, leads);
  if (!line || line->kind != ReceiptLineKind::product) return std::nullopt;
  return attachDetail(*line, detail, currency);
}

}  // namespace

LineReading lines(const std::vector<ReceiptRows::Row>& rows, std::optional<std::int64_t> before,
                  std::optional<std::int64_t> after, const CurrencyCode& currency) {
  const bool leads = leadsWithQuantities(rows, before, currency);
  LineReading out;
  // Names seen after the first line. They reach out.unread when another line follows, so names
  // below the last line are left out.
  std::vector<UnreadReceiptRow> waiting;
  std::optional<Pending> pendingName;
  std::optional<Pending> pendingDetail;
  bool lineFound = false;

  const auto addLine = [&](ReceiptLineCandidate line, std::int64_t position) {
    out.unread.insert(out.unread.end(), waiting.begin(), waiting.end());
    waiting.clear();
    out.lines.push_back(std::move(line));
    lineFound = true;
    out.lastLinePosition = position;
  };

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (after && row.position <= *after) continue;
    if (before && row.position >= *before) continue;
    out.roles[i] = RowRole::other;

    // The waiting name and this row become one line: the name a product, the
    // row its detail.
    const auto joinPendingName = [&](auto&& line) {
      // The name is now part of a line, so it must leave waiting before addLine moves that list to
      // unread.
      if (!waiting.empty() && waiting.back().text == trimmed(rowText(pendingName->boxes)))
        waiting.pop_back();
      out.roles[pendingName->index] = RowRole::product;
      out.roles[i] = RowRole::detail;
      pendingDetail.reset();
      pendingName.reset();
      addLine(std::move(line), row.position);
    };
    // Comes before the row is read on its own, or a detail row that ends in a total could pass as
    // an article.
    if (pendingName)
      if (auto line = namedDetailLine(pendingName->boxes, row.boxes, currency, leads)) {
        joinPendingName(std::move(*line));
        continue;
      }
    // Here the row brings the missing amount: «ACEITE» over «8,30» is read as if printed on one
    // row.
    if (pendingName && !ReceiptRows::amounts(row.boxes, currency).empty() &&
        (isBareAmountsRow(row.boxes, currency) || isQuantityDetailRow(row.boxes))) {
      Boxes joinedBoxes = pendingName->boxes;
      joinedBoxes.insert(joinedBoxes.end(), row.boxes.begin(), row.boxes.end());
      if (auto line = candidate(joinedBoxes, currency, leads)) {
        joinPendingName(std::move(*line));
        continue;
      }
    }

    if (auto line = candidate(row.boxes, currency, leads)) {
      // A weight printed above its article is tried on this line and then dropped, so it cannot
      // reach a later one. If it does not fit, its row keeps the role other.
      if (pendingDetail) {
        if (auto completed = attachDetail(*line, pendingDetail->boxes, currency)) {
          line = std::move(completed);
          out.roles[pendingDetail->index] = RowRole::detail;
        }
        pendingDetail.reset();
      }
      out.roles[i] =
          line->kind == ReceiptLineKind::adjustment ? RowRole::adjustment : RowRole::product;
      pendingName.reset();
      addLine(std::move(*line), row.position);
      continue;
    }

    // attachDetail refuses a line that already has a price, so a second detail row cannot
    // overwrite the first.
    if (!out.lines.empty()) {
      if (auto completed = attachDetail(out.lines.back(), row.boxes, currency)) {
        out.lines.back() = std::move(*completed);
        out.roles[i] = RowRole::detail;
        pendingDetail.reset();
        pendingName.reset();
        continue;
      }
    }
    if (hasWeighedLine(row.text())) {
      pendingDetail = Pending{row.boxes, i};
      pendingName.reset();
      continue;
    }
    // Rows with amounts above the first line are not reported as unread.
    if (lineFound) {
      if (auto unread = unreadRow(row.boxes, currency)) {
        out.unread.push_back(std::move(*unread));
        out.roles[i] = RowRole::product;
        pendingName.reset();
        continue;
      }
    }
    if (auto name = nameOnlyRow(row.boxes, currency)) {
      if (lineFound) {
        waiting.push_back(std::move(*name));
        out.roles[i] = RowRole::product;
      }
      // Replaces an earlier name, so of several name rows in a run the lowest can join the row
      // below.
      pendingName = Pending{row.boxes, i};
      continue;
    }
    // A row that fits nowhere breaks the link between a name and its amount, while pendingDetail
    // stays for the next line.
    pendingName.reset();
  }
  return out;
}

}  // namespace coffer::ReceiptLineParser
