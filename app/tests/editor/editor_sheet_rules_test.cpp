/*
 * Checks the rules that work out, from a draft and the store, which sections the editor sheet
 * shows, what its titles say and what stops Save. The rules are called directly, without building
 * a sheet; some take plain DraftValues, others the draft itself or the store. Several tests change
 * one draft step by step, so an expectation rests on the setters before it and the steps cannot be
 * reordered freely.
 */
#include "app/editor/editor_sheet_rules.h"

#include <gtest/gtest.h>

#include "app/model/coffer_store.h"
#include "app/tests/editor/editor_fixture.h"

namespace coffer {
namespace editor_sheet_rules_test {
namespace {

using Rules = EditorSheetRules;
using Group = EditorSheetRules::ReceiptGroup;

class EditorSheetRulesTest : public testing::EditorSectionTest {
 protected:
  // One paper with a single line of 5.00 EUR, the least that makes a draft count as having staged
  // lines.
  StagedReceipt stagedLines() {
    StagedPaper paper;
    paper.id = Uuid::random();
    StagedReceiptLine line;
    line.parts = {{Uuid::random(), "BREAD", 1000, std::nullopt, Money(500, CurrencyCode::eur()),
                   std::nullopt}};
    paper.lines.push_back(line);
    return StagedReceipt{{paper}, {}, std::nullopt};
  }
};

TEST_F(EditorSheetRulesTest, TheTaxProfileIsTheFirstCategoryWithADeductiblePercentage) {
  // Entries with a percentage of 0 are dropped here, so later lookups treat food as having no
  // profile. For rent the earlier entry stays: its rate is 1000, not 400.
  const Rules::TaxProfiles profiles = Rules::profilesByCategory({
      {food.id, 0, 2100, 0},     // left out: passed over
      {rent.id, 50, 1000, 0},    // applies
      {rent.id, 80, 400, 0},     // a second for the same category: the first wins
      {travel.id, 100, 2100, 0}  //
  });
  ASSERT_EQ(profiles.at(rent.id).vatRate, 1000);

  struct Case {
    const char* name;
    DraftShape shape;
    bool split;
    std::optional<Uuid> category;
    std::vector<std::optional<Uuid>> parts;
    // The rate identifies the profile expected; no value means that none applies.
    std::optional<std::int64_t> vatRate;
  } cases[] = {
      {"expense with a profile", DraftShape::expense, false, rent.id, {}, 1000},
      {"0% profile skipped", DraftShape::expense, false, food.id, {}, std::nullopt},
      {"no category", DraftShape::expense, false, std::nullopt, {}, std::nullopt},
      {"transfer never", DraftShape::transfer, false, rent.id, {}, std::nullopt},
      {"split: first part without category, second qualifies",
       DraftShape::expense,
       true,
       std::nullopt,
       {std::nullopt, food.id, travel.id},
       2100},
      {"split ignores the unsplit category",
       DraftShape::expense,
       true,
       rent.id,
       {food.id},
       std::nullopt},
  };
  for (const Case& c : cases) {
    DraftValues values(CalendarDate{2026, 3, 15}, CurrencyCode::eur(), everyday.id);
    values.shape = c.shape;
    values.isSplit = c.split;
    values.categoryID = c.category;
    values.parts.clear();
    // Only the order and the categories of the parts matter here, so the amounts are alike. For
    // {none, food, travel} the search passes the part without a category, then food, which has no
    // entry, and ends at travel with 2100.
    for (const auto& category : c.parts) values.parts.push_back(part(category, "1.00"));
    const std::optional<TaxProfile> profile = Rules::applicableTaxProfile(values, profiles);
    EXPECT_EQ(profile ? std::optional<std::int64_t>(profile->vatRate) : std::nullopt, c.vatRate)
        << c.name;
    // These values have no invoice date and no VAT text, so the section can only appear because of
    // a profile. Both rules must therefore agree in each case.
    EXPECT_EQ(Rules::showsTaxSection(values, profiles), c.vatRate.has_value()) << c.name;
  }
}

TEST_F(EditorSheetRulesTest, AnInvoiceDateOrAVatTextShowsTheTaxSectionButBlanksDoNot) {
  DraftValues values(CalendarDate{2026, 3, 15}, CurrencyCode::eur(), everyday.id);
  EXPECT_FALSE(Rules::showsTaxSection(values, {}));
  // Spaces, tabs and the no-break space count as blank.
  values.vatText = " \t\u00a0 ";
  EXPECT_FALSE(Rules::showsTaxSection(values, {}));
  // A line break is not among the blanks, so this counts as entered text and shows the section. A
  // trim that also removed line breaks would change the result.
  values.vatText = "\n";
  EXPECT_TRUE(Rules::showsTaxSection(values, {}));
  values.vatText = " 21 ";
  EXPECT_TRUE(Rules::showsTaxSection(values, {}));
  values.vatText.clear();
  values.invoiceDate = CalendarDate{2026, 3, 1};
  EXPECT_TRUE(Rules::showsTaxSection(values, {}));
  // The invoice date is still set: the transfer shape overrides it and hides the section.
  values.shape = DraftShape::transfer;
  EXPECT_FALSE(Rules::showsTaxSection(values, {}));
}

TEST_F(EditorSheetRulesTest, TheRefundSectionNeedsAnUnsplitIncomeWithAnExpenseInItsCategory) {
  // An expense in Food (negative amount) and a transfer the refund never offers.
  Money spent(-1200, CurrencyCode::eur());
  // The row is placed straight in the store's list, without a database write, because the rule
  // looks for purchases there. Its amount is negative, -12.00 EUR, as for money spent.
  TransactionRowItem purchase;
  purchase.id = Uuid::random();
  purchase.amount = spent;
  purchase.categoryIDs = {food.id};
  purchase.accountIDs = {everyday.id};
  s.store.ledgerArea().setAllRows({purchase});

  draft.setAmountText("12.00");
  EXPECT_FALSE(Rules::showsRefund(draft, s.store)) << "an expense";
  draft.setShape(DraftShape::income);
  EXPECT_FALSE(Rules::showsRefund(draft, s.store)) << "no category";
  // An income with a category is not enough: the only purchase is in food, so rent offers nothing
  // to refund.
  draft.setCategoryID(rent.id);
  EXPECT_FALSE(Rules::showsRefund(draft, s.store)) << "nothing bought in Rent";
  draft.setCategoryID(food.id);
  EXPECT_TRUE(Rules::showsRefund(draft, s.store));
  // The split comes last, when the other conditions hold, so it alone can be what turns the
  // section off.
  draft.setSplit(true);
  EXPECT_FALSE(Rules::showsRefund(draft, s.store)) << "split";
}

TEST_F(EditorSheetRulesTest, TheReceiptPlaceFollowsStagedLinesThenEditingThenSpending) {
  EXPECT_EQ(Rules::receiptGroup(draft), Group::none) << "no amount";
  draft.setAmountText("0");
  EXPECT_EQ(Rules::receiptGroup(draft), Group::none) << "zero";
  draft.setAmountText("5.00");
  draft.setCategoryID(food.id);
  EXPECT_EQ(Rules::receiptGroup(draft), Group::items);
  draft.setShape(DraftShape::transfer);
  EXPECT_EQ(Rules::receiptGroup(draft), Group::none) << "a transfer spends nothing";
  // Staged lines win over the shape: the draft is still a transfer, which gave none a moment ago.
  draft.setStaged(stagedLines());
  EXPECT_EQ(Rules::receiptGroup(draft), Group::staged);

  const LedgerTransaction saved =
      testing::makeCategorised(everyday.id, food.id, -500, {2026, 3, 1});
  // A draft built from an existing transaction counts as editing. It has no staged lines, so the
  // saved group is chosen even though it is also an expense with an amount.
  TransactionDraft editing(saved, std::nullopt, CurrencyCode::eur());
  EXPECT_EQ(Rules::receiptGroup(editing), Group::saved);
  const Rules::Sections shown = Rules::sections(editing, s.store, {});
  EXPECT_FALSE(shown.transfer);
  EXPECT_TRUE(shown.deletion);
  // Deletion depends on editing: the new draft has nothing stored to delete, whatever else it
  // holds.
  EXPECT_FALSE(Rules::sections(draft, s.store, {}).deletion);
}

TEST_F(EditorSheetRulesTest, TitlesAndHeadersFollowTheDraftInBothLanguages) {
  const LedgerTransaction saved =
      testing::makeCategorised(everyday.id, food.id, -500, {2026, 3, 1});
  const TransactionDraft editing(saved, std::nullopt, CurrencyCode::eur());
  EXPECT_EQ(Rules::title(draft.values()), "New transaction");
  EXPECT_EQ(Rules::title(editing.values()), "Edit transaction");
  EXPECT_EQ(Rules::payeeHeader(DraftShape::expense), "Payee");
  EXPECT_EQ(Rules::payeeHeader(DraftShape::income), "Paid by");
  EXPECT_EQ(Rules::accountHeader(DraftShape::transfer), "From");
  EXPECT_EQ(Rules::accountHeader(DraftShape::income), "Account");
  // The texts are looked up at each call, so the same draft gives Spanish ones from here on. The
  // English checks have to stay above this line.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(Rules::title(editing.values()), "Editar movimiento");
  EXPECT_EQ(Rules::payeeHeader(DraftShape::income), "Pagado por");
}

TEST_F(EditorSheetRulesTest, StagedLinesWithoutACategoryToGoUnderStopSaveOnTheItems) {
  draft.setAmountText("5.00");
  draft.setCategoryID(food.id);
  draft.setStaged(stagedLines());
  EXPECT_EQ(Rules::saveProblem(draft), std::nullopt);

  // An income without a category gets Other when saved: not a problem.
  draft.setShape(DraftShape::income);
  draft.setCategoryID(std::nullopt);
  EXPECT_EQ(Rules::saveProblem(draft), std::nullopt);

  draft.setShape(DraftShape::transfer);
  // With a destination the transfer has no problem of its own, so the one reported can only come
  // from the staged lines, which have no category to go under.
  draft.setDestinationAccountID(savings.id);
  const auto problem = Rules::saveProblem(draft);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->field, DraftField::items);
  // The hint repeats the message of the problem that stops Save, so the two cannot tell different
  // stories.
  EXPECT_EQ(Rules::hintText(draft), problem->message);

  // The draft's own problem comes first.
  draft.setAmountText("");
  // The staged lines are still a problem at this point, but the missing amount is reported in
  // their place.
  EXPECT_EQ(Rules::saveProblem(draft)->field, DraftField::amount);
  EXPECT_EQ(Rules::hintText(draft), "Enter an amount.");
}

TEST_F(EditorSheetRulesTest, TheCurrenciesCheckedAreEveryAccountArchivedAndPeopleIncluded) {
  Account old = testing::makeAccount("Old", "GBP");
  old.isArchived = true;
  const Account ana = testing::makeAccount("Ana", "CHF", AccountType::person);
  s.store.accountsArea().setArchivedAccounts({old});
  s.store.accountsArea().setPeople(
      {AccountBalance{ana, Money(0, CurrencyCode("CHF")), Money(0, CurrencyCode("CHF"))}});
  const AccountCurrencies currencies = Rules::accountCurrencies(s.store);
  // The archived account and the person are added to the three accounts of the fixture.
  EXPECT_EQ(currencies.size(), 5u);
  EXPECT_EQ(currencies.at(dollars.id), CurrencyCode("USD"));
  EXPECT_EQ(currencies.at(old.id), CurrencyCode("GBP"));
  EXPECT_EQ(currencies.at(ana.id), CurrencyCode("CHF"));
  // Only accounts of the person type belong here; the archived one is left out although its
  // currency is checked.
  EXPECT_EQ(Rules::personAccountIDs(s.store), (std::set<Uuid>{ana.id}));
}

}  // namespace
}  // namespace editor_sheet_rules_test
}  // namespace coffer
