/*
 * Turns the raw entries of a shared expense form into a SharedExpense, or into a Refusal that
 * names the field and carries a message for it. The draft keeps amounts as typed text and reads
 * them only against a Context, which holds the people, accounts, currency and number format to
 * use. expense() settles the amount, the category, the payer and then the shares, and stops at the
 * first refusal. isStillMissing asks the same helpers about one field at a time. People are known
 * by one identity throughout, even when they have several accounts.
 */
#include "app/sharing/shared_expense_draft.h"

#include <utility>

#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/blank_text.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace expense_checks {
namespace {

using Refusal = SharedExpenseDraft::Refusal;
using Field = SharedExpenseDraft::Field;

Refusal refusal(Field field, std::string_view key) { return {field, localizedInAppLanguage(key)}; }

bool isBlank(std::string_view text) { return text::trimmedBlanks(text).empty(); }

}  // namespace
}  // namespace expense_checks

SharedExpenseDraft::Context::Context(std::vector<StoreSharing::SharedPerson> people,
                                     std::vector<Account> yourAccounts, CurrencyCode baseCurrency,
                                     char decimalSeparator, std::string localeID)
    : people_(std::move(people)),
      yourAccounts_(std::move(yourAccounts)),
      baseCurrency_(std::move(baseCurrency)),
      decimalSeparator_(decimalSeparator),
      localeID_(std::move(localeID)) {
  // Maps each account to the position of its person. Positions stay right when the context is
  // copied or moved, which pointers into people_ would not. An account met twice stays with the
  // first person.
  for (std::size_t i = 0; i < people_.size(); ++i) {
    for (const AccountBalance& balance : people_[i].balances)
      personOfAccount_.try_emplace(balance.account.id, i);
  }
}

// Takes everything from the store at once; a later change in the store shows only in a new
// context.
SharedExpenseDraft::Context SharedExpenseDraft::Context::of(const CofferStore& store) {
  return Context(
      store.sharing().sharedPeople(), payingAccounts(store.balances(), store.accountTypeCatalog()),
      store.netWorth().currency, interfaceDecimalSeparator(), interfaceLocale().getName());
}

// Leads from any account of a person to the one id that stands for them. If a person has accounts
// A and B and the id A, then B gives A; an account of nobody here gives nothing.
std::optional<Uuid> SharedExpenseDraft::Context::identityOf(const Uuid& accountID) const {
  const auto found = personOfAccount_.find(accountID);
  if (found == personOfAccount_.end()) return std::nullopt;
  return people_[found->second].id();
}

const StoreSharing::SharedPerson* SharedExpenseDraft::Context::person(const Uuid& identity) const {
  const auto found = personOfAccount_.find(identity);
  if (found == personOfAccount_.end()) return nullptr;
  const StoreSharing::SharedPerson& person = people_[found->second];
  // Stricter than identityOf: the id must be the identity itself, so another account of the same
  // person gives null.
  return person.id() == identity ? &person : nullptr;
}

// Keeps the order of the balances, which matters because payingAccount falls back on the first
// account.
std::vector<Account> SharedExpenseDraft::payingAccounts(const std::vector<AccountBalance>& balances,
                                                        const AccountTypeCatalog& catalog) {
  std::vector<Account> accounts;
  for (const AccountBalance& balance : balances) {
    const AccountType& type = balance.account.type;
    if (type.isBudgetable(catalog) || type.isLiability(catalog))
      accounts.push_back(balance.account);
  }
  return accounts;
}

SharedExpenseDraft::SharedExpenseDraft(CalendarDate today, const CurrencyCode& baseCurrency)
    : date(today), paidCurrency(baseCurrency.code()) {}

// Refills the form from a recorded expense, writing the amounts as text in the context's locale so
// that they can be edited and read again.
SharedExpenseDraft::SharedExpenseDraft(const SharedExpense& expense, const Context& context)
    : amount(plainAmountText(expense.total, context.localeID())),
      memo(expense.memo.value_or(std::string())),
      date(expense.date),
      categoryID(expense.category),
      paidCurrency(expense.total.currency.code()) {
  const Money yourShare = expense.yourShare();
  if (const auto* me = std::get_if<SharedExpense::Payer::Me>(&expense.payer.value)) {
    account = me->account;
  } else {
    const Uuid& payer = std::get<SharedExpense::Payer::Person>(expense.payer.value).account;
    // The expense may name any of the payer's accounts, so it is brought to the identity used for
    // choosing. An account that is not in the context is kept as it is, which leaves the payer
    // set.
    paidBy = context.identityOf(payer).value_or(payer);
    yourPartText = plainAmountText(yourShare, context.localeID());
  }
  for (const SharedExpense::Share& share : expense.shares) {
    std::optional<Uuid> key;
    // A share without a person is the user's own. It is stored in parts under the empty key but
    // does not enter sharedWith, which holds other people only.
    if (share.person) key = context.identityOf(*share.person).value_or(*share.person);
    if (key) sharedWith.insert(*key);
    parts.try_emplace(key, plainAmountText(share.amount, context.localeID()));
  }
  includesYou = yourShare.minorUnits > 0;
  byAmounts = !expense.isEvenSplit();
}

// Decides the currency in which the amount and the typed parts are read: the chosen one when
// another person paid, otherwise that of the user's account. An account the context does not know
// falls through to the base currency.
CurrencyCode SharedExpenseDraft::expenseCurrency(const Context& context) const {
  if (personPaid()) return CurrencyCode(paidCurrency);
  if (account) {
    for (const Account& own : context.yourAccounts())
      if (own.id == *account) return own.currency;
  }
  return context.baseCurrency();
}

std::optional<Money> SharedExpenseDraft::read(std::string_view text, const Context& context) const {
  try {
    return parsingMoney(text, expenseCurrency(context), context.decimalSeparator(), true);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::optional<Money> SharedExpenseDraft::positiveAmount(const Context& context) const {
  std::optional<Money> typed = read(amount, context);
  if (!typed || typed->minorUnits < 1) return std::nullopt;
  return typed;
}

std::optional<Uuid> SharedExpenseDraft::payingAccount(const Context& context) const {
  if (account) return account;
  if (context.yourAccounts().empty()) return std::nullopt;
  return context.yourAccounts().front().id;
}

// Follows the order of the context's people, not that of the set, and drops ids the context does
// not know. With people A, B, C and a choice of C, A and an unknown X, the result is A, C.
std::vector<Uuid> SharedExpenseDraft::chosenPeople(const Context& context) const {
  std::vector<Uuid> chosen;
  for (const StoreSharing::SharedPerson& person : context.people())
    if (sharedWith.contains(person.id())) chosen.push_back(person.id());
  return chosen;
}

std::int64_t SharedExpenseDraft::splitCount() const {
  return static_cast<std::int64_t>(sharedWith.size()) + (includesYou ? 1 : 0);
}

// Suggests the same half that sharesOfTheirPayment takes when the field is blank; the two have to
// stay alike.
std::string SharedExpenseDraft::defaultYourPartText(const Context& context) const {
  const std::optional<Money> total = positiveAmount(context);
  if (!total) return "0";
  return plainAmountText(total->split(2).front(), context.localeID());
}

// Replaces the earlier choice instead of adding to it. Two accounts of one person end as one
// entry, and members without an identity in the context are left out.
void SharedExpenseDraft::chooseGroup(const SharingGroup& group, const Context& context) {
  sharedWith.clear();
  for (const Uuid& member : group.members)
    if (std::optional<Uuid> identity = context.identityOf(member)) sharedWith.insert(*identity);
}

bool SharedExpenseDraft::isStillMissing(Field field, const Context& context) const {
  switch (field) {
    case Field::amount:
      return !positiveAmount(context);
    case Field::category:
      return !categoryID;
    case Field::account:
      return !personPaid() && !payingAccount(context);
    case Field::people:
      return chosenPeople(context).empty();
    case Field::parts: {
      if (personPaid() || !byAmounts) return false;
      // The zero total is only a placeholder: typed parts are read without it, so they can be
      // checked before there is an amount. The test of the field then ignores a refusal that is
      // about people.
      const auto shares = sharesOfYourPayment(Money::zero(expenseCurrency(context)), context);
      const auto* refused = std::get_if<Refusal>(&shares);
      return refused != nullptr && refused->field == Field::parts;
    }
    case Field::yourPart: {
      if (!personPaid()) return false;
      // The total comes first because a blank part stands for half of it.
      const std::optional<Money> total = positiveAmount(context);
      return !total || std::holds_alternative<Refusal>(sharesOfTheirPayment(*total, context));
    }
  }
  return false;
}

std::variant<std::vector<SharedExpense::Share>, SharedExpenseDraft::Refusal>
SharedExpenseDraft::sharesOfYourPayment(const Money& total, const Context& context) const {
  const std::vector<Uuid> chosen = chosenPeople(context);
  if (chosen.empty())
    return expense_checks::refusal(Field::people, "Choose somebody to share it with.");
  std::vector<std::optional<Uuid>> members;
  // The empty id stands for the user, who comes before the others when included.
  if (includesYou) members.emplace_back(std::nullopt);
  members.insert(members.end(), chosen.begin(), chosen.end());
  if (!byAmounts) return SharedExpense::splitEqually(total, members);
  std::vector<SharedExpense::Share> shares;
  for (const std::optional<Uuid>& member : members) {
    const auto typed = parts.find(member);
    // Somebody without an entry in parts is read as empty text, and one part that cannot be read
    // refuses the whole list.
    std::optional<Money> part = read(typed == parts.end() ? std::string() : typed->second, context);
    if (!part) return expense_checks::refusal(Field::parts, "Type each part.");
    shares.push_back({member, *part});
  }
  return shares;
}

std::variant<std::vector<SharedExpense::Share>, SharedExpenseDraft::Refusal>
SharedExpenseDraft::sharesOfTheirPayment(const Money& total, const Context& context) const {
  // Blank means an even half, so 1000 gives a part of 500. The result holds the user's share
  // alone; the payer's part is not listed.
  std::optional<Money> part = expense_checks::isBlank(yourPartText)
                                  ? std::optional<Money>(total.split(2).front())
                                  : read(yourPartText, context);
  if (!part || part->minorUnits < 1)
    return expense_checks::refusal(Field::yourPart, "Type your part, above zero.");
  return std::vector<SharedExpense::Share>{{std::nullopt, *part}};
}

std::variant<SharedExpense, SharedExpenseDraft::Refusal> SharedExpenseDraft::expense(
    const Context& context) const {
  const std::optional<Money> total = positiveAmount(context);
  if (!total) return expense_checks::refusal(Field::amount, "Type the amount, above zero.");
  // The category is asked for only when the user has a part in the expense. Without one, a
  // category chosen earlier is left out of the result below.
  if (hasYourPart() && !categoryID)
    return expense_checks::refusal(Field::category, "Choose the category.");
  std::optional<SharedExpense::Payer> payer;
  std::variant<std::vector<SharedExpense::Share>, Refusal> shares;
  if (personPaid()) {
    // Relies on personPaid() being true only while paidBy is set.
    payer = SharedExpense::Payer::person(*paidBy);
    shares = sharesOfTheirPayment(*total, context);
  } else {
    const std::optional<Uuid> paying = payingAccount(context);
    if (!paying)
      return expense_checks::refusal(Field::account, "There is no account of yours to pay from.");
    payer = SharedExpense::Payer::me(*paying);
    shares = sharesOfYourPayment(*total, context);
  }
  // Past this point the variant holds the shares, so the std::get below cannot throw. A memo of
  // blanks alone is dropped, while any other is kept as typed, with its outer blanks.
  if (auto* refused = std::get_if<Refusal>(&shares)) return std::move(*refused);
  return SharedExpense{
      .date = date,
      .category = hasYourPart() ? categoryID : std::nullopt,
      .total = *total,
      .payer = *payer,
      .shares = std::move(std::get<std::vector<SharedExpense::Share>>(shares)),
      .payeeID = std::nullopt,
      .memo = expense_checks::isBlank(memo) ? std::nullopt : std::optional<std::string>(memo),
  };
}

}  // namespace coffer
