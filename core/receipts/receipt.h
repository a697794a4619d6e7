// The printed lines of a transaction's receipts, the check that ties them to
// the transaction's categories, and the receipts (papers) themselves.
//
// Quantities count thousandths of their unit (1000 is one piece, one litre or
// one kilogram). These are plain values: making a line checks nothing;
// validationError() says whether it may be stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

// A bought article, or a line that corrects the sum of the articles.
enum class ReceiptLineKind { product, adjustment };

inline constexpr std::array<ReceiptLineKind, 2> receiptLineKindAllCases = {
    ReceiptLineKind::product, ReceiptLineKind::adjustment};

inline std::string_view toText(ReceiptLineKind kind) {
  return kind == ReceiptLineKind::product ? "product" : "adjustment";
}

// Exact texts only, letter case included.
inline std::optional<ReceiptLineKind> receiptLineKindFromText(std::string_view text) {
  for (ReceiptLineKind kind : receiptLineKindAllCases)
    if (toText(kind) == text) return kind;
  return std::nullopt;
}

// JSON as the kind text; any other text is a DecodingError.
void to_json(nlohmann::json& j, ReceiptLineKind kind);
void from_json(const nlohmann::json& j, ReceiptLineKind& kind);

struct ReceiptLineErrorCases {
  // The offending quantity in thousandths.
  struct InvalidQuantity {
    static constexpr const char* description = "invalid quantity";
    std::int64_t milli;
    bool operator==(const InvalidQuantity&) const = default;
  };
  // A line's category in which the transaction carries no amount.
  struct CategoryNotInTransaction {
    static constexpr const char* description = "category not in transaction";
    Uuid category;
    bool operator==(const CategoryNotInTransaction&) const = default;
  };
  // The currency that does not fit first, the expected one second.
  struct CurrencyMismatch {
    static constexpr const char* description = "currency mismatch";
    CurrencyCode found, expected;
    bool operator==(const CurrencyMismatch&) const = default;
  };
  // Raised by the stores: the category amount minus the lines' sum, in minor
  // units of the category's currency.
  struct UnbalancedCategory {
    static constexpr const char* description = "unbalanced category";
    Uuid category;
    std::int64_t remainder;
    bool operator==(const UnbalancedCategory&) const = default;
  };
  // Raised by the stores: the entries carry the category in several currencies.
  struct CategoryInMultipleCurrencies {
    static constexpr const char* description = "category in multiple currencies";
    Uuid category;
    bool operator==(const CategoryInMultipleCurrencies&) const = default;
  };
  struct EmptyText {
    static constexpr const char* description = "empty text";
    bool operator==(const EmptyText&) const = default;
  };
};

class ReceiptLineError final
    : public CaseError<
          ReceiptLineErrorCases::InvalidQuantity, ReceiptLineErrorCases::CategoryNotInTransaction,
          ReceiptLineErrorCases::CurrencyMismatch, ReceiptLineErrorCases::UnbalancedCategory,
          ReceiptLineErrorCases::CategoryInMultipleCurrencies, ReceiptLineErrorCases::EmptyText>,
      public ReceiptLineErrorCases {
 public:
  using CaseError::CaseError;
};

// Per category the transaction's entries carry, the sum of those entries'
// amounts in their currency.
using CategoryAmounts = std::map<Uuid, Money>;

struct ReceiptLineItem {
  // Thousandths in one whole unit.
  static constexpr std::int64_t unitMilli = 1000;

  Uuid id;
  Uuid transactionID;
  // The paper the line was read from, if it is stored.
  std::optional<Uuid> receiptID;
  std::optional<Uuid> productID;
  // The transaction category the line's amount belongs to.
  Uuid categoryID;
  std::string rawText;
  // Thousandths of `quantityUnit`, or of one piece without a unit.
  std::int64_t quantityMilli = 0;
  std::optional<PackageUnit> quantityUnit;
  // The price of one whole unit as printed; its currency is free.
  std::optional<Money> unitPrice;
  Money lineTotal;
  ReceiptLineKind kind = ReceiptLineKind::product;

  // The first rule broken: EmptyText (nothing left after trimming white space
  // and line breaks), then InvalidQuantity (0 or negative). Totals, unit
  // price, category and product are not checked.
  std::optional<ReceiptLineError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }
  // Throws validationError().
  void validate() const;

  // Counted in litres or kilograms.
  bool isMeasured() const;
  // The price of one article: the line total divided by the count for a whole
  // number of pieces other than one (half to even), else the line total.
  // Throws MoneyError AmountOutOfBounds for a count of zero pieces.
  Money itemPrice() const;
  // unitPrice × quantity, half to even, in the unit price's currency; absent
  // without a unit price or beyond the int64 range.
  std::optional<Money> expectedTotal() const;
  // An expected total exists and differs from the line total, in amount or
  // currency.
  bool disagreesWithUnitPrice() const;

  // For each category that has lines and whose lines do not add up to its
  // amount: the amount minus the lines' sum, in the amount's currency.
  // Throws, at the first line in order that fails, ReceiptLineError
  // CategoryNotInTransaction, then CurrencyMismatch(line's, category's); after
  // all lines pass, MoneyError AmountOutOfBounds when a category's sum or its
  // remainder leaves the int64 range.
  static CategoryAmounts totalsByCategory(const std::vector<ReceiptLineItem>& lines,
                                          const CategoryAmounts& categoryAmounts);

  // {"id", "transactionID", "receiptID", "productID", "categoryID", "rawText",
  // "quantityMilli", "quantityUnit", "unitPrice", "lineTotal", "kind"}; the
  // receipt, product, unit and unit price are left out when absent.
  nlohmann::json toJson() const;
  static ReceiptLineItem fromJson(const nlohmann::json& j);

  friend bool operator==(const ReceiptLineItem&, const ReceiptLineItem&) = default;
};

// All lines of one transaction, in order. It has no JSON form.
struct ReceiptBreakdown {
  std::vector<ReceiptLineItem> lines;

  // No category reported by totalsByCategory; throws as it does.
  bool isBalanced(const CategoryAmounts& categoryAmounts) const;
  std::set<Uuid> categoryIDs() const;

  friend bool operator==(const ReceiptBreakdown&, const ReceiptBreakdown&) = default;
};

// The paper behind a transaction: what it says and the text read from it.
struct Receipt {
  Uuid id;
  Uuid transactionID;
  // The shop's name as printed, trimmed; absent when nothing remains.
  std::optional<std::string> merchantText;
  Money printedTotal;
  std::optional<CalendarDate> printedDate;
  std::optional<Uuid> accountID;
  // The recognised pages as read, unchanged.
  std::optional<std::string> recognizedText;

  // Trims the merchant text of white space and line breaks at both ends and
  // drops it when nothing remains; keeps everything else as given.
  Receipt(Uuid id, Uuid transactionID, std::optional<std::string> merchantText, Money printedTotal,
          std::optional<CalendarDate> printedDate, std::optional<Uuid> accountID,
          std::optional<std::string> recognizedText);

  // {"id", "transactionID", "merchantText", "printedTotal", "printedDate",
  // "accountID", "recognizedText"}, the optional ones left out when absent.
  // Reading keeps the texts as they are: it does not trim.
  nlohmann::json toJson() const;
  static Receipt fromJson(const nlohmann::json& j);

  friend bool operator==(const Receipt&, const Receipt&) = default;
};

// For one shop, whether a printed line text is a product or an adjustment.
struct ReceiptKindAlias {
  Uuid id;
  Uuid payeeID;
  // Trimmed at construction, possibly empty; letter case is kept.
  std::string rawText;
  ReceiptLineKind kind = ReceiptLineKind::product;

  // Trims the text of white space and line breaks at both ends.
  ReceiptKindAlias(Uuid id, Uuid payeeID, std::string_view rawText, ReceiptLineKind kind);

  // {"id", "payeeID", "rawText", "kind"}, all required; reading does not trim.
  nlohmann::json toJson() const;
  static ReceiptKindAlias fromJson(const nlohmann::json& j);

  friend bool operator==(const ReceiptKindAlias&, const ReceiptKindAlias&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::ReceiptLineItem> {
  std::size_t operator()(const coffer::ReceiptLineItem& line) const noexcept;
};
template <>
struct std::hash<coffer::ReceiptBreakdown> {
  std::size_t operator()(const coffer::ReceiptBreakdown& breakdown) const noexcept;
};
template <>
struct std::hash<coffer::Receipt> {
  std::size_t operator()(const coffer::Receipt& receipt) const noexcept;
};
template <>
struct std::hash<coffer::ReceiptKindAlias> {
  std::size_t operator()(const coffer::ReceiptKindAlias& alias) const noexcept;
};
