// Picked invoice files through the page step of the invoice reading: any
// bytes give at most three pictures and never an error; bytes that are not
// a PDF are one picture, unchanged; a PDF's pictures are PNG within the
// renderer's bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "platform/image_decoder.h"
#include "services/receipts/invoice_file.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

constexpr std::size_t kMaxInput = 65'536;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::span<const std::uint8_t> bytes(data, size);
  const auto pictures = InvoiceFile::pictures(bytes);
  check(pictures.size() <= InvoiceFile::pageLimit);
  const bool pdf = size >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "%PDF");
  if (!pdf) {
    check(pictures.size() == 1 &&
          std::equal(pictures[0].begin(), pictures[0].end(), bytes.begin(), bytes.end()));
    return 0;
  }
  for (const auto& png : pictures) {
    const ImageHeader header = ImageDecoder::readHeader(png);
    check(header.format == ImageFormat::png);
    check(header.width <= 8193 && header.height <= 8193);
  }
  return 0;
}
