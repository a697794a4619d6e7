/*
 * Exercises the reads, filtered lists, text search, trash and permanent deletion of ledger
 * transactions against an SQLite database. Every test but the word-splitting one builds its own
 * Space, so no rows carry over between tests. Most rows are seeded through the record types,
 * beneath the repository, which lets a test fix creation stamps, trash state, id case and entry
 * order exactly; the repository's answers are then compared with the seeded values. Two
 * conventions run through the tests: a row whose deletedAt equals its createdAt counts as merged
 * away, not trashed, and a trashing is named by the row's id together with its stored deletedAt
 * text.
 */
#include "db/repositories/sql_transaction_repository.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/investments/investment.h"
#include "core/rules/recurrence.h"
#include "core/rules/scheduled_transaction.h"
#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/records/rule_records.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_transaction_repository_test {
namespace {

using testing::TempFolder;
using testing::thrownFailure;

// Passed as the current day to the list calls, so results do not depend on the clock. The seeded
// rows are all dated earlier, the latest on 5 May 2025.
constexpr CalendarDate kToday{2025, 6, 30};
// The same text as the default createdAt of Space::seed.
constexpr const char* kStamp = "2025-01-01 00:00:00.000";

// Changes ASCII letters alone and leaves digits and hyphens as they are, which is enough for the
// text form of an id.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The base class is constructed before the members, so the database exists by the time the
// repository is built on it.
struct Space : testing::TestSpace {
  SqlTransactionRepository repository{database};
  Account account = testing::makeAccount("Checking");
  Account savings = testing::makeAccount("Savings");
  Category food = testing::makeCategory("Food");
  Category fees = testing::makeCategory("Fees");

  // Runs after the members are built, so the accounts and categories already have their ids. They
  // are stored first because the transactions seeded later refer to them by id.
  Space() : TestSpace(41) {
    database.writer().write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedAccount(db, savings);
      testing::seedCategory(db, food);
      testing::seedCategory(db, fees);
    });
  }

  // Stored with the given createdAt (and deletedAt), ids in canonical text
  // or, when asked, in lower case as other writers stored them and then
  // through the step that stores them in upper case.
  LedgerTransaction seed(LedgerTransaction t, std::string createdAt = "2025-01-01 00:00:00.000",
                         std::optional<std::string> deletedAt = std::nullopt,
                         bool lowerCaseIDs = false) {
    // Row and entries go in within one write, straight through the records, so none of the
    // repository's own rules or stamps come into play.
    write([&](Connection& db) {
      TransactionRecord record = TransactionRecord::fromTransaction(t, testing::at(createdAt));
      // Passing the same text as createdAt makes a merged-away row; a later text makes a trashed
      // one.
      if (deletedAt) record.deletedAt = testing::at(*deletedAt);
      if (lowerCaseIDs) record.id = lower(record.id);
      record.insert(db);
      for (EntryRecord entry : EntryRecord::fromTransaction(t, testing::at(createdAt))) {
        // The entry must follow its row's id into lower case, since as text the two spellings are
        // different keys.
        if (lowerCaseIDs) entry.transactionId = lower(entry.transactionId);
        entry.insert(db);
      }
    });
    // Needs the rows in place, so it comes after the write above has finished.
    if (lowerCaseIDs) canonicalIdsAgain();
    // The value keeps its canonical id even when the stored text was lower case, so callers can
    // compare it directly with what a read returns.
    return t;
  }

  // The amount keeps the sign given: -1250 is money spent, while a refund passes 500.
  LedgerTransaction expense(std::int64_t minor, CalendarDate date) {
    return testing::makeCategorised(account.id, food.id, minor, date);
  }

  // Counts rows in any state, trashed ones included, which is how the tests tell a row that was
  // removed from one that is merely hidden. The table name is pasted into the SQL, so pass fixed
  // names only. COUNT(*) always yields one row, hence the plain dereference.
  std::int64_t rowCount(const char* table) {
    return read([&](Connection& db) {
      return *db.queryInt64(std::string("SELECT COUNT(*) FROM ") + table);
    });
  }

  // Every later read of the database fails.
  void breakDatabase() {
    checksKeptTotals = false;  // no entry table to check them against
    // Statements that name either table fail from here on, which tells a call that answers without
    // reading them from one that tries to.
    write([](Connection& db) {
      db.exec("ALTER TABLE payee RENAME TO payeeGone");
      db.exec("ALTER TABLE entry RENAME TO entryGone");
    });
  }
};

// Keeps the order and any duplicates, so comparing two results checks a list's order as well as
// its content.
std::vector<Uuid> idsOf(const std::vector<LedgerTransaction>& transactions) {
  std::vector<Uuid> ids;
  for (const auto& t : transactions) ids.push_back(t.id);
  return ids;
}

TEST(SqlTransactionRepositoryTest, OneTransactionComesBackWithItsEntriesInStoredOrder) {
  Space space;
  // The helper puts the account side first. Swapping the sides before storing makes the stored
  // order differ from the usual one, so a read that sorted the entries its own way would not
  // compare equal.
  LedgerTransaction t = space.expense(-1250, {2025, 3, 4});
  t.memo = "lunch";
  std::swap(t.entries[0], t.entries[1]);  // category side first, then account side
  space.seed(t);

  EXPECT_EQ(space.repository.transaction(t.id), t);
  // An id that was never stored gives no value rather than an exception; the strict detail
  // functions in the next test throw instead.
  EXPECT_EQ(space.repository.transaction(Uuid::random()), std::nullopt);
}

TEST(SqlTransactionRepositoryTest, TrashedAndMergedAwayRowsDoNotExistForReads) {
  Space space;
  // Trashed a day after it was created, whereas the next row has equal stamps and so stands for a
  // merged one. Reads must hide both kinds.
  auto trashed = space.seed(space.expense(-100, {2025, 3, 1}), "2025-03-01 10:00:00.000",
                            "2025-03-02 10:00:00.000");
  auto merged = space.seed(space.expense(-200, {2025, 3, 1}), "2025-03-01 10:00:00.000",
                           "2025-03-01 10:00:00.000");
  auto live = space.seed(space.expense(-300, {2025, 3, 1}));

  for (const auto& gone : {trashed, merged}) {
    EXPECT_EQ(space.repository.transaction(gone.id), std::nullopt);
    // The strict read reports a hidden row exactly as it would an id that was never stored, and
    // names the id asked for.
    EXPECT_EQ(thrownFailure<CofferDBError>([&] {
                space.read([&](Connection& db) { return detail::requireTransaction(db, gone.id); });
              }),
              CofferDBError(CofferDBError::UnknownTransaction{gone.id}));
  }
  EXPECT_EQ(idsOf(space.repository.filteredTransactionsAsOf({}, kToday)),
            std::vector<Uuid>{live.id});

  // The strict list keeps the order asked, duplicates included, and stops at
  // the first missing one.
  auto other = space.seed(space.expense(-400, {2025, 3, 2}));
  auto listed = space.read([&](Connection& db) {
    return detail::requireTransactions(db, {other.id, live.id, other.id});
  });
  EXPECT_EQ(idsOf(listed), (std::vector<Uuid>{other.id, live.id, other.id}));
  // Both the second and the third id are hidden. The error must name the trashed one, because it
  // comes first in the request.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.read([&](Connection& db) {
                return detail::requireTransactions(db, {live.id, trashed.id, merged.id});
              });
            }),
            CofferDBError(CofferDBError::UnknownTransaction{trashed.id}));
}

TEST(SqlTransactionRepositoryTest, FilteredListIsNewestFirstAndLimitedInSQL) {
  Space space;
  // Created with the default stamp, like the newest row. A list sorted by creation alone would
  // therefore put the two February rows first, so the expected order shows that the date decides
  // before the stamp.
  auto older = space.seed(space.expense(-1, {2025, 1, 10}));
  auto firstOfDay = space.seed(space.expense(-2, {2025, 2, 10}), "2025-02-10 08:00:00.000");
  // Same date as the row above but stamped an hour later, so it is listed ahead of it.
  auto secondOfDay = space.seed(space.expense(-3, {2025, 2, 10}), "2025-02-10 09:00:00.000");
  auto newest = space.seed(space.expense(-4, {2025, 3, 10}));
  auto transfer = space.seed(
      testing::makeTransfer(space.account.id, space.savings.id, 5, CalendarDate{2024, 12, 1}));

  EXPECT_EQ(idsOf(space.repository.filteredTransactionsAsOf({}, kToday)),
            (std::vector<Uuid>{newest.id, secondOfDay.id, firstOfDay.id, older.id, transfer.id}));

  TransactionFilter limited;
  limited.limit = 2;
  auto two = space.repository.filteredTransactionsAsOf(limited, kToday);
  // Compares whole transactions, not ids, so the limited list must also bring the right entries
  // for the rows it keeps.
  EXPECT_EQ(two, (std::vector<LedgerTransaction>{newest, secondOfDay}));

  TransactionFilter categorised;
  categorised.categoryIDs = {space.food.id};
  // Of the four food rows, the window leaves out those of 10 January and 10 March. The transfer
  // fails on both date and category.
  categorised.dates = DateWindow::between(CalendarDate{2025, 2, 1}, CalendarDate{2025, 2, 28});
  EXPECT_EQ(space.repository.filteredTransactionsAsOf(categorised, kToday),
            (std::vector<LedgerTransaction>{secondOfDay, firstOfDay}));

  TransactionFilter none;
  none.categoryIDs = {space.fees.id};
  EXPECT_TRUE(space.repository.filteredTransactionsAsOf(none, kToday).empty());
  // Called without a day, the list is checked only for finding something, not for its order.
  EXPECT_FALSE(space.repository.filteredTransactions({}).empty());
}

// Rows of one day entered within one millisecond come newest entered first,
// whatever their ids, and keep that order after an edit.
TEST(SqlTransactionRepositoryTest, RowsOfOneDayAndOneStampKeepTheOrderTheyWereEnteredIn) {
  Space space;
  std::vector<LedgerTransaction> entered;
  // The ids are chosen so that no sort by id gives the expected result: newest first is 8, 0, F,
  // while ascending ids give 0, 8, F and descending ones F, 8, 0.
  for (const char* id :
       {"FFFFFFFF-0000-4000-8000-000000000000", "00000000-0000-4000-8000-000000000000",
        "88888888-0000-4000-8000-000000000000"}) {
    LedgerTransaction t = space.expense(-100, {2025, 4, 2});
    t.id = *Uuid::parse(id);
    entered.push_back(space.seed(t, "2025-04-02 10:00:00.000"));
  }
  const std::vector<Uuid> newestFirst{entered[2].id, entered[1].id, entered[0].id};
  TransactionFilter oneAccount;
  oneAccount.accountIDs = {space.account.id};
  TransactionFilter oneCategory;
  oneCategory.categoryIDs = {space.food.id};
  // No filter, one account and one category must all agree on the order, however each list is
  // looked up.
  for (const TransactionFilter& filter : {TransactionFilter{}, oneAccount, oneCategory})
    EXPECT_EQ(idsOf(space.repository.filteredTransactionsAsOf(filter, kToday)), newestFirst);
  TransactionFilter limited;
  // The limit has to cut after ties are settled; cutting first could keep the wrong two of three
  // rows that share day and stamp.
  limited.limit = 2;
  EXPECT_EQ(idsOf(space.repository.filteredTransactionsAsOf(limited, kToday)),
            (std::vector<Uuid>{entered[2].id, entered[1].id}));
  // The middle row is edited, so a save that gave it a new place in the entry order would show up
  // as a move to the head of the list.
  LedgerTransaction edited = entered[1];
  edited.memo = "edited";
  space.repository.save(edited);
  EXPECT_EQ(idsOf(space.repository.filteredTransactionsAsOf(oneAccount, kToday)), newestFirst);
}

// The first rows of one account, walked by date from the day its newest
// rows begin, are the head of its whole list: days shared with other
// accounts, rows of one day told apart by their stamps and their order,
// the trash, a transaction with two sides on the account, and limits from
// one to past the list's end.
TEST(SqlTransactionRepositoryTest, TheFirstRowsOfOneAccountAreTheHeadOfItsWholeList) {
  Space space;
  for (int i = 0; i < 160; ++i) {
    // Four rows a day over 40 days: row 0 falls on 1 January and row 159 on 9 February.
    const CalendarDate day = CalendarDate{2025, 1, 1}.addingDays(i / 4);
    // Three stamps for four rows a day, so on each day the first and the last row share a stamp.
    // Rows 0 and 3 both get 00:00, and only their entry order tells them apart.
    const std::string stamp = "2025-01-01 0" + std::to_string(i % 3) + ":00:00.000";
    // Every seventh row touches both accounts. Of the others, every fifth is on savings alone and
    // the rest are on checking alone, so each account shares its days with rows it must not list.
    LedgerTransaction t =
        i % 7 == 0   ? testing::makeTransfer(space.account.id, space.savings.id, 100 + i, day)
        : i % 5 == 0 ? testing::makeCategorised(space.savings.id, space.food.id, -i, day)
                     : space.expense(-i, day);
    // Adds a zero amount in another currency on checking. Row 11 then has two sides on that
    // account and must still be listed once; row 55, otherwise on savings alone, gets onto
    // checking's list through it.
    if (i % 11 == 0) t.entries.push_back(testing::makeEntry(space.account.id, 0, "EUR"));
    // Trashes rows 0, 13, 26 and so on up to 156, 13 in all. A head that counted them towards its
    // limit would come out short.
    space.seed(t, stamp, i % 13 == 0 ? std::optional<std::string>(kStamp) : std::nullopt);
  }
  // The account's newest ten begin on a late day: the list walks from there.
  const std::string id = space.account.id.uuidString();
  // Guards the seeding, not the repository. The subquery skips the account's three latest days and
  // takes the next; rows of any account dated from there on must be fewer than the account's uses,
  // or walking by date would have no advantage here and the case would go untested.
  EXPECT_LT(space.count("SELECT count(*) FROM ledgerTransaction WHERE date >= (SELECT day FROM "
                        "accountUseDay WHERE accountId = '" +
                        id + "' ORDER BY day DESC LIMIT 1 OFFSET 3)"),
            space.count("SELECT uses FROM accountUse WHERE accountId = '" + id + "'"));
  for (const Uuid& account : {space.account.id, space.savings.id}) {
    TransactionFilter whole;
    whole.accountIDs = {account};
    // The unlimited list serves as the reference, so the loop below checks that the limited and
    // unlimited reads agree.
    const std::vector<Uuid> all = idsOf(space.repository.filteredTransactionsAsOf(whole, kToday));
    for (const std::int64_t limit : {1, 3, 10, 25, 60, 500}) {
      SCOPED_TRACE(limit);
      TransactionFilter first = whole;
      first.limit = limit;
      // Clamps the limit to the list's length, because the iterator below must not pass the end.
      // At most 147 rows are live, so the limit of 500 always takes the whole list.
      const std::size_t head = std::min<std::size_t>(all.size(), static_cast<std::size_t>(limit));
      EXPECT_EQ(idsOf(space.repository.filteredTransactionsAsOf(first, kToday)),
                std::vector<Uuid>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(head)));
    }
  }
}

// The listed rows a part at a time: the list's order, each with its entries
// and the columns a list needs; a chunk that says stop stops the read.
TEST(SqlTransactionRepositoryTest, ListedRowsComeAPartAtATimeInTheListsOrder) {
  Space space;
  std::vector<LedgerTransaction> made;
  for (int day = 1; day <= 5; ++day) {
    LedgerTransaction t = space.expense(-100 * day, {2025, 5, day});
    t.memo = "day " + std::to_string(day);
    made.push_back(space.seed(t));
  }
  // Lands on the same day as the third expense, so the list being split also holds a day with two
  // rows. It is the sixth element, made[5].
  made.push_back(space.seed(
      testing::makeTransfer(space.account.id, space.savings.id, 7, CalendarDate{2025, 5, 3})));
  TransactionFilter onAccount;
  onAccount.accountIDs = {space.account.id};
  const std::vector<LedgerTransaction> whole =
      space.repository.filteredTransactionsAsOf(onAccount, kToday);
  std::vector<std::size_t> parts;
  std::vector<LedgerTransaction> listed;
  // The part is copied out before returning, so the test does not rely on its contents outlasting
  // the call. Returning true asks for the next part.
  space.repository.forEachListed(onAccount, kToday, 4, [&](std::vector<LedgerTransaction>& part) {
    parts.push_back(part.size());
    listed.insert(listed.end(), part.begin(), part.end());
    return true;
  });
  // Six rows in parts of four: one full part, then the remaining two, with no empty part at the
  // end.
  EXPECT_EQ(parts, (std::vector<std::size_t>{4, 2}));
  ASSERT_EQ(listed.size(), whole.size());
  // Compared field by field, since this read promises only the columns a list needs; whole values
  // might differ elsewhere.
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(listed[i].id, whole[i].id);
    EXPECT_EQ(listed[i].date, whole[i].date);
    EXPECT_EQ(listed[i].memo, whole[i].memo);
    EXPECT_EQ(listed[i].payeeID, whole[i].payeeID);
    EXPECT_EQ(listed[i].entries, whole[i].entries);
  }
  int calls = 0;
  // Six rows in parts of two would take three calls. The false returned from the first must
  // prevent the other two.
  space.repository.forEachListed(onAccount, kToday, 2, [&](std::vector<LedgerTransaction>&) {
    ++calls;
    return false;
  });
  EXPECT_EQ(calls, 1);

  // By id: the live ones alone, a trashed or unknown id left out.
  space.repository.trashTransaction(made[1].id);
  std::vector<LedgerTransaction> found =
      space.repository.liveTransactions({made[0].id, made[1].id, Uuid::random(), made[5].id});
  std::vector<Uuid> ids = idsOf(found);
  // The order in which liveTransactions answers is not being tested, so both sides are sorted
  // before they are compared.
  std::sort(ids.begin(), ids.end());
  std::vector<Uuid> expected{made[0].id, made[5].id};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ids, expected);
  // Unlike the listed parts, these must equal a full read in every field. The dereference holds
  // because the ids were just checked to be live ones.
  for (const LedgerTransaction& t : found) EXPECT_EQ(t, *space.repository.transaction(t.id));
}

TEST(SqlTransactionRepositoryTest, AFilterThatFindsNothingReadsNoEntries) {
  Space space;
  space.seed(space.expense(-1, {2025, 1, 10}));
  // Without the entry table any entries query would fail.
  space.checksKeptTotals = false;  // no entry table to check them against
  space.write([](Connection& db) { db.exec("ALTER TABLE entry RENAME TO entryGone"); });
  TransactionFilter none;
  // The seeded row does not have this status, so the list ends up with no ids to load entries for.
  none.statuses = {TransactionStatus::reconciled};
  EXPECT_TRUE(space.repository.filteredTransactionsAsOf(none, kToday).empty());
  // The counterpart to the line above: a list that does find the row needs its entries and fails,
  // which proves that the missing table would have been noticed.
  EXPECT_THROW(space.repository.filteredTransactionsAsOf({}, kToday), CofferDBError);
}

TEST(SqlTransactionRepositoryTest, EntriesLoaderBatchesIdListsAboveTheVariableLimit) {
  Space space;
  std::vector<LedgerTransaction> seeded;
  space.write([&](Connection& db) {
    // 1200 ids are more than the 999 variables allowed below, so the loader cannot bind them all
    // in one statement.
    for (int i = 0; i < 1200; ++i) {
      auto t = testing::makeCategorised(space.account.id, space.food.id, -(i + 1),
                                        CalendarDate{2025, 1, 1});
      // Stored in the less usual order, so the comparison below also catches a loader that mixes
      // up entry order between batches.
      std::swap(t.entries[0], t.entries[1]);
      testing::seedTransaction(db, t);
      seeded.push_back(t);
    }
  });
  std::vector<std::string> ids;
  for (const auto& t : seeded) ids.push_back(t.id.uuidString());

  // A connection that allows far fewer variables than the list holds.
  auto loaded = space.read([&](Connection& db) {
    // Setting a limit returns the previous value, which is kept so it can be put back.
    const int previous = sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 999);
    // The limit belongs to the connection, which outlives this read. It is restored on the normal
    // path and on the throwing one, or later reads would run under the lowered limit.
    auto restore = [&] { sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, previous); };
    try {
      auto result = detail::loadEntries(db, ids);
      restore();
      return result;
    } catch (...) {
      restore();
      throw;
    }
  });
  ASSERT_EQ(loaded.size(), seeded.size());
  // The result is keyed by the id's canonical text, and at() throws if a batch dropped an id.
  for (const auto& t : seeded) EXPECT_EQ(loaded.at(t.id.uuidString()), t.entries);

  // And the engine's own limit: one more id than it binds in one statement.
  auto loadedAtLimit = space.read([&](Connection& db) {
    // A negative value asks for the current limit without changing it, so nothing needs restoring
    // here.
    const int limit = sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    std::vector<std::string> many(ids.begin(), ids.begin() + 3);
    // Runs until the list holds one id more than the limit: for a limit of 999, the loop stops at
    // 1000. The three real ids come first and random ones fill the rest.
    while (many.size() <= static_cast<std::size_t>(limit))
      many.push_back(Uuid::random().uuidString());
    return detail::loadEntries(db, many);
  });
  // Ids without entries get no key at all, not an empty list, so only the three real ones are
  // present.
  EXPECT_EQ(loadedAtLimit.size(), 3u);
  EXPECT_EQ(loadedAtLimit.at(seeded[2].id.uuidString()), seeded[2].entries);

  // No ids is a valid request and gives an empty result, not a malformed statement.
  EXPECT_TRUE(space.read([](Connection& db) { return detail::loadEntries(db, {}); }).empty());
}

TEST(SqlTransactionRepositoryTest, IdsStoredInLowerCaseAreFound) {
  Space space;
  // The last argument stores the ids in lower case and then runs the step that puts them into
  // upper case. Everything below looks the row up by its canonical id.
  auto t =
      space.seed(space.expense(-700, {2025, 5, 5}), "2025-05-05 00:00:00.000", std::nullopt, true);
  EXPECT_EQ(space.repository.transaction(t.id), t);
  EXPECT_EQ(space.repository.filteredTransactionsAsOf({}, kToday),
            std::vector<LedgerTransaction>{t});

  TrashedTransaction trashed = space.repository.trashTransaction(t.id);
  EXPECT_EQ(space.repository.transaction(t.id), std::nullopt);
  space.repository.restoreTrashed(trashed);
  EXPECT_EQ(space.repository.transaction(t.id), t);
  // Both counts must drop to zero: an entry still holding the old spelling would be left behind
  // when its transaction goes.
  EXPECT_TRUE(space.repository.deletePermanently(t.id));
  EXPECT_EQ(space.rowCount("ledgerTransaction"), 0);
  EXPECT_EQ(space.rowCount("entry"), 0);
}

TEST(SqlTransactionRepositoryTest, CorruptRowsFailTheWholeRead) {
  Space space;
  auto good = space.seed(space.expense(-1, {2025, 1, 1}));
  auto bad = space.seed(space.expense(-2, {2025, 1, 2}));
  space.write([&](Connection& db) {
    // Puts text where a whole number is expected. The read must report the table, row and column
    // instead of turning the text into some amount.
    db.prepare("UPDATE entry SET amountMinor = 'lots' WHERE id = ?")
        .bind(1, bad.entries[0].id.uuidString())
        .run();
  });
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.repository.filteredTransactionsAsOf({}, kToday); }),
      CofferDBError(
          CofferDBError::CorruptRow{"entry", bad.entries[0].id.uuidString(), "amountMinor"}));
  // The failure is confined to reads that touch the bad row; the good one can still be read by
  // itself.
  EXPECT_EQ(space.repository.transaction(good.id), good);
}

// A list's entries are read for all its transactions at once; each must
// still come back as its own read gives it: ids stored in lower case by
// another writer (and then in upper case), entry
// rows written interleaved across transactions, lists of several hundred.
TEST(SqlTransactionRepositoryTest, AListReadsEachTransactionAsItsOwnReadDoes) {
  Space space;
  std::vector<LedgerTransaction> seeded;
  space.write([&](Connection& db) {
    std::vector<std::vector<EntryRecord>> entries;
    // The remainders by 3, 4 and 5 vary independently, so kind of transaction, entry order and id
    // case occur in every combination; the pattern repeats after 60 rows.
    for (int i = 0; i < 700; ++i) {
      LedgerTransaction t =
          i % 3 == 0 ? testing::makeTransfer(space.account.id, space.savings.id, i + 1,
                                             CalendarDate{2025, 1, 1}.addingDays(i % 40))
                     : space.expense(-(i + 1), CalendarDate{2025, 1, 1}.addingDays(i % 40));
      if (i % 4 == 0) std::swap(t.entries[0], t.entries[1]);
      // All rows share one stamp, so within a day only the order of entry tells them apart.
      TransactionRecord record = TransactionRecord::fromTransaction(t, testing::at(kStamp));
      const bool lowerRow = i % 5 == 0;
      if (lowerRow) record.id = lower(record.id);
      record.insert(db);
      std::vector<EntryRecord> own = EntryRecord::fromTransaction(t, testing::at(kStamp));
      if (lowerRow)
        for (EntryRecord& entry : own) entry.transactionId = lower(entry.transactionId);
      // Entries are held back until all the transactions are stored, so they can be written in an
      // order of their own. In the order used below, the two entries of one transaction end up 700
      // inserts apart.
      entries.push_back(std::move(own));
      seeded.push_back(t);
    }
    // Every transaction's first entry, newest first, then every second one:
    // no transaction's rows are side by side.
    for (std::size_t side : {0u, 1u})
      for (auto own = entries.rbegin(); own != entries.rend(); ++own) own->at(side).insert(db);
  });
  // Has to follow the whole write, since it brings the lower-case rows and their entries back to
  // the canonical spelling together.
  space.canonicalIdsAgain();

  const auto listed = space.repository.filteredTransactionsAsOf({}, kToday);
  ASSERT_EQ(listed.size(), seeded.size());
  // This loop ties the list to the single read and the next one ties the single read to the seeded
  // value, so together they show that the list returns what was stored.
  for (const LedgerTransaction& t : listed) EXPECT_EQ(space.repository.transaction(t.id), t);
  for (const LedgerTransaction& t : seeded)
    EXPECT_EQ(space.repository.transaction(t.id), t) << t.id.uuidString();
  TransactionFilter account;
  // Only the transfers touch savings. Each must still come back with its checking side too, though
  // the filter names one account.
  account.accountIDs = {space.savings.id};
  for (const LedgerTransaction& t : space.repository.filteredTransactionsAsOf(account, kToday))
    EXPECT_EQ(space.repository.transaction(t.id), t);
}

// With bad entry rows in several places of a long list, the failure names
// the one nearest the list's head, wherever its row lies in the table.
TEST(SqlTransactionRepositoryTest, TheBadEntryNearestTheListsHeadFailsALongRead) {
  Space space;
  std::vector<LedgerTransaction> newestFirst;
  space.write([&](Connection& db) {
    for (int i = 0; i < 600; ++i) {
      // One row a day, stored oldest first, so the order in the table is the exact reverse of the
      // list's.
      auto t = space.expense(-(i + 1), CalendarDate{2020, 1, 1}.addingDays(i));
      testing::seedTransaction(db, t);
      newestFirst.insert(newestFirst.begin(), t);
    }
  });
  // The earliest row belongs far down the list, the latest near its head.
  const Entry& farDown = newestFirst[550].entries[0];
  // Position 3 from the head is the row made with i = 596, and position 550 the one with i = 49. A
  // read that decoded entries in table order would meet the far one first and name the wrong row.
  const Entry& nearHead = newestFirst[3].entries[1];
  space.write([&](Connection& db) {
    for (const Entry* entry : {&farDown, &nearHead})
      db.prepare("UPDATE entry SET amountMinor = 'lots' WHERE id = ?")
          .bind(1, entry->id.uuidString())
          .run();
  });
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.repository.filteredTransactionsAsOf({}, kToday); }),
      CofferDBError(CofferDBError::CorruptRow{"entry", nearHead.id.uuidString(), "amountMinor"}));
}

TEST(SqlTransactionRepositoryTest, ScheduleIDOfARow) {
  Space space;
  auto plain = space.seed(space.expense(-1, {2025, 1, 1}));
  // Not seeded yet: it first serves as the schedule's template and is stored below with a link to
  // that schedule.
  auto posted = space.expense(-2, {2025, 1, 2});
  ScheduledTransaction rent{
      .id = Uuid::random(),
      .name = "Rent",
      .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
      .startDate = CalendarDate{2025, 1, 1},
      .template_ = posted};
  const Uuid schedule = rent.id;
  // The schedule goes in before the transaction that refers to it.
  space.write([&](Connection& db) {
    ScheduledTransactionRecord::fromSchedule(rent, testing::seedTime(), testing::seedTime())
        .insert(db);
    testing::seedTransaction(db, posted, {.schedule = schedule});
  });
  EXPECT_EQ(space.repository.scheduleID(posted.id), schedule);
  // A row without a schedule and an id that does not exist give the same answer, so callers cannot
  // tell the two apart from this call.
  EXPECT_EQ(space.repository.scheduleID(plain.id), std::nullopt);
  EXPECT_EQ(space.repository.scheduleID(Uuid::random()), std::nullopt);
}

// MARK: the text search

TEST(SqlTransactionRepositoryTest, SearchWordsFoldAndSplit) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  // Accents and case are folded away and punctuation separates words, so "n.7" gives two words
  // while "x2" stays one. Folding can lengthen a word, as ß becomes ss; text of punctuation alone
  // gives no words; Japanese text is split at the space and otherwise kept.
  const Case cases[] = {
      {"Café-Bar", {"cafe", "bar"}},
      {"  ¡¿--!!  ", {}},
      {"ÅSA   n.7 x2", {"asa", "n", "7", "x2"}},
      {"Straße", {"strasse"}},
      {"日本 料理", {"日本", "料理"}},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::searchWords(c.text), c.words) << c.text;
}

TEST(SqlTransactionRepositoryTest, PayeesMatchWhenOneOfTheirTextsHoldsEveryWord) {
  Space space;
  // Matches through its name: both words are there after folding, and the extra one does no harm.
  Payee cafeBar{.id = Uuid::random(), .name = "CAFE BAR SL"};
  Payee bar{.id = Uuid::random(), .name = "Bar"};
  Payee kiosk{.id = Uuid::random(), .name = "Kiosk"};
  Payee gone{.id = Uuid::random(), .name = "Café Bar"};
  space.write([&](Connection& db) {
    for (const Payee& p : {cafeBar, bar, kiosk}) testing::seedPayee(db, p);
    // Built by hand because it needs a deletedAt. Its name and its alias would both match, so only
    // its deleted state can keep it out of the result.
    auto record = PayeeRecord::fromPayee(gone, testing::seedTime());
    record.deletedAt = testing::seedTime();
    record.insert(db);
    auto alias = [&](const Payee& p, const char* text) {
      db.prepare(
            "INSERT INTO payeeAlias (id, payeeId, rawText, createdAt, updatedAt) "
            "VALUES (?, ?, ?, '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')")
          .bindAll(Uuid::random().uuidString(), p.id.uuidString(), text)
          .run();
    };
    // This payee has "bar" in its name and "café" in its alias. The words are spread over two
    // texts, so it must not match.
    alias(bar, "café");
    alias(kiosk, "cafe");
    // One alias holds both words, in the reverse order, which is enough; the alias before it holds
    // only one of them.
    alias(kiosk, "bar cafe");
    alias(gone, "cafe bar");
  });
  const auto words = detail::searchWords("Café-Bar");
  EXPECT_EQ(space.read([&](Connection& db) { return detail::matchingPayeeIDs(db, words); }),
            (std::set<Uuid>{cafeBar.id, kiosk.id}));
}

TEST(SqlTransactionRepositoryTest, SearchFindsMemoPrefixesAndMatchingPayees) {
  Space space;
  Payee market{.id = Uuid::random(), .name = "Mercado Central"};
  space.write([&](Connection& db) { testing::seedPayee(db, market); });
  auto groceries = space.expense(-900, {2025, 4, 1});
  groceries.memo = "Weekly groceries at the corner";
  auto atMarket = space.expense(-800, {2025, 4, 2});
  atMarket.payeeID = market.id;
  auto olderAtMarket = space.expense(-700, {2025, 3, 2});
  olderAtMarket.payeeID = market.id;
  auto unrelated = space.expense(-600, {2025, 4, 3});
  unrelated.memo = "rent";
  for (const auto& t : {groceries, atMarket, olderAtMarket, unrelated}) space.seed(t);

  // "GROC" finds "groceries" as the start of a word, whatever its case, and "corner" is found
  // further on in the same memo.
  EXPECT_EQ(idsOf(space.repository.searchTransactions("GROC corner", 10)),
            std::vector<Uuid>{groceries.id});
  // Neither row has a matching memo; they are found through the payee's name and listed newest
  // first, so a limit of 1 keeps the row of 2 April.
  EXPECT_EQ(idsOf(space.repository.searchTransactions("mercado", 10)),
            (std::vector<Uuid>{atMarket.id, olderAtMarket.id}));
  EXPECT_EQ(idsOf(space.repository.searchTransactions("mercado", 1)),
            std::vector<Uuid>{atMarket.id});
  // Quotes, stars and words such as NEAR and OR have a meaning in SQLite's full-text query syntax.
  // Typed by a user, they must not make the search fail.
  EXPECT_NO_THROW(space.repository.searchTransactions("\"NEAR(x* OR: AND \"", 10));

  // Text without a word never reaches the database.
  space.breakDatabase();
  EXPECT_TRUE(space.repository.searchTransactions(" -- !? ", 10).empty());
  // An ordinary word does reach the database and fails, which shows that the empty result above
  // came without a read.
  EXPECT_THROW(space.repository.searchTransactions("rent", 10), CofferDBError);
}

// MARK: the trash and permanent deletion

TEST(SqlTransactionRepositoryTest, DeletingPermanentlyRemovesTheRowInAnyState) {
  Space space;
  auto t = space.seed(space.expense(-100, {2025, 3, 1}));
  TrashedTransaction trashed = space.repository.trashTransaction(t.id);
  EXPECT_EQ(trashed.id, t.id);
  // Works on a row that is already in the trash. The second call finds nothing and reports false
  // instead of throwing.
  EXPECT_TRUE(space.repository.deletePermanently(t.id));
  EXPECT_FALSE(space.repository.deletePermanently(t.id));
  EXPECT_EQ(space.rowCount("ledgerTransaction"), 0);
  EXPECT_EQ(space.rowCount("entry"), 0);
  // The trashing is still held by the caller, but its row is gone, so purging it is a harmless no.
  EXPECT_FALSE(space.repository.purgeTrashed(trashed));
}

TEST(SqlTransactionRepositoryTest, InvestmentOwnedTransactionsAreNeitherDeletedNorTrashed) {
  Space space;
  Category valuation = testing::makeCategory("Valuation", CategoryKind::valuation);
  space.write([&](Connection& db) { testing::seedCategory(db, valuation); });
  // The category's valuation kind is what marks this transaction as owned by investments; the
  // account and the helper are the ordinary ones.
  auto owned = space.seed(
      testing::makeCategorised(space.account.id, valuation.id, 5000, CalendarDate{2025, 3, 1}));

  const InvestmentError refusal(InvestmentError::OwnedByInvestments{});
  EXPECT_EQ(thrownFailure<InvestmentError>([&] { space.repository.deletePermanently(owned.id); }),
            refusal);
  EXPECT_EQ(thrownFailure<InvestmentError>([&] { space.repository.trashTransaction(owned.id); }),
            refusal);
  // Both refusals must leave the row live and complete, with no deletedAt set before the check
  // failed.
  EXPECT_EQ(space.repository.transaction(owned.id), owned);
}

TEST(SqlTransactionRepositoryTest, TrashRestoreAndStaleStamps) {
  Space space;
  auto t = space.seed(space.expense(-100, {2025, 3, 1}));

  TrashedTransaction first = space.repository.trashTransaction(t.id);
  // Read through the record, because the repository no longer shows a trashed row.
  const auto stored = space.read(
      [&](Connection& db) { return TransactionRecord::fetchOne(db, t.id.uuidString()); });
  ASSERT_TRUE(stored && stored->deletedAt);
  // The stamp must be the exact text stored in the column, since restoring and purging compare
  // against it later.
  EXPECT_EQ(first.stamp, storedTimestampText(*stored->deletedAt));
  EXPECT_EQ(space.repository.transaction(t.id), std::nullopt);
  // To this call a row already in the trash is as unknown as one that never existed, so a second
  // trashing cannot replace the first stamp.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.trashTransaction(t.id); }),
            CofferDBError(CofferDBError::UnknownTransaction{t.id}));
  const Uuid missing = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.trashTransaction(missing); }),
            CofferDBError(CofferDBError::UnknownTransaction{missing}));

  space.repository.restoreTrashed(first);
  EXPECT_EQ(space.repository.transaction(t.id), t);

  // Trashed again later: the first stamp no longer names this trashing.
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET deletedAt = '2099-01-01 00:00:00.000' WHERE id = ?")
        .bind(1, t.id.uuidString())
        .run();
  });
  // With an outdated stamp, restoring throws while purging only returns false; in both cases the
  // row stays as it is.
  EXPECT_EQ(thrownFailure<TransactionUndoError>([&] { space.repository.restoreTrashed(first); }),
            TransactionUndoError(TransactionUndoError::NotTrashed{t.id}));
  EXPECT_FALSE(space.repository.purgeTrashed(first));
  EXPECT_EQ(space.rowCount("ledgerTransaction"), 1);

  // The id is the same as before; only the stamp now agrees with the stored deletedAt, and that is
  // enough for the purge to go through.
  EXPECT_TRUE(space.repository.purgeTrashed({t.id, "2099-01-01 00:00:00.000"}));
  EXPECT_EQ(space.rowCount("ledgerTransaction"), 0);
}

TEST(SqlTransactionRepositoryTest, TrashingSetsDeletedAtAloneAndOnlyOnLiveRows) {
  Space space;
  auto t = space.seed(space.expense(-100, {2025, 3, 1}), "2025-02-01 08:00:00.000");
  const std::string merged = "2025-02-02 09:00:00.000";
  // Equal stamps make this a merged-away row. Trashing it must fail and leave its deletedAt
  // untouched, or it would turn into a trashed row that could be restored or purged.
  auto mergedAway = space.seed(space.expense(-200, {2025, 3, 1}), merged, merged);

  TrashedTransaction trashed = space.repository.trashTransaction(t.id);
  const std::string idText = t.id.uuidString();
  // Seeding set updatedAt to the creation stamp, so finding that text again shows that trashing
  // changed deletedAt only.
  EXPECT_EQ(space.text("SELECT updatedAt FROM ledgerTransaction WHERE id = '" + idText + "'"),
            "2025-02-01 08:00:00.000");
  EXPECT_EQ(space.text("SELECT deletedAt FROM ledgerTransaction WHERE id = '" + idText + "'"),
            trashed.stamp);
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.trashTransaction(mergedAway.id); }),
            CofferDBError(CofferDBError::UnknownTransaction{mergedAway.id}));
  EXPECT_EQ(space.text("SELECT deletedAt FROM ledgerTransaction WHERE id = '" +
                       mergedAway.id.uuidString() + "'"),
            merged);

  // Restoring uses up the trashing: a second attempt with the same stamp is refused. The stamps
  // compared at the end are plain text, which works because fixed-width text with the year first
  // sorts in time order.
  space.repository.restoreTrashed(trashed);
  EXPECT_EQ(thrownFailure<TransactionUndoError>([&] { space.repository.restoreTrashed(trashed); }),
            TransactionUndoError(TransactionUndoError::NotTrashed{t.id}));
  // A restore is a change: the row's updatedAt moves on.
  EXPECT_GT(space.text("SELECT updatedAt FROM ledgerTransaction WHERE id = '" + idText + "'"),
            "2025-02-01 08:00:00.000");
}

TEST(SqlTransactionRepositoryTest, PurgingATrashedTransactionUnlinksItsRefund) {
  Space space;
  auto original = space.seed(space.expense(-500, {2025, 3, 1}));
  LedgerTransaction refund = space.expense(500, {2025, 3, 5});
  // The original is stored before the refund that points to it.
  refund.refundsTransactionID = original.id;
  space.repository.save(refund);

  TrashedTransaction trashed = space.repository.trashTransaction(original.id);
  EXPECT_TRUE(space.repository.purgeTrashed(trashed));
  EXPECT_FALSE(space.repository.purgeTrashed(trashed));
  // The expected refund differs from the saved one in this link alone; its own amount and entries
  // must survive the purge.
  refund.refundsTransactionID = std::nullopt;
  EXPECT_EQ(space.repository.transaction(refund.id), refund);
  // Two transactions with two entries each made four; only the refund's pair is left.
  EXPECT_EQ(space.rowCount("entry"), 2);
}

TEST(SqlTransactionRepositoryTest, StoredStampIsTheColumnAsStoredOrEmpty) {
  Space space;
  auto t = space.seed(space.expense(-100, {2025, 3, 1}), "2025-02-01 08:00:00.000");
  space.read([&](Connection& db) {
    using detail::StampColumn;
    EXPECT_EQ(detail::storedStamp(db, t.id.uuidString(), StampColumn::updatedAt),
              "2025-02-01 08:00:00.000");
    // A live row has no deletedAt, and the line after asks for an id that does not exist. Both
    // give the same result, so this call alone cannot show whether a row exists.
    EXPECT_EQ(detail::storedStamp(db, t.id.uuidString(), StampColumn::deletedAt), "");
    EXPECT_EQ(detail::storedStamp(db, Uuid::random().uuidString(), StampColumn::updatedAt), "");
  });
}

TEST(SqlTransactionRepositoryTest, PurgeFinishesOldTrashingsAndLeavesMergedRows) {
  Space space;
  // Taken once and used for both the stamps and the cutoff, so the time the test takes to run
  // cannot move a row across the limit.
  const Timestamp now = timestampNow();
  auto stamp = [&](std::chrono::seconds ago) { return storedTimestampText(now - ago); };
  const std::string longAgo = stamp(std::chrono::hours(24));
  // The cutoff is 60 seconds back. This row, trashed 61 seconds ago, is due, and the next one,
  // trashed 59 seconds ago, is not.
  auto old = space.seed(space.expense(-1, {2025, 3, 1}), longAgo, stamp(std::chrono::seconds(61)));
  auto recent =
      space.seed(space.expense(-2, {2025, 3, 1}), longAgo, stamp(std::chrono::seconds(59)));
  const std::string mergedAt = stamp(std::chrono::hours(1));
  // Its deletedAt is an hour old, well past the cutoff. It stays only because it equals the
  // creation stamp; without that exception the call below would count 2.
  auto merged = space.seed(space.expense(-3, {2025, 3, 1}), mergedAt, mergedAt);
  auto live = space.seed(space.expense(-4, {2025, 3, 1}), longAgo);

  EXPECT_EQ(space.repository.finishAbandonedDeletions(now - std::chrono::seconds(60)), 1);
  // The records are fetched directly, since the repository would hide the trashed and merged rows
  // that must still be there.
  auto remaining = space.read([](Connection& db) { return TransactionRecord::fetchAll(db); });
  std::set<std::string> ids;
  for (const auto& row : remaining) ids.insert(row.id);
  EXPECT_EQ(ids, (std::set<std::string>{recent.id.uuidString(), merged.id.uuidString(),
                                        live.id.uuidString()}));
  EXPECT_FALSE(ids.contains(old.id.uuidString()));
  // A second run with the same cutoff has nothing left to remove, so repeating the clean-up
  // changes nothing.
  EXPECT_EQ(space.repository.finishAbandonedDeletions(now - std::chrono::seconds(60)), 0);
}

}  // namespace
}  // namespace sql_transaction_repository_test
}  // namespace coffer
