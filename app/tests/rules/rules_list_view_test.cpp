/*
 * Drives the rules list as a user would, through its menus, buttons, moves and keys, and compares
 * what it shows with what the ledger holds. The tests first store their rules, then call
 * observe(), then make() the list. Writes finish later than the call that starts them, so a test
 * waits for the returned future or spins the event loop until the list has caught up. Stored order
 * and shown order are read separately, because a write can succeed before the rows follow it.
 */
#include "app/rules/rules_list_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/navigation/place_pages.h"
#include "app/rules/rule_editor_view.h"
#include "app/shell/window_place_pages.h"
#include "app/tests/lists/list_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"

namespace coffer {
namespace rules_list_view_test {
namespace {

using Field = RuleCondition::Field;
using Comparison = RuleCondition::Comparison;
using testing::spinUntil;
using testing::waitFor;

class RulesListViewTest : public testing::ListScreenTest {
 protected:
  // Saves straight to the repository, not through the list. Each rule looks for its text in the
  // payee and files under Food, so rules of one test differ in name, priority and, where it
  // matters, text.
  Rule stored(const std::string& name, std::int64_t priority, const std::string& text = "bar") {
    Rule rule;
    rule.id = Uuid::random();
    rule.name = name;
    rule.priority = priority;
    rule.conditions = {{Field::payee, Comparison::contains, text, std::nullopt}};
    rule.action.categoryID = food.id;
    s.environment.rules->saveRule(rule);
    return rule;
  }
  RulesListView* make() {
    list = new RulesListView(s.store, &window);
    list->resize(520, 700);
    list->show();
    return list;
  }
  // Reads the repository and not the list, so it tells what was really stored, in the order the
  // repository returns it.
  std::vector<std::pair<std::string, std::int64_t>> order() {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const Rule& rule : s.environment.rules->rules())
      out.emplace_back(rule.name, rule.priority);
    return out;
  }
  // Needs make() first: until then there is no list to read.
  std::vector<std::string> shownNames() const {
    std::vector<std::string> out;
    for (const RuleRows::Row& row : list->rows()->rows()) out.push_back(row.name.toStdString());
    return out;
  }
  // The user moved one of the payee's transactions to `category`.
  void correct(const Payee& payee, const Category& to, std::int64_t sequence) {
    // The transaction is seeded before the correction, which refers to it by its identifier.
    const LedgerTransaction t = testing::makeCategorised(account.id, to.id, -100, {2026, 3, 1});
    s.space.write([&](Connection& db) {
      testing::seedTransaction(db, t);
      // The values are given without column names, so they must follow the order of the table's
      // columns.
      db.exec("INSERT INTO categoryCorrection VALUES ('" + Uuid::random().uuidString() + "', " +
              std::to_string(sequence) + ", '" + payee.id.uuidString() + "', '" +
              to.id.uuidString() + "', '" + t.id.uuidString() +
              "', '2026-03-01 00:00:00.000', '2026-03-01 00:00:00.000')");
    });
  }

  // Made during construction, after the base class is complete, so every test finds the category
  // in place.
  Category food = category("Food");
  RulesListView* list = nullptr;
};

TEST_F(RulesListViewTest, WithNothingOnlyTheEmptyStateAndADisabledRunAreShown) {
  observe();
  make();
  // isVisibleTo asks whether a part would show along with the list, so the answer does not depend
  // on the window being on screen.
  EXPECT_FALSE(list->suggestedSection()->isVisibleTo(list));
  EXPECT_TRUE(list->emptyState()->isVisibleTo(list));
  EXPECT_EQ(list->emptyState()->titleLabel()->text(), QStringLiteral("No rules yet"));
  EXPECT_FALSE(list->rows()->isVisibleTo(list));
  EXPECT_FALSE(list->applyButton()->isEnabled());
  EXPECT_FALSE(list->changedLine()->isVisibleTo(list));
  EXPECT_FALSE(list->skippedLine()->isVisibleTo(list));
}

TEST_F(RulesListViewTest, RowsFollowTheAppModelAndTheirMenuTogglesAndDeletes) {
  stored("Bar", 1);
  const Rule shop = stored("Shop", 0, "shop");
  observe();
  make();
  testing::ModelWatch watch(*list->rows()->model());
  // Shop was saved second but has priority 0, so it comes before Bar with 1.
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Shop", "Bar"}));
  EXPECT_EQ(list->rows()->rows()[0].summary, QStringLiteral("payee contains \"shop\" then Food"));
  EXPECT_TRUE(list->applyButton()->isEnabled());

  std::vector<kit::MenuEntry> menu = list->menuOf(shop);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[0]).title, QStringLiteral("Edit"));
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[1]).title, QStringLiteral("Disable"));
  // The action only starts the write, so the row is awaited before the repository is checked.
  std::get<kit::MenuCommand>(menu[1]).action();
  ASSERT_TRUE(spinUntil([&] { return !list->rows()->rows()[0].isEnabled; }));
  EXPECT_FALSE(s.environment.rules->rules()[0].isEnabled);
  // A menu is built from the rule it is given. The local copy still says enabled, so the rule is
  // taken afresh from the store.
  EXPECT_EQ(std::get<kit::MenuCommand>(list->menuOf(s.store.rules()[0])[1]).title,
            QStringLiteral("Enable"));

  // The third entry does not delete by itself: it asks first, and the rule waits in deleting()
  // until the question is answered.
  std::get<kit::MenuCommand>(list->menuOf(s.store.rules()[0])[2]).action();
  ASSERT_TRUE(list->deleting().has_value());
  ASSERT_NE(list->removal().alert(), nullptr);
  list->removal().alert()->reject();
  ASSERT_TRUE(spinUntil([&] { return !list->deleting().has_value(); }));
  // Turning the question down leaves both rules stored.
  EXPECT_EQ(order().size(), 2u);
  list->askToDelete(s.store.rules()[0]);
  list->removal().alert()->accept();
  // Bar keeps its priority 1: a deletion does not renumber the rules that remain.
  ASSERT_TRUE(spinUntil([&] { return shownNames() == std::vector<std::string>{"Bar"}; }));
  EXPECT_EQ(order(), (std::vector<std::pair<std::string, std::int64_t>>{{"Bar", 1}}));
}

TEST_F(RulesListViewTest, AMoveStoresEveryPriorityDownTheListInOneWrite) {
  stored("A", 0);
  stored("B", 1);
  stored("C", 2);
  observe();
  make();
  // The target is a position in the list as it was before the move, so 0 puts the third row above
  // the first.
  waitFor(list->move({2}, 0));
  EXPECT_EQ(order(),
            (std::vector<std::pair<std::string, std::int64_t>>{{"C", 0}, {"A", 1}, {"B", 2}}));
  ASSERT_TRUE(spinUntil([&] { return shownNames() == std::vector<std::string>{"C", "A", "B"}; }));

  // Alt+Down takes the current row one place down.
  list->rows()->setFocus();
  // The shortcut acts on the current row, so one has to be chosen first: C at the top, which
  // changes places with A.
  list->rows()->setCurrentIndex(list->rows()->model()->index(0, 0));
  QTest::keyClick(list->rows(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(spinUntil([&] { return shownNames() == std::vector<std::string>{"A", "C", "B"}; }));

  // A refused write is reported and stores no priority.
  AppEnvironment failing = s.environment;
  // Only this copy of the environment gets the failing repository. The fixture's own stays in
  // working order, so order() can still read what is stored.
  failing.rules = std::make_shared<testing::FailingRules>();
  s.store.setEnvironment(failing);
  // Had it been stored, A would have gone to the end and the order would be C, B, A.
  waitFor(list->move({0}, 3));
  EXPECT_TRUE(s.store.writeFailure().has_value());
  EXPECT_EQ(order(),
            (std::vector<std::pair<std::string, std::int64_t>>{{"A", 0}, {"C", 1}, {"B", 2}}));
}

TEST_F(RulesListViewTest, RulesSharingAPriorityGetDistinctOnesByAnyMove) {
  stored("A", 0);
  stored("B", 0);
  stored("C", 0);
  observe();
  make();
  // Position 1 is just below the first row, so nothing changes place, yet the three zeros still
  // become 0, 1 and 2.
  waitFor(list->move({0}, 1));
  EXPECT_EQ(order(),
            (std::vector<std::pair<std::string, std::int64_t>>{{"A", 0}, {"B", 1}, {"C", 2}}));
}

TEST_F(RulesListViewTest, SuggestionsAskAndTheirButtonsAnswer) {
  const Payee bakery = payee("Bakery");
  // Two corrections of one payee to the same category bring one suggestion, not two.
  correct(bakery, food, 1);
  correct(bakery, food, 2);
  observe();
  make();
  ASSERT_EQ(list->suggestionRows().size(), 1u);
  EXPECT_TRUE(list->suggestedSection()->isVisibleTo(list));
  const RuleSuggestion suggestion = s.store.ruleSuggestions()[0];
  EXPECT_EQ(list->questionOf(suggestion), QStringLiteral("Always file Bakery under Food?"));
  // A payee that is not in the ledger, with a category that is: the question falls back to "This
  // payee", and accepting is refused without storing a rule.
  const RuleSuggestion lost{Uuid::random(), suggestion.categoryID, 2};
  EXPECT_EQ(list->questionOf(lost), QStringLiteral("Always file This payee under Food?"));
  waitFor(list->accept(lost));
  ASSERT_TRUE(s.store.writeFailure().has_value());
  EXPECT_EQ(*s.store.writeFailure(), "That payee or category no longer exists.");
  EXPECT_TRUE(order().empty());

  auto buttons = list->suggestionRows()[0]->findChildren<kit::PillButton*>();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->text(), QStringLiteral("Create rule"));
  // Accepting stores a rule named after the payee and the category, and the suggestion it answers
  // goes away.
  buttons[0]->click();
  ASSERT_TRUE(spinUntil([&] { return list->suggestionRows().empty(); }));
  EXPECT_EQ(order(), (std::vector<std::pair<std::string, std::int64_t>>{{"Bakery is Food", 0}}));
  EXPECT_FALSE(list->suggestedSection()->isVisibleTo(list));
}

TEST_F(RulesListViewTest, ARunOverExistingTransactionsIsOffWhileItRunsAndThenCounts) {
  stored("Bar", 0);
  const Category drinks = category("Drinks");
  const Payee bar = payee("Bar Luna");
  // Filed under Drinks, while the rule files under Food, so the run has something to change. The
  // second transaction has the same payee and category but is reconciled.
  LedgerTransaction open = testing::makeCategorised(account.id, drinks.id, -500, {2026, 3, 1});
  open.payeeID = bar.id;
  LedgerTransaction reconciled = testing::makeCategorised(account.id, drinks.id, -700, {2026, 3, 2},
                                                          "EUR", TransactionStatus::reconciled);
  reconciled.payeeID = bar.id;
  s.space.write([&](Connection& db) {
    testing::seedTransaction(db, open);
    testing::seedTransaction(db, reconciled);
  });
  observe();
  make();
  QFuture<void> run;
  {
    // The running state is checked while the hold lives, and the run is waited for only after the
    // block has ended and the hold is gone.
    testing::PoolHold hold(s.store.pool());
    run = list->applyToExisting();
    EXPECT_TRUE(list->isApplying());
    EXPECT_FALSE(list->applyButton()->isEnabled());
  }
  waitFor(run);
  ASSERT_TRUE(list->lastRun().has_value());
  EXPECT_TRUE(list->applyButton()->isEnabled());
  EXPECT_EQ(list->changedLine()->text(), QStringLiteral("1 transaction changed"));
  EXPECT_TRUE(list->skippedLine()->isVisibleTo(list));
  EXPECT_EQ(list->skippedLine()->text(),
            QStringLiteral("Left as they were: 1. Reconciled transactions and those with receipt "
                           "items are not changed."));

  // The changed one is filed already; the reconciled one is left again.
  waitFor(list->applyToExisting());
  EXPECT_EQ(list->changedLine()->text(), QStringLiteral("0 transactions changed"));
}

TEST_F(RulesListViewTest, SummariesHideAmountsWhileAmountsAreHidden) {
  Rule big;
  big.id = Uuid::random();
  big.name = "Big";
  // The limit is 50.00 euros, so a "50" in the summary would give the amount away.
  big.conditions = {{Field::amount, Comparison::greaterThan, "", Money(5000, CurrencyCode::eur())}};
  big.action.memo = "Large";
  s.environment.rules->saveRule(big);
  observe();
  // Set on the window before the list is made, so the summaries are hidden from the first time
  // they are built.
  kit::setHidesAmounts(&window, true);
  make();
  const QString summary = list->rows()->rows()[0].summary;
  EXPECT_TRUE(summary.startsWith(QStringLiteral("amount over "))) << summary.toStdString();
  EXPECT_FALSE(summary.contains(QStringLiteral("50"))) << summary.toStdString();
  // The rule sets a description only, and the summary speaks of the category alone.
  EXPECT_TRUE(summary.endsWith(QStringLiteral(" then no category")));
}

TEST_F(RulesListViewTest, TheRulesPlaceAndTheEditorSheetsAreReached) {
  observe();
  PlacePages pages;
  windowPlacePages(pages, {});
  ASSERT_TRUE(pages.has(Destination::rules));
  // The page comes from the place's own factory and not from make(), so the fixture's list stays
  // null in this test.
  QWidget* content = pages.content(Destination::rules, PageObjects{&s.store, nullptr, nullptr});
  auto* place = qobject_cast<RulesListView*>(content);
  ASSERT_NE(place, nullptr);
  place->setParent(&window);
  place->show();
  // As a place in the window the list has no button to close it.
  EXPECT_EQ(place->doneButton(), nullptr);
  EXPECT_TRUE(place->newRuleButton()->isVisibleTo(place));

  place->newRuleButton()->click();
  ASSERT_TRUE(place->isCreating());
  auto* editor = openSheetOf<RuleEditorView>();
  ASSERT_NE(editor, nullptr);
  editor->cancel();
  // Cancelling the editor is not enough by itself: the list stops creating only once the event
  // loop has run.
  ASSERT_TRUE(spinUntil([&] { return !place->isCreating(); }));
  // Deleting a child widget also takes it out of its parent, so the window will not delete it a
  // second time.
  delete place;
}

}  // namespace
}  // namespace rules_list_view_test
}  // namespace coffer
