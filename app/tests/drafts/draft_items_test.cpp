/*
 * Checks how receipt lines, both pending ones and those on staged papers, are held against the
 * amount and categories of a draft. The helpers build an expense, an item line and a paper, and
 * the tests then change amounts, categories or currencies in place and ask the draft again. The
 * last two tests run adoptItemCategories, which turns the categories of the lines into the draft's
 * category or its split parts.
 */
#include <gtest/gtest.h>

#include "app/drafts/draft_values.h"

namespace coffer {
namespace draft_items_test {
namespace {

const CurrencyCode eur = CurrencyCode::eur();
constexpr const char* kPointLocale = "en_US";
const Uuid account = Uuid::random();
// The identifiers are random on each run, so no expectation may depend on which category sorts
// first.
const Uuid catC = Uuid::random();
const Uuid catD = Uuid::random();

Money eurMoney(std::int64_t minor) { return Money(minor, eur); }

DraftValues expense(std::string amount, std::optional<Uuid> category = catC) {
  DraftValues d({2026, 3, 15}, eur, account);
  d.amountText = std::move(amount);
  d.categoryID = category;
  return d;
}

ReceiptLineItem itemLine(const Uuid& category, std::int64_t minor) {
  return {.id = Uuid::random(),
          .transactionID = Uuid::random(),
          .receiptID = std::nullopt,
          .productID = std::nullopt,
          .categoryID = category,
          .rawText = "MILK",
          .quantityMilli = 1000,
          .quantityUnit = std::nullopt,
          .unitPrice = std::nullopt,
          .lineTotal = eurMoney(minor),
          .kind = ReceiptLineKind::product};
}

// Makes one staged line with a single part for each total. Without the optional arguments the
// paper has neither a printed currency nor a stated total.
StagedPaper paperOf(std::vector<std::int64_t> lineTotals, std::optional<std::string> printed = {},
                    std::optional<Money> stated = {}) {
  StagedPaper paper;
  paper.id = Uuid::random();
  paper.statedTotal = stated;
  paper.printedCurrency = std::move(printed);
  for (std::int64_t minor : lineTotals) {
    StagedReceiptLine line;
    line.parts = {{Uuid::random(), "BREAD", 1000, std::nullopt, eurMoney(minor), std::nullopt}};
    paper.lines.push_back(line);
  }
  return paper;
}

// (category, text) of every part.
std::vector<std::pair<std::optional<Uuid>, std::string>> partsOf(const DraftValues& d) {
  std::vector<std::pair<std::optional<Uuid>, std::string>> parts;
  for (const DraftPart& p : d.parts) parts.emplace_back(p.categoryID, p.amountText);
  return parts;
}

TEST(DraftItems, PendingLinesAreComparedWithWhatTheDraftSpends) {
  DraftValues d = expense("30.00");
  // 20.00 and 10.00 in the same category are summed before they are compared with the 30.00 spent.
  d.pending.lines = {itemLine(catC, 2000), itemLine(catC, 1000)};
  EXPECT_TRUE(d.pendingRemainders().empty());
  EXPECT_TRUE(d.pendingItemsFit());

  d.pending.lines = {itemLine(catC, 2500)};
  // The remainder is what the category spends less its lines: 30.00 - 25.00 leaves 5.00.
  EXPECT_EQ(d.pendingRemainders(), (std::map<Uuid, Money>{{catC, eurMoney(500)}}));
  EXPECT_FALSE(d.pendingItemsFit());

  // A line in a category the draft no longer has counts in its largest one.
  d.pending.lines = {itemLine(catD, 3000)};
  EXPECT_TRUE(d.pendingItemsFit());

  // Lines in another currency than the category's amount never fit.
  d.pending.lines = {itemLine(catC, 3000)};
  d.pending.lines[0].lineTotal = Money(3000, CurrencyCode::usd());
  // The draft does not fit although pendingRemainders is empty, so an empty map alone does not
  // mean that the items fit.
  EXPECT_FALSE(d.pendingItemsFit());
  EXPECT_TRUE(d.pendingRemainders().empty());

  // Without a category the draft has no spending per category to compare with, so even a 1.00 line
  // against 30.00 is accepted.
  DraftValues nothingSpent = expense("30.00", std::nullopt);
  nothingSpent.pending.lines = {itemLine(catC, 100)};
  EXPECT_TRUE(nothingSpent.pendingItemsFit());
}

TEST(DraftItems, StagedLinesAgainstAnUnsplitAmount) {
  DraftValues d = expense("12.50");
  EXPECT_FALSE(d.stagedItemsDiffer());
  // The lines add up to 12.00. That differs from 12.50 but matches -12.00, because the sign of the
  // typed amount is ignored. Once the draft is split, the staged lines are no longer compared with
  // the total.
  d.staged.papers = {paperOf({700, 500})};
  EXPECT_TRUE(d.stagedItemsDiffer());
  d.amountText = "-12.00";
  EXPECT_FALSE(d.stagedItemsDiffer());
  d.amountText = "12.50";
  d.isSplit = true;
  EXPECT_FALSE(d.stagedItemsDiffer());
}

TEST(DraftItems, APrintedCurrencyThatIsNotTheDraftsIsNamed) {
  DraftValues d = expense("1.00");
  // A paper without a printed currency is passed over, and the euro sign counts as the draft's own
  // EUR. Only the pound sign is reported, as the text printed on the paper.
  d.staged.papers = {paperOf({100}), paperOf({100}, "€")};
  EXPECT_EQ(d.stagedPrintedCurrency(), std::nullopt);
  d.staged.papers.push_back(paperOf({100}, "£"));
  EXPECT_EQ(d.stagedPrintedCurrency(), "£");
}

TEST(DraftItems, AStagedReceiptThatCannotMoveKeepsTheDraftInItsCurrency) {
  DraftValues d = expense("10.00");
  // The line of 10.00 could move to JPY, but the stated total of 9.99 could not, and that one
  // value holds back the whole draft.
  d.staged.papers = {paperOf({1000}, std::nullopt, eurMoney(999))};
  d.followCurrency(CurrencyCode::jpy(), kPointLocale);
  EXPECT_EQ(d.currency, eur);
  EXPECT_EQ(d.unfollowedCurrency, CurrencyCode::jpy());

  d.staged.papers[0].statedTotal = eurMoney(1000);
  // The failed attempt left the draft in EUR, so the same call can be repeated once the stated
  // total is exact.
  d.followCurrency(CurrencyCode::jpy(), kPointLocale);
  EXPECT_EQ(d.currency, CurrencyCode::jpy());
  EXPECT_EQ(d.staged.papers[0].statedTotal, Money(10, CurrencyCode::jpy()));
  EXPECT_EQ(d.staged.papers[0].lines[0].parts[0].lineTotal, Money(10, CurrencyCode::jpy()));
}

TEST(DraftItems, AdoptingItemCategories) {
  struct Case {
    const char* name;
    std::optional<Uuid> category;
    std::vector<ReceiptLineItem> lines;
    bool split;
    std::optional<Uuid> categoryAfter;
    std::vector<std::pair<std::optional<Uuid>, std::string>> parts;
  };
  // Every row starts from a draft of 50.00. In the first, the lines cover only 45.00 and the
  // missing 5.00 goes to the larger category, giving 35.00 and 15.00. In the last, the negative
  // lines become positive parts, matching the sign of the draft's amount. Lines that share one
  // category leave the draft unsplit and just set that category.
  const std::vector<Case> cases = {
      {"two categories",
       catC,
       {itemLine(catC, 3000), itemLine(catD, 1500)},
       true,
       catC,
       {{catC, "35.00"}, {catD, "15.00"}}},
      {"one category", catC, {itemLine(catC, 3000), itemLine(catC, 2000)}, false, catC, {}},
      {"no category yet", std::nullopt, {itemLine(catD, 5000)}, false, catD, {}},
      {"returns",
       catC,
       {itemLine(catC, -2000), itemLine(catD, -3000)},
       true,
       catC,
       {{catC, "20.00"}, {catD, "30.00"}}},
  };
  for (const Case& c : cases) {
    DraftValues d = expense("50.00", c.category);
    const std::vector<DraftPart> before = d.parts;
    d.adoptItemCategories(c.lines, kPointLocale);
    EXPECT_EQ(d.isSplit, c.split) << c.name;
    EXPECT_EQ(d.categoryID, c.categoryAfter) << c.name;
    if (c.split) {
      EXPECT_EQ(partsOf(d), c.parts) << c.name;
      // The adopted parts must use up the total exactly, whatever the lines themselves added up
      // to.
      EXPECT_EQ(d.remainder(), eurMoney(0)) << c.name;
    } else {
      EXPECT_EQ(d.parts, before) << c.name;
    }
  }
}

TEST(DraftItems, ADraftPaidFromSeveralAccountsKeepsItsParts) {
  DraftValues d = expense("50.00");
  d.setSplitsAccounts(true);
  // The copy is taken after setSplitsAccounts, since that call itself changes the split and the
  // parts' accounts.
  const DraftValues before = d;
  d.adoptItemCategories({itemLine(catC, 3000), itemLine(catD, 2000)}, kPointLocale);
  EXPECT_EQ(d.parts, before.parts);
  EXPECT_TRUE(d.splitsAccounts);

  DraftValues transfer = expense("50.00");
  transfer.shape = DraftShape::transfer;
  // The line points to catD, yet a transfer keeps the category it had.
  transfer.adoptItemCategories({itemLine(catD, 5000)}, kPointLocale);
  EXPECT_EQ(transfer.categoryID, catC);
}

}  // namespace
}  // namespace draft_items_test
}  // namespace coffer
