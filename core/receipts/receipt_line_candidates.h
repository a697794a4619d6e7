// Receipt lines as proposed by the reader: line candidates, rows that were
// not read as lines, the arithmetic between quantity, unit price and line
// total (tolerance one minor unit), the amounts a misread digit would give,
// balancing the lines against the printed total, and grouping the lines that
// charge one article.
//
// Quantities are integer thousandths of a unit (1000 is one piece, one
// kilogram or one litre). Every function is pure; the tables are built once,
// on first use, and shared by every thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/receipts/receipt_words.h"
#include "core/support/uuid.h"

namespace coffer {

struct ReceiptLineCandidate {
  std::string rawText;
  std::int64_t quantityMilli = 0;
  std::optional<Money> unitPrice;
  Money lineTotal;
  ReceiptLineKind kind = ReceiptLineKind::product;
  std::optional<PackageUnit> quantityUnit;
  // Other readings of the line total, tried when balancing.
  std::vector<Money> alternativeTotals;

  // Without a unit: kilogram for a product whose quantity is not a whole
  // number of units, none otherwise. No alternative totals.
  ReceiptLineCandidate(std::string rawText, std::int64_t quantityMilli,
                       std::optional<Money> unitPrice, Money lineTotal, ReceiptLineKind kind,
                       std::optional<PackageUnit> quantityUnit = std::nullopt);

  // The unit the candidate gets when none is given.
  static std::optional<PackageUnit> defaultUnit(ReceiptLineKind kind, std::int64_t quantityMilli);

  // A copy of another kind; an absent unit follows the default for it.
  [[nodiscard]] ReceiptLineCandidate withKind(ReceiptLineKind newKind) const;
  // A copy with a corrected total: the unit price is kept only while it
  // still agrees with the total, an absent unit follows the default, and the
  // alternative totals are cleared.
  [[nodiscard]] ReceiptLineCandidate withLineTotal(const Money& total) const;
  // The stored line of a saved transaction: a fresh id, no receipt.
  ReceiptLineItem lineItem(const Uuid& transactionID, const Uuid& categoryID,
                           const std::optional<Uuid>& productID) const;

  friend bool operator==(const ReceiptLineCandidate&, const ReceiptLineCandidate&) = default;
};

// A row that looks like an item but was not read as a line.
struct UnreadReceiptRow {
  std::string text;
  std::optional<Money> amount;

  friend bool operator==(const UnreadReceiptRow&, const UnreadReceiptRow&) = default;
};

// One article charged on one or several lines, at most one line per price
// per unit. Made by ReceiptLineGrouper, which never makes one without parts.
struct ReceiptLineGroup {
  std::vector<ReceiptLineCandidate> parts;
  std::string rawText;
  ReceiptLineKind kind = ReceiptLineKind::product;

  // The parts' quantities summed (0 without parts; clamped to the int64
  // range).
  std::int64_t quantityMilli() const;
  // The parts' totals summed in the first part's currency. Throws MoneyError
  // AmountOutOfBounds when the sum leaves the int64 range or there are no
  // parts.
  Money lineTotal() const;
  // The unit price all parts share (an absent one counting as a value).
  std::optional<Money> unitPrice() const;
  // Charged at several prices.
  bool isSplit() const { return parts.size() > 1; }

  friend bool operator==(const ReceiptLineGroup&, const ReceiptLineGroup&) = default;
};

namespace ReceiptLineArithmetic {

inline constexpr std::int64_t maximumQuantityMilli = 999000;

// A typed quantity: «1» 1000, «0,5» 500, «1.25» 1250; at most three digits
// before and after the separator, 1 to 999000, no sign.
std::optional<std::int64_t> parseQuantityMilli(std::string_view text);

// unitPrice × quantity / 1000, half to even; nothing for a quantity below 1
// or beyond the int64 range.
std::optional<Money> lineTotal(const Money& unitPrice, std::int64_t quantityMilli);
// lineTotal × 1000 / quantity, half to even; nothing as above.
std::optional<Money> unitPrice(const Money& lineTotal, std::int64_t quantityMilli);
// lineTotal × 1000 / unitPrice, half to even, within 1...999000; nothing for
// a zero unit price or another currency.
std::optional<std::int64_t> quantityMilli(const Money& lineTotal, const Money& unitPrice);
// unitPrice × quantity lies within one minor unit of the line total.
bool agrees(const Money& unitPrice, std::int64_t quantityMilli, const Money& lineTotal);

// The confusable digits of a digit, in both directions of the fourteen
// pairs (0–8, 0–6, …).
const std::vector<char>& confusableDigits(char digit);

// The amounts one misread digit would give: one per digit position (left
// first) and confusable digit, keeping the sign and currency; readings of
// zero, or beyond the int64 range, are left out.
std::vector<Money> misreadings(const Money& amount);

struct Balanced {
  std::vector<ReceiptLineCandidate> lines;
  std::vector<UnreadReceiptRow> unread;

  friend bool operator==(const Balanced&, const Balanced&) = default;
};

// The lines brought to the printed total (minor units) by one change: the
// one unread row with a letter that fills the gap becomes a line, else the
// one line whose alternative total (then whose misreading) fills it is
// corrected. Nothing when no single change balances them.
std::optional<Balanced> balance(const std::vector<ReceiptLineCandidate>& lines, std::int64_t total,
                                const std::vector<UnreadReceiptRow>& unread);

}  // namespace ReceiptLineArithmetic

namespace ReceiptLineGrouper {

// "kind|currency|TEXT": the text folded and upper-cased, blanks collapsed,
// I read as 1 and O as 0.
std::string key(const ReceiptLineCandidate& candidate);

// Groups in order of first appearance; the lines of a group at the same
// price per unit are merged into one part.
std::vector<ReceiptLineGroup> groups(const std::vector<ReceiptLineCandidate>& candidates);

// The parts of every group, group after group.
std::vector<ReceiptLineCandidate> merged(const std::vector<ReceiptLineCandidate>& candidates);

}  // namespace ReceiptLineGrouper

namespace ReceiptLineParser {

enum class RowRole { product, adjustment, detail, other };

std::string_view toText(RowRole role);
// Exact texts only.
std::optional<RowRole> rowRoleFromText(std::string_view text);

// The upper-case words read as a unit after a quantity (KG, G, ML, STK, …).
const ReceiptText::WordSet& unitWords();
// The words that mark a pack count rather than a quantity (PK, PACK, …).
const ReceiptText::WordSet& packWords();

}  // namespace ReceiptLineParser

}  // namespace coffer

template <>
struct std::hash<coffer::ReceiptLineCandidate> {
  std::size_t operator()(const coffer::ReceiptLineCandidate& c) const noexcept {
    std::size_t h = coffer::hashing::of(c.rawText, c.quantityMilli, c.unitPrice, c.lineTotal,
                                        c.kind, c.quantityUnit);
    coffer::hashing::mix(h, coffer::hashing::ofRange(c.alternativeTotals));
    return h;
  }
};

template <>
struct std::hash<coffer::UnreadReceiptRow> {
  std::size_t operator()(const coffer::UnreadReceiptRow& r) const noexcept {
    return coffer::hashing::of(r.text, r.amount);
  }
};

template <>
struct std::hash<coffer::ReceiptLineGroup> {
  std::size_t operator()(const coffer::ReceiptLineGroup& g) const noexcept {
    std::size_t h = coffer::hashing::of(g.rawText, g.kind);
    coffer::hashing::mix(h, coffer::hashing::ofRange(g.parts));
    return h;
  }
};
