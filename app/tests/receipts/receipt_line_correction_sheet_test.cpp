/*
 * Drives the sheet for correcting a receipt line as a user would, with key presses and clicks in a
 * window that is really shown. The fixture presents a sheet for a new item or for a staged part
 * and records the corrections, deletions and feedback that come out of it. A press on done either
 * reports the first problem, with a note and the focus at its field, or hands over one correction
 * and closes the sheet. Focus and closing can take a few turns of the event loop, so the tests
 * wait for both.
 */
#include "app/receipts/receipt_line_correction_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <vector>

#include "app/kit/amount_keypad_button.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace receipt_line_correction_sheet_test {
namespace {

using Field = ReceiptLineCorrectionSheet::Field;
using testing::spinUntil;

// One window serves as the parent for the sheet under test. The sheet's callbacks write into the
// fixture's members, so the sheet must not outlive them.
class CorrectionSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(900, 760);
    window.show();
  }
  void TearDown() override {
    // A closed host may already have been destroyed, and the QPointer is then null. One that is
    // still open is deleted here, before the members that its callbacks use are destroyed.
    if (host) delete host.data();
  }
  ReceiptLineCorrectionSheet* show(ReceiptLineCorrectionSheet* sheet) {
    host = presentReceiptLineCorrection(&window, sheet);
    // Qt gives keyboard focus to widgets of the active window, so without this the hasFocus()
    // checks could not succeed.
    QApplication::setActiveWindow(host);
    return sheet;
  }
  ReceiptLineCorrectionSheet* newItem() {
    return show(new ReceiptLineCorrectionSheet(
        CurrencyCode::eur(), [this](const auto& c) { done.push_back(c); }, &feedback));
  }
  // An empty callback stands for a part that can't be deleted; otherwise each call is counted, so
  // a test can tell one from two.
  ReceiptLineCorrectionSheet* correcting(const StagedReceiptLine::Part& part, bool deletable) {
    ReceiptLineCorrectionSheet::OnDelete onDelete;
    if (deletable) onDelete = [this] { ++deletes; };
    return show(new ReceiptLineCorrectionSheet(
        part, onDelete, [this](const auto& c) { done.push_back(c); }, &feedback));
  }
  // Selecting the whole text first makes the keys replace what the field opened with. Key events
  // are used instead of setText() so that the field reacts as it does to a user.
  static void type(QLineEdit* field, const char* text) {
    field->selectAll();
    QTest::keyClicks(field, QString::fromUtf8(text));
  }
  // Either a hidden host or one already destroyed counts as closed.
  bool closed() {
    return spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }

  // Declared first, so the locale and the language are set before the widgets are built and last
  // until they are destroyed.
  coffer::testing::InterfaceScope scope{"en_US", AppLanguage::english};
  QWidget window;
  QPointer<kit::SheetHost> host;
  testing_support::RecordingFeedbackSink feedback;
  std::vector<ReceiptLineCorrectionSheet::Correction> done;
  int deletes = 0;
};

TEST_F(CorrectionSheet, ANewItemDoneAtOnceAsksForTheNameAndMovesThereAtEveryPress) {
  ReceiptLineCorrectionSheet* sheet = newItem();
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("New item"));
  EXPECT_EQ(sheet->deleteButton(), nullptr);
  EXPECT_EQ(sheet->quantityField()->text(), QStringLiteral("1"));
  EXPECT_EQ(sheet->unitChoice()->chosenIndex(), 0);
  EXPECT_FALSE(sheet->showsQuantityHint());
  // Done stays enabled while the name is missing, since pressing it is what brings up the note.
  EXPECT_TRUE(sheet->doneButton()->isEnabled());
  for (int press = 1; press <= 2; ++press) {
    // The focus is moved away before each press, so finding it on the name field proves that this
    // press moved it there. The press number goes up too, which tells a repeated report of the
    // same problem from the first one.
    sheet->totalField()->setFocus();
    sheet->doneButton()->click();
    ASSERT_TRUE(sheet->missing());
    EXPECT_EQ(sheet->missing()->field, Field::name);
    EXPECT_EQ(sheet->missing()->press, press);
    EXPECT_TRUE(sheet->note(Field::name)->isVisibleTo(sheet));
    EXPECT_EQ(sheet->note(Field::name)->message(), QStringLiteral("Give it a name."));
    EXPECT_TRUE(spinUntil([&] { return sheet->nameField()->hasFocus(); }));
  }
  // One piece of feedback for each of the two refused presses.
  EXPECT_EQ(feedback.played.size(), 2u);
  EXPECT_TRUE(done.empty());

  // Put right, the note goes; the next problem is the amount.
  type(sheet->nameField(), "Bread");
  // The note disappears while typing, without another press on done.
  EXPECT_FALSE(sheet->note(Field::name)->isVisibleTo(sheet));
  sheet->doneButton()->click();
  EXPECT_EQ(sheet->missing()->field, Field::total);
  EXPECT_EQ(sheet->note(Field::total)->message(), QStringLiteral("Type what the line costs."));
  EXPECT_TRUE(spinUntil([&] { return sheet->totalField()->hasFocus(); }));
  type(sheet->totalField(), "2.40");
  EXPECT_FALSE(sheet->note(Field::total)->isVisibleTo(sheet));
  sheet->doneButton()->click();
  // Two presses were refused for the name and one for the amount; only the last one produced a
  // correction.
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].text, "Bread");
  EXPECT_EQ(done[0].total, Money(240, CurrencyCode::eur()));
  EXPECT_TRUE(closed());
}

// The units are named in one register, in either language.
TEST_F(CorrectionSheet, TheUnitsAreNamedAlike) {
  struct Case {
    const char* locale;
    AppLanguage language;
    QStringList names;
  };
  for (const Case& c :
       {Case{"en_US", AppLanguage::english, {"Units", "Kilograms", "Liters"}},
        Case{"es_ES", AppLanguage::spanish, {"Unidades", "Kilogramos", "Litros"}}}) {
    // Replaces the fixture's American English for one round of the loop. The sheet is built after
    // it, so that its texts are made in this language, and is destroyed before it.
    const coffer::testing::InterfaceScope language(c.locale, c.language);
    ReceiptLineCorrectionSheet sheet(
        CurrencyCode::eur(), [](const auto&) {}, &feedback);
    QStringList names;
    for (const QAbstractButton* segment : sheet.unitChoice()->segments()) names << segment->text();
    EXPECT_EQ(names, c.names) << c.locale;
  }
}

TEST_F(CorrectionSheet, TheUnitChangesLabelsAndHintButNotTheTexts) {
  ReceiptLineCorrectionSheet* sheet = newItem();
  // Four decimals are one more than a quantity may have, so the text can't be read and the hint
  // appears.
  type(sheet->quantityField(), "0.0005");
  EXPECT_TRUE(sheet->showsQuantityHint());
  EXPECT_EQ(sheet->quantityHint()->text(),
            QStringLiteral("How many, as a whole number or with decimals."));
  EXPECT_EQ(sheet->quantityLabel()->text(), QStringLiteral("Quantity"));
  EXPECT_EQ(sheet->unitPriceLabel()->text(), QStringLiteral("Price each"));
  // Segment 1 is kilograms. The hint stays because the quantity still can't be read, but its
  // wording now follows the new unit.
  QTest::mouseClick(sheet->unitChoice()->segment(1), Qt::LeftButton);
  EXPECT_EQ(sheet->fields().unit, PackageUnit::kilogram);
  EXPECT_EQ(sheet->quantityLabel()->text(), QStringLiteral("Weight in kilos"));
  EXPECT_EQ(sheet->unitPriceLabel()->text(), QStringLiteral("Price per kilo"));
  EXPECT_EQ(sheet->quantityHint()->text(),
            QStringLiteral("Weight or volume, up to three decimals (for example 0.628)."));
  // Changing the unit leaves the typed text alone, even when it can't be read.
  EXPECT_EQ(sheet->quantityField()->text(), QStringLiteral("0.0005"));
  type(sheet->quantityField(), "0.628");
  EXPECT_FALSE(sheet->showsQuantityHint());
}

TEST_F(CorrectionSheet, CalculateAmountAsksForThePriceThenWritesTheRoundedAmount) {
  ReceiptLineCorrectionSheet* sheet = newItem();
  type(sheet->nameField(), "Apples");
  type(sheet->quantityField(), "0.628");
  sheet->calculateButton()->click();
  ASSERT_TRUE(sheet->missing());
  EXPECT_EQ(sheet->missing()->field, Field::unitPrice);
  EXPECT_TRUE(sheet->note(Field::unitPrice)->isVisibleTo(sheet));
  EXPECT_EQ(sheet->note(Field::unitPrice)->message(), QStringLiteral("Type the price of one."));
  // The calculation was refused for want of a price, so nothing was written to the amount.
  EXPECT_TRUE(sheet->totalField()->text().isEmpty());
  EXPECT_TRUE(spinUntil([&] { return sheet->unitPriceField()->hasFocus(); }));

  type(sheet->unitPriceField(), "3.99");
  EXPECT_FALSE(sheet->note(Field::unitPrice)->isVisibleTo(sheet));
  sheet->calculateButton()->click();
  // 0.628 x 3.99 = 2.50572, rounded to 2.51.
  EXPECT_EQ(sheet->totalField()->text(), QStringLiteral("2.51"));
  EXPECT_FALSE(sheet->unitPriceField()->hasFocus());
  sheet->doneButton()->click();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].quantityMilli, 628);
  // The price is handed over because it gives back the calculated amount; one that didn't would be
  // left out.
  EXPECT_EQ(done[0].unitPrice, Money(399, CurrencyCode::eur()));
}

TEST_F(CorrectionSheet, APartOpensAsReadAndDeleteCallsThePresenterOnce) {
  const StagedReceiptLine::Part part{.id = Uuid::random(),
                                     .rawText = "LOOSE PEARS",
                                     .quantityMilli = 1500,
                                     .unitPrice = std::nullopt,
                                     .lineTotal = Money(1234500, CurrencyCode("USD")),
                                     .quantityUnit = std::nullopt};
  ReceiptLineCorrectionSheet* sheet = correcting(part, true);
  // The same sheet has another title when it opens on an existing part.
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Edit item"));
  // The currency comes from the part's amount, here dollars, and the keypad has to use the same
  // one.
  EXPECT_EQ(sheet->currency(), CurrencyCode("USD"));
  EXPECT_EQ(sheet->totalKeypad()->currency(), CurrencyCode("USD"));
  // 1.5 is not a whole number and the part names no unit, so the sheet opens on kilograms.
  EXPECT_EQ(sheet->unitChoice()->chosenIndex(), 1);
  EXPECT_EQ(sheet->quantityField()->text(), QStringLiteral("1.5"));
  // No printed price: the one its amount and quantity give back.
  EXPECT_EQ(sheet->unitPriceField()->text(), QStringLiteral("8230.00"));
  EXPECT_EQ(sheet->totalField()->text(), QStringLiteral("12345.00"));
  ASSERT_NE(sheet->deleteButton(), nullptr);
  sheet->deleteButton()->click();
  EXPECT_EQ(deletes, 1);
  // Deleting closes the sheet without handing over a correction as well.
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(closed());
}

TEST_F(CorrectionSheet, CancelCallsNeitherAction) {
  const StagedReceiptLine::Part part{.id = Uuid::random(),
                                     .rawText = "MILK",
                                     .quantityMilli = 3000,
                                     .unitPrice = Money(100, CurrencyCode::eur()),
                                     .lineTotal = Money(300, CurrencyCode::eur()),
                                     .quantityUnit = std::nullopt};
  ReceiptLineCorrectionSheet* sheet = correcting(part, true);
  // Three whole items and no unit given, so the choice starts at units.
  EXPECT_EQ(sheet->unitChoice()->chosenIndex(), 0);
  EXPECT_EQ(sheet->quantityField()->text(), QStringLiteral("3"));
  sheet->cancelButton()->click();
  // The closing is waited for first, so a callback made while the sheet closes would still show in
  // the two checks below.
  EXPECT_TRUE(closed());
  EXPECT_EQ(deletes, 0);
  EXPECT_TRUE(done.empty());
}

}  // namespace
}  // namespace receipt_line_correction_sheet_test
}  // namespace coffer
