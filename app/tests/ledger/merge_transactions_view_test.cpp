/*
 * Drives the sheet that joins several transactions into one, from its preview to the written
 * result. The sheet is opened with a list of ids, computes a preview in the background and shows
 * either the joined entries with the fields left to choose or a sentence saying why it refuses.
 * Choosing another transaction to keep computes the preview again, so the tests wait for the sheet
 * to settle before reading it. Joining writes through the store, leaves an undo offer there and
 * passes the kept id to a callback. The wording of refusals is also tested on its own, without a
 * sheet.
 */
#include "app/ledger/merge_transactions_view.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/kit/choice_menu.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/ledger/transaction_join.h"
#include "app/model/display_labels.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/waiting.h"
#include "core/ledger/ledger_error.h"
#include "core/receipts/receipt.h"
#include "db/access/coffer_db_error.h"

namespace coffer {
namespace merge_transactions_view_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

class JoinSheet : public testing::LedgerScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    food = category("Food");
    fun = category("Fun");
  }

  MergeTransactionsView& open(std::vector<Uuid> ids) {
    reload();
    // Replaces the previous sheet, so a reference returned by an earlier `open` must not be used
    // after this. The reload before it lets the store see what the test has just saved.
    view = std::make_unique<MergeTransactionsView>(
        s.store, std::move(ids),
        [this](const Uuid& id) {
          handedOff.push_back(id);
          // The hand-off is recorded and reported as finished at once, so the sheet has nothing
          // further to wait for after a successful join.
          return QtFuture::makeReadyFuture();
        },
        &feedback);
    view->resize(560, 700);
    view->show();
    // The wait accepts a refusal as well as a preview, so `open` also works for ids that cannot be
    // joined, and the tests check which of the two they got.
    EXPECT_TRUE(spinUntil([&] { return settled(); }));
    return *view;
  }
  bool settled() const {
    // Settled alone is not enough: there must also be an outcome to read, and no join may be in
    // progress.
    return view->isSettled() && (view->preview() || view->refusal()) && !view->isWorking();
  }
  static std::vector<QString> menuTitles(const MergeTransactionsView& v) {
    std::vector<QString> titles;
    for (auto* menu : v.fieldMenus()) titles.push_back(menu->title());
    return titles;
  }
  static std::vector<Uuid> idsOf(const std::vector<LedgerTransaction>& transactions) {
    std::vector<Uuid> ids;
    for (const auto& t : transactions) ids.push_back(t.id);
    return ids;
  }

  Account cash = account("Cash");
  Category food, fun;
  testing_support::RecordingFeedbackSink feedback;
  std::vector<Uuid> handedOff;
  std::unique_ptr<MergeTransactionsView> view;
};

TEST_F(JoinSheet, ShowsTheKeptTransactionFirstAndTheJoinedEntries) {
  const Payee shop = payee("Corner shop");
  const auto a = expense(cash, food, 1000, {2026, 3, 1}, shop.id);
  const auto b = expense(cash, food, 500, {2026, 3, 1}, shop.id);
  MergeTransactionsView& v = open({a.id, b.id});

  ASSERT_EQ(v.movementRows().size(), 2U);
  // The first id handed in is the one kept here, and its row is checked.
  EXPECT_EQ(v.survivorID(), a.id);
  EXPECT_TRUE(v.movementRows()[0]->isChecked());
  EXPECT_FALSE(v.movementRows()[1]->isChecked());
  EXPECT_TRUE(v.movementRows()[0]->accessibleName().startsWith(QStringLiteral("Corner shop, ")));
  // One account line and one category line with the sums.
  ASSERT_EQ(v.resultLines().size(), 2U);
  EXPECT_EQ(v.resultLines()[0].label, QStringLiteral("Cash"));
  // The two expenses of 1000 and 500 share an account and a category, so each side collapses into
  // a single line of -1500.
  EXPECT_EQ(v.resultLines()[0].amount, Money(-1500, CurrencyCode::eur()));
  EXPECT_FALSE(v.resultLines()[0].isCategory);
  // The category reads as spending, as in every list: negative.
  EXPECT_EQ(v.resultLines()[1].label, QStringLiteral("Food"));
  EXPECT_EQ(v.resultLines()[1].amount, Money(-1500, CurrencyCode::eur()));
  EXPECT_TRUE(v.resultLines()[1].isCategory);
  // They agree on everything.
  ASSERT_NE(v.agreementNote(), nullptr);
  EXPECT_EQ(v.agreementNote()->text(),
            QStringLiteral("They agree on every field, so there is nothing to choose."));
  EXPECT_TRUE(v.fieldMenus().empty());
  // Absent notes are null and not merely hidden, so their presence has to be checked before their
  // text is read.
  EXPECT_EQ(v.zeroNote(), nullptr);
  EXPECT_EQ(v.partsNote(), nullptr);
  EXPECT_EQ(v.refusalLabel(), nullptr);
  EXPECT_TRUE(v.joinButton()->isEnabled());
  EXPECT_EQ(v.stack()->title(), QStringLiteral("Join transactions"));
}

TEST_F(JoinSheet, TwoCategoriesAndAZeroPartShowAsTheyAdd) {
  {
    const auto a = expense(cash, food, 1000);
    const auto b = expense(cash, fun, 500);
    MergeTransactionsView& v = open({a.id, b.id});
    ASSERT_EQ(v.resultLines().size(), 3U);
    // One account but two categories: the money adds up to -1500 on a single line, while the
    // category lines stay apart at -1000 and -500.
    EXPECT_EQ(v.resultLines()[0].amount.minorUnits, -1500);
    EXPECT_EQ(v.resultLines()[1].label, QStringLiteral("Food"));
    EXPECT_EQ(v.resultLines()[1].amount.minorUnits, -1000);
    EXPECT_EQ(v.resultLines()[2].label, QStringLiteral("Fun"));
    EXPECT_EQ(v.resultLines()[2].amount.minorUnits, -500);
    EXPECT_EQ(v.zeroNote(), nullptr);
  }
  // An expense and an income of the same amount cancel out.
  const auto spent = expense(cash, food, 1000);
  // A negative expense serves as the income: the account gets 1000 back, and the category is
  // reduced by the same amount.
  const auto back = expense(cash, food, -1000);
  MergeTransactionsView& v = open({spent.id, back.id});
  ASSERT_EQ(v.resultLines().size(), 2U);
  // -1000 and 1000 give 0 on both sides. The lines are still shown, with a note, instead of
  // disappearing.
  EXPECT_EQ(v.resultLines()[0].amount.minorUnits, 0);
  EXPECT_EQ(v.resultLines()[1].amount.minorUnits, 0);
  ASSERT_NE(v.zeroNote(), nullptr);
  EXPECT_EQ(v.zeroNote()->text(),
            QStringLiteral("One part adds up to zero. You can remove it in the editor."));
}

TEST_F(JoinSheet, AJoinedTransactionThatIsNoPartsWarnsInCaution) {
  const Account card = account("Card");
  // The category side stands on another account than the money.
  LedgerTransaction odd;
  odd.id = Uuid::random();
  odd.date = {2026, 3, 2};
  // The entries balance, -700 on cash against 700 on the card, so the transaction as such is
  // valid. What is unusual is that the category entry sits on an account other than the one that
  // paid.
  odd.entries = {testing::makeEntry(cash.id, -700, "EUR"),
                 testing::makeEntry(card.id, 700, "EUR", food.id)};
  store(odd);
  const auto plainOne = expense(cash, food, 300);
  MergeTransactionsView& v = open({plainOne.id, odd.id});
  // The preview exists, so the odd shape brings a warning and not a refusal.
  ASSERT_TRUE(v.preview());
  ASSERT_NE(v.partsNote(), nullptr);
  EXPECT_EQ(v.partsNote()->token(), kit::ColorToken::caution);
}

TEST_F(JoinSheet, DifferingFieldsGetMenusWithTheKeptValuesFirst) {
  const Payee shop = payee("Corner shop");
  // The empty string is a description that is present but blank, unlike the missing payee on the
  // other transaction. That difference decides which fields get a menu below.
  const auto a = expense(cash, food, 1000, {2026, 3, 1}, shop.id, std::string());
  const auto b = expense(cash, food, 500, {2026, 3, 4}, std::nullopt, std::string("Lunch"),
                         TransactionStatus::cleared);
  MergeTransactionsView& v = open({a.id, b.id});

  ASSERT_TRUE(v.preview());
  // No payee row: only one transaction has a payee, and the joined one keeps it.
  EXPECT_EQ(menuTitles(v),
            (std::vector<QString>{QStringLiteral("Date"), QStringLiteral("Description"),
                                  QStringLiteral("Status")}));
  EXPECT_EQ(v.header()->payeeID, shop.id);
  // The kept transaction's blank description stands even though the other one says "Lunch"; the
  // user has to choose the text. A missing payee is filled in without asking.
  EXPECT_EQ(v.header()->memo, std::string());
  EXPECT_EQ(v.fieldMenus()[0]->currentName(), QString::fromStdString(fullLabel({2026, 3, 1})));
  EXPECT_EQ(v.fieldMenus()[2]->currentName(), QStringLiteral("Pending"));

  // Choosing the other kept transaction resets every menu to its values.
  QTest::mouseClick(v.movementRows()[1], Qt::LeftButton);
  // The new choice needs a new preview. Header and menus are read after it has arrived, or they
  // could still show the old values.
  ASSERT_TRUE(spinUntil([&] { return settled(); }));
  EXPECT_EQ(v.survivorID(), b.id);
  // The kept transaction moves to the front, so the row that was second is now row 0, and the
  // checks that follow use the new positions.
  EXPECT_EQ(idsOf(v.ordered()), (std::vector<Uuid>{b.id, a.id}));
  EXPECT_TRUE(v.movementRows()[0]->isChecked());
  EXPECT_EQ(v.header()->date, (CalendarDate{2026, 3, 4}));
  EXPECT_EQ(v.header()->memo, std::string("Lunch"));
  EXPECT_EQ(v.header()->status, TransactionStatus::cleared);
  EXPECT_EQ(v.fieldMenus()[2]->currentName(), QStringLiteral("Confirmed"));
  // Clicking the kept row changes nothing and computes nothing.
  const auto before = v.preview();
  QTest::mouseClick(v.movementRows()[0], Qt::LeftButton);
  // Checked straight after the click, without spinning: a new computation would make the sheet
  // unsettled at this moment.
  EXPECT_TRUE(v.isSettled());
  EXPECT_EQ(v.preview(), before);
  EXPECT_TRUE(v.movementRows()[0]->isChecked());
}

TEST_F(JoinSheet, TheLastChosenKeptTransactionWinsOverEarlierPreviews) {
  const auto a = expense(cash, food, 1000, {2026, 3, 1});
  const auto b = expense(cash, food, 500, {2026, 3, 2});
  const auto c = expense(cash, food, 200, {2026, 3, 3});
  MergeTransactionsView& v = open({a.id, b.id, c.id});
  // Two choices before either preview returns.
  v.choose(b.id);
  // No events are processed between the two choices, so the preview for `b` is still outstanding
  // when `c` is chosen. Its result must not replace the one for `c`, in whatever order they
  // finish.
  v.choose(c.id);
  ASSERT_TRUE(spinUntil([&] { return settled(); }));
  EXPECT_EQ(v.preview()->survivorID, c.id);
  // The header has to come from the same choice as the preview: 3 March is the date of `c`, while
  // `a` and `b` have the first and second.
  EXPECT_EQ(v.header()->date, (CalendarDate{2026, 3, 3}));
}

TEST_F(JoinSheet, RefusedPreviewsSayWhyAndKeepJoinDisabled) {
  const Account savings = account("Savings");
  const auto purchase = expense(cash, food, 1000);
  LedgerTransaction refund = testing::makeCategorised(cash.id, food.id, 1000, {2026, 3, 5});
  // The link to the purchase is what causes the refusal. The refund has the same account and
  // category as the purchase, so without the link the two would look like any other pair.
  refund.refundsTransactionID = purchase.id;
  store(refund);
  const auto transfer = store(testing::makeTransfer(cash.id, savings.id, 100, {2026, 3, 2}));
  const auto reconciled = expense(cash, food, 300, {2026, 3, 2}, std::nullopt, std::nullopt,
                                  TransactionStatus::reconciled);
  const auto other = expense(cash, food, 400);
  struct Case {
    std::vector<Uuid> ids;
    const char* sentence;
  };
  // The last case pairs a real transaction with an id that is not in the ledger. One transaction
  // is left, so the refusal is about needing two and not about a missing one.
  for (const Case& c : {
           Case{{other.id, transfer.id}, "Transfers cannot be joined to other transactions."},
           Case{{other.id, reconciled.id},
                "This transaction is reconciled. Mark it as Confirmed again to join it."},
           Case{{purchase.id, refund.id}, "A refund cannot be joined to the purchase it refunds."},
           Case{{other.id, Uuid::random()}, "Choose two transactions to join."},
       }) {
    SCOPED_TRACE(c.sentence);
    // The recorder is shared by all the cases and keeps growing, so each case compares with the
    // count taken just before its sheet opens. A refusal must add one cue, not several.
    const std::size_t cues = feedback.played.size();
    MergeTransactionsView& v = open(c.ids);
    EXPECT_FALSE(v.preview());
    ASSERT_NE(v.refusalLabel(), nullptr);
    EXPECT_EQ(v.refusalLabel()->text(), QString::fromUtf8(c.sentence));
    EXPECT_EQ(v.refusalLabel()->token(), kit::ColorToken::negative);
    EXPECT_FALSE(v.joinButton()->isEnabled());
    EXPECT_EQ(feedback.played.size(), cues + 1);
  }
}

TEST_F(JoinSheet, JoiningWritesOnceSettlesTheEarlierOfferAndHandsTheResultOn) {
  const auto a = expense(cash, food, 1000);
  const auto b = expense(cash, food, 500);
  const auto doomed = expense(cash, fun, 50);
  // A deletion still on offer.
  TrashedTransaction trashed = s.environment.transactions->trashTransaction(doomed.id);
  // The store now holds a deletion that can still be undone. It has one offer at a time, so the
  // join has to settle this one before it can put up its own.
  s.store.offerUndo(UndoOffer::Deleted{trashed});
  MergeTransactionsView& v = open({a.id, b.id});

  QTest::mouseClick(v.joinButton(), Qt::LeftButton);
  // Checked before any events run: the button must be off from the click itself, or a second click
  // could start another join.
  EXPECT_TRUE(v.isWorking());
  EXPECT_FALSE(v.joinButton()->isEnabled());
  // Waits for both the hand-off and the end of the work, since the one can come before the other.
  ASSERT_TRUE(spinUntil([&] { return !handedOff.empty() && !v.isWorking(); }));
  EXPECT_EQ(handedOff, std::vector<Uuid>{a.id});
  const auto joined = s.environment.transactions->transaction(a.id);
  ASSERT_TRUE(joined);
  // The kept transaction carries both amounts, -1000 and -500, and the other one is gone from the
  // ledger.
  EXPECT_EQ(movementAmount(*joined), Money(-1500, CurrencyCode::eur()));
  EXPECT_FALSE(s.environment.transactions->transaction(b.id));
  // The deletion became final; the join is on offer.
  ASSERT_TRUE(s.store.undoOffer());
  EXPECT_EQ(s.store.undoOffer()->title(), "Transactions joined");
  EXPECT_TRUE(std::holds_alternative<UndoOffer::Merged>(s.store.undoOffer()->kind));
  // There is nothing left to purge, which shows that the earlier deletion was made final during
  // the join and not just dropped from the offer.
  EXPECT_FALSE(s.environment.transactions->purgeTrashed(trashed));
}

TEST_F(JoinSheet, AFailedJoinChangesNothingAndCanBeTriedAgain) {
  const auto a = expense(cash, food, 1000);
  const auto b = expense(cash, food, 500);
  MergeTransactionsView& v = open({a.id, b.id});
  // Deleted behind the sheet's back.
  s.environment.transactions->trashTransaction(b.id);
  // The sheet still shows the preview made while both transactions existed, so the button is
  // enabled and the failure comes from the write itself.
  QTest::mouseClick(v.joinButton(), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return !v.isWorking(); }));
  ASSERT_TRUE(v.refusal());
  EXPECT_EQ(*v.refusal(), "That transaction no longer exists.");
  EXPECT_TRUE(handedOff.empty());
  EXPECT_FALSE(s.store.undoOffer());
  EXPECT_EQ(s.environment.transactions->transaction(a.id)->entries, a.entries);
  // Unlike a refused preview, a failed write leaves the button on and the chosen transaction in
  // place, so the user can try again without starting over.
  EXPECT_TRUE(v.joinButton()->isEnabled());
  EXPECT_EQ(v.survivorID(), a.id);
}

TEST(JoinRefusalMessage, WordsEachRefusal) {
  using M = TransactionMergeErrorCases;
  const Uuid id = Uuid::random();
  struct Case {
    // Held as an exception pointer so that errors of unrelated types fit in one table, the same
    // form in which a failed background task would hand them over.
    std::exception_ptr error;
    const char* sentence;
  };
  for (const Case& c : {
           Case{std::make_exception_ptr(TransactionMergeError(M::TooFewMovements{1})),
                "Choose two transactions to join."},
           Case{std::make_exception_ptr(TransactionMergeError(M::RepeatedMovement{id})),
                "A transaction cannot be joined to itself."},
           Case{std::make_exception_ptr(TransactionMergeError(M::RefundsAMergedMovement{id})),
                "A refund cannot be joined to the purchase it refunds."},
           Case{std::make_exception_ptr(
                    ReceiptLineError(ReceiptLineErrorCases::UnbalancedCategory{id, 1})),
                "These transactions cannot be joined: the receipt items would no longer add up "
                "to what that category spent."},
           Case{std::make_exception_ptr(CofferDBError(CofferDBErrorCases::UnknownTransaction{id})),
                "That transaction no longer exists."},
           Case{std::make_exception_ptr(std::runtime_error("odd")),
                "Nothing was changed. Try again."},
       }) {
    // The last case is an error the function does not know. It gets the general sentence, and its
    // own text, "odd", does not reach the user.
    EXPECT_EQ(joinRefusalMessage(c.error), c.sentence);
  }
}

}  // namespace
}  // namespace merge_transactions_view_test
}  // namespace coffer
