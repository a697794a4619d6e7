/*
 * Exercises the rule operations and the attachment sweep of CofferStore against a real ledger
 * database and a receipts folder. The rule tests write rows straight into the database, reload the
 * store, act through ruleWrites() and then compare what the repositories hold with what the store
 * shows. Corrections lead to suggestions, and a suggestion is either accepted into a rule or
 * declined and remembered. The sweep tests put files of chosen ages beside attachment rows and
 * check which of them survive. Operations run asynchronously, so each is waited for before its
 * result is read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_rules_test {
namespace {

namespace fs = std::filesystem;
using testing::LogRecorder;
using testing::StoreSpace;
using testing::waitFor;

class RuleOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // These rows go in behind the store's back, so the store can't be expected to know them until
    // reload() has run.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedCategory(db, groceries);
      testing::seedPayee(db, bakery);
    });
  }

  // The user moved one of the bakery's transactions to `category`.
  void correct(const Category& category) {
    // The correction row names this transaction's id, so the transaction is made first and both
    // are inserted in one write call, transaction before correction.
    const LedgerTransaction t =
        testing::makeCategorised(account.id, category.id, -100, {2026, 3, 1});
    // Gives the corrections of one test rising numbers, 1, 2, 3, in the order they were made.
    const std::int64_t sequence = ++corrections;
    s.space.write([&](Connection& db) {
      testing::seedTransaction(db, t);
      db.exec("INSERT INTO categoryCorrection VALUES ('" + Uuid::random().uuidString() + "', " +
              std::to_string(sequence) + ", '" + bakery.id.uuidString() + "', '" +
              category.id.uuidString() + "', '" + t.id.uuidString() +
              "', '2026-03-01 00:00:00.000', '2026-03-01 00:00:00.000')");
    });
  }

  // Brings the store up to date with rows written directly. Suggestions are read after this call,
  // never straight after correct().
  void reload() { waitFor(s.store.loadReferenceData(s.environment)); }

  StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  Category groceries = testing::makeCategory("Groceries");
  Payee bakery{Uuid::random(), "Bakery", std::nullopt};
  std::int64_t corrections = 0;
};

TEST_F(RuleOperations, TwoAgreeingCorrectionsMakeASuggestionAndDisagreeingOnesNone) {
  correct(food);
  correct(food);
  reload();
  ASSERT_EQ(s.store.ruleSuggestions().size(), 1u);
  EXPECT_EQ(s.store.ruleSuggestions().front().occurrences, 2);
  // One differing correction is enough: two for Food and one for Groceries leave no suggestion, so
  // the majority doesn't win.
  correct(groceries);
  reload();
  EXPECT_TRUE(s.store.ruleSuggestions().empty());
}

TEST_F(RuleOperations, AcceptingSavesTheRuleAndForgetsTheCorrections) {
  correct(food);
  correct(food);
  reload();
  // Copied out of the store's list, because accepting changes the state that list is built from.
  const RuleSuggestion suggestion = s.store.ruleSuggestions().front();
  waitFor(s.store.ruleWrites().acceptRuleSuggestion(suggestion));
  // Read from the repository and not from the store, so this proves that the rule was saved.
  const auto rules = s.environment.rules->rules();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules.front().name, "Bakery is Food");
  EXPECT_EQ(rules.front().priority, 0);
  EXPECT_TRUE(rules.front().isEnabled);
  ASSERT_EQ(rules.front().conditions.size(), 1u);
  // The condition compares the payee's name as text, not its id; the action on the other hand
  // refers to the category by id.
  EXPECT_EQ(rules.front().conditions.front().text, "Bakery");
  EXPECT_EQ(rules.front().conditions.front().comparison, RuleCondition::Comparison::equals);
  EXPECT_EQ(rules.front().action.categoryID, food.id);
  // The corrections are used up by the new rule; left in place, they would go on backing the same
  // suggestion.
  EXPECT_TRUE(s.environment.suggestions->corrections().empty());
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(RuleOperations, ASuggestionWhoseCategoryIsGoneCannotBeAcceptedEvenWithoutASpace) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // Only the payee is known here. The category name is missing from the store's tables, which is
  // what the refusal rests on, and it must be reported although no database is open.
  closed.categoriesArea().setPayeeNames({{bakery.id, "Bakery"}});
  waitFor(closed.ruleWrites().acceptRuleSuggestion(RuleSuggestion{bakery.id, food.id, 2}));
  EXPECT_EQ(closed.writeFailure(), "That payee or category no longer exists.");
}

TEST_F(RuleOperations, DecliningTwiceStoresOneKeyAndTheSuggestionStaysAway) {
  correct(food);
  correct(food);
  reload();
  const RuleSuggestion suggestion = s.store.ruleSuggestions().front();
  waitFor(s.store.ruleWrites().declineRuleSuggestion(suggestion));
  // The second decline repeats a key that is already stored. It must neither fail nor add a second
  // row.
  waitFor(s.store.ruleWrites().declineRuleSuggestion(suggestion));
  EXPECT_EQ(s.environment.suggestions->declinedSuggestions().size(), 1u);
  // The two corrections are still in the database, so the reload would offer the suggestion again
  // if the stored decline weren't consulted.
  reload();
  EXPECT_TRUE(s.store.ruleSuggestions().empty());
}

TEST_F(RuleOperations, AFailedCorrectionsReadKeepsTheOldSuggestions) {
  correct(food);
  correct(food);
  reload();
  // A changed copy: s.environment keeps its working repository, and only the load below sees the
  // failing one.
  AppEnvironment broken = s.environment;
  broken.suggestions = std::make_shared<testing::FailingSuggestions>();
  // Has to exist before the load, so that the message is recorded.
  LogRecorder log;
  waitFor(s.store.ruleWrites().loadRuleSuggestions(broken, s.store.payeeNames()));
  EXPECT_EQ(s.store.ruleSuggestions().size(), 1u);
  EXPECT_EQ(log.messages("store"), std::vector<std::string>{"rule suggestion load failed"});
  // A failed background read is logged only. It must not show up as a failure of something the
  // user tried to write.
  EXPECT_FALSE(s.store.writeFailure());
}

// The rule starts with neither conditions nor an action, and the conditions are complained about
// first. Once a condition is added, the missing action is what stops it. After both refusals the
// repository must still be empty.
TEST_F(RuleOperations, RefusedRulesShowTheirSentence) {
  Rule rule;
  rule.id = Uuid::random();
  rule.name = "Nothing";
  rule.isEnabled = true;
  waitFor(s.store.ruleWrites().saveRule(rule));
  EXPECT_EQ(s.store.writeFailure(),
            "A rule needs at least one condition, or it matches everything.");
  rule.conditions = {
      {RuleCondition::Field::payee, RuleCondition::Comparison::equals, "Bakery", std::nullopt}};
  waitFor(s.store.ruleWrites().saveRule(rule));
  EXPECT_EQ(s.store.writeFailure(), "A rule needs to do something.");
  EXPECT_TRUE(s.environment.rules->rules().empty());
}

TEST_F(RuleOperations, ApplyingRulesWithoutASpaceChangesNothing) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  const auto outcome = waitFor(closed.ruleWrites().applyRulesToExistingTransactions());
  // With no ledger the call still answers, with zero counts, and the revision stays at 0 because
  // nothing changed.
  EXPECT_EQ(outcome.changed, 0);
  EXPECT_EQ(outcome.skipped, 0);
  EXPECT_EQ(closed.revision(), 0);
}

// The transaction begins in Groceries with the bakery as payee, and the rule for that payee moves
// it to Food. No reload() follows the call, so the new category must already be in the store's
// rows when the outcome arrives.
TEST_F(RuleOperations, ApplyingRulesFilesTheLedgerAndReloadsBeforeAnswering) {
  const LedgerTransaction t =
      testing::makeCategorised(account.id, groceries.id, -100, {2026, 3, 2});
  LedgerTransaction withPayee = t;
  withPayee.payeeID = bakery.id;
  s.space.write([&](Connection& db) { testing::seedTransaction(db, withPayee); });
  Rule rule;
  rule.id = Uuid::random();
  rule.name = "Bakery is Food";
  rule.isEnabled = true;
  rule.conditions = {
      {RuleCondition::Field::payee, RuleCondition::Comparison::equals, "Bakery", std::nullopt}};
  rule.action.categoryID = food.id;
  // Saved through the repository and not through ruleWrites(), so the store needs the reload()
  // below to see both rule and transaction.
  s.environment.rules->saveRule(rule);
  reload();
  const auto outcome = waitFor(s.store.ruleWrites().applyRulesToExistingTransactions());
  EXPECT_EQ(outcome.changed, 1);
  EXPECT_EQ(s.store.revision(), 1);
  ASSERT_EQ(s.store.allRows().size(), 1u);
  EXPECT_EQ(s.store.allRows().front().category, "Food");
}

// The attachment sweep.
class Sweep : public ::testing::Test {
 protected:
  fs::path folder() const { return s.environment.receipts->folder(); }
  // Makes a file in the receipts folder and sets its modification time back by `age`, which is
  // what the sweep's grace is measured against.
  fs::path write(const std::string& name, std::chrono::minutes age) {
    fs::create_directories(folder());
    const fs::path path = folder() / name;
    // The stream is a temporary and closes at the end of this statement. The time must be set
    // after that, or the closing write would renew it.
    std::ofstream(path) << "bytes";
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    return path;
  }
  std::string generated() { return Uuid::random().uuidString() + ".jpg"; }

  StoreSpace s;
};

std::string lower(std::string text) {
  // std::tolower is only defined for values of unsigned char (and EOF), hence the cast before the
  // call.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(Sweep, KeepsNamedAndYoungFilesAndRemovesTheRest) {
  const Account account = testing::makeAccount("Everyday");
  const Category food = testing::makeCategory("Food");
  const LedgerTransaction t = testing::makeCategorised(account.id, food.id, -100, {2026, 3, 1});
  s.space.write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedCategory(db, food);
    testing::seedTransaction(db, t);
  });
  // The length is given explicitly: four escaped bytes and the four letters of "rest" make 8.
  const auto kept = s.environment.receipts->store(std::string("\xFF\xD8\xFF\xE0rest", 8), t.id,
                                                  AttachmentKind::receipt);
  s.environment.attachments->add(kept);
  // An hour old, like the orphan below. Age would let it go, so only the attachment row can be
  // what keeps it.
  fs::last_write_time(folder() / kept.fileName,
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  const fs::path orphan = write(lower(generated()), std::chrono::hours(1));
  // Named by no row either, but one minute old and so within the grace: it may belong to an
  // attachment whose row is still to be written.
  const fs::path justWritten = write(lower(generated()), std::chrono::minutes(1));
  // Old enough and named by no row, yet its name isn't of the generated form, so the sweep leaves
  // it alone.
  const fs::path foreign = write("notes.txt", std::chrono::hours(1));

  waitFor(s.store.sweepAttachmentFiles());
  EXPECT_TRUE(fs::exists(folder() / kept.fileName));
  EXPECT_FALSE(fs::exists(orphan));
  EXPECT_TRUE(fs::exists(justWritten));
  EXPECT_TRUE(fs::exists(foreign));
}

// A file a transfer of sync holds stays, and goes with the sweep after it
// was let go; the other unnamed files go at once.
TEST_F(Sweep, SparesWhatATransferHoldsAndDoesNothingWithoutAFolder) {
  waitFor(s.store.sweepAttachmentFiles());  // no folder yet: nothing to do, no failure
  const fs::path orphan = write(lower(generated()), std::chrono::hours(1));
  const fs::path held = write(lower(generated()), std::chrono::hours(1));
  auto holds = std::make_shared<AttachmentHolds>();
  // The store and the test share this object, so a hold taken below is seen by the next sweep.
  s.store.setAttachmentHolds(holds);
  {
    // The hold lasts as long as this object. The closing brace releases it, and the sweep after
    // the block then removes the file.
    const AttachmentHolds::Hold hold(*holds, held.filename().string());
    waitFor(s.store.sweepAttachmentFiles());
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_TRUE(fs::exists(held));
  }
  waitFor(s.store.sweepAttachmentFiles());
  EXPECT_FALSE(fs::exists(held));
}

// A file spared for its youth goes once it is past the grace, and the
// rows of another device's removal have their files swept without a
// restart.
TEST_F(Sweep, WhatWasSparedOrLeftByAnotherDeviceGoesLater) {
  // Shortened so that the file can outgrow the grace during the test.
  s.store.setSweepGrace(std::chrono::milliseconds(200));
  const fs::path young = write(lower(generated()), std::chrono::minutes(0));
  waitFor(s.store.sweepAttachmentFiles());
  EXPECT_TRUE(fs::exists(young));
  // No second sweep is asked for here: the store has to come back by itself for the file it
  // spared.
  EXPECT_TRUE(testing::spinUntil([&] { return !fs::exists(young); }));

  const Account account = testing::makeAccount("Everyday");
  const Category food = testing::makeCategory("Food");
  const LedgerTransaction t = testing::makeCategorised(account.id, food.id, -100, {2026, 3, 1});
  s.space.write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedCategory(db, food);
    testing::seedTransaction(db, t);
  });
  const auto attached = s.environment.receipts->store(std::string("\xFF\xD8\xFF\xE0rest", 8), t.id,
                                                      AttachmentKind::receipt);
  s.environment.attachments->add(attached);
  // Observation must be running before the row is deleted, since the store learns of the deletion
  // from the commit.
  s.store.startObserving(s.environment);
  waitFor(s.store.sweepAttachmentFiles());
  // The row still names the file here. Without this check the last expectation could pass for a
  // file that was already gone.
  ASSERT_TRUE(fs::exists(folder() / attached.fileName));
  // As sync writes another device's deletion: a commit of the database.
  s.space.write([&](Connection& db) {
    // Only the row goes; the file stays on disk until the store reacts to the commit.
    db.exec("DELETE FROM transactionAttachment WHERE transactionId = '" + t.id.uuidString() + "'");
  });
  EXPECT_TRUE(testing::spinUntil([&] { return !fs::exists(folder() / attached.fileName); }));
}

}  // namespace
}  // namespace coffer_store_rules_test
}  // namespace coffer
