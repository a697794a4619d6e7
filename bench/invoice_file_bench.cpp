// Reading an invoice file as the documents screen does (CofferStore::
// readInvoice runs InvoiceFile::read): a three-page A4 PDF drawn here, its
// pages rendered at 2400 pixels on the longer side, recognised by the
// on-device engine and read. Wall time, since pages are recognised on up to
// three threads at once.
//
// - BM_ReadInvoice: the whole reading, as the app runs it.
// - BM_ReadInvoiceOnePageAtATime: the same pages recognised one after the
//   other on the calling thread, whose engine is warm.
// - BM_InvoicePictures: reading the file and rendering its pages alone.
// - BM_EngineStart: starting the engine on a new thread, which each helper
//   thread of a reading pays.
//
// Measured (Release -O2, shared machine at load average 28 on 15 cores, two
// runs): BM_ReadInvoice 3306 / 3359 ms, BM_ReadInvoiceOnePageAtATime 4971 /
// 3875 ms, BM_InvoicePictures 276 ms, BM_EngineStart 377 ms; every run read
// the date, the VAT rate and the total. Where the reading goes: drawing the
// three pages one after the other (about 280 ms), the two helper threads'
// engine start (about 380 ms, side by side), then the slowest page's
// recognition; the invoice reader itself takes well under a millisecond
// (invoice_reader_bench). Helpers kept alive between readings would save
// the engine start at the price of two engines held in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/private_folder.h"
#include "platform/tests/test_pdf.h"
#include "platform/vision_text_recognizer.h"
#include "services/receipts/invoice_file.h"

namespace coffer::bench {
namespace {

using testing::PdfTestPage;
using testing::PdfText;

constexpr int kItemsPerPage = 24;

std::string amountText(std::int64_t cents) {
  std::string fraction = std::to_string(cents % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return std::to_string(cents / 100) + "," + fraction;
}

std::string invoicePdf() {
  std::vector<PdfTestPage> pages;
  std::int64_t net = 0;
  for (int p = 0; p < 3; ++p) {
    PdfTestPage page;
    double y = 60;
    const auto row = [&](const std::string& text, const std::string& amount = "") {
      page.texts.push_back(PdfText{50, y, 11, text});
      if (!amount.empty()) page.texts.push_back(PdfText{470, y, 11, amount});
      y += 22;
    };
    if (p == 0) {
      row("SUMINISTROS INDUSTRIALES DEL NORTE S.L.");
      row("CIF B12345678 - Calle de la Industria 14, 48001 Bilbao");
      row("Factura n. 2024/00417");
      row("Fecha de emision: 03/04/2024");
      row("Cliente: Taller Mecanico Ruiz");
    } else {
      row("Factura n. 2024/00417 - pagina " + std::to_string(p + 1));
    }
    for (int i = 0; i < kItemsPerPage; ++i) {
      const std::int64_t quantity = 1 + (i * 7 + p) % 5;
      const std::int64_t price = 250 + (i * 131 + p * 17) % 4000;
      net += quantity * price;
      row("Ref " + std::to_string(1000 + p * 100 + i) + " Tornilleria acero M" +
              std::to_string(4 + i % 8) + "  " + std::to_string(quantity) + " x " +
              amountText(price),
          amountText(quantity * price));
    }
    if (p == 2) {
      const std::int64_t vat = net * 21 / 100;
      row("Base imponible", amountText(net));
      row("IVA 21%", amountText(vat));
      row("Total factura", amountText(net + vat));
    }
    pages.push_back(std::move(page));
  }
  return testing::makePdf(pages);
}

struct InvoiceOnDisk {
  PrivateFolder folder;
  std::filesystem::path file = folder.file("invoice.pdf");
  InvoiceOnDisk() { std::ofstream(file, std::ios::binary) << invoicePdf(); }
};

const std::filesystem::path& invoiceFile() {
  static const InvoiceOnDisk invoice;
  return invoice.file;
}

void countFindings(benchmark::State& state, const std::optional<InvoiceReading>& reading) {
  state.counters["date"] = reading && reading->date == CalendarDate{2024, 4, 3} ? 1 : 0;
  state.counters["vat"] = reading && reading->vatRate == 2100 ? 1 : 0;
  state.counters["total"] = reading && reading->total ? 1 : 0;
}

void BM_ReadInvoice(benchmark::State& state) {
  const auto& file = invoiceFile();
  InvoiceFile::read(file, CurrencyCode::eur());  // the calling thread's engine starts
  std::optional<InvoiceReading> reading;
  for (auto _ : state) reading = InvoiceFile::read(file, CurrencyCode::eur());
  countFindings(state, reading);
}
BENCHMARK(BM_ReadInvoice)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadInvoiceOnePageAtATime(benchmark::State& state) {
  const auto& file = invoiceFile();
  VisionTextRecognizer recognizer;
  const auto pictures = InvoiceFile::pictures(file);
  recognizer.recognize(pictures.at(0), 0, ReceiptTextRecognizer::Alternatives::none);
  std::optional<InvoiceReading> reading;
  for (auto _ : state) {
    std::vector<InvoiceReader::Page> pages;
    for (const auto& picture : InvoiceFile::pictures(file))
      pages.push_back(recognizer.recognize(picture, 0, ReceiptTextRecognizer::Alternatives::none));
    reading = InvoiceFile::reading(pages, CurrencyCode::eur());
  }
  countFindings(state, reading);
}
BENCHMARK(BM_ReadInvoiceOnePageAtATime)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_InvoicePictures(benchmark::State& state) {
  const auto& file = invoiceFile();
  std::size_t count = 0;
  for (auto _ : state) count = InvoiceFile::pictures(file).size();
  state.counters["pages"] = static_cast<double>(count);
}
BENCHMARK(BM_InvoicePictures)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EngineStart(benchmark::State& state) {
  // A picture without text: what is left is the engine's start.
  const std::string blank = testing::makePdf({{100, 100, {}}});
  const auto pictures = InvoiceFile::pictures(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(blank.data()), blank.size()));
  for (auto _ : state) {
    std::thread fresh([&] {
      VisionTextRecognizer recognizer;
      recognizer.recognize(pictures.at(0), 0, ReceiptTextRecognizer::Alternatives::none);
    });
    fresh.join();
  }
}
BENCHMARK(BM_EngineStart)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace coffer::bench
