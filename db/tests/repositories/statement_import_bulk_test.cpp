#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/access/stored_time.h"
#include "db/kept/kept_totals.h"
#include "db/ledger/ledger_writes.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace statement_import_bulk_test {
namespace {

using Transactions = std::vector<LedgerTransaction>;
using TagNames = std::unordered_map<Uuid, std::vector<std::string>>;
using References = std::unordered_map<Uuid, std::string>;

constexpr const char* kAt = "2025-03-01 10:00:00.000";

// What both spaces hold before the import, with the same ids.
struct Seed {
  Account checking = testing::makeAccount("Checking");
  Account savings = testing::makeAccount("Savings");
  Category food = testing::makeCategory("Food");
  Category fun = testing::makeCategory("Fun");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  LedgerTransaction before = testing::makeCategorised(checking.id, food.id, -700, {2024, 1, 5});
};

struct Space : testing::TestSpace {
  explicit Space(const Seed& seed, bool syncOn) : TestSpace(43) {
    write([&](Connection& db) {
      for (const Account* account : {&seed.checking, &seed.savings})
        testing::seedAccount(db, *account);
      for (const Category* category : {&seed.food, &seed.fun}) testing::seedCategory(db, *category);
      testing::seedPayee(db, seed.shop);
      LedgerWrites::upsert(db, seed.before);
      db.exec(std::string("UPDATE syncControl SET enabled = ") + (syncOn ? "1" : "0"));
    });
  }

  // Every row and the schema, less what differs between two spaces that
  // wrote the same import: its id, the tags' ids and the times.
  std::vector<std::string> everything() {
    std::vector<std::string> rows = read([](Connection& db) {
      return testing::everyRow(db,
                               {"createdAt", "updatedAt", "changedAt", "statementImport.id",
                                "statementImportItem.importId", "tag.id", "transactionTag.tagId"});
    });
    std::erase_if(rows, [](const std::string& row) {
      return row.starts_with("syncOutbox | recordType=3:statementImport |") ||
             row.starts_with("syncOutbox | recordType=3:tag |");
    });
    return rows;
  }
};

// The import as it was written before it went in batches: each
// transaction, then its item, its tags and its reference, one by one with
// every trigger in place.
void recordOneByOne(Connection& db, const Transactions& list, const TagNames& tags,
                    const References& references, const Uuid& accountID) {
  const std::string import = Uuid::timeOrdered().uuidString();
  db.prepare(
        "INSERT INTO statementImport (id, accountId, createdAt, updatedAt) "
        "VALUES (?1, ?2, ?3, ?3)")
      .bindAll(import, accountID.uuidString(), kAt)
      .run();
  for (const LedgerTransaction& t : list) {
    LedgerWrites::upsert(db, t);
    db.prepare(
          "INSERT INTO statementImportItem (importId, transactionId, createdAt, updatedAt) "
          "VALUES (?1, ?2, ?3, ?3)")
        .bindAll(import, t.id.uuidString(), kAt)
        .run();
    if (auto names = tags.find(t.id); names != tags.end())
      SqlTagRepository::setTags(db, names->second, t.id);
    if (auto found = references.find(t.id); found != references.end())
      db.prepare(
            "INSERT INTO bankReference (accountId, reference, transactionId, createdAt, "
            "updatedAt) VALUES (?1, ?2, ?3, ?4, ?4)")
          .bindAll(accountID.uuidString(), found->second, t.id.uuidString(), kAt)
          .run();
  }
}

// Movements of every kind the derived tables tell apart: categorised and
// not, splits whose smallest category comes last, transfers, payees,
// memos (the search rows), refunds of money in.
Transactions movements(const Seed& seed, int count) {
  Transactions made;
  for (int i = 0; i < count; ++i) {
    const CalendarDate day = CalendarDate{2024, 1, 1}.addingDays(i * 7 % 400);
    const std::int64_t minor = 100 + i;
    LedgerTransaction t = testing::makeCategorised(
        seed.checking.id, i % 4 ? seed.food.id : seed.fun.id, i % 5 == 0 ? minor : -minor, day);
    if (i % 3 == 1)
      t.entries = {testing::makeEntry(seed.checking.id, -2 * minor, "EUR"),
                   testing::makeEntry(seed.checking.id, minor, "EUR", seed.fun.id),
                   testing::makeEntry(seed.checking.id, minor, "EUR", seed.food.id)};
    if (i % 7 == 3)
      t.entries = {testing::makeEntry(seed.checking.id, -minor, "EUR"),
                   testing::makeEntry(seed.checking.id, minor, "EUR")};
    if (i % 11 == 5)
      t.entries = {testing::makeEntry(seed.checking.id, -minor, "EUR"),
                   testing::makeEntry(seed.savings.id, minor, "EUR")};
    if (i % 2 == 0) t.payeeID = seed.shop.id;
    if (i % 3 == 0) t.memo = "card " + std::to_string(i % 17);
    made.push_back(std::move(t));
  }
  return made;
}

// A large statement import writes its transactions in batches and brings
// the kept tables, the search rows and the sync log up to date once a
// batch: every row comes out as the same import written one by one leaves
// it, the triggers are all back, and a single save after it is kept by
// them as in the other space.
TEST(StatementImportBulk, LeavesEveryDerivedRowAsTheRowTriggersDo) {
  struct Case {
    const char* name;
    int count;
    bool syncOn;
  };
  for (const Case& c :
       {Case{"one batch, sync off", 300, false}, Case{"three batches, sync off", 2100, false},
        Case{"three batches, sync on", 2100, true}}) {
    SCOPED_TRACE(c.name);
    const Seed seed;
    Space batched(seed, c.syncOn);
    Space oneByOne(seed, c.syncOn);
    const Transactions list = movements(seed, c.count);
    TagNames tags;
    References references;
    for (int i = 0; i < c.count; i += 9) tags[list[i].id] = {"Trip", i % 2 ? "Work" : "Home"};
    for (int i = 0; i < c.count; i += 2) references[list[i].id] = "REF-" + std::to_string(i);

    batched.write([&](Connection& db) {
      SqlStatementImportRepository::recordImport(db, list, tags, references, seed.checking.id,
                                                 testing::at(kAt));
    });
    oneByOne.write(
        [&](Connection& db) { recordOneByOne(db, list, tags, references, seed.checking.id); });
    EXPECT_EQ(batched.everything(), oneByOne.everything());

    LedgerTransaction after =
        testing::makeCategorised(seed.savings.id, seed.fun.id, -55, {2025, 4, 1});
    after.memo = "after";
    for (Space* space : {&batched, &oneByOne})
      SqlTransactionRepository(space->database).save(after);
    EXPECT_EQ(batched.everything(), oneByOne.everything());
    batched.write([](Connection& db) { EXPECT_EQ(checkKeptTotals(db), std::nullopt); });
  }
}

// An import written part by part leaves the rows of the same import written
// one by one, also where a part in the middle cannot go in plainly (it
// saves over a transaction already stored) and goes one by one with every
// trigger in place between parts that set them aside.
TEST(StatementImportBulk, PartsOfOneImportLeaveTheRowsOfTheWholeImport) {
  const Seed seed;
  Space parts(seed, true);
  Space oneByOne(seed, true);
  Transactions list = movements(seed, 2100);
  list[809].id = seed.before.id;
  TagNames tags;
  References references;
  for (int i = 0; i < 2100; i += 13) tags[list[i].id] = {"Trip"};
  for (int i = 0; i < 2100; i += 3) references[list[i].id] = "REF-" + std::to_string(i);

  parts.write([&](Connection& db) {
    SqlStatementImportRepository::Writer writer(db, seed.checking.id, testing::at(kAt),
                                                list.size());
    for (std::size_t at = 0; at < list.size(); at += 700)
      writer.add(Transactions(list.begin() + static_cast<std::ptrdiff_t>(at),
                              list.begin() + static_cast<std::ptrdiff_t>(at + 700)),
                 tags, references);
    writer.finish();
  });
  oneByOne.write(
      [&](Connection& db) { recordOneByOne(db, list, tags, references, seed.checking.id); });
  EXPECT_EQ(parts.everything(), oneByOne.everything());
  parts.write([](Connection& db) { EXPECT_EQ(checkKeptTotals(db), std::nullopt); });
}

// An import that fails in its second batch fails as it fails one by one,
// and nothing of it is kept: not the first batch, its derived rows or the
// triggers set aside, which are all back for the next write. A row the
// ledger refuses sends the import one by one from the start; a bank
// reference met twice fails while the triggers are aside.
TEST(StatementImportBulk, AFailureHalfwayKeepsNothingAndPutsTheTriggersBack) {
  struct Case {
    const char* name;
    std::function<void(Transactions&, References&, const Seed&)> spoil;
  };
  const Case cases[] = {
      {"unknown category", [](Transactions& list, References&,
                              const Seed&) { list[1200].entries[1].categoryID = Uuid::random(); }},
      {"another currency",
       [](Transactions& list, References&, const Seed& seed) {
         list[1200].entries = {testing::makeEntry(seed.checking.id, -5, "USD"),
                               testing::makeEntry(seed.checking.id, 5, "USD", seed.food.id)};
       }},
      {"a reference met twice", [](Transactions& list, References& references, const Seed&) {
         references[list[100].id] = "TWICE";
         references[list[1200].id] = "TWICE";
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seed seed;
    Space batched(seed, true);
    Space oneByOne(seed, true);
    Transactions list = movements(seed, 1500);
    References references;
    c.spoil(list, references, seed);
    const std::vector<std::string> before = batched.everything();

    auto failure = [&](Space& space, const std::function<void(Connection&)>& body) {
      try {
        space.write(body);
      } catch (const std::exception& e) {
        return std::string(e.what());
      }
      return std::string("no failure");
    };
    const std::string batchedFailure = failure(batched, [&](Connection& db) {
      SqlStatementImportRepository::recordImport(db, list, {}, references, seed.checking.id,
                                                 testing::at(kAt));
    });
    const std::string oneByOneFailure = failure(oneByOne, [&](Connection& db) {
      recordOneByOne(db, list, {}, references, seed.checking.id);
    });
    EXPECT_NE(batchedFailure, "no failure");
    EXPECT_EQ(batchedFailure, oneByOneFailure);
    EXPECT_EQ(batched.everything(), before);

    LedgerTransaction after = list.front();
    for (Space* space : {&batched, &oneByOne})
      SqlTransactionRepository(space->database).save(after);
    EXPECT_EQ(batched.everything(), oneByOne.everything());
  }
}

}  // namespace
}  // namespace statement_import_bulk_test
}  // namespace coffer
