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
  const auto sure = [](const Reading& read) {
    return read.proposal.total && !read.proposal.uncertain.contains(ReceiptField::total);
  };
  // A side is read shrunk first, which smooths the photo's grain the engine
  // takes for ink (a point read as a digit), and costs less; one whose total
  // is not sure so is read again at its full size, which stands when it
  // makes the total sure or reads no worse. What either proposes is the
  // scanner's own, doubts included.
  const std::vector<std::uint8_t> smaller =
      picturePart(picture, side.left, side.right, side.top, side.bottom, sideRereadScale);
  const std::vector<std::uint8_t> part =
      picturePart(picture, side.left, side.right, side.top, side.bottom);
  if (smaller.empty()) return readReceipt(recognizer, part, currency, bound);
  Reading shrunk = readReceipt(recognizer, smaller, currency, bound);
  const auto left =
      bound - std::chrono::duration_cast<std::chrono::milliseconds>(recognizer.now() - start);
  // The page's time spent: what was read by then stands.
  if (sure(shrunk) || shrunk.stoppedInTime() || left <= std::chrono::milliseconds::zero())
    return shrunk;
  Reading reading = readReceipt(recognizer, part, currency, left);
  if (reading.stoppedInTime()) return shrunk;
  if (sure(reading) || !(ReceiptPageReading::quality(reading.lines, currency) <
                         ReceiptPageReading::quality(shrunk.lines, currency)))
    return reading;
  return shrunk;
}

}  // namespace coffer::ReceiptPages
