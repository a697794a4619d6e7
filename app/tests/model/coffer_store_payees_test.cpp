/*
 * Tests what the store does with payees and their printed names: saving, counting, deleting,
 * merging, and matching text to a payee. Operations run through the store and are awaited; results
 * are then read from the repository or counted in the database, so they do not depend on the
 * store's own lists. Those lists are filled by hand where a test needs them, with setPayees and
 * setPayeeAliases. Refusals appear as a sentence in writeFailure, which tests compare word for
 * word.
 */
#include <gtest/gtest.h>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_payees_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;

class PayeeOperations : public ::testing::Test {
 protected:
  // The account and the category are written once, before each test body, because the transactions
  // made by spend refer to both. The sentences compared below are English, hence the fixed
  // language.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
    });
  }

  Payee payee(const std::string& name) {
    const Payee made{.id = Uuid::random(), .name = name};
    s.space.write([&](Connection& db) { testing::seedPayee(db, made); });
    return made;
  }
  // `count` transactions of the payee.
  void spend(const Payee& at, int count) {
    s.space.write([&](Connection& db) {
      for (int i = 0; i < count; ++i) {
        LedgerTransaction t =
            testing::makeCategorised(account.id, food.id, -1000 - i, CalendarDate{2026, 3, 1});
        t.payeeID = at.id;
        testing::seedTransaction(db, t);
      }
    });
  }
  // Counts in the table itself, so the answer shows where the transactions ended up whatever the
  // store has loaded.
  std::int64_t transactionsOf(const Payee& at) {
    return s.space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE payeeId = '" +
                         at.id.uuidString() + "'");
  }
  // Must be called after alias writes and before aliasesOfPayee is asked, to bring the stored
  // aliases into the store's state.
  void loadAliases() { s.store.categoriesArea().setPayeeAliases(s.environment.payees->aliases()); }

  StoreSpace s;
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");
};

// Without an environment there is nothing to write to. That must not be told as a failed write, so
// writeFailure stays empty after all six calls.
TEST_F(PayeeOperations, WithoutASpaceEveryOperationGivesItsEmptyResultSilently) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  const Uuid id = Uuid::random();
  waitFor(closed.addPayeeAlias("MERCADONA 123", id));
  waitFor(closed.deletePayeeAlias(id));
  EXPECT_FALSE(waitFor(closed.savePayee(Payee{.id = id, .name = "Shop"})));
  EXPECT_FALSE(waitFor(closed.payeeUsage(id)));
  waitFor(closed.deletePayee(id, std::nullopt));
  EXPECT_FALSE(waitFor(closed.mergePayees({id}, Uuid::random())));
  EXPECT_FALSE(closed.writeFailure());
}

// A printed name belongs to one payee at a time. Outer blanks and letter case do not make it a
// different name, so the second call moves the alias instead of adding another.
TEST_F(PayeeOperations, AnAliasOfBlanksIsIgnoredAndAPrintedNameMovesToItsNewPayee) {
  const Payee shop = payee("Mercadona"), market = payee("Market");
  // Nothing is left of this text once the blanks are trimmed, so no alias is stored and no failure
  // is reported.
  waitFor(s.store.addPayeeAlias(" \n\t ", shop.id));
  EXPECT_TRUE(s.environment.payees->aliases().empty());
  EXPECT_FALSE(s.store.writeFailure());

  waitFor(s.store.addPayeeAlias("  MERCADONA 4411\n", shop.id));
  waitFor(s.store.addPayeeAlias("mercadona 4411", market.id));
  loadAliases();
  EXPECT_TRUE(s.store.aliasesOfPayee(shop.id).empty());
  const auto moved = s.store.aliasesOfPayee(market.id);
  ASSERT_EQ(moved.size(), 1u);
  // The stored text is the one from the latest call, in lower case, not the capitals first given.
  EXPECT_EQ(moved[0].rawText, "mercadona 4411");
  EXPECT_TRUE(s.store.aliasesOfPayee(Uuid::random()).empty());

  // Takes the id of the alias, not of the payee.
  waitFor(s.store.deletePayeeAlias(moved[0].id));
  EXPECT_TRUE(s.environment.payees->aliases().empty());
  EXPECT_FALSE(s.store.writeFailure());
}

// Unlike blank text, which is ignored silently, an unknown payee is refused with a sentence.
TEST_F(PayeeOperations, AnAliasForAPayeeThatIsGoneIsRefused) {
  waitFor(s.store.addPayeeAlias("LIDL 22", Uuid::random()));
  EXPECT_EQ(s.store.writeFailure(), "That payee no longer exists.");
  EXPECT_TRUE(s.environment.payees->aliases().empty());
}

TEST_F(PayeeOperations, SavingAndCountingAPayee) {
  Payee shop{.id = Uuid::random(), .name = "Corner shop"};
  EXPECT_TRUE(waitFor(s.store.savePayee(shop)));
  shop.defaultCategoryID = food.id;
  // Saving again under the same id updates the payee: the list below holds one entry, now with its
  // default category.
  EXPECT_TRUE(waitFor(s.store.savePayee(shop)));
  EXPECT_EQ(s.environment.payees->payees(), (std::vector<Payee>{shop}));
  spend(shop, 3);
  // The whole struct is compared, so the fields not named here must still have their default
  // values.
  EXPECT_EQ(waitFor(s.store.payeeUsage(shop.id)), (PayeeUsage{.transactions = 3}));
}

// The replacement receives the deleted payee's transactions, so naming the payee itself would
// leave them with nobody. That call is refused and changes nothing.
TEST_F(PayeeOperations, APayeeIsNotDeletedInFavourOfItselfButIsInFavourOfAnother) {
  const Payee shop = payee("Shop"), other = payee("Other shop");
  spend(shop, 2);
  waitFor(s.store.deletePayee(shop.id, shop.id));
  EXPECT_EQ(s.store.writeFailure(), "That payee no longer exists.");
  EXPECT_EQ(s.environment.payees->payees().size(), 2u);
  EXPECT_EQ(transactionsOf(shop), 2);

  // Clears the sentence left by the refusal, so that the check after the next call speaks of that
  // call alone.
  s.store.writesArea().setWriteFailure(std::nullopt);
  waitFor(s.store.deletePayee(shop.id, other.id));
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_EQ(s.environment.payees->payees(), (std::vector<Payee>{other}));
  EXPECT_EQ(transactionsOf(other), 2);
}

// The target may appear among the payees to merge and is then skipped, not deleted. If it is the
// only one, there is nothing to do and no failure.
TEST_F(PayeeOperations, MergingHandsEverythingToTheTargetAndTheTargetAloneIsNothing) {
  const Payee a = payee("Amazon"), b = payee("AMZN Mktp"), target = payee("Amazon EU");
  spend(a, 2);
  spend(b, 1);
  waitFor(s.store.addPayeeAlias("AMZN MKTP ES", b.id));

  waitFor(s.store.mergePayees({target.id}, target.id));
  EXPECT_EQ(s.environment.payees->payees().size(), 3u);
  EXPECT_FALSE(s.store.writeFailure());

  EXPECT_TRUE(waitFor(s.store.mergePayees({a.id, target.id, b.id}, target.id)));
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_EQ(s.environment.payees->payees(), (std::vector<Payee>{target}));
  // Two transactions from the first payee and one from the second make three.
  EXPECT_EQ(transactionsOf(target), 3);
  loadAliases();
  // The alias was added to a payee that is now gone, so finding it under the target shows that
  // aliases move along with transactions.
  EXPECT_EQ(s.store.aliasesOfPayee(target.id).size(), 1u);
}

// A matcher keeps the payees and aliases it was built from. Clearing the store's lists changes
// later matchers, not one already in use.
TEST_F(PayeeOperations, EachMatcherIsBuiltFromTheStateOfItsMoment) {
  const Payee shop{.id = Uuid::random(), .name = "Fresh Foods"};
  s.store.categoriesArea().setPayees({shop});
  s.store.categoriesArea().setPayeeAliases(
      {{.id = Uuid::random(), .rawText = "FF 0042 CARD", .payeeID = shop.id}});
  const PayeeMatcher before = s.store.payeeMatcher();
  s.store.categoriesArea().setPayees({});
  s.store.categoriesArea().setPayeeAliases({});
  const PayeeMatcher after = s.store.payeeMatcher();

  // The text differs from the alias in letter case and shares no word with the payee's name, so
  // the match has to come from the alias.
  const auto found = before.bestMatch("ff 0042 card", PayeeTextSource::receipt);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->payeeID, shop.id);
  EXPECT_FALSE(after.bestMatch("ff 0042 card", PayeeTextSource::receipt));
}

}  // namespace
}  // namespace coffer_store_payees_test
}  // namespace coffer
