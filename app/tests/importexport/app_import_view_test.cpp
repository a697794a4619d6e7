/*
 * Drives the import screen through its widgets: choosing a file, the survey's sections, the
 * result, the second files and the undo of an earlier import. A click or a call on the model
 * starts work that ends later, and the view then shows or hides its sections to match. Tests
 * therefore call settle() before they read widgets. Two further fixtures build on AppImportScreen:
 * one lays out an outcome alone in a bare form, the other groups the tests of the second files.
 */
#include "app/importexport/app_import_view.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_menu.h"
#include "app/importexport/app_import_sections.h"
#include "app/kit/choice_menu.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace app_import_view_test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;
using Field = AppImportModel::Field;

// Two rows, two accounts and one named category are behind the counts the tests expect. Only
// "Everyday" has a match in the store, so "Savings box" becomes a new account.
const char* kTwoWays =
    "Date,Account,Amount,Category,Payee\n"
    "04/08/2024,Everyday,-12.50,Food,Bakery\n"
    "05/08/2024,Savings box,-3.00,,Kiosk\n";

// Asks whether the widget is hidden anywhere between itself and its window, so the answer does not
// depend on the window being on screen.
bool shows(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }

class AppImportScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedCategory(db, food);
    });
    waitFor(s.store.reload());
  }

  fs::path file(const std::string& name, const std::string& bytes) {
    const fs::path path = fs::path(s.space.folder.file(name));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void settle(AppImportView& view) {
    // The section for the last import loads on its own, apart from the model, so both have to be
    // idle before the screen is stable.
    ASSERT_TRUE(spinUntil([&] { return !view.model().isWorking() && !view.undo().isLoading(); }));
  }
  // An import written through the app model, as the screen would.
  AppImportOutcome imported(const std::string& text) {
    auto read = waitFor(s.store.imports().readAppExport(file("made.csv", text), "EUR"));
    AppImportOptions options;
    // The texts given to this helper have no category column, so both fallbacks must be set for
    // their rows to be written.
    options.otherIncome = food.id;
    options.otherSpending = food.id;
    // std::get throws if the text was not read as an export, so a badly written sample stops the
    // test here.
    auto outcome = waitFor(s.store.imports().importFromApp(
        std::get<AppExportReading>(std::move(read)).exported, options));
    EXPECT_TRUE(outcome);
    // A failed import is already recorded by the line above. Returning an empty outcome avoids
    // reading a value that is not there.
    return outcome.value_or(AppImportOutcome{});
  }

  StoreSpace s;
  Account everyday = testing::makeAccount("Everyday", "EUR");
  Category food = testing::makeCategory("Food");
};

TEST_F(AppImportScreen, ChoosingAFileOffersTheChooserAndRefusesImportWithoutOne) {
  AppImportView view(s.store);
  view.show();
  settle(view);
  EXPECT_EQ(view.chooseButton()->text(), "Choose the export");
  EXPECT_TRUE(shows(view.fileSection()->footer()));
  EXPECT_FALSE(shows(view.fromValue()));
  for (kit::FormSection* hidden :
       {view.messageSection(), view.readsSection(), view.accountsSection(), view.extraSection(),
        view.categorySection(), view.lastImportSection()})
    EXPECT_FALSE(shows(hidden));
  EXPECT_TRUE(shows(view.importButton()));
  EXPECT_FALSE(shows(view.doneButton()));

  view.importButton()->click();
  EXPECT_TRUE(shows(view.note(Field::file)));
  EXPECT_EQ(view.note(Field::file)->message(), "Choose a file first.");
  // The refusal also moves the focus to the control that can put it right. QWidget::focusWidget()
  // answers for the view itself, so its window need not be active.
  EXPECT_EQ(view.focusWidget(), view.chooseButton());

  view.chooseButton()->click();
  ASSERT_NE(view.chooser(), nullptr);
  EXPECT_FALSE(view.choosesExtra());
  // The click returns while the dialog is still open, so the test has to close it.
  view.chooser()->reject();
}

TEST_F(AppImportScreen, AFileThatCannotBeReadShowsItsSentenceAtTheTop) {
  AppImportView view(s.store);
  view.show();
  // Files go straight to the model here, as they would after the dialog has been accepted.
  view.model().readExport(file("odd.csv", "Colour,Size\nred,2\n"));
  settle(view);
  EXPECT_TRUE(shows(view.messageSection()));
  // 31 is the length of the expected words, so only the opening of the message is compared.
  EXPECT_EQ(view.fileMessage()->text().left(31), "Tallyfern cannot read this file");
  EXPECT_FALSE(shows(view.accountsSection()));
}

TEST_F(AppImportScreen, ASurveyedFileSaysHowItReadsAndWhereEachAccountGoes) {
  AppImportView view(s.store);
  view.show();
  {
    // While the pool is held the read cannot finish, which lets the disabled buttons be seen.
    // settle() has to come after the block, since inside it the wait could not succeed.
    testing::PoolHold hold(s.store.pool());
    view.model().readExport(file("export.csv", kTwoWays));
    // Loading: neither the file button nor Import can be pressed.
    EXPECT_FALSE(view.chooseButton()->isEnabled());
    EXPECT_FALSE(view.importButton()->isEnabled());
  }
  settle(view);
  EXPECT_EQ(view.chooseButton()->text(), "Choose a different file");
  EXPECT_FALSE(shows(view.fileSection()->footer()));
  EXPECT_EQ(view.fromValue()->text(), "Another app");
  EXPECT_EQ(view.transactionsValue()->text(), "2");
  // The Kiosk row has an empty category, so Food is the only one counted.
  EXPECT_EQ(view.categoriesValue()->text(), "1");

  // Dates that read both ways: day first and month first, and the footer.
  EXPECT_TRUE(shows(view.readsSection()));
  ASSERT_NE(view.datesMenu(), nullptr);
  // Given only a picker, openMenu() lists the entries and marks the current one with [x]. Given a
  // name as well, as further down, it chooses that entry.
  EXPECT_EQ(testing::openMenu(view.datesMenu()->picker()),
            (Lines{"[x] Day first (04/08/2026)", "Month first (08/04/2026)"}));
  EXPECT_TRUE(shows(view.readsSection()->footer()));
  ASSERT_NE(view.currencyRow(), nullptr);

  // The account menus, type menus and count labels share one index: 0 is "Everyday" and 1 is
  // "Savings box".
  ASSERT_EQ(view.accountMenus().size(), 2u);
  EXPECT_EQ(view.countLabels()[0]->text(), "1 transaction");
  // "Everyday" matches: its menu shows the account and no type menu.
  EXPECT_EQ(view.accountMenus()[0]->picker()->currentName(), "Everyday");
  EXPECT_FALSE(shows(view.typeMenus()[0]));
  EXPECT_TRUE(shows(view.skipSwitch()));
  // The test has set no type, so Savings is what the screen proposes for "Savings box".
  EXPECT_EQ(view.typeMenus()[1]->picker()->currentName(), "Savings");
  EXPECT_EQ(testing::openMenu(view.typeMenus()[1]->picker()),
            (Lines{"Checking", "[x] Savings", "Cash", "Credit card", "Investment", "Loan",
                   "Property", "Other"}));

  // The other account never had a match, so this one choice leaves nothing going into an existing
  // account.
  testing::openMenu(view.accountMenus()[0]->picker(), "New account");
  EXPECT_TRUE(view.model().targets().empty());
  EXPECT_TRUE(shows(view.typeMenus()[0]));
  // Every account becomes new: the switch hides, its value stays.
  EXPECT_FALSE(shows(view.skipSwitch()));
  EXPECT_TRUE(view.model().skipDuplicates());

  EXPECT_TRUE(shows(view.extraSection()));
  EXPECT_EQ(view.extras().addButton()->text(), "Add the budget or the balances");
  EXPECT_FALSE(shows(view.lastImportSection()));
  // Food is the only expense category and has no subcategory, so it is picked without being asked
  // for.
  EXPECT_EQ(view.categoryMenu()->labelText(), "Food");
}

TEST_F(AppImportScreen, ImportShowsWhatItDidAndItsUndoGoesBackToChoosing) {
  AppImportView view(s.store);
  view.show();
  view.model().readExport(file("export.csv", kTwoWays));
  settle(view);
  view.importButton()->click();
  settle(view);
  ASSERT_TRUE(view.model().outcome());
  ASSERT_NE(view.result(), nullptr);
  EXPECT_EQ(view.result()->headline()->text(), "2 transactions brought in.");
  EXPECT_TRUE(shows(view.doneButton()));
  EXPECT_FALSE(shows(view.importButton()));
  EXPECT_FALSE(shows(view.cancelButton()));
  EXPECT_FALSE(shows(view.fileSection()));
  EXPECT_FALSE(shows(view.accountsSection()));
  // An undone transaction may stay in the table with deletedAt set, so the query counts only live
  // rows: two now and none after the undo.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL"), 2);

  // The first click only opens the confirmation. Nothing is removed until its own button is
  // pressed.
  view.result()->undoButton()->click();
  ASSERT_NE(view.result()->confirmation(), nullptr);
  EXPECT_EQ(view.result()->confirmation()->title(), "Undo this import?");
  view.result()->confirmation()->deleteButton()->click();
  // settle() watches the model and the last-import section, not this undo, so the end of the undo
  // is awaited through the outcome before anything else is read.
  ASSERT_TRUE(spinUntil([&] { return !view.model().outcome(); }));
  settle(view);
  EXPECT_EQ(view.result(), nullptr);
  EXPECT_TRUE(shows(view.fileSection()));
  EXPECT_EQ(view.chooseButton()->text(), "Choose the export");
  EXPECT_EQ(view.model().dateFormat(), DateFormatHint::dayFirst);
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL"), 0);
}

TEST_F(AppImportScreen, AnUndoRefusedBecauseALaterImportStandsKeepsTheOutcome) {
  AppImportView view(s.store);
  view.show();
  view.model().readExport(file("export.csv", kTwoWays));
  settle(view);
  view.importButton()->click();
  settle(view);
  ASSERT_NE(view.result(), nullptr);
  // A newer import now stands on top of the one on screen, which is what makes its undo refusable.
  imported("Date,Account,Amount\n2024-09-01,Elsewhere,-1.00\n");

  // Calls the undo directly, past the confirmation. The refusal arrives later through the store's
  // writeFailure(), so that is what the test waits for.
  view.result()->undo();
  ASSERT_TRUE(spinUntil([&] { return s.store.writeFailure().has_value(); }));
  EXPECT_EQ(*s.store.writeFailure(), "Only the last import can be undone.");
  EXPECT_NE(view.result(), nullptr);
  EXPECT_TRUE(shows(view.doneButton()));
}

TEST_F(AppImportScreen, WithNoExpenseCategoryImportPointsAtTheCategoryRow) {
  // Without Food there is no default for other spending, while the Kiosk row still needs one, so
  // the press must be refused.
  s.space.write([&](Connection& db) { db.exec("DELETE FROM category"); });
  waitFor(s.store.reload());
  AppImportView view(s.store);
  view.show();
  view.model().readExport(file("export.csv", kTwoWays));
  settle(view);
  view.importButton()->click();
  EXPECT_TRUE(shows(view.note(Field::category)));
  EXPECT_EQ(view.note(Field::category)->message(), "Pick a category.");
  EXPECT_FALSE(view.model().outcome());
}

// What a finished import did, laid out from the outcome alone.
class ResultSection : public AppImportScreen {
 protected:
  std::unique_ptr<AppImportResultSection> make(AppImportOutcome outcome) {
    // Every call adds four new sections and points the members at them, so a test that calls
    // make() in a loop reads the newest ones.
    for (auto** section : {&done, &notes, &skipped, &undo}) *section = form.addSection();
    // The callback captures the fixture and counts finished undos. The order of the four sections
    // matters, since they are matched to their roles by position.
    auto made = std::make_unique<AppImportResultSection>(
        s.store, std::move(outcome),
        AppImportResultSection::Sections{*done, *notes, *skipped, *undo}, [this] { ++undone; });
    form.show();
    return made;
  }
  static Lines texts(const kit::FormSection& section) {
    Lines lines;
    // Labels are read whether they are shown or hidden, so visibility needs a check of its own.
    // findChildren() returns descendants only, so a row that is itself a label would add nothing.
    for (const QWidget* row : section.rows())
      for (const kit::KitLabel* label : row->findChildren<kit::KitLabel*>())
        if (!label->text().isEmpty()) lines.push_back(label->text().toStdString());
    return lines;
  }
  static ImportFailure failure(std::int64_t line, bool second = false) {
    // The last value marks a line of a second file, which changes how the line is introduced in
    // the list.
    return {Uuid::random(), line, ImportFailure::MissingAmount{}, second};
  }

  // The pointers below stay null until make() has added their sections to this form.
  kit::Form form;
  kit::FormSection* done = nullptr;
  kit::FormSection* notes = nullptr;
  kit::FormSection* skipped = nullptr;
  kit::FormSection* undo = nullptr;
  int undone = 0;
};

TEST_F(ResultSection, NothingWrittenShowsOnlyTheFirstLine) {
  // A default outcome carries no importID, so there is no import that an undo could be aimed at.
  auto section = make(AppImportOutcome{});
  EXPECT_EQ(texts(*done), (Lines{"0 transactions brought in."}));
  EXPECT_FALSE(shows(notes));
  EXPECT_FALSE(shows(skipped));
  EXPECT_FALSE(shows(undo));
}

TEST_F(ResultSection, CountsNotesAndTheFirstTwentyLinesLeftOut) {
  AppImportOutcome outcome;
  outcome.importID = Uuid::random();
  outcome.movements = 1;
  outcome.accounts = 2;
  outcome.duplicates = 25;
  for (int i = 0; i < 25; ++i) outcome.duplicateLines.push_back(i + 2);
  outcome.openingsFromBalances = 1;
  outcome.assignmentsKept = 4;
  auto section = make(outcome);
  EXPECT_EQ(
      texts(*done),
      (Lines{"1 transaction brought in.", "New accounts", "2", "Already there, left out", "25",
             "Lines 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "
             "21 of the file."}));
  EXPECT_EQ(texts(*notes),
            (Lines{"1 new account opened so its last balance in the file holds.",
                   "Budget you had already assigned stays as it was: 4 of the file's left out."}));
  EXPECT_TRUE(shows(undo));
}

TEST_F(ResultSection, EightFailuresAreListedAndTheRestCounted) {
  // Each case pairs a number of failures with the closing line it should give. Eight fit exactly
  // and need none, nine leave 9 - 8 = 1 over, and thirty leave 22.
  const std::pair<int, Lines> cases[] = {
      {8, {}},
      {9, {"And 1 more."}},
      {30, {"And 22 more."}},
  };
  for (const auto& [count, tail] : cases) {
    AppImportOutcome outcome;
    outcome.failures.push_back(failure(7, true));
    for (int i = 1; i < count; ++i) outcome.failures.push_back(failure(7 + i));
    auto section = make(outcome);
    const Lines lines = texts(*skipped);
    // Fatal on a mismatch, because the lines below index into the list and step eight places from
    // its start.
    ASSERT_EQ(lines.size(), 8 + tail.size()) << count;
    EXPECT_EQ(lines[0], "Second file, line 7: This row has no amount");
    EXPECT_EQ(lines[1], "Line 8: This row has no amount");
    EXPECT_EQ(Lines(lines.begin() + 8, lines.end()), tail) << count;
  }
}

TEST_F(ResultSection, AnUndoThatRemovesNothingStillReportsItUndone) {
  // A real import is needed here, since the undo looks up its importID in the database.
  const AppImportOutcome outcome = imported("Date,Account,Amount\n2024-09-01,Elsewhere,-1.00\n");
  // Its only transaction deleted since: the undo gives 0.
  s.space.write(
      [](Connection& db) { db.exec("UPDATE ledgerTransaction SET deletedAt = updatedAt"); });
  auto section = make(outcome);
  section->undoButton()->click();
  ASSERT_NE(section->confirmation(), nullptr);
  // Cancelling must leave the import alone, so the callback has not run yet.
  section->confirmation()->cancelButton()->click();
  EXPECT_EQ(undone, 0);
  // Removing nothing is still a success. If the callback waited for a count above zero, the screen
  // would stay on an outcome that no longer holds.
  section->undo();
  ASSERT_TRUE(spinUntil([&] { return undone == 1; }));
  EXPECT_FALSE(s.store.writeFailure());
}

// The second files, over the model of a surveyed export.
class ExtraSection : public AppImportScreen {};

TEST_F(ExtraSection, TheAddButtonAndFooterFollowTheSource) {
  // Two of the sources have a wording of their own and the other four share the general one.
  // Footers are compared by their first words only.
  const std::tuple<AppExportSource, const char*, const char*> cases[] = {
      {AppExportSource::ynab, "Add YNAB\u2019s plan", "Optional. YNAB"},
      {AppExportSource::monarch, "Add Monarch\u2019s balances", "Optional. Monarch"},
      {AppExportSource::spendee, "Add the budget or the balances", "Optional. A file"},
      {AppExportSource::budgetBakers, "Add the budget or the balances", "Optional. A file"},
      {AppExportSource::mint, "Add the budget or the balances", "Optional. A file"},
      {AppExportSource::other, "Add the budget or the balances", "Optional. A file"},
  };
  for (const auto& [source, button, footer] : cases) {
    EXPECT_EQ(AppImportExtraSection::addText(source), button);
    EXPECT_TRUE(AppImportExtraSection::footerText(source).startsWith(footer));
  }
}

TEST_F(ExtraSection, FilesAreListedWithOwnersAndRemovedWithThem) {
  AppImportView view(s.store);
  view.show();
  view.model().readExport(file("export.csv", kTwoWays));
  settle(view);
  // The first file has no account column and needs an owner. The second is a budget and takes
  // none. The third needs one because a single line leaves its account blank, even though the
  // other names it. The fourth names an account on its only line.
  const std::pair<const char*, const char*> files[] = {
      {"a.csv", "Date,Balance\n2024-08-31,250.00\n"},
      {"b.csv", "Month,Category,Assigned\n2024-08,Food,100\n2024-09,Food,90\n"},
      {"c.csv", "Fecha,Cuenta,Saldo\n2024-08-31,,5\n2024-08-31,Everyday,6\n"},
      {"d.csv", "Date,Account,Balance\n2024-08-31,Everyday,5\n"},
  };
  for (const auto& [name, text] : files) {
    view.model().readExtra(file(name, text));
    // Waiting after each file keeps the order of the list the same as the order here, which the
    // indexes below depend on.
    settle(view);
  }
  AppImportExtraSection& extras = view.extras();
  ASSERT_EQ(extras.descriptions().size(), 4u);
  EXPECT_EQ(extras.descriptions()[0]->text(), "Balances: 1 line");
  EXPECT_EQ(extras.descriptions()[1]->text(), "Budget: 2 lines");
  EXPECT_EQ(extras.descriptions()[2]->text(), "Balances: 2 lines");
  // Every line of the last names an account: no owner asked.
  EXPECT_NE(extras.ownerMenu(0), nullptr);
  EXPECT_EQ(extras.ownerMenu(1), nullptr);
  EXPECT_NE(extras.ownerMenu(2), nullptr);
  EXPECT_EQ(extras.ownerMenu(3), nullptr);
  // The owner menus become visible some time after the model is idle, so the test waits before
  // opening one.
  ASSERT_TRUE(spinUntil([&] { return extras.ownerMenu(2)->isVisible(); }));
  // The choices are the export's account names, so "Savings box" is offered although the store has
  // no such account yet.
  EXPECT_EQ(testing::openMenu(extras.ownerMenu(0)->picker()),
            (Lines{"[x] Choose an account", "Everyday", "Savings box"}));
  testing::openMenu(extras.ownerMenu(0)->picker(), "Savings box");
  testing::openMenu(extras.ownerMenu(2)->picker(), "Everyday");

  // Removing the budget at position 1 moves the third file from 2 to 1, and its owner has to move
  // with it. Otherwise "Everyday" would be left on the file that came after.
  extras.removeButtons()[1]->click();
  ASSERT_TRUE(spinUntil([&] { return extras.ownerMenu(1)->isVisible(); }));
  EXPECT_EQ(view.model().extras().size(), 3u);
  EXPECT_EQ(view.model().owners(),
            (std::map<std::size_t, std::string>{{0, "Savings box"}, {1, "Everyday"}}));
  EXPECT_EQ(extras.ownerMenu(1)->picker()->currentName(), "Everyday");
  // The first entry stands for no owner, so choosing it removes the key from the map and does not
  // store a name.
  testing::openMenu(extras.ownerMenu(1)->picker(), "Choose an account");
  EXPECT_EQ(view.model().owners(), (std::map<std::size_t, std::string>{{0, "Savings box"}}));

  extras.addButton()->click();
  ASSERT_NE(view.chooser(), nullptr);
  // Both buttons use the same chooser, and this flag tells whether the picked file is an export or
  // a second file.
  EXPECT_TRUE(view.choosesExtra());
  view.chooser()->reject();
}

// The undo of the latest import, before a file is chosen.
TEST_F(AppImportScreen, TheLastImportIsOfferedAndUndoneNewestFirst) {
  // The older import has one transaction and the newer has two, so the counts show which of them
  // is on offer.
  imported("Date,Account,Amount\n2024-09-01,First,-1.00\n");
  imported("Date,Account,Amount\n2024-09-01,Second,-1.00\n2024-09-02,Second,-2.00\n");
  AppImportView view(s.store);
  view.show();
  settle(view);
  AppImportUndoSection& undo = view.undo();
  ASSERT_TRUE(undo.last());
  EXPECT_TRUE(shows(view.lastImportSection()));
  const QString line = undo.summaryLabel()->text();
  // Only the start of the line is compared, as more text follows the comma.
  EXPECT_TRUE(line.startsWith("2 transactions from Another app, ")) << line.toStdString();
  EXPECT_FALSE(shows(undo.reconciledLabel()));
  EXPECT_FALSE(shows(view.removedSection()));

  undo.undoButton()->click();
  ASSERT_NE(undo.confirmation(), nullptr);
  EXPECT_EQ(undo.confirmation()->title(), "Undo the last import?");
  EXPECT_EQ(undo.confirmation()->deleteButton()->text(), "Remove what it brought in");
  undo.confirmation()->deleteButton()->click();
  // After an undo the section loads again to find the import now on top, so both flags have to
  // clear.
  ASSERT_TRUE(spinUntil([&] { return !undo.isUndoing() && !undo.isLoading(); }));
  EXPECT_EQ(undo.removed(), 2);
  EXPECT_EQ(undo.removedLabel()->text(), "Transactions removed: 2.");
  // The newer import is gone, and the older one with its single transaction takes its place.
  ASSERT_TRUE(undo.last());
  EXPECT_TRUE(undo.summaryLabel()->text().startsWith("1 transaction from Another app, "));
}

TEST_F(AppImportScreen, AReconciledImportIsWarnedAboutAndItsRefusalClearsTheCount) {
  imported("Date,Account,Amount\n2024-09-01,First,-1.00\n");
  imported("Date,Account,Amount\n2024-09-01,Second,-1.00\n2024-09-02,Second,-2.00\n");
  AppImportView view(s.store);
  view.show();
  settle(view);
  AppImportUndoSection& undo = view.undo();
  // A successful undo comes first so that a count is on screen, which the later refusal then has
  // to clear.
  undo.undo();
  ASSERT_TRUE(spinUntil([&] { return !undo.isUndoing() && !undo.isLoading(); }));
  ASSERT_EQ(undo.removed(), 2);
  // Written straight to the database, so the section knows nothing of it until load() is called.
  s.space.write(
      [](Connection& db) { db.exec("UPDATE ledgerTransaction SET status = 'reconciled'"); });
  undo.load();
  settle(view);
  EXPECT_TRUE(shows(undo.reconciledLabel()));
  EXPECT_EQ(undo.reconciledLabel()->text(),
            "1 of its transactions are reconciled. Undo that reconciliation first.");
  // The warning does not disable the button. The refusal comes only when the undo is tried.
  EXPECT_TRUE(undo.undoButton()->isEnabled());

  const Uuid before = undo.last()->id;
  undo.undo();
  ASSERT_TRUE(spinUntil([&] { return !undo.isUndoing() && !undo.isLoading(); }));
  // The store refuses with the same sentence that the section showed as a warning.
  EXPECT_EQ(*s.store.writeFailure(),
            "1 of its transactions are reconciled. Undo that reconciliation first.");
  // The earlier count of 2 must go, or it would read as the result of the undo that was just
  // refused.
  EXPECT_FALSE(undo.removed());
  EXPECT_FALSE(shows(view.removedSection()));
  ASSERT_TRUE(undo.last());
  // The same import is still on offer, so it can be undone once its reconciliation has been.
  EXPECT_EQ(undo.last()->id, before);
}

}  // namespace
}  // namespace app_import_view_test
}  // namespace coffer
