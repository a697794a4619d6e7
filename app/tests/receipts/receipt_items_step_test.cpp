/*
 * Drives ReceiptItemsStep through its own buttons, keys and sheets, over a ReceiptIntakeModel
 * filled with staged papers. The checks run both ways: a change in the model has to show in the
 * rows and notes, and a click or key has to arrive in the model. The step is built at the first
 * call of step(), so a test can fill the model before or after that. Visibility is asked relative
 * to the step, through shows().
 */
#include "app/receipts/receipt_items_step.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/kit/amount_text.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/receipts/receipt_intake_model.h"
#include "app/receipts/receipt_line_correction_sheet.h"
#include "app/receipts/staged_line_list.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace receipt_items_step_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;
using namespace testing::intake;
using Phase = ReceiptIntakeModel::Phase;

// Sent straight to the widget and handled before the call returns, so no focus or event loop is
// needed and the result can be checked on the next line.
void pressKey(QWidget* to, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &press);
}

std::vector<std::string> texts(const ReceiptIntakeModel& model) {
  std::vector<std::string> found;
  // Takes the text of the first part only. at() throws for a line without parts, so a broken line
  // fails the test rather than reading past the end.
  for (const auto& l : model.allLines()) found.push_back(l.parts.at(0).rawText);
  return found;
}

// The step is handed the store and the model and works on both while it lives, so a test changes
// the model directly and reads the effect from the widgets.
class ItemsStep : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    for (const Category& c : {food, home}) s.environment.categories->save(c);
    // The rows show categories by name, so the store has to know them before the step is built.
    waitFor(s.store.loadReferenceData(s.environment));
    window.resize(640, 900);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // Builds the step once and returns the same one afterwards, so later calls show how an existing
  // step follows the model. The window is its parent and deletes it.
  ReceiptItemsStep& step() {
    if (step_ == nullptr) {
      step_ = new ReceiptItemsStep(s.store, model, &window);
      step_->resize(window.size());
      step_->show();
    }
    return *step_;
  }
  // isVisibleTo reports a widget as hidden if it or a parent below the step is hidden. A widget
  // that does not exist counts as not shown. Arguments go through step() first, so step_ is set by
  // the time it is read.
  bool shows(QWidget* widget) { return widget != nullptr && widget->isVisibleTo(step_); }

  StoreSpace s;
  Category food = expenseCategory("Food", 0);
  Category home = expenseCategory("Home", 1);
  ReceiptIntakeModel model{CurrencyCode::eur()};
  // Not owned here: it is only a way to reach the child of window.
  ReceiptItemsStep* step_ = nullptr;
  // Declared last and so destroyed first, taking the step with it while the model and store it
  // uses still exist.
  QWidget window;
};

TEST_F(ItemsStep, TheTotalsRowsFollowTheStatedTotalAndTheDifferenceSettlesIt) {
  // No stated total: nothing to check, whatever the items add up to.
  model.setPapers({paper({line("BREAD", 250)})});
  step();
  EXPECT_EQ(step().itemsTotal()->money(), euros(250));
  EXPECT_FALSE(shows(step().receiptTotalRow()));
  EXPECT_FALSE(shows(step().mismatchRow()));

  // A stated total without lines: shown, without a warning.
  model.setPapers({paper({}, 900)});
  EXPECT_TRUE(shows(step().receiptTotalRow()));
  EXPECT_FALSE(shows(step().warningMark()));
  EXPECT_FALSE(shows(step().mismatchRow()));

  // Items over the receipt: a negative difference line settles it.
  model.setPapers({paper({line("BREAD", 250), line("WINE", 900)}, 1000)});
  // The items come to 11.50 against a stated 10.00, so both the mark and the row with the ways to
  // settle it appear.
  EXPECT_TRUE(shows(step().warningMark()));
  EXPECT_TRUE(shows(step().mismatchRow()));
  EXPECT_TRUE(shows(step().addDifferenceButton()));
  step().addDifferenceButton()->click();
  // The difference is put after the last line: 10.00 less 11.50 gives -1.50.
  const StagedReceiptLine added = model.allLines().back();
  EXPECT_EQ(added.kind, ReceiptLineKind::adjustment);
  EXPECT_EQ(added.total(), euros(-150));
  EXPECT_EQ(added.parts[0].rawText, "Difference");
  EXPECT_FALSE(shows(step().mismatchRow()));
  EXPECT_FALSE(shows(step().warningMark()));

  // Taking the items' total leaves a paper without lines as it was.
  model.setPapers({paper({line("BREAD", 250)}, 300), paper({}, 500)});
  step().useItemsTotalButton()->click();
  // The stated 3.00 gives way to the 2.50 of items. The second paper has no items, and taking
  // their sum would have turned its 5.00 into zero.
  EXPECT_EQ(model.papers()[0].statedTotal, euros(250));
  EXPECT_EQ(model.papers()[1].statedTotal, euros(500));
}

TEST_F(ItemsStep, APaperNotReadWholeSaysSo) {
  model.setPapers({paper({line("BREAD", 250)}, 250)});
  step();
  EXPECT_FALSE(shows(step().readShortNote()));
  StagedPaper cut = paper({line("WINE", 900)}, std::nullopt);
  // Set by hand, as nothing about the lines or the absent total would tell that the paper was cut
  // off.
  cut.readShort = true;
  model.setPapers({paper({line("BREAD", 250)}, 250), cut});
  EXPECT_TRUE(shows(step().readShortNote()));
  // Taking the items' total does not make the paper read whole.
  step().useItemsTotalButton()->click();
  // The button changes totals only; the rest of the paper is still unread, so the note has to
  // stay.
  EXPECT_TRUE(shows(step().readShortNote()));
  // New papers replace the old ones, and the note goes with the paper that caused it.
  model.setPapers({paper({line("BREAD", 250)}, 250)});
  EXPECT_FALSE(shows(step().readShortNote()));
}

TEST_F(ItemsStep, APaperOfSeveralReceiptsSaysSo) {
  model.setPapers({paper({line("BREAD", 250)}, 250)});
  EXPECT_FALSE(shows(step().severalReceiptsNote()));
  StagedPaper two = paper({line("BREAD", 250), line("WINE", 900)}, 250);
  // The note depends on this flag. The items, 11.50 against 2.50, would also be off on a single
  // receipt.
  two.severalReceipts = true;
  model.setPapers({two});
  EXPECT_TRUE(shows(step().severalReceiptsNote()));
  // The two notes are independent: several receipts on one paper do not mean that it was cut
  // short.
  EXPECT_FALSE(shows(step().readShortNote()));
  model.setPapers({paper({line("BREAD", 250)}, 250)});
  EXPECT_FALSE(shows(step().severalReceiptsNote()));
}

TEST_F(ItemsStep, ByCategorySumsTheChosenCategoriesAndNamesAnUnknownOne) {
  model.setPapers({paper({line("BREAD", 250), line("SOAP", 300, home.id)})});
  step();
  // The lines already carry two categories, but the section waits until categories have been
  // chosen.
  EXPECT_FALSE(shows(step().categorySection()));

  const Uuid unknown = Uuid::random();
  // The third id is not among the loaded categories, so its row falls back to "Uncategorized" and,
  // with no line on it, to zero.
  model.setChosenCategories({food.id, home.id, unknown});
  ASSERT_TRUE(shows(step().categorySection()));
  // In a desktop's words: an item is clicked.
  EXPECT_TRUE(step().categorySection()->footer()->text().contains(QStringLiteral("Click it")))
      << step().categorySection()->footer()->text().toStdString();
  ASSERT_EQ(step().categoryRows().size(), 3u);
  EXPECT_EQ(step().categoryRows()[0].title->text(), QStringLiteral("Food"));
  EXPECT_EQ(step().categoryRows()[0].amount->money(), euros(250));
  EXPECT_EQ(step().categoryRows()[1].amount->money(), euros(300));
  EXPECT_EQ(step().categoryRows()[2].title->text(), QStringLiteral("Uncategorized"));
  EXPECT_EQ(step().categoryRows()[2].amount->money(), euros(0));

  // The step only moves the model to another phase, so the test looks there and not for a new
  // widget.
  step().changeCategoriesButton()->click();
  EXPECT_EQ(model.phase(), Phase::categories());
}

TEST_F(ItemsStep, TheDayQuestionHidesOnceADayIsChosen) {
  model.setPapers({paper({line("BREAD", 250)})});
  // The same digits read both ways round, 4 March or 3 April, which is why the user is asked.
  model.setDateAlternatives({{2026, 3, 4}, {2026, 4, 3}});
  step();
  ASSERT_TRUE(shows(step().daySection()));
  // "Today" comes first, then the two days in the order given, so choice 2 is 3 April.
  ASSERT_EQ(step().dayChoices().size(), 3u);
  // "Today" keeps the date empty and the question up.
  step().dayChoices()[0]->click();
  EXPECT_FALSE(model.date());
  EXPECT_TRUE(shows(step().daySection()));
  step().dayChoices()[2]->click();
  EXPECT_EQ(model.date(), (CalendarDate{2026, 4, 3}));
  EXPECT_FALSE(shows(step().daySection()));
}

TEST_F(ItemsStep, HalfReadRowsAreAddedWithTheirOwnAmountOrATypedOne) {
  StagedPaper read = paper({line("BREAD", 250)});
  // One row has an amount but no text, the other a text but no amount; each half is missing in
  // turn.
  read.unread = {UnreadReceiptRow{"", euros(120)}, UnreadReceiptRow{"CHEESE", std::nullopt}};
  model.setPapers({read});
  model.setChosenCategories({food.id});
  step();
  ASSERT_EQ(step().unreadRows().size(), 2u);
  EXPECT_EQ(step().unreadRows()[0].text->text(), QStringLiteral("No text read"));
  step().unreadRows()[0].add->click();
  EXPECT_EQ(texts(model), (std::vector<std::string>{"BREAD", "Line not read"}));
  EXPECT_EQ(model.allLines().back().categoryID, food.id);

  // A row without an amount asks for it on the keypad.
  ASSERT_EQ(step().unreadRows().size(), 1u);
  step().unreadRows()[0].add->click();
  ASSERT_NE(step().pricingSheet(), nullptr);
  // Closed without an amount: no line is added, and the row stays on offer.
  step().pricingSheet()->close();
  EXPECT_EQ(model.allLines().size(), 2u);
  EXPECT_TRUE(shows(step().unreadSection()));
}

TEST_F(ItemsStep, LinesAreDeletedByTheirOffsetAcrossPapersAndUntouchedRowsAreKept) {
  model.setPapers(
      {paper({line("A", 100), line("B", 200)}), paper({line("C", 300), line("D", 400)})});
  StagedLineList* lines = step().lineList();
  // Watches the list's model from here on and aborts on any inconsistent row signal, so it has to
  // be attached before the first change.
  QAbstractItemModelTester tester(lines->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(lines->rows().size(), 4u);
  // The Delete key on the second paper's first line.
  lines->setCurrentIndex(lines->model()->index(2, 0));
  pressKey(lines, Qt::Key_Delete);
  EXPECT_EQ(texts(model), (std::vector<std::string>{"A", "B", "D"}));
  ASSERT_EQ(lines->rows().size(), 3u);
  // An edit announces only its own row.
  std::vector<int> changedRows;
  // Connected after the deletion, so only rows announced by the edit below are collected. Each
  // signal covers a range, which the loop turns into single rows.
  QObject::connect(lines->model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) {
                     for (int r = from.row(); r <= to.row(); ++r) changedRows.push_back(r);
                   });
  // A copy of B that is still the same line to the model, so replaceLine finds the one to change.
  StagedReceiptLine changed = model.allLines()[1];
  changed.parts[0].quantityMilli = 2000;
  model.replaceLine(changed);
  // Announcing more rows would redraw lines that did not change.
  EXPECT_EQ(changedRows, std::vector<int>{1});
  EXPECT_EQ(lines->rows()[1].line, changed);
  // A change of the chosen categories shows every row's category.
  model.setChosenCategories({food.id});
  for (const StagedLineList::Row& row : lines->rows()) {
    EXPECT_TRUE(row.showsCategory);
    EXPECT_EQ(row.categoryName, QStringLiteral("Food"));
  }
}

TEST_F(ItemsStep, TheCorrectionSheetCorrectsOrDeletesAPartAndAddsAnItem) {
  model.setPapers({paper({line("BRAED", 250)})});
  step();
  // Return stands for opening the current row, here the only one.
  pressKey(step().lineList(), Qt::Key_Return);
  ASSERT_NE(step().correctionSheet(), nullptr);
  // The host holds the sheet as its content. The cast gives null for any other widget, so the
  // check below also proves which sheet was opened.
  auto* sheet = qobject_cast<ReceiptLineCorrectionSheet*>(step().correctionSheet()->content());
  ASSERT_NE(sheet, nullptr);
  sheet->nameField()->setText("BREAD");
  sheet->finish();
  EXPECT_EQ(texts(model), std::vector<std::string>{"BREAD"});

  pressKey(step().lineList(), Qt::Key_Return);
  // Fetched again, because the pointer from before belongs to the sheet that was finished.
  sheet = qobject_cast<ReceiptLineCorrectionSheet*>(step().correctionSheet()->content());
  sheet->deleteItem();
  // The line had a single part, and deleting that part removes the line instead of leaving it
  // empty.
  EXPECT_TRUE(model.allLines().empty());

  step().addItemButton()->click();
  // A new item uses the same kind of sheet but a host of its own, apart from the one for
  // corrections.
  ASSERT_NE(step().newItemSheet(), nullptr);
  sheet = qobject_cast<ReceiptLineCorrectionSheet*>(step().newItemSheet()->content());
  sheet->nameField()->setText("MILK");
  sheet->totalField()->setText("1.20");
  sheet->finish();
  EXPECT_EQ(texts(model), std::vector<std::string>{"MILK"});
  // The typed "1.20" arrives as 120 minor units. This also shows that an item can be added to a
  // paper whose last line was just deleted.
  EXPECT_EQ(model.allLines()[0].total(), euros(120));
}

}  // namespace
}  // namespace receipt_items_step_test
}  // namespace coffer
