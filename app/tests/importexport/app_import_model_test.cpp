/*
 * Exercises the model behind importing another app's export, over a store with a seeded database.
 * The usual path is appear(), reading an export, adjusting the choices its survey proposes, and
 * press(). Reading, surveying and importing finish later, so the tests spin until isWorking() is
 * false before they look at results. press() tells whether an import began, and missing() names
 * the field that held it back.
 */
#include "app/importexport/app_import_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/model/coffer_store.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace app_import_model_test {
namespace {

namespace fs = std::filesystem;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;
using Field = AppImportModel::Field;

// Both dates are valid as day first and as month first, which leaves the order open. "Everyday"
// exists in the store and "Savings box" does not. The second row has no category, so it needs the
// one chosen for other spending.
const char* kTwoWays =
    "Date,Account,Amount,Category,Payee\n"
    "04/08/2024,Everyday,-12.50,Food,Bakery\n"
    "05/08/2024,Savings box,-3.00,,Kiosk\n";

class AppImportModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedAccount(db, dollars);
      testing::seedAccount(db, friendAccount);
      testing::seedCategory(db, food);
    });
    // The seeds go straight into the database, and the store sees them only after a reload.
    waitFor(s.store.reload());
  }

  fs::path file(const std::string& name, const std::string& bytes) {
    const fs::path path = fs::path(s.space.folder.file(name));
    // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before the path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static bool settled(const AppImportModel& model) { return !model.isWorking(); }
  void readExport(AppImportModel& model, const std::string& text) {
    model.readExport(file("export.csv", text));
    ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  }

  StoreSpace s;
  Account everyday = testing::makeAccount("Everyday", "EUR");
  Account dollars = testing::makeAccount("Dollars", "USD");
  // The same name and currency as the account above, with only the type differing, so a match by
  // name alone could pick the wrong one.
  Account friendAccount = [] {
    Account a = testing::makeAccount("Everyday", "EUR");
    a.type = AccountType::person;
    return a;
  }();
  Category food = testing::makeCategory("Food");
};

TEST_F(AppImportModelTest, AReadExportTakesTheSurveysMatchesAndFirstDateOrder) {
  AppImportModel model(s.store);
  model.appear();
  EXPECT_EQ(model.currency(), "EUR");
  readExport(model, kTwoWays);
  ASSERT_TRUE(model.survey());
  EXPECT_FALSE(model.fileError());
  // Both day first and month first read every date: day first comes first.
  EXPECT_EQ(model.survey()->dateFormats,
            (std::vector<DateFormatHint>{DateFormatHint::dayFirst, DateFormatHint::monthFirst}));
  EXPECT_EQ(model.dateFormat(), DateFormatHint::dayFirst);
  // "Everyday" goes into the own account of that name, never the person's.
  EXPECT_EQ(model.targets(), (std::map<std::string, Uuid>{{"Everyday", everyday.id}}));
  // Only accounts in the typed currency, no person accounts, are offered.
  ASSERT_EQ(model.survey()->accounts.size(), 2u);
  // Of the three seeded accounts, Dollars drops out by its currency and the person's by its type,
  // which leaves one.
  const auto offered = model.offeredAccounts(model.survey()->accounts[0]);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].id, everyday.id);
}

TEST_F(AppImportModelTest, AnUnreadableExportClearsTheOneBeforeAndShowsItsSentence) {
  AppImportModel model(s.store);
  model.appear();
  // A refusal for want of a file ends with the file chosen, read or not.
  EXPECT_FALSE(model.press());
  readExport(model, "Colour,Size\nred,2\n");
  EXPECT_TRUE(model.fileError());
  EXPECT_FALSE(model.missing());
  readExport(model, kTwoWays);
  // Together with the matched target, this gives the failed read something to clear. Otherwise the
  // checks for empty maps would prove nothing.
  model.setType("Savings box", BuiltInAccountType::savings);
  readExport(model, "Colour,Size\nred,2\n");
  EXPECT_FALSE(model.survey());
  EXPECT_FALSE(model.exported());
  EXPECT_TRUE(model.targets().empty());
  EXPECT_TRUE(model.types().empty());
  ASSERT_TRUE(model.fileError());
  EXPECT_NE(model.fileError()->find("Tallyfern cannot read this file."), std::string::npos);
}

TEST_F(AppImportModelTest, ANewCurrencySurveysAgainWhileImportWaits) {
  AppImportModel model(s.store);
  model.appear();
  readExport(model, kTwoWays);
  model.setType("Savings box", BuiltInAccountType::cash);
  // An account without a target is one to be created, so this undoes the match by hand.
  model.setTarget("Everyday", std::nullopt);
  ASSERT_TRUE(model.targets().empty());

  {
    // Holding the pool keeps the survey from finishing, so the working state can be observed
    // without a race. It is released at the end of the block, before the wait.
    testing::PoolHold hold(s.store.pool());
    // Typed in lower case, yet the survey still finds the account held in "USD".
    model.setCurrency("usd");
    // The survey is under way: Import is held back until it lands.
    EXPECT_TRUE(model.isWorking());
    EXPECT_FALSE(model.press());
  }
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  // In dollars nothing matches "Everyday"; the chosen type stays.
  EXPECT_TRUE(model.targets().empty());
  EXPECT_EQ(model.types().at("Savings box"), BuiltInAccountType::cash);
  EXPECT_EQ(model.offeredAccounts(model.survey()->accounts[0]).front().id, dollars.id);

  model.setCurrency("EUR");
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  // The target removed by hand earlier is back: each new survey makes its matches afresh, while
  // types chosen by the user stay.
  EXPECT_EQ(model.targets(), (std::map<std::string, Uuid>{{"Everyday", everyday.id}}));
}

TEST_F(AppImportModelTest, ImportRefusesWithoutAFileThenWithoutASpendingCategory) {
  AppImportModel model(s.store);
  model.appear();
  EXPECT_FALSE(model.press());
  ASSERT_TRUE(model.missing());
  EXPECT_EQ(model.missing()->field, Field::file);
  EXPECT_EQ(model.missing()->message, "Choose a file first.");
  EXPECT_FALSE(model.press());
  // Field and message are the same as after the first refusal, and the count is what tells the
  // second one apart.
  EXPECT_EQ(model.missing()->press, 2);

  // The only expense category has a subcategory: none is in effect.
  Category bread = testing::makeCategory("Wages", CategoryKind::income);
  // The child is an income category, so Food remains the only expense one, but having a child
  // rules it out as an automatic pick.
  bread.parentID = food.id;
  s.space.write([&](Connection& db) { testing::seedCategory(db, bread); });
  waitFor(s.store.reload());
  readExport(model, kTwoWays);
  EXPECT_EQ(model.stillMissing(), Field::category);
  EXPECT_FALSE(model.press());
  EXPECT_EQ(model.missing()->field, Field::category);
  EXPECT_EQ(model.missing()->message, "Pick a category.");

  // Food is passed over as a default but accepted when it is chosen by hand.
  model.setOtherSpending(food.id);
  EXPECT_FALSE(model.stillMissing());
}

TEST_F(AppImportModelTest, ImportWritesOnceWithOwnersAndItsUndoGoesBackToChoosing) {
  AppImportModel model(s.store);
  model.appear();
  readExport(model, kTwoWays);
  // Not the order the survey picks by itself, so finding it again after undone() shows that it was
  // kept and not set anew.
  model.setDateFormat(DateFormatHint::monthFirst);
  model.setType("Savings box", BuiltInAccountType::cash);
  // This file has no account column, so its balance belongs to nobody until an owner is named from
  // the export's accounts.
  model.readExtra(file("balances.csv", "Date,Balance\n2024-08-31,250.00\n"));
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  ASSERT_EQ(model.extras().size(), 1u);
  ASSERT_TRUE(model.extras()[0].needsOwner());
  model.setOwner(0, "Savings box");

  {
    testing::PoolHold hold(s.store.pool());
    ASSERT_TRUE(model.press());
    EXPECT_TRUE(model.isWorking());
    // The second press comes while the first import is still running and must be refused, or the
    // rows would be written twice.
    EXPECT_FALSE(model.press());
  }
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  ASSERT_TRUE(model.outcome());
  // Two rows give two movements. Everyday already exists, so only "Savings box" is new, and the
  // balances file sets the opening of that one account.
  EXPECT_EQ(model.outcome()->movements, 2);
  EXPECT_EQ(model.outcome()->accounts, 1);
  EXPECT_EQ(model.outcome()->openingsFromBalances, 1);

  waitFor(s.store.reload());
  std::optional<Account> box;
  for (const Account& account : s.store.accounts())
    if (account.name == "Savings box") box = account;
  ASSERT_TRUE(box);
  EXPECT_EQ(box->type, AccountType::cash);

  model.undone();
  EXPECT_FALSE(model.outcome());
  EXPECT_FALSE(model.survey());
  EXPECT_TRUE(model.extras().empty());
  EXPECT_TRUE(model.owners().empty());
  EXPECT_EQ(model.dateFormat(), DateFormatHint::monthFirst);
  EXPECT_EQ(model.currency(), "EUR");
}

TEST_F(AppImportModelTest, ASecondFileThatIsNeitherKindLeavesTheFilesAsTheyWere) {
  AppImportModel model(s.store);
  model.appear();
  readExport(model, kTwoWays);
  model.readExtra(file("odd.csv", "Colour,Size\nred,2\n"));
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  EXPECT_TRUE(model.extras().empty());
  EXPECT_EQ(model.fileError(),
            "That file is neither a budget nor balances. Choose the plan YNAB exports, or "
            "Monarch\u2019s balances.");
  // A plan never takes an owner.
  model.readExtra(file("plan.csv", "Mes,Categoria,Presupuestado\n2024-08,Food,100\n"));
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  ASSERT_EQ(model.extras().size(), 1u);
  model.setOwner(0, "Everyday");
  EXPECT_TRUE(model.owners().empty());
}

TEST(AppImportOwners, RemovingAFileKeepsEachOwnerWithItsFile) {
  // Owners are keyed by the file's position. Removing file 1, which has no owner, moves C from 2
  // to 1. Removing file 0 drops A and moves C as well, and removing file 2 leaves A where it was.
  const std::map<std::size_t, std::string> owners{{0, "A"}, {2, "C"}};
  EXPECT_EQ(app_import_extras::ownersAfterRemoving(owners, 1),
            (std::map<std::size_t, std::string>{{0, "A"}, {1, "C"}}));
  EXPECT_EQ(app_import_extras::ownersAfterRemoving(owners, 0),
            (std::map<std::size_t, std::string>{{1, "C"}}));
  EXPECT_EQ(app_import_extras::ownersAfterRemoving(owners, 2),
            (std::map<std::size_t, std::string>{{0, "A"}}));
}

TEST(AppImportOwners, OnlyFilesWithAnOwnerAreGivenItsName) {
  AppExtraFile balances{AppExtraFile::Balances{{2, std::nullopt, "2024-01-01", "5"},
                                               {3, std::string("Other"), "2024-01-01", "6"}}};
  AppExtraFile plain = balances;
  // Only the first file has an owner. In it the row without an account takes "Mine", while the row
  // that names "Other" keeps its own.
  const auto handed = app_import_extras::withOwners({balances, plain}, {{0, "Mine"}});
  const auto& first = std::get<AppExtraFile::Balances>(handed[0].rows);
  EXPECT_EQ(first[0].account, "Mine");
  EXPECT_EQ(first[1].account, "Other");
  EXPECT_EQ(handed[1], plain);
}

}  // namespace
}  // namespace app_import_model_test
}  // namespace coffer
