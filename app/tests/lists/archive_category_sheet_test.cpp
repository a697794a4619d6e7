/*
 * Checks what archiving a category from its sheet does to transactions and payee defaults, and
 * when the sheet warns that taxes will change. The warning rule is tested first as a plain
 * function over a table of profiles. The sheet tests seed the database, call reload() so the store
 * sees the rows, then open the sheet and drive it through its buttons or setters. Archiving
 * finishes asynchronously, so they wait for it before counting rows.
 */
#include "app/lists/archive_category_sheet.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "app/categories/category_menu.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/tests/lists/list_fixture.h"

namespace coffer {
namespace archive_category_sheet_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

TEST(ArchiveTaxWarning, ComparesTheFirstProfileOfEachSide) {
  const Uuid old = Uuid::random();
  const Uuid now = Uuid::random();
  auto profile = [](const Uuid& id, std::int64_t percent, std::int64_t vat = 0,
                    std::int64_t withholding = 0) {
    return TaxProfile{id, percent, vat, withholding};
  };
  struct Case {
    const char* what;
    std::vector<TaxProfile> profiles;
    bool warns;
  };
  // A missing profile counts like one that deducts 0. VAT matters once something is deducted: 2100
  // against 1000 warns when both sides deduct 50, but not when both deduct 0. The last row gives
  // the old category two profiles; taking the 0 instead of the leading 50 would lose the warning.
  const std::vector<Case> cases = {
      {"no profiles", {}, false},
      {"old deducts 0, no new", {profile(old, 0)}, false},
      {"new deducts 0, no old", {profile(now, 0)}, false},
      {"old deducts, no new", {profile(old, 50)}, true},
      {"new deducts, no old", {profile(now, 30)}, true},
      {"alike", {profile(old, 50, 2100, 150), profile(now, 50, 2100, 150)}, false},
      {"another VAT", {profile(old, 50, 2100), profile(now, 50, 1000)}, true},
      {"both 0, other VAT", {profile(old, 0, 2100), profile(now, 0, 1000)}, false},
      {"first profile wins", {profile(old, 50), profile(old, 0)}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(archiveChangesTaxes(c.profiles, old, now), c.warns) << c.what;
    // Leaving the transactions where they are never warns.
    EXPECT_FALSE(archiveChangesTaxes(c.profiles, old, std::nullopt)) << c.what;
  }
}

class ArchiveCategorySheetTest : public testing::ListScreenTest {
 protected:
  // Waits until the sheet has read the tax profiles, because the warning depends on them. The
  // check is an EXPECT since a fatal assertion cannot be used in a function that returns a value.
  ArchiveCategorySheet* open(const Category& archived) {
    host = presentArchiveCategory(&window, s.store, archived);
    auto* sheet = static_cast<ArchiveCategorySheet*>(host->content());
    EXPECT_TRUE(spinUntil([&] { return sheet->hasTaxProfiles(); }));
    return sheet;
  }
  // Counts rows in the database itself, so the result does not rest on what the store holds in
  // memory.
  std::int64_t entriesOn(const Category& c) {
    return count("SELECT COUNT(*) FROM entry WHERE categoryId = '" + c.id.uuidString() + "'");
  }
  // Turns null when the host is deleted. Tests ask isNull() before isVisible(), as a closed sheet
  // may be merely hidden or already gone.
  QPointer<kit::SheetHost> host;
};

TEST_F(ArchiveCategorySheetTest, OffersTheOtherCategoriesOfItsKindSubcategoriesIncluded) {
  const Category food = category("Food");
  const Category groceries = category("Groceries", CategoryKind::expense, food.id);
  const Category travel = category("Travel");
  category("Salary", CategoryKind::income);
  reload();
  ArchiveCategorySheet* sheet = open(food);
  EXPECT_TRUE(host->hasChrome());
  std::vector<std::string> offered;
  for (const Category& c : sheet->menu()->options()) offered.push_back(c.name);
  // Food itself is left out, and Salary is missing because it is income. Groceries is offered even
  // though its parent is the one being archived.
  EXPECT_EQ(offered, (std::vector<std::string>{"Groceries", "Travel"}));
  EXPECT_EQ(sheet->menu()->labelText(), QStringLiteral("Leave them in this category"));
  EXPECT_EQ(sheet->menu()->newCategoryKind(), CategoryKind::expense);
  EXPECT_TRUE(sheet->explanation()->text().contains(QStringLiteral("transactions of Food")));
  (void)groceries;
  (void)travel;
}

TEST_F(ArchiveCategorySheetTest, MovesEntriesAndPayeeDefaultsThenArchivesAndCloses) {
  const Category food = category("Food");
  const Category groceries = category("Groceries", CategoryKind::expense, food.id);
  const Category travel = category("Travel");
  const Payee shop = payee("Corner Shop", food.id);
  spend(food.id, shop.id);
  spend(groceries.id);
  reload();
  ArchiveCategorySheet* sheet = open(food);
  sheet->setReplacementID(travel.id);
  sheet->archiveButton()->click();
  // The click returns before the write is done. Meanwhile the button is disabled, so a second
  // click cannot start another archive.
  EXPECT_TRUE(sheet->isArchiving());
  EXPECT_FALSE(sheet->archiveButton()->isEnabled());
  ASSERT_TRUE(spinUntil([&] { return host.isNull() || !host->isVisible(); }));
  EXPECT_EQ(entriesOn(food), 0);
  EXPECT_EQ(entriesOn(travel), 1);
  // The subcategory stays active, with its own transaction.
  EXPECT_EQ(entriesOn(groceries), 1);
  EXPECT_EQ(s.environment.payees->payees().front().defaultCategoryID, travel.id);
  std::vector<Category> active = s.environment.categories->categories(false);
  EXPECT_EQ(active.size(), 2u);
}

TEST_F(ArchiveCategorySheetTest, LeavingThemArchivesOnlyTheCategory) {
  const Category food = category("Food");
  const Payee shop = payee("Corner Shop", food.id);
  spend(food.id, shop.id);
  reload();
  ArchiveCategorySheet* sheet = open(food);
  // No replacement was set, so Food keeps its entry and remains the payee's default even after it
  // is archived.
  waitFor(sheet->archive());
  EXPECT_TRUE(host.isNull() || !host->isVisible());
  EXPECT_EQ(entriesOn(food), 1);
  EXPECT_EQ(s.environment.payees->payees().front().defaultCategoryID, food.id);
  EXPECT_TRUE(s.environment.categories->categories(false).empty());
}

TEST_F(ArchiveCategorySheetTest, AFailedArchiveKeepsTheSheetAndMovesNothing) {
  const Category food = category("Food");
  const Category travel = category("Travel");
  spend(food.id);
  reload();
  ArchiveCategorySheet* sheet = open(food);
  sheet->setReplacementID(travel.id);
  // The replacement is gone by the time the write runs.
  s.space.write([&](Connection& db) {
    db.prepare("DELETE FROM category WHERE id = ?1").bind(1, travel.id.uuidString()).run();
  });
  waitFor(sheet->archive());
  EXPECT_TRUE(s.store.writeFailure().has_value());
  ASSERT_FALSE(host.isNull());
  EXPECT_TRUE(host->isVisible());
  // The choice survives the failure, so archiving can be tried again. Food keeps its entry and is
  // the one active category left, Travel having been deleted: neither the move nor the archiving
  // took effect.
  EXPECT_EQ(sheet->replacementID(), travel.id);
  EXPECT_TRUE(sheet->archiveButton()->isEnabled());
  EXPECT_EQ(entriesOn(food), 1);
  EXPECT_EQ(s.environment.categories->categories(false).size(), 1u);
}

TEST_F(ArchiveCategorySheetTest, TheWarningFollowsTheChoiceOnceTheProfilesAreRead) {
  const Category food = category("Food");
  const Category office = category("Office");
  const Category travel = category("Travel");
  // Saved before the sheet opens so that its read finds the profile. Food and Travel have none, so
  // moving to Office, which deducts 100, changes the taxes and moving to Travel does not.
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile(TaxProfile{office.id, 100, 2100, 0})));
  reload();
  ArchiveCategorySheet* sheet = open(food);
  sheet->setReplacementID(office.id);
  // isVisibleTo() asks whether the label would show along with the sheet, so the answer does not
  // depend on the window being on screen.
  EXPECT_TRUE(sheet->taxWarning()->isVisibleTo(sheet));
  EXPECT_TRUE(sheet->taxWarning()->text().startsWith(QStringLiteral("Food and the category")));
  sheet->setReplacementID(travel.id);
  EXPECT_FALSE(sheet->taxWarning()->isVisibleTo(sheet));
  sheet->setReplacementID(office.id);
  sheet->setReplacementID(std::nullopt);
  EXPECT_FALSE(sheet->taxWarning()->isVisibleTo(sheet));
}

TEST_F(ArchiveCategorySheetTest, CancelChangesNothing) {
  const Category food = category("Food");
  reload();
  ArchiveCategorySheet* sheet = open(food);
  sheet->cancelButton()->click();
  ASSERT_TRUE(spinUntil([&] { return host.isNull() || !host->isVisible(); }));
  EXPECT_EQ(s.environment.categories->categories(false).size(), 1u);
}

}  // namespace
}  // namespace archive_category_sheet_test
}  // namespace coffer
