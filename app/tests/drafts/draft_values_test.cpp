/*
 * Checks the values that a draft derives from its typed texts and the switches that reshape it.
 * Spending, transaction parts, account shares and the remainder are worked out from the current
 * fields, so tests change a field and ask again. They treat unreadable text differently:
 * transactionParts throws, spending comes back empty, while remainder and accountShares skip the
 * part. The last three tests cover turning the split and the several-accounts mode on and off,
 * where categories, accounts and part identifiers pass between the draft and its parts.
 */
#include "app/drafts/draft_values.h"

#include <gtest/gtest.h>

#include "core/ledger/ledger_error.h"

namespace coffer {
namespace draft_values_test {
namespace {

const CurrencyCode eur = CurrencyCode::eur();
// Random identifiers have no fixed order, so a test that depends on the lower one has to work it
// out with std::min.
const Uuid accountA = Uuid::random();
const Uuid accountB = Uuid::random();
const Uuid catC = Uuid::random();
const Uuid catD = Uuid::random();
const Uuid catE = Uuid::random();

Money eurMoney(std::int64_t minor) { return Money(minor, eur); }

DraftValues draftOn(std::optional<Uuid> account = accountA) {
  return DraftValues({2026, 3, 15}, eur, account);
}

DraftPart part(std::optional<Uuid> category, std::string text,
               std::optional<Uuid> account = std::nullopt) {
  return {Uuid::random(), account, category, std::move(text)};
}

// Sets no category on the draft itself, and does not require the parts to add up to the total.
DraftValues splitDraft(std::string total, std::vector<DraftPart> parts) {
  DraftValues d = draftOn();
  d.amountText = std::move(total);
  d.isSplit = true;
  d.parts = std::move(parts);
  return d;
}

TEST(DraftValues, NewDraftIsAPendingExpenseWithTwoEmptyParts) {
  const DraftValues d = draftOn();
  EXPECT_EQ(d.shape, DraftShape::expense);
  EXPECT_EQ(d.status, TransactionStatus::pending);
  EXPECT_EQ(d.accountID, accountA);
  EXPECT_FALSE(d.isSplit || d.splitsAccounts || d.isEditing || d.isUnrepresentable);
  ASSERT_EQ(d.parts.size(), 2U);
  // The two empty parts are told apart by identifier alone, so the identifiers must differ from
  // the start.
  EXPECT_NE(d.parts[0].id, d.parts[1].id);
  EXPECT_TRUE(d.parts[0].amountText.empty() && !d.parts[0].categoryID && !d.parts[0].accountID);
  // A new draft is not offered the reconciled status.
  EXPECT_EQ(d.statusChoices(),
            (std::vector{TransactionStatus::pending, TransactionStatus::cleared}));
  EXPECT_FALSE(d.isLocked());
}

TEST(DraftValues, ShapesReadOnlyTheirExactText) {
  EXPECT_EQ(draftShapeFromText("transfer"), DraftShape::transfer);
  EXPECT_EQ(draftShapeFromText("Transfer"), std::nullopt);
  for (DraftShape shape : draftShapeAllCases) EXPECT_EQ(draftShapeFromText(toText(shape)), shape);
}

TEST(DraftValues, UnsplitSpendingIsTheMagnitudeSignedByTheShape) {
  struct Case {
    DraftShape shape;
    std::string amount;
    bool hasCategory;
    bool hasAccount;
    std::optional<std::int64_t> spent;
  };
  // The typed sign is dropped and the shape sets the new one: an expense of -12 spends 1200, an
  // income of 12.50 spends -1250. Transfers, zero, unreadable amounts and drafts lacking a
  // category or an account spend nothing, which is an empty map and not an entry of zero.
  const Case cases[] = {
      {DraftShape::expense, "12.50", true, true, 1250},
      {DraftShape::income, "12.50", true, true, -1250},
      {DraftShape::expense, "-12", true, true, 1200},
      {DraftShape::expense, "12.50", false, true, std::nullopt},
      {DraftShape::expense, "12.50", true, false, std::nullopt},
      {DraftShape::transfer, "12.50", true, true, std::nullopt},
      {DraftShape::expense, "0", true, true, std::nullopt},
      {DraftShape::expense, "", true, true, std::nullopt},
      {DraftShape::expense, "twelve", true, true, std::nullopt},
      {DraftShape::expense, "1.234", true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    DraftValues d = draftOn(c.hasAccount ? std::optional(accountA) : std::nullopt);
    d.shape = c.shape;
    d.amountText = c.amount;
    if (c.hasCategory) d.categoryID = catC;
    const auto spent = d.spending();
    if (c.spent) {
      EXPECT_EQ(spent, (std::map<Uuid, Money>{{catC, eurMoney(*c.spent)}})) << c.amount;
    } else {
      EXPECT_TRUE(spent.empty()) << toText(c.shape) << " " << c.amount;
    }
  }
}

TEST(DraftValues, SplitSpendingSumsPartsPerCategoryAndSkipsIncompleteOnes) {
  // catC collects 10.00 and 2.50 into 1250. The part without a category and the one without text
  // are left out, so catE gets no entry.
  DraftValues d = splitDraft("17.50", {part(catC, "10.00"), part(catD, "5.00"), part(catC, "2.50"),
                                       part(std::nullopt, "3.00"), part(catE, "")});
  EXPECT_EQ(d.spending(), (std::map<Uuid, Money>{{catC, eurMoney(1250)}, {catD, eurMoney(500)}}));

  // Unlike an empty text, an unreadable one in a categorised part is an error. transactionParts
  // throws, and spending then returns nothing at all, not even the sums for catC and catD that
  // were readable.
  d.parts.push_back(part(catE, "lots"));
  EXPECT_THROW(d.transactionParts(eurMoney(1750)), MoneyError);
  EXPECT_TRUE(d.spending().empty());
}

TEST(DraftValues, SplitPartsKeepTheirTypedSignAndIncomeNegatesThem) {
  // In a split the sign of each part counts, so a refund of -5.00 stays negative in an expense.
  // Income flips every part, turning 10.00 into -1000 and -5.00 into 500.
  DraftValues d = splitDraft("5.00", {part(catC, "10.00"), part(catD, "-5.00")});
  auto parts = d.transactionParts(eurMoney(500));
  ASSERT_EQ(parts.size(), 2U);
  EXPECT_EQ(parts[0].amount, eurMoney(1000));
  EXPECT_EQ(parts[1].amount, eurMoney(-500));
  // The transaction part keeps the identifier of the draft part it came from.
  EXPECT_EQ(parts[0].id, d.parts[0].id);

  d.shape = DraftShape::income;
  parts = d.transactionParts(eurMoney(500));
  EXPECT_EQ(parts[0].amount, eurMoney(-1000));
  EXPECT_EQ(parts[1].amount, eurMoney(500));
}

TEST(DraftValues, UnsplitPartsNeedAnAccountAndACategory) {
  DraftValues d = draftOn();
  // The draft has an account but no category. Unsplit drafts throw here, where a split would leave
  // the incomplete part out.
  EXPECT_THROW(d.transactionParts(eurMoney(100)), LedgerError);
  d.categoryID = catC;
  // The total of -100 comes out as 100, because an unsplit expense uses the magnitude.
  const auto parts = d.transactionParts(eurMoney(-100));
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(parts[0].id, d.singlePartID);
  EXPECT_EQ(parts[0].amount, eurMoney(100));
}

TEST(DraftValues, APartWithoutAnyAccountIsLeftOut) {
  DraftValues d = splitDraft("30.00", {part(catC, "20.00", accountB), part(catD, "10.00")});
  // The second part names no account and now has no draft account to fall back on. It is dropped
  // without an error, and the result covers only 20.00 of the 30.00.
  d.accountID.reset();
  d.splitsAccounts = true;
  const auto parts = d.transactionParts(eurMoney(3000));
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_EQ(parts[0].accountID, accountB);
}

TEST(DraftValues, MainCategoryIsTheLargestMagnitudeThenTheLowerIdentifier) {
  // Magnitudes are compared, so -40.00 outranks 30.00.
  EXPECT_EQ(splitDraft("10", {part(catC, "30.00"), part(catD, "-40.00")}).mainCategoryID(), catD);
  const Uuid lower = std::min(catC, catD);
  // The higher identifier comes first in the list, so a tie settled by position would give the
  // wrong answer.
  EXPECT_EQ(splitDraft("60", {part(std::max(catC, catD), "30.00"), part(lower, "30.00")})
                .mainCategoryID(),
            lower);
  // One part has a category but no readable amount, the other an amount but no category, so
  // neither can be the main one.
  EXPECT_EQ(splitDraft("60", {part(catC, "x"), part(std::nullopt, "9")}).mainCategoryID(),
            std::nullopt);
  DraftValues unsplit = draftOn();
  unsplit.categoryID = catE;
  EXPECT_EQ(unsplit.mainCategoryID(), catE);
}

TEST(DraftValues, TagNamesAreTrimmedAndKeepOrderAndRepeats) {
  DraftValues d = draftOn();
  // Blank pieces between commas vanish, whether they hold spaces, tabs or nothing, while the
  // second "food" stays.
  d.tagsText = "food, \t ,\ttravel  ,food,,";
  EXPECT_EQ(d.tagNames(), (std::vector<std::string>{"food", "travel", "food"}));
}

TEST(DraftValues, TheAccountsThatPay) {
  // accountA pays 30.00 and 10.00, so its share is 4000, negative for an expense and positive for
  // income. The part reading "n/a" is skipped and leaves accountB at 2000.
  DraftValues d = splitDraft("60", {part(catC, "30.00", accountA), part(catD, "20.00", accountB),
                                    part(catE, "10.00", accountA), part(catE, "n/a", accountB)});
  d.splitsAccounts = true;
  EXPECT_FALSE(d.usesSingleAccount());
  EXPECT_EQ(d.accountShares(), (std::vector<DraftAccountShare>{{accountA, eurMoney(-4000)},
                                                               {accountB, eurMoney(-2000)}}));
  d.shape = DraftShape::income;
  EXPECT_EQ(d.accountShares(), (std::vector<DraftAccountShare>{{accountA, eurMoney(4000)},
                                                               {accountB, eurMoney(2000)}}));
  // The first two parts now fall back on the draft's accountB, which pays 50.00 against 10.00 from
  // accountA. The share list starts with accountB, yet primaryAccountID still picks accountA, the
  // one account written on a part.
  d.parts[0].accountID.reset();
  d.parts[1].accountID.reset();
  d.accountID = accountB;
  EXPECT_EQ(d.primaryAccountID(), accountA);
  EXPECT_EQ(d.accountShares().front().id, accountB);
  d.shape = DraftShape::transfer;
  // A transfer uses the draft's own account even though splitsAccounts is still set.
  EXPECT_TRUE(d.usesSingleAccount());
  EXPECT_EQ(d.primaryAccountID(), accountB);
}

TEST(DraftValues, RemainderIsTheTotalsMagnitudeLessThePartsThatRead) {
  struct Case {
    DraftShape shape;
    std::string total;
    std::vector<std::string> parts;
    std::optional<std::int64_t> left;
  };
  // Parts are taken from the magnitude of the total, so -100.00 less 100.00 leaves 0, and
  // overspending goes negative: 100 - 60 - 50 gives -1000. Parts that do not read count as
  // nothing, but a total that does not read, such as 100.001, leaves no remainder to state.
  const Case cases[] = {
      {DraftShape::expense, "100.00", {"60.00", "30.00"}, 1000},
      {DraftShape::expense, "100.00", {"60.00", "30.00", "10.00"}, 0},
      {DraftShape::expense, "100.00", {"60.00", "50.00"}, -1000},
      {DraftShape::income, "100.00", {"100.00"}, 0},
      {DraftShape::expense, "-100.00", {"100.00"}, 0},
      {DraftShape::expense, "100.00", {"60.00", "abc", ""}, 4000},
      {DraftShape::expense, "100.001", {"60.00"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<DraftPart> parts;
    for (const auto& text : c.parts) parts.push_back(part(catC, text));
    DraftValues d = splitDraft(c.total, parts);
    d.shape = c.shape;
    EXPECT_EQ(d.remainder(), c.left ? std::optional(eurMoney(*c.left)) : std::nullopt) << c.total;
  }
  DraftValues unsplit = splitDraft("100.00", {part(catC, "1")});
  unsplit.isSplit = false;
  EXPECT_EQ(unsplit.remainder(), std::nullopt);
}

TEST(DraftValues, TurningTheSplitOnStartsFromTheSingleCategoryAndAmount) {
  DraftValues d = draftOn();
  d.categoryID = catC;
  d.amountText = "25.00";
  // The first part takes over singlePartID along with the category and the amount, so the existing
  // entry keeps its identity. The whole 25.00 is assigned at once, which leaves a remainder of
  // zero.
  d.setSplit(true);
  ASSERT_TRUE(d.isSplit);
  ASSERT_EQ(d.parts.size(), 2U);
  EXPECT_EQ(d.parts[0], (DraftPart{d.singlePartID, std::nullopt, catC, "25.00"}));
  EXPECT_NE(d.parts[1].id, d.singlePartID);
  EXPECT_TRUE(d.parts[1].amountText.empty() && !d.parts[1].categoryID);
  EXPECT_EQ(d.remainder(), eurMoney(0));
}

TEST(DraftValues, TurningTheSplitOffKeepsTheFirstCategorisedPart) {
  DraftValues d = splitDraft("10", {part(std::nullopt, "4"), part(catC, "6")});
  const std::vector<DraftPart> parts = d.parts;
  // The first part has no category and is passed over. The second hands its category and
  // identifier to the draft, but not its amount: the total stays at 10. The parts themselves
  // remain as they were.
  d.setSplit(false);
  EXPECT_FALSE(d.isSplit);
  EXPECT_EQ(d.categoryID, catC);
  EXPECT_EQ(d.singlePartID, parts[1].id);
  EXPECT_EQ(d.parts, parts);
  EXPECT_EQ(d.amountText, "10");
}

TEST(DraftValues, SeveralAccountsNeedTheSplitAndHandTheirAccountBack) {
  DraftValues d = draftOn();
  // Turning this on also turns on the split and writes the draft's account into every part.
  d.setSplitsAccounts(true);
  EXPECT_TRUE(d.isSplit && d.splitsAccounts);
  for (const DraftPart& p : d.parts) EXPECT_EQ(p.accountID, accountA);

  d.parts[0].accountID = accountB;
  // Ending the split ends the several-accounts mode with it. The draft takes accountB from the
  // first part, and the accounts on the parts are cleared.
  d.setSplit(false);
  EXPECT_FALSE(d.isSplit || d.splitsAccounts);
  EXPECT_EQ(d.accountID, accountB);
  for (const DraftPart& p : d.parts) EXPECT_EQ(p.accountID, std::nullopt);
}

}  // namespace
}  // namespace draft_values_test
}  // namespace coffer
