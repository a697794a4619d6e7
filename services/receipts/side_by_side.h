// Receipts photographed side by side (or one above the other) on one
// picture: found before anything is read (core/receipts/receipt_sides.h),
// so that the person chooses one of them or crops the picture; and one of
// them read alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "core/money/currency_code.h"
#include "core/receipts/receipt_sides.h"
#include "platform/receipt_text_recognizer.h"
#include "services/receipts/receipt_pages.h"

namespace coffer::ReceiptPages {

// The receipts of the picture left to right (else top to bottom), in its
// upright pixels; none when it holds one receipt or cannot be decoded.
std::vector<ReceiptSides::Side> sidesOf(std::span<const std::uint8_t> picture);

// What a side is read shrunk to first.
inline constexpr double sideRereadScale = 0.8;

// One receipt of a picture holding several, read alone as readReceipt reads
// a page: shrunk to sideRereadScale of its pixels first, and, where that
// total is not sure, at its full size too, which stands when it makes the
// total sure or reads no worse, within the same bound. Throws ImageError for
// a picture that does not decode and what readPicture throws.
Reading readSide(ReceiptTextRecognizer& recognizer, std::span<const std::uint8_t> picture,
                 const ReceiptSides::Side& side, const CurrencyCode& currency,
                 std::chrono::milliseconds bound = pageTimeBound);

}  // namespace coffer::ReceiptPages
