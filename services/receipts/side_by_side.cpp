#include "services/receipts/side_by_side.h"

#include "core/receipts/receipt_page_reading.h"
#include "platform/image_decoder.h"
#include "platform/picture_columns.h"

namespace coffer::ReceiptPages {

std::vector<ReceiptSides::Side> sidesOf(std::span<const std::uint8_t> picture) {
  try {
    const GrayImage gray = ImageDecoder::decode(picture);
    return ReceiptSides::find(gray.width, gray.height, gray.pixels);
  } catch (const ImageError&) {
    return {};
  }
}

Reading readSide(ReceiptTextRecognizer& recognizer, std::span<const std::uint8_t> picture,
                 const ReceiptSides::Side& side, const CurrencyCode& currency,
                 std::chrono::milliseconds bound) {
  const auto start = recognizer.now();
  const std::vector<std::uint8_t> part = pictureColumns(picture, side.left, side.right);
  Reading reading = readReceipt(recognizer, part, currency, bound);
  // A side whose total is not sure is read again shrunk, which smooths the
  // photo's grain the engine takes for ink (a point read as a digit); that
  // reading stands when it makes the total sure, or else reads better.
  // What either proposes is the scanner's own, doubts included.
  const auto sure = [](const Reading& read) {
    return read.proposal.total && !read.proposal.uncertain.contains(ReceiptField::total);
  };
  const auto left =
      bound - std::chrono::duration_cast<std::chrono::milliseconds>(recognizer.now() - start);
  if (sure(reading) || reading.stoppedInTime || left <= std::chrono::milliseconds::zero())
    return reading;
  const std::vector<std::uint8_t> smaller =
      pictureColumns(picture, side.left, side.right, sideRereadScale);
  if (smaller.empty()) return reading;
  Reading again = readReceipt(recognizer, smaller, currency, left);
  if (again.stoppedInTime) return reading;
  if (sure(again) || ReceiptPageReading::quality(reading.lines, currency) <
                         ReceiptPageReading::quality(again.lines, currency))
    return again;
  return reading;
}

}  // namespace coffer::ReceiptPages
