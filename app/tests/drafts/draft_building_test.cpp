/*
 * Checks both directions between the transaction form and the ledger. The DraftBuilding tests fill
 * a DraftValues with text as typed and compare the entries `makeTransaction` returns, or the error
 * it throws. The DraftLoading tests pass stored transactions to `editingDraftValues` and check the
 * texts, the shape and whether the form can represent them. The last test joins the two, loading,
 * changing and rebuilding one expense to see that its identifiers survive. Amounts are text in the
 * draft and signed minor units in the entries, so 12.50 corresponds to 1250.
 */
#include <gtest/gtest.h>

#include "app/drafts/draft_values.h"
#include "core/ledger/ledger_error.h"
#include "core/ledger/tax_error.h"

namespace coffer {
namespace draft_building_test {
namespace {

const CurrencyCode eur = CurrencyCode::eur();
const CurrencyCode usd = CurrencyCode::usd();
// Amount texts are expected with a decimal point, independently of the separator passed for VAT.
constexpr const char* kPointLocale = "en_US";
const Uuid accountA = Uuid::random();
const Uuid accountB = Uuid::random();
const Uuid catC = Uuid::random();
const Uuid catC1 = Uuid::random();
const Uuid catC2 = Uuid::random();
const Uuid catC3 = Uuid::random();

Money eurMoney(std::int64_t minor) { return Money(minor, eur); }

// The starting point for the building tests: an unsplit expense from accountA in catC. Each test
// then changes just the fields it is about.
DraftValues expense(std::string amount) {
  DraftValues d({2026, 3, 15}, eur, accountA);
  d.amountText = std::move(amount);
  d.categoryID = catC;
  return d;
}

// Without an account the part relies on the draft's own, which is what a split paid from one
// account uses.
DraftPart part(Uuid category, std::string text, std::optional<Uuid> account = std::nullopt) {
  return {Uuid::random(), account, category, std::move(text)};
}

// (account, category, minor units) of every entry in order.
struct EntryShape {
  Uuid account;
  std::optional<Uuid> category;
  std::int64_t minor;
  friend bool operator==(const EntryShape&, const EntryShape&) = default;
};
// Leaves out entry ids and currencies, so transactions built separately compare equal when their
// accounts, categories, amounts and order agree.
std::vector<EntryShape> shapeOf(const LedgerTransaction& t) {
  std::vector<EntryShape> shapes;
  for (const Entry& e : t.entries)
    shapes.push_back({e.accountID, e.categoryID, e.amount.minorUnits});
  return shapes;
}

TEST(DraftBuilding, AnUnsplitDraftBuildsBothSidesWithTheSinglePartIdentifier) {
  DraftValues d = expense("12.50");
  // Blanks, tabs and line breaks around the memo are trimmed; a memo made of nothing else becomes
  // no memo at all, as checked below.
  d.memo = " \n lunch \t\n";
  const Uuid payee = Uuid::random();
  const LedgerTransaction t = d.makeTransaction(payee, '.');
  EXPECT_EQ(t.id, d.id);
  EXPECT_EQ(t.payeeID, payee);
  EXPECT_EQ(t.memo, "lunch");
  EXPECT_EQ(shapeOf(t),
            (std::vector<EntryShape>{{accountA, std::nullopt, -1250}, {accountA, catC, 1250}}));
  // The category side takes its id from the draft, so building the same draft again gives that
  // entry the same identity.
  EXPECT_EQ(t.entries[1].id, d.singlePartID);

  // The direction comes from the shape and not from a typed minus: "-12.50" builds the same
  // expense as "12.50", and switching to income is what reverses both signs.
  d.amountText = "-12.50";
  EXPECT_EQ(shapeOf(d.makeTransaction(payee, '.')), shapeOf(t));
  d.shape = DraftShape::income;
  d.memo = " \n ";
  const LedgerTransaction income = d.makeTransaction(payee, '.');
  EXPECT_EQ(shapeOf(income),
            (std::vector<EntryShape>{{accountA, std::nullopt, 1250}, {accountA, catC, -1250}}));
  EXPECT_EQ(income.memo, std::nullopt);
}

TEST(DraftBuilding, ASplitPaidFromTwoAccountsGroupsEachAccountsParts) {
  DraftValues d = expense("60.00");
  d.isSplit = true;
  d.splitsAccounts = true;
  // Parts are grouped by account, with the account's own entry ahead of its parts: 3000 + 2000
  // gives -5000 for accountA, and accountB follows with -1000. The last part has neither category
  // nor text and leaves no entry.
  d.parts = {part(catC1, "30.00", accountA),
             part(catC2, "20.00", accountA),
             part(catC3, "10.00", accountB),
             {Uuid::random(), accountB, std::nullopt, ""}};
  EXPECT_EQ(shapeOf(d.makeTransaction(std::nullopt, '.')),
            (std::vector<EntryShape>{{accountA, std::nullopt, -5000},
                                     {accountA, catC1, 3000},
                                     {accountA, catC2, 2000},
                                     {accountB, std::nullopt, -1000},
                                     {accountB, catC3, 1000}}));

  d.splitsAccounts = false;
  // A part may go against the total: 15.00 and -5.00 add up to the 10.00 typed, so the account
  // pays 1000 while catC2 gets -500.
  d.parts = {part(catC1, "15.00"), part(catC2, "-5.00")};
  d.amountText = "10.00";
  EXPECT_EQ(
      shapeOf(d.makeTransaction(std::nullopt, '.')),
      (std::vector<EntryShape>{
          {accountA, std::nullopt, -1000}, {accountA, catC1, 1500}, {accountA, catC2, -500}}));
}

TEST(DraftBuilding, OnlyAnIncomeKeepsItsRefundLink) {
  DraftValues d = expense("5.00");
  d.refundsTransactionID = Uuid::random();
  d.shape = DraftShape::income;
  EXPECT_EQ(d.makeTransaction(std::nullopt, '.').refundsTransactionID, d.refundsTransactionID);
  // The draft still holds the link, but an expense is built without it; changing the shape back
  // would bring it into the transaction again.
  d.shape = DraftShape::expense;
  EXPECT_EQ(d.makeTransaction(std::nullopt, '.').refundsTransactionID, std::nullopt);
  d.shape = DraftShape::income;
  // A transaction cannot refund itself, so the draft's own id is refused.
  d.refundsTransactionID = d.id;
  EXPECT_THROW(d.makeTransaction(std::nullopt, '.'), LedgerError);
}

TEST(DraftBuilding, ATransferDropsWhatOnlyExpensesCarry) {
  DraftValues d = expense("40.00");
  d.shape = DraftShape::transfer;
  d.destinationAccountID = accountB;
  // These fields, and the payee passed below, stand for what is left after switching an expense to
  // a transfer. They must neither reach the result nor stop it from being built.
  d.refundsTransactionID = Uuid::random();
  d.invoiceDate = CalendarDate{2026, 3, 1};
  d.vatText = "21";
  const LedgerTransaction t = d.makeTransaction(Uuid::random(), '.');
  EXPECT_EQ(shapeOf(t), (std::vector<EntryShape>{{accountA, std::nullopt, -4000},
                                                 {accountB, std::nullopt, 4000}}));
  EXPECT_FALSE(t.payeeID || t.refundsTransactionID || t.invoiceDate || t.vatRate);
  // Building an unsaved transfer twice gives its first entry a new id each time, so such results
  // can be compared by content but not by entry identity.
  EXPECT_NE(d.makeTransaction(std::nullopt, '.').entries[0].id, t.entries[0].id);
  // A transfer needs two different accounts.
  d.destinationAccountID = accountA;
  EXPECT_THROW(d.makeTransaction(std::nullopt, '.'), LedgerError);
}

TEST(DraftBuilding, VatTextReadsWithTheInterfaceSeparator) {
  struct Case {
    std::string text;
    char separator;
    std::optional<std::int64_t> rate;
    bool throws;
  };
  // Rates are hundredths of a percent, so "21" gives 2100 and "5,5" with a comma gives 550. Blank
  // text means no rate and is not an error, while "100" and "21a" are refused.
  const Case cases[] = {{"21", '.', 2100, false},
                        {"5,5", ',', 550, false},
                        {" \t", ',', std::nullopt, false},
                        {"100", '.', std::nullopt, true},
                        {"21a", '.', std::nullopt, true}};
  for (const Case& c : cases) {
    // The amount keeps its point even in the comma cases, and the build must still succeed.
    DraftValues d = expense("10.00");
    d.vatText = c.text;
    if (c.throws) {
      EXPECT_THROW(d.parsedVatRate(c.separator), TaxError) << c.text;
      EXPECT_THROW(d.makeTransaction(std::nullopt, c.separator), TaxError) << c.text;
    } else {
      EXPECT_EQ(d.parsedVatRate(c.separator), c.rate) << c.text;
      // The build has to agree with the parser in both outcomes, so a bad rate stops the whole
      // transaction instead of being dropped.
      EXPECT_EQ(d.makeTransaction(std::nullopt, c.separator).vatRate, c.rate) << c.text;
    }
  }
}

TEST(DraftBuilding, WhatCannotBeBuiltThrows) {
  // Three decimals do not fit euro cents, so the text is refused and not rounded. Each later step
  // repairs the previous cause first, so the error that follows belongs to the new one.
  DraftValues d = expense("10.001");
  EXPECT_THROW(d.makeTransaction(std::nullopt, '.'), MoneyError);
  d.amountText = "10.00";
  d.categoryID.reset();
  EXPECT_THROW(d.makeTransaction(std::nullopt, '.'), LedgerError);
  d.isSplit = true;
  // A part with an amount but no category is an error, unlike the fully empty part that the split
  // test above leaves out.
  d.parts = {{Uuid::random(), std::nullopt, std::nullopt, "10.00"}};
  EXPECT_THROW(d.makeTransaction(std::nullopt, '.'), LedgerError);
  d.parts = {part(catC1, "10.00"), part(catC2, "ten")};
  EXPECT_THROW(d.makeTransaction(std::nullopt, '.'), MoneyError);
}

TEST(DraftLoading, AnUnsplitExpenseOrIncomeLoadsAsTheFormShowsIt) {
  const Uuid payee = Uuid::random();
  for (bool income : {false, true}) {
    LedgerTransaction saved =
        income ? LedgerTransaction::income(Uuid::random(), {2026, 2, 3}, accountA, catC,
                                           eurMoney(1250), payee, "Pay", TransactionStatus::cleared)
               : LedgerTransaction::expense(Uuid::random(), {2026, 2, 3}, accountA, catC,
                                            eurMoney(1250), payee, std::nullopt,
                                            TransactionStatus::cleared);
    // Set on the finished transaction, so that loading has a rate to turn into text.
    saved.vatRate = 550;
    // Two formats meet here: the locale gives the amount "12.50" with a point, while the separator
    // gives the rate 550 as "5,5" with a comma.
    const DraftValues d = editingDraftValues(saved, "Bakery", eur, kPointLocale, ',');
    EXPECT_EQ(d.shape, income ? DraftShape::income : DraftShape::expense);
    EXPECT_TRUE(d.isEditing);
    EXPECT_FALSE(d.isUnrepresentable || d.isSplit || d.splitsAccounts);
    EXPECT_EQ(d.id, saved.id);
    EXPECT_EQ(d.original, saved);
    // Expense and income both show an unsigned amount; the shape carries the direction.
    EXPECT_EQ(d.amountText, "12.50");
    EXPECT_EQ(d.categoryID, catC);
    EXPECT_EQ(d.accountID, accountA);
    // Entry 0 is the account side and entry 1 the category side, whose id the draft keeps for
    // rebuilding.
    EXPECT_EQ(d.singlePartID, saved.entries[1].id);
    // Two parts are present even though the draft is not split, so `parts.size()` does not tell
    // whether it is; `isSplit` does.
    EXPECT_EQ(d.parts.size(), 2U);
    EXPECT_EQ(d.payeeText, "Bakery");
    EXPECT_EQ(d.memo, income ? "Pay" : "");
    EXPECT_EQ(d.vatText, "5,5");
    EXPECT_EQ(d.status, TransactionStatus::cleared);
  }
}

TEST(DraftLoading, SplitsLoadTheirPartsInStoredOrderWithSignsAgainstTheTotal) {
  // Positive parts are spending: 6000 and -1000 make a total of 5000, which loads as an expense of
  // "50.00". Because that total is positive, the parts keep their signs as "60.00" and "-10.00".
  const LedgerTransaction oneAccount = LedgerTransaction::fromParts(
      Uuid::random(), {2026, 2, 3},
      {{Uuid::random(), accountA, catC1, eurMoney(6000)},
       {Uuid::random(), accountA, catC2, eurMoney(-1000)}},
      std::nullopt, std::nullopt, TransactionStatus::pending, std::nullopt);
  const DraftValues d = editingDraftValues(oneAccount, std::nullopt, eur, kPointLocale, '.');
  EXPECT_EQ(d.shape, DraftShape::expense);
  EXPECT_TRUE(d.isSplit);
  EXPECT_FALSE(d.splitsAccounts);
  EXPECT_EQ(d.amountText, "50.00");
  ASSERT_EQ(d.parts.size(), 2U);
  // Part ids come from the stored category entries, which start at index 1. The account stays
  // empty because a single account belongs to the draft and not to its parts.
  EXPECT_EQ(d.parts[0], (DraftPart{oneAccount.entries[1].id, std::nullopt, catC1, "60.00"}));
  EXPECT_EQ(d.parts[1], (DraftPart{oneAccount.entries[2].id, std::nullopt, catC2, "-10.00"}));

  // Here the parts sum to -5000, so the draft is an income. Signs are read against that total, so
  // -2000 shows as "20.00" and not as a negative part.
  const LedgerTransaction twoAccounts = LedgerTransaction::fromParts(
      Uuid::random(), {2026, 2, 3},
      {{Uuid::random(), accountA, catC1, eurMoney(-3000)},
       {Uuid::random(), accountB, catC2, eurMoney(-2000)}},
      std::nullopt, std::nullopt, TransactionStatus::pending, std::nullopt);
  const DraftValues income = editingDraftValues(twoAccounts, std::nullopt, eur, kPointLocale, '.');
  EXPECT_EQ(income.shape, DraftShape::income);
  EXPECT_TRUE(income.splitsAccounts);
  EXPECT_EQ(income.amountText, "50.00");
  EXPECT_EQ(income.parts[0].accountID, accountA);
  EXPECT_EQ(income.parts[1].accountID, accountB);
  EXPECT_EQ(income.parts[1].amountText, "20.00");

  // Parts that cancel out give no direction to derive, and the draft loads as an expense of
  // "0.00".
  const LedgerTransaction even = LedgerTransaction::fromParts(
      Uuid::random(), {2026, 2, 3},
      {{Uuid::random(), accountA, catC1, eurMoney(500)},
       {Uuid::random(), accountA, catC2, eurMoney(-500)}},
      std::nullopt, std::nullopt, TransactionStatus::pending, std::nullopt);
  const DraftValues zero = editingDraftValues(even, std::nullopt, eur, kPointLocale, '.');
  EXPECT_EQ(zero.shape, DraftShape::expense);
  EXPECT_EQ(zero.amountText, "0.00");
}

TEST(DraftLoading, TransfersAndShapesTheFormCannotExpress) {
  const LedgerTransaction transfer =
      LedgerTransaction::transfer(Uuid::random(), {2026, 2, 3}, accountA, accountB, eurMoney(10000),
                                  std::nullopt, TransactionStatus::pending);
  const DraftValues d = editingDraftValues(transfer, std::nullopt, eur, kPointLocale, '.');
  EXPECT_EQ(d.shape, DraftShape::transfer);
  EXPECT_EQ(d.accountID, accountA);
  EXPECT_EQ(d.destinationAccountID, accountB);
  EXPECT_EQ(d.amountText, "100.00");
  EXPECT_FALSE(d.isUnrepresentable);

  LedgerTransaction crossCurrency = transfer;
  // 100.00 € leaves and 110.00 in dollars arrives. It still loads as a transfer, showing the
  // amount that arrives, but is marked unrepresentable because one amount field cannot hold both.
  crossCurrency.entries[1].amount = Money(11000, usd);
  const DraftValues cross = editingDraftValues(crossCurrency, std::nullopt, eur, kPointLocale, '.');
  EXPECT_EQ(cross.shape, DraftShape::transfer);
  EXPECT_EQ(cross.amountText, "110.00");
  EXPECT_TRUE(cross.isUnrepresentable);

  LedgerTransaction twoSides =
      LedgerTransaction::expense(Uuid::random(), {2026, 2, 3}, accountB, catC, eurMoney(500),
                                 std::nullopt, std::nullopt, TransactionStatus::pending);
  // The zero entry keeps the sum balanced while giving accountB two entries without a category,
  // which is enough to make the shape unusual.
  twoSides.entries.insert(twoSides.entries.begin(),
                          Entry{Uuid::random(), accountB, std::nullopt, eurMoney(0)});
  LedgerTransaction threeLegs = transfer;
  // A third entry without a category, again zero, turns the plain transfer into something the form
  // has no place for.
  threeLegs.entries.push_back({Uuid::random(), accountA, std::nullopt, eurMoney(0)});
  LedgerTransaction twoCurrencies = twoSides;
  // Each currency balances on its own, but one draft has a single currency and a single amount.
  twoCurrencies.entries = {{Uuid::random(), accountB, std::nullopt, eurMoney(-500)},
                           {Uuid::random(), accountB, catC1, eurMoney(500)},
                           {Uuid::random(), accountB, std::nullopt, Money(-700, usd)},
                           {Uuid::random(), accountB, catC2, Money(700, usd)}};
  // All three fall back to the same display: marked unrepresentable, shape expense, no amount, and
  // the account of the first entry. That account is accountB for two of them and accountA for
  // `threeLegs`, so a fixed value would not pass.
  for (const LedgerTransaction& odd : {twoSides, threeLegs, twoCurrencies}) {
    const DraftValues loaded = editingDraftValues(odd, std::nullopt, eur, kPointLocale, '.');
    EXPECT_TRUE(loaded.isUnrepresentable);
    EXPECT_EQ(loaded.accountID, odd.entries.front().accountID);
    EXPECT_EQ(loaded.shape, DraftShape::expense);
    EXPECT_EQ(loaded.amountText, "");
  }
}

TEST(DraftLoading, EditingKeepsTheIdentityOfEveryEntryItCan) {
  const LedgerTransaction saved =
      LedgerTransaction::expense(Uuid::random(), {2026, 2, 3}, accountA, catC, eurMoney(1250),
                                 std::nullopt, std::nullopt, TransactionStatus::pending);
  DraftValues d = editingDraftValues(saved, std::nullopt, eur, kPointLocale, '.');
  // Only the amount changes between loading and building, so the transaction and both entries must
  // keep their ids while the category side goes from 1250 to 2000.
  d.amountText = "20.00";
  const LedgerTransaction edited = d.makeTransaction(std::nullopt, '.');
  EXPECT_EQ(edited.id, saved.id);
  EXPECT_EQ(edited.entries[0].id, saved.entries[0].id);
  EXPECT_EQ(edited.entries[1].id, saved.entries[1].id);
  EXPECT_EQ(edited.entries[1].amount, eurMoney(2000));
}

}  // namespace
}  // namespace draft_building_test
}  // namespace coffer
