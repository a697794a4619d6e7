// The backfill over a real encrypted ledger.
#include "services/rules/rule_backfill.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/tests/support/failure_test_support.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
namespace rule_backfill_test {
namespace {

using Outcome = RuleBackfill::Outcome;

// The comparison ignores letter case: "shop" and "Shop" both match the payee "Shop" in these
// tests.
RuleCondition payeeIs(std::string name) {
  return {RuleCondition::Field::payee, RuleCondition::Comparison::equals, std::move(name),
          std::nullopt};
}

RuleCondition memoContains(std::string text) {
  return {RuleCondition::Field::memo, RuleCondition::Comparison::contains, std::move(text),
          std::nullopt};
}

// Each rule gets its own random id. The tests below vary only the conditions, the action and, in
// one place, the priority.
Rule rule(std::vector<RuleCondition> conditions, RuleAction action) {
  return {Uuid::random(), "rule", 0, true, std::move(conditions), std::move(action)};
}

// Forwards to the stored tags; refuses to set them when asked to.
class FailingTags final : public TagRepository {
 public:
  // Keeps a reference and does not own the repository, so `inner` has to outlive this object.
  explicit FailingTags(TagRepository& inner) : inner(inner) {}
  // Throws an ordinary error, which the backfill counts before it goes on; diskFull below throws
  // the storage error that ends the run.
  bool failSet = false;
  // Setting them finds the disk full.
  bool diskFull = false;

  std::vector<Tag> tags() override { return inner.tags(); }
  void saveTag(const Tag& tag) override { inner.saveTag(tag); }
  void deleteTag(const Uuid& id) override { inner.deleteTag(id); }
  std::unordered_map<Uuid, std::vector<Tag>> tagsByTransaction(
      const std::unordered_set<Uuid>& ids) override {
    return inner.tagsByTransaction(ids);
  }
  void setTags(const std::vector<std::string>& names, const Uuid& id) override {
    // Both switches throw before anything is forwarded, so a failed call leaves the stored tags as
    // they were.
    if (failSet) throw std::runtime_error("disk full");
    if (diskFull) throw CofferDBError(CofferDBError::DiskFull{});
    inner.setTags(names, id);
  }
  std::unordered_map<Uuid, std::int64_t> tagUses() override { return inner.tagUses(); }
  Uuid renameTag(const Tag& tag) override { return inner.renameTag(tag); }

 private:
  TagRepository& inner;
};

struct BackfillSpace : testing::ReceiptSpace {
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  // Stored as a payee but missing from payeeNames below, so a payee rule has no name to compare
  // for its transactions.
  Payee unnamed{.id = Uuid::random(), .name = "Unnamed"};
  Account savings = testing::makeAccount("Savings");
  SqlTransactionRepository transactions{database};
  SqlReceiptLineRepository lines{database};
  SqlTagRepository storedTags{database};
  // Must be declared after storedTags: members are built in order, and this one takes a reference
  // to it.
  FailingTags tags{storedTags};
  // The backfill gets payee names from this map and does not look them up in the database.
  std::unordered_map<Uuid, std::string> payeeNames = {{shop.id, "Shop"}};

  BackfillSpace() {
    database.writer().write([&](Connection& db) {
      testing::seedPayee(db, shop);
      testing::seedPayee(db, unnamed);
      testing::seedAccount(db, savings);
    });
  }

  // Writes a 10.00 expense straight into the database, without the repository the backfill saves
  // through, and returns the transaction so that a test can look it up again by its id.
  LedgerTransaction seeded(const Uuid& category, std::optional<Uuid> payee,
                           TransactionStatus status = TransactionStatus::pending,
                           std::optional<std::string> memo = std::nullopt) {
    auto t = testing::makeCategorised(account.id, category, -1000, {2025, 3, 14}, "EUR", status);
    t.payeeID = payee;
    t.memo = memo;
    database.writer().write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }

  // Passes the tags through the failing wrapper, so failSet and diskFull take effect here. With
  // both off it acts like the stored repository.
  Outcome run(const std::vector<Rule>& rules) {
    return RuleBackfill::run(rules, transactions, lines, tags, payeeNames);
  }

  // Reads the stored state, not the copy in the test. The second entry is the category side of
  // what makeCategorised builds, so this fits only stored transactions of that shape.
  Uuid categoryOf(const LedgerTransaction& t) {
    return *transactions.transaction(t.id)->entries[1].categoryID;
  }

  // Reads from storedTags directly, so the result is what was really saved. A transaction without
  // tags gets an empty list from operator[] and so gives no names.
  std::vector<std::string> tagNames(const LedgerTransaction& t) {
    std::vector<std::string> names;
    auto byTransaction = storedTags.tagsByTransaction({t.id});
    for (const auto& tag : byTransaction[t.id]) names.push_back(tag.name);
    return names;
  }
};

// Each transaction here is one case: changed, already right, matched but not allowed to change, or
// not matched. Only the first and third kinds appear in the outcome.
TEST(RuleBackfillTest, StoresOnlyWhatARuleChanges) {
  BackfillSpace space;
  auto toFile = space.seeded(space.a.id, space.shop.id);
  auto alreadyFiled = space.seeded(space.b.id, space.shop.id);
  auto reconciled = space.seeded(space.a.id, space.shop.id, TransactionStatus::reconciled);
  // Reconciled and without a payee, so no rule matches. It must not be counted as skipped, unlike
  // the one above.
  auto reconciledUntouched = space.seeded(space.a.id, std::nullopt, TransactionStatus::reconciled);
  auto unknownPayee = space.seeded(space.a.id, space.unnamed.id);
  auto byMemo = space.seeded(space.a.id, space.unnamed.id, TransactionStatus::pending, "Lunch");
  auto itemised = space.seeded(space.a.id, space.shop.id);
  // The receipt line files the full 10.00 under category a. Moving the transaction to b would
  // contradict its own line, so the backfill skips it.
  space.lines.saveLines({testing::ReceiptSpace::line(itemised, space.a.id, 1000)}, itemised.id);
  // Transfers and split transactions are never changed.
  auto transfer = testing::makeTransfer(space.account.id, space.savings.id, 500, {2025, 3, 1});
  // Both the transfer and the split carry the memo the second rule looks for, so it is their shape
  // that keeps them unchanged and not a missing match.
  transfer.memo = "Lunch";
  LedgerTransaction split =
      testing::makeCategorised(space.account.id, space.a.id, -300, {2025, 3, 2});
  // Adds a second pair of entries, -7.00 and +7.00 in another category. The transaction then has
  // four entries that still add up to zero.
  split.entries.push_back(testing::makeEntry(space.account.id, -700, "EUR"));
  split.entries.push_back(testing::makeEntry(space.account.id, 700, "EUR", space.c.id));
  split.memo = "Lunch";
  space.database.writer().write([&](Connection& db) {
    testing::seedTransaction(db, transfer);
    testing::seedTransaction(db, split);
  });

  std::vector<Rule> rules = {rule({payeeIs("shop")}, {.categoryID = space.b.id}),
                             rule({memoContains("lunch")}, {.categoryID = space.c.id})};
  // The shop transactions have no memo and byMemo has no known payee name, so none of them is
  // claimed by both rules.
  rules[1].priority = 1;

  // Changed are toFile and byMemo; skipped are reconciled and itemised, which a rule wanted to
  // change. The others are in neither count, because no rule matched, their category was already
  // right, or they are a transfer or a split.
  EXPECT_EQ(space.run(rules), (Outcome{.changed = 2, .skipped = 2}));
  EXPECT_EQ(space.categoryOf(toFile), space.b.id);
  EXPECT_EQ(space.categoryOf(alreadyFiled), space.b.id);
  EXPECT_EQ(space.categoryOf(reconciled), space.a.id);
  EXPECT_EQ(space.categoryOf(reconciledUntouched), space.a.id);
  EXPECT_EQ(space.categoryOf(unknownPayee), space.a.id);
  EXPECT_EQ(space.categoryOf(byMemo), space.c.id);
  EXPECT_EQ(space.categoryOf(itemised), space.a.id);
  // Compares the whole stored transaction, so a change to any entry or field would show, not only
  // a new category.
  EXPECT_EQ(*space.transactions.transaction(split.id), split);
  EXPECT_EQ(*space.transactions.transaction(transfer.id), transfer);

  // Nothing left to change: a second run writes nothing.
  EXPECT_EQ(space.run(rules), (Outcome{.changed = 0, .skipped = 2}));
  // Without rules even the reconciled and itemised transactions are not counted, since nothing
  // would change them.
  EXPECT_EQ(space.run({}), Outcome{});
}

TEST(RuleBackfillTest, ARefusedSaveSkipsOnlyItsTransaction) {
  BackfillSpace space;
  auto good = space.seeded(space.a.id, space.shop.id);
  // Dollars on a euro account: stored behind the repository's back, so its
  // save is refused.
  auto refused = testing::makeCategorised(space.account.id, space.a.id, -700, {2025, 3, 9}, "USD");
  refused.payeeID = space.shop.id;
  space.database.writer().write([&](Connection& db) { testing::seedTransaction(db, refused); });
  // A second valid transaction, stored after the refused one. Both valid ones must be filed, which
  // shows that the run goes on after a refused save.
  auto later = space.seeded(space.a.id, space.shop.id);

  // The refused save is counted as skipped and raises nothing to the caller.
  EXPECT_EQ(space.run({rule({payeeIs("Shop")}, {.categoryID = space.b.id})}),
            (Outcome{.changed = 2, .skipped = 1}));
  EXPECT_EQ(space.categoryOf(good), space.b.id);
  EXPECT_EQ(space.categoryOf(later), space.b.id);
  EXPECT_EQ(space.categoryOf(refused), space.a.id);
}

TEST(RuleBackfillTest, ItemisedTransactionsTakeChangesThatKeepTheirCategories) {
  BackfillSpace space;
  auto itemised = space.seeded(space.a.id, space.shop.id);
  space.lines.saveLines({testing::ReceiptSpace::line(itemised, space.a.id, 1000)}, itemised.id);

  // The rule sets only a memo, so the receipt line still agrees with the category and the change
  // is stored. The same kind of transaction is skipped when a rule moves it to another category.
  EXPECT_EQ(space.run({rule({payeeIs("Shop")}, {.memo = "Groceries"})}), (Outcome{.changed = 1}));
  EXPECT_EQ(space.transactions.transaction(itemised.id)->memo, "Groceries");
  // Saving the transaction again must not remove its receipt lines.
  EXPECT_EQ(space.lines.lines(itemised.id).size(), 1u);
}

TEST(RuleBackfillTest, TagsAreAddedOnceAndNotRewrittenOnLaterRuns) {
  BackfillSpace space;
  auto plain = space.seeded(space.a.id, space.shop.id);
  auto tagged = space.seeded(space.a.id, space.shop.id);
  space.storedTags.setTags({"Errand", "work"}, tagged.id);
  auto reconciled = space.seeded(space.a.id, space.shop.id, TransactionStatus::reconciled);
  // Does not create a third tag: "WORK" finds the existing "work", which is why only two tags are
  // counted further down.
  space.storedTags.setTags({"WORK"}, reconciled.id);

  std::vector<Rule> rules = {rule({payeeIs("Shop")}, {.tagNames = {"Work"}})};
  // The tagged and the reconciled transactions already carry the tag.
  EXPECT_EQ(space.run(rules), (Outcome{.changed = 1}));
  // The stored tag keeps the letter case it was created with.
  EXPECT_EQ(space.tagNames(plain), (std::vector<std::string>{"work"}));
  EXPECT_EQ(space.tagNames(tagged), (std::vector<std::string>{"Errand", "work"}));

  // After the first run all three carry the tag, so nothing is changed and nothing is skipped. A
  // reconciled transaction counts as skipped only when a rule would really alter it.
  EXPECT_EQ(space.run(rules), Outcome{});
  // "Errand" and "work". The rule's "Work" was matched to the stored tag and did not become a new
  // one.
  EXPECT_EQ(space.storedTags.tags().size(), 2u);

  // A rule that adds a tag the reconciled transaction lacks leaves it alone.
  EXPECT_EQ(space.run({rule({payeeIs("Shop")}, {.tagNames = {"Errand"}})}),
            (Outcome{.changed = 1, .skipped = 1}));
  // The new tag joins the one from the earlier run; the backfill adds tags and does not replace
  // the list.
  EXPECT_EQ(space.tagNames(plain), (std::vector<std::string>{"Errand", "work"}));
  EXPECT_EQ(space.tagNames(reconciled), (std::vector<std::string>{"work"}));
}

TEST(RuleBackfillTest, ATagWrittenWithOtherAccentsAndCaseIsAlreadyThere) {
  BackfillSpace space;
  auto summer = space.seeded(space.a.id, space.shop.id);
  space.storedTags.setTags({"Été"}, summer.id);
  // "ETE" equals "Été" once case and accents are ignored, so the transaction already has the tag:
  // nothing is written, and the stored spelling stays.
  EXPECT_EQ(space.run({rule({payeeIs("Shop")}, {.tagNames = {"ETE"}})}), Outcome{});
  EXPECT_EQ(space.tagNames(summer), (std::vector<std::string>{"Été"}));
}

TEST(RuleBackfillTest, TagsThatCannotBeSetLeaveTheStoredChangeCounted) {
  BackfillSpace space;
  auto t = space.seeded(space.a.id, space.shop.id);
  // Only setting tags fails from here on; saving the transaction itself still works.
  space.tags.failSet = true;

  auto outcome =
      space.run({rule({payeeIs("Shop")}, {.categoryID = space.b.id, .tagNames = {"X"}})});
  // The transaction is saved before its tags are set. The new category therefore stays and counts
  // as changed, and the lost tag is reported separately in tagsFailed.
  EXPECT_EQ(outcome, (Outcome{.changed = 1, .tagsFailed = 1}));
  EXPECT_EQ(space.categoryOf(t), space.b.id);
  EXPECT_TRUE(space.tagNames(t).empty());

  // Tags only: nothing of the transaction changed, so it was left as it was.
  auto second = space.run({rule({payeeIs("Shop")}, {.tagNames = {"X"}})});
  // The same failure is counted differently here: with no stored change to report, the transaction
  // is skipped and tagsFailed stays zero.
  EXPECT_EQ(second, (Outcome{.skipped = 1}));
}

// A full disk is no refusal to count: the run fails with it, and the change
// stored before it stays.
TEST(RuleBackfillTest, AStorageFailureEndsTheRun) {
  BackfillSpace space;
  auto t = space.seeded(space.a.id, space.shop.id);
  // Makes setTags throw the DiskFull storage error, where failSet would throw a plain
  // runtime_error that the run survives.
  space.tags.diskFull = true;

  // Catches the exception so that it can be compared by value: the caller must receive the same
  // DiskFull error and not a wrapped one.
  const auto failure = testing::thrownFailure<CofferDBError>(
      [&] { space.run({rule({payeeIs("Shop")}, {.categoryID = space.b.id, .tagNames = {"X"}})}); });
  EXPECT_EQ(failure, CofferDBError(CofferDBError::DiskFull{}));
  // The category was stored before the tags were tried, and the failure does not undo it.
  EXPECT_EQ(space.categoryOf(t), space.b.id);
}

}  // namespace
}  // namespace rule_backfill_test
}  // namespace coffer
