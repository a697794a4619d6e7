#include "app/reports/analysis_saved_views.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace analysis_saved_views_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// The titles of the entries, "—" for a divider.
std::vector<std::string> titles(const std::vector<kit::MenuEntry>& entries) {
  std::vector<std::string> found;
  for (const auto& entry : entries) {
    if (const auto* command = std::get_if<kit::MenuCommand>(&entry))
      found.push_back(command->title.toStdString());
    else
      found.push_back("—");
  }
  return found;
}

std::vector<std::string> names(const AnalysisModel& model) {
  std::vector<std::string> found;
  for (const auto& view : model.views()) found.push_back(view.name);
  return found;
}

class SavedViews : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }

  void settle() {
    ASSERT_TRUE(spinUntil([&] { return !model.isLoading(); }));
  }

  testing::StoreSpace s;
  AnalysisModel model{s.store};
};

TEST_F(SavedViews, TheMenuListsTheViewsThenSavingAndManagingThem) {
  int asked = 0, managed = 0;
  auto entries = [&] {
    return savedViewsMenuEntries(
        model, [&] { ++asked; }, [&] { ++managed; });
  };
  EXPECT_EQ(titles(entries()), std::vector<std::string>{"Save this view…"});

  waitFor(model.saveView("rent"));
  model.setStatistic(GroupStatistic::count);
  settle();
  waitFor(model.saveView("Rent"));
  waitFor(model.saveView("Food"));
  EXPECT_EQ(titles(entries()),
            (std::vector<std::string>{"Food", "rent", "Rent", "—", "Save this view…",
                                      "Manage saved views…"}));
  auto made = entries();
  std::get<kit::MenuCommand>(made[3 + 1]).action();
  std::get<kit::MenuCommand>(made[3 + 2]).action();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(managed, 1);

  // Opening the older "rent" asks its question again, the current one or not.
  const std::uint64_t runs = model.runsStarted();
  std::get<kit::MenuCommand>(made[1]).action();
  EXPECT_EQ(model.statistic(), GroupStatistic::total);
  EXPECT_GE(model.runsStarted(), runs + 4);
  settle();
  EXPECT_EQ(savedViewDetail(model.views()[2]), "Transactions · Count");
}

TEST_F(SavedViews, RenamingTrimsStartsFromTheViewsNameAndRefusesABlankName) {
  waitFor(model.saveView("Alpha"));
  waitFor(model.saveView("Beta"));
  SavedViewsEditing editing;
  editing.startRenaming(model.views()[0]);
  editing.setNewName("Something else");
  editing.cancelRename();
  EXPECT_FALSE(editing.renaming());
  editing.startRenaming(model.views()[1]);
  EXPECT_EQ(editing.newName(), "Beta");

  editing.setNewName("  Aardvark ");
  QFuture<void> stored = editing.confirmRename(model);
  EXPECT_FALSE(editing.renaming());
  waitFor(stored);
  EXPECT_EQ(names(model), (std::vector<std::string>{"Aardvark", "Alpha"}));

  editing.startRenaming(model.views()[1]);
  editing.setNewName("   ");
  waitFor(editing.confirmRename(model));
  EXPECT_EQ(s.store.writeFailure(), "Give the view a name.");
  EXPECT_EQ(names(model), (std::vector<std::string>{"Aardvark", "Alpha"}));
}

TEST_F(SavedViews, DeletingAsksFirstAndTheRowGoesOnceTheListIsReadAgain) {
  waitFor(model.saveView("Alpha"));
  SavedViewsEditing editing;
  editing.askToDelete(model.views()[0]);
  editing.cancelDelete();
  EXPECT_FALSE(editing.removing());
  EXPECT_EQ(model.views().size(), 1u);
  editing.askToDelete(model.views()[0]);
  QFuture<void> deleted = editing.confirmDelete(model);
  EXPECT_FALSE(editing.removing());
  waitFor(deleted);
  EXPECT_TRUE(model.views().empty());
}

}  // namespace
}  // namespace analysis_saved_views_test
}  // namespace coffer
