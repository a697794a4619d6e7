#include "core/receipts/receipt_scanner.h"

#include <algorithm>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <utility>

#include "core/receipts/receipt_amounts.h"
#include "core/receipts/receipt_charges.h"
#include "core/receipts/receipt_dates.h"
#include "core/receipts/receipt_line_parser.h"
#include "core/receipts/receipt_merchant.h"
#include "core/receipts/receipt_orientation.h"
#include "core/receipts/receipt_words.h"
#include "core/support/checked_int.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

std::string_view toText(ReceiptField field) {
  switch (field) {
    case ReceiptField::merchant:
      return "merchant";
    case ReceiptField::date:
      return "date";
    case ReceiptField::total:
      return "total";
  }
  return "merchant";
}

std::optional<ReceiptField> receiptFieldFromText(std::string_view text) {
  for (ReceiptField field : receiptFieldAllCases)
    if (toText(field) == text) return field;
  return std::nullopt;
}

void to_json(nlohmann::json& j, ReceiptField field) { j = std::string(toText(field)); }

void from_json(const nlohmann::json& j, ReceiptField& field) {
  auto decoded = receiptFieldFromText(json::decodeString(j));
  if (!decoded) throw DecodingError("unknown receipt field");
  field = *decoded;
}

bool ReceiptProposal::isEmpty() const {
  return !merchant && !total && !date && dateAlternatives.empty() && lines.empty() &&
         unread.empty();
}

bool ReceiptProposal::hasOnlyUnread() const { return lines.empty() && !unread.empty(); }

Money ReceiptProposal::linesTotal(const CurrencyCode& currency) const {
  __int128 sum = 0;
  for (const ReceiptLineCandidate& line : lines) sum += line.lineTotal.minorUnits;
  return Money(saturatedInt64(sum), currency);
}

std::optional<std::set<std::string>> ReceiptProposal::printedCurrencyCodes() const {
  if (!printedCurrency) return std::nullopt;
  static const std::vector<std::pair<std::string, std::set<std::string>>> table = {
      {"€", {"EUR"}},
      {"£", {"GBP"}},
      {"$", {"USD", "CAD", "AUD", "NZD", "MXN", "ARS", "CLP", "COP", "HKD", "SGD", "UYU", "CUP"}},
  };
  for (const auto& [mark, codes] : table)
    if (mark == *printedCurrency) return codes;
  return std::set<std::string>{text::upperCased(*printedCurrency)};
}

bool ReceiptProposal::printedCurrencyDiffers(const CurrencyCode& currency) const {
  const auto codes = printedCurrencyCodes();
  return codes && !codes->contains(currency.code());
}

void sortInReadingOrder(std::vector<RecognizedTextLine>& lines) {
  std::sort(
      lines.begin(), lines.end(), [](const RecognizedTextLine& a, const RecognizedTextLine& b) {
        return std::tie(a.box.top, a.box.left, a.text) < std::tie(b.box.top, b.box.left, b.text);
      });
}

namespace ReceiptScanner {

namespace {

bool isUncertain(const RecognizedTextLine& line) {
  return line.confidence && *line.confidence < 1000;
}

bool anyUncertain(const std::vector<RecognizedTextLine>& boxes) {
  return std::any_of(boxes.begin(), boxes.end(), isUncertain);
}

std::string_view trimmedSpacesAndTabs(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isDetailText(std::string_view trimmed) {
  return trimmed.starts_with("›") || trimmed.starts_with("»") || trimmed.starts_with(">");
}

bool namesTotal(std::string_view text) {
  const ReceiptText::WordSet words = ReceiptText::keywords(text);
  if (!ReceiptText::mentionsTotal(words, ReceiptText::totalWords())) return false;
  const ReceiptText::WordSet& excluded = ReceiptText::notTotalWords();
  return std::none_of(words.begin(), words.end(),
                      [&](const std::string& word) { return excluded.contains(word); });
}

// A row whose amount the receipt's own footing explains: what was paid and
// given back, tax and its table, points, savings, tips, discounts.
bool isFootingRow(const ReceiptText::WordSet& words, std::string_view text) {
  return text.find('%') != std::string_view::npos ||
         ReceiptText::sharesWord(words, ReceiptText::nonItemWords()) ||
         ReceiptText::sharesWord(words, ReceiptText::notTotalWords()) ||
         ReceiptText::sharesWord(words, ReceiptText::taxWords()) ||
         ReceiptText::sharesWord(words, ReceiptText::discountWords()) ||
         ReceiptText::sharesWord(words, ReceiptText::adjustmentWords());
}

// A piece split at "/", "-" and ".", empty parts dropped.
std::vector<std::string_view> dateParts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '/' && text[i] != '-' && text[i] != '.') continue;
    if (i > start) parts.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return parts;
}

// ASCII digits only; a value too large for a day or month stops at 1000.
std::optional<int> smallNumber(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), 1000);
  }
  return value;
}

__int128 sumOf(const std::vector<ReceiptLineCandidate>& lines) {
  __int128 sum = 0;
  for (const ReceiptLineCandidate& line : lines) sum += line.lineTotal.minorUnits;
  return sum;
}

std::string decimalDigits(__int128 value) { return decimalText(value < 0 ? -value : value); }

// What the total choice settles on.
struct TotalChoice {
  std::optional<Money> total;
  bool uncertain = false;
};

// The lines and unread rows as the total choice may repair them, with the
// rows and bounds the charges after the subtotal are read from.
struct Reading {
  const std::vector<ReceiptRows::Row>& rows;
  std::optional<std::int64_t> subtotal;
  const CurrencyCode& currency;
  std::vector<ReceiptLineCandidate> lines;
  std::vector<UnreadReceiptRow> unread;

  std::vector<ReceiptLineCandidate> extras(const Money& total) const {
    return chargesAfterSubtotal(rows, subtotal, saturatedInt64(sumOf(lines)), total, currency);
  }

  // The items plus the charges that an amount brings make exactly it.
  bool fits(const Money& amount) const {
    return sumOf(lines) + sumOf(extras(amount)) == amount.minorUnits;
  }
};

// How many rows below `after` show `minorUnits` among their amounts.
std::size_t rowsShowing(std::int64_t minorUnits, const std::vector<ReceiptRows::Row>& rows,
                        std::optional<std::int64_t> after, const CurrencyCode& currency) {
  return static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [&](const ReceiptRows::Row& row) {
        if (after && row.position <= *after) return false;
        const std::vector<Money> amounts = ReceiptRows::amounts(row.boxes, currency);
        return std::any_of(amounts.begin(), amounts.end(),
                           [&](const Money& amount) { return amount.minorUnits == minorUnits; });
      }));
}

std::string digitsIn(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// A total row whose amount was misread past reading («TOTAL 99:29») shows
// the digits of an amount read right on a row below the items (its
// subtotal, what was paid): that amount.
std::optional<LaterAmount> totalReadElsewhere(const std::vector<ReceiptRows::Row>& rows,
                                              std::optional<std::int64_t> lastLinePosition,
                                              const CurrencyCode& currency) {
  for (const ReceiptRows::Row& row : rows) {
    const std::string text = row.text();
    const std::string_view trimmed = trimmedSpacesAndTabs(text);
    if (isDetailText(trimmed) || !namesTotal(trimmed) ||
        !ReceiptRows::amounts(row.boxes, currency).empty())
      continue;
    const std::string digits = digitsIn(trimmed);
    if (digits.size() < 3) continue;
    for (const ReceiptRows::Row& other : rows) {
      if (lastLinePosition && other.position <= *lastLinePosition) continue;
      for (const Money& amount : ReceiptRows::amounts(other.boxes, currency))
        if (amount.minorUnits > 0 && decimalDigits(amount.minorUnits) == digits)
          return LaterAmount{amount, true};
    }
  }
  return std::nullopt;
}

bool isAmountToken(std::string_view token) {
  if (token.starts_with('-')) token.remove_prefix(1);
  const std::size_t separator = token.find_first_of(".,");
  if (separator == std::string_view::npos || separator == 0 || separator > 6 ||
      token.size() != separator + 3)
    return false;
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(token.substr(0, separator)) && digits(token.substr(separator + 1));
}

// A word of letters only (accented ones too), at least `least` of them
// plain, that names no unit or currency.
bool isNameWord(std::string_view token, std::size_t least) {
  const auto plain = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (static_cast<std::size_t>(std::count_if(token.begin(), token.end(), plain)) < least ||
      !std::all_of(token.begin(), token.end(),
                   [&](char c) { return plain(c) || static_cast<unsigned char>(c) >= 0x80; }))
    return false;
  static const std::set<std::string, std::less<>> notNames = {"EUR", "EURO", "EUROS", "USD",
                                                              "GBP", "CHF",  "KG",    "UDS"};
  return !notNames.contains(text::upperCased(std::string(token)));
}

std::vector<std::string_view> blankTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    if (end > start) tokens.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return tokens;
}

// The sum of what the item rows print: the lines and the amounts of rows
// left unread.
__int128 printedItemsSum(const std::vector<ReceiptLineCandidate>& lines,
                         const std::vector<UnreadReceiptRow>& unread) {
  __int128 sum = sumOf(lines);
  for (const UnreadReceiptRow& row : unread)
    if (row.amount && row.amount->minorUnits > 0) sum += row.amount->minorUnits;
  return sum;
}

// Amounts the reading took: its lines' totals, as read and as mended, and
// their unit prices.
void addTaken(std::set<std::int64_t>& taken, const std::vector<ReceiptLineCandidate>& lines) {
  for (const ReceiptLineCandidate& line : lines) {
    taken.insert(line.lineTotal.minorUnits);
    if (line.lineTotal.minorUnits > std::numeric_limits<std::int64_t>::min())
      taken.insert(-line.lineTotal.minorUnits);
    if (line.unitPrice) taken.insert(line.unitPrice->minorUnits);
  }
}

// Some row prints an amount that neither the reading took nor the
// receipt's footing explains: a row that names a total, a detail row, or
// one naming what was paid or given back, tax, points, savings, a tip or a
// discount, keeps its amounts.
bool leavesAmountUnaccounted(const std::vector<ReceiptRows::Row>& rows,
                             const std::set<std::int64_t>& taken, const CurrencyCode& currency) {
  for (const ReceiptRows::Row& row : rows) {
    const std::vector<Money> amounts = ReceiptRows::amounts(row.boxes, currency);
    if (std::all_of(amounts.begin(), amounts.end(), [&](const Money& amount) {
          return amount.minorUnits < 0 || taken.contains(amount.minorUnits);
        }))
      continue;
    const std::string text = row.text();
    const std::string_view trimmed = trimmedSpacesAndTabs(text);
    if (!isDetailText(trimmed) && !namesTotal(trimmed) &&
        !isFootingRow(ReceiptText::keywords(trimmed), trimmed))
      return true;
  }
  return false;
}

TotalChoice chooseTotal(Reading& reading, const std::vector<TotalCandidate>& candidates,
                        std::optional<std::int64_t> lastLinePosition) {
  const __int128 itemsSum = sumOf(reading.lines);
  const bool hasLines = !reading.lines.empty();
  // A total printed and read again below the items (a subtotal, what was
  // paid) was read right: the lines are what is in doubt.
  const auto readAgain = [&](const TotalCandidate& candidate) {
    return rowsShowing(candidate.amount.minorUnits, reading.rows, lastLinePosition,
                       reading.currency) >= 2;
  };

  // A: the items (with their charges) make a printed total.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
    if (reading.fits(it->amount)) return {it->amount, it->uncertain};

  // B: no total row, but the items' sum is printed below the last item.
  if (candidates.empty() && hasLines && itemsSum > 0 && fitsInt64(itemsSum))
    if (auto later = laterSameAmount(static_cast<std::int64_t>(itemsSum), reading.rows,
                                     lastLinePosition, reading.currency))
      return {later->amount, later->uncertain};

  // C: one change to the lines, or one misread digit of the total.
  if (hasLines) {
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
      if (!it->alone) continue;
      const __int128 target = it->amount.minorUnits - sumOf(reading.extras(it->amount));
      if (fitsInt64(target))
        if (auto balanced = ReceiptLineArithmetic::balance(
                reading.lines, static_cast<std::int64_t>(target), reading.unread)) {
          reading.lines = std::move(balanced->lines);
          reading.unread = std::move(balanced->unread);
          return {it->amount, it->uncertain};
        }
      // The total is then not what was read: while some row was read unsure,
      // the misread digit may as well be one of that row's, and the total
      // stays in doubt. A total read again was not misread.
      if (readAgain(*it)) continue;
      std::optional<Money> fitting;
      int fits = 0;
      for (const Money& misread : ReceiptLineArithmetic::misreadings(it->amount))
        if (reading.fits(misread) && fits++ == 0) fitting = misread;
      if (fits == 1)
        return {fitting, it->uncertain || std::any_of(reading.rows.begin(), reading.rows.end(),
                                                      [](const ReceiptRows::Row& row) {
                                                        return anyUncertain(row.boxes);
                                                      })};
    }
  }

  // A total row whose amount did not read, showing an amount read below
  // the items.
  if (candidates.empty())
    if (auto elsewhere = totalReadElsewhere(reading.rows, lastLinePosition, reading.currency))
      return {elsewhere->amount, true};

  // D: the items' sum, when the printed total lost its leading digits or
  // was not read at all.
  if (itemsSum > 0 && hasLines && fitsInt64(itemsSum)) {
    const Money sum(static_cast<std::int64_t>(itemsSum), reading.currency);
    if (!candidates.empty()) {
      const std::string sumDigits = decimalDigits(itemsSum);
      for (const TotalCandidate& candidate : candidates) {
        const std::int64_t amount = candidate.amount.minorUnits;
        if (amount > 0 && amount < itemsSum && !readAgain(candidate) &&
            sumDigits.ends_with(decimalDigits(amount)))
          return {sum, true};
      }
    } else if (hasTotalRowWithoutAmount(reading.rows, reading.currency)) {
      return {sum, true};
    }
  }

  // E: the last printed total, one alone on its row first; items that do
  // not make it leave it in doubt.
  // Chosen by no fit, it stands sure only when nothing read adds up to
  // something else.
  if (candidates.empty()) return {};
  const auto alone = std::find_if(candidates.rbegin(), candidates.rend(),
                                  [](const TotalCandidate& c) { return c.alone; });
  const TotalCandidate& chosen = alone != candidates.rend() ? *alone : candidates.back();
  const __int128 printed = printedItemsSum(reading.lines, reading.unread);
  return {chosen.amount,
          chosen.uncertain || hasLines || (printed != 0 && printed != chosen.amount.minorUnits)};
}

}  // namespace

ReceiptProposal propose(const std::vector<RecognizedTextLine>& lines,
                        const CurrencyCode& currency) {
  if (lines.empty()) return {};
  std::vector<RecognizedTextLine> sorted = ReceiptOrientation::upright(lines);
  sortInReadingOrder(sorted);

  const std::vector<ReceiptRows::Row> rows = ReceiptRows::build(sorted, currency);
  const std::optional<std::int64_t> header = ReceiptRows::itemHeaderPosition(rows, currency);
  std::vector<ReceiptRows::Row> body;
  for (const ReceiptRows::Row& row : rows)
    if (!header || row.position > *header) body.push_back(row);
  const std::optional<std::int64_t> subtotal = ReceiptRows::subtotalPosition(body, currency);

  const DateChoice date = chooseDate(sorted);
  const ReceiptLineParser::MerchantReading merchant =
      ReceiptLineParser::merchant(rows, subtotal, currency);
  const std::vector<TotalCandidate> candidates = totalCandidates(rows, currency);
  ReceiptLineParser::LineReading read = ReceiptLineParser::lines(rows, subtotal, header, currency);

  std::set<std::int64_t> taken;
  addTaken(taken, read.lines);
  Reading reading{rows, subtotal, currency, std::move(read.lines), std::move(read.unread)};
  const TotalChoice total = chooseTotal(reading, candidates, read.lastLinePosition);
  if (total.total)
    for (ReceiptLineCandidate& extra : reading.extras(*total.total))
      reading.lines.push_back(std::move(extra));

  ReceiptProposal proposal;
  proposal.merchant = merchant.name;
  proposal.total = total.total;
  proposal.date = date.date;
  proposal.dateAlternatives = date.alternatives;
  if (merchant.uncertain) proposal.uncertain.insert(ReceiptField::merchant);
  if (total.uncertain) proposal.uncertain.insert(ReceiptField::total);
  if (date.uncertain) proposal.uncertain.insert(ReceiptField::date);
  proposal.lines = ReceiptLineGrouper::merged(reading.lines);
  proposal.unread = std::move(reading.unread);
  // A total its lines do not make is in doubt, whichever way it was chosen;
  // so is one far below what the item rows print, one beside an amount
  // printed that the reading does not account for, and one read from rows
  // that run across two receipts side by side or from two receipts one
  // above the other.
  if (proposal.total) {
    addTaken(taken, reading.lines);
    taken.insert(proposal.total->minorUnits);
  }
  proposal.severalReceipts = showsTwoReceipts(rows) || showsStackedReceipts(rows, currency);
  if (proposal.total &&
      (proposal.linesTotal(currency).minorUnits != proposal.total->minorUnits ||
       printedItemsSum(proposal.lines, proposal.unread) * 2 >
           static_cast<__int128>(proposal.total->minorUnits) * 3 ||
       leavesAmountUnaccounted(rows, taken, currency) || proposal.severalReceipts))
    proposal.uncertain.insert(ReceiptField::total);
  std::vector<std::string> texts;
  texts.reserve(sorted.size());
  for (const RecognizedTextLine& line : sorted) texts.push_back(line.text);
  proposal.printedCurrency = ReceiptText::printedCurrency(texts);
  return proposal;
}

ReceiptProposal combine(const std::vector<ReceiptProposal>& pages) {
  if (pages.empty()) return {};
  if (pages.size() == 1) return pages.front();

  ReceiptProposal joined;
  // A field and its uncertainty come from one page.
  const auto take = [&](auto field, ReceiptField name, auto first, auto last) {
    for (auto it = first; it != last; ++it)
      if ((*it).*field) {
        joined.*field = (*it).*field;
        if (it->uncertain.contains(name)) joined.uncertain.insert(name);
        return;
      }
  };
  take(&ReceiptProposal::merchant, ReceiptField::merchant, pages.begin(), pages.end());
  take(&ReceiptProposal::total, ReceiptField::total, pages.rbegin(), pages.rend());
  take(&ReceiptProposal::date, ReceiptField::date, pages.begin(), pages.end());

  std::vector<ReceiptLineCandidate> lines;
  for (const ReceiptProposal& page : pages) {
    if (joined.dateAlternatives.empty()) joined.dateAlternatives = page.dateAlternatives;
    if (!joined.printedCurrency) joined.printedCurrency = page.printedCurrency;
    joined.readShort = joined.readShort || page.readShort;
    joined.severalReceipts = joined.severalReceipts || page.severalReceipts;
    lines.insert(lines.end(), page.lines.begin(), page.lines.end());
    joined.unread.insert(joined.unread.end(), page.unread.begin(), page.unread.end());
  }
  joined.lines = ReceiptLineGrouper::merged(lines);
  return joined;
}

DateChoice chooseDate(const std::vector<RecognizedTextLine>& lines) {
  struct Slot {
    std::vector<CalendarDate> dates;
    bool uncertain = false;
  };
  std::optional<Slot> firm;
  std::optional<Slot> loose;
  for (const RecognizedTextLine& line : lines) {
    const bool uncertain = isUncertain(line);
    if (auto written = ReceiptText::writtenDate(line.text)) {
      firm = Slot{{*written}, uncertain};
      break;
    }
    for (const std::string& piece : ReceiptText::dateTokens(line.text)) {
      std::vector<CalendarDate> dates = dottedDayFirst(ReceiptText::candidateDates(piece), piece);
      if (dates.empty()) continue;
      const std::vector<std::string_view> parts = dateParts(piece);
      const bool fullYear = std::any_of(parts.begin(), parts.end(), [](std::string_view part) {
        return text::characterCount(part) == 4;
      });
      if (fullYear) {
        firm = Slot{std::move(dates), uncertain};
        break;
      }
      if (!loose) loose = Slot{std::move(dates), uncertain};
    }
    // Nothing read later can replace a firm date.
    if (firm) break;
  }

  const std::optional<Slot>& chosen = firm ? firm : loose;
  if (!chosen) return {};
  DateChoice choice;
  choice.uncertain = chosen->uncertain;
  if (chosen->dates.size() == 1) {
    choice.date = chosen->dates.front();
  } else {
    choice.alternatives = chosen->dates;
  }
  return choice;
}

std::vector<CalendarDate> dottedDayFirst(const std::vector<CalendarDate>& candidates,
                                         std::string_view text) {
  if (candidates.size() < 2 || text.find('.') == std::string_view::npos ||
      text.find('/') != std::string_view::npos)
    return candidates;
  std::vector<int> numbers;
  for (std::string_view part : dateParts(text))
    if (auto number = smallNumber(part)) numbers.push_back(*number);
  if (numbers.size() != 3 || numbers[0] > 31 || numbers[1] > 12) return candidates;
  std::vector<CalendarDate> kept;
  for (const CalendarDate& date : candidates)
    if (date.day == numbers[0] && date.month == numbers[1]) kept.push_back(date);
  return kept.size() == 1 ? kept : candidates;
}

namespace {

// The total a row names, when it names one.
std::optional<TotalCandidate> totalOfRow(const ReceiptRows::Row& row,
                                         const CurrencyCode& currency) {
  const std::string text = row.text();
  const std::string_view trimmed = trimmedSpacesAndTabs(text);
  if (isDetailText(trimmed) || !namesTotal(trimmed)) return std::nullopt;
  std::vector<Money> amounts = ReceiptRows::amounts(row.boxes, currency);
  std::erase_if(amounts, [](const Money& amount) { return amount.minorUnits < 0; });
  if (amounts.empty()) return std::nullopt;
  // A row read as one box («TOTAL 78,79 16,54» of a tax table) may hold
  // more non-negative amounts than its boxes.
  const bool moreInABox = std::any_of(row.boxes.begin(), row.boxes.end(), [&](const auto& box) {
    const auto trailing = ReceiptRows::trailingAmount(box.text, currency);
    if (!trailing) return false;
    const auto before = ReceiptRows::trailingAmount(trailing->first, currency);
    return before && before->second.minorUnits >= 0;
  });
  return TotalCandidate{amounts.back(), anyUncertain(row.boxes),
                        amounts.size() == 1 && !moreInABox};
}

}  // namespace

std::vector<TotalCandidate> totalCandidates(const std::vector<ReceiptRows::Row>& rows,
                                            const CurrencyCode& currency) {
  std::vector<TotalCandidate> candidates;
  for (const ReceiptRows::Row& row : rows)
    if (std::optional<TotalCandidate> total = totalOfRow(row, currency))
      candidates.push_back(*total);
  return candidates;
}

namespace {

// What the stacked check needs of one row, read once.
struct RowFacts {
  std::vector<std::int64_t> amounts;  // non-negative ones
  bool footing = false;
  // A name and one amount, or a count times a price and what it makes.
  bool item = false;
  // A footing row other than tax: what was paid, points, …
  bool payment = false;
  bool namesTotal = false;
};

RowFacts factsOf(const ReceiptRows::Row& row, const CurrencyCode& currency) {
  RowFacts facts;
  for (const Money& amount : ReceiptRows::amounts(row.boxes, currency))
    if (amount.minorUnits >= 0) facts.amounts.push_back(amount.minorUnits);
  const std::string text = row.text();
  const std::string_view trimmed = trimmedSpacesAndTabs(text);
  const ReceiptText::WordSet words = ReceiptText::keywords(trimmed);
  facts.footing = isFootingRow(words, trimmed);
  facts.namesTotal = namesTotal(trimmed);
  facts.payment = !ReceiptText::sharesWord(words, ReceiptText::taxWords()) &&
                  (ReceiptText::sharesWord(words, ReceiptText::nonItemWords()) ||
                   ReceiptText::sharesWord(words, ReceiptText::notTotalWords()));
  if (facts.footing || isDetailText(trimmed)) return facts;
  const std::vector<std::string_view> tokens = blankTokens(trimmed);
  const bool named = facts.amounts.size() == 1 &&
                     std::any_of(tokens.begin(), tokens.end(),
                                 [](std::string_view token) { return isNameWord(token, 3); });
  const bool counted = facts.amounts.size() == 2 &&
                       std::any_of(tokens.begin(), tokens.end(), [](std::string_view token) {
                         return token == "x" || token == "X" || token == "@" || token == "×";
                       });
  facts.item = named || counted;
  return facts;
}

// Rows `first` < `second` each name a total alone in its row, of another
// amount: whether what lies between and after shows a receipt of its own
// ending at `second`. The second total is the first's footing when a
// footing row between them prints it or the first with its amount added or
// taken off (a tip, a rounding); else it needs two item rows that no
// footing explains (neither the first total nor its change), or one such
// row and a payment of at least it below it.
bool endsAnotherReceipt(const std::vector<RowFacts>& facts, std::size_t first, std::size_t second,
                        std::int64_t firstTotal, std::int64_t secondTotal) {
  const __int128 one = firstTotal;
  const __int128 two = secondTotal;
  std::vector<__int128> footing;
  for (std::size_t k = first + 1; k < second; ++k)
    if (facts[k].footing)
      for (std::int64_t amount : facts[k].amounts) footing.push_back(amount);
  for (__int128 amount : footing)
    if (two == amount || two == one + amount || two == one - amount) return false;

  std::size_t items = 0;
  for (std::size_t k = first + 1; k < second; ++k) {
    if (!facts[k].item || facts[k].amounts.back() == firstTotal) continue;
    const __int128 amount = facts[k].amounts.back();
    if (std::none_of(footing.begin(), footing.end(),
                     [&](__int128 paid) { return paid - one == amount; }))
      ++items;
  }
  if (items >= 2) return true;
  if (items == 0) return false;
  for (std::size_t k = second + 1; k < facts.size() && !facts[k].namesTotal; ++k)
    if (facts[k].payment && std::any_of(facts[k].amounts.begin(), facts[k].amounts.end(),
                                        [&](std::int64_t paid) { return paid >= secondTotal; }))
      return true;
  return false;
}

}  // namespace

bool showsStackedReceipts(const std::vector<ReceiptRows::Row>& rows, const CurrencyCode& currency) {
  // The rows naming a total alone in them: index, amount.
  std::vector<std::pair<std::size_t, std::int64_t>> totals;
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (const std::optional<TotalCandidate> total = totalOfRow(rows[k], currency);
        total && total->alone)
      totals.emplace_back(k, total->amount.minorUnits);
  if (totals.size() < 2) return false;
  std::vector<RowFacts> facts;
  facts.reserve(rows.size());
  for (const ReceiptRows::Row& row : rows) facts.push_back(factsOf(row, currency));
  for (std::size_t i = 0; i < totals.size(); ++i)
    for (std::size_t j = i + 1; j < totals.size(); ++j) {
      const auto [first, firstTotal] = totals[i];
      const auto [second, secondTotal] = totals[j];
      if (firstTotal == secondTotal) continue;
      if (ReceiptLineParser::lines(rows, rows[second].position, rows[first].position, currency)
                  .lines.size() >= 2 ||
          endsAnotherReceipt(facts, first, second, firstTotal, secondTotal))
        return true;
    }
  return false;
}

std::optional<LaterAmount> laterSameAmount(std::int64_t minorUnits,
                                           const std::vector<ReceiptRows::Row>& rows,
                                           std::optional<std::int64_t> after,
                                           const CurrencyCode& currency) {
  if (!after) return std::nullopt;
  for (const ReceiptRows::Row& row : rows) {
    if (row.position <= *after) continue;
    for (const Money& amount : ReceiptRows::amounts(row.boxes, currency))
      if (amount.minorUnits == minorUnits) return LaterAmount{amount, anyUncertain(row.boxes)};
  }
  return std::nullopt;
}

bool showsTwoReceipts(const std::vector<ReceiptRows::Row>& rows) {
  std::size_t joined = 0;
  for (const ReceiptRows::Row& row : rows) {
    const std::string text = row.text();
    const std::vector<std::string_view> tokens = blankTokens(text);
    std::map<std::string, int> totals;
    bool totalTwice = false;
    bool joins = false;
    bool amountSeen = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const std::string word = text::upperCased(std::string(tokens[i]));
      if (ReceiptText::totalWords().contains(word))
        totalTwice = totalTwice || (++totals[word] == 2 && amountSeen);
      if (!isAmountToken(tokens[i])) continue;
      amountSeen = true;
      joins = joins || (i > 0 && i + 1 < tokens.size() && isNameWord(tokens[i - 1], 2) &&
                        isNameWord(tokens[i + 1], 3));
    }
    if (totalTwice) return true;
    joined += joins;
  }
  return joined >= 3;
}

bool hasTotalRowWithoutAmount(const std::vector<ReceiptRows::Row>& rows,
                              const CurrencyCode& currency) {
  return std::any_of(rows.begin(), rows.end(), [&](const ReceiptRows::Row& row) {
    const std::string text = row.text();
    const std::string_view trimmed = trimmedSpacesAndTabs(text);
    return !isDetailText(trimmed) && namesTotal(trimmed) &&
           ReceiptRows::amounts(row.boxes, currency).empty();
  });
}

}  // namespace ReceiptScanner

}  // namespace coffer
