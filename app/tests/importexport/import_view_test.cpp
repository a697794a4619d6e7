/*
 * Checks how a bank statement file becomes an import plan, first in the model alone and then
 * through the screen. A test writes a small file, hands it over and spins the event loop until the
 * model has settled, because reading and planning wait on the store's pool. The plan is then the
 * shared state: menus change the mapping and bring a new plan, while ticks change candidates of
 * the plan at hand. Where a passing state such as loading must be seen, a PoolHold keeps the work
 * waiting. The last test needs no store and drives the column menus through a counting binding.
 */
#include "app/importexport/import_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/import_reading_sections.h"
#include "app/importexport/statement_import_model.h"
#include "app/importexport/statement_preview_list.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/importexport/statement_import_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace import_view_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Picks the item at an index, so options of one label can be told apart.
class IndexPicker final : public kit::MenuPresenter {
 public:
  explicit IndexPicker(int index) : index_(index) {}
  void present(QMenu& menu, const kit::MenuPlacement&) override {
    // The titles are copied before the trigger, so they show the menu as it was offered, whatever
    // the chosen action changes.
    for (QAction* action : menu.actions()) titles.push_back(action->text().toStdString());
    menu.actions().at(index_)->trigger();
  }
  std::vector<std::string> titles;

 private:
  int index_;
};

std::string csvOfRows(int rows, int unreadable = 0) {
  std::string text = "Date,Payee,Amount\n";
  for (int i = 0; i < rows; ++i)
    text += "2026-03-" + std::to_string(1 + i % 28) + ",Shop " + std::to_string(i) + ",-" +
            std::to_string(10 + i) + ".00\n";
  // "someday" is no date, which is what makes these rows fail; their amount is readable.
  for (int i = 0; i < unreadable; ++i) text += "someday,Odd,-1.00\n";
  return text;
}

class StatementImport : public testing::StatementImportFixture {
 protected:
  void SetUp() override {
    // The tests compare whole English sentences, so the language is set before a model or a view
    // is built.
    publishLanguage(AppLanguage::english);
    for (const Account* account : {&everyday, &dollars})
      s.space.write([&](Connection& db) { testing::seedAccount(db, *account); });
    // The accounts are written straight to the database, so the store has to load them before a
    // model can find one to plan for.
    waitFor(s.store.loadAccounts(s.environment));
  }

  // Stores one transaction for an import to be compared with. The amount is in minor units, so
  // -1000 is -10.00, and it is put into the category's name to keep the names of two calls apart.
  void seedSpending(const Account& account, std::int64_t minor, CalendarDate date) {
    Category category = testing::makeCategory("Food " + std::to_string(minor));
    LedgerTransaction t = testing::makeCategorised(account.id, category.id, minor, date,
                                                   account.currency.code().c_str());
    // The transaction carries the category's id, so the category goes in first, within the same
    // write.
    s.space.write([&](Connection& db) {
      testing::seedCategory(db, category);
      testing::seedTransaction(db, t);
    });
  }
  // A file read until the model has settled, with a plan or without.
  void read(StatementImportModel& model, const std::filesystem::path& path) {
    // ASSERT_TRUE returns from the function it stands in, so this helper has to be void, and a
    // failed wait ends the helper rather than the test that called it.
    model.readFile(path);
    ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  }

  // The two accounts differ in currency, so a change of account shows both in the candidates'
  // amounts and in what counts as a duplicate.
  Account everyday = testing::makeAccount("Everyday", "EUR");
  Account dollars = testing::makeAccount("Travel dollars", "USD");
};

// Both lines of the file match a stored amount, so the distance in days alone decides: three days
// apart is a duplicate, four is not. A duplicate starts without its tick, which leaves one of the
// two candidates selected.
TEST_F(StatementImport, ReadFilePlansItForTheFirstAccountAndFlagsDuplicates) {
  seedSpending(everyday, -1000, {2026, 2, 26});  // 3 days before the first line
  seedSpending(everyday, -1100, {2026, 2, 26});  // 4 days before the second
  StatementImportModel model(s.store);
  read(model,
       file("march.csv", "Date,Payee,Amount\n2026-03-01,Bakery,-10.00\n2026-03-02,Deli,-11.00\n"));
  ASSERT_TRUE(model.source() && model.source()->csv());
  EXPECT_EQ(model.accountID(), everyday.id);
  ASSERT_TRUE(model.plan());
  ASSERT_EQ(model.plan()->candidates.size(), 2u);
  EXPECT_TRUE(model.plan()->candidates[0].isDuplicate);
  EXPECT_FALSE(model.plan()->candidates[0].isSelected);
  EXPECT_FALSE(model.plan()->candidates[1].isDuplicate);
  EXPECT_EQ(model.plan()->selectedCount(), 1);

  // A duplicate may still be imported by hand: ticking it takes the count from 1 to 2.
  model.toggle(0);
  EXPECT_EQ(model.plan()->selectedCount(), 2);

  // The same amounts in another currency are no duplicates.
  model.chooseAccount(dollars.id);
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  EXPECT_EQ(model.plan()->duplicateCount(), 0);
  EXPECT_EQ(model.plan()->candidates[0].amount.currency, CurrencyCode("USD"));
  // One load for each account planned for: the first when the file was read, the second when the
  // account changed.
  EXPECT_EQ(model.fingerprintLoads(), 2);
}

TEST_F(StatementImport, AMappingChangeReplansWithoutReadingTheAccountAgain) {
  StatementImportModel model(s.store);
  read(model, file("a.csv", csvOfRows(3)));
  ASSERT_EQ(model.plan()->candidates.size(), 3u);
  // Takes one tick away, so that the count of 3 at the end proves a new plan starts from the
  // defaults and does not carry ticks over.
  model.toggle(0);
  ImportMapping mapping = model.mapping();
  // Without an amount column no row can be read, so all three move from the candidates to the
  // failures.
  mapping.amountColumn.reset();
  model.setMapping(mapping);
  model.rebuild();
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  // Still the one load from reading the file: the account is the same, so its stored transactions
  // need no second look.
  EXPECT_EQ(model.fingerprintLoads(), 1);
  EXPECT_TRUE(model.plan()->candidates.empty());
  EXPECT_EQ(model.plan()->failures.size(), 3u);

  // Columns count from zero, so 2 is "Amount" in "Date,Payee,Amount".
  mapping.amountColumn = 2;
  model.setMapping(mapping);
  model.rebuild();
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  // Every tick is back to its default.
  EXPECT_EQ(model.plan()->selectedCount(), 3);
}

TEST_F(StatementImport, AFileThatGivesNothingKeepsThePreviousOneAndSaysWhy) {
  StatementImportModel model(s.store);
  read(model, file("good.csv", csvOfRows(2)));
  // Source and plan are copied by value, because the model's own may be replaced by the reads
  // below and the comparison needs them as they were.
  const ImportSource kept = *model.source();
  const ImportPlan keptPlan = *model.plan();

  struct Case {
    const char* name;
    std::filesystem::path path;
    std::string message;
  };
  // A CSV file has no record limit; a QIF statement has.
  std::string tooMany = "!Type:Bank\n";
  // A QIF record is a date line, an amount line and a closing "^", so this makes 50,001 records,
  // the number the message names.
  for (int i = 0; i < 50001; ++i) tooMany += "D2026-03-01\nT-1\n^\n";
  // The "pdf" case carries the name statement.csv but begins with a PDF signature, so it is turned
  // away for its content and not for its extension.
  const Case cases[] = {
      {"missing", s.space.folder.file("nowhere.csv"), "That file could not be opened."},
      {"folder", s.space.folder.file(""), "That file could not be opened."},
      {"blank", file("blank.csv", " \n\n"),
       "This file has no transactions. Check the dates you chose when you downloaded it."},
      {"pdf", file("statement.csv", "%PDF-1.7\n1 0 obj"),
       "Tallyfern cannot read this file. Check that it is a statement from your bank in CSV, "
       "OFX, QFX, QIF or Norma 43."},
      {"too many", file("long.qif", tooMany),
       "This file has 50,001 rows, more than Tallyfern can import at once. Download a shorter "
       "period from your bank and try again."},
  };
  // The cases share one model and run in turn, so each also shows that the failures before it left
  // the first file and its plan alone.
  for (const Case& c : cases) {
    read(model, c.path);
    EXPECT_EQ(model.fileError(), c.message) << c.name;
    EXPECT_EQ(*model.source(), kept) << c.name;
    EXPECT_EQ(*model.plan(), keptPlan) << c.name;
  }
  model.chooserFailed();
  EXPECT_EQ(model.fileError(), "That file could not be opened.");
  // A file that can be read clears the error and takes the place of the kept plan: 4 candidates
  // instead of 2.
  read(model, file("again.csv", csvOfRows(4)));
  EXPECT_FALSE(model.fileError());
  EXPECT_EQ(model.plan()->candidates.size(), 4u);
}

TEST_F(StatementImport, ALaterRebuildSupersedesOneStillWaiting) {
  StatementImportModel model(s.store);
  read(model, file("a.csv", csvOfRows(2)));
  {
    // While the pool is held neither rebuild can run, so the second is asked for with the first
    // still waiting. If the first one's result won, the candidate would belong to the dollar
    // account.
    testing::PoolHold hold(s.store.pool());
    model.chooseAccount(dollars.id);
    model.chooseAccount(everyday.id);
    hold.release();
  }
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  EXPECT_EQ(model.plan()->candidates[0].accountID, everyday.id);
  EXPECT_EQ(model.plan()->candidates[0].amount.currency, CurrencyCode::eur());
}

TEST_F(StatementImport, WithoutAnAccountOfTheUsersOwnNoPlanIsMade) {
  StoreSpace empty;
  StatementImportModel model(empty.store);
  model.readFile(file("a.csv", csvOfRows(2)));
  // The wait is for the source, because without an account no plan will follow it. The file itself
  // is still read and kept.
  ASSERT_TRUE(spinUntil([&] { return model.source() != nullptr; }));
  EXPECT_FALSE(model.plan());
  EXPECT_FALSE(model.accountID());
}

// The screen.

bool visible(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }

// The menu of a row, once a row added to the shown form is shown too (a
// menu opens only on screen).
kit::MenuPicker* picker(kit::FormSection* section, int row) {
  auto* menu = section->rows().at(static_cast<std::size_t>(row))->findChild<kit::MenuPicker*>();
  // EXPECT_TRUE and not ASSERT_TRUE, since the asserting form cannot stand in a function that
  // returns a value.
  EXPECT_TRUE(spinUntil([&] { return menu->isVisible(); }));
  return menu;
}

// Goes row by row, so the first entry is the first label of the section's first row.
std::vector<std::string> texts(kit::FormSection* section) {
  std::vector<std::string> lines;
  for (QWidget* row : section->rows())
    for (auto* label : row->findChildren<kit::KitLabel*>())
      lines.push_back(label->text().toStdString());
  return lines;
}

TEST_F(StatementImport, ScreenShowsEachStateOfTheFileAndItsPlan) {
  ImportView view(s.store);
  view.resize(520, 640);
  view.show();
  // Empty: only the file section and its hint.
  EXPECT_EQ(view.chooseButton()->text(), "Choose a file");
  EXPECT_FALSE(visible(view.fileMessage()));
  for (kit::FormSection* section :
       {view.columnsSection(), view.readingSection(), view.countsSection(), view.previewSection()})
    EXPECT_FALSE(visible(section));

  // Loading: the chooser's answer is read away from this thread.
  {
    // With the pool held the read cannot finish, which keeps the loading state in place long
    // enough to be checked.
    testing::PoolHold hold(s.store.pool());
    view.openChooser();
    ASSERT_NE(view.chooser(), nullptr);
    // Stands in for the user's choice in the dialog. The rejection that follows closes the dialog
    // and does not take the choice back: the model is reading by then.
    emit view.chooser()->fileSelected(
        QString::fromStdString(file("big.csv", csvOfRows(30, 10)).string()));
    view.chooser()->reject();
    EXPECT_TRUE(view.model().isReading());
    EXPECT_FALSE(view.chooseButton()->isEnabled());
  }
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));

  // Full: the counts cover the whole plan, the lists are cut.
  EXPECT_EQ(view.chooseButton()->text(), "Choose a different file");
  EXPECT_TRUE(view.chooseButton()->isEnabled());
  EXPECT_TRUE(visible(view.columnsSection()));
  const std::vector<std::string> counts = texts(view.countsSection());
  EXPECT_NE(std::find(counts.begin(), counts.end(), "30"), counts.end());
  EXPECT_NE(std::find(counts.begin(), counts.end(), "10"), counts.end());
  // Every row is listed; twelve show and the rest scroll.
  StatementPreviewModel& preview = view.previewList()->rows();
  ASSERT_EQ(preview.rowCount(), 30);
  EXPECT_EQ(preview.rows()[0].payee, "Shop 0");
  // The height asked for is exactly twelve rows, although the list holds thirty.
  EXPECT_EQ(view.previewList()->sizeHint().height(), 12 * view.previewList()->sizeHintForRow(0));
  // Ten lines were skipped, but this section stops at eight rows; the count of 10 above still
  // covers them all.
  EXPECT_EQ(view.skippedSection()->rows().size(), 8u);
  EXPECT_EQ(texts(view.skippedSection()).front().rfind("Line 32: ", 0), 0u);

  // A tick of a row writes that candidate only, past the twelfth too, by
  // click or by key.
  QListView* list = view.previewList();
  // Row 20 lies below the twelve that show, so it is scrolled into view before the click needs a
  // point on it.
  list->scrollTo(preview.index(20));
  ASSERT_TRUE(spinUntil([&] { return list->visualRect(preview.index(20)).isValid(); }));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(preview.index(20)).center());
  EXPECT_FALSE(view.model().plan()->candidates[20].isSelected);
  EXPECT_EQ(view.model().plan()->selectedCount(), 29);
  EXPECT_EQ(preview.index(20).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // A key goes to the current row, so focus and current index are set first. The space bar then
  // takes the count from 29 to 28.
  list->setFocus();
  list->setCurrentIndex(preview.index(1));
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_FALSE(view.model().plan()->candidates[1].isSelected);
  EXPECT_EQ(view.model().plan()->selectedCount(), 28);

  // Failed: the message above, the file kept.
  view.model().readFile(file("empty.csv", ""));
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));
  EXPECT_TRUE(visible(view.fileMessage()));
  EXPECT_EQ(preview.rowCount(), 30);
}

TEST_F(StatementImport, AChosenFileEndsTheNoteAskingForOne) {
  ImportView view(s.store);
  view.show();
  // Looks the note up on each call, so every check sees the note as it is at that moment.
  const auto fileNote = [&] { return view.note(StatementImportModel::Field::file); };
  view.importButton()->click();
  ASSERT_TRUE(visible(fileNote()));
  EXPECT_EQ(fileNote()->message(), "Choose a file first.");

  // A file that gives nothing says why above; the old note does not stay.
  view.model().readFile(file("empty.csv", ""));
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));
  EXPECT_TRUE(visible(view.fileMessage()));
  EXPECT_FALSE(visible(fileNote()));
  // The failed read left no source behind, so a second press asks for a file again.
  view.importButton()->click();
  EXPECT_TRUE(visible(fileNote()));
  // A chooser that fails ends the note as well, and the message above takes over.
  view.model().chooserFailed();
  EXPECT_FALSE(visible(fileNote()));
  EXPECT_EQ(view.fileMessage()->text(), "That file could not be opened.");
}

TEST_F(StatementImport, ColumnMenusOfferEveryColumnAndWriteTheirField) {
  ImportView view(s.store);
  view.show();
  view.model().readFile(file("cols.csv", "Date,Memo,Memo\n2026-03-01,a,-1\n"));
  ASSERT_TRUE(spinUntil([&] { return view.model().plan() != nullptr; }));
  // The tests find these rows by position: 0 date, 1 payee, 2 amount, 3 money out, 4 money in, 5
  // memo. The date menu has no "None", while the payee menu starts with it.
  ASSERT_EQ(view.columnsSection()->rows().size(), 6u);
  EXPECT_EQ(testing::openMenu(picker(view.columnsSection(), 0)),
            (std::vector<std::string>{"[x] Date", "Memo", "Memo"}));
  EXPECT_EQ(testing::openMenu(picker(view.columnsSection(), 1)),
            (std::vector<std::string>{"[x] None", "Date", "Memo", "Memo"}));

  // Two columns of one header set different indices.
  const auto pick = [&](int row, int index) {
    // An index counts the menu's options, and "None" is option 0 in the menus picked from here.
    // Option 3 is therefore column 2, the second "Memo", and option 2 is column 1, the first.
    IndexPicker presenter(index);
    kit::MenuPicker* menu = picker(view.columnsSection(), row);
    menu->setPresenter(presenter);
    menu->openMenu();
    // The presenter lives only as long as this call, so the menu gets the standard one back before
    // it goes.
    menu->setPresenter(kit::execMenuPresenter());
    ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));
  };
  pick(5, 3);
  EXPECT_EQ(view.model().mapping().memoColumn, 2);
  pick(5, 2);
  EXPECT_EQ(view.model().mapping().memoColumn, 1);
  // Amount and money out both stay chosen; only the amount is read.
  pick(2, 3);
  pick(3, 2);
  EXPECT_EQ(view.model().mapping().amountColumn, 2);
  EXPECT_EQ(view.model().mapping().debitColumn, 1);
  // Money out now points at the cell "a", which is no amount. The row still gives a candidate of
  // -1.00, which shows that the amount column alone was read.
  ASSERT_EQ(view.model().plan()->candidates.size(), 1u);
  EXPECT_EQ(view.model().plan()->candidates[0].amount, Money(-100, CurrencyCode::eur()));
}

// A file without a header names its columns by the first row's cells, and
// a blank one by its number, as the sentences of its doubts do.
TEST_F(StatementImport, AHeaderlessFilesMenusNameABlankCellByItsNumber) {
  ImportView view(s.store);
  view.show();
  view.model().readFile(file("twins.csv", "2026-03-01,Shop,12.00,\n2026-03-04,Refund,,5.00\n"));
  ASSERT_TRUE(spinUntil([&] { return view.model().plan() != nullptr; }));
  ASSERT_TRUE(view.model().source()->firstLineIsData);
  // The fourth cell of the first row is blank, and the second row has its 5.00 there. Index 3
  // counts from zero and the label from one, hence "Column 4" below.
  EXPECT_EQ(view.model().mapping().creditColumn, 3);
  EXPECT_EQ(testing::openMenu(picker(view.columnsSection(), 4)),
            (std::vector<std::string>{"None", "2026-03-01", "Shop", "12.00", "[x] Column 4"}));
  // A file with a header keeps an empty header's label empty.
  EXPECT_EQ(ImportColumnsSection::columnLabel({"Date", ""}, 1, false), "");
  // The last argument says that the first line is data. A cell holding just a space then counts as
  // blank and takes its number.
  EXPECT_EQ(ImportColumnsSection::columnLabel({"Date", " "}, 1, true), "Column 2");
}

TEST_F(StatementImport, FormatSectionFollowsTheKindOfFile) {
  ImportView view(s.store);
  view.show();
  // Neither 01/02 nor 03/04 settles which part is the month, so the file can be read both ways and
  // the warning appears.
  view.model().readFile(file("amb.qif", "!type:Bank\nD01/02/2026\nT-3\n^\nD03/04/2026\nT-4\n^\n"));
  ASSERT_TRUE(spinUntil([&] { return view.model().plan() != nullptr; }));
  EXPECT_FALSE(visible(view.columnsSection()));
  ASSERT_EQ(view.readingSection()->rows().size(), 2u);  // dates and the warning
  EXPECT_NE(view.readingSection()->findChild<kit::KitLabel*>("dateWarning"), nullptr);
  // Picks "Month first", yet the returned list still ticks "Day first": it shows the menu as it
  // stood before the pick.
  EXPECT_EQ(testing::openMenu(picker(view.readingSection(), 0), "Month first (08/04/2026)"),
            (std::vector<std::string>{"Year first (2026-08-04)", "[x] Day first (04/08/2026)",
                                      "Month first (08/04/2026)"}));
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));
  // With the month first, 01/02/2026 is 2 January; day first it would be 1 February.
  EXPECT_EQ(view.model().plan()->candidates[0].date, (CalendarDate{2026, 1, 2}));
  // The warning stays while the same file is shown.
  EXPECT_NE(view.readingSection()->findChild<kit::KitLabel*>("dateWarning"), nullptr);

  view.model().readFile(file("dec.csv", "Date,Amount\n2026-03-01,\"1,50\"\n"));
  // Waiting for a CSV source makes sure the new file has arrived, as the QIF source before it
  // stays in place until then.
  ASSERT_TRUE(spinUntil([&] { return view.model().source()->csv() && settled(view.model()); }));
  ASSERT_EQ(view.readingSection()->rows().size(), 2u);  // dates and decimals
  EXPECT_EQ(view.readingSection()->findChild<kit::KitLabel*>("dateWarning"), nullptr);
  // The same picker is used again after the new plan, so a replan must not rebuild this section's
  // rows.
  kit::MenuPicker* decimals = picker(view.readingSection(), 1);
  testing::openMenu(decimals, "Comma (1,50)");
  EXPECT_EQ(view.model().mapping().decimalSeparator, ',');
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));
  EXPECT_EQ(view.model().plan()->candidates[0].amount, Money(150, CurrencyCode::eur()));
  testing::openMenu(decimals, "Automatic");
  // "Automatic" is stored as no separator at all, which leaves the choice to the reader.
  EXPECT_FALSE(view.model().mapping().decimalSeparator);
}

TEST(ImportReadingSectionTest, ChoosingTheSameValueStillWritesAndCallsBackOnce) {
  kit::Form form;
  kit::FormSection* section = form.addSection();
  ImportMapping mapping;
  int writes = 0;
  int changes = 0;
  // The binding reads and writes the local mapping and counts the writes, so the order of write
  // and callback can be checked without a model.
  kit::Binding<ImportMapping> binding{[&] { return mapping; },
                                      [&](ImportMapping value) {
                                        ++writes;
                                        mapping = value;
                                      }};
  ImportColumnsSection::fill(*section, {"Date", "Amount", "Memo"}, binding, [&] {
    // During the callback the writes are one ahead of the calls. A callback that came first would
    // make its listener rebuild from the old mapping.
    EXPECT_EQ(writes, changes + 1);  // after the write
    ++changes;
  });
  form.show();
  testing::openMenu(section->rows()[0]->findChild<kit::MenuPicker*>(), "Date");
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(changes, 1);
  testing::openMenu(section->rows()[1]->findChild<kit::MenuPicker*>(), "None");
  EXPECT_FALSE(mapping.payeeColumn);
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace import_view_test
}  // namespace coffer
