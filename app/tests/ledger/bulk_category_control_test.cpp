/*
 * Checks changing the category of many selected transactions at once. A BulkCategoryPlan divides
 * the rows into those that can take a pick of some kind and those left out with a reason.
 * BulkCategoryControl, or the menu entries made from a plan, opens a category browser, shows a
 * BulkLeftAlert first when rows would be left, and then changes the others. The plan is tested on
 * plain rows; the fixture tests store real transactions, reload, drive the widgets and read the
 * saved entries back. There the done counter tells when a change has ended.
 */
#include "app/ledger/bulk_category_control.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "app/categories/category_browser.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/sheet_host.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace bulk_category_control_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// Records each menu's item titles and picks the item at `pick`, if any.
class PickingPresenter final : public kit::MenuPresenter {
 public:
  // Index of the menu item to trigger. While empty, the menu is recorded and nothing is chosen.
  std::optional<int> pick;
  // One list of titles for each menu presented, so an empty vector proves that no menu was opened.
  std::vector<std::vector<std::string>> shown;
  bool startsOnItem = false;

  // Nothing is put on screen: the chosen action is triggered before this returns, so a test can
  // check the outcome straight after the click.
  void present(QMenu& menu, const kit::MenuPlacement& placement) override {
    startsOnItem = placement.startsOnItem;
    std::vector<std::string> titles;
    for (QAction* action : menu.actions()) titles.push_back(action->text().toStdString());
    // Recorded before the trigger, so the titles are there whatever the action does.
    shown.push_back(titles);
    if (pick && *pick < menu.actions().size()) menu.actions()[*pick]->trigger();
  }
};

// The browser of the sheet on screen, if any.
CategoryBrowser* openBrowser() {
  // A sheet is a window of its own and cannot be found below the test's window. Qt lists hidden
  // top-level widgets too, hence the visibility check.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* sheet = qobject_cast<kit::SheetHost*>(top);
    if (sheet != nullptr && sheet->isVisible()) {
      if (auto* browser = qobject_cast<CategoryBrowser*>(sheet->content())) return browser;
    }
  }
  return nullptr;
}

// Split and status keep their defaults; tests that need others set them on the returned row.
TransactionRowItem rowOf(std::int64_t minor, std::set<Uuid> categories, bool transfer = false) {
  TransactionRowItem row;
  row.id = Uuid::random();
  row.amount = Money(minor, CurrencyCode::eur());
  row.categoryIDs = std::move(categories);
  row.isTransfer = transfer;
  return row;
}

// A known category decides before the sign does, so a refund of 100 in an expense category stays
// an expense. Unknown ids are skipped wherever they fall in the set. With no known category the
// sign decides, zero counting as income, and a transfer has no kind at all.
TEST(BulkCategoryKinds, ARowTakesItsKnownCategorysKindElseItsSign) {
  const Category food = testing::makeCategory("Food");
  const Category pay = testing::makeCategory("Pay", CategoryKind::income);
  const Category gain = testing::makeCategory("Gain", CategoryKind::valuation);
  const std::vector<Category> categories = {food, pay, gain};
  struct Case {
    const char* name;
    TransactionRowItem row;
    std::optional<CategoryKind> kind;
  };
  const std::vector<Case> cases = {
      {"an expense", rowOf(-100, {food.id}), CategoryKind::expense},
      {"an income", rowOf(100, {pay.id}), CategoryKind::income},
      {"a refund keeps its category's kind", rowOf(100, {food.id}), CategoryKind::expense},
      {"a valuation", rowOf(-5, {gain.id}), CategoryKind::valuation},
      {"an unknown category is passed over", rowOf(-5, {Uuid::random(), pay.id}),
       CategoryKind::income},
      {"no known category, zero", rowOf(0, {Uuid::random()}), CategoryKind::income},
      {"no known category, negative", rowOf(-1, {}), CategoryKind::expense},
      {"a transfer", rowOf(-100, {}, true), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bulkCategoryKind(c.row, categories), c.kind);
  }

  // The rows are referred to by index below: 0 is a market change, 1 a transfer, 2 an income and 3
  // to 5 expenses.
  std::vector<TransactionRowItem> rows = {rowOf(5, {gain.id}),   rowOf(-1, {}, true),
                                          rowOf(100, {pay.id}),  rowOf(-100, {food.id}),
                                          rowOf(-80, {food.id}), rowOf(-60, {food.id})};
  // Rows 4 and 5 would be expense targets like row 3; being split and being reconciled is what
  // keeps them out.
  rows[4].isSplit = true;
  rows[5].status = TransactionStatus::reconciled;
  const BulkCategoryPlan plan = BulkCategoryPlan::of(rows, categories);
  // Market changes belong to investments: never a browser of their own.
  EXPECT_EQ(plan.kinds, (std::vector<CategoryKind>{CategoryKind::expense, CategoryKind::income}));
  // Only the rows that can take the pick are sent, in row order.
  EXPECT_EQ(plan.targets(CategoryKind::income), std::vector<Uuid>{rows[2].id});
  EXPECT_EQ(plan.targets(CategoryKind::expense), std::vector<Uuid>{rows[3].id});
  // Every other row is left with its reason, reasons in their order.
  using Reason = BulkLeftReason;
  // Reduces the groups to reasons and ids, so one comparison covers the grouping, the order of
  // reasons and the order of rows within each.
  const auto reasons = [&](CategoryKind kind) {
    std::vector<std::pair<Reason, std::vector<Uuid>>> found;
    for (const BulkCategoryPlan::Left& group : plan.left(kind)) {
      std::vector<Uuid> ids;
      for (const BulkCategoryPlan::Row& row : group.rows) ids.push_back(row.id);
      found.emplace_back(group.reason, ids);
    }
    return found;
  };
  // Reasons come in an order of their own, not that of the rows: the reconciled row is last in the
  // selection but first here, and the market change is first there but last here.
  EXPECT_EQ(reasons(CategoryKind::expense), (std::vector<std::pair<Reason, std::vector<Uuid>>>{
                                                {Reason::reconciled, {rows[5].id}},
                                                {Reason::otherKind, {rows[2].id}},
                                                {Reason::split, {rows[4].id}},
                                                {Reason::transfer, {rows[1].id}},
                                                {Reason::marketChange, {rows[0].id}}}));
  // A split of the other kind is told as of the other kind.
  EXPECT_EQ(reasons(CategoryKind::income)[1],
            (std::pair<Reason, std::vector<Uuid>>{Reason::otherKind, {rows[3].id, rows[4].id}}));
  // Only transfers: no kind, and a single browser opens on expense.
  const BulkCategoryPlan transfers = BulkCategoryPlan::of({rows[1]}, categories);
  // An empty list of kinds is valid, and firstKind must still give an answer for it.
  EXPECT_TRUE(transfers.kinds.empty());
  EXPECT_EQ(transfers.firstKind(), CategoryKind::expense);
  EXPECT_TRUE(transfers.targets(CategoryKind::expense).empty());
  // Narrowed to some ids, in the rows' order.
  const std::set<Uuid> only = {rows[3].id, rows[0].id, Uuid::random()};
  // An id that matches no row is ignored. Row 0 is among the ids, but a market change adds no
  // kind, so expense is the only one left.
  const BulkCategoryPlan some = BulkCategoryPlan::of(rows, categories, {}, &only);
  EXPECT_EQ(some.targets(CategoryKind::expense), std::vector<Uuid>{rows[3].id});
  EXPECT_EQ(some.kinds, std::vector<CategoryKind>{CategoryKind::expense});
  // The app model keeps market-change categories apart: their ids tell them.
  const BulkCategoryPlan apart = BulkCategoryPlan::of(rows, {food, pay}, {gain.id});
  // The valuation category is missing from the list given, so this kind can come only from the
  // separate set of ids.
  EXPECT_EQ(apart.rows[0].kind, CategoryKind::valuation);
  EXPECT_EQ(apart.left(CategoryKind::income).back().reason, Reason::marketChange);
}

// Adds to the ledger screen fixture two accounts, categories of both browsable kinds and helpers
// that go from a pick to the stored result. A test stores its transactions, calls reload, and only
// then builds rows and controls from them.
class BulkCategoryControlTest : public testing::LedgerScreenTest {
 protected:
  void SetUp() override {
    // The base prepares the database that the seeding below writes to, so a fatal failure there
    // must end this set-up too.
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedAccount(db, savings);
    });
    food = category("Food");
    travel = category("Travel");
    // An archived expense category is there to prove that the browser leaves it out.
    Category old = testing::makeCategory("Old");
    old.isArchived = true;
    s.space.write([&](Connection& db) { testing::seedCategory(db, old); });
    pay = category("Pay", CategoryKind::income);
    window.resize(600, 400);
    // The controls live in this window, so it must be on screen before they can be clicked like
    // real ones.
    window.show();
  }

  // Searches the rows the store has loaded. A transaction saved after the last reload is not
  // found, which fails the test and returns an empty row.
  TransactionRowItem row(const LedgerTransaction& t) {
    for (const TransactionRowItem& r : s.store.allRows())
      if (r.id == t.id) return r;
    ADD_FAILURE() << "no row";
    return {};
  }
  LedgerTransaction income(std::int64_t minor, const char* memo = nullptr) {
    LedgerTransaction t = testing::makeCategorised(everyday.id, pay.id, minor, {2026, 3, 4});
    if (memo != nullptr) t.memo = memo;
    return store(t);
  }
  LedgerTransaction transfer() {
    return store(testing::makeTransfer(everyday.id, savings.id, 100, {2026, 3, 5}));
  }
  LedgerTransaction split() {
    LedgerTransaction t = testing::makeCategorised(everyday.id, food.id, -50, {2026, 3, 6});
    // The -50 on the account is balanced by 30 and 20 in two categories, which makes the
    // transaction a split.
    t.entries = {testing::makeEntry(everyday.id, -50, "EUR"),
                 testing::makeEntry(everyday.id, 30, "EUR", food.id),
                 testing::makeEntry(everyday.id, 20, "EUR", travel.id)};
    return store(t);
  }
  // Reads the saved transaction, not the list, so it shows what was really written. Entries
  // without a category add an empty value to the set, which is why tests look for an id in it and
  // do not compare the whole set.
  std::set<std::optional<Uuid>> categoriesOf(const LedgerTransaction& t) {
    std::set<std::optional<Uuid>> found;
    const auto stored = s.environment.transactions->transaction(t.id);
    for (const Entry& e : stored->entries) found.insert(e.categoryID);
    return found;
  }
  BulkCategoryControl* control(std::vector<TransactionRowItem> rows) {
    // The window is passed as the parent and so deletes the control. The callback is what moves
    // the done counter.
    auto* made = new BulkCategoryControl(
        s.store, std::move(rows), [this] { ++done; }, &window);
    made->setMenuPresenter(presenter);
    made->show();
    return made;
  }
  // Picks `id` in the open browser and waits for the change to end.
  void pick(BulkCategoryControl* made, const Uuid& id) {
    ASSERT_NE(made->browser(), nullptr);
    // Taken before the pick, so that a change ending at once is still noticed and earlier changes
    // in the same test are not mistaken for this one.
    const int before = done;
    made->browser()->pick(id);
    ASSERT_TRUE(spinUntil([&] { return done > before; }));
  }

  // The notice of the rows a pick leaves, while it is on screen.
  static BulkLeftAlert* leftAlert() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* alert = qobject_cast<BulkLeftAlert*>(top); alert && alert->isVisible())
        return alert;
    return nullptr;
  }
  // Picks `id` in the open browser and waits for the notice.
  BulkLeftAlert* pickToNotice(BulkCategoryControl* made, const Uuid& id) {
    // ASSERT macros work only in functions returning void, so a missing browser or notice comes
    // back as null and the caller must check for it.
    if (made->browser() == nullptr) return nullptr;
    made->browser()->pick(id);
    spinUntil([] { return leftAlert() != nullptr; });
    return leftAlert();
  }
  // Presses the notice's change button and waits for the change to end.
  void changeOthers() {
    ASSERT_NE(leftAlert(), nullptr);
    // The button exists only when some row can still take the pick, so this helper is of no use
    // for a notice that leaves every row.
    ASSERT_NE(leftAlert()->changeButton(), nullptr);
    // As in pick, the count is read before the click so that a fast change is not missed.
    const int before = done;
    QTest::mouseClick(leftAlert()->changeButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return done > before; }));
  }
  // Builds the line expected in the notice from the loaded row's own date label and payee, so
  // tests need not repeat the date format.
  QString named(const LedgerTransaction& t) {
    const TransactionRowItem r = row(t);
    return QString::fromStdString(r.dateLabel + " \u00B7 " + r.payee);
  }

  QWidget window;
  PickingPresenter presenter;
  // Number of ended changes reported by the callback. Closing a browser or cancelling a notice
  // must leave it as it is.
  int done = 0;
  Account everyday = testing::makeAccount("Everyday");
  Account savings = testing::makeAccount("Savings");
  Category food, travel, pay;
};

TEST_F(BulkCategoryControlTest, OneKindOpensItsBrowserAtOnceTwoKindsAskWhichFirst) {
  const auto a = expense(everyday, food, 100);
  const auto b = expense(everyday, food, 200);
  const auto in = income(300);
  reload();

  // Several rows, one of them given twice, still make a single kind, so a click opens the browser
  // with no menu in between.
  BulkCategoryControl* same = control({row(a), row(b), row(b)});
  EXPECT_EQ(same->text(), QStringLiteral("Category"));
  EXPECT_EQ(same->symbol(), "folder");
  EXPECT_EQ(same->accessibleName(), QStringLiteral("Category"));
  EXPECT_FALSE(same->opensMenu());
  QTest::mouseClick(same, Qt::LeftButton);
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_EQ(same->browsing(), CategoryKind::expense);
  ASSERT_NE(same->browser(), nullptr);
  // The expense categories that are not archived; a new one is an expense.
  EXPECT_EQ(same->browser()->rows()->tree(),
            bulkCategoryTree(s.store.categories(), CategoryKind::expense));
  // Food and Travel: the archived category and the income one are left out.
  EXPECT_EQ(same->browser()->rows()->tree().flattened().size(), 2u);
  EXPECT_EQ(same->browser()->noneRow(), nullptr);
  EXPECT_EQ(same->browser()->newCategoryKind(), CategoryKind::expense);
  EXPECT_TRUE(qobject_cast<kit::SheetHost*>(same->browser()->window())->hasChrome());
  // Closed without a pick: nothing changes and the caller is not told.
  QTest::mouseClick(same->browser()->closeButton(), Qt::LeftButton);
  // Closing the browser must also clear the browsing state, or the control would still count as
  // open.
  EXPECT_FALSE(same->browsing());
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(categoriesOf(a).contains(food.id));

  BulkCategoryControl* mixed = control({row(a), row(in)});
  EXPECT_TRUE(mixed->opensMenu());
  // Expense comes first in the menu, so index 1 is the income browser.
  presenter.pick = 1;
  QTest::mouseClick(mixed, Qt::LeftButton);
  EXPECT_EQ(presenter.shown.back(),
            (std::vector<std::string>{"Expense category…", "Income category…"}));
  EXPECT_TRUE(presenter.startsOnItem) << "clicked open, it starts on its first item";
  EXPECT_EQ(mixed->browsing(), CategoryKind::income);
  EXPECT_EQ(mixed->browser()->rows()->tree().flattened(), std::vector<Category>{pay});

  // Only transfers: the expense browser, and a pick only says why nothing changes.
  const auto moved = transfer();
  reload();
  // No menu is expected for transfers alone, so no choice is prepared.
  presenter.pick.reset();
  BulkCategoryControl* transfers = control({row(moved)});
  QTest::mouseClick(transfers, Qt::LeftButton);
  EXPECT_EQ(transfers->browsing(), CategoryKind::expense);
  BulkLeftAlert* alert = pickToNotice(transfers, travel.id);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), QStringLiteral("One transaction keeps its category"));
  EXPECT_EQ(alert->reasons(),
            std::vector<QString>{QStringLiteral("A transfer between your accounts takes no "
                                                "category.")});
  // No row can take the pick, so there is nothing to offer: the change button is absent and the
  // other one reads "OK".
  EXPECT_EQ(alert->changeButton(), nullptr);
  EXPECT_EQ(alert->cancelButton()->text(), QStringLiteral("OK"));
  QTest::mouseClick(alert->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(spinUntil([&] { return leftAlert() == nullptr; }));
  // Lets work queued by the closing notice run first; otherwise the zero below might only mean
  // that it had not happened yet.
  QCoreApplication::processEvents();
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_EQ(done, 0);
}

// Every row the pick leaves is named first with its reason; only the others
// are sent, and nothing that changed is told as a failure.
TEST_F(BulkCategoryControlTest, ThePickNamesEveryRowItLeavesAndChangesTheOthers) {
  const auto a = expense(everyday, food, 100);
  const auto b = expense(everyday, food, 200);
  const auto in = income(300);
  const auto moved = transfer();
  const auto parts = split();
  reload();

  // The rows that can change are first and fourth, so the ones left out lie between and after
  // them.
  BulkCategoryControl* made = control({row(a), row(in), row(moved), row(b), row(parts)});
  // Opens the browser directly, skipping the menu that two kinds would bring up.
  made->browse(CategoryKind::expense);
  BulkLeftAlert* alert = pickToNotice(made, travel.id);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), QStringLiteral("3 transactions keep their category"));
  EXPECT_EQ(alert->reasons(),
            (std::vector<QString>{
                QStringLiteral("Income: an expense category does not fit it."),
                QStringLiteral("Split across categories: change its parts in the editor."),
                QStringLiteral("A transfer between your accounts takes no category.")}));
  // Lines follow the order of the reasons: the split is named before the transfer although the
  // transfer comes first in the selection.
  EXPECT_EQ(alert->lines(), (std::vector<QString>{named(in), named(parts), named(moved)}));
  EXPECT_EQ(alert->changeButton()->text(), QStringLiteral("Change the other 2"));
  changeOthers();
  EXPECT_TRUE(categoriesOf(a).contains(travel.id));
  EXPECT_TRUE(categoriesOf(b).contains(travel.id));
  EXPECT_TRUE(categoriesOf(in).contains(pay.id));
  EXPECT_TRUE(categoriesOf(parts).contains(food.id));
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_FALSE(made->browsing());

  // The other way round: the expenses are named, the income changes.
  BulkCategoryControl* two = control({row(a), row(in), row(b)});
  two->browse(CategoryKind::income);
  // The category is added while the browser is already open, and the reload makes the store know
  // it before it is picked.
  const Category bonus = category("Bonus", CategoryKind::income);
  reload();
  alert = pickToNotice(two, bonus.id);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(
      alert->reasons(),
      std::vector<QString>{QStringLiteral("Expenses: an income category does not fit them.")});
  // With two expenses left out of three rows one remains, and the wording changes from a number to
  // "the other one".
  EXPECT_EQ(alert->changeButton()->text(), QStringLiteral("Change the other one"));
  changeOthers();
  EXPECT_TRUE(categoriesOf(in).contains(bonus.id));
  EXPECT_TRUE(categoriesOf(a).contains(travel.id));
  EXPECT_FALSE(s.store.writeFailure());

  // With nothing left as it is, no notice: the change runs at once.
  BulkCategoryControl* one = control({row(in)});
  one->browse(CategoryKind::income);
  // The row already has this category. The change still runs to its end and reports back, which
  // the helper waits for.
  pick(one, pay.id);
  EXPECT_EQ(leftAlert(), nullptr);
  EXPECT_TRUE(categoriesOf(in).contains(pay.id));
  EXPECT_FALSE(s.store.writeFailure());
}

// The selection of 13 rows: 9 pending expenses, 2 reconciled expenses, a
// reconciled income and a pending one. The notice names the 4 rows left,
// each with its reason, and the other 9 change with no failure told.
TEST_F(BulkCategoryControlTest, ThirteenRowsNameTheFourLeftAndChangeTheOtherNine) {
  const Category shopping = category("Shopping");
  std::vector<LedgerTransaction> pending;
  for (int i = 0; i < 9; ++i) pending.push_back(expense(everyday, food, 100 + i, {2026, 3, 10}));
  // A payee on one locked row lets the test check that the notice names it.
  const Payee shop = payee("Corner shop");
  const auto lockedA = expense(everyday, food, 200, {2026, 3, 2}, shop.id, std::nullopt,
                               TransactionStatus::reconciled);
  const auto lockedB = expense(everyday, food, 210, {2026, 3, 3}, std::nullopt, std::nullopt,
                               TransactionStatus::reconciled);
  // The income helper stores at once and takes no status, so this transaction is built by hand and
  // marked reconciled before it is saved.
  const LedgerTransaction lockedIncome = [&] {
    LedgerTransaction t = testing::makeCategorised(everyday.id, pay.id, 900, {2026, 3, 7});
    t.status = TransactionStatus::reconciled;
    return store(t);
  }();
  const auto in = income(300);
  reload();
  // The nine that can change come first and the four to be left last, in the order in which their
  // lines are expected.
  std::vector<TransactionRowItem> rows;
  for (const auto& t : pending) rows.push_back(row(t));
  for (const auto& t : {lockedA, lockedB, lockedIncome, in}) rows.push_back(row(t));

  BulkCategoryControl* made = control(rows);
  ASSERT_TRUE(made->opensMenu());
  presenter.pick = 0;  // "Expense category…"
  QTest::mouseClick(made, Qt::LeftButton);
  ASSERT_EQ(made->browsing(), CategoryKind::expense);
  BulkLeftAlert* alert = pickToNotice(made, shopping.id);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), QStringLiteral("4 transactions keep their category"));
  // The reconciled income fits two reasons but is told only under the first, being locked. Each
  // row is thus named once: three locked lines and one income make the four in the title.
  EXPECT_EQ(alert->reasons(),
            (std::vector<QString>{
                QStringLiteral("Reconciled, so locked: mark them as Confirmed to change them."),
                QStringLiteral("Income: an expense category does not fit it.")}));
  EXPECT_EQ(alert->lines(),
            (std::vector<QString>{named(lockedA), named(lockedB), named(lockedIncome), named(in)}));
  EXPECT_TRUE(alert->lines().front().endsWith(QStringLiteral("Corner shop")));
  // 13 rows less the 4 named leave 9.
  EXPECT_EQ(alert->changeButton()->text(), QStringLiteral("Change the other 9"));
  changeOthers();
  for (const auto& t : pending) EXPECT_TRUE(categoriesOf(t).contains(shopping.id));
  EXPECT_TRUE(categoriesOf(lockedA).contains(food.id));
  EXPECT_TRUE(categoriesOf(lockedB).contains(food.id));
  EXPECT_TRUE(categoriesOf(lockedIncome).contains(pay.id));
  EXPECT_TRUE(categoriesOf(in).contains(pay.id));
  // Nothing that went through is told as a failure.
  EXPECT_FALSE(s.store.writeFailure());
  // The callback runs once for the whole change, not once for each row.
  EXPECT_EQ(done, 1);
}

// A row that became a split after the list was read is counted by the app
// model: it did not go through, and that is told afterwards.
TEST_F(BulkCategoryControlTest, ARowTheAppModelStillLeavesIsToldAsNotChanged) {
  const auto a = expense(everyday, food, 100);
  const auto b = expense(everyday, food, 200);
  reload();
  // The control keeps the row as it was read, with one category, so its plan expects both rows to
  // change.
  BulkCategoryControl* made = control({row(a), row(b)});
  // The new entries still balance: 60 and 40 make up the 100 taken from the account.
  LedgerTransaction changed = a;
  changed.entries = {testing::makeEntry(everyday.id, -100, "EUR"),
                     testing::makeEntry(everyday.id, 60, "EUR", food.id),
                     testing::makeEntry(everyday.id, 40, "EUR", travel.id)};
  // Saved straight to the transactions without a reload, so the control's rows are now out of
  // date.
  s.environment.transactions->save(changed);
  made->browse(CategoryKind::expense);
  pick(made, travel.id);
  // The plan saw nothing to leave, so there is no notice beforehand; the split is found only while
  // the change is being made.
  EXPECT_EQ(leftAlert(), nullptr);
  EXPECT_TRUE(categoriesOf(b).contains(travel.id));
  EXPECT_EQ(s.store.writeFailure(),
            "Category not changed on 1: splits and transfers need a category on each part.");
}

// A run that stops at a failure keeps the failure's sentence.
TEST_F(BulkCategoryControlTest, AFailureStopsTheChangeAndIsTold) {
  const auto parts = split();
  // The memo is the mark by which the trigger below recognises this transaction.
  const auto refused = expense(everyday, food, 100, {2026, 3, 1}, std::nullopt, "refuse");
  const auto after = expense(everyday, food, 200);
  reload();
  // The trigger aborts updates to the entries of the marked transaction. SQLite reports such an
  // abort as a constraint failure, hence the sentence about a clash with saved data.
  s.space.write([](Connection& db) {
    db.exec(
        "CREATE TRIGGER refuseEntries BEFORE UPDATE ON entry WHEN OLD.transactionId IN "
        "(SELECT id FROM ledgerTransaction WHERE memo = 'refuse') "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });

  // Order matters: the split brings up the notice, then the refused row fails before the last one
  // is reached, which shows that the run stops there.
  BulkCategoryControl* made = control({row(parts), row(refused), row(after)});
  made->browse(CategoryKind::expense);
  ASSERT_NE(pickToNotice(made, travel.id), nullptr);
  changeOthers();
  EXPECT_EQ(s.store.writeFailure(),
            "This clashes with what is already saved. Nothing was changed.");
  EXPECT_TRUE(categoriesOf(after).contains(food.id));
  // The callback runs after a failed change too, so a caller waiting for the end is not left
  // hanging.
  EXPECT_EQ(done, 1);
}

// A pick that reaches reconciled rows names them and asks before changing
// the others; "Cancel" changes nothing.
TEST_F(BulkCategoryControlTest, LockedRowsAreNamedAndTheOthersChangeOnlyWhenAsked) {
  const Payee shop = payee("Corner shop");
  const auto a = expense(everyday, food, 100);
  const auto locked = expense(everyday, food, 200, {2026, 3, 2}, shop.id, std::nullopt,
                              TransactionStatus::reconciled);
  const auto b = expense(everyday, food, 300);
  const auto lockedToo = expense(everyday, food, 400, {2026, 3, 3}, std::nullopt, std::nullopt,
                                 TransactionStatus::reconciled);
  reload();
  // Locked and free rows alternate, so the notice has to pick its names from the middle and end of
  // the selection.
  const std::vector<TransactionRowItem> rows = {row(a), row(locked), row(b), row(lockedToo)};

  BulkCategoryControl* made = control(rows);
  made->browse(CategoryKind::expense);
  BulkLeftAlert* alert = pickToNotice(made, travel.id);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), QStringLiteral("2 transactions keep their category"));
  EXPECT_EQ(alert->lines(), (std::vector<QString>{named(locked), named(lockedToo)}));
  EXPECT_EQ(alert->changeButton()->text(), QStringLiteral("Change the other 2"));
  QTest::mouseClick(alert->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(spinUntil([&] { return leftAlert() == nullptr; }));
  QCoreApplication::processEvents();
  // Cancelling is not an ended change, so the callback has not run.
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(categoriesOf(a).contains(food.id));

  // A cancelled control can be used again: the same object opens its browser and goes through the
  // notice a second time.
  made->browse(CategoryKind::expense);
  ASSERT_NE(pickToNotice(made, travel.id), nullptr);
  changeOthers();
  EXPECT_TRUE(categoriesOf(a).contains(travel.id));
  EXPECT_TRUE(categoriesOf(b).contains(travel.id));
  EXPECT_TRUE(categoriesOf(locked).contains(food.id));
  EXPECT_TRUE(categoriesOf(lockedToo).contains(food.id));
  EXPECT_FALSE(s.store.writeFailure());

  // Many rows of a reason: the first six are named, the rest counted.
  std::vector<LedgerTransaction> reconciled;
  for (int i = 0; i < 8; ++i) {
    reconciled.push_back(expense(everyday, food, 10 + i, {2026, 3, 4}, std::nullopt, std::nullopt,
                                 TransactionStatus::reconciled));
  }
  reload();
  std::vector<TransactionRowItem> many;
  for (const auto& t : reconciled) many.push_back(row(t));
  BulkCategoryControl* crowded = control(many);
  crowded->browse(CategoryKind::expense);
  alert = pickToNotice(crowded, travel.id);
  ASSERT_NE(alert, nullptr);
  // Eight locked rows give seven lines: six names and one that counts the remaining 8 - 6 = 2.
  ASSERT_EQ(alert->lines().size(), BulkLeftAlert::kNamedRows + 1);
  EXPECT_EQ(alert->lines().back(), QStringLiteral("and 2 more"));
  // All the rows are locked, so none are left to change and no button offers it.
  EXPECT_EQ(alert->changeButton(), nullptr);
  QTest::mouseClick(alert->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(spinUntil([&] { return leftAlert() == nullptr; }));
}

// No browser takes expense and market-change rows at once: the market
// changes a pick leaves are named.
TEST_F(BulkCategoryControlTest, MarketChangesLeftAsTheyAreAreNamed) {
  const Category gain = category("Market change", CategoryKind::valuation);
  const auto a = expense(everyday, food, 100);
  // The kind comes from the category, so a row made with the expense helper is still a market
  // change here.
  const auto valued = expense(everyday, gain, 50);
  reload();
  BulkCategoryControl* made = control({row(a), row(valued)});
  made->browse(CategoryKind::expense);
  BulkLeftAlert* alert = pickToNotice(made, travel.id);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->reasons(),
            std::vector<QString>{QStringLiteral("A market change belongs to your investments.")});
  changeOthers();
  EXPECT_TRUE(categoriesOf(a).contains(travel.id));
  // The market change keeps its own category even though the rest of the selection was changed.
  EXPECT_TRUE(categoriesOf(valued).contains(gain.id));
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(BulkCategoryControlTest, InAMenuTheControlIsOneItemOrTheTwoBrowsers) {
  const auto a = expense(everyday, food, 100);
  const auto in = income(300);
  reload();
  const auto titles = [](const std::vector<kit::MenuEntry>& entries) {
    std::vector<std::string> found;
    for (const auto& entry : entries)
      found.push_back(std::get<kit::MenuCommand>(entry).title.toStdString());
    return found;
  };
  const auto plan = [this](std::vector<TransactionRowItem> rows) {
    // Reads the store's categories at the time of the call, so it needs the reload above to have
    // run.
    return BulkCategoryPlan::of(rows, s.store.categories());
  };
  // One kind needs no question, so there is a single entry with the same title and symbol as the
  // button.
  auto one = bulkCategoryEntries(
      s.store, plan({row(a)}), [this] { ++done; }, &window);
  EXPECT_EQ(titles(one), std::vector<std::string>{"Category"});
  EXPECT_EQ(std::get<kit::MenuCommand>(one.front()).symbol, "folder");
  auto both = bulkCategoryEntries(
      s.store, plan({row(a), row(in)}), [this] { ++done; }, &window);
  EXPECT_EQ(titles(both), (std::vector<std::string>{"Expense category…", "Income category…"}));

  // Runs the command as the menu would. There is no control to ask for its browser, so it is
  // looked up among the open windows.
  std::get<kit::MenuCommand>(both[1]).action();
  CategoryBrowser* browser = openBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->rows()->tree().flattened(), std::vector<Category>{pay});
  browser->pick(pay.id);
  // The expense cannot take an income category, so the notice comes first here as it does with the
  // button.
  ASSERT_TRUE(spinUntil([] { return leftAlert() != nullptr; }));
  changeOthers();
  // The income is given the category it already had; what matters is that the expense was left
  // alone and no failure was told.
  EXPECT_TRUE(categoriesOf(a).contains(food.id));
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace bulk_category_control_test
}  // namespace coffer
