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
  std::optional<int> pick;
  std::vector<std::vector<std::string>> shown;

  void present(QMenu& menu, const kit::MenuPlacement&) override {
    std::vector<std::string> titles;
    for (QAction* action : menu.actions()) titles.push_back(action->text().toStdString());
    shown.push_back(titles);
    if (pick && *pick < menu.actions().size()) menu.actions()[*pick]->trigger();
  }
};

// The browser of the sheet on screen, if any.
CategoryBrowser* openBrowser() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* sheet = qobject_cast<kit::SheetHost*>(top);
    if (sheet != nullptr && sheet->isVisible()) {
      if (auto* browser = qobject_cast<CategoryBrowser*>(sheet->content())) return browser;
    }
  }
  return nullptr;
}

TransactionRowItem rowOf(std::int64_t minor, std::set<Uuid> categories, bool transfer = false) {
  TransactionRowItem row;
  row.id = Uuid::random();
  row.amount = Money(minor, CurrencyCode::eur());
  row.categoryIDs = std::move(categories);
  row.isTransfer = transfer;
  return row;
}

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

  const std::vector<TransactionRowItem> rows = {rowOf(5, {gain.id}), rowOf(-1, {}, true),
                                                rowOf(100, {pay.id}), rowOf(-100, {food.id})};
  const BulkCategoryPlan plan = BulkCategoryPlan::of(rows, categories);
  // Market changes belong to investments: never a browser of their own.
  EXPECT_EQ(plan.kinds, (std::vector<CategoryKind>{CategoryKind::expense, CategoryKind::income}));
  EXPECT_EQ(plan.marketChangesLeft(), 1);
  // The rows of the kind and every transfer, in row order.
  EXPECT_EQ(plan.targets(CategoryKind::income), (std::vector<Uuid>{rows[1].id, rows[2].id}));
  // Only transfers: no kind, and a single browser opens on expense.
  const BulkCategoryPlan transfers = BulkCategoryPlan::of({rows[1]}, categories);
  EXPECT_TRUE(transfers.kinds.empty());
  EXPECT_EQ(transfers.firstKind(), CategoryKind::expense);
  // Narrowed to some ids, in the rows' order.
  const std::set<Uuid> only = {rows[3].id, rows[0].id, Uuid::random()};
  const BulkCategoryPlan some = BulkCategoryPlan::of(rows, categories, {}, &only);
  EXPECT_EQ(some.targets(CategoryKind::expense), std::vector<Uuid>{rows[3].id});
  EXPECT_EQ(some.kinds, std::vector<CategoryKind>{CategoryKind::expense});
  // The app model keeps market-change categories apart: their ids tell them.
  const BulkCategoryPlan apart = BulkCategoryPlan::of(rows, {food, pay}, {gain.id});
  EXPECT_EQ(apart.rows[0].kind, CategoryKind::valuation);
  EXPECT_EQ(apart.targets(CategoryKind::income), (std::vector<Uuid>{rows[1].id, rows[2].id}));
  EXPECT_EQ(apart.marketChangesLeft(), 1);
}

class BulkCategoryControlTest : public testing::LedgerScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedAccount(db, savings);
    });
    food = category("Food");
    travel = category("Travel");
    Category old = testing::makeCategory("Old");
    old.isArchived = true;
    s.space.write([&](Connection& db) { testing::seedCategory(db, old); });
    pay = category("Pay", CategoryKind::income);
    window.resize(600, 400);
    window.show();
  }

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
    t.entries = {testing::makeEntry(everyday.id, -50, "EUR"),
                 testing::makeEntry(everyday.id, 30, "EUR", food.id),
                 testing::makeEntry(everyday.id, 20, "EUR", travel.id)};
    return store(t);
  }
  std::set<std::optional<Uuid>> categoriesOf(const LedgerTransaction& t) {
    std::set<std::optional<Uuid>> found;
    const auto stored = s.environment.transactions->transaction(t.id);
    for (const Entry& e : stored->entries) found.insert(e.categoryID);
    return found;
  }
  BulkCategoryControl* control(std::vector<TransactionRowItem> rows) {
    auto* made = new BulkCategoryControl(
        s.store, std::move(rows), [this] { ++done; }, &window);
    made->setMenuPresenter(presenter);
    made->show();
    return made;
  }
  // Picks `id` in the open browser and waits for the change to end.
  void pick(BulkCategoryControl* made, const Uuid& id) {
    ASSERT_NE(made->browser(), nullptr);
    const int before = done;
    made->browser()->pick(id);
    ASSERT_TRUE(spinUntil([&] { return done > before; }));
  }

  QWidget window;
  PickingPresenter presenter;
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
  EXPECT_EQ(same->browser()->rows()->tree().flattened().size(), 2u);
  EXPECT_EQ(same->browser()->noneRow(), nullptr);
  EXPECT_EQ(same->browser()->newCategoryKind(), CategoryKind::expense);
  EXPECT_TRUE(qobject_cast<kit::SheetHost*>(same->browser()->window())->hasChrome());
  // Closed without a pick: nothing changes and the caller is not told.
  QTest::mouseClick(same->browser()->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(same->browsing());
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(categoriesOf(a).contains(food.id));

  BulkCategoryControl* mixed = control({row(a), row(in)});
  EXPECT_TRUE(mixed->opensMenu());
  presenter.pick = 1;
  QTest::mouseClick(mixed, Qt::LeftButton);
  EXPECT_EQ(presenter.shown.back(),
            (std::vector<std::string>{"Expense category…", "Income category…"}));
  EXPECT_EQ(mixed->browsing(), CategoryKind::income);
  EXPECT_EQ(mixed->browser()->rows()->tree().flattened(), std::vector<Category>{pay});

  // Only transfers: the expense browser.
  const auto moved = transfer();
  reload();
  presenter.pick.reset();
  BulkCategoryControl* transfers = control({row(moved)});
  QTest::mouseClick(transfers, Qt::LeftButton);
  EXPECT_EQ(transfers->browsing(), CategoryKind::expense);
  pick(transfers, travel.id);
  EXPECT_EQ(s.store.writeFailure(),
            "Category not changed on 1: splits and transfers need a category on each part.");
  EXPECT_EQ(done, 1);
}

TEST_F(BulkCategoryControlTest, ThePickGoesToTheRowsOfTheKindAndTheOthersAreCounted) {
  const auto a = expense(everyday, food, 100);
  const auto b = expense(everyday, food, 200);
  const auto in = income(300);
  const auto moved = transfer();
  const auto parts = split();
  reload();

  BulkCategoryControl* made = control({row(a), row(in), row(moved), row(b), row(parts)});
  made->browse(CategoryKind::expense);
  pick(made, travel.id);
  EXPECT_TRUE(categoriesOf(a).contains(travel.id));
  EXPECT_TRUE(categoriesOf(b).contains(travel.id));
  // The income row is of another kind: not sent, but told.
  EXPECT_TRUE(categoriesOf(in).contains(pay.id));
  EXPECT_TRUE(categoriesOf(parts).contains(food.id));
  EXPECT_EQ(s.store.writeFailure(),
            "Category not changed on 2: splits and transfers need a category on each part. "
            "1 income transaction keeps its category: an expense category does not fit it.");
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(made->browsing());

  s.store.writesArea().setWriteFailure(std::nullopt);
  BulkCategoryControl* two = control({row(a), row(in), row(b)});
  two->browse(CategoryKind::income);
  const Category bonus = category("Bonus", CategoryKind::income);
  reload();
  pick(two, bonus.id);
  EXPECT_TRUE(categoriesOf(in).contains(bonus.id));
  EXPECT_TRUE(categoriesOf(a).contains(travel.id));
  EXPECT_EQ(s.store.writeFailure(),
            "2 expense transactions keep their category: an income category does not fit them.");

  // With nothing left unchanged no sentence is stored.
  s.store.writesArea().setWriteFailure(std::nullopt);
  BulkCategoryControl* one = control({row(in)});
  one->browse(CategoryKind::income);
  pick(one, pay.id);
  EXPECT_FALSE(s.store.writeFailure());
}

// A run that stops at a failure after counting a split keeps the failure's
// sentence: the count told after it would hide that the change stopped.
TEST_F(BulkCategoryControlTest, AFailureIsNotHiddenByTheCountOfUnchangedRows) {
  const auto parts = split();
  const auto refused = expense(everyday, food, 100, {2026, 3, 1}, std::nullopt, "refuse");
  const auto after = expense(everyday, food, 200);
  reload();
  s.space.write([](Connection& db) {
    db.exec(
        "CREATE TRIGGER refuseEntries BEFORE UPDATE ON entry WHEN OLD.transactionId IN "
        "(SELECT id FROM ledgerTransaction WHERE memo = 'refuse') "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });

  BulkCategoryControl* made = control({row(parts), row(refused), row(after)});
  made->browse(CategoryKind::expense);
  pick(made, travel.id);
  EXPECT_EQ(s.store.writeFailure(),
            "This clashes with what is already saved. Nothing was changed.");
  EXPECT_TRUE(categoriesOf(after).contains(food.id));
  EXPECT_EQ(done, 1);
}

// A pick that reaches reconciled rows names them and asks before changing
// the others; the whole change is not refused for one locked row.
TEST_F(BulkCategoryControlTest, LockedRowsAreNamedAndTheOthersChangeWhenAsked) {
  const Payee shop = payee("Corner shop");
  const auto a = expense(everyday, food, 100);
  const auto locked = expense(everyday, food, 200, {2026, 3, 2}, shop.id, std::nullopt,
                              TransactionStatus::reconciled);
  const auto b = expense(everyday, food, 300);
  const auto lockedToo = expense(everyday, food, 400, {2026, 3, 3}, std::nullopt, std::nullopt,
                                 TransactionStatus::reconciled);
  reload();
  const auto alertOnScreen = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* alert = qobject_cast<BulkLockedAlert*>(top); alert && alert->isVisible())
        return alert;
    return static_cast<BulkLockedAlert*>(nullptr);
  };
  const std::vector<TransactionRowItem> rows = {row(a), row(locked), row(b), row(lockedToo)};
  const std::vector<QString> named = {
      QString::fromStdString(row(locked).dateLabel + " \u00B7 Corner shop"),
      QString::fromStdString(row(lockedToo).dateLabel + " \u00B7 " + row(lockedToo).payee)};

  // Cancelled: nothing changes and the caller is not told.
  BulkCategoryControl* made = control(rows);
  made->browse(CategoryKind::expense);
  made->browser()->pick(travel.id);
  ASSERT_TRUE(spinUntil([&] { return alertOnScreen() != nullptr; }));
  BulkLockedAlert* alert = alertOnScreen();
  EXPECT_EQ(alert->title(), QStringLiteral("2 transactions are reconciled, so they are locked"));
  EXPECT_EQ(alert->lines(), named);
  ASSERT_NE(alert->changeButton(), nullptr);
  EXPECT_EQ(alert->changeButton()->text(), QStringLiteral("Change the other 2"));
  QTest::mouseClick(alert->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(spinUntil([&] { return alertOnScreen() == nullptr; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(categoriesOf(a).contains(food.id));

  // Asked to change the others: they change, the locked ones keep theirs.
  made->browse(CategoryKind::expense);
  made->browser()->pick(travel.id);
  ASSERT_TRUE(spinUntil([&] { return alertOnScreen() != nullptr; }));
  QTest::mouseClick(alertOnScreen()->changeButton(), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return done == 1; }));
  EXPECT_TRUE(categoriesOf(a).contains(travel.id));
  EXPECT_TRUE(categoriesOf(b).contains(travel.id));
  EXPECT_TRUE(categoriesOf(locked).contains(food.id));
  EXPECT_TRUE(categoriesOf(lockedToo).contains(food.id));
  EXPECT_FALSE(s.store.writeFailure());

  // Only locked rows: the alert names them and offers no change.
  BulkCategoryControl* onlyLocked = control({row(locked)});
  onlyLocked->browse(CategoryKind::expense);
  onlyLocked->browser()->pick(travel.id);
  ASSERT_TRUE(spinUntil([&] { return alertOnScreen() != nullptr; }));
  EXPECT_EQ(alertOnScreen()->title(),
            QStringLiteral("One transaction is reconciled, so it is locked"));
  EXPECT_EQ(alertOnScreen()->changeButton(), nullptr);
  EXPECT_EQ(alertOnScreen()->cancelButton()->text(), QStringLiteral("OK"));
  QTest::mouseClick(alertOnScreen()->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(spinUntil([&] { return alertOnScreen() == nullptr; }));
  EXPECT_EQ(done, 1);
}

// A reconciled row of the other kind is locked too: it is named with the
// locked expenses, and the other kind's rows left as they were are told.
TEST_F(BulkCategoryControlTest, EveryRowLeftAsItWasIsNamedWithItsReason) {
  const auto a = expense(everyday, food, 100);
  const auto locked = expense(everyday, food, 200, {2026, 3, 2}, std::nullopt, std::nullopt,
                              TransactionStatus::reconciled);
  const LedgerTransaction lockedIncome = [&] {
    LedgerTransaction t = testing::makeCategorised(everyday.id, pay.id, 900, {2026, 3, 7});
    t.status = TransactionStatus::reconciled;
    return store(t);
  }();
  const auto in = income(300);
  reload();
  const auto alertOnScreen = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* alert = qobject_cast<BulkLockedAlert*>(top); alert && alert->isVisible())
        return alert;
    return static_cast<BulkLockedAlert*>(nullptr);
  };
  BulkCategoryControl* made = control({row(a), row(locked), row(lockedIncome), row(in)});
  made->browse(CategoryKind::expense);
  made->browser()->pick(travel.id);
  ASSERT_TRUE(spinUntil([&] { return alertOnScreen() != nullptr; }));
  EXPECT_EQ(alertOnScreen()->title(),
            QStringLiteral("2 transactions are reconciled, so they are locked"));
  EXPECT_EQ(alertOnScreen()->lines().size(), 2u);
  EXPECT_EQ(
      alertOnScreen()->lines().back(),
      QString::fromStdString(row(lockedIncome).dateLabel + " \u00B7 " + row(lockedIncome).payee));
  EXPECT_EQ(alertOnScreen()->changeButton()->text(), QStringLiteral("Change the other one"));
  QTest::mouseClick(alertOnScreen()->changeButton(), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return done == 1; }));
  EXPECT_TRUE(categoriesOf(a).contains(travel.id));
  EXPECT_TRUE(categoriesOf(lockedIncome).contains(pay.id));
  EXPECT_TRUE(categoriesOf(in).contains(pay.id));
  EXPECT_EQ(s.store.writeFailure(),
            "1 income transaction keeps its category: an expense category does not fit it.");
}

// No browser takes expense and market-change rows at once: the market
// changes a pick leaves are told.
TEST_F(BulkCategoryControlTest, MarketChangesLeftAsTheyAreAreTold) {
  const Category gain = category("Market change", CategoryKind::valuation);
  const auto a = expense(everyday, food, 100);
  const auto valued = expense(everyday, gain, 50);
  reload();
  BulkCategoryControl* made = control({row(a), row(valued)});
  made->browse(CategoryKind::expense);
  pick(made, travel.id);
  EXPECT_TRUE(categoriesOf(a).contains(travel.id));
  EXPECT_TRUE(categoriesOf(valued).contains(gain.id));
  EXPECT_EQ(s.store.writeFailure(),
            "1 market change keeps its category: it belongs to your investments.");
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
    return BulkCategoryPlan::of(rows, s.store.categories());
  };
  auto one = bulkCategoryEntries(
      s.store, plan({row(a)}), [this] { ++done; }, &window);
  EXPECT_EQ(titles(one), std::vector<std::string>{"Category"});
  EXPECT_EQ(std::get<kit::MenuCommand>(one.front()).symbol, "folder");
  auto both = bulkCategoryEntries(
      s.store, plan({row(a), row(in)}), [this] { ++done; }, &window);
  EXPECT_EQ(titles(both), (std::vector<std::string>{"Expense category…", "Income category…"}));

  std::get<kit::MenuCommand>(both[1]).action();
  CategoryBrowser* browser = openBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->rows()->tree().flattened(), std::vector<Category>{pay});
  browser->pick(pay.id);
  ASSERT_TRUE(spinUntil([&] { return done == 1; }));
  EXPECT_TRUE(categoriesOf(a).contains(food.id));
  EXPECT_EQ(s.store.writeFailure(),
            "1 expense transaction keeps its category: an income category does not fit it.");
}

}  // namespace
}  // namespace bulk_category_control_test
}  // namespace coffer
