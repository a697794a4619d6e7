#include "app/receipts/receipt_intake_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <fstream>
#include <map>
#include <mutex>
#include <span>

#include "app/drafts/transaction_draft.h"
#include "app/kit/alert_box.h"
#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/navigation/navigator.h"
#include "app/receipts/receipt_categories_step.h"
#include "app/receipts/receipt_items_step.h"
#include "app/receipts/receipt_merchant_step.h"
#include "app/shell/hosted_views.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/receipt_text_recognizer.h"

namespace coffer {
namespace receipt_intake_view_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::TempFolder;
using testing::waitFor;
using namespace testing::intake;
using Phase = ReceiptIntakeModel::Phase;

// Reads the lines set for a page's first byte; any other page reads as
// nothing.
class FileRecognizer final : public ReceiptTextRecognizer {
 public:
  // Keyed by the first byte of the file: "A picture" finds the entry for 'A', while "Z" has none
  // and reads as empty. Tests fill it before they choose a file, since the lock is taken in
  // recognize() and not around their writes.
  std::map<std::uint8_t, std::vector<RecognizedTextLine>> pages;

  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int quarterTurns,
                                            Alternatives) override {
    // Lines come back for the upright page alone, so a turned attempt at the same image adds
    // nothing. The empty check must stay ahead of image.front(), which is undefined on an empty
    // span.
    if (quarterTurns != 0 || image.empty()) return {};
    // Held through the lookup and the copy of the found lines; the caller gets its own vector, not
    // a reference into the map.
    std::lock_guard lock(mutex_);
    const auto found = pages.find(image.front());
    return found == pages.end() ? std::vector<RecognizedTextLine>{} : found->second;
  }
  // Ignores the boxes it is asked about, so whatever a test reads comes from the lines of
  // recognize().
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>, const std::vector<TextBox>&,
                                         int) override {
    return {};
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t>) override { return {}; }

 private:
  std::mutex mutex_;
};

// Receipt rows as recognised lines: each text on the left, its price (when
// given) on the right of the same row.
std::vector<RecognizedTextLine> receiptRows(
    const std::vector<std::pair<std::string, std::string>>& list) {
  std::vector<RecognizedTextLine> lines;
  // With {"BREAD", "2,50"} and {"MILK", "1,20"} this gives four lines: BREAD and 2,50 both at top
  // 50, MILK and 1,20 both at top 90. The shared top is what makes a text and its price one row.
  std::int64_t top = 50;
  for (const auto& [text, price] : list) {
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}));
    // An empty price adds no line at all, which is how a shop name such as "CORNER SHOP" stands
    // alone on its row.
    if (!price.empty()) lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}));
    // Rows are 20 high and 40 apart, so neighbouring rows do not overlap.
    top += 40;
  }
  return lines;
}

// Serves twice: as the reason carried by Phase::blocked and as the text on the card. Both are
// compared character by character, so a change of the English wording has to be made here too.
const std::string kChoose = "Choose a photo or a PDF of the receipt. It is read on this computer.";
// Holds a typographic apostrophe; a straight one would no longer equal the sheet's text.
const std::string kUnopened = "That photo couldn’t be opened. Try another one.";

// Keeps everything the view points to (store, navigator, feedback) as members, so the view has to
// be deleted before they are. TearDown does that, ahead of the members' own destruction.
class IntakeSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before any view is made, because the tests compare English titles and messages.
    publishLanguage(AppLanguage::english);
    s.environment.categories->save(food);
    // The category was saved to the environment; loading brings it into the store that the view is
    // given.
    waitFor(s.store.loadReferenceData(s.environment));
    recognizer->pages['A'] = receiptRows({{"BREAD", "2,50"}, {"MILK", "1,20"}});
  }
  void TearDown() override {
    // Deletes whatever the pointer holds, and null is fine. A test that deletes a view itself must
    // therefore open another before it ends, as the pointer is not reset in between.
    delete view;
    publishLanguage(AppLanguage::system);
  }

  // Opens a shown view with its chooser already dismissed. Without `returning` the receipt ends in
  // the editor; with it, the receipt is handed to the callback. The wait uses EXPECT_TRUE because
  // gtest's ASSERT macros return void and cannot stand in a function that returns a reference.
  ReceiptIntakeView& open(ReceiptIntakeView::Returning returning = {}) {
    view = new ReceiptIntakeView(s.store, &navigator, new ReceiptIntakeModel(CurrencyCode::eur()),
                                 std::move(returning), recognizer, &feedback);
    view->show();
    // The start step opens the chooser; the tests choose their files below.
    EXPECT_TRUE(spinUntil([&] { return view->isImporting(); }));
    // Closing the chooser without a file leaves the sheet on its "Choose the receipt" card, the
    // state from which the tests go on.
    view->importer()->reject();
    return *view;
  }
  // Binary mode keeps the bytes as given, and the temporary stream is closed at the end of its
  // statement, so the file is complete before its path is returned.
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = folder.file(name);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // Chooses the file and waits until the read has ended.
  void choose(const std::filesystem::path& file) { waitFor(view->importChosenFile(file)); }
  // The card may have no second action; an empty string then makes a comparison fail instead of
  // dereferencing null.
  QString fallback() { return view->cardFallback() ? view->cardFallback()->text() : QString(); }

  StoreSpace s;
  TempFolder folder;
  Category food = expenseCategory("Food", 0);
  // Shared with the view, so rows that a test sets after SetUp are the ones the next read finds.
  std::shared_ptr<FileRecognizer> recognizer = std::make_shared<FileRecognizer>();
  testing_support::RecordingFeedbackSink feedback;
  Navigator navigator;
  ReceiptIntakeView* view = nullptr;
};

TEST_F(IntakeSheet, OpeningAsksForAReceiptWithTheChooserOpenAndPlaysOnce) {
  view = new ReceiptIntakeView(s.store, &navigator, new ReceiptIntakeModel(CurrencyCode::eur()), {},
                               recognizer, &feedback);
  // The view is built by hand here because open() would already have shown it and dismissed the
  // chooser. Until show() the phase is still capturing.
  EXPECT_EQ(view->model().phase(), Phase::capturing());
  view->show();
  EXPECT_GE(view->minimumWidth(), ReceiptIntakeView::kMinimumWidth);
  EXPECT_GE(view->minimumHeight(), ReceiptIntakeView::kMinimumHeight);
  ASSERT_TRUE(spinUntil([&] { return view->isImporting(); }));
  EXPECT_EQ(view->model().phase(), Phase::blocked(kChoose));
  EXPECT_EQ(view->stack()->title(), QStringLiteral("Receipt"));
  EXPECT_EQ(view->cardTitle()->text(), QStringLiteral("Choose the receipt"));
  EXPECT_EQ(view->cardMessage()->text(), QString::fromStdString(kChoose));
  EXPECT_EQ(fallback(), QStringLiteral("Enter by hand"));
  EXPECT_FALSE(view->continueButton()->isVisibleTo(view));
  EXPECT_EQ(feedback.played.size(), 1u);

  // Cancelling the chooser leaves the card; its button opens it again.
  view->importer()->reject();
  EXPECT_FALSE(view->isImporting());
  EXPECT_EQ(view->model().phase(), Phase::blocked(kChoose));
  view->cardPrimary()->click();
  EXPECT_TRUE(view->isImporting());
  // Opening the chooser a second time plays nothing more: the count is still the one from the
  // sheet's own opening.
  EXPECT_EQ(feedback.played.size(), 1u);
}

TEST_F(IntakeSheet, NothingOfTheChooserStaysOverTheSheetOnceAFileIsChosen) {
  open();
  view->chooseFile();
  ASSERT_TRUE(view->isImporting());
  // A path typed into the chooser pops its completion list up.
  auto* name = view->importer()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // "fileNameEdit" is the object name Qt's own file dialog gives its name field. A native dialog
  // has no such child widget, so the test depends on the chooser being Qt's.
  ASSERT_NE(name, nullptr);
  auto* completer = name->completer();
  ASSERT_NE(completer, nullptr);
  // An empty prefix matches every entry, so the list can pop up without a particular file name
  // having to exist.
  completer->setCompletionPrefix(QString());
  completer->complete();
  ASSERT_TRUE(spinUntil([&] { return completer->popup()->isVisible(); }));
  // A QPointer turns null if the popup is destroyed, so the check below accepts both a hidden list
  // and a deleted one.
  QPointer<QWidget> popup = completer->popup();
  // The signal is emitted by hand in place of a user's choice, which is why the dialog is hidden
  // by hand on the next line.
  emit view->importer()->fileSelected(QString::fromStdString(write("r.png", "A picture").string()));
  view->importer()->hide();
  // The list would catch the next click on the sheet, "Continue" among them.
  ASSERT_TRUE(spinUntil([&] { return popup.isNull() || !popup->isVisible(); }));
  EXPECT_FALSE(view->isImporting());
}

TEST_F(IntakeSheet, TheExtensionAloneTellsAPdfFromAPicture) {
  open();
  // Bytes that are no PDF under a capital PDF extension: no page at all.
  choose(write("scan.PDF", "A not a pdf"));
  // The bytes start with 'A', for which SetUp has set rows. Taken as a picture they would have
  // been read as BREAD and MILK, so this outcome shows that ".PDF" counts as a PDF in capitals
  // too.
  EXPECT_EQ(view->model().phase(), Phase::blocked(kUnopened));
  EXPECT_EQ(view->cardMessage()->text(), QString::fromStdString(kUnopened));
  // The same bytes as a picture are one page, read as nothing.
  choose(write("scan.jpg", "Z not a picture"));
  // The file counts as opened but has no rows for 'Z', hence nothingFound and not the blocked
  // phase of a file that cannot be opened.
  EXPECT_EQ(view->model().phase(), Phase::nothingFound());
  EXPECT_EQ(view->cardTitle()->text(), QStringLiteral("Nothing readable in that photo"));
  // A file that is not there.
  choose(folder.file("gone.png"));
  EXPECT_EQ(view->model().phase(), Phase::blocked(kUnopened));
}

TEST_F(IntakeSheet, AReadReceiptGoesThroughTheShopAndTheCategoriesToTheItems) {
  // Replaces the rows from SetUp with ones that begin with a shop name, so that the sheet has a
  // shop to ask about.
  recognizer->pages['A'] = receiptRows({{"CORNER SHOP", ""}, {"BREAD", "2,50"}, {"MILK", "1,20"}});
  open();
  choose(write("receipt.png", "A picture"));
  ASSERT_EQ(view->model().phase(), Phase::merchant());
  EXPECT_EQ(view->stack()->title(), QStringLiteral("Which shop?"));
  EXPECT_EQ(view->shopName()->text(), QStringLiteral("CORNER SHOP"));
  ASSERT_TRUE(view->continueButton()->isVisibleTo(view));
  view->continueButton()->click();
  // A second press while the shop is confirmed does nothing.
  EXPECT_FALSE(view->continueButton()->isEnabled());
  // Calls the step directly, since click() on a disabled button does nothing and would not test
  // the guard inside the step.
  view->continueStep();
  ASSERT_TRUE(spinUntil([&] { return view->model().phase() == Phase::categories(); }));
  ASSERT_EQ(view->model().papers().size(), 1u);
  // Confirming the shop created a payee; the store is loaded again before its name can be looked
  // up by id.
  waitFor(s.store.loadReferenceData(s.environment));
  EXPECT_EQ(s.store.payeeName(view->model().papers()[0].payeeID), "CORNER SHOP");
  ASSERT_NE(view->categoriesStep(), nullptr);
  EXPECT_EQ(view->stack()->title(), QStringLiteral("Which categories?"));

  // Continue with nothing chosen: a note, one press higher each time.
  view->continueButton()->click();
  ASSERT_TRUE(view->categoriesMissing());
  EXPECT_EQ(view->categoriesMissing()->message, "Choose at least one category.");
  view->continueButton()->click();
  // The message is the same after both presses, so the press number is what tells the second note
  // from the first.
  EXPECT_EQ(view->categoriesMissing()->press, 2);
  EXPECT_EQ(view->model().phase(), Phase::categories());

  view->categoriesStep()->toggle(food.id);
  view->continueButton()->click();
  EXPECT_EQ(view->model().phase(), Phase::items());
  EXPECT_EQ(view->model().chosenCategories(), std::vector<Uuid>{food.id});
  // With a single category chosen, each line read from the receipt takes it.
  for (const auto& l : view->model().allLines()) EXPECT_EQ(l.categoryID, food.id);
  ASSERT_NE(view->itemsStep(), nullptr);
  EXPECT_EQ(view->stack()->title(), QStringLiteral("What was bought?"));

  // Back to the categories: the sheet kept its selection.
  view->model().setPhase(Phase::categories());
  EXPECT_EQ(view->categorySelection(), std::vector<Uuid>{food.id});
  ASSERT_EQ(view->categoriesStep()->chosenRows().size(), 1u);
}

TEST_F(IntakeSheet, OneContinueConfirmsAShopThatLooksLikeOneTheUserHas) {
  Payee corner;
  corner.id = Uuid::random();
  corner.name = "Corner Shop";
  // Written straight to the database, so the store learns of the shop from the load that follows.
  s.space.write([&](Connection& db) { testing::seedPayee(db, corner); });
  waitFor(s.store.loadReferenceData(s.environment));
  recognizer->pages['A'] =
      receiptRows({{"CORNER SHOP SL", ""}, {"BREAD", "2,50"}, {"MILK", "1,20"}});
  open();
  choose(write("receipt.png", "A picture"));
  ASSERT_EQ(view->model().phase(), Phase::merchant());
  ASSERT_FALSE(view->model().merchantCandidates().empty());
  // "CORNER SHOP SL" differs from the saved "Corner Shop" in case and in its ending, yet the saved
  // shop is already selected before any click. That is why one Continue is enough, and why the
  // paper below carries the existing id and not a new payee's.
  EXPECT_EQ(view->model().chosenPayeeID(), corner.id);
  view->continueButton()->click();
  ASSERT_TRUE(spinUntil([&] { return view->model().phase() == Phase::categories(); }));
  ASSERT_EQ(view->model().papers().size(), 1u);
  EXPECT_EQ(view->model().papers()[0].payeeID, corner.id);
}

TEST_F(IntakeSheet, TheCardsOfferToKeepWhatWasReadOrToEnterByHand) {
  // From a transaction's items sheet, nothing staged: no second action.
  open([](const StagedReceipt&, const std::vector<SuggestionKey>&) {});
  choose(write("blank.png", "Z"));
  ASSERT_EQ(view->model().phase(), Phase::nothingFound());
  // The view has a callback to return to and no paper staged, so there is neither a reading to
  // keep nor an editor to offer.
  EXPECT_EQ(view->cardFallback(), nullptr);
  EXPECT_EQ(view->cardPrimary()->text(), QStringLiteral("Try another photo"));
  // Trying another photo asks again, with the chooser open.
  view->cardPrimary()->click();
  ASSERT_TRUE(spinUntil([&] { return view->isImporting(); }));
  EXPECT_EQ(view->model().phase(), Phase::blocked(kChoose));
  delete view;

  // With a receipt staged, a second photo that gives nothing can keep it.
  open();
  view->model().setPapers({paper({line("BREAD", 250)})});
  view->model().setPhase(Phase::items());
  // Leaves the items phase to ask for another photo while the staged paper stays in the model,
  // which is what gives the card something to keep.
  view->model().scanAnother();
  choose(write("blank.png", "Z"));
  ASSERT_EQ(view->model().phase(), Phase::nothingFound());
  EXPECT_EQ(fallback(), QStringLiteral("Keep what was read"));
  view->cardFallback()->click();
  EXPECT_EQ(view->model().phase(), Phase::items());
  delete view;

  // Without: "Enter by hand" queues the editor for a transaction by hand.
  open();
  choose(write("blank.png", "Z"));
  ASSERT_EQ(fallback(), QStringLiteral("Enter by hand"));
  view->cardFallback()->click();
  EXPECT_TRUE(navigator.hasQueuedRequest());
}

// The items step's end: the confirm button, the totals check, the hand-over.
class IntakeEnding : public IntakeSheet {
 protected:
  // Takes the sheet to the items step without reading a photo. The phase is set last, so the step
  // opens on categories and papers that are already in place.
  ReceiptIntakeView& atItems(std::vector<StagedPaper> papers,
                             ReceiptIntakeView::Returning returning = {}) {
    open(std::move(returning));
    view->model().setChosenCategories({food.id});
    view->model().setPapers(std::move(papers));
    view->model().setPhase(Phase::items());
    return *view;
  }
  // Totals in minor units, in the order of the model's lines across its papers: a line of 2.50
  // appears as 250.
  std::vector<std::int64_t> lineTotals() {
    std::vector<std::int64_t> found;
    for (const auto& l : view->model().allLines()) found.push_back(l.total().minorUnits);
    return found;
  }
};

TEST_F(IntakeEnding, ConfirmNeedsALineOrAStatedTotalAndReadsAddWhenHandingBack) {
  atItems({paper({})});
  ASSERT_TRUE(view->continueButton()->isVisibleTo(view));
  EXPECT_EQ(view->continueButton()->text(), QStringLiteral("Continue"));
  EXPECT_FALSE(view->continueButton()->isEnabled());
  // No line, but a stated total of 12.50: that alone enables the button, and it does so at once,
  // without a change of phase.
  view->model().setPapers({paper({}, 1250)});
  EXPECT_TRUE(view->continueButton()->isEnabled());
  delete view;

  std::vector<StagedReceipt> handed;
  atItems({paper({line("BREAD", 250, food.id)})},
          [&](const StagedReceipt& r, const std::vector<SuggestionKey>&) { handed.push_back(r); });
  EXPECT_EQ(view->continueButton()->text(), QStringLiteral("Add"));
  view->continueButton()->click();
  // No stated total: no check, the receipt goes back and the editor is not opened.
  EXPECT_FALSE(view->isSettlingDifference());
  ASSERT_EQ(handed.size(), 1u);
  ASSERT_EQ(handed[0].papers.size(), 1u);
  EXPECT_FALSE(navigator.hasQueuedRequest());
}

TEST_F(IntakeEnding, TheTotalsCheckSettlesByADifferenceLineOrTheItemsTotalOrStays) {
  int handed = 0;
  const auto returning = [&](const StagedReceipt&, const std::vector<SuggestionKey>&) { ++handed; };
  // Items worth more than the receipt: the difference line is negative.
  atItems({paper({line("BREAD", 250, food.id), line("MILK", 120, food.id)}, 300)}, returning);
  // The lines add up to 250 + 120 = 370 against a stated 300, so the sheet asks before it hands
  // anything over.
  view->continueButton()->click();
  ASSERT_TRUE(view->isSettlingDifference());
  ASSERT_NE(view->addDifferenceChoice(), nullptr);
  view->cancelSettling()->click();
  // The question closes asynchronously, so its end is awaited. Cancelling hands nothing over and
  // stays on the items, and the next Continue asks again.
  ASSERT_TRUE(spinUntil([&] { return !view->isSettlingDifference(); }));
  EXPECT_EQ(handed, 0);
  EXPECT_EQ(view->model().phase(), Phase::items());
  view->continueButton()->click();
  view->addDifferenceChoice()->click();
  EXPECT_EQ(handed, 1);
  // The added line is 300 - 370 = -70, which brings the items down to the stated 300. It comes
  // last, as an adjustment, and in the category of the other lines.
  EXPECT_EQ(lineTotals(), (std::vector<std::int64_t>{250, 120, -70}));
  EXPECT_EQ(view->model().allLines().back().kind, ReceiptLineKind::adjustment);
  EXPECT_EQ(view->model().allLines().back().categoryID, food.id);
  delete view;

  // Equal totals: no check at all.
  atItems({paper({line("BREAD", 250, food.id)}, 250)}, returning);
  view->continueButton()->click();
  EXPECT_FALSE(view->isSettlingDifference());
  // The counter runs on across the three views of this test, so one more hand-over makes two here
  // and three at the end.
  EXPECT_EQ(handed, 2);
  delete view;

  // The items' total becomes the stated one; a paper without lines keeps its own.
  atItems({paper({line("BREAD", 250, food.id)}, 900), paper({}, 400)}, returning);
  view->continueButton()->click();
  ASSERT_TRUE(view->isSettlingDifference());
  view->useItemsTotalChoice()->click();
  EXPECT_EQ(handed, 3);
  // The first paper's stated 900 gives way to its lines' 250. The second has no lines to add up,
  // so its 400 is left alone instead of falling to zero.
  EXPECT_EQ(view->model().papers()[0].statedTotal, euros(250));
  EXPECT_EQ(view->model().papers()[1].statedTotal, euros(400));
}

TEST_F(IntakeEnding, WithoutReturningTheEditorGetsADraftFilledFromTheReceipt) {
  Category home = expenseCategory("Home", 1);
  s.environment.categories->save(home);
  const Account account = testing::makeAccount("Current");
  s.environment.accounts->save(account);
  waitFor(s.store.loadReferenceData(s.environment));
  waitFor(s.store.loadAccounts(s.environment));

  // The lines come to 250 + 300 = 550 of a stated 600, which leaves 50 to be placed in one of the
  // parts.
  StagedPaper first = paper({line("BREAD", 250, food.id), line("SOAP", 300, home.id)}, 600);
  first.printedMerchant = "CORNER";
  atItems({first});
  view->model().setDate(CalendarDate{2026, 1, 2});
  const auto draft = view->receiptDraft();
  // The paper has no payee, so the draft takes the merchant's name as printed.
  EXPECT_EQ(draft->payeeText(), "CORNER");
  EXPECT_EQ(draft->amountText(), "6.00");
  EXPECT_EQ(draft->accountID(), account.id);
  EXPECT_EQ(draft->date(), (CalendarDate{2026, 1, 2}));
  EXPECT_EQ(draft->status(), TransactionStatus::cleared);
  ASSERT_TRUE(draft->isSplit());
  ASSERT_EQ(draft->parts().size(), 2u);
  // The remainder of the total goes to the first chosen category.
  EXPECT_EQ(draft->parts()[0].categoryID, food.id);
  // Food gets its own 2.50 and the remaining 0.50. Home shows 3.00 as well, but from its line
  // alone; together they make the 6.00 of the draft.
  EXPECT_EQ(draft->parts()[0].amountText, "3.00");
  EXPECT_EQ(draft->parts()[1].categoryID, home.id);
  EXPECT_EQ(draft->parts()[1].amountText, "3.00");
  EXPECT_EQ(draft->staged().papers.size(), 1u);

  // A refund: the amount unsigned, the draft an income on its category.
  view->model().setPapers({paper({line("RETURN", -450, food.id)})});
  // A second draft is made from the papers now in the model; the date set earlier still holds, as
  // it was not part of the papers that were replaced.
  const auto refund = view->receiptDraft();
  EXPECT_EQ(refund->amountText(), "4.50");
  EXPECT_EQ(refund->shape(), DraftShape::income);
  EXPECT_FALSE(refund->isSplit());
  EXPECT_EQ(refund->categoryID(), food.id);
  EXPECT_EQ(refund->date(), (CalendarDate{2026, 1, 2}));

  view->continueButton()->click();
  ASSERT_TRUE(navigator.hasQueuedRequest());
  // Continue just queues the request; the navigator has an editor draft once the request is
  // presented.
  navigator.presentNext(s.store);
  ASSERT_NE(navigator.editorDraft(), nullptr);
  EXPECT_EQ(navigator.editorDraft()->amountText(), "4.50");
}

TEST_F(IntakeEnding, TheReceiptsBarCountsTheReceiptsAndItsChipsRemoveThem) {
  atItems({paper({line("BREAD", 250, food.id)})});
  ASSERT_NE(view->receiptsBar(), nullptr);
  EXPECT_TRUE(view->receiptsBar()->isVisibleTo(view));
  EXPECT_EQ(view->receiptCount()->text(), QStringLiteral("One receipt so far"));
  // A single receipt is counted but gets no chip; the chips appear when there are several.
  EXPECT_TRUE(view->chips().empty());

  const Payee shop{Uuid::random(), "Harbour Fish", std::nullopt};
  s.environment.payees->save(shop);
  waitFor(s.store.loadReferenceData(s.environment));
  // The three papers cover the ways a chip gets its name and amount: a printed merchant with the
  // sum of its lines, a known payee with a stated total and no lines, and a payee id the store
  // does not know, which falls back to "Receipt".
  StagedPaper printed = paper({line("FISH", 900, food.id)});
  printed.printedMerchant = "FISH MKT";
  const StagedPaper named = paper({}, 1234, shop.id);
  const StagedPaper bare = paper({line("X", 100, food.id)}, std::nullopt, Uuid::random());
  view->model().setPapers({printed, named, bare});
  EXPECT_EQ(view->receiptCount()->text(), QStringLiteral("3 receipts in this transaction"));
  ASSERT_EQ(view->chips().size(), 3u);
  EXPECT_EQ(view->chips()[0].name->text(), QStringLiteral("FISH MKT"));
  EXPECT_EQ(view->chips()[0].amount->money(), euros(900));
  EXPECT_EQ(view->chips()[1].name->text(), QStringLiteral("Harbour Fish"));
  EXPECT_EQ(view->chips()[1].amount->money(), euros(1234));
  EXPECT_EQ(view->chips()[2].name->text(), QStringLiteral("Receipt"));
  EXPECT_EQ(view->chips()[2].remove->accessibleName(), QStringLiteral("Remove this receipt"));

  view->chips()[1].remove->click();
  ASSERT_EQ(view->model().papers().size(), 2u);
  // The middle paper is gone and the third has moved up to index 1, so the chip removed its own
  // paper and not a neighbour.
  EXPECT_EQ(view->model().papers()[1].id, bare.id);
  EXPECT_EQ(view->chips().size(), 2u);

  // "Scan another receipt" asks for a receipt with the chooser open.
  view->scanAnotherButton()->click();
  ASSERT_TRUE(spinUntil([&] { return view->isImporting(); }));
  EXPECT_EQ(view->model().phase(), Phase::blocked(kChoose));
  EXPECT_EQ(view->model().papers().size(), 2u);
  // The bar goes away with the items step, while both remaining papers stay staged for the next
  // photo.
  EXPECT_EQ(view->receiptsBar(), nullptr);
}

TEST(ReceiptIntakeHosting, TheNavigatorsIntakeRequestShowsTheSheet) {
  StoreSpace s;
  Navigator navigator;
  SheetViews views;
  addHostedViews(views);
  ASSERT_TRUE(views.has(SheetKind::receiptIntake));
  // The kind picks the builder, the item carries the request's currency, and the objects supply
  // the store and navigator that the view works with.
  HostedSheet sheet{.kind = SheetKind::receiptIntake,
                    .item = ReceiptIntake{Uuid::random(), CurrencyCode("USD")},
                    .objects = WindowObjects{.store = &s.store, .navigator = &navigator}};
  // Owned here and declared after the store and navigator, so the view is destroyed before them.
  std::unique_ptr<QWidget> built(views.build(sheet));
  auto* view = qobject_cast<ReceiptIntakeView*>(built.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model().currency(), CurrencyCode("USD"));
  // The built view has not been shown, so it has not yet moved on to asking for a file.
  EXPECT_EQ(view->model().phase(), Phase::capturing());
}

}  // namespace
}  // namespace receipt_intake_view_test
}  // namespace coffer
