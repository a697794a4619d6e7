/*
 * Feeds hand-made lines of recognised text to the invoice reader and checks the date, total, VAT
 * rate, issuer and currency flag it finds. One helper lays cells out as boxes on a page, which
 * fixes what shares a row and what stands below it; another builds finished rows for the steps
 * that work on rows directly. Cases with several pages pin down how the findings of the pages are
 * merged.
 */
#include "core/receipts/invoice_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace invoice_reader_test {
namespace {

using namespace InvoiceReader;
using Cells = std::vector<std::string>;

const CurrencyCode& euro() { return CurrencyCode::eur(); }
Money eur(std::int64_t cents) { return Money(cents, euro()); }
CalendarDate day(std::int64_t y, std::int64_t m, std::int64_t d) { return {y, m, d}; }

// One printed row per entry, 40 apart from the top; the first cell at the
// left, a last cell that is an amount ends at 900.
Page page(const std::vector<Cells>& rows) {
  Page lines;
  // Boxes are 20 high and rows 40 apart, which leaves a gap of 20, so boxes of neighbouring rows
  // do not overlap.
  std::int64_t top = 50;
  for (const Cells& cells : rows) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // A lone cell does not count as last, so it stays at the left instead of moving to the
      // amount column.
      const bool last = i + 1 == cells.size() && i > 0;
      const std::int64_t left = last ? 800 : 60 + static_cast<std::int64_t>(i) * 250;
      lines.push_back(RecognizedTextLine::withBox(cells[i], {left, top, last ? 100 : 230, 20}));
    }
    top += 40;
  }
  return lines;
}

// A row of its own, for the steps that read rows.
ReceiptRows::Row row(const Cells& cells, std::int64_t position = 100) {
  ReceiptRows::Row r;
  std::int64_t left = 60;
  for (const std::string& text : cells) {
    r.boxes.push_back(RecognizedTextLine::withBox(text, {left, position, 200, 20}));
    left += 250;
  }
  // The same number serves as the top of the boxes and the position of the row. The total tests
  // rely on it to say which row is lowest.
  r.position = position;
  return r;
}

TEST(InvoiceReader, PagesWithoutLinesGiveTheEmptyReading) {
  // Two blank pages and no pages at all must both give the empty reading.
  const InvoiceReading reading = read(std::vector<Page>{{}, {}}, euro());
  EXPECT_TRUE(reading.isEmpty());
  EXPECT_EQ(reading, InvoiceReading{});
  EXPECT_TRUE(read(std::vector<Page>{}, euro()).isEmpty());
}

TEST(InvoiceReader, ReadsAWholeInvoice) {
  const std::vector<Page> pages = {
      page({{"FERRETERIA LOPEZ S.L."},
            {"Calle Mayor 3, Madrid"},
            {"Fecha de emisión: 03/04/2024"},
            {"Tornillos", "100,00"},
            {"IVA 21%", "21,00"}}),
      page({{"Base imponible", "100,00"}, {"Total factura", "121,00"}}),
  };
  const InvoiceReading reading = read(pages, euro());
  // 03/04 could be 3 April or 4 March; the Spanish label settles it as day first.
  EXPECT_EQ(reading.date, day(2024, 4, 3));
  EXPECT_EQ(reading.total, eur(12100));
  EXPECT_EQ(reading.vatRate, 2100);
  EXPECT_TRUE(reading.issuer);
  EXPECT_FALSE(reading.printsOtherCurrency);
  // The total stands only on the second page, so the first page read alone has none, although it
  // prints other amounts.
  EXPECT_EQ(read(pages[0], euro()).total, std::nullopt);
}

TEST(InvoiceReader, IssueDates) {
  // After an English label 03/04/2024 stays ambiguous and is not used, while 15/05/2024 directly
  // below it is, since 15 cannot be a month. A label without a usable date still blocks loose
  // dates: with "Customer 7" in between, the order date is not taken. A row below that names a due
  // date is passed over as well.
  const struct {
    const char* name;
    std::vector<Page> pages;
    std::optional<CalendarDate> date;
  } cases[] = {
      {"label of the table, day first",
       {page({{"Fecha de emisión: 03/04/2024"}})},
       day(2024, 4, 3)},
      {"english label, two readings: none, and no loose date",
       {page({{"Invoice date: 03/04/2024"}, {"Customer 7"}, {"Order 15/05/2024"}})},
       std::nullopt},
      {"english label, date on the row below",
       {page({{"Invoice date: 03/04/2024"}, {"15/05/2024"}})},
       day(2024, 5, 15)},
      {"english label, one reading", {page({{"Invoice date: 2024-04-03"}})}, day(2024, 4, 3)},
      {"month word", {page({{"Date of issue 3 March 2024"}})}, day(2024, 3, 3)},
      {"date on the row below", {page({{"Fecha factura"}, {"03/04/2024"}})}, day(2024, 4, 3)},
      {"row below names a due date",
       {page({{"Fecha factura"}, {"Vencimiento 30/04/2024"}, {"Pedido 14/04/2024"}})},
       std::nullopt},
      {"a later label row still counts",
       {page({{"Fecha factura"}, {"Vencimiento 30/04/2024"}, {"Fecha factura 01/04/2024"}})},
       day(2024, 4, 1)},
      {"loose date skips other kinds of date",
       {page({{"Due 30/04/2024"}, {"Madrid, 15/04/2024"}})},
       day(2024, 4, 15)},
      {"unreadable label on one page beats a loose date on another",
       {page({{"Fecha de factura: pendiente"}}), page({{"Madrid 15/04/2024"}})},
       std::nullopt},
      {"first labelled date of the pages",
       {page({{"Madrid 15/04/2024"}}), page({{"Rechnungsdatum 02.04.2024"}}),
        page({{"Fecha factura 05/04/2024"}})},
       day(2024, 4, 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.pages, euro()).date, c.date) << c.name;
}

TEST(InvoiceReader, Totals) {
  // The kind of label outranks the page order: "Total factura" on the second page beats "Amount
  // due" on the first. When both pages print the same label, the earlier page wins, as with 99,00
  // below.
  EXPECT_EQ(
      read({page({{"Amount due", "120,00"}}), page({{"Total factura", "121,00"}})}, euro()).total,
      eur(12100));
  EXPECT_EQ(
      read({page({{"Total a pagar", "99,00"}}), page({{"Total a pagar", "98,00"}})}, euro()).total,
      eur(9900));
  // Without a label: the last page's lowest total row.
  EXPECT_EQ(
      read({page({{"Total", "10,00"}}), page({{"Total", "20,00"}, {"Gracias"}})}, euro()).total,
      eur(2000));
  // The lowest row with a label that has no amount gives way to the next label.
  EXPECT_EQ(labelledTotal({row({"Importe total", "50,00"}, 100), row({"Importe total"}, 200),
                           row({"Total due", "60,00"}, 300)},
                          euro()),
            (LabelledTotal{eur(6000), 7}));
  // Only the lowest total row counts. It has no amount here, and the 50,00 above it is not used in
  // its place.
  EXPECT_EQ(looseTotal({row({"TOTAL", "50,00"}, 100), row({"TOTAL"}, 200)}, euro()), std::nullopt);
}

TEST(InvoiceReader, UnlabelledTotalRows) {
  // The word has to open the row, apart from leading blanks, so "Subtotal" and "Importe total"
  // fail. "Total IVA" is a tax sum and is rejected, but "Total IVA incl." is the full amount and
  // passes.
  const struct {
    const char* text;
    bool total;
  } cases[] = {
      {"Total (base imponible) 100,00", false},
      {"Total IVA 21,00", false},
      {"Total IVA incl. 121,00", true},
      {"  TOTAL 121,00", true},
      {"Subtotal 100,00", false},
      {"Total neto 100,00", false},
      {"Importe total 10,00", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isTotalRow(row({c.text}), notTotalWords()), c.total) << c.text;
}

TEST(InvoiceReader, VATRates) {
  // Rates are in hundredths of a percent, so 5,5% gives 550 and 1.21% gives 121. A second,
  // different percentage on the row makes the result uncertain and gives none, even when it
  // belongs to IRPF, while the same rate on two rows still counts. "August 15%" gives none
  // although the word ends in the letters of the German label USt.
  const struct {
    std::vector<Cells> rows;
    std::optional<std::int64_t> rate;
  } cases[] = {
      {{{"IVA 21%"}}, 2100},
      {{{"IVA 21% 10%"}}, std::nullopt},
      {{{"IVA 21 %"}, {"I.V.A. 21,00 %"}}, 2100},
      {{{"IVA 21% IRPF 15%"}}, std::nullopt},
      {{{"IVA 5,5%"}}, 550},
      {{{"IVA 0,5 %"}}, 50},
      {{{"August 15%"}}, std::nullopt},
      {{{"Descuento 10%"}, {"VAT 20%"}}, 2000},
      {{{"TVA 20\u00A0%"}}, 2000},
      {{{"MwSt. 19%", "19,00"}}, 1900},
      {{{"Precio IVA incluido 21%"}}, std::nullopt},
      // A rate never starts inside a longer number.
      {{{"IVA 121%"}}, std::nullopt},
      {{{"IVA 100,5%"}}, std::nullopt},
      {{{"IVA 1.21%"}}, 121},
  };
  for (const auto& c : cases) {
    std::vector<ReceiptRows::Row> rows;
    // Positions run 100, 200 and so on, which keeps the rows in printed order.
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      rows.push_back(row(c.rows[i], 100 * static_cast<std::int64_t>(i + 1)));
    EXPECT_EQ(vatRate(rows), c.rate) << c.rows.front().front();
  }
  // Pages that disagree give no rate; pages without one do not count.
  EXPECT_EQ(read({page({{"IVA 21%"}}), page({{"IVA 10%"}})}, euro()).vatRate, std::nullopt);
  EXPECT_EQ(read({page({{"IVA 21%"}}), page({{"Hola"}})}, euro()).vatRate, 2100);
}

TEST(InvoiceReader, OtherCurrencyOnAnyPage) {
  // The dollar amount is only on the second page, so the flag must be raised by a single page. The
  // euro sign below matches the currency passed in and does not raise it.
  const InvoiceReading reading = read({page({{"Hola"}}), page({{"TOTAL", "$ 12.00"}})}, euro());
  EXPECT_TRUE(reading.printsOtherCurrency);
  EXPECT_FALSE(read({page({{"TOTAL", "12,00 €"}})}, euro()).printsOtherCurrency);
}

}  // namespace
}  // namespace invoice_reader_test
}  // namespace coffer
