/*
 * Rebuilds the category side of a transaction from receipt lines. The apply function first checks
 * that the category entries share one account and one currency, then turns the lines into parts
 * for split, which sums them per category and puts the remainder on the main one. Sums run in 128
 * bits throughout. On its own split clamps a sum to the int64 range, whereas apply turns such
 * input down before calling it.
 */
#include "core/receipts/receipt_category_split.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

namespace coffer::ReceiptCategorySplit {

namespace {

std::int64_t clamped(__int128 value) {
  constexpr __int128 low = std::numeric_limits<std::int64_t>::min();
  constexpr __int128 high = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(value, low, high));
}

bool fits(__int128 value) { return clamped(value) == value; }

}  // namespace

std::vector<Part> split(const std::vector<Part>& parts, const Money& total,
                        const std::optional<Uuid>& mainCategory) {
  std::vector<Uuid> order;
  std::map<Uuid, __int128> sums;
  __int128 allParts = 0;
  for (const Part& part : parts) {
    auto [it, added] = sums.try_emplace(part.categoryID, 0);
    if (added) order.push_back(part.categoryID);
    it->second += part.amount.minorUnits;
    allParts += part.amount.minorUnits;
  }
  std::optional<Uuid> main = mainCategory;
  if (!main && !order.empty()) main = order.front();
  if (!main) return {};

  // Erasing before inserting keeps the main category from standing in the order twice when it also
  // has parts of its own.
  std::erase(order, *main);
  order.insert(order.begin(), *main);
  // With parts A 300 and B 200, a total of 550 and no main category given, A becomes the main one
  // and ends at 300 + 50 = 350. A main category without parts starts from 0 here, and a negative
  // remainder lowers its sum.
  sums[*main] += static_cast<__int128>(total.minorUnits) - allParts;

  std::vector<Part> result;
  for (const Uuid& category : order) {
    const __int128 sum = sums[category];
    if (sum != 0) result.push_back({category, Money(clamped(sum), total.currency)});
  }
  return result;
}

std::optional<LedgerTransaction> apply(const LedgerTransaction& transaction,
                                       const std::vector<ReceiptLineItem>& lines) {
  std::vector<const Entry*> categoryEntries;
  for (const Entry& entry : transaction.entries)
    if (entry.categoryID) categoryEntries.push_back(&entry);
  if (categoryEntries.empty() || lines.empty()) return std::nullopt;

  const Entry& first = *categoryEntries.front();
  const CurrencyCode& currency = first.amount.currency;
  __int128 total = 0;
  for (const Entry* entry : categoryEntries) {
    if (entry->accountID != first.accountID || entry->amount.currency != currency)
      return std::nullopt;
    total += entry->amount.minorUnits;
  }
  // The narrowing cast of the total in the call to split relies on this check.
  if (!fits(total)) return std::nullopt;

  std::vector<Part> parts;
  parts.reserve(lines.size());
  __int128 linesSum = 0;
  for (const ReceiptLineItem& line : lines) {
    if (line.lineTotal.currency != currency) return std::nullopt;
    parts.push_back({line.categoryID, line.lineTotal});
    linesSum += line.lineTotal.minorUnits;
  }
  // Every category sum lies between the sums of the parts of one sign, so
  // these bounds keep each of them, and the main category's, in range.
  __int128 positive = 0;
  __int128 negative = 0;
  for (const Part& part : parts)
    (part.amount.minorUnits > 0 ? positive : negative) += part.amount.minorUnits;
  const __int128 remainder = total - linesSum;
  // For a total of 900 and lines of 1000 and -200 the remainder is 100, so the bounds tested are
  // 1100 and -200. Once both fit, the clamping in split changes no sum and the new entries add up
  // to the old total.
  if (!fits(positive + std::max<__int128>(remainder, 0)) ||
      !fits(negative + std::min<__int128>(remainder, 0)))
    return std::nullopt;

  const std::vector<Part> splitParts =
      split(parts, Money(static_cast<std::int64_t>(total), currency), first.categoryID);
  if (splitParts.empty()) return std::nullopt;

  std::map<Uuid, Uuid> keptIDs;
  // An existing key is left alone, so of several entries in one category the first gives its
  // identifier.
  for (const Entry* entry : categoryEntries) keptIDs.try_emplace(*entry->categoryID, entry->id);

  LedgerTransaction result = transaction;
  result.entries.clear();
  for (const Entry& entry : transaction.entries)
    if (!entry.categoryID) result.entries.push_back(entry);
  for (const Part& part : splitParts) {
    const auto kept = keptIDs.find(part.categoryID);
    result.entries.push_back({kept != keptIDs.end() ? kept->second : Uuid::timeOrdered(),
                              first.accountID, part.categoryID, part.amount});
  }
  return result;
}

}  // namespace coffer::ReceiptCategorySplit
