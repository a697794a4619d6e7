/*
 * Feeds recognised text lines with their boxes to the receipt scanner and compares the merchant,
 * date, total, item lines and doubt marks that come back. Small builders turn printed rows into
 * positioned lines, so a case is written as text and price. Tables of cases probe how a total or
 * date is chosen and when it is left in doubt. Later tests call the helpers directly, join pages
 * and read items spread over two rows. Money is in minor units and quantities in thousandths, so
 * 1250 is 12,50 and 2000 is two units.
 */
#include "core/receipts/receipt_scanner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/receipts/receipt_orientation.h"
#include "core/support/json_support.h"

namespace coffer::ReceiptScanner {

// GoogleTest finds a PrintTo through the namespace of its argument's type, so this stands outside
// the anonymous test namespace below. A choice that holds only alternatives prints as "no date
// [2005-06-25 2025-05-06 2025-06-05 ]", followed by "uncertain" when the mark is set.
void PrintTo(const DateChoice& choice, std::ostream* out) {
  *out << (choice.date ? choice.date->isoString() : "no date") << " [";
  for (const auto& date : choice.alternatives) *out << date.isoString() << ' ';
  *out << "]" << (choice.uncertain ? " uncertain" : "");
}

namespace receipt_scanner_test {
namespace {

const CurrencyCode& euro() { return CurrencyCode::eur(); }
Money eur(std::int64_t minor) { return Money(minor, euro()); }
CalendarDate day(std::int64_t y, std::int64_t m, std::int64_t d) { return {y, m, d}; }

// One printed row: a text at the left and, when given, a price in the
// column ending at 900; the price may be read with a confidence.
struct Printed {
  std::string text;
  std::string price = "";
  // Belongs to the price alone; the text is handed over without one. Left empty, the price also
  // carries no confidence, which the cases below treat differently from a low one.
  std::optional<std::int64_t> confidence = std::nullopt;
};

// Rows 40 apart from the top, 20 high.
std::vector<RecognizedTextLine> page(const std::vector<Printed>& rows) {
  std::vector<RecognizedTextLine> lines;
  // Tops run 50, 90, 130 and so on. A text and its price share the same top and height, which is
  // what lets the scanner see two separate boxes as one printed row.
  std::int64_t top = 50;
  for (const Printed& row : rows) {
    // Pushed even when the text is empty, so a row such as {"", "7,77"} becomes an empty line plus
    // an amount with no words beside it.
    lines.push_back(RecognizedTextLine::withBox(row.text, {100, top, 300, 20}));
    if (!row.price.empty())
      lines.push_back(RecognizedTextLine::withBox(row.price, {830, top, 70, 20}, row.confidence));
    top += 40;
  }
  return lines;
}

// Reduces each item to its name and amount. Quantity, unit price, kind and currency are dropped,
// so a test that cares about those has to look at the candidates themselves.
std::vector<std::pair<std::string, std::int64_t>> readings(
    const std::vector<ReceiptLineCandidate>& lines) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const auto& line : lines) out.emplace_back(line.rawText, line.lineTotal.minorUnits);
  return out;
}

using Readings = std::vector<std::pair<std::string, std::int64_t>>;

TEST(ReceiptScanner, ProposesAPage) {
  // Read in any order: the scanner sorts the lines itself.
  std::vector<RecognizedTextLine> lines = page({
      {"PANADERIA LOPEZ"},
      {"C/ MAYOR 12, MADRID"},
      {"FECHA 12.03.2024 10:31"},
      {"PAN INTEGRAL", "10,00 €"},
      {"LECHE ENTERA", "2,50 €"},
      {"TOTAL", "12,50 €"},
  });
  std::reverse(lines.begin(), lines.end());
  // The items make 10,00 + 2,50 = 12,50, the printed total, and the date has a four-digit year.
  // That is why nothing is expected to be in doubt, unread or offered as an alternative further
  // down.
  const ReceiptProposal proposal = propose(lines, euro());
  EXPECT_EQ(proposal.merchant, "PANADERIA LOPEZ");
  EXPECT_EQ(proposal.date, day(2024, 3, 12));
  EXPECT_TRUE(proposal.dateAlternatives.empty());
  EXPECT_EQ(proposal.total, eur(1250));
  EXPECT_EQ(readings(proposal.lines), (Readings{{"PAN INTEGRAL", 1000}, {"LECHE ENTERA", 250}}));
  EXPECT_TRUE(proposal.uncertain.empty());
  EXPECT_TRUE(proposal.unread.empty());
  EXPECT_EQ(proposal.printedCurrency, "€");
  // The currency passed in only labels the sum: 1000 + 250 minor units come back as 1250 US cents,
  // with no conversion from the euros the page was read in.
  EXPECT_EQ(proposal.linesTotal(CurrencyCode::usd()), Money(1250, CurrencyCode::usd()));
  EXPECT_FALSE(proposal.isEmpty());
  EXPECT_FALSE(proposal.hasOnlyUnread());

  // Photographed upside down: turned upright first.
  std::vector<RecognizedTextLine> turned;
  // Each corner is turned but keeps its name: the point passed as the top left corner ends up at
  // the opposite side of the page. The order of the corners therefore still tells which way the
  // text runs, and a plain box would lose that.
  const auto half = [](const PagePoint& p) {
    return ReceiptOrientation::turned(p, ReceiptOrientation::Turn::half);
  };
  for (const auto& line : lines) {
    const TextQuad quad = TextQuad::ofBox(line.box);
    turned.push_back(RecognizedTextLine::withQuad(
        line.text,
        {half(quad.topLeft), half(quad.topRight), half(quad.bottomRight), half(quad.bottomLeft)}));
  }
  // Compares the whole proposal, not only the total, so turning the page upright must leave no
  // trace in any compared field.
  EXPECT_EQ(propose(turned, euro()), proposal);
}

// The three shared rows make 12,50, and each case adds a tail that agrees with that sum or departs
// from it in one way. The item lines are checked along with the total because the scanner may
// correct either: a wrong choice can show up as a changed item while the total looks right.
TEST(ReceiptScanner, ChoosingTheTotal) {
  const std::vector<Printed> items = {{"SUPERMERCADO SOL"}, {"PAN", "10,00"}, {"LECHE", "2,50"}};
  const auto with = [&](std::vector<Printed> tail) {
    std::vector<Printed> rows = items;
    rows.insert(rows.end(), tail.begin(), tail.end());
    return page(rows);
  };
  // Some cases traced. SERVICE 10% joins the items since 12,50 + 1,25 = 13,75, while AHORRO does
  // not, as 10,00 + 2,50 - 1,25 already makes 11,25. A total of 18,50 is 6,00 above the items, so
  // PAN is read as 16,00 and nothing is in doubt. A total of 2,50 becomes 12,50, but in doubt.
  // TOTAL 22:50 holds no readable amount, yet its digits match the subtotal's 22,50, so that is
  // taken in doubt. EFECTIVO 12,50 confirms the sum with no total row at all.
  const struct {
    const char* name;
    std::vector<RecognizedTextLine> lines;
    std::optional<Money> total;
    // Refers only to the mark on the total. An amount that fits the items exactly is still in
    // doubt when it was read with a confidence of 900.
    bool uncertain;
    Readings lines_;
  } cases[] = {
      {"exact fit", with({{"TOTAL", "12,50"}}), eur(1250), false, {{"PAN", 1000}, {"LECHE", 250}}},
      {"exact fit read unsure",
       with({{"TOTAL", "12,50", 900}}),
       eur(1250),
       true,
       {{"PAN", 1000}, {"LECHE", 250}}},
      {"charges after the subtotal",
       with({{"SUBTOTAL", "12,50"}, {"SERVICE 10%", "1,25"}, {"TOTAL", "13,75"}}),
       eur(1375),
       false,
       {{"PAN", 1000}, {"LECHE", 250}, {"SERVICE 10%", 125}}},
      {"a discount after the subtotal",
       with({{"SUBTOTAL", "12,50"}, {"DESCUENTO SOCIO", "-1,25"}, {"TOTAL", "11,25"}}),
       eur(1125),
       false,
       {{"PAN", 1000}, {"LECHE", 250}, {"DESCUENTO SOCIO", -125}}},
      // The saving printed again below the subtotal is no second discount.
      {"a discount among the items, its saving repeated after the subtotal",
       with({{"DESCUENTO SOCIO", "-1,25"},
             {"SUBTOTAL", "11,25"},
             {"AHORRO", "1,25"},
             {"TOTAL", "11,25"}}),
       eur(1125),
       false,
       {{"PAN", 1000}, {"LECHE", 250}, {"DESCUENTO SOCIO", -125}}},
      {"total lost its leading digit",
       with({{"TOTAL", "2,50"}}),
       eur(1250),
       true,
       {{"PAN", 1000}, {"LECHE", 250}}},
      {"total row without amount",
       with({{"TOTAL"}}),
       eur(1250),
       true,
       {{"PAN", 1000}, {"LECHE", 250}}},
      {"a misread line repaired",
       with({{"TOTAL", "18,50"}}),
       eur(1850),
       false,
       {{"PAN", 1600}, {"LECHE", 250}}},
      // 6 read as 0 on either line would do: only the total is corrected.
      {"misread digit of the total",
       with({{"TOTAL", "12,56"}}),
       eur(1250),
       false,
       {{"PAN", 1000}, {"LECHE", 250}}},
      // A row read unsure may hold the misread digit instead: in doubt.
      {"misread digit of the total, a row read unsure",
       page({{"SUPERMERCADO SOL"}, {"PAN", "10,00", 920}, {"LECHE", "2,50"}, {"TOTAL", "12,56"}}),
       eur(1250),
       true,
       {{"PAN", 1000}, {"LECHE", 250}}},
      {"items sum printed later",
       with({{"EFECTIVO", "12,50"}}),
       eur(1250),
       false,
       {{"PAN", 1000}, {"LECHE", 250}}},
      // A total printed and read three times is no misread digit: the line
      // that lost a digit is what is in doubt.
      // (LECHE 11,11 read 1,11; 59,36 is 69,36 with a 6 read 5.)
      {"a total read again",
       page({{"SUPERMERCADO SOL"},
             {"PAN", "28,25"},
             {"FRUTA", "30,00"},
             {"LECHE", "1,11"},
             {"SUBTOTAL", "69,36"},
             {"TOTAL", "69,36"},
             {"TARJETA", "69,36"}}),
       eur(6936),
       true,
       {{"PAN", 2825}, {"FRUTA", 3000}, {"LECHE", 111}}},
      {"a total row whose amount did not read shows its subtotal's digits",
       with({{"SUBTOTAL", "22,50"}, {"TOTAL 22:50"}}),
       eur(2250),
       true,
       {{"PAN", 1000}, {"LECHE", 250}}},
      // The items do not make the printed total: it stands, in doubt.
      {"last resort", with({{"TOTAL", "30,00"}}), eur(3000), true, {{"PAN", 1000}, {"LECHE", 250}}},
  };
  for (const auto& c : cases) {
    const ReceiptProposal proposal = propose(c.lines, euro());
    EXPECT_EQ(proposal.total, c.total) << c.name;
    EXPECT_EQ(proposal.uncertain.contains(ReceiptField::total), c.uncertain) << c.name;
    EXPECT_EQ(readings(proposal.lines), c.lines_) << c.name;
  }
}

// However the total is chosen, it is sure only when the page agrees: rows
// read across two receipts side by side, rows of two receipts one above the
// other, or item rows that print far more than it, leave it in doubt; the
// choice itself stays.
TEST(ReceiptScanner, ATotalIsSureOnlyWhenThePageAgrees) {
  // An exact sum is not enough here. In the rows joining two receipts, 9,24 + 3,42 + 5,97 = 18,63
  // matches the total, but the amounts inside the texts (5,16, 15,09, 16,59) belong to no item of
  // that sum. With the row 12345 the items print 42,50 against a total of 12,50. By contrast 2 @
  // 4,96 explains its own 9,92, and 11,36 + 1,14 = 12,50 explains the tax table, so those two
  // totals stay sure.
  const struct {
    const char* name;
    std::vector<RecognizedTextLine> lines;
    std::optional<Money> total;
    bool uncertain;
  } cases[] = {
      {"one receipt, adding up",
       page({{"SUPERMERCADO SOL"}, {"PAN", "10,00"}, {"LECHE", "2,50"}, {"TOTAL", "12,50"}}),
       eur(1250), false},
      {"rows joining two receipts",
       page({{"SUPERMERCADO SOL PANADERIA LUNA"},
             {"YOGUR NATURAL 5,16 HARINA TRIGO", "9,24"},
             {"LECHE ENTERA 15,09 AZUCAR", "3,42"},
             {"LENTEJAS 16,59 QUESO CURADO", "5,97"},
             {"TOTAL", "18,63"}}),
       eur(1863), true},
      {"two totals on one row",
       page({{"SUPERMERCADO SOL"},
             {"PAN", "10,00"},
             {"LECHE", "2,50"},
             {"TOTAL EUR 77,08 TOTAL EUR", "12,50"}}),
       eur(1250), true},
      {"item rows printing far more than the total",
       page({{"SUPERMERCADO SOL"},
             {"PAN", "10,00"},
             {"LECHE", "2,50"},
             {"12345", "30,00"},
             {"TOTAL", "12,50"}}),
       eur(1250), true},
      // Two receipts one above the other: a total, a payment, then another
      // shop's lines and total.
      {"two receipts stacked",
       page({{"SUPERMERCADO SOL"},
             {"PAN", "10,00"},
             {"LECHE", "2,50"},
             {"TOTAL", "12,50"},
             {"EFECTIVO", "20,00"},
             {"PANADERIA LUNA"},
             {"HARINA TRIGO", "9,24"},
             {"AZUCAR", "3,42"},
             {"TOTAL", "12,66"}}),
       eur(1250), true},
      // One receipt naming its total twice, or a tax table's total after it.
      {"the total named twice",
       page({{"SUPERMERCADO SOL"},
             {"PAN", "10,00"},
             {"LECHE", "2,50"},
             {"TOTAL", "12,50"},
             {"TARJETA", "12,50"},
             {"TOTAL A PAGAR", "12,50"}}),
       eur(1250), false},
      {"a tax table's total",
       page({{"SUPERMERCADO SOL"},
             {"PAN", "10,00"},
             {"LECHE", "2,50"},
             {"TOTAL EUR", "12,50"},
             {"EFECTIVO", "20,00"},
             {"CAMBIO", "7,50"},
             {"IVA 10% 11,36", "1,14"},
             {"TOTAL 11,36", "1,14"}}),
       eur(1250), false},
      // A unit price inside a row is no second receipt.
      {"quantities in the rows",
       page({{"SUPERMERCADO SOL"},
             {"2 @ 4,96 GRANOLA", "9,92"},
             {"3 @ 1,00 PAN", "3,00"},
             {"2 @ 2,00 LECHE", "4,00"},
             {"TOTAL", "16,92"}}),
       eur(1692), false},
  };
  // Item lines are left out of this check: the table fixes which total is chosen and whether it is
  // in doubt, not how rows from two receipts are split into items.
  for (const auto& c : cases) {
    const ReceiptProposal proposal = propose(c.lines, euro());
    EXPECT_EQ(proposal.total, c.total) << c.name;
    EXPECT_EQ(proposal.uncertain.contains(ReceiptField::total), c.uncertain) << c.name;
  }
}

// A total is sure only when every amount the page prints is the reading's
// or its receipt's footing: what was paid and given back, a tax table, a
// card slip, points, savings, a tip. A second total with rows of its own
// below the first is another receipt no reading took.
TEST(ReceiptScanner, AmountsBelowTheTotalAreItsReceiptsOwn) {
  // Unlike the items of the earlier test, these already end with their total, so whatever a case
  // adds lies below a receipt that adds up on its own.
  const std::vector<Printed> items = {
      {"SUPERMERCADO SOL"}, {"PAN", "10,00"}, {"LECHE", "2,50"}, {"TOTAL", "12,50"}};
  const auto with = [&](std::vector<Printed> below) {
    std::vector<Printed> rows = items;
    rows.insert(rows.end(), below.begin(), below.end());
    return page(rows);
  };
  // Footing amounts are explained by the total or by each other: 20,00 - 12,50 = 7,50 given back,
  // 11,36 + 1,14 = 12,50 of tax, 12,50 + 2,00 = 14,50 with the tip. The lone 7,77 has no such tie
  // and puts the total in doubt. The second shop's 3,40 does not even match its total of 3,60, and
  // still counts as another receipt.
  const struct {
    const char* name;
    std::vector<RecognizedTextLine> lines;
    bool uncertain;
    // Separate from the doubt mark: the stray 7,77 makes the total uncertain without announcing a
    // second receipt, whereas the two cases with another shop below set both.
    bool several = false;
  } cases[] = {
      {"paid and given back", with({{"EFECTIVO", "20,00"}, {"CAMBIO", "7,50"}}), false},
      {"a tax table and a card slip",
       with({{"TARJETA", "12,50"},
             {"IVA 10% 11,36", "1,14"},
             {"BASE IMPONIBLE", "11,36"},
             {"TOTAL 11,36", "1,14"},
             {"VISA **** 1234 AUT 123456"},
             {"FECHA 14/01/23 17:37"},
             {"IMPORTE", "12,50"},
             {"PUNTOS ACUMULADOS", "125,00"},
             {"HA AHORRADO", "2,00"},
             {"TOTAL", "12,50"}}),
       false},
      {"a tip written on the slip",
       with({{"PROPINA", "2,00"}, {"TOTAL", "14,50"}, {"VISA", "14,50"}}), false},
      {"a stray amount", with({{"EFECTIVO", "20,00"}, {"CAMBIO", "7,50"}, {"", "7,77"}}), true},
      {"the total read again wrong below its payment",
       with({{"TARJETA", "12,50"}, {"TOTAL", "12,30"}}), false},
      // Another shop's one line, total and payment: no reading takes them.
      {"a second receipt of one line",
       with({{"EFECTIVO", "20,00"},
             {"CAMBIO", "7,50"},
             {"PANADERIA LUNA"},
             {"BARRA CANDEAL", "3,40"},
             {"TOTAL", "3,60"},
             {"EFECTIVO", "5,00"}}),
       true, true},
      {"a second receipt of one counted line",
       with({{"TARJETA", "12,50"},
             {"CARNICERIA SAN ROQUE"},
             {"QUESO CURADO"},
             {"4 X 14,94", "59,76"},
             {"TOTAL", "59,76"},
             {"TARJETA", "59,76"}}),
       true, true},
  };
  for (const auto& c : cases) {
    const ReceiptProposal proposal = propose(c.lines, euro());
    // The first receipt's 12,50 is expected in every case, even where a later total is larger,
    // such as 14,50 with the tip or 59,76 from another shop.
    EXPECT_EQ(proposal.total, eur(1250)) << c.name;
    EXPECT_EQ(proposal.uncertain.contains(ReceiptField::total), c.uncertain) << c.name;
    EXPECT_EQ(proposal.severalReceipts, c.several) << c.name;
  }
}

// Rows are built by hand here, so the helpers are tested without the grouping of lines into rows.
// The last number of each row is the middle of its 20-high boxes: 10, 50, 90 and 130.
TEST(ReceiptScanner, TotalCandidatesAndLaterAmounts) {
  const std::vector<ReceiptRows::Row> rows = {
      {{RecognizedTextLine::withBox("TOTAL", {100, 0, 300, 20}),
        RecognizedTextLine::withBox("9,99", {600, 0, 70, 20}),
        RecognizedTextLine::withBox("20,00", {830, 0, 70, 20}, 700)},
       {},
       10},
      {{RecognizedTextLine::withBox("› TOTAL 5,00", {100, 40, 300, 20})}, {}, 50},
      {{RecognizedTextLine::withBox("SUBTOTAL 4,00", {100, 80, 300, 20})}, {}, 90},
      {{RecognizedTextLine::withBox("A PAGAR -1,00 3,00", {100, 120, 300, 20})}, {}, 130},
  };
  // One candidate per accepted row, the rightmost amount: 20,00 and not 9,99, then 3,00 and not
  // -1,00. The SUBTOTAL row and the row that starts with a mark before TOTAL give none. The first
  // flag is set for the amount read at 700, the second for the A PAGAR row.
  EXPECT_EQ(totalCandidates(rows, euro()),
            (std::vector<TotalCandidate>{{eur(2000), true, false}, {eur(300), false, true}}));
  // The search starts strictly below the given height. From 90 it finds 3,00 in the row at 130,
  // but from 10 it misses the 20,00 standing in the row at 10 itself. Without a height nothing is
  // found, although 20,00 is on the page.
  EXPECT_EQ(laterSameAmount(300, rows, 90, euro()), (LaterAmount{eur(300), false}));
  EXPECT_EQ(laterSameAmount(2000, rows, 10, euro()), std::nullopt);
  EXPECT_EQ(laterSameAmount(2000, rows, std::nullopt, euro()), std::nullopt);
  EXPECT_FALSE(hasTotalRowWithoutAmount(rows, euro()));
}

// An expected choice lists the date, the alternatives and the doubt mark. The short date 05/06/25
// can be read as year, month, day, as month, day, year or as day, month, year, so no date is
// picked and the three readings come back oldest first. The same text is marked uncertain at a
// confidence of 500 and not when it has none.
TEST(ReceiptScanner, ChoosingTheDate) {
  const auto lines = [](std::vector<std::pair<std::string, std::optional<std::int64_t>>> texts) {
    std::vector<RecognizedTextLine> out;
    // Every line gets the same box, so the positions say nothing about which date comes first on
    // the page.
    for (auto& [text, confidence] : texts)
      out.push_back(RecognizedTextLine::withBox(text, {0, 0, 10, 10}, confidence));
    return out;
  };
  const struct {
    const char* name;
    std::vector<RecognizedTextLine> lines;
    DateChoice expected;
  } cases[] = {
      {"nothing", lines({{"PAN 1,00", std::nullopt}}), {}},
      {"a four-digit year beats an earlier short date",
       lines({{"TICKET 05/06/25", std::nullopt}, {"FECHA 12.03.2024", 800}}),
       {day(2024, 3, 12), {}, true}},
      {"a short date alone gives its readings",
       lines({{"05/06/25", std::nullopt}}),
       {std::nullopt, {day(2005, 6, 25), day(2025, 5, 6), day(2025, 6, 5)}, false}},
      {"the first short date wins over a later one",
       lines({{"05/06/25", 500}, {"07.08.26", std::nullopt}}),
       {std::nullopt, {day(2005, 6, 25), day(2025, 5, 6), day(2025, 6, 5)}, true}},
      {"dotted dates are read day first", lines({{"03.04.25", 999}}), {day(2025, 4, 3), {}, true}},
      {"a written date is firm",
       lines({{"01/02/25", std::nullopt}, {"7 MARZO 2024", {}}}),
       {day(2024, 3, 7), {}, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(chooseDate(c.lines), c.expected) << c.name;
}

TEST(ReceiptScanner, DottedDayFirst) {
  // The two readings of 03.04.25 with the year last: 4 March when the month comes first, 3 April
  // when the day does.
  const std::vector<CalendarDate> both = {day(2025, 3, 4), day(2025, 4, 3)};
  EXPECT_EQ(dottedDayFirst(both, "03.04.25"), std::vector<CalendarDate>{day(2025, 4, 3)});
  EXPECT_EQ(dottedDayFirst(both, "03/04/25"), both);
  // Both separators have to be dots; with a slash in the second place the candidates come back as
  // they were.
  EXPECT_EQ(dottedDayFirst(both, "03.04/25"), both);
  EXPECT_EQ(dottedDayFirst(both, "13.14.25"), both);  // no month 14
  EXPECT_EQ(dottedDayFirst(both, "05.06.25"), both);  // neither candidate
  // Read day first this text is 4 March, which is not on offer. The single candidate is kept,
  // since narrowing must not leave an empty list.
  EXPECT_EQ(dottedDayFirst({day(2025, 4, 3)}, "04.03.25"),
            std::vector<CalendarDate>{day(2025, 4, 3)});
}

// The first page has a merchant, a doubtful total and a date it could not settle; the second has a
// sure total, a doubtful date and the currency sign. Each field can thus be traced back to the
// page it came from, and so can its doubt.
TEST(ReceiptScanner, CombiningPages) {
  ReceiptProposal first;
  first.merchant = "FRUTAS PEPE";
  first.uncertain = {ReceiptField::merchant, ReceiptField::total};
  first.total = eur(100);
  first.dateAlternatives = {day(2025, 3, 4), day(2025, 4, 3)};
  first.lines = {
      ReceiptLineCandidate("MANZANAS", 1000, eur(300), eur(300), ReceiptLineKind::product)};
  first.unread = {{"???", eur(5)}};
  first.readShort = true;
  ReceiptProposal second;
  second.total = eur(600);
  second.date = day(2025, 4, 3);
  second.uncertain = {ReceiptField::date};
  second.printedCurrency = "€";
  second.lines = {
      ReceiptLineCandidate("MANZANAS", 1000, eur(300), eur(300), ReceiptLineKind::product)};

  const ReceiptProposal joined = combine({first, second});
  EXPECT_EQ(joined.merchant, "FRUTAS PEPE");
  EXPECT_EQ(joined.total, eur(600));
  EXPECT_EQ(joined.date, day(2025, 4, 3));
  EXPECT_EQ(joined.dateAlternatives, first.dateAlternatives);
  // Doubt follows the value that was taken: the merchant's comes from the first page and the
  // date's from the second, while the first page's doubt about its total goes away together with
  // that total.
  EXPECT_EQ(joined.uncertain, (std::set<ReceiptField>{ReceiptField::merchant, ReceiptField::date}));
  EXPECT_EQ(joined.printedCurrency, "€");
  ASSERT_EQ(joined.lines.size(), 1u);  // one article at one price, merged
  // One unit from each page, 1000 + 1000 thousandths, and 3,00 + 3,00 gives the line total of
  // 6,00.
  EXPECT_EQ(joined.lines[0].quantityMilli, 2000);
  EXPECT_EQ(joined.lines[0].lineTotal, eur(600));
  EXPECT_EQ(joined.unread, first.unread);
  // One page not read whole leaves the receipt not read whole.
  EXPECT_TRUE(joined.readShort);
  EXPECT_FALSE(combine({second, second}).readShort);
  second.severalReceipts = true;
  EXPECT_TRUE(combine({first, second}).severalReceipts);
  EXPECT_FALSE(combine({first, first}).severalReceipts);

  EXPECT_EQ(combine({}), ReceiptProposal{});
  // A single page passes through unchanged, doubts, alternatives and unread rows included.
  EXPECT_EQ(combine({first}), first);
}

// Unread rows count as content, so a proposal holding just those is not empty. A currency sign or
// a doubt mark does not count, and a proposal with only these is still empty.
TEST(ReceiptScanner, EmptyAndUnreadProposals) {
  EXPECT_EQ(propose({}, euro()), ReceiptProposal{});
  EXPECT_TRUE(ReceiptProposal{}.isEmpty());

  ReceiptProposal unreadOnly;
  unreadOnly.unread = {{"ARTICULO", std::nullopt}};
  unreadOnly.uncertain = {ReceiptField::total};
  EXPECT_TRUE(unreadOnly.hasOnlyUnread());
  EXPECT_FALSE(unreadOnly.isEmpty());
  ReceiptProposal signOnly;
  signOnly.printedCurrency = "$";
  signOnly.uncertain = {ReceiptField::date};
  EXPECT_TRUE(signOnly.isEmpty());
  EXPECT_FALSE(signOnly.hasOnlyUnread());
}

TEST(ReceiptScanner, FieldTexts) {
  // Runs over the full list of cases, so a newly listed field is checked in both its text and its
  // JSON form without touching this test.
  for (ReceiptField field : receiptFieldAllCases) {
    EXPECT_EQ(receiptFieldFromText(toText(field)), field);
    EXPECT_EQ(json::decodeValue<ReceiptField>(nlohmann::json(field)), field);
  }
  EXPECT_EQ(nlohmann::json(ReceiptField::total).dump(), "\"total\"");
  // The match is case sensitive. Unknown text gives an empty result from the text function, while
  // decoding it from JSON throws, as the next check shows.
  EXPECT_EQ(receiptFieldFromText("Total"), std::nullopt);
  EXPECT_THROW(json::decodeValue<ReceiptField>(nlohmann::json("payee")), DecodingError);
}

// Lines go by top, then by left edge, then by text: d has top 1, c starts at 0, and a and b share
// one box, so their text decides. That last step makes the result independent of the order in
// which the lines were read.
TEST(ReceiptScanner, SortInReadingOrder) {
  std::vector<RecognizedTextLine> lines = {RecognizedTextLine::withBox("b", {10, 5, 1, 1}),
                                           RecognizedTextLine::withBox("a", {10, 5, 1, 1}),
                                           RecognizedTextLine::withBox("c", {0, 5, 1, 1}),
                                           RecognizedTextLine::withBox("d", {50, 1, 1, 1})};
  sortInReadingOrder(lines);
  std::string order;
  for (const auto& line : lines) order += line.text;
  EXPECT_EQ(order, "dcab");
}

TEST(ReceiptScanner, TheTotalIsNotTakenFromTheTaxTable) {
  // Read as one block per row, as a till roll prints them.
  const auto lines = std::vector<RecognizedTextLine>{
      RecognizedTextLine::withBox("ZUMO NARANJA 10,50", {70, 100, 830, 20}),
      RecognizedTextLine::withBox("SAL MARINA 0,71", {70, 140, 830, 20}),
      RecognizedTextLine::withBox("TOTAL EUR 19,51", {70, 180, 830, 20}),
      RecognizedTextLine::withBox("EFECTIVO 20,00", {70, 220, 830, 20}),
      RecognizedTextLine::withBox("IVA BASE CUOTA", {70, 300, 830, 20}),
      RecognizedTextLine::withBox("21% 9,26 1,95", {70, 340, 830, 20}),
      RecognizedTextLine::withBox("TOTAL 9,26 1,95", {70, 380, 830, 20}),
  };
  // The items make 10,50 + 0,71 = 11,21, and so do the tax amounts, 9,26 + 1,95. Even so, the
  // amount printed beside TOTAL EUR is expected, not a figure from the lower TOTAL row.
  const ReceiptProposal proposal = propose(lines, euro());
  EXPECT_EQ(proposal.total, eur(1951));
  EXPECT_EQ(readings(proposal.lines), (Readings{{"ZUMO NARANJA", 1050}, {"SAL MARINA", 71}}));
}

TEST(ReceiptScanner, NamesKeepTheCountOrWeightOfTheRowBelow) {
  // Each row read as one box: a name, then its count or weight with the
  // line's total; a count at a price before the article.
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 100;
  for (const char* text :
       {"ACEITE OLIVA 1L", "2x 4,15 8,30", "ZUMO NARANJA 10,50", "PASTA ESPAGUETI",
        "4 x 8,65 34,60", "PLATANOS", "0,512 kg x 2,29 /kg 1,17", "2 @ 8.95 PANCAKES 17,90",
        "TOTAL EUR 72,47"}) {
    lines.push_back(RecognizedTextLine::withBox(text, {70, top, 830, 20}));
    top += 40;
  }
  const ReceiptProposal proposal = propose(lines, euro());
  struct Expected {
    std::string name;
    // Quantity is in thousandths, so 0,512 kg is 512. A unit price of -1 stands for a line that
    // printed none.
    std::int64_t total, quantity, unitPrice;
  };
  // The counts explain the amounts: 2 x 4,15 = 8,30, 4 x 8,65 = 34,60, 0,512 x 2,29 = 1,17 after
  // rounding, and 2 x 8,95 = 17,90. With the plain 10,50 they make the printed 72,47.
  const std::vector<Expected> expected = {{"ACEITE OLIVA 1L", 830, 2000, 415},
                                          {"ZUMO NARANJA", 1050, 1000, -1},
                                          {"PASTA ESPAGUETI", 3460, 4000, 865},
                                          {"PLATANOS", 117, 512, 229},
                                          {"PANCAKES", 1790, 2000, 895}};
  // Has to stop the test on a mismatch, because the loop below indexes the proposal's lines by the
  // expected ones. The message shows the items that were read.
  ASSERT_EQ(proposal.lines.size(), expected.size())
      << ::testing::PrintToString(readings(proposal.lines));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& line = proposal.lines[i];
    EXPECT_EQ(line.rawText, expected[i].name);
    EXPECT_EQ(line.lineTotal, eur(expected[i].total)) << expected[i].name;
    EXPECT_EQ(line.quantityMilli, expected[i].quantity) << expected[i].name;
    EXPECT_EQ(line.unitPrice.value_or(eur(-1)), eur(expected[i].unitPrice)) << expected[i].name;
  }
  // A name standing alone on its row must be joined to the row below it; left apart, it would turn
  // up here.
  EXPECT_TRUE(proposal.unread.empty());
  EXPECT_EQ(proposal.total, eur(7247));
}

}  // namespace
}  // namespace receipt_scanner_test
}  // namespace coffer::ReceiptScanner
