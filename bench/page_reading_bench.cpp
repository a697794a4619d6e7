// Reading receipt pages: a page picture read into a proposal on an A4 page and on a
// 1000 × 5000 till receipt, with its engine runs counted, beside the bare
// engine reading the same picture with the same languages; and drawing the
// pages of an 8-page PDF.
#include <benchmark/benchmark.h>
#include <leptonica/allheaders.h>
#include <omp.h>
#include <sys/resource.h>
#include <tesseract/baseapi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pdf_page_images.h"
#include "platform/tests/test_pdf.h"
#include "platform/text_recognition_internal.h"
#include "platform/vision_text_recognizer.h"
#include "services/receipts/receipt_pages.h"

namespace {

using namespace coffer;
using testing::PdfText;

// Expects zero or more cents: 605 gives "6,05", where the remainder 5 needs the added zero, and
// 125 gives "1,25".
std::string price(int cents) {
  return std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") +
         std::to_string(cents % 100);
}

// An invoice-like A4 page: a heading and 36 rows of articles with prices.
std::string a4Pdf(int pages) {
  std::vector<testing::PdfTestPage> drawn;
  for (int p = 0; p < pages; ++p) {
    std::vector<PdfText> texts = {
        {50, 60, 16, "Suministros del Norte S.L. - Factura " + std::to_string(p + 1)},
        {50, 85, 10, "Calle de la Industria 24, 28045 Madrid - NIF B87654321"}};
    for (int i = 0; i < 36; ++i) {
      // Rows run from y 130 to 130 + 18 × 35 = 760, which keeps the last one clear of the total at
      // 800 on a page 842 high.
      const double y = 130 + 18.0 * i;
      texts.push_back(
          {50, y, 10, "Articulo de referencia " + std::to_string(1000 + i) + " unidad"});
      texts.push_back({460, y, 10, price(125 + 37 * i)});
    }
    texts.push_back({50, 800, 12, "TOTAL FACTURA"});
    // The sum of the 36 row prices in closed form: 0 + 1 + ... + 35 is 630, so 4500 + 23310 =
    // 27810, printed as "278,10". A change to the row count or the price formula must be made here
    // too.
    texts.push_back({460, 800, 12, price(36 * 125 + 37 * 630)});
    drawn.push_back({595, 842, texts});
  }
  return testing::makePdf(drawn);
}

std::vector<std::uint8_t> a4Page() {
  const std::string pdf = a4Pdf(1);
  return pdfPageImages(testing::bytesOf(pdf), 1).at(0);
}

// A till receipt of 60 articles drawn at 1000 × 5000 pixels.
std::vector<std::uint8_t> tallReceipt() {
  std::vector<PdfText> texts = {{12, 30, 11, "FRUTERIA LA HUERTA", true}};
  int total = 0;
  for (int i = 0; i < 60; ++i) {
    const int cents = 95 + 41 * i;
    total += cents;
    const std::string name = "ARTICULO " + std::to_string(i + 1);
    // The last article lands at y 50 + 15.5 × 59 = 964.5, just above the total at 990; more rows
    // or a wider step would run into it.
    texts.push_back({12, 50 + 15.5 * i, 9, name, true});
    texts.push_back({150, 50 + 15.5 * i, 9, price(cents), true});
  }
  texts.push_back({12, 990, 11, "TOTAL", true});
  texts.push_back({140, 990, 11, price(total), true});
  const std::string pdf = testing::makePdf({{200, 1000, texts}});
  const auto png = pdfPageImages(testing::bytesOf(pdf), 1).at(0);
  PIX* drawn = pixReadMemPng(png.data(), png.size());
  // The PDF page is 200 × 1000, the same 1:5 shape as the target, so the scaling does not distort
  // the letters.
  PIX* tall = pixScaleToSize(drawn, 1000, 5000);
  l_uint8* data = nullptr;
  std::size_t size = 0;
  pixWriteMemPng(&data, &size, tall, 0.0f);
  // The encoded PNG sits in a buffer that Leptonica allocated, so it is copied out before
  // lept_free releases it.
  std::vector<std::uint8_t> bytes(data, data + size);
  lept_free(data);
  pixDestroy(&tall);
  pixDestroy(&drawn);
  return bytes;
}

// Both pictures are made on the first call, whichever is asked for, and kept until the program
// ends. Callers fetch theirs before the timed loop, so drawing is never measured and the reference
// stays valid.
const std::vector<std::uint8_t>& page(std::int64_t which) {
  static const auto a4 = a4Page();
  static const auto tall = tallReceipt();
  return which == 0 ? a4 : tall;
}

void BM_ReadPage(benchmark::State& state) {
  const auto& picture = page(state.range(0));
  VisionTextRecognizer recognizer;
  ReceiptPages::readPicture(recognizer, picture,
                            CurrencyCode::eur());  // engines start once per thread
  // Taken after the warm-up reading, so that the engine runs of that reading stay out of the
  // average per page.
  const std::uint64_t before = detail::engineRunCount();
  std::size_t lines = 0;
  for (auto _ : state)
    lines = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur()).lines.size();
  state.counters["engine_runs_per_page"] = static_cast<double>(detail::engineRunCount() - before) /
                                           static_cast<double>(state.iterations());
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadPage)
    ->ArgName("tall")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The bare engine as its command line reads a picture: decode, automatic
// page layout, one reading with its dictionary. range(1) 0: the engine's
// own OpenMP threads; 1: one thread.
void BM_BareEngine(benchmark::State& state) {
  const auto& picture = page(state.range(0));
  // With no active levels allowed, every OpenMP parallel region runs on one thread. The setting
  // outlives this function, hence the call after the loop that raises it again.
  if (state.range(1) == 1) omp_set_max_active_levels(0);
  tesseract::TessBaseAPI engine;
  std::vector<std::string> names = {"debug_file"}, values = {"/dev/null"};
  // The names and values are paired by index and send the engine's debug output to /dev/null. The
  // final false matters: true would skip parameters with "debug" in their name.
  if (engine.Init(nullptr, "spa+eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values,
                  false) != 0) {
    state.SkipWithError("no engine");
    return;
  }
  engine.SetPageSegMode(tesseract::PSM_AUTO);
  for (auto _ : state) {
    PIX* pix = pixReadMemPng(picture.data(), picture.size());
    engine.SetImage(pix);
    // Asking for the text is what starts the recognition; the returned array belongs to the
    // caller.
    delete[] engine.GetUTF8Text();
    // Drops the picture and its results but keeps the loaded languages, so each round pays for
    // reading and not for Init.
    engine.Clear();
    pixDestroy(&pix);
  }
  if (state.range(1) == 1) omp_set_max_active_levels(omp_get_supported_active_levels());
}
BENCHMARK(BM_BareEngine)
    ->ArgNames({"tall", "one_thread"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PdfPages(benchmark::State& state) {
  const std::string pdf = a4Pdf(8);
  std::size_t count = 0;
  for (auto _ : state) count = pdfPageImages(testing::bytesOf(pdf), 8).size();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["pages"] = static_cast<double>(count);
  // Linux gives ru_maxrss in KiB, hence the division. It is the peak of the whole process, so
  // benchmarks run earlier in the same process can raise it.
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PdfPages)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
