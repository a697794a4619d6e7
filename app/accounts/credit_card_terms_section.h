// The "Card" section of the account editor: the credit limit, the days the
// statement closes and the payment is due, the minimum payment, and under
// them one line saying when the next statement and payment fall. It writes
// the draft's card fields in place and checks nothing itself: the draft
// reads and checks the typed terms and the editor shows its message.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "app/accounts/account_draft.h"
#include "core/dates/calendar_date.h"

namespace coffer {

namespace kit {
class Form;
class FormSection;
class KitLabel;
class MenuPicker;
class NumberTextField;
}  // namespace kit

class CreditCardTermsSection : public QObject {
  Q_OBJECT

 public:
  // Adds the section to `form`; it lives as long as the section does.
  // `draft` outlives it; `today` is the day the next dates count from.
  CreditCardTermsSection(AccountDraft& draft, CalendarDate today, kit::Form& form);

  kit::FormSection* section() const noexcept { return section_; }
  kit::NumberTextField* creditLimitField() const noexcept { return creditLimit_; }
  kit::MenuPicker* statementDayMenu() const noexcept { return statementDay_; }
  kit::MenuPicker* paymentDueDayMenu() const noexcept { return paymentDueDay_; }
  kit::NumberTextField* minimumPaymentField() const noexcept { return minimumPayment_; }
  // Hidden while there is no line.
  kit::KitLabel* nextDatesLabel() const noexcept { return nextDates_; }

  // The name of a day option: "Not set" for 0, else the plain digits.
  static QString dayName(std::int64_t day);
  // The next statement and payment dates of the draft's terms counted from
  // `today`, in the interface language, with the note on shorter months
  // when a chosen day is above 28; none without terms or dates.
  static std::optional<std::string> nextDatesLine(const AccountDraft& draft,
                                                  const CalendarDate& today);

 private:
  void follow(AccountDraft::Observed field);

  AccountDraft& draft_;
  CalendarDate today_;
  kit::FormSection* section_;
  kit::NumberTextField* creditLimit_ = nullptr;
  kit::MenuPicker* statementDay_ = nullptr;
  kit::MenuPicker* paymentDueDay_ = nullptr;
  kit::NumberTextField* minimumPayment_ = nullptr;
  kit::KitLabel* nextDates_ = nullptr;
};

}  // namespace coffer
