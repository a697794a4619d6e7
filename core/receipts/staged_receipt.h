// A receipt read and not stored yet: its papers, each with the merchant and
// total printed on it, its read lines and its recognised text, the shop
// chosen for it and the products invented while it was read. Plain values;
// a transaction being saved turns them into stored receipts and line items.
//
// Sums add minor units exactly; a sum over parts does not compare their
// currencies but is labelled with the currency its caller names. A sum
// beyond the int64 range stops at its ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/receipts/receipt_line_candidates.h"
#include "core/receipts/receipt_recognition.h"
#include "core/receipts/receipt_scanner.h"
#include "core/receipts/recognized_text.h"
#include "core/support/app_language.h"
#include "core/support/uuid.h"

namespace coffer {

// How two printed texts are compared: folded for case and diacritics,
// upper-cased, cut at white space with empty words dropped, the words joined
// by one blank.
std::string receiptComparisonText(std::string_view text);

struct StagedReceiptLine {
  // One printed price of the line.
  struct Part {
    // Becomes the stored line item's id.
    Uuid id;
    std::string rawText;
    // Thousandths: 1000 is one piece, one kilogram or one litre.
    std::int64_t quantityMilli = 0;
    std::optional<Money> unitPrice;
    Money lineTotal;
    std::optional<PackageUnit> quantityUnit;

    friend bool operator==(const Part&, const Part&) = default;
  };

  ReceiptLineKind kind = ReceiptLineKind::product;
  std::optional<Uuid> productID;
  // One for a plain line, several when rows of one product were joined.
  std::vector<Part> parts;
  // None: the transaction's category.
  std::optional<Uuid> categoryID;

  StagedReceiptLine() = default;
  // One part per candidate, in order, each with a fresh id; the candidates'
  // kinds and alternative totals are not kept. No product, no category.
  StagedReceiptLine(ReceiptLineKind kind, const std::vector<ReceiptLineCandidate>& candidates);

  // The first part's id; a line without parts answers a new one each call.
  Uuid id() const;
  // The first part's total's currency; EUR without parts.
  CurrencyCode currency() const;
  // The parts' totals, labelled with currency().
  Money total() const;
  // The first part with `partID` takes the quantity and, for its unchanged
  // total, the exact unit price (only above one unit); otherwise no unit
  // price. No such part: no change.
  void setQuantity(std::int64_t quantityMilli, const Uuid& partID);
  // The parts' texts in order, each text equal to an earlier one ignoring
  // letter case left out.
  std::vector<std::string> rawTexts() const;

  // One line per product: the parts of `lines` grouped by kind, currency and
  // product (its comparison text without a product), keys in the order of
  // their first part; each line takes the kind and product of its first
  // part and no category, and its parts merge where the text compares equal
  // and the price per quantity is the same (quantities and totals added;
  // the kept part's id, text, unit price and unit stay).
  static std::vector<StagedReceiptLine> regrouped(const std::vector<StagedReceiptLine>& lines);

  friend bool operator==(const StagedReceiptLine&, const StagedReceiptLine&) = default;
};

struct StagedPaper {
  // Becomes the stored receipt's id.
  Uuid id;
  std::optional<std::string> printedMerchant;
  std::optional<Uuid> payeeID;
  // The total printed on the paper, when one was read.
  std::optional<Money> statedTotal;
  // In printed order.
  std::vector<StagedReceiptLine> lines;
  // One list of recognised lines per page.
  ReceiptRecognition::Pages recognizedPages;
  std::vector<UnreadReceiptRow> unread;
  std::set<ReceiptField> uncertain;
  // The currency mark printed on the paper, as read.
  std::optional<std::string> printedCurrency;
  // Its reading stopped at the time bound, so it was not read whole.
  bool readShort = false;
  // It seems to hold more than one receipt that could not be parted.
  bool severalReceipts = false;

  // Every part's total, labelled with `currency`.
  Money itemsTotal(const CurrencyCode& currency) const;
  // The stored receipt: the trimmed merchant, the magnitude of the stated
  // total (else of the items total, in the first line's currency), no date
  // or account, the recognised pages as stored text (none without lines).
  Receipt receipt(const Uuid& transactionID) const;

  friend bool operator==(const StagedPaper&, const StagedPaper&) = default;
};

struct StagedReceipt {
  // In the order they were read.
  std::vector<StagedPaper> papers;
  // Invented during the intake; created when the transaction is saved.
  std::vector<Product> newProducts;
  std::optional<Uuid> payeeID;

  // Paper by paper, each paper's lines in order.
  std::vector<StagedReceiptLine> allLines() const;
  // Every part's total, labelled with `currency`.
  Money itemsTotal(const CurrencyCode& currency) const;
  // Per paper its stated total, else its items total, signs kept; labelled
  // with `currency`.
  Money papersTotal(const CurrencyCode& currency) const;
  // The paper of the largest magnitude (stated total, else items total), the
  // earlier on a tie; none without papers.
  std::optional<StagedPaper> mainPaper() const;
  // Parts over all lines of all papers.
  std::size_t partCount() const;
  // One item per part, paper by paper, line by line: the part's id and
  // figures, the paper as receipt, the line's kind, product and category
  // (`defaultCategoryID` for a line without one).
  std::vector<ReceiptLineItem> lineItems(const Uuid& transactionID,
                                         const Uuid& defaultCategoryID) const;
  // Each paper's receipt, in paper order.
  std::vector<Receipt> receipts(const Uuid& transactionID) const;
  // Every amount in `currency`'s scale with its value kept: none when a
  // stated total or a line total cannot be written exactly in it; a unit
  // price that cannot is dropped.
  [[nodiscard]] std::optional<StagedReceipt> rescaled(const CurrencyCode& currency) const;

  friend bool operator==(const StagedReceipt&, const StagedReceipt&) = default;
};

// What the items fall short of (zero and above) or go over (below zero) a
// total, as one sentence in the interface language: the magnitude in
// `locale`'s currency form, or its hidden form while amounts are hidden.
// `spoken` is what assistive technology reads: "Hidden" while hidden, else
// the sentence.
struct ReceiptRemainderWords {
  std::string text;
  std::string spoken;
  friend bool operator==(const ReceiptRemainderWords&, const ReceiptRemainderWords&) = default;
};
ReceiptRemainderWords receiptRemainderWords(const Money& remainder, bool hidesAmounts,
                                            const icu::Locale& locale = systemLocale());

}  // namespace coffer

template <>
struct std::hash<coffer::StagedReceiptLine::Part> {
  std::size_t operator()(const coffer::StagedReceiptLine::Part& part) const noexcept;
};
template <>
struct std::hash<coffer::StagedReceiptLine> {
  std::size_t operator()(const coffer::StagedReceiptLine& line) const noexcept;
};
