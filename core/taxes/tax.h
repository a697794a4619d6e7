// The tax vocabulary: what a category means for taxes, percentages typed as
// text, the taxable figures the ledger hands to the tax model, and the review
// of what a period's figures may miss. The tax errors are in core/ledger/tax_error.h.
//
// Rates are basis points (2100 is 21 %); the deductible part of a profile is a
// whole percent. Amounts of taxable records are signed so that ordinary income
// and ordinary expenses are positive and refunds negative.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/ledger/entry.h"
#include "core/ledger/tax_error.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

// How one category counts for taxes.
struct TaxProfile {
  Uuid categoryID;
  // Whole percent, 0...100; 0 leaves the category out of the tax figures.
  std::int64_t deductiblePercent = 0;
  // Basis points, 0...9999.
  std::int64_t vatRate = 0;
  // Basis points, 0...9999.
  std::int64_t withholdingRate = 0;

  // A profile that keeps the category out: all three numbers 0.
  static TaxProfile leftOut(Uuid categoryID) { return {categoryID, 0, 0, 0}; }
  bool isLeftOut() const { return deductiblePercent == 0; }

  // PercentOutOfRange, then RateOutOfRange for the VAT and withholding rates.
  // The category itself is the repository's to check.
  std::optional<TaxError> validationError() const;
  bool isValid() const { return !validationError(); }

  // Whether both categories are taxed alike. No profile counts as left out;
  // the category identifiers are not compared.
  bool sameTreatment(const std::optional<TaxProfile>& other) const;

  // {"categoryID", "deductiblePercent", "vatRate", "withholdingRate"}; all
  // four keys are required when reading.
  nlohmann::json toJson() const;
  static TaxProfile fromJson(const nlohmann::json& j);

  friend bool operator==(const TaxProfile&, const TaxProfile&) = default;
};

// A percentage with up to two decimals as basis points ("21,5" is 2150).
// No sign, no percent sign, no rounding; the range is the caller's to check.
std::optional<std::int64_t> parsePercentage(std::string_view text, char decimalSeparator);
// Basis points as a percentage without trailing zeros ("21", "21,5", "0,05").
std::string formatPercentage(std::int64_t basisPoints, char decimalSeparator);

// The summed amount of one category, month, currency, kind and VAT rate.
struct TaxableTotal {
  Uuid categoryID;
  // Month of the year of the entries' tax date, 1...12.
  std::int64_t month = 1;
  Money amount;
  bool isIncome = false;
  // Basis points recorded on the transactions; absent when they record none.
  std::optional<std::int64_t> vatRate;

  friend bool operator==(const TaxableTotal&, const TaxableTotal&) = default;
};

// One categorised entry of a transaction, as the review sees it.
struct TaxableEntry {
  Uuid transactionID;
  CalendarDate date;
  std::optional<CalendarDate> invoiceDate;
  std::optional<std::string> payee;
  std::optional<std::string> memo;
  Uuid categoryID;
  bool isIncome = false;
  Money amount;
  std::optional<std::int64_t> vatRate;
  TransactionStatus status = TransactionStatus::pending;
  bool hasAttachment = false;

  // The date that counts for taxes: the invoice date when there is one.
  CalendarDate taxDate() const { return invoiceDate.value_or(date); }

  friend bool operator==(const TaxableEntry&, const TaxableEntry&) = default;
};

// One warning of the review.
struct TaxReviewIssue {
  // Income in a category without a profile; its total in the review currency.
  struct IncomeNotCounted {
    Uuid categoryID;
    Money amount;
    friend bool operator==(const IncomeNotCounted&, const IncomeNotCounted&) = default;
  };
  // Counted income on transactions without an attached document.
  struct IncomeWithoutDocument {
    std::int64_t count = 0;
    std::set<Uuid> categoryIDs;
    friend bool operator==(const IncomeWithoutDocument&, const IncomeWithoutDocument&) = default;
  };
  // Counted entries of pending transactions.
  struct Pending {
    std::int64_t count = 0;
    std::set<Uuid> categoryIDs;
    friend bool operator==(const Pending&, const Pending&) = default;
  };
  // Counted entries in a currency other than the review currency.
  struct OtherCurrency {
    CurrencyCode currency;
    friend bool operator==(const OtherCurrency&, const OtherCurrency&) = default;
  };

  std::variant<IncomeNotCounted, IncomeWithoutDocument, Pending, OtherCurrency> value;

  friend bool operator==(const TaxReviewIssue&, const TaxReviewIssue&) = default;
};

// What the review needs of a period's counted entries beyond their sums: the
// transactions with counted income above zero and no attached document, the
// pending ones, the categories of each, and the currencies other than the
// review's with a counted entry that is not zero.
struct TaxReviewMarks {
  std::int64_t undocumented = 0;
  std::set<Uuid> undocumentedCategories;
  std::int64_t pending = 0;
  std::set<Uuid> pendingCategories;
  CurrencyCodeSet otherCurrencies;

  friend bool operator==(const TaxReviewMarks&, const TaxReviewMarks&) = default;
};

namespace TaxReview {
// The categories whose entries count: those of profiles not left out, the
// first profile of a category deciding, in the profiles' order.
std::vector<Uuid> countedCategories(const std::vector<TaxProfile>& profiles);
// What the figures of a period may be missing: income not counted (largest
// first), income without a document, pending entries, then other currencies
// by code. Counted entries are those whose category has a profile that is not
// left out; when two profiles name one category the first counts.
std::vector<TaxReviewIssue> build(const std::vector<TaxableEntry>& entries,
                                  const std::vector<TaxProfile>& profiles,
                                  const CurrencyCode& currency);
// The same issues from the period's sums (as a tax year reads them) and the
// marks of its counted entries.
std::vector<TaxReviewIssue> fromSums(const std::vector<TaxableTotal>& totals, TaxReviewMarks marks,
                                     const std::vector<TaxProfile>& profiles,
                                     const CurrencyCode& currency);
}  // namespace TaxReview

}  // namespace coffer

template <>
struct std::hash<coffer::TaxProfile> {
  std::size_t operator()(const coffer::TaxProfile& p) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(p.categoryID);
    mix(h, of(p.deductiblePercent));
    mix(h, of(p.vatRate));
    mix(h, of(p.withholdingRate));
    return h;
  }
};

template <>
struct std::hash<coffer::TaxableTotal> {
  std::size_t operator()(const coffer::TaxableTotal& t) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(t.categoryID);
    mix(h, of(t.month));
    mix(h, of(t.amount));
    mix(h, of(t.isIncome));
    mix(h, of(t.vatRate));
    return h;
  }
};

template <>
struct std::hash<coffer::TaxableEntry> {
  std::size_t operator()(const coffer::TaxableEntry& e) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(e.transactionID);
    mix(h, of(e.date));
    mix(h, of(e.invoiceDate));
    mix(h, of(e.payee));
    mix(h, of(e.memo));
    mix(h, of(e.categoryID));
    mix(h, of(e.isIncome));
    mix(h, of(e.amount));
    mix(h, of(e.vatRate));
    mix(h, of(e.status));
    mix(h, of(e.hasAttachment));
    return h;
  }
};

template <>
struct std::hash<coffer::TaxReviewIssue> {
  std::size_t operator()(const coffer::TaxReviewIssue& issue) const noexcept {
    using namespace coffer::hashing;
    using Issue = coffer::TaxReviewIssue;
    std::size_t h = issue.value.index();
    std::visit(
        [&h](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, Issue::IncomeNotCounted>) {
            mix(h, of(c.categoryID));
            mix(h, of(c.amount));
          } else if constexpr (std::is_same_v<C, Issue::OtherCurrency>) {
            mix(h, of(c.currency));
          } else {
            mix(h, of(c.count));
            mix(h, ofRange(c.categoryIDs));
          }
        },
        issue.value);
    return h;
  }
};
