// Accounts stored through the repository: lists, balances derived from the
// entries, the daily history, and the checks that guard a save.
#include "db/repositories/sql_account_repository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/sharing/sharing.h"
#include "db/access/coffer_db_error.h"
#include "db/access/engine_failure.h"
#include "db/access/stored_time.h"
#include "db/keys/database_key.h"
#include "db/records/account_record.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_account_repository_test {
namespace {

using testing::makeAccount;
using testing::makeCategorised;
using testing::makeCategory;
using testing::makeTransfer;

// Two days in date order. Some tests store the later one first, so that a result cannot be right
// by insertion order alone.
constexpr CalendarDate kJan{2024, 1, 10};
constexpr CalendarDate kFeb{2024, 2, 10};

// Marks the transaction as deleted and issues no delete for its entries, so readers have to look
// at deletedAt. The parameters are numbered: the id is bound first although ?2 comes first in the
// statement.
void trash(Connection& db, const Uuid& transaction) {
  db.prepare("UPDATE ledgerTransaction SET deletedAt = ?2 WHERE id = ?1")
      .bindAll(transaction.uuidString(), storedTimestampNow())
      .run();
}

class SqlAccountRepositoryTest : public ::testing::Test {
 protected:
  // Declared before the repository, which is built from it; members are initialised in this order.
  // The test framework makes a new fixture for each test, so each starts with an empty database in
  // memory.
  AppDatabase database = AppDatabase::inMemory();
  SqlAccountRepository repository{database};
  Category groceries = makeCategory("Groceries");

  // The category goes in before any test body runs, because the categorised transactions below
  // refer to it. It also means that the category table starts with one row.
  void SetUp() override {
    write([&](Connection& db) { testing::seedCategory(db, groceries); });
  }

  void write(const std::function<void(Connection&)>& body) { database.writer().write(body); }
  void seed(const LedgerTransaction& t) {
    write([&](Connection& db) { testing::seedTransaction(db, t); });
  }
  // Returns the stored record, with the timestamps that the Account model does not show. An id
  // without a row gives nullopt, so two reads can also be compared to prove that nothing was
  // inserted.
  std::optional<AccountRecord> row(const Uuid& id) {
    return database.writer().read(
        [&](Connection& db) { return AccountRecord::fetchOne(db, id.uuidString()); });
  }
  // The reference points into the given vector, which must outlive it. A missing account throws,
  // so the test fails instead of comparing something else.
  const AccountBalance& balanceOf(const std::vector<AccountBalance>& all, const Uuid& id) {
    for (const auto& b : all)
      if (b.account.id == id) return b;
    throw std::runtime_error("no balance");
  }
};

TEST(SqlAccountRepositoryFile, AccountsAndBalancesSurviveReopeningTheEncryptedFile) {
  testing::TempFolder folder;
  std::string path = folder.file("ledger.db");
  DatabaseKey key = DatabaseKey::fromBytes(testing::keyBytes(3));
  Account checking = makeAccount("Checking", "EUR", AccountType::checking, 10'000);
  Account savings = makeAccount("Savings", "EUR", AccountType::savings);
  {
    // The inner scope destroys this database and repository before the file is opened again, so
    // the values read below have to come from the file.
    AppDatabase database = AppDatabase::open(path, key);
    SqlAccountRepository repository(database);
    repository.save(checking);
    repository.save(savings);
    database.writer().write([&](Connection& db) {
      testing::seedTransaction(db, makeTransfer(checking.id, savings.id, 2'500, kJan));
    });
  }
  SqlAccountRepository reopened(AppDatabase::open(path, key));
  EXPECT_EQ(reopened.accounts(false), (std::vector<Account>{checking, savings}));
  auto balances = reopened.balances(false);
  ASSERT_EQ(balances.size(), 2u);
  // 10,000 less the transfer of 2,500 leaves 7,500, and the other side gains 2,500. Reading by
  // index relies on the list order: the sort orders are equal, so "Checking" comes before
  // "Savings".
  EXPECT_EQ(balances[0].current, Money(7'500, CurrencyCode("EUR")));
  EXPECT_EQ(balances[1].current, Money(2'500, CurrencyCode("EUR")));
  EXPECT_EQ(reopened.accountIDsWithTransactions(), (std::set<Uuid>{checking.id, savings.id}));
}

TEST_F(SqlAccountRepositoryTest, BalancesCountTheAccountSideOfLiveTransactionsByStatus) {
  Account account = makeAccount("Checking", "EUR", AccountType::checking, 1'000);
  Account other = makeAccount("Cash", "EUR", AccountType::cash);
  Account idle = makeAccount("Idle", "EUR", AccountType::savings, 500);
  for (const auto& a : {account, other, idle}) repository.save(a);

  // The amounts differ in size, so a sum that wrongly takes in or leaves out one status cannot
  // come out right by chance.
  seed(makeCategorised(account.id, groceries.id, -200, kJan, "EUR", TransactionStatus::pending));
  seed(makeCategorised(account.id, groceries.id, -30, kJan, "EUR", TransactionStatus::cleared));
  seed(
      makeCategorised(account.id, groceries.id, 4'000, kFeb, "EUR", TransactionStatus::reconciled));
  LedgerTransaction trashed = makeCategorised(account.id, groceries.id, -99'999, kFeb);
  seed(trashed);
  write([&](Connection& db) { trash(db, trashed.id); });
  // The category side names `other` but must not move its balance.
  LedgerTransaction crossed = makeCategorised(account.id, groceries.id, -7, kFeb);
  // The second entry is the category side. Naming another account there gives that account a
  // transaction without moving its money.
  crossed.entries[1].accountID = other.id;
  seed(crossed);

  auto balances = repository.balances(false);
  const CurrencyCode eur("EUR");
  // The current balance counts pending, cleared and reconciled alike: 1,000 - 200 - 30 + 4,000 - 7
  // = 4,763. The cleared balance leaves out the pending -200 and the -7 and comes to 4,970. The
  // trashed -99,999 is in neither.
  EXPECT_EQ(balanceOf(balances, account.id).current, Money(1'000 - 200 - 30 + 4'000 - 7, eur));
  EXPECT_EQ(balanceOf(balances, account.id).cleared, Money(1'000 - 30 + 4'000, eur));
  EXPECT_EQ(balanceOf(balances, other.id).current, Money(0, eur));
  // An account without entries must still be listed, with its opening balance as both figures.
  EXPECT_EQ(balanceOf(balances, idle.id).current, Money(500, eur));
  EXPECT_EQ(balanceOf(balances, idle.id).cleared, Money(500, eur));

  // Entries on the category side still count as having transactions; the
  // trash does not.
  EXPECT_EQ(repository.accountIDsWithTransactions(), (std::set<Uuid>{account.id, other.id}));
}

TEST_F(SqlAccountRepositoryTest, ListsLeaveOutArchivedOnRequestAndSoftDeletedAlways) {
  Account b = makeAccount("B");
  Account a = makeAccount("A");
  Account first = makeAccount("Z first");
  // A lower sort order wins over the name, so "Z first" leads the list. The others share one sort
  // order and follow by name, whatever order they were saved in.
  first.sortOrder = -1;
  Account archived = makeAccount("Archived");
  archived.isArchived = true;
  Account gone = makeAccount("Gone");
  for (const auto& account : {b, a, first, archived, gone}) repository.save(account);
  // The repository calls used here offer no delete, so the mark is set by SQL.
  write([&](Connection& db) {
    db.prepare("UPDATE account SET deletedAt = ?2 WHERE id = ?1")
        .bindAll(gone.id.uuidString(), storedTimestampNow())
        .run();
  });

  EXPECT_EQ(repository.accounts(false), (std::vector<Account>{first, a, b}));
  EXPECT_EQ(repository.accounts(true), (std::vector<Account>{first, a, archived, b}));
  std::vector<Uuid> listed;
  for (const auto& balance : repository.balances(true)) listed.push_back(balance.account.id);
  // The balances follow the same order and the same filter as the account list.
  EXPECT_EQ(listed, (std::vector<Uuid>{first.id, a.id, archived.id, b.id}));
  EXPECT_EQ(repository.balances(false).size(), 3u);
}

TEST_F(SqlAccountRepositoryTest, BalanceHistoryRunsDayByDayFromTheOpeningBalance) {
  Account account = makeAccount("Checking", "EUR", AccountType::checking, 1'000);
  repository.save(account);
  const CurrencyCode eur("EUR");

  // An account without transactions has a history with no days, which is different from having no
  // history at all.
  auto empty = repository.balanceHistory(account.id);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->days.empty());
  EXPECT_EQ(empty->opening, Money(1'000, eur));

  seed(makeCategorised(account.id, groceries.id, -100, kFeb));
  seed(makeCategorised(account.id, groceries.id, -50, kJan));
  seed(makeCategorised(account.id, groceries.id, -25, kJan, "EUR", TransactionStatus::cleared));
  LedgerTransaction trashed = makeCategorised(account.id, groceries.id, -5, kJan);
  seed(trashed);
  write([&](Connection& db) { trash(db, trashed.id); });

  auto history = repository.balanceHistory(account.id);
  ASSERT_TRUE(history);
  // Each day holds the balance at its end, with one row for a day that has several entries.
  // January gives 1,000 - 50 - 25 = 925 and February 925 - 100 = 825, although the February entry
  // was stored first. Pending and cleared entries both count; the trashed -5 does not.
  EXPECT_EQ(history->days, (std::vector<AccountBalanceHistory::Day>{{kJan, Money(925, eur)},
                                                                    {kFeb, Money(825, eur)}}));

  // An unknown account and a soft-deleted one both give nullopt, even when entries are still
  // stored for the deleted one.
  EXPECT_EQ(repository.balanceHistory(Uuid::random()), std::nullopt);
  write([&](Connection& db) {
    db.prepare("UPDATE account SET deletedAt = ?2 WHERE id = ?1")
        .bindAll(account.id.uuidString(), storedTimestampNow())
        .run();
  });
  EXPECT_EQ(repository.balanceHistory(account.id), std::nullopt);
}

TEST_F(SqlAccountRepositoryTest, SavingAgainKeepsCreatedAtRenewsUpdatedAtAndRestoresASoftDelete) {
  Account account = makeAccount("Checking");
  repository.save(account);
  auto first = row(account.id);
  write([&](Connection& db) {
    db.prepare("UPDATE account SET deletedAt = ?2 WHERE id = ?1")
        .bindAll(account.id.uuidString(), storedTimestampNow())
        .run();
  });
  // updatedAt must be strictly later below. Without the pause both saves could fall on the same
  // clock reading and the comparison would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  account.name = "Everyday";
  repository.save(account);

  auto second = row(account.id);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->createdAt, first->createdAt);
  EXPECT_GT(second->updatedAt, first->updatedAt);
  // Saving over a soft-deleted row clears the mark, so a save brings the account back.
  EXPECT_EQ(second->deletedAt, std::nullopt);
  EXPECT_EQ(second->toModel(), account);
}

TEST_F(SqlAccountRepositoryTest, FixedFieldsFollowTheAccountsTransactions) {
  const CurrencyCode usd("USD");
  struct Case {
    const char* name;
    // What the account's one transaction is: none, live or in the trash.
    enum { none, live, trashed } history;
    std::function<void(Account&)> change;
    bool refused;
  };
  // Money carries its own currency, so the opening balance has to change along with the account.
  // The amount stays the same, which makes the currency the one thing that differs.
  auto currency = [&](Account& a) {
    a.currency = usd;
    a.openingBalance = Money(a.openingBalance.minorUnits, usd);
  };
  auto opening = [](Account& a) { a.openingBalance.minorUnits += 1; };
  auto openingDate = [](Account& a) { a.openingDate = {2019, 6, 1}; };
  // None of these fields enters a balance, so they may change whatever history the account has.
  auto cosmetic = [](Account& a) {
    a.name = "Renamed";
    a.colorIndex = 3;
    a.groupName = "Daily";
    a.notes = "n";
    a.sortOrder = 9;
    a.isArchived = true;
  };
  const std::vector<Case> cases = {
      {"cosmetic with history", Case::live, cosmetic, false},
      {"currency with history", Case::live, currency, true},
      {"opening balance with history", Case::live, opening, true},
      {"opening date with history", Case::live, openingDate, true},
      {"currency without history", Case::none, currency, false},
      {"opening balance with trash only", Case::trashed, opening, false},
      {"opening date with trash only", Case::trashed, openingDate, false},
      // Restoring the trash would bring entries of the old currency back.
      {"currency with trash only", Case::trashed, currency, true},
  };
  // The cases share one database, and each builds and saves its own account, so the history of one
  // case does not count for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Account account = makeAccount("Checking", "EUR", AccountType::checking, 100);
    repository.save(account);
    if (c.history != Case::none) {
      LedgerTransaction t = makeCategorised(account.id, groceries.id, -10, kJan);
      seed(t);
      // The transaction is seeded live and then trashed, so its entries are stored just as in the
      // live case and the deletion mark is the difference.
      if (c.history == Case::trashed) write([&](Connection& db) { trash(db, t.id); });
    }
    auto before = row(account.id);
    Account changed = account;
    c.change(changed);
    if (c.refused) {
      try {
        repository.save(changed);
        // Reached when a save that should be refused goes through. The failure is recorded without
        // leaving the loop, so the remaining cases still run.
        ADD_FAILURE() << "saved";
      } catch (const CofferDBError& e) {
        EXPECT_EQ(e, CofferDBError(CofferDBError::AccountHasHistory{account.id}));
      }
      // The whole record is compared, timestamps included, so a refused save may not even renew
      // updatedAt.
      EXPECT_EQ(row(account.id), before);
    } else {
      repository.save(changed);
      EXPECT_EQ(row(account.id)->toModel(), changed);
    }
  }
}

TEST_F(SqlAccountRepositoryTest, SaveRefusalsWriteNothing) {
  // An archived type is stored, while deletedType is an id with no row behind it. The two must be
  // told apart: the first can still be used, the second is refused.
  AccountTypeDefinition kept{.id = Uuid::random(), .name = "Kept", .isArchived = true};
  Uuid deletedType = Uuid::random();
  write([&](Connection& db) {
    AccountTypeRecord::fromDefinition(kept, testing::seedTime()).insert(db);
  });
  Account person = makeAccount("Ana", "EUR", AccountType::person);
  Account checking = makeAccount("Checking");
  repository.save(person);  // a new person is stored
  repository.save(checking);

  auto withCard = [](std::int64_t statementDay) {
    Account card = makeAccount("Card", "EUR", AccountType::creditCard);
    card.cardTerms = CreditCardTerms{.statementDay = statementDay};
    return card;
  };
  // Both changes start from accounts that are already stored. A new person can be saved, but a
  // stored account can neither stop being a person nor become one.
  Account asChecking = person;
  asChecking.type = AccountType::checking;
  Account asPerson = checking;
  asPerson.type = AccountType::person;
  Account ofDeletedType = makeAccount("Odd", "EUR", AccountType::custom(deletedType));

  struct Case {
    const char* name;
    Account account;
    std::function<bool(const std::exception&)> expected;
  };
  // Builds a check for one exact error. The cast is on a pointer, so another exception type gives
  // null and a plain false, and the comparison covers the values carried, such as the day 32, and
  // not just the type.
  auto is = [](auto error) {
    return [error](const std::exception& e) {
      auto* thrown = dynamic_cast<const decltype(error)*>(&e);
      return thrown != nullptr && *thrown == error;
    };
  };
  // 0 and 32 lie just outside the days a month can have, on either side.
  const std::vector<Case> cases = {
      {"statement day 0", withCard(0),
       is(CreditCardTermsError(CreditCardTermsError::DayOutOfRange{0}))},
      {"statement day 32", withCard(32),
       is(CreditCardTermsError(CreditCardTermsError::DayOutOfRange{32}))},
      {"deleted custom type", ofDeletedType,
       is(AccountTypeError(AccountTypeError::UnknownType{deletedType}))},
      {"person to checking", asChecking, is(SharingError(SharingError::PersonTypeFixed{}))},
      {"checking to person", asPerson, is(SharingError(SharingError::PersonTypeFixed{}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cards and the account of the missing type have no row, so before and after must both be
    // nullopt. For the two type changes the stored row must stay as it was.
    auto before = row(c.account.id);
    try {
      repository.save(c.account);
      ADD_FAILURE() << "saved";
    } catch (const std::exception& e) {
      EXPECT_TRUE(c.expected(e)) << e.what();
    }
    EXPECT_EQ(row(c.account.id), before);
  }

  // An archived type is still a known type, so even a new account may take it.
  Account ofArchivedType = makeAccount("Vault", "EUR", AccountType::custom(kept.id));
  repository.save(ofArchivedType);
  EXPECT_EQ(row(ofArchivedType.id)->toModel(), ofArchivedType);
}

TEST_F(SqlAccountRepositoryTest, UpsertFailureRollsBackTheCallersWrite) {
  Account card = makeAccount("Card", "EUR", AccountType::creditCard);
  // A due day of 40 makes the upsert throw after the category has been inserted in the same write.
  card.cardTerms = CreditCardTerms{.paymentDueDay = 40};
  Category other = makeCategory("Other");
  EXPECT_THROW(write([&](Connection& db) {
                 testing::seedCategory(db, other);
                 detail::upsertAccount(db, card);
               }),
               CreditCardTermsError);
  // The one category is the one from SetUp. "Other" went in without an error of its own, but the
  // exception left the write body and took it back out, so the upsert runs inside its caller's
  // transaction.
  EXPECT_EQ(database.writer().read(
                [&](Connection& db) { return db.queryInt64("SELECT COUNT(*) FROM category"); }),
            1);
}

}  // namespace
}  // namespace sql_account_repository_test
}  // namespace coffer

namespace coffer {
namespace sql_account_repository_test {
namespace {

// The balances through the kept account sums, and through the entries
// themselves (every kept sum marked untrusted for the second read).
std::pair<std::vector<AccountBalance>, std::vector<AccountBalance>> keptAndSummed(
    testing::TestSpace& space) {
  SqlAccountRepository repository(space.database);
  // This has to be read before the marks are set, or both results would come from the entries and
  // the comparison would prove nothing.
  std::vector<AccountBalance> kept = repository.balances(true);
  // The flag is off from before the marks are set until they are taken back, because in between
  // the stored odd counts do not match the entries on purpose.
  space.checksKeptTotals = false;
  space.write([](Connection& db) { db.exec("UPDATE accountSideTotal SET odd = odd + 1"); });
  std::vector<AccountBalance> summed = repository.balances(true);
  // Subtracting restores what was there: a row that was already at 1 goes to 2 and back to 1.
  // Setting 0 would make such a row look trusted.
  space.write([](Connection& db) { db.exec("UPDATE accountSideTotal SET odd = odd - 1"); });
  space.checksKeptTotals = true;
  return {std::move(kept), std::move(summed)};
}

void exec(testing::TestSpace& space, const std::string& sql) {
  space.write([&](Connection& db) { db.exec(sql); });
}

// Does the work of the fixture's balanceOf for tests without the fixture. The reference lives as
// long as the vector that was passed in.
const AccountBalance& balanceIn(const std::vector<AccountBalance>& all, const Uuid& id) {
  for (const auto& b : all)
    if (b.account.id == id) return b;
  throw std::runtime_error("no balance");
}

TEST(SqlAccountRepositoryKeptSums, FollowEveryKindOfChangeAndGiveWayWhenUntrusted) {
  testing::TestSpace space;
  Category food = makeCategory("Food");
  Account main = makeAccount("Main", "EUR", AccountType::checking, 1000);
  Account card = makeAccount("Card", "EUR", AccountType::checking, 0);
  Account spare = makeAccount("Spare", "EUR", AccountType::savings, 5);
  // The rows are seeded, not saved through the repository, so the kept sums have to follow writes
  // to the tables themselves.
  space.write([&](Connection& db) {
    testing::seedCategory(db, food);
    for (const Account* a : {&main, &card, &spare}) testing::seedAccount(db, *a);
  });
  LedgerTransaction lunch = makeCategorised(main.id, food.id, -250, kJan);
  LedgerTransaction moved = makeTransfer(main.id, card.id, 400, kFeb);
  space.write([&](Connection& db) {
    testing::seedTransaction(db, lunch);
    testing::seedTransaction(db, moved);
  });
  const std::string lunchId = "'" + lunch.id.uuidString() + "'";
  const std::string movedId = "'" + moved.id.uuidString() + "'";
  const std::string spareId = "'" + spare.id.uuidString() + "'";

  // Equal balances are not enough, because an untrusted sum falls back to the entries and would
  // agree with them anyway. The count must be 0, so that each kept sum is one the first read could
  // use.
  auto check = [&](const std::string& after) {
    SCOPED_TRACE(after);
    auto [kept, summed] = keptAndSummed(space);
    EXPECT_EQ(kept, summed);
    EXPECT_EQ(space.count("SELECT COUNT(*) FROM accountSideTotal WHERE odd != 0 OR "
                          "typeof(total) != 'integer' OR typeof(magnitude) != 'integer'"),
              0);
  };
  // At this point the balances are 1000 - 250 - 400 = 350 for Main, 400 for Card and 5 for Spare.
  check("saving");
  // The order matters, since later statements find entries by amounts set earlier: the delete
  // looks for the -300 of the first. Between them they change an amount, move an entry to another
  // account, turn an account side into a category side and back, touch rows without changing a
  // sum, and delete an entry and a whole transaction. For example, the second takes the -400 from
  // Main and puts Spare at 5 - 400 = -395.
  const std::vector<std::string> changes{
      "UPDATE entry SET amountMinor = -300 WHERE transactionId = " + lunchId +
          " AND categoryId IS NULL",
      "UPDATE entry SET accountId = " + spareId + " WHERE transactionId = " + movedId +
          " AND amountMinor = -400",
      "UPDATE entry SET categoryId = '" + food.id.uuidString() +
          "' WHERE transactionId = " + movedId + " AND amountMinor = 400",
      "UPDATE entry SET categoryId = NULL WHERE transactionId = " + lunchId +
          " AND categoryId IS NOT NULL",
      "UPDATE entry SET updatedAt = updatedAt",
      "DELETE FROM entry WHERE transactionId = " + lunchId + " AND amountMinor = -300",
      "DELETE FROM ledgerTransaction WHERE id = " + movedId};
  for (const std::string& change : changes) {
    exec(space, change);
    check(change);
  }

  // An amount that is not an integer, and sums that could leave 64 bits,
  // are summed from the entries, as the engine sums them.
  exec(space, "UPDATE entry SET amountMinor = 2.5 WHERE transactionId = " + lunchId);
  // The comparison is made without check, whose count of untrusted rows would not be 0 while the
  // 2.5 is stored.
  auto [kept, summed] = keptAndSummed(space);
  EXPECT_EQ(kept, summed);
  exec(space,
       "UPDATE entry SET amountMinor = 9223372036854775807 WHERE transactionId = " + lunchId);
  // One more than the largest 64-bit value cannot be held, even before Main's opening balance of
  // 1000 is added. The read has to throw MoneyError instead of wrapping round.
  space.write([&](Connection& db) {
    testing::seedTransaction(db, makeTransfer(card.id, main.id, 1, kFeb));
  });
  EXPECT_THROW(SqlAccountRepository(space.database).balances(true), MoneyError);
  // Taking 2000 off leaves room for the opening balance and the transfer, so the balance fits
  // again.
  exec(space, "UPDATE entry SET amountMinor = 9223372036854775807 - 2000 WHERE transactionId = " +
                  lunchId);
  std::tie(kept, summed) = keptAndSummed(space);
  EXPECT_EQ(kept, summed);
  // Main has the opening 1000, the one lunch entry left and the transfer of 1: 1000 + (max - 2000)
  // + 1 = max - 999. The number is checked as well, because two equal results could both be wrong.
  EXPECT_EQ(balanceIn(kept, main.id).current.minorUnits,
            std::numeric_limits<std::int64_t>::max() - 999);
}

// A ledger written before the sums were kept has them from its entries; an
// account with an entry that is not an integer, or sums of 64 bits and more,
// is left to its entries.
TEST(SqlAccountRepositoryKeptSums, LedgersWrittenBeforeGetTheirSums) {
  Connection db = testing::openMemory();
  const auto& migrations = AppDatabase::migrator().migrations();
  // The position of this migration is also the number of migrations before it, so passing it to
  // apply stops just short of the kept sums.
  const auto kept = std::find_if(migrations.begin(), migrations.end(), [](const auto& m) {
    return m.identifier == "v049_accountSideTotals";
  });
  ASSERT_NE(kept, migrations.end());
  AppDatabase::migrator().apply(db, static_cast<std::size_t>(kept - migrations.begin()));
  Category food = makeCategory("Food");
  testing::seedCategory(db, food);
  std::vector<Account> accounts;
  for (const char* name : {"Plain", "Odd", "Huge", "Empty"}) {
    accounts.push_back(makeAccount(name, "EUR", AccountType::checking, 0));
    testing::seedAccount(db, accounts.back());
  }
  // Plain gets -100, -200 and -300, and also 5 from each of the three transfers out of Huge.
  for (int i = 0; i < 3; ++i) {
    testing::seedTransaction(db, makeCategorised(accounts[0].id, food.id, -(i + 1) * 100, kJan));
    testing::seedTransaction(db, makeCategorised(accounts[1].id, food.id, -7, kJan));
    testing::seedTransaction(db, makeTransfer(accounts[2].id, accounts[0].id, 5, kFeb));
  }
  // Just one entry is changed, the first on the account side. The other two stay whole numbers, so
  // a single odd amount must be enough to make the account's sum untrusted.
  db.exec(
      "UPDATE entry SET amountMinor = '1.5' WHERE rowid = (SELECT MIN(rowid) FROM entry "
      "WHERE accountId = '" +
      accounts[1].id.uuidString() + "' AND categoryId IS NULL)");
  db.exec("UPDATE entry SET amountMinor = -9223372036854775807 WHERE accountId = '" +
          accounts[2].id.uuidString() + "'");
  // Huge now has one entry at the largest value and two at its negative. They add up to
  // -9223372036854775807, which still fits in 64 bits, but their sizes without the sign come to
  // three times the limit. A check of the total alone would therefore not catch it.
  db.exec(
      "UPDATE entry SET amountMinor = 9223372036854775807 WHERE rowid = (SELECT MIN(rowid) "
      "FROM entry WHERE accountId = '" +
      accounts[2].id.uuidString() + "')");
  // Runs the remaining migrations over the rows above, so the sums have to be built from entries
  // that were already there.
  AppDatabase::migrator().apply(db);

  // Gives nullopt for an account without a row, -1 for a row that is not trusted, and the total
  // otherwise. The -1 is clear here because no account in this test has that total.
  auto trusted = [&](const Account& a) {
    Statement row = db.prepare(
        "SELECT typeof(total) = 'integer' AND typeof(magnitude) = 'integer' AND odd = 0, total "
        "FROM accountSideTotal WHERE accountId = ?1");
    row.bind(1, a.id.uuidString());
    return row.step() ? std::optional<std::int64_t>(row.int64(0) != 0 ? row.int64(1) : -1)
                      : std::nullopt;
  };
  // -100 - 200 - 300 from the expenses and 3 times 5 from the transfers make -585.
  EXPECT_EQ(trusted(accounts[0]), -600 + 15);
  EXPECT_EQ(trusted(accounts[1]), -1);
  EXPECT_EQ(trusted(accounts[2]), -1);
  // An account without entries gets no row at all, not a row of 0.
  EXPECT_EQ(trusted(accounts[3]), std::nullopt);
}

}  // namespace
}  // namespace sql_account_repository_test
}  // namespace coffer

namespace coffer {
namespace sql_account_repository_test {
namespace {

TEST_F(SqlAccountRepositoryTest, ArchivingSetsOnlyTheFlagOfTheStoredAccount) {
  Account account = makeAccount("Checking");
  repository.save(account);
  // A copy taken before a rename must not bring the old name back.
  Account renamed = account;
  renamed.name = "Everyday";
  repository.save(renamed);
  repository.setArchived(account.id, true);
  std::optional<AccountRecord> stored = row(account.id);
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->isArchived);
  EXPECT_EQ(stored->name, "Everyday");
  // It is the one account in this database, so the list without archived accounts is empty.
  EXPECT_TRUE(repository.accounts(false).empty());
  repository.setArchived(account.id, false);
  EXPECT_FALSE(row(account.id)->isArchived);
  // An unknown id is an error, not a change that quietly affects no row.
  EXPECT_THROW(repository.setArchived(Uuid::random(), true), CofferDBError);
}

}  // namespace
}  // namespace sql_account_repository_test
}  // namespace coffer
