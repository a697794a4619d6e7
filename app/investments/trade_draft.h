// What the trade editor holds and decides without a window: the values
// typed and chosen (nothing reaches the app model before a save), the
// values a new or saved trade opens with, the account, currency and
// accounts the form works with, the checks of a save in their order and
// the trade a save hands to the app model.
//
// Both text fields are read with the interface's decimal separator, and a
// saved trade's amount is written into its field with that same separator.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/investments/investment.h"
#include "core/investments/quantity.h"
#include "core/money/money.h"
#include "core/support/missing_field.h"

namespace coffer {

class CofferStore;

class TradeDraft {
 public:
  // The fields a refused save can mark, in the order they are checked.
  enum class Field { security, account, units, amount, category };
  using Missing = MissingField<Field>;
  struct Refusal {
    Field field;
    std::string message;
  };

  // What the draft reads of the app model: its accounts, those but
  // people's, its categories, its base currency (none without a ledger),
  // today and the interface's decimal separator.
  struct Context {
    std::vector<Account> accounts;
    std::vector<Account> nonPersonAccounts;
    std::vector<Category> categories;
    std::optional<CurrencyCode> baseCurrency;
    CalendarDate today;
    char decimalSeparator = '.';
    static Context of(const CofferStore& store);
  };

  // `trade` none: a new trade of `kind` with the security and account
  // given (the account, when none, the first investment account); else the
  // trade's own values, the other three ignored.
  TradeDraft(std::optional<Trade> trade, TradeKind kind, std::optional<Uuid> securityID,
             std::optional<Uuid> accountID, const Context& context);

  // The first of `accounts` of the built-in investment type.
  static std::optional<Uuid> firstInvestmentAccount(const std::vector<Account>& accounts);
  // The first income category whose folded name holds "dividend",
  // "inversion" or "investment".
  static std::optional<Uuid> dividendCategory(const std::vector<Category>& categories);
  // The income categories, in their order.
  static std::vector<Category> incomeCategories(const std::vector<Category>& categories);
  // "12.5" as the field shows it: the exact amount with the separator.
  static std::string amountText(const Money& amount, char decimalSeparator);

  const std::optional<Trade>& editing() const noexcept { return editing_; }
  // The id every save of this draft writes.
  const Uuid& tradeID() const noexcept { return tradeID_; }

  TradeKind kind;
  std::optional<Uuid> securityID;
  std::optional<Uuid> accountID;
  CalendarDate date;
  std::string units;
  std::string amount;
  std::optional<Uuid> counterAccountID;
  std::optional<Uuid> categoryID;
  std::string memo;
  // The securities offered, once read.
  std::vector<Security> securities;

  bool isDividend() const noexcept { return kind == TradeKind::dividend; }
  const Security* security() const;
  std::optional<Account> account(const Context& context) const;
  // The security's currency, else the account's, else the base currency,
  // else EUR.
  CurrencyCode currency(const Context& context) const;
  // The other accounts in the trade's currency, the trade's own left out.
  std::vector<Account> counterAccounts(const Context& context) const;
  std::optional<Quantity> quantity(const Context& context) const;
  // The amount when it reads strictly in the currency.
  std::optional<Money> money(const Context& context) const;
  // The amount over the units, when both read and the units are not zero.
  std::optional<UnitPrice> pricePerUnit(const Context& context) const;

  // Whether the problem a save marked on `field` is still there now.
  bool isStillMissing(Field field, const Context& context) const;
  // The first failed check, else the trade a save writes.
  std::variant<Trade, Refusal> trade(const Context& context) const;

 private:
  std::optional<Trade> editing_;
  Uuid tradeID_;
};

}  // namespace coffer
