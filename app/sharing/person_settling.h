// The rules of the person sheet that need no window: what it opens on, what
// a change of currency resets, which of the user's accounts a settlement can
// go through, the checks of "Settle up" and the filter of the person's
// transactions. A person is found again in the app model at every use, so
// each rule takes the person as it stands now.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/model/coffer_store.h"
#include "core/accounts/account.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/search/transaction_filter.h"
#include "core/support/missing_field.h"
#include "core/support/uuid.h"

namespace coffer::PersonSettling {

// The fields a refused "Settle up" marks, in the order they are checked.
enum class Field { amount, account };

using Person = std::optional<StoreSharing::SharedPerson>;

// One amount per currency, summed over the person's balances in the order
// the currencies first occur; empty without a person.
std::vector<Money> totals(const Person& person);

// The absolute value as plain amount text in `localeID`; empty for none and
// for zero.
std::string magnitudeText(const std::optional<Money>& amount, std::string_view localeID);

// What the sheet opens on: the first total that is not zero (else the first
// total), its magnitude and its direction; the base currency, an empty
// amount and "They paid you" when there is none.
struct Start {
  CurrencyCode currency;
  std::string amount;
  bool theyPaid = true;
  friend bool operator==(const Start&, const Start&) = default;
};
Start starting(const Person& person, const CurrencyCode& base, std::string_view localeID);

// The user's own accounts in `currency` that money can go through: those of
// the app model's balances whose type is budgetable or a liability in its
// catalogue, in that order. Never a person's account.
std::vector<Account> settleAccounts(const CofferStore& store, const CurrencyCode& currency);

// What a currency picked in the menu resets: the person's net balance in it
// as the amount and the direction, and the first account on offer in it.
struct CurrencyChange {
  std::string amount;
  bool theyPaid = true;
  std::optional<Uuid> account;
  friend bool operator==(const CurrencyChange&, const CurrencyChange&) = default;
};
CurrencyChange afterCurrencyChange(const Person& person, const CurrencyCode& currency,
                                   const std::vector<Account>& offered, std::string_view localeID);

// The typed amount read strictly in `currency`; none when it does not read.
std::optional<Money> parsedAmount(std::string_view text, const CurrencyCode& currency,
                                  char decimalSeparator);

// A settlement that passed the checks: the account it goes through and the
// amount.
struct Settlement {
  Uuid account;
  Money amount;
  friend bool operator==(const Settlement&, const Settlement&) = default;
};
using Checked = std::variant<Settlement, MissingField<Field>>;

// The checks of "Settle up", the first failure winning: an amount of at
// least one minor unit ("Type the amount, above zero."), then an account:
// the chosen one, or the first on offer while none is chosen ("There is no
// account of yours in this currency."). A failure's press is one more than
// `missing`'s. The sentences are in the interface language.
Checked check(std::string_view amountText, const CurrencyCode& currency,
              const std::optional<Uuid>& account, const std::vector<Account>& offered,
              const std::optional<MissingField<Field>>& missing, char decimalSeparator);

// The field the form still finds missing now, for the notes: the amount
// while it does not read above zero, else the account while none is on
// offer.
std::optional<Field> stillMissing(std::string_view amountText, const CurrencyCode& currency,
                                  const std::vector<Account>& offered, char decimalSeparator);

// Every transaction on the person's accounts, for all time.
TransactionFilter transactionsFilter(const StoreSharing::SharedPerson& person);

// The balance a removal names: the person's first; none without a person.
std::optional<AccountBalance> removalTarget(const Person& person);

}  // namespace coffer::PersonSettling
