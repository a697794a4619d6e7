// The documents screens over the ten-year ledger of 100,000 transactions
// grown with 5,000 documents (bench/ledger_fixture.h, addDocumentLoad: a
// third with an end date, every other one named), read through the app
// model:
//
// - BM_PageOpen: the page made and shown, its documents read once, split
//   into its two sections and drawn.
// - BM_Keystroke: one more letter typed into the search field (and the
//   field cleared every third press), the sections filtered and drawn again,
//   nothing read.
// - BM_NewRevision: a committed write's new revision: the list read again
//   and drawn again.
// - BM_SheetWhileReading: the document details sheet of a new invoice open
//   over a 12 MB, three-page PDF being read as the documents card reads it
//   (its pages drawn, recognised on the device and read); the counters give
//   the reading's wall time and the longest the event loop went without a
//   turn meanwhile, which is what the sheet's responsiveness is.
//
// Measured (scripts/build's -O1, offscreen, shared machine at load average
// about 19 on 15 cores):
//   BM_PageOpen            57 ms   5,000 documents, read once
//   BM_Keystroke           22 ms   about 1,760 rows matched a key, nothing read
//   BM_NewRevision         48 ms   one read
//   BM_SheetWhileReading   4.6 s reading (12.6 MB, offer made every run),
//                          longest event-loop gap 53 ms
// Rows were first made whole for every document at every draw (their dates
// and expiry texts formatted by ICU each time): 2.6 s to open, 1.6 s a key.
// A row's texts are now worked out when it is first painted or read and
// kept while its entry stays the same. What a key costs now: the search
// over every entry (case and diacritic folding) and telling the two lists
// their rows' moves, removals and insertions.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/documents/document_details_sheet.h"
#include "app/documents/document_rows.h"
#include "app/documents/documents_view.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/private_folder.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "platform/tests/test_pdf.h"

namespace {

using namespace coffer;

using bench::settled;

CofferStore& loadedStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    bench::addDocumentLoad(ledger);
    return bench::openedStore(ledger);
  }();
  return *store;
}

void shown(DocumentsView& view) {
  view.resize(1240, 820);
  view.show();
  settled(view.load());
  QApplication::processEvents();
  view.repaint();
}

std::size_t listed(const DocumentsView& view) {
  return view.endingSoonList()->rows().entries().size() + view.allList()->rows().entries().size();
}

void BM_PageOpen(benchmark::State& state) {
  CofferStore& store = loadedStore();
  std::size_t rows = 0;
  for (auto _ : state) {
    DocumentsView view(store);
    shown(view);
    rows = listed(view);
  }
  state.counters["documents"] = static_cast<double>(rows);
}
BENCHMARK(BM_PageOpen)->Unit(benchmark::kMillisecond);

void BM_Keystroke(benchmark::State& state) {
  CofferStore& store = loadedStore();
  DocumentsView view(store);
  shown(view);
  const std::string word = "sup";
  std::size_t typed = 0;
  std::size_t matched = 0;
  const int reads = view.reads();
  for (auto _ : state) {
    typed = (typed + 1) % (word.size() + 1);
    view.searchField()->setText(QString::fromStdString(word.substr(0, typed)));
    view.repaint();
    matched += listed(view);
  }
  state.counters["matchedPerKey"] =
      static_cast<double>(matched) / static_cast<double>(state.iterations());
  state.counters["reads"] = static_cast<double>(view.reads() - reads);
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

void BM_NewRevision(benchmark::State& state) {
  CofferStore& store = loadedStore();
  DocumentsView view(store);
  shown(view);
  for (auto _ : state) {
    store.sessionArea().advanceRevision();
    settled(view.load());
    QApplication::processEvents();
    view.repaint();
  }
}
BENCHMARK(BM_NewRevision)->Unit(benchmark::kMillisecond);

// Three A4 pages of an itemised invoice, padded to 12 MB by a comment after
// its header (the cross-reference table moved along).
std::string bigInvoicePdf() {
  std::vector<testing::PdfTestPage> pages;
  for (int p = 0; p < 3; ++p) {
    testing::PdfTestPage page;
    double y = 60;
    const auto row = [&](const std::string& text) {
      page.texts.push_back(testing::PdfText{50, y, 11, text});
      y += 22;
    };
    if (p == 0) {
      row("SUMINISTROS INDUSTRIALES DEL NORTE S.L.");
      row("CIF B12345678 - Calle de la Industria 14, 48001 Bilbao");
      row("Factura n. 2024/00417");
      row("Fecha de emision: 03/04/2024");
    }
    for (int i = 0; i < 24; ++i)
      row("Ref " + std::to_string(1000 + p * 100 + i) + " Tornilleria acero M" +
          std::to_string(4 + i % 8) + "  2 x 3,50      7,00");
    if (p == 2) {
      row("Base imponible 504,00");
      row("IVA 21% 105,84");
      row("Total factura 609,84");
    }
    pages.push_back(std::move(page));
  }
  const std::string plain = testing::makePdf(pages);
  const std::size_t header = plain.find('\n') + 1;
  const std::string pad =
      "%" + std::string(TransactionAttachment::maxFileBytes - plain.size() - 16, 'x') + "\n";
  std::string pdf = plain.substr(0, header) + pad + plain.substr(header);
  // Every offset in the table and the table's own offset move by the pad.
  const std::size_t table = pdf.find("xref\n");
  std::size_t at = pdf.find(" 00000 n \n", table);
  while (at != std::string::npos) {
    const std::size_t start = at - 10;
    const std::size_t moved = std::stoul(pdf.substr(start, 10)) + pad.size();
    char digits[16];
    std::snprintf(digits, sizeof digits, "%010zu", moved);
    pdf.replace(start, 10, digits);
    at = pdf.find(" 00000 n \n", at + 1);
  }
  const std::size_t startxref = pdf.find("startxref\n") + 10;
  const std::size_t end = pdf.find('\n', startxref);
  pdf.replace(startxref, end - startxref, std::to_string(table));
  return pdf;
}

void BM_SheetWhileReading(benchmark::State& state) {
  bench::PrivateFolder folder;
  const std::filesystem::path file = folder.file("invoice.pdf");
  std::ofstream(file, std::ios::binary) << bigInvoicePdf();
  LedgerTransaction movement;
  movement.id = Uuid::random();
  movement.date = {2024, 4, 5};
  const Uuid account = Uuid::random();
  movement.entries = {
      Entry{Uuid::random(), account, std::nullopt, Money(-60984, CurrencyCode::eur())},
      Entry{Uuid::random(), account, Uuid::random(), Money(60984, CurrencyCode::eur())}};
  double longestGap = 0;
  double readingMs = 0;
  int offers = 0;
  for (auto _ : state) {
    InvoiceContext context{movement, [&file](ReadCancel cancel) {
                             return StoreAttachments::readInvoice(file, CurrencyCode::eur(),
                                                                  std::move(cancel));
                           }};
    DocumentDetailsSheet sheet(
        {2024, 4, 5}, DocumentDetails::make(DocumentKind::invoice, {}, {}),
        [](DocumentDetails) { return QtFuture::makeReadyFuture(true); }, {}, context,
        [](InvoiceOffer, InvoiceChoice) { return QtFuture::makeReadyFuture(); });
    sheet.resize(480, 520);
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    double gap = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      gap = std::max(gap, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
      sinceTurn.restart();
    });
    tick.start();
    sheet.show();
    const QFuture<void> reading = sheet.startReading();
    while (!reading.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    readingMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    longestGap = std::max(longestGap, gap);
    if (sheet.offer()) ++offers;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["readingMs"] = readingMs / runs;
  state.counters["longestLoopGapMs"] = longestGap;
  state.counters["offers"] = offers / runs;
  state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_SheetWhileReading)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
