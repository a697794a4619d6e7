// The editable state of one account while its editor is open: the texts as
// typed, the chosen type, currency, dates and flags. It checks itself, reads
// its credit-card terms and builds the Account to save; it is never stored.
// Lives on the user-interface thread; a write that keeps the value as it was
// tells nobody.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/accounts/credit_card_terms.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

class AccountDraft : public QObject {
  Q_OBJECT

 public:
  // The part of the form a problem concerns, in form order.
  enum class Field { name, opening, card };
  // The observed fields, named in `changed`.
  enum class Observed {
    name,
    type,
    currencyCode,
    openingText,
    openingDate,
    colorIndex,
    groupName,
    notes,
    isArchived,
    creditLimitText,
    statementDay,
    paymentDueDay,
    minimumPaymentText,
  };

  struct Problem {
    Field field;
    // In the interface language.
    std::string message;
    friend bool operator==(const Problem&, const Problem&) = default;
  };

  // A new account: a fresh id, checking, opening text "0", no card terms.
  AccountDraft(CalendarDate openingDate, std::string currencyCode, std::int64_t sortOrder,
               QObject* parent = nullptr);
  // A saved account. Its opening balance is shown as "-" and the magnitude
  // for a negative balance, and the card amounts as they are, in the
  // system locale's plain amount text.
  AccountDraft(const Account& account, bool hasHistory, QObject* parent = nullptr);

  const Uuid& id() const noexcept { return id_; }
  bool isEditing() const noexcept { return saved_.has_value(); }
  // Locks currency, opening balance and opening date in the editor.
  bool hasHistory() const noexcept { return hasHistory_; }
  const std::optional<Account>& saved() const noexcept { return saved_; }
  std::int64_t sortOrder() const noexcept { return sortOrder_; }

  const std::string& name() const noexcept { return name_; }
  const AccountType& type() const noexcept { return type_; }
  // As chosen; upper-cased wherever it is used.
  const std::string& currencyCode() const noexcept { return currencyCode_; }
  const std::string& openingText() const noexcept { return openingText_; }
  const CalendarDate& openingDate() const noexcept { return openingDate_; }
  std::int64_t colorIndex() const noexcept { return colorIndex_; }
  // Empty means none.
  const std::string& groupName() const noexcept { return groupName_; }
  const std::string& notes() const noexcept { return notes_; }
  bool isArchived() const noexcept { return isArchived_; }
  const std::string& creditLimitText() const noexcept { return creditLimitText_; }
  // 1...31; 0 means none.
  std::int64_t statementDay() const noexcept { return statementDay_; }
  std::int64_t paymentDueDay() const noexcept { return paymentDueDay_; }
  const std::string& minimumPaymentText() const noexcept { return minimumPaymentText_; }

  void setName(std::string name);
  // Types compare by their stored text.
  void setType(AccountType type);
  void setCurrencyCode(std::string code);
  void setOpeningText(std::string text);
  void setOpeningDate(CalendarDate date);
  void setColorIndex(std::int64_t index);
  void setGroupName(std::string name);
  void setNotes(std::string notes);
  void setArchived(bool archived);
  void setCreditLimitText(std::string text);
  void setStatementDay(std::int64_t day);
  void setPaymentDueDay(std::int64_t day);
  void setMinimumPaymentText(std::string text);

  // The currency of the typed amounts.
  CurrencyCode currency() const;
  // The built-in credit-card type: the only one whose terms are checked and
  // saved.
  bool isCreditCard() const;
  // The first problem, in form order; none when the account can be built.
  // The card terms are checked only for a credit card; hasHistory is not
  // looked at.
  std::optional<Problem> problem() const;
  // The typed terms, whatever the type (a change of type keeps them in the
  // draft): an amount that does not read and a day of 0 count as absent;
  // none when all four are.
  std::optional<CreditCardTerms> cardTerms() const;
  // The account to save, with the typed terms only for a credit card;
  // throws the opening text's MoneyError.
  Account makeAccount() const;

 signals:
  void changed(coffer::AccountDraft::Observed field);

 private:
  template <class T>
  void assign(Observed field, T& member, T value) {
    if (member == value) return;
    member = std::move(value);
    emit changed(field);
  }
  std::optional<Money> readAmount(const std::string& text) const;

  Uuid id_;
  bool hasHistory_ = false;
  std::optional<Account> saved_;
  std::int64_t sortOrder_ = 0;

  std::string name_;
  AccountType type_ = AccountType::checking;
  std::string currencyCode_;
  std::string openingText_ = "0";
  CalendarDate openingDate_;
  std::int64_t colorIndex_ = 0;
  std::string groupName_;
  std::string notes_;
  bool isArchived_ = false;
  std::string creditLimitText_;
  std::int64_t statementDay_ = 0;
  std::int64_t paymentDueDay_ = 0;
  std::string minimumPaymentText_;
};

// The draft of a new account in the store: opening on its today, in the
// open space's base currency (EUR without a space), placed after its
// accounts that are not archived.
std::unique_ptr<AccountDraft> newAccountDraft(const CofferStore& store);

}  // namespace coffer
