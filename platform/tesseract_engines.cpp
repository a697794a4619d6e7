// The recognition engines of one thread: without dictionary, with
// dictionary, and orientation detection.
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_recognition_internal.h"

// Of the engine's own OpenMP runtime, libgomp, which it links and so does
// this library: a build with clang must not bring a second runtime (its
// own ran the engine's parallel work a third slower under the sanitizers).
extern "C" void omp_set_max_active_levels(int levels);

namespace coffer::detail {

namespace {

std::atomic<std::uint64_t> runs{0};

using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

Engine startEngine(const char* languages, tesseract::OcrEngineMode mode, bool dictionary) {
  auto engine = std::make_unique<tesseract::TessBaseAPI>();
  std::vector<std::string> names = {"debug_file"};
  std::vector<std::string> values = {"/dev/null"};
  if (!dictionary) {
    names.insert(names.end(), {"load_system_dawg", "load_freq_dawg"});
    values.insert(values.end(), {"0", "0"});
  }
  if (engine->Init(nullptr, languages, mode, nullptr, 0, &names, &values, false) != 0)
    throw RecognitionError(RecognitionError::EngineUnavailable{});
  // A receipt is one column of rows: read as one block, a row keeps its
  // price, which the automatic layout may split off and lose.
  engine->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
  return engine;
}

struct ThreadEngines {
  std::string languages;
  Engine plain;
  Engine corrected;
};

// The engine with dictionary is started only when a reading asks for it, and
// ended after that reading.
ThreadEngines& enginesFor(const std::string& languages, bool corrected) {
  thread_local ThreadEngines engines;
  if (engines.languages != languages || !engines.plain) {
    engines = ThreadEngines{};
    engines.plain = startEngine(languages.c_str(), tesseract::OEM_LSTM_ONLY, false);
    engines.languages = languages;
  }
  if (corrected && !engines.corrected)
    engines.corrected = startEngine(languages.c_str(), tesseract::OEM_LSTM_ONLY, true);
  return engines;
}

// Started for each detection and ended after it: only pages that do not
// add up are asked about.
Engine orientationEngine() {
  Engine engine = startEngine("osd", tesseract::OEM_TESSERACT_ONLY, true);
  engine->SetPageSegMode(tesseract::PSM_OSD_ONLY);
  return engine;
}

std::string ownText(const char* text) {
  std::string s = text != nullptr ? text : "";
  delete[] text;
  return s;
}

struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Picture {
  double width = 1;
  double height = 1;

  NormPoint point(double x, double y) const { return {x / width, 1.0 - y / height}; }
  NormRect rect(const PixelBox& b) const {
    return {b.left / width, 1.0 - b.bottom / height, (b.right - b.left) / width,
            (b.bottom - b.top) / height};
  }
};

// Corners of a slanted line: sides parallel to its baseline, within its box.
std::array<NormPoint, 4> corners(const PixelBox& box, std::optional<std::array<int, 4>> baseline,
                                 const Picture& picture) {
  const double left = box.left, right = box.right, top = box.top, bottom = box.bottom;
  double rise = 0;  // how far the baseline falls (in picture rows) across the box
  if (baseline && (*baseline)[2] != (*baseline)[0]) {
    const double slope = static_cast<double>((*baseline)[3] - (*baseline)[1]) /
                         static_cast<double>((*baseline)[2] - (*baseline)[0]);
    rise = slope * (right - left);
    if (!(std::abs(rise) < (bottom - top) / 2)) rise = 0;  // not a slant this box can hold
  }
  if (rise >= 0)
    return {picture.point(left, top), picture.point(right, top + rise),
            picture.point(right, bottom), picture.point(left, bottom - rise)};
  return {picture.point(left, top - rise), picture.point(right, top),
          picture.point(right, bottom + rise), picture.point(left, bottom)};
}

// The engine splits its work over OpenMP threads of its own; with two
// engines per page and pages read side by side those threads only contend
// (and spin) for the same cores. Each thread that runs an engine runs it
// alone.
void oneThreadPerEngine() {
  thread_local const bool set = [] {
    omp_set_max_active_levels(0);
    return true;
  }();
  (void)set;
}

bool pastDeadline(void* deadline, int) {
  const auto& at = *static_cast<const ReceiptTextRecognizer::Deadline*>(deadline);
  return at && std::chrono::steady_clock::now() >= *at;
}

// A run stopped by its deadline keeps the words read before it.
void recognize(tesseract::TessBaseAPI& engine, ReceiptTextRecognizer::Deadline deadline) {
  oneThreadPerEngine();
  ++runs;
  tesseract::ETEXT_DESC monitor;
  monitor.cancel = &pastDeadline;
  monitor.cancel_this = &deadline;
  if (engine.Recognize(deadline ? &monitor : nullptr) != 0 && !pastDeadline(&deadline, 0))
    throw RecognitionError(RecognitionError::Failed{});
}

// Lines as the engine found them, with their words. A run stopped at its
// deadline has read the page's first words only: past the deadline the
// first word without text ends the lines, as walking the unread rest of a
// large page takes seconds.
template <class Visit>
void eachLine(tesseract::TessBaseAPI& engine, ReceiptTextRecognizer::Deadline deadline,
              Visit visit) {
  const std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
  if (!it) return;
  EngineObservation line;
  bool open = false;
  const auto close = [&] {
    if (open && !line.words.empty()) visit(std::move(line));
    line = EngineObservation{};
    open = false;
  };
  do {
    if (it->Empty(tesseract::RIL_WORD)) continue;
    if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || !open) {
      close();
      open = true;
      PixelBox box;
      it->BoundingBox(tesseract::RIL_TEXTLINE, &box.left, &box.top, &box.right, &box.bottom);
      std::array<int, 4> base{};
      const bool hasBaseline =
          it->Baseline(tesseract::RIL_TEXTLINE, &base[0], &base[1], &base[2], &base[3]);
      line.confidence = it->Confidence(tesseract::RIL_TEXTLINE) / 100.0f;
      visit.begin(line, box, hasBaseline ? std::optional(base) : std::nullopt);
    }
    std::string text = ownText(it->GetUTF8Text(tesseract::RIL_WORD));
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == ' ' || c == '\n' || c == '\r'; }),
               text.end());
    if (text.empty()) {
      if (pastDeadline(&deadline, 0)) break;
      continue;
    }
    PixelBox box;
    const bool hasBox =
        it->BoundingBox(tesseract::RIL_WORD, &box.left, &box.top, &box.right, &box.bottom);
    visit.word(line, std::move(text), hasBox ? std::optional(box) : std::nullopt);
  } while (it->Next(tesseract::RIL_WORD));
  close();
}

struct LineCollector {
  Picture picture;
  std::vector<EngineObservation>* out = nullptr;

  void begin(EngineObservation& line, const PixelBox& box,
             std::optional<std::array<int, 4>> baseline) const {
    line.rect = picture.rect(box);
    line.corners = corners(box, baseline, picture);
  }
  void word(EngineObservation& line, std::string text, std::optional<PixelBox> box) const {
    if (!line.text.empty()) line.text += ' ';
    line.text += text;
    line.words.push_back({std::move(text), box ? std::optional(picture.rect(*box)) : std::nullopt});
  }
  void operator()(EngineObservation line) const { out->push_back(std::move(line)); }
};

std::vector<EngineObservation> observations(tesseract::TessBaseAPI& engine, const Picture& picture,
                                            ReceiptTextRecognizer::Deadline deadline) {
  std::vector<EngineObservation> lines;
  eachLine(engine, deadline, LineCollector{picture, &lines});
  return lines;
}

}  // namespace

EngineReading readWithEngines(PIX* gray8, const std::string& engineLanguages, bool corrected,
                              ReceiptTextRecognizer::Deadline deadline) {
  ThreadEngines& engines = enginesFor(engineLanguages, corrected);
  const Picture picture{static_cast<double>(std::max(1, pixGetWidth(gray8))),
                        static_cast<double>(std::max(1, pixGetHeight(gray8)))};
  EngineReading reading;
  if (!corrected) {
    engines.plain->SetImage(gray8);
    std::exception_ptr failure;
    try {
      recognize(*engines.plain, deadline);
      reading.plain = observations(*engines.plain, picture, deadline);
    } catch (...) {
      failure = std::current_exception();
    }
    engines.plain->Clear();
    if (failure) std::rethrow_exception(failure);
    return reading;
  }
  // Each engine gets its own copy: Leptonica's reference counts are not
  // shared safely between threads.
  const PixPtr copy(pixCopy(nullptr, gray8));
  if (!copy) throw RecognitionError(RecognitionError::Failed{});
  engines.plain->SetImage(gray8);
  engines.corrected->SetImage(copy.get());

  auto dictionaryReading = std::async(std::launch::async, [&engines, &picture, deadline] {
    recognize(*engines.corrected, deadline);
    return observations(*engines.corrected, picture, deadline);
  });
  std::exception_ptr failure;
  try {
    recognize(*engines.plain, deadline);
    reading.plain = observations(*engines.plain, picture, deadline);
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    for (auto& line : dictionaryReading.get())
      reading.corrected.push_back({line.rect, {line.text}});
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  engines.plain->Clear();
  // Wanted only for pages that do not add up: let go of its memory.
  engines.corrected.reset();
  if (failure) std::rethrow_exception(failure);
  return reading;
}

std::vector<CorrectedObservation> readWithDictionary(PIX* gray8, const std::string& engineLanguages,
                                                     ReceiptTextRecognizer::Deadline deadline) {
  ThreadEngines& engines = enginesFor(engineLanguages, true);
  const Picture picture{static_cast<double>(std::max(1, pixGetWidth(gray8))),
                        static_cast<double>(std::max(1, pixGetHeight(gray8)))};
  engines.corrected->SetImage(gray8);
  std::vector<CorrectedObservation> corrected;
  std::exception_ptr failure;
  try {
    recognize(*engines.corrected, deadline);
    for (auto& line : observations(*engines.corrected, picture, deadline))
      corrected.push_back({line.rect, {std::move(line.text)}});
  } catch (...) {
    failure = std::current_exception();
  }
  // Wanted only for pages that do not add up: let go of its memory.
  engines.corrected.reset();
  if (failure) std::rethrow_exception(failure);
  return corrected;
}

ReceiptPageReading::TurnGuess turnGuess(PIX* page) {
  const Engine detection = orientationEngine();
  tesseract::TessBaseAPI& engine = *detection;
  engine.SetImage(page);
  int degrees = 0;
  float confidence = 0, scriptConfidence = 0;
  const char* script = nullptr;
  oneThreadPerEngine();
  ++runs;
  const bool detected =
      engine.DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
  engine.Clear();
  if (!detected || degrees % 90 != 0 || !std::isfinite(confidence)) return {};
  // The engine reports how far the picture is turned clockwise.
  const int quarters = (4 - ((degrees / 90) % 4 + 4) % 4) % 4;
  return {quarters, static_cast<double>(confidence)};
}

PixPtr turnedBy(PixPtr page, int quarters) {
  quarters = (quarters % 4 + 4) % 4;
  if (quarters == 0) return page;
  PixPtr upright(pixRotateOrth(page.get(), quarters));
  return upright ? std::move(upright) : std::move(page);
}

std::uint64_t engineRunCount() { return runs.load(); }

}  // namespace coffer::detail
