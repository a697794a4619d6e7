// The people the user shares money with, their accounts, the transactions of
// shared expenses and settle-ups, and sharing groups, in a space's database.
//
// A person is no row of its own: it is the live accounts of type person
// whose names normalise alike (PersonName::normalized), usually one per
// currency. A person's id is the id of any one of those accounts. Each
// operation is one read or one write; a refused write changes nothing.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/sharing/sharing.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlSharingRepository final {
 public:
  explicit SqlSharingRepository(AppDatabase database) : database(std::move(database)) {}

  // A new person with one account in the base currency opened on
  // `openingDate`; a person of the same normalised name whose accounts are
  // all archived comes back instead (every account, under its stored name),
  // and its first account is returned. SharingError EmptyName for a blank
  // name, NameTaken when an active person has the name.
  Account addPerson(std::string_view name, const CalendarDate& openingDate);
  // Every account of the person takes the trimmed name. EmptyName,
  // NotAPerson, or NameTaken when another person account (archived ones
  // included) has the normalised name.
  void renamePerson(const Uuid& personID, std::string_view newName);
  // The person's account in `currency`: an active one before an archived
  // one (which is brought back), lower sortOrder first; else a new account
  // opened on `openingDate`. NotAPerson.
  Account personAccount(const Uuid& personID, const CurrencyCode& currency,
                        const CalendarDate& openingDate);
  // Stores the expense as the pending transaction `transactionID`, its
  // people moved onto their accounts in the expense's currency (made or
  // brought back as needed). The expense's own errors come before any
  // access; then NotAPerson for a payer or share that is no live person
  // account, PersonIsNotYours for a paying account of the user's that is
  // missing, deleted or a person's. A live stored transaction with the id
  // keeps its invoice date and VAT rate. InvestmentError OwnedByInvestments
  // and the errors of LedgerWrites::upsert pass on.
  void recordExpense(const SharedExpense& expense, const Uuid& transactionID);
  // A pending transfer between the person's account in the amount's
  // currency and the user's account: from the person when `theyPaid`.
  // NotAPerson, PersonIsNotYours, then the settlement's own errors.
  void settleUp(const Uuid& personID, const Uuid& ownAccountID, const Money& amount,
                const CalendarDate& date, bool theyPaid);
  // StillOwed while the person's balances of some currency do not sum to
  // zero. Accounts with entries are archived, the first of them taking over
  // the group places of the others; accounts without entries are deleted.
  void removePerson(const Uuid& personID);
  // Every account of the person is active again.
  void restorePerson(const Uuid& personID);

  // By name ignoring the case of A to Z, then id; rows and members whose id
  // is no UUID are left out.
  std::vector<SharingGroup> groups();
  // Replaces the group's name and members; each person is kept once, under
  // the first of its accounts listed. EmptyName, NoOneToShareWith, then
  // NotAPerson for a member that is no live person account.
  void saveGroup(const SharingGroup& group, Timestamp now);
  // An unknown id changes nothing.
  void deleteGroup(const Uuid& groupID);

  // The account `personID` first, then the person's other accounts by
  // sortOrder, then id. NotAPerson.
  std::vector<Account> accountsOfPerson(const Uuid& personID);

 private:
  AppDatabase database;
};

}  // namespace coffer
