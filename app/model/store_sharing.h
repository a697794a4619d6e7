// The app model's sharing and debts: people, groups, shared expenses,
// settling up and debt terms. Kept by CofferStore, which each operation runs
// through.
#pragma once

#include <QFuture>
#include <optional>
#include <string>
#include <vector>

#include "app/model/read_result.h"
#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/debts/debt.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/sharing/sharing.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

class StoreSharing {
 public:
  explicit StoreSharing(CofferStore& store) noexcept : store_(store) {}
  StoreSharing(const StoreSharing&) = delete;
  StoreSharing& operator=(const StoreSharing&) = delete;

  // Sharing (coffer_store_sharing.cpp) and debts (coffer_store_debts.cpp).
  // The computed members read the loaded state;
  // the operations give their empty result without a space or on failure,
  // which is reported.
  //
  // One person: the person accounts whose names normalise alike.
  struct SharedPerson {
    // The account name of the person's first balance in `people`.
    std::string name;
    // The base currency first, then by currency code; one currency keeps
    // the order of `people`.
    std::vector<AccountBalance> balances;
    // The account of the first balance.
    const Uuid& id() const { return balances.front().account.id; }
    friend bool operator==(const SharedPerson&, const SharedPerson&) = default;
  };
  // What people owe the user and the user owes them, in one currency.
  struct SharedTotals {
    CurrencyCode currency;
    Money owedToYou;
    Money youOwe;
    friend bool operator==(const SharedTotals&, const SharedTotals&) = default;
  };
  std::vector<Account> personAccounts() const;
  // The accounts but those of people, in their order.
  std::vector<Account> nonPersonAccounts() const;
  std::vector<SharedPerson> sharedPeople() const;
  std::optional<SharedPerson> sharedPerson(const Uuid& accountID) const;
  // The base currency first, then by code.
  std::vector<SharedTotals> sharedTotals() const;
  // The current balances summed per currency, currencies as first met.
  static std::vector<Money> totalsByCurrency(const std::vector<AccountBalance>& balances);
  static std::optional<Money> totalInCurrency(const CurrencyCode& currency,
                                              const std::vector<AccountBalance>& balances);
  // The first archived person account of each name.
  std::vector<Account> archivedPeople() const;
  QFuture<ReadResult<std::vector<SharingGroup>>> sharingGroups();
  QFuture<bool> saveSharingGroup(SharingGroup group);
  // True once the group is gone; false without a space or when the write
  // failed (reported).
  QFuture<bool> deleteSharingGroup(Uuid groupID);
  QFuture<bool> addPerson(std::string name);
  QFuture<bool> renamePerson(Account account, std::string name);
  QFuture<void> restorePerson(Account account);
  QFuture<bool> removePerson(AccountBalance first);
  // A pending transfer between the person's account in the amount's currency
  // and the user's `account`, from the person when `theyPaid`. False without
  // a space (nothing shown) or when the write is refused (reported).
  QFuture<bool> settleUp(Uuid person, Uuid account, Money amount, bool theyPaid, CalendarDate date);
  // Each person's part lands on their account in the expense's currency.
  QFuture<bool> saveSharedExpense(SharedExpense expense, std::optional<Uuid> transactionID);

  // The liability accounts' balances, in the order of `balances`.
  std::vector<AccountBalance> debts() const;
  // Every saved set of terms with the months, from today's on, in which
  // each debt with terms was paid: the payments to come start after them.
  // A failed read is reported as well as given.
  struct DebtsRead {
    std::vector<DebtTerms> terms;
    DebtPaidMonths paid;
    friend bool operator==(const DebtsRead&, const DebtsRead&) = default;
  };
  QFuture<ReadResult<DebtsRead>> debtTerms();
  QFuture<bool> saveDebtTerms(DebtTerms terms);
  QFuture<void> removeDebtTerms(Uuid accountID);
  // One month's payment of a debt: the interest as an expense on the debt
  // and the whole payment as a transfer from the payer, in one write. The
  // ids are fixed by the caller, so the same payment written twice is
  // stored once. False with no space (nothing reported) or after a reported
  // failure.
  struct DebtPayment {
    Uuid debt;
    Uuid payer;
    CalendarDate date;
    Money interest;
    Money total;
    Uuid expenseID;
    Uuid transferID;
  };
  QFuture<bool> recordDebtPayment(DebtPayment payment);

 private:
  CofferStore& store_;
};

}  // namespace coffer
