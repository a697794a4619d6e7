/*
 * Checks how people, shared expenses, settle-ups and groups are stored as accounts, transactions
 * and member rows. A person is a set of person accounts whose names fold alike, typically one per
 * currency, so most tests seed several such accounts and then act through the id of one of them.
 * Starting states are written straight to the database, the repository makes the change, and plain
 * SQL or the transaction repository reads the outcome. Refusals are checked by taking a snapshot
 * before the call and comparing it afterwards, which also catches half-finished writes.
 */
#include "db/repositories/sql_sharing_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/investments/investment.h"
#include "core/ledger/ledger_error.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_sharing_repository_test {
namespace {

using testing::thrownFailure;

const CalendarDate kToday{2025, 5, 10};

// The repositories are built on the base's database, and the account and category exist in memory
// before the constructor body stores them. Tests can therefore refer to checking.id and food.id at
// once.
struct Space : testing::TestSpace {
  SqlSharingRepository repository{database};
  SqlTransactionRepository transactions{database};
  Account checking = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");

  Space() : TestSpace(61) {
    write([&](Connection& db) {
      testing::seedAccount(db, checking);
      testing::seedCategory(db, food);
    });
  }

  // Seeds the row directly rather than through addPerson, which refuses a taken name and brings
  // archived people back. That makes it possible to set up two accounts of one person, or an
  // archived one, with a chosen sort order.
  Account person(const std::string& name, const char* currency = "EUR", bool archived = false,
                 std::int64_t sortOrder = 0) {
    Account account = testing::makeAccount(name, currency, AccountType::person);
    account.isArchived = archived;
    account.sortOrder = sortOrder;
    write([&](Connection& db) { testing::seedAccount(db, account); });
    return account;
  }

  // Paid by the user from Checking, split between the user and `with`.
  SharedExpense expense(const Uuid& with, std::int64_t total = 3000, const char* currency = "EUR",
                        const std::optional<Uuid>& payer = std::nullopt) {
    // The user gets total / 2 and `with` gets the remainder, so the shares add up to an odd total
    // too: 3001 splits into 1500 and 1501. A given payer replaces Checking as the account the user
    // pays from.
    CurrencyCode code(currency);
    SharedExpense e{
        .date = {2025, 4, 2},
        .category = food.id,
        .total = Money(total, code),
        .payer = SharedExpense::Payer::me(payer.value_or(checking.id)),
        .shares = {{std::nullopt, Money(total / 2, code)}, {with, Money(total - total / 2, code)}}};
    return e;
  }

  std::int64_t rows(const std::string& table) { return count("SELECT COUNT(*) FROM " + table); }
  // Reads "NULL" when the account has no row, which is how tests tell a deleted account from an
  // archived one.
  std::string column(const Uuid& account, const std::string& name) {
    return text("SELECT " + name + " FROM account WHERE id = '" + account.uuidString() + "'");
  }
  // Everything a refused write must leave alone.
  std::string snapshot() {
    // The inner ORDER BY fixes the order of the joined rows, so two snapshots of the same data
    // compare equal. With updatedAt included, rewriting an account or transaction with the same
    // values still shows up. A NULL in a joined column would turn the whole row into NULL, which
    // group_concat skips, so add only columns that are always filled.
    return text(
        "SELECT group_concat(x, '|') FROM (SELECT id || name || isArchived || updatedAt AS x "
        "FROM account UNION ALL SELECT id || updatedAt FROM ledgerTransaction UNION ALL "
        "SELECT id || amountMinor FROM entry UNION ALL SELECT groupId || personId || position "
        "FROM sharingGroupMember UNION ALL SELECT id || name FROM sharingGroup ORDER BY 1)");
  }
  // Gives the account a balance of `minor`, sign included, in its own currency, without going
  // through an expense or a settle-up.
  void seedMovement(const Account& account, std::int64_t minor) {
    write([&](Connection& db) {
      testing::seedTransaction(db, testing::makeCategorised(account.id, food.id, minor, kToday,
                                                            account.currency.code().c_str()));
    });
  }
};

TEST(SqlSharingRepositoryTest, AddingAPersonUsesTheBaseCurrencyAndRefusesTakenOrEmptyNames) {
  // A database without Space's seeded account: with neither a setting nor an account to take a
  // currency from, the person gets EUR and the first sort order, 0.
  testing::TestSpace empty(62);
  SqlSharingRepository fresh(empty.database);
  Account first = fresh.addPerson("  Ana \n", kToday);
  EXPECT_EQ(first.name, "Ana");
  EXPECT_EQ(first.type, AccountType::person);
  EXPECT_EQ(first.currency, CurrencyCode("EUR"));
  EXPECT_EQ(first.sortOrder, 0);
  EXPECT_EQ(first.openingDate, kToday);
  EXPECT_EQ(fresh.accountsOfPerson(first.id), std::vector<Account>{first});

  // "ÁNA" folds to the stored "Ana", and the text of the next call is empty once trimmed.
  EXPECT_EQ(thrownFailure<SharingError>([&] { fresh.addPerson("ÁNA", kToday); }),
            SharingError(SharingError::NameTaken{}));
  EXPECT_EQ(thrownFailure<SharingError>([&] { fresh.addPerson(" \t", kToday); }),
            SharingError(SharingError::EmptyName{}));

  // The setting wins over the oldest account's currency, upper-cased.
  Space space;
  // The setting is stored in lower case on purpose, so that the result shows the upper-casing.
  space.write([](Connection& db) {
    db.exec(
        "INSERT INTO ledgerSetting (key, value, createdAt, updatedAt) VALUES ('baseCurrency', "
        "'usd', '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
  });
  Account bo = space.repository.addPerson("Bo", kToday);
  EXPECT_EQ(bo.currency, CurrencyCode("USD"));
  EXPECT_EQ(bo.sortOrder, 1);
}

TEST(SqlSharingRepositoryTest, AddingTheNameOfAnArchivedPersonBringsAllOfItsAccountsBack) {
  Space space;
  Account euros = space.person("Zoë", "EUR", true, 3);
  Account pounds = space.person("zoe", "GBP", true, 4);
  const std::int64_t before = space.rows("account");

  // The name is trimmed and folded before the lookup, so it matches both archived accounts. The
  // euro account is returned under its stored spelling, and no row is added.
  Account back = space.repository.addPerson("  ZOE ", kToday);
  EXPECT_EQ(back.id, euros.id);
  EXPECT_EQ(back.name, "Zoë");
  EXPECT_FALSE(back.isArchived);
  EXPECT_EQ(space.rows("account"), before);
  EXPECT_EQ(space.column(pounds.id, "isArchived"), "0");
  // Bringing the accounts back does not align their names: the second one keeps its own spelling.
  EXPECT_EQ(space.column(pounds.id, "name"), "zoe");
}

TEST(SqlSharingRepositoryTest, RenamingChangesEveryAccountOfThePersonOnly) {
  Space space;
  Account euros = space.person("Ana", "EUR");
  Account pounds = space.person("ana", "GBP");
  Account other = space.person("Bo", "EUR", true);

  // The rename starts from the pounds account yet reaches the euro one as well. The new name folds
  // to the person's present name, so a person's own accounts must not count as having taken it.
  space.repository.renamePerson(pounds.id, " ANA ");
  EXPECT_EQ(space.column(euros.id, "name"), "ANA");
  EXPECT_EQ(space.column(pounds.id, "name"), "ANA");
  EXPECT_EQ(space.column(other.id, "name"), "Bo");

  // An archived person's name is taken too.
  const std::string before = space.snapshot();
  // " bö" trims and folds to the name of the archived Bo.
  EXPECT_EQ(thrownFailure<SharingError>([&] { space.repository.renamePerson(euros.id, " bö"); }),
            SharingError(SharingError::NameTaken{}));
  EXPECT_EQ(
      thrownFailure<SharingError>([&] { space.repository.renamePerson(space.checking.id, "X"); }),
      SharingError(SharingError::NotAPerson{}));
  // Taken after both refusals, so one comparison covers the two of them.
  EXPECT_EQ(space.snapshot(), before);
}

TEST(SqlSharingRepositoryTest, AnExpenseFindsMakesOrBringsBackThePersonsAccountInItsCurrency) {
  Space space;
  Account ana = space.person("Ana", "EUR", false, 1);
  Account archivedPounds = space.person("ANA", "GBP", true, 2);
  // Checking pays the expense, so its currency is switched along with that of the expense.
  space.write([](Connection& db) {
    db.exec("UPDATE account SET currency = 'GBP' WHERE name = 'Checking'");
  });

  // Pounds: the archived account comes back rather than a new one.
  Uuid first = Uuid::random();
  // The expense names Ana's euro account, but her share must land in an account in pounds. The
  // repository finds it through the folded name and the currency, and unarchives it.
  space.repository.recordExpense(space.expense(ana.id, 3000, "GBP"), first);
  EXPECT_EQ(space.column(archivedPounds.id, "isArchived"), "0");
  std::optional<LedgerTransaction> stored = space.transactions.transaction(first);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, TransactionStatus::pending);
  // The last entry is the person's share: half of 3000 is 1500.
  EXPECT_EQ(stored->entries.back().accountID, archivedPounds.id);
  EXPECT_EQ(stored->entries.back().amount, Money(1500, CurrencyCode("GBP")));

  // Dollars: a new account opened on the expense's date, then reused.
  space.write([](Connection& db) {
    db.exec("UPDATE account SET currency = 'USD' WHERE name = 'Checking'");
  });
  // Counted after the pounds expense, so the difference below comes from the two dollar expenses
  // alone.
  const std::int64_t accounts = space.rows("account");
  space.repository.recordExpense(space.expense(ana.id, 1000, "USD"), Uuid::random());
  // Names the same person through another of her accounts. It must find the dollar account opened
  // by the line above, so two expenses add one account.
  space.repository.recordExpense(space.expense(archivedPounds.id, 2000, "USD"), Uuid::random());
  EXPECT_EQ(space.rows("account"), accounts + 1);
  std::vector<Account> person = space.repository.accountsOfPerson(ana.id);
  // Euros, pounds and dollars, with the new account last.
  ASSERT_EQ(person.size(), 3u);
  const Account& dollars = person.back();
  EXPECT_EQ(dollars.currency, CurrencyCode("USD"));
  EXPECT_EQ(dollars.name, "Ana");
  EXPECT_EQ(dollars.openingDate, (CalendarDate{2025, 4, 2}));
  // Ana sits at 1 and the pounds account at 2, so the new one gets 3, which equals the number of
  // accounts before it.
  EXPECT_EQ(dollars.sortOrder, accounts);
  EXPECT_EQ(
      space.count("SELECT COUNT(*) FROM entry WHERE accountId = '" + dollars.id.uuidString() + "'"),
      2);
}

TEST(SqlSharingRepositoryTest, EditingAnExpenseKeepsInvoiceFieldsOfALiveTransactionOnly) {
  Space space;
  Account ana = space.person("Ana");
  Uuid id = Uuid::random();
  space.repository.recordExpense(space.expense(ana.id), id);
  space.write([&](Connection& db) {
    // No WHERE is needed, as the database holds one transaction.
    db.prepare("UPDATE ledgerTransaction SET invoiceDate = '2025-03-31', vatRate = 2100").run();
  });

  // Recording under an id already stored edits that transaction. The expense built here says
  // nothing about the invoice date or VAT rate, so the repository has to carry both over from the
  // stored row.
  space.repository.recordExpense(space.expense(ana.id, 5000), id);
  std::optional<LedgerTransaction> edited = space.transactions.transaction(id);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->invoiceDate, (CalendarDate{2025, 3, 31}));
  EXPECT_EQ(edited->vatRate, 2100);
  // The first entry is the payer's, and the whole new total leaves it: -5000 instead of -3000.
  EXPECT_EQ(edited->entries.front().amount.minorUnits, -5000);

  // A transaction in the trash is not edited back to life.
  (void)space.transactions.trashTransaction(id);
  // The id still has a row in the trash, yet the edit is answered as if the transaction were
  // unknown.
  EXPECT_EQ(thrownFailure<CofferDBError>(
                [&] { space.repository.recordExpense(space.expense(ana.id, 7000), id); }),
            CofferDBError(CofferDBError::UnknownTransaction{id}));
}

TEST(SqlSharingRepositoryTest, AnExpenseNamingWrongAccountsIsRefusedWithNothingWritten) {
  Space space;
  Account ana = space.person("Ana");
  Account pounds = space.person("Bo", "GBP");
  const std::string before = space.snapshot();

  struct Case {
    const char* name;
    SharedExpense expense;
    SharingError error;
  };
  // The single share is the user's and covers the full 3000, so the payer, a non-person passed as
  // a person, is the one thing wrong with this expense.
  SharedExpense personPays = space.expense(ana.id);
  personPays.payer = SharedExpense::Payer::person(space.checking.id);
  personPays.shares = {{std::nullopt, Money(3000, CurrencyCode("EUR"))}};
  // Most cases put one wrong id into an otherwise valid expense. In the third, Bo holds just a
  // pounds account while the expense is in euros, so the final snapshot also shows that no euro
  // account was left behind for him.
  const std::vector<Case> cases{
      {"share of a non-person", space.expense(space.checking.id),
       SharingError(SharingError::NotAPerson{})},
      {"share of an unknown id", space.expense(Uuid::random()),
       SharingError(SharingError::NotAPerson{})},
      {"me paying from a person", space.expense(pounds.id, 3000, "EUR", ana.id),
       SharingError(SharingError::PersonIsNotYours{})},
      {"me paying from nowhere", space.expense(ana.id, 3000, "EUR", Uuid::random()),
       SharingError(SharingError::PersonIsNotYours{})},
      {"a non-person paying", personPays, SharingError(SharingError::NotAPerson{})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(thrownFailure<SharingError>(
                  [&] { space.repository.recordExpense(c.expense, Uuid::random()); }),
              c.error);
  }
  // The expense's own error comes first.
  SharedExpense uneven = space.expense(pounds.id);
  // The shares now add up to 1500 + 1 = 1501 against a total of 3000.
  uneven.shares.back().amount = Money(1, CurrencyCode("EUR"));
  EXPECT_TRUE(
      thrownFailure<SharingError>([&] { space.repository.recordExpense(uneven, Uuid::random()); }));
  EXPECT_EQ(space.snapshot(), before);
}

TEST(SqlSharingRepositoryTest, AnInvestmentOwnedTransactionIsRefusedAndTheNewAccountRolledBack) {
  Space space;
  Account ana = space.person("Ana");
  // The valuation category is what ties the stored transaction to investments; its amount and
  // account are ordinary.
  Category valuation = testing::makeCategory("Valuation", CategoryKind::valuation);
  LedgerTransaction owned =
      testing::makeCategorised(space.checking.id, valuation.id, 100, kToday, "GBP");
  // With Checking in pounds the expense is valid in itself, and Ana, who has a euro account only,
  // needs a new pounds account for it.
  space.write([&](Connection& db) {
    db.exec("UPDATE account SET currency = 'GBP' WHERE name = 'Checking'");
    testing::seedCategory(db, valuation);
    testing::seedTransaction(db, owned);
  });
  const std::string before = space.snapshot();
  // The expense reuses the id of the owned transaction, so saving it would overwrite that
  // transaction. The account opened for Ana has to disappear together with the refused save, which
  // requires both to happen in one database transaction.
  EXPECT_EQ(thrownFailure<InvestmentError>([&] {
              space.repository.recordExpense(space.expense(ana.id, 3000, "GBP"), owned.id);
            }),
            InvestmentError(InvestmentError::OwnedByInvestments{}));
  EXPECT_EQ(space.snapshot(), before);
}

TEST(SqlSharingRepositoryTest, SettlingUpMovesMoneyBetweenThePersonAndTheUser) {
  Space space;
  Account ana = space.person("Ana");
  // Passing true means that the person pays the user: 2500 leaves Ana's account and arrives in
  // Checking.
  space.repository.settleUp(ana.id, space.checking.id, Money(2500, CurrencyCode("EUR")), kToday,
                            true);
  EXPECT_EQ(
      space.count("SELECT amountMinor FROM entry WHERE accountId = '" + ana.id.uuidString() + "'"),
      -2500);
  EXPECT_EQ(space.count("SELECT amountMinor FROM entry WHERE accountId = '" +
                        space.checking.id.uuidString() + "'"),
            2500);
  EXPECT_EQ(space.text("SELECT status FROM ledgerTransaction"), "pending");

  // Bo is added before the snapshot, so his row is not taken for a change made by the refusals.
  Account bo = space.person("Bo");
  const std::string before = space.snapshot();
  // Bo stands where the user's own account belongs; in the next call Checking stands where the
  // person belongs.
  EXPECT_EQ(thrownFailure<SharingError>([&] {
              space.repository.settleUp(ana.id, bo.id, Money(1, CurrencyCode("EUR")), kToday,
                                        false);
            }),
            SharingError(SharingError::PersonIsNotYours{}));
  EXPECT_EQ(thrownFailure<SharingError>([&] {
              space.repository.settleUp(space.checking.id, space.checking.id,
                                        Money(1, CurrencyCode("EUR")), kToday, false);
            }),
            SharingError(SharingError::NotAPerson{}));
  // A settle-up in a new currency would open an account; a refusal takes it back.
  EXPECT_TRUE(thrownFailure<LedgerError>([&] {
    space.repository.settleUp(ana.id, space.checking.id, Money(5, CurrencyCode("USD")), kToday,
                              false);
  }));
  EXPECT_EQ(space.snapshot(), before);
}

TEST(SqlSharingRepositoryTest, RemovingAPersonNeedsEveryCurrencySettled) {
  Space space;
  Account euros = space.person("Ana", "EUR");
  Account pounds = space.person("Ana", "GBP");
  // The euro account stays at zero. Asking to remove Ana through it must still find the 500 open
  // on her pounds account.
  space.seedMovement(pounds, 500);
  const std::string before = space.snapshot();
  EXPECT_EQ(thrownFailure<SharingError>([&] { space.repository.removePerson(euros.id); }),
            SharingError(SharingError::StillOwed{}));
  EXPECT_EQ(space.snapshot(), before);

  // 10.00 on one account and -10.00 on another of the same currency settle.
  Account bo = space.person("Bo", "EUR");
  Account boToo = space.person("bo", "EUR");
  space.seedMovement(bo, 1000);
  space.seedMovement(boToo, -1000);
  // Balances are summed per currency over all accounts of the person: 1000 - 1000 = 0. Both
  // accounts have entries, so they are archived rather than deleted.
  space.repository.removePerson(boToo.id);
  EXPECT_EQ(space.column(bo.id, "isArchived"), "1");
  EXPECT_EQ(space.column(boToo.id, "isArchived"), "1");
}

TEST(SqlSharingRepositoryTest, RemovingAPersonDeletesUnusedAccountsAndMovesTheirGroupPlaces) {
  Space space;
  Account used = space.person("Ana", "EUR", false, 2);
  Account unused = space.person("Ana", "GBP", false, 1);
  Account bo = space.person("Bo");
  space.write([&](Connection& db) {
    // A transfer of 0 gives the euro account an entry, so it counts as used, without leaving a
    // balance that would block the removal.
    testing::seedTransaction(db, testing::makeTransfer(space.checking.id, used.id, 0, kToday));
  });
  SharingGroup trip{.id = Uuid::random(), .name = "Trip", .members = {unused.id, bo.id}};
  SharingGroup flat{.id = Uuid::random(), .name = "Flat", .members = {used.id}};
  space.repository.saveGroup(trip, timestampNow());
  space.repository.saveGroup(flat, timestampNow());
  space.write([&](Connection& db) {  // a second place of the person in one group
    // Inserted by hand because saveGroup keeps one place per person. Flat now holds Ana's used
    // account first and her unused one at position 5.
    db.prepare(
          "INSERT INTO sharingGroupMember (groupId, personId, position, createdAt, updatedAt) "
          "VALUES (?1, ?2, 5, '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')")
        .bindAll(flat.id.uuidString(), unused.id.uuidString())
        .run();
  });

  space.repository.removePerson(unused.id);
  // The removal treats the two accounts differently: the unused one is deleted, while the used one
  // is archived and inherits the group places.
  EXPECT_EQ(space.column(unused.id, "id"), "NULL");
  EXPECT_EQ(space.column(used.id, "isArchived"), "1");
  std::vector<SharingGroup> groups = space.repository.groups();
  ASSERT_EQ(groups.size(), 2u);
  // Groups come sorted by name, so this is Flat. Moving the second place onto the used account
  // would list it twice; the two places merge into one.
  EXPECT_EQ(groups[0].members, std::vector<Uuid>{used.id});
  // In Trip the used account takes over the first place, ahead of Bo, so the order of members
  // survives.
  EXPECT_EQ(groups[1].members, (std::vector<Uuid>{used.id, bo.id}));

  space.repository.restorePerson(used.id);
  EXPECT_EQ(space.column(used.id, "isArchived"), "0");

  // Without any history the person goes entirely.
  space.repository.removePerson(bo.id);
  // Bo has no entries, just a place in Trip, and that place does not keep his account alive.
  EXPECT_EQ(space.column(bo.id, "id"), "NULL");
}

TEST(SqlSharingRepositoryTest, GroupsKeepEachPersonOnceAndListByNameIgnoringCase) {
  Space space;
  Account ana = space.person("Ana", "EUR");
  Account anaPounds = space.person("ANA", "GBP");
  Account bo = space.person("Bo", "EUR", true);
  // Two groups will share the folded name "beach", and the id decides between them. Random ids
  // would make the order change from run to run.
  Uuid lowID = *Uuid::parse("00000000-0000-4000-8000-000000000001");
  Uuid highID = *Uuid::parse("00000000-0000-4000-8000-000000000002");
  const Timestamp created = timestampNow();
  // Both of Ana's accounts are passed. The first one listed represents her and the later one is
  // dropped, while the archived Bo is accepted as a member. The name is trimmed. This group is
  // saved before the one with the lower id, so insertion order cannot explain the expected result.
  space.repository.saveGroup({highID, "  beach ", {anaPounds.id, bo.id, ana.id}}, created);
  space.repository.saveGroup({lowID, "Beach", {bo.id}}, created);
  space.repository.saveGroup({Uuid::random(), "alps", {ana.id}}, created);

  std::vector<SharingGroup> groups = space.repository.groups();
  ASSERT_EQ(groups.size(), 3u);
  // Comparing bytes would put "Beach" before "alps", because upper-case letters come first.
  EXPECT_EQ(groups[0].name, "alps");
  EXPECT_EQ(groups[1].id, lowID);
  EXPECT_EQ(groups[2], (SharingGroup{highID, "beach", {anaPounds.id, bo.id}}));

  // A refused save leaves the stored group as it was; a saved one keeps its createdAt.
  const std::string before = space.snapshot();
  EXPECT_EQ(
      thrownFailure<SharingError>([&] {
        // Ana is a valid member but Checking is not, and one wrong member refuses the whole save.
        space.repository.saveGroup({highID, "Beach", {ana.id, space.checking.id}}, timestampNow());
      }),
      SharingError(SharingError::NotAPerson{}));
  EXPECT_EQ(thrownFailure<SharingError>([&] {
              space.repository.saveGroup({highID, "Beach", {}}, timestampNow());
            }),
            SharingError(SharingError::NoOneToShareWith{}));
  EXPECT_EQ(thrownFailure<SharingError>([&] {
              space.repository.saveGroup({highID, " ", {ana.id}}, timestampNow());
            }),
            SharingError(SharingError::EmptyName{}));
  EXPECT_EQ(space.snapshot(), before);

  const std::string createdAt =
      space.text("SELECT createdAt FROM sharingGroup WHERE id = '" + highID.uuidString() + "'");
  // Saving under a known id updates the group. The time passed is an hour later than the first
  // one, so an overwritten createdAt would be noticed.
  space.repository.saveGroup({highID, "Beach", {bo.id}}, created + std::chrono::hours(1));
  EXPECT_EQ(
      space.text("SELECT createdAt FROM sharingGroup WHERE id = '" + highID.uuidString() + "'"),
      createdAt);

  space.repository.deleteGroup(highID);
  // Deleting an id that no group has does nothing and does not throw, so two of the three groups
  // remain.
  space.repository.deleteGroup(Uuid::random());
  EXPECT_EQ(space.repository.groups().size(), 2u);
  // The member rows go with their group.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM sharingGroupMember WHERE groupId = '" +
                        highID.uuidString() + "'"),
            0);
}

}  // namespace
}  // namespace sql_sharing_repository_test
}  // namespace coffer
