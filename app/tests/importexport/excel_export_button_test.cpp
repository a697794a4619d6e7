/*
 * Presses an ExcelExportButton and then plays the user's part at its save panel by emitting the
 * panel's signals. A press runs the callback that makes the workbook, keeps the bytes in file()
 * and opens savePanel(); a chosen path or a rejection ends that state, so the tests look at both
 * between the press and the panel's end. An ExcelExportNote listens to the same button and puts
 * the outcome into words.
 */
#include "app/importexport/excel_export_button.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <stdexcept>

#include "app/kit/file_panel.h"
#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace excel_export_button_test {
namespace {

Spreadsheet oneSheet() {
  return {{{"Summary", {{Spreadsheet::Cell::text("Figure"), Spreadsheet::Cell::number(4)}}}}};
}

class ExcelExportButtonTest : public ::testing::Test {
 protected:
  // Members are built from top to bottom, so English is in force before the button exists and
  // until after the window has gone.
  testing::InterfaceScope english{"en_US", AppLanguage::english};
  kit::ThemeController theme;
  QWidget window;
  int made = 0;
  // Owned by the window, its parent; the callback counts its runs in `made`, which is declared
  // earlier for that reason.
  ExcelExportButton* button = new ExcelExportButton(
      QStringLiteral("Tallyfern · This month"),
      [this] {
        ++made;
        return oneSheet();
      },
      &window);
};

TEST_F(ExcelExportButtonTest, APressOffersAFreshWorkbookUnderItsNameAndAnyEndOfThePanelIdles) {
  EXPECT_EQ(button->text(), "Export to Excel");
  // The workbook is made on the press, not along with the button.
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(button->file());

  button->click();
  EXPECT_EQ(made, 1);
  ASSERT_TRUE(button->file());
  // An .xlsx file is a ZIP archive, and those begin with the letters PK.
  EXPECT_TRUE(button->file()->data.startsWith("PK"));
  QFileDialog* panel = button->savePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(panel->defaultSuffix(), "xlsx");
  EXPECT_EQ(panel->nameFilters(), QStringList{"Excel workbook (*.xlsx)"});

  // Cancelled: idle, and the next press builds the workbook anew.
  panel->reject();
  EXPECT_FALSE(button->file());
  EXPECT_EQ(button->savePanel(), nullptr);
  button->click();
  EXPECT_EQ(made, 2);

  // Saved: the bytes land in the chosen file.
  QTemporaryDir folder;
  const QString path = folder.filePath("report.xlsx");
  // Copied first, because the save empties file().
  const QByteArray offered = button->file()->data;
  emit button->savePanel()->fileSelected(path);
  EXPECT_FALSE(button->file());
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), offered);
}

TEST_F(ExcelExportButtonTest, APanelOpensWhereTheLastExportWentElseAtHome) {
  // The remembered folder outlives a button, so it is cleared before the test and again after it.
  kit::forgetFolders();
  button->click();
  EXPECT_EQ(button->savePanel()->directory().absolutePath(), QDir::homePath());
  QTemporaryDir folder;
  emit button->savePanel()->fileSelected(folder.filePath("report.xlsx"));
  button->click();
  EXPECT_EQ(button->savePanel()->directory().absolutePath(), QDir(folder.path()).absolutePath());
  button->savePanel()->reject();
  kit::forgetFolders();
}

TEST_F(ExcelExportButtonTest, AFileThatCannotBeWrittenIsSaidUntilTheNextPressOrSave) {
  auto* note = new ExcelExportNote(*button, kit::ColorToken::caution, &window);
  // The window is never shown, so isVisible() would be false throughout; isVisibleTo() asks about
  // the note's own state.
  EXPECT_FALSE(note->isVisibleTo(&window));
  QTemporaryDir folder;
  button->click();
  // The folder "gone" is never made, so the file cannot be opened for writing.
  emit button->savePanel()->fileSelected(folder.filePath("gone/report.xlsx"));
  EXPECT_TRUE(note->isVisibleTo(&window));
  EXPECT_EQ(note->text(), "The workbook could not be saved there. Choose another folder.");
  EXPECT_EQ(note->token(), kit::ColorToken::caution);
  EXPECT_FALSE(QFile::exists(folder.filePath("gone/report.xlsx")));

  // A folder taking the file's name fails alike.
  button->click();
  EXPECT_FALSE(note->isVisibleTo(&window));
  ASSERT_TRUE(QDir(folder.path()).mkdir("taken.xlsx"));
  emit button->savePanel()->fileSelected(folder.filePath("taken.xlsx"));
  EXPECT_TRUE(note->isVisibleTo(&window));

  // A press clears it, even one cancelled; a save says where it went.
  button->click();
  button->savePanel()->reject();
  EXPECT_FALSE(note->isVisibleTo(&window));
  button->click();
  emit button->savePanel()->fileSelected(folder.filePath("report.xlsx"));
  EXPECT_TRUE(QFile::exists(folder.filePath("report.xlsx")));
  EXPECT_TRUE(note->isVisibleTo(&window));
  EXPECT_EQ(note->text(), "Saved to " + kit::shownPath(folder.filePath("report.xlsx")) + ".");
  EXPECT_EQ(note->token(), kit::ColorToken::inkSecondary);
  button->click();
  EXPECT_FALSE(note->isVisibleTo(&window));
}

TEST(ExcelExportButton, AWorkbookThatCannotBeBuiltOffersNothing) {
  QWidget window;
  // Declared after its parent, the button is destroyed first and leaves the window's children, so
  // it is not deleted twice.
  ExcelExportButton button(
      "x", []() -> Spreadsheet { throw std::runtime_error("no"); }, &window);
  // The exception must not leave click(): the button ends up idle, as if it had not been pressed.
  button.click();
  EXPECT_FALSE(button.file());
  EXPECT_EQ(button.savePanel(), nullptr);
  EXPECT_TRUE(window.findChildren<QFileDialog*>().isEmpty());
}

}  // namespace
}  // namespace excel_export_button_test
}  // namespace coffer
