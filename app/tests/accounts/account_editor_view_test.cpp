/*
 * Runs the account editor as a shown sheet over a store with a real space and checks what it
 * displays, refuses and writes. The fixture reloads the store, puts the editor in a sheet host and
 * collects in `saved` and `asked` what the editor's callbacks hand over. Tests act through fields,
 * buttons or the draft, wait for the work to finish and compare with the accounts read from the
 * space. Whether the sheet closed is a result too: `host` turns null when the editor is done and
 * stays set while it remains open.
 */
#include "app/accounts/account_editor_view.h"

#include <gtest/gtest.h>

#include <QGraphicsEffect>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/accounts/account_type_editor_view.h"
#include "app/accounts/credit_card_terms_section.h"
#include "app/accounts/delete_account_view.h"
#include "app/currencies/currency_picker.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace account_editor_view_test {
namespace {

using Field = AccountDraft::Field;
using MoneyIn = AccountEditorView::MoneyIn;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Picks the given item of each menu shown and keeps the titles it showed.
class PickingPresenter final : public kit::MenuPresenter {
 public:
  // Index among the menu's actions, from 0. While it is unset, a menu is only recorded and nothing
  // is chosen.
  std::optional<int> pick;
  std::vector<QString> titles;
  void present(QMenu& menu, const kit::MenuPlacement&) override {
    // Keeps the titles of the last menu only, so a test can compare the whole list after each
    // opening.
    titles.clear();
    for (QAction* action : menu.actions()) titles.push_back(action->text());
    // Triggers the action directly instead of running a popup, so the choice is made by the time
    // openMenu() returns.
    if (pick) menu.actions().at(*pick)->trigger();
  }
};

class AccountEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before any widget is made, because the tests compare the English texts the widgets
    // show.
    publishLanguage(AppLanguage::english);
    window.resize(900, 900);
    // A field can take the keyboard focus only in a visible window, and the first test waits for
    // the name field to get it.
    window.show();
  }

  AccountEditorView* present(std::shared_ptr<AccountDraft> draft, bool moneyIn = false) {
    // Accounts from seed() are written past the store, so the store has to read them before the
    // editor is built on it.
    waitFor(s.store.reload());
    // Stays an empty function unless the test wants the money-in actions; the editor gets it
    // either way.
    std::function<void(MoneyIn)> onMoneyIn;
    if (moneyIn) onMoneyIn = [this](MoneyIn kind) { asked.push_back(kind); };
    auto* view = new AccountEditorView(
        std::move(draft), s.store, onMoneyIn,
        [this](const Account& account) { saved.push_back(account); }, &feedback);
    host = new kit::SheetHost(view, &window);
    host->sheetChrome();
    host->present();
    return view;
  }
  AccountEditorView* presentNew() {
    // The draft is made before present() reloads the store, so it starts from what the store held
    // until then.
    return present(std::shared_ptr<AccountDraft>(newAccountDraft(s.store)));
  }
  Account seed(const char* name, AccountType type = AccountType::checking) {
    Account account = coffer::testing::makeAccount(name, "EUR", type);
    // Writes straight to the database. Call it before present(), whose reload makes the account
    // known to the store.
    s.space.write([&](Connection& db) { coffer::testing::seedAccount(db, account); });
    return account;
  }
  std::optional<Account> stored(const Uuid& id) {
    // Reads the database rather than the editor or the store's loaded state. `true` includes
    // archived accounts, which the archiving tests look up here.
    for (const Account& account : s.environment.accounts->accounts(true)) {
      if (account.id == id) return account;
    }
    return std::nullopt;
  }
  bool closed() {
    // Closing finishes in the event loop, so the loop has to run until the host is gone. The
    // pointer clears itself when the host is destroyed.
    return spinUntil([&] { return host.isNull(); });
  }
  static QString shownProblem(AccountEditorView* view) {
    // Visibility is judged within the editor, whatever the state of the windows around it. An
    // empty text means that the strip is hidden, even if its label still holds an earlier message.
    return view->problemStrip()->isVisibleTo(view) ? view->problemText()->text() : QString();
  }

  StoreSpace s;
  // Declared after the space and so destroyed before it: an editor still open in this window goes
  // away while its store exists.
  QWidget window;
  QPointer<kit::SheetHost> host;
  testing_support::RecordingFeedbackSink feedback;
  std::vector<Account> saved;
  std::vector<MoneyIn> asked;
};

TEST_F(AccountEditor, ANewAccountAsksForANameThenSavesTheDraftsAccount) {
  AccountEditorView* view = presentNew();
  EXPECT_EQ(view->stack()->title(), QStringLiteral("New account"));
  // For a new account these accessors return null rather than a hidden control, so code using them
  // has to check first.
  EXPECT_EQ(view->archivedSwitch(), nullptr);
  EXPECT_EQ(view->deleteButton(), nullptr);
  EXPECT_EQ(view->moneyInButton(), nullptr);
  EXPECT_EQ(view->historyNote(), nullptr);
  EXPECT_TRUE(view->currencyRow()->isEnabled());
  EXPECT_TRUE(view->openingField()->isEnabled());
  EXPECT_FALSE(view->cardSection()->section()->isVisibleTo(view));
  EXPECT_EQ(kit::sheetSize(view), kit::SheetSize::managing);
  // The strip names the problem as soon as the editor is shown, before any save was tried.
  EXPECT_EQ(shownProblem(view), QStringLiteral("Give the account a name."));

  // A refused save names the field, twice over.
  waitFor(view->save());
  waitFor(view->save());
  ASSERT_TRUE(view->missing());
  EXPECT_EQ(view->missing()->field, Field::name);
  // Both refusals name the same field, so the count is what tells the second from the first. The
  // feedback is played for each of them as well.
  EXPECT_EQ(view->missing()->press, 2);
  EXPECT_TRUE(view->nameNote()->isVisibleTo(view));
  EXPECT_EQ(view->nameNote()->message(), QStringLiteral("Give the account a name."));
  EXPECT_TRUE(spinUntil([&] { return view->nameField()->hasFocus(); }));
  EXPECT_EQ(feedback.played.size(), 2u);
  EXPECT_TRUE(s.environment.accounts->accounts(true).empty());

  view->nameField()->setText(QStringLiteral(" Everyday "));
  // Typing a name clears the strip and the note at once, without another save.
  EXPECT_EQ(shownProblem(view), QString());
  EXPECT_FALSE(view->nameNote()->isVisibleTo(view));
  view->groupField()->setText(QStringLiteral("Daily"));
  view->openingField()->setText(QStringLiteral("120.50"));
  view->notesField()->setPlainText(QStringLiteral("Joint"));
  // Taken before the save, because a successful save closes the sheet and the editor can then no
  // longer be asked.
  const Uuid id = view->draft().id();
  waitFor(view->save());
  EXPECT_TRUE(closed());
  ASSERT_EQ(saved.size(), 1u);
  const std::optional<Account> made = stored(id);
  ASSERT_TRUE(made);
  // The callback must hand over exactly the account that was stored, not an earlier state of the
  // draft.
  EXPECT_EQ(*made, saved[0]);
  EXPECT_EQ(made->name, "Everyday");
  EXPECT_EQ(made->groupName, "Daily");
  EXPECT_EQ(made->notes, "Joint");
  // "120.50" typed under the English interface is 12050 cents.
  EXPECT_EQ(made->openingBalance, Money(12050, CurrencyCode::eur()));
  EXPECT_EQ(made->openingDate, s.store.today());
}

TEST_F(AccountEditor, AnAccountWithHistoryLocksItsStartingPoint) {
  const Account wallet = seed("Wallet");
  // The first `true` gives the account a history, which locks the currency, the opening balance
  // and the opening date. The second passes a money-in callback.
  AccountEditorView* view = present(std::make_shared<AccountDraft>(wallet, true), true);
  EXPECT_EQ(view->stack()->title(), QStringLiteral("Edit account"));
  // The currency reads in full, as text that offers no choice: nothing over
  // its texts draws them faded.
  CurrencyPickerRow* currency = view->currencyRow();
  EXPECT_TRUE(currency->isFixed());
  EXPECT_FALSE(currency->button()->isVisibleTo(view));
  ASSERT_TRUE(currency->codeLabel()->isVisibleTo(view));
  EXPECT_EQ(currency->codeLabel()->text(), QStringLiteral("EUR"));
  // Goes from the label up through all its parents, because a graphics effect on a parent is drawn
  // over its children too.
  for (QWidget* at = currency->codeLabel(); at != nullptr; at = at->parentWidget()) {
    EXPECT_FALSE(at->graphicsEffect() != nullptr && at->graphicsEffect()->isEnabled())
        << at->metaObject()->className();
  }
  EXPECT_FALSE(view->openingField()->isEnabled());
  EXPECT_FALSE(view->openingDateField()->isEnabled());
  ASSERT_NE(view->historyNote(), nullptr);
  EXPECT_TRUE(view->historyNote()->isVisibleTo(view));
  ASSERT_NE(view->archivedSwitch(), nullptr);
  ASSERT_NE(view->deleteButton(), nullptr);
  ASSERT_NE(view->moneyInButton(), nullptr);

  view->nameField()->setText(QStringLiteral("Purse"));
  // The name and the archived switch stay editable despite the history, and one save writes both.
  view->archivedSwitch()->click();
  waitFor(view->save());
  EXPECT_TRUE(closed());
  EXPECT_EQ(stored(wallet.id)->name, "Purse");
  EXPECT_TRUE(stored(wallet.id)->isArchived);
}

TEST_F(AccountEditor, CardTermsAreShownCheckedAndSavedOnlyForACreditCard) {
  AccountEditorView* view = presentNew();
  view->nameField()->setText(QStringLiteral("Visa"));
  // Set on the draft and not through the menu: the editor has to follow the draft and show the
  // card section by itself.
  view->draft().setType(AccountType::creditCard);
  EXPECT_TRUE(view->cardSection()->section()->isVisibleTo(view));
  // One comma before exactly three digits may group thousands or start decimals, so the limit is
  // refused instead of guessed.
  view->cardSection()->creditLimitField()->setText(QStringLiteral("1,234"));
  EXPECT_EQ(shownProblem(view), QStringLiteral("That credit limit could not be read."));
  waitFor(view->save());
  EXPECT_EQ(view->missing()->field, Field::card);
  EXPECT_TRUE(view->cardNote()->isVisibleTo(view));
  EXPECT_TRUE(view->cardNoteSection()->isVisibleTo(view));
  EXPECT_TRUE(saved.empty());

  // Another type hides the terms: they stay in the draft, unchecked and
  // unsaved, so nothing refuses the save without showing why.
  view->draft().setType(AccountType::checking);
  EXPECT_FALSE(view->cardSection()->section()->isVisibleTo(view));
  EXPECT_FALSE(view->cardNoteSection()->isVisibleTo(view));
  EXPECT_EQ(shownProblem(view), QString());
  EXPECT_EQ(view->draft().creditLimitText(), "1,234");

  view->draft().setType(AccountType::creditCard);
  // The terms are valid this time, 1500 with day 25. That the savings account is stored without
  // them is therefore due to its type and not to a fault in them.
  view->cardSection()->creditLimitField()->setText(QStringLiteral("1500"));
  view->draft().setStatementDay(25);
  view->draft().setType(AccountType::savings);
  const Uuid id = view->draft().id();
  waitFor(view->save());
  EXPECT_TRUE(closed());
  ASSERT_TRUE(stored(id));
  EXPECT_EQ(stored(id)->type, AccountType::savings);
  EXPECT_FALSE(stored(id)->cardTerms);
}

TEST_F(AccountEditor, TheTypeMenuOffersBuiltInsThenCustomTypesAndKeepsAMissingOne) {
  const AccountTypeDefinition pension{.id = Uuid::random(),
                                      .name = "Pension",
                                      .symbolName = "star",
                                      .colorIndex = 2,
                                      .sortOrder = 0};
  // A null result means that the type was saved. The test stops otherwise, as the menu would lack
  // the entry it is about.
  ASSERT_EQ(waitFor(s.store.saveAccountType(pension)), nullptr);
  const Uuid gone = Uuid::random();
  // Its type was deleted since (the account itself is not stored: the
  // ledger keeps no account of a type it lacks).
  auto draft = std::make_shared<AccountDraft>(
      coffer::testing::makeAccount("Old", "EUR", AccountType::custom(gone)), false);
  AccountEditorView* view = present(draft);
  PickingPresenter presenter;
  // Replaces the real popup, so it has to be set before the menu is opened.
  view->typeMenu()->setPresenter(presenter);
  view->typeMenu()->openMenu();
  // The eight built-in types come first, then the custom type, then the draft's missing type.
  // "Other" appears twice: at index 7 as the built-in type and at 9 for the missing one.
  EXPECT_EQ(presenter.titles,
            (std::vector<QString>{"Checking", "Savings", "Cash", "Credit card", "Investment",
                                  "Loan", "Property", "Other", "Pension", "Other"}));
  // A type the catalogue lacks shows as "Other" with the built-in note.
  EXPECT_EQ(view->typeMenu()->currentName(), QStringLiteral("Other"));
  EXPECT_FALSE(view->editTypeButton()->isVisibleTo(view));
  EXPECT_TRUE(view->builtInTypeNote()->isVisibleTo(view));

  // Index 8 is "Pension", since the built-in types take 0 to 7.
  presenter.pick = 8;
  view->typeMenu()->openMenu();
  EXPECT_EQ(view->draft().type(), pension.accountType());
  EXPECT_TRUE(view->editTypeButton()->isVisibleTo(view));
  EXPECT_FALSE(view->builtInTypeNote()->isVisibleTo(view));
}

TEST_F(AccountEditor, TheTypeEditorsOutcomeSetsOrClearsTheDraftsType) {
  const AccountTypeDefinition pension{.id = Uuid::random(),
                                      .name = "Pension",
                                      .symbolName = "star",
                                      .colorIndex = 2,
                                      .sortOrder = 0};
  ASSERT_EQ(waitFor(s.store.saveAccountType(pension)), nullptr);
  AccountEditorView* view = presentNew();

  // A new type, once saved, becomes the account's.
  view->newType();
  ASSERT_TRUE(view->typeSheet());
  auto* made = qobject_cast<AccountTypeEditorView*>(view->typeSheet()->content());
  ASSERT_NE(made, nullptr);
  // The saved type has place 0, so the new one gets the next place, 1.
  EXPECT_EQ(made->draft().sortOrder(), 1);
  // Kept for the comparison below, because saving closes the type's sheet and its draft is then
  // out of reach.
  const Uuid madeID = made->draft().id();
  made->nameField()->setText(QStringLiteral("Crypto"));
  waitFor(made->save());
  EXPECT_TRUE(spinUntil([&] { return view->typeSheet() == nullptr; }));
  EXPECT_EQ(view->draft().type(), AccountType::custom(madeID));

  // Deleting the selected type falls back to Other.
  view->draft().setType(pension.accountType());
  waitFor(s.store.reload());
  view->editType();
  ASSERT_TRUE(view->typeSheet());
  auto* editing = qobject_cast<AccountTypeEditorView*>(view->typeSheet()->content());
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->draft().id(), pension.id);
  waitFor(editing->deleteType());
  EXPECT_TRUE(spinUntil([&] { return view->typeSheet() == nullptr; }));
  EXPECT_EQ(view->draft().type(), AccountType::other);
  // Only the type's sheet closes. The account editor below it stays open with its unsaved draft.
  EXPECT_FALSE(host.isNull());
}

TEST_F(AccountEditor, ArchivingFromTheDeletionSheetClosesTheEditorToo) {
  const Account wallet = seed("Wallet");
  AccountEditorView* view = present(std::make_shared<AccountDraft>(wallet, false));
  view->removeAccount();
  ASSERT_TRUE(view->deletionSheet());
  auto* deletion = qobject_cast<DeleteAccountView*>(view->deletionSheet()->content());
  ASSERT_NE(deletion, nullptr);
  // Lets the sheet finish loading the impact of a deletion before archiving is asked of it.
  waitFor(deletion->impactLoad());
  waitFor(deletion->archive());
  EXPECT_TRUE(closed());
  EXPECT_TRUE(stored(wallet.id)->isArchived);
  // Archiving writes the account without the editor's own save, so the callback for a saved
  // account is not called although the editor closes.
  EXPECT_TRUE(saved.empty());
}

TEST_F(AccountEditor, MoneyInAsksThePresenterAndDropsUnsavedChanges) {
  const Account wallet = seed("Wallet");
  AccountEditorView* view = present(std::make_shared<AccountDraft>(wallet, false), true);
  // An edit left unsaved on purpose: the stored name must still be "Wallet" after the editor
  // closed.
  view->nameField()->setText(QStringLiteral("Changed"));
  view->transferInButton()->click();
  EXPECT_TRUE(closed());
  // Exactly one request of the right kind; a second call of the callback would make the list
  // longer.
  EXPECT_EQ(asked, std::vector<MoneyIn>{MoneyIn::transfer});
  EXPECT_EQ(stored(wallet.id)->name, "Wallet");
}

TEST_F(AccountEditor, WithoutASpaceTheEditorStaysOpenAndSaysWhy) {
  AccountEditorView* view = presentNew();
  view->nameField()->setText(QStringLiteral("Everyday"));
  // Takes the space away while the editor is open, so the draft is valid and only the write can
  // fail.
  s.store.setEnvironment(std::nullopt);
  waitFor(view->save());
  EXPECT_EQ(s.store.writeFailure(), "Nothing was saved, because no space is open.");
  EXPECT_TRUE(saved.empty());
  EXPECT_FALSE(host.isNull());
  // The button has to be usable again after the failed write, so that the same draft can be saved
  // later without reopening the editor.
  EXPECT_TRUE(view->saveButton()->isEnabled());
}

}  // namespace
}  // namespace account_editor_view_test
}  // namespace coffer
