#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/receipts/receipt_sides_internal.h"

namespace coffer::ReceiptSides::detail {

namespace {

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
        return paperSpan(small, Lines::across, gap.begin + from, paperLight);
      };
      const std::pair<int, int> above = paperOf(line->begin - 4);
      const int apart = std::max(2, small.width / 200);
      const auto notInLine = [&](int from) {
        const auto [leftBelow, rightBelow] = paperOf(from);
        return std::abs(above.first - leftBelow) >= apart ||
               std::abs(above.second - rightBelow) >= apart;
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

}  // namespace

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

}  // namespace coffer::ReceiptSides::detail
