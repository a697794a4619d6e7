/*
 * Saves, lists and deletes account types through the repository and compares what comes back with
 * what was stored. The first test uses a keyed database file, the others databases in memory.
 * Where a test needs timestamps, accounts or a damaged row, it keeps the AppDatabase it gave the
 * repository and reads or writes through that handle, so both work on the same data. Refusals
 * arrive as typed exceptions compared by value, and after a refused save or delete the tests look
 * at what is still stored.
 */
#include "db/repositories/sql_account_type_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/access/coffer_db_error.h"
#include "db/records/account_record.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace sql_account_type_repository_test {
namespace {

using testing::TempFolder;

AccountTypeDefinition makeType(std::string name, std::int64_t sortOrder, bool archived = false) {
  AccountTypeDefinition definition;
  definition.id = Uuid::random();
  definition.name = std::move(name);
  definition.symbolName = "star";
  definition.colorIndex = 3;
  definition.sortOrder = sortOrder;
  definition.isArchived = archived;
  return definition;
}

std::vector<std::string> names(const std::vector<AccountTypeDefinition>& definitions) {
  std::vector<std::string> out;
  for (const auto& d : definitions) out.push_back(d.name);
  return out;
}

// Goes past the repository to the record, which carries createdAt and updatedAt. The result is
// empty when no row has the id.
std::optional<AccountTypeRecord> storedRow(const AppDatabase& database, const Uuid& id) {
  return database.writer().read(
      [&](Connection& db) { return AccountTypeRecord::fetchOne(db, id.uuidString()); });
}

TEST(SqlAccountTypeRepository, ListsByOrderThenNameAndKeepsArchivedTypesInTheCatalogue) {
  TempFolder folder;
  auto bytes = testing::keyBytes(7);
  SqlAccountTypeRepository repository(
      AppDatabase::open(folder.file("ledger.sqlite"), DatabaseKey::fromBytes(bytes)));

  // Saved in the order 2, 1, 1, 0, so insertion order cannot pass for sort order. Art and Wallet
  // share 1, which leaves the name to decide between them.
  auto boat = makeType("Boat", 2);
  auto archived = makeType("Art", 1, true);
  auto wallet = makeType("Wallet", 1);
  // The spaces and the line break around the name must be gone after saving, while the space
  // inside it stays.
  auto loan = makeType("  Family loan\n", 0);
  loan.isLiability = true;
  for (const auto& d : {boat, archived, wallet, loan}) repository.save(d);

  EXPECT_EQ(names(repository.types(false)),
            (std::vector<std::string>{"Family loan", "Wallet", "Boat"}));
  auto all = repository.types(true);
  EXPECT_EQ(names(all), (std::vector<std::string>{"Family loan", "Art", "Wallet", "Boat"}));
  // Only the name differs from what was saved, so the comparison also proves that the other fields
  // come back unchanged.
  auto expectedLoan = loan;
  expectedLoan.name = "Family loan";
  EXPECT_EQ(all[0], expectedLoan);

  AccountTypeCatalog catalog = repository.catalog();
  // The catalogue includes archived types, so an account that still names one can be resolved.
  EXPECT_EQ(catalog.customTypes, all);
  ASSERT_NE(catalog.find(archived.accountType()), nullptr);
  EXPECT_TRUE(AccountType::custom(loan.id).isLiability(catalog));
}

TEST(SqlAccountTypeRepository, SavingAgainKeepsCreatedAtAndRenewsUpdatedAt) {
  AppDatabase database = AppDatabase::inMemory();
  SqlAccountTypeRepository repository(database);
  auto type = makeType("Wallet", 0);
  repository.save(type);
  auto first = storedRow(database, type.id);
  ASSERT_TRUE(first);

  // Without the pause both saves could fall on the same stored timestamp, and the strict
  // comparison of updatedAt below would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  type.name = "Purse";
  type.isBudgetable = true;
  repository.save(type);
  auto second = storedRow(database, type.id);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->createdAt, first->createdAt);
  EXPECT_GT(second->updatedAt, first->updatedAt);
  // One element means that the second save replaced the row with the same id instead of adding
  // another.
  EXPECT_EQ(repository.types(true), std::vector<AccountTypeDefinition>{type});
}

TEST(SqlAccountTypeRepository, RefusesInvalidDefinitionsWithoutWriting) {
  struct Case {
    const char* label;
    std::string name;
    bool liability;
    bool budgetable;
    AccountTypeError expected;
  };
  // The second case breaks two rules at once, a blank name and a budgetable liability. It expects
  // the name error, which fixes the order of the checks.
  const Case cases[] = {
      {"blank name", " \n\t ", false, false, AccountTypeError(AccountTypeError::NameEmpty{})},
      {"blank name first", "", true, true, AccountTypeError(AccountTypeError::NameEmpty{})},
      {"budgetable debt", "Card", true, true,
       AccountTypeError(AccountTypeError::DebtIsNotBudgetable{})},
  };
  SqlAccountTypeRepository repository(AppDatabase::inMemory());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto type = makeType(c.name, 0);
    type.isLiability = c.liability;
    type.isBudgetable = c.budgetable;
    try {
      repository.save(type);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "saved";
    } catch (const AccountTypeError& e) {
      EXPECT_EQ(e, c.expected);
    }
  }
  EXPECT_TRUE(repository.types(true).empty());
}

TEST(SqlAccountTypeRepository, DeletesOnlyATypeNoAccountNames) {
  AppDatabase database = AppDatabase::inMemory();
  SqlAccountTypeRepository repository(database);
  auto used = makeType("Used", 0);
  auto unused = makeType("Unused", 1);
  repository.save(used);
  repository.save(unused);

  // Two accounts name the type, one archived and one marked as deleted. Both still count as uses,
  // hence the 2 in TypeInUse.
  database.writer().write([&](Connection& db) {
    auto archivedAccount = testing::makeAccount("Old", "EUR", used.accountType());
    archivedAccount.isArchived = true;
    testing::seedAccount(db, archivedAccount);
    auto deleted = AccountRecord::fromAccount(
        testing::makeAccount("Gone", "EUR", used.accountType()), testing::seedTime());
    deleted.deletedAt = deleted.createdAt;
    deleted.insert(db);
  });

  try {
    repository.deleteType(used.id);
    FAIL() << "deleted a type in use";
  } catch (const AccountTypeError& e) {
    EXPECT_EQ(e, AccountTypeError(AccountTypeError::TypeInUse{2}));
  }
  EXPECT_TRUE(storedRow(database, used.id));

  repository.deleteType(unused.id);
  // Deleting an id that is not stored does nothing and throws nothing.
  repository.deleteType(Uuid::random());
  EXPECT_EQ(names(repository.types(true)), std::vector<std::string>{"Used"});
  EXPECT_EQ(repository.catalog().find(unused.accountType()), nullptr);
}

TEST(SqlAccountTypeRepository, AnUnreadableIdFailsTheWholeList) {
  AppDatabase database = AppDatabase::inMemory();
  SqlAccountTypeRepository repository(database);
  repository.save(makeType("Fine", 0));
  // Written as SQL because a Uuid could not carry this id.
  database.writer().write([](Connection& db) {
    db.exec(
        "INSERT INTO accountType (id, name, symbolName, colorIndex, isLiability, isBudgetable, "
        "sortOrder, isArchived, createdAt, updatedAt) VALUES ('not-a-uuid', 'Bad', 'x', 0, 0, 0, "
        "1, 0, "
        "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')");
  });
  try {
    repository.catalog();
    FAIL() << "read a corrupt row";
  } catch (const CofferDBError& e) {
    // The error names the table, the id as stored and the column. The readable row, which sorts
    // first, does not save the list.
    EXPECT_EQ(e, CofferDBError(CofferDBError::CorruptRow{"accountType", "not-a-uuid", "id"}));
  }
}

}  // namespace
}  // namespace sql_account_type_repository_test
}  // namespace coffer
