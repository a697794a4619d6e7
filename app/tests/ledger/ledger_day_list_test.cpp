/*
 * Drives the ledger's list of transactions from its rows to the screen: the lines the model makes
 * of them, the totals and balances of days, the widths within a row, and selection, menus and
 * keys. Rows come from the store by way of storeRows or are built by hand, and show puts them into
 * a new list. Selection is shared with the Navigator, so changes are made on one side and checked
 * on the other. A line number counts headings while a row number does not, so tests go from an id
 * to its line first.
 */
#include "app/ledger/ledger_day_list.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMenu>
#include <QTest>
#include <map>

#include "app/kit/amount_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/ledger/ledger_sort.h"
#include "app/navigation/navigator.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/model_watch.h"

namespace coffer {
namespace ledger_day_list_test {
namespace {

// Records the menus the list opens instead of showing them.
class RecordingPresenter final : public kit::MenuPresenter {
 public:
  // Replaces the titles of the menu before, while the count runs on, so a test can tell that no
  // further menu was opened. The texts are copied out, as the menu itself is not kept.
  void present(QMenu& menu, const kit::MenuPlacement& placement) override {
    titles.clear();
    for (QAction* action : menu.actions()) titles.push_back(action->text());
    startsOnItem = placement.startsOnItem;
    ++shown;
  }
  QStringList titles;
  bool startsOnItem = false;
  int shown = 0;
};

// The action does nothing, because the tests look only at which menu was asked for.
kit::MenuCommand command(const std::string& title) {
  return {QString::fromStdString(title), "", [] {}};
}

class DayList : public testing::LedgerScreenTest {
 protected:
  void SetUp() override {
    // Stops here if the base could not set up, so the accounts are not seeded into a half-made
    // space.
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    for (const Account* made : {&cash, &bank, &dollars}) {
      s.space.write([&](Connection& db) { testing::seedAccount(db, *made); });
    }
    food = category("Food");
    salary = category("Salary", CategoryKind::income);
  }

  // The app model's rows, newest first, as the screen hands them on.
  std::vector<TransactionRowItem> storeRows(LedgerSort sort = LedgerSort::dateDescending) {
    // Loads first, so the transactions a test has just stored are among the rows.
    reload();
    return ordered(sort, s.store.allRows());
  }

  LedgerDayList& show(std::vector<TransactionRowItem> rows, bool grouped) {
    // The order of steps matters: the tester is attached while the list is still empty, so it sees
    // the rows arrive, and the presenter is in place before anything can open a menu.
    list = std::make_unique<LedgerDayList>(s.store, navigator);
    // Checks every reset of the rows from the first one on.
    tester = std::make_unique<QAbstractItemModelTester>(
        const_cast<LedgerDayRows*>(&list->content()),
        QAbstractItemModelTester::FailureReportingMode::Fatal);
    list->setMenuPresenter(presenter);
    list->setRows(std::move(rows), grouped);
    // Large enough for the few rows of a test to be visible at once, which the clicks need, as
    // they aim at a row's place in the viewport.
    list->resize(1100, 700);
    list->show();
    // Clicks and row positions need a laid-out window, so wait until it is really on screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    return *list;
  }

  // The line of the row whose payee-less transaction has this id.
  int lineOf(const Uuid& id) const { return list->content().lineOf(id); }
  QModelIndex indexOf(const Uuid& id) const { return list->content().index(lineOf(id)); }
  void click(const Uuid& id, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The rectangle is in viewport coordinates, so the click has to go to the viewport and not to
    // the view.
    const QRect at = list->view()->visualRect(indexOf(id));
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, modifiers, at.center());
  }
  // The text a screen reader gets for a line. The tests read it to learn what a line says without
  // looking at pixels.
  std::string accessible(int line) const {
    return list->content()
        .data(list->content().index(line), Qt::AccessibleTextRole)
        .toString()
        .toStdString();
  }

  Account cash = testing::makeAccount("Cash");
  Account bank = testing::makeAccount("Bank");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food, salary;
  // The navigator and the presenter are declared before the list that uses them, so they are
  // destroyed after it. The tester comes last and goes first, while its model still exists.
  Navigator navigator;
  RecordingPresenter presenter;
  std::unique_ptr<LedgerDayList> list;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DayList, GroupsStoreRowsUnderDayHeadingsWithTotals) {
  const Payee shop = payee("Shop");
  // 12 March: -12.50 and +3.00. 11 March: a transfer alone. 10 March: EUR
  // and USD.
  const auto lunch = expense(cash, food, 1250, {2026, 3, 12}, shop.id);
  store(testing::makeCategorised(cash.id, salary.id, 300, {2026, 3, 12}));
  const auto moved = store(testing::makeTransfer(bank.id, cash.id, 5000, {2026, 3, 11}));
  expense(cash, food, 200, {2026, 3, 10});
  store(testing::makeCategorised(dollars.id, food.id, -100, {2026, 3, 10}, "USD"));
  LedgerDayList& shown = show(storeRows(), true);
  const LedgerDayRows& content = shown.content();

  // Three days with 2, 1 and 2 rows. The lines are heading 0 with rows 1 and 2, heading 3 with row
  // 4, and heading 5 with rows 6 and 7: eight in all.
  ASSERT_EQ(content.days().size(), 3U);
  EXPECT_EQ(content.days()[0].date, (CalendarDate{2026, 3, 12}));
  EXPECT_EQ(content.days()[0].count, 2U);
  EXPECT_EQ(content.rowCount(), 5 + 3);
  // Each day's heading comes before its rows, and takes no selection.
  EXPECT_TRUE(content.line(0).isHeading());
  // No flags at all, so a heading can be neither selected nor made current.
  EXPECT_EQ(content.flags(content.index(0)), Qt::NoItemFlags);
  EXPECT_TRUE(content.line(3).isHeading());
  EXPECT_EQ(content.line(lineOf(lunch.id)).day, 0);
  EXPECT_TRUE(content.flags(indexOf(lunch.id)) & Qt::ItemIsSelectable);
  // Searching backwards from position 0 can match only there, so this tests how the text begins.
  EXPECT_EQ(accessible(0).rfind("THURSDAY, MARCH 12, 2026, ", 0), 0U) << accessible(0);

  // -12.50 and +3.00 make -9.50.
  EXPECT_EQ(content.dayTotal(0), Money(-950, CurrencyCode::eur()));
  // Shown with the minus sign, not a hyphen.
  EXPECT_NE(accessible(0).find("\u2212€9.50"), std::string::npos) << accessible(0);
  EXPECT_EQ(accessible(0).find("-€"), std::string::npos) << accessible(0);
  EXPECT_EQ(content.dayTotal(2), std::nullopt) << "EUR and USD give no total";
  // All accounts shown: the transfer-only day has no total.
  list->setShowsAccounts(true);
  EXPECT_EQ(content.dayTotal(1), std::nullopt);
  // One account shown: the transfer counts with its movement there.
  list->setShowsAccounts(false);
  // Puts the movement in Cash in place of the row's own amount. The transfer runs from Bank to
  // Cash, so it is drawn as +50.00, and the day's total must be made from the rows as drawn.
  list->setShown([&](const TransactionRowItem& row) {
    TransactionRowItem drawn = row;
    auto found = row.accountMovement.find(cash.id);
    if (found != row.accountMovement.end()) drawn.amount = found->second;
    return drawn;
  });
  EXPECT_EQ(content.dayTotal(1), Money(5000, CurrencyCode::eur()));
  EXPECT_EQ(content.shownRow(static_cast<std::size_t>(content.line(lineOf(moved.id)).row)).amount,
            Money(5000, CurrencyCode::eur()));

  // No balance column until the screen gives one; then each day's.
  EXPECT_EQ(content.dayBalance(0), std::nullopt);
  EXPECT_EQ(accessible(0).find("Balance"), std::string::npos);
  // A made-up balance that differs by day: 12 March gives 12000, read out as €120.00, and 10 March
  // gives 10000. A balance asked for the wrong day would show.
  list->setDayBalance([](const CalendarDate& day) {
    return std::optional<Money>(Money(day.day * 1000, CurrencyCode::eur()));
  });
  EXPECT_EQ(content.dayBalance(0), Money(12000, CurrencyCode::eur()));
  EXPECT_EQ(content.dayBalance(2), Money(10000, CurrencyCode::eur()));
  EXPECT_NE(accessible(0).find("Balance €120.00"), std::string::npos) << accessible(0);
  list->view()->viewport()->repaint();  // draws every visible kind of line

  // While amounts are hidden, no figure is read out.
  kit::setHidesAmounts(list.get(), true);
  kit::refreshAmountFigures(list.get());
  EXPECT_EQ(accessible(0).find("120"), std::string::npos) << accessible(0);
  EXPECT_NE(accessible(0).find("Balance Hidden"), std::string::npos) << accessible(0);
  EXPECT_EQ(accessible(lineOf(lunch.id)).find("12.50"), std::string::npos);
  list->view()->viewport()->repaint();
}

// Each change of the rows is told as the removals, moves and insertions
// of lines that make it, with the rows and headings whose figures changed.
TEST_F(DayList, AChangedListOfRowsIsToldLineByLine) {
  std::map<std::string, Uuid> ids;
  // One id per payee for the whole test, so the Rent of one case is the same transaction in the
  // next. Without that a move would look like a removal and an insertion. The reference returned
  // stays valid, as a map does not move its elements when it grows.
  auto idOf = [&ids](const char* payee) -> const Uuid& {
    return ids.try_emplace(payee, Uuid::random()).first->second;
  };
  // Rows as "payee day amount", newest first as the screen orders them.
  struct Row {
    const char* payee;
    int day;
    std::int64_t amount;
  };
  auto rows = [&idOf](const std::vector<Row>& shown) {
    std::vector<TransactionRowItem> items;
    for (const Row& row : shown) {
      TransactionRowItem item;
      item.id = idOf(row.payee);
      item.payee = row.payee;
      item.date = CalendarDate{2026, 3, row.day};
      item.amount = Money(row.amount, CurrencyCode::eur());
      items.push_back(std::move(item));
    }
    return items;
  };
  // Starts empty, so the first case is an insertion into a list already shown and not the first
  // filling of a new one.
  LedgerDayList& shown = show({}, true);
  LedgerDayRows& content = const_cast<LedgerDayRows&>(shown.content());
  testing::ModelWatch watch(content);
  // Headings are told apart by their day and rows by their id, so the changed lines can be named
  // without line numbers, which shift.
  auto dayKey = [](int day) {
    return QString::fromStdString("day " + CalendarDate{2026, 3, day}.isoString());
  };
  auto rowKey = [&idOf](const char* payee) {
    return QString::fromStdString(idOf(payee).uuidString());
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;
    int insertions, removals, moves, resets;
    std::vector<QString> changed;
  };
  // Each case starts from the rows the one before left, so their order matters. Neighbouring lines
  // go together: a new day's heading and row are one insertion, and Café with its heading one
  // removal. Rent going from 11 to 13 March is one move, with its row and both headings changed.
  // When no row is kept, one reset replaces the single steps.
  const std::vector<Case> cases = {
      {"first rows",
       {{"Bakery", 12, -300}, {"Café", 11, -200}, {"Rent", 11, -9000}},
       1,
       0,
       0,
       0,
       {}},
      {"one saved in a day shown",
       {{"Bakery", 12, -300}, {"Bus", 12, -150}, {"Café", 11, -200}, {"Rent", 11, -9000}},
       1,
       0,
       0,
       0,
       {dayKey(12)}},
      {"one saved on a new day",
       {{"Pay", 13, 200000},
        {"Bakery", 12, -300},
        {"Bus", 12, -150},
        {"Café", 11, -200},
        {"Rent", 11, -9000}},
       1,
       0,
       0,
       0,
       {}},
      {"one edited",
       {{"Pay", 13, 200000},
        {"Bakery", 12, -300},
        {"Bus", 12, -150},
        {"Café", 11, -250},
        {"Rent", 11, -9000}},
       0,
       0,
       0,
       0,
       {dayKey(11), rowKey("Café")}},
      {"one moved to another day",
       {{"Pay", 13, 200000},
        {"Rent", 13, -9000},
        {"Bakery", 12, -300},
        {"Bus", 12, -150},
        {"Café", 11, -250}},
       0,
       0,
       1,
       0,
       {dayKey(13), rowKey("Rent"), dayKey(11)}},
      {"the last of a day deleted",
       {{"Pay", 13, 200000}, {"Rent", 13, -9000}, {"Bakery", 12, -300}, {"Bus", 12, -150}},
       0,
       1,
       0,
       0,
       {}},
      {"all new", {{"Tram", 2, -100}, {"Shoes", 1, -5000}}, 0, 0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the counts of the case before, so each expectation covers one update only.
    watch.forget();
    shown.updateRows(rows(c.rows), std::nullopt);
    EXPECT_TRUE(watch.toldTruly());
    EXPECT_EQ(watch.insertions, c.insertions);
    EXPECT_EQ(watch.removals, c.removals);
    EXPECT_EQ(watch.moves, c.moves);
    EXPECT_EQ(watch.resets, c.resets);
    // Compared as a list, so the order counts too: from the top line down. A heading is named when
    // its total changed, as when Bus takes 12 March from -3.00 to -4.50.
    EXPECT_EQ(watch.changedKeys, c.changed);
    // The lines are those of the same rows set afresh.
    std::vector<TransactionRowItem> items = rows(c.rows);
    ASSERT_EQ(content.rows(), items);
    // A second model filled in one go serves as the measure: after all the single steps the
    // updated one must have the same lines, day numbers and texts.
    LedgerDayRows fresh(s.store);
    fresh.setRows(items, true);
    // Stops the case on a difference, because the loop below uses one line number for both models.
    ASSERT_EQ(fresh.rowCount(), content.rowCount());
    for (int line = 0; line < fresh.rowCount(); ++line) {
      EXPECT_EQ(content.line(line).row, fresh.line(line).row) << line;
      EXPECT_EQ(content.line(line).day, fresh.line(line).day) << line;
      EXPECT_EQ(accessible(line),
                fresh.data(fresh.index(line), Qt::AccessibleTextRole).toString().toStdString());
    }
  }
  list->view()->viewport()->repaint();
}

TEST_F(DayList, FlatOrdersShowNoHeadingsAndADateOnEveryRow) {
  const Payee shop = payee("Shop");
  expense(cash, food, 1250, {2026, 3, 12}, shop.id, std::nullopt, TransactionStatus::cleared);
  expense(cash, food, 300, {2026, 2, 1}, shop.id);
  const auto rows = storeRows(LedgerSort::amountDescending);
  LedgerDayList& shown = show(rows, false);
  EXPECT_TRUE(shown.content().days().empty());
  ASSERT_EQ(shown.content().rowCount(), 2);
  for (int line = 0; line < 2; ++line) {
    EXPECT_FALSE(shown.content().line(line).isHeading());
    // Without headings a line and its row have the same number, so the line can index the rows
    // directly.
    EXPECT_NE(accessible(line).find(rows[static_cast<std::size_t>(line)].dateLabel),
              std::string::npos);
  }
  // Only the pending row says so.
  EXPECT_EQ(accessible(0).find("Pending"), std::string::npos) << accessible(0);
  EXPECT_NE(accessible(1).find("Pending"), std::string::npos) << accessible(1);
  // The detail line of a grouped row carries no date.
  const auto parts = shown.delegate().rowParts(rows[0], QRectF(0, 0, 1000, 50));
  EXPECT_FALSE(parts.detailText.isEmpty());
  list->setRows(rows, true);
  EXPECT_TRUE(shown.delegate().rowParts(rows[0], QRectF(0, 0, 1000, 50)).detailText.isEmpty());
}

TEST_F(DayList, AccountNamesInPlainCharacterOrder) {
  // Lower case on purpose: "C" comes before "a" by character code, whereas a language's sorting
  // would put alpha before Cash.
  const Account lower = account("alpha");
  const auto moved = store(testing::makeTransfer(cash.id, lower.id, 100, {2026, 3, 3}));
  const auto spent = expense(bank, food, 100, {2026, 3, 2});
  auto rows = storeRows();
  // An account the app model does not know is left out.
  for (auto& row : rows) {
    if (row.id == spent.id) row.accountIDs.insert(Uuid::random());
  }
  TransactionRowItem unknown = rows.back();
  // Needs an id of its own, because the copy would otherwise share its line lookup with the row it
  // was copied from.
  unknown.id = Uuid::random();
  unknown.accountIDs = {Uuid::random()};
  rows.push_back(unknown);
  LedgerDayList& shown = show(rows, true);
  list->setShowsAccounts(true);
  // Goes from id to line to row, since accountNames counts rows and not lines.
  auto names = [&](const Uuid& id) {
    const auto row = shown.content().line(lineOf(id)).row;
    return shown.content().accountNames(static_cast<std::size_t>(row)).toStdString();
  };
  // Upper case before lower: character order, not the locale's.
  EXPECT_EQ(names(moved.id), "Cash \u00B7 alpha");
  EXPECT_EQ(names(spent.id), "Bank");
  EXPECT_EQ(names(unknown.id), "");
  EXPECT_NE(accessible(lineOf(moved.id)).find("Cash \u00B7 alpha"), std::string::npos);
  // The slot stays even when empty.
  const auto parts = shown.delegate().rowParts(rows.back(), QRectF(0, 0, 1000, 50));
  EXPECT_EQ(parts.account.width(), 150);
}

// Short of room the text column keeps the payee whole as long as the slots
// can give up what their texts leave empty, then their texts down to a
// minimum; with room to spare the slots keep their full widths.
TEST_F(DayList, ANarrowRowCutsTheSlotsBeforeThePayee) {
  const Payee shop = payee("Central Market");
  expense(cash, category("Groceries and household"), 4260, {2026, 3, 14}, shop.id);
  const auto rows = storeRows();
  LedgerDayList& shown = show(rows, true);
  // Measured in the font step the payee is expected to be drawn in, and rounded up, so a column of
  // this width holds the whole name.
  const QFontMetricsF payeeMetrics(kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong));
  const double payeeWidth = std::ceil(payeeMetrics.horizontalAdvance("Central Market"));
  struct Case {
    double width;
    bool accounts;
    bool payeeWhole;
    // The category slot's width; 0: narrower than in full but at least the
    // minimum; -1: anything.
    double category;
  };
  // At 1000 nothing is short. At 400 the category gives way, to somewhere from 64 up to 170, and
  // the payee stays whole. At 520 with accounts the payee is whole with the category still at 170.
  // At 240 with accounts even the narrowed slots are not enough and the payee is cut.
  for (const Case& c :
       {Case{1000, false, true, 170}, Case{1000, true, true, 170}, Case{400, false, true, 0},
        Case{520, true, true, 170}, Case{240, true, false, -1}}) {
    list->setShowsAccounts(c.accounts);
    const auto parts = shown.delegate().rowParts(rows[0], QRectF(0, 0, c.width, 50),
                                                 c.accounts ? QStringLiteral("Cash") : QString());
    const std::string label = std::to_string(c.width) + (c.accounts ? " with accounts" : "");
    // Compares two booleans, so it also fails when the payee fits although the case says it must
    // be cut.
    EXPECT_EQ(parts.payee.width() >= payeeWidth, c.payeeWhole) << label;
    if (c.category > 0) {
      EXPECT_EQ(parts.category.width(), c.category) << label;
    } else if (c.category == 0) {
      EXPECT_LT(parts.category.width(), 170) << label;
      EXPECT_GE(parts.category.width(), 64) << label;
    }
    // Nothing overlaps.
    EXPECT_GE(parts.payee.left(), parts.circle.right()) << label;
    EXPECT_LE(parts.payee.right(), parts.category.left()) << label;
    if (c.accounts) {
      EXPECT_LE(parts.category.right(), parts.account.left()) << label;
    }
    EXPECT_LE((c.accounts ? parts.account : parts.category).right(), parts.amount.left()) << label;
  }
}

TEST_F(DayList, MenusAndOpeningFollowTheIdsTheyAreFor) {
  const auto a = expense(cash, food, 100, {2026, 3, 3});
  const auto b = expense(cash, food, 200, {2026, 3, 2});
  LedgerDayList& shown = show(storeRows(), true);
  std::vector<std::string> opened;
  std::set<Uuid> severalFor;
  shown.setOpen([&](const TransactionRowItem& row) { opened.push_back(row.id.uuidString()); });
  shown.setMenus(
      [](const TransactionRowItem& row) {
        return std::vector<kit::MenuEntry>{command("one " + row.id.uuidString())};
      },
      [&](const std::set<Uuid>& ids) {
        // Keeps the ids the list passed on, to show that it does not drop those it has no row for.
        severalFor = ids;
        return std::vector<kit::MenuEntry>{command("several")};
      });
  const Uuid gone = Uuid::random();

  // No id, or a single one that is not listed, gives no menu. One listed id gives the menu for its
  // row. Two ids give the several-rows menu even when one of them is gone.
  EXPECT_FALSE(shown.menuFor({}));
  EXPECT_FALSE(shown.menuFor({gone}));
  ASSERT_TRUE(shown.menuFor({a.id}));
  EXPECT_EQ(std::get<kit::MenuCommand>(shown.menuFor({a.id})->front()).title.toStdString(),
            "one " + a.id.uuidString());
  ASSERT_TRUE(shown.menuFor({a.id, gone}));
  EXPECT_EQ(severalFor, (std::set<Uuid>{a.id, gone}));

  // Opening needs exactly one id, and a listed one; two, an unknown one or none do nothing.
  shown.openFor({a.id, b.id});
  shown.openFor({gone});
  shown.openFor({});
  EXPECT_TRUE(opened.empty());
  shown.openFor({b.id});
  EXPECT_EQ(opened, std::vector<std::string>{b.id.uuidString()});

  // A right-click inside a selection of two opens the several-rows menu.
  navigator.setSelection({a.id, b.id});
  const QPoint at = list->view()->visualRect(indexOf(b.id)).center();
  // The signal is emitted by hand, so the test covers the list's answer to a request at this point
  // and does not rely on how a platform turns a right-click into one.
  emit list->view()->customContextMenuRequested(at);
  EXPECT_EQ(presenter.shown, 1);
  EXPECT_EQ(presenter.titles, QStringList{"several"});
  EXPECT_FALSE(presenter.startsOnItem) << "opened with the pointer";
  // On a heading: nothing.
  emit list->view()->customContextMenuRequested(
      list->view()->visualRect(shown.content().index(0)).center());
  EXPECT_EQ(presenter.shown, 1);
  // A double-click with several rows selected opens nothing; on one, it
  // opens that row.
  emit list->view()->doubleClicked(indexOf(a.id));
  EXPECT_EQ(opened.size(), 1U);
  // Narrows the selection to this row first; the double-click then has a single row to open.
  click(a.id);
  QTest::mouseDClick(list->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                     list->view()->visualRect(indexOf(a.id)).center());
  EXPECT_EQ(opened.back(), a.id.uuidString());
}

TEST_F(DayList, SelectionFollowsTheNavigatorBothWays) {
  const auto a = expense(cash, food, 100, {2026, 3, 3});
  const auto b = expense(cash, food, 200, {2026, 3, 2});
  const auto c = expense(cash, food, 300, {2026, 3, 1});
  show(storeRows(), true);
  // First from the view to the navigator: clicks change the list's selection, and the navigator
  // must follow.
  click(a.id);
  EXPECT_EQ(navigator.selection(), std::set<Uuid>{a.id});
  click(c.id, Qt::ControlModifier);
  EXPECT_EQ(navigator.selection(), (std::set<Uuid>{a.id, c.id}));
  // Shift-click spans the headings between, which take no part.
  click(a.id);
  click(c.id, Qt::ShiftModifier);
  // The range runs from the heading-separated row a to c, with two headings in between. Only the
  // three rows count.
  EXPECT_EQ(navigator.selection(), (std::set<Uuid>{a.id, b.id, c.id}));
  // The navigator's set has no list order; this call gives the ids from the top line down.
  EXPECT_EQ(list->selectedIDsInOrder(), (std::vector<Uuid>{a.id, b.id, c.id}));

  // Now the other way: the navigator changes and the view has to show it.
  navigator.setSelection({b.id});
  EXPECT_EQ(list->selectedIDs(), std::set<Uuid>{b.id});
  EXPECT_TRUE(list->view()->selectionModel()->isSelected(indexOf(b.id)));
  navigator.clearSelection();
  EXPECT_TRUE(list->selectedIDs().empty());

  // New rows keep what the navigator holds; an id no longer listed is not
  // shown, and stays the navigator's to prune.
  navigator.setSelection({a.id, c.id});
  auto rows = storeRows();
  rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto& r) { return r.id == c.id; }),
             rows.end());
  // The new rows come ungrouped as well, so row a stands on another line than before. Its
  // selection can last only if it is restored by id and not by line.
  list->setRows(rows, false);
  EXPECT_EQ(list->selectedIDs(), std::set<Uuid>{a.id});
  // The list must not write its smaller selection back, or a change of filter would lose c from
  // the navigator.
  EXPECT_EQ(navigator.selection(), (std::set<Uuid>{a.id, c.id}));
}

TEST_F(DayList, KeyboardMovesOverRowsOpensAndAsksToDelete) {
  expense(cash, food, 100, {2026, 3, 3});
  expense(cash, food, 200, {2026, 3, 2});
  expense(cash, food, 300, {2026, 3, 2});
  // Two expenses share 2 March, so the ids are read from the ordered rows and not assumed from the
  // order of storing.
  const auto rows = storeRows();
  // In list order: 3 March, then the two of 2 March.
  const Uuid a = rows[0].id, b = rows[1].id, c = rows[2].id;
  LedgerDayList& shown = show(rows, true);
  std::vector<Uuid> opened;
  std::vector<std::vector<Uuid>> deletes;
  shown.setOpen([&](const TransactionRowItem& row) { opened.push_back(row.id); });
  shown.setDelete([&](const std::vector<Uuid>& ids) { deletes.push_back(ids); });
  shown.setMenus(
      [](const TransactionRowItem&) { return std::vector<kit::MenuEntry>{command("row")}; },
      [](const std::set<Uuid>&) { return std::vector<kit::MenuEntry>{}; });
  QTreeView* view = shown.view();
  view->setFocus();
  // Makes row a the current one, from which the arrow keys go on.
  click(a);
  // Down passes over the heading of 2 March.
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(navigator.selection(), std::set<Uuid>{b});
  QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(navigator.selection(), (std::set<Uuid>{b, c}));
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_TRUE(opened.empty()) << "Return opens only one row";
  QTest::keyClick(view, Qt::Key_Delete);
  ASSERT_EQ(deletes.size(), 1U);
  // The ids arrive as a vector in list order, and both selected rows are asked for in one call.
  EXPECT_EQ(deletes[0], (std::vector<Uuid>{b, c}));
  // Row c is current after the Shift step. The first Up goes to b, the second passes over the
  // heading to a.
  QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Up);
  EXPECT_EQ(navigator.selection(), std::set<Uuid>{a});
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(opened, std::vector<Uuid>{a});
  QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(presenter.titles, QStringList{"row"});
  EXPECT_TRUE(presenter.startsOnItem) << "opened by a key";
  // Selects everything selectable; the headings have no flags and add nothing.
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(navigator.selection(), (std::set<Uuid>{a, b, c}));
  // Typing a payee's first letters moves to its row.
  const Payee shop = payee("Zebra Shop");
  expense(cash, food, 400, {2026, 3, 1}, shop.id);
  // The new row has to be handed over, as the list shows what setRows gave it and does not follow
  // the store's transactions by itself here.
  list->setRows(storeRows(), true);
  // Lower case finds "Zebra Shop", so the search ignores case. The three letters arrive quickly
  // enough to count as one search, and the move replaces the selection of three rows by this one.
  QTest::keyClicks(view, "zeb");
  // Must hold before the next line, which dereferences the first id of the selection.
  ASSERT_EQ(navigator.selection().size(), 1U);
  EXPECT_EQ(list->content().rowWithID(*navigator.selection().begin())->payee, "Zebra Shop");
}

}  // namespace
}  // namespace ledger_day_list_test
}  // namespace coffer
