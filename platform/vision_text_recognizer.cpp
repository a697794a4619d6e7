#include "platform/vision_text_recognizer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "platform/image_decoder.h"
#include "platform/system_log.h"
#include "platform/text_recognition_internal.h"

namespace coffer {

namespace {

using Band = VisionTextRecognizer::Band;
using Strip = VisionTextRecognizer::Strip;
using Whole = VisionTextRecognizer::Whole;

std::int64_t roundAway(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double limit = 9.0e18;
  return std::llround(std::clamp(value, -limit, limit));
}

std::int64_t area(const TextBox& box) { return box.width * box.height; }

std::int64_t intersectionArea(const TextBox& a, const TextBox& b) {
  const std::int64_t width = std::min(a.right(), b.right()) - std::max(a.left, b.left);
  const std::int64_t height = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

double intersectionArea(const detail::NormRect& a, const detail::NormRect& b) {
  const double width = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
  const double height = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string current;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// Lines of one reading, in page thousandths.
std::vector<RecognizedTextLine> linesOf(const detail::EngineReading& reading, const Band& band) {
  std::vector<RecognizedTextLine> lines;
  lines.reserve(reading.plain.size());
  for (const auto& observation : reading.plain)
    if (!observation.text.empty())
      lines.push_back(detail::lineFromObservation(observation, reading.corrected, band));
  return lines;
}

// One recognition run: both engines on one picture.
std::vector<RecognizedTextLine> recognizeText(PIX* picture, const Band& band,
                                              const std::string& engineLanguages) {
  return linesOf(detail::readWithEngines(picture, engineLanguages), band);
}

struct UprightReading {
  std::vector<RecognizedTextLine> lines;
  // Set for a long page: whether its strips won.
  std::optional<bool> longPage;
};

// An upright page read whole, and in strips when it is long.
UprightReading readUpright(PIX* page, const std::string& engine) {
  const std::int64_t width = pixGetWidth(page);
  const std::int64_t height = pixGetHeight(page);
  if (std::max(width, height) <= 4096 && 2 * width >= height)
    return {recognizeText(page, Whole{}, engine), std::nullopt};

  const std::vector<Band> strips = VisionTextRecognizer::bands(width, height);
  if (strips.size() == 1 && std::holds_alternative<Whole>(strips.front()))
    return {recognizeText(page, Whole{}, engine), std::nullopt};

  // The strips are read on the engine workers while this thread reads the
  // whole page.
  std::vector<std::pair<const Strip*, std::future<detail::EngineReading>>> pending;
  for (const Band& band : strips) {
    const Strip& strip = std::get<Strip>(band);
    BOX* box = boxCreate(0, static_cast<l_int32>(strip.top), static_cast<l_int32>(width),
                         static_cast<l_int32>(strip.height));
    detail::PixPtr crop(box != nullptr ? pixClipRectangle(page, box, nullptr) : nullptr);
    boxDestroy(&box);
    if (!crop) continue;
    pending.emplace_back(&strip, detail::readWithEnginesElsewhere(std::move(crop), engine));
  }
  std::vector<RecognizedTextLine> whole;
  std::exception_ptr failure;
  try {
    whole = recognizeText(page, Whole{}, engine);
  } catch (...) {
    failure = std::current_exception();
  }
  std::vector<VisionTextRecognizer::KeyedLine> keyed;
  for (auto& [strip, reading] : pending) {
    try {
      for (RecognizedTextLine& line : linesOf(reading.get(), *strip)) {
        const std::int64_t key = detail::distanceKey(line, *strip);
        keyed.push_back({std::move(line), key});
      }
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  detail::PageReading reading =
      detail::chooseReading(std::move(whole), VisionTextRecognizer::mergeStrips(std::move(keyed)));
  return {std::move(reading.lines), reading.inStrips};
}

}  // namespace

const std::vector<std::string>& VisionTextRecognizer::defaultLanguages() {
  static const std::vector<std::string> languages = {"es-ES", "en-US"};
  return languages;
}

std::string VisionTextRecognizer::engineLanguages(const std::vector<std::string>& tags) {
  std::string joined;
  std::set<std::string> seen;
  for (const std::string& tag : tags) {
    const std::string primary = tag.substr(0, tag.find_first_of("-_"));
    std::string code;
    if (primary == "es") code = "spa";
    if (primary == "en") code = "eng";
    if (code.empty()) throw RecognitionError(RecognitionError::UnsupportedLanguage{tag});
    if (!seen.insert(code).second) continue;
    if (!joined.empty()) joined += '+';
    joined += code;
  }
  if (joined.empty()) throw RecognitionError(RecognitionError::UnsupportedLanguage{""});
  return joined;
}

std::vector<Band> VisionTextRecognizer::bands(std::int64_t width, std::int64_t height) {
  if (width <= 0 || 2 * width >= height) return {Whole{}};
  const std::int64_t h = 3 * width / 2;
  const std::int64_t overlap = 3 * width / 8;
  const std::int64_t step = h - overlap;
  const std::int64_t margin = 3 * width / 16;
  std::vector<Band> strips;
  for (std::int64_t g = 0;; g += step) {
    const std::int64_t b = g + h;
    Strip strip;
    strip.top = b < height ? g : std::max<std::int64_t>(height - h, 0);
    strip.height = std::min(height, h);
    strip.ownTop = g == 0 ? 0 : g + margin;
    strip.ownBottom = b >= height ? height : b - margin;
    strip.pageHeight = height;
    strips.emplace_back(strip);
    if (b >= height) break;
  }
  return strips;
}

std::vector<RecognizedTextLine> VisionTextRecognizer::mergeStrips(std::vector<KeyedLine> lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const KeyedLine& a, const KeyedLine& b) { return a.key > b.key; });
  std::vector<RecognizedTextLine> kept;
  for (KeyedLine& keyed : lines) {
    const bool covered = std::any_of(kept.begin(), kept.end(), [&](const RecognizedTextLine& k) {
      const std::int64_t a = intersectionArea(k.box, keyed.line.box);
      const std::int64_t s = std::min(area(k.box), area(keyed.line.box));
      return s > 0 && s < 2 * a;
    });
    if (!covered) kept.push_back(std::move(keyed.line));
  }
  return kept;
}

std::size_t VisionTextRecognizer::figureCount(const std::vector<RecognizedTextLine>& lines) {
  // Matches of «\d[.,]\d{2}(?!\d)», left to right without overlap.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t count = 0;
  for (const auto& line : lines) {
    const std::string& t = line.text;
    for (std::size_t i = 0; i + 4 <= t.size();) {
      if (digit(t[i]) && (t[i + 1] == '.' || t[i + 1] == ',') && digit(t[i + 2]) &&
          digit(t[i + 3]) && (i + 4 == t.size() || !digit(t[i + 4]))) {
        ++count;
        i += 4;
      } else {
        ++i;
      }
    }
  }
  return count;
}

std::vector<RecognizedTextLine> VisionTextRecognizer::recognize(std::span<const std::uint8_t> image,
                                                                int quarterTurns) {
  const std::string engine = engineLanguages(languages);
  const detail::PixPtr page = detail::turnedBy(detail::decodePix(image), quarterTurns);
  UprightReading reading = readUpright(page.get(), engine);
  if (reading.longPage)
    SystemLog::write(SystemLog::Level::info, "receipts",
                     *reading.longPage ? "long page read in strips" : "long page read whole");
  return std::move(reading.lines);
}

ReceiptPageReading::TurnGuess VisionTextRecognizer::detectTurn(
    std::span<const std::uint8_t> image) {
  engineLanguages(languages);
  const detail::PixPtr page = detail::decodePix(image);
  return detail::turnGuess(page.get());
}

std::vector<RecognizedTextLine> VisionTextRecognizer::reread(std::span<const std::uint8_t> image,
                                                             const std::vector<TextBox>& regions,
                                                             int quarterTurns) {
  if (regions.empty()) return {};
  const std::string engine = engineLanguages(languages);
  detail::PixPtr page;
  try {
    page = detail::turnedBy(detail::decodePix(image), quarterTurns);
  } catch (const ImageError&) {
    return {};
  }
  const double width = pixGetWidth(page.get());
  const double height = pixGetHeight(page.get());
  std::vector<RecognizedTextLine> lines;
  for (const TextBox& region : regions) {
    const double minX =
        std::max(0.0, std::floor(static_cast<double>(region.left) * width / 1000.0));
    const double minY =
        std::max(0.0, std::floor(static_cast<double>(region.top) * height / 1000.0));
    const double maxX =
        std::min(width, std::ceil(static_cast<double>(region.right()) * width / 1000.0));
    const double maxY =
        std::min(height, std::ceil(static_cast<double>(region.bottom()) * height / 1000.0));
    if (!(maxX > minX && maxY > minY)) continue;
    BOX* box = boxCreate(static_cast<l_int32>(minX), static_cast<l_int32>(minY),
                         static_cast<l_int32>(maxX - minX), static_cast<l_int32>(maxY - minY));
    const detail::PixPtr crop(box != nullptr ? pixClipRectangle(page.get(), box, nullptr)
                                             : nullptr);
    boxDestroy(&box);
    if (!crop) continue;
    const detail::PixPtr enlarged(pixScale(crop.get(), 2.0f, 2.0f));
    if (!enlarged) continue;
    const Region band{minX / width, 1.0 - maxY / height, (maxX - minX) / width,
                      (maxY - minY) / height};
    for (RecognizedTextLine& line : recognizeText(enlarged.get(), band, engine))
      lines.push_back(std::move(line));
  }
  return lines;
}

namespace detail {

NormPoint mapThroughBand(NormPoint point, const Band& band) {
  if (const auto* strip = std::get_if<VisionTextRecognizer::Strip>(&band)) {
    const auto pageHeight = static_cast<double>(strip->pageHeight);
    if (pageHeight <= 0) return point;
    return {point.x, (point.y * static_cast<double>(strip->height) +
                      static_cast<double>(strip->pageHeight - strip->top - strip->height)) /
                         pageHeight};
  }
  if (const auto* region = std::get_if<VisionTextRecognizer::Region>(&band))
    return {point.x * region->width + region->x, point.y * region->height + region->y};
  return point;
}

NormRect mapThroughBand(const NormRect& rect, const Band& band) {
  const NormPoint low = mapThroughBand(NormPoint{rect.x, rect.y}, band);
  const NormPoint high = mapThroughBand(NormPoint{rect.maxX(), rect.maxY()}, band);
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

PagePoint pageThousandths(NormPoint point) {
  return {roundAway(point.x * 1000.0), roundAway((1.0 - point.y) * 1000.0)};
}

std::int64_t confidenceThousandths(float confidence) {
  if (!std::isfinite(confidence)) return 0;
  return std::clamp<std::int64_t>(roundAway(static_cast<double>(confidence * 1000.0f)), 0, 1000);
}

std::vector<std::string> alternativesFor(const EngineObservation& observation,
                                         const std::vector<CorrectedObservation>& corrected) {
  const double ownArea = observation.rect.area();
  if (!(ownArea > 0) || corrected.empty()) return {};
  const CorrectedObservation* best = nullptr;
  double bestArea = 0;
  for (const auto& candidate : corrected) {
    const double overlap = intersectionArea(observation.rect, candidate.rect);
    if (best == nullptr || overlap > bestArea) {
      best = &candidate;
      bestArea = overlap;
    }
  }
  if (!(bestArea > 0) || !(bestArea > ownArea / 2)) return {};
  std::vector<std::string> alternatives;
  for (const std::string& text : best->candidates) {
    if (text == observation.text) continue;
    if (std::find(alternatives.begin(), alternatives.end(), text) != alternatives.end()) continue;
    alternatives.push_back(text);
  }
  if (alternatives.size() > 4) alternatives.resize(4);
  return alternatives;
}

RecognizedTextLine lineFromObservation(const EngineObservation& observation,
                                       const std::vector<CorrectedObservation>& corrected,
                                       const Band& band) {
  TextQuad quad;
  quad.topLeft = pageThousandths(mapThroughBand(observation.corners[0], band));
  quad.topRight = pageThousandths(mapThroughBand(observation.corners[1], band));
  quad.bottomRight = pageThousandths(mapThroughBand(observation.corners[2], band));
  quad.bottomLeft = pageThousandths(mapThroughBand(observation.corners[3], band));

  std::vector<RecognizedWord> words;
  const std::vector<std::string> texts = wordsOf(observation.text);
  for (std::size_t i = 0; i < texts.size() && i < observation.words.size(); ++i) {
    if (!observation.words[i].rect) continue;
    const NormRect rect = mapThroughBand(*observation.words[i].rect, band);
    words.push_back({texts[i],
                     {roundAway(rect.x * 1000.0), roundAway((1.0 - rect.maxY()) * 1000.0),
                      roundAway(rect.width * 1000.0), roundAway(rect.height * 1000.0)}});
  }
  return RecognizedTextLine::withQuad(observation.text, quad,
                                      confidenceThousandths(observation.confidence),
                                      std::move(words), alternativesFor(observation, corrected));
}

std::int64_t distanceKey(const RecognizedTextLine& line, const VisionTextRecognizer::Strip& strip) {
  const std::int64_t centre = line.box.top + line.box.height / 2;
  const std::int64_t centrePixels = centre * strip.pageHeight / 1000;
  std::int64_t key = std::numeric_limits<std::int64_t>::max();
  if (strip.ownTop != 0) key = centrePixels - strip.top;
  if (strip.ownBottom != strip.pageHeight)
    key = std::min(key, strip.top + strip.height - centrePixels);
  return key;
}

PageReading chooseReading(std::vector<RecognizedTextLine> whole,
                          std::vector<RecognizedTextLine> strips) {
  const std::size_t inStrips = VisionTextRecognizer::figureCount(strips);
  const std::size_t onPage = VisionTextRecognizer::figureCount(whole);
  if (onPage * 11 < inStrips * 10) return {std::move(strips), true};
  return {std::move(whole), false};
}

}  // namespace detail

}  // namespace coffer
