/*
 * Turns the bytes of a picture into text lines placed in thousandths of the page. An entry point
 * has the picture decoded and prepared through preparedPage, hands it to the engines, and
 * lineFromObservation maps what they saw back onto the whole page. Checks of turn, rows and ink
 * use the page as prepared; readings use a copy made legible besides. The decoded picture, the
 * last two pages and the last full plain reading stay in a memo under one lock, so checks followed
 * by a reading of the same picture do not repeat that work. Engine runs happen outside the lock.
 */
#include "platform/vision_text_recognizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/image_decoder.h"
#include "platform/text_recognition_internal.h"

namespace coffer {

namespace {

using Band = VisionTextRecognizer::Band;
using Whole = VisionTextRecognizer::Whole;
using detail::evenlyLit;
using detail::legible;
using detail::levelled;
using detail::marksBesideRows;
using detail::rowStrength;
using detail::thick;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The limit lies just inside the range of
// a 64-bit integer, since llround has no defined result beyond it; NaN and infinities become 0.
std::int64_t roundAway(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double limit = 9.0e18;
  return std::llround(std::clamp(value, -limit, limit));
}

// Rectangles that are apart or only touch have a width or height of zero or less and give 0.
// Testing both sides matters: two negative sides would multiply to a positive area.
double intersectionArea(const detail::NormRect& a, const detail::NormRect& b) {
  const double width = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
  const double height = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// Runs of blanks yield no empty words, so the index of a word can be matched with the engine's
// word boxes in lineFromObservation. Only ASCII blanks split; the bytes of longer UTF-8 characters
// are never among them.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string current;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      if (!current.empty()) words.push_back(std::move(current));
      // A moved-from string has no specified content, so it is emptied before the next word is
      // gathered.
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

// What a page picture is checked as: upright, cut to its paper, evenly lit
// and level; it is read made legible besides. A page whose rows slant a
// degree or more is levelled with the table around its paper and cut
// again: cut slanted, the paper's edges and the table beside them stay in
// the page. Under a degree, the edges stay within a tile or two of the cut.
detail::PixPtr prepared(detail::PixPtr decoded, int quarterTurns) {
  detail::PixPtr turned = detail::turnedBy(std::move(decoded), quarterTurns);
  // onPaper takes over what it is given, so it gets a clone. The turned picture with its
  // surroundings must survive for the second cut below.
  detail::PixPtr page = evenlyLit(detail::onPaper(detail::PixPtr(pixClone(turned.get()))));
  const std::optional<float> slant = detail::slantOf(page.get());
  if (!slant) return page;
  if (std::abs(*slant) < 1.0f) return levelled(std::move(page), *slant);
  detail::PixPtr level = detail::levelledWithGround(std::move(turned), *slant);
  // Kept only to be compared: onPaper handing back the very same picture means that it cut nothing
  // off.
  PIX* const whole = level.get();
  detail::PixPtr cut = detail::onPaper(std::move(level));
  // Nothing to cut once level: levelled as it was.
  if (cut.get() == whole) return levelled(std::move(page), *slant);
  return evenlyLit(std::move(cut));
}

// One recognition run on one picture; both engines with `corrected`.
std::vector<RecognizedTextLine> recognizeText(PIX* picture, const Band& band,
                                              const std::string& engineLanguages, bool corrected,
                                              ReceiptTextRecognizer::Deadline deadline) {
  return linesOf(detail::readWithEngines(picture, engineLanguages, corrected, deadline), band);
}

// FNV-1a over the picture's bytes: which picture a reading was of.
std::uint64_t pictureKey(std::span<const std::uint8_t> image) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const std::uint8_t byte : image) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Which picture, turned and thickened how, a kept step was on.
struct PageKey {
  std::uint64_t picture = 0;
  std::size_t size = 0;
  int quarterTurns = 0;
  bool thickened = false;

  friend bool operator==(const PageKey&, const PageKey&) = default;
};

// The turn is brought into 0 to 3, so that equal turns share a key: -1 becomes 3 and 5 becomes 1.
// The byte count stands beside the hash, so two pictures must agree in both to be taken for the
// same.
PageKey keyOf(std::span<const std::uint8_t> image, int quarterTurns, bool thickened) {
  return {pictureKey(image), image.size(), (quarterTurns % 4 + 4) % 4, thickened};
}

// Takes ownership of the page; a null one becomes a Failed error, so callers need not test for it.
detail::PixPtr owned(Pix* page) {
  if (page == nullptr) throw RecognitionError(RecognitionError::Failed{});
  return detail::PixPtr(page);
}

}  // namespace

// What is remembered between calls. The lock covers all fields, and the pictures held here are
// handed out as clones or copies, never as the kept pointers themselves.
struct VisionTextRecognizer::Memo {
  // A page prepared, and made legible once it is read.
  struct Page {
    PageKey key;
    detail::PixPtr checked;
    // Null until a reading first asks for it; checks alone do not pay for making the page legible.
    detail::PixPtr read;
  };
  std::mutex lock;
  // The last page prepared, and the one before it: the checks of a page's
  // turn go back and forth between two turns.
  std::optional<Page> page;
  std::optional<Page> earlier;
  // The last picture decoded, which every check and preparation of it
  // starts from.
  std::optional<std::pair<std::uint64_t, std::size_t>> decodedKey;
  detail::PixPtr decoded;
  // Empty means that the remembered reading must not be used. It is set last, after the engine
  // name and the observations it vouches for.
  std::optional<PageKey> readingKey;
  std::string readingEngine;
  std::vector<detail::EngineObservation> plain;
};

VisionTextRecognizer::VisionTextRecognizer() : VisionTextRecognizer(defaultLanguages()) {}

// The tags are not checked here. engineLanguages refuses an unsupported one when a call needs the
// engine's languages.
VisionTextRecognizer::VisionTextRecognizer(std::vector<std::string> languageTags)
    : languages(std::move(languageTags)), memo(std::make_shared<Memo>()) {}

// Finds the page in the two slots of the memo, or makes it from its half turn or from the decoded
// picture. The caller owns the returned pointer, which is null when the last copy could not be
// made.
Pix* VisionTextRecognizer::preparedPage(std::span<const std::uint8_t> image, int quarterTurns,
                                        bool forReading) {
  // Thickening is left out of the key because it is applied after the memo, on the copy handed
  // out. Thick and plain readings thus share one prepared page.
  const PageKey key = keyOf(image, quarterTurns, false);
  PageKey halfTurned = key;
  halfTurned.quarterTurns = (key.quarterTurns + 2) % 4;
  const auto madeLegible = [](Memo::Page& page) {
    if (!page.read) page.read = legible(detail::PixPtr(pixClone(page.checked.get())));
  };
  detail::PixPtr page;
  {
    // Held through the whole preparation, so a second caller waits and then finds the page instead
    // of preparing it again.
    const std::lock_guard guard(memo->lock);
    if (!(memo->page && memo->page->key == key)) {
      if (memo->earlier && memo->earlier->key == key) {
        // The page asked for becomes the current one and the other stays as the earlier, so going
        // back and forth between two turns costs nothing.
        std::swap(memo->page, memo->earlier);
      } else {
        // Lit, levelled and enlarged alike half a turn away: the page kept
        // is only turned.
        Memo::Page* half = memo->page && memo->page->key == halfTurned         ? &*memo->page
                           : memo->earlier && memo->earlier->key == halfTurned ? &*memo->earlier
                                                                               : nullptr;
        Memo::Page made{key, nullptr, nullptr};
        if (half != nullptr) {
          // The half turn is made legible before it is rotated, so this step too is done once for
          // both turns.
          if (forReading) madeLegible(*half);
          // With a null destination the rotation makes a new picture and leaves the kept one as it
          // is. Should it fail, checked stays null and the page is prepared from the start below.
          made.checked.reset(pixRotate180(nullptr, half->checked.get()));
          if (half->read) made.read.reset(pixRotate180(nullptr, half->read.get()));
        }
        if (!made.checked)
          made.checked = prepared(detail::PixPtr(decodedLocked(image)), quarterTurns);
        // The slots shift only once the new page is complete: an error thrown while decoding or
        // preparing leaves both kept pages in place. The half turn points into one of these slots,
        // so it must not be used from here on.
        memo->earlier = std::move(memo->page);
        memo->page = std::move(made);
      }
    }
    if (forReading) madeLegible(*memo->page);
    // Borrowed from the memo and valid only under the lock. A reading gets pixels of its own, a
    // check a clone that shares them, so a check must not draw on its page.
    PIX* kept = forReading ? memo->page->read.get() : memo->page->checked.get();
    // The checks only look at the page.
    page.reset(forReading ? pixCopy(nullptr, kept) : pixClone(kept));
  }
  if (!page) return nullptr;
  // Runs after the lock is released, on the caller's own copy. Checks ignore the thickened
  // setting.
  return forReading && thickened ? thick(std::move(page)).release() : page.release();
}

const std::vector<std::string>& VisionTextRecognizer::defaultLanguages() {
  static const std::vector<std::string> languages = {"es-ES", "en-US"};
  return languages;
}

// Builds the engine's language list in the order of the tags, each code once: "es-ES", "en-US",
// "es-MX" give "spa+eng". Only the part before the first "-" or "_" counts. An unsupported tag
// throws with that tag, an empty list with an empty one.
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

// Without alternatives, runs the plain engine and remembers what it saw. With them, a remembered
// reading of the same page leaves only the dictionary engine to run; otherwise both run, and that
// result is not remembered.
std::vector<RecognizedTextLine> VisionTextRecognizer::recognize(std::span<const std::uint8_t> image,
                                                                int quarterTurns,
                                                                Alternatives alternatives) {
  const std::string engine = engineLanguages(languages);
  const detail::PixPtr picture = owned(preparedPage(image, quarterTurns));
  const auto inTime = [&] { return !deadline || std::chrono::steady_clock::now() < *deadline; };
  // Here thickening does belong in the key, as it changes the picture the engine reads.
  const PageKey key = keyOf(image, quarterTurns, thickened);
  if (alternatives == Alternatives::none) {
    detail::EngineReading reading = detail::readWithEngines(picture.get(), engine, false, deadline);
    const std::lock_guard guard(memo->lock);
    // Dropped before the fields are replaced, so an error while copying cannot leave the old key
    // on mixed content. A reading that ran out of time therefore leaves nothing remembered.
    memo->readingKey.reset();
    // A reading stopped short is not the page's whole reading.
    if (inTime()) {
      memo->plain = reading.plain;
      memo->readingEngine = engine;
      memo->readingKey = key;
    }
    return linesOf(reading, Whole{});
  }
  // The engine without dictionary reads a page as it did before.
  std::optional<std::vector<detail::EngineObservation>> plain;
  {
    // The observations are copied under the lock and the engine runs after it, so a long reading
    // does not hold up other callers.
    const std::lock_guard guard(memo->lock);
    if (memo->readingKey == key && memo->readingEngine == engine) plain = memo->plain;
  }
  if (plain) {
    detail::EngineReading reading;
    reading.plain = std::move(*plain);
    reading.corrected = detail::readWithDictionary(picture.get(), engine, deadline);
    return linesOf(reading, Whole{});
  }
  return recognizeText(picture.get(), Whole{}, engine, true, deadline);
}

ReceiptPageReading::TurnGuess VisionTextRecognizer::detectTurn(
    std::span<const std::uint8_t> image) {
  // Called for its error alone: unsupported languages are refused before any picture is prepared.
  engineLanguages(languages);
  const detail::PixPtr page = owned(preparedPage(image, 0, false));
  return detail::turnGuess(page.get());
}

// Looks at the decoded picture rather than the prepared page, which is already cut to its paper. A
// picture that raises an ImageError has no sides.
std::vector<ReceiptSides::Side> VisionTextRecognizer::sides(std::span<const std::uint8_t> image) {
  try {
    detail::PixPtr page;
    {
      const std::lock_guard guard(memo->lock);
      page.reset(decodedLocked(image));
    }
    const GrayImage gray = detail::grayFromPix(page.get());
    return ReceiptSides::find(gray.width, gray.height, gray.pixels);
  } catch (const ImageError&) {
    return {};
  }
}

// The caller must hold the lock; taking it here would block forever, as std::mutex cannot be
// locked twice by one thread. The returned clone is the caller's to release but shares its pixels
// with the memo.
Pix* VisionTextRecognizer::decodedLocked(std::span<const std::uint8_t> image) {
  const std::pair key{pictureKey(image), image.size()};
  if (!(memo->decodedKey == key && memo->decoded)) {
    // Cleared before decoding: if that throws, no key is left naming a picture that is not there,
    // and the old picture's memory is released before the new one needs its own.
    memo->decoded.reset();
    memo->decodedKey.reset();
    memo->decoded = detail::decodePix(image);
    memo->decodedKey = key;
  }
  return pixClone(memo->decoded.get());
}

std::optional<double> VisionTextRecognizer::rowsAcross(std::span<const std::uint8_t> image) {
  try {
    const detail::PixPtr picture = owned(preparedPage(image, 0, false));
    // The measure is taken on 8-bit pages; another depth gives no answer, which differs from a
    // strength of zero.
    if (pixGetDepth(picture.get()) != 8) return std::nullopt;
    return rowStrength(picture.get());
  } catch (const ImageError&) {
    return std::nullopt;
  }
}

// Uses the same kept page as the other checks of this turn, so asking for several of them prepares
// it once.
std::optional<ReceiptPageReading::RowMarks> VisionTextRecognizer::rowMarks(
    std::span<const std::uint8_t> image, int quarterTurns) {
  try {
    const detail::PixPtr picture = owned(preparedPage(image, quarterTurns, false));
    if (pixGetDepth(picture.get()) != 8) return std::nullopt;
    return marksBesideRows(picture.get());
  } catch (const ImageError&) {
    return std::nullopt;
  }
}

std::optional<ReceiptPageReading::InkRepeats> VisionTextRecognizer::inkRepeats(
    std::span<const std::uint8_t> image, int quarterTurns) {
  try {
    const detail::PixPtr picture = owned(preparedPage(image, quarterTurns, false));
    if (pixGetDepth(picture.get()) != 8) return std::nullopt;
    return detail::inkRepeats(picture.get());
  } catch (const ImageError&) {
    return std::nullopt;
  }
}

// Reads a strip at the top with the plain engine alone. An ImageError gives no lines, while
// unsupported languages still throw, being checked outside the try.
std::vector<RecognizedTextLine> VisionTextRecognizer::readFirstLines(
    std::span<const std::uint8_t> image, int quarterTurns) {
  const std::string engine = engineLanguages(languages);
  detail::PixPtr picture;
  try {
    picture = owned(preparedPage(image, quarterTurns));
  } catch (const ImageError&) {
    return {};
  }
  // A fifth of a tall page, a row or two more of a short one.
  const int width = pixGetWidth(picture.get());
  const int height = pixGetHeight(picture.get());
  // On a page of 1000 by 3000 the strip is 600 high, a fifth; on 1000 by 800 a quarter of the
  // width wins with 250; on 1000 by 100 it is held to the 100 there are.
  const int top = std::min(height, std::max(height / 5, width / 4));
  if (width <= 0 || top <= 0) return {};
  BOX* box = boxCreate(0, 0, width, top);
  const detail::PixPtr part(box != nullptr ? pixClipRectangle(picture.get(), box, nullptr)
                                           : nullptr);
  boxDestroy(&box);
  if (!part) return {};
  // Bands count upwards from the bottom of the page, so a strip 600 high on a page of 3000 starts
  // at 0.8 and is 0.2 high.
  const Region band{0, 1.0 - static_cast<double>(top) / height, 1,
                    static_cast<double>(top) / height};
  return recognizeText(part.get(), band, engine, false, deadline);
}

bool VisionTextRecognizer::liesAcross(std::span<const std::uint8_t> image) {
  try {
    const ImageHeader header = ImageDecoder::uprightHeader(image);
    // A square picture does not lie across, and neither does one whose header cannot be read.
    return header.width > header.height;
  } catch (const ImageError&) {
    return false;
  }
}

// Reads each region again on its own, at double size and with both engines. Lines come in the
// order of the regions, and overlapping regions may give the same text twice.
std::vector<RecognizedTextLine> VisionTextRecognizer::reread(std::span<const std::uint8_t> image,
                                                             const std::vector<TextBox>& regions,
                                                             int quarterTurns) {
  if (regions.empty()) return {};
  const std::string engine = engineLanguages(languages);
  detail::PixPtr picture;
  try {
    picture = owned(preparedPage(image, quarterTurns));
  } catch (const ImageError&) {
    return {};
  }
  const double width = pixGetWidth(picture.get());
  const double height = pixGetHeight(picture.get());
  std::vector<RecognizedTextLine> lines;
  for (const TextBox& region : regions) {
    // Checked before each region; once time is up, the lines found so far are returned.
    if (deadline && std::chrono::steady_clock::now() >= *deadline) break;
    // Thousandths become pixels, rounded outwards so that no edge of a letter is lost, and held
    // within the page. At a width of 1234, left 100 and right 301 give 123 and 372.
    const double minX =
        std::max(0.0, std::floor(static_cast<double>(region.left) * width / 1000.0));
    const double minY =
        std::max(0.0, std::floor(static_cast<double>(region.top) * height / 1000.0));
    const double maxX =
        std::min(width, std::ceil(static_cast<double>(region.right()) * width / 1000.0));
    const double maxY =
        std::min(height, std::ceil(static_cast<double>(region.bottom()) * height / 1000.0));
    // A region without area, or wholly outside the page, is empty after the clamping and is
    // skipped.
    if (!(maxX > minX && maxY > minY)) continue;
    BOX* box = boxCreate(static_cast<l_int32>(minX), static_cast<l_int32>(minY),
                         static_cast<l_int32>(maxX - minX), static_cast<l_int32>(maxY - minY));
    const detail::PixPtr crop(box != nullptr ? pixClipRectangle(picture.get(), box, nullptr)
                                             : nullptr);
    boxDestroy(&box);
    if (!crop) continue;
    const detail::PixPtr enlarged(pixScale(crop.get(), 2.0f, 2.0f));
    if (!enlarged) continue;
    // Taken from the rounded pixels that were really cut, not from the region, so positions map
    // back exactly. Doubling the crop changes nothing here, as a band is given in shares of the
    // page.
    const Region band{minX / width, 1.0 - maxY / height, (maxX - minX) / width,
                      (maxY - minY) / height};
    for (RecognizedTextLine& line : recognizeText(enlarged.get(), band, engine, true, deadline))
      lines.push_back(std::move(line));
  }
  return lines;
}

namespace detail {

NormPoint mapThroughBand(NormPoint point, const Band& band) {
  if (const auto* region = std::get_if<VisionTextRecognizer::Region>(&band))
    return {point.x * region->width + region->x, point.y * region->height + region->y};
  return point;
}

// A band only scales and shifts, so two opposite corners are enough. In a band at 0.2, 0.8 sized
// 0.4 by 0.1, the right half of the crop starts at 0.4, 0.8 and is 0.2 by 0.1.
NormRect mapThroughBand(const NormRect& rect, const Band& band) {
  const NormPoint low = mapThroughBand(NormPoint{rect.x, rect.y}, band);
  const NormPoint high = mapThroughBand(NormPoint{rect.maxX(), rect.maxY()}, band);
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Turns the vertical axis over: engine points count up from the bottom, page thousandths down from
// the top. The point 0.25, 0.9 becomes 250, 100.
PagePoint pageThousandths(NormPoint point) {
  return {roundAway(point.x * 1000.0), roundAway((1.0 - point.y) * 1000.0)};
}

// 0.957 gives 957; values outside 0 to 1 are held to the ends, and one that is not finite counts
// as no confidence.
std::int64_t confidenceThousandths(float confidence) {
  if (!std::isfinite(confidence)) return 0;
  return std::clamp<std::int64_t>(roundAway(static_cast<double>(confidence * 1000.0f)), 0, 1000);
}

std::int64_t calibratedConfidence(std::int64_t engineThousandths) {
  // Measured on the receipt corpus (bench/receipt_corpus, about 1,000 lines
  // read): every line from 950 up was read right, 97 % from 930, 92 % from
  // 900, about 80 % from 850, 60 % from 800, half from 700, few below.
  struct Step {
    std::int64_t from;
    std::int64_t calibrated;
  };
  // Must stay in falling order, since the first step reached wins: 940 passes over 950 and gives
  // 990.
  static constexpr Step steps[] = {{950, 1000}, {930, 990}, {900, 920},
                                   {850, 800},  {800, 600}, {700, 500}};
  const std::int64_t c = std::clamp<std::int64_t>(engineThousandths, 0, 1000);
  for (const Step& step : steps)
    if (c >= step.from) return step.calibrated;
  // Below the last step the value falls in proportion and stays under that step's 500: 699 gives
  // 299, 350 gives 150.
  return c * 3 / 7;
}

// Takes the dictionary engine's line that overlaps this one most and offers its differing
// readings, without repeats, in their order and at most four. Both rectangles must come from the
// same picture, as they are compared before any band is applied.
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
  // Exactly half is not enough: for a line of area 0.02 an overlap of 0.01 is refused and 0.011
  // accepted. This keeps a neighbouring row from lending its text.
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
  // Words and boxes are paired by position, up to the shorter of the two lists. A word without a
  // box is left out, but the index still moves on, so later words keep their own boxes.
  for (std::size_t i = 0; i < texts.size() && i < observation.words.size(); ++i) {
    if (!observation.words[i].rect) continue;
    const NormRect rect = mapThroughBand(*observation.words[i].rect, band);
    // The top of a word is its maxY turned over, because the engine's y counts from the bottom;
    // width and height are only scaled.
    words.push_back({texts[i],
                     {roundAway(rect.x * 1000.0), roundAway((1.0 - rect.maxY()) * 1000.0),
                      roundAway(rect.width * 1000.0), roundAway(rect.height * 1000.0)}});
  }
  return RecognizedTextLine::withQuad(
      observation.text, quad, calibratedConfidence(confidenceThousandths(observation.confidence)),
      std::move(words), alternativesFor(observation, corrected));
}

}  // namespace detail

}  // namespace coffer
