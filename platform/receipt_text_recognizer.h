// The text recognizer of receipt pages: the bytes of one page picture in,
// recognised lines out, in page thousandths (core/receipts/recognized_text.h).
// It only reads: whether a page is read turned and which rows are read
// again is decided by the receipt model (core/receipts/receipt_page_reading.h).
//
// Calls block while the engine works; run them off the interface thread.
// Several pages may be read at the same time on different threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/receipts/receipt_page_reading.h"
#include "core/receipts/receipt_sides.h"
#include "core/receipts/recognized_text.h"
#include "platform/image_decoder.h"

namespace coffer {

class ReceiptTextRecognizer {
 public:
  // Whether lines carry other readings of their text (a second engine's run,
  // with its dictionary).
  enum class Alternatives { none, dictionary };

  using Deadline = std::optional<std::chrono::steady_clock::time_point>;

  virtual ~ReceiptTextRecognizer() = default;

  // Engine runs that pass `deadline` stop and give what they read by then;
  // none stop with no deadline (the default).
  virtual void stopAt(Deadline deadline) { (void)deadline; }

  // The clock the deadlines and a page's reading time are read from.
  virtual std::chrono::steady_clock::time_point now() const {
    return std::chrono::steady_clock::now();
  }

  // Whether later readings and rereadings see the page's dark strokes
  // thickened, so that print made of separate dots (a dot-matrix till)
  // reads as solid strokes; off until asked for.
  virtual void thickenStrokes(bool thicken) { (void)thicken; }

  // The lines of the picture turned clockwise by `quarterTurns` quarters, in
  // thousandths of the turned page.
  virtual std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image,
                                                    int quarterTurns,
                                                    Alternatives alternatives) = 0;
  // The lines found inside `regions` (thousandths of the page turned as
  // above), in thousandths of the whole turned page, with alternatives.
  virtual std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t> image,
                                                 const std::vector<TextBox>& regions,
                                                 int quarterTurns) = 0;
  // What the orientation detection makes of the picture.
  virtual ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t> image) = 0;
  // How the text rows of the picture, levelled, run: how much stronger rows
  // running across it (as an upright or head-down page shows them) stand out
  // than rows running up and down it (a page turned a quarter). Costs far
  // less than a reading; nothing when the picture does not tell.
  virtual std::optional<double> rowsAcross(std::span<const std::uint8_t> image) {
    (void)image;
    return std::nullopt;
  }
  // The small marks beside the text rows of the picture turned clockwise
  // by `quarterTurns` and levelled, low and high in their rows; costs far
  // less than a reading. Nothing when the picture does not tell.
  virtual std::optional<ReceiptPageReading::RowMarks> rowMarks(std::span<const std::uint8_t> image,
                                                               int quarterTurns) {
    (void)image;
    (void)quarterTurns;
    return std::nullopt;
  }
  // How often the ink of the picture turned clockwise by `quarterTurns`
  // and levelled repeats a short way across and down, which tells print
  // made of separate dots; costs far less than a reading. Nothing when the
  // picture does not tell.
  virtual std::optional<ReceiptPageReading::InkRepeats> inkRepeats(
      std::span<const std::uint8_t> image, int quarterTurns) {
    (void)image;
    (void)quarterTurns;
    return std::nullopt;
  }
  // The lines of the first rows of the picture turned clockwise by
  // `quarterTurns` (its top part), in thousandths of the whole turned page;
  // a small part of a reading's cost. Nothing when that cannot be read.
  virtual std::vector<RecognizedTextLine> readFirstLines(std::span<const std::uint8_t> image,
                                                         int quarterTurns) {
    (void)image;
    (void)quarterTurns;
    return {};
  }
  // The receipts side by side on the picture (core/receipts/receipt_sides.h),
  // left to right; none when it holds one, does not tell or does not decode.
  virtual std::vector<ReceiptSides::Side> sides(std::span<const std::uint8_t> image) {
    try {
      const GrayImage gray = ImageDecoder::decode(image);
      return ReceiptSides::find(gray.width, gray.height, gray.pixels);
    } catch (const ImageError&) {
      return {};
    }
  }
  // Whether the picture, as it stands by its own orientation, is wider than
  // tall; false when its bytes do not tell.
  virtual bool liesAcross(std::span<const std::uint8_t> image) {
    (void)image;
    return false;
  }
};

}  // namespace coffer
