/*
 * Reads a page once, then reads chosen regions again and adds the adopted lines to the first
 * reading. ReceiptRereading picks both the regions and the lines to adopt; a failed second reading
 * is logged and leaves the first as the result.
 */
#include "platform/receipt_text_recognizer.h"

#include <exception>
#include <string>

#include "core/receipts/receipt_recognition.h"
#include "core/support/error.h"
#include "platform/system_log.h"

namespace coffer {

std::vector<RecognizedTextLine> ReceiptTextRecognizer::readPage(std::span<const std::uint8_t> image,
                                                                const CurrencyCode& currency) {
  // Stands outside the try, so a failure of the first reading reaches the caller.
  std::vector<RecognizedTextLine> lines = recognize(image);
  const std::vector<TextBox> regions = ReceiptRereading::regions(lines, currency);
  if (regions.empty()) return lines;
  std::vector<RecognizedTextLine> reread;
  try {
    reread = this->reread(image, regions);
  } catch (const Error& e) {
    // The first reading stands on its own. Our errors' texts are fixed
    // phrases without user data.
    SystemLog::write(SystemLog::Level::error, "receipts",
                     std::string("page reread failed, first reading kept: ") + e.what());
    return lines;
  } catch (const std::exception&) {
    SystemLog::write(SystemLog::Level::error, "receipts",
                     "page reread failed, first reading kept: unexpected failure");
    return lines;
  }
  // The indexes count into `reread`; one beyond its end is skipped.
  for (const std::size_t index : ReceiptRereading::adoptedLines(lines, reread, currency))
    if (index < reread.size()) lines.push_back(reread[index]);
  return lines;
}

}  // namespace coffer
