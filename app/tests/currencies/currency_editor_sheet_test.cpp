/*
 * Drives the currency editor sheet in a real window against a live store, and checks both what the
 * sheet shows and what reaches the repository. A test stores its currencies and their uses first,
 * then presents the sheet, because the usage read at opening decides what is locked and whether
 * deletion is offered. Saves and closings finish through the event loop, so tests wait for them
 * before looking. Refused input appears as a note under a field, while a storage failure appears
 * on the store. A new currency is handed to a callback and the sheet stays open; a saved edit
 * closes it.
 */
#include "app/currencies/currency_editor_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "app/currencies/currency_screens_internal.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace currency_editor_sheet_test {
namespace {

using Field = CurrencyEditorSheet::Field;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// The sentences are repeated here as literal text, so a change of wording in the sheet has to be
// made here as well.
constexpr const char* kMalformed =
    "A code is three to five letters or digits, starting with a letter.";
constexpr const char* kInUse =
    "This currency is in use, so its code and decimals stay as they are.";

// Every call fails as a broken database would.
class BrokenCurrencies final : public CurrencyRepository {
 public:
  // The two overrides with a result have no return statement, so they rely on failAsStorage not
  // coming back.
  std::vector<CustomCurrency> customCurrencies() override { testing::failAsStorage(); }
  void save(const CustomCurrency&) override { testing::failAsStorage(); }
  CurrencyUsage usage(const CurrencyCode&) override { testing::failAsStorage(); }
  void deleteCurrency(const Uuid&) override { testing::failAsStorage(); }
};

// Gives a test one store, one parent window and one sheet at a time. The store space is declared
// before the window and is therefore destroyed after it, so the store still exists while the
// window goes away.
class CurrencyEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected texts are English, so the language is fixed before a sheet builds its labels.
    publishLanguage(AppLanguage::english);
    window.resize(900, 700);
    window.show();
  }

  // The sheet shown over the window, as the screens show it.
  template <class... Args>
  CurrencyEditorSheet* present(Args&&... args) {
    // The arguments land between the store and the feedback sink: a proposal and a callback open
    // the sheet for a new currency, an existing currency opens it for editing. Waiting for the
    // usage load before returning lets a test look at the locks and the delete row straight away.
    auto* editor = new CurrencyEditorSheet(s.store, std::forward<Args>(args)..., &feedback);
    host = new kit::SheetHost(editor, &window);
    host->sheetChrome();
    host->present();
    waitFor(editor->usageLoad());
    return editor;
  }
  // The callback stands in for the screen that opened the sheet. It records the currency and
  // closes nothing, so a test can see what the sheet does by itself.
  CurrencyEditorSheet* presentNew(const char* proposal = "") {
    return present(std::string_view(proposal),
                   [this](const CustomCurrency& currency) { made.push_back(currency); });
  }
  // The host pointer turns null when the host object is destroyed, so this runs the event loop
  // until the sheet is really gone, not just hidden.
  bool closed() {
    return spinUntil([&] { return host.isNull(); });
  }
  // Saves through the store as the app does; a null result means the save succeeded. The currency
  // is returned with its random id, so a test can edit that same record.
  CustomCurrency store(const char* code, const char* name, std::int64_t scale = 2) {
    const CustomCurrency currency{Uuid::random(), CurrencyCode(code), name, scale};
    EXPECT_EQ(waitFor(s.store.saveCustomCurrency(currency)), nullptr);
    return currency;
  }
  // Reads the repository itself, so the answer is what was written and not what the store holds in
  // memory.
  std::vector<CustomCurrency> stored() { return s.environment.currencies->customCurrencies(); }
  static void fill(CurrencyEditorSheet* editor, const char* code, const char* name) {
    editor->codeField()->setText(QString::fromUtf8(code));
    editor->nameField()->setText(QString::fromUtf8(name));
  }

  StoreSpace s;
  QWidget window;
  QPointer<kit::SheetHost> host;
  testing_support::RecordingFeedbackSink feedback;
  std::vector<CustomCurrency> made;
};

// The proposal goes through the same trimming and upper-casing as typed text, so " usdt\t" fills
// the field with "USDT".
TEST_F(CurrencyEditor, NewModeStartsFromTheProposalWithTwoDecimalsAndNothingToDelete) {
  CurrencyEditorSheet* editor = presentNew(" usdt\t");
  EXPECT_TRUE(editor->isNew());
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("New currency"));
  EXPECT_EQ(editor->cancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(editor->confirmButton()->text(), QStringLiteral("Create"));
  EXPECT_EQ(editor->codeField()->text(), QStringLiteral("USDT"));
  EXPECT_EQ(editor->nameField()->text(), QString());
  EXPECT_EQ(editor->codeField()->accessibleName(), QStringLiteral("Code"));
  EXPECT_EQ(editor->nameField()->accessibleName(), QStringLiteral("Name"));
  EXPECT_EQ(editor->decimals()->accessibleName(), QStringLiteral("Decimals"));
  EXPECT_EQ(editor->scale(), 2);
  // The chosen segment can be null, as it is for a scale without a segment, so it is checked
  // before its text is read.
  ASSERT_NE(editor->decimals()->chosenSegment(), nullptr);
  EXPECT_EQ(editor->decimals()->chosenSegment()->text(), QStringLiteral("2"));
  std::vector<QString> segments;
  for (QAbstractButton* segment : editor->decimals()->segments())
    segments.push_back(segment->text());
  // Other tests click segments by position and depend on this order: index 0 is zero decimals and
  // index 4 is eight.
  EXPECT_EQ(segments, (std::vector<QString>{"0", "2", "3", "6", "8"}));
  ASSERT_EQ(editor->form()->sections().size(), 2u);
  EXPECT_EQ(editor->form()->sections()[0]->footer()->text(),
            QStringLiteral("Three to five letters or digits, such as MLC or USDT."));
  EXPECT_EQ(editor->form()->sections()[1]->header()->text(), QStringLiteral("Decimal places"));
  // A currency that has not been saved has no usage to read, so there is neither a usage section
  // nor a lock on its fields.
  EXPECT_EQ(editor->usageSection(), nullptr);
  EXPECT_FALSE(editor->usage());
  EXPECT_TRUE(editor->codeField()->isEnabled());
  EXPECT_TRUE(editor->decimals()->isEnabled());
  // isVisibleTo asks whether the note itself is hidden within the sheet, whatever the state of the
  // windows around it.
  EXPECT_FALSE(editor->codeNote()->isVisibleTo(editor));
  EXPECT_FALSE(editor->nameNote()->isVisibleTo(editor));
  EXPECT_EQ(kit::sheetSize(editor), kit::SheetSize::valueEntry);
}

TEST_F(CurrencyEditor, EachRefusalShowsItsSentenceUnderItsFieldAndFocusesIt) {
  // Stored so that "xpt1" collides after upper-casing. It is also the one record expected at the
  // end, which proves that no refused case wrote anything.
  store("XPT1", "Points");
  struct Case {
    const char* code;
    const char* name;
    const char* message;
    Field field;
  };
  // The name is judged after trimming, so " \t " is refused just like an empty one. With both "ML"
  // and an empty name wrong, the code's problem wins.
  const Case cases[] = {
      {"ML", "Two letters", kMalformed, Field::code},
      {"1ABC", "A digit first", kMalformed, Field::code},
      {"AB-C", "A hyphen", kMalformed, Field::code},
      {"EUR", "Euro again", "That code is already an official currency. Look for it in the list.",
       Field::code},
      {"xpt1", "Points again", "You already made a currency with that code.", Field::code},
      {"MLC", "", "Give the currency a name.", Field::name},
      {"MLC", " \t ", "Give the currency a name.", Field::name},
      // Only the first problem shows.
      {"ML", "", kMalformed, Field::code},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " / " + c.name);
    CurrencyEditorSheet* editor = presentNew();
    // Qt gives keyboard focus only within the active window, so without this the focus check below
    // could not succeed.
    QApplication::setActiveWindow(host);
    fill(editor, c.code, c.name);
    QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
    // The click returns before the save has been refused, so the note is awaited. It is asserted
    // because the next lines read through it.
    ASSERT_TRUE(spinUntil([&] { return editor->missing().has_value(); }));
    EXPECT_EQ(editor->missing()->field, c.field);
    EXPECT_EQ(editor->missing()->message, c.message);
    kit::MissingNote<Field>* shown =
        c.field == Field::code ? editor->codeNote() : editor->nameNote();
    kit::MissingNote<Field>* other =
        c.field == Field::code ? editor->nameNote() : editor->codeNote();
    EXPECT_TRUE(shown->isVisibleTo(editor));
    EXPECT_EQ(shown->message(), QString::fromUtf8(c.message));
    EXPECT_FALSE(other->isVisibleTo(editor));
    QLineEdit* focus = c.field == Field::code ? editor->codeField() : editor->nameField();
    EXPECT_TRUE(spinUntil([&] { return focus->hasFocus(); }));
    EXPECT_TRUE(made.empty());
    EXPECT_FALSE(host.isNull());
    // The fixture tracks a single host, so this sheet must be gone before the next case presents
    // another one and overwrites the pointer.
    kit::dismissSheet(editor);
    ASSERT_TRUE(closed());
  }
  EXPECT_EQ(stored().size(), 1u);
  // One feedback per refusal, eight for the eight cases. A refusal belongs to the form, so it
  // leaves no write failure on the store.
  EXPECT_EQ(feedback.played.size(), std::size(cases));
  EXPECT_FALSE(s.store.writeFailure());
}

// A second refusal can carry the same field and message as the first, so the press number is what
// tells them apart.
TEST_F(CurrencyEditor, TypingClearsTheNoteAndARepeatedRefusalFocusesTheFieldAgain) {
  CurrencyEditorSheet* editor = presentNew("MLC");
  QApplication::setActiveWindow(host);
  // The code is valid and the name is empty, so the refusal lands on the name.
  waitFor(editor->save());
  ASSERT_TRUE(editor->missing());
  EXPECT_EQ(editor->missing()->press, 1);
  EXPECT_TRUE(editor->nameNote()->isVisibleTo(editor));
  QTest::keyClick(editor->nameField(), Qt::Key_A);
  EXPECT_FALSE(editor->missing());
  EXPECT_FALSE(editor->nameNote()->isVisibleTo(editor));

  editor->nameField()->clear();
  waitFor(editor->save());
  // Focus is moved away from the name first; otherwise its return after the refusal would prove
  // nothing.
  editor->codeField()->setFocus();
  // Return in a field is the same press, and the same note comes again.
  QTest::keyClick(editor->codeField(), Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return editor->missing() && editor->missing()->press == 2; }));
  EXPECT_EQ(editor->missing()->message, "Give the currency a name.");
  EXPECT_TRUE(spinUntil([&] { return editor->nameField()->hasFocus(); }));
  // Two direct saves and one Return were refused, which makes three.
  EXPECT_EQ(feedback.played.size(), 3u);
}

TEST_F(CurrencyEditor, CreateSavesTheTrimmedUpperCasedCurrencyAndLeavesClosingToItsMaker) {
  CurrencyEditorSheet* editor = presentNew();
  fill(editor, "  usdt ", "  Tether\n");
  // Index 4 is the last segment, "8".
  QTest::mouseClick(editor->decimals()->segments()[4], Qt::LeftButton);
  EXPECT_EQ(editor->scale(), 8);
  waitFor(editor->save());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made.front().code.code(), "USDT");
  EXPECT_EQ(made.front().name, "Tether");
  EXPECT_EQ(made.front().minorUnitScale, 8);
  EXPECT_EQ(stored(), made);
  // With a callback given, a successful create leaves the sheet open and the button usable, and
  // closing is up to whoever receives the currency.
  EXPECT_FALSE(host.isNull());
  EXPECT_TRUE(editor->confirmButton()->isEnabled());
  // Pressed again, the same currency is written, not a second one.
  waitFor(editor->save());
  EXPECT_EQ(stored().size(), 1u);
}

// An account in the currency locks the code and the decimals. The name has no bearing on recorded
// amounts and stays editable.
TEST_F(CurrencyEditor, ARecordedCurrencyKeepsItsCodeAndDecimalsAndCanBeRenamed) {
  const CustomCurrency mlc = store("MLC", "Moneda");
  // The account is written straight to the database before the sheet opens, so the usage read at
  // opening counts it.
  s.space.write(
      [](Connection& db) { testing::seedAccount(db, testing::makeAccount("Card", "MLC")); });
  CurrencyEditorSheet* editor = present(mlc);
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("Edit currency"));
  EXPECT_EQ(editor->confirmButton()->text(), QStringLiteral("Save"));
  ASSERT_TRUE(editor->usage());
  EXPECT_EQ(editor->usage()->accounts, 1);
  EXPECT_TRUE(editor->isInUse());
  EXPECT_FALSE(editor->codeField()->isEnabled());
  EXPECT_FALSE(editor->decimals()->isEnabled());
  EXPECT_TRUE(editor->nameField()->isEnabled());
  ASSERT_NE(editor->inUseText(), nullptr);
  EXPECT_EQ(editor->inUseText()->text(),
            QStringLiteral("Amounts are already recorded in it, so it cannot be deleted, and its "
                           "code and decimals stay as they are."));
  EXPECT_EQ(editor->inUseText()->step(), kit::TypeRamp::Step::caption);
  // The explanation takes the place of the delete button; a currency in use is shown one and not
  // the other.
  EXPECT_EQ(editor->deleteButton(), nullptr);

  editor->nameField()->setText(QStringLiteral("Moneda libremente convertible"));
  QTest::mouseClick(editor->confirmButton(), Qt::LeftButton);
  // An edit has no callback to close the sheet, so a successful save closes it.
  ASSERT_TRUE(closed());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored().front().name, "Moneda libremente convertible");
  EXPECT_EQ(stored().front().id, mlc.id);
}

// The sheet's lock and the app model's rule differ here. A rate alone leaves the controls enabled,
// and the model still refuses the changed scale when it is saved.
TEST_F(CurrencyEditor, RatesAloneLockNothingButTheAppModelStillRefusesANewScale) {
  const CustomCurrency mlc = store("MLC", "Moneda");
  s.environment.fx->save(
      FXRate(Uuid::random(), CurrencyCode("MLC"), CurrencyCode("EUR"), 1, 2, {2026, 3, 1}));
  CurrencyEditorSheet* editor = present(mlc);
  ASSERT_TRUE(editor->usage());
  EXPECT_EQ(editor->usage()->rates, 1);
  EXPECT_FALSE(editor->isInUse());
  EXPECT_TRUE(editor->codeField()->isEnabled());
  EXPECT_TRUE(editor->decimals()->isEnabled());
  ASSERT_NE(editor->deleteButton(), nullptr);
  EXPECT_EQ(editor->inUseText(), nullptr);
  EXPECT_EQ(editor->deleteButton()->accessibleName(), QStringLiteral("Delete currency"));

  // Picks zero decimals in place of the stored two. The name and code are untouched, so the scale
  // is the one change that can be refused.
  QTest::mouseClick(editor->decimals()->segments()[0], Qt::LeftButton);
  waitFor(editor->save());
  ASSERT_TRUE(editor->missing());
  // The in-use error is shown under the code, although it was the decimals that changed, because
  // only an empty name is placed under the name.
  EXPECT_EQ(editor->missing()->field, Field::code);
  EXPECT_EQ(editor->missing()->message, kInUse);
  EXPECT_FALSE(host.isNull());
  EXPECT_EQ(stored().front().minorUnitScale, 2);
}

// A stored scale of 4 matches none of 0, 2, 3, 6 and 8. No segment is chosen, and the save must
// still write 4 rather than a default.
TEST_F(CurrencyEditor, AScaleWithoutASegmentIsKeptUnlessAnotherIsPicked) {
  const CustomCurrency points = store("PTS", "Points", 4);
  CurrencyEditorSheet* editor = present(points);
  EXPECT_EQ(editor->decimals()->chosenSegment(), nullptr);
  editor->nameField()->setText(QStringLiteral("Reward points"));
  waitFor(editor->save());
  ASSERT_TRUE(closed());
  EXPECT_EQ(stored().front().minorUnitScale, 4);
  EXPECT_EQ(stored().front().name, "Reward points");
}

TEST_F(CurrencyEditor, DeletingAsksFirstThenRemovesTheCurrencyAndItsRates) {
  const CustomCurrency mlc = store("MLC", "Moneda");
  // The rate has the currency on its second side, where the earlier rate test has it on the first.
  // Deleting the currency must remove such a rate too.
  s.environment.fx->save(
      FXRate(Uuid::random(), CurrencyCode("EUR"), CurrencyCode("MLC"), 12, 0, {2026, 3, 1}));
  CurrencyEditorSheet* editor = present(mlc);
  ASSERT_NE(editor->deleteButton(), nullptr);
  EXPECT_TRUE(kit::SymbolCatalog::resolves("trash"));
  QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
  DeleteCurrencyConfirmation* ask = editor->deleteConfirmation();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->title(), QStringLiteral("Delete this currency?"));
  EXPECT_EQ(ask->message(),
            QStringLiteral("Its exchange rates are deleted with it. This cannot be undone."));
  EXPECT_EQ(ask->deleteButton()->text(), QStringLiteral("Delete currency"));
  // Cancelling deletes nothing.
  QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
  // The confirmation goes away through the event loop. Waiting for null ensures that the next
  // click opens a fresh one.
  ASSERT_TRUE(spinUntil([&] { return editor->deleteConfirmation() == nullptr; }));
  EXPECT_EQ(stored().size(), 1u);

  QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
  QTest::mouseClick(editor->deleteConfirmation()->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(closed());
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(s.environment.fx->allRates().empty());
  EXPECT_TRUE(made.empty());
}

// The currency is stored while the repository still works; afterwards a copy of the environment
// with the broken repository is put in place.
TEST_F(CurrencyEditor, AFailedWriteIsReportedAndKeepsWhatWasTyped) {
  const CustomCurrency mlc = store("MLC", "Moneda");
  AppEnvironment broken = s.environment;
  broken.currencies = std::make_shared<BrokenCurrencies>();
  s.store.setEnvironment(broken);
  CurrencyEditorSheet* editor = present(mlc);
  // The failed usage read is reported by the app model and locks nothing.
  EXPECT_FALSE(editor->usage());
  EXPECT_TRUE(editor->codeField()->isEnabled());
  // Without a usage count the sheet can offer neither deletion nor the reason against it, so the
  // section has no rows.
  EXPECT_TRUE(editor->usageSection()->rows().empty());
  ASSERT_TRUE(s.store.writeFailure());
  // The failure left by the usage read is cleared, so the one found below can come only from the
  // save.
  s.store.writesArea().setWriteFailure(std::nullopt);

  editor->nameField()->setText(QStringLiteral("Moneda nueva"));
  waitFor(editor->save());
  EXPECT_EQ(s.store.writeFailure(),
            "The ledger’s file could not be read or written. Nothing was changed. Check the disk, "
            "then try again.");
  // A storage failure is not the fault of a field, so there is no note and no refusal feedback,
  // and the typed name remains for another try.
  EXPECT_FALSE(editor->missing());
  EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Moneda nueva"));
  EXPECT_FALSE(host.isNull());
  EXPECT_TRUE(feedback.played.empty());
}

TEST_F(CurrencyEditor, TabGoesDownTheFormAndEscapeCancels) {
  const CustomCurrency mlc = store("MLC", "Moneda");
  CurrencyEditorSheet* editor = present(mlc);
  // The delete row comes with the usage read; a widget added to a shown
  // layout shows a turn of the event loop later, and Tab passes over it
  // until then.
  ASSERT_TRUE(spinUntil([&] { return editor->deleteButton()->isVisible(); }));
  QApplication::setActiveWindow(host);
  editor->codeField()->setFocus();
  // Starting from the code field, seven presses of Tab are expected: the name, five segments and
  // the delete button. Each segment is a stop of its own.
  std::vector<QWidget*> order = {editor->nameField()};
  for (QAbstractButton* segment : editor->decimals()->segments()) order.push_back(segment);
  order.push_back(editor->deleteButton());
  for (QWidget* next : order) {
    // The key is sent to whatever has the focus, so there must be such a widget. A wrong stop then
    // shows up as a failed comparison by name.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // A busy machine may hand the focus over a turn of the event loop later.
    coffer::testing::spinUntil([&] { return QApplication::focusWidget() == next; });
    EXPECT_EQ(QApplication::focusWidget(), next) << next->accessibleName().toStdString();
  }
  // An unsaved change is made first, so that the stored name shows Escape discards it.
  editor->nameField()->setText(QStringLiteral("Changed"));
  QTest::keyClick(host, Qt::Key_Escape);
  ASSERT_TRUE(closed());
  EXPECT_EQ(stored().front().name, "Moneda");
}

// This store has no space behind it, so the save fails on the store and not on a field. The button
// must be enabled again afterwards, and the callback must not run.
TEST_F(CurrencyEditor, WithNoSpaceOpenACreateIsRefusedAndTheSheetStaysOpen) {
  CofferStore closedStore(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                          nullptr);
  auto* editor = new CurrencyEditorSheet(
      closedStore, std::string_view(""),
      [this](const CustomCurrency& currency) { made.push_back(currency); }, &feedback);
  host = new kit::SheetHost(editor, &window);
  host->sheetChrome();
  host->present();
  fill(editor, "PTS", "Points");
  waitFor(editor->save());
  EXPECT_TRUE(made.empty());
  EXPECT_FALSE(host.isNull());
  EXPECT_TRUE(editor->confirmButton()->isEnabled());
  EXPECT_TRUE(closedStore.writeFailure());
  // The store is local to this test and would be destroyed before the fixture's window. Deleting
  // the host here removes the sheet while the store it refers to still exists.
  delete host.data();
}

}  // namespace
}  // namespace currency_editor_sheet_test
}  // namespace coffer
