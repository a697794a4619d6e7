/*
 * Checks a debt's terms, splits its monthly payments into interest and principal, and projects
 * them until the debt is cleared. The projection repeats paymentSplit on a falling balance and
 * takes each date from the month after the last one. Date methods also accept terms that were
 * never validated, since the payment day is forced into 1...31 first.
 */
#include "core/debts/debt.h"

#include <algorithm>

#include "core/money/amount_text.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// Unvalidated terms may hold any day; dates are only ever built on 1...31.
std::int64_t usableDay(std::int64_t day) { return std::clamp<std::int64_t>(day, 1, 31); }

}  // namespace

std::optional<DebtError> DebtTerms::validationError() const {
  if (paymentDay < 1 || paymentDay > 31) return DebtError(DebtError::DayOutOfRange{paymentDay});
  if (annualRate < 0 || annualRate > kFullRate) return DebtError(DebtError::RateOutOfRange{});
  if (monthlyPayment.minorUnits <= 0) return DebtError(DebtError::PaymentNotPositive{});
  if (annualRate != 0 && !interestCategoryID) return DebtError(DebtError::NoInterestCategory{});
  return std::nullopt;
}

Money DebtTerms::monthlyInterest(const Money& owed) const {
  // With 100,000 owed at a rate of 52,500 the quotient is 437.5, which rounds to the even 438.
  if (owed.currency != monthlyPayment.currency) throw DebtError(DebtError::CurrencyMismatch{});
  return owed.multiplied(annualRate, kMonthlyRateDivisor);
}

DebtTerms::PaymentSplit DebtTerms::paymentSplit(const Money& owed) const {
  Money interest = monthlyInterest(owed);
  Money due = owed.adding(interest);
  // With 5,000 owed and 22 interest, a payment of 20,000 is cut to 5,022. The principal is then
  // exactly the 5,000 owed, which lets a projection end at zero.
  const Money& paid = due.minorUnits < monthlyPayment.minorUnits ? due : monthlyPayment;
  Money principal = paid.subtracting(interest);
  return {std::move(interest), std::move(principal)};
}

CalendarDate DebtTerms::nextPaymentDate(const CalendarDate& onOrAfter) const {
  return CalendarDate::nextDate(usableDay(paymentDay), onOrAfter);
}

// Working from the payment day each time keeps a short month from shifting later ones: day 31
// gives 30 April, then 31 May.
CalendarDate DebtTerms::paymentDate(const YearMonth& month) const {
  return {month.year, month.month,
          std::min(usableDay(paymentDay), CalendarDate::daysInMonth(month.year, month.month))};
}

CalendarDate DebtTerms::firstDueDate(const CalendarDate& today,
                                     const std::set<YearMonth>& paidMonths) const {
  // For day 15, today 20 March and April already paid, the search starts at 15 April and moves on
  // to 15 May.
  CalendarDate date = nextPaymentDate(today);
  while (paidMonths.contains(YearMonth::of(date))) date = paymentDate(YearMonth::of(date).next());
  return date;
}

std::string DebtTerms::rateText(std::int64_t rate, char separator) {
  // Magnitude as unsigned so that the most negative value has one too.
  std::uint64_t magnitude =
      rate < 0 ? 0 - static_cast<std::uint64_t>(rate) : static_cast<std::uint64_t>(rate);
  std::string text = rate < 0 ? "-" : "";
  text += std::to_string(magnitude / 10'000);
  std::string fraction = std::to_string(magnitude % 10'000);
  // The padding keeps the place value: 500 leaves "500", becomes "0500" and ends as "0.05" once
  // the trailing zeros go.
  fraction.insert(0, 4 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) {
    text += separator;
    text += fraction;
  }
  return text;
}

std::optional<std::int64_t> DebtTerms::rate(std::string_view parsing, char separator) {
  return parseScaledDecimal(parsing, 4, separator);
}

nlohmann::json DebtTerms::toJson() const {
  nlohmann::json j = {{"accountID", accountID},
                      {"annualRate", annualRate},
                      {"monthlyPayment", monthlyPayment},
                      {"paymentDay", paymentDay}};
  json::putOptional(j, "interestCategoryID", interestCategoryID);
  return j;
}

DebtTerms DebtTerms::fromJson(const nlohmann::json& j) {
  // The values follow the order in which DebtTerms declares its fields. The rate and the payment
  // day share a type, so swapping them would still compile.
  return {json::required<Uuid>(j, "accountID"), json::required<std::int64_t>(j, "annualRate"),
          json::required<Money>(j, "monthlyPayment"), json::required<std::int64_t>(j, "paymentDay"),
          json::optional<Uuid>(j, "interestCategoryID")};
}

Amortization Amortization::project(const Money& owed, const DebtTerms& terms,
                                   const CalendarDate& from) {
  Amortization result{{}, true, Money::zero(owed.currency)};
  if (owed.minorUnits <= 0) return result;

  CalendarDate date = terms.nextPaymentDate(from);
  Money balance = owed;
  while (result.payments.size() < kMaxPayments) {
    auto [interest, principal] = terms.paymentSplit(balance);
    // Without this stop the balance would stay level or grow. Payments listed so far and their
    // interest are kept.
    if (principal.minorUnits <= 0) {
      result.paysOff = false;
      return result;
    }
    balance = balance.subtracting(principal);
    result.totalInterest = result.totalInterest.adding(interest);
    result.payments.push_back({date, interest.adding(principal), interest, principal, balance});
    // The final payment's principal equals the balance, so comparing with exactly zero is enough.
    if (balance.minorUnits == 0) return result;
    date = terms.paymentDate(YearMonth::of(date).next());
  }
  // Reached only with money still owed after the last allowed payment; a schedule cleared by that
  // payment has returned above.
  result.paysOff = false;
  return result;
}

std::optional<CalendarDate> Amortization::payoffDate() const {
  if (!paysOff || payments.empty()) return std::nullopt;
  return payments.back().date;
}

}  // namespace coffer
