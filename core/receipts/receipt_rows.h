// Printed rows of a receipt page rebuilt from its recognised lines: the price
// column is found, the page's slant corrected, the name lines grouped into
// row drafts, every price of the column paired with its draft by an
// alignment of the two top-to-bottom sequences, the remaining lines attached
// to the nearest draft, and the rows ordered top to bottom. Row queries: the
// text and amounts of a row, the name and amount at the end of a line, the
// item-table header and the subtotal row.
//
// Geometry is in integer thousandths of the page from its top-left corner.
// Coordinates far off the page (beyond ±2^40) are clamped there while
// computing, so no input can overflow; the rows hold the lines as given.
// Nothing here throws or keeps state between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/money/money.h"
#include "core/receipts/receipt_amounts.h"
#include "core/receipts/recognized_text.h"

namespace coffer::ReceiptRows {

// One recognised line placed in the layout.
struct Placed {
  RecognizedTextLine line;
  // The amount read on the line; absent for a text line.
  std::optional<ReceiptText::Figure> figure;
  // The vertical centre followed along the page's slant to the price column.
  std::int64_t level = 0;
  // Half the line's height, at least 1.
  std::int64_t reach = 1;

  friend bool operator==(const Placed&, const Placed&) = default;
};

// A row under construction.
struct Draft {
  std::vector<Placed> boxes;
  // Text lines at or right of the price column's left edge.
  std::vector<Placed> annotations;

  // The middle (index count / 2) of the sorted levels of the boxes without a
  // figure, or of all boxes when each has one; 0 without boxes.
  std::int64_t position() const;
  // The smallest top among the boxes; 0 without boxes.
  std::int64_t top() const;

  friend bool operator==(const Draft&, const Draft&) = default;
};

// What a draft's own text says.
struct Evidence {
  // A quantity-detail row («2 X 1,50», «› …») rather than an article.
  bool isDetail = false;
  // The line total its quantity and unit price imply.
  std::optional<Money> implied;

  friend bool operator==(const Evidence&, const Evidence&) = default;
};

enum class Step { pair, skipRow, skipPrice };

struct Row {
  // Ordered by left, ties by text.
  std::vector<RecognizedTextLine> boxes;
  std::vector<RecognizedTextLine> annotations;
  std::int64_t position = 0;

  static Row fromDraft(const Draft& draft);
  // The boxes' texts joined with one blank; annotations left out.
  std::string text() const;
  // The smallest top among the boxes; 0 without boxes.
  std::int64_t top() const;

  friend bool operator==(const Row&, const Row&) = default;
};

struct PriceColumn {
  // Where the column's amounts end.
  std::int64_t edge = 0;
  // The smallest left of the column's amount lines.
  std::int64_t left = 0;
  std::int64_t tolerance = 30;

  friend bool operator==(const PriceColumn&, const PriceColumn&) = default;
};

// A skew sample: a text line's centre y and the slope of its top side, per
// mille.
struct SkewSample {
  std::int64_t y = 0;
  std::int64_t slope = 0;

  friend bool operator==(const SkewSample&, const SkewSample&) = default;
};

// The rows of one page, top to bottom; every line ends up in exactly one row.
std::vector<Row> build(const std::vector<RecognizedTextLine>& lines, const CurrencyCode& currency);

// «PAN BARRA 1, 25» → (PAN BARRA, 1,25): a name with a letter, then an
// amount, which may carry a tax-class letter («ATUN 6,48 B» → (ATUN, 6,48)).
std::optional<std::pair<std::string, Money>> trailingAmount(std::string_view text,
                                                            const CurrencyCode& currency);

// Each line's figure amount, else its trailing amount; lines with neither
// give nothing.
std::vector<Money> amounts(const std::vector<RecognizedTextLine>& lines,
                           const CurrencyCode& currency);

// The last amount (minor units) of every row with from ≤ position < to whose
// position is not skipped and which has amounts, in row order.
std::vector<std::int64_t> lastAmounts(const std::vector<Row>& rows, std::int64_t from,
                                      std::int64_t to, const std::set<std::int64_t>& skip,
                                      const CurrencyCode& currency);

// The position of an item-table header row (two header words, no amount)
// with a total row above it and an amount row below it.
std::optional<std::int64_t> itemHeaderPosition(const std::vector<Row>& rows,
                                               const CurrencyCode& currency);

// The position of the first subtotal row that is not a running subtotal.
std::optional<std::int64_t> subtotalPosition(const std::vector<Row>& rows,
                                             const CurrencyCode& currency);

// Steps of `build` and `subtotalPosition`.
std::int64_t amountEdge(const RecognizedTextLine& line, const ReceiptText::Figure& figure);
// Over the lines with a figure; nothing without one.
std::optional<PriceColumn> priceColumn(const std::vector<Placed>& lines);
// From the text lines with a quad whose top side is at least 120 wide.
std::vector<SkewSample> skewSamples(const std::vector<Placed>& lines);
// The upper median slope of the (at most) seven samples nearest to y.
std::int64_t slope(const std::vector<SkewSample>& samples, std::int64_t y);
// The line with its level and reach for a column at referenceX.
Placed place(RecognizedTextLine line, std::optional<ReceiptText::Figure> figure,
             std::int64_t referenceX, const std::vector<SkewSample>& samples);
std::vector<Draft> groupNames(std::vector<Placed> names);
std::int64_t pitch(const std::vector<Placed>& prices, const std::vector<Placed>& names);
// The draft whose position is nearest to the line's level, within the limit
// (at least 1); ties to the lower index.
std::optional<std::size_t> nearestDraft(const std::vector<Draft>& drafts, const Placed& line,
                                        std::int64_t limit);
Evidence evidence(const Draft& draft, const CurrencyCode& currency);
// For every price, in order, the index of the draft it pairs with, if any;
// `evidence` holds one entry per draft.
std::vector<std::optional<std::size_t>> pairPrices(const std::vector<Placed>& prices,
                                                   const std::vector<Draft>& drafts,
                                                   const std::vector<Evidence>& evidence,
                                                   std::int64_t pitch);
// Whether the candidate at `index` (rows indexes of the subtotal candidates,
// in row order) only sums the rows since the previous candidate.
bool isRunningSubtotal(const std::vector<Row>& rows, const std::vector<std::size_t>& candidates,
                       std::size_t index, const CurrencyCode& currency);

}  // namespace coffer::ReceiptRows
