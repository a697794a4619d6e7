// The receipt intake's catalogue and reading through the app model, on the
// ten-year ledger grown to 20,000 products and 50,000 printed names of them
// (bench/ledger_fixture.h, addProductLoad and addProductAliasLoad):
// - BM_CatalogueRead: the products, printed names and declined suggestions
//   read and the product matcher made of them, off the interface thread;
// - BM_MatcherBuild: the matcher alone;
// - BM_CatalogueIntoIntake: the read through the intake model, to its
//   products and matcher set;
// - BM_ReadPages/N: N pages of a drawn till receipt of 40 articles read by the
//   real recognizer through the intake model, to the shop step; the counter
//   longest_busy_ms is the longest the interface thread was busy in one go
//   during the read (what a user's input would wait), peak_rss_mb the
//   process's peak memory.
//
// Measured (the -O1 build of scripts/build, offscreen, three cores of a
// machine busy with other builds, the engine on one thread; medians of 3):
//   BM_CatalogueRead         0.75 s (0.14 s of it the three reads)
//   BM_MatcherBuild          0.23-0.36 s
//   BM_CatalogueIntoIntake   0.68 s
//   BM_ReadPages/1           1.5 s, longest busy 4 ms, peak 627 MB
//   BM_ReadPages/8           6.9 s, longest busy 8 ms, peak 629 MB
// When the intake model built the matcher on delivery, the interface thread
// was busy 180-260 ms in one go at the end of every read.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/receipts/receipt_intake_model.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/receipts/product_matcher.h"
#include "platform/pdf_page_images.h"
#include "platform/tests/test_pdf.h"
#include "platform/vision_text_recognizer.h"

namespace {

using namespace coffer;

using bench::settled;

CofferStore& store() {
  static CofferStore* opened = [] {
    auto& ledger = bench::sharedLedger();
    bench::addProductLoad(ledger);
    bench::addProductAliasLoad(ledger);
    return bench::openedStore(ledger);
  }();
  return *opened;
}

const ReceiptCatalogue& catalogue() {
  static const std::shared_ptr<ReceiptCatalogue> read =
      std::get<std::shared_ptr<ReceiptCatalogue>>(settled(store().receipts().receiptCatalogue()));
  return *read;
}

std::string price(int cents) {
  return std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") +
         std::to_string(cents % 100);
}

// A till receipt of 40 articles and its total, drawn as a picture.
std::vector<std::uint8_t> tillReceipt() {
  std::vector<testing::PdfText> texts = {{12, 30, 11, "FRUTERIA LA HUERTA", true}};
  int total = 0;
  for (int i = 0; i < 40; ++i) {
    const int cents = 95 + 41 * i;
    total += cents;
    texts.push_back({12, 50 + 15.5 * i, 9, "ARTICULO " + std::to_string(i + 1), true});
    texts.push_back({150, 50 + 15.5 * i, 9, price(cents), true});
  }
  texts.push_back({12, 690, 11, "TOTAL", true});
  texts.push_back({140, 690, 11, price(total), true});
  return pdfPageImages(testing::bytesOf(testing::makePdf({{200, 720, texts}})), 1).at(0);
}

void BM_CatalogueRead(benchmark::State& state) {
  CofferStore& opened = store();
  std::size_t aliases = 0;
  for (auto _ : state)
    aliases =
        std::get<std::shared_ptr<ReceiptCatalogue>>(settled(opened.receipts().receiptCatalogue()))
            ->aliases.size();
  state.counters["products"] = static_cast<double>(catalogue().products.size());
  state.counters["aliases"] = static_cast<double>(aliases);
}
BENCHMARK(BM_CatalogueRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatcherBuild(benchmark::State& state) {
  const ReceiptCatalogue& read = catalogue();
  for (auto _ : state) {
    ProductMatcher matcher(read.products, read.aliases, read.declined);
    benchmark::DoNotOptimize(matcher);
  }
}
BENCHMARK(BM_MatcherBuild)->Unit(benchmark::kMillisecond);

void BM_CatalogueIntoIntake(benchmark::State& state) {
  CofferStore& opened = store();
  for (auto _ : state) {
    ReceiptIntakeModel model(CurrencyCode::eur());
    settled(model.loadCatalogue(opened));
    if (model.products().empty()) state.SkipWithError("no catalogue");
  }
}
BENCHMARK(BM_CatalogueIntoIntake)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPages(benchmark::State& state) {
  CofferStore& opened = store();
  catalogue();
  static const std::vector<std::uint8_t> page = tillReceipt();
  const auto recognizer = std::make_shared<VisionTextRecognizer>();
  qint64 longest = 0;
  std::size_t lines = 0;
  for (auto _ : state) {
    ReceiptIntakeModel model(CurrencyCode::eur());
    QFuture<void> read = model.read(
        std::vector<std::vector<std::uint8_t>>(static_cast<std::size_t>(state.range(0)), page),
        recognizer, opened);
    QElapsedTimer busy;
    while (!read.isFinished()) {
      busy.start();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      longest = std::max(longest, busy.nsecsElapsed());
    }
    lines = model.pending() ? model.pending()->lines.size() : 0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["longest_busy_ms"] = static_cast<double>(longest) / 1e6;
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ReadPages)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
