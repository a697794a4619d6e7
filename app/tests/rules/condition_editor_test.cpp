/*
 * Drives the editor of a single rule condition through its menus and fields. The editor keeps no
 * result of its own that the tests rely on: it reads and writes the fixture's condition through a
 * binding, and each test compares that condition with what was chosen or typed. A condition that
 * should be there from the start has to be assigned before the editor is made.
 */
#include "app/rules/condition_editor.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/categories/making_picker.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/lists/list_fixture.h"

namespace coffer {
namespace condition_editor_test {
namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;
using testing::openMenu;

// The condition belongs to the fixture and the editor to the window, and the two meet only in the
// binding's pair of functions.
class ConditionEditorTest : public testing::ListScreenTest {
 protected:
  ConditionEditor* make(CofferStore& store, int width = 420) {
    editor = new ConditionEditor(
        kit::Binding<RuleCondition>{[this] { return condition; },
                                    [this](RuleCondition written) { condition = written; }},
        store, &window);
    editor->resize(width, 160);
    editor->show();
    return editor;
  }

  RuleCondition condition{Field::payee, Comparison::contains, "", std::nullopt};
  // Not owned here: the window passed to the constructor is its parent and deletes it.
  ConditionEditor* editor = nullptr;
};

TEST_F(ConditionEditorTest, TheMenusOfferTheFieldsAndTheFieldsComparisons) {
  // The store has to be loaded before the editor is built on it.
  reload();
  make(s.store);
  EXPECT_EQ(openMenu(editor->fieldMenu()),
            (std::vector<std::string>{"[x] Payee", "Description", "Amount", "Account"}));
  EXPECT_EQ(openMenu(editor->comparisonMenu()),
            (std::vector<std::string>{"[x] contains", "is", "begins with"}));
  openMenu(editor->comparisonMenu(), "begins with");
  // The spaces around the word are kept in the condition as typed; the editor does not trim them.
  QTest::keyClicks(editor->textField(), QStringLiteral(" Bar "));
  EXPECT_EQ(condition,
            (RuleCondition{Field::payee, Comparison::beginsWith, " Bar ", std::nullopt}));

  openMenu(editor->fieldMenu(), "Amount");
  // Begins with makes no sense for an amount, so changing the field resets the comparison to the
  // first the new field offers and drops the text typed for the old one.
  EXPECT_EQ(condition, (RuleCondition{Field::amount, Comparison::greaterThan, "", std::nullopt}));
  EXPECT_TRUE(editor->amountField()->isVisibleTo(editor));
  EXPECT_FALSE(editor->textField()->isVisibleTo(editor));
  EXPECT_EQ(openMenu(editor->comparisonMenu()),
            (std::vector<std::string>{"[x] over", "under", "is"}));

  openMenu(editor->fieldMenu(), "Account");
  // An account can only be equal, so its menu has a single entry, already chosen.
  EXPECT_EQ(openMenu(editor->comparisonMenu()), (std::vector<std::string>{"[x] is"}));
  EXPECT_TRUE(editor->accountPicker()->isVisibleTo(editor));
  EXPECT_EQ(editor->accountPicker()->currentText(), QStringLiteral("Select"));
}

TEST_F(ConditionEditorTest, AnAmountKeepsWhatIsTypedUntilTheFieldIsLeft) {
  reload();
  condition = {Field::amount, Comparison::greaterThan, "", std::nullopt};
  make(s.store);
  QLineEdit* field = editor->amountField();
  field->setFocus();
  // Focus arrives through the event loop, so the test waits for it; what the field shows depends
  // on whether it has focus.
  ASSERT_TRUE(testing::spinUntil([&] { return field->hasFocus(); }));
  QTest::keyClicks(field, QStringLiteral("-"));
  EXPECT_EQ(field->text(), QStringLiteral("-"));
  // A lone minus is not a number yet. The condition has no amount, but the text is left alone so
  // that typing can go on.
  EXPECT_FALSE(condition.amount.has_value());
  QTest::keyClicks(field, QStringLiteral("12"));
  EXPECT_EQ(field->text(), QStringLiteral("-12"));
  // The sign is kept in the condition: -12 becomes -1200 cents.
  EXPECT_EQ(condition.amount, Money(-1200, CurrencyCode::eur()));
  auto* elsewhere = new QLineEdit(&window);
  elsewhere->show();
  elsewhere->setFocus();
  ASSERT_TRUE(testing::spinUntil([&] { return !field->hasFocus(); }));
  // Shown without its sign once the field is left; matching uses its size.
  EXPECT_EQ(field->text(), QStringLiteral("12.00"));

  field->setFocus();
  ASSERT_TRUE(testing::spinUntil([&] { return field->hasFocus(); }));
  // Selects the old figure so that the letters replace it and do not follow it.
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("abc"));
  // Text that is no number clears the earlier amount, and leaving the field then empties it.
  EXPECT_FALSE(condition.amount.has_value());
  elsewhere->setFocus();
  ASSERT_TRUE(testing::spinUntil([&] { return !field->hasFocus(); }));
  EXPECT_EQ(field->text(), QString());
}

TEST_F(ConditionEditorTest, WithoutASpaceAmountsAreInEuros) {
  // Built without a space, so there is no currency to take from one and euros stand in: 3 becomes
  // 300 cents.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  condition = {Field::amount, Comparison::equals, "", std::nullopt};
  make(closed);
  QTest::keyClicks(editor->amountField(), QStringLiteral("3"));
  EXPECT_EQ(condition.amount, Money(300, CurrencyCode::eur()));
  // The store is a local of this test, while the window that owns the editor lives on in the
  // fixture. Deleting the editor here keeps it from outliving its store.
  delete editor;
}

TEST_F(ConditionEditorTest, AnAccountChoiceWritesItsIdentifier) {
  reload();
  condition = {Field::account, Comparison::equals, "", std::nullopt};
  make(s.store);
  openMenu(editor->accountPicker()->picker(), "Checking");
  // The account is held in the condition's text as its UUID, not its name, and choosing Select
  // makes that text empty again.
  EXPECT_EQ(condition, (RuleCondition{Field::account, Comparison::equals, account.id.uuidString(),
                                      std::nullopt}));
  EXPECT_EQ(editor->accountPicker()->currentText(), QStringLiteral("Checking"));
  openMenu(editor->accountPicker()->picker(), "Select");
  EXPECT_EQ(condition.text, "");
}

TEST_F(ConditionEditorTest, NarrowRowsStackTheMenus) {
  reload();
  make(s.store, 420);
  EXPECT_FALSE(editor->menusStacked());
  EXPECT_EQ(editor->fieldMenu()->y(), editor->comparisonMenu()->y());
  // Four points more than the field menu alone needs leave no room for the second menu beside it.
  editor->resize(editor->fieldMenu()->sizeHint().width() + 4, 200);
  ASSERT_TRUE(testing::spinUntil([&] { return editor->menusStacked(); }));
  // The stacked flag can change before the widgets have moved, so pending layout events are
  // handled before positions are compared.
  QApplication::processEvents();
  EXPECT_GT(editor->comparisonMenu()->y(), editor->fieldMenu()->y());
  EXPECT_EQ(editor->comparisonMenu()->x(), editor->fieldMenu()->x());
}

}  // namespace
}  // namespace condition_editor_test
}  // namespace coffer
