/*
 * Looks below a receipt's subtotal for rows that explain why the items and the total differ, and
 * returns them as adjustment lines. The sign of that difference decides which of two row readers
 * runs: one for charges, giving positive amounts, or one for discounts, giving negative ones. The
 * amounts found are then matched against the gap from the printed subtotal to the total, and after
 * that against the gap from the items' sum. Only an exact match is accepted.
 */
#include "core/receipts/receipt_charges.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/receipts/receipt_amounts.h"
#include "core/receipts/receipt_text_internal.h"
#include "core/receipts/receipt_words.h"
#include "core/support/blank_text.h"

namespace coffer::ReceiptScanner {

namespace {

struct Charge {
  std::string label;
  Money amount;
};

// The texts of the boxes that hold no figure, trimmed and joined, without
// the figure a box ends with.
std::string label(const ReceiptRows::Row& row, const CurrencyCode& currency) {
  std::string out;
  for (const RecognizedTextLine& box : row.boxes) {
    if (ReceiptText::figure(box.text, currency)) continue;
    // A box such as «Service 2,50» mixes words and a figure, so the part after its last blank is
    // tested alone and cut off when it reads as a figure, leaving «Service».
    std::string_view text = text::trimmedBlanks(box.text);
    const std::size_t last = text.find_last_of(' ');
    if (last != std::string_view::npos && ReceiptText::figure(text.substr(last + 1), currency))
      text = text::trimmedBlanks(text.substr(0, last));
    if (text.empty()) continue;
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

std::optional<Charge> chargeOf(const ReceiptRows::Row& row, const CurrencyCode& currency) {
  const std::string text = row.text();
  const ReceiptText::WordSet words = ReceiptText::keywords(text);
  const bool taxWord = ReceiptText::sharesWord(words, ReceiptText::taxWords());
  // A total word rules a row out unless a tax word stands beside it, so a row naming both a total
  // and a tax can still count as a charge.
  if (ReceiptText::sharesWord(words, ReceiptText::totalOrSubtotalWords()) && !taxWord)
    return std::nullopt;
  if (text.find('%') == std::string::npos && !taxWord) return std::nullopt;
  const std::vector<Money> amounts = ReceiptRows::amounts(row.boxes, currency);
  // The last amount of the row is the one used, and it must be at least one minor unit; zero and
  // negative amounts are left to neither reader's charge side.
  if (amounts.empty() || amounts.back().minorUnits < 1) return std::nullopt;
  std::string name = label(row, currency);
  if (!ReceiptText::detail::hasLetter(name)) return std::nullopt;
  return Charge{std::move(name), amounts.back()};
}

// A discount taken off below the subtotal: a discount word and an amount,
// printed with its minus or without.
std::optional<Charge> discountOf(const ReceiptRows::Row& row, const CurrencyCode& currency) {
  const ReceiptText::WordSet words = ReceiptText::keywords(row.text());
  if (!ReceiptText::sharesWord(words, ReceiptText::discountWords())) return std::nullopt;
  if (ReceiptText::sharesWord(words, ReceiptText::totalOrSubtotalWords())) return std::nullopt;
  const std::vector<Money> amounts = ReceiptRows::amounts(row.boxes, currency);
  if (amounts.empty()) return std::nullopt;
  const std::int64_t printed = amounts.back().minorUnits;
  // INT64_MIN has no positive counterpart in 64 bits, and a zero discount could close no gap.
  if (printed == 0 || printed == INT64_MIN) return std::nullopt;
  std::string name = label(row, currency);
  if (!ReceiptText::detail::hasLetter(name)) return std::nullopt;
  return Charge{std::move(name), Money(printed < 0 ? printed : -printed, currency)};
}

}  // namespace

std::vector<ReceiptLineCandidate> chargesAfterSubtotal(const std::vector<ReceiptRows::Row>& rows,
                                                       std::optional<std::int64_t> subtotalPosition,
                                                       std::int64_t itemsSumMinor,
                                                       const std::optional<Money>& total,
                                                       const CurrencyCode& currency) {
  if (!subtotalPosition || !total || itemsSumMinor == total->minorUnits) return {};
  // Items over the total look for discounts, items short of it for charges.
  const bool over = itemsSumMinor > total->minorUnits;
  auto subtotal = std::find_if(rows.begin(), rows.end(), [&](const ReceiptRows::Row& row) {
    return row.position >= *subtotalPosition &&
           ReceiptText::keywords(row.text()).contains("SUBTOTAL");
  });
  if (subtotal == rows.end()) return {};

  std::vector<Charge> charges;
  // Every row below the subtotal is tried, including those after the total; the exact match
  // further down sorts out what does not belong.
  for (const ReceiptRows::Row& row : rows)
    if (row.position > subtotal->position)
      if (auto charge = over ? discountOf(row, currency) : chargeOf(row, currency))
        charges.push_back(std::move(*charge));
  if (charges.empty()) return {};

  // Gaps and sums in 128 bits: printed amounts may be anything.
  std::vector<__int128> gaps;
  const std::vector<Money> subtotalAmounts = ReceiptRows::amounts(subtotal->boxes, currency);
  if (!subtotalAmounts.empty())
    gaps.push_back(static_cast<__int128>(total->minorUnits) - subtotalAmounts.back().minorUnits);
  gaps.push_back(static_cast<__int128>(total->minorUnits) - itemsSumMinor);
  __int128 sum = 0;
  for (const Charge& charge : charges) sum += charge.amount.minorUnits;

  std::vector<Charge> chosen;
  for (const __int128 gap : gaps) {
    // A gap must point the same way as the charges: negative for discounts, positive for charges.
    // The two gaps can differ in sign when the printed subtotal and the items' sum disagree.
    if (over ? gap >= 0 : gap <= 0) continue;
    if (sum == gap) {
      chosen = charges;
      break;
    }
    // All charges together are tried first, then the first single one. With charges of 100, 50 and
    // 30, a gap of 180 takes all three and a gap of 50 the second, while a gap of 80 finds nothing
    // because pairs are not tried.
    auto single = std::find_if(charges.begin(), charges.end(), [&](const Charge& charge) {
      return charge.amount.minorUnits == gap;
    });
    if (single != charges.end()) {
      chosen = {*single};
      break;
    }
  }

  std::vector<ReceiptLineCandidate> lines;
  lines.reserve(chosen.size());
  for (Charge& charge : chosen)
    lines.emplace_back(std::move(charge.label), 1000, std::nullopt, charge.amount,
                       ReceiptLineKind::adjustment);
  return lines;
}

}  // namespace coffer::ReceiptScanner
