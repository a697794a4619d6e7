/*
 * Checks credit card terms, finds the next statement and payment dates, and converts the terms to
 * and from JSON. Since reading does not validate, the date look-ups check the day again
 * themselves.
 */
#include "core/accounts/credit_card_terms.h"

#include "core/support/json_support.h"

namespace coffer {

namespace {

// Shared by both dates; a day such as 0 or 32 gives nothing and never reaches
// CalendarDate::nextDate.
std::optional<CalendarDate> nextDateOnDay(const std::optional<std::int64_t>& day,
                                          const CalendarDate& after) {
  if (!day || *day < 1 || *day > 31) return std::nullopt;
  return CalendarDate::nextDate(*day, after);
}

}  // namespace

bool CreditCardTerms::isEmpty() const {
  return !creditLimit && !statementDay && !paymentDueDay && !minimumPayment;
}

std::optional<CreditCardTermsError> CreditCardTerms::validationError() const {
  for (const auto& day : {statementDay, paymentDueDay})
    if (day && (*day < 1 || *day > 31))
      return CreditCardTermsError(CreditCardTermsError::DayOutOfRange{*day});
  // A limit of 0 is refused here, whereas a minimum payment of 0 passes below.
  if (creditLimit && creditLimit->minorUnits <= 0)
    return CreditCardTermsError(CreditCardTermsError::LimitNotPositive{});
  if (minimumPayment && minimumPayment->minorUnits < 0)
    return CreditCardTermsError(CreditCardTermsError::NegativeMinimumPayment{});
  return std::nullopt;
}

std::optional<CalendarDate> CreditCardTerms::nextStatementDate(const CalendarDate& after) const {
  return nextDateOnDay(statementDay, after);
}

std::optional<CalendarDate> CreditCardTerms::nextPaymentDueDate(const CalendarDate& after) const {
  return nextDateOnDay(paymentDueDay, after);
}

nlohmann::json CreditCardTerms::toJson() const {
  // Starting from an object makes empty terms an empty object, not null.
  nlohmann::json j = nlohmann::json::object();
  json::putOptional(j, "creditLimit", creditLimit);
  json::putOptional(j, "statementDay", statementDay);
  json::putOptional(j, "paymentDueDay", paymentDueDay);
  json::putOptional(j, "minimumPayment", minimumPayment);
  return j;
}

CreditCardTerms CreditCardTerms::fromJson(const nlohmann::json& j) {
  // The values are matched to the fields by position, so they must follow the declaration order;
  // swapping the two days would still compile.
  return {json::optional<Money>(j, "creditLimit"), json::optional<std::int64_t>(j, "statementDay"),
          json::optional<std::int64_t>(j, "paymentDueDay"),
          json::optional<Money>(j, "minimumPayment")};
}

}  // namespace coffer
