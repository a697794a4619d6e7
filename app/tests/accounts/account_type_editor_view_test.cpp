/*
 * Drives the account type editor sheet through its own widgets and checks three results: what the
 * repository then holds, which outcome the callback received and whether the sheet closed. The
 * fixture builds a draft, hands it to a view, and puts that view in a sheet over a plain window.
 * Saves and direct deletes are awaited with waitFor before their results are read, while focus and
 * closing, which may follow later, are polled with spinUntil. Most tests use the fixture's live
 * store; one swaps in a repository that refuses, and one uses a store with no space open.
 */
#include "app/accounts/account_type_editor_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/accounts/color_index_picker.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/symbol_picker.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace account_type_editor_view_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Every save refused as the repository refuses a definition, or failed as
// a broken database fails.
class RefusingTypes final : public AccountTypeRepository {
 public:
  // The test keeps its own pointer to this object and flips the flag between two saves of one
  // view, so the same sheet meets a refusal first and a storage failure second.
  bool broken = false;
  std::vector<AccountTypeDefinition> types(bool) override { return {}; }
  AccountTypeCatalog catalog() override { return {}; }
  void save(const AccountTypeDefinition&) override {
    if (broken) testing::failAsStorage();
    throw AccountTypeError(AccountTypeError::DebtIsNotBudgetable{});
  }
  void deleteType(const Uuid&) override { testing::failAsStorage(); }
};

// Members are destroyed in reverse order, so the window goes before the store that the views were
// given by reference.
class AccountTypeEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expectations compare English wording, so the language is fixed before any view builds
    // its texts.
    publishLanguage(AppLanguage::english);
    window.resize(900, 800);
    window.show();
  }

  // Takes the draft over into the view and records each outcome in the order it arrives. A second
  // call points host at the new sheet without closing the earlier one, so closed() speaks only of
  // the sheet presented last.
  AccountTypeEditorView* present(std::unique_ptr<AccountTypeDraft> draft, CofferStore& on) {
    auto* view = new AccountTypeEditorView(
        std::move(draft), on,
        [this](const AccountTypeOutcome& outcome) { outcomes.push_back(outcome); }, &feedback);
    host = new kit::SheetHost(view, &window);
    host->sheetChrome();
    host->present();
    return view;
  }
  // The 2 is the draft's sort order; it comes back as sortOrder 2 in the definition that the
  // saving test reads from the repository.
  AccountTypeEditorView* presentNew() {
    return present(std::make_unique<AccountTypeDraft>(2), s.store);
  }
  AccountTypeEditorView* presentEditing(const AccountTypeDefinition& definition) {
    return present(std::make_unique<AccountTypeDraft>(definition), s.store);
  }
  // Saves through the store, as the editor would, and returns the definition so that a test can
  // edit it or compare its id. A null result from waitFor is what counts as a successful save
  // here.
  AccountTypeDefinition storeType(const char* name) {
    AccountTypeDefinition definition{.id = Uuid::random(),
                                     .name = name,
                                     .symbolName = "star",
                                     .colorIndex = 4,
                                     .isLiability = false,
                                     .isBudgetable = true,
                                     .sortOrder = 0};
    EXPECT_EQ(waitFor(s.store.saveAccountType(definition)), nullptr);
    return definition;
  }
  // Writes the accounts straight into the space's database, one random account per round, so that
  // a later delete finds real rows of this type. The archived flag applies to the whole batch, so
  // a mix needs two calls.
  void seedAccountsOf(const AccountTypeDefinition& type, int count, bool archived = false) {
    for (int i = 0; i < count; ++i) {
      Account account = coffer::testing::makeAccount("Acct", "EUR", type.accountType());
      account.isArchived = archived;
      s.space.write([&](Connection& db) { coffer::testing::seedAccount(db, account); });
    }
  }
  // Asks the repository again on each call, so the checks see what was written and not what the
  // editor believes.
  std::vector<AccountTypeDefinition> stored() { return s.environment.accountTypes->types(true); }
  // The QPointer turns null when the sheet object is destroyed. Polling leaves room for a sheet
  // that is torn down by the event loop only after the save itself has finished.
  bool closed() {
    return spinUntil([&] { return host.isNull(); });
  }

  StoreSpace s;
  QWidget window;
  QPointer<kit::SheetHost> host;
  testing_support::RecordingFeedbackSink feedback;
  std::vector<AccountTypeOutcome> outcomes;
};

TEST_F(AccountTypeEditor, ANewTypeStartsPlainAndABlankNameIsRefusedWithTheNote) {
  AccountTypeEditorView* view = presentNew();
  EXPECT_EQ(view->stack()->title(), QStringLiteral("New account type"));
  EXPECT_EQ(view->draft().symbolName(), "circle.fill");
  EXPECT_EQ(view->draft().colorIndex(), 0);
  EXPECT_EQ(view->symbolPicker()->selection(), "circle.fill");
  // A new type has nothing to archive or delete, so these two controls are not created at all.
  // Code that uses them must check for null.
  EXPECT_EQ(view->archivedSwitch(), nullptr);
  EXPECT_EQ(view->deleteButton(), nullptr);
  // isVisibleTo asks whether the section would show if the view did, so the answer does not depend
  // on the window really being on screen.
  EXPECT_FALSE(view->refusalSection()->isVisibleTo(view));
  EXPECT_EQ(kit::sheetSize(view), kit::SheetSize::managing);

  // Spaces and line breaks alike are no name, as the repository trims.
  for (const char* blank : {"   ", "\n\n"}) {
    view->nameField()->setText(QString::fromUtf8(blank));
    waitFor(view->save());
  }
  ASSERT_TRUE(view->missing());
  // The counter rises with each refused attempt: two blank names give press 2, and the feedback
  // sink has likewise played twice.
  EXPECT_EQ(view->missing()->press, 2);
  EXPECT_EQ(view->missing()->message, "Give it a name.");
  EXPECT_TRUE(view->nameNote()->isVisibleTo(view));
  EXPECT_TRUE(spinUntil([&] { return view->nameField()->hasFocus(); }));
  EXPECT_EQ(feedback.played.size(), 2u);
  EXPECT_TRUE(stored().empty());
  // The note goes as soon as there is a name.
  view->nameField()->setText(QStringLiteral("Pension"));
  EXPECT_FALSE(view->nameNote()->isVisibleTo(view));
}

TEST_F(AccountTypeEditor, SavingStoresTheTrimmedNameAndHandsBackTheCustomType) {
  AccountTypeEditorView* view = presentNew();
  // Read before the save, because a successful save closes the sheet and the view should not be
  // touched after that.
  const Uuid id = view->draft().id();
  view->nameField()->setText(QStringLiteral("  Pension  "));
  view->draft().setSymbolName("building.columns");
  view->draft().setColorIndex(5);
  // One click is enough to store isBudgetable as true below, so the switch of a new draft starts
  // off.
  view->budgetableSwitch()->click();
  waitFor(view->save());
  EXPECT_TRUE(closed());
  ASSERT_EQ(outcomes.size(), 1u);
  // The caller gets an account type built from the draft's id, ready to be assigned to an account,
  // not the whole definition.
  EXPECT_EQ(outcomes[0], (AccountTypeOutcome{AccountTypeOutcome::Saved{AccountType::custom(id)}}));
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0], (AccountTypeDefinition{.id = id,
                                                .name = "Pension",
                                                .symbolName = "building.columns",
                                                .colorIndex = 5,
                                                .isLiability = false,
                                                .isBudgetable = true,
                                                .sortOrder = 2,
                                                .isArchived = false}));
}

TEST_F(AccountTypeEditor, ADebtHidesTheBudgetQuestionAndIsNeverSavedBudgetable) {
  AccountTypeEditorView* view = presentNew();
  view->nameField()->setText(QStringLiteral("Overdraft"));
  // The question is answered with yes first, so the later checks can tell a hidden answer from one
  // that was never given.
  view->budgetableSwitch()->click();
  EXPECT_TRUE(view->budgetableSwitch()->isVisibleTo(view));
  EXPECT_FALSE(view->debtExplanation()->isVisibleTo(view));

  view->liabilitySwitch()->click();
  EXPECT_FALSE(view->budgetableSwitch()->isVisibleTo(view));
  EXPECT_FALSE(view->budgetableCaption()->isVisibleTo(view));
  EXPECT_TRUE(view->debtExplanation()->isVisibleTo(view));
  // The draft keeps the yes but leaves it out of the definition while the type is a debt. That is
  // why the switch can return still checked after the next click.
  EXPECT_FALSE(view->draft().definition().isBudgetable);
  // Turned off again, the question comes back with its last answer.
  view->liabilitySwitch()->click();
  EXPECT_TRUE(view->budgetableSwitch()->isVisibleTo(view));
  EXPECT_TRUE(view->budgetableSwitch()->isChecked());

  // Debt is switched on once more, so the save happens with a remembered yes behind a hidden
  // question, the case that could leak into the stored type.
  view->liabilitySwitch()->click();
  waitFor(view->save());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_TRUE(stored()[0].isLiability);
  EXPECT_FALSE(stored()[0].isBudgetable);
}

TEST_F(AccountTypeEditor, DeletingAUsedTypeIsRefusedAndAnUnusedOneIsDeleted) {
  const AccountTypeDefinition pension = storeType("Pension");
  seedAccountsOf(pension, 2);
  seedAccountsOf(pension, 1, true);
  AccountTypeEditorView* view = presentEditing(pension);
  EXPECT_EQ(view->stack()->title(), QStringLiteral("Edit account type"));
  EXPECT_EQ(view->nameField()->text(), QStringLiteral("Pension"));
  ASSERT_NE(view->archivedSwitch(), nullptr);
  ASSERT_NE(view->deleteButton(), nullptr);

  // Asking only opens the confirmation; the delete starts with the button inside it. That click
  // returns nothing to wait on, so the refusal is polled for.
  view->askToDelete();
  ASSERT_NE(view->deleteConfirmation(), nullptr);
  EXPECT_EQ(view->deleteConfirmation()->title(), QStringLiteral("Delete type"));
  view->deleteConfirmation()->deleteButton()->click();
  EXPECT_TRUE(spinUntil([&] { return view->refusal().has_value(); }));
  // Archived accounts count too.
  EXPECT_EQ(view->refusal(), "3 accounts are still this type. Move them to another type first.");
  EXPECT_TRUE(view->refusalText()->isVisibleTo(view));
  EXPECT_EQ(view->refusalText()->token(), kit::ColorToken::negative);
  EXPECT_EQ(feedback.played.size(), 1u);
  EXPECT_EQ(stored().size(), 1u);
  EXPECT_TRUE(outcomes.empty());
  // Pressing "Delete type" again clears the refusal first.
  view->askToDelete();
  EXPECT_FALSE(view->refusal());
  view->deleteConfirmation()->cancelButton()->click();

  const AccountTypeDefinition single = storeType("Single");
  seedAccountsOf(single, 1);
  AccountTypeEditorView* one = presentEditing(single);
  // Calling deleteType directly skips the confirmation and gives something to await. A single
  // account gets its own singular sentence.
  waitFor(one->deleteType());
  EXPECT_EQ(one->refusal(), "One account is still this type. Move it to another type first.");

  const AccountTypeDefinition unused = storeType("Unused");
  AccountTypeEditorView* free = presentEditing(unused);
  waitFor(free->deleteType());
  EXPECT_TRUE(closed());
  // The size is 1 because the two refused deletes before it reported no outcome.
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0], (AccountTypeOutcome{AccountTypeOutcome::Deleted{unused.id}}));
}

TEST_F(AccountTypeEditor, RefusalsShowForANewTypeAndOtherFailuresGoToTheAlert) {
  auto refusing = std::make_shared<RefusingTypes>();
  s.environment.accountTypes = refusing;
  // The store is given the changed environment before the editor opens, so the saves below reach
  // the refusing repository.
  s.store.setEnvironment(s.environment);
  AccountTypeEditorView* view = presentNew();
  view->nameField()->setText(QStringLiteral("Pension"));
  waitFor(view->save());
  EXPECT_EQ(view->refusal(),
            "A debt is money owed, not money the budget can "
            "hand out. It cannot be both.");
  EXPECT_TRUE(view->refusalSection()->isVisibleTo(view));
  EXPECT_TRUE(view->refusalText()->isVisibleTo(view));
  // A refusal is explained inside the sheet and must not also raise the store's failure alert.
  EXPECT_FALSE(s.store.writeFailure());

  refusing->broken = true;
  waitFor(view->save());
  EXPECT_EQ(s.store.writeFailure(),
            "The ledger’s file could not be read or written. Nothing was changed. Check the disk, "
            "then try again.");
  // After a storage failure the sheet stays open with its button enabled, so the user can try
  // again without retyping.
  EXPECT_TRUE(view->saveButton()->isEnabled());
  EXPECT_TRUE(outcomes.empty());
  EXPECT_FALSE(host.isNull());
}

TEST_F(AccountTypeEditor, WithoutASpaceNothingIsReportedAsSaved) {
  CofferStore closedStore(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                          nullptr);
  // Without a space the save has nowhere to go. The store reports that itself, and the missing
  // outcome keeps the caller from treating the type as saved.
  AccountTypeEditorView* view = present(std::make_unique<AccountTypeDraft>(0), closedStore);
  view->nameField()->setText(QStringLiteral("Pension"));
  waitFor(view->save());
  EXPECT_EQ(closedStore.writeFailure(), "Nothing was saved, because no space is open.");
  EXPECT_TRUE(outcomes.empty());
  EXPECT_FALSE(host.isNull());
}

TEST_F(AccountTypeEditor, CancelWritesNothingAndTellsNothing) {
  AccountTypeEditorView* view = presentNew();
  view->nameField()->setText(QStringLiteral("Pension"));
  view->cancelButton()->click();
  EXPECT_TRUE(closed());
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(stored().empty());
}

}  // namespace
}  // namespace account_type_editor_view_test
}  // namespace coffer
