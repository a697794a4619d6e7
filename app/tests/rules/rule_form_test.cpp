/*
 * Checks how the rule form splits typed tags, which problem it reports first, and how it becomes a
 * rule to store. Each test edits one form step by step, so an expectation depends on the edits
 * above it. English is published before each test because the problem messages are compared word
 * for word.
 */
#include "app/rules/rule_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/app_language.h"

namespace coffer {
namespace rule_form_test {
namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;

class RuleFormTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }
};

TEST_F(RuleFormTest, TagsAreTheTrimmedPiecesBetweenCommas) {
  // Tabs count as blanks, empty pieces are dropped, and the repeated Trip stays, in the order
  // typed.
  EXPECT_EQ(ruleTagNames(",  Trip ,,\tWork,Trip,"),
            (std::vector<std::string>{"Trip", "Work", "Trip"}));
  // Only the ends of a piece are trimmed, so the line break inside it survives.
  EXPECT_EQ(ruleTagNames(" a\nb , "), (std::vector<std::string>{"a\nb"}));
  EXPECT_TRUE(ruleTagNames("").empty());
}

TEST_F(RuleFormTest, TheFirstProblemFollowsTheFormInItsOrder) {
  RuleForm form;
  // A new form already holds one unfinished condition, which is why conditions[0] can be written
  // below without adding it.
  ASSERT_TRUE(form.firstProblem().has_value());
  EXPECT_EQ(*form.firstProblem(),
            (RuleFormProblem{RuleEditorField::conditions,
                             "A condition is not finished: give it something to match."}));
  form.conditions[0].text = "Bar";
  EXPECT_EQ(*form.firstProblem(),
            (RuleFormProblem{RuleEditorField::action,
                             "Choose what the rule does: a category, a description or tags."}));
  // Blanks and a comma give no tag names, so the action is still missing.
  form.tagsText = " , ";
  EXPECT_EQ(form.firstProblem()->field, RuleEditorField::action);
  // A description of blanks does something.
  form.memo = "  ";
  EXPECT_FALSE(form.firstProblem().has_value());
  form.conditions.clear();
  EXPECT_EQ(*form.firstProblem(),
            (RuleFormProblem{RuleEditorField::conditions,
                             "Add a condition: what a transaction has to match."}));
}

TEST_F(RuleFormTest, TheRuleKeepsAnEditedRulesIdPriorityAndPayee) {
  Rule stored;
  stored.id = Uuid::random();
  stored.name = "Bar";
  stored.priority = 7;
  stored.isEnabled = false;
  stored.conditions = {{Field::payee, Comparison::equals, "Bar", std::nullopt}};
  stored.action.payeeID = Uuid::random();
  stored.action.memo = "Drinks";
  stored.action.tagNames = {"Night", "Out"};
  RuleForm form = RuleForm::of(stored);
  EXPECT_EQ(form.tagsText, "Night, Out");
  // With a stored rule given, the spare identifier and the priority 3 go unused: priority 7 stays.
  EXPECT_EQ(form.rule(stored, Uuid::random(), 3), stored);

  form.name = " \n ";
  form.memo.clear();
  const Rule renamed = form.rule(stored, Uuid::random(), 3);
  // A name of blanks is trimmed to nothing, and an emptied memo becomes an absent one.
  EXPECT_EQ(renamed.name, "");
  EXPECT_FALSE(renamed.action.memo.has_value());

  const Uuid fresh = Uuid::random();
  RuleForm blank;
  blank.name = "  Coffee ";
  // Without a stored rule the identifier and the priority come from the arguments.
  const Rule made = blank.rule(std::nullopt, fresh, 3);
  EXPECT_EQ(made.id, fresh);
  EXPECT_EQ(made.name, "Coffee");
  EXPECT_EQ(made.priority, 3);
  EXPECT_TRUE(made.isEnabled);
}

}  // namespace
}  // namespace rule_form_test
}  // namespace coffer
