// The record types that sync, against the triggers the migrations install.
#include "db/schema/sync_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace sync_catalogue_test {
namespace {

TEST(SyncCatalogue, LooksUpRecordTypesByExactName) {
  const auto* transaction = SyncCatalogue::recordType("ledgerTransaction");
  ASSERT_NE(transaction, nullptr);
  std::vector<std::string> children;
  for (const auto& child : transaction->children) children.push_back(child.table);
  EXPECT_EQ(children,
            (std::vector<std::string>{"entry", "transactionTag", "receipt", "receiptLineItem",
                                      "transactionAttachment", "categoryCorrection"}));
  for (const char* none : {"attachmentFile", "LedgerTransaction", "entry", "bankConnection"})
    EXPECT_EQ(SyncCatalogue::recordType(none), nullptr) << none;
  EXPECT_EQ(SyncCatalogue::recordType("debtTerms")->key, "accountId");
  EXPECT_EQ(SyncCatalogue::recordType("taxProfile")->key, "categoryId");
  EXPECT_EQ(SyncCatalogue::recordType("ledgerSetting")->key, "key");
  EXPECT_EQ(SyncCatalogue::recordTypes().size(), 29u);
}

// The catalogue and the migrations' triggers must stay in step: every
// catalogue table has exactly its triggers, and no other table has any.
TEST(SyncCatalogue, MatchesTheOutboxTriggersOfTheMigratedSchema) {
  Connection db = testing::migratedMemory();
  std::set<std::string> installed;
  Statement triggers = db.prepare(
      "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'sync\\_%' "
      "ESCAPE '\\'");
  while (triggers.step()) installed.insert(triggers.text(0));

  std::set<std::string> expected;
  for (const auto& type : SyncCatalogue::recordTypes()) {
    for (const char* event : {"insert", "update", "delete"})
      expected.insert("sync_" + type.table + "_" + event);
    for (const auto& child : type.children)
      for (const char* event : {"insert", "update", "delete", "move"})
        expected.insert("sync_" + child.table + "_" + event);
  }
  EXPECT_EQ(installed, expected);
}

}  // namespace
}  // namespace sync_catalogue_test
}  // namespace coffer
