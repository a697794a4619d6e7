// The reference-rate CSV as a rate service might send it, damaged any way:
// reading either refuses with a rate provider error or gives a sheet whose
// every quote is above zero with 0 to 8 decimals under a three-letter code,
// dated no later than the sheet; every rate the sheet hands out, directly,
// crossed through the base or after a merge, comes without a throw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/money/reference_rate_sheet.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;

using coffer::fuzzing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ReferenceRateSheet sheet{{2000, 1, 1}, CurrencyCode::eur(), {}};
  try {
    sheet = ReferenceRateSheet::parse(text, CurrencyCode::eur());
  } catch (const RateProviderError& error) {
    check(error.is<RateProviderError::ResponseTooLarge>() ==
          (size > ReferenceRateSheet::maximumBytes));
    return 0;
  }
  check(size <= ReferenceRateSheet::maximumBytes);
  check(!sheet.quotes.empty());
  bool latest = false;
  for (const auto& [code, quote] : sheet.quotes) {
    check(code.code().size() == 3);
    check(quote.rateMinor > 0 && quote.scale >= 0 &&
          quote.scale <= ReferenceRateSheet::maximumDecimals);
    check(quote.date && *quote.date <= sheet.date);
    latest = latest || *quote.date == sheet.date;
  }
  check(latest);

  CurrencyCodeSet only;
  const CurrencyCode* previous = &sheet.base;
  for (const auto& [code, quote] : sheet.quotes) {
    // A line quoting the base itself is kept but never used: the base is 1.
    auto direct = sheet.rate(code);
    check(direct && direct->base == sheet.base);
    check(direct->rateMinor == (code == sheet.base ? 1 : quote.rateMinor));
    for (const FXRate& r : sheet.rates(*previous, code))
      check(r.source == FXRate::Source::published);
    previous = &code;
    if (only.size() < 2) only.insert(code);
  }
  ReferenceRateSheet merged = sheet.merging(sheet, only);
  check(merged == sheet);
  check(sheet.merging(std::nullopt, only).quotes.size() == sheet.quotes.size() - only.size());
  return 0;
}
