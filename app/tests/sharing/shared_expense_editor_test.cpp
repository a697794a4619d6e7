/*
 * Drives the shared expense sheet through its widgets and checks both what it shows and what ends
 * up in the database. The fixture seeds accounts and a category, reloads the store, then opens the
 * editor in a sheet host over a visible window and waits for its groups. Tests type, click and
 * save, then either wait for the sheet to disappear and read the stored transaction back as an
 * expense, or look at the notes of a refused save. The transaction identifier is fixed when the
 * editor opens, which lets tests find the result after the sheet is gone. Saves and group reads
 * finish asynchronously, so results are awaited or polled.
 */
#include "app/sharing/shared_expense_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/currencies/currency_picker.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/sharing/shared_balance_texts.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace shared_expense_editor_test {
namespace {

using Field = SharedExpenseEditor::Field;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The stored transaction lists people by identifier: compare in one order.
std::vector<SharedExpense::Share> sorted(std::vector<SharedExpense::Share> shares) {
  // The user's share has no person and goes first; the others follow by identifier. The last line
  // dereferences both sides, which works because the line before has dealt with the case where
  // just one has a person. Two shares without a person compare as equal, as std::sort requires.
  std::sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) {
    if (a.person.has_value() != b.person.has_value()) return !a.person.has_value();
    return a.person && *a.person < *b.person;
  });
  return shares;
}

// Runs the entry of `entries` titled `title`; false when there is none.
bool pick(const std::vector<kit::MenuEntry>& entries, const QString& title) {
  // The action is called directly, without opening a menu. Choices and commands are separate types
  // with the same two members used here, and entries of another kind are passed over. The first
  // match wins.
  for (const kit::MenuEntry& entry : entries) {
    if (const auto* choice = std::get_if<kit::MenuChoice>(&entry);
        choice && choice->title == title) {
      choice->action();
      return true;
    }
    if (const auto* command = std::get_if<kit::MenuCommand>(&entry);
        command && command->title == title) {
      command->action();
      return true;
    }
  }
  return false;
}

// The user's euro account and dollar card, Ana and Ben, and Meals offered
// as the most used category; the sheet shown over a window.
class SharedExpenseSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // The rows are written straight to the database, behind the store's back, so the reload below
    // has to follow before an editor can see them.
    s.space.write([&](Connection& db) {
      for (const Account& account : {everyday, card, ana, ben}) testing::seedAccount(db, account);
      testing::seedCategory(db, meals);
    });
    waitFor(s.store.reload());
    // This makes Meals appear among the entries of the category menu itself, where fill() looks
    // for it by title.
    s.store.categoriesArea().setMostUsedCategoryIDs({meals.id});
    window.resize(900, 760);
    // The sheet is presented over this window, which has to be on screen for clicks and focus to
    // work as in the app.
    window.show();
  }

  // Without arguments this opens a new expense; a stored one needs both its identifier and the
  // expense read back from it.
  SharedExpenseEditor* present(std::optional<Uuid> editing = std::nullopt,
                               std::optional<SharedExpense> existing = std::nullopt) {
    auto* editor = new SharedExpenseEditor(s.store, editing, std::move(existing), &feedback);
    host = new kit::SheetHost(editor, &window);
    host->sheetChrome();
    host->present();
    // Waiting for the groups means a test can look at the group row at once, without racing the
    // read.
    waitFor(editor->groupsLoad());
    return editor;
  }
  bool closed() {
    // host is a QPointer, which turns null when the sheet is destroyed. The event loop has to run
    // for that, so this polls and returns false if it does not happen in time.
    return spinUntil([&] { return host.isNull(); });
  }
  static void fill(SharedExpenseEditor* editor, const char* amount) {
    editor->amountField()->setText(QString::fromUtf8(amount));
    // A fatal assertion in a helper leaves only the helper: the test is marked as failed but its
    // next line still runs. It must return void for the same reason.
    ASSERT_TRUE(pick(editor->categoryMenu()->entries(), QStringLiteral("Meals")));
  }
  std::int64_t transactions() { return s.space.count("SELECT COUNT(*) FROM ledgerTransaction"); }
  std::optional<LedgerTransaction> stored(const Uuid& id) {
    return s.environment.transactions->transaction(id);
  }
  // The stored transaction read back as the transaction editor reads it.
  std::optional<SharedExpense> readBack(const Uuid& id) {
    // Reading an expense back needs to know which accounts belong to people, so every account of
    // Ana and Ben is gathered, not just the two seeded. stored(id) is dereferenced unchecked: the
    // transaction has to exist.
    std::set<Uuid> people;
    for (const Account& account : s.environment.sharing.accountsOfPerson(ana.id))
      people.insert(account.id);
    for (const Account& account : s.environment.sharing.accountsOfPerson(ben.id))
      people.insert(account.id);
    return SharedExpense::fromTransaction(*stored(id), people);
  }

  // Declared before the window, so it is destroyed after it, and widgets owned by the window never
  // outlive the store they use.
  StoreSpace s;
  Account everyday = testing::makeAccount("Everyday");
  Account card = testing::makeAccount("Travel card", "USD", AccountType::creditCard);
  Account ana = testing::makeAccount("Ana", "EUR", AccountType::person);
  Account ben = testing::makeAccount("Ben", "EUR", AccountType::person);
  Category meals = testing::makeCategory("Meals");
  QWidget window;
  QPointer<kit::SheetHost> host;
  testing_support::RecordingFeedbackSink feedback;
};

TEST_F(SharedExpenseSheet, ANewExpenseOpensPaidByYouFromYourFirstAccountSplitEqually) {
  SharedExpenseEditor* editor = present();
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("New shared expense"));
  EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("Save"));
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  EXPECT_EQ(editor->draft().date, s.store.today());
  EXPECT_EQ(editor->payerMenu()->currentName(), QStringLiteral("You"));
  EXPECT_EQ(editor->draft().account, everyday.id);
  EXPECT_EQ(editor->accountPicker()->currentText(), QStringLiteral("Everyday"));
  EXPECT_EQ(editor->draft().expenseCurrency(editor->context()), CurrencyCode::eur());
  EXPECT_TRUE(editor->youSwitch()->isChecked());
  EXPECT_EQ(editor->shownPeople(), (std::vector<Uuid>{ana.id, ben.id}));
  for (const Uuid& person : editor->shownPeople()) {
    EXPECT_FALSE(editor->personSwitch(person)->isChecked());
    // isVisibleTo asks whether the row would show if the editor did, so the answer does not depend
    // on the state of the window.
    EXPECT_FALSE(editor->personPartRow(person)->isVisibleTo(editor));
  }
  EXPECT_EQ(editor->personSwitch(ana.id)->accessibleName(), QStringLiteral("Ana"));
  EXPECT_TRUE(editor->splitPicker()->equallySegment()->isChecked());
  EXPECT_EQ(editor->amountField()->placeholderText(), QStringLiteral("0"));
  EXPECT_EQ(editor->amountField()->accessibleName(), QStringLiteral("Amount"));
  EXPECT_TRUE(editor->categoryRow()->isVisibleTo(editor));
  EXPECT_TRUE(editor->accountRow()->isVisibleTo(editor));
  // When the user pays, the account decides the currency, so a separate currency row has no use
  // until a person is the payer.
  EXPECT_FALSE(editor->currencyRow()->isVisibleTo(editor));
  EXPECT_TRUE(editor->sharedSection()->isVisibleTo(editor));
  EXPECT_EQ(editor->sharedSection()->header()->text(), QStringLiteral("Shared with"));
  EXPECT_FALSE(editor->theirPaymentSection()->isVisibleTo(editor));
  // No group has been saved in this test, and an empty list hides the row altogether.
  EXPECT_FALSE(editor->groupRow()->isVisibleTo(editor));
  EXPECT_FALSE(editor->ownPartRow()->isVisibleTo(editor));
  EXPECT_EQ(editor->payerChoices(),
            (std::vector<std::optional<Uuid>>{std::nullopt, ana.id, ben.id}));
  // Several fields are already missing at this point, but notes wait for a refused save.
  for (auto* note : {editor->amountNote(), editor->categoryNote(), editor->accountNote(),
                     editor->peopleNote(), editor->partsNote(), editor->yourPartNote()})
    EXPECT_FALSE(note->isVisibleTo(editor));
  EXPECT_GE(editor->minimumWidth(), 460);
  EXPECT_GE(editor->minimumHeight(), 520);
}

TEST_F(SharedExpenseSheet, SavingStoresTheSplitUnderTheIdFixedAtOpeningAndCloses) {
  SharedExpenseEditor* editor = present();
  // Taken now because a successful save destroys the sheet, and the editor with it.
  const Uuid id = editor->transactionID();
  fill(editor, "10.00");
  // The surrounding spaces are deliberate: they must reach the database unchanged.
  editor->memoField()->setText(QStringLiteral(" Pizza "));
  editor->personSwitch(ana.id)->click();
  editor->personSwitch(ben.id)->click();
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(closed());
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_EQ(transactions(), 1);
  const std::optional<LedgerTransaction> transaction = stored(id);
  ASSERT_TRUE(transaction);
  EXPECT_EQ(transaction->memo, " Pizza ");
  EXPECT_EQ(transaction->date, s.store.today());
  const std::optional<SharedExpense> back = readBack(id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->payer, SharedExpense::Payer::me(everyday.id));
  EXPECT_EQ(back->category, meals.id);
  // Account identifiers are random, so the stored order of Ana and Ben varies between runs.
  // Sorting both sides leaves the amounts to decide: 334 for the user, 333 for each person.
  EXPECT_EQ(sorted(back->shares),
            sorted({{std::nullopt, eur(334)}, {ana.id, eur(333)}, {ben.id, eur(333)}}));
}

TEST_F(SharedExpenseSheet, TheFooterShowsEachPartOfAnEqualSplitAsItIsTyped) {
  SharedExpenseEditor* editor = present();
  // Reads the label again at each call, so later checks see the text as it is after the latest
  // edit.
  const auto footer = [&] { return editor->sharedSection()->footer()->text().toStdString(); };
  editor->amountField()->setText(QStringLiteral("10.00"));
  // An amount alone is not enough: with nobody ticked there is no split to describe.
  EXPECT_EQ(editor->eachText(), std::nullopt);
  editor->personSwitch(ana.id)->click();
  editor->personSwitch(ben.id)->click();
  ASSERT_TRUE(editor->eachText());
  // Three are counted, the user and both people. The expected sentence comes from the function the
  // app uses, so this checks the numbers fed into it and not the wording.
  EXPECT_EQ(editor->eachText(), perPersonShareText(eur(1000), 3));
  EXPECT_EQ(footer(), *editor->eachText());
  editor->amountField()->setText(QStringLiteral("9"));
  EXPECT_EQ(footer(), perPersonShareText(eur(900), 3));
  // Three decimals cannot be read as euros, and the footer empties instead of keeping the share of
  // the last valid amount.
  editor->amountField()->setText(QStringLiteral("9.001"));
  EXPECT_EQ(footer(), "");
  editor->amountField()->setText(QStringLiteral("9"));
  editor->youSwitch()->click();
  // Two remain after the user steps out. eachText() is checked here and not the footer, which now
  // also carries the sentence about having no part.
  EXPECT_EQ(editor->eachText(), perPersonShareText(eur(900), 2));
  // By amounts: only the sentence about the user's part stays.
  editor->splitPicker()->byAmountsSegment()->click();
  EXPECT_EQ(footer(), "With no part of yours nothing is spending: all of it is owed to you.");
}

TEST_F(SharedExpenseSheet, SaveIsDisabledWhileItRunsAndTwoSavesWriteOneTransaction) {
  // Not in a sheet: a save that succeeds leaves it open.
  auto* editor = new SharedExpenseEditor(s.store, std::nullopt, std::nullopt, &feedback, &window);
  editor->show();
  fill(editor, "20.00");
  editor->personSwitch(ana.id)->click();
  {
    // While the pool is held the first save cannot finish, which keeps the saving state in place
    // long enough to be checked.
    testing::PoolHold hold(s.store.pool());
    QFuture<void> first = editor->save();
    EXPECT_TRUE(editor->isSaving());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // A save asked for while another runs returns an already finished future and starts nothing.
    EXPECT_TRUE(editor->save().isFinished());
    // The release has to come before the wait, or the save would be waiting for the pool while the
    // test waits for the save.
    hold.release();
    waitFor(first);
  }
  EXPECT_FALSE(editor->isSaving());
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  // The editor is still open with the same transaction identifier, so the second save replaces the
  // first: one transaction, now 3000 cents in two parts of 1500.
  editor->amountField()->setText(QStringLiteral("30.00"));
  waitFor(editor->save());
  EXPECT_EQ(transactions(), 1);
  const std::optional<SharedExpense> back = readBack(editor->transactionID());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->total, eur(3000));
  EXPECT_EQ(back->shares,
            (std::vector<SharedExpense::Share>{{std::nullopt, eur(1500)}, {ana.id, eur(1500)}}));
}

TEST_F(SharedExpenseSheet, ARefusedSaveMarksItsFieldAndTheNoteStaysWhileItIsMissing) {
  SharedExpenseEditor* editor = present();
  // A widget reports focus only inside the active window, so without this the focus check below
  // could not succeed.
  QApplication::setActiveWindow(host);
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(editor->missing());
  EXPECT_EQ(editor->missing()->field, Field::amount);
  EXPECT_EQ(editor->missing()->message, "Type the amount, above zero.");
  // press goes up with each refused save, so it is 1 here and 2 after the next refusal.
  EXPECT_EQ(editor->missing()->press, 1);
  EXPECT_TRUE(editor->amountNote()->isVisibleTo(editor));
  EXPECT_EQ(editor->amountNote()->message(), QStringLiteral("Type the amount, above zero."));
  // Focus can arrive after the click has been handled, hence the polling.
  EXPECT_TRUE(spinUntil([&] { return editor->amountField()->hasFocus(); }));
  EXPECT_EQ(feedback.played.size(), 1u);
  // The note follows the draft and not the mere act of typing: "0.001" still cannot be read as
  // euros, so it stays. It goes away with "12".
  editor->amountField()->setText(QStringLiteral("0.001"));
  EXPECT_TRUE(editor->amountNote()->isVisibleTo(editor));
  editor->amountField()->setText(QStringLiteral("12"));
  EXPECT_FALSE(editor->amountNote()->isVisibleTo(editor));
  // The refusal itself is kept after its note hides. A note shows when the last refusal names its
  // field and that field is still missing.
  EXPECT_EQ(editor->missing()->field, Field::amount);

  ASSERT_TRUE(pick(editor->categoryMenu()->entries(), QStringLiteral("Meals")));
  // No wait is needed: the draft refuses before anything is written, so missing() is set when the
  // call returns.
  editor->save();
  ASSERT_TRUE(editor->missing());
  EXPECT_EQ(editor->missing()->field, Field::people);
  EXPECT_EQ(editor->missing()->press, 2);
  EXPECT_TRUE(editor->peopleNote()->isVisibleTo(editor));
  EXPECT_EQ(editor->peopleNote()->message(), QStringLiteral("Choose somebody to share it with."));
  editor->personSwitch(ben.id)->click();
  EXPECT_FALSE(editor->peopleNote()->isVisibleTo(editor));

  // By amounts: the part rows show; an empty one is refused here, parts
  // that do not add up by the app model, and the sheet stays as typed.
  editor->splitPicker()->byAmountsSegment()->click();
  EXPECT_TRUE(editor->ownPartRow()->isVisibleTo(editor));
  EXPECT_TRUE(editor->personPartRow(ben.id)->isVisibleTo(editor));
  EXPECT_FALSE(editor->personPartRow(ana.id)->isVisibleTo(editor));
  EXPECT_EQ(editor->eachText(), std::nullopt);
  // The user's part is now typed and Ben's is empty, so the refusal moves on from people to parts.
  editor->ownPartField()->setText(QStringLiteral("2"));
  editor->save();
  EXPECT_EQ(editor->missing()->field, Field::parts);
  EXPECT_EQ(editor->missing()->message, "Type each part.");
  EXPECT_TRUE(editor->partsNote()->isVisibleTo(editor));
  editor->personPartField(ben.id)->setText(QStringLiteral("5"));
  EXPECT_FALSE(editor->partsNote()->isVisibleTo(editor));
  // 2 + 5 is 7, not 12. The draft finds nothing missing, so the save gets as far as the store,
  // whose answer comes later and has to be awaited.
  waitFor(editor->save());
  EXPECT_EQ(s.store.writeFailure(), "The parts have to add up to the amount.");
  EXPECT_FALSE(host.isNull());
  EXPECT_EQ(transactions(), 0);
  // What was typed survives the failure, so one field can be corrected and the save repeated, as
  // happens next with 2 + 10 = 12.
  EXPECT_EQ(editor->personPartField(ben.id)->text(), QStringLiteral("5"));
  EXPECT_TRUE(editor->saveButton()->isEnabled());

  editor->personPartField(ben.id)->setText(QStringLiteral("10"));
  editor->save();
  ASSERT_TRUE(closed());
  EXPECT_EQ(transactions(), 1);
}

TEST_F(SharedExpenseSheet, APersonPayingShowsOnlyYourPartAndKeepsWhatWasTyped) {
  SharedExpenseEditor* editor = present();
  const Uuid id = editor->transactionID();
  fill(editor, "10.01");
  // Ana is ticked before the payer changes, to show later that hiding the section does not clear
  // it.
  editor->personSwitch(ana.id)->click();
  editor->choosePayer(ben.id);
  EXPECT_EQ(editor->payerMenu()->currentName(), QStringLiteral("Ben"));
  EXPECT_TRUE(editor->currencyRow()->isVisibleTo(editor));
  EXPECT_FALSE(editor->accountRow()->isVisibleTo(editor));
  EXPECT_FALSE(editor->sharedSection()->isVisibleTo(editor));
  EXPECT_TRUE(editor->theirPaymentSection()->isVisibleTo(editor));
  EXPECT_EQ(editor->theirPaymentSection()->footer()->text(),
            QStringLiteral("Leave it empty for half. What the others owe whoever paid is "
                           "theirs, not yours."));
  // The placeholder is the part that an empty field stands for: the larger half of 10.01. It
  // follows the amount, and falls back to "0" when the amount cannot be read.
  EXPECT_EQ(editor->yourPartField()->placeholderText(), QStringLiteral("5.01"));
  editor->amountField()->setText(QStringLiteral("x"));
  EXPECT_EQ(editor->yourPartField()->placeholderText(), QStringLiteral("0"));
  editor->amountField()->setText(QStringLiteral("10.01"));

  // Back and forth keeps the ticks and the amount.
  editor->choosePayer(std::nullopt);
  EXPECT_TRUE(editor->personSwitch(ana.id)->isChecked());
  editor->choosePayer(ben.id);
  EXPECT_EQ(editor->amountField()->text(), QStringLiteral("10.01"));

  // A typed zero is refused while an empty field is not, since empty means half. Clearing the
  // field is therefore enough to remove the note.
  editor->yourPartField()->setText(QStringLiteral("0"));
  editor->save();
  EXPECT_EQ(editor->missing()->field, Field::yourPart);
  EXPECT_TRUE(editor->yourPartNote()->isVisibleTo(editor));
  editor->yourPartField()->setText(QString());
  EXPECT_FALSE(editor->yourPartNote()->isVisibleTo(editor));
  editor->save();
  ASSERT_TRUE(closed());
  const std::optional<LedgerTransaction> transaction = stored(id);
  ASSERT_TRUE(transaction);
  // Starts at zero so that a missing entry fails the comparison. The entry on Ben's account
  // without a category holds the debt to him: -501, the user's larger half of 1001, negative
  // because it is owed to Ben.
  Money onBen = eur(0);
  for (const Entry& entry : transaction->entries)
    if (entry.accountID == ben.id && !entry.categoryID) onBen = entry.amount;
  EXPECT_EQ(onBen, eur(-501));
}

TEST_F(SharedExpenseSheet, WithoutYourPartThereIsNoCategoryAndTheFooterSaysWhy) {
  SharedExpenseEditor* editor = present();
  editor->amountField()->setText(QStringLiteral("10.00"));
  editor->personSwitch(ana.id)->click();
  editor->personSwitch(ben.id)->click();
  // No category has been chosen in this test. The save below succeeds because turning the user's
  // part off removes the need for one.
  editor->youSwitch()->click();
  EXPECT_FALSE(editor->draft().includesYou);
  EXPECT_FALSE(editor->categoryRow()->isVisibleTo(editor));
  EXPECT_TRUE(editor->sharedSection()->footer()->text().contains(
      QStringLiteral("With no part of yours nothing is spending: all of it is owed to you.")));
  editor->save();
  ASSERT_TRUE(closed());
  EXPECT_EQ(transactions(), 1);
}

TEST_F(SharedExpenseSheet, AGroupReplacesThoseTickedAndTheMenuFollowsTheRevision) {
  // Saved before the editor opens, so the group is in its first read.
  ASSERT_TRUE(waitFor(s.store.sharing().saveSharingGroup({Uuid::random(), "Flat", {ben.id}})));
  SharedExpenseEditor* editor = present();
  ASSERT_EQ(editor->groups().size(), 1u);
  EXPECT_TRUE(editor->groupRow()->isVisibleTo(editor));
  editor->personSwitch(ana.id)->click();
  editor->splitPicker()->byAmountsSegment()->click();
  // Ana was ticked and is not in the group, so she is unticked. The user's switch and the split by
  // amounts are not the group's to change.
  ASSERT_TRUE(pick(editor->groupEntries(), QStringLiteral("Flat")));
  EXPECT_FALSE(editor->personSwitch(ana.id)->isChecked());
  EXPECT_TRUE(editor->personSwitch(ben.id)->isChecked());
  EXPECT_TRUE(editor->youSwitch()->isChecked());
  EXPECT_TRUE(editor->draft().byAmounts);

  ASSERT_TRUE(
      waitFor(s.store.sharing().saveSharingGroup({Uuid::random(), "Trip & co", {ana.id, ben.id}})));
  // The advance makes the open editor read the groups again. That read ends later, so the test
  // polls for the second group.
  s.store.sessionArea().advanceRevision();
  ASSERT_TRUE(spinUntil([&] { return editor->groups().size() == 2u; }));
  // Qt menus take an ampersand as the mark of a shortcut letter. The entry's title must still hold
  // the name as saved, or this lookup would find nothing.
  EXPECT_TRUE(pick(editor->groupEntries(), QStringLiteral("Trip & co")));
  EXPECT_TRUE(editor->personSwitch(ana.id)->isChecked());
}

TEST_F(SharedExpenseSheet, AFailedGroupsReadSaysSoInPlaceOfTheGroupMenu) {
  ASSERT_TRUE(waitFor(s.store.sharing().saveSharingGroup({Uuid::random(), "Flat", {ben.id}})));
  // The group has to be saved before its member table is dropped. From then on reading the groups
  // fails, which is not the same as having none.
  s.space.write([](Connection& db) { db.exec("DROP TABLE sharingGroupMember"); });
  // Set before the editor is built, so the failure text is composed in Spanish.
  publishLanguage(AppLanguage::spanish);
  SharedExpenseEditor* editor = present();
  EXPECT_TRUE(editor->groups().empty());
  // With no groups the row is normally hidden. After a failed read it stays, to hold the
  // explanation where the menu would be.
  EXPECT_TRUE(editor->groupRow()->isVisibleTo(editor));
  EXPECT_FALSE(editor->groupMenu()->isVisibleTo(editor));
  EXPECT_EQ(editor->groupsFailureText()->text(),
            QStringLiteral("No se han podido leer los grupos. Tallyfern no ha podido trabajar con "
                           "los datos de esta contabilidad."));
  // The language is not part of the fixture and outlives it, so it is put back for whatever runs
  // next.
  publishLanguage(AppLanguage::english);
}

TEST_F(SharedExpenseSheet, ASavedExpenseOpensAsStoredAndSavingReplacesIt) {
  const Uuid id = Uuid::random();
  const SharedExpense dinner{.date = {2026, 3, 2},
                             .category = meals.id,
                             .total = eur(3000),
                             .payer = SharedExpense::Payer::me(everyday.id),
                             .shares = {{std::nullopt, eur(1000)}, {ana.id, eur(2000)}},
                             .memo = "Dinner"};
  ASSERT_TRUE(waitFor(s.store.sharing().saveSharedExpense(dinner, id)));
  // The editor is given what was read from the stored transaction, not the value above, so the
  // test covers the whole way through storage.
  const std::optional<SharedExpense> existing = readBack(id);
  ASSERT_TRUE(existing);

  SharedExpenseEditor* editor = present(id, existing);
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("Shared expense"));
  EXPECT_EQ(editor->transactionID(), id);
  EXPECT_EQ(editor->amountField()->text(), QStringLiteral("30.00"));
  EXPECT_EQ(editor->memoField()->text(), QStringLiteral("Dinner"));
  EXPECT_EQ(editor->draft().date, (CalendarDate{2026, 3, 2}));
  // An equal split of 3000 would be 1500 each; 1000 and 2000 differ from it, so the sheet opens by
  // amounts with both parts filled in.
  EXPECT_TRUE(editor->splitPicker()->byAmountsSegment()->isChecked());
  EXPECT_TRUE(editor->personSwitch(ana.id)->isChecked());
  EXPECT_EQ(editor->ownPartField()->text(), QStringLiteral("10.00"));
  EXPECT_EQ(editor->personPartField(ana.id)->text(), QStringLiteral("20.00"));

  // Both parts have to change together, as they must still add up to 30.00. Equal parts typed by
  // hand are saved like any others.
  editor->ownPartField()->setText(QStringLiteral("15"));
  editor->personPartField(ana.id)->setText(QStringLiteral("15"));
  editor->save();
  ASSERT_TRUE(closed());
  // The count stays at one because the save went under the identifier the editor was opened with.
  EXPECT_EQ(transactions(), 1);
  const std::optional<SharedExpense> back = readBack(id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->shares,
            (std::vector<SharedExpense::Share>{{std::nullopt, eur(1500)}, {ana.id, eur(1500)}}));
  EXPECT_EQ(back->memo, "Dinner");
}

TEST_F(SharedExpenseSheet, AnEvenSplitOpensEquallyAndANewPersonGetsARow) {
  const Uuid id = Uuid::random();
  // The shares are those of 1000 cents divided by three, listed with Ben first, so that order
  // alone cannot make the split look uneven.
  ASSERT_TRUE(waitFor(s.store.sharing().saveSharedExpense(
      {.date = {2026, 3, 2},
       .category = meals.id,
       .total = eur(1000),
       .payer = SharedExpense::Payer::me(everyday.id),
       .shares = {{ben.id, eur(333)}, {std::nullopt, eur(334)}, {ana.id, eur(333)}}},
      id)));
  SharedExpenseEditor* editor = present(id, readBack(id));
  EXPECT_TRUE(editor->splitPicker()->equallySegment()->isChecked());
  EXPECT_TRUE(editor->personSwitch(ana.id)->isChecked());
  EXPECT_TRUE(editor->personSwitch(ben.id)->isChecked());

  // The person is added while the editor is open, and the reload is what brings the new row to it.
  ASSERT_TRUE(waitFor(s.store.sharing().addPerson("Cleo")));
  waitFor(s.store.reload());
  // Fatal, because the next line reads the third element. The store creates Cleo's identifier, so
  // the test learns it from the editor.
  ASSERT_EQ(editor->shownPeople().size(), 3u);
  const Uuid cleo = editor->shownPeople()[2];
  EXPECT_FALSE(editor->personSwitch(cleo)->isChecked());
  EXPECT_EQ(editor->personSwitch(cleo)->label(), QStringLiteral("Cleo"));
  // Adding a row must not reset the others: Ana was ticked from the stored expense and stays so,
  // while Cleo starts unticked.
  EXPECT_TRUE(editor->personSwitch(ana.id)->isChecked());
}

}  // namespace
}  // namespace shared_expense_editor_test
}  // namespace coffer
