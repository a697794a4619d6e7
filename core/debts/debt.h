// Repayment terms of a debt account and the projection of its payments.
//
// A debt's yearly interest rate is an integer in millionths of one (1,000,000
// is 100 %). One month's interest is owed × rate ÷ 12,000,000, formed exactly
// in 128 bits and rounded half to even. Everything here is a pure computation
// on values: no storage and no clock (today is always passed in).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct DebtErrorCases {
  // A payment day outside 1...31, carried unchanged.
  struct DayOutOfRange {
    static constexpr const char* description = "payment day out of range";
    std::int64_t day;
    bool operator==(const DayOutOfRange&) const = default;
  };
  // The account named is not of a debt type (raised by the database layer).
  struct NotADebt {
    static constexpr const char* description = "account is not a debt";
    Uuid accountID;
    bool operator==(const NotADebt&) const = default;
  };
  struct RateOutOfRange {
    static constexpr const char* description = "interest rate out of range";
    bool operator==(const RateOutOfRange&) const = default;
  };
  struct PaymentNotPositive {
    static constexpr const char* description = "payment not positive";
    bool operator==(const PaymentNotPositive&) const = default;
  };
  // An owed amount or a payment in another currency than the one worked in.
  struct CurrencyMismatch {
    static constexpr const char* description = "debt currency mismatch";
    bool operator==(const CurrencyMismatch&) const = default;
  };
  struct NoInterestCategory {
    static constexpr const char* description = "no interest category";
    bool operator==(const NoInterestCategory&) const = default;
  };
  // The paying account cannot be used (raised by the database layer).
  struct PayerInvalid {
    static constexpr const char* description = "payer account invalid";
    bool operator==(const PayerInvalid&) const = default;
  };
  // A recorded payment does not cover the month's interest (database layer).
  struct PaymentBelowInterest {
    static constexpr const char* description = "payment below interest";
    bool operator==(const PaymentBelowInterest&) const = default;
  };
};

class DebtError final
    : public CaseError<DebtErrorCases::DayOutOfRange, DebtErrorCases::NotADebt,
                       DebtErrorCases::RateOutOfRange, DebtErrorCases::PaymentNotPositive,
                       DebtErrorCases::CurrencyMismatch, DebtErrorCases::NoInterestCategory,
                       DebtErrorCases::PayerInvalid, DebtErrorCases::PaymentBelowInterest>,
      public DebtErrorCases {
 public:
  using CaseError::CaseError;
};

struct DebtTerms {
  // 100 % a year in the rate's unit.
  static constexpr std::int64_t kFullRate = 1'000'000;
  // Twelve months of the rate's unit: one month's interest divides by this.
  static constexpr std::int64_t kMonthlyRateDivisor = 12 * kFullRate;

  Uuid accountID;
  // Yearly interest in millionths of one: 52,500 is 5.25 %.
  std::int64_t annualRate = 0;
  Money monthlyPayment;
  // Day of the month, 1...31; short months pay on their last day.
  std::int64_t paymentDay = 1;
  // Needed whenever annualRate is not 0.
  std::optional<Uuid> interestCategoryID;

  // One scheduled payment on an owed amount.
  struct PaymentSplit {
    Money interest;
    // Zero or negative when the payment does not cover the interest.
    Money principal;
    friend bool operator==(const PaymentSplit&, const PaymentSplit&) = default;
  };

  // The first rule broken: DayOutOfRange, RateOutOfRange (outside
  // 0...1,000,000), PaymentNotPositive, NoInterestCategory (a rate other than
  // 0 without a category). The payment's currency is not looked at.
  std::optional<DebtError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }

  // owed × annualRate ÷ 12,000,000, half to even. Throws DebtError
  // CurrencyMismatch when `owed` is not in the payment's currency, and
  // MoneyError AmountOutOfBounds when the interest does not fit.
  [[nodiscard]] Money monthlyInterest(const Money& owed) const;
  // The month's interest, and the principal of paying the monthly payment, or
  // owed plus interest when that is smaller (the final payment). Throws like
  // monthlyInterest.
  [[nodiscard]] PaymentSplit paymentSplit(const Money& owed) const;

  // The first payment date on or after the given date (the date itself counts).
  [[nodiscard]] CalendarDate nextPaymentDate(const CalendarDate& onOrAfter) const;
  // The payment date within a month: the payment day cut to its length.
  [[nodiscard]] CalendarDate paymentDate(const YearMonth& month) const;
  // The first payment date on or after `today` in a month without a payment
  // already made (`paidMonths`): each month's payment falls due once.
  [[nodiscard]] CalendarDate firstDueDate(const CalendarDate& today,
                                          const std::set<YearMonth>& paidMonths) const;

  // A rate as percentage text with up to four decimals and no trailing zeros
  // (52,500 with '.' is "5.25"; 1,000,000 is "100").
  static std::string rateText(std::int64_t rate, char separator);
  // A typed percentage as a rate ("5.25" is 52,500); nothing when the text is
  // not a number. The range is left to validation.
  static std::optional<std::int64_t> rate(std::string_view parsing, char separator);

  // {"accountID", "annualRate", "monthlyPayment", "paymentDay",
  // "interestCategoryID"}, the category left out when absent. Reading does not
  // validate.
  nlohmann::json toJson() const;
  static DebtTerms fromJson(const nlohmann::json& j);

  friend bool operator==(const DebtTerms&, const DebtTerms&) = default;
};

// The months in which a payment came into each debt account, by account id.
using DebtPaidMonths = std::unordered_map<Uuid, std::set<YearMonth>>;

// The coming monthly payments of one debt at its terms.
struct Amortization {
  // Fifty years of monthly payments.
  static constexpr std::size_t kMaxPayments = 600;

  struct Payment {
    CalendarDate date;
    // interest + principal.
    Money payment;
    Money interest;
    Money principal;
    // Owed after this payment.
    Money remaining;
    friend bool operator==(const Payment&, const Payment&) = default;
  };

  std::vector<Payment> payments;
  // The schedule reaches exactly zero (or nothing was owed).
  bool paysOff = true;
  Money totalInterest;

  // Projects the payments from the first payment date on or after `from`.
  // Nothing owed (0 or less): no payments, paysOff, terms not examined. The
  // schedule ends without paying off in the first month the payment does not
  // cover the interest (that month is not listed), and after 600 payments.
  // Throws DebtError CurrencyMismatch when `owed` is not in the payment's
  // currency, and MoneyError when an amount does not fit.
  static Amortization project(const Money& owed, const DebtTerms& terms, const CalendarDate& from);

  // The last payment's date when the schedule pays off and lists a payment.
  std::optional<CalendarDate> payoffDate() const;

  friend bool operator==(const Amortization&, const Amortization&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::DebtTerms> {
  std::size_t operator()(const coffer::DebtTerms& t) const noexcept {
    return coffer::hashing::of(t.accountID, t.annualRate, t.monthlyPayment, t.paymentDay,
                               t.interestCategoryID);
  }
};
template <>
struct std::hash<coffer::Amortization::Payment> {
  std::size_t operator()(const coffer::Amortization::Payment& p) const noexcept {
    return coffer::hashing::of(p.date, p.payment, p.interest, p.principal, p.remaining);
  }
};
template <>
struct std::hash<coffer::Amortization> {
  std::size_t operator()(const coffer::Amortization& a) const noexcept {
    return coffer::hashing::of(a.paysOff, a.totalInterest, coffer::hashing::ofRange(a.payments));
  }
};
