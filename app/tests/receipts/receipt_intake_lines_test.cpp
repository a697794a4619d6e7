/*
 * Checks how the intake model keeps staged papers and lines in step with their totals and
 * categories. Tests set papers on a fresh model, call one operation and read the papers back. The
 * totals tests cover the gap between printed and added-up amounts and how it is closed; the
 * editing tests delete and split; the category tests share a total among the chosen categories,
 * the first of which is the default. Amounts are in cents and quantities in thousandths.
 */
#include <gtest/gtest.h>

#include "app/receipts/receipt_intake_model.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace receipt_intake_lines_test {
namespace {

using namespace testing::intake;

// The totals check and the lines typed or half read.

TEST(ReceiptIntakeTotals, ComparesThePrintedTotalsWithTheLines) {
  struct Case {
    const char* name;
    std::vector<StagedPaper> papers;
    std::optional<std::int64_t> stated;
    std::int64_t items;
    std::optional<std::int64_t> difference;
  };
  // A paper without a printed total counts with its lines if another printed one: 1000 + 400 is
  // 1400 against lines of 900 + 400 = 1300, a difference of 100. If no paper printed a total there
  // is none, and with no lines at all there is nothing to compare.
  const Case cases[] = {
      {"lines short", {paper({line("A", 1000), line("B", 850)}, 2000)}, 2000, 1850, 150},
      {"lines over", {paper({line("A", 2100)}, 2000)}, 2000, 2100, -100},
      {"equal", {paper({line("A", 2000)}, 2000)}, 2000, 2000, std::nullopt},
      {"nothing printed", {paper({line("A", 100)}, std::nullopt)}, std::nullopt, 100, std::nullopt},
      {"one printed of two",
       {paper({line("A", 900)}, 1000), paper({line("B", 400)}, std::nullopt)},
       1400,
       1300,
       100},
      {"no lines", {paper({}, 1000)}, 1000, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model model(eur);
    model.setPapers(c.papers);
    EXPECT_EQ(model.statedTotal(),
              c.stated ? std::optional<Money>(euros(*c.stated)) : std::nullopt);
    EXPECT_EQ(model.itemsTotal(), euros(c.items));
    EXPECT_EQ(model.difference(),
              c.difference ? std::optional<Money>(euros(*c.difference)) : std::nullopt);
    // totalsDiffer() and difference() have to agree: the first is true exactly where the second
    // has a value.
    EXPECT_EQ(model.totalsDiffer(), c.difference.has_value());
  }
}

TEST(ReceiptIntakeTotals, TheDifferenceBecomesAnAdjustmentOnTheLastPaper) {
  const Uuid food = Uuid::random();
  Model model(eur);
  model.setChosenCategories({food});
  model.setPapers({paper({line("A", 1850)}, 2000)});
  // The argument is the new line's text. The amount comes from the model: 2000 printed less 1850
  // in lines gives 150.
  model.addDifference("Difference");
  // This refers into the model's own lines, so it is read before the next call that may add to or
  // replace them.
  const StagedReceiptLine& added = model.papers()[0].lines.back();
  EXPECT_EQ(added.kind, ReceiptLineKind::adjustment);
  // The adjustment goes to the default category, the first chosen one, and so it counts in the
  // split.
  EXPECT_EQ(added.categoryID, food);
  ASSERT_EQ(added.parts.size(), 1u);
  EXPECT_EQ(added.parts[0].rawText, "Difference");
  EXPECT_EQ(added.parts[0].quantityMilli, 1000);
  EXPECT_EQ(added.parts[0].lineTotal, euros(150));
  EXPECT_FALSE(model.difference());
  // The totals agree now, so a second call adds nothing and the paper keeps its two lines.
  model.addDifference("Difference");
  EXPECT_EQ(model.papers()[0].lines.size(), 2u);

  // Only the first of two papers printed a total: the new line counts in
  // both totals, so the difference stays.
  model.setPapers({paper({line("A", 900)}, 1000), paper({line("B", 400)}, std::nullopt)});
  model.addDifference("Difference");
  EXPECT_EQ(model.papers()[1].lines.back().parts[0].lineTotal, euros(100));
  // The printed side is 1000 + (400 + 100) = 1500 and the lines are 900 + 500 = 1400, so 100 is
  // still open.
  EXPECT_EQ(model.difference(), euros(100));
}

TEST(ReceiptIntakeTotals, UsingTheItemsTotalSettlesPapersWithLinesOnly) {
  Model model(eur);
  StagedPaper doubtful = paper({line("A", 700), line("B", 50)}, 900);
  // Two doubts are set to show that only the one about the total is settled; the date stays
  // uncertain.
  doubtful.uncertain = {ReceiptField::total, ReceiptField::date};
  StagedPaper empty = paper({}, 300);
  empty.uncertain = {ReceiptField::total};
  model.setPapers({doubtful, empty});
  model.useItemsTotal();
  // 700 + 50 replaces the printed 900. The paper without lines keeps its 300, as a sum of no lines
  // would make it zero.
  EXPECT_EQ(model.papers()[0].statedTotal, euros(750));
  EXPECT_EQ(model.papers()[0].uncertain, std::set<ReceiptField>{ReceiptField::date});
  EXPECT_EQ(model.papers()[1].statedTotal, euros(300));
  EXPECT_EQ(model.papers()[1].uncertain, std::set<ReceiptField>{ReceiptField::total});
  // Printed totals are now 750 + 300 = 1050 against 750 in lines; the paper without lines accounts
  // for the rest.
  EXPECT_EQ(model.difference(), euros(300));
}

TEST(ReceiptIntakeTotals, TakesAHalfReadRowOnlyWithAnAmount) {
  // The text for a blank row, "Line not read", comes from the model in the interface language, so
  // English is fixed here.
  coffer::testing::InterfaceScope scope("en_US", AppLanguage::english);
  const Uuid food = Uuid::random();
  Model model(eur);
  model.setChosenCategories({food});
  StagedPaper read = paper({line("A", 100)}, std::nullopt);
  // One row has an amount but only blanks for text, the other a text but no amount: the two ways a
  // row can be half read.
  read.unread = {UnreadReceiptRow{"  ", euros(235)}, UnreadReceiptRow{"SOAP", std::nullopt}};
  // The rows sit on the second paper, so a row must be found by its paper's id and not taken from
  // the first paper.
  model.setPapers({paper({}, std::nullopt), read});
  ASSERT_EQ(model.unreadRows().size(), 2u);
  EXPECT_EQ(model.unreadRows()[1].paperID, read.id);
  // The index is the row's place within its own paper's unread rows.
  EXPECT_EQ(model.unreadRows()[1].index, 1u);

  // Four calls that must change nothing: a row with no amount and none given, an index past the
  // end, a negative index and an unknown paper.
  model.takeUnreadRow(read.id, 1, std::nullopt);
  model.takeUnreadRow(read.id, 2, euros(5));
  model.takeUnreadRow(read.id, -1, euros(5));
  model.takeUnreadRow(Uuid::random(), 0, euros(5));
  EXPECT_EQ(model.papers()[1].unread.size(), 2u);
  EXPECT_EQ(model.papers()[1].lines.size(), 1u);

  // The amount read from the paper wins over the one passed in: the line gets 235, not 999.
  model.takeUnreadRow(read.id, 0, euros(999));
  const StagedPaper& taken = model.papers()[1];
  EXPECT_EQ(taken.unread, (std::vector<UnreadReceiptRow>{{"SOAP", std::nullopt}}));
  ASSERT_EQ(taken.lines.size(), 2u);
  EXPECT_EQ(taken.lines[1].kind, ReceiptLineKind::product);
  EXPECT_EQ(taken.lines[1].categoryID, food);
  EXPECT_EQ(taken.lines[1].parts[0].rawText, "Line not read");
  EXPECT_EQ(taken.lines[1].parts[0].lineTotal, euros(235));
  EXPECT_EQ(taken.lines[1].parts[0].quantityMilli, 1000);
  EXPECT_FALSE(taken.lines[1].parts[0].quantityUnit);

  // Taking row 0 moved SOAP from index 1 to 0. It has no amount of its own, so this time the
  // passed 410 is used.
  model.takeUnreadRow(read.id, 0, euros(410));
  EXPECT_EQ(model.papers()[1].lines[2].parts[0].rawText, "SOAP");
  EXPECT_TRUE(model.papers()[1].unread.empty());
}

TEST(ReceiptIntakeTotals, AddsATypedLineToTheLastPaperUngrouped) {
  Model model(eur);
  const ReceiptLineCorrection typed{.text = "A",
                                    .quantityMilli = 628,
                                    .unit = PackageUnit::kilogram,
                                    .unitPrice = euros(399),
                                    .total = euros(251)};
  // With no papers there is no last one to add to, so the call does nothing and does not create
  // one.
  model.addLine(typed);
  EXPECT_TRUE(model.papers().empty());
  model.setPapers({paper({line("A", 100)}, std::nullopt), paper({}, std::nullopt)});
  // The line goes to the last paper even though that one is empty and the first has a line.
  model.addLine(typed);
  EXPECT_EQ(model.papers()[0].lines.size(), 1u);
  ASSERT_EQ(model.papers()[1].lines.size(), 1u);
  const StagedReceiptLine& added = model.papers()[1].lines[0];
  // No category was chosen in this model, so the typed line has none either.
  EXPECT_FALSE(added.categoryID);
  EXPECT_EQ(added.parts[0].quantityMilli, 628);
  EXPECT_EQ(added.parts[0].quantityUnit, PackageUnit::kilogram);
  EXPECT_EQ(added.parts[0].unitPrice, euros(399));
  EXPECT_EQ(added.parts[0].lineTotal, euros(251));
}

TEST(ReceiptIntakeTotals, NamesTheFirstPrintedCurrencyThatCannotBeTheIntakes) {
  Model model(eur);
  StagedPaper euro = paper({}, std::nullopt);
  euro.printedCurrency = "€";
  StagedPaper dollar = paper({}, std::nullopt);
  dollar.printedCurrency = "$";
  // Neither a paper without a printed currency nor one with the euro sign speaks against an intake
  // in euros.
  model.setPapers({paper({}, std::nullopt), euro});
  EXPECT_FALSE(model.otherPrintedCurrency());
  model.setPapers({euro, dollar});
  // The euro paper comes first but fits, so the search goes on and returns the dollar sign as
  // printed.
  EXPECT_EQ(model.otherPrintedCurrency(), "$");
}

// Editing staged lines.

TEST(ReceiptIntakeEditing, DeletesLinesByTheirPlaceAmongAllLines) {
  Model model(eur);
  const StagedPaper first = paper({line("A", 1), line("B", 2)}, std::nullopt);
  const StagedPaper second = paper({line("C", 3)}, std::nullopt);
  model.setPapers({first, second});
  model.setProposals({{first.lines[1].id(), ProductMatch{Uuid::random()}}});
  // Places count from 0 across the papers: A is 0, B is 1 and C is 2. Place 3 lies past the end
  // and is ignored.
  model.deleteLines({0, 1, 3});
  EXPECT_TRUE(model.papers()[0].lines.empty());
  // A paper that loses its last line stays, so the papers after it keep their index; C is still
  // found on paper 1 below.
  EXPECT_EQ(model.papers().size(), 2u);
  EXPECT_EQ(model.papers()[1].lines.size(), 1u);
  // The proposal belonged to B and has to go with it, or it would refer to a line that is no
  // longer there.
  EXPECT_TRUE(model.proposals().empty());
  EXPECT_EQ(model.paperIndex(second.lines[0].id()), 1u);
  EXPECT_FALSE(model.paperIndex(first.lines[0].id()));
}

TEST(ReceiptIntakeEditing, DeletingAPartKeepsTheLineUnlessItWasTheOnlyOne) {
  Model model(eur);
  StagedReceiptLine two = line("A", 100);
  two.parts.push_back(part("A", 150));
  const StagedReceiptLine one = line("B", 5);
  model.setPapers({paper({two, one}, std::nullopt)});
  model.setProposals({{one.id(), ProductMatch{Uuid::random()}}});
  model.deletePart(two.parts[0].id, two);
  ASSERT_EQ(model.papers()[0].lines[0].parts.size(), 1u);
  // The line's id was that of its first part. With that part gone, the id is the remaining part's,
  // so an id kept from before no longer finds the line.
  EXPECT_EQ(model.papers()[0].lines[0].id(), two.parts[1].id);
  // This was the line's only part, so the line goes too and takes its product proposal with it.
  model.deletePart(one.parts[0].id, one);
  EXPECT_EQ(model.papers()[0].lines.size(), 1u);
  EXPECT_TRUE(model.proposals().empty());
}

TEST(ReceiptIntakeEditing, SplitsAPartInTwoWithTheOddUnitFirst) {
  struct Case {
    std::int64_t quantity, amount;
    std::vector<std::pair<std::int64_t, std::int64_t>> parts;
  };
  // The first part takes the odd unit: 399 becomes 200 and 199, and -5 becomes -3 and -2, so the
  // halves still add up to the amount. A quantity of 1 cannot be halved in whole thousandths, so
  // that part stays as it is.
  const Case cases[] = {
      {1000, 399, {{500, 200}, {500, 199}}},
      {3, -5, {{2, -3}, {1, -2}}},
      {1, 399, {{1, 399}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Model model(eur);
    StagedReceiptLine priced = line("A", c.amount);
    priced.parts[0].quantityMilli = c.quantity;
    priced.parts[0].unitPrice = euros(399);
    priced.parts[0].quantityUnit = PackageUnit::kilogram;
    priced.productID = Uuid::random();
    model.setPapers({paper({priced}, std::nullopt)});
    model.splitPart(priced.parts[0].id, priced);
    const StagedReceiptLine& split = model.papers()[0].lines[0];
    ASSERT_EQ(split.parts.size(), c.parts.size());
    EXPECT_EQ(split.productID, priced.productID);
    // The first half keeps the old part's id, so the line can still be found by the id it had
    // before the split.
    EXPECT_EQ(split.parts[0].id, priced.parts[0].id);
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(split.parts[i].quantityMilli, c.parts[i].first);
      EXPECT_EQ(split.parts[i].lineTotal, euros(c.parts[i].second));
      EXPECT_EQ(split.parts[i].quantityUnit, PackageUnit::kilogram);
      // Split parts lose the unit price, while the unit is kept on both. The case that was not
      // split is left out of this check.
      if (c.parts.size() > 1) {
        EXPECT_FALSE(split.parts[i].unitPrice);
      }
    }
  }
}

// Categories and the split.

TEST(ReceiptIntakeCategories, SettingALineCategoryChoosesItAndTheDefaultFillsTheRest) {
  const Uuid a = Uuid::random(), b = Uuid::random();
  Model model(eur);
  // With no papers and nothing chosen there is neither a default nor a line to fill, and the call
  // has to cope with that.
  model.applyDefaultCategory();
  // No line has this id, yet the category is still added to the chosen ones. The repeated call
  // shows that it is added only once.
  model.setCategory(a, Uuid::random());
  model.setCategory(a, Uuid::random());
  EXPECT_EQ(model.chosenCategories(), std::vector<Uuid>{a});
  model.setPapers({paper({line("X", 1), line("Y", 2, b)}, std::nullopt)});
  model.setCategory(b, model.papers()[0].lines[0].id());
  EXPECT_EQ(model.chosenCategories(), (std::vector<Uuid>{a, b}));
  EXPECT_EQ(model.papers()[0].lines[0].categoryID, b);
  model.setPapers({paper({line("X", 1), line("Y", 2, b)}, std::nullopt)});
  // Only lines without a category are filled: X takes the default a, and Y keeps b.
  model.applyDefaultCategory();
  EXPECT_EQ(model.papers()[0].lines[0].categoryID, a);
  EXPECT_EQ(model.papers()[0].lines[1].categoryID, b);
}

TEST(ReceiptIntakeCategories, TotalsPerChosenCategoryAndTheSplitOfATotal) {
  const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
  Model model(eur);
  model.setChosenCategories({a, b});
  // Each chosen category is listed even when it has no lines, with an amount of zero.
  EXPECT_EQ(minor(model.categoryTotals()),
            (std::vector<std::pair<Uuid, std::int64_t>>{{a, 0}, {b, 0}}));
  // Without lines to divide by, the whole total goes to the default category.
  EXPECT_EQ(minor(model.categorySplit(euros(2000))),
            (std::vector<std::pair<Uuid, std::int64_t>>{{a, 2000}}));
  model.setPapers({paper({line("X", 1000), line("Y", 500, b), line("Z", 200, c)}, std::nullopt)});
  // X has no category and counts for the default a. Category c was never chosen, so the 200 of Z
  // appears in no entry.
  EXPECT_EQ(minor(model.categoryTotals()),
            (std::vector<std::pair<Uuid, std::int64_t>>{{a, 1000}, {b, 500}}));
  model.setPapers({paper({line("X", 1000, a), line("Y", 500, b)}, std::nullopt)});
  struct Case {
    std::int64_t total;
    std::vector<std::pair<Uuid, std::int64_t>> split;
  };
  // The default takes what the others leave: 1800 - 500 gives 1300, and 200 - 500 gives -300. At
  // 500 nothing is left for it, and an entry of zero is dropped.
  const Case cases[] = {
      {1800, {{a, 1300}, {b, 500}}},
      {500, {{b, 500}}},
      {200, {{a, -300}, {b, 500}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.total);
    EXPECT_EQ(minor(model.categorySplit(euros(k.total))), k.split);
  }
  Model none(eur);
  none.setPapers({paper({line("X", 1000)}, std::nullopt)});
  // Without a chosen category there is no default to take the total, so the split is empty.
  EXPECT_TRUE(none.categorySplit(euros(1000)).empty());
}

TEST(ReceiptIntakeCategories, ARefundReceiptSplitsItsSignedTotalThenTurnsToIncome) {
  const Uuid food = Uuid::random(), deposit = Uuid::random();
  Model model(eur);
  model.setChosenCategories({food, deposit});
  // Returned goods and a bottle deposit given back: every line below zero.
  model.setPapers({paper({line("RETURN", -1000), line("DEPOSIT", -200, deposit)}, -1200)});
  // The dereference relies on the paper having a printed total, as it does here with -1200.
  const Money total = *model.statedTotal();
  // The default's share is -1200 less the deposit's -200, so -1000. The total is below zero, and
  // both shares come out with their signs turned.
  EXPECT_EQ(minor(model.transactionSplit(total)),
            (std::vector<std::pair<Uuid, std::int64_t>>{{food, 1000}, {deposit, 200}}));
  // A purchase with a deposit returned keeps the deposit line's sign.
  model.setPapers({paper({line("MILK", 1000), line("DEPOSIT", -200, deposit)}, 800)});
  // Here the total is above zero and the signs stay: 800 less -200 gives food 1000, and the two
  // shares add up to 800 again.
  EXPECT_EQ(minor(model.transactionSplit(*model.statedTotal())),
            (std::vector<std::pair<Uuid, std::int64_t>>{{food, 1000}, {deposit, -200}}));
}

}  // namespace
}  // namespace receipt_intake_lines_test
}  // namespace coffer
