/*
 * Adjusts staged receipt lines when the transaction around them changes its categories or
 * currency, and derives the product aliases they teach. The adjusting methods work on a copy and
 * return it, so the staged original stays as it was. Aliases are filed under the shop that
 * shopOfLine finds for each line.
 */
#include "core/receipts/pending_itemization.h"

#include <set>
#include <string>
#include <utility>

#include "core/support/unicode_text.h"

namespace coffer {

PendingItemization PendingItemization::fitting(const std::map<Uuid, Money>& spending) const {
  if (spending.empty()) return *this;
  const std::pair<const Uuid, Money>* target = nullptr;
  std::string targetText;
  for (const auto& entry : spending) {
    std::string text = entry.first.uuidString();
    // A larger amount wins; on a tie the lower UUID text does, so the choice does not depend on
    // the map's order.
    if (target == nullptr || entry.second.minorUnits > target->second.minorUnits ||
        (entry.second.minorUnits == target->second.minorUnits && text < targetText)) {
      target = &entry;
      targetText = std::move(text);
    }
  }
  PendingItemization fitted = *this;
  for (auto& line : fitted.lines) {
    if (!spending.contains(line.categoryID)) line.categoryID = target->first;
  }
  return fitted;
}

std::optional<PendingItemization> PendingItemization::rescaled(const CurrencyCode& currency) const {
  PendingItemization result = *this;
  for (auto& line : result.lines) {
    auto total = line.lineTotal.rescaled(currency);
    // Gives up as a whole, so no caller receives a mix of converted and unconverted totals.
    if (!total) return std::nullopt;
    line.lineTotal = *total;
    if (line.unitPrice) line.unitPrice = line.unitPrice->rescaled(currency);
  }
  for (auto& paper : result.papers) {
    auto total = paper.printedTotal.rescaled(currency);
    if (!total) return std::nullopt;
    paper.printedTotal = *total;
  }
  return result;
}

std::vector<ProductAlias> PendingItemization::learnedAliases(
    const std::optional<Uuid>& payeeID) const {
  return productAliasesForLines(payeeID, lines, paperShops);
}

std::optional<Uuid> shopOfLine(const ReceiptLineItem& line, const std::map<Uuid, Uuid>& paperShops,
                               const std::optional<Uuid>& payeeID) {
  // A line without a paper, or whose paper has no entry, falls back to the payee, which may itself
  // be absent.
  if (line.receiptID) {
    if (auto found = paperShops.find(*line.receiptID); found != paperShops.end()) {
      return found->second;
    }
  }
  return payeeID;
}

std::vector<ProductAlias> productAliasesForLines(const std::optional<Uuid>& payeeID,
                                                 const std::vector<ReceiptLineItem>& lines,
                                                 const std::map<Uuid, Uuid>& paperShops) {
  std::vector<ProductAlias> aliases;
  // Shop and lower-cased text form the key, so the same text at two shops gives two aliases.
  std::set<std::pair<Uuid, std::string>> taken;
  for (const auto& line : lines) {
    if (line.kind != ReceiptLineKind::product || !line.productID) continue;
    const std::string_view text = text::trimmed(line.rawText);
    if (text.empty()) continue;
    const auto shop = shopOfLine(line, paperShops, payeeID);
    if (!shop) continue;
    // Runs after the other checks, so a skipped line does not block a later usable one with the
    // same text.
    if (!taken.emplace(*shop, text::lowerCased(text)).second) continue;
    aliases.push_back({Uuid::random(), *shop, std::string(text), *line.productID});
  }
  return aliases;
}

const Uuid& ItemsSubject::id() const {
  if (const auto* saved = std::get_if<Uuid>(&subject)) return *saved;
  return std::get<UnsavedMovement>(subject).id;
}

}  // namespace coffer
