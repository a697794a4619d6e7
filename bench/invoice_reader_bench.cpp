// Reading a four-page invoice from recognised text: a header with the
// issuer, labels and dates on the first page, 30 item rows with quantities,
// unit prices and amounts per page, the tax breakdown and totals on the
// last. The recognised text is generated here, not taken from images.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/receipts/invoice_reader.h"

namespace coffer::bench {
namespace {

// Builds the text lines of a Spanish invoice once, then times InvoiceReader::read over all its
// pages. invoice() lays out each page through a fresh PageWriter and sums the net amount across
// pages, so the tax and total on the last page agree with the item rows. The last reading is
// checked after the timed loop, so a reader that finds no total or date gives an error and not a
// fast time.
constexpr int kPages = 4;
constexpr int kItemsPerPage = 30;

// Pads the cents to two digits, so 1205 gives "12,05" and not "12,5". Expects zero or more.
std::string amountText(std::int64_t cents) {
  std::string fraction = std::to_string(cents % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return std::to_string(cents / 100) + "," + fraction;
}

struct PageWriter {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 30;

  void row(const std::string& text, std::optional<std::string> amount = std::nullopt) {
    lines.push_back(RecognizedTextLine::withBox(text, {60, top, 520, 18}, 960));
    // The amount is a line of its own with the same top as its text, so only the position ties the
    // two together.
    if (amount) lines.push_back(RecognizedTextLine::withBox(*amount, {820, top, 110, 18}, 970));
    top += 26;
  }
};

std::vector<InvoiceReader::Page> invoice() {
  std::vector<InvoiceReader::Page> pages;
  std::int64_t net = 0;
  for (int p = 0; p < kPages; ++p) {
    PageWriter page;
    if (p == 0) {
      page.row("SUMINISTROS INDUSTRIALES DEL NORTE S.L.");
      page.row("CIF B12345678 - Calle de la Industria 14, 48001 Bilbao");
      page.row("Factura n.º 2024/00417");
      page.row("Fecha de emisión: 03/04/2024");
      page.row("Vencimiento: 03/05/2024");
      page.row("Cliente: Taller Mecánico Ruiz");
      page.row("Descripción  Cantidad  Precio  Importe");
    } else {
      page.row("Factura n.º 2024/00417 - página " + std::to_string(p + 1));
    }
    for (int i = 0; i < kItemsPerPage; ++i) {
      // Item 1 of page 0 has quantity 1 + 7 % 5 = 3 and price 250 + 131 = 381, printed as "3 x
      // 3,81" with the amount "11,43".
      const std::int64_t quantity = 1 + (i * 7 + p) % 5;
      const std::int64_t price = 250 + ((i * 131 + p * 17) % 4000);
      net += quantity * price;
      page.row("Ref " + std::to_string(1000 + p * 100 + i) + " Tornillería acero inox M" +
                   std::to_string(4 + i % 8) + "  " + std::to_string(quantity) + " x " +
                   amountText(price),
               amountText(quantity * price));
    }
    if (p + 1 == kPages) {
      // The division drops any part of a cent; the total adds this same figure, so the three
      // printed amounts add up.
      const std::int64_t vat = net * 21 / 100;
      page.row("Base imponible", amountText(net));
      page.row("IVA 21%", amountText(vat));
      page.row("Total factura", amountText(net + vat));
      page.row("Forma de pago: transferencia");
    }
    pages.push_back(std::move(page.lines));
  }
  return pages;
}

void BM_InvoiceReaderRead(benchmark::State& state) {
  const std::vector<InvoiceReader::Page> pages = invoice();
  InvoiceReading reading;
  for (auto _ : state) {
    reading = InvoiceReader::read(pages, CurrencyCode::eur());
    benchmark::DoNotOptimize(reading);
  }
  // 2100 is the printed 21% in hundredths of a percent.
  if (!reading.total || !reading.date || reading.vatRate != 2100)
    state.SkipWithError("the generated invoice was not read");
  state.counters["pages"] = kPages;
}
BENCHMARK(BM_InvoiceReaderRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace coffer::bench
