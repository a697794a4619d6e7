/*
 * Exercises SqlRuleRepository against a database that each test makes for itself in a Space. Rules
 * reach the table either through saveRule, which checks them and sets the stamps, or through seed
 * and raw SQL, which put in rows saveRule would not write, such as soft-deleted or unreadable
 * ones. Results are read back by two routes: rules() shows the live list in its order, while
 * stored() looks at one row with its stamps and deletion mark. Several tests compare both, since a
 * row can be missing from the list and still be in the table.
 */
#include "db/repositories/sql_rule_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/rules/rule.h"
#include "core/support/json_support.h"
#include "db/access/coffer_db_error.h"
#include "db/records/rule_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/record_test_support.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_rule_repository_test {
namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;
using testing::TempFolder;
using testing::thrownFailure;

// Lies well before the time of a run, so a row whose updatedAt still equals it has not been
// touched since it was seeded.
constexpr const char* kOldStamp = "2024-01-01 00:00:00.000";

RuleCondition memoContains(const char* text) {
  return RuleCondition{.field = Field::memo, .comparison = Comparison::contains, .text = text};
}

// Acceptable to saveRule as it stands, with one condition and one tag to add. Tests that need a
// refusal take away or add a single part, so the error can be traced to that part.
Rule rule(const char* name, std::int64_t priority = 0) {
  Rule r{.id = Uuid::random(), .name = name, .priority = priority};
  r.conditions = {memoContains("coffee")};
  r.action.tagNames = {"Treats"};
  return r;
}

struct Space : testing::TestSpace {
  SqlRuleRepository repository{database};

  Space() : TestSpace(31) {}

  // Stored directly with an old createdAt; soft-deleted when asked.
  Rule seed(Rule r, bool deleted = false) {
    // Going round the repository leaves out its checks and its clock, which is how both stamps can
    // be set to the old value.
    database.writer().write([&](Connection& db) {
      auto record = RuleRecord::fromRule(r, testing::at(kOldStamp), testing::at(kOldStamp));
      if (deleted) record.deletedAt = testing::at(kOldStamp);
      record.insert(db);
    });
    return r;
  }
  std::optional<RuleRecord> stored(const Rule& r) {
    // Finds a soft-deleted row as well, which rules() leaves out, and gives an empty optional once
    // no row has the id.
    return database.writer().read(
        [&](Connection& db) { return RuleRecord::fetchOne(db, r.id.uuidString()); });
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Rule& r : repository.rules()) out.push_back(r.name);
    return out;
  }
};

// Priority 1 comes before 2 and 3. Within priority 1, "Beta" precedes "alpha" because the byte for
// "B" is lower than that for "a"; an order that ignored case would turn them round. Hidden has the
// lowest priority, so it would head the list if deleted rules were not left out.
TEST(SqlRuleRepository, ListsLiveRulesByPriorityThenNameBytesThenId) {
  Space space;
  space.seed(rule("Zeta", 2));
  space.seed(rule("Beta", 1));
  space.seed(rule("alpha", 1));
  Rule twinB = rule("Twin", 3);
  Rule twinA = rule("Twin", 3);
  // The ids are random, so the twins are swapped where needed to give twinA the lower one. Storing
  // twinB first then makes insertion order differ from id order.
  if (twinB.id < twinA.id) std::swap(twinA, twinB);
  space.seed(twinB);
  space.seed(twinA);
  space.seed(rule("Hidden", 0), /*deleted=*/true);

  const auto rules = space.repository.rules();
  ASSERT_EQ(space.names(), (std::vector<std::string>{"Beta", "alpha", "Zeta", "Twin", "Twin"}));
  EXPECT_EQ(rules[3].id, twinA.id);
  EXPECT_EQ(rules[4], twinB);
}

// The first case lacks both conditions and an action yet expects EmptyConditions, which fixes the
// order of the checks. The second puts a sound condition before the faulty one, so looking at the
// first condition alone would let it through.
TEST(SqlRuleRepository, RefusesRulesThatCannotWorkBeforeWriting) {
  Rule noConditions = rule("No conditions");
  noConditions.conditions.clear();
  noConditions.action = {};
  Rule secondIncoherent = rule("Amount contains");
  secondIncoherent.conditions.push_back(RuleCondition{.field = Field::amount,
                                                      .comparison = Comparison::contains,
                                                      .amount = Money(500, CurrencyCode("EUR"))});
  Rule emptyAction = rule("Does nothing");
  emptyAction.action = {};
  const struct {
    Rule rule;
    RuleError error;
  } cases[] = {
      {noConditions, RuleError(RuleError::EmptyConditions{})},
      {secondIncoherent,
       RuleError(RuleError::IncoherentCondition{Field::amount, Comparison::contains})},
      {emptyAction, RuleError(RuleError::EmptyAction{})},
  };
  Space space;
  for (const auto& c : cases) {
    EXPECT_EQ(thrownFailure<RuleError>([&] { space.repository.saveRule(c.rule); }), c.error)
        << c.rule.name;
  }
  EXPECT_TRUE(space.repository.rules().empty());
}

TEST(SqlRuleRepository, SavingAgainReplacesTheRuleKeepsCreatedAtAndRevivesIt) {
  Space space;
  // The calls go through the RuleRepository interface, as they would for a caller that does not
  // know the SQL class.
  RuleRepository& protocol = space.repository;
  Rule tagsOnly = rule("Coffee");
  protocol.saveRule(tagsOnly);
  EXPECT_EQ(protocol.rules(), std::vector<Rule>{tagsOnly});
  const auto first = *space.stored(tagsOnly);

  // Stamps are kept to the millisecond, so without a pause both saves could get the same updatedAt
  // and the strict comparison below would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Two conditions take the place of one, and neither is the old one, so a save that merged or
  // appended would show up in the list.
  tagsOnly.conditions = {
      memoContains("espresso"),
      RuleCondition{.field = Field::payee, .comparison = Comparison::beginsWith, .text = "Café"}};
  tagsOnly.isEnabled = false;
  protocol.saveRule(tagsOnly);
  const auto second = *space.stored(tagsOnly);
  EXPECT_EQ(second.createdAt, first.createdAt);
  EXPECT_GT(second.updatedAt, first.updatedAt);
  EXPECT_EQ(protocol.rules(), std::vector<Rule>{tagsOnly});

  Rule hidden = space.seed(rule("Hidden"), /*deleted=*/true);
  EXPECT_EQ(protocol.rules().size(), 1u);
  // Saving a soft-deleted rule clears its deletion mark but keeps the createdAt of the row already
  // there, here the old stamp.
  protocol.saveRule(hidden);
  EXPECT_EQ(space.stored(hidden)->deletedAt, std::nullopt);
  EXPECT_EQ(space.stored(hidden)->createdAt, testing::at(kOldStamp));
  EXPECT_EQ(space.names(), (std::vector<std::string>{"Coffee", "Hidden"}));
}

TEST(SqlRuleRepository, DeletingRemovesTheRowAndAnUnknownIdIsNoError) {
  Space space;
  Rule kept = space.seed(rule("Kept"));
  Rule gone = space.seed(rule("Gone"));
  Rule softDeleted = space.seed(rule("Soft"), /*deleted=*/true);

  space.repository.deleteRule(Uuid::random());
  EXPECT_EQ(space.names(), (std::vector<std::string>{"Gone", "Kept"}));
  space.repository.deleteRule(gone.id);
  // A soft-deleted rule is not in the list, so the list cannot show whether this worked; the row
  // itself has to be looked up.
  space.repository.deleteRule(softDeleted.id);
  EXPECT_EQ(space.names(), (std::vector<std::string>{"Kept"}));
  EXPECT_FALSE(space.stored(gone).has_value());
  EXPECT_FALSE(space.stored(softDeleted).has_value());
  EXPECT_TRUE(space.stored(kept).has_value());
}

TEST(SqlRuleRepository, PrioritiesAreSetInOneWriteOrNotAtAll) {
  Space space;
  Rule a = space.seed(rule("A", 0));
  Rule b = space.seed(rule("B", 0));
  Rule c = space.seed(rule("C", 0));
  Rule soft = space.seed(rule("Soft", 9), /*deleted=*/true);
  // The order turns from A, B, C, which equal priorities gave by name, into C, A, B. The list also
  // holds a soft-deleted rule and an unknown id, and neither makes the call fail.
  space.repository.setPriorities(
      {{c.id, 0}, {a.id, 1}, {b.id, 2}, {soft.id, 3}, {Uuid::random(), 4}});
  EXPECT_EQ(space.names(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_NE(space.stored(a)->updatedAt, testing::at(kOldStamp));
  // A deleted rule is passed over, not brought back.
  EXPECT_EQ(space.stored(soft)->priority, 9);

  // A write refused part way stores none of the new priorities.
  space.database.writer().write([&](Connection& db) {
    // A TEMP trigger belongs to the connection that creates it, so it is made on the writer. It
    // aborts the update of b alone, leaving the other rows free to change.
    db.exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF priority ON rule WHEN NEW.id = '" +
            b.id.uuidString() + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });
  // Before the call C, A and B hold 0, 1 and 2. Had a's new 0 been kept, A would tie with C and
  // come first by name, so the unchanged order shows that the whole write was undone.
  EXPECT_ANY_THROW(space.repository.setPriorities({{a.id, 0}, {b.id, 1}, {c.id, 2}}));
  EXPECT_EQ(space.names(), (std::vector<std::string>{"C", "A", "B"}));
}

TEST(SqlRuleRepository, AnUnreadableRuleFailsTheList) {
  Space space;
  space.seed(rule("Fine"));
  space.database.writer().write([](Connection& db) {
    db.exec(
        "INSERT INTO rule (id, name, conditionsJSON, actionJSON, createdAt, updatedAt) VALUES "
        "('bad', 'Bad', '[]', '{\"tagNames\":[]}', '2025-01-01 00:00:00.000', "
        "'2025-01-01 00:00:00.000')");
  });
  // One bad row makes the whole call throw, though "Fine" could be read. The failure names the
  // table, the row's id and the column.
  testing::expectCorruptRow([&] { space.repository.rules(); }, "rule", "bad", "id");

  space.database.writer().write([](Connection& db) {
    // With a valid id the row gets past the first failure, and the action JSON becomes the part
    // that cannot be read. That surfaces as a DecodingError, not as a corrupt row.
    db.exec("UPDATE rule SET id = '" + Uuid::random().uuidString() +
            "', actionJSON = '{\"memo\": 3}' WHERE id = 'bad'");
  });
  EXPECT_TRUE(thrownFailure<DecodingError>([&] { space.repository.rules(); }).has_value());
}

}  // namespace
}  // namespace sql_rule_repository_test
}  // namespace coffer
