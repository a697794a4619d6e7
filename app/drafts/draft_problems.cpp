// Validating the draft: the first problem, in the order the form reads.
#include "app/drafts/draft_values.h"
#include "core/money/amount_text.h"
#include "core/support/blank_text.h"
#include "core/support/interface_texts.h"

namespace coffer {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new Kind without a sentence. The empty string after it covers only a value outside the
// enumeration.
std::string DraftProblem::message() const {
  switch (kind) {
    case Kind::locked:
      return localizedInAppLanguage(
          "This transaction is reconciled, so it is locked. Set its status to Confirmed to change "
          "it.");
    case Kind::unrepresentable:
      return localizedInAppLanguage(
          "This transaction has a structure the editor cannot change safely, so you can view it "
          "but not edit it.");
    case Kind::pickAccount:
      return localizedInAppLanguage("Pick an account.");
    case Kind::enterAmount:
      return localizedInAppLanguage("Enter an amount.");
    case Kind::unreadableAmount:
      return localizedInAppLanguage("Check the amount: use digits and one decimal separator.");
    case Kind::tooManyDecimals:
      return localizedInAppLanguage("This amount has more decimals than {currency} uses.",
                                    {{"currency", currency.code()}});
    case Kind::zeroAmount:
      return localizedInAppLanguage("Enter an amount greater than zero.");
    case Kind::pickDestination:
      return localizedInAppLanguage("Pick a destination account.");
    case Kind::sameAccounts:
      return localizedInAppLanguage("A transfer needs two different accounts.");
    case Kind::pickPartCategory:
      return localizedInAppLanguage("Pick a category for each part.");
    case Kind::pickPartAccount:
      return localizedInAppLanguage("Pick an account for each part.");
    case Kind::partsDoNotAddUp:
      return localizedInAppLanguage("The parts do not add up to the total yet.");
    case Kind::pickCategory:
      return localizedInAppLanguage("Pick a category.");
    case Kind::accountCurrency:
      return localizedInAppLanguage(
          "This account uses {account}, but the amounts are in {currency}. Pick an account that "
          "uses {currency}.",
          {{"account", accountCurrency ? accountCurrency->code() : std::string()},
           {"currency", currency.code()}});
    case Kind::transferCurrencies:
      return localizedInAppLanguage("A transfer needs two accounts in the same currency.");
    case Kind::partAccountCurrency:
      return localizedInAppLanguage("Every account that pays a part must use {currency}.",
                                    {{"currency", currency.code()}});
    case Kind::itemsDoNotFit:
      return localizedInAppLanguage(
          "The items do not add up to what this transaction spends. Open the items and correct "
          "them, or take them off.");
  }
  return {};
}

// firstProblem uses this to let such an income through without a category. transactionParts still
// throws for it, so spending() is empty until a category is set.
bool DraftValues::needsDefaultIncomeCategory() const {
  return shape == DraftShape::income && !isSplit && !categoryID;
}

std::optional<DraftProblem> DraftValues::firstProblem(const AccountCurrencies& accounts) const {
  return firstProblem(accounts, spending());
}

// The order of the checks is part of the contract: later ones rely on what earlier ones have ruled
// out, and the person sees one problem at a time. `spent` must be the spending of these same
// values, since only the last check reads it and nothing here recomputes it.
std::optional<DraftProblem> DraftValues::firstProblem(const AccountCurrencies& accounts,
                                                      const std::map<Uuid, Money>& spent) const {
  using Kind = DraftProblem::Kind;
  // Stamps the draft's currency on every problem, so that message() can name it without access to
  // the draft.
  auto problem = [this](Kind kind, std::optional<DraftField> field,
                        std::optional<CurrencyCode> accountCurrency = std::nullopt) {
    return DraftProblem{kind, field, currency, std::move(accountCurrency)};
  };

  if (isLocked()) return problem(Kind::locked, std::nullopt);
  if (isUnrepresentable) return problem(Kind::unrepresentable, std::nullopt);
  if (usesSingleAccount() && !accountID) return problem(Kind::pickAccount, DraftField::account);
  // Blank text is sorted out before parsing, so that an untouched field asks for an amount instead
  // of reporting an unreadable one.
  if (text::trimmedBlanks(amountText).empty())
    return problem(Kind::enterAmount, DraftField::amount);
  const std::optional<Money> amount = parsedAmount();
  if (!amount) {
    // The strict reading has failed; a second one with the last argument false finds out why. If
    // the text now reads, its decimals were the obstacle, as with 1.234 in a currency of two
    // decimals. If it throws again, it is not a number.
    try {
      (void)parsingMoney(amountText, currency, std::nullopt, false);
      return problem(Kind::tooManyDecimals, DraftField::amount);
    } catch (const MoneyError&) {
      return problem(Kind::unreadableAmount, DraftField::amount);
    }
  }
  if (amount->minorUnits == 0) return problem(Kind::zeroAmount, DraftField::amount);

  if (shape == DraftShape::transfer) {
    if (!destinationAccountID) return problem(Kind::pickDestination, DraftField::destination);
    // accountID is set by now, because a transfer uses a single account and the check above has
    // already asked for it. Two missing accounts therefore cannot be taken for the same one.
    if (destinationAccountID == accountID)
      return problem(Kind::sameAccounts, DraftField::destination);
  } else if (isSplit) {
    // Asked first so that a split with no category at all is told to pick one, even while its part
    // amounts are still empty.
    bool anyCategory = false;
    for (const DraftPart& part : parts) anyCategory = anyCategory || part.categoryID.has_value();
    if (!anyCategory) return problem(Kind::pickPartCategory, DraftField::parts);
    for (const DraftPart& part : parts) {
      // A part with neither category nor text is an unused row and is let through. Text without a
      // category is reported, because transactionParts would skip that part and its amount would
      // be lost.
      if (!part.categoryID && !part.amountText.empty())
        return problem(Kind::pickPartCategory, DraftField::parts);
    }
    for (const DraftPart& part : parts) {
      // Can only fail when the draft is paid from several accounts: otherwise the draft's own
      // account is known to be set and accountOf falls back to it.
      if (!accountOf(part) && !part.amountText.empty())
        return problem(Kind::pickPartAccount, DraftField::parts);
    }
    // No remainder at all, for example because the sum overflows, counts as not adding up.
    const std::optional<Money> left = remainder();
    if (!left || left->minorUnits != 0) return problem(Kind::partsDoNotAddUp, DraftField::parts);
  } else if (!categoryID && !needsDefaultIncomeCategory()) {
    return problem(Kind::pickCategory, DraftField::category);
  }

  // Every entry lands on its account in the draft's currency, so each
  // paying account must hold that currency. The paying account whose
  // currency the draft could not follow is left to the save, which says why.
  auto currencyOf = [&accounts](const std::optional<Uuid>& id) -> std::optional<CurrencyCode> {
    if (!id) return std::nullopt;
    const auto found = accounts.find(*id);
    if (found == accounts.end()) return std::nullopt;
    return found->second;
  };
  const std::optional<Uuid> primary = primaryAccountID();
  // Gives the account's currency only when it is known, differs from the draft's and is not the
  // excused one, so a set result always means a problem to report.
  auto foreignCurrency = [&](const std::optional<Uuid>& id) -> std::optional<CurrencyCode> {
    std::optional<CurrencyCode> own = currencyOf(id);
    if (!own || *own == currency) return std::nullopt;
    // The excuse holds only while the account still has the very currency recorded in
    // unfollowedCurrency; a primary account in some third currency is reported as usual.
    if (id == primary && unfollowedCurrency == own) return std::nullopt;
    return own;
  };
  if (shape == DraftShape::transfer) {
    const std::optional<CurrencyCode> source = currencyOf(accountID);
    const std::optional<CurrencyCode> destination = currencyOf(destinationAccountID);
    // Compared with each other first: accounts in EUR and USD get the sentence about two
    // currencies, whatever the draft uses. Past this point, two known currencies are equal.
    if (source && destination && *source != *destination)
      return problem(Kind::transferCurrencies, DraftField::destination);
    if (auto own = foreignCurrency(accountID))
      return problem(Kind::accountCurrency, DraftField::account, own);
    // Also catches a foreign destination when the source account's currency is unknown and the
    // comparison above could not be made.
    if (foreignCurrency(destinationAccountID))
      return problem(Kind::transferCurrencies, DraftField::destination);
  } else if (usesSingleAccount()) {
    if (auto own = foreignCurrency(accountID))
      return problem(Kind::accountCurrency, DraftField::account, own);
  } else {
    for (const DraftPart& part : parts) {
      // Parts without a category or an amount make no entry in transactionParts, so the currency
      // of their account does not matter.
      if (!part.categoryID || text::trimmedBlanks(part.amountText).empty()) continue;
      if (foreignCurrency(accountOf(part)))
        return problem(Kind::partAccountCurrency, DraftField::parts);
    }
  }

  // Checked last, because the spending is only meaningful once amount, parts and categories are in
  // order.
  if (!pendingItemsFit(spent)) return problem(Kind::itemsDoNotFit, DraftField::items);
  return std::nullopt;
}

}  // namespace coffer
