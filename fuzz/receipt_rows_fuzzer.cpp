// Receipt rows from stored recognised text (an array of pages of lines):
// every page that reads is made upright and becomes rows holding each of its
// lines exactly once, in ascending position; the dates of its lines, the
// row queries, the line parser, the merchant reading and the charges after
// the subtotal read them without failing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "core/receipts/receipt_charges.h"
#include "core/receipts/receipt_dates.h"
#include "core/receipts/receipt_line_parser.h"
#include "core/receipts/receipt_merchant.h"
#include "core/receipts/receipt_orientation.h"
#include "core/receipts/receipt_rows.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/recognized_pages.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;
using Pages = fuzzing::RecognizedPages;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Pages> read = fuzzing::recognizedPages(data, size);
  if (!read) return 0;
  const Pages& pages = *read;
  // The first byte picks the currency, so amounts of 0 and 3 decimals occur.
  static const CurrencyCode currencies[] = {CurrencyCode::eur(), CurrencyCode::jpy(),
                                            CurrencyCode::kwd(), CurrencyCode("IDR")};
  const CurrencyCode& currency = currencies[size > 0 ? data[0] % 4 : 0];
  for (const auto& photographed : pages) {
    const auto page = ReceiptOrientation::upright(photographed);
    check(page.size() == photographed.size());
    for (const auto& line : page) {
      const auto written = ReceiptText::writtenDate(line.text);
      check(!written || (written->year >= 1990 && written->year <= 2100));
      for (const auto& token : ReceiptText::dateTokens(line.text)) {
        const auto dates = ReceiptText::candidateDates(token);
        check(std::is_sorted(dates.begin(), dates.end()) &&
              std::adjacent_find(dates.begin(), dates.end()) == dates.end());
      }
    }
    const auto rows = ReceiptRows::build(page, currency);
    std::size_t placed = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      check(!rows[r].boxes.empty());
      check(r == 0 || rows[r - 1].position <= rows[r].position);
      placed += rows[r].boxes.size() + rows[r].annotations.size();
    }
    check(placed == page.size());
    const auto header = ReceiptRows::itemHeaderPosition(rows, currency);
    const auto subtotal = ReceiptRows::subtotalPosition(rows, currency);
    for (const auto& bounds :
         {std::pair{subtotal, header}, std::pair{decltype(subtotal){}, decltype(header){}}}) {
      const auto reading = ReceiptLineParser::lines(rows, bounds.first, bounds.second, currency);
      check(reading.roles.empty() || reading.roles.rbegin()->first < rows.size());
      check(reading.lines.empty() == !reading.lastLinePosition);
      for (const auto& line : reading.lines) {
        check(line.lineTotal.minorUnits != 0);
        check(line.quantityMilli > 0);
      }
    }
    const auto shop = ReceiptLineParser::merchant(rows, subtotal, currency);
    check(shop.name || !shop.uncertain);
    // Charges after the subtotal: positive adjustment lines.
    const std::int64_t itemsSum = size > 1 ? data[1] * 100 : 0;
    for (const auto& total : {Money(100000, currency), Money(INT64_MAX, currency)})
      for (const auto& line :
           ReceiptScanner::chargesAfterSubtotal(rows, subtotal, itemsSum, total, currency))
        check(line.lineTotal.minorUnits > 0 && line.kind == ReceiptLineKind::adjustment);
    std::set<std::int64_t> skip;
    if (!rows.empty()) skip.insert(rows.front().position);
    (void)ReceiptRows::lastAmounts(rows, INT64_MIN, INT64_MAX, skip, currency);
  }
  return 0;
}
