/*
 * Checks what happens to a receipt once its text lines are recognised: storing the pages,
 * proposing merchant, total and lines from them again, applying taught line kinds, and finding
 * regions to read a second time. The rereading tests share one path, in which the gap between the
 * line amounts and the total leads to regions beside rows without a price, and reread lines are
 * adopted if they close that gap. Small synthetic pages with fixed coordinates feed these steps,
 * so the expected boxes follow from the layout built by the page helper.
 */
#include "core/receipts/receipt_recognition.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/receipts/receipt_orientation.h"

namespace coffer {
namespace receipt_recognition_test {
namespace {

const CurrencyCode& euro() { return CurrencyCode::eur(); }
Money eur(std::int64_t minor) { return Money(minor, euro()); }

// An empty price means the row gets no price box at all, which is how a lost price is set up.
struct Printed {
  std::string text;
  std::string price = "";
};

// Rows 40 apart from the top, 20 high; prices in a column ending at 900.
std::vector<RecognizedTextLine> page(const std::vector<Printed>& rows) {
  std::vector<RecognizedTextLine> lines;
  // Counting from zero, row n has its top at 50 + 40n. LECHE, third in lostPricePage, therefore
  // lies at 130, and the rereading tests depend on that number.
  std::int64_t top = 50;
  for (const Printed& row : rows) {
    lines.push_back(RecognizedTextLine::withBox(row.text, {100, top, 300, 20}));
    if (!row.price.empty())
      lines.push_back(RecognizedTextLine::withBox(row.price, {830, top, 70, 20}));
    top += 40;
  }
  return lines;
}

// Ends at 898 rather than 900, so a reread price does not coincide exactly with the boxes of the
// page.
RecognizedTextLine priceAt(std::string text, std::int64_t top) {
  return RecognizedTextLine::withBox(std::move(text), {832, top, 66, 20});
}

TEST(ReceiptQuantityStep, StepsAndUnitPrices) {
  using namespace ReceiptQuantityStep;
  // Quantities are in thousandths, so one unit moves them by 1000. A step is refused when it would
  // leave the range of 1 to 999 units or starts from a fraction such as 1500. The extreme unit
  // counts must be refused too, since multiplying them by 1000 does not fit in 64 bits.
  const struct {
    std::int64_t quantity, units;
    std::optional<std::int64_t> expected;
  } steps[] = {
      {2000, 1, 3000},
      {2000, -1, 1000},
      {1000, -1, std::nullopt},
      {500, 1, std::nullopt},
      {1500, 1, std::nullopt},
      {999000, 1, std::nullopt},
      {998000, 1, 999000},
      {5000, INT64_MAX, std::nullopt},
      {5000, INT64_MIN, std::nullopt},
  };
  for (const auto& s : steps)
    EXPECT_EQ(stepped(s.quantity, s.units), s.expected) << s.quantity << " by " << s.units;
  EXPECT_TRUE(isWholeUnits(1000));
  EXPECT_FALSE(isWholeUnits(0));
  EXPECT_FALSE(isWholeUnits(-2000));

  // The price is total × 1000 / quantity and exists only when that divides evenly: 1000 × 1000 /
  // 2500 = 400, but 100 for three pieces leaves a remainder. Quantities of one unit or less give
  // no separate unit price, and a refund keeps its sign.
  const struct {
    std::int64_t total, quantity;
    std::optional<std::int64_t> expected;
  } prices[] = {
      {300, 2000, 150},         {100, 3000, std::nullopt}, {300, 1000, std::nullopt},
      {300, 500, std::nullopt}, {-600, 3000, -200},        {INT64_MAX, 1001, std::nullopt},
      {1000, 2500, 400},
  };
  for (const auto& p : prices) {
    const auto price = exactUnitPrice(eur(p.total), p.quantity);
    EXPECT_EQ(price ? std::optional(price->minorUnits) : std::nullopt, p.expected)
        << p.total << " for " << p.quantity;
  }
}

TEST(ReceiptProposalCurrency, PrintedMarks) {
  // Moves the mark into an otherwise default proposal, so the outcome depends on the mark and the
  // currency compared with it.
  const auto printed = [](std::optional<std::string> mark) {
    ReceiptProposal proposal;
    proposal.printedCurrency = std::move(mark);
    return proposal;
  };
  // The dollar sign stands for a set of twelve codes, and the currency differs only when it is
  // outside that set. That is why CAD and MXN agree with it and EUR does not.
  EXPECT_FALSE(printed("$").printedCurrencyDiffers(CurrencyCode("CAD")));
  EXPECT_FALSE(printed("$").printedCurrencyDiffers(CurrencyCode("MXN")));
  EXPECT_TRUE(printed("$").printedCurrencyDiffers(CurrencyCode::eur()));
  EXPECT_TRUE(printed("€").printedCurrencyDiffers(CurrencyCode::usd()));
  EXPECT_FALSE(printed("£").printedCurrencyDiffers(CurrencyCode::gbp()));
  EXPECT_EQ(printed("chf").printedCurrencyCodes(), std::set<std::string>{"CHF"});
  EXPECT_TRUE(printed("chf").printedCurrencyDiffers(CurrencyCode::eur()));
  EXPECT_EQ(printed("$").printedCurrencyCodes()->size(), 12u);
  // Without a printed mark there is no set of codes, and so no conflict with the currency asked
  // about.
  EXPECT_EQ(printed(std::nullopt).printedCurrencyCodes(), std::nullopt);
  EXPECT_FALSE(printed(std::nullopt).printedCurrencyDiffers(CurrencyCode::jpy()));
}

TEST(ReceiptRecognition, StoredPages) {
  using namespace ReceiptRecognition;
  // The empty pages around the filled one are dropped on encoding, so decoding gives back one
  // page, not three. Page indexes therefore do not survive storage when a page had no text.
  const Pages pages = {{}, {RecognizedTextLine::withBox("C/ MAYOR 1", {100, 50, 300, 20})}, {}};
  const auto text = encodePages(pages);
  EXPECT_EQ(text,
            R"([[{"box":{"height":20,"left":100,"top":50,"width":300},"text":"C/ MAYOR 1"}]])");
  EXPECT_EQ(decodePages(*text), (Pages{pages[1]}));
  EXPECT_EQ(encodePages({{}, {}}), std::nullopt);
  EXPECT_EQ(encodePages({}), std::nullopt);
  // The byte 0xff cannot occur in UTF-8, so this text has no valid JSON form and encoding gives no
  // value.
  EXPECT_EQ(encodePages({{RecognizedTextLine::withBox("\xff", {})}}), std::nullopt);

  // Decoding is all or nothing: a line without a box, or an element of the wrong type, voids the
  // whole text.
  for (const char* bad : {"", "[", "{}", "[{}]", "[[{\"text\":\"A\"}]]", "[[1]]", "[\"a\"]"})
    EXPECT_EQ(decodePages(bad), std::nullopt) << bad;
  // A valid empty list decodes to no pages, which differs from a failed decode. Encoding does not
  // produce this text for empty input, as it returns no value there.
  EXPECT_EQ(decodePages("[]"), Pages{});
}

TEST(ReceiptRecognition, ReproposesAStoredReceipt) {
  using namespace ReceiptRecognition;
  // The total stands on the second page and covers both: 10,00 + 2,50 = 12,50. Each page has to be
  // proposed separately and then combined, as the comparison below does.
  const auto first = page({{"PANADERIA LOPEZ"}, {"FECHA 12/03/2024"}, {"PAN", "10,00"}});
  const auto second = page({{"LECHE", "2,50"}, {"TOTAL", "12,50"}});
  Receipt receipt(Uuid::random(), Uuid::random(), std::nullopt, eur(1250), std::nullopt,
                  std::nullopt, encodePages({first, second}));

  const auto proposal = repropose(receipt);
  // Must be an ASSERT, because the following lines dereference the optional.
  ASSERT_TRUE(proposal);
  EXPECT_TRUE(*proposal == ReceiptScanner::combine({ReceiptScanner::propose(first, euro()),
                                                    ReceiptScanner::propose(second, euro())}));
  EXPECT_EQ(proposal->merchant, "PANADERIA LOPEZ");
  EXPECT_EQ(proposal->total, eur(1250));
  EXPECT_EQ(proposal->lines.size(), 2u);

  // Amounts are read in the currency of the printed total.
  const Money yen(1250, CurrencyCode::jpy());
  // The yen has no minor digits, so the printed 1250 is 1250 minor units. Read as euros, the same
  // figure could not equal this total.
  Receipt inYen(Uuid::random(), Uuid::random(), std::nullopt, yen, std::nullopt, std::nullopt,
                encodePages({page({{"PAN", "1250"}, {"TOTAL", "1250"}})}));
  EXPECT_EQ(repropose(inYen)->total, yen);

  // Text that cannot be decoded and text that is absent lead to the same result, no proposal.
  receipt.recognizedText = "not json";
  EXPECT_FALSE(repropose(receipt));
  receipt.recognizedText = std::nullopt;
  EXPECT_FALSE(repropose(receipt));
}

TEST(ReceiptKindMemory, TaughtKindsApply) {
  using ReceiptKindMemory::Kinds;
  // Keys are matched after surrounding white space is taken off the line's text, so " BOLSA\n"
  // finds BOLSA, yet rawText keeps its original form. Case still counts, and bolsa stays a
  // product.
  const Kinds kinds = {{"BOLSA", ReceiptLineKind::adjustment}, {"QUESO", ReceiptLineKind::product}};
  const std::vector<ReceiptLineCandidate> lines = {
      ReceiptLineCandidate(" BOLSA\n", 1000, std::nullopt, eur(10), ReceiptLineKind::product),
      ReceiptLineCandidate("QUESO", 500, std::nullopt, eur(400), ReceiptLineKind::adjustment),
      ReceiptLineCandidate("bolsa", 1000, std::nullopt, eur(10), ReceiptLineKind::product),
  };
  const auto applied = ReceiptKindMemory::apply(kinds, lines);
  ASSERT_EQ(applied.size(), 3u);
  EXPECT_EQ(applied[0].kind, ReceiptLineKind::adjustment);
  EXPECT_EQ(applied[0].rawText, " BOLSA\n");
  // A product of half a unit without a unit is counted in kilograms.
  EXPECT_EQ(applied[1].kind, ReceiptLineKind::product);
  EXPECT_EQ(applied[1].quantityUnit, PackageUnit::kilogram);
  EXPECT_EQ(applied[2], lines[2]);  // texts are matched exactly
  EXPECT_EQ(ReceiptKindMemory::apply({}, lines), lines);

  ReceiptProposal proposal;
  proposal.merchant = "SUPER";
  proposal.lines = lines;
  // The overload for a whole proposal must give the same lines as the one for a list and leave the
  // merchant alone.
  const ReceiptProposal taught = ReceiptKindMemory::apply(kinds, proposal);
  EXPECT_EQ(taught.lines, applied);
  EXPECT_EQ(taught.merchant, "SUPER");
}

// PAN is read with its price, LECHE lost its price; the total says 12,50.
std::vector<RecognizedTextLine> lostPricePage() {
  return page({{"SUPERMERCADO SOL"},
               {"PAN", "10,00"},
               {"LECHE"},
               {"SUBTOTAL", "12,50"},
               {"TOTAL", "12,50"}});
}

TEST(ReceiptRereading, RegionsOfRowsThatLostTheirPrice) {
  using namespace ReceiptRereading;
  const auto lines = lostPricePage();
  // 12,50 − 10,00 = 2,50, in minor units.
  EXPECT_EQ(shortfall(lines, euro()), 250);
  // The column 790...940 across LECHE's row (top 130, 20 high) widened by 20.
  EXPECT_EQ(regions(lines, euro()), (std::vector<TextBox>{{790, 110, 150, 60}}));

  // Neither page has a gap to work with: one adds up, and the other has a subtotal but no total to
  // measure against.
  const struct {
    const char* name;
    std::vector<RecognizedTextLine> lines;
  } none[] = {
      {"lines reach the total", page({{"SUPER SOL"},
                                      {"PAN", "10,00"},
                                      {"LECHE", "2,50"},
                                      {"SUBTOTAL", "12,50"},
                                      {"TOTAL", "12,50"}})},
      {"no total", page({{"SUPER SOL"}, {"PAN", "10,00"}, {"LECHE"}, {"SUBTOTAL", "12,50"}})},
  };
  for (const auto& c : none) EXPECT_TRUE(regions(c.lines, euro()).empty()) << c.name;

  // The same page upside down.
  std::vector<RecognizedTextLine> turned;
  // Each corner is turned but keeps its place in the quad, so topLeft still means the start of the
  // text. That corner order is what shows that the page is upside down.
  for (const auto& line : lines) {
    const TextQuad quad = TextQuad::ofBox(line.box);
    const auto half = [](const PagePoint& p) {
      return ReceiptOrientation::turned(p, ReceiptOrientation::Turn::half);
    };
    turned.push_back(RecognizedTextLine::withQuad(
        line.text,
        {half(quad.topLeft), half(quad.topRight), half(quad.bottomRight), half(quad.bottomLeft)}));
  }
  // Confirms first that the page counts as turned. The empty result then comes from its
  // orientation, as the same lines upright do give a region.
  ASSERT_EQ(ReceiptOrientation::turn(turned), ReceiptOrientation::Turn::half);
  EXPECT_TRUE(regions(turned, euro()).empty());
}

TEST(ReceiptRereading, AtMostTwelveLostRows) {
  // Each ARTICULO row has no price, and the total leaves 40,00 unexplained, so the number of lost
  // rows is the only thing that varies.
  const auto lostRows = [](int count) {
    std::vector<Printed> rows = {{"SUPER SOL"}, {"PAN", "10,00"}};
    for (int i = 0; i < count; ++i) rows.push_back({"ARTICULO " + std::string(1, 'A' + i)});
    rows.push_back({"SUBTOTAL", "50,00"});
    rows.push_back({"TOTAL", "50,00"});
    return page(rows);
  };
  EXPECT_EQ(ReceiptRereading::regions(lostRows(12), euro()).size(), 12u);
  // Past the limit no region is returned at all, rather than the first twelve.
  EXPECT_TRUE(ReceiptRereading::regions(lostRows(13), euro()).empty());
}

TEST(ReceiptRereading, AdoptsLinesThatCloseTheGap) {
  using namespace ReceiptRereading;
  const auto lines = lostPricePage();
  const std::vector<RecognizedTextLine> reread = {
      RecognizedTextLine::withBox("LECHE", {790, 130, 100, 20}),  // no figure
      priceAt("10,00", 92),                                       // PAN's price again
      priceAt("2,50", 131), priceAt("2,50", 133),                 // the same price read twice
  };
  // Only index 2 remains: index 1 lies on PAN's row, which already has its price, and index 3
  // repeats 2,50 two units lower on LECHE's row. The one 2,50 closes the gap exactly.
  EXPECT_EQ(adoptedLines(lines, reread, euro()), (std::vector<std::size_t>{2}));
  const auto all = merged(lines, reread, euro());
  ASSERT_EQ(all.size(), lines.size() + 1);
  EXPECT_EQ(all.back(), reread[2]);

  // A price that takes the lines as far past the total as they were short.
  EXPECT_TRUE(adoptedLines(lines, {priceAt("5,00", 131)}, euro()).empty());
  EXPECT_TRUE(adoptedLines(lines, {}, euro()).empty());
}

TEST(ReceiptRereading, AmountColumnAndRegion) {
  using namespace ReceiptRereading;
  using ReceiptRows::Row;
  const auto rowWith = [](std::vector<std::pair<std::string, std::int64_t>> boxes) {
    Row row;
    for (auto& [text, left] : boxes)
      row.boxes.push_back(RecognizedTextLine::withBox(text, {left, 100, 50, 20}));
    return row;
  };
  // The last figure box of each row: lefts 700, 820, 830 → median 820.
  EXPECT_EQ(amountColumn({rowWith({{"1,00", 500}, {"2,00", 700}}), rowWith({{"PAN", 100}}),
                          rowWith({{"3,00", 820}}), rowWith({{"4,00", 830}, {"NOTA", 900}})},
                         euro()),
            (AmountColumn{780, 920}));
  // Sides are held within 0 and 1000: 10 − 40 becomes 0, and 1030 + 40 becomes 1000. At 1040 both
  // sides would fall on 1000, so no column is left.
  EXPECT_EQ(amountColumn({rowWith({{"1,00", 10}})}, euro()), (AmountColumn{0, 100}));
  EXPECT_EQ(amountColumn({rowWith({{"1,00", 980}})}, euro()), (AmountColumn{940, 1000}));
  EXPECT_EQ(amountColumn({rowWith({{"1,00", 1040}})}, euro()), std::nullopt);
  EXPECT_EQ(amountColumn({rowWith({{"PAN", 100}})}, euro()), std::nullopt);

  Row top = rowWith({{"PAN", 100}});
  top.boxes[0].box = {100, 5, 300, 30};
  // The row is widened by its own height of 30: 5 − 30 is held at 0 and 35 + 30 = 65. An empty row
  // still gets a height of 1.
  EXPECT_EQ(region(top, 780, 920), (TextBox{780, 0, 140, 65}));
  EXPECT_EQ(region(Row{}, 780, 920), (TextBox{780, 0, 140, 1}));
}

}  // namespace
}  // namespace receipt_recognition_test
}  // namespace coffer
