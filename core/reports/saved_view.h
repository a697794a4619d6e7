// Saved views: named analysis questions the user keeps, and the stored form
// of their transaction filter.
//
// The stored form is plainer than the filter: identifiers as text, cases as
// their texts, amounts as bare minor units. Reading its JSON is strict about
// types and forgiving about content: a value of the wrong JSON type makes the
// whole text unreadable, while texts and numbers that name nothing are
// dropped by the conversion back into a filter and the rest stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/date_window.h"
#include "core/money/currency_code.h"
#include "core/reports/grouped_query.h"
#include "core/search/transaction_filter.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct SavedViewErrorCases {
  // Nothing is left of the name once white space and line ends are trimmed.
  struct EmptyName {
    static constexpr const char* description = "saved view has an empty name";
    bool operator==(const EmptyName&) const = default;
  };
  // The statistic is not offered for the universe and dimension.
  struct Unanswerable {
    static constexpr const char* description = "saved view asks an unanswerable question";
    bool operator==(const Unanswerable&) const = default;
  };
};

class SavedViewError final
    : public CaseError<SavedViewErrorCases::EmptyName, SavedViewErrorCases::Unanswerable>,
      public SavedViewErrorCases {
 public:
  using CaseError::CaseError;
};

struct SavedView {
  Uuid id;
  std::string name;
  StatisticsUniverse universe = StatisticsUniverse::movements;
  GroupDimension dimension = GroupDimension::none;
  GroupStatistic statistic = GroupStatistic::total;
  TransactionFilter filter;

  // What the store checks before saving: EmptyName, then Unanswerable. Making
  // a view checks nothing.
  std::optional<SavedViewError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }
  // Throws validationError().
  void validate() const;

  friend bool operator==(const SavedView&, const SavedView&) = default;
};

// The stored form of a TransactionFilter. Every field may be absent, and an
// absent field has no key in the JSON object.
struct StoredFilter {
  // The stored form of a window other than allTime.
  struct Window {
    // "between", "lastDays", "month", "lastMonths", "thisMonth", "lastMonth"
    // or "yearToDate"; any other text reads as allTime.
    std::string kind;
    // "YYYY-MM-DD", for "between".
    std::optional<std::string> earliest;
    std::optional<std::string> latest;
    // For "lastDays".
    std::optional<std::int64_t> days;
    // For "lastMonths".
    std::optional<std::int64_t> months;
    // "YYYY-MM", for "month".
    std::optional<std::string> month;

    // Nothing for allTime.
    static std::optional<Window> fromWindow(const DateWindow& window);
    // Unreadable dates leave that side of "between" open; "lastDays" without
    // days is 30 days, "lastMonths" without months 12 months; "month" without
    // a readable month, and any unknown kind, is allTime.
    DateWindow dateWindow() const;

    // "kind" is required; the other keys are written only when present.
    nlohmann::json toJson() const;
    static Window fromJson(const nlohmann::json& j);

    friend bool operator==(const Window&, const Window&) = default;
  };

  std::optional<Window> dates;
  std::optional<std::vector<std::string>> accountIDs;
  std::optional<std::vector<std::string>> excludedAccountIDs;
  std::optional<std::vector<std::string>> categoryIDs;
  std::optional<std::vector<std::string>> excludedCategoryIDs;
  std::optional<std::vector<std::string>> payeeIDs;
  std::optional<std::vector<std::string>> excludedPayeeIDs;
  std::optional<std::vector<std::string>> tagIDs;
  std::optional<std::vector<std::string>> excludedTagIDs;
  std::optional<std::vector<std::string>> statuses;
  std::optional<std::vector<std::string>> flows;
  std::optional<std::vector<std::string>> productIDs;
  std::optional<std::vector<std::string>> excludedProductIDs;
  std::optional<std::vector<std::string>> scheduleIDs;
  // Minor units, each beside the code of its currency. A bound stored
  // without a code (written before codes were kept) takes the reader's.
  std::optional<std::int64_t> minimumAmount;
  std::optional<std::string> minimumAmountCurrency;
  std::optional<std::int64_t> maximumAmount;
  std::optional<std::string> maximumAmountCurrency;
  std::optional<std::int64_t> minimumQuantityMilli;
  std::optional<std::int64_t> maximumQuantityMilli;
  std::optional<std::int64_t> minimumUnitPrice;
  std::optional<std::string> minimumUnitPriceCurrency;
  std::optional<std::int64_t> maximumUnitPrice;
  std::optional<std::string> maximumUnitPriceCurrency;
  std::optional<std::string> lineCoverage;
  std::optional<std::vector<std::string>> quantityUnits;
  std::optional<std::vector<std::int64_t>> weekdays;
  std::optional<std::vector<std::string>> missing;
  std::optional<std::string> recurrence;

  // Empty sets and absent values are left out; sets are written sorted
  // (identifiers as upper-case UUID text). The search text, the limit and
  // the recurring payees are not stored.
  static StoredFilter fromFilter(const TransactionFilter& filter);
  // Texts and numbers that name nothing are dropped, a money bound with a
  // blank currency code included; a money bound stored without a code is
  // given `currency`.
  TransactionFilter transactionFilter(const CurrencyCode& currency) const;

  nlohmann::json toJson() const;
  // Throws DecodingError when a value has the wrong JSON type (an element of
  // an array included); keys other than the fields are ignored, and a null
  // value reads as absent.
  static StoredFilter fromJson(const nlohmann::json& j);

  friend bool operator==(const StoredFilter&, const StoredFilter&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::SavedView> {
  std::size_t operator()(const coffer::SavedView& v) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(v.id);
    mix(h, of(v.name));
    mix(h, of(v.universe));
    mix(h, of(v.dimension));
    mix(h, of(v.statistic));
    mix(h, of(v.filter));
    return h;
  }
};

template <>
struct std::hash<coffer::StoredFilter::Window> {
  std::size_t operator()(const coffer::StoredFilter::Window& w) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(w.kind);
    mix(h, of(w.earliest));
    mix(h, of(w.latest));
    mix(h, of(w.days));
    mix(h, of(w.months));
    mix(h, of(w.month));
    return h;
  }
};

template <>
struct std::hash<coffer::StoredFilter> {
  std::size_t operator()(const coffer::StoredFilter& f) const noexcept;
};
