/*
 * Checks the sheet that takes many prices at once, as pasted text or from a file. Text put in the
 * editor goes to the planner, which works in the background and sorts the lines into rows to save
 * and lines set aside with a reason; saving stores the rows and closes the sheet. Since the plan
 * trails the text, the tests either wait until it is current or look on purpose at the time
 * before. The ledger is read back to see what was really stored.
 */
#include "app/investments/price_sheet_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <fstream>

#include "app/investments/price_sheet_lines.h"
#include "app/investments/price_sheet_planner.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/display_labels.h"
#include "app/tests/investments/investments_test_space.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"

namespace coffer {
namespace price_sheet_view_test {
namespace {

using testing::InvestmentStore;
using testing::spinUntil;
using testing::waitFor;

// Joins the three texts of a line with bars, so that one comparison covers the name, the detail,
// the value and the order.
std::vector<std::string> titles(const PriceSheetLineList* list) {
  std::vector<std::string> shown;
  for (const PriceSheetLine& line : list->lines().lines())
    shown.push_back(line.title + " | " + line.detail + " | " + line.value);
  return shown;
}

class PriceSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override {
    if (host) host->reject();
    publishLanguage(AppLanguage::english);
  }

  PriceSheetView* open(std::vector<Security> securities) {
    sheet = new PriceSheetView(s.store, std::move(securities));
    // The watches are attached before any text is entered, so they see the changes of both models
    // from the first plan on.
    rowsWatch = std::make_unique<testing::ModelWatch>(sheet->rowsList()->lines());
    skippedWatch = std::make_unique<testing::ModelWatch>(sheet->skippedList()->lines());
    host = new kit::SheetHost(sheet, nullptr);
    host->present();
    QCoreApplication::processEvents();
    return sheet;
  }
  PriceSheetView* open() { return open({s.space.fund, s.shares}); }
  // Types the text and waits for its plan.
  void paste(const char* text) {
    sheet->editor()->setPlainText(QString::fromUtf8(text));
    // The plan does not follow at once, and until it is current the lists still show the previous
    // text's lines. The watches then check that both models announced their changes correctly.
    ASSERT_TRUE(spinUntil([&] { return sheet->planner().isCurrent(); }));
    EXPECT_TRUE(rowsWatch->toldTruly());
    EXPECT_TRUE(skippedWatch->toldTruly());
  }
  bool closed() {
    return spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }
  std::vector<SecurityPrice> storedPrices() {
    const auto data = waitFor(s.store.investments().investmentData());
    return data ? data->prices : std::vector<SecurityPrice>();
  }
  std::filesystem::path fileWith(const std::string& bytes) {
    const std::filesystem::path file = s.space.folder.file("prices.csv");
    // Binary mode writes the bytes as given, with no change of line ends. The temporary stream
    // closes at the end of the statement, so the file is complete on return. A second call
    // overwrites the same file.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  InvestmentStore s;
  QPointer<kit::SheetHost> host;
  // A plain pointer, which is not cleared when the sheet goes. After closed() has succeeded the
  // tests read the ledger and no longer touch it.
  PriceSheetView* sheet = nullptr;
  std::unique_ptr<testing::ModelWatch> rowsWatch, skippedWatch;
};

TEST_F(PriceSheetTest, AnEmptyTextShowsOnlyThePasteSectionAndSaveAsksForPrices) {
  open();
  EXPECT_EQ(sheet->stack()->title(), "Update prices");
  EXPECT_TRUE(sheet->toSaveSection()->isHidden());
  EXPECT_TRUE(sheet->setAsideSection()->isHidden());
  EXPECT_TRUE(sheet->noteSection()->isHidden());
  EXPECT_EQ(sheet->editor()->accessibleName(), "Prices");
  waitFor(sheet->save());
  EXPECT_TRUE(sheet->showsEmpty());
  EXPECT_FALSE(sheet->noteSection()->isHidden());
  EXPECT_EQ(sheet->note()->text(), "Paste a price, or choose a file, to see what will be saved.");
  EXPECT_EQ(sheet->note()->token(), kit::ColorToken::negative);

  // Blank lines plan to nothing as well; the message stays while there is
  // nothing to save, and goes once there is.
  paste("  \n\n");
  EXPECT_FALSE(sheet->noteSection()->isHidden());
  paste("World fund 12.50");
  EXPECT_TRUE(sheet->noteSection()->isHidden());
  // The same words gave a row just before; behind a PDF header they give neither rows nor lines
  // set aside, and the request for prices returns.
  paste("%PDF-1.4 World fund 12.50");
  EXPECT_TRUE(sheet->toSaveSection()->isHidden());
  EXPECT_TRUE(sheet->setAsideSection()->isHidden());
  EXPECT_FALSE(sheet->noteSection()->isHidden());
  EXPECT_TRUE(storedPrices().empty());
  EXPECT_TRUE(host->isVisible());
}

TEST_F(PriceSheetTest, ListsWhatWillBeSavedAndWhatIsSetAsideWithTheReason) {
  open();
  paste(
      "World fund 2024-03-15 12.5\n"
      "Acme shares 7.12345678\n"
      "Unknown thing 3\n"
      "World fund 10 USD\n"
      "2024-03-01\n"
      "Acme shares\n"
      "World fund 2024-03-15 13\n");
  const std::string today = fullLabel({2024, 3, 20});
  EXPECT_EQ(sheet->toSaveSection()->header()->text(), "To save: 2");
  // Seven lines give two rows. The fund has two prices for 15 March, and the later line wins:
  // 13.00, not 12.50. The undated shares line gets today's date, and its 7.12345678 is shown
  // rounded to four decimals.
  EXPECT_EQ(titles(sheet->rowsList()), (std::vector<std::string>{
                                           "Acme shares | " + today + " | €7.1235",
                                           "World fund | " + fullLabel({2024, 3, 15}) + " | €13.00",
                                       }));
  EXPECT_EQ(sheet->setAsideSection()->header()->text(), "Set aside: 4");
  // The details count the lines of the pasted text from 1. The fifth holds a date but no name, so
  // its line number serves as the title too.
  EXPECT_EQ(titles(sheet->skippedList()),
            (std::vector<std::string>{
                "Unknown thing | Line 3 | No investment with this ISIN, symbol or name",
                "World fund | Line 4 | In USD, the investment is in EUR",
                "Line 5 | Line 5 | No investment with this ISIN, symbol or name",
                "Acme shares | Line 6 | No price on the line",
            }));

  // Hidden amounts hide the prices, not the names or dates.
  kit::setHidesAmounts(sheet, true);
  paste("Acme shares 7.5");
  EXPECT_EQ(titles(sheet->rowsList()),
            (std::vector<std::string>{"Acme shares | " + today + " | \u2022\u2022\u2022\u2022"}));
}

TEST_F(PriceSheetTest, WithoutSecuritiesEveryPriceLineIsSetAside) {
  open({});
  // Both lines are well formed and name investments in the ledger, but the sheet matches against
  // the list it was given, and that is empty.
  paste("World fund 12.5\nAcme shares 3\n");
  EXPECT_TRUE(sheet->toSaveSection()->isHidden());
  ASSERT_EQ(sheet->skippedList()->lines().lines().size(), 2u);
  for (const PriceSheetLine& line : sheet->skippedList()->lines().lines())
    EXPECT_EQ(line.value, "No investment with this ISIN, symbol or name");
}

TEST_F(PriceSheetTest, SaveStoresTheRowsInOneWriteAndCloses) {
  open();
  // The unknown name on the third line is set aside and does not stop the other two from being
  // saved.
  paste("World fund 12.5\nAcme shares 2024-03-01 7\nNobody 1\n");
  waitFor(sheet->save());
  ASSERT_TRUE(closed());
  std::vector<SecurityPrice> prices = storedPrices();
  ASSERT_EQ(prices.size(), 2u);
  // Sorted by date so that the checks do not depend on the order in which the ledger returns the
  // rows.
  std::sort(prices.begin(), prices.end(),
            [](const SecurityPrice& a, const SecurityPrice& b) { return a.date < b.date; });
  EXPECT_EQ(prices[0].securityID, s.shares.id);
  EXPECT_EQ(prices[0].date, (CalendarDate{2024, 3, 1}));
  EXPECT_EQ(prices[1].securityID, s.space.fund.id);
  EXPECT_EQ(prices[1].date, (CalendarDate{2024, 3, 20})) << "a line without a date is today's";
  EXPECT_EQ(prices[1].price, (UnitPrice{1'250'000'000, CurrencyCode::eur()}));
}

TEST_F(PriceSheetTest, SavePressedBeforeThePlanFollowedSavesWhatTheTextSaysNow) {
  open();
  paste("World fund 12.5\n");
  // Set directly instead of through paste(), which would wait for the plan. The plan at hand still
  // has the fund's row, so a save that used it would store the wrong security.
  sheet->editor()->setPlainText(QStringLiteral("Acme shares 9\n"));
  EXPECT_FALSE(sheet->planner().isCurrent());
  waitFor(sheet->save());
  ASSERT_TRUE(closed());
  const std::vector<SecurityPrice> prices = storedPrices();
  ASSERT_EQ(prices.size(), 1u);
  EXPECT_EQ(prices[0].securityID, s.shares.id);
}

TEST_F(PriceSheetTest, WhileThePlanIsWorkedOutTheOldOneStaysAndSaveWaitsForIt) {
  open();
  paste("World fund 12.5\n");
  QFuture<void> saving;
  {
    // Keeps the new plan from finishing. Meanwhile the list still shows the fund's row from the
    // old text, and save() has to wait instead of storing that row.
    testing::PoolHold hold(s.store.pool());
    sheet->editor()->setPlainText(QStringLiteral("Nobody 4\n"));
    sheet->planner().planNow();
    EXPECT_TRUE(sheet->planner().isPlanning());
    EXPECT_EQ(sheet->rowsList()->lines().lines().size(), 1u);
    saving = sheet->save();
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
  }
  // Waited for after the hold is released; inside the block neither the plan nor the save could
  // end.
  waitFor(saving);
  EXPECT_TRUE(sheet->showsEmpty()) << "the new text has nothing to save";
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
  EXPECT_TRUE(storedPrices().empty());
  EXPECT_TRUE(host->isVisible());
}

TEST_F(PriceSheetTest, AChosenFileReplacesTheTextOrSaysItCannotBeRead) {
  open();
  paste("Typed before\n");
  // Not UTF-8: read as a single-byte text, so the accent survives.
  waitFor(sheet->takeFile(fileWith("World fund 12.5\nCaf\xE9 fund 3\n")));
  EXPECT_EQ(sheet->editor()->toPlainText(), QString::fromUtf8("World fund 12.5\nCafé fund 3\n"));
  EXPECT_TRUE(sheet->fileProblem()->isHidden());
  ASSERT_TRUE(spinUntil([&] { return sheet->planner().isCurrent(); }));
  // The fund's line is the one row; no investment has the name on the second line.
  EXPECT_EQ(sheet->rowsList()->lines().lines().size(), 1u);

  // A file that is not there puts up the sentence and leaves the text of the last good file alone.
  waitFor(sheet->takeFile(s.space.folder.file("missing.csv")));
  EXPECT_FALSE(sheet->fileProblem()->isHidden());
  EXPECT_EQ(sheet->fileProblem()->text(), "That file cannot be read as text.");
  EXPECT_EQ(sheet->editor()->toPlainText(), QString::fromUtf8("World fund 12.5\nCafé fund 3\n"));

  // A readable file clears the sentence.
  waitFor(sheet->takeFile(fileWith("Acme shares 2\n")));
  EXPECT_TRUE(sheet->fileProblem()->isHidden());
  EXPECT_EQ(sheet->editor()->toPlainText(), "Acme shares 2\n");
}

TEST_F(PriceSheetTest, CancellingTheChooserChangesNothing) {
  open();
  paste("World fund 1\n");
  // Puts the file sentence up first, so that the end of the test can show that cancelling leaves
  // both the text and the sentence as they were.
  waitFor(sheet->takeFile(s.space.folder.file("missing.csv")));
  sheet->chooseFile();
  ASSERT_TRUE(sheet->isPicking());
  sheet->picker()->reject();
  EXPECT_TRUE(spinUntil([&] { return !sheet->isPicking(); }));
  EXPECT_EQ(sheet->editor()->toPlainText(), "World fund 1\n");
  EXPECT_FALSE(sheet->fileProblem()->isHidden());
}

}  // namespace
}  // namespace price_sheet_view_test
}  // namespace coffer
