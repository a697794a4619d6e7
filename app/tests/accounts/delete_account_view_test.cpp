/*
 * Drives the account deletion sheet against a seeded store and checks what it displays, which
 * buttons it enables and which outcome it hands back. Most tests seed rows and then call
 * present(), which reloads the store, hosts the view in a sheet and waits for the linked-data
 * counts. Outcomes arrive through a callback into the fixture, and the guarded host pointer turns
 * null once the sheet is destroyed. Deleting, moving and archiving return futures, so tests wait
 * for these before they read the database. The last test checks the name and permission rules as
 * plain functions, without a window.
 */
#include "app/accounts/delete_account_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/choice_menu.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace delete_account_view_test {
namespace {

using Outcome = DeleteAccountView::Outcome;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Picks the given item of each menu shown and keeps the titles it showed.
class PickingPresenter final : public kit::MenuPresenter {
 public:
  // Position in the menu's actions, counted from 0. Unset, the menu is only recorded; set, it must
  // lie within the menu, since at() is called with it unchecked.
  std::optional<int> pick;
  std::vector<QString> titles;
  void present(QMenu& menu, const kit::MenuPlacement&) override {
    // Emptied on each showing, so titles holds the last menu only and can be compared as a whole.
    titles.clear();
    for (QAction* action : menu.actions()) titles.push_back(action->text());
    // trigger() runs directly connected slots before it returns, so the choice has landed by the
    // time present() ends and no real popup is needed.
    if (pick) menu.actions().at(*pick)->trigger();
  }
};

// Collects label and count of the visible rows, in the order given. Visibility is asked relative
// to `within`, so the result does not depend on whether that widget is itself on screen.
std::vector<std::pair<QString, QString>> shownRows(const std::vector<QWidget*>& rows,
                                                   const QWidget* within) {
  std::vector<std::pair<QString, QString>> shown;
  for (const QWidget* row : rows) {
    if (row->isVisibleTo(within))
      shown.emplace_back(DeleteAccountView::rowLabel(row), DeleteAccountView::rowCount(row));
  }
  return shown;
}

// Asks about the label's parent, not the label: a text counts as shown when the container around
// it is. Null counts as not shown, so a label the view did not make can be passed; any other label
// needs a parent.
bool shows(const QWidget* label, const QWidget* within) {
  return label != nullptr && label->parentWidget()->isVisibleTo(within);
}

// Holds one store, one window and one record of outcomes per test. Rows are written to the
// database directly, so the store sees them only after reload().
class DeleteAccount : public ::testing::Test {
 protected:
  // The tests compare literal English texts, so the language is published before a view is built.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    window.resize(900, 800);
    window.show();
  }

  // The returned copy carries the id of the stored row, which is what stored() and the move
  // targets are compared by.
  Account seed(const char* name, const char* currency = "EUR", bool archived = false) {
    Account account = coffer::testing::makeAccount(name, currency);
    account.isArchived = archived;
    s.space.write([&](Connection& db) { coffer::testing::seedAccount(db, account); });
    return account;
  }
  // Stores one expense of 12.50 euros together with a category made for it. Two calls therefore
  // link two transactions to the account, which may differ in status.
  void seedSpending(const Account& account, TransactionStatus status) {
    const Category food = coffer::testing::makeCategory("Food");
    s.space.write([&](Connection& db) {
      coffer::testing::seedCategory(db, food);
      coffer::testing::seedTransaction(
          db, coffer::testing::makeCategorised(account.id, food.id, -1250, {2026, 3, 2}, "EUR",
                                               status));
    });
  }
  void reload() { waitFor(s.store.reload()); }

  // The order matters: the reload comes first so that the view is built on current accounts, and
  // the wait comes last so that callers find the counts in place. The returned pointer is a plain
  // one, unlike host, so it must not be used after closed() has succeeded. A second call points
  // host at the new sheet.
  DeleteAccountView* present(const Account& account) {
    reload();
    auto* view = new DeleteAccountView(
        s.store, account, [this](Outcome outcome) { outcomes.push_back(outcome); }, &feedback);
    host = new kit::SheetHost(view, &window);
    host->sheetChrome();
    host->present();
    waitFor(view->impactLoad());
    return view;
  }
  // Runs the event loop until the host object is destroyed, not merely hidden.
  bool closed() {
    return spinUntil([&] { return host.isNull(); });
  }
  // Reads the repository, not the store's loaded state, so it reflects what was really written.
  // Archived accounts are included, so an empty result means the account is gone and not just
  // archived. It goes through the fixture's own environment and keeps working after the store has
  // lost its own.
  std::optional<Account> stored(const Uuid& id) {
    for (const Account& account : s.environment.accounts->accounts(true)) {
      if (account.id == id) return account;
    }
    return std::nullopt;
  }

  StoreSpace s;
  QWidget window;
  // QPointer clears itself when the host is destroyed, which lets a test detect closing without
  // touching a dangling pointer.
  QPointer<kit::SheetHost> host;
  testing_support::RecordingFeedbackSink feedback;
  // In the order the view reported them. Empty means the callback never ran, and comparing with a
  // one-element vector also catches a second call.
  std::vector<Outcome> outcomes;
};

TEST_F(DeleteAccount, AnAccountWithNothingLinkedIsDeletedAtOnceAndTheSheetHandsBackDeleted) {
  const Account wallet = seed("Wallet");
  DeleteAccountView* view = present(wallet);
  EXPECT_EQ(view->stack()->title(), QStringLiteral("Delete account"));
  EXPECT_EQ(view->nameLabel()->text(), QStringLiteral("Wallet"));
  EXPECT_EQ(view->typeLabel()->text(), QStringLiteral("Checking"));
  EXPECT_EQ(kit::sheetSize(view), kit::SheetSize::managing);
  ASSERT_TRUE(view->impact());
  EXPECT_FALSE(view->removesAnything());
  EXPECT_FALSE(view->loadingIndicator()->isVisibleTo(view));
  EXPECT_TRUE(shows(view->nothingLinkedText(), view));
  EXPECT_TRUE(shownRows(view->impactRows(), view).empty());
  EXPECT_FALSE(shows(view->trimNote(), view));
  EXPECT_FALSE(shows(view->nameField(), view));
  // The only account in euros has nowhere to move to.
  EXPECT_TRUE(shows(view->noTargetsText(), view));
  EXPECT_FALSE(view->moveButton()->isVisibleTo(view));
  // With nothing linked, the button is enabled although no name was typed.
  EXPECT_TRUE(view->deleteButton()->isEnabled());

  waitFor(view->deleteAccount());
  EXPECT_TRUE(closed());
  EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::deleted});
  EXPECT_FALSE(stored(wallet.id).has_value());
}

TEST_F(DeleteAccount, LinkedHistoryIsCountedAndTheNameMustBeTypedBeforeDeleting) {
  const Account savings = seed("Savings");
  // One reconciled and one pending transaction give the counts 2 and 1: the reconciled row is a
  // part of the total, not an addition to it.
  seedSpending(savings, TransactionStatus::reconciled);
  seedSpending(savings, TransactionStatus::pending);
  DeleteAccountView* view = present(savings);
  EXPECT_TRUE(view->removesAnything());
  EXPECT_FALSE(shows(view->nothingLinkedText(), view));
  EXPECT_EQ(shownRows(view->impactRows(), view),
            (std::vector<std::pair<QString, QString>>{{"Transactions deleted", "2"},
                                                      {"Of those, reconciled", "1"}}));
  EXPECT_TRUE(shows(view->trimNote(), view));
  EXPECT_TRUE(shows(view->reconciledNote(), view));
  EXPECT_EQ(view->reconciledNote()->token(), kit::ColorToken::caution);
  EXPECT_TRUE(shows(view->nameField(), view));
  EXPECT_EQ(view->nameField()->accessibleName(), QStringLiteral("Account name"));
  EXPECT_TRUE(shows(view->confirmText(), view));

  struct Case {
    const char* typed;
    bool enables;
  };
  // Case and surrounding space are forgiven, while a missing letter, an added full stop or an
  // accent is not. Each text replaces the one before it, so the button has to follow in both
  // directions.
  const Case cases[] = {
      {"", false},           {"Saving", false}, {"Savings.", false}, {"Sávings", false},
      {" savings \n", true}, {"SAVINGS", true}, {"Savings", true},
  };
  for (const Case& c : cases) {
    view->nameField()->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(view->deleteButton()->isEnabled(), c.enables) << c.typed;
  }
  // A refused press deletes nothing.
  view->nameField()->setText(QStringLiteral("Saving"));
  // Calls the action directly instead of clicking, because a disabled button would swallow the
  // click and the check inside deleteAccount() would go untested.
  waitFor(view->deleteAccount());
  EXPECT_TRUE(stored(savings.id).has_value());

  view->nameField()->setText(QStringLiteral("savings"));
  waitFor(view->deleteAccount());
  EXPECT_TRUE(closed());
  EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::deleted});
  EXPECT_FALSE(stored(savings.id).has_value());
}

TEST_F(DeleteAccount, MovingOffersOnlyLiveAccountsOfTheCurrencyThenTheCountsReload) {
  const Account savings = seed("Savings");
  const Account spare = seed("Spare");
  // Four accounts exist, yet one target remains: Savings cannot receive its own transactions, Old
  // is archived and Dollars has another currency.
  seed("Old", "EUR", true);
  seed("Dollars", "USD");
  seedSpending(savings, TransactionStatus::pending);
  DeleteAccountView* view = present(savings);

  ASSERT_EQ(view->moveTargets().size(), 1u);
  EXPECT_EQ(view->moveTargets()[0].id, spare.id);
  EXPECT_FALSE(shows(view->noTargetsText(), view));
  EXPECT_EQ(view->moveToMenu()->currentName(), QStringLiteral("Choose an account"));
  // An id that matches no target falls back to the placeholder text.
  EXPECT_EQ(view->targetName(Uuid::random()), QStringLiteral("Choose an account"));
  EXPECT_FALSE(view->moveButton()->isEnabled());
  EXPECT_EQ(view->moveNotes().size(), 3u);

  PickingPresenter presenter;
  // Item 0 is the placeholder "Choose an account", so 1 is the first real target, Spare.
  presenter.pick = 1;
  view->moveToMenu()->setPresenter(presenter);
  view->moveToMenu()->openMenu();
  EXPECT_EQ(presenter.titles, (std::vector<QString>{"Choose an account", "Spare"}));
  EXPECT_EQ(view->destination(), spare.id);
  EXPECT_EQ(view->moveToMenu()->currentName(), QStringLiteral("Spare"));
  EXPECT_TRUE(view->moveButton()->isEnabled());

  waitFor(view->moveTransactions());
  ASSERT_TRUE(view->moved());
  EXPECT_EQ(shownRows(view->movedRows(), view),
            (std::vector<std::pair<QString, QString>>{{"Transactions moved", "1"}}));
  EXPECT_FALSE(view->moveButton()->isVisibleTo(view));
  EXPECT_FALSE(view->moveToMenu()->isVisibleTo(view));
  // Moving is not an outcome: the sheet stays open, so that the emptied account can still be
  // deleted from it.
  EXPECT_TRUE(outcomes.empty());
  EXPECT_FALSE(host.isNull());

  // The commit's reload counts again: nothing is left, so no name is asked.
  reload();
  // impactLoad() is asked for again after the reload, so that the wait is for the newer count and
  // not for the one present() already waited on.
  waitFor(view->impactLoad());
  EXPECT_FALSE(view->removesAnything());
  EXPECT_FALSE(shows(view->nameField(), view));
  EXPECT_TRUE(view->deleteButton()->isEnabled());
}

TEST_F(DeleteAccount, ArchivingSavesAnArchivedCopyAndAnArchivedAccountOffersNoArchive) {
  const Account wallet = seed("Wallet");
  DeleteAccountView* view = present(wallet);
  EXPECT_TRUE(shows(view->archiveText(), view));
  EXPECT_EQ(view->archivedText(), nullptr);

  // Declared outside the block because the hold has to end before the future is waited for.
  // Waiting inside would never finish, since the write needs the held pool.
  QFuture<void> archiving;
  {
    // The write waits, so it cannot end before the sheet is looked at.
    testing::PoolHold hold(s.store.pool());
    archiving = view->archive();
    // The write keeps every other action from starting.
    EXPECT_TRUE(view->isWorking());
    EXPECT_FALSE(view->archiveButton()->isEnabled());
    EXPECT_FALSE(view->deleteButton()->isEnabled());
  }
  waitFor(archiving);
  EXPECT_TRUE(closed());
  EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::archived});
  ASSERT_TRUE(stored(wallet.id));
  EXPECT_TRUE(stored(wallet.id)->isArchived);

  // wallet was copied before the write and still says it is live, so the flag is set by hand to
  // match the stored row.
  Account archived = wallet;
  archived.isArchived = true;
  DeleteAccountView* again = present(archived);
  EXPECT_TRUE(shows(again->archivedText(), again));
  // For an archived account the button is absent altogether, not hidden or disabled, so callers of
  // archiveButton() have to expect null.
  EXPECT_EQ(again->archiveButton(), nullptr);
}

TEST_F(DeleteAccount, UntilTheCountsArriveOnlyTheProgressShowsAndNothingCanBeDeleted) {
  const Account wallet = seed("Wallet");
  reload();
  // The counts are read on the store's pool: held, they cannot arrive yet.
  testing::PoolHold hold(s.store.pool());
  // Built by hand because present() waits for the counts, which would never come while the pool is
  // held. The feedback sink is left out here; the argument is optional.
  auto* view = new DeleteAccountView(s.store, wallet, [this](Outcome o) { outcomes.push_back(o); });
  host = new kit::SheetHost(view, &window);
  host->sheetChrome();
  host->present();
  EXPECT_FALSE(view->impact());
  EXPECT_TRUE(view->loadingIndicator()->isVisibleTo(view));
  EXPECT_FALSE(shows(view->nothingLinkedText(), view));
  EXPECT_FALSE(shows(view->nameField(), view));
  EXPECT_FALSE(view->deleteButton()->isEnabled());
  // Released, the counts still wait for the event loop, which the refused
  // deletion below does not run first.
  hold.release();
  waitFor(view->deleteAccount());
  EXPECT_TRUE(stored(wallet.id).has_value());

  // This wait runs the event loop and lets the counts in. Nothing is linked to the wallet, so
  // deleting is then enabled without a typed name.
  waitFor(view->impactLoad());
  EXPECT_FALSE(view->loadingIndicator()->isVisibleTo(view));
  EXPECT_TRUE(view->deleteButton()->isEnabled());
}

TEST_F(DeleteAccount, CancelHandsBackNothing) {
  DeleteAccountView* view = present(seed("Wallet"));
  view->cancelButton()->click();
  EXPECT_TRUE(closed());
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(DeleteAccount, FailuresShowUnderDeleteAndNoOutcomeIsHandedBackWithoutAWrite) {
  const Account wallet = seed("Wallet");
  DeleteAccountView* view = present(wallet);
  ASSERT_TRUE(view->deleteButton()->isEnabled());

  // The space closes under the sheet: neither deleting nor archiving can
  // write, so the sheet stays and says why.
  s.store.setEnvironment(std::nullopt);
  waitFor(view->deleteAccount());
  EXPECT_EQ(view->refusal(), "Nothing was saved, because no space is open.");
  EXPECT_TRUE(shows(view->refusalText(), view));
  EXPECT_EQ(view->refusalText()->token(), kit::ColorToken::negative);
  ASSERT_EQ(feedback.played.size(), 1u);
  EXPECT_EQ(feedback.played[0], kit::platformFeedback(kit::FeedbackKind::error));
  // The failed deletion is reported by the view's refusal(), whereas the archive failure is read
  // from the store's writeFailure().
  waitFor(view->archive());
  EXPECT_EQ(s.store.writeFailure(), "Nothing was saved, because no space is open.");
  EXPECT_TRUE(outcomes.empty());
  EXPECT_FALSE(host.isNull());
  // A failed write must also end the working state, or the sheet's actions would stay blocked.
  EXPECT_FALSE(view->isWorking());
  EXPECT_TRUE(stored(wallet.id).has_value());
}

TEST_F(DeleteAccount, AnAccountGoneBeforeTheCountsKeepsDeletingDisabled) {
  // Never stored: the count fails as for an account deleted elsewhere.
  const Account ghost = coffer::testing::makeAccount("Ghost");
  // The wait inside present() ends for a failed count too, so the refusal is already set when it
  // returns.
  DeleteAccountView* view = present(ghost);
  EXPECT_EQ(view->refusal(), "That account no longer exists.");
  EXPECT_TRUE(shows(view->refusalText(), view));
  EXPECT_FALSE(view->impact());
  // Refused, nothing is under way: the indicator has ended.
  EXPECT_FALSE(view->loadingIndicator()->isVisibleTo(view));
  EXPECT_FALSE(view->loadingIndicator()->isRunning());
  EXPECT_FALSE(view->deleteButton()->isEnabled());
  waitFor(view->deleteAccount());
  EXPECT_TRUE(outcomes.empty());
}

TEST(AccountDeletionRulesTest, TheConfirmationForgivesOnlyCaseAndSurroundingSpace) {
  struct Case {
    const char* typed;
    const char* name;
    bool confirms;
  };
  // Only the typed side is trimmed: " Savings" typed for "Savings" confirms, but "Savings" typed
  // for a stored " Savings" does not. Space inside the name counts, and case is ignored beyond
  // ASCII, as ÉPARGNE for épargne shows.
  const Case cases[] = {
      {" Savings\t", "Savings", true}, {"savings", "Savings", true},
      {"Savings", " Savings", false},  {"Savings.", "Savings", false},
      {"Savíngs", "Savings", false},   {"Save", "Savings", false},
      {"ÉPARGNE", "épargne", true},    {"Sav ings", "Savings", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccountDeletionRules::confirmsName(c.typed, c.name), c.confirms) << c.typed;
  }
  // Nothing before the counts, or once gone; no typing when nothing goes.
  const AccountDeletionImpact empty;
  // One removed rule is enough to require the name. A reconciled count of 3 on its own is not, as
  // the checks with an empty typed name show.
  AccountDeletionImpact rule;
  rule.rulesRemoved = 1;
  AccountDeletionImpact reconciledOnly;
  reconciledOnly.reconciledAffected = 3;
  EXPECT_FALSE(AccountDeletionRules::canDelete(std::nullopt, false, "Savings", "Savings"));
  EXPECT_FALSE(AccountDeletionRules::canDelete(empty, true, "", "Savings"));
  EXPECT_TRUE(AccountDeletionRules::canDelete(empty, false, "", "Savings"));
  EXPECT_TRUE(AccountDeletionRules::canDelete(reconciledOnly, false, "", "Savings"));
  EXPECT_FALSE(AccountDeletionRules::canDelete(rule, false, "", "Savings"));
  EXPECT_TRUE(AccountDeletionRules::canDelete(rule, false, "savings", "Savings"));
}

}  // namespace
}  // namespace delete_account_view_test
}  // namespace coffer
