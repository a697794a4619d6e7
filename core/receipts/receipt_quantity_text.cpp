/*
 * Turns a quantity in thousandths into display text, either a count with a leading "x" or a
 * localized number with a unit symbol. Measures and averages are first written as plain decimal
 * text by thousandthsDecimal and handed to ICU in that form, while quantityText writes counts by
 * integer division without ICU.
 */
#include "core/receipts/receipt_quantity_text.h"

#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <string_view>

namespace coffer {

namespace {

// quantityMilli ÷ 1000 as exact decimal text: "-1.005", "0.25", "2.000".
std::string thousandthsDecimal(std::int64_t quantityMilli) {
  const bool negative = quantityMilli < 0;
  // Widened so that the most negative quantity has a magnitude.
  const unsigned __int128 magnitude =
      negative ? static_cast<unsigned __int128>(-static_cast<__int128>(quantityMilli))
               : static_cast<unsigned __int128>(quantityMilli);
  const auto whole = static_cast<std::uint64_t>(magnitude / 1000);
  const auto fraction = static_cast<unsigned>(magnitude % 1000);
  std::string fractionDigits = std::to_string(fraction);
  // The zeros keep the place value: 1005 leaves the fraction "5", which must read "1.005" and not
  // "1.5".
  fractionDigits.insert(0, 3 - fractionDigits.size(), '0');
  return (negative ? "-" : "") + std::to_string(whole) + "." + fractionDigits;
}

std::string measureNumber(std::int64_t quantityMilli, const icu::Locale& locale) {
  using namespace icu::number;
  const std::string decimal = thousandthsDecimal(quantityMilli);
  // With up to three decimals allowed, nothing is rounded: 1250 shows 1.25 and 1005 shows 1.005,
  // while 2000 shows 2.
  const int32_t minimumFraction = quantityMilli % 1000 == 0 ? 0 : 1;
  UErrorCode status = U_ZERO_ERROR;
  const LocalizedNumberFormatter formatter =
      NumberFormatter::with()
          .grouping(UNUM_GROUPING_OFF)
          .precision(Precision::minMaxFraction(minimumFraction, 3))
          .locale(locale);
  const FormattedNumber result = formatter.formatDecimal(
      icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
  const icu::UnicodeString text = result.toString(status);
  // ICU calls carry a failure forward in status, so one check after the last call covers both
  // steps.
  if (U_FAILURE(status)) return {};
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string averagedPiecesText(std::int64_t quantityMilli, const icu::Locale& locale) {
  using namespace icu::number;
  const std::string decimal = thousandthsDecimal(quantityMilli);
  UErrorCode status = U_ZERO_ERROR;
  // Half to even at one decimal: 6250 gives 6.2 and 6350 gives 6.4. With no minimum of decimals,
  // 1960 rounds to 2 and shows as "x2".
  const LocalizedNumberFormatter formatter = NumberFormatter::with()
                                                 .grouping(UNUM_GROUPING_OFF)
                                                 .precision(Precision::minMaxFraction(0, 1))
                                                 .roundingMode(UNUM_ROUND_HALFEVEN)
                                                 .locale(locale);
  const FormattedNumber result = formatter.formatDecimal(
      icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
  const icu::UnicodeString text = result.toString(status);
  if (U_FAILURE(status)) return "x" + std::to_string(quantityMilli / 1000);
  std::string out;
  text.toUTF8String(out);
  return "x" + out;
}

std::string quantityText(std::int64_t quantityMilli, std::optional<PackageUnit> unit,
                         const icu::Locale& locale) {
  // For 2500 the unit decides: pieces give "x2", no unit gives 2.5 kg. For 2000 without a unit the
  // result is "x2", but with kilograms it is "2 kg".
  const bool counts = unit == PackageUnit::unit || (!unit && quantityMilli % 1000 == 0);
  if (counts) return "x" + std::to_string(quantityMilli / 1000);
  const std::string_view symbol = unit == PackageUnit::litre ? "l" : "kg";
  return measureNumber(quantityMilli, locale) + " " + std::string(symbol);
}

}  // namespace coffer
