/*
 * Checks a transaction draft first on its own and then through a store. The observation cases
 * record the fields told by the draft's changed signal and compare the record with the setters
 * called, so a missing signal fails as well as a surplus one. One case reads a shared expense back
 * out of a saved transaction. The store cases build a transaction from a draft, save it, read it
 * back and load it into a second draft. An interface scope is set up before each draft, so that
 * texts such as "12.00" are read in a known locale.
 */
#include "app/drafts/transaction_draft.h"

#include <gtest/gtest.h>

#include "app/tests/support/store_fixture.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace transaction_draft_test {
namespace {

using Observed = TransactionDraft::Observed;
using testing::StoreSpace;
using testing::waitFor;

const CurrencyCode eur = CurrencyCode::eur();
const CurrencyCode jpy = CurrencyCode::jpy();

// Every field the draft told of, in order.
struct ToldFields {
  // The lambda keeps a pointer to this object and the connection lasts as long as the draft. The
  // object must therefore stay where it was built, and the draft must not change once it is gone.
  explicit ToldFields(TransactionDraft& draft) {
    QObject::connect(&draft, &TransactionDraft::changed,
                     [this](Observed field) { fields.push_back(field); });
  }
  void clear() { fields.clear(); }
  std::vector<Observed> fields;
};

class DraftObservation : public ::testing::Test {
 protected:
  // The order of these members matters: the locale is in force before the draft exists, and the
  // spy connects to a finished draft. On the way out the spy goes first, when nothing changes the
  // draft any more.
  testing::InterfaceScope locale{"en_US", AppLanguage::english};
  TransactionDraft draft{CalendarDate{2026, 3, 15}, eur, Uuid::random()};
  ToldFields spy{draft};
};

TEST_F(DraftObservation, OnlyARealChangeTellsObservers) {
  draft.setMemo("Lunch");
  draft.setMemo("Lunch");
  // Handing back the parts, or one part, exactly as they are counts as no change, just like the
  // repeated memo.
  draft.setParts(draft.parts());
  draft.setPart(draft.parts()[0]);
  EXPECT_EQ(spy.fields, std::vector{Observed::memo});

  // The staged and pending items are not compared: every set tells.
  draft.setPending(draft.pending());
  draft.setPending(draft.pending());
  draft.setStaged(draft.staged());
  EXPECT_EQ(spy.fields,
            (std::vector{Observed::memo, Observed::pending, Observed::pending, Observed::staged}));
}

TEST_F(DraftObservation, DerivedValuesFollowEveryChange) {
  const Uuid groceries = Uuid::random();
  draft.setCategoryID(groceries);
  draft.setAmountText("10.00");
  // Spending is kept per category in minor units, so "10.00" in euros is 1000. Reading it here,
  // before the amount changes, would expose a cached value in the next check.
  EXPECT_EQ(draft.spending(), (std::map<Uuid, Money>{{groceries, Money(1000, eur)}}));
  draft.setAmountText("12.00");
  EXPECT_EQ(draft.spending(), (std::map<Uuid, Money>{{groceries, Money(1200, eur)}}));

  draft.setSplit(true);
  TransactionDraft::Part second = draft.parts()[1];
  second.categoryID = Uuid::random();
  second.amountText = "2.00";
  draft.setPart(second);
  // Splitting put the whole 12.00 in the first part. With 2.00 in the second the parts hold 14.00,
  // so the remainder is 1200 - 1400 = -200.
  EXPECT_EQ(draft.remainder(), Money(-200, eur));
  EXPECT_EQ(draft.firstProblem()->kind, DraftProblem::Kind::partsDoNotAddUp);

  // The accounts' currencies are part of what the validation reads.
  draft.setPart({draft.parts()[0].id, std::nullopt, groceries, "10.00"});
  EXPECT_EQ(draft.firstProblem(), std::nullopt);
  // Nothing in the draft itself is edited here. Only the currency known for its account changes,
  // to one that differs from the draft's euros.
  draft.setAccountCurrencies({{*draft.accountID(), CurrencyCode::usd()}});
  ASSERT_TRUE(draft.firstProblem());
  EXPECT_EQ(draft.firstProblem()->kind, DraftProblem::Kind::accountCurrency);
}

TEST_F(DraftObservation, OperationsTellEachFieldTheyMoved) {
  draft.setAmountText("0.50");
  spy.clear();
  // Yen have no minor unit, so 0.50 cannot be carried over. The draft stays in euros and tells
  // only that a currency was not followed.
  draft.followCurrency(jpy);
  EXPECT_EQ(spy.fields, std::vector{Observed::unfollowedCurrency});
  EXPECT_EQ(draft.currency(), eur);

  draft.setAmountText("12.00");
  spy.clear();
  draft.followCurrency(jpy);
  // The order is part of what is checked. 12.00 is a whole number of yen, so the currency moves,
  // the text is rewritten as "12", and the currency left unfollowed before is told of again.
  EXPECT_EQ(spy.fields, (std::vector{Observed::amountText, Observed::staged, Observed::pending,
                                     Observed::currency, Observed::unfollowedCurrency}));
  EXPECT_EQ(draft.amountText(), "12");

  spy.clear();
  draft.setSplit(true);
  draft.setSplit(true);
  // The second call finds the draft already split and adds nothing to the record.
  EXPECT_EQ(spy.fields, (std::vector{Observed::isSplit, Observed::parts}));
}

TEST(DraftSharedExpense, OnlyAnUnrepresentableSavedExpenseReadsAsShared) {
  testing::InterfaceScope locale{"en_US", AppLanguage::english};
  const Uuid mine = Uuid::random();
  const Uuid friendAccount = Uuid::random();
  const SharedExpense dinner{
      .date = {2026, 3, 2},
      .category = Uuid::random(),
      .total = Money(6000, eur),
      .payer = SharedExpense::Payer::me(mine),
      .shares = {{std::nullopt, Money(3000, eur)}, {friendAccount, Money(3000, eur)}},
      .payeeID = std::nullopt,
      .memo = std::nullopt};
  const LedgerTransaction saved = dinner.transaction(Uuid::random(), TransactionStatus::cleared);
  // The draft cannot show this transaction in its own fields, and that is the condition for
  // reading it as a shared expense.
  const TransactionDraft draft(saved, std::nullopt, eur);
  ASSERT_TRUE(draft.isUnrepresentable());
  const auto shared = draft.sharedExpense({friendAccount});
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->first, saved.id);
  EXPECT_EQ(shared->second.total, dinner.total);
  // The same draft gives nothing when the friend's account is not among those passed in: the
  // accounts given decide whose share it can be.
  EXPECT_EQ(draft.sharedExpense({}), std::nullopt);

  // A draft that was never loaded from a saved transaction has no shared expense to give, even
  // with the friend's account known.
  const TransactionDraft fresh(CalendarDate{2026, 3, 2}, eur, mine);
  EXPECT_EQ(fresh.sharedExpense({friendAccount}), std::nullopt);
}

class DraftsInTheStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The accounts and categories are written first, because the transactions saved later refer to
    // them by id.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedAccount(db, card);
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, food);
      testing::seedCategory(db, home);
    });
  }
  // Reads through the environment's transactions, not through the store, so the checks see what
  // was really written.
  std::optional<LedgerTransaction> stored(const Uuid& id) {
    return s.environment.transactions->transaction(id);
  }
  // Waits for the save to finish and returns whether it was accepted; a refused save gives false.
  bool save(const LedgerTransaction& t) {
    return waitFor(s.store.saveTransaction(t, std::nullopt, {}, {}, {}, std::nullopt));
  }

  testing::InterfaceScope locale{"en_US", AppLanguage::english};
  StoreSpace s;
  Account everyday = testing::makeAccount("Everyday");
  Account card = testing::makeAccount("Card");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food = testing::makeCategory("Food");
  Category home = testing::makeCategory("Home");
};

TEST_F(DraftsInTheStore, ASavedSplitLoadsBackAndSavesAgainUnderTheSameIdentities) {
  TransactionDraft draft(CalendarDate{2026, 3, 14}, eur, everyday.id);
  draft.setAmountText("50.00");
  draft.setSplitsAccounts(true);
  // 30.00 on one account and 20.00 on another add up to the 50.00 above, which the draft needs
  // before it reports no problem.
  draft.setPart({draft.parts()[0].id, everyday.id, food.id, "30.00"});
  draft.setPart({draft.parts()[1].id, card.id, home.id, "20.00"});
  draft.setMemo("Weekend");
  draft.setVatText("21");
  ASSERT_EQ(draft.firstProblem(), std::nullopt);
  const LedgerTransaction built = draft.makeTransaction(std::nullopt);
  ASSERT_TRUE(save(built));
  const std::optional<LedgerTransaction> saved = stored(draft.id());
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, built);

  // This draft starts from the stored transaction alone, so whatever it shows has survived the way
  // through the database.
  TransactionDraft editing(*saved, std::nullopt, eur);
  EXPECT_TRUE(editing.isEditing());
  EXPECT_FALSE(editing.isUnrepresentable());
  EXPECT_TRUE(editing.isSplit() && editing.splitsAccounts());
  EXPECT_EQ(editing.amountText(), "50.00");
  EXPECT_EQ(editing.parts(), draft.parts());
  EXPECT_EQ(editing.memo(), "Weekend");
  EXPECT_EQ(editing.vatText(), "21");

  editing.setAmountText("55.00");
  // The total rose to 55.00 and the first part still holds 30.00, so the second must become 25.00
  // for the parts to add up.
  editing.setPart({editing.parts()[1].id, card.id, home.id, "25.00"});
  ASSERT_EQ(editing.firstProblem(), std::nullopt);
  ASSERT_TRUE(save(editing.makeTransaction(std::nullopt)));
  const std::optional<LedgerTransaction> resaved = stored(draft.id());
  ASSERT_TRUE(resaved);
  // The sizes must agree before the loop below may index both lists with one counter.
  ASSERT_EQ(resaved->entries.size(), saved->entries.size());
  for (std::size_t i = 0; i < saved->entries.size(); ++i)
    EXPECT_EQ(resaved->entries[i].id, saved->entries[i].id) << i;
  // The edited part shows here: 25.00 leaving the account is -2500.
  EXPECT_EQ(resaved->entries[2].amount, Money(-2500, eur));
  // The rate is stored in hundredths of a percent, so a typed "21" becomes 2100.
  EXPECT_EQ(resaved->vatRate, 2100);
}

TEST_F(DraftsInTheStore, AnAccountOfAnotherCurrencyIsNamedBeforeTheSaveRefusesIt) {
  const LedgerTransaction lunch = LedgerTransaction::expense(
      Uuid::random(), {2026, 3, 10}, everyday.id, food.id, Money(1250, eur), std::nullopt,
      std::nullopt, TransactionStatus::pending);
  ASSERT_TRUE(save(lunch));
  TransactionDraft editing(*stored(lunch.id), std::nullopt, eur);
  editing.setAccountID(dollars.id);
  editing.followCurrency(CurrencyCode::usd());
  // The check for a mismatch needs to know each account's currency, so the draft is given them
  // before it is asked for a problem.
  editing.setAccountCurrencies(
      {{everyday.id, everyday.currency}, {card.id, card.currency}, {dollars.id, dollars.currency}});
  ASSERT_TRUE(editing.firstProblem());
  EXPECT_EQ(editing.firstProblem()->field, DraftField::account);

  // Saved regardless, the entries in euros would land on the dollar account.
  EXPECT_FALSE(save(editing.makeTransaction(std::nullopt)));
  // A refused save leaves the stored transaction exactly as it was before the edit.
  EXPECT_EQ(stored(lunch.id), lunch);
}

}  // namespace
}  // namespace transaction_draft_test
}  // namespace coffer
