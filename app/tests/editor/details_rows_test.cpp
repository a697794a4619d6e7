/*
 * Tests the editor's date, status, description and tags rows together with the draft they edit.
 * Each fixture test builds a DetailsRows on a TransactionDraft, works a widget by menu, keys or
 * setter and reads the draft, and several then write the draft and read the widget, so both
 * directions are held. The fixture supplies a pending euro draft dated 15 March 2026 and an
 * English interface, so texts are English except inside a Spanish scope.
 */
#include "app/editor/details_rows.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/editor/status_presentation.h"
#include "app/kit/date_field.h"
#include "app/tests/editor/editor_fixture.h"
#include "app/tests/editor/menu_reader.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace details_rows_test {
namespace {

using Lines = std::vector<std::string>;
using testing::openMenu;

TEST(StatusPresentation, EachStatusHasItsNameInBothLanguagesAndItsSymbol) {
  struct Case {
    TransactionStatus status;
    std::string english;
    std::string spanish;
    std::string symbol;
  };
  const std::vector<Case> cases = {
      {TransactionStatus::pending, "Pending", "Pendiente", "clock"},
      {TransactionStatus::cleared, "Confirmed", "Confirmado", "checkmark"},
      {TransactionStatus::reconciled, "Reconciled", "Conciliado", "checkmark.seal.fill"},
  };
  for (const Case& c : cases) {
    {
      // The inner braces end this scope before the Spanish one opens, so the two never overlap.
      // The symbol is checked under both because it must not vary with the language.
      const testing::InterfaceScope english{"en_US", AppLanguage::english};
      EXPECT_EQ(statusName(c.status), c.english);
      EXPECT_EQ(statusSymbol(c.status), c.symbol);
    }
    const testing::InterfaceScope spanish{"es_ES", AppLanguage::spanish};
    EXPECT_EQ(statusName(c.status), c.spanish);
    EXPECT_EQ(statusSymbol(c.status), c.symbol);
  }
}

class DetailsRowsTest : public testing::EditorSectionTest {
 protected:
  // The rows keep working on the draft passed in, so it must outlive them: a test with its own
  // draft declares it before calling this. The returned pointer dies with the test body, before
  // the fixture's window does.
  std::unique_ptr<DetailsRows> makeRows(TransactionDraft& on) {
    auto rows = std::make_unique<DetailsRows>(on, &window);
    window.show();
    return rows;
  }
};

TEST_F(DetailsRowsTest, ANewDraftOffersPendingAndConfirmed) {
  auto rows = makeRows(draft);
  kit::MenuPicker* picker = rows->statusPicker();
  EXPECT_EQ(picker->title(), QStringLiteral("Status"));
  // A draft that is not reconciled is not offered Reconciled.
  EXPECT_EQ(openMenu(picker), (Lines{"[x] Pending", "Confirmed"}));
  openMenu(picker, "Confirmed");
  EXPECT_EQ(draft.status(), TransactionStatus::cleared);
  EXPECT_EQ(picker->currentName(), QStringLiteral("Confirmed"));
  // The other direction: a status set on the draft must reach the picker that is already built.
  draft.setStatus(TransactionStatus::pending);
  EXPECT_EQ(picker->currentName(), QStringLiteral("Pending"));
}

TEST_F(DetailsRowsTest, AReconciledTransactionKeepsOfferingReconciledWhileTheSheetIsOpen) {
  const LedgerTransaction saved = testing::makeCategorised(
      everyday.id, food.id, -1250, {2026, 3, 1}, "EUR", TransactionStatus::reconciled);
  TransactionDraft editing(saved, std::nullopt, CurrencyCode::eur());
  auto rows = makeRows(editing);
  kit::MenuPicker* picker = rows->statusPicker();
  EXPECT_EQ(openMenu(picker), (Lines{"Pending", "Confirmed", "[x] Reconciled"}));
  openMenu(picker, "Pending");
  EXPECT_EQ(editing.status(), TransactionStatus::pending);
  // The draft is pending by now, yet Reconciled is still listed. The list therefore cannot follow
  // the current status alone, or a user who picked Pending by mistake could not go back.
  EXPECT_EQ(openMenu(picker), (Lines{"[x] Pending", "Confirmed", "Reconciled"}));
  openMenu(picker, "Reconciled");
  EXPECT_EQ(editing.status(), TransactionStatus::reconciled);
}

TEST_F(DetailsRowsTest, TheDateIsTakenOnlyWhenTheDayDiffers) {
  auto rows = makeRows(draft);
  kit::DateField* field = rows->dateField();
  // The draft holds a day without a time, and the field shows it as noon of that day.
  EXPECT_EQ(field->selection(), QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
  // Attached once the rows exist, so it counts only what the writes below cause.
  QSignalSpy told(&draft, &TransactionDraft::changed);
  // The same day at another hour, and the row's own instant written back.
  field->setSelection(QDateTime(QDate(2026, 3, 15), QTime(18, 30)));
  field->setSelection(DetailsRows::pickerMoment(draft.date()));
  EXPECT_EQ(told.count(), 0);
  field->setSelection(QDateTime(QDate(2026, 2, 28), QTime(12, 0)));
  EXPECT_EQ(draft.date(), (CalendarDate{2026, 2, 28}));
  // The count runs from the start of the test, so 1 also shows that the two same-day writes stayed
  // silent.
  EXPECT_EQ(told.count(), 1);
  draft.setDate({2025, 12, 31});
  EXPECT_EQ(field->selection().date(), QDate(2025, 12, 31));
}

TEST_F(DetailsRowsTest, TheDescriptionKeepsItsLinesAndTheTagsTheirText) {
  auto rows = makeRows(draft);
  QPlainTextEdit* memo = rows->descriptionField();
  // Measured while the field is empty, as the height the two-line text must exceed.
  const int oneLine = memo->height();
  memo->setFocus();
  QTest::keyClicks(memo, "Lunch");
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, "with Ana");
  EXPECT_EQ(draft.memo(), "Lunch\nwith Ana");
  EXPECT_GT(memo->height(), oneLine);

  QTest::keyClicks(rows->tagsField(), " food,travel , ,work ");
  // The draft keeps the typed text as it is, while the names are derived from it: split at commas,
  // trimmed, blanks dropped. The pieces " food", "travel ", " " and "work " give three names.
  EXPECT_EQ(draft.tagsText(), " food,travel , ,work ");
  EXPECT_EQ(draft.tagNames(), (Lines{"food", "travel", "work"}));

  // Values set elsewhere reach the rows.
  draft.setMemo("Dinner");
  draft.setTagsText("home");
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Dinner"));
  EXPECT_EQ(rows->tagsField()->text(), QStringLiteral("home"));
}

TEST_F(DetailsRowsTest, TabWalksTheRowsInOrderAndEachIsNamed) {
  auto rows = makeRows(draft);
  EXPECT_EQ(rows->dateField()->button()->accessibleName(), QStringLiteral("Date"));
  EXPECT_EQ(rows->statusPicker()->accessibleName(), QStringLiteral("Status"));
  EXPECT_EQ(rows->descriptionField()->accessibleName(), QStringLiteral("Description"));
  EXPECT_EQ(rows->tagsField()->accessibleName(), QStringLiteral("Tags, separated by commas"));
  const std::vector<QWidget*> wanted{rows->dateField()->button(), rows->statusPicker(),
                                     rows->descriptionField(), rows->tagsField()};
  // Four widgets make three neighbouring pairs. The focus chain also holds widgets that take no
  // focus, and the inner loop steps over those as Tab would.
  for (std::size_t i = 0; i + 1 < wanted.size(); ++i) {
    QWidget* next = wanted[i]->nextInFocusChain();
    while (next != nullptr && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    EXPECT_EQ(next, wanted[i + 1]) << i;
  }
  // Tab leaves the description rather than typing into it.
  QTest::keyClick(rows->descriptionField(), Qt::Key_Tab);
  EXPECT_EQ(draft.memo(), "");
  const testing::InterfaceScope spanish{"es_ES", AppLanguage::spanish};
  // A second set of rows on the same draft, built after the language has changed so that its texts
  // are made in Spanish.
  DetailsRows spanishRows(draft);
  EXPECT_EQ(spanishRows.tagsField()->placeholderText(),
            QStringLiteral("Etiquetas, separadas por comas"));
  EXPECT_EQ(spanishRows.statusPicker()->currentName(), QStringLiteral("Pendiente"));
}

}  // namespace
}  // namespace details_rows_test
}  // namespace coffer
