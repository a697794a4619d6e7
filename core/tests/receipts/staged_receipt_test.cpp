/*
 * Pins the path of a recognised receipt before it is stored: candidates become parts, parts sit in
 * lines, lines in papers and papers in one staged receipt. Lines can be edited and regrouped; the
 * receipt then sums itself, rescales to another currency and turns into line items and receipts
 * that carry the staged ids. The helpers part(), line() and paper() build these values, with
 * amounts in minor units and quantities in thousandths. The last test covers the wording of a
 * remainder amount.
 */
#include "core/receipts/staged_receipt.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace staged_receipt_test {
namespace {

using Part = StagedReceiptLine::Part;

const Uuid transactionID = *Uuid::parse("00000000-0000-4000-8000-000000000002");
const Uuid groceries = *Uuid::parse("00000000-0000-4000-8000-00000000000a");
const Uuid household = *Uuid::parse("00000000-0000-4000-8000-00000000000b");
const Uuid milkProduct = *Uuid::parse("00000000-0000-4000-8000-000000000041");
const Uuid oatProduct = *Uuid::parse("00000000-0000-4000-8000-000000000042");

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// Each part gets a random id, so a test that compares whole parts has to take the expected id from
// the part itself.
Part part(std::string text, std::int64_t milli, Money total,
          std::optional<Money> unitPrice = std::nullopt,
          std::optional<PackageUnit> unit = std::nullopt) {
  return {Uuid::random(), std::move(text), milli, std::move(unitPrice), std::move(total), unit};
}

StagedReceiptLine line(std::vector<Part> parts, std::optional<Uuid> product = std::nullopt,
                       ReceiptLineKind kind = ReceiptLineKind::product,
                       std::optional<Uuid> category = std::nullopt) {
  StagedReceiptLine made;
  made.kind = kind;
  made.productID = product;
  made.parts = std::move(parts);
  made.categoryID = category;
  return made;
}

StagedPaper paper(std::vector<StagedReceiptLine> lines,
                  std::optional<Money> statedTotal = std::nullopt) {
  StagedPaper made;
  made.id = Uuid::random();
  made.lines = std::move(lines);
  made.statedTotal = std::move(statedTotal);
  return made;
}

TEST(StagedReceiptLine, IsMadeFromCandidatesWithFreshIdsAndKeepsOnlyTheirFigures) {
  // Both candidates are adjustments, but the line below is made a product: the kind passed in wins
  // over theirs.
  ReceiptLineCandidate weighed("TOMATES", 1250, eur(200), eur(250), ReceiptLineKind::adjustment,
                               PackageUnit::kilogram);
  // The alternative total must leave no trace: the line's total below is 250 + 120 = 370.
  weighed.alternativeTotals = {eur(260)};
  const ReceiptLineCandidate plain("PAN", 1000, std::nullopt, eur(120),
                                   ReceiptLineKind::adjustment);

  const StagedReceiptLine made(ReceiptLineKind::product, {weighed, plain});
  EXPECT_EQ(made.kind, ReceiptLineKind::product);
  EXPECT_FALSE(made.productID);
  EXPECT_FALSE(made.categoryID);
  ASSERT_EQ(made.parts.size(), 2u);
  EXPECT_NE(made.parts[0].id, made.parts[1].id);
  EXPECT_EQ(made.parts[0],
            (Part{made.parts[0].id, "TOMATES", 1250, eur(200), eur(250), PackageUnit::kilogram}));
  EXPECT_EQ(made.parts[1].rawText, "PAN");
  // A line's id is that of its first part, so replacing the first part also changes the line's id.
  EXPECT_EQ(made.id(), made.parts[0].id);
  EXPECT_EQ(made.total(), eur(370));

  const StagedReceiptLine empty;
  // With no part to take an id from, each call gives a fresh one, so an empty line cannot be found
  // again by its id.
  EXPECT_NE(empty.id(), empty.id());
  EXPECT_EQ(empty.currency(), CurrencyCode::eur());
  EXPECT_EQ(empty.total(), eur(0));
}

TEST(StagedReceiptLine, EqualityAndHashGoOverEveryField) {
  const StagedReceiptLine milk = line({part("MILK", 1000, eur(100))}, milkProduct);
  std::unordered_set<StagedReceiptLine> set{milk};
  // The lookup needs hash and equality to agree; below, one changed field at a time must make the
  // line unequal.
  EXPECT_EQ(set.count(milk), 1u);
  auto other = milk;
  other.categoryID = groceries;
  EXPECT_NE(other, milk);
  other = milk;
  other.parts[0].quantityUnit = PackageUnit::unit;
  EXPECT_NE(other, milk);
  other = milk;
  other.kind = ReceiptLineKind::adjustment;
  EXPECT_NE(other, milk);
}

TEST(StagedReceiptLine, SettingAQuantityKeepsOnlyAnExactUnitPrice) {
  struct Case {
    std::int64_t milli;
    std::int64_t total;
    std::optional<Money> unitPrice;
  };
  // 300 / 2 = 150 is exact. For 500, 300 / 0.5 = 600 would be exact as well, yet a quantity below
  // one unit gets no unit price.
  const Case cases[] = {
      {2000, 300, eur(150)},
      {3000, 1000, std::nullopt},  // 3.333… is not exact
      {1000, 300, std::nullopt},   // one unit has no unit price
      {500, 300, std::nullopt},
  };
  for (const auto& c : cases) {
    // The old unit price of 999 fits no case, so a value left standing would show. The total must
    // survive the change.
    StagedReceiptLine changed = line({part("A", 1000, eur(c.total), eur(999))});
    changed.setQuantity(c.milli, changed.parts[0].id);
    EXPECT_EQ(changed.parts[0].quantityMilli, c.milli);
    EXPECT_EQ(changed.parts[0].unitPrice, c.unitPrice) << c.milli;
    EXPECT_EQ(changed.parts[0].lineTotal, eur(c.total));
  }

  // Only the part named changes; an unknown id changes nothing.
  StagedReceiptLine two = line({part("A", 1000, eur(300)), part("A", 1000, eur(400))});
  // Both parts have the same text, so only the id tells them apart; 400 / 2 = 200.
  two.setQuantity(2000, two.parts[1].id);
  EXPECT_EQ(two.parts[0].quantityMilli, 1000);
  EXPECT_EQ(two.parts[1].unitPrice, eur(200));
  const StagedReceiptLine before = two;
  two.setQuantity(5000, Uuid::random());
  EXPECT_EQ(two, before);
}

TEST(StagedReceiptLine, RawTextsDropRepeatsIgnoringCase) {
  // Text alone decides what is a repeat: the last bread has another price and is dropped too, and
  // the first spelling stays.
  const StagedReceiptLine bread =
      line({part("Bread", 1000, eur(100)), part("BREAD", 1000, eur(100)),
            part("Rolls", 1000, eur(100)), part("bread", 1000, eur(1))});
  EXPECT_EQ(bread.rawTexts(), (std::vector<std::string>{"Bread", "Rolls"}));
}

TEST(StagedReceiptLine, RegroupingJoinsOneProductsRowsAndMergesEqualPrices) {
  // Texts differing in case and spacing, one unit at 1.00 each, become one part.
  const auto first = part("Milk 1l", 1000, eur(100), eur(100), PackageUnit::unit);
  const auto grouped = StagedReceiptLine::regrouped(
      {line({first}, std::nullopt, ReceiptLineKind::product, groceries),
       line({part("MILK  1L", 1000, eur(100))}, std::nullopt, ReceiptLineKind::product,
            household)});
  ASSERT_EQ(grouped.size(), 1u);
  ASSERT_EQ(grouped[0].parts.size(), 1u);
  // The first part lends its id, text, unit price and unit; the second adds only its quantity and
  // total: 1000 + 1000 and 100 + 100.
  EXPECT_EQ(grouped[0].parts[0],
            (Part{first.id, "Milk 1l", 2000, eur(100), eur(200), PackageUnit::unit}));
  // Groceries and household disagree, so the joined line has no category rather than one picked
  // from the two.
  EXPECT_FALSE(grouped[0].categoryID);

  // 500 at 0.50 and 1500 at 1.50 are the same price per quantity.
  const auto weighed = StagedReceiptLine::regrouped(
      {line({part("Nuts", 500, eur(50))}), line({part("nuts", 1500, eur(150))})});
  ASSERT_EQ(weighed.size(), 1u);
  EXPECT_EQ(weighed[0].parts.size(), 1u);
  // Both parts cost 0.1 cents per thousandth, so they merge and their figures add up: 500 + 1500
  // and 50 + 150.
  EXPECT_EQ(weighed[0].parts[0].quantityMilli, 2000);
  EXPECT_EQ(weighed[0].parts[0].lineTotal, eur(200));

  // Two quantities of zero count as one price.
  const auto free = StagedReceiptLine::regrouped(
      {line({part("Bag", 0, eur(0))}), line({part("BAG", 0, eur(0))})});
  ASSERT_EQ(free.size(), 1u);
  // A price per quantity would be 0 / 0 here, so this result cannot come from a plain division.
  EXPECT_EQ(free[0].parts.size(), 1u);
}

TEST(StagedReceiptLine, RegroupingKeepsApartWhatDiffers) {
  // The minor amount equals that of the euro part, so only the currency differs.
  const Money dollar(100, CurrencyCode::usd());
  struct Case {
    const char* what;
    std::vector<StagedReceiptLine> lines;
    // One entry for each resulting line, holding its number of parts: {2} is one line with two
    // parts, {1, 1} two lines with one each.
    std::vector<std::size_t> partsPerLine;
  };
  const Case cases[] = {
      {"two prices: one line, two parts",
       {line({part("Milk", 1000, eur(100))}), line({part("Milk", 1000, eur(120))})},
       {2}},
      {"two products",
       {line({part("Milk", 1000, eur(100))}, milkProduct),
        line({part("Milk", 1000, eur(100))}, oatProduct)},
       {1, 1}},
      {"a product and an adjustment",
       {line({part("Milk", 1000, eur(100))}),
        line({part("Milk", 1000, eur(100))}, std::nullopt, ReceiptLineKind::adjustment)},
       {1, 1}},
      {"two currencies",
       {line({part("Milk", 1000, eur(100))}), line({part("Milk", 1000, dollar)})},
       {1, 1}},
      // One product printed under two texts: one line, the texts unmerged.
      {"two texts of one product",
       {line({part("Milk", 1000, eur(100))}, milkProduct),
        line({part("Whole milk", 1000, eur(100))}, milkProduct)},
       {2}},
  };
  for (const auto& c : cases) {
    const auto grouped = StagedReceiptLine::regrouped(c.lines);
    std::vector<std::size_t> counts;
    for (const auto& l : grouped) counts.push_back(l.parts.size());
    EXPECT_EQ(counts, c.partsPerLine) << c.what;
  }
}

TEST(StagedReceiptLine, RegroupingKeepsFirstSeenOrderAndNeverOverflows) {
  // The first line holds two products and is split; BREAD from the last line then joins the first
  // Bread. Order goes by first appearance, not by name, so Apples comes last.
  const auto grouped = StagedReceiptLine::regrouped(
      {line({part("Bread", 1000, eur(100)), part("Eggs", 1000, eur(200))}),
       line({part("Apples", 1000, eur(300))}, std::nullopt, ReceiptLineKind::product, groceries),
       line({part("BREAD", 1000, eur(100))})});
  ASSERT_EQ(grouped.size(), 3u);
  EXPECT_EQ(grouped[0].parts[0].rawText, "Bread");
  EXPECT_EQ(grouped[0].parts[0].quantityMilli, 2000);
  EXPECT_EQ(grouped[1].parts[0].rawText, "Eggs");
  EXPECT_EQ(grouped[2].parts[0].rawText, "Apples");

  // Sums that leave the int64 range are not merged: nothing is lost.
  const std::int64_t huge = std::numeric_limits<std::int64_t>::max() / 2 + 1;
  const auto big = StagedReceiptLine::regrouped(
      {line({part("Gold", 1000, eur(huge))}), line({part("Gold", 1000, eur(huge))})});
  ASSERT_EQ(big.size(), 1u);
  // The two still form one line; only the merging of their parts is refused.
  ASSERT_EQ(big[0].parts.size(), 2u);
  EXPECT_EQ(big[0].parts[1].lineTotal, eur(huge));
}

TEST(StagedReceipt, TotalsCountStatedTotalsWithTheirSignAndLinesOtherwise) {
  StagedReceipt staged;
  // The first paper states 1000 while its lines give 500, the second states nothing, and the third
  // has a negative total and no lines.
  staged.papers = {
      paper({line({part("A", 1000, eur(300)), part("B", 1000, eur(200))})}, eur(1000)),
      paper({line({part("C", 1000, eur(-150))}), line({})}),
      paper({}, eur(-1000)),
  };
  EXPECT_EQ(staged.allLines().size(), 3u);
  // The empty line counts as a line but adds no part.
  EXPECT_EQ(staged.partCount(), 3u);
  // 300 + 200 − 150 = 350. The currency passed in only labels the sum; the euro amounts are not
  // converted.
  EXPECT_EQ(staged.itemsTotal(CurrencyCode::usd()), Money(350, CurrencyCode::usd()));
  // The stated 1000 stands in for the first paper's lines, −150 comes from the second paper's
  // lines, and −1000 keeps its sign.
  EXPECT_EQ(staged.papersTotal(CurrencyCode::eur()), eur(1000 - 150 - 1000));
  EXPECT_EQ(staged.papers[0].itemsTotal(CurrencyCode::eur()), eur(500));

  // 10.00 and −10.00 tie in magnitude: the earlier paper is the main one.
  EXPECT_EQ(staged.mainPaper()->id, staged.papers[0].id);
  // Magnitude decides, so −1001 now beats 1000.
  staged.papers[1].statedTotal = eur(-1001);
  EXPECT_EQ(staged.mainPaper()->id, staged.papers[1].id);
  EXPECT_FALSE(StagedReceipt{}.mainPaper());
  EXPECT_EQ(StagedReceipt{}.papersTotal(CurrencyCode::eur()), eur(0));

  // Past the int64 range a sum stops at its end.
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  StagedReceipt huge;
  huge.papers = {paper({line({part("A", 1000, eur(max)), part("B", 1000, eur(max))})})};
  EXPECT_EQ(huge.itemsTotal(CurrencyCode::eur()), eur(max));
  // The paper states no total, so its lines are summed and stop at the same limit.
  EXPECT_EQ(huge.papersTotal(CurrencyCode::eur()), eur(max));
}

TEST(StagedReceipt, LineItemsTieEveryPartToItsPaperAndCategory) {
  StagedReceipt staged;
  const auto milk = part("MILK", 2000, eur(200), eur(100), PackageUnit::unit);
  const auto bag = part("BAG", 1000, eur(10));
  const auto soap = part("SOAP", 1000, eur(300));
  staged.papers = {paper({line({milk, bag}, milkProduct)}),
                   paper({line({soap}, std::nullopt, ReceiptLineKind::adjustment, household)})};

  // The category passed in is the fallback for lines without their own: milk and bag get
  // groceries, soap keeps household.
  const auto items = staged.lineItems(transactionID, groceries);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], (ReceiptLineItem{.id = milk.id,
                                       .transactionID = transactionID,
                                       .receiptID = staged.papers[0].id,
                                       .productID = milkProduct,
                                       .categoryID = groceries,
                                       .rawText = "MILK",
                                       .quantityMilli = 2000,
                                       .quantityUnit = PackageUnit::unit,
                                       .unitPrice = eur(100),
                                       .lineTotal = eur(200),
                                       .kind = ReceiptLineKind::product}));
  // Milk and bag share a line, yet each becomes its own item, with the part's id and the line's
  // product.
  EXPECT_EQ(items[1].id, bag.id);
  EXPECT_EQ(items[1].productID, milkProduct);
  EXPECT_EQ(items[2].receiptID, staged.papers[1].id);
  EXPECT_EQ(items[2].categoryID, household);
  EXPECT_EQ(items[2].kind, ReceiptLineKind::adjustment);
}

TEST(StagedReceipt, ReceiptsCarryMagnitudesTrimmedMerchantsAndStoredText) {
  const Money yen(500, CurrencyCode("JPY"));
  // The stated −12.50 is stored as 12.50: the sign is dropped here, unlike in papersTotal().
  StagedPaper stated = paper({line({part("A", 1000, yen)})}, eur(-1250));
  stated.printedMerchant = "  Panadería López \n";
  // The empty first page is left out of the stored text, which holds one page below, so page
  // positions there need not match the staged ones.
  stated.recognizedPages = {{}, {RecognizedTextLine::withBox("C/ MAYOR 1", {1, 2, 3, 4})}};
  StagedPaper blank = paper({});
  // Trimming leaves nothing, so no merchant is stored rather than an empty string.
  blank.printedMerchant = " \t ";
  // Pages without a single line likewise give no stored text, not an empty list.
  blank.recognizedPages = {{}, {}};
  // 500 − 700 = −200 is stored as 200. The minor amounts are added without conversion.
  StagedPaper fromLines = paper({line({part("A", 1000, yen), part("B", 1000, eur(-700))})});

  StagedReceipt staged;
  staged.papers = {stated, blank, fromLines};
  const auto receipts = staged.receipts(transactionID);
  ASSERT_EQ(receipts.size(), 3u);
  EXPECT_EQ(
      receipts[0],
      Receipt(stated.id, transactionID, "Panadería López", eur(1250), std::nullopt, std::nullopt,
              R"([[{"box":{"height":4,"left":1,"top":2,"width":3},"text":"C/ MAYOR 1"}]])"));
  EXPECT_EQ(receipts[1], Receipt(blank.id, transactionID, std::nullopt, eur(0), std::nullopt,
                                 std::nullopt, std::nullopt));
  // The items' magnitude, in the first line's currency.
  EXPECT_EQ(receipts[2].printedTotal, Money(200, CurrencyCode("JPY")));
}

TEST(StagedReceipt, RescalingKeepsEveryValueOrGivesNone) {
  const CurrencyCode yen("JPY");
  const CurrencyCode dinar("KWD");
  StagedReceipt staged;
  staged.payeeID = milkProduct;
  staged.papers = {
      paper({line({part("A", 2000, eur(1200), eur(600)), part("B", 2000, eur(300), eur(150))})},
            eur(1500))};

  // Rescaling keeps the value and applies no exchange rate: the euro has two decimals and the
  // dinar three, so 1500 becomes 15000.
  const auto inDinars = staged.rescaled(dinar);
  ASSERT_TRUE(inDinars);
  EXPECT_EQ(inDinars->papers[0].statedTotal, Money(15000, dinar));
  EXPECT_EQ(inDinars->papers[0].lines[0].parts[0].lineTotal, Money(12000, dinar));
  EXPECT_EQ(inDinars->papers[0].lines[0].parts[1].unitPrice, Money(1500, dinar));
  EXPECT_EQ(inDinars->payeeID, staged.payeeID);

  // 1.50 has no yen value: that unit price alone is dropped.
  const auto inYen = staged.rescaled(yen);
  ASSERT_TRUE(inYen);
  // The yen has no decimals, so 600 cents become 6.
  EXPECT_EQ(inYen->papers[0].lines[0].parts[0].unitPrice, Money(6, yen));
  EXPECT_EQ(inYen->papers[0].lines[0].parts[1].lineTotal, Money(3, yen));
  EXPECT_FALSE(inYen->papers[0].lines[0].parts[1].unitPrice);

  StagedReceipt cents = staged;
  // 12.34 has no whole-yen value. A line total or stated total that cannot be kept gives up the
  // whole result, while a unit price is merely dropped.
  cents.papers[0].lines[0].parts[0].lineTotal = eur(1234);
  EXPECT_FALSE(cents.rescaled(yen));
  cents = staged;
  cents.papers[0].statedTotal = eur(1501);
  EXPECT_FALSE(cents.rescaled(yen));
  // The stated 15.01 that failed for yen is no obstacle here: the same currency gives back an
  // equal receipt.
  EXPECT_EQ(cents.rescaled(CurrencyCode::eur()), cents);
}

TEST(ReceiptRemainder, SaysShortOrOverWithTheMagnitudeOrItsHiddenForm) {
  // The scope sets both locale and language, since both shape the expected words.
  testing::InterfaceScope scope("en_US", AppLanguage::english);
  // A remainder of zero reads as short, not as over.
  EXPECT_EQ(receiptRemainderWords(eur(0), false),
            (ReceiptRemainderWords{"€0.00 short", "€0.00 short"}));
  // The sign only picks the word; the amount is printed without it.
  EXPECT_EQ(receiptRemainderWords(eur(-320), false).text, "€3.20 over");
  // Hiding masks the digits but keeps the currency sign and the word short; the second form drops
  // the amount altogether.
  EXPECT_EQ(receiptRemainderWords(eur(320), true),
            (ReceiptRemainderWords{"€•••• short", "Hidden"}));

  publishLanguage(AppLanguage::spanish);
  // The published language gives the word and its place before the amount; the locale passed in
  // gives the decimal comma and the no-break space before the sign.
  EXPECT_EQ(receiptRemainderWords(eur(-320), false, icu::Locale("es_ES")).text,
            "Sobran 3,20\u00a0€");
}

}  // namespace
}  // namespace staged_receipt_test
}  // namespace coffer
