// What the files finding a picture's receipts share: the shrunk picture,
// runs of rows or columns, and the measures taken on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/receipts/receipt_sides.h"

namespace coffer::ReceiptSides::detail {

// The picture shrunk by whole blocks: each block's darkest and lightest pixel
// (thin strokes stay dark).
struct Shrunk {
  int width = 0;
  int height = 0;
  int block = 1;
  std::vector<std::uint8_t> dark;
  std::vector<std::uint8_t> light;

  std::size_t at(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

struct Run {
  int begin = 0;
  int end = 0;  // past the last column

  friend bool operator==(const Run&, const Run&) = default;
};

// Ground between two receipts is darker than both papers by this much.
inline constexpr int groundBelowPaper = 35;
// Table beside a paper: blocks well below the lightest paper near them and
// even, in a stretch too large for the inside of a stroke.
inline constexpr int nearPaper = 8;
inline constexpr int groundEven = 48;
// A side prints at least this many rows across.
inline constexpr std::size_t minimumRows = 3;
// Rows that line up share this much of their print.
inline constexpr int rowsLineUp = 800;
// Table this much darker than both papers, on a table nearly as light as
// they are, shows their edges.
inline constexpr int faintGround = 10;

// The value at `share` of the way through `values` in order; 0 when empty.
std::uint8_t rank(std::vector<std::uint8_t> values, double share);

// The runs of rows that print, top to bottom.
std::vector<Run> bandsOf(const std::vector<bool>& rows);

// How well the rows of two columns line up, per mille: of the rows of
// print that meet across them, how much they share of what either covers.
// Rows that meet none across (a name without a price) do not tell; neither
// do columns whose rows never meet.
int sharedRows(const std::vector<bool>& a, const std::vector<bool>& b);

// Which way a paper is measured: down its columns (its top and foot) or
// across its rows (its left and right side).
enum class Lines { down, across };

// A paper's span along the three columns or rows from `from`: from its
// first to its last stretch of three paper blocks (no lighter than
// `paperLight` by faintGround), on the median of the three; its start from
// the picture's near edge and its end from the far one.
std::pair<int, int> paperSpan(const Shrunk& small, Lines lines, int from, int paperLight);

// The receipts left to right, from the print's columns.
std::vector<Side> sideBySide(const Shrunk& small, const std::vector<bool>& ink,
                             const std::vector<bool>& ground, std::int64_t width);

// Receipts turned a little against each other: a band free of print from
// top to bottom, however narrow, that widens by half a gap between
// receipts in the picture's upper or lower half, where the table shows in
// it fainter than both papers (their edges slant apart from where they
// meet or overlap). The cut runs down the narrow band.
std::vector<Side> turnedApart(const Shrunk& small, const std::vector<bool>& ink,
                              std::int64_t width);

// The receipts top to bottom, from the print's rows.
std::vector<Side> oneAboveAnother(const Shrunk& small, const std::vector<bool>& ink,
                                  const std::vector<bool>& ground, std::int64_t width);

}  // namespace coffer::ReceiptSides::detail
