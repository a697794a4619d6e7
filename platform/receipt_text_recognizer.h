// The text recognizer of receipt pages: the bytes of one page picture in,
// recognised lines out, in page thousandths (core/receipts/recognized_text.h).
//
// Calls block while the engine works; run them off the interface thread.
// Several pages may be read at the same time on different threads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/money/currency_code.h"
#include "core/receipts/recognized_text.h"

namespace coffer {

class ReceiptTextRecognizer {
 public:
  virtual ~ReceiptTextRecognizer() = default;

  // The lines of the page.
  virtual std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image) = 0;
  // The lines found inside `regions` (page thousandths), in page thousandths
  // of the whole page.
  virtual std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t> image,
                                                 const std::vector<TextBox>& regions) = 0;

  // The page read once; when its lines fall short of the printed total, the
  // rows that lost their price are read again and the reread lines that
  // close the gap are added after the first reading's lines, which are never
  // changed. A failing first reading throws; a failing reread keeps the
  // first reading and is logged.
  std::vector<RecognizedTextLine> readPage(std::span<const std::uint8_t> image,
                                           const CurrencyCode& currency);
};

}  // namespace coffer
