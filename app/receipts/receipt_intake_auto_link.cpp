// The hand-over's linking of lines still without a product: sure matches
// and new products named after unmatched texts, each line matched under
// its own paper's shop.
#include <unicode/listformatter.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/model/coffer_store.h"
#include "app/receipts/receipt_intake_model.h"
#include "core/receipts/product_auto_link.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// A staged line as the product services read it; never stored.
ReceiptLineItem autoLinkItem(const StagedReceiptLine& line) {
  // This id is the way back: autoLinkedPapers looks up the product found for a line under
  // line.id(), so the item must carry the first part's id. A line without parts gets a random id,
  // and the write-back skips such lines.
  const Uuid id = line.parts.empty() ? Uuid::random() : line.parts.front().id;
  std::int64_t sum = 0;
  for (const auto& part : line.parts) {
    if (__builtin_add_overflow(sum, part.lineTotal.minorUnits, &sum)) break;
  }
  // Only the id, the product, the text, the amount and the kind come from the line. Transaction
  // and category repeat the id as fillers, and the quantity is fixed, so the line's own category
  // and quantities do not reach the matching.
  return ReceiptLineItem{
      .id = id,
      .transactionID = id,
      .receiptID = std::nullopt,
      .productID = line.productID,
      .categoryID = id,
      .rawText = line.parts.empty() ? std::string() : line.parts.front().rawText,
      .quantityMilli = ReceiptLineItem::unitMilli,
      .quantityUnit = std::nullopt,
      .unitPrice = std::nullopt,
      .lineTotal = Money(
          sum, line.parts.empty() ? CurrencyCode::eur() : line.parts.front().lineTotal.currency),
      .kind = line.kind};
}

// The names as a list joined by "and" in the interface language.
std::string intakeJoinedNames(const std::vector<std::string>& names) {
  // ICU reads the items as one contiguous array of UnicodeString, so the UTF-8 names are converted
  // first.
  std::vector<icu::UnicodeString> items;
  items.reserve(names.size());
  for (const std::string& name : names) items.push_back(icu::UnicodeString::fromUTF8(name));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::ListFormatter> formatter(
      icu::ListFormatter::createInstance(appLanguageLocale(publishedLanguage(), systemLocale()),
                                         ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
  icu::UnicodeString joined;
  // createInstance reports failure through status, so the formatter is touched only after success.
  // format() can fail too, which is why status is tested again below.
  if (U_SUCCESS(status))
    formatter->format(items.data(), static_cast<int32_t>(items.size()), joined, status);
  std::string result;
  if (U_FAILURE(status)) {
    // The fallback joins with commas alone: "A", "B" and "C" give "A, B, C".
    for (std::size_t i = 0; i < names.size(); ++i) result += (i == 0 ? "" : ", ") + names[i];
    return result;
  }
  joined.toUTF8String(result);
  return result;
}

}  // namespace

// Works on copies and leaves the model as it is. The lines of all papers go to the link step in
// one call, each paired with the payee of its own paper, and the products found are then written
// back by line id.
ReceiptIntakeModel::AutoLinked ReceiptIntakeModel::autoLinkedPapers() const {
  std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>> items;
  for (const auto& paper : papers_) {
    for (const auto& line : paper.lines) items.emplace_back(autoLinkItem(line), paper.payeeID);
  }
  // Products created during this intake count as known, next to those of the catalogue.
  std::vector<Product> known = products_;
  known.insert(known.end(), invented_.begin(), invented_.end());
  const std::unordered_set<SuggestionKey> declined(declines_.begin(), declines_.end());
  ProductAutoLink::Linked linked = ProductAutoLink::link(items, matcher_, known, declined);

  std::unordered_map<Uuid, Uuid> products;
  for (const auto& item : linked.lines) {
    if (item.productID) products.try_emplace(item.id, *item.productID);
  }
  AutoLinked result{papers_, std::move(linked.newProducts)};
  for (auto& paper : result.papers) {
    for (auto& line : paper.lines) {
      // A product already on the line is kept. A line without parts has no id to look up.
      if (line.productID || line.parts.empty()) continue;
      if (const auto found = products.find(line.id()); found != products.end())
        line.productID = found->second;
    }
  }
  return result;
}

// Papers without lines are dropped, and new products go along only if a line that is handed over
// uses them. A product created for a line that was later linked elsewhere therefore stays behind.
StagedReceipt ReceiptIntakeModel::stagedReceipt() const {
  AutoLinked linked = autoLinkedPapers();
  StagedReceipt receipt;
  for (auto& paper : linked.papers) {
    if (!paper.lines.empty()) receipt.papers.push_back(std::move(paper));
  }
  std::unordered_set<Uuid> used;
  for (const auto& line : receipt.allLines()) {
    if (line.productID) used.insert(*line.productID);
  }
  for (const std::vector<Product>* list :
       std::initializer_list<const std::vector<Product>*>{&invented_, &linked.created}) {
    for (const Product& product : *list) {
      if (used.count(product.id)) receipt.newProducts.push_back(product);
    }
  }
  receipt.payeeID = lastConfirmedPayeeID_;
  return receipt;
}

// One paper with a stated total or a line is enough for an amount; otherwise there is no value
// rather than a total of zero.
std::optional<Money> ReceiptIntakeModel::receiptTotal() const {
  const bool carriesAmount = std::any_of(papers_.begin(), papers_.end(), [](const auto& paper) {
    return paper.statedTotal || !paper.lines.empty();
  });
  if (!carriesAmount) return std::nullopt;
  StagedReceipt all;
  all.papers = papers_;
  return all.papersTotal(currency_);
}

// The first name present wins: the main paper's payee, its printed merchant, the last confirmed
// payee, the typed text, then the printed name. Typed text of nothing but spaces is passed over.
std::optional<std::string> ReceiptIntakeModel::merchantName(const CofferStore& store) const {
  StagedReceipt all;
  all.papers = papers_;
  if (const std::optional<StagedPaper> main = all.mainPaper()) {
    if (const auto name = store.payeeName(main->payeeID)) return name;
    if (main->printedMerchant) return main->printedMerchant;
  }
  if (lastConfirmedPayeeID_) {
    if (const auto name = store.payeeName(lastConfirmedPayeeID_)) return name;
  }
  const std::string typed(text::trimmed(typedMerchant_));
  if (!typed.empty()) return typed;
  return printedMerchant_;
}

// A payee without a stored name falls back to the paper's printed merchant, and a paper with
// neither adds nothing. Fewer than two names give no memo.
std::optional<std::string> ReceiptIntakeModel::receiptsMemo(const CofferStore& store) const {
  std::vector<std::string> names;
  for (const auto& paper : papers_) {
    if (paper.payeeID) {
      const auto found = store.payeeNames().find(*paper.payeeID);
      if (found != store.payeeNames().end()) {
        names.push_back(found->second);
        continue;
      }
    }
    if (paper.printedMerchant) names.push_back(*paper.printedMerchant);
  }
  if (names.size() < 2) return std::nullopt;
  return localizedInAppLanguage("Receipts from {names}", {{"names", intakeJoinedNames(names)}});
}

}  // namespace coffer
