/*
 * Manages the people a user shares costs with, their groups, and the ledger transactions for
 * shared expenses and settlements. A person has no row of their own: they are the set of live
 * person accounts whose names normalize to the same text, possibly in several currencies.
 * personAccountRows gathers that set from any one of its ids, and personAccountIn picks, revives
 * or creates the member in a given currency. Operations that change data check and write inside
 * one database write, with the checks on people placed before the first change.
 */
#include "db/repositories/sql_sharing_repository.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>

#include "core/accounts/account_type.h"
#include "core/support/overloaded.h"
#include "core/support/unicode_text.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/ledger/ledger_writes.h"
#include "db/records/account_record.h"
#include "db/records/ledger_records.h"
#include "db/records/row_reader.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_transaction_repository.h"

namespace coffer {

namespace {

constexpr const char* kPersonType = "person";

constexpr const char* kLiveAccountTypes = "SELECT id, type FROM account WHERE deletedAt IS NULL";
constexpr const char* kSharingAccountCount = "SELECT COUNT(*) FROM account";
constexpr const char* kBaseCurrencySetting = "SELECT value FROM ledgerSetting WHERE key = ?1";
constexpr const char* kOldestAccountCurrency =
    "SELECT currency FROM account ORDER BY createdAt, rowid LIMIT 1";
// The opening balance plus the account's uncategorised entries in transactions outside the trash:
// 1000 with entries of -300 and 50 gives 750. SUM over no rows is null, hence the COALESCE.
constexpr const char* kSharingAccountBalance =
    "SELECT a.openingBalanceMinor + COALESCE((SELECT SUM(e.amountMinor) FROM entry e "
    "JOIN ledgerTransaction t ON t.id = e.transactionId "
    "WHERE e.accountId = a.id AND e.categoryId IS NULL AND t.deletedAt IS NULL), 0) "
    "FROM account a WHERE a.id = ?1";
constexpr const char* kHasEntries = "SELECT EXISTS (SELECT 1 FROM entry WHERE accountId = ?1)";
// OR IGNORE skips a row whose change would break a uniqueness constraint, where a plain UPDATE
// would fail and stop the removal.
constexpr const char* kMoveMemberships =
    "UPDATE OR IGNORE sharingGroupMember SET personId = ?1, updatedAt = ?2 WHERE personId = ?3";
constexpr const char* kGroupRows =
    "SELECT id, name FROM sharingGroup ORDER BY name COLLATE NOCASE, id";
constexpr const char* kGroupMembers =
    "SELECT personId FROM sharingGroupMember WHERE groupId = ?1 ORDER BY position, personId";
constexpr const char* kStoredGroupID = "SELECT id FROM sharingGroup WHERE id = ?1";
constexpr const char* kUpsertGroup =
    "INSERT INTO sharingGroup (id, name, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3) "
    "ON CONFLICT (id) DO UPDATE SET name = excluded.name, updatedAt = excluded.updatedAt";
constexpr const char* kDeleteMembers = "DELETE FROM sharingGroupMember WHERE groupId = ?1";
constexpr const char* kInsertMember =
    "INSERT INTO sharingGroupMember (groupId, personId, position, createdAt, updatedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?4)";
constexpr const char* kDeleteGroup = "DELETE FROM sharingGroup WHERE id = ?1";

// One live person account as stored (its id text kept for the statements
// and references that must match it) and as the model reads it.
struct PersonAccount {
  AccountRecord record;
  Account account;
};

// Every live person account, by sortOrder, then id.
std::vector<PersonAccount> livePersonAccounts(Connection& db) {
  // Archived accounts are included, since callers need them to bring a person back and to detect
  // names in use.
  Statement rows = db.prepare(AccountRecord::selectAllSQL() +
                              " WHERE deletedAt IS NULL AND type = ?1 ORDER BY sortOrder, id");
  rows.bind(1, kPersonType);
  std::vector<PersonAccount> accounts;
  while (rows.step()) {
    AccountRecord record = AccountRecord::fromRow(rows);
    Account account = record.toModel();
    accounts.push_back({std::move(record), std::move(account)});
  }
  return accounts;
}

// The account `personID` first, then the person's other accounts in list
// order.
std::vector<PersonAccount> personAccountRows(Connection& db, const Uuid& personID) {
  // The result is never empty, and its first element is the account asked for; callers rely on
  // both when they use front(). An id that is deleted, unknown or of another account type throws
  // NotAPerson.
  std::vector<PersonAccount> all = livePersonAccounts(db);
  auto found = std::find_if(all.begin(), all.end(),
                            [&](const PersonAccount& p) { return p.account.id == personID; });
  if (found == all.end()) throw SharingError(SharingError::NotAPerson{});
  // The normalized name is the sole link between a person's accounts, so code that changes a name
  // must change it on all of them.
  const std::string name = PersonName::normalized(found->account.name);
  std::vector<PersonAccount> person{*found};
  for (const PersonAccount& other : all)
    if (other.account.id != personID && PersonName::normalized(other.account.name) == name)
      person.push_back(other);
  return person;
}

// Whether each live account is a person's, by id; ids that are no UUID are
// left out.
std::map<Uuid, bool> personFlags(Connection& db) {
  // An id missing from the map has no live account, while false means a live account that is not a
  // person's; the two checks below treat a missing id as a refusal.
  std::map<Uuid, bool> flags;
  Statement rows = db.prepare(kLiveAccountTypes);
  while (rows.step())
    if (auto id = Uuid::parse(rows.text(0)))
      flags[*id] = !rows.isNull(1) && rows.text(1) == kPersonType;
  return flags;
}

void requirePerson(const std::map<Uuid, bool>& flags, const Uuid& id) {
  auto found = flags.find(id);
  if (found == flags.end() || !found->second) throw SharingError(SharingError::NotAPerson{});
}

// Stricter than the negation of requirePerson: an id with no live account is refused as well, with
// the same error as a person's account.
void requireOwnAccount(const std::map<Uuid, bool>& flags, const Uuid& id) {
  auto found = flags.find(id);
  if (found == flags.end() || found->second) throw SharingError(SharingError::PersonIsNotYours{});
}

// A change of name or archiving of a stored person account, written over
// the row under its stored id text.
void storeChanged(Connection& db, PersonAccount& person) {
  // Just the name and the archived flag are carried from the model to the record. A change to any
  // other field of `account` would not reach the database through here.
  person.record.name = person.account.name;
  person.record.isArchived = person.account.isArchived;
  person.record.updatedAt = toStoredPrecision(timestampNow());
  (void)person.record.update(db);
}

// Falls back in steps: the stored setting, then the currency of the oldest account, then the euro.
// The account query does not filter on deletedAt, so a soft-deleted account can supply the
// currency too.
CurrencyCode baseCurrency(Connection& db) {
  Statement setting = db.prepare(kBaseCurrencySetting);
  setting.bind(1, "baseCurrency");
  if (setting.step() && !setting.isNull(0)) return CurrencyCode(setting.text(0));
  Statement oldest = db.prepare(kOldestAccountCurrency);
  if (oldest.step() && !oldest.isNull(0)) return CurrencyCode(oldest.text(0));
  return CurrencyCode::eur();
}

Account newPersonAccount(Connection& db, const std::string& name, const CurrencyCode& currency,
                         const CalendarDate& openingDate) {
  Account account{.id = Uuid::timeOrdered(),
                  .name = name,
                  .type = AccountType::person,
                  .currency = currency,
                  .openingBalance = Money(0, currency),
                  .openingDate = openingDate};
  // The count covers each stored row, soft-deleted ones included: with four rows in the table the
  // new account gets sortOrder 4.
  account.sortOrder = db.queryInt64(kSharingAccountCount).value_or(0);
  detail::upsertAccount(db, account);
  return account;
}

// The person's account in `currency`, brought back or made as needed.
Account personAccountIn(Connection& db, const Uuid& personID, const CurrencyCode& currency,
                        const CalendarDate& openingDate) {
  std::vector<PersonAccount> accounts = personAccountRows(db, personID);
  // These pointers refer into `accounts`, which must not grow or be reordered while they are in
  // use.
  std::vector<PersonAccount*> inCurrency;
  for (PersonAccount& p : accounts)
    if (p.account.currency == currency) inCurrency.push_back(&p);
  // An active account beats an archived one whatever their sortOrder: active at 5 is chosen over
  // archived at 1. On a tie the stable sort keeps the earlier order, in which the account
  // `personID` comes first.
  std::stable_sort(inCurrency.begin(), inCurrency.end(),
                   [](const PersonAccount* a, const PersonAccount* b) {
                     if (a->account.isArchived != b->account.isArchived)
                       return !a->account.isArchived;
                     return a->account.sortOrder < b->account.sortOrder;
                   });
  if (!inCurrency.empty()) {
    PersonAccount& chosen = *inCurrency.front();
    // Reviving the archived account avoids giving the person a second one in the same currency.
    if (chosen.account.isArchived) {
      chosen.account.isArchived = false;
      storeChanged(db, chosen);
    }
    return chosen.account;
  }
  // The new account takes the exact name of the one asked for; a name that normalized differently
  // would make it a separate person.
  return newPersonAccount(db, accounts.front().account.name, currency, openingDate);
}

// Callers run this before opening their write, so a blank name is refused without touching the
// database.
std::string trimmedName(std::string_view name) {
  std::string trimmed(text::trimmed(name));
  if (trimmed.empty()) throw SharingError(SharingError::EmptyName{});
  return trimmed;
}

// An account without a row counts as zero.
std::int64_t accountBalance(Connection& db, const std::string& accountID) {
  Statement balance = db.prepare(kSharingAccountBalance);
  balance.bind(1, accountID);
  return balance.step() && !balance.isNull(0) ? balance.int64(0) : 0;
}

// Entries of transactions in the trash count too, because the query looks at the entry table
// alone.
bool hasEntries(Connection& db, const std::string& accountID) {
  Statement exists = db.prepare(kHasEntries);
  exists.bind(1, accountID);
  return exists.step() && exists.int64(0) != 0;
}

// The stored transaction's invoice date and VAT rate go into the rebuilt
// one while the stored row is live.
void keepInvoiceFields(Connection& db, LedgerTransaction& transaction) {
  const std::string id = transaction.id.uuidString();
  std::optional<TransactionRecord> stored = TransactionRecord::fetchOne(db, id);
  // On a first recording, or when the stored transaction is in the trash, the rebuilt transaction
  // keeps the values it was built with.
  if (!stored || stored->deletedAt) return;
  LedgerTransaction previous = stored->toModel({});
  transaction.invoiceDate = previous.invoiceDate;
  transaction.vatRate = previous.vatRate;
}

}  // namespace

Account SqlSharingRepository::addPerson(std::string_view name, const CalendarDate& openingDate) {
  const std::string trimmed = trimmedName(name);
  const std::string folded = PersonName::normalized(trimmed);
  return database.writer().write([&](Connection& db) {
    std::vector<PersonAccount> matching;
    for (PersonAccount& p : livePersonAccounts(db))
      if (PersonName::normalized(p.account.name) == folded) matching.push_back(std::move(p));
    // All matches are looked at before any is changed, and one active account is enough to refuse
    // the name.
    for (const PersonAccount& p : matching)
      if (!p.account.isArchived) throw SharingError(SharingError::NameTaken{});
    // Here each match is archived, so adding the name again brings back the earlier person with
    // all their accounts. The spelling just given and the opening date are not used in this case.
    if (!matching.empty()) {
      for (PersonAccount& p : matching) {
        p.account.isArchived = false;
        storeChanged(db, p);
      }
      // The matches keep the order of livePersonAccounts, so this is the one with the lowest
      // sortOrder.
      return matching.front().account;
    }
    return newPersonAccount(db, trimmed, baseCurrency(db), openingDate);
  });
}

void SqlSharingRepository::renamePerson(const Uuid& personID, std::string_view newName) {
  const std::string trimmed = trimmedName(newName);
  const std::string folded = PersonName::normalized(trimmed);
  database.writer().write([&](Connection& db) {
    std::vector<PersonAccount> person = personAccountRows(db, personID);
    // The person's own accounts are left out of the check, so a new spelling that normalizes like
    // the old name is accepted. Other people's archived accounts still hold their names.
    std::set<Uuid> own;
    for (const PersonAccount& p : person) own.insert(p.account.id);
    for (const PersonAccount& other : livePersonAccounts(db))
      if (!own.contains(other.account.id) && PersonName::normalized(other.account.name) == folded)
        throw SharingError(SharingError::NameTaken{});
    // Each account is renamed in the same write, since renaming just one would split the person in
    // two.
    for (PersonAccount& p : person) {
      p.account.name = trimmed;
      storeChanged(db, p);
    }
  });
}

// Runs as a write although it looks like a lookup, because the account may have to be created or
// taken out of the archive.
Account SqlSharingRepository::personAccount(const Uuid& personID, const CurrencyCode& currency,
                                            const CalendarDate& openingDate) {
  return database.writer().write(
      [&](Connection& db) { return personAccountIn(db, personID, currency, openingDate); });
}

// The transaction is built once before the write and dropped, so an error in building it comes up
// before the database is touched. It is built again later, when the final account ids are known.
void SqlSharingRepository::recordExpense(const SharedExpense& expense, const Uuid& transactionID) {
  (void)expense.transaction(transactionID, TransactionStatus::pending);
  database.writer().write([&](Connection& db) {
    // Everyone named is checked before the first call to personAccountIn, which may already store
    // rows.
    const std::map<Uuid, bool> flags = personFlags(db);
    std::visit(
        Overloaded{
            [&](const SharedExpense::Payer::Person& p) { requirePerson(flags, p.account); },
            [&](const SharedExpense::Payer::Me& me) { requireOwnAccount(flags, me.account); }},
        expense.payer.value);
    for (const SharedExpense::Share& share : expense.shares)
      if (share.person) requirePerson(flags, *share.person);

    // The caller may name a person by any of their accounts. For an expense in USD and a person
    // given by a EUR account, the copy is pointed at their USD account, which is created if they
    // have none. A share without a person is left as it is.
    SharedExpense placed = expense;
    const CurrencyCode& currency = expense.total.currency;
    if (auto* payer = std::get_if<SharedExpense::Payer::Person>(&placed.payer.value))
      payer->account = personAccountIn(db, payer->account, currency, expense.date).id;
    for (SharedExpense::Share& share : placed.shares)
      if (share.person)
        share.person = personAccountIn(db, *share.person, currency, expense.date).id;

    LedgerTransaction transaction = placed.transaction(transactionID, TransactionStatus::pending);
    // Comes before validate() so that the fields carried over from the stored transaction are
    // validated with the rest. Without it, recording an expense again under its id would lose
    // them.
    keepInvoiceFields(db, transaction);
    transaction.validate();
    SqlInvestmentRepository::checkNotInvestmentOwned(db, transaction);
    LedgerWrites::upsert(db, transaction);
  });
}

void SqlSharingRepository::settleUp(const Uuid& personID, const Uuid& ownAccountID,
                                    const Money& amount, const CalendarDate& date, bool theyPaid) {
  database.writer().write([&](Connection& db) {
    // Both ids are checked first, because the next step can create or revive an account.
    const std::map<Uuid, bool> flags = personFlags(db);
    requirePerson(flags, personID);
    requireOwnAccount(flags, ownAccountID);
    // The transfer uses the person's account in the currency of `amount`, which need not be the
    // account `personID` names.
    const Account person = personAccountIn(db, personID, amount.currency, date);
    LedgerTransaction transfer =
        SharedExpense::settlement(date, person.id, ownAccountID, amount, theyPaid, std::nullopt);
    transfer.validate();
    SqlInvestmentRepository::checkNotInvestmentOwned(db, transfer);
    LedgerWrites::upsert(db, transfer);
  });
}

void SqlSharingRepository::removePerson(const Uuid& personID) {
  database.writer().write([&](Connection& db) {
    std::vector<PersonAccount> person = personAccountRows(db, personID);

    // Balances are added per currency, so 500 and -500 in two EUR accounts cancel and allow the
    // removal, while 500 EUR against -500 USD does not. The 128-bit sum leaves room for adding
    // several 64-bit balances.
    std::map<std::string, __int128> owed;
    for (const PersonAccount& p : person)
      owed[p.account.currency.code()] += accountBalance(db, p.record.id);
    for (const auto& [currency, sum] : owed)
      if (sum != 0) throw SharingError(SharingError::StillOwed{});

    // Accounts with entries are archived so that the entries keep their account; those without are
    // deleted. A person with no entries at all therefore disappears entirely.
    std::vector<PersonAccount*> withHistory, without;
    for (PersonAccount& p : person)
      (hasEntries(db, p.record.id) ? withHistory : without).push_back(&p);

    if (!withHistory.empty()) {
      // The keeper is the account asked for if it has entries, otherwise the first other one that
      // does. Its id is taken as stored, to match the text other rows refer to.
      const std::string keeper = withHistory.front()->record.id;
      const std::string now = storedTimestampNow();
      // Memberships move to the keeper before the accounts they point at are deleted below, so the
      // groups still name an account that remains.
      for (const PersonAccount* p : without)
        db.prepare(kMoveMemberships).bindAll(keeper, now, p->record.id).run();
      for (PersonAccount* p : withHistory) {
        p->account.isArchived = true;
        storeChanged(db, *p);
      }
    }
    for (const PersonAccount* p : without) detail::deleteAccountRow(db, p->account.id);
  });
}

// Brings back the person's accounts in every currency, whichever one is named. Those already
// active are rewritten too and get a new updatedAt.
void SqlSharingRepository::restorePerson(const Uuid& personID) {
  database.writer().write([&](Connection& db) {
    for (PersonAccount& p : personAccountRows(db, personID)) {
      p.account.isArchived = false;
      storeChanged(db, p);
    }
  });
}

std::vector<SharingGroup> SqlSharingRepository::groups() {
  return database.writer().read([&](Connection& db) {
    std::vector<SharingGroup> groups;
    Statement rows = db.prepare(kGroupRows);
    Statement members = db.prepare(kGroupMembers);
    while (rows.step()) {
      // The text as stored is kept for the member query, since the parsed id written out again
      // could be spelled differently and match nothing.
      const std::string idText = rows.text(0);
      auto id = Uuid::parse(idText);
      // A group whose id does not parse is left out, and a member whose id does not parse is
      // dropped from its group; neither fails the list.
      if (!id) continue;
      SharingGroup group{.id = *id, .name = rows.isNull(1) ? std::string() : rows.text(1)};
      members.reset();
      members.bind(1, idText);
      while (members.step())
        if (auto member = Uuid::parse(members.text(0))) group.members.push_back(*member);
      groups.push_back(std::move(group));
    }
    return groups;
  });
}

void SqlSharingRepository::saveGroup(const SharingGroup& group, Timestamp now) {
  const std::string name = trimmedName(group.name);
  if (group.members.empty()) throw SharingError(SharingError::NoOneToShareWith{});
  const std::string at = storedTimestampText(now);
  database.writer().write([&](Connection& db) {
    // Built from live person accounts alone, so a member that is deleted or of another account
    // type is refused below, before anything is written.
    std::unordered_map<Uuid, PersonAccount> people;
    for (PersonAccount& p : livePersonAccounts(db)) {
      const Uuid id = p.account.id;
      people.emplace(id, std::move(p));
    }
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const Uuid& member : group.members) {
      auto found = people.find(member);
      if (found == people.end()) throw SharingError(SharingError::NotAPerson{});
      // Duplicates are judged by person, not by account: if someone's EUR and USD accounts are
      // both listed, the one listed first is kept.
      if (seen.insert(PersonName::normalized(found->second.account.name)).second)
        kept.push_back(found->second.record.id);
    }

    const std::string canonical = group.id.uuidString();
    Statement stored = db.prepare(kStoredGroupID);
    stored.bind(1, canonical);
    // When a row matches, its own id text is used in the statements that follow; a new group gets
    // the canonical text.
    const std::string groupID = stored.step() ? stored.text(0) : canonical;

    db.prepare(kUpsertGroup).bindAll(groupID, name, at).run();
    // The member list is replaced whole. Positions are numbered from 0 over the kept members, so a
    // dropped duplicate leaves no gap and the caller's order is what groups() reads back.
    db.prepare(kDeleteMembers).bind(1, groupID).run();
    Statement insert = db.prepare(kInsertMember);
    std::int64_t position = 0;
    for (const std::string& person : kept) {
      insert.reset();
      insert.bindAll(groupID, person, position++, at);
      insert.run();
    }
  });
}

void SqlSharingRepository::deleteGroup(const Uuid& groupID) {
  const std::string canonical = groupID.uuidString();
  database.writer().write(
      [&](Connection& db) { db.prepare(kDeleteGroup).bind(1, canonical).run(); });
}

// The account asked for comes first and archived ones are included; an id that is not a live
// person account throws NotAPerson instead of giving an empty list.
std::vector<Account> SqlSharingRepository::accountsOfPerson(const Uuid& personID) {
  return database.writer().read([&](Connection& db) {
    std::vector<Account> accounts;
    for (PersonAccount& p : personAccountRows(db, personID))
      accounts.push_back(std::move(p.account));
    return accounts;
  });
}

}  // namespace coffer
