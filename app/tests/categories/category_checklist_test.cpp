/*
 * Drives the category checklist with mouse clicks and compares the ids it writes with the rows it
 * then shows. The fixture holds the chosen ids and counts the writes, and the checklist reaches
 * both through the two lambdas in make. A test therefore fills `chosen` first, builds the list,
 * clicks, and reads the ids and rows back. Rows are compared as text lines, which covers order,
 * tick and default mark at once.
 */
#include "app/categories/category_checklist.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "app/categories/category_browser.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/sheet_host.h"
#include "app/tests/categories/category_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace category_checklist_test {
namespace {

using testing::clickRow;
using testing::PickerCategories;
using Lines = std::vector<std::string>;

class CategoryChecklistTest : public ::testing::Test {
 protected:
  // The language is set before any widget is built, because the expectations compare English texts
  // such as "See all…". The layout must exist before make adds a list to it.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    window.resize(600, 500);
    new QVBoxLayout(&window);
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  CategoryChecklist* make(std::vector<Uuid> mostUsed, bool marksDefault) {
    auto* list =
        new CategoryChecklist(kit::Binding<std::vector<Uuid>>{[this] { return chosen; },
                                                              [this](std::vector<Uuid> ids) {
                                                                chosen = std::move(ids);
                                                                ++writes;
                                                              }},
                              c.expenses(), std::move(mostUsed), marksDefault);
    window.layout()->addWidget(list);
    window.show();
    return list;
  }
  // Each row as its name, "*" when chosen and "(default)" when marked.
  static Lines rows(const CategoryChecklist& list) {
    Lines lines;
    for (const CategoryChecklistRow* row : list.rows()) {
      std::string line = row->name().toStdString();
      if (row->isChosen()) line += " *";
      if (row->showsDefault()) line += " (default)";
      lines.push_back(line);
    }
    return lines;
  }
  // Null when the category has no row at the moment. Tests look a row up again for each use,
  // because a tick reorders the rows and can remove one.
  CategoryChecklistRow* row(const CategoryChecklist& list, const Uuid& id) {
    for (CategoryChecklistRow* each : list.rows()) {
      if (each->category().id == id) return each;
    }
    return nullptr;
  }

  PickerCategories c;
  QWidget window;
  std::vector<Uuid> chosen;
  int writes = 0;
};

TEST_F(CategoryChecklistTest, RowsMoveAsTheyAreTickedAndUnticked) {
  chosen = {c.homeRent.id};
  CategoryChecklist* list = make({c.food.id, c.travel.id, c.deposit.id, c.utilities.id}, true);
  // Chosen rows come first, the first of them marked as default, then three suggestions that are
  // not chosen. Utilities is the fourth suggestion, so it has no row until ticking Travel frees a
  // place below.
  EXPECT_EQ(rows(*list), (Lines{"Home › Rent * (default)", "Food", "Travel", "Rent › Deposit"}));
  QTest::mouseClick(row(*list, c.travel.id), Qt::LeftButton);
  EXPECT_EQ(chosen, (std::vector<Uuid>{c.homeRent.id, c.travel.id}));
  EXPECT_EQ(rows(*list), (Lines{"Home › Rent * (default)", "Travel *", "Food", "Rent › Deposit",
                                "Home › Utilities"}));
  // Unticking one that is not suggested takes its row away at once.
  QTest::mouseClick(row(*list, c.homeRent.id), Qt::LeftButton);
  // With Rent unticked, Travel is the first chosen category, so the default mark passes to it.
  EXPECT_EQ(rows(*list),
            (Lines{"Travel * (default)", "Food", "Rent › Deposit", "Home › Utilities"}));
  EXPECT_EQ(writes, 2);

  // A chosen row is a checked button announced with its marks.
  CategoryChecklistRow* travel = row(*list, c.travel.id);
  QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(travel);
  ASSERT_NE(announced, nullptr);
  EXPECT_TRUE(announced->state().checked);
  EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Travel"));
  EXPECT_EQ(travel->accessibleDescription(), QStringLiteral("Default, Selected"));
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(row(*list, c.food.id))->state().checked);
}

TEST_F(CategoryChecklistTest, StrangersAreKeptButNotShownAndNobodyIsMarkedForThem) {
  const Uuid stranger = Uuid::random();
  // The unknown id stands first, where the default mark belongs, and the mark is not handed on to
  // Food. Unticking Food must take out that one id and leave the unknown one in the binding.
  chosen = {stranger, c.food.id};
  CategoryChecklist* list = make({}, true);
  EXPECT_EQ(rows(*list), (Lines{"Food *"}));
  QTest::mouseClick(row(*list, c.food.id), Qt::LeftButton);
  EXPECT_EQ(chosen, std::vector<Uuid>{stranger});
  EXPECT_TRUE(list->rows().empty());
  EXPECT_TRUE(list->seeAllButton()->isVisibleTo(list));
  EXPECT_EQ(list->seeAllButton()->content().title, QStringLiteral("See all…"));
}

TEST_F(CategoryChecklistTest, SeeAllTicksInTheBrowserAtOnce) {
  chosen = {c.food.id};
  CategoryChecklist* list = make({c.travel.id}, false);
  QTest::mouseClick(list->seeAllButton(), Qt::LeftButton);
  ASSERT_TRUE(list->isBrowsing());
  CategoryBrowser* browser = list->browser();
  EXPECT_TRUE(browser->choosesMany());
  clickRow(*browser->rows(), c.home.id);
  // Home is appended after Food while the browser is still open. Food is no suggestion, so
  // unticking it next removes its row, while Travel stays throughout.
  EXPECT_EQ(rows(*list), (Lines{"Food *", "Home *", "Travel"}));
  clickRow(*browser->rows(), c.food.id);
  EXPECT_EQ(chosen, std::vector<Uuid>{c.home.id});
  EXPECT_EQ(rows(*list), (Lines{"Home *", "Travel"}));
  QTest::mouseClick(browser->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(list->isBrowsing());
  // One write for each of the two ticks; closing the browser adds none.
  EXPECT_EQ(writes, 2);
}

}  // namespace
}  // namespace category_checklist_test
}  // namespace coffer
