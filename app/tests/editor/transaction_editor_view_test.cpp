/*
 * Drives the transaction editor through real widgets and checks what it shows, what it does to its
 * draft and what reaches the database. Most tests build a TransactionDraft, hand it to present(),
 * which shows the view in a SheetHost and waits for its preparation, then press keys or set draft
 * values and read the view's sections back. Saving, focus changes and closing land through the
 * event loop, so their results are awaited with spinUntil or waitFor instead of being read at
 * once. The fixture tracks a single view and host, so a test that presents again loses sight of
 * the sheet before. The last test does without the fixture and reaches the same editor through the
 * shell's command, navigator and root sheets.
 */
#include "app/editor/transaction_editor_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "app/categories/category_browser.h"
#include "app/categories/category_editor_sheet.h"
#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/editor/account_section.h"
#include "app/editor/amount_section.h"
#include "app/editor/category_section.h"
#include "app/editor/delete_transaction_section.h"
#include "app/editor/details_rows.h"
#include "app/editor/editor_sheet_rules.h"
#include "app/editor/editor_tax_section.h"
#include "app/editor/kind_section.h"
#include "app/editor/new_category_button.h"
#include "app/editor/payee_section.h"
#include "app/editor/refund_section.h"
#include "app/editor/split_part_rows.h"
#include "app/editor/transfer_section.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/date_field.h"
#include "app/kit/design_tokens.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/theme.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/sharing/shared_expense_editor.h"
#include "app/shell/hosted_views.h"
#include "app/shell/menu_commands.h"
#include "app/shell/root_sheets.h"
#include "app/tests/editor/editor_fixture.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/switch_travel.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"

namespace coffer {
namespace transaction_editor_view_test {
namespace {

using Field = TransactionDraft::Field;
using testing::spinUntil;
using testing::waitFor;

// The store, the window and the ready-made accounts and categories (everyday, dollars, food, rent,
// salary, travel) are inherited; this class adds the presented sheet and a recorder for its
// feedback.
class TransactionEditorViewTest : public testing::EditorSectionTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base setup returns here, so nothing below runs on a half-built
    // fixture.
    ASSERT_NO_FATAL_FAILURE(EditorSectionTest::SetUp());
    window.resize(900, 900);
    window.show();
  }
  // The view was built on the store of the base fixture, so the sheet has to be gone before that
  // fixture is torn down. A host that was already deleted reads as null and is skipped.
  void TearDown() override {
    if (host) host->deleteLater();
    settle();
    EditorSectionTest::TearDown();
  }
  // Runs what is queued, deletions included: processEvents() does not deliver DeferredDelete
  // events, so a deleteLater() made outside a running event loop would stay pending without the
  // explicit send. It goes round three times because handling one batch can post further events or
  // deletions.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Shows a sheet on the draft and returns once prepare() has finished, so a test can read the
  // sections straight away. The draft is shared and not copied here: a test that keeps its own
  // pointer can change it afterwards and watch the view follow. A sheet presented earlier is not
  // closed by this call; view and host are simply pointed at the new one.
  TransactionEditorView* present(std::shared_ptr<TransactionDraft> draft) {
    view = new TransactionEditorView(s.store, std::move(draft), &feedback);
    host = new kit::SheetHost(view, &window);
    host->sheetChromeForwarding(false);
    host->present();
    // Qt gives keyboard focus only to widgets of the active window, so every later hasFocus() and
    // focusWidget() check depends on this.
    QApplication::setActiveWindow(host);
    waitFor(view->prepare());
    return view;
  }
  // Makes an unsaved draft in euros on the everyday account. An empty amount gives a draft that
  // Save refuses, or one whose amount the test types itself; no category leaves room for a payee
  // or a menu to choose one.
  std::shared_ptr<TransactionDraft> newDraft(const std::string& amount = "12.00",
                                             std::optional<Uuid> category = std::nullopt) {
    auto made = std::make_shared<TransactionDraft>(CalendarDate{2026, 3, 15}, CurrencyCode::eur(),
                                                   everyday.id);
    made->setAmountText(amount);
    made->setCategoryID(category);
    return made;
  }
  // Asks whether the place would be seen if the form's body were, so a section hidden by itself or
  // by a parent inside the form reads false, while the state of the window around the form plays
  // no part.
  bool shows(const QWidget* place) const { return place->isVisibleTo(view->form()->body()); }
  QString header(const kit::FormSection* place) const { return place->header()->text(); }
  // Counts every stored row, also those that carry a deletedAt. A query without a result gives -1,
  // which cannot be taken for an empty table.
  std::int64_t transactions() {
    return s.space.database.writer().read([](Connection& db) {
      return db.queryInt64("SELECT COUNT(*) FROM ledgerTransaction").value_or(-1);
    });
  }

  testing_support::RecordingFeedbackSink feedback;
  // Turns null by itself when the sheet is deleted, which can happen during any wait after a
  // close; hence the "!host ||" in the tests. The view below is a bare pointer that only present()
  // sets, so it must not be used once its sheet has gone.
  QPointer<kit::SheetHost> host;
  TransactionEditorView* view = nullptr;
};

TEST_F(TransactionEditorViewTest, TheSectionsFollowTheKindAndTheTitleWhetherItEdits) {
  const LedgerTransaction saved =
      testing::makeCategorised(everyday.id, food.id, -1250, {2026, 3, 1});
  // One row per kind and origin. An edited case starts from the saved expense and is then given
  // its shape, so "edited transfer" is an expense switched to a transfer, not a transfer read from
  // the database.
  struct Case {
    const char* name;
    DraftShape shape;
    bool editing;
    const char* title;
    bool transfer;
    const char* accountHeader;
  } cases[] = {
      {"new expense", DraftShape::expense, false, "New transaction", false, "Account"},
      {"new income", DraftShape::income, false, "New transaction", false, "Account"},
      {"new transfer", DraftShape::transfer, false, "New transaction", true, "From"},
      {"edited expense", DraftShape::expense, true, "Edit transaction", false, "Account"},
      {"edited transfer", DraftShape::transfer, true, "Edit transaction", true, "From"},
  };
  for (const Case& c : cases) {
    auto draft = c.editing
                     ? std::make_shared<TransactionDraft>(saved, std::nullopt, CurrencyCode::eur())
                     : newDraft();
    draft->setShape(c.shape);
    present(draft);
    EXPECT_EQ(view->stack()->title().toStdString(), c.title) << c.name;
    EXPECT_EQ(shows(view->categoryPlace()), !c.transfer) << c.name;
    EXPECT_EQ(shows(view->destinationPlace()), c.transfer) << c.name;
    EXPECT_TRUE(shows(view->accountPlace())) << c.name;
    EXPECT_EQ(header(view->accountPlace()).toStdString(), c.accountHeader) << c.name;
    // The header is read for transfers too, where the section itself is hidden: it changes to
    // "Paid by" for income alone.
    EXPECT_EQ(header(view->payeePlace()).toStdString(),
              c.shape == DraftShape::income ? "Paid by" : "Payee")
        << c.name;
    EXPECT_EQ(shows(view->payeePlace()), !c.transfer) << c.name;
    EXPECT_TRUE(shows(view->detailsPlace())) << c.name;
    // Neither section has a reason to show in any row: no purchase to refund and no tax profile
    // has been stored.
    EXPECT_FALSE(shows(view->refundPlace())) << c.name;
    EXPECT_FALSE(shows(view->taxPlace())) << c.name;
    EXPECT_EQ(shows(view->deletePlace()), c.editing) << c.name;
    // For a new draft the delete section does not exist at all, so callers have to check the
    // pointer and not just the visibility.
    EXPECT_EQ(view->deleteSection() != nullptr, c.editing) << c.name;
    if (c.transfer) {
      EXPECT_EQ(view->destinationPlace()->footer()->text().toStdString(),
                "Move money between your own accounts. Your net worth does not change.");
    }
    // Closes and deletes this row's sheet before the next present() overwrites host; otherwise the
    // sheets would pile up over the window and TearDown would delete only the last.
    host->reject();
    host->deleteLater();
    settle();
  }
}

TEST_F(TransactionEditorViewTest, TheRefundAndTaxSectionsShowWhenTheirCasesHold) {
  // The profile belongs to the rent category alone, so choosing rent is what brings the tax
  // section up, and its 1000 is what categoryRate() must give back below.
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({rent.id, 100, 1000, 0})));
  TransactionRowItem purchase;
  purchase.id = Uuid::random();
  purchase.amount = Money(-1200, CurrencyCode::eur());
  // The purchase carries the salary category because a refund is looked for among purchases of the
  // draft's own category, and the draft below becomes an income in salary.
  purchase.categoryIDs = {salary.id};
  purchase.accountIDs = {everyday.id};
  // Puts the row straight into the store's list; the database knows nothing of it. That is enough
  // here, since nothing is saved.
  s.store.ledgerArea().setAllRows({purchase});

  present(newDraft("12.00", food.id));
  EXPECT_FALSE(shows(view->taxPlace()));
  view->draft().setCategoryID(rent.id);
  EXPECT_TRUE(shows(view->taxPlace()));
  ASSERT_TRUE(view->applicableTaxProfile());
  EXPECT_EQ(view->taxSection()->categoryRate(), 1000);

  // The draft is still an expense in rent at this point. It takes the income kind and a category
  // with a purchase together to show the refund section.
  EXPECT_FALSE(shows(view->refundPlace()));
  view->draft().setShape(DraftShape::income);
  view->draft().setCategoryID(salary.id);
  EXPECT_TRUE(shows(view->refundPlace()));
  // The move to salary, which has no profile, takes the tax section away again without a further
  // call.
  EXPECT_FALSE(shows(view->taxPlace()));
  // A split draft no longer has one category to match a purchase by, so the refund section goes
  // even though kind and category are unchanged.
  view->draft().setSplit(true);
  EXPECT_FALSE(shows(view->refundPlace()));
}

TEST_F(TransactionEditorViewTest, SwitchingToATransferAndBackKeepsTheDraftsValues) {
  present(newDraft("20.00", food.id));
  EXPECT_GE(view->minimumWidth(), TransactionEditorView::kMinimumWidth);
  EXPECT_GE(view->minimumHeight(), TransactionEditorView::kMinimumHeight);
  view->draft().setShape(DraftShape::transfer);
  EXPECT_FALSE(shows(view->categoryPlace()));
  EXPECT_TRUE(shows(view->destinationPlace()));
  EXPECT_EQ(header(view->accountPlace()), QStringLiteral("From"));
  view->draft().setShape(DraftShape::expense);
  EXPECT_TRUE(shows(view->categoryPlace()));
  EXPECT_FALSE(shows(view->destinationPlace()));
  // Hiding the category section must not clear the category: the draft keeps it through the
  // transfer so that the way back loses nothing.
  EXPECT_EQ(view->draft().categoryID(), food.id);
  EXPECT_EQ(view->draft().amountText(), "20.00");
}

// The split switch reads on, and its knob heads for the on end, from the
// click on; the track is drawn in the accent once it rests there.
TEST_F(TransactionEditorViewTest, TheSplitSwitchStaysOnFromTheClickAndGoesOffAgain) {
  present(newDraft("20.00", food.id));
  kit::TallyfernSwitch* split = view->categorySection()->splitSwitch();
  ASSERT_TRUE(split->isVisible());
  const QPoint track = split->trackRect().center().toPoint();
  // Left of where the knob rests when on.
  const QPoint fill(qRound(split->trackRect().left()) + 5, track.y());
  const QColor accent = kit::tokenColor(kit::ColorToken::accent, kit::appearanceFor(split));
  // grab() renders in device pixels, so the point is scaled by the pixel ratio before it is looked
  // up; at a ratio of 2, x = 5 is read at x = 10. Each channel may be off by 3 to allow for
  // rounding in the drawing.
  const auto drawnAccent = [&] {
    const QColor seen = split->grab().toImage().pixelColor(fill * split->devicePixelRatio());
    return std::abs(seen.red() - accent.red()) <= 3 &&
           std::abs(seen.green() - accent.green()) <= 3 &&
           std::abs(seen.blue() - accent.blue()) <= 3;
  };
  EXPECT_FALSE(drawnAccent());

  QTest::mouseClick(split, Qt::LeftButton, {}, track);
  EXPECT_TRUE(view->draft().isSplit());
  // Waits for the knob to arrive before the colour is read. Sampled earlier, the pixel could still
  // show a stage of the travel.
  EXPECT_TRUE(testing::travelsTo(*split, true));
  EXPECT_TRUE(drawnAccent());
  EXPECT_FALSE(view->categorySection()->partRows()->isHidden());

  QTest::mouseClick(split, Qt::LeftButton, {}, track);
  EXPECT_FALSE(view->draft().isSplit());
  EXPECT_TRUE(testing::travelsTo(*split, false));
  EXPECT_FALSE(drawnAccent());
  // Splitting and undoing it gives the draft its single category back.
  EXPECT_EQ(view->draft().categoryID(), food.id);
}

TEST_F(TransactionEditorViewTest, SaveWithAProblemMarksFocusesAndNotesTheFieldEachPress) {
  present(newDraft("", food.id));
  // The hint is there before Save is pressed, as the draft opens with an empty amount; the note at
  // the field itself appears only after a press.
  EXPECT_TRUE(view->problemHint()->isVisibleTo(view));
  EXPECT_TRUE(view->hintLanded());
  EXPECT_EQ(view->problemText()->text(), QStringLiteral("Enter an amount."));
  // Moves the focus away, since a new draft opens on its amount and the focus check after the
  // press would otherwise hold without the press doing anything.
  view->categorySection()->setFocus();

  view->saveButton()->click();
  ASSERT_TRUE(view->missing());
  EXPECT_EQ(view->missing()->field, Field::amount);
  // The press number sets two refusals for the same field apart. Without it the second press would
  // leave an equal value behind, and nothing would show that the field is to be focused again.
  EXPECT_EQ(view->missing()->press, 1);
  EXPECT_TRUE(view->note(Field::amount)->isVisibleTo(view));
  EXPECT_FALSE(view->note(Field::category)->isVisibleTo(view));
  EXPECT_TRUE(spinUntil([&] { return view->amountSection()->field()->hasFocus(); }));

  view->categorySection()->setFocus();
  view->saveButton()->click();
  EXPECT_EQ(view->missing()->press, 2);
  EXPECT_TRUE(spinUntil([&] { return view->amountSection()->field()->hasFocus(); }));
  // One feedback for each refused press, and no row written by either.
  EXPECT_EQ(feedback.played.size(), 2u);
  EXPECT_EQ(transactions(), 0);

  // Typing the amount clears the note and the hint.
  view->draft().setAmountText("3.00");
  EXPECT_FALSE(view->note(Field::amount)->isVisibleTo(view));
  EXPECT_FALSE(view->problemHint()->isVisibleTo(view));
  EXPECT_FALSE(view->hintLanded());
}

TEST_F(TransactionEditorViewTest, ATransferBetweenTwoCurrenciesIsRefusedAtTheDestination) {
  // The amount is valid, so the first problem found is the pair of accounts: everyday is in euros,
  // the destination in dollars. The refusal comes before any write, which is why isSaving() is
  // already false on the next lines.
  auto draft = newDraft("50.00");
  draft->setShape(DraftShape::transfer);
  draft->setDestinationAccountID(dollars.id);
  present(draft);
  view->saveButton()->click();
  ASSERT_TRUE(view->missing());
  EXPECT_EQ(view->missing()->field, Field::destination);
  EXPECT_EQ(view->missing()->message, "A transfer needs two accounts in the same currency.");
  EXPECT_TRUE(view->note(Field::destination)->isVisibleTo(view));
  EXPECT_FALSE(view->isSaving());
  EXPECT_EQ(transactions(), 0);
}

TEST_F(TransactionEditorViewTest, WhileASaveRunsNeitherCancelNorEscapeClosesAndSavePressesOnce) {
  present(newDraft("7.50", food.id));
  {
    // Holds the store's pool, so the save that starts here cannot finish until the block ends.
    // Everything tried inside the block therefore meets a save that is still running.
    testing::PoolHold hold(s.store.pool());
    view->saveButton()->click();
    EXPECT_TRUE(view->isSaving());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_FALSE(view->cancelButton()->isEnabled());
    // Goes past the disabled button, so the view itself has to refuse a second save. The shortcut,
    // Cancel, Escape and the window's close are tried in turn after it.
    view->attemptSave();
    QTest::keyClick(view->amountSection()->field(), Qt::Key_S, Qt::ControlModifier);
    view->cancelButton()->click();
    QTest::keyClick(view->amountSection()->field(), Qt::Key_Escape);
    host->close();
    EXPECT_TRUE(host->isVisible());
  }
  // Leaving the block released the pool: the one save completes and closes the sheet by itself.
  // Had any of the extra attempts been queued, the row count or the feedback count would be 2.
  ASSERT_TRUE(spinUntil([&] { return !host || !host->isVisible(); }));
  EXPECT_EQ(transactions(), 1);
  ASSERT_EQ(feedback.played.size(), 1u);
  EXPECT_EQ(feedback.played[0], kit::platformFeedback(kit::FeedbackKind::success));
}

TEST_F(TransactionEditorViewTest, ARefusedSaveKeepsTheSheetOpenWithSaveEnabledAgain) {
  // Makes SQLite abort every insert into the table, so the draft passes the editor's own checks
  // and fails only at the write.
  s.space.database.writer().write([](Connection& db) {
    db.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON ledgerTransaction BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
  });
  present(newDraft("7.50", food.id));
  view->saveButton()->click();
  // isSaving() turning false is the end of the attempt. After a failure both buttons must work
  // again, or the user could neither retry nor leave.
  ASSERT_TRUE(spinUntil([&] { return !view->isSaving(); }));
  EXPECT_TRUE(host->isVisible());
  EXPECT_TRUE(view->saveButton()->isEnabled());
  EXPECT_TRUE(view->cancelButton()->isEnabled());
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(view->committed(), 0);
}

TEST_F(TransactionEditorViewTest, TheKeyboardSavesCancelsAndNamesTheControls) {
  present(newDraft(""));
  EXPECT_EQ(view->cancelButton()->accessibleName(), QStringLiteral("Cancel"));
  EXPECT_EQ(view->saveButton()->accessibleName(), QStringLiteral("Save"));
  EXPECT_EQ(view->amountSection()->field()->accessibleName(), QStringLiteral("Amount"));
  ASSERT_TRUE(spinUntil([&] { return view->amountSection()->field()->hasFocus(); }))
      << "a new draft opens on its amount";

  // Ctrl+Return takes effect within the key event, so its press is read at once, unlike that of
  // Ctrl+S further down.
  QTest::keyClick(view->amountSection()->field(), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(view->missing());
  EXPECT_EQ(view->missing()->press, 1);
  // The button's shortcut clicks it after its press shows.
  QTest::keyClick(view->amountSection()->field(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(spinUntil([&] { return view->missing()->press == 2; }));

  // Tab goes on from the amount through the form to the bar's buttons.
  QWidget* at = view->amountSection()->field();
  std::vector<QWidget*> visited;
  do {
    at = at->nextInFocusChain();
    visited.push_back(at);
  } while (at != view->saveButton() && at != view->amountSection()->field());
  EXPECT_EQ(at, view->saveButton());
  const auto index = [&](QWidget* widget) {
    return std::find(visited.begin(), visited.end(), widget) - visited.begin();
  };
  EXPECT_LT(index(view->categorySection()->categoryMenu()),
            index(view->accountSection()->accountPicker()->picker()));
  EXPECT_LT(index(view->accountSection()->accountPicker()->picker()), index(view->cancelButton()));

  // The draft was never changed, only refused, so Escape closes the sheet without a question.
  QTest::keyClick(view->amountSection()->field(), Qt::Key_Escape);
  EXPECT_TRUE(spinUntil([&] { return !host || !host->isVisible(); }));
  EXPECT_EQ(transactions(), 0);
}

// Tab goes down the form as it is laid out, the split switch between the
// payee and the category, and from Save round to the kind; a split is made
// from the keyboard alone.
TEST_F(TransactionEditorViewTest, TabGoesDownTheFormAndRoundAndMakesASplit) {
  present(newDraft(""));
  ASSERT_TRUE(spinUntil([&] { return view->amountSection()->field()->hasFocus(); }));
  // Sends each key to whatever has the focus at that moment, so one wrong stop also shifts all the
  // steps after it.
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  CategorySection* category = view->categorySection();
  DetailsRows* details = view->detailsRows();
  QWidget* kind = view->kindSection()->options().front();
  // The stops in order after the amount. The kind comes last because the chain wraps from Save to
  // the top of the form, and the Shift+Tab after the loop crosses the same seam backwards.
  for (QWidget* next : std::initializer_list<QWidget*>{
           view->payeeSection()->field(), category->splitSwitch(), category->categoryMenu(),
           category->newCategoryButton(), view->accountSection()->accountPicker()->picker(),
           view->accountSection()->severalAccountsSwitch(), details->dateField()->button(),
           details->statusPicker(), details->descriptionField(), details->tagsField(),
           view->cancelButton(), view->saveButton(), kind}) {
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->accessibleName().toStdString();
  }
  press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), view->saveButton());

  category->splitSwitch()->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Space);
  ASSERT_TRUE(view->draft().isSplit());
  const std::vector<QWidget*> parts = category->partRows()->focusChain();
  ASSERT_FALSE(parts.empty());
  // The rows of a fresh split become visible only once events have run, and Tab passes over hidden
  // widgets. The next Tab must land on the first part, where without a split it went to the
  // category menu.
  ASSERT_TRUE(spinUntil([&] { return parts.front()->isVisible(); }));
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), parts.front());
}

TEST_F(TransactionEditorViewTest, TheSheetFollowsTheAccountsCurrencyAndLoadsItsHelpers) {
  s.store.categoriesArea().setPayees({Payee{Uuid::random(), "Bakery", food.id}});
  auto draft = newDraft("12.50");
  // The small letter and the trailing space differ from the stored "Bakery" on purpose: the match
  // has to ignore both.
  draft->setPayeeText("bakery ");
  present(draft);
  EXPECT_EQ(draft->categoryID(), food.id) << "the payee it came with chose the category";
  // Changes the draft behind the open sheet; the currency follows the account from EUR to USD.
  draft->setAccountID(dollars.id);
  EXPECT_EQ(draft->currency(), CurrencyCode("USD"));
  EXPECT_TRUE(view->taxProfiles().empty());
}

TEST_F(TransactionEditorViewTest, ThePlacedSectionsReachTheSheet) {
  // A typed payee fills the empty category; a deletion closes the sheet.
  const LedgerTransaction saved =
      testing::makeCategorised(everyday.id, food.id, -1250, {2026, 3, 1});
  // Stored for the second half of the test, where the deletion needs a row to act on.
  s.space.database.writer().write([&](Connection& db) { testing::seedTransaction(db, saved); });
  s.store.categoriesArea().setPayees({Payee{Uuid::random(), "Bakery", food.id}});
  present(newDraft("4.00"));
  // Typed letter by letter into the real field. The draft came without a category, so food can
  // only have come from the payee.
  QTest::keyClicks(view->payeeSection()->field(), QStringLiteral("Bakery"));
  EXPECT_EQ(view->draft().categoryID(), food.id);
  EXPECT_EQ(view->draft().payeeText(), "Bakery");
  host->reject();
  settle();

  present(std::make_shared<TransactionDraft>(saved, std::nullopt, CurrencyCode::eur()));
  ASSERT_NE(view->deleteSection(), nullptr);
  // Confirms the deletion directly, without going through a question on screen; the sheet must
  // then close on its own.
  waitFor(view->deleteSection()->confirmDelete(DeleteRequest{Uuid::random(), {saved.id}}));
  EXPECT_TRUE(spinUntil([&] { return !host || !host->isVisible(); }));
  // Leaves out rows that carry a deletedAt, which transactions() would still count.
  EXPECT_EQ(s.space.database.writer().read([](Connection& db) {
    return db.queryInt64("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL")
        .value_or(-1);
  }),
            0);
}

TEST_F(TransactionEditorViewTest, ASavedSharedExpenseShowsTheSharedExpenseEditorInstead) {
  const Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  s.space.database.writer().write([&](Connection& db) { testing::seedAccount(db, ana); });
  LedgerTransaction shared;
  shared.id = Uuid::random();
  shared.date = {2026, 3, 2};
  // Thirty euros leave the everyday account; half is put on Ana and half on food, so the entries
  // sum to zero: -3000 + 1500 + 1500. A draft cannot express an entry on a person's account, as
  // the assertion on isUnrepresentable() confirms.
  shared.entries = {testing::makeEntry(everyday.id, -3000, "EUR"),
                    testing::makeEntry(ana.id, 1500, "EUR"),
                    testing::makeEntry(everyday.id, 1500, "EUR", food.id)};
  auto draft = std::make_shared<TransactionDraft>(shared, std::nullopt, CurrencyCode::eur());
  ASSERT_TRUE(draft->isUnrepresentable());

  // Without the person among the people, the form shows (and cannot save).
  present(draft);
  EXPECT_EQ(view->sharedExpenseEditor(), nullptr);
  EXPECT_TRUE(view->stack()->isVisibleTo(view));
  // Ana joins the people while the sheet is already open. The view has to notice, create the
  // shared expense editor and hide the form in its favour, without being presented again.
  s.store.accountsArea().setPeople(
      {AccountBalance{ana, Money(1500, CurrencyCode::eur()), Money(1500, CurrencyCode::eur())}});
  ASSERT_NE(view->sharedExpenseEditor(), nullptr);
  EXPECT_TRUE(view->sharedExpenseEditor()->isVisibleTo(view));
  EXPECT_FALSE(view->stack()->isVisibleTo(view));
  EXPECT_EQ(view->sharedExpenseEditor()->editing(), shared.id);
}

TEST_F(TransactionEditorViewTest, NewCategoryOpensTheQuickEditorOfTheDraftsKind) {
  auto draft = newDraft("80.00");
  // Set before the sheet opens, so the quick editor must take income from the draft and not the
  // kind a new draft starts with.
  draft->setShape(DraftShape::income);
  present(draft);
  view->categorySection()->startNewCategory();
  ASSERT_NE(view->categorySheet(), nullptr);
  ASSERT_TRUE(view->creatingCategory());
  auto* sheet = view->categorySheet()->findChild<CategoryEditorSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->scope(), CategoryEditorScope(CategoryEditorScopes::Quick{CategoryKind::income}));
}

// A refund is reached as the form leads there: an expense's category, then
// "Income". The controls the kind remakes keep their place for Tab.
TEST_F(TransactionEditorViewTest, AnExpenseCategoryTurnedIncomeRefundsOneOfItsPurchases) {
  const LedgerTransaction purchase =
      testing::makeCategorised(everyday.id, food.id, -1250, {2026, 3, 1});
  // Unlike rows put straight into the store, this purchase is a real row, because the saved refund
  // has to point at its id. The reload brings it into the store before the sheet looks for
  // purchases.
  s.space.database.writer().write([&](Connection& db) { testing::seedTransaction(db, purchase); });
  waitFor(s.store.reload());
  present(newDraft(""));
  QTest::keyClicks(view->amountSection()->field(), QStringLiteral("5"));
  testing::openMenu(view->categorySection()->categoryMenu(), "Food");
  EXPECT_FALSE(shows(view->refundPlace())) << "an expense refunds nothing";
  // The second kind is income. The category chosen as an expense stays, and that is what makes the
  // earlier purchase in food refundable.
  view->kindSection()->options()[1]->click();
  ASSERT_EQ(view->draft().shape(), DraftShape::income);
  ASSERT_TRUE(shows(view->refundPlace()));
  // The kind's menu is shown once the events of the switch are through.
  ASSERT_TRUE(spinUntil([&] { return view->categorySection()->categoryMenu()->isVisible(); }));

  // The walk starts at the payee, just above the controls that the change of kind remade; a remade
  // control left at the end of the chain would break the order here.
  view->payeeSection()->field()->setFocus();
  for (QWidget* next : {static_cast<QWidget*>(view->categorySection()->splitSwitch()),
                        static_cast<QWidget*>(view->categorySection()->categoryMenu()),
                        static_cast<QWidget*>(view->categorySection()->newCategoryButton()),
                        static_cast<QWidget*>(view->accountSection()->accountPicker()->picker()),
                        static_cast<QWidget*>(view->accountSection()->severalAccountsSwitch()),
                        static_cast<QWidget*>(view->refundSection()->picker())}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->accessibleName().toStdString();
  }
  // Built from the purchase: its date, "Unknown" as it has no payee, and -1250 cents shown as an
  // amount without a sign.
  const std::string label = "Mar 01 \u00B7 Unknown \u00B7 \u20AC12.50";
  // The entries come back as they stood before the pick, so the mark is still on "Nothing in
  // particular".
  EXPECT_EQ(testing::openMenu(view->refundSection()->picker(), label),
            (std::vector<std::string>{"[x] Nothing in particular", label}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(spinUntil([&] { return !host || !host->isVisible(); }));
  s.space.database.writer().read([&](Connection& db) {
    // After the save there are two rows, the refund and the purchase. The first query gives the id
    // the refund points at, the second the id of the only row that refunds nothing; they are equal
    // only if the link was stored.
    EXPECT_EQ(db.queryText("SELECT refundsTransactionId FROM ledgerTransaction WHERE "
                           "refundsTransactionId IS NOT NULL"),
              db.queryText("SELECT id FROM ledgerTransaction WHERE refundsTransactionId IS NULL"));
  });
}

// "See all…" of the category menu: Return in its search picks the one
// category the search matches and closes; with none or several it waits.
TEST_F(TransactionEditorViewTest, ReturnInTheCategorySearchPicksItsOneHit) {
  present(newDraft());
  CategoryMenu* menu = view->categorySection()->categoryMenu();
  testing::openMenu(menu, "See all…");
  ASSERT_TRUE(menu->isBrowsing());
  QLineEdit* search = menu->browser()->searchField();
  ASSERT_TRUE(spinUntil([&] { return search->hasFocus(); }));
  // In turn several hits, no hit and nothing but spaces. None of them may pick a category or close
  // the browser.
  for (const char* query : {"r", "zz", "   "}) {
    SCOPED_TRACE(query);
    search->clear();
    QTest::keyClicks(search, QString::fromUtf8(query));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(menu->isBrowsing());
    EXPECT_EQ(view->draft().categoryID(), std::nullopt);
  }
  search->clear();
  // Matches inside the word and regardless of case: "RAV" is found in "Travel" and in no other
  // category.
  QTest::keyClicks(search, QStringLiteral("RAV"));
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_EQ(view->draft().categoryID(), travel.id);
  ASSERT_TRUE(spinUntil([&] { return !menu->isBrowsing(); }));
  EXPECT_EQ(menu->field()->text(), QStringLiteral("Travel"));
}

// Escape and the window's own close (its button, Alt+F4) ask alike.
TEST_F(TransactionEditorViewTest, EscapeAndClosingTheWindowAskBeforeDroppingWhatWasChanged) {
  const LedgerTransaction saved =
      testing::makeCategorised(everyday.id, food.id, -1250, {2026, 3, 1});
  s.space.database.writer().write([&](Connection& db) { testing::seedTransaction(db, saved); });
  // A case says what is typed into the fresh sheet and whether dismissing it then has to ask.
  struct Case {
    std::string name;
    bool editing;
    std::function<void(TransactionEditorView&)> type;
    bool asks;
  };
  const auto typeInto = [](QWidget* field, const char* text) {
    QTest::keyClicks(field, QString::fromUtf8(text));
  };
  const std::vector<Case> cases = {
      {"new, untouched", false, [](TransactionEditorView&) {}, false},
      {"new, an amount typed", false,
       [&](TransactionEditorView& v) { typeInto(v.amountSection()->field(), "5"); }, true},
      {"new, typed and erased again", false,
       [&](TransactionEditorView& v) {
         typeInto(v.payeeSection()->field(), "B");
         QTest::keyClick(v.payeeSection()->field(), Qt::Key_Backspace);
       },
       false},
      {"saved, untouched", true, [](TransactionEditorView&) {}, false},
      {"saved, a description typed", true,
       [&](TransactionEditorView& v) { typeInto(v.detailsRows()->descriptionField(), "Gift"); },
       true},
  };
  // The closures read view and host when they are called, so the same two serve every sheet that
  // the loop presents.
  const std::vector<std::pair<std::string, std::function<void()>>> dismissals = {
      {"Escape", [&] { QTest::keyClick(view->amountSection()->field(), Qt::Key_Escape); }},
      // What the window system sends for the window's close button.
      {"the window's close",
       [&] {
         // Sent to the native window handle and not by host->close(), so that it travels the same
         // way as a close from the window system.
         QCloseEvent close;
         QCoreApplication::sendEvent(host->windowHandle(), &close);
       }},
  };
  for (const auto& [way, dismiss] : dismissals) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + ", by " + way);
      present(c.editing
                  ? std::make_shared<TransactionDraft>(saved, std::nullopt, CurrencyCode::eur())
                  : newDraft(""));
      c.type(*view);
      dismiss();
      if (!c.asks) {
        EXPECT_EQ(view->discardQuestion(), nullptr);
        EXPECT_TRUE(spinUntil([&] { return !host || !host->isVisible(); }));
        continue;
      }
      // The question is deleted after it is answered; the guarded pointer turns null then, and the
      // wait below looks for exactly that.
      QPointer<kit::DestructiveConfirmation> question = view->discardQuestion();
      ASSERT_TRUE(question);
      EXPECT_EQ(question->title(), QStringLiteral("Discard your changes?"));
      EXPECT_EQ(question->message(), QStringLiteral("What you typed here is not saved."));
      EXPECT_EQ(question->deleteButton()->text(), QStringLiteral("Discard"));
      // Kept to prove that going back changed nothing in the draft.
      const DraftValues typed = view->draft().values();
      // "Cancel" goes back to the sheet as it was; a second Escape asks again.
      question->cancelButton()->click();
      EXPECT_TRUE(spinUntil([&] { return !question; }));
      EXPECT_TRUE(host->isVisible());
      EXPECT_FALSE(EditorSheetRules::changedSince(typed, view->draft().values()));
      // The first answer must not be remembered: a second dismissal asks afresh, and only
      // "Discard" lets the sheet close.
      dismiss();
      question = view->discardQuestion();
      ASSERT_TRUE(question);
      question->deleteButton()->click();
      EXPECT_TRUE(spinUntil([&] { return !host || !host->isVisible(); }));
      settle();
    }
  }
  // The one row is the saved transaction seeded at the start; no dismissed sheet added another.
  EXPECT_EQ(transactions(), 1) << "nothing was stored";
}

// The shell's Ctrl+N opens this sheet on a new expense, and the keyboard
// goes through it as a new user types.
TEST(TransactionEditorShell, CtrlNOpensANewExpenseAndTheKeyboardGoesFromTheAmountToTheDate) {
  // The language is shared by the whole process, so it is fixed for the texts here and given back
  // to the system's at the end.
  publishLanguage(AppLanguage::english);
  testing::StoreSpace s;
  s.store.accountsArea().setAccounts({testing::makeAccount("Everyday")});
  // Longer than what is typed below, so a suggestion is on offer while the typed text differs from
  // it.
  s.store.categoriesArea().setPayees({Payee{Uuid::random(), "Corner shop and bar", std::nullopt}});
  testing::TempFolder folder;
  // Settings go to a temporary folder, so the test neither reads nor changes those of the user
  // running it.
  UserDefaults defaults{std::filesystem::path(folder.file("config")) / "defaults.json"};
  AmountPrivacy privacy{defaults};
  Navigator navigator;
  BudgetScope scope{s.store.clock()};
  QWidget window;
  window.resize(900, 800);
  window.show();
  FocusedWindows windows;
  // Ties the window to its navigator and scope, through which a command finds where to act.
  windows.add(&window, {&navigator, &scope});
  CofferCommands commands{s.store, privacy, windows, CofferCommands::Actions{}};
  SheetViews views;
  addHostedViews(views);
  RootSheets sheets(window, {.store = &s.store, .navigator = &navigator, .privacy = &privacy},
                    views);
  QApplication::setActiveWindow(&window);
  commands.refresh();

  QAction* newTransaction = commands.action(CofferCommands::Item::newTransaction);
  EXPECT_EQ(newTransaction->shortcut().toString(), QStringLiteral("Ctrl+N"));
  // Runs the action itself instead of pressing the keys; that it is bound to Ctrl+N is checked
  // separately just above.
  newTransaction->trigger();
  QPointer<kit::SheetHost> host = sheets.sheet(RootSheets::Slot::editor);
  ASSERT_TRUE(host);
  auto* editor = host->findChild<TransactionEditorView*>();
  ASSERT_NE(editor, nullptr);
  // Compares addresses: the editor must work on the navigator's own draft and not on a copy, or
  // the two would drift apart as soon as something is typed.
  EXPECT_EQ(&editor->draft(), navigator.editorDraft().get());
  EXPECT_EQ(editor->draft().shape(), DraftShape::expense);
  QApplication::setActiveWindow(host);
  ASSERT_TRUE(spinUntil([&] { return editor->amountSection()->field()->hasFocus(); }));

  // An amount, Tab, a payee, Return: the calculator stays shut and both
  // values are the draft's; Tab then goes on to the split switch, the
  // category, the account and the date, passing the payee suggestions by.
  const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  };
  press(Qt::Key_5);
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), editor->payeeSection()->field());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Corner shop"));
  EXPECT_FALSE(editor->payeeSection()->suggestionButtons().empty());
  // Return in the payee keeps "Corner shop" as typed and does not take the suggested "Corner shop
  // and bar", nor does it save or close the sheet.
  press(Qt::Key_Return);
  kit::AmountKeypadButton* calculator = editor->amountSection()->keypadButton();
  EXPECT_FALSE(calculator->isCalculating());
  EXPECT_EQ(editor->draft().amountText(), "5");
  EXPECT_EQ(editor->draft().payeeText(), "Corner shop");
  EXPECT_TRUE(host->isVisible());
  for (QWidget* next : {static_cast<QWidget*>(editor->categorySection()->splitSwitch()),
                        static_cast<QWidget*>(editor->categorySection()->categoryMenu()),
                        static_cast<QWidget*>(editor->categorySection()->newCategoryButton()),
                        static_cast<QWidget*>(editor->accountSection()->accountPicker()->picker()),
                        static_cast<QWidget*>(editor->accountSection()->severalAccountsSwitch()),
                        static_cast<QWidget*>(editor->detailsRows()->dateField()->button())}) {
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->accessibleName().toStdString();
  }

  // The calculator is one Shift+Tab back from the amount.
  editor->amountSection()->field()->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), calculator);
  press(Qt::Key_Space);
  ASSERT_TRUE(calculator->isCalculating());
  // Leaving the calculator without accepting must not touch the amount typed earlier.
  calculator->sheet()->reject();
  EXPECT_TRUE(spinUntil([&] { return !calculator->isCalculating(); }));
  EXPECT_EQ(editor->draft().amountText(), "5");

  editor->cancelButton()->click();
  // Cancelling has to clear the navigator's draft as well as close the sheet, since the navigator
  // is what holds the open draft.
  EXPECT_TRUE(spinUntil([&] { return !navigator.editorDraft(); }));
  publishLanguage(AppLanguage::system);
}

}  // namespace
}  // namespace transaction_editor_view_test
}  // namespace coffer
