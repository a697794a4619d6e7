// What the recognizer's files share: the engine's observations in
// normalised coordinates (0...1 of the picture read, origin at the
// bottom-left), turning them into page lines, and the engines themselves.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/receipts/recognized_text.h"
#include "platform/leptonica_internal.h"
#include "platform/vision_text_recognizer.h"

namespace coffer::detail {

struct NormPoint {
  double x = 0;
  double y = 0;
};

struct NormRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  double area() const { return width * height; }
};

struct EngineWord {
  std::string text;
  std::optional<NormRect> rect;
};

// One line of the engine without dictionary.
struct EngineObservation {
  NormRect rect;
  // Top-left, top-right, bottom-right, bottom-left.
  std::array<NormPoint, 4> corners;
  std::string text;
  // 0...1.
  float confidence = 0;
  std::vector<EngineWord> words;
};

// One line of the engine with dictionary: its rectangle and candidates.
struct CorrectedObservation {
  NormRect rect;
  std::vector<std::string> candidates;
};

NormPoint mapThroughBand(NormPoint point, const VisionTextRecognizer::Band& band);
NormRect mapThroughBand(const NormRect& rect, const VisionTextRecognizer::Band& band);
PagePoint pageThousandths(NormPoint point);
// confidence × 1000 rounded half away from zero, within 0...1000; 0 for a
// value that is not a finite number.
std::int64_t confidenceThousandths(float confidence);
// The engine's confidence (thousandths) on the recognised-text model's scale:
// about the share of lines read right at that confidence, 1000 where all were.
std::int64_t calibratedConfidence(std::int64_t engineThousandths);
// Up to four readings of the dictionary engine's line that overlaps more
// than half of the observation, without the observation's own text.
std::vector<std::string> alternativesFor(const EngineObservation& observation,
                                         const std::vector<CorrectedObservation>& corrected);
RecognizedTextLine lineFromObservation(const EngineObservation& observation,
                                       const std::vector<CorrectedObservation>& corrected,
                                       const VisionTextRecognizer::Band& band);
// The engines' readings of one grey picture: the engine without dictionary,
// and with `corrected` the one with dictionary at the same time.
struct EngineReading {
  std::vector<EngineObservation> plain;
  std::vector<CorrectedObservation> corrected;
};
// A run still working at `deadline` stops and gives what it read by then.
// Throws RecognitionError.
EngineReading readWithEngines(PIX* gray8, const std::string& engineLanguages, bool corrected,
                              ReceiptTextRecognizer::Deadline deadline = std::nullopt);
// The engine with dictionary alone on the picture (the engine without it
// already read it): its lines. Throws RecognitionError.
std::vector<CorrectedObservation> readWithDictionary(PIX* gray8, const std::string& engineLanguages,
                                                     ReceiptTextRecognizer::Deadline deadline);
// The orientation detection's guess for the picture, on this thread's
// detection engine: the clockwise quarter turns that bring it upright.
ReceiptPageReading::TurnGuess turnGuess(PIX* page);
// The picture turned clockwise by `quarters` (any integer, taken modulo 4);
// unchanged when turning fails.
PixPtr turnedBy(PixPtr page, int quarters);
// The page cut to its paper where a darker table, a grey one or a patterned
// cloth shows around it, each side cut given a margin of the paper's shade;
// the page itself otherwise.
PixPtr onPaper(PixPtr page);
// The slant of the page's text rows in degrees; nothing when found level.
std::optional<float> slantOf(PIX* page);
// The page turned back by `degrees`, the corners brought in of its light
// shade.
PixPtr levelled(PixPtr page, float degrees);
// The picture turned back by `degrees`, the corners brought in of the shade
// of its border (the table around a paper).
PixPtr levelledWithGround(PixPtr picture, float degrees);
// The page with its paper evenly light.
PixPtr evenlyLit(PixPtr page);
// The page with small print enlarged to a size the engine reads better.
PixPtr legible(PixPtr page);
// The page with each dark stroke a pixel wider on every side.
PixPtr thick(PixPtr page);
// Rows across over rows up and down a level grey page; nothing for a page
// without strokes.
std::optional<double> rowStrength(PIX* gray8);
// The small marks beside the rows of a level grey page.
std::optional<ReceiptPageReading::RowMarks> marksBesideRows(PIX* gray8);
// How often the ink of a grey page repeats a short way across and down;
// nothing for a page without ink.
std::optional<ReceiptPageReading::InkRepeats> inkRepeats(PIX* gray8);
// Engine runs in this process (each engine's reading and each orientation
// detection count one), for measurements.
std::uint64_t engineRunCount();

}  // namespace coffer::detail
