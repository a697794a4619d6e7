// Whether a picture holds several receipts side by side: a wide band free
// of print from top to bottom between columns of print that each run in
// rows across, where the table shows darker than both papers, or at the
// thin shadow of one paper's edge lying over the other where their tops or
// feet are not in line, or, wider than a line's spacing, a fainter table
// between the papers' edges (a near-white table), rows on the two sides
// that do not line up while each side's own rows are level, or two columns
// that each print as a receipt (rows of words with an amount at their right
// end) whose rows do not line up or whose print begins or ends apart (a
// table as light as the papers). Papers turned a little against each other
// part down a band free of print from top to bottom that widens over the
// table, fainter than both papers, in the picture's upper or lower half. A
// paper's edge against a dark table is no print. Found on the picture
// shrunk to a few hundred pixels across, at a small part of a reading's
// cost. A band of paper (the space between a receipt's names and prices)
// never parts a picture.
//
// Receipts one above the other part where a band free of print runs across
// the picture between blocks of print, with the table showing across it
// darker than the papers above and below (fainter on a near-white table,
// where the papers' edges still show), or at the thin shadow of a paper's
// edge lying over the other's foot where their sides are not in line. On a
// table as light as the papers, where nothing shows across the band, the
// print parts them: the blocks above and below each hold a receipt's level
// lines, and the edge most of their lines start at or their prices end at
// is not in line with the other's. A band of paper within one receipt,
// however long, never parts it: its columns line up.
//
// Every function is pure and never throws.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace coffer::ReceiptSides {

// A receipt's part of the picture, in its pixels: from the middle of the
// ground on its left (or the picture's edge) to the middle of the ground on
// its right, and likewise from above it to below it; rows up to `bottom`,
// clamped to the picture (all of them by default). A paper lying over
// another's edge begins at its edge, the other's part reaching past it.
struct Side {
  std::int64_t left = 0;
  std::int64_t right = 0;
  std::int64_t top = 0;
  std::int64_t bottom = std::numeric_limits<std::int64_t>::max();

  friend bool operator==(const Side&, const Side&) = default;
};

// The receipts of an 8-bit grey picture (rows top to bottom, no padding),
// left to right, else top to bottom; none when it holds one receipt or does
// not tell.
std::vector<Side> find(std::int64_t width, std::int64_t height,
                       std::span<const std::uint8_t> pixels);

}  // namespace coffer::ReceiptSides
