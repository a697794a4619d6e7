/*
 * Holds proposed receipt lines and the integer arithmetic that checks and repairs them. Sums and
 * products that could leave 64 bits are formed in __int128 or with checked additions, then
 * narrowed, clamped or refused. balance closes the gap to a printed total with a single change,
 * drawing on unread rows, on a line's alternative totals and on misreadings, which swaps digits
 * through confusableDigits. groups buckets candidates by key and lets join sum those at one price;
 * merged flattens the outcome.
 */
#include "core/receipts/receipt_line_candidates.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "core/receipts/receipt_text_internal.h"
#include "core/support/checked_int.h"

namespace coffer {

namespace {

using ReceiptText::detail::hasLetter;
using ReceiptText::detail::scalars;

__int128 magnitude(__int128 value) { return value < 0 ? -value : value; }

}  // namespace

ReceiptLineCandidate::ReceiptLineCandidate(std::string rawText, std::int64_t quantityMilli,
                                           std::optional<Money> unitPrice, Money lineTotal,
                                           ReceiptLineKind kind,
                                           std::optional<PackageUnit> quantityUnit)
    : rawText(std::move(rawText)),
      quantityMilli(quantityMilli),
      unitPrice(std::move(unitPrice)),
      lineTotal(std::move(lineTotal)),
      kind(kind),
      quantityUnit(quantityUnit ? quantityUnit : defaultUnit(kind, quantityMilli)) {}

// A product of 1500 thousandths counts as kilograms; one of 2000 gets no unit, since the quantity
// alone does not show a weight.
std::optional<PackageUnit> ReceiptLineCandidate::defaultUnit(ReceiptLineKind kind,
                                                             std::int64_t quantityMilli) {
  if (kind == ReceiptLineKind::product && quantityMilli % 1000 != 0) return PackageUnit::kilogram;
  return std::nullopt;
}

ReceiptLineCandidate ReceiptLineCandidate::withKind(ReceiptLineKind newKind) const {
  ReceiptLineCandidate copy = *this;
  copy.kind = newKind;
  if (!copy.quantityUnit) copy.quantityUnit = defaultUnit(newKind, quantityMilli);
  return copy;
}

// The price survives a small correction: 150 at 2000 thousandths makes 300, so a total of 301
// keeps it and 310 drops it. Building through the constructor leaves alternativeTotals empty.
ReceiptLineCandidate ReceiptLineCandidate::withLineTotal(const Money& total) const {
  std::optional<Money> price;
  if (unitPrice && ReceiptLineArithmetic::agrees(*unitPrice, quantityMilli, total))
    price = unitPrice;
  return ReceiptLineCandidate(rawText, quantityMilli, std::move(price), total, kind, quantityUnit);
}

ReceiptLineItem ReceiptLineCandidate::lineItem(const Uuid& transactionID, const Uuid& categoryID,
                                               const std::optional<Uuid>& productID) const {
  return ReceiptLineItem{.id = Uuid::timeOrdered(),
                         .transactionID = transactionID,
                         .receiptID = std::nullopt,
                         .productID = productID,
                         .categoryID = categoryID,
                         .rawText = rawText,
                         .quantityMilli = quantityMilli,
                         .quantityUnit = quantityUnit,
                         .unitPrice = unitPrice,
                         .lineTotal = lineTotal,
                         .kind = kind};
}

// Summed wide and clamped, so a huge sum cannot wrap to a negative quantity; lineTotal throws
// instead.
std::int64_t ReceiptLineGroup::quantityMilli() const {
  __int128 sum = 0;
  for (const auto& part : parts) sum += part.quantityMilli;
  return saturatedInt64(sum);
}

Money ReceiptLineGroup::lineTotal() const {
  if (parts.empty()) throw MoneyError(MoneyError::AmountOutOfBounds{"no parts"});
  __int128 sum = 0;
  for (const auto& part : parts) sum += part.lineTotal.minorUnits;
  if (!fitsInt64(sum)) throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(sum)});
  return {static_cast<std::int64_t>(sum), parts.front().lineTotal.currency};
}

std::optional<Money> ReceiptLineGroup::unitPrice() const {
  if (parts.empty()) return std::nullopt;
  for (const auto& part : parts)
    if (part.unitPrice != parts.front().unitPrice) return std::nullopt;
  return parts.front().unitPrice;
}

namespace ReceiptLineArithmetic {

// Splits the text at a comma or point into at most two digit groups: «1,25» gives 1 and 25, then
// 1000 + 25 × 10 = 1250. Blanks around it are dropped; signs, letters and inner blanks fail in
// digitsOf.
std::optional<std::int64_t> parseQuantityMilli(std::string_view text) {
  const auto isBlank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Running up to i == size closes the last piece, so pieces[0] exists even for an empty text.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',' || text[i] == '.') {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (pieces.size() > 2) return std::nullopt;
  const auto digitsOf = [](std::string_view piece) -> std::optional<std::int64_t> {
    // The empty check refuses «,5» and «1,»; the limit of three digits keeps the value far from
    // overflow.
    if (piece.empty() || piece.size() > 3) return std::nullopt;
    std::int64_t value = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  const auto whole = digitsOf(pieces[0]);
  if (!whole) return std::nullopt;
  std::int64_t milli = *whole * 1000;
  if (pieces.size() == 2) {
    const auto fraction = digitsOf(pieces[1]);
    if (!fraction) return std::nullopt;
    std::int64_t scaled = *fraction;
    // Scales the fraction by its printed length: «5» becomes 500, while «05» becomes 50.
    for (std::size_t n = pieces[1].size(); n < 3; ++n) scaled *= 10;
    milli += scaled;
  }
  // «0» fails the lower bound and «999,5», which makes 999500, the upper one.
  if (milli < 1 || milli > maximumQuantityMilli) return std::nullopt;
  return milli;
}

std::optional<Money> lineTotal(const Money& unitPrice, std::int64_t quantityMilli) {
  if (quantityMilli < 1) return std::nullopt;
  try {
    return unitPrice.multiplied(quantityMilli, 1000);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::optional<Money> unitPrice(const Money& lineTotal, std::int64_t quantityMilli) {
  if (quantityMilli < 1) return std::nullopt;
  try {
    return lineTotal.multiplied(1000, quantityMilli);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

// 117 over 229 gives 117000 / 229 = 510.9, so 511; rounding means this need not be the weight that
// was printed. Amounts of opposite sign end below 1 and give nothing.
std::optional<std::int64_t> quantityMilli(const Money& lineTotal, const Money& unitPrice) {
  if (unitPrice.minorUnits == 0 || unitPrice.currency != lineTotal.currency) return std::nullopt;
  const __int128 q =
      roundedQuotient(static_cast<__int128>(lineTotal.minorUnits) * 1000, unitPrice.minorUnits);
  if (q < 1 || q > maximumQuantityMilli) return std::nullopt;
  return static_cast<std::int64_t>(q);
}

// 229 at 512 thousandths is 117.2, rounded to 117, so line totals from 116 to 118 agree.
bool agrees(const Money& unitPrice, std::int64_t quantityMilli, const Money& lineTotal) {
  const auto expected = ReceiptLineArithmetic::lineTotal(unitPrice, quantityMilli);
  return expected &&
         magnitude(static_cast<__int128>(expected->minorUnits) - lineTotal.minorUnits) <= 1;
}

// Each pair is entered under both of its digits, so '8' gives 0, 3, 5, 6 and 9. Sorting fixes the
// order in which misreadings yields its amounts. A character that is no digit gets the spare empty
// list.
const std::vector<char>& confusableDigits(char digit) {
  static const auto table = [] {
    constexpr std::array<std::pair<char, char>, 14> pairs = {{{'0', '8'},
                                                              {'0', '6'},
                                                              {'0', '9'},
                                                              {'3', '8'},
                                                              {'5', '6'},
                                                              {'6', '8'},
                                                              {'8', '9'},
                                                              {'1', '7'},
                                                              {'5', '9'},
                                                              {'2', '7'},
                                                              {'4', '9'},
                                                              {'1', '4'},
                                                              {'3', '9'},
                                                              {'5', '8'}}};
    std::array<std::vector<char>, 11> byDigit;  // the last one stays empty
    for (const auto& [a, b] : pairs) {
      byDigit[static_cast<std::size_t>(a - '0')].push_back(b);
      byDigit[static_cast<std::size_t>(b - '0')].push_back(a);
    }
    for (auto& list : byDigit) std::sort(list.begin(), list.end());
    return byDigit;
  }();
  if (digit < '0' || digit > '9') return table[10];
  return table[static_cast<std::size_t>(digit - '0')];
}

// Swaps one digit of the absolute value at a time: 117 gives 417, 717, 147, 177, 111 and 112. A
// changed first digit can shorten the amount, as 805 read as 005 gives 5.
std::vector<Money> misreadings(const Money& amount) {
  const bool negative = amount.minorUnits < 0;
  // Widened before negating, because the smallest int64 has no positive counterpart in 64 bits.
  const unsigned __int128 size =
      negative ? static_cast<unsigned __int128>(-static_cast<__int128>(amount.minorUnits))
               : static_cast<unsigned __int128>(amount.minorUnits);
  const std::string digits = decimalText(static_cast<__int128>(size));
  // A negative amount may reach one unit further than a positive one.
  const unsigned __int128 limit = static_cast<unsigned __int128>(kInt64Max) + (negative ? 1 : 0);

  std::vector<Money> readings;
  for (std::size_t position = 0; position < digits.size(); ++position) {
    for (char replacement : confusableDigits(digits[position])) {
      std::string changed = digits;
      changed[position] = replacement;
      unsigned __int128 value = 0;
      for (char c : changed) value = value * 10 + static_cast<unsigned>(c - '0');
      if (value == 0 || value > limit) continue;
      const __int128 signedValue =
          negative ? -static_cast<__int128>(value) : static_cast<__int128>(value);
      readings.emplace_back(static_cast<std::int64_t>(signedValue), amount.currency);
    }
  }
  return readings;
}

// Lines of 200 and 117 against a total of 347 leave a gap of 30. If no unread row or alternative
// total fills it, the misreading 147 of the second line does, and that line is corrected. Lines
// that already add up come back unchanged.
std::optional<Balanced> balance(const std::vector<ReceiptLineCandidate>& lines, std::int64_t total,
                                const std::vector<UnreadReceiptRow>& unread) {
  __int128 gap = total;
  for (const auto& line : lines) gap -= line.lineTotal.minorUnits;
  if (gap == 0) return Balanced{lines, unread};

  std::vector<std::size_t> fillers;
  for (std::size_t i = 0; i < unread.size(); ++i)
    if (unread[i].amount && unread[i].amount->minorUnits == gap && hasLetter(unread[i].text))
      fillers.push_back(i);
  // Two rows that both fill the gap give no ground to pick one, so the search goes on to the
  // corrections below.
  if (fillers.size() == 1) {
    const UnreadReceiptRow& row = unread[fillers.front()];
    Balanced result{lines, {}};
    const ReceiptLineKind kind =
        row.amount->minorUnits < 0 ? ReceiptLineKind::adjustment : ReceiptLineKind::product;
    result.lines.emplace_back(row.text, 1000, std::nullopt, *row.amount, kind);
    for (std::size_t i = 0; i < unread.size(); ++i)
      if (i != fillers.front()) result.unread.push_back(unread[i]);
    return result;
  }

  // The first pass tries the readings stored with each line; digits are swapped only when that
  // pass finds nothing.
  for (const bool misread : {false, true}) {
    std::vector<std::pair<std::size_t, Money>> corrections;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Money& current = lines[i].lineTotal;
      const std::vector<Money> alternatives =
          misread ? misreadings(current) : lines[i].alternativeTotals;
      std::vector<Money> seen;
      for (const Money& alternative : alternatives) {
        // An amount read twice must count once, or it would look like two competing corrections.
        if (std::find(seen.begin(), seen.end(), alternative) != seen.end()) continue;
        seen.push_back(alternative);
        if (static_cast<__int128>(alternative.minorUnits) - current.minorUnits == gap)
          corrections.emplace_back(i, alternative);
      }
    }
    if (corrections.empty()) continue;
    // Several fits are ambiguous, so no line is changed and the digit pass is not tried either.
    if (corrections.size() > 1) return std::nullopt;
    Balanced result{lines, unread};
    const auto& [index, corrected] = corrections.front();
    result.lines[index] = lines[index].withLineTotal(corrected);
    return result;
  }
  return std::nullopt;
}

}  // namespace ReceiptLineArithmetic

namespace ReceiptLineGrouper {

std::string key(const ReceiptLineCandidate& candidate) {
  std::string text;
  for (const auto& word : ReceiptText::detail::whitespaceTokens(
           scalars(ReceiptText::detail::foldedUpper(candidate.rawText)))) {
    if (!text.empty()) text += ' ';
    text += ReceiptText::detail::utf8(word);
  }
  // Runs before kind and currency are put in front, so those keep their letters. The replaced
  // characters are ASCII bytes, which leaves multi-byte UTF-8 sequences intact.
  for (char& c : text) {
    if (c == 'I') c = '1';
    if (c == 'O') c = '0';
  }
  std::string result(toText(candidate.kind));
  result += '|';
  result += candidate.lineTotal.currency.code();
  result += '|';
  result += text;
  return result;
}

namespace {

// c joins p when both charge the same price per unit, compared exactly, and
// the sums fit.
bool join(ReceiptLineCandidate& part, const ReceiptLineCandidate& c) {
  // Cross-multiplying avoids a rounded division: 2000 for 400 and 1000 for 200 give 400000 on both
  // sides and join as 3000 for 600, while 1000 for 199 gives 398000 and stays apart.
  if (static_cast<__int128>(c.quantityMilli) * part.lineTotal.minorUnits !=
      static_cast<__int128>(c.lineTotal.minorUnits) * part.quantityMilli)
    return false;
  // Both sums are checked before anything is written, so a refused join leaves the part as it was
  // for the next candidate.
  const auto quantity = checkedAdd(part.quantityMilli, c.quantityMilli);
  const auto total = checkedAdd(part.lineTotal.minorUnits, c.lineTotal.minorUnits);
  if (!quantity || !total) return false;
  part.quantityMilli = *quantity;
  part.lineTotal.minorUnits = *total;
  if (!part.unitPrice) part.unitPrice = c.unitPrice;
  if (!part.quantityUnit) part.quantityUnit = c.quantityUnit;
  if (!part.quantityUnit)
    part.quantityUnit = ReceiptLineCandidate::defaultUnit(part.kind, part.quantityMilli);
  // The readings belonged to one printed total and say nothing about the sum.
  part.alternativeTotals.clear();
  return true;
}

}  // namespace

std::vector<ReceiptLineGroup> groups(const std::vector<ReceiptLineCandidate>& candidates) {
  // Holds pointers into candidates, which must stay unchanged while they are used. The vector
  // keeps the order of first appearance, which the unordered map would lose.
  std::vector<std::vector<const ReceiptLineCandidate*>> byKey;
  std::unordered_map<std::string, std::size_t> index;
  for (const auto& candidate : candidates) {
    // A new key is given the current size as its index and its bucket is appended right after, so
    // the two match.
    const auto [it, inserted] = index.try_emplace(key(candidate), byKey.size());
    if (inserted) byKey.emplace_back();
    byKey[it->second].push_back(&candidate);
  }

  std::vector<ReceiptLineGroup> result;
  result.reserve(byKey.size());
  for (const auto& members : byKey) {
    std::vector<ReceiptLineCandidate> parts;
    for (const ReceiptLineCandidate* candidate : members) {
      // any_of stops at the first part that takes the line, so its amount is added once; a line
      // that fits no part starts one at its own price.
      const bool joined = std::any_of(parts.begin(), parts.end(),
                                      [&](ReceiptLineCandidate& p) { return join(p, *candidate); });
      if (!joined) parts.push_back(*candidate);
    }
    ReceiptLineGroup group{std::move(parts), {}, ReceiptLineKind::product};
    group.rawText = group.parts.front().rawText;
    group.kind = group.parts.front().kind;
    result.push_back(std::move(group));
  }
  return result;
}

// Lines that share a key end up next to each other, so the order can differ from the input.
std::vector<ReceiptLineCandidate> merged(const std::vector<ReceiptLineCandidate>& candidates) {
  std::vector<ReceiptLineCandidate> result;
  for (auto& group : groups(candidates))
    for (auto& part : group.parts) result.push_back(std::move(part));
  return result;
}

}  // namespace ReceiptLineGrouper

namespace ReceiptLineParser {

std::string_view toText(RowRole role) {
  switch (role) {
    case RowRole::product:
      return "product";
    case RowRole::adjustment:
      return "adjustment";
    case RowRole::detail:
      return "detail";
    case RowRole::other:
      return "other";
  }
  return "other";
}

// Compares against toText, so both directions agree; a new role has to be added to this list as
// well.
std::optional<RowRole> rowRoleFromText(std::string_view text) {
  for (RowRole role : {RowRole::product, RowRole::adjustment, RowRole::detail, RowRole::other})
    if (toText(role) == text) return role;
  return std::nullopt;
}

const ReceiptText::WordSet& unitWords() {
  static const ReceiptText::WordSet words = {"KG", "G",   "GR", "L",   "ML",  "CL",
                                             "UD", "UDS", "M",  "CM",  "KOM", "STK",
                                             "ST", "PCS", "PC", "KPL", "PZ",  "KIOM"};
  return words;
}

const ReceiptText::WordSet& packWords() {
  static const ReceiptText::WordSet words = {"PK", "PACK", "CT", "CTS", "PZ", "PZS"};
  return words;
}

}  // namespace ReceiptLineParser

}  // namespace coffer
