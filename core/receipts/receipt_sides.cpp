#include "core/receipts/receipt_sides.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>

namespace coffer::ReceiptSides {

namespace {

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

constexpr int shrunkWidth = 480;
// Print is darker than the lightest paper near it by this much and by two
// fifths of it; a dark table's noise is not.
constexpr int inkContrast = 50;
// Ground between two receipts is darker than both papers by this much.
constexpr int groundBelowPaper = 35;

Shrunk shrink(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> pixels) {
  Shrunk small;
  const std::int64_t block = std::max<std::int64_t>(1, (width + shrunkWidth - 1) / shrunkWidth);
  small.block = static_cast<int>(block);
  small.width = static_cast<int>(width / block);
  small.height = static_cast<int>(height / block);
  const auto cells = static_cast<std::size_t>(small.width) * static_cast<std::size_t>(small.height);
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
          const int nx = std::clamp(x + dx, 0, small.width - 1);
          const int ny = std::clamp(y + dy, 0, small.height - 1);
          around = std::max<int>(around, small.light[small.at(nx, ny)]);
        }
      const int dark = small.dark[small.at(x, y)];
      ink[small.at(x, y)] = dark + inkContrast <= around && dark * 5 < around * 3;
    }
  return ink;
}

std::uint8_t rank(std::vector<std::uint8_t> values, double share) {
  if (values.empty()) return 0;
  const auto n = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), values.end());
  return values[n];
}

struct Run {
  int begin = 0;
  int end = 0;  // past the last column

  friend bool operator==(const Run&, const Run&) = default;
};

// Table beside a paper: blocks well below the lightest paper near them and
// even, in a stretch too large for the inside of a stroke.
constexpr int nearPaper = 8;
constexpr int groundEven = 48;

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
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t most = 0;
      for (int ny = std::max(0, y - nearPaper); ny <= std::min(h - 1, y + nearPaper); ++ny)
        most = std::max(most, across[small.at(x, ny)]);
      around[small.at(x, y)] = most;
    }
  std::vector<bool> candidate(small.light.size(), false);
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
      const std::size_t i = queue.back();
      queue.pop_back();
      stretch.push_back(i);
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
    if (static_cast<int>(stretch.size()) >= least)
      for (const std::size_t i : stretch) ground[i] = true;
  }
  return ground;
}

bool besideGround(const Shrunk& small, const std::vector<bool>& ground, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < small.width && ny < small.height && ground[small.at(nx, ny)])
        return true;
    }
  return false;
}

// The runs of rows that print, top to bottom.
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

// A side prints at least this many rows across.
constexpr std::size_t minimumRows = 3;

// The distance from one row of print to the next, on the median; 0 when
// the rows do not tell.
int rowPitch(const std::vector<bool>& rows) {
  const std::vector<Run> bands = bandsOf(rows);
  if (bands.size() < minimumRows) return 0;
  std::vector<std::uint8_t> steps;
  for (std::size_t i = 1; i < bands.size(); ++i)
    steps.push_back(static_cast<std::uint8_t>(std::min(255, bands[i].begin - bands[i - 1].begin)));
  return rank(std::move(steps), 0.5);
}

// How well the rows of two columns line up, per mille: of the rows of
// print that meet across them, how much they share of what either covers.
// Rows that meet none across (a name without a price) do not tell; neither
// do columns whose rows never meet.
int sharedRows(const std::vector<bool>& a, const std::vector<bool>& b) {
  const std::vector<Run> one = bandsOf(a), other = bandsOf(b);
  std::int64_t shared = 0, covered = 0;
  std::size_t j = 0;
  for (const Run& band : one) {
    while (j < other.size() && other[j].end <= band.begin) ++j;
    for (std::size_t k = j; k < other.size() && other[k].begin < band.end; ++k) {
      shared += std::min(band.end, other[k].end) - std::max(band.begin, other[k].begin);
      covered += std::max(band.end, other[k].end) - std::min(band.begin, other[k].begin);
    }
  }
  return covered > 0 ? static_cast<int>(shared * 1000 / covered) : 1000;
}

// Rows that line up share this much of their print.
constexpr int rowsLineUp = 800;
// Table this much darker than both papers, on a table nearly as light as
// they are, shows their edges.
constexpr int faintGround = 10;

// Whether the columns `side` print as a receipt over the rows `top` to
// `bottom`: a few of its rows, each as one band of print, run from its left
// edge to its right one with a space wider than a word's between (a name
// and its amount at the right end). A column of names or of amounts alone
// does not.
bool printsLikeReceipt(const Shrunk& small, const std::vector<bool>& ink, Run side, int top,
                       int bottom) {
  std::vector<bool> rows;
  for (int y = top; y <= bottom; ++y) {
    bool any = false;
    for (int x = side.begin; x < side.end && !any; ++x) any = ink[small.at(x, y)];
    rows.push_back(any);
  }
  const std::vector<Run> bands = bandsOf(rows);
  if (bands.size() < minimumRows) return false;
  std::vector<std::uint8_t> heights;
  for (const Run& band : bands)
    heights.push_back(static_cast<std::uint8_t>(std::min(255, band.end - band.begin)));
  const int height = std::max<int>(2, rank(std::move(heights), 0.5));
  const int slack = height;
  std::size_t amounts = 0;
  for (const Run& band : bands) {
    int first = -1, last = -1, widest = 0, clear = 0;
    for (int x = side.begin; x < side.end; ++x) {
      bool printed = false;
      for (int y = top + band.begin; y < top + band.end && !printed; ++y)
        printed = ink[small.at(x, y)];
      if (!printed) {
        ++clear;
        continue;
      }
      if (first >= 0) widest = std::max(widest, clear);
      if (first < 0) first = x;
      last = x;
      clear = 0;
    }
    amounts += first >= 0 && first - side.begin <= slack && side.end - 1 - last <= slack &&
               widest >= 2 * height;
  }
  return amounts >= std::max(minimumRows, bands.size() / 5);
}

// The thin shadow a paper's edge casts down the other paper it lies over,
// in the band `gap` over the rows `span`: one run of columns whose darkest
// blocks are darker than the band's paper (a shadow thinner than a block
// leaves its lightest ones paper), narrower than a table, paper on both
// sides of it, and the papers' tops or feet beside it not in line.
std::optional<Run> edgeShadow(const Shrunk& small, const std::vector<int>& span, Run gap,
                              int paperLight, int enough) {
  std::vector<int> shade;
  for (int x = gap.begin; x < gap.end; ++x) {
    std::vector<std::uint8_t> values;
    for (const int y : span) values.push_back(small.dark[small.at(x, y)]);
    shade.push_back(rank(std::move(values), 0.5));
  }
  const int paperDark = rank(std::vector<std::uint8_t>(shade.begin(), shade.end()), 0.5);
  int first = -1, last = -1;
  for (int i = 0; i < static_cast<int>(shade.size()); ++i)
    if (shade[static_cast<std::size_t>(i)] + 2 * faintGround <= paperDark) {
      if (first < 0) first = i;
      last = i;
    }
  const int size = static_cast<int>(shade.size());
  if (first < 4 || last + 5 > size || last + 1 - first >= enough) return std::nullopt;
  for (int i = first; i <= last; ++i)
    if (shade[static_cast<std::size_t>(i)] + 2 * faintGround > paperDark) return std::nullopt;
  const auto isPaper = [&](int i) {
    return shade[static_cast<std::size_t>(i)] + faintGround / 2 > paperDark;
  };
  if (!isPaper(first - 3) || !isPaper(last + 3)) return std::nullopt;
  // A column's paper from its first to its last stretch of three paper
  // blocks, on the median of a few columns.
  const auto paperOf = [&](int from) {
    std::vector<int> tops, feet;
    for (int x = gap.begin + from; x < gap.begin + from + 3; ++x) {
      const auto paperAt = [&](int y) {
        for (int k = 0; k < 3; ++k)
          if (small.light[small.at(x, y + k)] + faintGround <= paperLight) return false;
        return true;
      };
      int top = 0, bottom = small.height - 3;
      while (top <= bottom && !paperAt(top)) ++top;
      while (bottom >= top && !paperAt(bottom)) --bottom;
      tops.push_back(top);
      feet.push_back(small.height - bottom);
    }
    std::sort(tops.begin(), tops.end());
    std::sort(feet.begin(), feet.end());
    return std::pair{tops[1], feet[1]};
  };
  const auto [topLeft, footLeft] = paperOf(first - 4);
  const auto [topRight, footRight] = paperOf(last + 2);
  const int apart = std::max(2, small.height / 200);
  if (std::abs(topLeft - topRight) < apart && std::abs(footLeft - footRight) < apart)
    return std::nullopt;
  return Run{gap.begin + first, gap.begin + last + 1};
}

// Whether the clear band `gap` between the columns `left` and `right`
// parts two receipts: the table shows in it, darker than both papers; the
// shadow of one paper's edge lying over the other runs down it; or, where
// the band is wider than a line's spacing, a fainter table with the papers'
// edges, rows on the two sides that do not line up on level papers, or two
// sides that each print as a receipt, their rows or their print's ends not
// in line (the right side reaching to any of `rightEnds`).
template <class RowsOf>
std::optional<Run> parts(const Shrunk& small, const std::vector<bool>& ink,
                         const std::vector<bool>& ground, const RowsOf& rowsOf, Run left, Run gap,
                         Run right, std::span<const int> rightEnds) {
  const int w = small.width, h = small.height;
  const std::vector<bool> leftRows = rowsOf(left.begin, left.end);
  const std::vector<bool> rightRows = rowsOf(right.begin, right.end);
  // The rows from where both sides print to where either stops.
  const auto firstOf = [&](const std::vector<bool>& rows) {
    return static_cast<int>(std::find(rows.begin(), rows.end(), true) - rows.begin());
  };
  const auto lastOf = [&](const std::vector<bool>& rows) {
    return h - 1 - static_cast<int>(std::find(rows.rbegin(), rows.rend(), true) - rows.rbegin());
  };
  const int top = std::max(firstOf(leftRows), firstOf(rightRows));
  const int bottom = std::min(lastOf(leftRows), lastOf(rightRows));
  if (bottom - top < h / 10) return std::nullopt;
  std::vector<int> span;
  for (int y = top; y <= bottom; ++y) span.push_back(y);
  const auto paper = [&](int begin, int end) {
    std::vector<std::uint8_t> values;
    for (const int y : span)
      for (int x = begin; x < end; ++x) values.push_back(small.light[small.at(x, y)]);
    return rank(std::move(values), 0.9);
  };
  const int paperLight = std::min(paper(left.begin, left.end), paper(right.begin, right.end));
  int groundColumns = 0, faintColumns = 0;
  bool groundSeen = false;
  for (int x = gap.begin; x < gap.end; ++x) {
    std::vector<std::uint8_t> values;
    for (const int y : span) {
      values.push_back(small.light[small.at(x, y)]);
      groundSeen = groundSeen || ground[small.at(x, y)];
    }
    const int light = rank(std::move(values), 0.5);
    groundColumns += light + groundBelowPaper <= paperLight;
    faintColumns += light + faintGround <= paperLight;
  }
  const int enough = std::max(2, w * 3 / 200);
  if (groundColumns >= enough || (groundSeen && groundColumns * 2 >= enough)) return gap;
  if (const std::optional<Run> shadow = edgeShadow(small, span, gap, paperLight, enough))
    return shadow;
  // A band narrower than a line's spacing is a space within one receipt.
  const std::vector<bool> leftSpan(leftRows.begin() + top, leftRows.begin() + bottom + 1);
  const std::vector<bool> rightSpan(rightRows.begin() + top, rightRows.begin() + bottom + 1);
  const int pitch = std::max(rowPitch(leftSpan), rowPitch(rightSpan));
  if (pitch == 0 || gap.end - gap.begin <= pitch) return std::nullopt;
  if (faintColumns >= enough) return gap;
  // Rows that do not line up, on papers whose own rows are level: the
  // thirds of each side nearest and farthest from the band share their
  // rows, the two sides beside the band do not.
  const auto third = [&](Run side, bool nearEnd) {
    const int size = std::max(1, (side.end - side.begin) / 3);
    const std::vector<bool> rows =
        nearEnd ? rowsOf(side.end - size, side.end) : rowsOf(side.begin, side.begin + size);
    return std::vector<bool>(rows.begin() + top, rows.begin() + bottom + 1);
  };
  const std::vector<bool> leftNear = third(left, true), rightNear = third(right, false);
  const bool level = sharedRows(third(left, false), leftNear) >= rowsLineUp &&
                     sharedRows(rightNear, third(right, true)) >= rowsLineUp;
  const bool apart = sharedRows(leftNear, rightNear) < rowsLineUp;
  if (level && apart) return gap;
  // Two columns that each print as a receipt, their rows not in line or
  // their print beginning or ending apart by half a line or more. The right
  // one reaches over as many bands as it takes to print as one.
  if (!printsLikeReceipt(small, ink, left, top, bottom)) return std::nullopt;
  for (const int end : rightEnds) {
    const Run receipt{right.begin, end};
    const std::vector<bool> rows = rowsOf(receipt.begin, receipt.end);
    if (!printsLikeReceipt(small, ink, receipt, top, bottom)) continue;
    if (apart || std::abs(firstOf(leftRows) - firstOf(rows)) * 2 >= pitch ||
        std::abs(lastOf(leftRows) - lastOf(rows)) * 2 >= pitch)
      return gap;
    return std::nullopt;
  }
  return std::nullopt;
}

// The receipts left to right, from the print's columns.
std::vector<Side> sideBySide(const Shrunk& small, const std::vector<bool>& ink,
                             const std::vector<bool>& ground, std::int64_t width) {
  const int w = small.width, h = small.height;
  // A column is clear of print with a few specks at most.
  const int specks = std::max(1, h / 100);
  std::vector<int> inkRows(static_cast<std::size_t>(w), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) inkRows[static_cast<std::size_t>(x)] += ink[small.at(x, y)];
  const auto printed = [&](int x) { return inkRows[static_cast<std::size_t>(x)] > specks; };
  int first = 0, last = w - 1;
  while (first < w && !printed(first)) ++first;
  while (last > first && !printed(last)) --last;
  if (last - first < w / 4) return {};

  // Wide clear bands between columns of print.
  const int minGap = std::max(3, w * 3 / 100);
  std::vector<Run> gaps;
  for (int x = first; x <= last;) {
    if (printed(x)) {
      ++x;
      continue;
    }
    const int begin = x;
    while (x <= last && !printed(x)) ++x;
    if (x - begin >= minGap) gaps.push_back({begin, x});
  }
  if (gaps.empty()) return {};

  // The rows a band of columns prints on.
  const auto rowsOf = [&](int begin, int end) {
    std::vector<bool> rows(static_cast<std::size_t>(h), false);
    for (int y = 0; y < h; ++y)
      for (int x = begin; x < end && !rows[static_cast<std::size_t>(y)]; ++x)
        rows[static_cast<std::size_t>(y)] = ink[small.at(x, y)];
    return rows;
  };
  const int extent = last + 1 - first;
  // Each gap stands when the print or the papers show two receipts on its
  // sides; a band of paper within one receipt joins them.
  // Where each gap's receipts part: down its middle, or at the shadow of a
  // paper's edge lying over the other.
  std::vector<Run> cuts;
  for (bool changed = true; changed && !gaps.empty();) {
    changed = false;
    cuts.clear();
    for (std::size_t i = 0; i < gaps.size(); ++i) {
      const int leftBegin = i == 0 ? first : gaps[i - 1].end;
      const int rightEnd = i + 1 < gaps.size() ? gaps[i + 1].begin : last + 1;
      std::vector<int> rightEnds;
      for (std::size_t k = i + 1; k < gaps.size(); ++k) rightEnds.push_back(gaps[k].begin);
      rightEnds.push_back(last + 1);
      const std::optional<Run> cut = parts(small, ink, ground, rowsOf, {leftBegin, gaps[i].begin},
                                           gaps[i], {gaps[i].end, rightEnd}, rightEnds);
      if (!cut) {
        gaps.erase(gaps.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        break;
      }
      cuts.push_back(*cut);
    }
  }
  if (gaps.empty()) return {};

  // Every side a receipt's width with rows of print across it.
  std::vector<Side> sides;
  for (std::size_t i = 0; i <= gaps.size(); ++i) {
    const int begin = i == 0 ? first : gaps[i - 1].end;
    const int end = i < gaps.size() ? gaps[i].begin : last + 1;
    const std::vector<bool> rows = rowsOf(begin, end);
    const auto printedRows = std::count(rows.begin(), rows.end(), true);
    if (end - begin < std::max(w * 12 / 100, extent / 5) || printedRows < h / 10 ||
        bandsOf(rows).size() < minimumRows)
      return {};
    // Down a gap's middle; the paper lying over the other from its edge
    // (the shadow it casts lies on the other, whose part reaches past it).
    const auto middle = [&](std::size_t k) {
      return static_cast<std::int64_t>(gaps[k].begin + gaps[k].end) * small.block / 2;
    };
    const auto rightOf = [&](std::size_t k) {
      return cuts[k] == gaps[k] ? middle(k) : static_cast<std::int64_t>(cuts[k].end) * small.block;
    };
    const auto leftOf = [&](std::size_t k) { return std::max(middle(k), rightOf(k)); };
    sides.push_back({i == 0 ? 0 : rightOf(i - 1), i < gaps.size() ? leftOf(i) : width});
  }
  return sides;
}

// A paper's edge lying on another shades it this much.
constexpr int shadowBelowPaper = 2 * faintGround;

// Rows of paper this close to a band of rows tell how light the papers are
// beside it.
constexpr int besideBand = 12;

// Where the clear band of rows `gap` between the blocks of print `above`
// and `below`, over the columns `across`, parts two receipts: the rows
// where the table shows, darker than the papers beside the band; the thin
// shadow of one paper's edge lying over the other's foot, where their sides
// are not in line; or, on a table nearly as light as they are, a run of
// fainter rows with paper on both sides of it (the papers' edges). None
// within one receipt, however long.
std::optional<Run> stackedCut(const Shrunk& small, const std::vector<bool>& ground, Run above,
                              Run gap, Run below, Run across) {
  const auto paper = [&](int begin, int end) {
    std::vector<std::uint8_t> values;
    for (int y = begin; y < end; ++y)
      for (int x = across.begin; x < across.end; ++x) values.push_back(small.light[small.at(x, y)]);
    return rank(std::move(values), 0.9);
  };
  const int paperLight =
      std::min(paper(std::max(above.begin, above.end - besideBand), above.end),
               paper(below.begin, std::min(below.end, below.begin + besideBand)));
  // Each row's light on the median across the print's columns.
  std::vector<int> light;
  bool groundSeen = false;
  for (int y = gap.begin; y < gap.end; ++y) {
    std::vector<std::uint8_t> values;
    for (int x = across.begin; x < across.end; ++x) {
      values.push_back(small.light[small.at(x, y)]);
      groundSeen = groundSeen || ground[small.at(x, y)];
    }
    light.push_back(rank(std::move(values), 0.5));
  }
  const auto run = [&](int darkerBy) -> std::optional<Run> {
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(light.size()); ++i)
      if (light[static_cast<std::size_t>(i)] + darkerBy <= paperLight) {
        if (first < 0) first = i;
        last = i;
      }
    if (first < 0) return std::nullopt;
    return Run{first, last + 1};
  };
  const int enough = std::max(2, small.width * 3 / 200);
  if (const std::optional<Run> table = run(groundBelowPaper);
      table && (table->end - table->begin >= enough ||
                (groundSeen && (table->end - table->begin) * 2 >= enough)))
    return Run{gap.begin + table->begin, gap.begin + table->end};
  const auto isPaper = [&](int i) {
    return light[static_cast<std::size_t>(i)] + faintGround / 2 > paperLight;
  };
  // One paper lying over the other's foot: the thin shadow of its edge
  // across, paper above and below it, and the papers' sides not in line.
  if (const std::optional<Run> line = run(shadowBelowPaper)) {
    bool dark = line->end - line->begin < enough;
    for (int i = line->begin; i < line->end; ++i)
      dark = dark && light[static_cast<std::size_t>(i)] + shadowBelowPaper <= paperLight;
    const int size = static_cast<int>(light.size());
    if (dark && line->begin >= 4 && line->end + 4 <= size && isPaper(line->begin - 3) &&
        isPaper(line->end + 2)) {
      // A row's paper from its first to its last stretch of three paper
      // blocks, on the median of a few rows.
      const auto paperOf = [&](int from) {
        std::vector<int> lefts, rights;
        for (int y = gap.begin + from; y < gap.begin + from + 3; ++y) {
          const auto paperAt = [&](int x) {
            for (int k = 0; k < 3; ++k)
              if (small.light[small.at(x + k, y)] + faintGround <= paperLight) return false;
            return true;
          };
          int left = 0, right = small.width - 3;
          while (left <= right && !paperAt(left)) ++left;
          while (right >= left && !paperAt(right)) --right;
          lefts.push_back(left);
          rights.push_back(small.width - right);
        }
        std::sort(lefts.begin(), lefts.end());
        std::sort(rights.begin(), rights.end());
        return std::pair{lefts[1], rights[1]};
      };
      const auto [leftAbove, rightAbove] = paperOf(line->begin - 4);
      const int apart = std::max(2, small.width / 200);
      const auto notInLine = [&](int from) {
        const auto [leftBelow, rightBelow] = paperOf(from);
        return std::abs(leftAbove - leftBelow) >= apart ||
               std::abs(rightAbove - rightBelow) >= apart;
      };
      // Just below the edge the upper paper's foot may still show beside
      // the lower one; above the print below, only the lower paper does.
      if (notInLine(line->end + 1) || (size - 3 > line->end + 1 && notInLine(size - 3)))
        return Run{gap.begin + line->begin, gap.begin + line->end};
    }
  }
  // A faint table: one run of fainter rows, every row of it so, paper on
  // either side within the band.
  const std::optional<Run> faint = run(faintGround);
  if (!faint || faint->end - faint->begin < enough || faint->begin == 0 ||
      faint->end == static_cast<int>(light.size()))
    return std::nullopt;
  for (int i = faint->begin; i < faint->end; ++i)
    if (light[static_cast<std::size_t>(i)] + faintGround > paperLight) return std::nullopt;
  bool paperAbove = false, paperBelow = false;
  for (int i = 0; i < faint->begin; ++i) paperAbove = paperAbove || isPaper(i);
  for (int i = faint->end; i < static_cast<int>(light.size()); ++i)
    paperBelow = paperBelow || isPaper(i);
  if (!paperAbove || !paperBelow) return std::nullopt;
  return Run{gap.begin + faint->begin, gap.begin + faint->end};
}

// The edges most lines of a block of print keep: the left one its lines
// start at and the right one its prices end at, each within a block; a
// centred or indented line or one without a price does not move them.
struct PrintEdges {
  int left = 0;
  int right = 0;
};

// A block of print a receipt's own has at least this many lines; half of
// them start at its left edge, and a third end at its prices' edge.
constexpr int receiptLines = 8;
constexpr int leftHolds = 500;
constexpr int rightHolds = 333;

// The edges of the print of the rows `rows`, where its lines run level
// across it (its left and right thirds print on the same rows) and hold
// their edges; none otherwise (a turned or slanted page, a few lines).
std::optional<PrintEdges> printEdges(const Shrunk& small, const std::vector<bool>& ink,
                                     const std::vector<Run>& inkSpan,
                                     const std::vector<bool>& printedRows, Run rows) {
  std::vector<int> lefts, rights;
  Run columns{small.width, 0};
  for (int y = rows.begin; y < rows.end;) {
    if (!printedRows[static_cast<std::size_t>(y)]) {
      ++y;
      continue;
    }
    Run line{small.width, 0};
    for (; y < rows.end && printedRows[static_cast<std::size_t>(y)]; ++y) {
      line.begin = std::min(line.begin, inkSpan[static_cast<std::size_t>(y)].begin);
      line.end = std::max(line.end, inkSpan[static_cast<std::size_t>(y)].end);
    }
    lefts.push_back(line.begin);
    rights.push_back(line.end);
    columns = {std::min(columns.begin, line.begin), std::max(columns.end, line.end)};
  }
  const auto lines = static_cast<int>(lefts.size());
  if (lines < receiptLines) return std::nullopt;
  const int third = std::max(1, (columns.end - columns.begin) / 3);
  const auto rowsIn = [&](int begin, int end) {
    std::vector<bool> printed;
    for (int y = rows.begin; y < rows.end; ++y) {
      bool any = false;
      for (int x = begin; x < end && !any; ++x) any = ink[small.at(x, y)];
      printed.push_back(any);
    }
    return printed;
  };
  if (sharedRows(rowsIn(columns.begin, columns.begin + third),
                 rowsIn(columns.end - third, columns.end)) < rowsLineUp)
    return std::nullopt;
  // The edge most lines lie within a block of, the lowest on a tie, where
  // it holds `share` per mille of them.
  const auto dominant = [&](const std::vector<int>& edges, int share) -> std::optional<int> {
    int best = 0, held = 0;
    for (const int edge : edges) {
      const auto near = static_cast<int>(std::count_if(
          edges.begin(), edges.end(), [&](int other) { return std::abs(other - edge) <= 1; }));
      if (near > held || (near == held && edge < best)) {
        best = edge;
        held = near;
      }
    }
    if (held * 1000 < lines * share) return std::nullopt;
    return best;
  };
  const std::optional<int> left = dominant(lefts, leftHolds);
  const std::optional<int> right = dominant(rights, rightHolds);
  if (!left || !right) return std::nullopt;
  return PrintEdges{*left, *right};
}

// Where the clear band of rows `gap` between the blocks of print `above`
// and `below` parts two receipts on a table as light as the papers: no
// shade shows across the band, and the print's left edges or its prices'
// right edges above and below are not in line. A band within one receipt
// keeps its columns.
std::optional<Run> columnsCut(const Shrunk& small, const std::vector<bool>& ink,
                              const std::vector<Run>& inkSpan, const std::vector<bool>& printedRows,
                              Run above, Run gap, Run below) {
  std::vector<std::uint8_t> values;
  for (int y = std::max(above.begin, above.end - besideBand); y < above.end; ++y)
    for (int x = 0; x < small.width; ++x) values.push_back(small.light[small.at(x, y)]);
  for (int y = below.begin; y < std::min(below.end, below.begin + besideBand); ++y)
    for (int x = 0; x < small.width; ++x) values.push_back(small.light[small.at(x, y)]);
  const int paperLight = rank(std::move(values), 0.9);
  int shaded = 0;
  for (int x = 0; x < small.width; ++x) {
    std::vector<std::uint8_t> column;
    for (int y = gap.begin; y < gap.end; ++y) column.push_back(small.light[small.at(x, y)]);
    shaded += rank(std::move(column), 0.5) + faintGround <= paperLight;
  }
  if (shaded >= std::max(2, small.width * 3 / 200)) return std::nullopt;
  const std::optional<PrintEdges> upper = printEdges(small, ink, inkSpan, printedRows, above);
  const std::optional<PrintEdges> lower = printEdges(small, ink, inkSpan, printedRows, below);
  if (!upper || !lower) return std::nullopt;
  // Columns this far apart are two papers'.
  const int apart = std::max(4, small.width / 100);
  if (std::abs(upper->left - lower->left) < apart && std::abs(upper->right - lower->right) < apart)
    return std::nullopt;
  const int middle = (gap.begin + gap.end) / 2;
  return Run{middle, middle + 1};
}

// The receipts top to bottom, from the print's rows.
std::vector<Side> oneAboveAnother(const Shrunk& small, const std::vector<bool>& ink,
                                  const std::vector<bool>& ground, std::int64_t width) {
  const int w = small.width, h = small.height;
  const int specks = std::max(1, w / 100);
  // Each row's blocks of print, and the columns from its first to its last.
  std::vector<int> inkColumns(static_cast<std::size_t>(h), 0);
  std::vector<Run> inkSpan(static_cast<std::size_t>(h), Run{w, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink[small.at(x, y)]) {
        Run& span = inkSpan[static_cast<std::size_t>(y)];
        ++inkColumns[static_cast<std::size_t>(y)];
        span.begin = std::min(span.begin, x);
        span.end = x + 1;
      }
  const auto printed = [&](int y) { return inkColumns[static_cast<std::size_t>(y)] > specks; };
  std::vector<bool> printedRows(static_cast<std::size_t>(h), false);
  for (int y = 0; y < h; ++y) printedRows[static_cast<std::size_t>(y)] = printed(y);
  int first = 0, last = h - 1;
  while (first < h && !printed(first)) ++first;
  while (last > first && !printed(last)) --last;
  if (last - first < h / 4) return {};
  const int minGap = std::max(3, w * 3 / 100);
  std::vector<Run> gaps;
  for (int y = first; y <= last;) {
    if (printed(y)) {
      ++y;
      continue;
    }
    const int begin = y;
    while (y <= last && !printed(y)) ++y;
    if (y - begin >= minGap) gaps.push_back({begin, y});
  }
  // The columns a band of rows prints on, and its rows of print.
  const auto columnsOf = [&](Run rows) {
    Run columns{w, 0};
    for (int y = rows.begin; y < rows.end; ++y) {
      columns.begin = std::min(columns.begin, inkSpan[static_cast<std::size_t>(y)].begin);
      columns.end = std::max(columns.end, inkSpan[static_cast<std::size_t>(y)].end);
    }
    return columns;
  };
  const auto receiptLike = [&](Run rows) {
    std::vector<bool> printedRows;
    for (int y = rows.begin; y < rows.end; ++y) printedRows.push_back(printed(y));
    const Run columns = columnsOf(rows);
    return rows.end - rows.begin >= std::max(h * 12 / 100, (last + 1 - first) / 5) &&
           columns.end - columns.begin >= w / 5 && bandsOf(printedRows).size() >= minimumRows;
  };
  // The print on either side of a gap up to the next gap as wide or wider,
  // so that a band within one receipt is weighed against that receipt.
  const auto wide = [&](std::size_t k) { return gaps[k].end - gaps[k].begin; };
  const auto blockAbove = [&](std::size_t i, int top) {
    int begin = top;
    for (std::size_t k = i; k-- > 0 && gaps[k].begin >= top;)
      if (wide(k) > wide(i)) {
        begin = gaps[k].end;
        break;
      }
    return Run{begin, gaps[i].begin};
  };
  const auto blockBelow = [&](std::size_t i) {
    int end = last + 1;
    for (std::size_t k = i + 1; k < gaps.size(); ++k)
      if (wide(k) >= wide(i)) {
        end = gaps[k].begin;
        break;
      }
    return Run{gaps[i].end, end};
  };
  std::vector<Run> cuts;
  int top = first;
  for (std::size_t i = 0; i < gaps.size(); ++i) {
    const Run above{top, gaps[i].begin};
    const Run below{gaps[i].end, i + 1 < gaps.size() ? gaps[i + 1].begin : last + 1};
    const Run columnsAbove = columnsOf(above), columnsBelow = columnsOf(below);
    const Run across{std::min(columnsAbove.begin, columnsBelow.begin),
                     std::max(columnsAbove.end, columnsBelow.end)};
    if (across.end <= across.begin || !receiptLike(above)) continue;
    // The block below may hold more receipts: it only needs to begin as one.
    if (const std::optional<Run> cut = stackedCut(small, ground, above, gaps[i], below, across)) {
      cuts.push_back(*cut);
      top = gaps[i].end;
    } else if (const Run upper = blockAbove(i, top), lower = blockBelow(i);
               receiptLike(upper) && receiptLike(lower)) {
      // Nothing shows across the band: the print's columns may still part.
      if (const std::optional<Run> cut =
              columnsCut(small, ink, inkSpan, printedRows, upper, gaps[i], lower)) {
        cuts.push_back(*cut);
        top = gaps[i].end;
      }
    }
  }
  if (cuts.empty() || !receiptLike({top, last + 1})) return {};
  // Each receipt from the table above it to the table below it, and across
  // from its print out to its paper's edges (a table's edge read is no
  // print), within a margin.
  const int margin = std::max(2, w / 20);
  std::vector<Side> sides;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const int begin = i == 0 ? 0 : cuts[i - 1].end;
    const int end = i < cuts.size() ? cuts[i].begin : h;
    Run columns = columnsOf({begin, end});
    std::vector<std::uint8_t> values;
    for (int y = begin; y < end; ++y)
      for (int x = columns.begin; x < columns.end; ++x)
        values.push_back(small.light[small.at(x, y)]);
    const int paperLight = rank(std::move(values), 0.9);
    const auto isPaper = [&](int x) {
      std::vector<std::uint8_t> column;
      for (int y = begin; y < end; ++y) column.push_back(small.light[small.at(x, y)]);
      return rank(std::move(column), 0.5) + faintGround > paperLight;
    };
    const Run print = columns;
    while (columns.begin > 0 && print.begin - columns.begin < margin && isPaper(columns.begin - 1))
      --columns.begin;
    while (columns.end < w && columns.end - print.end < margin && isPaper(columns.end))
      ++columns.end;
    Side side{static_cast<std::int64_t>(columns.begin) * small.block,
              columns.end == w ? width : static_cast<std::int64_t>(columns.end) * small.block};
    if (i > 0) side.top = static_cast<std::int64_t>(begin) * small.block;
    if (i < cuts.size()) side.bottom = static_cast<std::int64_t>(end) * small.block;
    sides.push_back(side);
  }
  return sides;
}

// Receipts turned a little against each other: a band free of print from
// top to bottom, however narrow, that widens by half a gap between
// receipts in the picture's upper or lower half, where the table shows in
// it fainter than both papers (their edges slant apart from where they
// meet or overlap). The cut runs down the narrow band.
std::vector<Side> turnedApart(const Shrunk& small, const std::vector<bool>& ink,
                              std::int64_t width) {
  const int w = small.width, h = small.height;
  const int specks = std::max(1, h / 200);
  std::vector<int> upper(static_cast<std::size_t>(w), 0), lower(static_cast<std::size_t>(w), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      (y < h / 2 ? upper : lower)[static_cast<std::size_t>(x)] += ink[small.at(x, y)];
  const auto clearIn = [&](const std::vector<int>& half, int x) {
    return half[static_cast<std::size_t>(x)] <= specks;
  };
  const auto clear = [&](int x) { return clearIn(upper, x) && clearIn(lower, x); };
  int first = 0, last = w - 1;
  while (first < w && clear(first)) ++first;
  while (last > first && clear(last)) --last;
  if (last - first < w / 4) return {};
  const int minGap = std::max(3, w * 3 / 100);
  const int enough = std::max(2, w * 3 / 200);
  const int extent = last + 1 - first;
  // Whether the columns `side` are a receipt's width and print on enough rows.
  const auto receiptWide = [&](Run side) {
    std::vector<bool> rows(static_cast<std::size_t>(h), false);
    for (int y = 0; y < h; ++y)
      for (int x = side.begin; x < side.end && !rows[static_cast<std::size_t>(y)]; ++x)
        rows[static_cast<std::size_t>(y)] = ink[small.at(x, y)];
    return side.end - side.begin >= std::max(w * 12 / 100, extent / 5) &&
           std::count(rows.begin(), rows.end(), true) >= h / 10 &&
           bandsOf(rows).size() >= minimumRows;
  };
  std::vector<Side> sides;
  for (int x = first; x <= last;) {
    if (!clear(x)) {
      ++x;
      continue;
    }
    const int begin = x;
    while (x <= last && clear(x)) ++x;
    const Run narrow{begin, x};
    if (narrow.end - narrow.begin < 2) continue;
    // The band in the half where it widens, and that half's rows.
    const auto widened = [&](const std::vector<int>& half) {
      Run band = narrow;
      while (band.begin > first && clearIn(half, band.begin - 1)) --band.begin;
      while (band.end <= last && clearIn(half, band.end)) ++band.end;
      return band;
    };
    const Run bandUp = widened(upper), bandDown = widened(lower);
    const bool up = bandUp.end - bandUp.begin >= bandDown.end - bandDown.begin;
    const Run band = up ? bandUp : bandDown;
    const Run rows = up ? Run{0, h / 2} : Run{h / 2, h};
    if (band.end - band.begin < std::max(minGap, narrow.end - narrow.begin + minGap / 2)) continue;
    // The table between the papers' edges: in a quarter of the half's rows
    // or more, a stretch of the band fainter than the paper on both sides
    // of it in the same row (a shade falling across one paper is no table).
    int tableRows = 0;
    for (int y = rows.begin; y < rows.end; ++y) {
      const auto lightest = [&](int from, int to) {
        int most = 0;
        for (int c = std::max(0, from); c < std::min(w, to); ++c)
          most = std::max<int>(most, small.light[small.at(c, y)]);
        return most;
      };
      const int paperLight = std::min(lightest(band.begin - nearPaper, band.begin),
                                      lightest(band.end, band.end + nearPaper));
      int fainter = 0;
      for (int c = band.begin; c < band.end; ++c)
        fainter += small.light[small.at(c, y)] + faintGround <= paperLight &&
                   small.light[small.at(c, y)] - small.dark[small.at(c, y)] <= faintGround;
      tableRows += fainter >= enough;
    }
    const bool tableShows = tableRows * 4 >= rows.end - rows.begin;
    if (!tableShows || !receiptWide({first, narrow.begin}) || !receiptWide({narrow.end, last + 1}))
      continue;
    // One cut only: more narrow bands leave the picture in doubt.
    if (!sides.empty()) return {};
    const std::int64_t cut = static_cast<std::int64_t>(narrow.begin + narrow.end) * small.block / 2;
    sides = {Side{0, cut}, Side{cut, width}};
  }
  return sides;
}

}  // namespace

std::vector<Side> find(std::int64_t width, std::int64_t height,
                       std::span<const std::uint8_t> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width * height))
    return {};
  const Shrunk small = shrink(width, height, pixels);
  const int w = small.width, h = small.height;
  if (w < 48 || h < 48) return {};
  std::vector<bool> ink = inkOf(small);
  const std::vector<bool> ground = groundOf(small);
  // A paper's edge against a dark table is no print.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink[small.at(x, y)] && besideGround(small, ground, x, y)) ink[small.at(x, y)] = false;
  if (std::vector<Side> sides = sideBySide(small, ink, ground, width); !sides.empty()) return sides;
  if (std::vector<Side> sides = oneAboveAnother(small, ink, ground, width); !sides.empty())
    return sides;
  return turnedApart(small, ink, width);
}

}  // namespace coffer::ReceiptSides
