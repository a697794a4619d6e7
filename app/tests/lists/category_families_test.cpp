/*
 * Drives a CategoryFamilies widget over a real store and checks its rows, figures, search, menu
 * and archived card. A test seeds categories, reloads or observes the store, then calls make().
 * What the widget shows is read back through shown() and figureText(), while its binding and
 * action callbacks write into the fixture's own members. The last test needs observe(), because an
 * unarchived category has to travel from the database back into the store.
 */
#include "app/lists/category_families.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "app/categories/category_tree_rows.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/lists/archived_category_rows.h"
#include "app/tests/lists/list_fixture.h"
#include "app/tests/support/model_watch.h"

namespace coffer {
namespace category_families_test {
namespace {

using testing::makeCategory;
using testing::seedCategory;
using testing::spinUntil;
using testing::waitFor;

// Amounts are in minor units: eur(350) is 3.50.
Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

class CategoryFamiliesTest : public testing::ListScreenTest {
 protected:
  // The binding reads and writes the fixture's `open`, so folding can be checked outside the
  // widget. The actions just record ids, which keeps the tests free of sheets and navigation. The
  // window is the parent and owns the view.
  CategoryFamilies* make() {
    view = new CategoryFamilies(
        s.store,
        kit::Binding<std::set<Uuid>>{[this] { return open; },
                                     [this](std::set<Uuid> set) { open = std::move(set); }},
        CategoryFamilies::Actions{[this](const Category& c) { edited.push_back(c.id); },
                                  [this](const Category& c) { archived.push_back(c.id); },
                                  [this](const Uuid& id) { drilled.push_back(id); }},
        &window);
    view->resize(600, 700);
    view->show();
    return view;
  }
  // Each shown row as "name", "  name" for a child, "= figure" when it has one.
  std::vector<std::string> shown() const {
    std::vector<std::string> lines;
    for (const CategoryTreeLine& line : view->rows()->shownRows()) {
      std::string text = (line.depth == 1 ? "  " : "") + line.title.toStdString();
      // The note's mark comes before the figure's, so a row with both reads "Name ~ =". Only the
      // presence of a figure is recorded here; its digits are checked through figureText().
      if (!line.note.isEmpty()) text += " ~";
      if (!line.figure.isEmpty()) text += " =";
      lines.push_back(text);
    }
    return lines;
  }

  CategoryFamilies* view = nullptr;
  std::set<Uuid> open;
  std::vector<Uuid> edited, archived, drilled;
};

TEST_F(CategoryFamiliesTest, ListsFamiliesByNameWithFiguresNotesAndFolding) {
  // Box 10 is seeded before Box 2 but must be listed after it: numbers inside names are compared
  // as numbers, where plain text order would put "10" first.
  const Category box10 = category("Box 10");
  const Category box2 = category("Box 2", CategoryKind::expense, std::nullopt, false);
  const Category car = category("Car");
  const Category fuel = category("Fuel", CategoryKind::expense, car.id);
  const Category toll = category("Toll", CategoryKind::expense, car.id, false);
  category("Salary", CategoryKind::income);
  reload();
  make();

  EXPECT_EQ(shown(), (std::vector<std::string>{"Box 2 ~", "Box 10", "Car"}));
  EXPECT_FALSE(view->noMatch()->isVisibleTo(view));
  // Unfolding goes out through the binding, so car.id must arrive in the fixture's set as well as
  // open the rows.
  view->rows()->setUnfoldedByUser(car.id, true);
  EXPECT_EQ(open, std::set<Uuid>{car.id});
  EXPECT_EQ(shown(), (std::vector<std::string>{"Box 2 ~", "Box 10", "Car", "  Fuel", "  Toll ~"}));

  // The family adds its children; two currencies give it no figure.
  view->setSpent({{car.id, eur(100)}, {fuel.id, eur(250)}, {box10.id, eur(0)}});
  // Box 10 was given zero and still has a figure, while Box 2 and Toll have no entry and get none.
  EXPECT_EQ(shown(),
            (std::vector<std::string>{"Box 2 ~", "Box 10 =", "Car =", "  Fuel =", "  Toll ~"}));
  // Car's own 100 and Fuel's 250 make 350, shown as 3.50. The search is for the digits alone, so
  // the currency sign and its place don't matter.
  EXPECT_NE(view->figureText(car.id).indexOf(QStringLiteral("3.50")), -1);
  view->setSpent({{car.id, eur(100)}, {toll.id, Money(5, CurrencyCode("USD"))}});
  EXPECT_EQ(view->figureText(car.id), QString());
  EXPECT_FALSE(view->figureText(toll.id).isEmpty());
  // The setting is made on the window and must reach the view inside it. Toll's 5 minor units read
  // 0.05, the digits that have to disappear.
  kit::setHidesAmounts(&window, true);
  EXPECT_FALSE(view->figureText(toll.id).contains(QStringLiteral("0.05")));
  kit::setHidesAmounts(&window, false);

  view->setKind(CategoryKind::income);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Salary"}));
  (void)box2;
}

TEST_F(CategoryFamiliesTest, SearchingUnfoldsWhatMatchesAndBlanksKeepEveryFamily) {
  const Category car = category("Car");
  category("Fuel", CategoryKind::expense, car.id);
  category("Toll", CategoryKind::expense, car.id);
  category("Home");
  Category old = makeCategory("Old car");
  old.isArchived = true;
  // The archived category is seeded directly, since the fixture's category() has no parameter for
  // that state.
  s.space.write([&](Connection& db) { seedCategory(db, old); });
  reload();
  make();
  EXPECT_TRUE(view->archivedCard()->isVisibleTo(view));

  view->setQuery(QStringLiteral("fue"));
  // Car and Fuel: the parent stays as the way to its matching child, and the branch is open
  // although nothing was unfolded by the user.
  EXPECT_EQ(view->rows()->shownRows().size(), 2u);
  EXPECT_FALSE(view->archivedCard()->isVisibleTo(view));
  view->setQuery(QStringLiteral(" "));
  // A query of one blank keeps both families, and as a search it also unfolds Car: Car, Fuel, Toll
  // and Home make four.
  EXPECT_EQ(view->rows()->shownRows().size(), 4u);
  // Archived names are matched against the blank as typed: "Old car" holds one space, so it stays,
  // but not two, so the next query hides the card.
  EXPECT_TRUE(view->archivedCard()->isVisibleTo(view));
  view->setQuery(QStringLiteral("  "));
  EXPECT_FALSE(view->archivedCard()->isVisibleTo(view));
  view->setQuery(QStringLiteral("nothing like it"));
  EXPECT_FALSE(view->rows()->isVisibleTo(view));
  EXPECT_TRUE(view->noMatch()->isVisibleTo(view));
  EXPECT_EQ(view->noMatch()->text(), QStringLiteral("No category matches the search."));
}

TEST_F(CategoryFamiliesTest, RowsEditTheirMenuDrillsOrArchivesAndUnarchiveSavesTheCategory) {
  const Category car = category("Car");
  Category old = makeCategory("Old car");
  old.isArchived = true;
  old.colorIndex = 4;
  s.space.write([&](Connection& db) { seedCategory(db, old); });
  // Observing makes the later unarchive reload the store by itself; after a plain reload() the
  // wait for the card to go would run out.
  observe();
  make();

  // visualRect() is in viewport coordinates, so the click is sent to the viewport and not to the
  // list itself.
  QTest::mouseClick(view->rows()->viewport(), Qt::LeftButton, {},
                    view->rows()->visualRect(view->rows()->indexOf(car.id)).center());
  EXPECT_EQ(edited, std::vector<Uuid>{car.id});
  const std::vector<kit::MenuEntry> menu = view->rowMenu(car);
  // An ASSERT, because the entries are indexed below.
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[0]).title, QStringLiteral("Edit"));
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[1]).title, QStringLiteral("Show transactions"));
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[2]).title, QStringLiteral("Archive"));
  std::get<kit::MenuCommand>(menu[1]).action();
  std::get<kit::MenuCommand>(menu[2]).action();
  EXPECT_EQ(drilled, std::vector<Uuid>{car.id});
  EXPECT_EQ(archived, std::vector<Uuid>{car.id});

  // From here on the local name hides the fixture's vector of archived ids, which was checked just
  // above.
  ArchivedCategoryRows* archived = view->archivedRows();
  // The watch has to be attached before the change it is asked about at the end.
  testing::ModelWatch watch(*archived->model());
  ASSERT_EQ(archived->categories().size(), 1u);
  // The keyboard reaches "Unarchive" too.
  archived->setFocus();
  QTest::keyClick(archived, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return !view->archivedCard()->isVisibleTo(view); }));
  // The colour set before seeding shows that unarchiving writes the category back with its other
  // fields intact.
  EXPECT_EQ(count("SELECT COUNT(*) FROM category WHERE isArchived = 0 AND colorIndex = 4"), 1);
  EXPECT_EQ(view->rows()->shownRows().size(), 2u);
  EXPECT_TRUE(watch.toldTruly());
}

}  // namespace
}  // namespace category_families_test
}  // namespace coffer
