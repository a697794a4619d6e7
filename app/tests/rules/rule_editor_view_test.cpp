/*
 * Takes the rule editor through its whole life in a sheet: opening, filling in, saving or
 * cancelling. The tests work the real widgets and then read the rules back from the repository, so
 * they see what was stored and not only what the form shows. Data is written straight to the
 * repository or database and reaches the store with reload(), which therefore comes after the
 * seeding and before open(). Saving and reading the ledger run in the background, so the tests
 * wait for their results.
 */
#include "app/rules/rule_editor_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>

#include "app/kit/kit_label.h"
#include "app/kit/pressable.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/rules/condition_editor.h"
#include "app/tests/lists/list_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/pool_hold.h"

namespace coffer {
namespace rule_editor_view_test {
namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;
using testing::spinUntil;
using testing::waitFor;

// Adds to the list fixture a second account and a category, which the rules and transactions made
// here refer to.
class RuleEditorViewTest : public testing::ListScreenTest {
 protected:
  // Without a rule the sheet starts a new one; with a rule it edits that one. The host is kept so
  // that closed() can ask about it later.
  RuleEditorView* open(std::optional<Rule> rule = std::nullopt, bool hidden = false) {
    host = presentRuleEditor(&window, s.store, std::move(rule), hidden);
    auto* editor = static_cast<RuleEditorView*>(host->content());
    return editor;
  }
  // A closed sheet may be hidden or already deleted, and both count. The guarded pointer turns
  // null by itself on deletion, so asking late does no harm.
  bool closed() const { return host.isNull() || !host->isVisible(); }
  // Saves a complete rule, with a condition and a category, past the store and the editor. A test
  // that edits it can therefore save without meeting a missing field.
  Rule stored(const std::string& name = {}, std::int64_t priority = 0) {
    Rule rule;
    rule.id = Uuid::random();
    rule.name = name;
    rule.priority = priority;
    rule.conditions = {{Field::payee, Comparison::contains, "shop", std::nullopt}};
    rule.action.categoryID = food.id;
    s.environment.rules->saveRule(rule);
    return rule;
  }
  std::vector<Rule> rules() { return s.environment.rules->rules(); }
  // Types at the end of what is already there, and at() throws if there is no such condition.
  void typeCondition(RuleEditorView* editor, std::size_t at, const QString& text) {
    QTest::keyClicks(editor->conditionEditors().at(at)->textField(), text);
  }
  // Each call makes a payee of its own. A transfer takes no category and goes to the savings
  // account, which lets a test tell transfers from ordinary spending.
  void spend(const std::string& payee, std::int64_t minor, bool transfer = false) {
    const Payee made = this->payee(payee);
    LedgerTransaction t =
        transfer ? testing::makeTransfer(account.id, savings.id, minor, CalendarDate{2026, 3, 1})
                 : testing::makeCategorised(account.id, food.id, minor, CalendarDate{2026, 3, 1});
    t.payeeID = made.id;
    s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  }

  Category food = category("Food");
  // Seeded while the fixture is being built, which works because the base class, and with it the
  // space, is complete before these members start.
  Account savings = [this] {
    Account made = testing::makeAccount("Savings");
    s.space.write([&](Connection& db) { testing::seedAccount(db, made); });
    return made;
  }();
  // Guarded because the sheet is not owned here and may be deleted once it closes.
  QPointer<kit::SheetHost> host;
};

TEST_F(RuleEditorViewTest, SaveNamesTheFirstProblemUnderItsSectionUntilItIsMended) {
  reload();
  RuleEditorView* editor = open();
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("New rule"));
  // Save stays available on an unfinished form, since pressing it is how the user learns what is
  // missing.
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  waitFor(editor->save());
  ASSERT_TRUE(editor->missing().has_value());
  // Both the conditions and the action are missing; only the first is named.
  EXPECT_EQ(editor->missing()->field, RuleEditorField::conditions);
  EXPECT_EQ(editor->conditionsNote()->message(),
            QStringLiteral("A condition is not finished: give it something to match."));
  EXPECT_TRUE(editor->conditionsNote()->isVisibleTo(editor));
  waitFor(editor->save());
  // The field is the same as before, so the count of presses is what tells a second attempt from
  // the first.
  EXPECT_EQ(editor->missing()->press, 2);

  typeCondition(editor, 0, QStringLiteral("Bar"));
  // The conditions are mended: their note goes without another press.
  EXPECT_FALSE(editor->conditionsNote()->isVisibleTo(editor));
  waitFor(editor->save());
  EXPECT_EQ(editor->missing()->field, RuleEditorField::action);
  EXPECT_EQ(editor->actionNote()->message(),
            QStringLiteral("Choose what the rule does: a category, a description or tags."));
  QTest::keyClicks(editor->memoField(), QStringLiteral("  "));
  // Any text in the field takes the note away, even two spaces, and again no further press is
  // needed.
  EXPECT_FALSE(editor->actionNote()->isVisibleTo(editor));
  EXPECT_FALSE(closed());
  // Every attempt so far met a problem, so nothing reached the repository.
  EXPECT_TRUE(rules().empty());
}

TEST_F(RuleEditorViewTest, ANewRuleIsStoredOnceAndTheSheetClosesOnlyThen) {
  stored("First", 0);
  stored("Second", 5);
  reload();
  RuleEditorView* editor = open();
  QTest::keyClicks(editor->nameField(), QStringLiteral("   "));
  typeCondition(editor, 0, QStringLiteral("Bar"));
  QTest::keyClicks(editor->tagsField(), QStringLiteral(",Night ,, Out,"));
  const Uuid id = editor->formRule().id;
  // The id is chosen once for the form and not on each call, so a save tried again after a failure
  // still writes the same rule.
  EXPECT_EQ(editor->formRule().id, id);

  AppEnvironment working = s.environment;
  AppEnvironment failing = s.environment;
  // Only the rules repository is replaced in this copy, so the failure comes from the write
  // itself.
  failing.rules = std::make_shared<testing::FailingRules>();
  s.store.setEnvironment(failing);
  waitFor(editor->save());
  EXPECT_TRUE(s.store.writeFailure().has_value());
  // After a failed write the sheet stays open with its contents and Save can be pressed again.
  EXPECT_FALSE(closed());
  EXPECT_TRUE(editor->saveButton()->isEnabled());

  s.store.setEnvironment(working);
  QFuture<void> saving = editor->save();
  // Checked before waiting: the button is disabled as soon as the save begins.
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  // A second press while the write runs writes nothing more.
  editor->save();
  waitFor(saving);
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  const std::vector<Rule> all = rules();
  // Two rules from before and one new: neither the failed attempt nor the second press added
  // another.
  ASSERT_EQ(all.size(), 3u);
  const auto found =
      std::find_if(all.begin(), all.end(), [&](const Rule& rule) { return rule.id == id; });
  ASSERT_NE(found, all.end());
  const Rule& made = *found;
  EXPECT_EQ(made.name, "");
  // The stored rules have priorities 0 and 5 and the new one gets 2, the number of rules already
  // there; one above the highest would have been 6.
  EXPECT_EQ(made.priority, 2);
  // Tags are split at commas and trimmed, and empty pieces are dropped, so stray commas do no
  // harm. A name of spaces is likewise stored as empty.
  EXPECT_EQ(made.action.tagNames, (std::vector<std::string>{"Night", "Out"}));
  EXPECT_FALSE(made.action.memo.has_value());
}

TEST_F(RuleEditorViewTest, AnEditedRuleKeepsItsIdPriorityAndPayeeUntilThePayeeIsRemoved) {
  const Payee bar = payee("Bar Luna");
  Rule rule = stored("Bar", 4);
  rule.action.payeeID = bar.id;
  rule.action.tagNames = {"Night", "Out"};
  // Saved a second time under the same id, now with a payee and tags.
  s.environment.rules->saveRule(rule);
  reload();
  RuleEditorView* editor = open(rule);
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("Edit rule"));
  EXPECT_EQ(editor->tagsField()->text(), QStringLiteral("Night, Out"));
  ASSERT_NE(editor->payeeRow(), nullptr);
  EXPECT_TRUE(editor->payeeRow()->isVisibleTo(editor));
  // Opening a rule and touching nothing gives back the same rule, including the parts that the
  // form offers no field for, such as its priority.
  EXPECT_EQ(editor->formRule(), rule);

  editor->removePayeeAction();
  EXPECT_FALSE(editor->payeeRow()->isVisibleTo(editor));
  // The category and tags remain, so the rule still has an action without its payee and the save
  // goes through.
  waitFor(editor->save());
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  ASSERT_EQ(rules().size(), 1u);
  EXPECT_EQ(rules()[0].id, rule.id);
  EXPECT_EQ(rules()[0].priority, 4);
  EXPECT_FALSE(rules()[0].action.payeeID.has_value());
}

TEST_F(RuleEditorViewTest, ConditionsAreAddedAndRemovedDownToNone) {
  reload();
  RuleEditorView* editor = open();
  // A single condition has no remove button; the buttons come with the second and go again when
  // one is left.
  EXPECT_TRUE(editor->removeButtons().empty());
  editor->addConditionButton()->click();
  ASSERT_EQ(editor->conditionEditors().size(), 2u);
  ASSERT_EQ(editor->removeButtons().size(), 2u);
  typeCondition(editor, 1, QStringLiteral("second"));
  // Removing the first must take away that one and not the last: the text typed into the second
  // shows which survived.
  editor->removeButtons()[0]->click();
  ASSERT_EQ(editor->form().conditions.size(), 1u);
  EXPECT_EQ(editor->form().conditions[0].text, "second");
  EXPECT_TRUE(editor->removeButtons().empty());
  // An index past the end is ignored.
  editor->removeConditions({3});
  EXPECT_EQ(editor->form().conditions.size(), 1u);

  // The delete command on a condition's menu removes it, the last one too.
  QTest::keyClick(editor->conditionEditors()[0]->fieldMenu(), Qt::Key_Delete);
  EXPECT_TRUE(editor->form().conditions.empty());
  waitFor(editor->save());
  // With no condition at all the note asks for one, which differs from the message for a condition
  // left unfinished.
  EXPECT_EQ(editor->conditionsNote()->message(),
            QStringLiteral("Add a condition: what a transaction has to match."));
}

TEST_F(RuleEditorViewTest, ThePreviewCountsTheLedgerOnceItIsReadAndShowsFiveRows) {
  // Seven payments from 10.00 to 10.06 that match, followed by a transfer and another payee that
  // must not be counted.
  for (int i = 0; i < 7; ++i) spend("Bar " + std::to_string(i), -1000 - i);
  spend("Bar transfer", -500, true);
  spend("Café", -300);
  reload();
  // Taken before the sheet opens, so the ledger cannot be read until release() and the state
  // before that can be checked.
  testing::PoolHold hold(s.store.pool());
  RuleEditorView* editor = open();
  EXPECT_FALSE(editor->hasLoadedLedger());
  // The new condition is still empty and matches nothing, not everything; a count of zero is
  // tinted as a caution.
  EXPECT_EQ(editor->countLabel()->text(), QStringLiteral("0 transactions"));
  EXPECT_EQ(editor->countLabel()->token(), kit::ColorToken::caution);
  // Until the ledger is read the app model's rows stand in.
  typeCondition(editor, 0, QStringLiteral("bar"));
  // Lower case finds "Bar", and the transfer is left out although its payee matches too.
  EXPECT_EQ(editor->matches().count, 7u);
  hold.release();
  ASSERT_TRUE(spinUntil([&] { return editor->hasLoadedLedger(); }));
  EXPECT_EQ(editor->countLabel()->text(), QStringLiteral("7 transactions"));
  EXPECT_EQ(editor->countLabel()->token(), kit::ColorToken::ink);
  // All seven are counted but only five lines are visible. Visibility is what is checked, as the
  // list may hold lines that are not shown.
  int shown = 0;
  for (kit::KitLabel* line : editor->previewLines()) shown += line->isVisibleTo(editor) ? 1 : 0;
  EXPECT_EQ(shown, 5);
  EXPECT_TRUE(editor->previewLines()[0]->text().startsWith(QStringLiteral("Bar ")));
  EXPECT_TRUE(editor->previewLines()[0]->text().contains(QStringLiteral("10")));

  // Added to what was typed before, which makes "bar 3" and leaves one match; the count follows
  // each key without another read.
  QTest::keyClicks(editor->conditionEditors()[0]->textField(), QStringLiteral(" 3"));
  EXPECT_EQ(editor->countLabel()->text(), QStringLiteral("1 transaction"));
}

TEST_F(RuleEditorViewTest, HiddenAmountsAreHiddenInThePreview) {
  spend("Bar", -1234);
  reload();
  RuleEditorView* editor = open(std::nullopt, true);
  ASSERT_TRUE(spinUntil([&] { return editor->hasLoadedLedger(); }));
  typeCondition(editor, 0, QStringLiteral("bar"));
  EXPECT_EQ(editor->countLabel()->text(), QStringLiteral("1 transaction"));
  const QString line = editor->previewLines()[0]->text();
  EXPECT_TRUE(line.startsWith(QStringLiteral("Bar · "))) << line.toStdString();
  // The amount is 12.34, so a 12 in the line would give it away. The count and the payee stay
  // readable.
  EXPECT_FALSE(line.contains(QStringLiteral("12"))) << line.toStdString();
}

TEST_F(RuleEditorViewTest, CancelClosesAndStoresNothing) {
  reload();
  RuleEditorView* editor = open();
  // With a condition and a description the form is complete, so it is the cancelling and not a
  // missing field that keeps the rule from being stored.
  typeCondition(editor, 0, QStringLiteral("Bar"));
  QTest::keyClicks(editor->memoField(), QStringLiteral("Drinks"));
  editor->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return closed(); }));
  EXPECT_TRUE(rules().empty());
}

}  // namespace
}  // namespace rule_editor_view_test
}  // namespace coffer
