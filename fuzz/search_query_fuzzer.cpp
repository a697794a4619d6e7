// Typed search queries: reading never fails, what it reads comes from the
// query, and highlight ranges fall on character boundaries, sorted and apart.
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/match_scores.h"
#include "core/search/search_reading.h"
#include "core/support/unicode_text.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

constexpr std::size_t kMaxInput = 4096;

// Offsets count UTF-16 units and include both ends of the text: "e" followed by a combining acute
// gives 0 and 2, never 1, and an empty text gives just 0.
std::set<std::int64_t> graphemeBoundaries(const icu::UnicodeString& text) {
  std::set<std::int64_t> boundaries;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  check(U_SUCCESS(status));
  // The iterator reads the caller's string in place, so that string has to stay alive and
  // unchanged until the loop ends.
  it->setText(text);
  for (std::int32_t at = it->first(); at != icu::BreakIterator::DONE; at = it->next()) {
    boundaries.insert(at);
  }
  return boundaries;
}

void checkRanges(std::string_view text, const std::vector<std::string>& terms) {
  // Malformed UTF-8 becomes U+FFFD here instead of failing, so raw fuzz bytes can be passed in.
  // The ranges are held to offsets in this UTF-16 form, not to byte positions.
  const auto unfolded = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  const auto boundaries = graphemeBoundaries(unfolded);
  // Starting at -1 lets a first range begin at 0 under the strict comparison; after a range ending
  // at 3, the next may start at 4 at the earliest.
  std::int64_t previousEnd = -1;
  for (const auto& range : matchedRanges(text, terms)) {
    check(range.length > 0);
    check(range.start > previousEnd);  // sorted, merged, not touching
    check(boundaries.count(range.start) == 1);
    check(boundaries.count(range.start + range.length) == 1);
    check(range.start + range.length <= unfolded.length());
    previousEnd = range.start + range.length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const std::string query(reinterpret_cast<const char*>(data), size);
  static const std::vector<CurrencyCode> currencies = {CurrencyCode("EUR"), CurrencyCode("USD")};
  static const std::set<std::string> names = {"fin de semana", "mercadona"};
  // The day is fixed rather than taken from the clock, so an input does not change its reading
  // from one day to the next.
  const SearchReading reading = SearchReading::read(query, currencies, names, {2026, 3, 10});

  for (const auto& amount : reading.amounts) check(amount.minorUnits > 0);
  check(reading.amounts.empty() == !reading.amountText.has_value());
  if (reading.amountText) check(reading.text.find(*reading.amountText) != std::string::npos);
  // This holds one way only: a window without its text passes.
  if (reading.windowText) check(reading.window.has_value());
  const auto words = text::searchWords(reading.text);
  for (const auto& term : reading.terms) check(!term.empty());
  (void)reading.hasContent();
  (void)reading.termsWithoutAmountWords();

  checkRanges(reading.text, reading.terms);
  // The words come from the reading's text but are sought in the raw query, so ranges must also
  // hold where the two differ.
  checkRanges(query, words);
  return 0;
}
