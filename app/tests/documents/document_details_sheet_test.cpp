/*
 * Puts the document details sheet in a host on a shown window and checks what it hands back to its
 * caller. `Callers` supplies the save, delete, take and reading callbacks, which record their use
 * and answer through futures that a test can finish late or with a refusal. `present` wires them
 * to a new sheet; the test then works its fields and buttons and compares the recorded calls. For
 * an invoice the order matters: the sheet must have asked for a reading before `finishReading` can
 * answer it. Closing and reading are awaited by spinning, since their effects may arrive after the
 * call that causes them.
 */
#include "app/documents/document_details_sheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPromise>

#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace document_details_sheet_test {
namespace {

using testing::spinUntil;

// Fixed so that derived dates can be written out: two years ahead of it is 15 March 2028.
const CalendarDate kToday{2026, 3, 15};

// The callbacks a caller hands the sheet, answering when the test says so.
struct Callers {
  // One entry per call, in call order, so the size tells how often the sheet really stored.
  std::vector<DocumentDetails> saves;
  std::vector<std::pair<InvoiceOffer, InvoiceChoice>> takes;
  int deletes = 0;
  // Read at the moment of the save, so a test can refuse one press and accept the next.
  bool stores = true;
  // A save left pending until the test ends it.
  std::optional<QPromise<bool>> pendingSave;
  // While this is set, `stores` is ignored and the answer comes from `pendingSave`.
  bool holdsSaves = false;
  // Holds a value once the sheet has asked for its reading. Tests wait for that before they
  // answer.
  std::optional<QPromise<std::optional<InvoiceReading>>> reading;
  // The flag the sheet shares with the reader, kept here so a test can look at it after the sheet
  // has closed.
  ReadCancel seenCancel;

  // The returned callbacks capture `this`, so a `Callers` must stay where it is and outlive the
  // sheets that use it.
  DocumentDetailsSheet::Save save() {
    return [this](DocumentDetails details) {
      saves.push_back(details);
      if (holdsSaves) {
        pendingSave.emplace();
        pendingSave->start();
        return pendingSave->future();
      }
      return QtFuture::makeReadyFuture(stores);
    };
  }
  DocumentDetailsSheet::Delete remove() {
    return [this] {
      ++deletes;
      return QtFuture::makeReadyFuture();
    };
  }
  DocumentDetailsSheet::TakeInvoice take() {
    return [this](InvoiceOffer offer, InvoiceChoice choice) {
      takes.emplace_back(std::move(offer), choice);
      return QtFuture::makeReadyFuture();
    };
  }
  InvoiceContext context(LedgerTransaction movement) {
    return InvoiceContext{std::move(movement), [this](ReadCancel cancel) {
                            seenCancel = cancel;
                            reading.emplace();
                            reading->start();
                            return reading->future();
                          }};
  }
  // Needs `reading` to hold a promise. The result goes in before `finish`, because a finished
  // promise accepts no more results.
  void finishReading(std::optional<InvoiceReading> result) {
    reading->addResult(std::move(result));
    reading->finish();
  }
};

class DocumentDetailsSheetTest : public ::testing::Test {
 protected:
  // English is published before a sheet is built because the tests compare literal label texts.
  // The window is shown because a child of a hidden window never counts as visible, which `closed`
  // and `stillOpen` depend on.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    window.resize(900, 700);
    window.show();
  }

  // Leaves the delete and take callbacks empty unless asked for, which is how a caller says that
  // the sheet has no such section. Calling it again points `host` at the new sheet's host, so an
  // earlier sheet should be closed first.
  DocumentDetailsSheet* present(CalendarDate today, DocumentDetails initial, bool deletes = false,
                                std::optional<InvoiceContext> invoice = std::nullopt) {
    const bool reads = invoice.has_value();
    auto* sheet = new DocumentDetailsSheet(
        today, std::move(initial), callers.save(),
        deletes ? callers.remove() : DocumentDetailsSheet::Delete{}, std::move(invoice),
        reads ? callers.take() : DocumentDetailsSheet::TakeInvoice{});
    host = new kit::SheetHost(sheet, &window);
    host->sheetChrome();
    host->present();
    return sheet;
  }
  DocumentDetailsSheet* presentInvoice() {
    return present(kToday, DocumentDetails::make(DocumentKind::invoice, {}, {}), false,
                   callers.context(movement));
  }
  // Either outcome counts as closed: the host was destroyed, which clears the `QPointer`, or it is
  // merely hidden. The null test has to come first.
  bool closed() {
    return spinUntil([&] { return host.isNull() || !host->isVisible(); });
  }
  // Looks once without waiting, so it is meant for after the save or the cancelled question has
  // settled.
  bool stillOpen() { return !host.isNull() && host->isVisible(); }

  // Declared before `window` and therefore destroyed after it, so callbacks held by the window's
  // children never outlive the data they point to.
  Callers callers;
  QWidget window;
  QPointer<kit::SheetHost> host;
  LedgerTransaction movement =
      testing::makeCategorised(Uuid::random(), Uuid::random(), -10000, {2026, 3, 1});
  const InvoiceReading lumen{"Lumen Supplies", std::nullopt, CalendarDate{2026, 2, 20}, 2100,
                             false};
};

TEST_F(DocumentDetailsSheetTest, TheEndDateStartsTwoYearsAheadOnTheSameDayOrTheMonthsLast) {
  EXPECT_EQ(defaultDocumentEnd({2025, 3, 31}), (CalendarDate{2027, 3, 31}));
  // 29 February 2024 plus two years has no matching day in 2026, so the result falls back to 28
  // February.
  EXPECT_EQ(defaultDocumentEnd({2024, 2, 29}), (CalendarDate{2026, 2, 28}));
  EXPECT_EQ(defaultDocumentEnd({2026, 11, 30}), (CalendarDate{2028, 11, 30}));

  DocumentDetailsSheet* sheet = present({2025, 3, 31}, DocumentDetails{});
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Document"));
  EXPECT_FALSE(sheet->endToggle()->isChecked());
  // `isVisibleTo` asks about the field relative to the sheet, so the answer does not depend on the
  // window being on screen.
  EXPECT_FALSE(sheet->untilField()->isVisibleTo(sheet));
  sheet->endToggle()->click();
  EXPECT_TRUE(sheet->untilField()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->end(), (CalendarDate{2027, 3, 31}));
  // No delete action, no invoice context: neither section.
  EXPECT_EQ(sheet->deleteButton(), nullptr);
  EXPECT_EQ(sheet->invoiceSection(), nullptr);
  EXPECT_GE(sheet->minimumWidth(), 420);
}

TEST_F(DocumentDetailsSheetTest, AKindThatUsuallyEndsSwitchesTheEndOnOnlyForADocumentWithoutOne) {
  DocumentDetailsSheet* sheet =
      present(kToday, DocumentDetails::make(DocumentKind::invoice, {}, {}));
  EXPECT_EQ(sheet->endToggle()->label(), QStringLiteral("Has an end date"));
  // The document came without an end, so choosing a warranty switches it on with the default date,
  // 2026-03-15 plus two years. Going on to another kind does not switch it off again.
  sheet->setKind(DocumentKind::warranty);
  EXPECT_TRUE(sheet->hasEnd());
  EXPECT_TRUE(sheet->endToggle()->isChecked());
  EXPECT_EQ(sheet->end(), (CalendarDate{2028, 3, 15}));
  sheet->setKind(DocumentKind::contract);
  EXPECT_EQ(sheet->endToggle()->label(), QStringLiteral("Has a term"));
  sheet->setKind(DocumentKind::other);
  EXPECT_TRUE(sheet->hasEnd());
  EXPECT_EQ(sheet->endToggle()->label(), QStringLiteral("Has an end date"));
  host->reject();

  // A document that had an end date keeps its toggle as the user leaves it.
  sheet =
      present(kToday, DocumentDetails::make(DocumentKind::invoice, {}, CalendarDate{2026, 6, 1}));
  // The toggle starts on because the document brought a date, so this click turns it off. The date
  // stays behind the toggle: `hasEnd` is false while `end` still gives 1 June.
  sheet->endToggle()->click();
  EXPECT_FALSE(sheet->hasEnd());
  sheet->setKind(DocumentKind::warranty);
  EXPECT_FALSE(sheet->hasEnd());
  EXPECT_EQ(sheet->end(), (CalendarDate{2026, 6, 1}));
}

TEST_F(DocumentDetailsSheetTest, SavingStoresTheNormalisedDetailsOnceAndClosesWhenStored) {
  struct Case {
    const char* name;
    std::string typed;
    bool endOn;
    std::optional<std::string> title;
    std::optional<CalendarDate> end;
  };
  const std::string long130(130, 'x');
  const std::vector<Case> cases{
      {"spaces only", "   ", false, std::nullopt, std::nullopt},
      {"130 characters", long130, false, long130.substr(0, 120), std::nullopt},
      {"trimmed, with an end", "  Dishwasher \n", true, "Dishwasher", CalendarDate{2026, 9, 30}},
      {"a date picked, then the end off", "Lease", false, "Lease", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    callers.saves.clear();
    DocumentDetailsSheet* sheet = present(kToday, DocumentDetails{});
    sheet->setKind(DocumentKind::contract);  // switches the end on
    sheet->setEnd({2026, 9, 30});
    // The date is picked before the end goes off, so the case shows that a chosen date is not
    // saved while the toggle is off.
    if (!c.endOn) sheet->endToggle()->click();
    sheet->nameField()->setText(QString::fromStdString(c.typed));
    callers.holdsSaves = true;
    QFuture<void> saving = sheet->save();
    // The write runs: Save is off and another press stores nothing more.
    EXPECT_TRUE(sheet->isSaving());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->saveButton()->click();
    // The first write is still pending here, so this second future must finish by itself, or the
    // wait would never be met. One recorded save proves that neither the click nor this call got
    // through.
    testing::waitFor(sheet->save());
    ASSERT_EQ(callers.saves.size(), 1u);
    callers.pendingSave->addResult(true);
    callers.pendingSave->finish();
    callers.holdsSaves = false;
    testing::waitFor(saving);
    EXPECT_TRUE(closed());
    EXPECT_EQ(callers.saves[0], (DocumentDetails{DocumentKind::contract, c.title, c.end}));
  }
}

TEST_F(DocumentDetailsSheetTest, ARefusedSaveKeepsTheSheetAsTypedAndSaveTriesAgain) {
  callers.stores = false;
  DocumentDetailsSheet* sheet = present(kToday, DocumentDetails{});
  sheet->nameField()->setText(QStringLiteral("Boiler"));
  // The future finishes even though the caller answered false: a refusal is an ordinary result
  // that leaves the sheet open and Save enabled.
  testing::waitFor(sheet->save());
  EXPECT_TRUE(stillOpen());
  EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Boiler"));
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
  callers.stores = true;
  testing::waitFor(sheet->save());
  EXPECT_TRUE(closed());
  ASSERT_EQ(callers.saves.size(), 2u);
  // Equal details on both tries show that the refusal changed nothing the user had entered.
  EXPECT_EQ(callers.saves[0], callers.saves[1]);
}

TEST_F(DocumentDetailsSheetTest, DeletingAsksFirstAndRunsOnlyOnConfirming) {
  DocumentDetailsSheet* sheet = present(kToday, DocumentDetails{}, true);
  ASSERT_NE(sheet->deleteButton(), nullptr);
  sheet->deleteButton()->click();
  ASSERT_NE(sheet->confirmation(), nullptr);
  EXPECT_EQ(sheet->confirmation()->title(), QStringLiteral("Delete this document?"));
  EXPECT_EQ(sheet->confirmation()->message(),
            QStringLiteral("The file is removed from this device. The transaction stays."));
  sheet->confirmation()->cancelButton()->click();
  // The question has to be gone before Delete is pressed again, so that the next check finds a new
  // one.
  EXPECT_TRUE(spinUntil([&] { return sheet->confirmation() == nullptr; }));
  EXPECT_EQ(callers.deletes, 0);
  EXPECT_TRUE(stillOpen());

  sheet->deleteButton()->click();
  ASSERT_NE(sheet->confirmation(), nullptr);
  sheet->confirmation()->deleteButton()->click();
  EXPECT_TRUE(closed());
  EXPECT_EQ(callers.deletes, 1);
  // Deleting closes the sheet without passing through the save callback.
  EXPECT_TRUE(callers.saves.empty());
}

TEST_F(DocumentDetailsSheetTest, AReadingFillsAnEmptyNameAndHandsItsOfferOnAfterTheSave) {
  DocumentDetailsSheet* sheet = presentInvoice();
  // Nothing in the test starts the reading; the sheet asks for it after being presented.
  ASSERT_TRUE(spinUntil([&] { return callers.reading.has_value(); }));
  EXPECT_TRUE(sheet->isReading());
  ASSERT_NE(sheet->invoiceSection(), nullptr);
  EXPECT_TRUE(sheet->invoiceSection()->isVisibleTo(sheet));
  callers.finishReading(lumen);
  ASSERT_TRUE(spinUntil([&] { return !sheet->isReading(); }));
  ASSERT_TRUE(sheet->offer());
  EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Lumen Supplies"));
  // No invoice date and one category: both start taken.
  EXPECT_EQ(sheet->choice(), (InvoiceChoice{true, true}));
  // Both parts start taken, so this click turns the VAT off and leaves the date: {true, true}
  // becomes {true, false}.
  sheet->invoiceReading()->vatToggle()->click();

  // Away from invoice the section hides and keeps its choice.
  sheet->setKind(DocumentKind::other);
  EXPECT_FALSE(sheet->invoiceSection()->isVisibleTo(sheet));
  sheet->setKind(DocumentKind::invoice);
  EXPECT_TRUE(sheet->invoiceSection()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->choice(), (InvoiceChoice{true, false}));

  testing::waitFor(sheet->save());
  EXPECT_TRUE(closed());
  ASSERT_EQ(callers.takes.size(), 1u);
  EXPECT_EQ(callers.takes[0].first, *sheet->offer());
  EXPECT_EQ(callers.takes[0].second, (InvoiceChoice{true, false}));
}

// Covers two ways in which a save must not be followed by a take: the reading has not finished, or
// it has but the document is no longer an invoice.
TEST_F(DocumentDetailsSheetTest, ATypedNameStaysAndNoOfferGoesWithoutAFinishedInvoiceReading) {
  struct Case {
    const char* name;
    bool finishFirst;
    DocumentKind kind;
  };
  for (const Case& c : {Case{"saved while reading", false, DocumentKind::invoice},
                        Case{"changed to a warranty", true, DocumentKind::warranty}}) {
    SCOPED_TRACE(c.name);
    callers.takes.clear();
    DocumentDetailsSheet* sheet = presentInvoice();
    ASSERT_TRUE(spinUntil([&] { return callers.reading.has_value(); }));
    sheet->nameField()->setText(QStringLiteral("Office chair"));
    if (c.finishFirst) {
      callers.finishReading(lumen);
      ASSERT_TRUE(spinUntil([&] { return !sheet->isReading(); }));
      // The reading brought a supplier's name, yet it fills the field only when that is empty.
      EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Office chair"));
    }
    sheet->setKind(c.kind);
    testing::waitFor(sheet->save());
    EXPECT_TRUE(closed());
    EXPECT_TRUE(callers.takes.empty());
    // `saves` is not cleared between the cases, so the last entry is the one from this pass.
    EXPECT_EQ(callers.saves.back().title, "Office chair");
    if (!c.finishFirst) {
      // The sheet went away: the reading was asked to stop and its answer
      // is dropped.
      ASSERT_TRUE(callers.seenCancel);
      EXPECT_TRUE(callers.seenCancel->load());
      callers.finishReading(lumen);
    }
    // Without this the next pass would find the old promise at once and go on before its own sheet
    // had asked for a reading.
    callers.reading.reset();
  }
}

TEST_F(DocumentDetailsSheetTest, AReadingThatGaveNothingSaysSoAndStillSaves) {
  DocumentDetailsSheet* sheet = presentInvoice();
  ASSERT_TRUE(spinUntil([&] { return callers.reading.has_value(); }));
  // An empty result still ends the reading: no offer, a message in its place, and a save that
  // stores the document without a take.
  callers.finishReading(std::nullopt);
  ASSERT_TRUE(spinUntil([&] { return !sheet->isReading(); }));
  EXPECT_FALSE(sheet->offer());
  ASSERT_NE(sheet->invoiceReading()->message(), nullptr);
  EXPECT_EQ(sheet->invoiceReading()->message()->text(),
            QStringLiteral("Nothing could be read from this file."));
  EXPECT_TRUE(sheet->nameField()->text().isEmpty());
  testing::waitFor(sheet->save());
  EXPECT_TRUE(closed());
  EXPECT_EQ(callers.saves.size(), 1u);
  EXPECT_TRUE(callers.takes.empty());
}

}  // namespace
}  // namespace document_details_sheet_test
}  // namespace coffer
