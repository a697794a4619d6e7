#include "services/receipts/side_by_side.h"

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
  const std::vector<std::uint8_t> part = pictureColumns(picture, side.left, side.right);
  return readReceipt(recognizer, part, currency, bound);
}

}  // namespace coffer::ReceiptPages
