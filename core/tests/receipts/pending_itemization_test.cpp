/*
 * Checks what happens to staged receipt lines and papers: stray lines move to a category that has
 * spending, amounts move to another currency, and line texts become product aliases per shop. The
 * tests fill the staged lists by hand. A line points to its paper by receipt id, and a separate
 * map gives the shop of a paper, so both links are needed to file an alias under another shop.
 */
#include "core/receipts/pending_itemization.h"

#include <gtest/gtest.h>

namespace coffer {
namespace pending_itemization_test {
namespace {

const Uuid transactionID = *Uuid::parse("00000000-0000-4000-8000-000000000002");
// The fixed ids give a known order: the text of categoryA sorts before that of categoryB, which
// decides the tie case.
const Uuid categoryA = *Uuid::parse("00000000-0000-4000-8000-00000000000a");
const Uuid categoryB = *Uuid::parse("00000000-0000-4000-8000-00000000000b");
const Uuid categoryGone = *Uuid::parse("00000000-0000-4000-8000-00000000000f");
const Uuid bakery = *Uuid::parse("00000000-0000-4000-8000-000000000006");
const Uuid market = *Uuid::parse("00000000-0000-4000-8000-000000000007");
const Uuid milk = *Uuid::parse("00000000-0000-4000-8000-000000000041");
const Uuid bread = *Uuid::parse("00000000-0000-4000-8000-000000000042");

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// By default a line is one unit of 1.00 euro, tied to no paper and no product, so a test sets only
// what it checks.
ReceiptLineItem line(Uuid category, std::string text = "MILK",
                     std::optional<Uuid> product = std::nullopt, Money total = eur(100)) {
  return {.id = Uuid::random(),
          .transactionID = transactionID,
          .receiptID = std::nullopt,
          .productID = product,
          .categoryID = category,
          .rawText = std::move(text),
          .quantityMilli = 1000,
          .quantityUnit = std::nullopt,
          .unitPrice = std::nullopt,
          .lineTotal = std::move(total)};
}

Receipt paper(Money total) {
  return Receipt(Uuid::random(), transactionID, "Bakery", total, std::nullopt, std::nullopt,
                 std::nullopt);
}

// Keeps the order of the lines, so the expected lists also show which line moved.
std::vector<Uuid> categoriesOf(const PendingItemization& itemization) {
  std::vector<Uuid> ids;
  for (const auto& l : itemization.lines) ids.push_back(l.categoryID);
  return ids;
}

TEST(PendingItemizationFitting, StrayLinesGoToTheLargestSpendLowestUuidOnATie) {
  PendingItemization staged;
  staged.lines = {line(categoryA), line(categoryGone), line(categoryB)};
  struct Case {
    const char* name;
    // Having a key is enough for a category to count as held: categoryGone keeps its line with an
    // amount of zero. Amounts compare with their sign, so -100 beats -900.
    std::map<Uuid, Money> spending;
    std::vector<Uuid> expected;
  };
  const std::vector<Case> cases = {
      {"holds every category",
       {{categoryA, eur(1)}, {categoryB, eur(2)}, {categoryGone, eur(0)}},
       {categoryA, categoryGone, categoryB}},
      {"tie sends to the first uuid text",
       {{categoryB, eur(500)}, {categoryA, eur(500)}},
       {categoryA, categoryA, categoryB}},
      {"largest wins",
       {{categoryA, eur(100)}, {categoryB, eur(900)}},
       {categoryA, categoryB, categoryB}},
      {"all negative: the least negative",
       {{categoryA, eur(-900)}, {categoryB, eur(-100)}},
       {categoryA, categoryB, categoryB}},
      {"empty map changes nothing", {}, {categoryA, categoryGone, categoryB}},
  };
  for (const auto& c : cases) {
    // Each case starts from the same staged lines, so fitting has to return a new value and leave
    // the original as it was; the last case still expects categoryGone.
    EXPECT_EQ(categoriesOf(staged.fitting(c.spending)), c.expected) << c.name;
  }
}

TEST(PendingItemizationRescaling, ExactAmountsMoveAndInexactOnesFail) {
  PendingItemization staged;
  staged.lines = {line(categoryA, "MILK", std::nullopt, eur(1000))};
  staged.papers = {paper(eur(1000))};
  EXPECT_EQ(staged.rescaled(CurrencyCode::eur()), staged);

  const auto yen = staged.rescaled(CurrencyCode::jpy());
  ASSERT_TRUE(yen);
  // Yen have no decimals, so 1000 cents, or 10.00 euros, become 10 yen. The printed figure is kept
  // and no exchange rate is applied.
  EXPECT_EQ(yen->lines.front().lineTotal, Money(10, CurrencyCode::jpy()));
  EXPECT_EQ(yen->papers.front().printedTotal, Money(10, CurrencyCode::jpy()));

  PendingItemization inexactLine = staged;
  // 10.50 has no whole yen amount. The result is then empty for the whole itemization instead of
  // being rounded.
  inexactLine.lines.front().lineTotal = eur(1050);
  EXPECT_FALSE(inexactLine.rescaled(CurrencyCode::jpy()));

  // Starts again from the exact staging, so the paper's total is the only amount that cannot move.
  PendingItemization inexactPaper = staged;
  inexactPaper.papers.front().printedTotal = eur(1050);
  EXPECT_FALSE(inexactPaper.rescaled(CurrencyCode::jpy()));
}

TEST(PendingItemizationRescaling, AUnitPriceThatCannotMoveIsDroppedAndTheLineKept) {
  PendingItemization staged;
  staged.lines = {line(categoryA, "MILK", std::nullopt, eur(1000))};
  // 3.33 has no whole yen amount either, but a unit price is optional and is dropped, whereas an
  // inexact line total fails the whole move.
  staged.lines.front().unitPrice = eur(333);
  const auto yen = staged.rescaled(CurrencyCode::jpy());
  ASSERT_TRUE(yen);
  ASSERT_EQ(yen->lines.size(), 1u);
  EXPECT_FALSE(yen->lines.front().unitPrice);
  EXPECT_EQ(yen->lines.front().lineTotal, Money(10, CurrencyCode::jpy()));
}

TEST(PendingItemizationAliases, FirstTextPerShopIgnoringCaseFromProductLinesOnly) {
  PendingItemization staged;
  // Has both a product and a text of its own, so only its kind can keep it from being learned.
  ReceiptLineItem adjustment = line(categoryA, "BAG", bread);
  adjustment.kind = ReceiptLineKind::adjustment;
  // Only the first line is learned. The second repeats its text in other letter case, the third is
  // blank, the fourth is an adjustment and the last has no product.
  staged.lines = {line(categoryA, "  Milk\n", milk), line(categoryA, "MILK", bread),
                  line(categoryA, "   ", milk), adjustment, line(categoryA, "Bread", std::nullopt)};
  const auto aliases = staged.learnedAliases(bakery);
  ASSERT_EQ(aliases.size(), 1u);
  // Surrounding blanks are removed, but the letter case of the first line is kept.
  EXPECT_EQ(aliases.front().rawText, "Milk");
  EXPECT_EQ(aliases.front().payeeID, bakery);
  EXPECT_EQ(aliases.front().productID, milk);
  // An alias belongs to a shop, so without one nothing is learned.
  EXPECT_TRUE(staged.learnedAliases(std::nullopt).empty());
}

TEST(PendingItemizationAliases, LinesOfAPaperFromAnotherShopAreLearnedUnderThatShop) {
  PendingItemization staged;
  const Receipt marketPaper = paper(eur(300));
  staged.papers = {paper(eur(100)), marketPaper};
  // Only the second paper is listed here; the line without a paper falls back to the shop passed
  // in.
  staged.paperShops = {{marketPaper.id, market}};
  ReceiptLineItem fromMarket = line(categoryA, "MILK", bread);
  // Without this link the line would count as a repeat of "MILK" at the bakery. Repeats are judged
  // per shop, so the same text can mean milk in one and bread in the other.
  fromMarket.receiptID = marketPaper.id;
  staged.lines = {line(categoryA, "MILK", milk), fromMarket};
  const auto aliases = staged.learnedAliases(bakery);
  ASSERT_EQ(aliases.size(), 2u);
  EXPECT_EQ(aliases[0].payeeID, bakery);
  EXPECT_EQ(aliases[0].productID, milk);
  EXPECT_EQ(aliases[1].payeeID, market);
  EXPECT_EQ(aliases[1].productID, bread);
}

TEST(ItemsSubjectIdentity, IsTheTransactionIdEitherWay) {
  EXPECT_EQ(ItemsSubject::saved(transactionID).id(), transactionID);
  // The bakery id merely serves as a distinct value for the movement's first field, which the
  // subject must return as its id.
  UnsavedMovement movement{bakery, {}, std::nullopt, {}};
  EXPECT_EQ(ItemsSubject::unsaved(movement).id(), bakery);
}

}  // namespace
}  // namespace pending_itemization_test
}  // namespace coffer
