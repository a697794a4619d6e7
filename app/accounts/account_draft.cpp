/*
 * Amounts stay in the draft as typed text and are parsed afresh whenever problem(), cardTerms() or
 * makeAccount() runs, in the currency chosen at that moment. Setters compare before they write and
 * emit changed afterwards, so a view may write back what it was just told without starting a loop.
 * Callers are expected to ask problem() first and call makeAccount() when it returns nothing,
 * because an unreadable opening text is a reported problem in the one and an exception in the
 * other.
 */
#include "app/accounts/account_draft.h"

#include <limits>
#include <utility>

#include "app/kit/amount_format.h"
#include "app/model/coffer_store.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Editable text of an amount in the system locale, as it is.
std::string draftAmountText(const Money& amount) { return kit::editableAmountText(amount); }

// A negative balance as "-" and its magnitude, whatever sign the locale
// writes; the most negative count has no magnitude and keeps the locale's.
std::string draftOpeningText(const Money& balance) {
  if (balance.minorUnits >= 0 || balance.minorUnits == std::numeric_limits<std::int64_t>::min())
    return draftAmountText(balance);
  // For example, -1250 euro cents become "-" followed by the text of 1250, such as 12.50 or 12,50
  // by locale.
  return "-" + draftAmountText(Money(-balance.minorUnits, balance.currency));
}

std::optional<std::string> draftOptionalText(const std::string& text) {
  // A view into the caller's text, so the result is copied out of it: " Daily " gives "Daily", and
  // a text of blanks gives none.
  const std::string_view kept = text::trimmed(text);
  if (kept.empty()) return std::nullopt;
  return std::string(kept);
}

}  // namespace

// The id is made here once and has no setter, so saving again after a failed write uses the same
// id.
AccountDraft::AccountDraft(CalendarDate openingDate, std::string currencyCode,
                           std::int64_t sortOrder, QObject* parent)
    : QObject(parent),
      id_(Uuid::timeOrdered()),
      sortOrder_(sortOrder),
      currencyCode_(std::move(currencyCode)),
      openingDate_(openingDate) {}

AccountDraft::AccountDraft(const Account& account, bool hasHistory, QObject* parent)
    : QObject(parent),
      id_(account.id),
      hasHistory_(hasHistory),
      saved_(account),
      sortOrder_(account.sortOrder),
      name_(account.name),
      type_(account.type),
      currencyCode_(account.currency.code()),
      openingText_(draftOpeningText(account.openingBalance)),
      openingDate_(account.openingDate),
      colorIndex_(account.colorIndex),
      groupName_(account.groupName.value_or(std::string())),
      notes_(account.notes.value_or(std::string())),
      isArchived_(account.isArchived) {
  // Without terms the card texts stay empty and the days 0, the same state as in a new draft.
  if (!account.cardTerms) return;
  const CreditCardTerms& terms = *account.cardTerms;
  if (terms.creditLimit) creditLimitText_ = draftAmountText(*terms.creditLimit);
  statementDay_ = terms.statementDay.value_or(0);
  paymentDueDay_ = terms.paymentDueDay.value_or(0);
  if (terms.minimumPayment) minimumPaymentText_ = draftAmountText(*terms.minimumPayment);
}

void AccountDraft::setName(std::string name) { assign(Observed::name, name_, std::move(name)); }

// Does not go through assign(), so it carries its own guard; without it, choosing the current type
// again would notify the views.
void AccountDraft::setType(AccountType type) {
  if (type.rawValue() == type_.rawValue()) return;
  type_ = type;
  emit changed(Observed::type);
}

// Leaves the typed amounts alone. They are read in the new currency at the next check or build, so
// this change can make a readable amount unreadable or the reverse.
void AccountDraft::setCurrencyCode(std::string code) {
  assign(Observed::currencyCode, currencyCode_, std::move(code));
}

void AccountDraft::setOpeningText(std::string text) {
  assign(Observed::openingText, openingText_, std::move(text));
}

void AccountDraft::setOpeningDate(CalendarDate date) {
  assign(Observed::openingDate, openingDate_, date);
}

void AccountDraft::setColorIndex(std::int64_t index) {
  assign(Observed::colorIndex, colorIndex_, index);
}

void AccountDraft::setGroupName(std::string name) {
  assign(Observed::groupName, groupName_, std::move(name));
}

void AccountDraft::setNotes(std::string notes) {
  assign(Observed::notes, notes_, std::move(notes));
}

void AccountDraft::setArchived(bool archived) {
  assign(Observed::isArchived, isArchived_, archived);
}

void AccountDraft::setCreditLimitText(std::string text) {
  assign(Observed::creditLimitText, creditLimitText_, std::move(text));
}

// Takes the day without checking its range; problem() reports a wrong one for a credit card.
void AccountDraft::setStatementDay(std::int64_t day) {
  assign(Observed::statementDay, statementDay_, day);
}

void AccountDraft::setPaymentDueDay(std::int64_t day) {
  assign(Observed::paymentDueDay, paymentDueDay_, day);
}

void AccountDraft::setMinimumPaymentText(std::string text) {
  assign(Observed::minimumPaymentText, minimumPaymentText_, std::move(text));
}

bool AccountDraft::isCreditCard() const { return type_ == AccountType::creditCard; }

CurrencyCode AccountDraft::currency() const { return CurrencyCode(currencyCode_); }

// Turns a MoneyError into an empty result, so a caller that must tell a blank text from an
// unreadable one has to test for blank first. Other exceptions pass through.
std::optional<Money> AccountDraft::readAmount(const std::string& text) const {
  try {
    return parsingMoney(text, currency(), std::nullopt, false);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::optional<AccountDraft::Problem> AccountDraft::problem() const {
  const auto problemAt = [](Field field, std::string_view key) {
    return Problem{field, localizedInAppLanguage(key)};
  };
  // Line breaks count as blank too: the saved name is trimmed of them.
  if (text::trimmed(name_).empty()) return problemAt(Field::name, "Give the account a name.");
  if (!readAmount(openingText_))
    return problemAt(Field::opening, "That opening balance could not be read.");
  // Terms typed under another type stay in the draft but are not saved, so
  // they are not checked either.
  if (!isCreditCard()) return std::nullopt;
  // This check and the next must come before cardTerms(), which treats an unreadable amount as
  // absent and would drop it without a word. A blank text is allowed and means no amount.
  if (!creditLimitText_.empty() && !readAmount(creditLimitText_))
    return problemAt(Field::card, "That credit limit could not be read.");
  if (!minimumPaymentText_.empty() && !readAmount(minimumPaymentText_))
    return problemAt(Field::card, "That minimum payment could not be read.");
  const auto terms = cardTerms();
  if (!terms) return std::nullopt;
  const auto error = terms->validationError();
  if (!error) return std::nullopt;
  if (error->is<CreditCardTermsError::DayOutOfRange>())
    return problemAt(Field::card, "Pick a day between 1 and 31.");
  if (error->is<CreditCardTermsError::LimitNotPositive>())
    return problemAt(Field::card, "A credit limit has to be above zero.");
  // Reached for whatever error is neither a day nor a limit, so a new kind of CreditCardTermsError
  // needs its own branch above or it gets this message.
  return problemAt(Field::card, "A minimum payment cannot be negative.");
}

std::optional<CreditCardTerms> AccountDraft::cardTerms() const {
  const auto day = [](std::int64_t value) -> std::optional<std::int64_t> {
    if (value == 0) return std::nullopt;
    return value;
  };
  // With both amounts blank, statement day 0 and due day 15, only the due day is set, which is
  // enough for the terms to count as present.
  CreditCardTerms terms{readAmount(creditLimitText_), day(statementDay_), day(paymentDueDay_),
                        readAmount(minimumPaymentText_)};
  if (terms.isEmpty()) return std::nullopt;
  return terms;
}

Account AccountDraft::makeAccount() const {
  // Parsed before the Account is put together, so a MoneyError leaves with nothing built.
  Money opening = parsingMoney(openingText_, currency(), std::nullopt, false);
  // The id and the sort order come from the constructor unchanged, so an edited account keeps its
  // identity and its place.
  return Account{.id = id_,
                 .name = std::string(text::trimmed(name_)),
                 .type = type_,
                 .currency = currency(),
                 .openingBalance = std::move(opening),
                 .openingDate = openingDate_,
                 .colorIndex = colorIndex_,
                 .sortOrder = sortOrder_,
                 .isArchived = isArchived_,
                 .notes = draftOptionalText(notes_),
                 .groupName = draftOptionalText(groupName_),
                 .cardTerms = isCreditCard() ? cardTerms() : std::nullopt};
}

std::unique_ptr<AccountDraft> newAccountDraft(const CofferStore& store) {
  // With three accounts in the store the new draft gets sort order 3.
  const std::string code =
      store.environment() ? store.environment()->baseCurrency.code() : CurrencyCode::eur().code();
  return std::make_unique<AccountDraft>(store.today(), code,
                                        static_cast<std::int64_t>(store.accounts().size()));
}

}  // namespace coffer
