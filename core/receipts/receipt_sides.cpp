/*
 * Looks for separate papers in one picture given as a byte of lightness per pixel. find shrinks
 * the picture to blocks that remember their darkest and lightest pixel, then derives two maps from
 * them: print and the darker ground around the paper. Print touching ground is erased before the
 * maps go to three searches, tried in a fixed order until one of the first two finds something.
 * The functions in detail measure brightness, bands of rows and the reach of the paper on such
 * block data.
 */
#include "core/receipts/receipt_sides.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/receipts/receipt_sides_internal.h"

namespace coffer::ReceiptSides {

namespace detail {

// The value at a given share of the sorted order, with share from 0 to 1: 0.5 of ten values is
// index 4, as 4.5 is cut down. The vector is taken by value because nth_element reorders it. No
// values give 0.
std::uint8_t rank(std::vector<std::uint8_t> values, double share) {
  if (values.empty()) return 0;
  const auto n = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), values.end());
  return values[n];
}

// Runs are half-open, ascending and never touch: rows no, yes, yes, no, yes give {1, 3} and {4,
// 5}. sharedRows relies on that order.
std::vector<Run> bandsOf(const std::vector<bool>& rows) {
  std::vector<Run> bands;
  for (int y = 0; y < static_cast<int>(rows.size());) {
    if (!rows[static_cast<std::size_t>(y)]) {
      ++y;
      continue;
    }
    const int begin = y;
    while (y < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(y)]) ++y;
    bands.push_back({begin, y});
  }
  return bands;
}

// Measures in thousandths how well the bands of two columns line up, over overlapping pairs only.
// Bands {0, 10} and {5, 15} share 5 of 15 rows, which gives 333. A band without a counterpart adds
// to neither sum.
int sharedRows(const std::vector<bool>& a, const std::vector<bool>& b) {
  const std::vector<Run> one = bandsOf(a), other = bandsOf(b);
  std::int64_t shared = 0, covered = 0;
  // Both lists ascend, so bands that end before the current one can be passed for good. The inner
  // loop starts again from j, because one long band may overlap several on the other side.
  std::size_t j = 0;
  for (const Run& band : one) {
    while (j < other.size() && other[j].end <= band.begin) ++j;
    for (std::size_t k = j; k < other.size() && other[k].begin < band.end; ++k) {
      shared += std::min(band.end, other[k].end) - std::max(band.begin, other[k].begin);
      covered += std::max(band.end, other[k].end) - std::min(band.begin, other[k].begin);
    }
  }
  // With no overlap at all there is nothing to divide by, and the answer is the full 1000.
  return covered > 0 ? static_cast<int>(shared * 1000 / covered) : 1000;
}

// Returns where the paper begins along three neighbouring lines, and a distance measured back from
// the far end, not a coordinate. Lines::down reads columns, otherwise rows. The caller must leave
// room for lines from to from + 2.
std::pair<int, int> paperSpan(const Shrunk& small, Lines lines, int from, int paperLight) {
  const bool down = lines == Lines::down;
  const int length = down ? small.height : small.width;
  const auto lightAt = [&](int line, int along) {
    return small.light[down ? small.at(line, along) : small.at(along, line)];
  };
  std::vector<int> starts, ends;
  for (int line = from; line < from + 3; ++line) {
    const auto paperAt = [&](int along) {
      // Three bright blocks in a row are needed, so a single speck of glare on the ground does not
      // count as paper.
      for (int k = 0; k < 3; ++k)
        if (lightAt(line, along + k) + faintGround <= paperLight) return false;
      return true;
    };
    // The last start is length - 3, which keeps the third block inside the map.
    int start = 0, end = length - 3;
    while (start <= end && !paperAt(start)) ++start;
    while (end >= start && !paperAt(end)) --end;
    starts.push_back(start);
    ends.push_back(length - end);
  }
  std::sort(starts.begin(), starts.end());
  std::sort(ends.begin(), ends.end());
  // The middle of three sorted values, so one line that runs through a tear or a stain cannot
  // decide the result. The two values may come from different lines.
  return std::pair{starts[1], ends[1]};
}

}  // namespace detail

namespace {

using detail::groundBelowPaper;
using detail::groundEven;
using detail::nearPaper;
using detail::Shrunk;

constexpr int shrunkWidth = 480;
// Print is darker than the lightest paper near it by this much and by two
// fifths of it; a dark table's noise is not.
constexpr int inkContrast = 50;

Shrunk shrink(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> pixels) {
  Shrunk small;
  // Rounded up, so the map is at most 480 blocks wide: 1000 pixels give blocks of 3 and 333
  // columns. Pixels left over at the right and bottom edges, here one column, are not read.
  const std::int64_t block = std::max<std::int64_t>(1, (width + shrunkWidth - 1) / shrunkWidth);
  small.block = static_cast<int>(block);
  small.width = static_cast<int>(width / block);
  small.height = static_cast<int>(height / block);
  const auto cells = static_cast<std::size_t>(small.width) * static_cast<std::size_t>(small.height);
  // Each map starts at the opposite extreme, so the first pixel of a block replaces it.
  small.dark.assign(cells, 255);
  small.light.assign(cells, 0);
  for (int y = 0; y < small.height; ++y)
    for (std::int64_t row = y * block; row < (y + 1) * block; ++row) {
      const std::uint8_t* line = pixels.data() + row * width;
      for (int x = 0; x < small.width; ++x) {
        std::uint8_t& dark = small.dark[small.at(x, y)];
        std::uint8_t& light = small.light[small.at(x, y)];
        for (std::int64_t column = x * block; column < (x + 1) * block; ++column) {
          dark = std::min(dark, line[column]);
          light = std::max(light, line[column]);
        }
      }
    }
  return small;
}

// Blocks of print: darker than the lightest block around them.
std::vector<bool> inkOf(const Shrunk& small) {
  std::vector<bool> ink(small.dark.size(), false);
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x) {
      int around = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // Clamping makes a block at the edge look at itself or its neighbours again instead of
          // reading outside the map.
          const int nx = std::clamp(x + dx, 0, small.width - 1);
          const int ny = std::clamp(y + dy, 0, small.height - 1);
          around = std::max<int>(around, small.light[small.at(nx, ny)]);
        }
      const int dark = small.dark[small.at(x, y)];
      // The fixed contrast decides on dim paper, the share on bright paper: beside a block of 200
      // print must be below 120, beside one of 100 it must be 50 or less.
      ink[small.at(x, y)] = dark + inkContrast <= around && dark * 5 < around * 3;
    }
  return ink;
}

// Ground is clearly darker than the paper near it and even within each block. Such blocks are
// gathered into connected stretches, and small stretches are dropped.
std::vector<bool> groundOf(const Shrunk& small) {
  const int w = small.width, h = small.height;
  // The lightest block within nearPaper blocks, across then down.
  std::vector<std::uint8_t> across(small.light.size(), 0), around(small.light.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t most = 0;
      for (int nx = std::max(0, x - nearPaper); nx <= std::min(w - 1, x + nearPaper); ++nx)
        most = std::max(most, small.light[small.at(nx, y)]);
      across[small.at(x, y)] = most;
    }
  // The largest value of a square is the largest of its row maxima, so two passes along lines
  // replace a search of the whole square for each block. The first pass must be complete before
  // this one starts.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t most = 0;
      for (int ny = std::max(0, y - nearPaper); ny <= std::min(h - 1, y + nearPaper); ++ny)
        most = std::max(most, across[small.at(x, ny)]);
      around[small.at(x, y)] = most;
    }
  std::vector<bool> candidate(small.light.size(), false);
  // The second condition keeps out print, whose blocks hold both dark strokes and light paper.
  for (std::size_t i = 0; i < candidate.size(); ++i)
    candidate[i] = small.light[i] + groundBelowPaper <= around[i] &&
                   small.light[i] - small.dark[i] <= groundEven;
  // Only a stretch longer than a few rows of print is table.
  const int least = std::max(w, h) / 2;
  std::vector<bool> ground(candidate.size(), false), seen(candidate.size(), false);
  std::vector<std::size_t> stretch, queue;
  for (std::size_t start = 0; start < candidate.size(); ++start) {
    if (!candidate[start] || seen[start]) continue;
    stretch.clear();
    queue.assign(1, start);
    seen[start] = true;
    while (!queue.empty()) {
      // Taken from the back, so the queue works as a stack; the order does not affect which blocks
      // are reached. Blocks are marked as seen when queued, so none enters twice.
      const std::size_t i = queue.back();
      queue.pop_back();
      stretch.push_back(i);
      // Turns the index back into a position, which holds only while Shrunk::at numbers the blocks
      // row by row.
      const int x = static_cast<int>(i % static_cast<std::size_t>(w));
      const int y = static_cast<int>(i / static_cast<std::size_t>(w));
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const std::size_t n = small.at(nx, ny);
        if (candidate[n] && !seen[n]) {
          seen[n] = true;
          queue.push_back(n);
        }
      }
    }
    // Compares a count of blocks with half the longer side: a map of 480 by 640 needs 320
    // connected blocks.
    if (static_cast<int>(stretch.size()) >= least)
      for (const std::size_t i : stretch) ground[i] = true;
  }
  return ground;
}

// Looks at the block itself and its eight neighbours, diagonals included; positions outside the
// map count as no ground.
bool besideGround(const Shrunk& small, const std::vector<bool>& ground, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < small.width && ny < small.height && ground[small.at(nx, ny)])
        return true;
    }
  return false;
}

}  // namespace

std::vector<Side> find(std::int64_t width, std::int64_t height,
                       std::span<const std::uint8_t> pixels) {
  // The pixels must fill the picture exactly, row after row without padding, since shrink computes
  // row addresses from the width alone.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width * height))
    return {};
  const Shrunk small = shrink(width, height, pixels);
  const int w = small.width, h = small.height;
  // Measured in blocks, not pixels: a picture of 4800 by 400 has blocks of 10 and only 40 rows, so
  // it yields nothing.
  if (w < 48 || h < 48) return {};
  std::vector<bool> ink = inkOf(small);
  const std::vector<bool> ground = groundOf(small);
  // A paper's edge against a dark table is no print.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink[small.at(x, y)] && besideGround(small, ground, x, y)) ink[small.at(x, y)] = false;
  // The order matters, as the first search with a result ends the work. Each gets the original
  // width besides the block map, and the result of the last one is returned as it is.
  if (std::vector<Side> sides = detail::sideBySide(small, ink, ground, width); !sides.empty())
    return sides;
  if (std::vector<Side> sides = detail::oneAboveAnother(small, ink, ground, width); !sides.empty())
    return sides;
  return detail::turnedApart(small, ink, width);
}

}  // namespace coffer::ReceiptSides
