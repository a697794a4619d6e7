/*
 * Checks the table of latest transactions: the account text, the choice of rows, opening a row in
 * the editor and how the columns share the width. Most tests write to the space's ledger, reload
 * the store and then read the table's items and lines, which run in parallel, so index i in one is
 * index i in the other. A table that exists before the reload catches up through the event loop,
 * and has to be waited for; one built afterwards has its lines at once.
 */
#include "app/overview/recent_movements_table.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/kit/kit_label.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/overview/piece_card.h"
#include "app/overview/recent_movements_piece.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace recent_movements_table_test {
namespace {

// Takes minor units, so eur(-5'000) is fifty euros going out.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// A transfer is named from its movements, the account losing money first and the gaining one after
// the arrow. Other rows are named from their account ids. An account that is not among those held
// leaves its name empty instead of failing.
TEST(RecentMovementsTable, TheAccountTextNamesTheAccountsTheModelHolds) {
  const Account checking = testing::makeAccount("Checking");
  const Account savings = testing::makeAccount("Savings");
  const Uuid gone = Uuid::random();
  TransactionRowItem transfer;
  transfer.isTransfer = true;
  transfer.accountIDs = {checking.id, savings.id};
  transfer.accountMovement = {{checking.id, eur(-5'000)}, {savings.id, eur(5'000)}};
  TransactionRowItem fromGone = transfer;
  // The account ids still list Checking here, but the movement comes from an unknown account. The
  // empty name before the arrow shows that the movements decide.
  fromGone.accountMovement = {{gone, eur(-5'000)}, {savings.id, eur(5'000)}};
  TransactionRowItem expense;
  expense.accountIDs = {gone};
  expense.accountMovement = {{gone, eur(-900)}};
  TransactionRowItem split = expense;
  // Its movement names only the unknown account, while its ids add Savings. The result is Savings,
  // so for a row that is not a transfer the ids decide.
  split.accountIDs = {gone, savings.id};

  const std::vector<Account> held{checking, savings};
  EXPECT_EQ(RecentMovementsTable::accountText(transfer, held), "Checking → Savings");
  EXPECT_EQ(RecentMovementsTable::accountText(fromGone, held), " → Savings");
  EXPECT_EQ(RecentMovementsTable::accountText(expense, held), "");
  EXPECT_EQ(RecentMovementsTable::accountText(split, held), "Savings");
  EXPECT_EQ(RecentMovementsTable::accountText(TransactionRowItem{}, held), "");
}

class RecentMovementsTableTest : public ::testing::Test {
 protected:
  // Declared first, so the language and region are in place before the store is built and are
  // given back only after the store and the navigator are gone.
  const testing::InterfaceScope english{"en_US", AppLanguage::english};
  testing::StoreSpace space;
  Navigator navigator;
};

TEST_F(RecentMovementsTableTest, ShowsTheSixNewestAndOpensOneInTheEditor) {
  // The table is reached the way the panel reaches it: the overview piece builds a view for its
  // kind, and that view holds the table as its content. The casts are asserted because everything
  // below uses the pointers.
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::recentMovements, 2, 2),
                       space.store, navigator);
  auto* piece = qobject_cast<RecentMovementsPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  auto* table = qobject_cast<RecentMovementsTable*>(piece->content());
  ASSERT_NE(table, nullptr);
  // An empty ledger: the heading row and no line.
  EXPECT_TRUE(table->lines().empty());
  EXPECT_TRUE(table->headingRow()->accessibleName().isEmpty());
  QStringList titles;
  // The labels are read in child order, so this checks the order of the columns as well as their
  // words.
  for (auto* label : table->headingRow()->findChildren<kit::KitLabel*>()) titles << label->text();
  EXPECT_EQ(titles, (QStringList{"Date", "Payee", "Category", "Account", "Amount"}));

  const Account checking = testing::makeAccount("Checking");
  const Account savings = testing::makeAccount("Savings");
  Account closed = testing::makeAccount("Closed");
  closed.isArchived = true;
  const Category food = testing::makeCategory("Food");
  std::vector<LedgerTransaction> seeded;
  // Six expenses on days 1 to 6, then a transfer on day 7 and an expense from the archived account
  // on day 8. With room for six, days 8 down to 3 show, and seeded[0] and seeded[1], days 1 and 2,
  // fall off the end.
  for (std::int64_t day = 1; day <= 6; ++day) {
    seeded.push_back(testing::makeCategorised(checking.id, food.id, -100 * day, {2026, 3, day}));
  }
  seeded.push_back(testing::makeTransfer(checking.id, savings.id, 20'000, {2026, 3, 7}));
  seeded.push_back(testing::makeCategorised(closed.id, food.id, -999, {2026, 3, 8}));
  space.space.write([&](Connection& db) {
    // Accounts and category are written before the transactions, which refer to them by id.
    for (const Account& account : {checking, savings, closed}) testing::seedAccount(db, account);
    testing::seedCategory(db, food);
    for (const LedgerTransaction& transaction : seeded) testing::seedTransaction(db, transaction);
  });
  testing::waitFor(space.store.reload());
  // The table was built over the empty ledger, so it must notice the reload by itself. Its lines
  // are rebuilt as events run, hence the wait instead of a direct check.
  ASSERT_TRUE(testing::spinUntil([&] { return table->lines().size() == 6; }));
  // The six first of the model's recent rows, newest first; the oldest two
  // of the eight never show.
  const std::vector<TransactionRowItem>& recent = space.store.recent();
  // At least seven rows in the model prove that the limit of six is the table's own, not a
  // shortage of data.
  ASSERT_GE(recent.size(), 7u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(table->items()[i].id, recent[i].id) << i;
  for (const TransactionRowItem& item : table->items()) {
    EXPECT_NE(item.id, seeded[0].id);
    EXPECT_NE(item.id, seeded[1].id);
  }
  // Finds the line through the item at the same index, as the line itself is only asked for its
  // accessible name. That name is where the account text can be read.
  const auto lineOf = [&](const Uuid& id) -> QString {
    for (std::size_t i = 0; i < table->items().size(); ++i) {
      if (table->items()[i].id == id) return table->lines()[i]->accessibleName();
    }
    return {};
  };
  EXPECT_TRUE(lineOf(seeded[6].id).contains(QString::fromUtf8("Checking → Savings")));
  EXPECT_TRUE(lineOf(seeded[5].id).contains(QStringLiteral("Checking")));
  // The archived account's name is not shown.
  EXPECT_FALSE(lineOf(seeded[7].id).contains(QStringLiteral("Closed")));

  // A click opens the transaction in the editor.
  routed.resize(700, 500);
  routed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&routed));
  // The third line is the expense of day 6. Opening it is not finished when the click returns, so
  // the draft is waited for.
  table->lines()[2]->click();
  ASSERT_TRUE(testing::spinUntil([&] { return navigator.editorDraft() != nullptr; }));

  // One that is gone opens nothing.
  navigator.setEditorDraft(nullptr);
  testing::waitFor(table->open(Uuid::random()));
  EXPECT_EQ(navigator.editorDraft(), nullptr);
}

// What the columns hold shows whole: a category tag at its size hint draws
// its whole name, and the date column widens to a date of another year.
TEST(RecentMovementsTable, ACategoryTagAtItsSizeDrawsItsWholeName) {
  for (const char* name : {"Groceries", "Salario", "Spending", "Supermercado", "Sp"}) {
    CategoryTag tag(QString::fromUtf8(name), KitColor{});
    tag.resize(tag.sizeHint());
    // shownName is what the tag draws after any cutting, so it equals the full name only when the
    // hint left enough room.
    EXPECT_EQ(tag.shownName(), tag.name()) << name;
  }
}

// A long category shows whole where the line has room for it, and is cut
// only where it has not.
TEST_F(RecentMovementsTableTest, ALongCategoryIsCutOnlyWithoutRoom) {
  const Account checking = testing::makeAccount("Checking");
  const Category food = testing::makeCategory("Eating out with friends and family");
  space.space.write([&](Connection& db) {
    testing::seedAccount(db, checking);
    testing::seedCategory(db, food);
    testing::seedTransaction(db,
                             testing::makeCategorised(checking.id, food.id, -100, {2026, 3, 2}));
  });
  testing::waitFor(space.store.reload());
  // Built after the reload, so its single line is there without waiting.
  RecentMovementsTable table(space.store, navigator);
  table.show();
  ASSERT_EQ(table.lines().size(), 1u);
  struct Case {
    int width;
    bool whole;
  };
  // The narrow width comes between two wide ones. Going from 560 to 700 checks that a name once
  // cut becomes whole again when the room returns.
  for (const Case& c : {Case{900, true}, Case{560, false}, Case{700, true}}) {
    table.resize(c.width, 300);
    // Delivers the pending layout requests now, so that the widths read below belong to the new
    // size and not to the previous one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto* tag = table.lines()[0]->findChild<CategoryTag*>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->shownName() == tag->name(), c.whole) << c.width;
    // The payee keeps its share either way.
    const kit::KitLabel* payee = nullptr;
    for (const kit::KitLabel* label : table.lines()[0]->findChildren<kit::KitLabel*>())
      if (label->text() == QString::fromStdString(table.items()[0].payee)) payee = label;
    ASSERT_NE(payee, nullptr);
    EXPECT_GE(payee->width(), RecentMovementsTable::kLeastPayeeWidth) << c.width;
  }
}

// A date outside the current year carries its year and is longer than the usual label, so a date
// column of one fixed narrow width would cut it.
TEST_F(RecentMovementsTableTest, ADateOfAnotherYearIsNotCut) {
  const Account checking = testing::makeAccount("Checking");
  const Category food = testing::makeCategory("Groceries");
  space.space.write([&](Connection& db) {
    testing::seedAccount(db, checking);
    testing::seedCategory(db, food);
    testing::seedTransaction(db,
                             testing::makeCategorised(checking.id, food.id, -100, {2025, 12, 31}));
  });
  testing::waitFor(space.store.reload());
  RecentMovementsTable table(space.store, navigator);
  table.resize(700, 300);
  table.show();
  ASSERT_EQ(table.lines().size(), 1u);
  const QString date = QString::fromStdString(table.items()[0].dateLabel);
  // Without the year in the label the width check below would pass on a short date and prove
  // nothing.
  ASSERT_TRUE(date.contains(QStringLiteral("2025"))) << date.toStdString();
  const kit::KitLabel* shown = nullptr;
  for (const kit::KitLabel* label : table.lines()[0]->findChildren<kit::KitLabel*>())
    if (label->text() == date) shown = label;
  ASSERT_NE(shown, nullptr);
  // The contents rectangle leaves out the label's margins, so this compares the room the text
  // really has with the width it needs in that font.
  EXPECT_GE(shown->contentsRect().width(), shown->fontMetrics().horizontalAdvance(date));
}

}  // namespace
}  // namespace recent_movements_table_test
}  // namespace coffer
