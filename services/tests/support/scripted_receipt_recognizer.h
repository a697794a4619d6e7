#pragma once

// A recognizer that gives fixed readings per turn and remembers what it was
// asked, and small pages to script it with, for the receipt pages' tests.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/receipt_text_recognizer.h"

namespace coffer::scripted_receipts {

class ScriptedRecognizer final : public ReceiptTextRecognizer {
 public:
  std::map<int, std::vector<RecognizedTextLine>> readings;
  ReceiptPageReading::TurnGuess guess;
  bool detectionFails = false;
  std::vector<RecognizedTextLine> rereadLines;
  bool rereadFails = false;
  // "2" for a reading at two quarter turns, "2+" with alternatives.
  std::vector<std::string> reads;
  int detections = 0;
  std::optional<std::vector<TextBox>> askedRegions;
  int rereadTurns = -1;

  // Readings with the strokes thickened; "2t" is such a reading.
  std::map<int, std::vector<RecognizedTextLine>> thickReadings;
  bool thickened = false;

  bool across = false;
  // How the rows run; the first lines read at each turn, and the turns read.
  std::optional<double> rows;
  std::map<int, std::vector<RecognizedTextLine>> firstLines;
  std::vector<int> firstReads;
  // The marks beside the rows at each turn.
  std::map<int, ReceiptPageReading::RowMarks> marks;
  // How the page's ink repeats, at any turn.
  std::optional<ReceiptPageReading::InkRepeats> repeats;
  // How long the first whole reading takes, as an engine would, and each
  // engine call after it. The recognizer's clock moves by them and by a
  // microsecond for each engine call, whatever the machine's load.
  std::chrono::milliseconds firstReadingTime{0};
  std::chrono::milliseconds laterStepTime{0};
  std::chrono::steady_clock::time_point clock{};
  void call() {
    clock += std::chrono::microseconds(1);
    if (!reads.empty()) clock += laterStepTime;
  }
  // What reading stops at, and what it stopped at when the rows were reread.
  Deadline deadline;
  Deadline rereadDeadline;

  void stopAt(Deadline at) override { deadline = at; }
  std::chrono::steady_clock::time_point now() const override { return clock; }
  void thickenStrokes(bool thicken) override { thickened = thicken; }
  bool liesAcross(std::span<const std::uint8_t>) override { return across; }
  std::optional<double> rowsAcross(std::span<const std::uint8_t>) override { return rows; }
  std::optional<ReceiptPageReading::RowMarks> rowMarks(std::span<const std::uint8_t>,
                                                       int quarterTurns) override {
    if (!marks.contains(quarterTurns)) return std::nullopt;
    return marks[quarterTurns];
  }
  std::optional<ReceiptPageReading::InkRepeats> inkRepeats(std::span<const std::uint8_t>,
                                                           int) override {
    return repeats;
  }
  std::vector<RecognizedTextLine> readFirstLines(std::span<const std::uint8_t>,
                                                 int quarterTurns) override {
    call();
    firstReads.push_back(quarterTurns);
    return firstLines[quarterTurns];
  }
  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t>, int quarterTurns,
                                            Alternatives alternatives) override {
    call();
    if (reads.empty()) clock += firstReadingTime;
    reads.push_back(std::to_string(quarterTurns) + (thickened ? "t" : "") +
                    (alternatives == Alternatives::dictionary ? "+" : ""));
    return thickened ? thickReadings[quarterTurns] : readings[quarterTurns];
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>,
                                         const std::vector<TextBox>& regions,
                                         int quarterTurns) override {
    call();
    askedRegions = regions;
    rereadTurns = quarterTurns;
    rereadDeadline = deadline;
    if (rereadFails) throw std::runtime_error("LECHE 2,50 at Calle Mayor");
    return rereadLines;
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t>) override {
    call();
    ++detections;
    if (detectionFails) throw std::runtime_error("SUPERMERCADO SOL");
    return guess;
  }
};

// Rows 40 apart from the top, 20 high; prices in a column ending at 900.
inline std::vector<RecognizedTextLine> page(
    const std::vector<std::pair<std::string, std::string>>& rows) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const auto& [text, price] : rows) {
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}));
    if (!price.empty()) lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}));
    top += 40;
  }
  return lines;
}

inline const std::string shop = "SUPERMERCADO SOL";
inline const std::vector<RecognizedTextLine> complete = page(
    {{shop, ""}, {"PAN", "10,00"}, {"LECHE", "2,50"}, {"SUBTOTAL", "12,50"}, {"TOTAL", "12,50"}});
// PAN is read with its price, LECHE lost its price; the total says 12,50.
inline const std::vector<RecognizedTextLine> lostPrice =
    page({{shop, ""}, {"PAN", "10,00"}, {"LECHE", ""}, {"SUBTOTAL", "12,50"}, {"TOTAL", "12,50"}});
// What an upside-down page reads as.
inline const std::vector<RecognizedTextLine> garbage = page({{"00'Zl lV1O1", ""}, {"NVd", ""}});
inline const RecognizedTextLine lechePrice =
    RecognizedTextLine::withBox("2,50", {832, 131, 66, 20});
inline const std::vector<std::uint8_t> picture = {1, 2, 3};

// Lines read as unsure as dot-matrix print leaves the engine.
inline std::vector<RecognizedTextLine> unsure(std::vector<RecognizedTextLine> lines,
                                              std::int64_t confidence) {
  for (RecognizedTextLine& line : lines) line.confidence = confidence;
  return lines;
}

}  // namespace coffer::scripted_receipts
