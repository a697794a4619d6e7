// The terms of a credit card: limit, statement and payment days, minimum
// payment. Every term is optional; they live inside an account and count only
// while its type is the built-in credit card (core/accounts/account.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/hashing.h"

namespace coffer {

struct CreditCardTermsErrorCases {
  // A statement or payment due day outside 1...31; `day` is the offending one.
  struct DayOutOfRange {
    static constexpr const char* description = "day out of range";
    std::int64_t day;
    bool operator==(const DayOutOfRange&) const = default;
  };
  struct LimitNotPositive {
    static constexpr const char* description = "credit limit not positive";
    bool operator==(const LimitNotPositive&) const = default;
  };
  struct NegativeMinimumPayment {
    static constexpr const char* description = "negative minimum payment";
    bool operator==(const NegativeMinimumPayment&) const = default;
  };
};

class CreditCardTermsError final
    : public CaseError<CreditCardTermsErrorCases::DayOutOfRange,
                       CreditCardTermsErrorCases::LimitNotPositive,
                       CreditCardTermsErrorCases::NegativeMinimumPayment>,
      public CreditCardTermsErrorCases {
 public:
  using CaseError::CaseError;
};

struct CreditCardTerms {
  std::optional<Money> creditLimit;
  // Days of the month, 1...31.
  std::optional<std::int64_t> statementDay;
  std::optional<std::int64_t> paymentDueDay;
  std::optional<Money> minimumPayment;

  bool isEmpty() const;

  // The first rule broken: the statement day, then the payment due day, out of
  // 1...31; a limit of 0 or less; a minimum payment below 0. Currencies are not
  // compared.
  std::optional<CreditCardTermsError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }

  // The first date on or after `after` on the given day of the month, clamped
  // to short months. Nothing without the day, or for a day outside 1...31.
  std::optional<CalendarDate> nextStatementDate(const CalendarDate& after) const;
  std::optional<CalendarDate> nextPaymentDueDate(const CalendarDate& after) const;

  // {"creditLimit", "statementDay", "paymentDueDay", "minimumPayment"}, each
  // left out when absent. Reading does not validate.
  nlohmann::json toJson() const;
  static CreditCardTerms fromJson(const nlohmann::json& j);

  friend bool operator==(const CreditCardTerms&, const CreditCardTerms&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::CreditCardTerms> {
  std::size_t operator()(const coffer::CreditCardTerms& t) const noexcept {
    return coffer::hashing::of(t.creditLimit, t.statementDay, t.paymentDueDay, t.minimumPayment);
  }
};
