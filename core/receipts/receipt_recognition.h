// Small services around the receipt reader: stepping a quantity by whole
// units and the exact price of one unit, the stored form of a receipt's
// recognised pages and reading a stored receipt again, the line kinds taught
// for a shop applied to proposed lines, and the second reading of rows whose
// price was lost.
//
// Every function is pure and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "core/receipts/receipt.h"
#include "core/receipts/receipt_line_candidates.h"
#include "core/receipts/receipt_rows.h"
#include "core/receipts/receipt_scanner.h"
#include "core/receipts/recognized_text.h"

namespace coffer {

namespace ReceiptQuantityStep {

// At least one unit and a multiple of 1000.
bool isWholeUnits(std::int64_t quantityMilli);
// Whole units moved by `units`, kept within 1...999 units; nothing for a
// quantity that is not whole units or a step out of bounds.
std::optional<std::int64_t> stepped(std::int64_t quantityMilli, std::int64_t units);
// The price of one unit when the total divides exactly by a quantity above
// one unit.
std::optional<Money> exactUnitPrice(const Money& lineTotal, std::int64_t quantityMilli);

}  // namespace ReceiptQuantityStep

namespace ReceiptRecognition {

using Pages = std::vector<std::vector<RecognizedTextLine>>;

// One JSON array per page with lines (keys sorted, slashes unescaped);
// nothing when no page has a line or a text is not valid UTF-8.
std::optional<std::string> encodePages(const Pages& pages);
// Nothing when the text is not such an array of pages.
std::optional<Pages> decodePages(const std::string& text);
// The stored pages proposed again in the currency of the printed total and
// combined; nothing without stored pages that read.
std::optional<ReceiptProposal> repropose(const Receipt& receipt);

}  // namespace ReceiptRecognition

namespace ReceiptKindMemory {

// Printed line text (trimmed) to the kind taught for it.
using Kinds = std::map<std::string, ReceiptLineKind>;

// Each line whose trimmed text is taught takes the taught kind.
std::vector<ReceiptLineCandidate> apply(const Kinds& kinds,
                                        const std::vector<ReceiptLineCandidate>& lines);
ReceiptProposal apply(const Kinds& kinds, const ReceiptProposal& proposal);

}  // namespace ReceiptKindMemory

namespace ReceiptRereading {

// Where the page's amounts stand, left to right.
struct AmountColumn {
  std::int64_t from = 0;
  std::int64_t to = 0;

  friend bool operator==(const AmountColumn&, const AmountColumn&) = default;
};

// The regions of the rows whose price was lost, to read again; empty when
// the page is turned, its lines reach its total, it has no subtotal row, or
// it lost no price or more than 12.
std::vector<TextBox> regions(const std::vector<RecognizedTextLine>& lines,
                             const CurrencyCode& currency);

// The indices of the re-read lines to add to the page, in order: none
// unless they bring the lines' sum closer to the total.
std::vector<std::size_t> adoptedLines(const std::vector<RecognizedTextLine>& lines,
                                      const std::vector<RecognizedTextLine>& reread,
                                      const CurrencyCode& currency);

// The proposed total minus the lines' sum (minor units); nothing without a
// total.
std::optional<std::int64_t> shortfall(const std::vector<RecognizedTextLine>& lines,
                                      const CurrencyCode& currency);
// From the median left edge of the rows' last figure boxes (less 40) to
// their largest right edge (plus 40, at most 1000).
std::optional<AmountColumn> amountColumn(const std::vector<ReceiptRows::Row>& rows,
                                         const CurrencyCode& currency);
// The column across the row's span, widened by its height above and below.
TextBox region(const ReceiptRows::Row& row, std::int64_t from, std::int64_t to);
// The page's lines followed by the re-read lines that hold a figure and
// cover no line already there.
std::vector<RecognizedTextLine> merged(const std::vector<RecognizedTextLine>& lines,
                                       const std::vector<RecognizedTextLine>& reread,
                                       const CurrencyCode& currency);

}  // namespace ReceiptRereading

}  // namespace coffer
