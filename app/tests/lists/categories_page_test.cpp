/*
 * Checks the categories page from seeded transactions to what is on screen: family cards, income
 * strip, subtitle, list, menus and the sheets it opens. A test writes rows to the database, calls
 * reload() so the store sees them, creates the page with make(), and then waits, because the page
 * reads its figures asynchronously. Some tests hold the pool, hide the page or replace a
 * repository to see what remains when a read is late, dropped or failing. A last test, without the
 * page, checks where the list tile's caption wraps.
 */
#include "app/lists/categories_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTextLayout>

#include "app/categories/category_editor_sheet.h"
#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/segmented_choice.h"
#include "app/lists/archive_category_sheet.h"
#include "app/lists/category_families.h"
#include "app/lists/family_card.h"
#include "app/navigation/navigator.h"
#include "app/overview/piece_chrome.h"
#include "app/support/thread_handoff.h"
#include "app/tests/lists/list_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/pool_hold.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace categories_page_test {
namespace {

using testing::makeCategorised;
using testing::makeCategory;
using testing::seedCategory;
using testing::seedTransaction;
using testing::spinUntil;
using testing::waitFor;

class CategoriesPageTest : public testing::ListScreenTest {
 protected:
  // The window is the parent and so owns the page. A test that builds a second page, or uses a
  // store of its own, deletes the page itself.
  CategoriesPage* make(CofferStore& store) {
    page = new CategoriesPage(store, navigator, &window);
    page->resize(1100, 900);
    page->show();
    return page;
  }
  CategoriesPage* make() { return make(s.store); }
  // Takes minor units, negative for spending: -3000 is 30.00 spent. The row goes straight to the
  // database, so a store that is already loaded needs reload() to notice it.
  void put(const Uuid& category, std::int64_t minor, CalendarDate date) {
    const LedgerTransaction t = makeCategorised(account.id, category, minor, date);
    s.space.write([&](Connection& db) { seedTransaction(db, t); });
  }
  // Food with three children and a usual of 20.00 by the 15th; Home without
  // one; income of 1000.00 and 0.01.
  void seedMonth() {
    food = category("Food");
    groceries = category("Groceries", CategoryKind::expense, food.id);
    out = category("Eating out", CategoryKind::expense, food.id);
    coffee = category("Coffee", CategoryKind::expense, food.id);
    home = category("Home");
    salary = category("Salary", CategoryKind::income);
    tips = category("Tips", CategoryKind::income);
    // This month the Food family spends 30.00 + 10.00 = 40.00, all of it through children, and
    // Home spends 5.00. Coffee gets nothing, so it counts as a category but has no spending.
    put(groceries.id, -3000, {2026, 3, 2});
    put(out.id, -1000, {2026, 3, 10});
    put(home.id, -500, {2026, 3, 3});
    // Months are counted on from January 2025, so 9 to 12 stay in 2025 while 13 and 14 become
    // January and February 2026. That puts 20.00 on the 5th of each of the six months before March
    // 2026, which gives the usual.
    for (std::int64_t month = 9; month <= 14; ++month)
      put(food.id, -2000, {2025 + (month - 1) / 12, (month - 1) % 12 + 1, 5});
    put(salary.id, 100000, {2026, 3, 1});
    put(tips.id, 1, {2026, 3, 4});
  }
  // Needs income in the month: without it earned() stays empty and the wait fails. Tests with no
  // income, or with failing reports, wait on something else. A failed ASSERT here leaves this
  // helper but not the test that called it.
  void loaded() {
    ASSERT_TRUE(spinUntil([&] { return page->pace().has_value() && !page->earned().empty(); }));
  }
  // Keeps the order of the cards on the page, so comparisons check the ranking as well as the
  // names.
  std::vector<std::string> cardNames() const {
    std::vector<std::string> names;
    for (const FamilyCard* card : page->cards()) names.push_back(card->family().name);
    return names;
  }

  Navigator navigator;
  CategoriesPage* page = nullptr;
  Category food, groceries, out, coffee, home, salary, tips;
};

TEST_F(CategoriesPageTest, ShowsTheMonthAsCardsWithTheIncomeStripAndOpensAFamilysTransactions) {
  seedMonth();
  reload();
  make();
  loaded();

  EXPECT_EQ(page->title()->text(), QStringLiteral("Categories"));
  EXPECT_EQ(cardNames(), (std::vector<std::string>{"Food", "Home"}));
  // Two families have cards, but the total counts single expense categories: Food, its three
  // children and Home.
  EXPECT_EQ(page->subtitle()->text(), QString::fromUtf8("The 2 that move most this month · 5 in "
                                                        "total · the line is the usual"));
  EXPECT_EQ(page->searchField()->placeholderText(), QStringLiteral("Search among 5"));
  const FamilyCard* foodCard = page->cards()[0];
  ASSERT_TRUE(foodCard->family().usual.has_value());
  EXPECT_EQ(foodCard->family().usual->minorUnits, 2000);
  EXPECT_NE(foodCard->difference(), nullptr);
  // 40.00 is the widest: the Food bar is full, its usual mark at half.
  EXPECT_EQ(foodCard->bar()->fillShare(), 10000);
  // Shares are in ten-thousandths of the widest amount: the usual is 2000 / 4000 = 5000, and Home
  // below is 500 / 4000 = 1250.
  EXPECT_EQ(foodCard->bar()->markShare(), 5000);
  // Food has three children but two chips, so the remaining one is summed up as "+1".
  EXPECT_EQ(foodCard->chipTexts().size(), 2u);
  EXPECT_EQ(foodCard->moreText(), QStringLiteral("+1"));
  EXPECT_EQ(page->cards()[1]->difference(), nullptr);
  EXPECT_EQ(page->cards()[1]->bar()->fillShare(), 1250);
  EXPECT_EQ(page->emptyText(), nullptr);
  ASSERT_NE(page->listTile(), nullptr);

  ASSERT_TRUE(page->incomeStrip()->isVisibleTo(page));
  EXPECT_EQ(page->incomeTitle()->text(), QStringLiteral("Income in March"));
  EXPECT_TRUE(page->incomeDetails()->text().startsWith(QStringLiteral("Salary ")));
  EXPECT_TRUE(page->incomeDetails()->text().contains(QString::fromUtf8(" · Tips ")));
  EXPECT_EQ(page->incomeTotal()->money().minorUnits, 100001);
  // Shares are rounded down: 100000 of 100001 gives 9999 and 1 of 100001 gives 0, so they need not
  // add up to 10000. The minimum width keeps the part with share 0 visible.
  EXPECT_EQ(page->incomeBar()->shares(), (std::vector<std::int64_t>{9999, 0}));
  for (double width : page->incomeBar()->widths()) EXPECT_GE(width, IncomeShareBar::kLeast);

  QTest::mouseClick(page->cards()[0], Qt::LeftButton);
  ASSERT_TRUE(navigator.pendingFilter().has_value());
  // The filter takes in the whole family, even Coffee with nothing spent, and its dates end on the
  // 15th, the current day, rather than at the end of the month.
  EXPECT_EQ(navigator.pendingFilter()->categoryIDs,
            (std::set<Uuid>{food.id, groceries.id, out.id, coffee.id}));
  EXPECT_EQ(navigator.pendingFilter()->dates,
            DateWindow::between(CalendarDate{2026, 3, 1}, CalendarDate{2026, 3, 15}));
  EXPECT_EQ(navigator.destination(), Destination::transactions);
}

TEST_F(CategoriesPageTest, TheIncomeSegmentShowsSingleIncomeCategoriesWithoutUsualOrStrip) {
  seedMonth();
  reload();
  make();
  loaded();
  page->kindChoice()->choose(1);
  EXPECT_EQ(page->kind(), CategoryKind::income);
  EXPECT_EQ(cardNames(), (std::vector<std::string>{"Salary", "Tips"}));
  for (const FamilyCard* card : page->cards()) {
    EXPECT_EQ(card->difference(), nullptr);
    EXPECT_EQ(card->bar()->markShare(), std::nullopt);
  }
  EXPECT_FALSE(page->incomeStrip()->isVisibleTo(page));
  EXPECT_EQ(page->subtitle()->text(),
            QString::fromUtf8("The 2 that move most this month · 2 in total"));
}

TEST_F(CategoriesPageTest, AQuietMonthSaysSoOverTheTileForEitherKind) {
  category("Food");
  reload();
  make();
  // loaded() would never succeed here, as there is no income. The empty text appears once the
  // month is known to be quiet.
  ASSERT_TRUE(spinUntil([&] { return page->emptyText() != nullptr; }));
  EXPECT_TRUE(page->cards().empty());
  EXPECT_EQ(page->emptyText()->text(), QStringLiteral("Nothing spent yet this month."));
  EXPECT_EQ(page->subtitle()->text(), QStringLiteral("1 in total"));
  EXPECT_FALSE(page->incomeStrip()->isVisibleTo(page));
  // Checked without waiting: changing the kind rebuilds the page from what is already loaded.
  page->setKind(CategoryKind::income);
  ASSERT_NE(page->emptyText(), nullptr);
  EXPECT_EQ(page->emptyText()->text(), QStringLiteral("Nothing has come in yet this month."));
  EXPECT_EQ(page->subtitle()->text(), QStringLiteral("0 in total"));
}

TEST_F(CategoriesPageTest, WhileLoadingOrWithoutALedgerOnlyTheTileShows) {
  seedMonth();
  reload();
  {
    // While the pool is held the load cannot finish. The page must not show the empty text yet,
    // since a month that is still unread is not a quiet one.
    testing::PoolHold hold(s.store.pool());
    make();
    EXPECT_TRUE(page->cards().empty());
    EXPECT_EQ(page->emptyText(), nullptr);
    EXPECT_NE(page->listTile(), nullptr);
  }
  loaded();
  EXPECT_EQ(page->cards().size(), 2u);

  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // The first page goes before one is built on the other store. That second page is deleted at the
  // end of the test, while its local store still exists.
  delete page;
  make(closed);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->cards().empty());
  EXPECT_EQ(page->emptyText(), nullptr);
  EXPECT_FALSE(page->pace().has_value());
  delete page;
  page = nullptr;
}

TEST_F(CategoriesPageTest, AFailedReadLeavesOnlyItsOwnFigureEmpty) {
  seedMonth();
  reload();
  AppEnvironment failing = s.environment;
  failing.reports = std::make_shared<testing::FailingReports>();
  s.store.setEnvironment(failing);
  make();
  // Waits for the pace alone, since earned() stays empty when the reports fail. Waiting for the
  // pool as well lets the failing reads end, so the empty results below are not just early ones.
  ASSERT_TRUE(spinUntil([&] { return page->pace().has_value(); }));
  waitForPool(s.store.pool());
  ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 2; }));
  EXPECT_TRUE(page->spent().empty());
  EXPECT_TRUE(page->earned().empty());
  EXPECT_FALSE(page->incomeStrip()->isVisibleTo(page));
}

TEST_F(CategoriesPageTest, ALeftOrSupersededLoadStoresNothing) {
  seedMonth();
  reload();
  {
    testing::PoolHold hold(s.store.pool());
    make();
    // Hiding the page while its load is held back makes that load stale. Its results must be
    // dropped when they arrive, and showing the page again starts a new load.
    page->hide();
  }
  // The order matters: the reads finish first, then the events they queued are handled. Only after
  // both does an empty page prove that the results were discarded.
  waitForPool(s.store.pool());
  QCoreApplication::processEvents();
  EXPECT_FALSE(page->pace().has_value());
  EXPECT_TRUE(page->earned().empty());
  page->show();
  loaded();

  // A reload raises the revision, and the page loads again.
  const std::int64_t before = page->pace()->lines.front().spent.minorUnits;
  // A further 7.00 on Food is stored as -700 but raises the spent figure by 700, because spending
  // is shown as a positive amount.
  put(food.id, -700, {2026, 3, 12});
  reload();
  ASSERT_TRUE(spinUntil([&] {
    return page->pace() && page->pace()->lines.front().spent.minorUnits == before + 700;
  }));
}

TEST_F(CategoriesPageTest, SearchingOrTheTileShowsTheListAndTheSegmentsFollow) {
  seedMonth();
  reload();
  make();
  loaded();
  EXPECT_FALSE(page->showsList());
  EXPECT_FALSE(page->families()->isVisibleTo(page));
  // Blanks count as a search; the presentation stays as it was.
  page->setQuery(QStringLiteral("  "));
  EXPECT_TRUE(page->showsList());
  EXPECT_FALSE(page->asList());
  EXPECT_TRUE(page->families()->isVisibleTo(page));
  EXPECT_FALSE(page->cardsPane()->isVisibleTo(page));
  // The subtitle follows the chosen presentation and not the search, so it still speaks of the
  // cards while the list is showing.
  EXPECT_TRUE(page->subtitle()->text().startsWith(QStringLiteral("The 2")));
  page->setQuery(QString());
  EXPECT_TRUE(page->cardsPane()->isVisibleTo(page));

  // Unlike a search, the tile changes the presentation itself, so the segments move to the list
  // and the subtitle drops to the total.
  QTest::mouseClick(page->listTile()->button(), Qt::LeftButton);
  EXPECT_TRUE(page->asList());
  EXPECT_EQ(page->presentationChoice()->chosenIndex(), 1);
  EXPECT_EQ(page->subtitle()->text(), QStringLiteral("5 in total"));
  page->presentationChoice()->choose(0);
  EXPECT_FALSE(page->asList());
}

TEST_F(CategoriesPageTest, CardsEditOrArchiveTheirCategoryAndNewCategoryOpensTheEditor) {
  seedMonth();
  Category gone = makeCategory("Gone");
  gone.isArchived = true;
  s.space.write([&](Connection& db) { seedCategory(db, gone); });
  // With 1.00 spent, Gone ranks third after Food and Home. An archived category still gets a card
  // for its spending, but carries no category to act on and hence no menu of its own.
  put(gone.id, -100, {2026, 3, 9});
  reload();
  make();
  loaded();
  ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 3; }));
  const FamilyCard* archived = page->cards()[2];
  EXPECT_EQ(archived->family().name, "Gone");
  EXPECT_FALSE(archived->category().has_value());
  EXPECT_EQ(archived->contextMenuPolicy(), Qt::DefaultContextMenu);
  EXPECT_EQ(page->cards()[0]->contextMenuPolicy(), Qt::CustomContextMenu);

  std::vector<kit::MenuEntry> menu = page->cardMenu(food);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[0]).title, QStringLiteral("Edit"));
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[1]).title, QStringLiteral("Archive"));
  std::get<kit::MenuCommand>(menu[0]).action();
  auto* editor = openSheetOf<CategoryEditorSheet>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->editing()->id, food.id);
  std::get<kit::MenuCommand>(menu[1]).action();
  auto* archive = openSheetOf<ArchiveCategorySheet>();
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->category().id, food.id);
  // Opening the archive sheet closes the editor, though not at once. Without this wait the lookup
  // after the next click could find the old editor, which is still editing Food.
  ASSERT_TRUE(spinUntil([&] { return openSheetOf<CategoryEditorSheet>() == nullptr; }));

  QTest::mouseClick(page->newButton(), Qt::LeftButton);
  editor = openSheetOf<CategoryEditorSheet>();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->editing().has_value());
}

// The tile's caption wraps only between its clauses, whatever its width.
TEST(ListTileCaption, WrapsOnlyAfterAComma) {
  // Both languages are tried because each translation has its own words and commas. The scope
  // lasts for one pass of the loop.
  for (const auto& [locale, language] :
       {std::pair{"en_US", AppLanguage::english}, std::pair{"es_ES", AppLanguage::spanish}}) {
    const testing::InterfaceScope scope(locale, language);
    ListTile tile(4);
    const kit::KitLabel* caption = nullptr;
    // The caption is recognised as the label with word wrap on.
    for (const kit::KitLabel* label : tile.findChildren<kit::KitLabel*>())
      if (label->wordWrap()) caption = label;
    ASSERT_NE(caption, nullptr) << locale;
    // A wide tile has it on one line.
    tile.resize(320, ListTile::kMinimumHeight);
    tile.show();
    // Delivers the pending layout requests now, so the caption has its final height before it is
    // measured. At a width of 100,000 the text cannot wrap, so that height is the height of one
    // line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(caption->height(), caption->heightForWidth(100'000)) << locale;
    tile.hide();
    for (int width = 60; width <= 320; width += 4) {
      // Breaks the text afresh at each width from 60 to 320 in steps of 4, using the caption's own
      // font, without having to resize the tile each time.
      QTextLayout layout(caption->text(), caption->font());
      QTextOption option;
      option.setWrapMode(QTextOption::WordWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      QStringList lines;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // A line's text includes the blank it was broken at; trimming removes it so that the comma
        // comes last.
        lines << caption->text().mid(line.textStart(), line.textLength()).trimmed();
      }
      layout.endLayout();
      // The last line is exempt, as it ends the caption. A caption that fits on one line has no
      // break to check.
      for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(QLatin1Char(',')))
            << locale << " " << width << ": " << lines.join(" / ").toStdString();
    }
  }
}

}  // namespace
}  // namespace categories_page_test
}  // namespace coffer
