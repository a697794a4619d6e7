/*
 * Holds the decisions behind settling up with a person as free functions that keep no state. Some
 * derive starting values from the person's balances: currency, amount text and direction. Others
 * list the accounts a payment can go through and turn the typed amount into a settlement or the
 * field that is missing. The sign of a balance is carried apart from its amount, so the amount
 * text is always a magnitude.
 */
#include "app/sharing/person_settling.h"

#include "app/model/balance_groups.h"
#include "app/sharing/shared_balance_texts.h"
#include "core/money/amount_text.h"
#include "core/support/interface_texts.h"

namespace coffer::PersonSettling {

namespace {

// An unreadable amount counts the same as zero or a negative one, so callers need a single test.
bool readsAboveZero(const std::optional<Money>& amount) { return amount && amount->minorUnits > 0; }

}  // namespace

std::vector<Money> totals(const Person& person) {
  if (!person) return {};
  return StoreSharing::totalsByCurrency(person->balances);
}

// No amount and zero both give an empty text, which leaves the field blank rather than showing a
// zero.
std::string magnitudeText(const std::optional<Money>& amount, std::string_view localeID) {
  if (!amount || amount->minorUnits == 0) return {};
  return plainAmountText(magnitudeOf(*amount), localeID);
}

Start starting(const Person& person, const CurrencyCode& base, std::string_view localeID) {
  const std::vector<Money> all = totals(person);
  if (all.empty()) return {base, std::string(), true};
  // Starts from the first total so that there is a choice even when all are zero; the loop then
  // prefers the first that is not. With totals of 0 EUR and -1250 USD minor units the result is
  // USD, the magnitude of 1250 and false for the direction.
  const Money* chosen = &all.front();
  for (const Money& total : all) {
    if (total.minorUnits != 0) {
      chosen = &total;
      break;
    }
  }
  return {chosen->currency, magnitudeText(*chosen, localeID), chosen->minorUnits >= 0};
}

// Keeps the order of the store's balances, which matters because afterCurrencyChange and check
// take the first entry as the default account.
std::vector<Account> settleAccounts(const CofferStore& store, const CurrencyCode& currency) {
  std::vector<Account> offered;
  for (const AccountBalance& balance : store.balances()) {
    const Account& account = balance.account;
    if (account.currency != currency || account.type == AccountType::person) continue;
    if (account.type.isBudgetable(store.accountTypeCatalog()) ||
        account.type.isLiability(store.accountTypeCatalog())) {
      offered.push_back(account);
    }
  }
  return offered;
}

CurrencyChange afterCurrencyChange(const Person& person, const CurrencyCode& currency,
                                   const std::vector<Account>& offered, std::string_view localeID) {
  std::optional<Money> net;
  if (person) net = StoreSharing::totalInCurrency(currency, person->balances);
  CurrencyChange change;
  change.amount = magnitudeText(net, localeID);
  // Zero or no balance counts as them paying; only a negative net, say -1250, turns the direction
  // round. The amount text has lost the sign, so this flag is its only trace.
  change.theyPaid = !net || net->minorUnits >= 0;
  // With nothing offered the account stays unset, and check then reports it as missing.
  if (!offered.empty()) change.account = offered.front().id;
  return change;
}

std::optional<Money> parsedAmount(std::string_view text, const CurrencyCode& currency,
                                  char decimalSeparator) {
  try {
    return parsingMoney(text, currency, decimalSeparator, true);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

Checked check(std::string_view amountText, const CurrencyCode& currency,
              const std::optional<Uuid>& account, const std::vector<Account>& offered,
              const std::optional<MissingField<Field>>& missing, char decimalSeparator) {
  // The amount is judged before the account, so when both are missing the amount is the one
  // reported.
  const std::optional<Money> amount = parsedAmount(amountText, currency, decimalSeparator);
  if (!readsAboveZero(amount)) {
    return MissingField<Field>::after(missing, Field::amount,
                                      localizedInAppLanguage("Type the amount, above zero."));
  }
  std::optional<Uuid> through = account;
  // An account already chosen wins; the first one offered only fills in for none.
  if (!through && !offered.empty()) through = offered.front().id;
  if (!through) {
    return MissingField<Field>::after(
        missing, Field::account,
        localizedInAppLanguage("There is no account of yours in this currency."));
  }
  return Settlement{*through, *amount};
}

std::optional<Field> stillMissing(std::string_view amountText, const CurrencyCode& currency,
                                  const std::vector<Account>& offered, char decimalSeparator) {
  if (!readsAboveZero(parsedAmount(amountText, currency, decimalSeparator))) return Field::amount;
  // Looks at the offered list and not at a chosen account, since check can fall back on its first
  // entry.
  if (offered.empty()) return Field::account;
  return std::nullopt;
}

TransactionFilter transactionsFilter(const StoreSharing::SharedPerson& person) {
  TransactionFilter filter;
  filter.dates = DateWindow::allTime();
  // Takes the accounts of all the person's balances, so the filter spans their currencies and not
  // just the one being settled.
  filter.accountIDs = accountIDs(person.balances);
  return filter;
}

std::optional<AccountBalance> removalTarget(const Person& person) {
  if (!person || person->balances.empty()) return std::nullopt;
  return person->balances.front();
}

}  // namespace coffer::PersonSettling
