// Ids that another device sends in lower case are stored as this one
// stores every id.
#include <gtest/gtest.h>

#include <string>

#include "core/support/uuid.h"
#include "db/sync/sql_sync_store.h"
#include "db/tests/support/test_space.h"
#include "db/tests/sync/sync_apply_support.h"

namespace coffer {
namespace sync_canonical_ids_test {
namespace {

using namespace testing;

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

TEST(SyncCanonicalIds, IdsSentInLowerCaseAreStoredAndMatchedInUpperCase) {
  TestSpace space;
  SqlSyncStore store(space.database);
  store.enable(false);
  const std::string account = Uuid::random().uuidString();
  const std::string category = Uuid::random().uuidString();
  const std::string transaction = Uuid::random().uuidString();
  store.apply({accountRecord(account), categoryRecord(category, "Food")});

  EXPECT_EQ(store.apply({transactionRecord(lower(transaction), lower(account), lower(category),
                                           {-500, 500})}),
            (SqlSyncStore::Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.text("SELECT id FROM ledgerTransaction"), transaction);
  EXPECT_EQ(space.count("SELECT count(*) FROM entry WHERE transactionId = '" + transaction +
                        "' AND accountId = '" + account + "' AND categoryId = '" + category + "'"),
            2);

  // A later version, and then the deletion, under the lower-case id reach
  // the same row.
  EXPECT_EQ(
      store.apply({transactionRecord(lower(transaction), account, category, {-300, 300}, kLate)}),
      (SqlSyncStore::Outcome{1, 0, 0, 0}));
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 1);
  EXPECT_EQ(space.count("SELECT max(amountMinor) FROM entry"), 300);
  store.apply({deletion("ledgerTransaction", lower(transaction))});
  EXPECT_EQ(space.count("SELECT count(*) FROM ledgerTransaction"), 0);
}

}  // namespace
}  // namespace sync_canonical_ids_test
}  // namespace coffer
