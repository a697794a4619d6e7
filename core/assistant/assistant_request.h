// The work a plan asks of the answerer beyond its grouped statistics: which
// fact loader runs, and with what.
//
// Two requests are equal when they are the same case with equal payloads
// (sets as sets, texts up to canonical equivalence). The hash combines the
// case's position in the declared order with every payload value in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/reports/grouped_query.h"
#include "core/support/uuid.h"

namespace coffer {

// The kinds of the facts loaded for some requests; text forms equal the case
// names.
enum class AssistantChangesKind { up, down, aboveUsual };
enum class AssistantCommitmentsKind { upcoming, overdue, committed, committedYearly };
enum class AssistantSubscriptionsKind { list, stopped, next, yearly, priceChange };
enum class AssistantAlertKind { duplicate, unusual, priceRise, limit };

inline constexpr std::array<AssistantChangesKind, 3> assistantChangesKindAllCases = {
    AssistantChangesKind::up, AssistantChangesKind::down, AssistantChangesKind::aboveUsual};
inline constexpr std::array<AssistantCommitmentsKind, 4> assistantCommitmentsKindAllCases = {
    AssistantCommitmentsKind::upcoming, AssistantCommitmentsKind::overdue,
    AssistantCommitmentsKind::committed, AssistantCommitmentsKind::committedYearly};
inline constexpr std::array<AssistantSubscriptionsKind, 5> assistantSubscriptionsKindAllCases = {
    AssistantSubscriptionsKind::list, AssistantSubscriptionsKind::stopped,
    AssistantSubscriptionsKind::next, AssistantSubscriptionsKind::yearly,
    AssistantSubscriptionsKind::priceChange};
inline constexpr std::array<AssistantAlertKind, 4> assistantAlertKindAllCases = {
    AssistantAlertKind::duplicate, AssistantAlertKind::unusual, AssistantAlertKind::priceRise,
    AssistantAlertKind::limit};

std::string_view toText(AssistantChangesKind kind);
std::string_view toText(AssistantCommitmentsKind kind);
std::string_view toText(AssistantSubscriptionsKind kind);
std::string_view toText(AssistantAlertKind kind);
// Exact texts only.
std::optional<AssistantChangesKind> assistantChangesKindFromText(std::string_view text);
std::optional<AssistantCommitmentsKind> assistantCommitmentsKindFromText(std::string_view text);
std::optional<AssistantSubscriptionsKind> assistantSubscriptionsKindFromText(std::string_view text);
std::optional<AssistantAlertKind> assistantAlertKindFromText(std::string_view text);

// The cases, in declared order. Identifiers are catalogue entries: accounts
// for Balances, categories for Budget, products for Price, payees elsewhere.
struct AssistantRequestCases {
  // The plan's grouped statistics alone.
  struct Statistics {
    friend bool operator==(const Statistics&, const Statistics&) = default;
  };
  // The plan's query is the part; `whole` the query of the whole.
  struct Share {
    GroupedQuery whole;
    bool ofIncome = false;
    friend bool operator==(const Share&, const Share&) = default;
  };
  // Spending per day over the plan's period.
  struct PerDay {
    friend bool operator==(const PerDay&, const PerDay&) = default;
  };
  struct TypicalMonth {
    // Months back that make up the typical month.
    std::int64_t months = 0;
    friend bool operator==(const TypicalMonth&, const TypicalMonth&) = default;
  };
  struct Changes {
    AssistantChangesKind kind = AssistantChangesKind::up;
    // The period compared with.
    std::optional<DateWindow> against;
    // Months that make up the usual level.
    std::int64_t months = 0;
    friend bool operator==(const Changes&, const Changes&) = default;
  };
  struct Places {
    // Places first visited in the period; clear for places no longer visited.
    bool isNew = false;
    friend bool operator==(const Places&, const Places&) = default;
  };
  struct Movements {
    // Largest transactions; clear for the smallest.
    bool largest = false;
    friend bool operator==(const Movements&, const Movements&) = default;
  };
  struct Search {
    std::string text;
    friend bool operator==(const Search&, const Search&);
  };
  struct When {
    bool first = false;
    friend bool operator==(const When&, const When&) = default;
  };
  struct Balances {
    std::set<Uuid> accounts;
    // The day the balances are read at.
    std::optional<CalendarDate> on;
    // The month from which the change of net worth is counted.
    std::optional<YearMonth> since;
    friend bool operator==(const Balances&, const Balances&) = default;
  };
  struct Budget {
    YearMonth month;
    std::set<Uuid> categories;
    friend bool operator==(const Budget&, const Budget&) = default;
  };
  struct Commitments {
    AssistantCommitmentsKind kind = AssistantCommitmentsKind::upcoming;
    // The last day looked at.
    CalendarDate through;
    // Payees, commitments and categories named; empty when none was.
    std::set<Uuid> narrowedTo;
    friend bool operator==(const Commitments&, const Commitments&) = default;
  };
  struct Subscriptions {
    AssistantSubscriptionsKind kind = AssistantSubscriptionsKind::list;
    std::set<Uuid> narrowedTo;
    friend bool operator==(const Subscriptions&, const Subscriptions&) = default;
  };
  struct Price {
    Uuid product;
    // The shops named.
    std::set<Uuid> payees;
    friend bool operator==(const Price&, const Price&) = default;
  };
  // The two shops whose prices are set side by side.
  struct Basket {
    Uuid first;
    Uuid second;
    friend bool operator==(const Basket&, const Basket&) = default;
  };
  struct ProductChanges {
    // Price rises; clear for drops.
    bool rise = false;
    friend bool operator==(const ProductChanges&, const ProductChanges&) = default;
  };
  struct Quantity {
    bool perMonth = false;
    friend bool operator==(const Quantity&, const Quantity&) = default;
  };
  // Money in and out of these months.
  struct Flow {
    std::vector<YearMonth> months;
    friend bool operator==(const Flow&, const Flow&) = default;
  };
  struct Projection {
    CalendarDate through;
    // Everyday spending projected at its pace so far; clear for commitments only.
    bool pace = false;
    // An amount the user asked about spending on top.
    std::optional<Money> asked;
    friend bool operator==(const Projection&, const Projection&) = default;
  };
  struct Alerts {
    // Absent for all alerts.
    std::optional<AssistantAlertKind> kind;
    std::set<Uuid> payees;
    friend bool operator==(const Alerts&, const Alerts&) = default;
  };
  // Whether this amount is usual for this payee, or, with categories, for
  // the payments of those categories (the payee then unused).
  struct Usual {
    Uuid payee;
    Money amount;
    std::set<Uuid> categories;
    friend bool operator==(const Usual&, const Usual&) = default;
  };
  struct Receipts {
    friend bool operator==(const Receipts&, const Receipts&) = default;
  };
  struct Ledger {
    // The currency whose stored exchange rate is asked for.
    std::optional<CurrencyCode> rateFor;
    friend bool operator==(const Ledger&, const Ledger&) = default;
  };
  // Nothing is loaded.
  struct Help {
    friend bool operator==(const Help&, const Help&) = default;
  };
  // The shops the question's products are bought at most, ranked by how many
  // of the products bought at more than one of them are cheapest there.
  struct ShopRanking {
    friend bool operator==(const ShopRanking&, const ShopRanking&) = default;
  };
};

class AssistantRequest : public AssistantRequestCases {
 public:
  using Case = std::variant<Statistics, Share, PerDay, TypicalMonth, Changes, Places, Movements,
                            Search, When, Balances, Budget, Commitments, Subscriptions, Price,
                            Basket, ProductChanges, Quantity, Flow, Projection, Alerts, Usual,
                            Receipts, Ledger, Help, ShopRanking>;

  template <class C>
  requires(std::is_constructible_v<Case, C>) AssistantRequest(C requestCase)
      : case_(std::move(requestCase)) {}  // NOLINT: a case is its request

  const Case& requestCase() const noexcept { return case_; }
  // Position of the case in the declared order, from 0.
  std::size_t caseIndex() const noexcept { return case_.index(); }
  template <class C>
  bool is() const noexcept {
    return std::holds_alternative<C>(case_);
  }
  template <class C>
  const C* get() const noexcept {
    return std::get_if<C>(&case_);
  }

  friend bool operator==(const AssistantRequest& a, const AssistantRequest& b) {
    return a.case_ == b.case_;
  }

 private:
  Case case_;
};

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantRequest> {
  std::size_t operator()(const coffer::AssistantRequest& request) const;
};
