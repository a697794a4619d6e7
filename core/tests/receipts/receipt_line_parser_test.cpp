/*
 * Checks how one row of recognized text boxes becomes a receipt line, and how a whole page of rows
 * becomes lines, unread rows and row roles. The helpers build boxes from plain strings, so a test
 * case is a name text and a price text. Single rows go through candidate, unreadRow, nameOnlyRow
 * and attachDetail, while the two walk tests run a list of rows through lines, where neighbouring
 * rows complete one another. Quantities are in thousandths and money in minor units, so 3000 is
 * three pieces and 597 is 5,97. A result held in an optional is mostly asserted before it is read,
 * since a failed EXPECT would run on into an empty optional.
 */
#include "core/receipts/receipt_line_parser.h"

#include <gtest/gtest.h>

#include <utility>

namespace coffer::ReceiptLineParser {
namespace receipt_line_parser_test {
namespace {

using ReceiptRows::Row;

const CurrencyCode& euro() { return CurrencyCode::eur(); }
// Takes minor units, so eur(110) is 1,10 and eur(-50) is a discount of 0,50.
Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// A name box at the left and, when given, a price box in the column.
std::vector<RecognizedTextLine> boxes(std::string name, std::string price = "") {
  // An empty string leaves its box out instead of adding a blank one. Tests rely on this:
  // boxes("", "1,10")[0] is the price box, and boxes("", "3,00") is a row with a price and no
  // name.
  std::vector<RecognizedTextLine> out;
  // Both boxes have top 0 and height 20, so they lie on one row; the price starts at 800, well
  // right of the name's end at 400.
  if (!name.empty()) out.push_back(RecognizedTextLine::withBox(std::move(name), {100, 0, 300, 20}));
  if (!price.empty())
    out.push_back(RecognizedTextLine::withBox(std::move(price), {800, 0, 100, 20}));
  return out;
}

Row row(std::int64_t position, std::string name, std::string price = "") {
  // The boxes of all rows built here share the same coordinates, so the position alone tells the
  // rows apart and is what the limits given to leadsWithQuantities and lines are compared with.
  return Row{boxes(std::move(name), std::move(price)), {}, position};
}

// Reads a row as a euro receipt does; leads says whether the receipt puts a count before its
// names, which changes what a leading number means.
std::optional<ReceiptLineCandidate> read(std::string name, std::string price, bool leads = false) {
  return candidate(boxes(std::move(name), std::move(price)), euro(), leads);
}

TEST(ReceiptLineParser, CandidatesOfOneRow) {
  struct Case {
    std::string name, price;
    std::string text;
    // In thousandths: 0,500 KG is 500, and a row that prints no quantity counts as one, 1000.
    std::int64_t quantity;
    // Stays empty when the row prints no separate unit amount, even where a count is known: 2X
    // MILK at 2,20 gives 2000 without deriving 1,10.
    std::optional<Money> unitPrice;
    std::int64_t total;
    ReceiptLineKind kind;
    std::optional<PackageUnit> unit;
  };
  const auto product = ReceiptLineKind::product;
  const auto adjustment = ReceiptLineKind::adjustment;
  // A printed multiplication is checked against the total: 3 × 199 = 597 gives three pieces at
  // 1,99. Where the count after the x is lost, it is recovered by division, 597 / 199 = 3. The
  // quantity words are cut from the text, together with a stray word before them, as in A 2X MILK.
  // A bare @1,50 equal to the total is one piece, so it leaves no unit price and no unit.
  const Case cases[] = {
      {"MILK", "1,10", "MILK", 1000, std::nullopt, 110, product, std::nullopt},
      // A discount printed without its sign becomes negative.
      {"DESCUENTO", "1,00", "DESCUENTO", 1000, std::nullopt, -100, adjustment, std::nullopt},
      {"BOLSA", "0,10", "BOLSA", 1000, std::nullopt, 10, adjustment, std::nullopt},
      {"MILK", "-0,50", "MILK", 1000, std::nullopt, -50, adjustment, std::nullopt},
      {"3 X 1,99 MILK", "5,97", "MILK", 3000, eur(199), 597, product, PackageUnit::unit},
      {"0,500 KG APPLES", "1,20", "APPLES", 500, std::nullopt, 120, product, PackageUnit::kilogram},
      // Nothing confirms 100 × 2,50: the number is part of the name.
      {"100 WIPES", "2,50", "100 WIPES", 1000, std::nullopt, 250, product, std::nullopt},
      {"6 PACK WATER", "3,00", "6 PACK WATER", 1000, std::nullopt, 300, product, std::nullopt},
      {"2X MILK", "2,20", "MILK", 2000, std::nullopt, 220, product, PackageUnit::unit},
      {"A 2X MILK", "2,20", "MILK", 2000, std::nullopt, 220, product, PackageUnit::unit},
      {"MILK 1,99 x 2", "3,98", "MILK", 2000, eur(199), 398, product, PackageUnit::unit},
      {"MILK 1,99 € x", "5,97", "MILK", 3000, eur(199), 597, product, PackageUnit::unit},
      {"MILK (3 @ 1,50)", "4,50", "MILK", 3000, eur(150), 450, product, PackageUnit::unit},
      {"MILK @1,50", "1,50", "MILK", 1000, std::nullopt, 150, product, std::nullopt},
  };
  for (const auto& c : cases) {
    // Adds the row's name to failure messages, which would otherwise point at the same loop line
    // for all the cases.
    SCOPED_TRACE(c.name);
    const auto line = read(c.name, c.price);
    // Fatal because the checks below dereference the optional; a failure leaves the whole test, so
    // later cases do not run.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rawText, c.text);
    EXPECT_EQ(line->quantityMilli, c.quantity);
    EXPECT_EQ(line->unitPrice, c.unitPrice);
    // The sign matters here: DESCUENTO printed as 1,00 must come out as -100, whereas the bag
    // charge BOLSA is also an adjustment but stays positive.
    EXPECT_EQ(line->lineTotal, eur(c.total));
    EXPECT_EQ(line->kind, c.kind);
    EXPECT_EQ(line->quantityUnit, c.unit);
  }
}

TEST(ReceiptLineParser, RowsThatAreNoLine) {
  // Several reasons lead to no line: total and tax words, a name made of digits, a zero price, no
  // price at all, and a quantity with no product name beside it.
  const std::pair<std::string, std::string> cases[] = {
      {"TOTAL", "12,00"}, {"IVA 21%", "2,10"}, {"B 10%", "1,00"},    {"12345", "2,00"},
      {"MILK", "0,00"},   {"MILK", ""},        {"2 X 1,50", "1,50"}, {"SUBTOTAL", "9,00"},
  };
  for (const auto& [name, price] : cases) EXPECT_FALSE(read(name, price)) << name;
}

TEST(ReceiptLineParser, UnitPriceFallbacks) {
  // A second amount that divides the total, or agrees with the quantity.
  auto line =
      candidate({boxes("MILK")[0], boxes("", "1,10")[0], boxes("", "3,30")[0]}, euro(), false);
  ASSERT_TRUE(line);
  // 330 / 110 = 3 with nothing left over, so the middle amount is taken as the price of one piece
  // and the quantity as 3000.
  EXPECT_EQ(line->quantityMilli, 3000);
  EXPECT_EQ(line->unitPrice, eur(110));
  // A count column between the words and the total.
  line = candidate({RecognizedTextLine::withBox("MILK", {100, 0, 300, 20}),
                    RecognizedTextLine::withBox("3", {600, 0, 20, 20}),
                    RecognizedTextLine::withBox("3,30", {800, 0, 100, 20})},
                   euro(), false);
  ASSERT_TRUE(line);
  // The 3 stands in its own box at 600, between the name's end at 400 and the total at 800; the
  // unit price follows as 330 / 3 = 110.
  EXPECT_EQ(line->quantityMilli, 3000);
  EXPECT_EQ(line->unitPrice, eur(110));
  // On a receipt that leads with counts the leading number is a quantity.
  line = read("100 WIPES", "2,50", true);
  ASSERT_TRUE(line);
  // A count of 100 in thousandths. The same text read without the leads flag keeps 100 in its name
  // and a quantity of 1000.
  EXPECT_EQ(line->quantityMilli, 100000);
  EXPECT_EQ(line->rawText, "WIPES");
  // A discount made negative gains no unit price, not even a zero one.
  line =
      candidate({boxes("DESCUENTO")[0], boxes("", "0,00")[0], boxes("", "0,01")[0]}, euro(), false);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->lineTotal, eur(-1));
  EXPECT_EQ(line->unitPrice, std::nullopt);
}

TEST(ReceiptLineParser, AlternativeReadingsOfTheTotal) {
  auto row = boxes("MILK", "1,10");
  // Of these, 1,16 and the amount inside MILK 1,18 survive, in the order given. 1,10 repeats the
  // total already chosen, 0,00 is no usable total, and none holds no amount.
  row[1].alternatives = {"1,16", "1,10", "0,00", "MILK 1,18", "none"};
  const auto line = candidate(row, euro(), false);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->alternativeTotals, (std::vector<Money>{eur(116), eur(118)}));
}

TEST(ReceiptLineParser, WordReadings) {
  // A count needs a multiplier mark after the number and must be whole: 2,000X is two with three
  // decimals, 2,5X is nothing. Zero and 1000 are both refused, and so is a bare 2.
  const std::pair<std::string, std::optional<std::int64_t>> counts[] = {
      {"2X", 2},
      {"3×", 3},
      {"2*", 2},
      {"2,000X", 2},
      {"2,5X", std::nullopt},
      {"X", std::nullopt},
      {"1000X", std::nullopt},
      {"0X", std::nullopt},
      {"2", std::nullopt},
      {"ABX", std::nullopt},
  };
  for (const auto& [word, count] : counts) EXPECT_EQ(multiplierCount(word), count) << word;

  // True for rows that hold a quantity and no product word. The weighed text with its price per
  // kilogram is not one of them, although attachDetail accepts that same text.
  const std::pair<std::string, bool> details[] = {
      {"2 KG", true},      {"3 UDS", true}, {"2x", true},
      {"x3 @ 1,50", true}, {"MILK", false}, {"2 BANANAS", false},
      {"2x MILK", false},  {"", false},     {"0,456 KG X 2,99 €/KG", false},
  };
  for (const auto& [text, expected] : details)
    EXPECT_EQ(isQuantityDetailRow(boxes(text)), expected) << text;

  // 500 / 199 leaves a remainder, so no whole count explains the total.
  EXPECT_FALSE(priceTimesCount("MILK 1,99 x", eur(500), euro()));  // not a multiple
  // 199 × 200 is 39800, not 398; the printed count is not replaced by the 2 that would fit.
  EXPECT_FALSE(priceTimesCount("MILK 1,99 x 200", eur(398), euro()));
  EXPECT_FALSE(priceTimesCount("1,99 x 2", eur(398), euro()));  // no name
  EXPECT_FALSE(divisorCount({eur(110), eur(110)}, eur(110)));   // one piece
  // A zero amount cannot divide the total, so it yields no count.
  EXPECT_FALSE(divisorCount({eur(0), eur(110)}, eur(110)));
}

TEST(ReceiptLineParser, LeadingQuantities) {
  // Two of the three priced rows start with a number, and one of those numbers is 1. A limit of 20
  // leaves just the first row, which is too few.
  const std::vector<Row> counted = {row(10, "1 MILK", "1,10"), row(20, "2 EGGS", "3,00"),
                                    row(30, "BREAD", "1,00")};
  EXPECT_TRUE(leadsWithQuantities(counted, std::nullopt, euro()));
  // Rows at or below the limit are not counted.
  EXPECT_FALSE(leadsWithQuantities(counted, 20, euro()));
  // Both rows start with a number but none starts with 1, which is not enough in a currency with
  // minor units.
  const std::vector<Row> noOne = {row(10, "2 MILK", "2,20"), row(20, "3 EGGS", "3,00")};
  EXPECT_FALSE(leadsWithQuantities(noOne, std::nullopt, euro()));
  // Without minor units, counts on half the priced rows are enough.
  const CurrencyCode yen = CurrencyCode::jpy();
  // Two of four rows carry a count and none of them is 1, yet the answer is yes, unlike for the
  // euro rows above.
  const std::vector<Row> yenRows = {row(10, "2 MILK", "220"), row(20, "3 EGGS", "300"),
                                    row(30, "BREAD", "100"), row(40, "RICE", "500")};
  EXPECT_TRUE(leadsWithQuantities(yenRows, std::nullopt, yen));
}

TEST(ReceiptLineParser, DetailRows) {
  const auto apples = read("APPLES", "1,36");
  ASSERT_TRUE(apples);
  // 0,456 × 2,99 = 1,363, which rounds to the printed 1,36, so the detail is accepted and the
  // total stays as it was.
  const auto weighed = attachDetail(*apples, boxes("0,456 KG X 2,99 €/KG"), euro());
  ASSERT_TRUE(weighed);
  EXPECT_EQ(weighed->quantityMilli, 456);
  EXPECT_EQ(weighed->unitPrice, eur(299));
  EXPECT_EQ(weighed->quantityUnit, PackageUnit::kilogram);
  EXPECT_EQ(weighed->lineTotal, eur(136));
  // A total whose digit was misread is corrected from the detail.
  const auto misread = attachDetail(*read("APPLES", "1,86"), boxes("0,456 KG X 2,99"), euro());
  ASSERT_TRUE(misread);
  // The product gives 136 against a printed 186, one digit apart, so the printed total gives way
  // to the computed one.
  EXPECT_EQ(misread->lineTotal, eur(136));
  // 5,00 is too far from 1,36 to be a misread digit, so the detail is refused rather than the
  // total replaced.
  EXPECT_FALSE(attachDetail(*read("APPLES", "5,00"), boxes("0,456 KG X 2,99"), euro()));
  // Only a line of one without unit price takes a detail.
  EXPECT_FALSE(attachDetail(*weighed, boxes("0,456 KG X 2,99"), euro()));

  // The detail prints no number of pieces; it comes from the total, 450 / 150 = 3.
  const auto counted = attachDetail(*read("MILK", "4,50"), boxes("UNIDADES X 1,50"), euro());
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->quantityMilli, 3000);
  EXPECT_EQ(counted->unitPrice, eur(150));
  EXPECT_EQ(counted->quantityUnit, PackageUnit::unit);
}

TEST(ReceiptLineParser, UnreadAndNameOnlyRows) {
  // The row has a price but candidate refuses its all-digit name, so the text and amount are kept
  // as an unread row instead of being lost.
  EXPECT_EQ(unreadRow(boxes("12345", "2,00"), euro()), (UnreadReceiptRow{"12345", eur(200)}));
  // A payment word such as TARJETA marks no missed product, so the row is not reported as unread.
  EXPECT_FALSE(unreadRow(boxes("TARJETA", "2,00"), euro()));
  EXPECT_FALSE(unreadRow(boxes("MILK"), euro()));
  // Blanks around the name are trimmed, and the absent price stays nullopt rather than zero.
  EXPECT_EQ(nameOnlyRow(boxes("  MILK "), euro()), (UnreadReceiptRow{"MILK", std::nullopt}));
  for (const char* text : {"EUR", "AB 12", "TICKET", "0,456 KG X 2,99", ""})
    EXPECT_FALSE(nameOnlyRow(boxes(text), euro())) << text;
}

TEST(ReceiptLineParser, WalkPairsNamesWithTheirPrices) {
  // The numbers in the comments are indexes into this vector, and they are the keys of
  // reading.roles below.
  const std::vector<Row> rows = {
      row(10, "SHOP NAME"),          // 0: before the first line, not unread
      row(20, "BREAD", "2,50"),      // 1
      row(30, "MILK"),               // 2: waits one row for its price
      row(40, "", "3,00"),           // 3
      row(50, "12345", "4,00"),      // 4: unread
      row(60, "EGGS"),               // 5: never priced
      row(70, "JAM"),                // 6: never priced
      row(80, "DESCUENTO", "0,50"),  // 7
      row(90, "BUTTER"),             // 8: after the last line
  };
  const auto reading = lines(rows, std::nullopt, std::nullopt, euro());
  // BREAD, MILK and DESCUENTO. This must be fatal, since the next checks index up to lines[2].
  ASSERT_EQ(reading.lines.size(), 3u);
  EXPECT_EQ(reading.lines[1].rawText, "MILK");
  EXPECT_EQ(reading.lines[1].lineTotal, eur(300));
  EXPECT_EQ(reading.lines[2].lineTotal, eur(-50));
  // Listed in row order. EGGS and JAM are both given up: JAM brings no price for EGGS, and
  // DESCUENTO uses its own price, so it cannot serve JAM. The names before the first line and
  // after the last are left out.
  EXPECT_EQ(reading.unread,
            (std::vector<UnreadReceiptRow>{
                {"12345", eur(400)}, {"EGGS", std::nullopt}, {"JAM", std::nullopt}}));
  using enum RowRole;
  // Row 3 is a detail because its price went to MILK in row 2. Unread rows 4 to 6 still count as
  // product rows, and so does BUTTER in row 8, though it is not in the unread list.
  EXPECT_EQ(reading.roles, (std::map<std::size_t, RowRole>{{0, other},
                                                           {1, product},
                                                           {2, product},
                                                           {3, detail},
                                                           {4, product},
                                                           {5, product},
                                                           {6, product},
                                                           {7, adjustment},
                                                           {8, product}}));
  // The position of DESCUENTO; BUTTER at 90 became no line and does not move it.
  EXPECT_EQ(reading.lastLinePosition, 80);
}

TEST(ReceiptLineParser, WalkStaysBetweenTheBoundsAndAttachesDetails) {
  const std::vector<Row> rows = {
      row(10, "HEADER", "1,00"),         // 0: at the lower bound
      row(20, "0,456 KG X 2,99 €/KG"),   // 1: waits for its line
      row(30, "APPLES", "1,36"),         // 2
      row(40, "0,250 KG X 2,00"),        // 3: waits, but the next line has a price
      row(50, "3 X 1,99 MILK", "5,97"),  // 4
      row(60, "PEARS", "1,00"),          // 5
      row(70, "UNIDADES X 0,50"),        // 6: completes PEARS
      row(80, "CHEESE", "9,99"),         // 7: at the upper bound
  };
  // The upper bound comes before the lower one in the arguments, and both are exclusive: the rows
  // at 10 and 80 are not walked.
  const auto reading = lines(rows, 80, 10, euro());
  ASSERT_EQ(reading.lines.size(), 3u);
  // Taken from the row above APPLES, so a detail may come before the line it belongs to.
  EXPECT_EQ(reading.lines[0].quantityMilli, 456);
  EXPECT_EQ(reading.lines[0].unitPrice, eur(299));
  // MILK has its own count and unit price, so the waiting 0,250 KG is dropped rather than attached
  // to it.
  EXPECT_EQ(reading.lines[1].quantityMilli, 3000);
  EXPECT_EQ(reading.lines[1].unitPrice, eur(199));
  // 100 / 50 = 2 pieces, taken from the row below PEARS.
  EXPECT_EQ(reading.lines[2].quantityMilli, 2000);
  using enum RowRole;
  // The dropped detail in row 3 gets the role other, while rows 0 and 7, outside the bounds, have
  // no entry at all.
  EXPECT_EQ(reading.roles,
            (std::map<std::size_t, RowRole>{
                {1, detail}, {2, product}, {3, other}, {4, product}, {5, product}, {6, detail}}));
  // The position of PEARS itself, not of its detail row at 70.
  EXPECT_EQ(reading.lastLinePosition, 60);
  EXPECT_TRUE(reading.unread.empty());

  // With no rows there is no last line, so its position is empty rather than zero.
  const auto empty = lines({}, std::nullopt, std::nullopt, euro());
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_FALSE(empty.lastLinePosition);
}

}  // namespace
}  // namespace receipt_line_parser_test
}  // namespace coffer::ReceiptLineParser
