/*
 * Checks how the store finds or creates payees, duplicates a transaction, replaces tags and
 * proposes refund candidates. The first two, and the tag writing, go through the database and are
 * verified by reading the repositories of the fixture's environment. Tag names and refund
 * candidates are instead computed from what the ledger area holds in memory, so those tests fill
 * that area by hand. Today is 15 March 2026 wherever a date is taken from the clock.
 */
#include <gtest/gtest.h>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_transactions_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;

// Seeds an account, two categories and a payee without a default category, which lets a test tell
// a newly set default from an existing one.
class TransactionOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedCategory(db, travel);
      testing::seedPayee(db, bakery);
    });
  }
  // Searches the stored payees anew on each call, so it reflects the latest write. It gives no
  // value for an unknown id.
  std::optional<Payee> payee(const Uuid& id) {
    for (const auto& p : s.environment.payees->payees()) {
      if (p.id == id) return p;
    }
    return std::nullopt;
  }

  StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  Category travel = testing::makeCategory("Travel");
  Payee bakery{Uuid::random(), "Bakery", std::nullopt};
};

TEST_F(TransactionOperations, FindingAPayeeIgnoresCaseAndBlanksAndWritesOnlyANewDefault) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // A name made of blanks and line breaks gives no payee, both without a space and with one, even
  // when a category is passed.
  EXPECT_FALSE(waitFor(closed.findOrCreatePayee(" \n ", std::nullopt)));
  EXPECT_FALSE(waitFor(s.store.findOrCreatePayee(" \n ", food.id)));

  // The name is trimmed and compared without regard to case, so this finds the seeded payee.
  // Passing no category leaves its default as it was.
  EXPECT_EQ(waitFor(s.store.findOrCreatePayee("  BAKERY ", std::nullopt)), bakery.id);
  EXPECT_EQ(payee(bakery.id)->defaultCategoryID, std::nullopt);
  // A match with a category updates the default, but the stored spelling "Bakery" is kept over the
  // typed "bakery".
  EXPECT_EQ(waitFor(s.store.findOrCreatePayee("bakery", food.id)), bakery.id);
  EXPECT_EQ(payee(bakery.id)->defaultCategoryID, food.id);
  EXPECT_EQ(payee(bakery.id)->name, "Bakery");

  const auto created = waitFor(s.store.findOrCreatePayee(" Corner shop ", travel.id));
  ASSERT_TRUE(created);
  EXPECT_EQ(payee(*created)->name, "Corner shop");
  EXPECT_EQ(payee(*created)->defaultCategoryID, travel.id);
  // The seeded payee plus the one created: the matching calls added no duplicate.
  EXPECT_EQ(s.environment.payees->payees().size(), 2u);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(TransactionOperations, DuplicatingMakesAPendingCopyDatedTodayWithNewEntries) {
  // The source differs from the expected copy in date, status and invoice date, so a field copied
  // by mistake shows up.
  LedgerTransaction source = testing::makeCategorised(account.id, food.id, -100, {2025, 6, 1},
                                                      "EUR", TransactionStatus::reconciled);
  source.payeeID = bakery.id;
  source.memo = "Bread";
  source.vatRate = 1000;
  source.invoiceDate = CalendarDate{2025, 6, 2};
  s.space.write([&](Connection& db) { testing::seedTransaction(db, source); });
  waitFor(s.store.duplicateTransaction(source.id));
  // An unknown id is ignored: it adds no row and reports no failure.
  waitFor(s.store.duplicateTransaction(Uuid::random()));
  EXPECT_FALSE(s.store.writeFailure());

  TransactionFilter filter;
  // The source is from 2025 and the copy from 2026, so the window has to span both for the count
  // of two to hold.
  filter.dates = DateWindow::allTime();
  const auto all = s.environment.transactions->filteredTransactions(filter);
  ASSERT_EQ(all.size(), 2u);
  // Picks the copy by id, so the test does not depend on the order in which the filter returns
  // rows.
  const LedgerTransaction& copy = all.front().id == source.id ? all.back() : all.front();
  EXPECT_EQ(copy.date, (CalendarDate{2026, 3, 15}));
  EXPECT_EQ(copy.status, TransactionStatus::pending);
  EXPECT_EQ(copy.payeeID, bakery.id);
  EXPECT_EQ(copy.memo, "Bread");
  EXPECT_EQ(copy.vatRate, 1000);
  // The VAT rate is carried over, but the invoice date belongs to the original purchase and is
  // left empty.
  EXPECT_FALSE(copy.invoiceDate);
  EXPECT_FALSE(copy.refundsTransactionID);
  ASSERT_EQ(copy.entries.size(), source.entries.size());
  // Entries keep their order, amounts and categories, yet each needs its own id because the
  // source's entries still exist beside them.
  for (std::size_t i = 0; i < copy.entries.size(); ++i) {
    EXPECT_NE(copy.entries[i].id, source.entries[i].id);
    EXPECT_EQ(copy.entries[i].amount, source.entries[i].amount);
    EXPECT_EQ(copy.entries[i].categoryID, source.entries[i].categoryID);
  }
}

TEST_F(TransactionOperations, TagsAreReplacedAndNamedInTheirOrder) {
  const auto t = testing::makeCategorised(account.id, food.id, -100, {2026, 3, 1});
  s.space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  // Names are trimmed, repeats that differ only in case collapse and empty ones are dropped, so
  // four strings become two tags.
  waitFor(s.store.setTags(std::vector<std::string>{"travel", " Work ", "TRAVEL", ""}, t.id));
  const auto stored = s.environment.tags->tagsByTransaction({t.id});
  ASSERT_EQ(stored.at(t.id).size(), 2u);

  // tagNames reads the ledger area and not the database, so the tags just stored do not show until
  // the area is given them.
  EXPECT_EQ(s.store.tagNames(t.id), "");
  s.store.ledgerArea().setTagsByTransaction(
      {{t.id, {Tag{Uuid::random(), "travel", 0}, Tag{Uuid::random(), "work", 1}}}});
  EXPECT_EQ(s.store.tagNames(t.id), "travel, work");
  EXPECT_EQ(s.store.tagNames(Uuid::random()), "");
}

TEST_F(TransactionOperations, RefundCandidatesAreSpendingRowsFilteredByCategoryElseAccount) {
  const Uuid other = Uuid::random();
  // Builds just the fields the candidate search is tested on. The sign of the amount marks
  // spending, and the transfer flag defaults to false.
  const auto row = [](std::int64_t minor, std::set<Uuid> accounts, std::set<Uuid> categories,
                      bool transfer = false) {
    TransactionRowItem item;
    item.id = Uuid::random();
    item.amount = Money(minor, CurrencyCode::eur());
    item.accountIDs = std::move(accounts);
    item.categoryIDs = std::move(categories);
    item.isTransfer = transfer;
    return item;
  };
  // The amounts double as names for the rows in the expectations. 200 is income and -300 is a
  // transfer, so neither may ever be offered, whatever the filter.
  const std::vector<TransactionRowItem> rows = {
      row(-100, {account.id}, {food.id}),   row(200, {account.id}, {food.id}),
      row(-300, {account.id}, {}, true),    row(-400, {other}, {food.id}),
      row(-500, {account.id}, {travel.id}),
  };
  s.store.ledgerArea().setAllRows(rows);
  const auto amounts = [](const std::vector<TransactionRowItem>& list) {
    std::vector<std::int64_t> found;
    for (const auto& r : list) found.push_back(r.amount.minorUnits);
    return found;
  };
  struct Case {
    std::optional<Uuid> category;
    std::optional<Uuid> account;
    std::size_t limit;
    std::vector<std::int64_t> expected;
  };
  // A category takes precedence and the account is then ignored: food with the other account still
  // yields -100, which is in the first account. The account filters only when no category is
  // given. A limit of 2 keeps the first two matches in row order, and 0 gives none.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, 20, {-100, -400, -500}},
      {std::nullopt, std::nullopt, 2, {-100, -400}},
      {std::nullopt, std::nullopt, 0, {}},
      {food.id, other, 20, {-100, -400}},
      {std::nullopt, account.id, 20, {-100, -500}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(amounts(s.store.refundCandidates(c.category, c.account, c.limit)), c.expected);
  }
  // The transaction being edited is left out and leaves its place to the next.
  EXPECT_EQ(amounts(s.store.refundCandidates(food.id, std::nullopt, 1, rows[0].id)),
            (std::vector<std::int64_t>{-400}));
  // Leaving out the row of -400 removes it from the unfiltered list and keeps the order of the
  // rest.
  EXPECT_EQ(amounts(s.store.refundCandidates(std::nullopt, std::nullopt, 20, rows[3].id)),
            (std::vector<std::int64_t>{-100, -500}));
}

}  // namespace
}  // namespace coffer_store_transactions_test
}  // namespace coffer
