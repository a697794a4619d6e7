/*
 * Checks the ledger header, from the names and figures it derives to the keyboard, menus and
 * layout of the live widget. The naming rules and the period windows are tested as plain
 * functions. The other tests build a header whose account choice, filter, query and order live in
 * the fixture and are reached through bindings. A press is checked by the value it writes, and a
 * value changed from outside is taken up by refresh() or by a setter such as setFigures(). Menus
 * go to a presenter that records them and can pick an item, so none opens on the screen.
 */
#include "app/ledger/ledger_header.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "app/accounts/account_draft.h"
#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/ledger/ledger_filter_chips.h"
#include "app/navigation/navigator.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/waiting.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace ledger_header_test {
namespace {

using Figures = LedgerHeader::Figures;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Records each shown menu's titles and check marks; picks the given item.
class PickingPresenter final : public kit::MenuPresenter {
 public:
  // The index of the item to trigger in the next menu, good for one menu. Without a value the menu
  // is recorded and nothing is chosen.
  std::optional<int> pick;
  std::vector<QString> titles;
  std::vector<bool> checks;

  // Titles and checks are taken before the pick is triggered, so they show the menu as it opened.
  // After picking "Payee" from the date order, the checks still mark "Newest first".
  void present(QMenu& menu, const kit::MenuPlacement&) override {
    titles.clear();
    checks.clear();
    for (QAction* action : menu.actions()) {
      titles.push_back(action->text());
      checks.push_back(action->isChecked());
    }
    // The index has to lie within the menu: at() does no clamping. Triggering runs the header's
    // own handler before this method returns, so a test can check the result right after
    // openMenu().
    if (pick) menu.actions().at(*pick)->trigger();
    pick.reset();
  }
};

TEST(LedgerHeaderTest, NamesChoicesOrdersAndFiguresAsTheScreenShowsThem) {
  // No fixture is used here, so the test sets the language itself and resets it at its end.
  publishLanguage(AppLanguage::english);
  Account cash = testing::makeAccount("Cash");
  Account card = testing::makeAccount("Card");
  const std::vector<Account> accounts{cash, card};
  EXPECT_EQ(LedgerHeader::choiceName(LedgerAccountChoice::all(), accounts), "All accounts");
  EXPECT_EQ(LedgerHeader::choiceName(LedgerAccountChoice::several(), accounts), "Several accounts");
  EXPECT_EQ(LedgerHeader::choiceName(LedgerAccountChoice::account(card.id), accounts), "Card");
  // An id that is not in the list gets the screen's general title.
  EXPECT_EQ(LedgerHeader::choiceName(LedgerAccountChoice::account(Uuid::random()), accounts),
            "Transactions");
  // "All accounts" is offered even when there are no accounts.
  EXPECT_EQ(LedgerHeader::choiceOptions({}), std::vector{LedgerAccountChoice::all()});
  EXPECT_EQ(LedgerHeader::choiceOptions(accounts),
            (std::vector{LedgerAccountChoice::all(), LedgerAccountChoice::account(cash.id),
                         LedgerAccountChoice::account(card.id)}));

  const std::pair<LedgerSort, const char*> labels[] = {
      {LedgerSort::dateDescending, "Group: by day"},
      {LedgerSort::dateAscending, "Group: by day"},
      {LedgerSort::amountDescending, "Order: Highest amount first"},
      {LedgerSort::amountAscending, "Order: Lowest amount first"},
      {LedgerSort::payee, "Order: Payee"},
  };
  // Both date orders share one label, which names the grouping and not the direction.
  for (const auto& [sort, label] : labels) EXPECT_EQ(LedgerHeader::orderLabel(sort), label);

  // The balance wins over the total and is unsigned; the total is signed.
  const auto both = LedgerHeader::moneyFigure({.total = eur(-500), .balance = eur(9000)});
  ASSERT_TRUE(both);
  EXPECT_EQ(both->label, "Balance");
  EXPECT_EQ(both->amount, eur(9000));
  EXPECT_FALSE(both->isSigned);
  const auto shown = LedgerHeader::moneyFigure({.total = eur(-500)});
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->label, "Shown");
  EXPECT_TRUE(shown->isSigned);
  // With neither a total nor a balance there is no money figure at all, rather than a zero.
  EXPECT_FALSE(LedgerHeader::moneyFigure({}));

  // The count is that of a loaded page and there may be more, hence the plus sign and the other
  // label.
  const Figures page{.count = 400, .isPage = true};
  EXPECT_EQ(LedgerHeader::countLabel(page), "Most recent");
  EXPECT_EQ(LedgerHeader::countText(page), "400+");
  const Figures many{.count = 1234};
  EXPECT_EQ(LedgerHeader::countLabel(many), "Transactions");
  // The count is written without a thousands separator.
  EXPECT_EQ(LedgerHeader::countText(many), "1234");

  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(LedgerHeader::orderLabel(LedgerSort::dateAscending), "Agrupar: por día");
  EXPECT_EQ(LedgerHeader::countLabel(page), "Más recientes");
  // Month names get a capital first letter as a segment's label, also in Spanish, which writes
  // them in lower case within a sentence.
  EXPECT_EQ(PeriodSegments::monthLabel({2026, 12, 2}), "Diciembre");
  publishLanguage(AppLanguage::english);
  EXPECT_EQ(PeriodSegments::monthLabel({2026, 12, 2}), "December");
  publishLanguage(AppLanguage::system);
}

TEST(LedgerHeaderTest, OnlyTheFourWindowsThemselvesPickASegment) {
  const struct {
    DateWindow window;
    bool custom;
  } cases[] = {
      {DateWindow::allTime(), false},
      {DateWindow::lastDays(7), false},
      {DateWindow::thisMonth(), false},
      {DateWindow::yearToDate(), false},
      {DateWindow::lastMonth(), true},
      {DateWindow::lastDays(30), true},
      // The days of this month, but not the month window itself.
      {DateWindow::between(CalendarDate{2026, 6, 1}, CalendarDate{2026, 6, 30}), true},
      {DateWindow::between(std::nullopt, std::nullopt), true},
  };
  // The window itself is compared, not the days it covers. A range open at both ends spans the
  // same days as all time and still counts as custom; seven days are a segment, thirty are not.
  for (const auto& c : cases) EXPECT_EQ(PeriodSegments::isCustom(c.window), c.custom);
  // "Week" on 2 January reaches back into the year before.
  const DateRange week = PeriodSegments::windows()[1].range({2027, 1, 2});
  EXPECT_EQ(week, (DateRange{CalendarDate{2026, 12, 27}, CalendarDate{2027, 1, 2}}));
}

// The header over a real space, with the screen's values held here and its
// choice setter doing what the screen's does.
class HeaderScreen : public testing::LedgerScreenTest {
 protected:
  void SetUp() override {
    // Stops here if the base set-up fails fatally, instead of seeding into a space that is not
    // ready. The two accounts already exist, as their members were initialised before this.
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    food = category("Food");
    fun = category("Fun");
    expense(card, food, 1250);
    // Comes after all the seeding, so the store knows the accounts when show() asks for them.
    reload();
  }
  void TearDown() override {
    // The header was given the store, so it goes before the base class reloads that store for the
    // last time.
    header.reset();
    LedgerScreenTest::TearDown();
  }

  // Accounts and figures are handed in once, so a test changes them through setAccounts() and
  // setFigures(). The values behind bindings are read from the fixture's own members.
  LedgerHeader& show(int width = 1240) {
    LedgerHeader::Inputs inputs{
        .choice = {[this] { return LedgerAccountChoice::of(filter); },
                   [this](LedgerAccountChoice choice) {
                     choice.store(defaults);
                     // Choosing an account also ends the search. The filter is then set directly
                     // and not through its own binding, so an account choice does not raise
                     // filterWrites.
                     query.clear();
                     filter = choice.applied(filter);
                   }},
        .accounts = s.store.accounts(),
        .filter = {[this] { return filter; },
                   [this](TransactionFilter f) {
                     filter = std::move(f);
                     ++filterWrites;
                   }},
        .query = {[this] { return query; }, [this](std::string q) { query = std::move(q); }},
        .sort = {[this] { return sort; }, [this](LedgerSort o) { sort = o; }},
        .figures = figures,
        .showFilters = [this] { ++filterSheets; },
        .importStatement = LedgerHeader::importAction(navigator),
    };
    header = std::make_unique<LedgerHeader>(std::move(inputs), s.store);
    // Set before any menu can open; a real popup would wait for a user.
    header->setMenuPresenter(presenter);
    // The height depends on the width, because the controls take a second line when they do not
    // fit.
    header->resize(width, header->heightForWidth(width));
    header->show();
    // Focus and shortcuts need an active window, and the pending events must run before positions
    // are read.
    QApplication::setActiveWindow(header.get());
    QApplication::processEvents();
    return *header;
  }

  // Seeded while the fixture is constructed; the space belongs to the base class and so exists
  // already.
  Account cash = account("Cash");
  Account card = account("Card");
  Category food, fun;
  TransactionFilter filter;
  std::string query;
  LedgerSort sort = LedgerSort::dateDescending;
  Figures figures;
  int filterWrites = 0;
  int filterSheets = 0;
  Navigator navigator;
  PickingPresenter presenter;
  // Declared before the defaults, whose file lies in this folder, so the folder outlives them.
  testing::TempFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("defaults.json"))};
  std::unique_ptr<LedgerHeader> header;
};

TEST_F(HeaderScreen, ShowsTheTitleAndFiguresOfEachState) {
  LedgerHeader& view = show();
  EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Transactions"));
  EXPECT_TRUE(view.titleLabel()->isHeading());
  // Empty: only the title and the count.
  EXPECT_EQ(view.moneyFigureWidget(), nullptr);
  EXPECT_EQ(view.countLabelWidget()->text(), QStringLiteral("Transactions"));
  // SetUp seeded an expense, yet the count is 0: the header shows the figures it is given and does
  // not count for itself.
  EXPECT_EQ(view.countValueLabel()->text(), QStringLiteral("0"));
  EXPECT_EQ(view.countFigureWidget()->accessibleName(), QStringLiteral("Transactions, 0"));

  // The money figure did not exist until now, so its widgets are asked for again after each change
  // of figures.
  view.setFigures({.total = eur(-1250), .count = 1});
  ASSERT_NE(view.moneyFigureWidget(), nullptr);
  EXPECT_EQ(view.moneyLabel()->text(), QStringLiteral("Shown"));
  EXPECT_EQ(view.amountText()->money(), eur(-1250));
  // The start alone is compared, which leaves the wording of the amount open.
  EXPECT_TRUE(view.moneyFigureWidget()->accessibleName().startsWith(QStringLiteral("Shown, ")));

  // A balance and a total together: 30000 is shown and -1250 is not. The page flag changes the
  // count's label at the same time.
  view.setFigures({.total = eur(-1250), .balance = eur(30000), .count = 400, .isPage = true});
  EXPECT_EQ(view.moneyLabel()->text(), QStringLiteral("Balance"));
  EXPECT_EQ(view.amountText()->money(), eur(30000));
  EXPECT_EQ(view.countLabelWidget()->text(), QStringLiteral("Most recent"));
  EXPECT_EQ(view.countValueLabel()->text(), QStringLiteral("400+"));

  // Without chips the Filter button follows the capsule.
  EXPECT_FALSE(view.filterChips()->isVisibleTo(&view));
  // right() is the last pixel inside the capsule, one less than its left edge plus its width, so 1
  // is added before the spacing.
  EXPECT_EQ(view.filterButton()->x(),
            view.periodSegments()->geometry().right() + 1 + LedgerHeader::kControlSpacing);

  // Every control is named for assistive technologies.
  for (QWidget* control : view.focusOrder()) {
    if (control == view.searchField()->clearButton()) continue;  // hidden while empty
    EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
  }
  // Symbol names are plain strings that the compiler cannot check, so each one is looked up here.
  for (const char* symbol : {"pencil", "checkmark.seal", "plus", "square.and.arrow.down",
                             "magnifyingglass", "xmark.circle.fill"})
    EXPECT_TRUE(kit::SymbolCatalog::resolves(symbol)) << symbol;
}

TEST_F(HeaderScreen, TheAccountMenuPicksThroughTheChoiceAndTheEditButtonFollows) {
  // A search is under way, so that the account choice has something to clear.
  query = "bread";
  LedgerHeader& view = show();
  EXPECT_EQ(view.accountMenu()->currentName(), QStringLiteral("All accounts"));
  EXPECT_EQ(view.editAccountButton(), nullptr);
  // Item 0 is "All accounts", so item 2 is the second account of the store.
  presenter.pick = 2;
  view.accountMenu()->openMenu();
  ASSERT_EQ(presenter.titles.size(), 3U);
  EXPECT_EQ(presenter.titles[0], QStringLiteral("All accounts"));
  // Recorded before the pick took effect, so "All accounts" is still the checked one.
  EXPECT_EQ(presenter.checks, (std::vector{true, false, false}));
  // Taken from the store and not from the seeded members, because the menu follows the store's
  // order.
  const Account picked = s.store.accounts()[1];
  EXPECT_EQ(filter.accountIDs, std::set<Uuid>{picked.id});
  EXPECT_EQ(LedgerAccountChoice::stored(defaults), LedgerAccountChoice::account(picked.id));
  EXPECT_EQ(query, "");
  EXPECT_EQ(view.searchField()->edit()->text(), QString());
  EXPECT_EQ(view.accountMenu()->currentName(), QString::fromStdString(picked.name));

  // On one account the screen hands in the edit action: through the navigator.
  view.setEditAccount(LedgerHeader::editAccountAction(navigator, s.store, picked));
  ASSERT_NE(view.editAccountButton(), nullptr);
  EXPECT_EQ(view.editAccountButton()->accessibleName(), QStringLiteral("Edit account"));
  EXPECT_EQ(view.editAccountButton()->toolTip(), QStringLiteral("Edit account"));
  QTest::mouseClick(view.editAccountButton(), Qt::LeftButton);
  // The draft does not have to be there when the click returns, so the test waits for it. The
  // reconcile request further down is checked at once.
  ASSERT_TRUE(testing::spinUntil([&] { return navigator.accountDraft() != nullptr; }));
  EXPECT_EQ(navigator.accountDraft()->id(), picked.id);
  navigator.setAccountDraft(nullptr);

  // And the reconcile action: the navigator presents the sheet for it.
  EXPECT_EQ(view.reconcileButton(), nullptr);
  view.setReconcileAccount(LedgerHeader::reconcileAction(navigator, picked));
  ASSERT_NE(view.reconcileButton(), nullptr);
  EXPECT_EQ(view.reconcileButton()->accessibleName(), QStringLiteral("Reconcile"));
  QTest::mouseClick(view.reconcileButton(), Qt::LeftButton);
  ASSERT_TRUE(navigator.reconciling().has_value());
  EXPECT_EQ(navigator.reconciling()->id, picked.id);

  // Several accounts: named, never offered.
  filter.accountIDs = {cash.id, card.id};
  view.refresh();
  EXPECT_EQ(view.accountMenu()->currentName(), QStringLiteral("Several accounts"));
  // The pick was used up by the first menu, so this one is recorded and changes nothing.
  view.accountMenu()->openMenu();
  EXPECT_EQ(presenter.titles.size(), 3U);
  // Two accounts in the filter match no single item, and they are not all accounts either, so no
  // item is checked.
  EXPECT_EQ(presenter.checks, (std::vector{false, false, false}));
  // Several is not stored: the last account stays remembered.
  EXPECT_EQ(LedgerAccountChoice::stored(defaults), LedgerAccountChoice::account(picked.id));

  // An account the menu does not hold (archived, say) is named "Transactions".
  view.setAccounts({});
  filter.accountIDs = {Uuid::random()};
  view.refresh();
  EXPECT_EQ(view.accountMenu()->currentName(), QStringLiteral("Transactions"));
  view.accountMenu()->openMenu();
  EXPECT_EQ(presenter.titles, std::vector{QStringLiteral("All accounts")});
}

TEST_F(HeaderScreen, ThePeriodCapsuleSetsTheWindowAndChooseOpensTheFilters) {
  // A second clause, to show that the capsule leaves the rest of the filter alone.
  filter.categoryIDs = {food.id};
  LedgerHeader& view = show();
  PeriodSegments& period = *view.periodSegments();
  // Four windows and "Choose…", which opens the filters and sets no window.
  ASSERT_EQ(period.segments().size(), 5U);
  // The month is named from the store's today, so the test holds in any month.
  EXPECT_EQ(period.segments()[2]->text(),
            QString::fromStdString(PeriodSegments::monthLabel(s.store.today())));
  // Reads how the segments are drawn, which is kept apart from isChecked(): "Choose…" can look
  // chosen and is never checkable.
  auto chosen = [&] {
    std::vector<bool> looks;
    for (std::size_t i = 0; i < 5; ++i) looks.push_back(period.looksChosen(i));
    return looks;
  };
  EXPECT_EQ(chosen(), (std::vector{true, false, false, false, false}));
  EXPECT_TRUE(period.segments()[0]->isChecked());

  QTest::mouseClick(period.segments()[1], Qt::LeftButton);
  EXPECT_EQ(filter.dates, DateWindow::lastDays(7));
  EXPECT_EQ(filter.categoryIDs, std::set<Uuid>{food.id});  // only the window changes
  EXPECT_EQ(chosen(), (std::vector{false, true, false, false, false}));
  // Pressing the chosen one again keeps it chosen.
  QTest::mouseClick(period.segments()[1], Qt::LeftButton);
  EXPECT_TRUE(period.segments()[1]->isChecked());
  QTest::mouseClick(period.segments()[3], Qt::LeftButton);
  EXPECT_EQ(filter.dates, DateWindow::yearToDate());

  // A window of the filter sheet: only "Choose…" looks chosen, and it is
  // not announced as a choice.
  filter.dates = DateWindow::lastMonth();
  view.refresh();
  EXPECT_EQ(chosen(), (std::vector{false, false, false, false, true}));
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(period.segments()[i]->isChecked());
  EXPECT_FALSE(period.segments()[4]->isCheckable());
  QTest::mouseClick(period.segments()[4], Qt::LeftButton);
  // The last segment and the Filter button run the same action, so the count goes from 1 to 2.
  EXPECT_EQ(filterSheets, 1);
  QTest::mouseClick(view.filterButton(), Qt::LeftButton);
  EXPECT_EQ(filterSheets, 2);
}

TEST_F(HeaderScreen, SearchOrderAndImportWriteTheirValues) {
  LedgerHeader& view = show();
  LedgerSearchField& search = *view.searchField();
  EXPECT_EQ(search.size(), QSize(200, 32));
  EXPECT_EQ(search.edit()->placeholderText(), QStringLiteral("Search transactions"));
  EXPECT_FALSE(search.clearButton()->isVisibleTo(&search));

  // Ctrl+F, which the menu commands leave free, goes to the field.
  QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(search.isFocused());
  QTest::keyClicks(search.edit(), QStringLiteral("cafe"));
  // The query is written while typing, without Return.
  EXPECT_EQ(query, "cafe");
  EXPECT_TRUE(search.clearButton()->isVisibleTo(&search));
  EXPECT_EQ(search.clearButton()->accessibleName(), QStringLiteral("Clear"));
  // Clearing empties the text and the query together, hides the button and keeps the focus in the
  // field, ready for a new search.
  QTest::mouseClick(search.clearButton(), Qt::LeftButton);
  EXPECT_EQ(query, "");
  EXPECT_EQ(search.edit()->text(), QString());
  EXPECT_FALSE(search.clearButton()->isVisibleTo(&search));
  EXPECT_TRUE(search.isFocused());

  auto* order = view.orderMenu();
  EXPECT_EQ(order->accessibleName(), QStringLiteral("Group: by day"));
  // The fifth of the five orders, "Payee".
  presenter.pick = 4;
  order->openMenu();
  EXPECT_EQ(presenter.titles,
            (std::vector<QString>{QStringLiteral("Newest first"), QStringLiteral("Oldest first"),
                                  QStringLiteral("Highest amount first"),
                                  QStringLiteral("Lowest amount first"), QStringLiteral("Payee")}));
  EXPECT_EQ(presenter.checks, (std::vector{true, false, false, false, false}));
  EXPECT_EQ(sort, LedgerSort::payee);
  EXPECT_EQ(order->accessibleName(), QStringLiteral("Order: Payee"));
  // Opened again without a pick, to see that the check mark has moved to the stored order.
  order->openMenu();
  EXPECT_EQ(presenter.checks, (std::vector{false, false, false, false, true}));

  EXPECT_FALSE(navigator.isShowingImporter());
  QTest::mouseClick(view.importButton(), Qt::LeftButton);
  EXPECT_TRUE(navigator.isShowingImporter());
  // Search, order and import each have a path of their own, so the filter binding was not written.
  EXPECT_EQ(filterWrites, 0);
}

// The page and the header share one window, so a shortcut of a header left active while hidden
// would take the key from the page.
TEST_F(HeaderScreen, AHiddenHeaderLeavesCtrlFToThePageInFront) {
  QWidget window;
  auto* page = new QLineEdit(&window);
  LedgerHeader& view = show();
  view.setParent(&window);
  // Hidden explicitly: window.show() would otherwise show it along with the other children.
  view.hide();
  window.resize(1240, 400);
  window.show();
  QApplication::setActiveWindow(&window);
  page->setFocus();
  QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(page->hasFocus());
  EXPECT_FALSE(view.searchField()->isFocused());
  view.show();
  QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(view.searchField()->isFocused());
  // The window deletes its children when it goes out of scope, and the fixture owns the header, so
  // the header has to leave it first or it would be deleted twice.
  view.setParent(nullptr);
}

TEST_F(HeaderScreen, ChipsSitBetweenTheCapsuleAndFilterInTabOrder) {
  // Two categories give two chips, so the way into, through and out of the chips can be walked.
  filter.categoryIDs = {food.id, fun.id};
  LedgerHeader& view = show();
  ASSERT_EQ(view.filterChips()->buttons().size(), 2U);
  // Tab walks the controls in order, through the chips.
  auto tabFrom = [&](QWidget* from) {
    // Puts the focus on the given control, sends one Tab and returns whatever has the focus then.
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, Qt::Key_Tab);
    return QApplication::focusWidget();
  };
  const auto& segments = view.periodSegments()->segments();
  EXPECT_EQ(tabFrom(view.accountMenu()), segments[0]);  // no edit button on all accounts
  // The last segment leads to the first chip and the last chip to the Filter button.
  EXPECT_EQ(tabFrom(segments[4]), view.filterChips()->buttons()[0]);
  EXPECT_EQ(tabFrom(view.filterChips()->buttons()[1]), view.filterButton());
  EXPECT_EQ(tabFrom(view.filterButton()), view.searchField()->edit());
  EXPECT_EQ(tabFrom(view.orderMenu()), view.importButton());

  // Pressing a chip writes the filter without it; the one left keeps its place.
  QTest::mouseClick(view.filterChips()->buttons()[0], Qt::LeftButton);
  // Pending events run first, and the chips are then asked for again instead of using pointers
  // from before the press.
  QApplication::processEvents();
  EXPECT_EQ(filter.categoryIDs.size(), 1U);
  EXPECT_EQ(filterWrites, 1);
  ASSERT_EQ(view.filterChips()->buttons().size(), 1U);
  // The tab order has to be joined up again when a chip goes, or Tab would skip the one that is
  // left.
  EXPECT_EQ(tabFrom(segments[4]), view.filterChips()->buttons()[0]);
  EXPECT_EQ(tabFrom(view.filterChips()->buttons()[0]), view.filterButton());
}

TEST_F(HeaderScreen, GroupBTakesALineOfItsOwnWhenTheControlsDoNotFit) {
  LedgerHeader& view = show(1240);
  EXPECT_FALSE(view.controlsWrapped());
  // The middles are compared rather than the tops, so the two groups may differ in height.
  EXPECT_EQ(view.groupA()->geometry().center().y(), view.groupB()->geometry().center().y());
  EXPECT_GT(view.groupB()->x(), view.groupA()->geometry().right());
  const int wideHeight = view.height();

  // The new height is asked for at the new width, as it has to hold the second line.
  view.resize(760, view.heightForWidth(760));
  QApplication::processEvents();
  EXPECT_TRUE(view.controlsWrapped());
  EXPECT_EQ(view.groupB()->x(), view.groupA()->x());
  // bottom() is the last pixel row of group A, so at least the control spacing lies between the
  // two lines.
  EXPECT_GE(view.groupB()->y(), view.groupA()->geometry().bottom() + LedgerHeader::kControlSpacing);
  EXPECT_GT(view.height(), wideHeight);
  // The header must admit a width of 760. A larger minimum would keep a window from getting as
  // narrow as the wrapped layout is meant for.
  EXPECT_LE(view.minimumSizeHint().width(), 760);
}

}  // namespace
}  // namespace ledger_header_test
}  // namespace coffer
