// What the shared-expense editor holds and decides without a window: the
// values typed and chosen (nothing reaches the app model before a save),
// the values a saved expense opens with, the people, accounts and currency
// the form works with, the checks of a save in their order and the expense
// a save hands to the app model.
//
// A person is named throughout by the id of the account of their first
// balance (their identity); ids from elsewhere (shares, payers, group
// members) are mapped to it through the person whose balances hold them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/model/coffer_store.h"
#include "core/sharing/sharing.h"
#include "core/support/missing_field.h"

namespace coffer {

class SharedExpenseDraft {
 public:
  // The fields a refused save can mark, in the order they are checked.
  enum class Field { amount, category, account, people, parts, yourPart };
  using Missing = MissingField<Field>;

  // What the draft reads of the app model, taken afresh whenever it changes.
  class Context {
   public:
    Context(std::vector<StoreSharing::SharedPerson> people, std::vector<Account> yourAccounts,
            CurrencyCode baseCurrency, char decimalSeparator, std::string localeID);
    // The app model's people, the user's accounts, the currency of its net
    // worth, and the interface locale with its decimal separator.
    static Context of(const CofferStore& store);

    const std::vector<StoreSharing::SharedPerson>& people() const noexcept { return people_; }
    const std::vector<Account>& yourAccounts() const noexcept { return yourAccounts_; }
    const CurrencyCode& baseCurrency() const noexcept { return baseCurrency_; }
    char decimalSeparator() const noexcept { return decimalSeparator_; }
    const std::string& localeID() const noexcept { return localeID_; }

    // The identity of the person one of whose accounts is `accountID`.
    std::optional<Uuid> identityOf(const Uuid& accountID) const;
    // The person whose identity this is.
    const StoreSharing::SharedPerson* person(const Uuid& identity) const;

   private:
    std::vector<StoreSharing::SharedPerson> people_;
    std::vector<Account> yourAccounts_;
    CurrencyCode baseCurrency_;
    char decimalSeparator_;
    std::string localeID_;
    std::unordered_map<Uuid, std::size_t> personOfAccount_;
  };

  // The accounts of `balances`, in order, that are budgetable or a
  // liability: the ones the user can pay from.
  static std::vector<Account> payingAccounts(const std::vector<AccountBalance>& balances,
                                             const AccountTypeCatalog& catalog);

  // A new expense: dated `today`, paid by the user, the base currency
  // ready for a person's payment, the user's part on, split equally.
  SharedExpenseDraft(CalendarDate today, const CurrencyCode& baseCurrency);
  // A saved expense as the form shows it, amounts as plain amount text.
  SharedExpenseDraft(const SharedExpense& expense, const Context& context);

  // The values, as typed and chosen.
  std::string amount;
  std::string memo;
  CalendarDate date;
  std::optional<Uuid> categoryID;
  // The identity of the person who paid; none: the user paid.
  std::optional<Uuid> paidBy;
  // The code typed or picked when a person paid.
  std::string paidCurrency;
  // The user's account that paid.
  std::optional<Uuid> account;
  std::set<Uuid> sharedWith;
  bool includesYou = true;
  bool byAmounts = false;
  // The part typed for each member; the absent key is the user's.
  std::map<std::optional<Uuid>, std::string> parts;
  // The user's part when a person paid.
  std::string yourPartText;

  bool personPaid() const noexcept { return paidBy.has_value(); }
  // A person paid, or the user has a part of their own.
  bool hasYourPart() const noexcept { return personPaid() || includesYou; }
  // What every amount is read in: the paying account's currency (the base
  // currency while it is none of the user's), or the code of a person's
  // payment upper-cased.
  CurrencyCode expenseCurrency(const Context& context) const;
  // Text read strictly in the expense currency; none when it does not read.
  std::optional<Money> read(std::string_view text, const Context& context) const;
  // The amount when it reads as at least one minor unit.
  std::optional<Money> positiveAmount(const Context& context) const;
  // The account a save pays from: `account`, else the first of the user's.
  std::optional<Uuid> payingAccount(const Context& context) const;
  // The people ticked that are people now, in the people's order.
  std::vector<Uuid> chosenPeople(const Context& context) const;
  // How many the equal split goes to: the ticked, and the user while on.
  std::int64_t splitCount() const;
  // The user's part when a person paid and nothing is typed: the larger
  // half of the amount as plain amount text, "0" until the amount reads.
  std::string defaultYourPartText(const Context& context) const;

  // Ticks the group's members that are still people, and only them.
  void chooseGroup(const SharingGroup& group, const Context& context);

  // Whether the problem a save marked on `field` is still there now, as
  // the note under that field follows it.
  bool isStillMissing(Field field, const Context& context) const;

  // A save refused at the first failed check.
  struct Refusal {
    Field field;
    std::string message;  // in the interface language
    friend bool operator==(const Refusal&, const Refusal&) = default;
  };
  // The expense a save hands to the app model, or the first refusal.
  std::variant<SharedExpense, Refusal> expense(const Context& context) const;

 private:
  std::variant<std::vector<SharedExpense::Share>, Refusal> sharesOfYourPayment(
      const Money& total, const Context& context) const;
  std::variant<std::vector<SharedExpense::Share>, Refusal> sharesOfTheirPayment(
      const Money& total, const Context& context) const;
};

}  // namespace coffer
