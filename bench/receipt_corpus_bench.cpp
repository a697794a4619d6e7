// The receipt reader on the rendered receipt corpus (bench/receipt_corpus,
// drawn by scripts/receipt-corpus): every picture read into a proposal and
// scored against its truth, beside a bare engine pass over the same pictures
// (one reading each, automatic layout, one thread, as its command line
// reads). Each side runs in a child process of its own, so that its peak
// memory is its own; engines are started before the clock runs.
//
// Counters, for the whole corpus and, prefixed dev_ and holdout_, for its
// two fixed parts (receiptCorpusSplit; the reader is tuned on the
// development part only): the share of receipts whose total, date and shop
// are right, of truth lines found with their amount and of found lines with
// the right quantity; totals right and not marked uncertain, and totals not
// marked uncertain but wrong; upright pages read turned, and turned pages
// read turned with their total right; seconds, and the reading's time over
// the bare pass's (whole part, geometric mean over pictures, worst picture).
// For the whole run: peak memory and the processor time of either side,
// which a busy machine disturbs less. Each receipt's figures go to standard
// error.
//
// The varied receipts (bench/receipt_corpus/variants: each receipt plain,
// turned, skewed, scaled to 60 %, at JPEG quality 40, shadowed and as a
// 150-dpi scanned PDF) the same way, and besides for each kind of variant
// in each part (dev_rot90_…, holdout_shadow_…): lines found, totals right,
// totals proposed surely but wrong, and the time over the bare pass's
// (geometric mean, worst picture). So are the receipts in the forms a phone
// makes (bench/receipt_corpus/forms: turned a quarter on a table in a tall
// or a square picture, a price's digit faded with the total printed three
// times, on a dark table with the paper's edges in view, on a table with
// the paper's edge close beside its rows, faded thermal print, photographed
// at a slant, long receipts skewed 3 to 8 degrees), per form (dev_tall90_…,
// holdout_skew5_…), and two of them photographed one above the other
// (stacked, scored as the pairs are), and side by side (sidebyside:
// the whole picture read, then each receipt of the sides it shows read
// alone; lines and time summed, the total right and sure only when each
// receipt's is, a total the whole picture proposes surely counted wrong).
//
// Every plain receipt turned a quarter either way on a grey table, in a
// tall and in a square picture drawn in memory, read as a picture is
// (BM_ReceiptQuarterTurns): per kind and part, how many are read at their
// quarter with their total right, and what the turned and the upright
// readings cost in whole readings and orientation detections.
//
// Tuning evidence for the drawing of small scans: each upright picture of
// the development part, softened as a scanner does and wrapped as a 150-dpi
// scanned PDF, drawn at several scales of its own pixels and at the scale
// the document reader chooses, and read; per scale, the capitals' measured
// height over the scale (the same at every scale where the measure holds)
// and the reading's score.
//
// Besides, the page bound: a page made to be slow (a corpus till roll laid
// out many times over one large noisy picture) read on two cores, its
// seconds beside the bound and whether the reading says it stopped there.
#include <benchmark/benchmark.h>
#include <leptonica/allheaders.h>
#include <omp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tesseract/baseapi.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/receipts/receipt_score.h"
#include "core/support/json_support.h"
#include "platform/pdf_page_images.h"
#include "platform/tests/test_pdf.h"
#include "platform/vision_text_recognizer.h"
#include "services/receipts/receipt_pages.h"
#include "services/receipts/side_by_side.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

struct Sample {
  std::string name;
  std::vector<std::uint8_t> picture;
  ReceiptTruth truth;
  bool upright = true;
  // A document: read with its pages drawn, and its text layer where it has one.
  bool pdf = false;
  // Of the varied receipts: the variant ("rot90") and the receipt's part.
  std::string variant;
  ReceiptCorpusSplit split = ReceiptCorpusSplit::dev;
  // Of receipts side by side: each one's truth.
  std::vector<ReceiptTruth> sides;
};

const std::string plainCorpus = COFFER_RECEIPT_CORPUS;
const std::string variedCorpus = std::string(COFFER_RECEIPT_CORPUS) + "/variants";
const std::string formsCorpus = std::string(COFFER_RECEIPT_CORPUS) + "/forms";

// The pictures of one folder; in the varied one a receipt's variants fall in
// the part of the receipt ("v03-es" of "v03-es-rot90").
std::vector<Sample> corpus(const std::string& folder = plainCorpus) {
  std::vector<Sample> samples;
  if (!std::filesystem::is_directory(folder)) return samples;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto path = entry.path();
    if (path.extension() != ".png" && path.extension() != ".jpg" && path.extension() != ".pdf")
      continue;
    std::ifstream picture(path, std::ios::binary);
    std::ifstream truth(std::filesystem::path(path).replace_extension(".json"));
    Sample sample;
    sample.name = path.stem().string();
    sample.pdf = path.extension() == ".pdf";
    sample.picture.assign(std::istreambuf_iterator<char>(picture), {});
    const json::Json truthJson = json::Json::parse(truth);
    sample.truth = ReceiptTruth::fromJson(truthJson);
    if (truthJson.contains("sides"))
      for (const json::Json& side : truthJson["sides"])
        sample.sides.push_back(ReceiptTruth::fromJson(side));
    const std::string kind = sample.truth.kind.value_or("");
    sample.upright = kind.find("quarter") == std::string::npos && kind.find("half") != 0 &&
                     kind.find("rot") != 0;
    sample.split = receiptCorpusSplit(sample.name);
    if (folder == variedCorpus || folder == formsCorpus) {
      const std::size_t dash = sample.name.rfind('-');
      sample.variant = sample.name.substr(dash + 1);
      sample.split = receiptCorpusSplit(sample.name.substr(0, dash));
    }
    samples.push_back(std::move(sample));
  }
  std::sort(samples.begin(), samples.end(),
            [](const Sample& a, const Sample& b) { return a.name < b.name; });
  return samples;
}

struct ChildRun {
  std::string output;
  double peakMb = 0;
  // User and system time of the whole child, engine start included.
  double cpuSeconds = 0;
};

// `work` in a child process; what it prints comes back as text.
template <class Work>
ChildRun inChild(Work work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string text = work();
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = write(pipeEnds[1], text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  ChildRun run;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return run;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One line per picture: its milliseconds.
std::string bareTimes(const std::string& folder) {
  omp_set_max_active_levels(0);
  const std::vector<Sample> samples = corpus(folder);
  tesseract::TessBaseAPI engine;
  std::vector<std::string> names = {"debug_file"}, values = {"/dev/null"};
  if (engine.Init(nullptr, "spa+eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values,
                  false) != 0)
    return "";
  engine.SetPageSegMode(tesseract::PSM_AUTO);
  std::ostringstream out;
  for (std::size_t i = 0; i <= samples.size(); ++i) {
    const Sample& sample = samples[i == 0 ? 0 : i - 1];  // the first read twice: warm-up
    const auto start = Clock::now();
    std::vector<std::uint8_t> drawn;
    if (sample.pdf) {
      std::vector<std::vector<std::uint8_t>> pages = pdfPageImages(sample.picture, 1);
      if (!pages.empty()) drawn = std::move(pages.front());
    }
    const std::vector<std::uint8_t>& picture = sample.pdf ? drawn : sample.picture;
    PIX* pix = pixReadMem(picture.data(), picture.size());
    engine.SetImage(pix);
    delete[] engine.GetUTF8Text();
    engine.Clear();
    pixDestroy(&pix);
    if (i > 0) out << millisecondsSince(start) << '\n';
  }
  return out.str();
}

// One line per picture: milliseconds, then the score's fields.
std::string readingResults(const std::string& folder) {
  const std::vector<Sample> samples = corpus(folder);
  VisionTextRecognizer recognizer;
  std::ostringstream out;
  for (std::size_t i = 0; i <= samples.size(); ++i) {
    const Sample& sample = samples[i == 0 ? 0 : i - 1];
    const CurrencyCode currency = CurrencyCode(sample.truth.currency);
    const auto start = Clock::now();
    ReceiptPages::Reading reading;
    if (sample.pdf) {
      ReceiptPages::DocumentReading document =
          ReceiptPages::readPdf(recognizer, sample.picture, currency);
      if (!document.pages.empty()) reading = std::move(document.pages.front());
      reading.proposal = std::move(document.proposal);
    } else {
      reading = ReceiptPages::readPicture(recognizer, sample.picture, currency);
    }
    const bool sure =
        reading.proposal.total && !reading.proposal.uncertain.contains(ReceiptField::total);
    if (!sample.sides.empty()) {
      std::int64_t expected = 0, matched = 0, details = 0;
      const bool found = reading.sides.size() == sample.sides.size();
      bool total = found, date = found, shop = found, sidesSure = found, sureWrong = false;
      for (std::size_t side = 0; found && side < sample.sides.size(); ++side) {
        const ReceiptTruth& truth = sample.sides[side];
        const ReceiptProposal proposal =
            ReceiptPages::readSide(recognizer, sample.picture, reading.sides[side],
                                   CurrencyCode(truth.currency))
                .proposal;
        const ReceiptScore score(proposal, truth);
        matched += score.matched;
        details += score.detailsRight;
        total = total && score.totalRight.value_or(false);
        date = date && score.dateRight.value_or(false);
        shop = shop && score.merchantRight.value_or(false);
        const bool sideSure = proposal.total && !proposal.uncertain.contains(ReceiptField::total);
        sidesSure = sidesSure && sideSure;
        sureWrong = sureWrong || (sideSure && !score.totalRight.value_or(false));
      }
      for (const ReceiptTruth& truth : sample.sides)
        expected += ReceiptScore(ReceiptProposal{}, truth).expected;
      const double ms = millisecondsSince(start);
      if (i == 0) continue;
      out << ms << ' ' << expected << ' ' << matched << ' ' << details << ' ' << total << ' '
          << date << ' ' << shop << ' ' << 0 << ' ' << (sure || sureWrong || sidesSure) << ' '
          << reading.stoppedInTime() << '\n';
      continue;
    }
    const double ms = millisecondsSince(start);
    if (i == 0) continue;
    const ReceiptScore score(reading.proposal, sample.truth);
    out << ms << ' ' << score.expected << ' ' << score.matched << ' ' << score.detailsRight << ' '
        << score.totalRight.value_or(false) << ' ' << score.dateRight.value_or(false) << ' '
        << score.merchantRight.value_or(false) << ' ' << (reading.quarterTurns != 0) << ' ' << sure
        << ' ' << reading.stoppedInTime() << '\n';
  }
  return out.str();
}

// The figures of one part of the corpus.
struct Tally {
  double bareMs = 0, ms = 0, logRatios = 0, worstRatio = 0;
  std::int64_t receipts = 0, expected = 0, matched = 0, details = 0, totals = 0, dates = 0;
  std::int64_t shops = 0, uprightTurned = 0, upright = 0, turnedRead = 0, turnedPages = 0;
  std::int64_t sureRight = 0, sureWrong = 0, stopped = 0;
  double slowestMs = 0;

  void report(benchmark::State& state, const std::string& prefix) const {
    const auto share = [](std::int64_t part, std::int64_t whole) {
      return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
    };
    const auto put = [&](const char* name, double value) { state.counters[prefix + name] = value; };
    put("receipts", static_cast<double>(receipts));
    put("total_right_pct", share(totals, receipts));
    put("total_sure_right_pct", share(sureRight, receipts));
    put("total_sure_wrong", static_cast<double>(sureWrong));
    put("date_right_pct", share(dates, receipts));
    put("shop_right_pct", share(shops, receipts));
    put("lines_right_pct", share(matched, expected));
    put("qty_right_pct", share(details, matched));
    put("upright_turned", static_cast<double>(uprightTurned));
    put("turned_pages_read", static_cast<double>(turnedRead));
    put("turned_pages", static_cast<double>(turnedPages));
    put("seconds", ms / 1000.0);
    put("bare_seconds", bareMs / 1000.0);
    put("vs_bare", ms / std::max(bareMs, 1.0));
    put("vs_bare_geomean",
        receipts > 0 ? std::exp(logRatios / static_cast<double>(receipts)) : 0.0);
    put("vs_bare_worst", worstRatio);
    put("slowest_seconds", slowestMs / 1000.0);
    put("stopped_in_time", static_cast<double>(stopped));
  }
};

// The figures of one kind of variant in one part.
struct VariantTally {
  std::int64_t receipts = 0, expected = 0, matched = 0, totals = 0, sureWrong = 0;
  double logRatios = 0, worstRatio = 0;

  void report(benchmark::State& state, const std::string& prefix) const {
    const auto put = [&](const char* name, double value) { state.counters[prefix + name] = value; };
    put("receipts", static_cast<double>(receipts));
    put("lines_right_pct",
        expected > 0 ? 100.0 * static_cast<double>(matched) / static_cast<double>(expected) : 0.0);
    put("totals_right", static_cast<double>(totals));
    put("total_sure_wrong", static_cast<double>(sureWrong));
    put("vs_bare_geomean",
        receipts > 0 ? std::exp(logRatios / static_cast<double>(receipts)) : 0.0);
    put("vs_bare_worst", worstRatio);
  }
};

// Both sides over the pictures of `folder`; with `byVariant`, each kind of
// variant is reported apart too (<part>_<variant>_…).
void readCorpus(benchmark::State& state, const std::string& folder, bool byVariant) {
  const std::vector<Sample> samples = corpus(folder);
  if (samples.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) {
    const ChildRun bare = inChild([&] { return bareTimes(folder); });
    const ChildRun ours = inChild([&] { return readingResults(folder); });
    std::istringstream bareLines(bare.output), ourLines(ours.output);
    Tally whole, parts[2];
    std::map<std::string, VariantTally> variants[2];
    std::fprintf(stderr, "%-28s %-7s %8s %8s %7s %5s %5s %5s %5s %5s %5s\n", "receipt", "part",
                 "ms", "bare", "lines", "qty", "total", "date", "shop", "turn", "sure");
    for (const Sample& sample : samples) {
      double bareMs = 0, ms = 0;
      std::int64_t e = 0, m = 0, d = 0;
      int total = 0, date = 0, shop = 0, turned = 0, sure = 0, stopped = 0;
      if (!(bareLines >> bareMs) ||
          !(ourLines >> ms >> e >> m >> d >> total >> date >> shop >> turned >> sure >> stopped)) {
        state.SkipWithError("a child run failed");
        return;
      }
      const ReceiptCorpusSplit split = sample.split;
      const int part = split == ReceiptCorpusSplit::holdout ? 1 : 0;
      std::fprintf(stderr, "%-28s %-7s %8.0f %8.0f %3lld/%-3lld %5lld %5d %5d %5d %5d %5d\n",
                   sample.name.c_str(), std::string(toText(split)).c_str(), ms, bareMs,
                   static_cast<long long>(m), static_cast<long long>(e), static_cast<long long>(d),
                   total, date, shop, turned, sure);
      const double ratio = ms / std::max(bareMs, 1.0);
      if (byVariant) {
        VariantTally& kind = variants[part][sample.variant];
        ++kind.receipts;
        kind.expected += e;
        kind.matched += m;
        kind.totals += total;
        kind.sureWrong += sure && !total;
        kind.logRatios += std::log(ratio);
        kind.worstRatio = std::max(kind.worstRatio, ratio);
      }
      for (Tally* tally : {&whole, &parts[part]}) {
        ++tally->receipts;
        tally->bareMs += bareMs;
        tally->ms += ms;
        tally->logRatios += std::log(ratio);
        tally->worstRatio = std::max(tally->worstRatio, ratio);
        tally->slowestMs = std::max(tally->slowestMs, ms);
        tally->stopped += stopped;
        tally->expected += e;
        tally->matched += m;
        tally->details += d;
        tally->totals += total;
        tally->sureRight += sure && total;
        tally->sureWrong += sure && !total;
        tally->dates += date;
        tally->shops += shop;
        if (sample.upright) {
          ++tally->upright;
          tally->uprightTurned += turned;
        } else {
          ++tally->turnedPages;
          tally->turnedRead += turned && total;
        }
      }
    }
    whole.report(state, "");
    parts[0].report(state, "dev_");
    parts[1].report(state, "holdout_");
    for (int part = 0; part < 2; ++part)
      for (const auto& [variant, tally] : variants[part])
        tally.report(state, std::string(part == 1 ? "holdout_" : "dev_") + variant + "_");
    state.counters["upright_pages"] = static_cast<double>(whole.upright);
    state.counters["cpu_seconds"] = ours.cpuSeconds;
    state.counters["bare_cpu_seconds"] = bare.cpuSeconds;
    state.counters["cpu_vs_bare"] = ours.cpuSeconds / std::max(bare.cpuSeconds, 1e-3);
    state.counters["peak_mb"] = ours.peakMb;
    state.counters["bare_peak_mb"] = bare.peakMb;
  }
}

void BM_ReceiptCorpus(benchmark::State& state) { readCorpus(state, plainCorpus, false); }
BENCHMARK(BM_ReceiptCorpus)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_ReceiptCorpusVariants(benchmark::State& state) { readCorpus(state, variedCorpus, true); }
BENCHMARK(BM_ReceiptCorpusVariants)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_ReceiptCorpusForms(benchmark::State& state) { readCorpus(state, formsCorpus, true); }
BENCHMARK(BM_ReceiptCorpusForms)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A recognizer that counts the whole readings and the orientation
// detections asked of the one it reads with.
class CountingRecognizer final : public ReceiptTextRecognizer {
 public:
  explicit CountingRecognizer(ReceiptTextRecognizer& inner) : inner_(inner) {}
  int readings = 0;
  int detections = 0;

  void stopAt(Deadline deadline) override { inner_.stopAt(deadline); }
  std::chrono::steady_clock::time_point now() const override { return inner_.now(); }
  void thickenStrokes(bool thicken) override { inner_.thickenStrokes(thicken); }
  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int quarterTurns,
                                            Alternatives alternatives) override {
    ++readings;
    return inner_.recognize(image, quarterTurns, alternatives);
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t> image,
                                         const std::vector<TextBox>& regions,
                                         int quarterTurns) override {
    return inner_.reread(image, regions, quarterTurns);
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t> image) override {
    ++detections;
    return inner_.detectTurn(image);
  }
  std::optional<double> rowsAcross(std::span<const std::uint8_t> image) override {
    return inner_.rowsAcross(image);
  }
  std::optional<ReceiptPageReading::RowMarks> rowMarks(std::span<const std::uint8_t> image,
                                                       int quarterTurns) override {
    return inner_.rowMarks(image, quarterTurns);
  }
  std::optional<ReceiptPageReading::InkRepeats> inkRepeats(std::span<const std::uint8_t> image,
                                                           int quarterTurns) override {
    return inner_.inkRepeats(image, quarterTurns);
  }
  std::vector<RecognizedTextLine> readFirstLines(std::span<const std::uint8_t> image,
                                                 int quarterTurns) override {
    return inner_.readFirstLines(image, quarterTurns);
  }
  std::vector<ReceiptSides::Side> sides(std::span<const std::uint8_t> image) override {
    return inner_.sides(image);
  }
  bool liesAcross(std::span<const std::uint8_t> image) override { return inner_.liesAcross(image); }

 private:
  ReceiptTextRecognizer& inner_;
};

// The picture turned clockwise by `quarters` on a grey table larger than it
// (a shade of 150 to 200), in a picture taller than wide (10:13) or square,
// the paper near its middle, as forms/ draws its quarter turns; PNG.
std::vector<std::uint8_t> onTable(const std::vector<std::uint8_t>& picture, int quarters, bool tall,
                                  std::uint32_t seed) {
  PIX* read = pixReadMem(picture.data(), picture.size());
  if (read == nullptr) return {};
  PIX* gray = pixConvertTo8(read, 0);
  pixDestroy(&read);
  PIX* turned = gray != nullptr ? pixRotateOrth(gray, quarters) : nullptr;
  pixDestroy(&gray);
  if (turned == nullptr) return {};
  const int w = pixGetWidth(turned), h = pixGetHeight(turned);
  const int side = std::max(w, h) + 80;
  PIX* ground = pixCreate(side, tall ? side * 13 / 10 : side, 8);
  // A small sequence of its own per picture: the same table on every run.
  std::uint32_t state = seed * 2654435761u + 12345u;
  const auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  pixSetAllArbitrary(ground, static_cast<l_uint32>(150 + next(51)));
  const int left = (pixGetWidth(ground) - w) / 2 + next(41) - 20;
  const int top = (pixGetHeight(ground) - h) / 2 + next(41) - 20;
  pixRasterop(ground, std::max(0, left), std::max(0, top), w, h, PIX_SRC, turned, 0, 0);
  pixDestroy(&turned);
  l_uint8* bytes = nullptr;
  size_t size = 0;
  std::vector<std::uint8_t> png;
  if (pixWriteMem(&bytes, &size, ground, IFF_PNG) == 0) png.assign(bytes, bytes + size);
  lept_free(bytes);
  pixDestroy(&ground);
  return png;
}

// Every plain receipt of the corpus (its upright pictures, and the varied
// receipts' plain ones) turned a quarter clockwise and anticlockwise, in a
// tall and in a square picture, read as the program reads a picture: per
// kind of receipt (clean, blur, skew-hard, …) and part, how many of the
// turned pictures were read at their quarter, and how many of those with
// their total right; totals proposed surely but wrong; of the receipts
// whose upright reading gives their total, the turned pictures read at their
// quarter with it (the rest lose it to the turn, not to the engine); the
// whole readings and orientation detections a turned picture cost on
// average, and those of the same receipts read as they lie. Each picture's
// figures go to standard error. With COFFER_QUARTER_TURNS set, only the
// receipts whose name holds it.
void BM_ReceiptQuarterTurns(benchmark::State& state) {
  std::vector<Sample> samples = corpus();
  std::erase_if(samples, [](const Sample& s) { return s.pdf || !s.upright; });
  for (Sample& sample : corpus(variedCorpus))
    if (sample.variant == "plain") samples.push_back(std::move(sample));
  if (const char* only = std::getenv("COFFER_QUARTER_TURNS"))
    std::erase_if(samples, [only](const Sample& s) { return s.name.find(only) == s.name.npos; });
  if (samples.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  struct KindTally {
    std::int64_t pictures = 0, atQuarter = 0, totalRight = 0, sureWrong = 0;
    // Of the receipts whose upright reading gives the total: upright
    // receipts, and turned pictures and those read at their quarter with it.
    std::int64_t uprightRight = 0, ofUprightRight = 0, rightOfUprightRight = 0;
  };
  std::map<std::string, KindTally> kinds[2];
  KindTally all[2];
  std::int64_t turnedReadings = 0, turnedDetections = 0, uprightReadings = 0;
  std::int64_t uprightDetections = 0, uprightOverOne = 0;
  VisionTextRecognizer engine;
  for (auto _ : state) {
    std::fprintf(stderr, "%-22s %-7s %-10s %5s %5s %5s %5s %4s %4s %7s\n", "receipt", "part",
                 "picture", "read", "quarter", "total", "sure", "rd", "det", "ms");
    for (const Sample& sample : samples) {
      const CurrencyCode currency(sample.truth.currency);
      const std::string kind =
          sample.truth.kind.value_or("").substr(0, sample.truth.kind.value_or("").find(' '));
      const int part = sample.split == ReceiptCorpusSplit::holdout ? 1 : 0;
      // Whether the receipt read as it lies, upright, gives its total.
      bool uprightRight = false;
      {
        CountingRecognizer counting(engine);
        const ReceiptPages::Reading reading =
            ReceiptPages::readPicture(counting, sample.picture, currency);
        uprightReadings += counting.readings;
        uprightDetections += counting.detections;
        uprightOverOne += counting.readings > 1;
        const ReceiptScore score(reading.proposal, sample.truth);
        uprightRight = reading.quarterTurns == 0 && score.totalRight.value_or(false);
        all[part].uprightRight += uprightRight;
        std::fprintf(stderr, "%-22s %-7s %-10s %5d %5d %5d %5d %4d %4d\n", sample.name.c_str(),
                     std::string(toText(sample.split)).c_str(), "upright", reading.quarterTurns, 0,
                     static_cast<int>(score.totalRight.value_or(false)),
                     static_cast<int>(reading.proposal.total &&
                                      !reading.proposal.uncertain.contains(ReceiptField::total)),
                     counting.readings, counting.detections);
      }
      for (const bool tall : {true, false})
        for (const int quarters : {1, 3}) {
          // The table of each picture by its name and form alone.
          std::uint32_t seed = 2166136261u;
          for (const char c : sample.name + (tall ? "t" : "s") + std::to_string(quarters))
            seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
          const std::vector<std::uint8_t> picture = onTable(sample.picture, quarters, tall, seed);
          if (picture.empty()) continue;
          CountingRecognizer counting(engine);
          const auto start = Clock::now();
          const ReceiptPages::Reading reading =
              ReceiptPages::readPicture(counting, picture, currency);
          const double ms = millisecondsSince(start);
          const ReceiptScore score(reading.proposal, sample.truth);
          // A picture turned clockwise a quarter stands upright three more.
          const bool atQuarter = reading.quarterTurns == 4 - quarters;
          const bool right = atQuarter && score.totalRight.value_or(false);
          const bool sure =
              reading.proposal.total && !reading.proposal.uncertain.contains(ReceiptField::total);
          for (KindTally* tally : {&kinds[part][kind], &all[part]}) {
            ++tally->pictures;
            tally->atQuarter += atQuarter;
            tally->totalRight += right;
            tally->sureWrong += sure && !score.totalRight.value_or(false);
            tally->ofUprightRight += uprightRight;
            tally->rightOfUprightRight += uprightRight && right;
          }
          turnedReadings += counting.readings;
          turnedDetections += counting.detections;
          const std::string shape =
              std::string(tall ? "tall" : "square") + (quarters == 1 ? "90" : "270");
          std::fprintf(stderr, "%-22s %-7s %-10s %5d %5d %5d %5d %4d %4d %7.0f\n",
                       sample.name.c_str(), std::string(toText(sample.split)).c_str(),
                       shape.c_str(), reading.quarterTurns, 4 - quarters,
                       static_cast<int>(score.totalRight.value_or(false)), static_cast<int>(sure),
                       counting.readings, counting.detections, ms);
        }
    }
  }
  const auto put = [&](const std::string& name, double value) { state.counters[name] = value; };
  for (int part = 0; part < 2; ++part) {
    const std::string prefix = part == 1 ? "holdout_" : "dev_";
    for (const auto& [kind, tally] : kinds[part]) {
      put(prefix + kind + "_pictures", static_cast<double>(tally.pictures));
      put(prefix + kind + "_at_quarter_total_right", static_cast<double>(tally.totalRight));
    }
    put(prefix + "pictures", static_cast<double>(all[part].pictures));
    put(prefix + "at_quarter", static_cast<double>(all[part].atQuarter));
    put(prefix + "at_quarter_total_right", static_cast<double>(all[part].totalRight));
    put(prefix + "total_sure_wrong", static_cast<double>(all[part].sureWrong));
    put(prefix + "upright_total_right", static_cast<double>(all[part].uprightRight));
    put(prefix + "turned_of_upright_right", static_cast<double>(all[part].ofUprightRight));
    put(prefix + "turned_of_upright_right_read",
        static_cast<double>(all[part].rightOfUprightRight));
  }
  const double turned = static_cast<double>(all[0].pictures + all[1].pictures);
  const double upright = static_cast<double>(samples.size());
  put("turned_readings_mean", static_cast<double>(turnedReadings) / std::max(turned, 1.0));
  put("turned_detections_mean", static_cast<double>(turnedDetections) / std::max(turned, 1.0));
  put("upright_readings_mean", static_cast<double>(uprightReadings) / std::max(upright, 1.0));
  put("upright_detections_mean", static_cast<double>(uprightDetections) / std::max(upright, 1.0));
  put("upright_read_more_than_once", static_cast<double>(uprightOverOne));
}
BENCHMARK(BM_ReceiptQuarterTurns)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The picture as a 150-dpi scan: gray, softened, in a PDF page of its size.
std::string scannedPdf(const std::vector<std::uint8_t>& picture) {
  PIX* read = pixReadMem(picture.data(), picture.size());
  if (read == nullptr) return {};
  PIX* gray = pixConvertTo8(read, 0);
  pixDestroy(&read);
  L_KERNEL* kernel = makeGaussianKernel(2, 2, 0.6, 1.0);
  PIX* soft = gray != nullptr && kernel != nullptr ? pixConvolve(gray, kernel, 8, 1) : nullptr;
  kernelDestroy(&kernel);
  pixDestroy(&gray);
  if (soft == nullptr) return {};
  const int w = pixGetWidth(soft), h = pixGetHeight(soft);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const l_uint32* line = pixGetData(soft) + static_cast<std::ptrdiff_t>(y) * pixGetWpl(soft);
    for (int x = 0; x < w; ++x)
      bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
            static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(GET_DATA_BYTE(line, x));
  }
  pixDestroy(&soft);
  return testing::makeScannedPdf(bytes, w, h, 150);
}

void BM_ReceiptScanScale(benchmark::State& state) {
  std::vector<Sample> samples = corpus();
  std::erase_if(samples, [](const Sample& s) {
    const std::string kind = s.truth.kind.value_or("");
    return s.pdf || !s.upright || kind.find("till-roll") == 0 ||
           receiptCorpusSplit(s.name) != ReceiptCorpusSplit::dev;
  });
  if (samples.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  // Scales of the scan's own pixels; the last is the reader's own choice.
  const std::vector<double> scales = {1.0, 0.75, 4.0 / 3.0, 5.0 / 3.0, 2.0, 2.5, 0};
  struct PerScale {
    std::int64_t expected = 0, matched = 0, totals = 0, measured = 0, consistent = 0;
    double measureRatio = 0, worstRatio = 1, scaleSum = 0;
  };
  std::vector<PerScale> tally(scales.size());
  VisionTextRecognizer recognizer;
  for (auto _ : state) {
    std::fprintf(stderr, "%-22s %6s %7s %7s %7s %5s\n", "receipt", "scale", "caps", "caps/s",
                 "lines", "total");
    for (const Sample& sample : samples) {
      const std::string pdf = scannedPdf(sample.picture);
      if (pdf.empty()) continue;
      const CurrencyCode currency = CurrencyCode(sample.truth.currency);
      std::optional<double> atOne;
      for (std::size_t i = 0; i < scales.size(); ++i) {
        ReceiptPages::Reading reading;
        double scale = scales[i];
        std::optional<double> caps;
        if (scale > 0) {
          const std::vector<std::uint8_t> drawn =
              pdfPageImageAt(testing::bytesOf(pdf), 0, 150 * scale);
          caps = pdfPageCapitalPixels(drawn);
          reading = ReceiptPages::readPicture(recognizer, drawn, currency);
        } else {
          const PdfPageImages drawn = pdfPages(testing::bytesOf(pdf), 1);
          if (drawn.images.empty()) continue;
          PIX* pix = pixReadMem(drawn.images[0].data(), drawn.images[0].size());
          PIX* own = pixReadMem(sample.picture.data(), sample.picture.size());
          if (pix != nullptr && own != nullptr)
            scale = static_cast<double>(pixGetHeight(pix)) / pixGetHeight(own);
          pixDestroy(&pix);
          pixDestroy(&own);
          caps = pdfPageCapitalPixels(drawn.images[0]);
          ReceiptPages::DocumentReading document =
              ReceiptPages::readPdf(recognizer, testing::bytesOf(pdf), currency);
          if (!document.pages.empty()) reading = std::move(document.pages.front());
          reading.proposal = std::move(document.proposal);
        }
        const ReceiptScore score(reading.proposal, sample.truth);
        PerScale& t = tally[i];
        t.expected += score.expected;
        t.matched += score.matched;
        t.totals += score.totalRight.value_or(false);
        t.scaleSum += scale;
        if (scales[i] == 1.0) atOne = caps;
        t.measured += caps.has_value();
        if (caps && atOne && scale > 0) {
          // The measure at this scale over the one at the scan's own pixels,
          // both taken to the scan's pixels.
          const double ratio = *caps / scale / *atOne;
          ++t.consistent;
          t.measureRatio += ratio;
          t.worstRatio =
              std::abs(std::log(ratio)) > std::abs(std::log(t.worstRatio)) ? ratio : t.worstRatio;
        }
        std::fprintf(stderr, "%-22s %6.2f %7.1f %7.1f %3lld/%-3lld %5d\n", sample.name.c_str(),
                     scale, caps.value_or(0), caps.value_or(0) / scale,
                     static_cast<long long>(score.matched), static_cast<long long>(score.expected),
                     static_cast<int>(score.totalRight.value_or(false)));
      }
    }
  }
  const auto receipts = static_cast<double>(samples.size());
  for (std::size_t i = 0; i < scales.size(); ++i) {
    const PerScale& t = tally[i];
    char prefix[32];
    if (scales[i] > 0)
      std::snprintf(prefix, sizeof prefix, "x%.2f_", scales[i]);
    else
      std::snprintf(prefix, sizeof prefix, "chosen_");
    const std::string p = prefix;
    state.counters[p + "lines_right_pct"] =
        t.expected > 0 ? 100.0 * static_cast<double>(t.matched) / static_cast<double>(t.expected)
                       : 0;
    state.counters[p + "total_right_pct"] = 100.0 * static_cast<double>(t.totals) / receipts;
    state.counters[p + "caps_vs_own"] =
        t.consistent > 0 ? t.measureRatio / static_cast<double>(t.consistent) : 0;
    state.counters[p + "measured"] = static_cast<double>(t.measured);
    state.counters[p + "caps_vs_own_worst"] = t.worstRatio;
    if (scales[i] == 0) state.counters[p + "mean_scale"] = t.scaleSum / receipts;
  }
  state.counters["receipts"] = receipts;
}
BENCHMARK(BM_ReceiptScanScale)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The picture as a dot-matrix printer strikes it: a dot in each 3-pixel cell
// the glyphs cover (the upper arm, middle and lower arm of a cross).
std::vector<std::uint8_t> dotMatrixPng(const std::vector<std::uint8_t>& picture) {
  PIX* read = pixReadMem(picture.data(), picture.size());
  if (read == nullptr) return {};
  PIX* gray = pixConvertTo8(read, 0);
  pixDestroy(&read);
  if (gray == nullptr) return {};
  const int w = pixGetWidth(gray), h = pixGetHeight(gray);
  PIX* out = pixCreate(w, h, 8);
  pixSetAll(out);
  for (int cy = 0; cy + 3 <= h; cy += 3)
    for (int cx = 0; cx + 3 <= w; cx += 3) {
      l_uint32 sum = 0;
      for (int y = cy; y < cy + 3; ++y)
        for (int x = cx; x < cx + 3; ++x) {
          l_uint32 v = 0;
          pixGetPixel(gray, x, y, &v);
          sum += v;
        }
      if (sum / 9 >= 185) continue;
      for (int y = cy; y < cy + 3; ++y)
        for (int x = cx; x < cx + 3; ++x)
          if (x == cx + 1 || y == cy + 1) pixSetPixel(out, x, y, 30);
    }
  l_uint8* bytes = nullptr;
  size_t size = 0;
  std::vector<std::uint8_t> png;
  if (pixWriteMem(&bytes, &size, out, IFF_PNG) == 0) png.assign(bytes, bytes + size);
  lept_free(bytes);
  pixDestroy(&out);
  pixDestroy(&gray);
  return png;
}

// Tuning evidence for dot-matrix print: the development part's clean
// pictures struck as dots, and its own dot-matrix receipts, read.
void BM_ReceiptDotMatrix(benchmark::State& state) {
  std::vector<Sample> samples = corpus();
  std::erase_if(samples, [](const Sample& s) {
    const std::string kind = s.truth.kind.value_or("");
    return receiptCorpusSplit(s.name) != ReceiptCorpusSplit::dev ||
           (kind.find("clean") != 0 && kind.find("dot-matrix") != 0);
  });
  VisionTextRecognizer recognizer;
  std::int64_t expected = 0, matched = 0, totals = 0;
  for (auto _ : state)
    for (const Sample& sample : samples) {
      const bool dotted = sample.truth.kind.value_or("").find("dot-matrix") == 0;
      const std::vector<std::uint8_t> picture =
          dotted ? sample.picture : dotMatrixPng(sample.picture);
      const ReceiptPages::Reading reading =
          ReceiptPages::readPicture(recognizer, picture, CurrencyCode(sample.truth.currency));
      const ReceiptScore score(reading.proposal, sample.truth);
      expected += score.expected;
      matched += score.matched;
      totals += score.totalRight.value_or(false);
      std::fprintf(stderr, "%-22s %3lld/%-3lld %d\n", sample.name.c_str(),
                   static_cast<long long>(score.matched), static_cast<long long>(score.expected),
                   static_cast<int>(score.totalRight.value_or(false)));
    }
  state.counters["receipts"] = static_cast<double>(samples.size());
  state.counters["lines_right_pct"] =
      expected > 0 ? 100.0 * static_cast<double>(matched) / static_cast<double>(expected) : 0;
  state.counters["total_right_pct"] = 100.0 * static_cast<double>(totals) /
                                      std::max<double>(1, static_cast<double>(samples.size()));
}
BENCHMARK(BM_ReceiptDotMatrix)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The process on two of the cores it may use.
void onTwoCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  sched_setaffinity(0, sizeof two, &two);
}

// A picture as large as is read, filled with copies of a till roll under
// noise: far more rows than the engine reads within the bound.
std::vector<std::uint8_t> slowPage() {
  const std::filesystem::path roll =
      std::filesystem::path(COFFER_RECEIPT_CORPUS) / "r28-es-till-roll.png";
  PIX* read = pixRead(roll.c_str());
  if (read == nullptr) return {};
  PIX* gray = pixConvertTo8(read, 0);
  pixDestroy(&read);
  const int w = pixGetWidth(gray), h = pixGetHeight(gray);
  const int across = std::max(1, 6000 / w), down = std::max(1, 8000 / h);
  PIX* page = pixCreate(w * across, h * down, 8);
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < down; ++j) pixRasterop(page, i * w, j * h, w, h, PIX_SRC, gray, 0, 0);
  PIX* noisy = pixAddGaussianNoise(page, 20);
  l_uint8* bytes = nullptr;
  size_t size = 0;
  std::vector<std::uint8_t> png;
  if (noisy != nullptr && pixWriteMem(&bytes, &size, noisy, IFF_PNG) == 0)
    png.assign(bytes, bytes + size);
  lept_free(bytes);
  pixDestroy(&noisy);
  pixDestroy(&page);
  pixDestroy(&gray);
  return png;
}

void BM_ReceiptPageTimeBound(benchmark::State& state) {
  for (auto _ : state) {
    const ChildRun run = inChild([] {
      onTwoCores();
      const std::vector<std::uint8_t> page = slowPage();
      if (page.empty()) return std::string();
      VisionTextRecognizer recognizer;
      const auto start = Clock::now();
      const ReceiptPages::Reading reading =
          ReceiptPages::readPicture(recognizer, page, CurrencyCode::eur());
      std::ostringstream out;
      out << millisecondsSince(start) << ' ' << reading.stoppedInTime() << ' '
          << reading.lines.size() << '\n';
      return out.str();
    });
    std::istringstream line(run.output);
    double ms = 0;
    int stopped = 0;
    std::size_t lines = 0;
    if (!(line >> ms >> stopped >> lines)) {
      state.SkipWithError("the slow page could not be read");
      return;
    }
    state.counters["seconds"] = ms / 1000.0;
    state.counters["bound_seconds"] =
        std::chrono::duration<double>(ReceiptPages::pageTimeBound).count();
    state.counters["stopped_in_time"] = stopped;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["cpu_seconds"] = run.cpuSeconds;
  }
}
BENCHMARK(BM_ReceiptPageTimeBound)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
