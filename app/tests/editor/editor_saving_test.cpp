/*
 * Runs whole saves of editor drafts against a test database and checks the rows, the signals and
 * the failure text that come out. A test fills a draft, wraps it with EditorSaving::make and then
 * either waits on save() through saved(), or calls attemptSave() and looks at the Press it
 * returns. Failed writes are provoked with SQL triggers that abort inserts into a chosen table.
 * The store's writeFailure is shared by the saves in a test, so cases that follow a failure clear
 * it before they go on.
 */
#include "app/editor/editor_saving.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/model/coffer_store.h"
#include "app/tests/editor/editor_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/interface_texts.h"

namespace coffer {
namespace editor_saving_test {
namespace {

using Field = TransactionDraft::Field;
using Press = EditorSaving::Press;

class EditorSavingTest : public testing::EditorSectionTest {
 protected:
  // The amount is handed over as text, so a test can pass an empty or unfitting one. The draft is
  // shared: EditorSaving works on it while the test keeps its own handle, to read back what a save
  // wrote into it.
  std::shared_ptr<TransactionDraft> expense(const std::string& amount,
                                            std::optional<Uuid> category) {
    auto made = std::make_shared<TransactionDraft>(CalendarDate{2026, 3, 15}, CurrencyCode::eur(),
                                                   everyday.id);
    made->setAmountText(amount);
    made->setCategoryID(category);
    return made;
  }
  // Goes straight to save() and waits for its result, so no Press is seen here. True means the
  // draft was stored.
  bool saved(EditorSaving& saving) { return testing::waitFor(saving.save()); }
  std::optional<LedgerTransaction> stored(const Uuid& id) {
    return s.environment.transactions->transaction(id);
  }
  // The table name is pasted into the SQL, so pass only fixed names. A query without a value gives
  // -1, which cannot be mistaken for an empty table.
  std::int64_t count(const char* table) {
    return s.space.database.writer().read([&](Connection& db) {
      return db.queryInt64(std::string("SELECT COUNT(*) FROM ") + table).value_or(-1);
    });
  }
  // RAISE(ABORT) undoes only the failing insert, not earlier statements of the same transaction.
  // Rows written before it therefore disappear only if the save itself rolls back, which is what
  // the failure tests count on. Updates still pass. A second call for the same table fails until
  // allow() has dropped the trigger.
  void refuse(const char* table) {
    s.space.database.writer().write([&](Connection& db) {
      db.exec(std::string("CREATE TRIGGER refuse_") + table + " BEFORE INSERT ON " + table +
              " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
  }
  // Drops the trigger by the name refuse() built from the table. Without a matching refuse() the
  // DROP itself is an error.
  void allow(const char* table) {
    s.space.database.writer().write(
        [&](Connection& db) { db.exec(std::string("DROP TRIGGER refuse_") + table); });
  }
  // The amount is in minor units: 500 is 5.00 EUR, which matches the "5.00" the drafts below are
  // given.
  static StagedReceipt receiptOf(std::int64_t minor) {
    StagedPaper paper;
    paper.id = Uuid::random();
    paper.printedMerchant = "Bakery";
    StagedReceiptLine line;
    line.parts = {{Uuid::random(), "BREAD", 1000, std::nullopt, Money(minor, CurrencyCode::eur()),
                   std::nullopt}};
    paper.lines.push_back(line);
    return StagedReceipt{{paper}, {}, std::nullopt};
  }
};

TEST_F(EditorSavingTest, AnExpenseIsStoredWithItsPayeeAndTagsThenTellsTheSheetToClose) {
  auto draft = expense("12.50", food.id);
  draft->setPayeeText("  Corner shop ");
  // The empty piece between the two commas must not become a tag, so two tags are expected further
  // down, not three. The payee's outer spaces go as well: it is looked up as "Corner shop".
  draft->setTagsText("weekly, , treats");
  auto saving = EditorSaving::make(s.store, draft);
  QSignalSpy closed(saving.get(), &EditorSaving::stored);
  QSignalSpy busy(saving.get(), &EditorSaving::savingChanged);

  // attemptSave() returns while the save is still running, so isSaving() and the second press have
  // to be checked before spinUntil lets it finish.
  EXPECT_EQ(saving->attemptSave(), Press::started);
  EXPECT_TRUE(saving->isSaving());
  EXPECT_EQ(saving->attemptSave(), Press::busy) << "a second press while saving";
  ASSERT_TRUE(testing::spinUntil([&] { return !saving->isSaving(); }));

  EXPECT_EQ(closed.count(), 1);
  // One change when saving begins and one when it ends. The busy press adds none.
  EXPECT_EQ(busy.count(), 2);
  EXPECT_EQ(saving->committed(), 1);
  EXPECT_EQ(count("ledgerTransaction"), 1) << "saved once";
  const auto transaction = stored(draft->id());
  ASSERT_TRUE(transaction);
  const auto payee = s.environment.payees->payee("Corner shop");
  ASSERT_TRUE(payee);
  EXPECT_EQ(transaction->payeeID, payee->id);
  EXPECT_EQ(payee->defaultCategoryID, food.id) << "a new payee takes the category";
  const auto tags = s.environment.tags->tagsByTransaction({draft->id()});
  ASSERT_EQ(tags.at(draft->id()).size(), 2u);
  // Typed last but expected first: the tags are compared in name order, "treats" before "weekly".
  EXPECT_EQ(tags.at(draft->id())[0].name, "treats");
}

TEST_F(EditorSavingTest, AnIncomeWithoutCategoryGetsOtherAndKeepsItWhenALaterStepFails) {
  auto draft = expense("900.00", std::nullopt);
  draft->setShape(DraftShape::income);
  draft->setPayeeText("Employer");
  // The payee step comes after the category step, so refusing it stops the save at a point where
  // the draft has already been given its category.
  refuse("payee");
  auto saving = EditorSaving::make(s.store, draft);
  QSignalSpy closed(saving.get(), &EditorSaving::stored);

  // The payee cannot be made: the save stops, nothing is stored.
  EXPECT_FALSE(saved(*saving));
  EXPECT_FALSE(saving->isSaving());
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(count("ledgerTransaction"), 0);
  // The category outlives the failed save: the draft holds its id and the row is found among the
  // stored categories, while no transaction exists.
  ASSERT_TRUE(draft->categoryID());
  const auto all = s.environment.categories->categories(true);
  const auto other = std::find_if(all.begin(), all.end(),
                                  [&](const Category& c) { return c.id == *draft->categoryID(); });
  ASSERT_NE(other, all.end());
  EXPECT_EQ(other->name, "Other");
  EXPECT_EQ(other->kind, CategoryKind::income);

  allow("payee");
  // The same EditorSaving is used again: a failed save must leave it ready for another. The entry
  // below has to carry the category found above, so the retry may not pick a different one.
  EXPECT_TRUE(saved(*saving));
  const auto transaction = stored(draft->id());
  ASSERT_TRUE(transaction);
  EXPECT_TRUE(transaction->payeeID);
  EXPECT_TRUE(std::any_of(transaction->entries.begin(), transaction->entries.end(),
                          [&](const Entry& e) { return e.categoryID == other->id; }));
}

TEST_F(EditorSavingTest, ASplitIncomeGetsNoDefaultCategory) {
  auto draft = expense("100.00", std::nullopt);
  draft->setShape(DraftShape::income);
  draft->setSplit(true);
  const Category bonus = testing::makeCategory("Bonus", CategoryKind::income);
  s.space.database.writer().write([&](Connection& db) { testing::seedCategory(db, bonus); });
  draft->setParts({part(salary.id, "60.00"), part(bonus.id, "40.00")});
  // Counted after Bonus is seeded, so that a default category made by the save would show as one
  // more row. The parts, 60.00 and 40.00, add up to the 100.00 and bring their own categories.
  const std::int64_t categories = count("category");
  EXPECT_TRUE(saved(*EditorSaving::make(s.store, draft)));
  EXPECT_EQ(count("category"), categories);
  EXPECT_EQ(draft->categoryID(), std::nullopt);
}

TEST_F(EditorSavingTest, NoPayeeForATransferOrABlankName) {
  auto transfer = expense("40.00", std::nullopt);
  transfer->setShape(DraftShape::transfer);
  transfer->setDestinationAccountID(savings.id);
  // Text left in the draft after a change of shape must be ignored for a transfer. The other draft
  // has only spaces and a tab, which count as no name.
  transfer->setPayeeText("Left from an expense");
  auto blank = expense("3.00", food.id);
  blank->setPayeeText(" \t ");
  for (const auto& draft : {transfer, blank}) {
    EXPECT_TRUE(saved(*EditorSaving::make(s.store, draft)));
    const auto transaction = stored(draft->id());
    ASSERT_TRUE(transaction);
    EXPECT_EQ(transaction->payeeID, std::nullopt);
  }
  EXPECT_EQ(count("payee"), 0);
  // Having no payee is a normal result and must not be reported as a failed write.
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(EditorSavingTest, AnExistingPayeeTakesTheNewCategory) {
  const Payee bakery{Uuid::random(), "Bakery", rent.id};
  s.space.database.writer().write([&](Connection& db) { testing::seedPayee(db, bakery); });
  auto draft = expense("4.20", food.id);
  // Written in lower case to show that the lookup ignores case: the save finds "Bakery", makes no
  // second payee and moves its default category from rent to food.
  draft->setPayeeText("bakery");
  EXPECT_TRUE(saved(*EditorSaving::make(s.store, draft)));
  EXPECT_EQ(stored(draft->id())->payeeID, bakery.id);
  EXPECT_EQ(s.environment.payees->payee("Bakery")->defaultCategoryID, food.id);
  EXPECT_EQ(count("payee"), 1);
}

TEST_F(EditorSavingTest, RefusalsStopBeforeAnythingIsStoredAndKeepTheDraft) {
  // Amounts the chosen account's currency cannot hold.
  const Account yen = testing::makeAccount("Yen", "JPY");
  s.space.database.writer().write([&](Connection& db) { testing::seedAccount(db, yen); });
  auto unfollowed = expense("12.50", food.id);
  unfollowed->setPayeeText("Shop");
  unfollowed->setAccountID(yen.id);
  // Yen has no decimals, so 12.50 cannot be carried over. The draft remembers JPY as the currency
  // it could not follow, and the save refuses on that.
  unfollowed->followCurrency(CurrencyCode("JPY"));
  ASSERT_EQ(unfollowed->unfollowedCurrency(), CurrencyCode("JPY"));
  EXPECT_FALSE(saved(*EditorSaving::make(s.store, unfollowed)));
  EXPECT_EQ(s.store.writeFailure(),
            "Some amounts have decimals that JPY doesn’t use. Choose another account or correct "
            "the amounts.");
  EXPECT_EQ(count("payee"), 0) << "checked before the payee is made";

  // A VAT rate the transaction cannot take: refused before the payee too.
  s.store.writesArea().setWriteFailure(std::nullopt);
  auto unbuildable = expense("12.50", food.id);
  unbuildable->setPayeeText("Shop");
  // Read as a percentage when the draft is built, and a rate of 100 or more is refused there.
  // Setting the text raises nothing, so the refusal comes from the save.
  unbuildable->setVatText("250");
  auto saving = EditorSaving::make(s.store, unbuildable);
  EXPECT_FALSE(saved(*saving));
  EXPECT_FALSE(saving->isSaving());
  EXPECT_EQ(s.store.writeFailure(),
            "This transaction could not be saved. Check the amounts and try again.");
  EXPECT_EQ(count("payee"), 0);

  // The database refuses the transaction: the count of saves stays.
  s.store.writesArea().setWriteFailure(std::nullopt);
  // Unlike the two cases above, this draft is sound and gets as far as the insert. committed()
  // counts only saves that went through, so it stays at 0.
  refuse("ledgerTransaction");
  auto refused = expense("12.50", food.id);
  auto refusedSaving = EditorSaving::make(s.store, refused);
  QSignalSpy closed(refusedSaving.get(), &EditorSaving::stored);
  EXPECT_FALSE(saved(*refusedSaving));
  EXPECT_FALSE(refusedSaving->isSaving());
  EXPECT_EQ(refusedSaving->committed(), 0);
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(count("ledgerTransaction"), 0);
}

TEST_F(EditorSavingTest, AFailureAfterTheNewPayeeLeavesNoPayeeTransactionOrTag) {
  // Refused once the payee is made: the transaction, then the tag's link
  // (after its tag is made).
  for (const char* refused : {"ledgerTransaction", "transactionTag"}) {
    SCOPED_TRACE(refused);
    auto draft = expense("12.50", food.id);
    draft->setPayeeText("Corner shop");
    draft->setTagsText("weekly");
    // With "transactionTag" refused, the payee, the transaction and the tag have already been
    // inserted when the abort comes. Zero rows in the four tables then show that they share one
    // database transaction.
    refuse(refused);
    auto saving = EditorSaving::make(s.store, draft);
    QSignalSpy closed(saving.get(), &EditorSaving::stored);
    EXPECT_FALSE(saved(*saving));
    EXPECT_FALSE(saving->isSaving());
    EXPECT_EQ(saving->committed(), 0);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(s.store.writeFailure());
    for (const char* table : {"payee", "ledgerTransaction", "tag", "transactionTag"})
      EXPECT_EQ(count(table), 0) << table;

    // The draft kept, the same press saves it all.
    allow(refused);
    s.store.writesArea().setWriteFailure(std::nullopt);
    // The retry uses the same object and draft, so committed() goes from 0 to 1 and the closing
    // signal comes for the first time.
    EXPECT_TRUE(saved(*saving));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(saving->committed(), 1);
    const auto payee = s.environment.payees->payee("Corner shop");
    ASSERT_TRUE(payee);
    EXPECT_EQ(stored(draft->id())->payeeID, payee->id);
    EXPECT_EQ(s.environment.tags->tagsByTransaction({draft->id()}).at(draft->id()).size(), 1u);
    // Leaves the tables empty for the second round, whose counts must start at zero. Links go
    // first and payees last, so no row is removed while another still points to it.
    s.space.database.writer().write([&](Connection& db) {
      db.exec(
          "DELETE FROM transactionTag; DELETE FROM tag; DELETE FROM ledgerTransaction; "
          "DELETE FROM payee");
    });
  }
}

TEST_F(EditorSavingTest, EditingAJoinedTransactionIsOneCommitAndWithdrawsItsJoinOffer) {
  const auto a = testing::makeCategorised(everyday.id, food.id, -500, {2026, 3, 1});
  const auto b = testing::makeCategorised(everyday.id, food.id, -700, {2026, 3, 2});
  s.environment.transactions->save(a);
  s.environment.transactions->save(b);
  s.environment.tags->setTags({"Weekly"}, a.id);
  const auto joined = s.environment.transactions->mergeWithUndo({a.id, b.id}, std::nullopt);
  // The offer would undo the join of a and b. Once the joined transaction is edited, that undo no
  // longer fits what is stored, so the save has to withdraw it.
  s.store.offerUndo(joined.undo);
  ASSERT_TRUE(s.store.undoOffer());

  auto draft = std::make_shared<TransactionDraft>(joined.merged, std::nullopt, CurrencyCode::eur());
  draft->setPayeeText("Bakery");
  draft->setTagsText("weekly, market");
  // Opened after the setup writes, so that only the commits made by the save are pending on it.
  LedgerChangeStream commits = s.environment.observer->changes();
  EXPECT_TRUE(saved(*EditorSaving::make(s.store, draft)));
  EXPECT_EQ(commits.takePending(), 1u) << "the payee, the transaction and its tags together";
  EXPECT_FALSE(s.store.undoOffer());
  EXPECT_EQ(count("payee"), 1);
  EXPECT_EQ(count("tag"), 2) << "\"weekly\" is the tag there was";
  const auto tags = s.environment.tags->tagsByTransaction({joined.merged.id});
  ASSERT_EQ(tags.at(joined.merged.id).size(), 2u);
  // The stored spelling stays although "weekly" was typed. It comes second because "market" sorts
  // before it.
  EXPECT_EQ(tags.at(joined.merged.id)[1].name, "Weekly");
}

TEST_F(EditorSavingTest, PressesPointAtTheProblemAgainAndAgain) {
  auto draft = expense("", food.id);
  auto saving = EditorSaving::make(s.store, draft);
  QSignalSpy marked(saving.get(), &EditorSaving::missingChanged);
  EXPECT_EQ(saving->attemptSave(), Press::pointed);
  ASSERT_TRUE(saving->missing());
  EXPECT_EQ(saving->missing()->field, Field::amount);
  EXPECT_EQ(saving->missing()->message, "Enter an amount.");
  // The field and message are the same on each press, so the number is what tells two presses
  // apart. It rises from 1 to 2 and missingChanged is sent both times.
  EXPECT_EQ(saving->missing()->press, 1);
  EXPECT_EQ(saving->attemptSave(), Press::pointed);
  EXPECT_EQ(saving->missing()->press, 2);
  EXPECT_EQ(marked.count(), 2);

  // A problem without a field leaves the mark as it was: the hint says it.
  LedgerTransaction reconciled = testing::makeCategorised(everyday.id, food.id, -500, {2026, 3, 1},
                                                          "EUR", TransactionStatus::reconciled);
  auto locked = std::make_shared<TransactionDraft>(reconciled, std::nullopt, CurrencyCode::eur());
  ASSERT_TRUE(locked->firstProblem());
  // The problem must exist and yet name no field. That is what makes the press end as hinted
  // rather than pointed.
  ASSERT_FALSE(locked->firstProblem()->field);
  auto lockedSaving = EditorSaving::make(s.store, locked);
  EXPECT_EQ(lockedSaving->attemptSave(), Press::hinted);
  EXPECT_FALSE(lockedSaving->missing());
  EXPECT_FALSE(lockedSaving->isSaving());
}

TEST_F(EditorSavingTest, StagedLinesAreStoredUnderTheMainCategoryAndRefusedWithoutOne) {
  auto withCategory = expense("5.00", food.id);
  withCategory->setStaged(receiptOf(500));
  EXPECT_TRUE(saved(*EditorSaving::make(s.store, withCategory)));
  const auto lines = s.environment.receiptLines->lines(withCategory->id());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].categoryID, food.id);

  // A transfer would drop them: Save points at the items instead.
  auto transfer = expense("5.00", std::nullopt);
  transfer->setShape(DraftShape::transfer);
  transfer->setDestinationAccountID(savings.id);
  transfer->setStaged(receiptOf(500));
  auto saving = EditorSaving::make(s.store, transfer);
  EXPECT_EQ(saving->attemptSave(), Press::pointed);
  EXPECT_EQ(saving->missing()->field, Field::items);
  // save() runs the same check as attemptSave() and marks the problem itself, which is why the
  // press number reaches 2 without a second attemptSave().
  EXPECT_FALSE(saved(*saving)) << "the save itself refuses too";
  EXPECT_EQ(saving->missing()->press, 2);
  EXPECT_FALSE(stored(transfer->id()));
}

}  // namespace
}  // namespace editor_saving_test
}  // namespace coffer
