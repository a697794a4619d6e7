/*
 * Opens the sheet that offers partners for a transaction to be joined, types into its search field
 * and checks which rows remain. The picker starts from the recent rows the store has loaded, and
 * the first query makes it read the whole ledger in the background. A repository wrapper counts
 * those full reads and can make them fail. Whatever is picked arrives through a callback as a pair
 * of ids, so the tests can see both a choice and its absence.
 */
#include "app/ledger/merge_partner_picker.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <atomic>
#include <memory>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/tests/ledger/ledger_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace merge_partner_picker_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// The space's transactions, whose whole-ledger reads fail while `failing`.
class FlakyTransactions final : public TransactionRepository {
 public:
  explicit FlakyTransactions(std::shared_ptr<TransactionRepository> real)
      : real_(std::move(real)) {}
  // Both are atomic because the test sets and reads them while the picker's read may be running on
  // another thread.
  std::atomic<bool> failing{false};
  std::atomic<int> wholeReads{0};

  // Apart from `filteredTransactionsAsOf`, the overrides pass straight through to the real
  // repository, so saving and loading behave as usual.
  void save(const LedgerTransaction& t) override { real_->save(t); }
  void save(const LedgerTransaction& t, const std::vector<ReceiptLineItem>& l) override {
    real_->save(t, l);
  }
  void saveAll(const std::vector<LedgerTransaction>& t) override { real_->saveAll(t); }
  void save(const LedgerTransaction& t, const std::vector<ReceiptLineItem>& l,
            const std::vector<Receipt>& r) override {
    real_->save(t, l, r);
  }
  bool deletePermanently(const Uuid& id) override { return real_->deletePermanently(id); }
  TrashedTransaction trashTransaction(const Uuid& id) override {
    return real_->trashTransaction(id);
  }
  void restoreTrashed(const TrashedTransaction& t) override { real_->restoreTrashed(t); }
  bool purgeTrashed(const TrashedTransaction& t) override { return real_->purgeTrashed(t); }
  std::int64_t finishAbandonedDeletions(Timestamp cutoff) override {
    return real_->finishAbandonedDeletions(cutoff);
  }
  TransactionMergePreview mergePreview(const std::vector<Uuid>& ids) override {
    return real_->mergePreview(ids);
  }
  LedgerTransaction merge(const std::vector<Uuid>& ids,
                          const std::optional<TransactionMergeHeader>& h) override {
    return real_->merge(ids, h);
  }
  TransactionMergeOutcome mergeWithUndo(const std::vector<Uuid>& ids,
                                        const std::optional<TransactionMergeHeader>& h) override {
    return real_->mergeWithUndo(ids, h);
  }
  void undoMerge(const TransactionMergeUndo& undo) override { real_->undoMerge(undo); }
  std::optional<LedgerTransaction> transaction(const Uuid& id) override {
    return real_->transaction(id);
  }
  std::vector<LedgerTransaction> filteredTransactions(const TransactionFilter& f) override {
    return real_->filteredTransactions(f);
  }
  std::vector<LedgerTransaction> filteredTransactionsAsOf(const TransactionFilter& f,
                                                          const CalendarDate& today) override {
    // The app model's own loads set a limit; the picker's read has none.
    if (!f.limit) {
      // Counted before the failure, so an attempt that fails is included in `wholeReads`.
      ++wholeReads;
      if (failing) testing::failAsStorage();
    }
    return real_->filteredTransactionsAsOf(f, today);
  }
  std::vector<LedgerTransaction> searchTransactions(std::string_view text,
                                                    std::int64_t limit) override {
    return real_->searchTransactions(text, limit);
  }

 private:
  std::shared_ptr<TransactionRepository> real_;
};

class PartnerPicker : public testing::LedgerScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LedgerScreenTest::SetUp());
    food = category("Food");
  }

  MergePartnerPicker& open(const Uuid& anchor) {
    // The picker takes its recent rows from the store, so anything the test has just saved must be
    // loaded before the picker is built.
    reload();
    // Assigning the new picker destroys the previous one. A reference from an earlier call to
    // `open` is dead from here on, which is why the tests confine the first one to a block.
    picker = std::make_unique<MergePartnerPicker>(
        s.store, anchor, [this](std::vector<Uuid> ids) { picked.push_back(std::move(ids)); });
    picker->resize(480, 560);
    picker->show();
    return *picker;
  }
  void type(const char* text) {
    picker->searchField()->setText(QString::fromUtf8(text));
    // A query may start a background read, so the candidates are not final until the picker stops
    // reading. When no read is needed the wait ends at once.
    EXPECT_TRUE(spinUntil([&] { return !picker->isReading(); }));
  }
  std::vector<Uuid> shown() const {
    std::vector<Uuid> ids;
    for (const auto& row : picker->candidates()) ids.push_back(row.id);
    return ids;
  }
  void installFlaky() {
    flaky = std::make_shared<FlakyTransactions>(s.environment.transactions);
    // The environment is copied and only its transaction repository is swapped. This has to happen
    // before `open`, so that the picker reads through the wrapper.
    AppEnvironment environment = s.environment;
    environment.transactions = flaky;
    s.store.setEnvironment(environment);
  }

  Account cash = account("Cash");
  Account savings = account("Savings");
  Category food;
  std::shared_ptr<FlakyTransactions> flaky;
  std::vector<std::vector<Uuid>> picked;
  std::unique_ptr<MergePartnerPicker> picker;
};

TEST_F(PartnerPicker, OffersEveryRecentRowButTheAnchorTransfersAndReconciledOnes) {
  const auto anchor = expense(cash, food, 100, {2026, 3, 5});
  store(testing::makeTransfer(cash.id, savings.id, 100, {2026, 3, 4}));
  expense(cash, food, 300, {2026, 3, 3}, std::nullopt, std::nullopt, TransactionStatus::reconciled);
  {
    MergePartnerPicker& p = open(anchor.id);
    // Three transactions are stored and none qualifies: one is the anchor itself, one a transfer,
    // one reconciled.
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(p.emptyLabel()->isVisible());
    EXPECT_EQ(p.emptyLabel()->text(),
              QStringLiteral("Nothing here can be joined to it. Transfers and reconciled "
                             "transactions cannot be joined."));
    EXPECT_FALSE(p.list()->isVisible());
    EXPECT_EQ(p.stack()->title(), QStringLiteral("Choose a transaction to join"));
  }
  const auto pending = expense(cash, food, 200, {2026, 3, 2});
  const auto cleared = expense(cash, food, 250, {2026, 3, 1}, std::nullopt, std::nullopt,
                               TransactionStatus::cleared);
  MergePartnerPicker& p = open(anchor.id);
  // Newest first, 2 March before 1 March. Both pending and cleared rows are offered; of the
  // statuses tried here, only reconciled keeps a row out.
  EXPECT_EQ(shown(), (std::vector<Uuid>{pending.id, cleared.id}));
  EXPECT_TRUE(p.list()->isVisible());
  // The anchor stays out whatever is typed.
  type("food");
  // The anchor is in Food as well, so the query would match it if it were not excluded separately.
  EXPECT_EQ(shown(), (std::vector<Uuid>{pending.id, cleared.id}));
}

TEST_F(PartnerPicker, SearchesPayeeCategoryAndDescriptionIgnoringCaseOnly) {
  const auto anchor = expense(cash, food, 100, {2026, 3, 9});
  const Payee cafe = payee("Café Sol");
  const Payee bakery = payee("Bakery");
  const auto atCafe = expense(cash, food, 120, {2026, 3, 8}, cafe.id);
  // The amount 999 would read as 9.99 and the account is Cash, so two of the queries below would
  // find rows if those fields were searched.
  const auto atBakery = expense(cash, food, 999, {2026, 3, 7}, bakery.id, std::string("Lunch"));
  MergePartnerPicker& p = open(anchor.id);
  (void)p;
  struct Case {
    const char* query;
    std::vector<Uuid> found;
  };
  for (const Case& c : {
           Case{"CAFÉ", {atCafe.id}}, Case{"café", {atCafe.id}}, Case{"cafe", {}},  // accents count
           Case{"lunch", {atBakery.id}}, Case{"FOOD", {atCafe.id, atBakery.id}},
           Case{"9.99", {}},  // not the amount
           Case{"cash", {}},  // nor the account
       }) {
    SCOPED_TRACE(c.query);
    type(c.query);
    // The same picker serves all the queries, so each result must replace the one before. The
    // empty results for "cafe", "9.99" and "cash" also show that nothing is left over from the
    // previous query.
    EXPECT_EQ(shown(), c.found);
  }
}

TEST_F(PartnerPicker, ReadsTheWholeLedgerOnceForAQuery) {
  installFlaky();
  const auto anchor = expense(cash, food, 100, {2026, 3, 9});
  // The oldest of 401 falls outside the recent rows.
  std::vector<LedgerTransaction> batch;
  // Dated 2019, years before the other rows, so it is the first to drop out when the recent rows
  // are cut to 400. Only a read of the whole ledger can find it.
  LedgerTransaction old = testing::makeCategorised(cash.id, food.id, -50, {2019, 1, 1});
  old.memo = "Ancient";
  batch.push_back(old);
  for (int i = 0; i < 400; ++i) {
    batch.push_back(testing::makeCategorised(cash.id, food.id, -10, {2026, 2, 1}));
  }
  // Seeds all 401 rows within one write on the connection, bypassing the repository and the store.
  // `open` then loads them.
  s.space.write([&](Connection& db) {
    for (const auto& t : batch) testing::seedTransaction(db, t);
  });
  MergePartnerPicker& p = open(anchor.id);
  EXPECT_EQ(p.candidates().size(), 399U);  // 400 recent rows, the anchor among them
  // Opening alone must not read the whole ledger; that cost is put off until something is typed.
  EXPECT_EQ(flaky->wholeReads, 0);
  type("ancient");
  EXPECT_EQ(shown(), std::vector<Uuid>{old.id});
  EXPECT_TRUE(p.hasReadEverything());
  // Clearing and typing again reads nothing more.
  type("");
  // An empty query goes back to the 399 recent candidates, even though the older rows are in
  // memory by now.
  EXPECT_EQ(p.candidates().size(), 399U);
  type("anc");
  EXPECT_EQ(shown(), std::vector<Uuid>{old.id});
  // One read served both "ancient" and "anc": once everything has been read, later queries search
  // what is already there.
  EXPECT_EQ(flaky->wholeReads, 1);
}

TEST_F(PartnerPicker, AFailedReadIsSaidAndTriedAgainAtTheNextChange) {
  installFlaky();
  const auto anchor = expense(cash, food, 100, {2026, 3, 9});
  const Payee shop = payee("Shop");
  const auto recent = expense(cash, food, 100, {2026, 3, 8}, shop.id);
  MergePartnerPicker& p = open(anchor.id);
  // Switched on after opening, so it is the read started by the first query that fails.
  flaky->failing = true;
  type("sho");
  EXPECT_TRUE(p.readFailed());
  EXPECT_FALSE(p.hasReadEverything());
  EXPECT_TRUE(p.failureLabel()->isVisible());
  // The recent rows are still searched, and the failure is not "nothing".
  EXPECT_EQ(shown(), std::vector<Uuid>{recent.id});
  // An empty list and a failed read must stay distinct: telling the user that nothing can be
  // joined would be false when part of the ledger was never searched.
  EXPECT_FALSE(p.emptyLabel()->isVisible());
  type("");
  // Without a query the older rows are not needed, so the failure message goes away although no
  // read has succeeded yet.
  EXPECT_FALSE(p.failureLabel()->isVisible());
  EXPECT_EQ(shown(), std::vector<Uuid>{recent.id});

  flaky->failing = false;
  type("shop");
  EXPECT_TRUE(p.hasReadEverything());
  EXPECT_FALSE(p.readFailed());
  EXPECT_FALSE(p.failureLabel()->isVisible());
  EXPECT_EQ(shown(), std::vector<Uuid>{recent.id});
  // One failed read for "sho" and one good one for "shop". Clearing the field in between did not
  // start a third.
  EXPECT_EQ(flaky->wholeReads, 2);
}

TEST_F(PartnerPicker, PickingHandsOnThePairAndCancelHandsOnNothing) {
  const auto anchor = expense(cash, food, 100, {2026, 3, 9});
  const auto other = expense(cash, food, 200, {2026, 3, 8});
  {
    MergePartnerPicker& p = open(anchor.id);
    // A query that matches, so there is a row on offer when Cancel is clicked and the empty result
    // is due to cancelling.
    type("foo");
    QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(picked.empty());
  }
  MergePartnerPicker& p = open(anchor.id);
  const QRect first = p.list()->visualRect(p.list()->model()->index(0, 0));
  // Item views take mouse events on their viewport, and `visualRect` is given in viewport
  // coordinates, so the click goes there and not to the list widget itself.
  QTest::mouseClick(p.list()->viewport(), Qt::LeftButton, {}, first.center());
  ASSERT_EQ(picked.size(), 1U);
  // The anchor comes first and the picked row second, whatever their dates.
  EXPECT_EQ(picked.front(), (std::vector<Uuid>{anchor.id, other.id}));
}

}  // namespace
}  // namespace merge_partner_picker_test
}  // namespace coffer
