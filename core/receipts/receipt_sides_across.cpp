#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/receipts/receipt_sides_internal.h"

namespace coffer::ReceiptSides::detail {

namespace {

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
    return paperSpan(small, Lines::down, gap.begin + from, paperLight);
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

}  // namespace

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

}  // namespace coffer::ReceiptSides::detail
