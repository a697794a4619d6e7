/*
 * Turns the values of a trade form into a `Trade`, or into the first reason it cannot be one. The
 * draft keeps the raw texts and chosen ids, and each question about them is answered anew from a
 * `Context`, so no parsed value can fall behind what is typed. `currency()` comes first in that
 * chain: it decides how the amount is read, which accounts can be the other side and, through
 * both, the price per unit. `isStillMissing()` holds the test of each field, shared by `trade()`
 * and by the notes of the form.
 */
#include "app/investments/trade_draft.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/model/coffer_store.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

// Copies the lists out of the store, so a context shows the moment it was taken and has to be
// taken again after a change. Without an environment the base currency stays none and `currency()`
// falls back further.
TradeDraft::Context TradeDraft::Context::of(const CofferStore& store) {
  Context context;
  context.accounts = store.accounts();
  context.nonPersonAccounts = store.sharing().nonPersonAccounts();
  context.categories = store.categories();
  if (store.environment()) context.baseCurrency = store.environment()->baseCurrency;
  context.today = store.today();
  context.decimalSeparator = interfaceDecimalSeparator();
  return context;
}

// The members before `editing_` read the parameter `trade`, which is moved from only when
// `editing_` is initialized; `tradeID_` then reads `editing_`. The order is that of the
// declarations in the class, so moving `editing_` up there would leave the others reading a
// moved-from trade. A trade saved without a category also gets the proposed dividend category,
// which `trade()` drops again unless the kind is dividend.
TradeDraft::TradeDraft(std::optional<Trade> trade, TradeKind newKind,
                       std::optional<Uuid> newSecurity, std::optional<Uuid> newAccount,
                       const Context& context)
    : kind(trade ? trade->kind : newKind),
      securityID(trade ? std::optional<Uuid>(trade->securityID) : newSecurity),
      accountID(trade ? std::optional<Uuid>(trade->accountID)
                      : (newAccount ? newAccount : firstInvestmentAccount(context.accounts))),
      date(trade ? trade->date : context.today),
      counterAccountID(trade ? trade->counterAccountID : std::nullopt),
      categoryID(trade && trade->categoryID ? trade->categoryID
                                            : dividendCategory(context.categories)),
      memo(trade && trade->memo ? *trade->memo : std::string()),
      editing_(std::move(trade)),
      tradeID_(editing_ ? editing_->id : Uuid::random()) {
  if (editing_) {
    // A dividend is stored with a quantity of zero, so its units field is left empty instead of
    // showing a 0.
    if (editing_->kind != TradeKind::dividend)
      units = editing_->quantity.formatted(context.decimalSeparator);
    amount = amountText(editing_->amount, context.decimalSeparator);
  }
}

std::optional<Uuid> TradeDraft::firstInvestmentAccount(const std::vector<Account>& accounts) {
  const std::string investment = AccountType::investment.rawValue();
  for (const Account& account : accounts)
    if (account.type.rawValue() == investment) return account.id;
  return std::nullopt;
}

std::optional<Uuid> TradeDraft::dividendCategory(const std::vector<Category>& categories) {
  static constexpr std::array<std::string_view, 3> kWords = {"dividend", "inversion", "investment"};
  // The order of the categories decides, not that of the words: if a category matching
  // "investment" is listed before one matching "dividend", the first is taken. The words are
  // matched anywhere in the folded name.
  for (const Category& category : categories) {
    if (category.kind != CategoryKind::income) continue;
    const std::string name = text::folded(category.name);
    for (std::string_view word : kWords)
      if (name.find(word) != std::string::npos) return category.id;
  }
  return std::nullopt;
}

std::vector<Category> TradeDraft::incomeCategories(const std::vector<Category>& categories) {
  std::vector<Category> income;
  for (const Category& category : categories)
    if (category.kind == CategoryKind::income) income.push_back(category);
  return income;
}

std::string TradeDraft::amountText(const Money& amount, char decimalSeparator) {
  std::string text = decimalAmountText(amount);
  // With a comma as separator 12.5 becomes "12,5", which `money()` reads back with the same
  // separator. Left with its point, the text would not match the separator the parser is given.
  std::replace(text.begin(), text.end(), '.', decimalSeparator);
  return text;
}

// Points into `securities`, so the result must not be kept across a change of that list. It is
// null as well when an id is set but its security is not listed, as before the list has been read.
const Security* TradeDraft::security() const {
  if (!securityID) return nullptr;
  const auto found = std::find_if(securities.begin(), securities.end(),
                                  [this](const Security& each) { return each.id == *securityID; });
  return found == securities.end() ? nullptr : &*found;
}

std::optional<Account> TradeDraft::account(const Context& context) const {
  if (!accountID) return std::nullopt;
  for (const Account& each : context.accounts)
    if (each.id == *accountID) return each;
  return std::nullopt;
}

// While the chosen security is not in the list yet, the account's currency stands in, so the
// answer can change once `securities` is filled.
CurrencyCode TradeDraft::currency(const Context& context) const {
  if (const Security* chosen = security()) return chosen->currency;
  if (const std::optional<Account> chosen = account(context)) return chosen->currency;
  if (context.baseCurrency) return *context.baseCurrency;
  return CurrencyCode::eur();
}

std::vector<Account> TradeDraft::counterAccounts(const Context& context) const {
  const CurrencyCode code = currency(context);
  std::vector<Account> others;
  // Without a chosen account there is nothing to leave out, and every account of the context's
  // list in the right currency is offered.
  for (const Account& each : context.nonPersonAccounts)
    if ((!accountID || each.id != *accountID) && each.currency == code) others.push_back(each);
  return others;
}

std::optional<Quantity> TradeDraft::quantity(const Context& context) const {
  return Quantity::parse(units, context.decimalSeparator);
}

std::optional<Money> TradeDraft::money(const Context& context) const {
  try {
    // The parser reports unreadable text by throwing; here that is an ordinary state of a
    // half-typed field and becomes none.
    return parsingMoney(amount, currency(context), context.decimalSeparator, true);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::optional<UnitPrice> TradeDraft::pricePerUnit(const Context& context) const {
  const std::optional<Quantity> parsed = quantity(context);
  const std::optional<Money> paid = money(context);
  // A quantity of zero parses, so it has to be ruled out before the division.
  if (!parsed || !paid || parsed->units == 0) return std::nullopt;
  return UnitPrice::fromAmount(*paid, *parsed);
}

bool TradeDraft::isStillMissing(Field field, const Context& context) const {
  switch (field) {
    case Field::security:
      return !securityID.has_value();
    case Field::account:
      return !accountID.has_value();
    case Field::units: {
      const std::optional<Quantity> parsed = quantity(context);
      return !parsed || parsed->units == 0;
    }
    case Field::amount: {
      const std::optional<Money> paid = money(context);
      // Counts in minor units: 0.01 EUR is 1 and passes, while 0.00 and amounts below zero count
      // as missing.
      return !paid || paid->minorUnits < 1;
    }
    case Field::category:
      return !categoryID.has_value();
  }
  return false;
}

// The checks run in the order of the form, and the units and the category are asked for only where
// the kind uses them. They also make the dereferences below valid: each optional read there has
// passed its check with this same context.
std::variant<Trade, TradeDraft::Refusal> TradeDraft::trade(const Context& context) const {
  if (isStillMissing(Field::security, context))
    return Refusal{Field::security, localizedInAppLanguage("Choose the investment.")};
  if (isStillMissing(Field::account, context))
    return Refusal{Field::account, localizedInAppLanguage("Choose the account.")};
  if (!isDividend() && isStillMissing(Field::units, context))
    return Refusal{Field::units, localizedInAppLanguage("Type how many units.")};
  if (isStillMissing(Field::amount, context))
    return Refusal{Field::amount, localizedInAppLanguage("Type the amount, above zero.")};
  if (isDividend() && isStillMissing(Field::category, context))
    return Refusal{Field::category,
                   localizedInAppLanguage("Choose the income category for the dividend.")};
  // Values left over from another kind are dropped here rather than in the form: units typed
  // before switching to dividend are saved as zero, and a category is not saved with a sale. The
  // transaction id of a saved trade is carried over, so the edited trade keeps its link.
  Trade built{.id = tradeID_,
              .accountID = *accountID,
              .securityID = *securityID,
              .kind = kind,
              .date = date,
              .quantity = isDividend() ? Quantity::zero : *quantity(context),
              .amount = *money(context),
              .counterAccountID = isDividend() ? std::nullopt : counterAccountID,
              .categoryID = isDividend() ? categoryID : std::nullopt,
              .transactionID = editing_ ? editing_->transactionID : std::nullopt,
              .memo = memo};
  return built;
}

}  // namespace coffer
