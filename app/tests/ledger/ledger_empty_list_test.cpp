/*
 * Tests the view that stands in for a transaction list with no rows, in two layers. The static
 * functions that choose the message and the balance header's inputs run over tables of cases, with
 * no store and no widget. The fixture then builds the real widget over its own query, filter, sort
 * and history, and presses on the widget write back into those same fields, load the history again
 * and refresh the list. A test that assigns a field directly has to refresh the list itself before
 * it looks at the result.
 */
#include "app/ledger/ledger_empty_list.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/kit/amount_text.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/ledger/ledger_account_choice.h"
#include "app/ledger/ledger_filter_chips.h"
#include "app/ledger/ledger_screen_callbacks.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/edges.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace ledger_empty_list_test {
namespace {

using Message = LedgerEmptyList::Message;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// English wording that both the message table and the widget tests compare against. The accessible
// name is spelled out in full further down, so a change of wording has to be made there too.
const Message kEmptyLedger{"No transactions yet", "Add one, scan a receipt or import a statement."};
const Message kFiltered{"No results",
                        "No transactions match these filters. Remove one to see more."};

TEST(LedgerEmptyMessage, TellsASearchFromFiltersFromAnEmptyLedger) {
  // The message is worded in the published language, so the test sets it rather than relying on
  // what was set before.
  publishLanguage(AppLanguage::english);
  // Each of the three filters holds a single clause. The ids are random and belong to no record,
  // which is enough because the message depends only on whether a clause is set.
  TransactionFilter category;
  category.categoryIDs = {Uuid::random()};
  TransactionFilter account;
  account.accountIDs = {Uuid::random()};
  TransactionFilter window;
  window.dates = DateWindow::thisMonth();
  // The query is looked at before the filter: "tea" under a category gives the search message, not
  // the filter one. The empty-ledger text needs both an empty query and a filter without clauses.
  const struct {
    const char* name;
    std::string query;
    TransactionFilter filter;
    Message expected;
  } cases[] = {
      {"nothing at all", "", {}, kEmptyLedger},
      {"a search", "coffee", {}, {"No results", "Nothing matches \"coffee\"."}},
      // Spaces count here, though the load trims them away.
      {"a search of spaces", "  ", {}, {"No results", "Nothing matches \"  \"."}},
      {"a search under a filter", "tea", category, {"No results", "Nothing matches \"tea\"."}},
      // Text that looks like a pattern is shown as typed.
      {"braces and quotes", "{a} 'b'", {}, {"No results", "Nothing matches \"{a} 'b'\"."}},
      {"a category", "", category, kFiltered},
      {"one account", "", account, kFiltered},
      {"a period", "", window, kFiltered},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LedgerEmptyList::message(c.query, c.filter), c.expected) << c.name;

  // The same choices in a second language, with an accented query that must come through unchanged
  // between the quotes.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(
      LedgerEmptyList::message("", {}),
      (Message{"Aún no hay movimientos", "Añade uno, escanea un tique o importa un extracto."}));
  EXPECT_EQ(LedgerEmptyList::message("café", {}),
            (Message{"Sin resultados", "Nada coincide con \"café\"."}));
  // Only the title is compared here, so the Spanish filter message is not pinned by this test.
  EXPECT_EQ(LedgerEmptyList::message("", category).title, "Sin resultados");
  // The language outlasts this test, so it is put back for the ones that follow. The checks above
  // are EXPECTs, which carry on after a failure, so this line is still reached; an ASSERT could
  // skip it.
  publishLanguage(AppLanguage::system);
}

// Three answers are told apart. A header is made when the filter names exactly one account and
// excludes none. It runs when, besides that, there is no search and no clause other than the
// dates. The direction has a value only when it runs, the history is loaded and the sort is by
// date, so "by amount" runs but has no direction.
TEST(LedgerEmptyHeader, IsMadeOnlyForOneAccountAndRunsOnlyForAPlainOne) {
  const Uuid account = Uuid::random();
  const AccountBalanceHistory history{account, eur(4200), {}};
  const CalendarDate today{2026, 3, 15};
  TransactionFilter plain;
  plain.accountIDs = {account};
  // The filters are built from one another, so the order of these lines matters: the categorised
  // one copies the windowed one and therefore holds the account, the December window and a
  // category.
  TransactionFilter windowed = plain;
  windowed.dates = DateWindow::month(YearMonth{2025, 12});
  TransactionFilter pending = plain;
  pending.statuses = {TransactionStatus::pending};
  TransactionFilter categorised = windowed;
  categorised.categoryIDs = {Uuid::random()};
  TransactionFilter excluding = plain;
  excluding.excludedAccountIDs = {Uuid::random()};
  // Inserting a second id into the copied set leaves two accounts, which is enough for no header
  // to be made.
  TransactionFilter two = plain;
  two.accountIDs.insert(Uuid::random());
  using Sort = LedgerSort;
  // Where no header is made, the last two expectations are never compared, because the loop moves
  // on first.
  const struct {
    const char* name;
    std::string query;
    TransactionFilter filter;
    LedgerSort sort;
    std::optional<AccountBalanceHistory> history;
    bool made;
    bool runs;
    std::optional<bool> newestFirst;
  } cases[] = {
      {"newest first", "", plain, Sort::dateDescending, history, true, true, true},
      {"history not loaded yet", "", plain, Sort::dateDescending, std::nullopt, true, true,
       std::nullopt},
      {"oldest first", "", plain, Sort::dateAscending, history, true, true, false},
      {"by amount", "", plain, Sort::amountAscending, history, true, true, std::nullopt},
      {"a window that leaves nothing", "", windowed, Sort::dateDescending, history, true, true,
       true},
      {"a status", "", pending, Sort::dateDescending, history, true, false, std::nullopt},
      {"a category and a window", "", categorised, Sort::dateDescending, history, true, false,
       std::nullopt},
      {"a search", "rent", plain, Sort::dateDescending, history, true, false, std::nullopt},
      {"every account", "", TransactionFilter{}, Sort::dateDescending, history, false, false,
       std::nullopt},
      {"an excluded account", "", excluding, Sort::dateDescending, history, false, false,
       std::nullopt},
      {"two accounts", "", two, Sort::dateDescending, history, false, false, std::nullopt},
  };
  int presses = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto inputs = LedgerEmptyList::headerInputs(c.query, c.filter, c.sort, c.history, today,
                                                      [&] { ++presses; });
    // An ASSERT, because a mismatch here would leave the checks below reading an empty optional.
    ASSERT_EQ(inputs.has_value(), c.made);
    if (!inputs) continue;
    EXPECT_EQ(inputs->account, account);
    EXPECT_EQ(inputs->runs, c.runs);
    EXPECT_EQ(inputs->newestFirst, c.newestFirst);
    // The history is handed through as it came, even where the header does not run, as in the
    // status and search cases.
    EXPECT_EQ(inputs->history, c.history);
    // The list has no rows to hand the header.
    EXPECT_TRUE(inputs->movements.empty());
    // With no rows there is no first day to take from them.
    EXPECT_EQ(inputs->firstDay, std::nullopt);
    EXPECT_EQ(inputs->today, today);
    ASSERT_TRUE(inputs->showAll);
    // Calls the function that came back, to show that it is the one passed in.
    inputs->showAll();
  }
  // Eight of the eleven cases make a header and each presses once; the last three make none.
  EXPECT_EQ(presses, 8);
}

// The empty list as the transactions screen places it: over the screen's
// cells, with the show-all callback, refreshed after every write.
class EmptyListScreen : public testing::LedgerScreenTest {
 protected:
  // Builds the list from the current fields. The callbacks come first because the list takes its
  // show-all action from them. A second call replaces both objects, so a reference from an earlier
  // call must not be used afterwards. The history is not loaded here; that waits for the first
  // change.
  LedgerEmptyList& show(kit::Density density = kit::kDefaultDensity) {
    callbacks = std::make_unique<LedgerScreenCallbacks>(
        LedgerScreenCallbacks::Cells{
            .query = {[this] { return query; },
                      [this](std::string text) {
                        // The text is stored before the redraw, since the list reads the query
                        // back through its getter.
                        query = std::move(text);
                        changed();
                      }},
            .filter = {[this] { return filter; }, [this](TransactionFilter value) { set(value); }},
            .selectionChromeLanded = {[] { return false; }, [](bool) {}}},
        defaults);
    list = std::make_unique<LedgerEmptyList>(
        LedgerEmptyList::Inputs{
            .query = [this] { return query; },
            .filter = {[this] { return filter; }, [this](TransactionFilter value) { set(value); }},
            .sort = [this] { return sort; },
            .history = [this] { return history; },
            .showAll = callbacks->showAllAction()},
        s.store, density);
    // A fixed size gives the geometry checks something definite to measure. The window is made
    // active because the tests move the focus with Tab, and the pending events are run so that
    // layout is done before the caller looks.
    list->resize(900, 600);
    list->show();
    QApplication::setActiveWindow(list.get());
    QApplication::processEvents();
    return *list;
  }
  // Filter writes from both the list and the callbacks come through here, so the counter sees each
  // of them. Direct assignments in a test are not counted.
  void set(TransactionFilter value) {
    filter = std::move(value);
    ++filterWrites;
    changed();
  }
  // What the screen does after a change: it loads again and redraws.
  void changed() {
    // The history belongs to one account, so it is fetched for the account in the filter, waiting
    // until the load is done, and dropped when there is none. Left in place, it would describe an
    // account no longer shown.
    if (const auto account = filter.plainAccountID())
      history = testing::waitFor(s.store.balanceHistory(*account));
    else
      history.reset();
    // A change may come before the list has been built.
    if (list) list->refresh();
  }
  QString title() const { return list->emptyState()->titleLabel()->text(); }
  QString text() const { return list->emptyState()->messageLabel()->text(); }

  ::coffer::testing::TempFolder folder;
  // Built from a path inside the folder, so the folder has to be declared above it.
  UserDefaults defaults{std::filesystem::path(folder.file("defaults.json"))};
  std::string query;
  TransactionFilter filter;
  LedgerSort sort = LedgerSort::dateDescending;
  std::optional<AccountBalanceHistory> history;
  int filterWrites = 0;
  std::unique_ptr<LedgerScreenCallbacks> callbacks;
  // Declared last so that it is destroyed first: its functions read the fields above through the
  // fixture.
  std::unique_ptr<LedgerEmptyList> list;
};

TEST_F(EmptyListScreen, ABrandNewLedgerShowsAnEmptyChipsRowAndNoHeader) {
  reload();
  LedgerEmptyList& view = show();
  EXPECT_TRUE(view.filterChips()->buttons().empty());
  // The row is still there without chips but takes no height, so the message moves up.
  EXPECT_EQ(view.filterChips()->height(), 0);
  EXPECT_EQ(view.headerHost(), nullptr);
  EXPECT_EQ(title(), QString::fromStdString(kEmptyLedger.title));
  EXPECT_EQ(text(), QString::fromStdString(kEmptyLedger.message));
  // The accessible name is the title and the message joined by a comma and a space.
  EXPECT_EQ(view.emptyState()->accessibleName(),
            QStringLiteral("No transactions yet, Add one, scan a receipt or import a statement."));
  EXPECT_TRUE(view.focusOrder().empty());
  // The fade lies over the bottom edge and lets clicks through.
  EXPECT_EQ(view.edgeFade()->geometry().bottom(), view.scrollArea()->geometry().bottom());
  EXPECT_EQ(view.edgeFade()->width(), view.width());
  EXPECT_TRUE(view.edgeFade()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(EmptyListScreen, ASearchIsShownAsTypedAndStaysPlainText) {
  reload();
  query = "<b>coffee</b>";
  LedgerEmptyList& view = show();
  EXPECT_EQ(title(), QStringLiteral("No results"));
  EXPECT_EQ(text(), QStringLiteral("Nothing matches \"<b>coffee</b>\"."));
  // Qt labels guess the format by default and would render the tags as bold text; plain text keeps
  // them visible as typed.
  EXPECT_EQ(view.emptyState()->messageLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(view.emptyState()->titleLabel()->textFormat(), Qt::PlainText);
  query = "   ";
  view.refresh();
  EXPECT_EQ(text(), QStringLiteral("Nothing matches \"   \"."));
  query.clear();
  view.refresh();
  EXPECT_EQ(title(), QStringLiteral("No transactions yet"));
}

TEST_F(EmptyListScreen, ChipsTakeTheirClauseOffUntilNothingExcludesAnything) {
  const Category food = category("Food");
  const Category fun = category("Fun");
  const Payee baker = payee("Baker");
  reload();
  filter.categoryIDs = {food.id, fun.id};
  filter.payeeIDs = {baker.id};
  LedgerEmptyList& view = show();
  // Two categories and one payee make three chips, and with no header those chips are also the
  // whole focus order.
  EXPECT_EQ(view.filterChips()->buttons().size(), 3U);
  EXPECT_EQ(title(), QStringLiteral("No results"));
  EXPECT_EQ(text(), QString::fromStdString(kFiltered.message));
  EXPECT_EQ(view.focusOrder().size(), 3U);

  // Tab walks the chips; Enter on one takes its clause off.
  QWidget* first = view.filterChips()->buttons()[0];
  first->setFocus(Qt::TabFocusReason);
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), view.filterChips()->buttons()[1]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  // One press is one write, and it takes off one id, leaving two of the three.
  EXPECT_EQ(filterWrites, 1);
  EXPECT_EQ(filter.categoryIDs.size() + filter.payeeIDs.size(), 2U);

  // The buttons are asked for again on each pass, because a press changes the row and an earlier
  // pointer may no longer be valid.
  while (!view.filterChips()->buttons().empty()) {
    QTest::mouseClick(view.filterChips()->buttons()[0], Qt::LeftButton);
    QApplication::processEvents();
  }
  // One removal by key and two by mouse.
  EXPECT_EQ(filterWrites, 3);
  EXPECT_TRUE(filter.isEmpty());
  EXPECT_EQ(title(), QStringLiteral("No transactions yet"));
  EXPECT_EQ(view.headerHost(), nullptr);
}

TEST_F(EmptyListScreen, OneAccountShowsItsBalanceOverTheFiltersMessage) {
  Account cash = testing::makeAccount("Cash", "EUR", AccountType::checking, 12500);
  s.space.write([&](Connection& db) { testing::seedAccount(db, cash); });
  const Account other = account("Other");
  const Category food = category("Food");
  // The expense falls in March 2026, outside the December 2025 window set below, so the list stays
  // empty while the account still has a balance.
  expense(cash, food, 2000, {2026, 3, 1});
  reload();
  // A window that leaves nothing: the header still runs.
  filter.accountIDs = {cash.id};
  filter.dates = DateWindow::month(YearMonth{2025, 12});
  LedgerEmptyList& view = show();
  EXPECT_EQ(title(), QStringLiteral("No results"));
  EXPECT_EQ(text(), QString::fromStdString(kFiltered.message));
  ASSERT_NE(view.headerHost(), nullptr);
  EXPECT_EQ(view.headerHost()->inputs().newestFirst, std::nullopt);  // no history yet
  changed();                                                         // the load brings it
  QApplication::processEvents();
  ASSERT_NE(view.headerHost()->header(), nullptr);
  LedgerBalanceHeader& header = *view.headerHost()->header();
  EXPECT_TRUE(view.headerHost()->inputs().runs);
  EXPECT_EQ(view.headerHost()->inputs().newestFirst, true);
  EXPECT_EQ(header.titleLabel()->text(), QStringLiteral("Balance"));
  // The opening 12500 less the expense of 2000, in minor units: €105.00. The window does not limit
  // the balance, since the March expense is counted.
  EXPECT_EQ(header.amountText()->money(), eur(10500));
  // The header sits between the chips and the message.
  EXPECT_LT(view.headerHost()->y(), view.emptyState()->y());
  EXPECT_EQ(view.headerHost()->x(), 0);

  // Any other clause: the sum of the (no) listed movements instead.
  filter.categoryIDs = {food.id};
  // Adding the category stops the header from running, but the host stays because the filter still
  // names one account.
  view.refresh();
  EXPECT_FALSE(view.headerHost()->inputs().runs);
  ASSERT_NE(view.headerHost()->header(), nullptr);
  EXPECT_EQ(view.headerHost()->header()->titleLabel()->text(), QStringLiteral("Filtered"));
  filter.categoryIDs.clear();

  // "All", reached with Tab after the chips: every account, remembered.
  LedgerAccountChoice::account(other.id).store(defaults);
  // A search is set as well, to show that the press clears it along with the account.
  query = "rent";
  view.refresh();
  ASSERT_NE(view.headerHost()->header(), nullptr);
  QAbstractButton* all = view.headerHost()->header()->showAllButton();
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->accessibleName(), QStringLiteral("All accounts"));
  // The December window has its chip, which Tab visits first.
  ASSERT_EQ(view.filterChips()->buttons().size(), 1u);
  EXPECT_EQ(view.focusOrder(), (std::vector<QWidget*>{view.filterChips()->buttons().front(), all}));
  all->setFocus(Qt::TabFocusReason);
  QTest::keyClick(all, Qt::Key_Space);
  QApplication::processEvents();
  EXPECT_EQ(query, "");
  EXPECT_TRUE(filter.accountIDs.empty());
  // Only the account and the search go; the period is kept.
  EXPECT_EQ(filter.dates, DateWindow::month(YearMonth{2025, 12}));
  // Opening the same file a second time shows that the choice was written to disk and not just
  // held in memory.
  EXPECT_EQ(UserDefaults(defaults.file()).text(LedgerAccountChoice::kDefaultsKey), "all");
  EXPECT_EQ(view.headerHost(), nullptr);
  // The December window is still a clause, so the filter message stays and not the one for an
  // empty ledger.
  EXPECT_EQ(text(), QString::fromStdString(kFiltered.message));
}

TEST_F(EmptyListScreen, TheMessageStartsAtTheListsLeadingEdgeWithTheChips) {
  const Category food = category("Food");
  reload();
  filter.categoryIDs = {food.id};
  for (kit::Density density : {kit::Density::compact, kit::Density::comfortable}) {
    SCOPED_TRACE(density == kit::Density::compact ? "compact" : "comfortable");
    // Each density gets a newly built list, so the reference is taken again inside the loop.
    LedgerEmptyList& view = show(density);
    const int edge = LedgerEmptyList::inset(density);
    ASSERT_FALSE(view.filterChips()->buttons().empty());
    EXPECT_EQ(testing::edgesIn(*view.filterChips()->buttons().front(), view).left, edge);
    for (kit::KitLabel* label :
         {view.emptyState()->titleLabel(), view.emptyState()->messageLabel()}) {
      const QString shown = label->text();
      // The ink is found by switching the label between its text and a blank, which measures the
      // drawn letters and not the label's box.
      const auto ink = testing::inkIn(
          *label, view, [&](bool on) { label->setText(on ? shown : QStringLiteral(" ")); });
      ASSERT_TRUE(ink);
      // Within the side bearing of the first letter.
      EXPECT_GE(ink->first, edge);
      EXPECT_LE(ink->first, edge + 2);
    }
  }
}

TEST_F(EmptyListScreen, TheInsetsFollowTheDensity) {
  const Category food = category("Food");
  reload();
  filter.categoryIDs = {food.id};
  LedgerEmptyList& view = show(kit::Density::compact);
  // The side inset belongs to the chips row and the top and bottom inset to the scrolled content,
  // so in compact the chips start at 24 both across and down.
  QWidget* chipsRow = view.filterChips()->parentWidget();
  EXPECT_EQ(chipsRow->layout()->contentsMargins(), QMargins(24, 0, 24, 0));
  EXPECT_EQ(view.scrollArea()->widget()->layout()->contentsMargins(), QMargins(0, 24, 0, 24));
  EXPECT_EQ(view.filterChips()->mapTo(&view, QPoint(0, 0)), QPoint(24, 24));
  // The density changes on the living list: the row pointer taken before is used again below, so
  // the row must not be rebuilt.
  view.setDensity(kit::Density::comfortable);
  EXPECT_EQ(chipsRow->layout()->contentsMargins(), QMargins(20, 0, 20, 0));
  EXPECT_EQ(view.scrollArea()->widget()->layout()->contentsMargins(), QMargins(0, 20, 0, 20));
}

}  // namespace
}  // namespace ledger_empty_list_test
}  // namespace coffer
