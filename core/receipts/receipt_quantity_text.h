// The one text of a bought quantity: a count of pieces ("x3") or a measure
// in kilograms or litres ("1,25 kg"). Quantities count thousandths of their
// unit; the measure is written exactly, never through floating point.
#pragma once

#include <unicode/locid.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/receipts/product.h"
#include "core/support/app_language.h"

namespace coffer {

// `unit` counts whole pieces, dropping the fraction toward zero; without a
// unit a whole quantity counts pieces and any other is kilograms; litres and
// kilograms are a measure: the exact decimal in `locale`'s plain number
// style (no grouping), one to three decimals for a fractional quantity and
// none for a whole one, then " kg" or " l". The locale defaults to the
// system's as it is at the call, not the interface language's.
std::string quantityText(std::int64_t quantityMilli, std::optional<PackageUnit> unit,
                         const icu::Locale& locale = systemLocale());

// Pieces counted and averaged (over months, say): "x" and the count with no
// decimals when whole, else one, half to even ("x6,5" for 6.5 pieces in a
// Spanish locale), never the kilograms a fraction without a unit reads as.
std::string averagedPiecesText(std::int64_t quantityMilli,
                               const icu::Locale& locale = systemLocale());

}  // namespace coffer
