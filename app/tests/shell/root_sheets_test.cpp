/*
 * Drives RootSheets through a Navigator and checks that the sheets on screen and the navigator's
 * state stay in step in both directions. A request set on the navigator builds a view and opens a
 * sheet within the same call, while closing a sheet clears its request only once posted events and
 * deferred deletes have run. Most tests use plain recording views, so they can inspect what each
 * build was handed; three near the end use the real hosted views and click their buttons. Each
 * test declares its views before the RootSheets that uses them, so the factories and whatever they
 * capture outlive the sheets.
 */
#include "app/shell/root_sheets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>
#include <map>

#include "app/accounts/account_editor_view.h"
#include "app/accounts/account_screens_internal.h"
#include "app/assistant/assistant_view.h"
#include "app/help/help_topic_sheet.h"
#include "app/kit/amount_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/shell/hosted_views.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"

namespace coffer {
namespace root_sheets_test {
namespace {

using Slot = RootSheets::Slot;
using testing::LogRecorder;

// A view for every sheet kind but those left out, recording what each
// build was given.
class RecordingViews {
 public:
  // The loop takes helpTopic as the last enumerator and the values as running from 0 without gaps;
  // a kind declared after helpTopic would get no view here. The factories capture this, so a
  // recorder must stay in place, neither copied nor moved, for as long as a sheet can still be
  // built from it.
  explicit RecordingViews(std::set<SheetKind> without = {}) {
    for (int k = 0; k <= static_cast<int>(SheetKind::helpTopic); ++k) {
      const auto kind = static_cast<SheetKind>(k);
      if (without.contains(kind)) continue;
      views.add(kind, [this](const HostedSheet& sheet) -> QWidget* {
        built.push_back(sheet);
        auto* view = new QWidget;
        // The kind's number goes into the object name, so a built view can be told apart in the
        // widget tree.
        view->setObjectName(QStringLiteral("view%1").arg(static_cast<int>(sheet.kind)));
        auto* column = new QVBoxLayout(view);
        column->addWidget(new QLabel(QStringLiteral("A sheet")));
        // Each build overwrites the pointer, so it follows the newest view only.
        figure =
            new kit::AmountText(Money(1250, CurrencyCode::eur()), kit::AmountText::Size::medium);
        column->addWidget(figure);
        return view;
      });
    }
  }
  SheetViews views;
  // One entry per build in opening order, so back() is the sheet opened last and the size tells a
  // rebuilt sheet from one that was kept.
  std::vector<HostedSheet> built;
  // A QPointer, because the label belongs to the sheet's view and goes with it; it then reads as
  // null instead of dangling.
  QPointer<kit::AmountText> figure;
};

// The bullets a hidden amount is drawn with.
const QChar kHiddenFigureBullet(0x2022);

// Joins the pieces of an amount into one string, so a test can look for the bullet without knowing
// which piece carries it.
QString figureText(const kit::AmountText& figure) {
  QString text;
  for (const auto& piece : figure.pieces()) text += piece.text;
  return text;
}

class RootSheetsTest : public ::testing::Test {
 protected:
  // The language is process-wide state, so the destructor hands it back to the system setting for
  // whatever test runs next.
  RootSheetsTest() {
    publishLanguage(AppLanguage::english);
    window.resize(900, 700);
    window.show();
  }
  ~RootSheetsTest() override { publishLanguage(AppLanguage::system); }

  // Hands out pointers to fixture members. They stay valid for a RootSheets local to a test body,
  // since that is destroyed before the fixture is.
  WindowObjects objects() {
    return {.store = &s.store, .navigator = &navigator, .privacy = &privacy};
  }
  // Lets a closing sheet finish and be deleted.
  static void settle() {
    // processEvents alone does not deliver a deleteLater posted from this level, hence the
    // explicit DeferredDelete pass; the null receiver covers every object. Several rounds are run
    // because handling one event may post another, such as a close that leads to a delete.
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  testing::StoreSpace s;
  testing::TempFolder folder;
  // Declaration order matters from the folder to here and on to the next line: the defaults need
  // the folder's path and the privacy setting needs the defaults. The file lies in the temporary
  // folder, so hiding amounts in a test is kept out of the real settings.
  UserDefaults defaults{std::filesystem::path(folder.file("config")) / "defaults.json"};
  AmountPrivacy privacy{defaults};
  Navigator navigator;
  QWidget window;
};

TEST_F(RootSheetsTest, AFlagOpensItsViewInTheForwardingChromeAndClosingWritesFalse) {
  RecordingViews views;
  RootSheets sheets(window, objects(), views.views);
  EXPECT_EQ(sheets.sheet(Slot::importer), nullptr);
  navigator.setShowingImporter(true);
  // No events are processed between the setter and this lookup, so the sheet has to open inside
  // the setter itself.
  kit::SheetHost* host = sheets.sheet(Slot::importer);
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->hasChrome());
  EXPECT_TRUE(host->isVisible());
  EXPECT_EQ(host->windowModality(), Qt::WindowModal);
  EXPECT_EQ(host->parentWidget(), &window);
  EXPECT_FALSE(kit::hidesAmounts(host->contentLayer()));
  ASSERT_EQ(views.built.size(), 1u);
  EXPECT_EQ(views.built[0].kind, SheetKind::importer);
  EXPECT_EQ(views.built[0].objects.store, &s.store);
  EXPECT_TRUE(navigator.isPresentingSheet());

  // Setting the flag again keeps the sheet; dismissing it clears the flag.
  navigator.setShowingImporter(true);
  // Comparing the host pointer shows that the sheet was kept, not closed and replaced by an equal
  // one.
  EXPECT_EQ(sheets.sheet(Slot::importer), host);
  EXPECT_TRUE(kit::dismissSheet(host->content()));
  settle();
  EXPECT_FALSE(navigator.isShowingImporter());
  EXPECT_EQ(sheets.sheet(Slot::importer), nullptr);
  EXPECT_FALSE(navigator.isPresentingSheet());
}

// Covers a request that carries a value instead of a flag: the account must reach the view as the
// sheet's item, and closing must empty the optional.
TEST_F(RootSheetsTest, EscapeClosesTheSheetAndClearsItsItem) {
  RecordingViews views;
  RootSheets sheets(window, objects(), views.views);
  navigator.setReconciling(testing::makeAccount("Everyday"));
  kit::SheetHost* host = sheets.sheet(Slot::reconcile);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(std::holds_alternative<Account>(views.built.back().item));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key goes straight to the host, so the test does not depend on which widget has the focus
  // or on the window being active.
  QApplication::sendEvent(host, &escape);
  settle();
  EXPECT_FALSE(navigator.reconciling());
  EXPECT_EQ(sheets.sheet(Slot::reconcile), nullptr);
}

TEST_F(RootSheetsTest, AKindWithoutAViewIsClearedAndShowsNothing) {
  RecordingViews views({SheetKind::exporter, SheetKind::tagList});
  // Created before the sheets are, so that it is already listening when the first request is
  // refused.
  LogRecorder log;
  RootSheets sheets(window, objects(), views.views);
  navigator.setShowingExporter(true);
  // The request is cleared before the setter returns. Left set, it would make the navigator claim
  // a sheet that nobody can see or close.
  EXPECT_FALSE(navigator.isShowingExporter());
  navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::tags));
  EXPECT_FALSE(navigator.categorySheet());
  EXPECT_FALSE(navigator.isPresentingSheet());
  EXPECT_EQ(sheets.sheet(Slot::exporter), nullptr);
  EXPECT_EQ(sheets.sheet(Slot::category), nullptr);
  EXPECT_TRUE(views.built.empty());
  // One message for each refused request: the exporter and the tag list.
  EXPECT_EQ(log.messages("navigation").size(), 2u);

  // Another list sheet has its view.
  navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::rules));
  // The category slot serves several kinds, so one missing view must not block the slot for the
  // others.
  EXPECT_NE(sheets.sheet(Slot::category), nullptr);
}

TEST_F(RootSheetsTest, ARequestAlreadySetOpensWhenTheSheetsAreAttached) {
  RecordingViews views;
  // Set before RootSheets exists, so no change is announced later; the constructor has to read the
  // navigator's present state.
  navigator.setHelpTopic(HelpTopicRequest{"budgets"});
  RootSheets sheets(window, objects(), views.views);
  ASSERT_NE(sheets.sheet(Slot::helpTopic), nullptr);
  EXPECT_EQ(std::get<HelpTopicRequest>(views.built.back().item).id, "budgets");
}

TEST_F(RootSheetsTest, OnlyTheThreeHandOffSheetsCarryOutTheQueuedRequestWhenTheyClose) {
  struct Case {
    const char* name;
    Slot slot;
    std::function<void(Navigator&)> open;
    // Decides both final expectations. True means the queue is emptied and the destination moves
    // to budget; false means the request stays queued and the destination stays at dashboard.
    bool handsOff;
  };
  const Account account = testing::makeAccount("Everyday");
  const Case cases[] = {
      {"intake", Slot::receiptIntake, [&](Navigator& n) { n.scanReceipt(s.store); }, true},
      {"account", Slot::account,
       [&](Navigator& n) { n.setAccountDraft(std::make_shared<AccountDraft>(account, false)); },
       true},
      {"assistant", Slot::assistant, [](Navigator& n) { n.setShowingAssistant(true); }, true},
      {"editor", Slot::editor,
       [&](Navigator& n) { n.newTransaction(s.store, TransactionDraft::Shape::expense); }, false},
      {"exporter", Slot::exporter, [](Navigator& n) { n.setShowingExporter(true); }, false},
      {"analysis", Slot::analysis, [](Navigator& n) { n.setShowingAnalysis(true); }, false},
      {"list sheet", Slot::category,
       [](Navigator& n) { n.setCategorySheet(CategorySheet::of(CategorySheet::Kind::payees)); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its own navigator, because the cases that hand nothing off end with a
    // request still queued, which would otherwise carry over into the next case.
    Navigator fresh;
    RecordingViews views;
    RootSheets sheets(window, {.store = &s.store, .navigator = &fresh}, views.views);
    c.open(fresh);
    ASSERT_NE(sheets.sheet(c.slot), nullptr);
    // Queued while the sheet is open, so closing the sheet is the only thing that can carry it
    // out.
    fresh.queueNext(Navigator::PlaceRequest{Destination::budget});
    kit::dismissSheet(sheets.sheet(c.slot)->content());
    settle();
    EXPECT_EQ(sheets.sheet(c.slot), nullptr);
    EXPECT_FALSE(fresh.isPresentingSheet());
    EXPECT_EQ(fresh.hasQueuedRequest(), !c.handsOff);
    EXPECT_EQ(fresh.destination(), c.handsOff ? Destination::budget : Destination::dashboard);
  }
}

TEST_F(RootSheetsTest, MoneyInFromAStoredAccountOpensTheEditorOnlyAfterTheAccountSheetClosed) {
  const Account savings = testing::makeAccount("Savings");
  const Account everyday = testing::makeAccount("Everyday");
  // The transfer needs a second stored account to draw from: with savings as the destination,
  // everyday is the one left to be the source.
  s.store.accountsArea().setAccounts({savings, everyday});
  RecordingViews views;
  RootSheets sheets(window, objects(), views.views);
  navigator.setAccountDraft(std::make_shared<AccountDraft>(savings, true));
  kit::SheetHost* accountSheet = sheets.sheet(Slot::account);
  ASSERT_NE(accountSheet, nullptr);
  // A copy, not a reference: opening the editor later appends to built, which may move its
  // elements.
  const HostedSheet hosted = views.built.back();
  ASSERT_TRUE(hosted.onMoneyIn);

  // Only queues the request. The editor must wait until the account sheet has gone, so the checks
  // below find the queue filled and the editor slot still empty.
  hosted.onMoneyIn(MoneyIn::transfer);
  EXPECT_TRUE(navigator.hasQueuedRequest());
  EXPECT_FALSE(navigator.editorDraft());
  EXPECT_EQ(sheets.sheet(Slot::editor), nullptr);

  kit::dismissSheet(accountSheet->content());
  settle();
  EXPECT_FALSE(navigator.accountDraft());
  EXPECT_FALSE(navigator.hasQueuedRequest());
  ASSERT_TRUE(navigator.editorDraft());
  EXPECT_EQ(navigator.editorDraft()->shape(), TransactionDraft::Shape::transfer);
  EXPECT_EQ(navigator.editorDraft()->destinationAccountID(), savings.id);
  EXPECT_EQ(navigator.editorDraft()->accountID(), everyday.id);
  ASSERT_NE(sheets.sheet(Slot::editor), nullptr);
  // Compares shared pointers, so the editor view must be given the navigator's own draft and not a
  // copy of it.
  EXPECT_EQ(std::get<Navigator::DraftPointer>(views.built.back().item), navigator.editorDraft());

  // Closing the editor leaves a request queued meanwhile where it is.
  navigator.queueNext(Navigator::PlaceRequest{Destination::reports});
  // The editor is not one of the sheets that hand off, so the reports request survives its closing
  // and the destination does not change.
  kit::dismissSheet(sheets.sheet(Slot::editor)->content());
  settle();
  EXPECT_FALSE(navigator.editorDraft());
  EXPECT_TRUE(navigator.hasQueuedRequest());
  EXPECT_EQ(navigator.destination(), Destination::dashboard);
}

TEST_F(RootSheetsTest, TheEditorOfANewAccountGetsNoMoneyIn) {
  RecordingViews views;
  RootSheets sheets(window, objects(), views.views);
  navigator.setAccountDraft(std::make_shared<AccountDraft>(CalendarDate{2026, 3, 15}, "EUR", 0));
  ASSERT_NE(sheets.sheet(Slot::account), nullptr);
  // An empty function is how a view learns that money in is not on offer.
  EXPECT_FALSE(views.built.back().onMoneyIn);
}

TEST_F(RootSheetsTest, HidingAmountsReachesTheOpenSheetAndTheNextOne) {
  // One sheet opened by a flag, one by an item and one from the category slot, so each way of
  // opening is covered.
  for (Slot slot : {Slot::importer, Slot::reconcile, Slot::category}) {
    SCOPED_TRACE(static_cast<int>(slot));
    // The previous round left amounts hidden, and this round has to start with the figure
    // readable.
    privacy.setHidden(false);
    Navigator fresh;
    RecordingViews views;
    RootSheets sheets(window, {.store = &s.store, .navigator = &fresh, .privacy = &privacy},
                      views.views);
    if (slot == Slot::importer) fresh.setShowingImporter(true);
    if (slot == Slot::reconcile) fresh.setReconciling(testing::makeAccount("Everyday"));
    if (slot == Slot::category)
      fresh.setCategorySheet(CategorySheet::of(CategorySheet::Kind::settings));
    kit::SheetHost* host = sheets.sheet(slot);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(views.figure);
    EXPECT_FALSE(figureText(*views.figure).contains(kHiddenFigureBullet));
    // A sheet opened over the sheet holds the flag it was opened with.
    auto* nestedFigure =
        new kit::AmountText(Money(12345, CurrencyCode::eur()), kit::AmountText::Size::medium);
    auto* nested = new kit::SheetHost(nestedFigure, host->content());
    // False opens the nested sheet with its amounts shown, so the change has to be carried down
    // into a flag the nested host holds for itself.
    nested->sheetChromeForwarding(false);

    privacy.setHidden(true);
    // The sheets are told explicitly after the setting changes; the open host must be updated in
    // place, which the pointer comparison below confirms.
    sheets.amountPrivacyChanged();
    EXPECT_EQ(sheets.sheet(slot), host);
    EXPECT_TRUE(kit::hidesAmounts(host->contentLayer()));
    EXPECT_TRUE(figureText(*views.figure).contains(kHiddenFigureBullet));
    EXPECT_TRUE(figureText(*nestedFigure).contains(kHiddenFigureBullet));
  }
  // Second half: the setting is already on when the sheet opens, and no change is reported, so the
  // host has to take the value at opening.
  privacy.setHidden(true);
  RecordingViews views;
  RootSheets sheets(window, objects(), views.views);
  navigator.setShowingExporter(true);
  EXPECT_TRUE(kit::hidesAmounts(sheets.sheet(Slot::exporter)->contentLayer()));
}

TEST_F(RootSheetsTest, TheHelpSheetsDoneClearsItsTopicAndClosesIt) {
  RecordingViews views;
  RootSheets sheets(window, objects(), views.views);
  navigator.setHelpTopic(HelpTopicRequest{"budgets"});
  // Held by QPointer, so the test can tell that the sheet was really deleted and not merely
  // dropped from its slot.
  QPointer<kit::SheetHost> host = sheets.sheet(Slot::helpTopic);
  ASSERT_TRUE(host);
  ASSERT_TRUE(views.built.back().done);
  views.built.back().done();
  settle();
  EXPECT_FALSE(navigator.helpTopic());
  EXPECT_FALSE(host);
  EXPECT_EQ(sheets.sheet(Slot::helpTopic), nullptr);
}

TEST_F(RootSheetsTest, TheHostedHelpViewShowsItsTopicAndItsDoneButtonClosesIt) {
  SheetViews views;
  addHostedViews(views);
  RootSheets sheets(window, objects(), views);
  // The topic id has to resolve to a real help topic here, because the view looks up its content
  // and the test reads it back.
  navigator.setHelpTopic(HelpTopicRequest{"envelopes"});
  QPointer<kit::SheetHost> host = sheets.sheet(Slot::helpTopic);
  ASSERT_TRUE(host);
  auto* help = host->findChild<HelpTopicSheet*>();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->topic());
  EXPECT_EQ(help->topic()->id, "envelopes");
  help->doneButton()->click();
  settle();
  EXPECT_FALSE(navigator.helpTopic());
  EXPECT_FALSE(host);
}

TEST_F(RootSheetsTest, TheHostedAccountEditorEditsTheDraftAndItsMoneyInQueuesTheEditor) {
  const Account savings = testing::makeAccount("Savings");
  const Account everyday = testing::makeAccount("Everyday");
  s.store.accountsArea().setAccounts({savings, everyday});
  SheetViews views;
  addHostedViews(views);
  // A stand-in for the transaction editor keeps what it was opened on.
  Navigator::DraftPointer opened;
  // Registered after the hosted views, because the assertions at the end need this factory to be
  // the one that runs for the editor kind. It captures opened by reference, which is why that
  // variable is declared before the sheets.
  views.add(SheetKind::transactionEditor, [&](const HostedSheet& sheet) -> QWidget* {
    opened = std::get<Navigator::DraftPointer>(sheet.item);
    return new QWidget;
  });
  RootSheets sheets(window, objects(), views);
  auto draft = std::make_shared<AccountDraft>(savings, true);
  navigator.setAccountDraft(draft);
  QPointer<kit::SheetHost> host = sheets.sheet(Slot::account);
  ASSERT_TRUE(host);
  auto* editor = host->findChild<AccountEditorView*>();
  ASSERT_NE(editor, nullptr);
  // Compares addresses: the view must edit the very draft the navigator holds, or the changes
  // would be made to a copy.
  EXPECT_EQ(&editor->draft(), draft.get());
  ASSERT_NE(editor->moneyInButton(), nullptr);
  // The test never dismisses the sheet itself, so this one click has to both queue the request and
  // close the account sheet.
  editor->moneyInButton()->click();
  settle();
  EXPECT_FALSE(navigator.accountDraft());
  // Waits on the event loop for the editor to be built, since it opens only as a result of the
  // account sheet closing.
  ASSERT_TRUE(testing::spinUntil([&] { return opened != nullptr; }));
  // Here the button asks for income, so savings is the draft's own account; in the transfer case
  // above it is the destination instead.
  EXPECT_EQ(opened->shape(), TransactionDraft::Shape::income);
  EXPECT_EQ(opened->accountID(), savings.id);
}

TEST_F(RootSheetsTest, AListSheetOfAnotherIdentityReplacesTheOpenOne) {
  RecordingViews views;
  RootSheets sheets(window, objects(), views.views);
  navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::tags));
  QPointer<kit::SheetHost> tags = sheets.sheet(Slot::category);
  ASSERT_TRUE(tags);
  EXPECT_EQ(views.built.back().kind, SheetKind::tagList);

  // The same identity again keeps the sheet.
  navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::tags));
  EXPECT_EQ(sheets.sheet(Slot::category), tags.data());
  EXPECT_EQ(views.built.size(), 1u);

  const Uuid first = Uuid::random();
  // The open sheet is replaced without being dismissed first, so the old one closes while the
  // navigator already holds the new request.
  navigator.setCategorySheet(CategorySheet::product(first));
  settle();
  EXPECT_FALSE(tags);
  QPointer<kit::SheetHost> product = sheets.sheet(Slot::category);
  ASSERT_TRUE(product);
  EXPECT_EQ(views.built.back().kind, SheetKind::product);
  EXPECT_EQ(std::get<CategorySheet>(views.built.back().item).productID, first);
  // Closing a sheet normally clears its request. The tag sheet's closing must not do so here, or
  // it would wipe the product request that replaced it.
  EXPECT_EQ(navigator.categorySheet(), CategorySheet::product(first));

  // Same kind but a different product id, which is enough to count as another identity.
  navigator.setCategorySheet(CategorySheet::product(Uuid::random()));
  settle();
  EXPECT_FALSE(product);
  ASSERT_NE(sheets.sheet(Slot::category), nullptr);
  // Three builds: the tags, the first product and the second. The repeated tags request added
  // none.
  EXPECT_EQ(views.built.size(), 3u);

  navigator.setCategorySheet(CategorySheet::of(CategorySheet::Kind::settings));
  EXPECT_EQ(views.built.back().kind, SheetKind::settings);
  // A place request closes the list sheet.
  navigator.show(Destination::budget);
  settle();
  EXPECT_EQ(sheets.sheet(Slot::category), nullptr);
}

TEST_F(RootSheetsTest, TheHostedAskWindowShowsTheConversationAndLeavesForTheTransactions) {
  SheetViews views;
  addHostedViews(views);
  RootSheets sheets(window, objects(), views);
  navigator.setShowingAssistant(true);
  QPointer<kit::SheetHost> host = sheets.sheet(Slot::assistant);
  ASSERT_TRUE(host);
  auto* ask = host->findChild<AssistantView*>();
  ASSERT_NE(ask, nullptr);
  EXPECT_TRUE(ask->welcome()->isVisibleTo(ask));
  ask->welcomeButtons().at(0)->click();
  // The question is recorded during the click, while the answer arrives later, hence the wait on
  // the next line.
  ASSERT_EQ(navigator.assistant().exchanges().size(), 1u);
  // Keeps the event loop running until the answer is ready, for at most 20000 milliseconds.
  QTRY_VERIFY_WITH_TIMEOUT(!navigator.assistant().isThinking(), 20000);
  ASSERT_EQ(ask->exchangeViews().size(), 1u);
  auto* card = ask->exchangeViews()[0]->answerCard();
  ASSERT_NE(card, nullptr);
  // One click must do two things: close the ask sheet and move the navigator to the transactions.
  card->seeTransactions()->click();
  settle();
  EXPECT_FALSE(navigator.isShowingAssistant());
  EXPECT_FALSE(host);
  EXPECT_EQ(navigator.destination(), Destination::transactions);

  // Reopened, the conversation is still there; "Done" closes it again.
  navigator.setShowingAssistant(true);
  host = sheets.sheet(Slot::assistant);
  ASSERT_TRUE(host);
  // Looked up again because the earlier view was deleted with its sheet. The conversation belongs
  // to the navigator's assistant, so the new view can show the one exchange again.
  ask = host->findChild<AssistantView*>();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->exchangeViews().size(), 1u);
  ask->doneButton()->click();
  settle();
  EXPECT_FALSE(navigator.isShowingAssistant());
  EXPECT_FALSE(host);
}

}  // namespace
}  // namespace root_sheets_test
}  // namespace coffer
