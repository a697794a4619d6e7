/*
 * Runs SqlBankRepository against a real database and checks what it stores, returns and refuses. A
 * test builds its own Space, which opens a database and seeds two euro accounts and one dollar
 * account, then saves connections whose links refer to those accounts by id. Results are read back
 * through the repository, or through raw SQL where the repository does not show a value, such as
 * createdAt or the number of rows. Save times are passed in as arguments, so stored timestamps can
 * be compared exactly. Refusals are caught as typed errors, and for refused links the stored state
 * is read again to show that it did not change.
 */
#include "db/repositories/sql_bank_repository.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/records/account_record.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_bank_repository_test {
namespace {

using testing::thrownFailure;

// The text is in the stored form, milliseconds included, because tests compare these constants
// directly with column values as well as passing them through testing::at. They must stay in
// ascending order, since later saves are told from earlier ones by them.
constexpr const char* kFirstSave = "2025-01-01 10:00:00.000";
constexpr const char* kSecondSave = "2025-02-01 10:00:00.000";
constexpr const char* kThirdSave = "2025-03-01 10:00:00.000";

// With two arguments this makes an unlinked bank account whose number ending is unknown, so
// neither an account nor an ending is there to match on.
BankAccountLink link(const char* bankAccount, const char* currency,
                     std::optional<std::string> ending = std::nullopt,
                     std::optional<Uuid> account = std::nullopt) {
  return BankAccountLink{.bankAccountID = bankAccount,
                         .name = std::nullopt,
                         .currency = CurrencyCode(currency),
                         .numberEnding = std::move(ending),
                         .accountID = account};
}

// A call draws a new random id, so two calls with the same name are two connections. To save over
// a stored connection a test must keep the object and change it.
BankConnection bank(const char* name, std::vector<BankAccountLink> links) {
  return BankConnection{.id = Uuid::random(),
                        .bankName = name,
                        .country = "ES",
                        .sessionID = "session-" + std::string(name),
                        .validUntil = testing::at("2025-07-01 00:00:00.000"),
                        .accounts = std::move(links)};
}

// The base class holds the database, so it exists before the repository that is built from it. The
// accounts are members too, and therefore ready when the constructor body seeds them.
struct Space : testing::TestSpace {
  SqlBankRepository repository{database};
  Account euros = testing::makeAccount("Checking", "EUR");
  Account savings = testing::makeAccount("Savings", "EUR");
  Account dollars = testing::makeAccount("Dollars", "USD");

  Space() : TestSpace(41) {
    write([&](Connection& db) {
      // The account rows must be there before a test links to them: a link to an id without a row
      // is refused with UnknownAccount.
      for (const Account& a : {euros, savings, dollars}) testing::seedAccount(db, a);
    });
  }

  // Returns nullopt both for a link without an account and for a link that is not there, but the
  // second also records a failure. A test that expects nullopt therefore cannot pass because the
  // link was lost. A missing connection makes value() throw.
  std::optional<Uuid> linkedAccount(const BankConnection& c, const std::string& bankAccount) {
    // The result is kept in a local because the loop below refers into it; looping over a
    // temporary's accounts would leave the reference dangling.
    auto stored = repository.connection(c.id);
    for (const auto& l : stored.value().accounts)
      if (l.bankAccountID == bankAccount) return l.accountID;
    ADD_FAILURE() << "no link " << bankAccount;
    return std::nullopt;
  }
};

TEST(SqlBankRepository, ApplicationIDIsAUuidStoredAsGiven) {
  Space space;
  EXPECT_EQ(space.repository.applicationID(), std::nullopt);
  // The text is checked before anything is written: the count that follows finds no row, not one
  // with a bad id.
  EXPECT_EQ(thrownFailure<BankConnectionError>(
                [&] { space.repository.setApplicationID("not-an-id", testing::at(kFirstSave)); }),
            BankConnectionError(BankConnectionError::NotAnApplicationID{}));
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM bankApplication"), 0);

  // Small letters must come back as small letters. Uuid writes its own text in capitals, so
  // passing the value through Uuid on the way would change it.
  const std::string lower = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
  space.repository.setApplicationID(lower, testing::at(kFirstSave));
  EXPECT_EQ(space.repository.applicationID(), lower);

  const std::string upper = Uuid::random().uuidString();
  space.repository.setApplicationID(upper, testing::at(kSecondSave));
  EXPECT_EQ(space.repository.applicationID(), upper);
  // Setting the id again updates the one row: createdAt keeps the January time and updatedAt takes
  // the February one, joined here as one text so that a single query checks both.
  EXPECT_EQ(space.text("SELECT createdAt || '|' || updatedAt FROM bankApplication"),
            std::string(kFirstSave) + "|" + kSecondSave);
}

TEST(SqlBankRepository, ConnectionsKeepTheOrderOfTheirFirstSave) {
  Space space;
  BankConnection first = bank("First", {link("f1", "EUR", "1111", space.euros.id)});
  BankConnection second = bank("Second", {link("s1", "USD")});
  space.repository.saveConnection(first, testing::at(kFirstSave));
  space.repository.saveConnection(second, testing::at(kSecondSave));
  // The connection saved first is now also the one saved last, at kThirdSave. Ordering by
  // updatedAt would put it after Second, so index 0 below shows that the first save decides.
  first.bankName = "First renamed";
  first.lastReadAt = testing::at(kSecondSave);
  const BankConnection written = space.repository.saveConnection(first, testing::at(kThirdSave));

  const auto all = space.repository.connections();
  ASSERT_EQ(all.size(), 2u);
  // Compares the value saveConnection returned with a fresh read, so a caller may use the returned
  // connection without reading it again.
  EXPECT_EQ(all[0], written);
  EXPECT_EQ(all[0].bankName, "First renamed");
  EXPECT_EQ(all[1], second);
  EXPECT_EQ(space.text("SELECT createdAt FROM bankConnection WHERE bankName = 'First renamed'"),
            kFirstSave);
}

TEST(SqlBankRepository, ReauthorisationCarriesTheStoredMappingsOver) {
  Space space;
  // old-1 and old-3 share the ending 1234 but only old-1 has an account, and old-2 has an account
  // but no ending. This separates matching by bank account id from matching by number ending.
  BankConnection c = bank(
      "Bank", {link("old-1", "EUR", "1234", space.euros.id),
               link("old-2", "EUR", std::nullopt, space.savings.id), link("old-3", "EUR", "1234")});
  space.repository.saveConnection(c, testing::at(kFirstSave));

  // The same bank accounts again, without accounts: every mapping stays, and
  // the unlinked one with the same number ending is not handed old-1's
  // account (which would refuse the save as AccountTaken).
  c.accounts = {link("old-1", "EUR", "1234"), link("old-2", "EUR"), link("old-3", "EUR", "1234")};
  // The mappings come back in the returned value; c itself still has links without accounts, so
  // the checks read written.
  BankConnection written = space.repository.saveConnection(c, testing::at(kSecondSave));
  EXPECT_EQ(written.accounts[0].accountID, space.euros.id);
  EXPECT_EQ(written.accounts[1].accountID, space.savings.id);
  EXPECT_EQ(written.accounts[2].accountID, std::nullopt);

  // New identifiers: the number ending finds the account, none finds nothing,
  // and a link given an account keeps it.
  c.accounts = {link("new-1", "EUR", "1234"), link("new-2", "EUR"),
                link("new-3", "USD", "9999", space.dollars.id)};
  // The stored links are still old-1 to old-3, none of whose ids match. new-1 finds euros through
  // 1234, new-2 has no ending and gets nothing although savings was linked before, and new-3 keeps
  // the dollars it was given.
  written = space.repository.saveConnection(c, testing::at(kThirdSave));
  EXPECT_EQ(written, *space.repository.connection(c.id));
  EXPECT_EQ(written.accounts[0].accountID, space.euros.id);
  EXPECT_EQ(written.accounts[1].accountID, std::nullopt);
  EXPECT_EQ(written.accounts[2].accountID, space.dollars.id);
  // The new list replaces the stored one: three rows remain, not the six that adding new-1 to
  // new-3 to the old links would leave.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM bankAccountLink"), 3);
}

TEST(SqlBankRepository, RefusedLinksChangeNothing) {
  Space space;
  // This connection holds savings throughout, which is what the second case below runs into.
  BankConnection other = bank("Other", {link("o1", "EUR", std::nullopt, space.savings.id)});
  space.repository.saveConnection(other, testing::at(kFirstSave));
  BankConnection c = bank("Bank", {link("b1", "EUR")});
  space.repository.saveConnection(c, testing::at(kFirstSave));
  const Uuid missing = Uuid::random();

  // A case sets one of the two errors and leaves the other empty; the loop uses bankError when it
  // is set and expects dbError otherwise.
  struct Case {
    const char* name;
    std::vector<BankAccountLink> links;
    std::optional<BankConnectionError> bankError;
    std::optional<CofferDBError> dbError;
  };
  // In the first case neither link is stored with euros yet, so the clash lies within the list
  // being saved. In the third, OtherCurrency names the account's currency first and the bank
  // account's second: USD, then EUR.
  const std::vector<Case> cases = {
      {"two bank accounts, one account",
       {link("b1", "EUR", std::nullopt, space.euros.id),
        link("b2", "EUR", std::nullopt, space.euros.id)},
       BankConnectionError(BankConnectionError::AccountTaken{space.euros.id}),
       std::nullopt},
      {"linked in another connection",
       {link("b1", "EUR", std::nullopt, space.savings.id)},
       BankConnectionError(BankConnectionError::AccountTaken{space.savings.id}),
       std::nullopt},
      {"euro bank account, dollar account",
       {link("b1", "EUR", std::nullopt, space.dollars.id)},
       BankConnectionError(
           BankConnectionError::OtherCurrency{CurrencyCode("USD"), CurrencyCode("EUR")}),
       std::nullopt},
      {"no such account",
       {link("b1", "EUR", std::nullopt, missing)},
       std::nullopt,
       CofferDBError(CofferDBError::UnknownAccount{missing})},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The copy keeps c's id, so this is a save over a stored row. The changed name matters: if the
    // connection row were written before the links were refused, the new name would show up in the
    // comparison below.
    BankConnection changed = c;
    changed.bankName = "Changed";
    changed.accounts = test.links;
    auto save = [&] { space.repository.saveConnection(changed, testing::at(kSecondSave)); };
    if (test.bankError) {
      EXPECT_EQ(thrownFailure<BankConnectionError>(save), test.bankError);
    } else {
      EXPECT_EQ(thrownFailure<CofferDBError>(save), test.dbError);
    }
    // Compares the whole connection, name and links included. It also makes sure that the next
    // case starts from the same stored state.
    EXPECT_EQ(space.repository.connection(c.id), c);
  }
}

TEST(SqlBankRepository, SetLinkedAccountSetsAndClearsOneLink) {
  Space space;
  BankConnection c =
      bank("Bank", {link("b1", "EUR", "1234", space.euros.id), link("b2", "EUR", "1234")});
  space.repository.saveConnection(c, testing::at(kFirstSave));
  EXPECT_EQ(space.linkedAccount(c, "b2"), std::nullopt);

  // Cleared, the link stays without an account, and the other link of the
  // same number ending does not take it over.
  space.repository.setLinkedAccount("b1", c.id, std::nullopt);
  EXPECT_EQ(space.linkedAccount(c, "b1"), std::nullopt);
  // Both rows count here: b1, just cleared, and b2, which never had an account. Clearing keeps the
  // row rather than deleting the link.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM bankAccountLink WHERE accountId IS NULL"), 2);

  space.repository.setLinkedAccount("b2", c.id, space.savings.id);
  EXPECT_EQ(space.linkedAccount(c, "b2"), space.savings.id);

  EXPECT_EQ(thrownFailure<BankConnectionError>(
                [&] { space.repository.setLinkedAccount("b2", c.id, space.dollars.id); }),
            BankConnectionError(
                BankConnectionError::OtherCurrency{CurrencyCode("USD"), CurrencyCode("EUR")}));
  // The refused dollar account did not clear the link on its way out; b2 still has savings.
  EXPECT_EQ(space.linkedAccount(c, "b2"), space.savings.id);

  // A bank account the connection does not have is reported as Unknown with the connection's id,
  // although that connection exists. Callers cannot tell the two situations apart by the error's
  // type.
  EXPECT_EQ(thrownFailure<BankConnectionError>(
                [&] { space.repository.setLinkedAccount("b9", c.id, space.euros.id); }),
            BankConnectionError(BankConnectionError::Unknown{c.id}));
  const Uuid missing = Uuid::random();
  // b1 exists, but under c, so the link is looked up by connection and bank account together. The
  // euro account is free since b1 was cleared, which rules out AccountTaken as the cause.
  EXPECT_EQ(thrownFailure<BankConnectionError>(
                [&] { space.repository.setLinkedAccount("b1", missing, space.euros.id); }),
            BankConnectionError(BankConnectionError::Unknown{missing}));
}

TEST(SqlBankRepository, SpendingCategoryIsSetClearedAndFollowsTheCategoryRow) {
  Space space;
  Category food = testing::makeCategory("Food");
  space.write([&](Connection& db) { testing::seedCategory(db, food); });
  // A connection without any bank accounts can be saved.
  BankConnection c = bank("Bank", {});
  space.repository.saveConnection(c, testing::at(kFirstSave));

  // The category comes first and the connection second. Both are ids of the same type, so swapping
  // them would still compile.
  space.repository.setSpendingCategory(food.id, c.id);
  EXPECT_EQ(space.repository.connection(c.id)->spendingCategoryID, food.id);
  space.repository.setSpendingCategory(std::nullopt, c.id);
  EXPECT_EQ(space.repository.connection(c.id)->spendingCategoryID, std::nullopt);

  space.repository.setSpendingCategory(food.id, c.id);
  // Once the category row is gone the connection reads as having no spending category, and it
  // stays readable.
  space.write([&](Connection& db) { db.exec("DELETE FROM category"); });
  EXPECT_EQ(space.repository.connection(c.id)->spendingCategoryID, std::nullopt);

  const Uuid missing = Uuid::random();
  // The food row has been deleted by now, yet the error is about the connection, which is the id
  // that was not found.
  EXPECT_EQ(thrownFailure<BankConnectionError>(
                [&] { space.repository.setSpendingCategory(food.id, missing); }),
            BankConnectionError(BankConnectionError::Unknown{missing}));
}

TEST(SqlBankRepository, MarkReadAndDeleteConnection) {
  Space space;
  BankConnection c = bank("Bank", {link("b1", "EUR", std::nullopt, space.euros.id)});
  space.repository.saveConnection(c, testing::at(kFirstSave));
  space.repository.markRead(c.id, testing::at(kSecondSave));
  EXPECT_EQ(space.repository.connection(c.id)->lastReadAt, testing::at(kSecondSave));
  // Reading a bank counts as a change to its row: markRead moves updatedAt along with lastReadAt.
  EXPECT_EQ(space.text("SELECT updatedAt FROM bankConnection"), kSecondSave);

  const Uuid missing = Uuid::random();
  // Both calls do nothing for an unknown connection, unlike setLinkedAccount and
  // setSpendingCategory, which throw Unknown.
  EXPECT_NO_THROW(space.repository.markRead(missing, testing::at(kThirdSave)));
  EXPECT_NO_THROW(space.repository.deleteConnection(missing));
  space.repository.deleteConnection(c.id);
  EXPECT_EQ(space.repository.connection(c.id), std::nullopt);
  // Deleting the connection takes its links with it, so their accounts are no longer held.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM bankAccountLink"), 0);
}

TEST(SqlBankRepository, ForgettingEverythingKeepsTheBankReferences) {
  Space space;
  Category food = testing::makeCategory("Food");
  LedgerTransaction t =
      testing::makeCategorised(space.euros.id, food.id, -500, CalendarDate{2025, 1, 2});
  // The rows go in with the ones referred to first: the category, the transaction that uses it,
  // then the reference that names the transaction. The fourth bound value fills both createdAt and
  // updatedAt.
  space.write([&](Connection& db) {
    testing::seedCategory(db, food);
    testing::seedTransaction(db, t);
    db.prepare(
          "INSERT INTO bankReference (accountId, reference, transactionId, createdAt, updatedAt) "
          "VALUES (?1, ?2, ?3, ?4, ?4)")
        .bindAll(space.euros.id.uuidString(), "REF-1", t.id.uuidString(), kFirstSave)
        .run();
  });
  space.repository.setApplicationID(Uuid::random().uuidString(), testing::at(kFirstSave));
  space.repository.saveConnection(bank("Bank", {link("b1", "EUR", "1", space.euros.id)}),
                                  testing::at(kFirstSave));

  // This also forgets the application id, not just the connections, as the check two lines on
  // shows.
  space.repository.removeAllConnections();
  EXPECT_TRUE(space.repository.connections().empty());
  EXPECT_EQ(space.repository.applicationID(), std::nullopt);
  // The references belong to the ledger account rather than to a connection, so what was already
  // imported is still known after the banks are forgotten.
  EXPECT_EQ(space.repository.references(space.euros.id), std::unordered_set<std::string>{"REF-1"});
  EXPECT_EQ(space.repository.importedTransactionIDs(space.euros.id),
            std::unordered_set<Uuid>{t.id});
  EXPECT_TRUE(space.repository.references(space.savings.id).empty());
}

TEST(SqlBankRepository, ReferencesComeWithTheirMovementsDateAndAmount) {
  Space space;
  Category food = testing::makeCategory("Food");
  // Three transactions with different dates and amounts, so that a movement reported under the
  // wrong reference or account would be noticed.
  LedgerTransaction kept =
      testing::makeCategorised(space.euros.id, food.id, -500, CalendarDate{2025, 1, 2});
  LedgerTransaction deleted =
      testing::makeCategorised(space.euros.id, food.id, 250, CalendarDate{2025, 1, 3});
  LedgerTransaction elsewhere =
      testing::makeCategorised(space.savings.id, food.id, -1, CalendarDate{2025, 1, 4});
  space.write([&](Connection& db) {
    testing::seedCategory(db, food);
    for (const auto& t : {kept, deleted, elsewhere}) testing::seedTransaction(db, t);
    auto reference = [&](const Uuid& account, const char* text, const LedgerTransaction& t) {
      db.prepare(
            "INSERT INTO bankReference (accountId, reference, transactionId, createdAt, "
            "updatedAt) VALUES (?1, ?2, ?3, ?4, ?4)")
          .bindAll(account.uuidString(), text, t.id.uuidString(), kFirstSave)
          .run();
    };
    // REF-1 is stored under two accounts at once. The lookup for euros must return the -500
    // movement and not the -1 that savings has under the same text.
    reference(space.euros.id, "REF-1", kept);
    reference(space.euros.id, "REF-2", deleted);
    reference(space.savings.id, "REF-1", elsewhere);
    // The row is only marked as deleted. Its reference must still be found below, with date and
    // amount, so this lookup does not skip deleted transactions.
    db.prepare("UPDATE ledgerTransaction SET deletedAt = ?1 WHERE id = ?2")
        .bindAll(kSecondSave, deleted.id.uuidString())
        .run();
  });
  using Movement = SqlBankRepository::ReferencedMovement;
  const auto found = space.repository.referencedMovements(space.euros.id);
  ASSERT_EQ(found.size(), 2u);
  // The value is a list of movements per reference, here with one element. The amount keeps its
  // sign and carries the account's currency.
  EXPECT_EQ(found.at("REF-1"),
            (std::vector<Movement>{{CalendarDate{2025, 1, 2}, Money(-500, space.euros.currency)}}));
  EXPECT_EQ(found.at("REF-2"),
            (std::vector<Movement>{{CalendarDate{2025, 1, 3}, Money(250, space.euros.currency)}}));
  // An account that does not exist gives an empty result, not an error.
  EXPECT_TRUE(space.repository.referencedMovements(Uuid::random()).empty());
}

TEST(SqlBankRepository, StoredRowsAreReadAsThePartsAllow) {
  Space space;
  // An account row whose id is no UUID: a link to it reads as unlinked.
  space.write([&](Connection& db) {
    // This row gives the update further down something to refer to: the link's accountId can be
    // set to a text that is no UUID while the account it names still exists.
    AccountRecord odd =
        AccountRecord::fromAccount(testing::makeAccount("Odd"), testing::seedTime());
    odd.id = "not-a-uuid";
    odd.insert(db);
  });
  BankConnection c = bank("Bank", {link("b1", "EUR")});
  space.repository.saveConnection(c, testing::at(kFirstSave));
  space.write(
      [&](Connection& db) { db.exec("UPDATE bankAccountLink SET accountId = 'not-a-uuid'"); });
  // c was saved with b1 unlinked, so equality means the unreadable account id was read as no
  // account and the rest of the connection was left intact.
  EXPECT_EQ(space.repository.connection(c.id), c);

  // A connection another writer stored under its lower-case id is found
  // and saved over once the file stores it in upper case.
  space.write([&](Connection& db) {
    // The two updates cannot happen at once, and between them the links point to an id that no
    // connection has. Deferring moves the foreign key check to the commit, when both sides agree
    // again. SQLite switches the setting off at the end of a transaction, so the later write has
    // to ask for it again.
    db.exec("PRAGMA defer_foreign_keys = ON");
    db.exec("UPDATE bankConnection SET id = lower(id)");
    db.exec("UPDATE bankAccountLink SET connectionId = lower(connectionId)");
  });
  space.canonicalIdsAgain();
  EXPECT_EQ(space.repository.connection(c.id)->bankName, "Bank");
  c.bankName = "Renamed";
  space.repository.saveConnection(c, testing::at(kSecondSave));
  // One row shows that the save met the existing connection instead of adding a second one beside
  // it.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM bankConnection"), 1);
  EXPECT_EQ(space.repository.connection(c.id)->bankName, "Renamed");

  space.write([&](Connection& db) {
    db.exec("PRAGMA defer_foreign_keys = ON");
    db.exec("UPDATE bankConnection SET id = 'bad-id'");
    db.exec("UPDATE bankAccountLink SET connectionId = 'bad-id'");
  });
  // A connection's own id has no fallback, unlike a link's account id: listing fails with an error
  // that names the table, the stored text and the column.
  testing::expectCorruptRow([&] { space.repository.connections(); }, "bankConnection", "bad-id",
                            "id");
}

}  // namespace
}  // namespace sql_bank_repository_test
}  // namespace coffer
