/*
 * Checks how recognised text boxes become the rows of a printed receipt, step by step and as a
 * whole. Each line is given a level, its height carried along the page's slant to the price
 * column. Names close in level form drafts, and amounts sharing a right edge form the column and
 * are paired with the drafts, helped by what detail rows imply. The last tests take finished rows
 * and look for trailing amounts, item headers and subtotals. Positions grow downwards, so a
 * smaller one is higher on the page.
 */
#include "core/receipts/receipt_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace coffer::ReceiptRows {
namespace receipt_rows_test {
namespace {

const CurrencyCode& euro() { return CurrencyCode::eur(); }

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// A line of height 20 centred at `centre`.
RecognizedTextLine at(std::string text, std::int64_t left, std::int64_t centre,
                      std::int64_t width = 100) {
  return RecognizedTextLine::withBox(std::move(text), {left, centre - 10, width, 20});
}

// A price whose right edge is 900.
RecognizedTextLine price(std::string text, std::int64_t centre) {
  return at(std::move(text), 850, centre, 50);
}

std::vector<std::vector<std::string>> texts(const std::vector<Row>& rows) {
  std::vector<std::vector<std::string>> out;
  for (const Row& row : rows) {
    out.emplace_back();
    for (const auto& box : row.boxes) out.back().push_back(box.text);
  }
  return out;
}

using Texts = std::vector<std::vector<std::string>>;

// Sets level and reach directly, bypassing place, so that grouping and pairing can be tested
// without any slant. There is no figure, which makes it count as a text box.
Placed placedAt(std::int64_t level, std::int64_t reach = 10) {
  Placed p{at("X", 0, level), std::nullopt, level, reach};
  return p;
}

Draft draftAt(std::int64_t level) { return {{placedAt(level)}, {}}; }

TEST(ReceiptRows, PagesWithoutPrices) {
  EXPECT_TRUE(build({}, euro()).empty());
  // Text only: no column, rows are the name groups by position.
  const auto rows =
      build({at("STREET 1", 100, 60), at("SHOP", 100, 20), at("OPEN", 500, 21)}, euro());
  EXPECT_EQ(texts(rows), (Texts{{"SHOP", "OPEN"}, {"STREET 1"}}));
  EXPECT_EQ(rows[0].position, 21);  // the upper middle of 20 and 21
  EXPECT_EQ(rows[0].text(), "SHOP OPEN");
  EXPECT_EQ(rows[0].top(), 10);
  EXPECT_EQ(Row{}.top(), 0);
}

TEST(ReceiptRows, NamesPairWithPricesOfTheColumn) {
  // Prices two units off their names still pair, and 9,99 at 700 is too far from any name. A
  // paired row keeps the position of its name, 300, not the 302 of its price.
  const auto rows = build({price("2,50", 302), at("BREAD", 100, 300), at("MILK", 100, 400),
                           price("1,10", 398), price("9,99", 700)},
                          euro());
  EXPECT_EQ(texts(rows), (Texts{{"BREAD", "2,50"}, {"MILK", "1,10"}, {"9,99"}}));
  EXPECT_EQ(rows[0].position, 300);
  EXPECT_EQ(rows[2].position, 700);

  // A name without a price keeps a row of its own; a price far from any
  // name becomes a row of its own.
  const auto apart =
      build({at("BREAD", 100, 300), price("2,50", 300), at("NOTE", 100, 350)}, euro());
  EXPECT_EQ(texts(apart), (Texts{{"BREAD", "2,50"}, {"NOTE"}}));
}

TEST(ReceiptRows, LooseFiguresAndRightHandTexts) {
  // A figure off the column joins the nearest draft; text right of the
  // column's left edge becomes an annotation, or a row when nothing is near.
  const auto rows = build({at("BREAD", 100, 300), at("2,00", 500, 303, 40), price("2,00", 300),
                           at("A", 880, 301, 20), at("THANKS", 860, 600, 40)},
                          euro());
  EXPECT_EQ(texts(rows), (Texts{{"BREAD", "2,00", "2,00"}, {"THANKS"}}));
  ASSERT_EQ(rows[0].annotations.size(), 1U);
  EXPECT_EQ(rows[0].annotations[0].text, "A");
  EXPECT_EQ(rows[0].text(), "BREAD 2,00 2,00");
}

TEST(ReceiptRows, ADetailRowBelowConfirmsThePriceOfItsArticle) {
  // The article at 300, its detail at 320 and the price at the detail's level.
  const auto build3 = [](const char* amount) {
    return texts(
        build({at("BREAD", 100, 300), at("2 X 1,50", 120, 320, 150), price(amount, 320)}, euro()));
  };
  EXPECT_EQ(build3("3,00"), (Texts{{"BREAD", "3,00"}, {"2 X 1,50"}}));
  // 3,10 is not what the detail implies: the price stays with the detail.
  EXPECT_EQ(build3("3,10"), (Texts{{"BREAD"}, {"2 X 1,50", "3,10"}}));
  // 3,60 is 3,00 with one misread digit.
  EXPECT_EQ(build3("3,60"), (Texts{{"BREAD", "3,60"}, {"2 X 1,50"}}));
}

TEST(ReceiptRows, Evidence) {
  // Boxes may be given out of order. The first case is read from left to right as "2 X 1,50",
  // which implies 3,00. A count without a price still marks a detail but implies no amount.
  const auto of = [](std::vector<std::pair<std::string, std::int64_t>> boxes) {
    Draft draft;
    for (auto& [text, left] : boxes) draft.boxes.push_back({at(text, left, 100), {}, 100, 10});
    return evidence(draft, euro());
  };
  EXPECT_EQ(of({{"1,50", 300}, {"2 X", 100}}), (Evidence{true, eur(300)}));
  EXPECT_EQ(of({{"› 3 PCS", 100}}), (Evidence{true, std::nullopt}));
  EXPECT_EQ(of({{"BREAD", 100}}), (Evidence{false, std::nullopt}));
  // The implied amount takes the currency passed in, as the text itself names none.
  Draft dollars{{{at("2 X 1,50", 100, 100), {}, 100, 10}}, {}};
  EXPECT_EQ(evidence(dollars, CurrencyCode::usd()),
            (Evidence{true, Money(300, CurrencyCode::usd())}));
}

TEST(ReceiptRows, AmountEdgeStopsBeforeTheTaxClass) {
  const ReceiptText::Figure withClass{eur(123), "A"};
  const auto plain = RecognizedTextLine::withBox("1,23 A", {800, 100, 100, 20});
  // Without word boxes the edge is estimated from the share of characters: four of the six belong
  // to the amount, and 866.67 is cut to 866.
  EXPECT_EQ(amountEdge(plain, withClass), 866);  // 800 + 4 × 100 / 6
  EXPECT_EQ(amountEdge(plain, {eur(123), std::nullopt}), 900);
  auto worded = plain;
  // Word boxes take precedence over the estimate: the word 1,23 ends at 800 + 60 = 860.
  worded.words = {{"1,23", {800, 100, 60, 20}}, {"A", {880, 100, 20, 20}}};
  EXPECT_EQ(amountEdge(worded, withClass), 860);
  // The amount's own text cannot be found in this line, so the edge falls back to the full right
  // side of the box.
  EXPECT_EQ(amountEdge(RecognizedTextLine::withBox("A", {800, 0, 100, 20}), withClass), 900);

  // In a page: the column edge is the words' edge (860), so the amount
  // ending at 835 is a price too; 900 would have left it out.
  auto line = ReceiptText::figure("1,23 A", euro());
  // Makes sure that the A is read as a tax class. Otherwise the page below would not exercise the
  // shortened edge.
  ASSERT_TRUE(line && line->taxClass);
  // 835 is 25 from 860, inside the column's tolerance of 30, but would be 65 from 900.
  const auto rows = build(
      {at("BREAD", 100, 110), worded, at("MILK", 100, 200), at("2,00", 785, 200, 50)}, euro());
  EXPECT_EQ(texts(rows), (Texts{{"BREAD", "1,23 A"}, {"MILK", "2,00"}}));
}

TEST(ReceiptRows, PriceColumn) {
  const auto amountAt = [](std::int64_t left) {
    return Placed{at("1,00", left, 100, 50), ReceiptText::Figure{eur(100), std::nullopt}, 100, 10};
  };
  EXPECT_EQ(priceColumn({}), std::nullopt);
  EXPECT_EQ(priceColumn({placedAt(100)}), std::nullopt);
  // Right edges 850 and 875 support each other, and the tie goes to the one further right. The
  // left side is the smallest left among the members. At 850 and 881 the distance is 31, so they
  // part and the right one stands alone.
  EXPECT_EQ(priceColumn({amountAt(800), amountAt(825)}), (PriceColumn{875, 800, 30}));
  EXPECT_EQ(priceColumn({amountAt(800), amountAt(831)}), (PriceColumn{881, 831, 30}));
  // 860 wins because it has 850 and 881 within 30 on either side, three members in all, while 850
  // and 881 each reach only two. The amount at 500 belongs to none of them.
  EXPECT_EQ(priceColumn({amountAt(800), amountAt(810), amountAt(831), amountAt(500)}),
            (PriceColumn{860, 800, 30}));
}

TEST(ReceiptRows, SkewAndPlacement) {
  // The top side rises 20 over 1000.
  const auto slanted =
      RecognizedTextLine::withQuad("SHOP", {{0, 520}, {1000, 500}, {1000, 530}, {0, 550}});
  // A sample pairs the mean height of the corners, (520 + 500 + 530 + 550) / 4 = 525, with the
  // change in height per 1000 across, here −20.
  const std::vector<SkewSample> samples = skewSamples({{slanted, {}, 0, 1}});
  ASSERT_EQ(samples.size(), 1U);
  EXPECT_EQ(samples[0], (SkewSample{525, -20}));
  // Too narrow, or an amount line: no sample.
  const auto narrow = RecognizedTextLine::withQuad("AB", {{0, 20}, {119, 0}, {119, 30}, {0, 50}});
  EXPECT_TRUE(skewSamples({{narrow, {}, 0, 1}}).empty());
  EXPECT_TRUE(skewSamples({{slanted, ReceiptText::Figure{eur(1), {}}, 0, 1}}).empty());

  // The name's centre is at 100, so carrying it 800 to the right changes its height by 800 × −20 /
  // 1000 = −16, from 300 to 284. Without samples the height stays as it is.
  const Placed placed = place(at("BREAD", 50, 300), std::nullopt, 900, {{515, -20}});
  EXPECT_EQ(placed.level, 284);
  EXPECT_EQ(placed.reach, 10);
  EXPECT_EQ(place(at("BREAD", 50, 300), std::nullopt, 900, {}).level, 300);
  // Halves away from zero: -3 × 500 / 1000 = -1.5.
  EXPECT_EQ(place(at("B", 0, 300, 0), std::nullopt, 500, {{300, -3}}).level, 298);

  // The upper median of the seven nearest samples.
  std::vector<SkewSample> many;
  for (std::int64_t i = 0; i < 10; ++i) many.push_back({i * 100, i});
  EXPECT_EQ(slope(many, 0), 3);
  EXPECT_EQ(slope(many, 900), 6);
  EXPECT_EQ(slope({{0, 5}, {10, -5}}, 0), 5);

  // Reach from the quad's sides; at least 1.
  EXPECT_EQ(place(slanted, std::nullopt, 500, {}).reach, 15);
  EXPECT_EQ(place(RecognizedTextLine::withBox("x", {0, 0, 10, 3}), std::nullopt, 500, {}).reach, 1);
}

TEST(ReceiptRows, PitchAndNearestDraft) {
  // Sorted levels lie 30 apart. A single name has no gap to measure, so twice the median reach is
  // used, 2 × 10 = 20. With nothing to go by the result is also 20, and nearly equal levels give 2
  // rather than 0.
  EXPECT_EQ(pitch({placedAt(100), placedAt(190), placedAt(130), placedAt(160)}, {}), 30);
  EXPECT_EQ(pitch({placedAt(100)}, {placedAt(0, 9), placedAt(0, 10), placedAt(0, 11)}), 20);
  EXPECT_EQ(pitch({}, {}), 20);
  EXPECT_EQ(pitch({placedAt(100), placedAt(100), placedAt(101)}, {}), 2);

  const std::vector<Draft> drafts = {draftAt(100), draftAt(110), draftAt(90)};
  // 105 is 5 away from both 100 and 110, and a distance equal to the limit still counts. At 116
  // the nearest draft is 6 away and is refused.
  EXPECT_EQ(nearestDraft(drafts, placedAt(105), 5), 0U);  // ties to the lower index
  EXPECT_EQ(nearestDraft(drafts, placedAt(108), 5), 1U);
  EXPECT_EQ(nearestDraft(drafts, placedAt(116), 5), std::nullopt);
  // The limit is at least 1.
  EXPECT_EQ(nearestDraft({draftAt(100)}, placedAt(101), 1), 0U);
  EXPECT_EQ(nearestDraft({draftAt(100)}, placedAt(101), 0), 0U);
  EXPECT_EQ(nearestDraft({draftAt(100)}, placedAt(102), 1), std::nullopt);
}

TEST(ReceiptRows, GroupingNamesAndDraftPosition) {
  // Lines are taken by level, not in the order given. Each is measured against the one before it,
  // so 120 joins through 111 at distance 9 although it is 12 from 108, the first of the group.
  const auto drafts = groupNames({placedAt(120), placedAt(100), placedAt(108, 4), placedAt(111)});
  ASSERT_EQ(drafts.size(), 2U);
  EXPECT_EQ(drafts[0].boxes.size(), 1U);  // 108 is 8 from 100, more than its reach 4
  EXPECT_EQ(drafts[1].boxes.size(), 3U);  // 111 joins 108; 120 joins 111
  EXPECT_EQ(drafts[1].position(), 111);

  Draft mixed{
      {placedAt(100), placedAt(130), {at("1,00", 0, 0), ReceiptText::Figure{eur(1), {}}, 90, 10}},
      {}};
  EXPECT_EQ(mixed.position(), 130);  // figures left out while text boxes remain
  // top comes from the boxes and not from the levels: the amount is centred at 0 and 20 high, so
  // it starts at −10 even though its level is 90.
  EXPECT_EQ(mixed.top(), -10);
  // Removes both text boxes, leaving the figure as the only source of a position.
  mixed.boxes.erase(mixed.boxes.begin(), mixed.boxes.begin() + 2);
  EXPECT_EQ(mixed.position(), 90);
}

TEST(ReceiptRows, PairingAlignsTopToBottom) {
  const auto figureAt = [](std::int64_t level, std::int64_t minor) {
    return Placed{price("x", level), ReceiptText::Figure{eur(minor), {}}, level, 10};
  };
  // The drafts are out of order on purpose. The pairs follow the order of the prices, and each
  // holds an index into this list as given, so the price at 102 yields 1.
  const std::vector<Draft> drafts = {draftAt(200), draftAt(100), draftAt(300)};
  const std::vector<Evidence> none(3);
  using Pairs = std::vector<std::optional<std::size_t>>;
  EXPECT_EQ(pairPrices({figureAt(102, 1), figureAt(205, 2), figureAt(298, 3)}, drafts, none, 100),
            (Pairs{1U, 0U, 2U}));
  // A price far from every draft is skipped rather than paired.
  EXPECT_EQ(pairPrices({figureAt(100, 1), figureAt(150, 2)}, {draftAt(100)}, {Evidence{}}, 20),
            (Pairs{0U, std::nullopt}));
  // The result has one entry per price: none for no prices, and an empty entry when there is no
  // draft to pair with.
  EXPECT_EQ(pairPrices({}, drafts, none, 20), Pairs{});
  EXPECT_EQ(pairPrices({figureAt(100, 1)}, {}, {}, 20), (Pairs{std::nullopt}));
}

TEST(ReceiptRows, EveryLineLandsInOneRow) {
  // A slanted page with columns of names, prices, details and notes, and a
  // page whose coordinates lie far off any page.
  // Names rise 4 over 240 (slope -17), so a row's price, 720 further right,
  // stands 12 higher than its name's centre.
  std::vector<RecognizedTextLine> page;
  for (std::int64_t i = 0; i < 40; ++i) {
    // The name's centre is y + 11 and the price's is y − 1. The intervals of 4, 5 and 7 mix rows
    // with and without details, prices and notes.
    const std::int64_t y = 50 + i * 22;
    page.push_back(RecognizedTextLine::withQuad(
        "ITEM " + std::to_string(i), {{60, y + 4}, {300, y}, {300, y + 18}, {60, y + 22}}));
    if (i % 4 == 1) page.push_back(RecognizedTextLine::withBox("2 X 0,75", {320, y + 17, 120, 10}));
    if (i % 5 != 3) page.push_back(price(std::to_string(i) + ",99", y - 1));
    if (i % 7 == 0) page.push_back(at("B", 910, y - 1, 15));
  }
  // Left plus width is 2^63 here, one more than a signed 64-bit integer holds, so plain addition
  // of the coordinates would overflow.
  const std::int64_t huge = std::int64_t{1} << 62;
  const TextQuad crossed{{-huge, huge}, {huge, -huge}, {huge, huge}, {-huge, -huge}};
  const std::vector<RecognizedTextLine> farOff = {
      RecognizedTextLine::withBox("1,00", {huge, huge, huge, huge}),
      RecognizedTextLine::withBox("1,00", {-huge, -huge, huge, -huge}),
      {"NAME", {-huge, -huge, huge, huge}, crossed, std::nullopt, {}, {}},
      {"2,00 A",
       {huge, 0, huge, 10},
       std::nullopt,
       std::nullopt,
       {{"2,00", {huge, 0, huge, 1}}},
       {}},
      RecognizedTextLine::withBox("NOTE", {0, -huge, 10, huge})};

  // as_const gives both pointers the same type, which the braced list needs for its element type
  // to be deduced.
  for (const std::vector<RecognizedTextLine>* lines : {&std::as_const(page), &farOff}) {
    const auto rows = build(*lines, euro());
    std::map<std::string, int> seen, expected;
    // Counting by text and top catches lost lines and doubled ones alike. Annotations must be
    // counted too, since some lines end up there and not among the boxes.
    for (const auto& line : *lines) ++expected[line.text + "@" + std::to_string(line.box.top)];
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (r > 0) {
        EXPECT_LE(rows[r - 1].position, rows[r].position);
      }
      for (const auto* list : {&rows[r].boxes, &rows[r].annotations})
        for (const auto& line : *list) ++seen[line.text + "@" + std::to_string(line.box.top)];
    }
    EXPECT_EQ(seen, expected);
  }
  const auto rows = build(page, euro());
  // ITEM 0 also has a B beside it, which is absent here because annotations are not part of
  // text(). ITEM 1 keeps its 1,99 although the detail below implies 1,50, as the price stands at
  // its own level.
  EXPECT_EQ(rows.front().text(), "ITEM 0 0,99");
  EXPECT_EQ(rows[1].text(), "ITEM 1 1,99");
  EXPECT_EQ(rows[2].text(), "2 X 0,75");
}

TEST(ReceiptRows, TrailingAmount) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::string, Money>> result;
  };
  // There must be a name before the amount, and a bare number such as the 2 in "2 1,50" is not
  // one. The Cyrillic letters come back as their Latin look-alikes. One letter after the amount
  // passes as a tax class, but two do not.
  const Case cases[] = {
      {"PAN BARRA 1, 25", std::pair{std::string("PAN BARRA"), eur(125)}},
      {"MILK  1,29 €", std::pair{std::string("MILK"), eur(129)}},
      {"TOTAL 12,50 EUR", std::pair{std::string("TOTAL"), eur(1250)}},
      {"\u0421\u041e\u041a 2,00", std::pair{std::string("COK"), eur(200)}},
      {"12,50", std::nullopt},
      {"2 1,50", std::nullopt},
      {"BREAD", std::nullopt},
      {"BREAD 1,50 X", std::nullopt},
      // A tax-class letter after the amount.
      {"ATUN CLARO 6,48 B", std::pair{std::string("ATUN CLARO"), eur(648)}},
      {"CAFE 1,17 A.", std::pair{std::string("CAFE"), eur(117)}},
      {"CAFE 1,17 AB", std::nullopt},
      {"6,48 B", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(trailingAmount(c.text, euro()), c.result) << c.text;

  // Here a line that is only a figure counts as well, so "3,50 A" gives 350 although
  // trailingAmount refuses lines without a name. THANKS adds no entry.
  const std::vector<RecognizedTextLine> lines = {at("BREAD 2,00", 0, 0), at("THANKS", 0, 0),
                                                 at("3,50 A", 0, 0)};
  EXPECT_EQ(amounts(lines, euro()), (std::vector{eur(200), eur(350)}));
}

Row rowAt(std::int64_t position, std::vector<std::string> boxes) {
  Row row;
  row.position = position;
  for (auto& text : boxes) row.boxes.push_back(at(std::move(text), 0, position));
  return row;
}

TEST(ReceiptRows, ItemHeaderPosition) {
  const Row total = rowAt(100, {"TOTAL", "12,50"});
  const Row header = rowAt(200, {"QTY", "DESCRIPTION"});
  const Row item = rowAt(300, {"BREAD", "2,00"});
  // A header needs a total with its amount above it, at least two different header words, no
  // amount of its own, and a row with an amount below. Each case that follows breaks one of these
  // conditions.
  EXPECT_EQ(itemHeaderPosition({total, header, item}, euro()), 200);

  EXPECT_EQ(itemHeaderPosition({total, rowAt(200, {"QTY DESCRIPTION", "1,00"}), item}, euro()),
            std::nullopt);
  EXPECT_EQ(itemHeaderPosition({total, rowAt(200, {"QTY QTY"}), item}, euro()), std::nullopt);
  EXPECT_EQ(itemHeaderPosition({total, header, rowAt(300, {"THANKS"})}, euro()), std::nullopt);
  EXPECT_EQ(itemHeaderPosition({rowAt(100, {"SHOP", "1,00"}), header, item}, euro()), std::nullopt);
  EXPECT_EQ(itemHeaderPosition({rowAt(100, {"TOTAL"}), header, item}, euro()), std::nullopt);
}

TEST(ReceiptRows, SubtotalSkipsRunningSubtotals) {
  // The first subtotal is 4,00 + 6,00. The second covers either just the rows after it, 5,00 +
  // 7,00 = 12,00, or the whole page, 22,00, and this decides which position is returned.
  const auto page = [](const char* second) {
    return std::vector{rowAt(100, {"BREAD", "4,00"}),     rowAt(200, {"MILK", "6,00"}),
                       rowAt(300, {"SUBTOTAL", "10,00"}), rowAt(400, {"EGGS", "5,00"}),
                       rowAt(500, {"JAM", "7,00"}),       rowAt(600, {"SUBTOTAL", second})};
  };
  EXPECT_EQ(subtotalPosition(page("12,00"), euro()), 600);
  EXPECT_EQ(subtotalPosition(page("22,00"), euro()), 300);
  // The list holds the row indexes of the subtotals, and the next argument selects one within it.
  // The last has no later subtotal to be compared with.
  EXPECT_TRUE(isRunningSubtotal(page("12,00"), {2, 5}, 0, euro()));
  EXPECT_FALSE(isRunningSubtotal(page("12,00"), {2, 5}, 1, euro()));
  // The range includes its start at 200 and excludes its end at 600, and the subtotal at 300 is
  // left out by position. The amounts keep page order.
  EXPECT_EQ(lastAmounts(page("12,00"), 200, 600, {300}, euro()),
            (std::vector<std::int64_t>{600, 500, 700}));

  EXPECT_EQ(subtotalPosition({}, euro()), std::nullopt);
  // Detail marks, zero header rows and wordy rows above the first amount are
  // not subtotals.
  EXPECT_EQ(subtotalPosition({rowAt(50, {"SUBTOTAL"}), rowAt(100, {"BREAD", "4,00"}),
                              rowAt(150, {"\u203A SUBTOTAL", "4,00"}),
                              rowAt(200, {"QTY DESCRIPTION TOTAL", "0,00"}),
                              rowAt(250, {"PRODUCT TOTAL"}), rowAt(300, {"TOTAL"})},
                             euro()),
            300);
  // With no subtotal printed, the row of the total itself is the answer.
  EXPECT_EQ(
      subtotalPosition({rowAt(100, {"BREAD", "4,00"}), rowAt(200, {"TOTAL", "4,00"})}, euro()),
      200);
}

}  // namespace
}  // namespace receipt_rows_test
}  // namespace coffer::ReceiptRows
