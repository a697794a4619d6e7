/*
 * Tests the rows that edit the parts of a split expense. A row is tied to its part by id: typing
 * or picking in it writes that part in the draft, and changes made to the draft come back to the
 * row's widgets. Tests put the parts in the draft with split, build the widget with makeRows, act
 * through menus, keys or clicks, and compare draft and widgets. makeRows works out its choices and
 * currency from the draft as it stands at the call. The amount left to allocate is also tested
 * without a widget, through a static function.
 */
#include "app/editor/split_part_rows.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QTest>

#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/editor/category_glyph.h"
#include "app/editor/editor_choices.h"
#include "app/editor/new_category_button.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/tests/editor/editor_fixture.h"
#include "app/tests/support/edges.h"

namespace coffer {
namespace split_part_rows_test {
namespace {

using testing::runEntry;
using testing::shownEntries;

class SplitPartRowsTest : public testing::EditorSectionTest {
 protected:
  std::unique_ptr<SplitPartRows> makeRows(kit::Density density = kit::kDefaultDensity,
                                          kit::Motion::Resolver motion = {}) {
    // Rent is handed over as the most used category and savings as the recently used account,
    // which the menu tests below rely on. The callback just counts its runs.
    auto rows = std::make_unique<SplitPartRows>(
        draft, s.store, categoryChoices(s.store, draft.values()), std::vector<Uuid>{rent.id},
        accountChoices(s.store, draft.values()), std::vector<Uuid>{savings.id}, draft.currency(),
        [this] { ++newCategoryRuns; }, density, motion, &window);
    window.show();
    return rows;
  }
  // A split expense of `amount` over these parts.
  void split(const std::string& amount, std::vector<DraftPart> parts) {
    draft.setAmountText(amount);
    draft.setSplit(true);
    // Set last, so these parts replace whatever the switch to split put in the draft.
    draft.setParts(std::move(parts));
  }
  std::vector<std::optional<Uuid>> partCategories() const {
    std::vector<std::optional<Uuid>> ids;
    for (const DraftPart& p : draft.parts()) ids.push_back(p.categoryID);
    return ids;
  }

  int newCategoryRuns = 0;
};

TEST_F(SplitPartRowsTest, TheRowsFollowThePartsAndAFreshPartStartsEmpty) {
  split("100.00", {part(food.id, "60.00"), part(rent.id, "40.00")});
  auto rows = makeRows();
  ASSERT_EQ(rows->rows().size(), 2u);
  // Kept to check later that adding a part leaves this very widget in place rather than building
  // the list anew.
  SplitPartRows::PartRow* first = rows->rows()[0];
  EXPECT_EQ(first->partID(), draft.parts()[0].id);
  EXPECT_EQ(first->glyph()->shown().symbol, "cart");
  EXPECT_EQ(first->glyph()->shown().tint, KitColor::palette(food.colorIndex));
  EXPECT_EQ(first->categoryMenu()->labelText(), QStringLiteral("Food"));
  EXPECT_EQ(first->amountField()->text(), QStringLiteral("60.00"));
  EXPECT_EQ(rows->lastAnimation(), std::nullopt);

  rows->addPartButton()->click();
  ASSERT_EQ(draft.parts().size(), 3u);
  const DraftPart& added = draft.parts().back();
  EXPECT_EQ(added.categoryID, std::nullopt);
  EXPECT_EQ(added.accountID, std::nullopt);
  EXPECT_EQ(added.amountText, "");
  ASSERT_EQ(rows->rows().size(), 3u);
  SplitPartRows::PartRow* fresh = rows->rows().back();
  EXPECT_EQ(fresh->partID(), added.id);
  EXPECT_EQ(fresh->glyph()->shown().symbol, CategoryGlyph::kEmptySymbol);
  EXPECT_EQ(fresh->glyph()->shown().tint, KitColor::named(kit::ColorToken::inkTertiary));
  EXPECT_EQ(fresh->categoryMenu()->labelText(), QStringLiteral("Select"));
  EXPECT_EQ(fresh->amountField()->text(), QString());
  EXPECT_EQ(fresh->amountField()->placeholderText(), QStringLiteral("0"));
  // The rows that stayed are the same widgets.
  EXPECT_EQ(rows->rows()[0], first);

  // Picking a category in a row's menu writes that part; the glyph follows.
  runEntry(fresh->categoryMenu()->entries(), "Rent");
  EXPECT_EQ(draft.parts().back().categoryID, rent.id);
  EXPECT_EQ(fresh->glyph()->shown().tint, KitColor::palette(rent.colorIndex));
  // Rent is the sole most used id, so the food row keeps the heading while the row that now holds
  // rent has nothing left under it.
  EXPECT_EQ(shownEntries(first->categoryMenu()->entries())[1], "# Most used");
  // The part's own category is left out of its "Most used".
  EXPECT_EQ(fresh->categoryMenu()->mostUsedCategories().size(), 0u);
}

TEST_F(SplitPartRowsTest, ANewRowGrowsInWithTheEditorSpring) {
  struct Case {
    bool reduceMotion;
    double response;
  };
  // Reduced motion shortens the spring from 0.28 to 0.2 but keeps it. A damping fraction of 1.0 is
  // critical damping, which settles without passing its target, hence no overshoot.
  for (const Case& k : {Case{false, 0.28}, Case{true, 0.2}}) {
    SCOPED_TRACE(k.reduceMotion);
    split("10.00", {part(food.id, "10.00")});
    auto rows = makeRows(kit::kDefaultDensity, {k.reduceMotion});
    rows->addPart();
    ASSERT_TRUE(rows->lastAnimation());
    EXPECT_DOUBLE_EQ(rows->lastAnimation()->response, k.response);
    EXPECT_DOUBLE_EQ(rows->lastAnimation()->dampingFraction, 1.0);
    EXPECT_FALSE(rows->lastAnimation()->overshoots());
  }
}

TEST_F(SplitPartRowsTest, RemovingTakesExactlyThePartsAskedFor) {
  // Two parts alike in everything but their ids.
  split("30.00", {part(food.id, "10.00"), part(food.id, "10.00"), part(rent.id, "10.00")});
  const std::vector<DraftPart> before = draft.parts();
  auto rows = makeRows();
  SplitPartRows::PartRow* second = rows->rows()[1];
  const std::vector<std::string> menu = shownEntries(second->contextEntries());
  EXPECT_EQ(menu, (std::vector<std::string>{"+ Remove this part"}));
  // Removing by category and amount could take the first part, or both; going by id leaves the
  // first and third.
  runEntry(second->contextEntries(), "Remove this part");
  ASSERT_EQ(draft.parts().size(), 2u);
  EXPECT_EQ(draft.parts()[0].id, before[0].id);
  EXPECT_EQ(draft.parts()[1].id, before[2].id);
  EXPECT_EQ(rows->rows().size(), 2u);

  // Selected by clicks (Ctrl adds), removed with Delete, down to no part.
  QTest::mouseClick(rows->rows()[0], Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  // rows() is read again here because the removal above changed the list, and index 1 is now the
  // rent part.
  QTest::mouseClick(rows->rows()[1], Qt::LeftButton, Qt::ControlModifier, QPoint(4, 4));
  EXPECT_EQ(rows->selectedParts().size(), 2u);
  // Sent to the whole widget, where Delete acts on the selection; no field has to hold the focus.
  QTest::keyClick(rows.get(), Qt::Key_Delete);
  EXPECT_TRUE(draft.parts().empty());
  EXPECT_TRUE(rows->rows().empty());
}

TEST_F(SplitPartRowsTest, RemovingByTheKeyboardTakesTheRowWithTheFocus) {
  split("30.00", {part(food.id, "10.00"), part(rent.id, "20.00")});
  const Uuid kept = draft.parts()[1].id;
  auto rows = makeRows();
  window.activateWindow();
  // Qt remembers focus set in a window that is not active yet and applies it on activation, so the
  // wait comes after.
  rows->rows()[0]->amountField()->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Ctrl and Shift set this apart from plain Delete, which in a text field erases characters. No
  // row is selected, so the focus alone decides which one goes.
  QTest::keyClick(rows->rows()[0]->amountField(), Qt::Key_Delete,
                  Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(draft.parts().size(), 1u);
  EXPECT_EQ(draft.parts()[0].id, kept);
}

TEST_F(SplitPartRowsTest, UnallocatedShowsWhatNoPartCovers) {
  struct Case {
    const char* name;
    bool split;
    std::string amount;
    std::vector<std::string> parts;
    // nullopt means nothing to show: parts that add up give no text rather than a zero amount.
    std::optional<std::string> shown;
  };
  for (const Case& k : {
           // Short: 100 - 60 - 30 leaves 10. Over: 100 - 60 - 50 gives -10, written with the true
           // minus sign U+2212. "abc" and "" count as nothing, leaving 40. "1O0" holds a letter O,
           // so there is no total to subtract from. A total of -100.00 counts as 100.00, which the
           // single part covers.
           Case{"not split", false, "100.00", {"60.00"}, std::nullopt},
           Case{"amount unreadable", true, "1O0", {"60.00"}, std::nullopt},
           Case{"adds up", true, "100.00", {"60.00", "40.00"}, std::nullopt},
           Case{"short", true, "100.00", {"60.00", "30.00"}, "€10.00"},
           Case{"over", true, "100.00", {"60.00", "50.00"}, "\u2212€10.00"},
           Case{"unreadable part left out", true, "100.00", {"60.00", "abc", ""}, "€40.00"},
           Case{"a typed minus total counts whole", true, "-100.00", {"100.00"}, std::nullopt},
       }) {
    SCOPED_TRACE(k.name);
    std::vector<DraftPart> parts;
    for (const std::string& amount : k.parts) parts.push_back(part(food.id, amount));
    // A draft of its own per case, because unallocatedText is static and reads the draft alone,
    // with no widget built.
    TransactionDraft own(CalendarDate{2026, 3, 15}, CurrencyCode::eur(), everyday.id);
    own.setAmountText(k.amount);
    if (k.split) own.setSplit(true);
    own.setParts(parts);
    const std::optional<QString> text = SplitPartRows::unallocatedText(own);
    EXPECT_EQ(text ? std::optional<std::string>(text->toStdString()) : std::nullopt, k.shown);
  }

  // The row follows the typing, and stays readable while amounts are hidden.
  kit::setHidesAmounts(&window, true);
  split("100.00", {part(food.id, "60.00"), part(rent.id, "40.00")});
  auto rows = makeRows();
  EXPECT_TRUE(rows->unallocatedRow()->isHidden());
  QLineEdit* second = rows->rows()[1]->amountField();
  second->clear();
  // Typing 2 and then 5 leaves 100 - 60 - 25 = 15, shown as a figure even though the window hides
  // amounts.
  QTest::keyClicks(second, "25");
  EXPECT_EQ(draft.parts()[1].amountText, "25");
  EXPECT_FALSE(rows->unallocatedRow()->isHidden());
  EXPECT_EQ(rows->unallocatedFigure()->text(), QStringLiteral("€15.00"));
  EXPECT_EQ(rows->unallocatedFigure()->textFormat(), Qt::PlainText);
  EXPECT_EQ(rows->unallocatedFigure()->token(), kit::ColorToken::caution);
}

TEST_F(SplitPartRowsTest, UnallocatedEndsOnTheColumnOfThePartsFigures) {
  for (kit::Density density : {kit::Density::comfortable, kit::Density::compact}) {
    SCOPED_TRACE(density == kit::Density::comfortable ? "comfortable" : "compact");
    // 60 and 15 leave 25, so the row is visible and its figure has ink to measure.
    split("100.00", {part(food.id, "60.00"), part(rent.id, "15.00")});
    auto rows = makeRows(density);
    rows->show();
    rows->resize(600, rows->sizeHint().height());
    // Layout changes are posted as events; delivering them now settles the geometry before the ink
    // is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(rows->unallocatedFigure()->text(), QStringLiteral("€25.00"));
    std::vector<int> ends;
    for (SplitPartRows::PartRow* row : rows->rows()) {
      kit::NumberTextField* field = row->amountField();
      // No prompt and no cursor: only the figure's own ink.
      field->setPlaceholderText(QString());
      field->clearFocus();
      const QString typed = field->text();
      // The callback lets inkIn draw the field with and without its text, so what differs is the
      // figure's ink. Positions are taken in `rows`, which makes fields and label comparable.
      const auto ink = testing::inkIn(
          *field, *rows, [&](bool shown) { field->setText(shown ? typed : QString()); });
      ASSERT_TRUE(ink);
      ends.push_back(ink->last);
    }
    kit::KitLabel* figure = rows->unallocatedFigure();
    const auto figureInk = testing::inkIn(*figure, *rows, [&](bool shown) {
      figure->setText(shown ? QStringLiteral("€25.00") : QString());
    });
    ASSERT_TRUE(figureInk);
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(figureInk->last, ends[0]);
  }
}

TEST_F(SplitPartRowsTest, PaidFromShowsOnlyWhileThePartsPickTheirAccounts) {
  split("30.00", {part(food.id, "10.00"), part(rent.id, "20.00")});
  for (kit::Density density : {kit::Density::comfortable, kit::Density::compact}) {
    auto rows = makeRows(density);
    for (const auto* row : rows->rows()) {
      // The line exists from the start and is hidden, so its indent, which depends on the density,
      // can be read before it is ever shown.
      EXPECT_TRUE(row->paidFromLine()->isHidden());
      EXPECT_EQ(row->paidFromLine()->layout()->contentsMargins().left(),
                density == kit::Density::comfortable ? 56 : 38);
    }
  }
  auto rows = makeRows();
  draft.setSplitsAccounts(true);
  for (auto* row : rows->rows()) {
    EXPECT_FALSE(row->paidFromLine()->isHidden());
    // The draft's account moved into every part that named none.
    EXPECT_EQ(row->paidFrom()->currentText(), QStringLiteral("Everyday"));
  }
  AccountPicker* paidFrom = rows->rows()[1]->paidFrom();
  // Savings stands under the recent heading because makeRows passed it, and is not listed twice.
  // The check mark is on the part's present account.
  EXPECT_EQ(shownEntries(paidFrom->entries()),
            (std::vector<std::string>{"# Recently used", "Savings", "# Everything else", "Dollars",
                                      "[x] Everyday", "---", "+ New account"}));
  runEntry(paidFrom->entries(), "Savings");
  EXPECT_EQ(draft.parts()[1].accountID, savings.id);
  draft.setSplitsAccounts(false);
  for (const auto* row : rows->rows()) EXPECT_TRUE(row->paidFromLine()->isHidden());
}

TEST_F(SplitPartRowsTest, APartAmountKeepsToTheDecimalTypingRule) {
  split("30.00", {part(food.id, "")});
  auto rows = makeRows();
  QLineEdit* field = rows->rows()[0]->amountField();
  QTest::keyClicks(field, "12.5");
  // A second point and a letter are both refused, so "12.5" stands.
  QTest::keyClicks(field, ".x");
  EXPECT_EQ(field->text(), QStringLiteral("12.5"));
  EXPECT_EQ(draft.parts()[0].amountText, "12.5");
  // Text the draft gets elsewhere (the calculator, a reload) shows in the field.
  DraftPart changed = draft.parts()[0];
  // The copy keeps the part's id, so setPart replaces that part.
  changed.amountText = "7.25";
  draft.setPart(changed);
  EXPECT_EQ(field->text(), QStringLiteral("7.25"));
}

TEST_F(SplitPartRowsTest, EachRowIsReachedByTabAndNamed) {
  split("30.00", {part(food.id, "10.00"), part(rent.id, "20.00")});
  auto rows = makeRows();
  draft.setSplitsAccounts(true);
  SplitPartRows::PartRow* first = rows->rows()[0];
  EXPECT_EQ(first->categoryMenu()->accessibleName(), QStringLiteral("Category"));
  EXPECT_EQ(first->amountField()->accessibleName(), QStringLiteral("Amount"));
  EXPECT_EQ(first->paidFrom()->picker()->title(), QStringLiteral("Paid from"));
  EXPECT_EQ(rows->newCategoryButton()->accessibleName(), QStringLiteral("New category"));
  EXPECT_EQ(rows->addPartButton()->accessibleName(), QStringLiteral("Add part"));
  // Tab walks each row's controls in reading order, then on to the next row;
  // the calculator stands before its amount, so Tab from the amount goes on.
  std::vector<QWidget*> wanted{first->categoryMenu(), first->keypadButton(), first->amountField(),
                               first->paidFrom()->picker(), rows->rows()[1]->categoryMenu()};
  for (std::size_t i = 0; i + 1 < wanted.size(); ++i) {
    // The chain also runs through labels and containers that take no focus; those are stepped
    // over.
    QWidget* next = wanted[i]->nextInFocusChain();
    while (next != nullptr && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    EXPECT_EQ(next, wanted[i + 1]) << i;
  }
  // One click must run the callback given to makeRows once.
  rows->newCategoryButton()->click();
  EXPECT_EQ(newCategoryRuns, 1);
}

}  // namespace
}  // namespace split_part_rows_test
}  // namespace coffer
