/*
 * Turns a receipt that is read but not yet saved into the records a transaction stores, and works
 * out its sums beforehand. Amounts flow from parts to lines to papers to the whole receipt, added
 * in 128 bits and cut to int64 when a result is formed. Part and paper ids pass unchanged into the
 * stored items and receipts. Apart from setQuantity, the methods leave their object alone and
 * return new values.
 */
#include "core/receipts/staged_receipt.h"

#include <map>
#include <utility>

#include "core/money/amount_text.h"
#include "core/receipts/product_matcher.h"
#include "core/support/checked_int.h"
#include "core/support/hashing.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// The smallest int64 has no positive counterpart, so the sign is flipped in 128 bits and the
// result saturated to the largest int64.
std::int64_t stagedMagnitude(std::int64_t minorUnits) {
  return saturatedInt64(minorUnits < 0 ? -static_cast<__int128>(minorUnits) : minorUnits);
}

__int128 stagedPartsSum(const std::vector<StagedReceiptLine::Part>& parts) {
  __int128 sum = 0;
  for (const auto& part : parts) sum += part.lineTotal.minorUnits;
  return sum;
}

__int128 stagedLinesSum(const std::vector<StagedReceiptLine>& lines) {
  __int128 sum = 0;
  for (const auto& line : lines) sum += stagedPartsSum(line.parts);
  return sum;
}

// A paper's stated total, else its lines' sum.
__int128 stagedPaperTotal(const StagedPaper& paper) {
  return paper.statedTotal ? paper.statedTotal->minorUnits : stagedLinesSum(paper.lines);
}

// Saturating changes a sum only when it is out of range, so a difference means the exact value
// does not fit.
std::optional<std::int64_t> stagedExactSum(std::int64_t a, std::int64_t b) {
  const __int128 sum = static_cast<__int128>(a) + b;
  if (sum != saturatedInt64(sum)) return std::nullopt;
  return static_cast<std::int64_t>(sum);
}

// Adds `part` to the first kept part of the same text and the same price per
// quantity; a part that merges nowhere, or whose sums would leave the int64
// range, is appended.
std::vector<StagedReceiptLine::Part> mergingParts(
    const std::vector<StagedReceiptLine::Part>& parts) {
  std::vector<StagedReceiptLine::Part> merged;
  std::vector<std::string> mergedTexts;
  for (const auto& part : parts) {
    const std::string text = receiptComparisonText(part.rawText);
    bool done = false;
    for (std::size_t i = 0; i < merged.size() && !done; ++i) {
      auto& kept = merged[i];
      if (mergedTexts[i] != text) continue;
      // Cross-multiplying compares prices per quantity without a rounded division, and two int64
      // factors fit 128 bits. Kept 2000 at 398 and new 1000 at 199 give 398000 on both sides and
      // merge to 3000 at 597; a new total of 200 gives 400000 and stays apart.
      const __int128 left = static_cast<__int128>(part.quantityMilli) * kept.lineTotal.minorUnits;
      const __int128 right = static_cast<__int128>(part.lineTotal.minorUnits) * kept.quantityMilli;
      if (left != right) continue;
      const auto quantity = stagedExactSum(kept.quantityMilli, part.quantityMilli);
      const auto total = stagedExactSum(kept.lineTotal.minorUnits, part.lineTotal.minorUnits);
      // Both sums are checked before either is written, so a kept part never has a new quantity
      // beside an old total.
      if (!quantity || !total) continue;
      kept.quantityMilli = *quantity;
      kept.lineTotal.minorUnits = *total;
      done = true;
    }
    if (done) continue;
    merged.push_back(part);
    mergedTexts.push_back(text);
  }
  return merged;
}

}  // namespace

std::string receiptComparisonText(std::string_view text) {
  return text::joinedByBlank(splitAtWhitespace(text::upperCased(text::folded(text))));
}

StagedReceiptLine::StagedReceiptLine(ReceiptLineKind kind,
                                     const std::vector<ReceiptLineCandidate>& candidates)
    : kind(kind) {
  parts.reserve(candidates.size());
  // The initialiser is positional and must follow the order of Part's fields. The random id later
  // becomes the item's id in lineItems.
  for (const auto& candidate : candidates)
    parts.push_back({Uuid::random(), candidate.rawText, candidate.quantityMilli,
                     candidate.unitPrice, candidate.lineTotal, candidate.quantityUnit});
}

Uuid StagedReceiptLine::id() const { return parts.empty() ? Uuid::random() : parts.front().id; }

CurrencyCode StagedReceiptLine::currency() const {
  return parts.empty() ? CurrencyCode::eur() : parts.front().lineTotal.currency;
}

Money StagedReceiptLine::total() const {
  return {saturatedInt64(stagedPartsSum(parts)), currency()};
}

void StagedReceiptLine::setQuantity(std::int64_t quantityMilli, const Uuid& partID) {
  for (auto& part : parts) {
    if (part.id != partID) continue;
    part.quantityMilli = quantityMilli;
    // The line total stays fixed and the price is derived from it, so changing a quantity never
    // alters total() or a paper's sum.
    part.unitPrice = ReceiptQuantityStep::exactUnitPrice(part.lineTotal, quantityMilli);
    return;
  }
}

std::vector<std::string> StagedReceiptLine::rawTexts() const {
  std::vector<std::string> texts;
  // Holds the case-folded forms, while texts keeps the first spelling as printed: "Milk" then
  // "MILK" yields just "Milk".
  std::set<std::string> seen;
  for (const auto& part : parts)
    if (seen.insert(text::caseFolded(part.rawText)).second) texts.push_back(part.rawText);
  return texts;
}

// Lines are taken apart into parts, grouped by key and rebuilt; a line without parts yields no key
// and disappears.
std::vector<StagedReceiptLine> StagedReceiptLine::regrouped(
    const std::vector<StagedReceiptLine>& lines) {
  struct Group {
    ReceiptLineKind kind;
    std::optional<Uuid> productID;
    std::vector<Part> parts;
  };
  std::vector<Group> groups;
  std::map<std::string, std::size_t> groupOfKey;
  for (const auto& line : lines) {
    for (const auto& part : line.parts) {
      // With a product set, the printed text is ignored, so differently printed rows of one
      // product meet. Free text comes last in the key, where a bar inside it cannot shift the
      // other fields.
      std::string key =
          std::string(toText(line.kind)) + "|" + part.lineTotal.currency.code() + "|" +
          (line.productID ? line.productID->uuidString() : receiptComparisonText(part.rawText));
      // groups.size() is the index the new group will get, so the push must follow at once; a
      // known key keeps its index. Keys A, B, A give 0, 1, 0.
      const auto [at, added] = groupOfKey.try_emplace(std::move(key), groups.size());
      if (added) groups.push_back({line.kind, line.productID, {}});
      groups[at->second].parts.push_back(part);
    }
  }
  std::vector<StagedReceiptLine> regrouped;
  regrouped.reserve(groups.size());
  for (auto& group : groups) {
    StagedReceiptLine line;
    line.kind = group.kind;
    line.productID = group.productID;
    // mergingParts does not compare currencies and relies on the key having separated them. It
    // keeps the first part first, so the new line's id() is that part's id.
    line.parts = mergingParts(group.parts);
    regrouped.push_back(std::move(line));
  }
  return regrouped;
}

Money StagedPaper::itemsTotal(const CurrencyCode& currency) const {
  return {saturatedInt64(stagedLinesSum(lines)), currency};
}

Receipt StagedPaper::receipt(const Uuid& transactionID) const {
  // The sign is dropped after summing: without a stated total, lines of 1000 and -300 store 700,
  // not 1300. With neither total nor lines the receipt stores zero EUR.
  const Money printedTotal =
      statedTotal ? Money(stagedMagnitude(statedTotal->minorUnits), statedTotal->currency)
                  : Money(stagedMagnitude(saturatedInt64(stagedLinesSum(lines))),
                          lines.empty() ? CurrencyCode::eur() : lines.front().currency());
  // The receipt trims the merchant and drops a blank one.
  return Receipt(id, transactionID, printedMerchant, printedTotal, std::nullopt, std::nullopt,
                 ReceiptRecognition::encodePages(recognizedPages));
}

std::vector<StagedReceiptLine> StagedReceipt::allLines() const {
  std::vector<StagedReceiptLine> lines;
  for (const auto& paper : papers)
    lines.insert(lines.end(), paper.lines.begin(), paper.lines.end());
  return lines;
}

Money StagedReceipt::itemsTotal(const CurrencyCode& currency) const {
  __int128 sum = 0;
  for (const auto& paper : papers) sum += stagedLinesSum(paper.lines);
  return {saturatedInt64(sum), currency};
}

// A paper stating 2000 over lines of 1990, plus an unstated one with lines of 500, gives 2500 here
// and 2490 in itemsTotal.
Money StagedReceipt::papersTotal(const CurrencyCode& currency) const {
  __int128 sum = 0;
  for (const auto& paper : papers) sum += stagedPaperTotal(paper);
  return {saturatedInt64(sum), currency};
}

std::optional<StagedPaper> StagedReceipt::mainPaper() const {
  const StagedPaper* main = nullptr;
  __int128 largest = 0;
  for (const auto& paper : papers) {
    const __int128 total = stagedPaperTotal(paper);
    const __int128 magnitude = total < 0 ? -total : total;
    // The null test admits a first paper of zero, and the strict comparison keeps the earlier of
    // equals: -3000, 2500, 3000 picks the first.
    if (main == nullptr || magnitude > largest) {
      main = &paper;
      largest = magnitude;
    }
  }
  if (main == nullptr) return std::nullopt;
  return *main;
}

std::size_t StagedReceipt::partCount() const {
  std::size_t count = 0;
  for (const auto& paper : papers)
    for (const auto& line : paper.lines) count += line.parts.size();
  return count;
}

// Each item's receiptID is the id receipts() gives that paper's receipt, so both results must come
// from the same staged value to match.
std::vector<ReceiptLineItem> StagedReceipt::lineItems(const Uuid& transactionID,
                                                      const Uuid& defaultCategoryID) const {
  std::vector<ReceiptLineItem> items;
  items.reserve(partCount());
  for (const auto& paper : papers)
    for (const auto& line : paper.lines)
      for (const auto& part : line.parts)
        items.push_back({.id = part.id,
                         .transactionID = transactionID,
                         .receiptID = paper.id,
                         .productID = line.productID,
                         .categoryID = line.categoryID.value_or(defaultCategoryID),
                         .rawText = part.rawText,
                         .quantityMilli = part.quantityMilli,
                         .quantityUnit = part.quantityUnit,
                         .unitPrice = part.unitPrice,
                         .lineTotal = part.lineTotal,
                         .kind = line.kind});
  return items;
}

std::vector<Receipt> StagedReceipt::receipts(const Uuid& transactionID) const {
  std::vector<Receipt> stored;
  stored.reserve(papers.size());
  for (const auto& paper : papers) stored.push_back(paper.receipt(transactionID));
  return stored;
}

std::optional<StagedReceipt> StagedReceipt::rescaled(const CurrencyCode& currency) const {
  StagedReceipt copy = *this;
  for (auto& paper : copy.papers) {
    if (paper.statedTotal) {
      paper.statedTotal = paper.statedTotal->rescaled(currency);
      // The total was set before the call, so empty now means rescaling failed.
      if (!paper.statedTotal) return std::nullopt;
    }
    for (auto& line : paper.lines) {
      for (auto& part : line.parts) {
        auto total = part.lineTotal.rescaled(currency);
        if (!total) return std::nullopt;
        part.lineTotal = std::move(*total);
        // Only totals can fail the whole conversion. In a currency without decimals, two at 12.50
        // totalling 25.00 keep 25 and lose the unit price, while a line total of 12.50 ends with
        // none.
        if (part.unitPrice) part.unitPrice = part.unitPrice->rescaled(currency);
      }
    }
  }
  return copy;
}

ReceiptRemainderWords receiptRemainderWords(const Money& remainder, bool hidesAmounts,
                                            const icu::Locale& locale) {
  const Money magnitude(stagedMagnitude(remainder.minorUnits), remainder.currency);
  // The wording carries the sign, so -250 reads as 250 over; zero counts as short.
  const std::string_view key = remainder.minorUnits < 0 ? "{amount} over" : "{amount} short";
  const auto sentence = [&](std::string amount) {
    return localizedInAppLanguage(key, {{"amount", std::move(amount)}}, locale);
  };
  const std::string written = sentence(formatted(magnitude, locale.getName()));
  if (!hidesAmounts) return {written, written};
  // The visible text still tells over from short while amounts are hidden; the spoken form gives
  // neither.
  return {sentence(hiddenAmountText(remainder.currency, locale.getName())),
          localizedInAppLanguage("Hidden", {}, locale)};
}

}  // namespace coffer

// Every field that equality compares is hashed, the unit by its text, so equal parts hash alike.
std::size_t std::hash<coffer::StagedReceiptLine::Part>::operator()(
    const coffer::StagedReceiptLine::Part& part) const noexcept {
  std::optional<std::string_view> unit;
  if (part.quantityUnit) unit = coffer::toText(*part.quantityUnit);
  return coffer::hashing::of(part.id, part.rawText, part.quantityMilli, part.unitPrice,
                             part.lineTotal, unit);
}

std::size_t std::hash<coffer::StagedReceiptLine>::operator()(
    const coffer::StagedReceiptLine& line) const noexcept {
  std::size_t h = coffer::hashing::of(coffer::toText(line.kind), line.productID);
  coffer::hashing::mix(h, coffer::hashing::ofRange(line.parts));
  coffer::hashing::mix(h, coffer::hashing::of(line.categoryID));
  return h;
}
