// The paper of a photographed page cut out of the table or cloth around it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/text_recognition_internal.h"

namespace coffer::detail {

namespace {

// Which sides of a page a cut takes off.
struct CutSides {
  bool left = false, right = false, top = false, bottom = false;
};

// The page cut to [x0, x1) across and [y0, y1) down, each side cut given a
// margin `margin` wide of `shade`: print cut close to the paper's edge reads
// worse than print with a margin. The page as it was where the cut would keep
// under a quarter of it either way, or does not take.
PixPtr framedCut(PixPtr page, int x0, int y0, int x1, int y1, CutSides sides, int margin,
                 l_uint32 shade) {
  const int width = pixGetWidth(page.get()), height = pixGetHeight(page.get());
  if (x1 - x0 < width / 4 || y1 - y0 < height / 4) return page;
  BOX* box = boxCreate(x0, y0, x1 - x0, y1 - y0);
  const PixPtr cut(box != nullptr ? pixClipRectangle(page.get(), box, nullptr) : nullptr);
  boxDestroy(&box);
  if (!cut) return page;
  const auto side = [&](bool cutSide) { return cutSide ? margin : 0; };
  PixPtr framed(pixAddBorderGeneral(cut.get(), side(sides.left), side(sides.right), side(sides.top),
                                    side(sides.bottom), shade));
  return framed ? std::move(framed) : std::move(page);
}

// The paper of a photo taken on a darker table, cut out: the paper's edge
// right beside the row ends reads as a stroke ending each row. The paper is
// the extent of the bright tiles (their brightest pixel); a side is cut only
// where the ground beyond it is dark, even and without ink, a clear step
// below the paper beside it, a couple of pixels inside the edge and past a
// shadow along it.
PixPtr onDarkTable(PixPtr page) {
  if (pixGetDepth(page.get()) != 8 || pixGetColormap(page.get()) != nullptr) return page;
  constexpr int tile = 8;
  // A lighter ground (a grey table) leaves the edge too faint to read.
  constexpr int darkGround = 120;
  // Most pictures show no dark ground along any of their borders: the
  // median of each border strip's pixels tells at little cost.
  const int width = pixGetWidth(page.get());
  const int height = pixGetHeight(page.get());
  if (width < 16 * tile || height < 16 * tile) return page;
  const auto stripMedian = [&](int x0, int x1, int y0, int y1) {
    std::array<int, 256> counts{};
    const l_uint32* data = pixGetData(page.get());
    const int wpl = pixGetWpl(page.get());
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ++counts[GET_DATA_BYTE(data + y * wpl, x)];
    const int half = (x1 - x0) * (y1 - y0) / 2;
    int seen = 0, value = 0;
    while (value < 255 && (seen += counts[static_cast<std::size_t>(value)]) <= half) ++value;
    return value;
  };
  if (stripMedian(0, tile, 0, height) > darkGround &&
      stripMedian(width - tile, width, 0, height) > darkGround &&
      stripMedian(0, width, 0, tile) > darkGround &&
      stripMedian(0, width, height - tile, height) > darkGround)
    return page;
  const PixPtr bright(pixScaleGrayMinMax(page.get(), tile, tile, L_CHOOSE_MAX));
  const PixPtr dim(pixScaleGrayMinMax(page.get(), tile, tile, L_CHOOSE_MIN));
  if (!bright || !dim) return page;
  const int columns = pixGetWidth(bright.get());
  const int rows = pixGetHeight(bright.get());
  if (columns < 16 || rows < 16) return page;
  l_uint32 dark = 0, light = 0;
  if (pixGetRankValue(bright.get(), 1, 0.05f, &dark) != 0 ||
      pixGetRankValue(bright.get(), 1, 0.9f, &light) != 0 || light < dark + 60)
    return page;
  const int threshold = static_cast<int>((dark + light) / 2);
  // The tiles' brightest and darkest pixels.
  std::vector<int> high(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  std::vector<int> low(high.size());
  for (int y = 0; y < rows; ++y) {
    const l_uint32* highRow = pixGetData(bright.get()) + y * pixGetWpl(bright.get());
    const l_uint32* lowRow = pixGetData(dim.get()) + y * pixGetWpl(dim.get());
    for (int x = 0; x < columns; ++x) {
      const auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(x);
      high[i] = static_cast<int>(GET_DATA_BYTE(highRow, x));
      low[i] = static_cast<int>(GET_DATA_BYTE(lowRow, x));
    }
  }
  const auto at = [columns](const std::vector<int>& tiles, int x, int y) {
    return tiles[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(x)];
  };
  const auto median = [](std::vector<int>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  // The ground's level in the tiles from x0 to x1 and y0 to y1: the middle
  // of each tile's range, which its noise does not lift.
  const auto groundLevel = [&](int x0, int x1, int y0, int y1) {
    std::vector<int> levels;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) levels.push_back((at(high, x, y) + at(low, x, y)) / 2);
    return median(levels);
  };
  // The extent of the columns, then of the rows within them, holding a
  // few bright tiles.
  std::vector<int> perColumn(static_cast<std::size_t>(columns), 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      if (at(high, x, y) > threshold) ++perColumn[static_cast<std::size_t>(x)];
  const int mostInColumn = *std::max_element(perColumn.begin(), perColumn.end());
  const auto extent = [](const std::vector<int>& counts, int least) {
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(counts.size()); ++i)
      if (counts[static_cast<std::size_t>(i)] >= least) {
        if (first < 0) first = i;
        last = i;
      }
    return std::pair{first, last};
  };
  // Plain names, not a binding: the lambdas below capture them.
  const auto [leftmost, rightmost] = extent(perColumn, std::max(2, mostInColumn / 10));
  const int left = leftmost, right = rightmost;
  if (left < 0) return page;
  std::vector<int> perRow(static_cast<std::size_t>(rows), 0);
  for (int y = 0; y < rows; ++y)
    for (int x = left; x <= right; ++x)
      if (at(high, x, y) > threshold) ++perRow[static_cast<std::size_t>(y)];
  const auto [topmost, bottommost] = extent(perRow, std::max(2, (right - left + 1) / 10));
  const int top = topmost, bottom = bottommost;
  if (top < 0 || right - left < columns / 4 || bottom - top < rows / 4) return page;
  // Whether the tiles from x0 to x1 and y0 to y1 are ground: dark, even and
  // well below the paper's tiles beside them (from px0 to px1, py0 to py1).
  const auto ground = [&](int x0, int x1, int y0, int y1, int px0, int px1, int py0, int py1) {
    if (x1 < x0 || y1 < y0) return false;
    int uneven = 0, count = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        if (at(high, x, y) - at(low, x, y) > 48 || at(high, x, y) > threshold) ++uneven;
        ++count;
      }
    std::vector<int> paper;
    for (int y = py0; y <= py1; ++y)
      for (int x = px0; x <= px1; ++x) paper.push_back(at(high, x, y));
    if (paper.empty() || 10 * uneven > count) return false;
    const int level = groundLevel(x0, x1, y0, y1);
    return level <= darkGround && median(paper) >= level + 60;
  };
  // The ground is looked at a tile away from the paper, past where the
  // edge blurs.
  const bool cutLeft =
      left >= 3 && ground(0, left - 2, top, bottom, left + 1, left + 2, top, bottom);
  const bool cutRight = columns - 1 - right >= 3 && ground(right + 2, columns - 1, top, bottom,
                                                           right - 2, right - 1, top, bottom);
  const bool cutTop = top >= 3 && ground(left, right, 0, top - 2, left, right, top + 1, top + 2);
  const bool cutBottom = rows - 1 - bottom >= 3 && ground(left, right, bottom + 2, rows - 1, left,
                                                          right, bottom - 2, bottom - 1);
  if (!cutLeft && !cutRight && !cutTop && !cutBottom) return page;
  // The edge itself, found in the edge tile's pixels: where the columns'
  // (rows') mean first reaches halfway from the ground to the paper.
  const l_float32 halfway = static_cast<l_float32>(threshold + static_cast<int>(light)) / 2.0f;
  BOX* band =
      boxCreate(left * tile, top * tile, (right - left + 1) * tile, (bottom - top + 1) * tile);
  NUMA* byColumn = band != nullptr ? pixAverageByColumn(page.get(), band, L_WHITE_IS_MAX) : nullptr;
  NUMA* byRow = band != nullptr ? pixAverageByRow(page.get(), band, L_WHITE_IS_MAX) : nullptr;
  boxDestroy(&band);
  // A dark rim a little inside the edge (its shadow) is cut off with it: a
  // line dark nearly all along, as no line through print is.
  const l_uint32* data = pixGetData(page.get());
  const int wpl = pixGetWpl(page.get());
  const int bandRight = std::min(width, (right + 1) * tile);
  const int bandBottom = std::min(height, (bottom + 1) * tile);
  const auto darkAlong = [&](bool column, int at) {
    const int from = column ? top * tile : left * tile;
    const int to = column ? bandBottom : bandRight;
    int darkPixels = 0;
    for (int i = from; i < to; ++i) {
      const int x = column ? at : i, y = column ? i : at;
      if (static_cast<int>(GET_DATA_BYTE(data + y * wpl, x)) < threshold) ++darkPixels;
    }
    return 5 * darkPixels >= 4 * (to - from);
  };
  const auto edge = [&](NUMA* means, bool column, int from, int to, int step) {
    const auto mean = [means](int i) {
      l_float32 value = 0;
      return numaGetFValue(means, i, &value) == 0 ? value : 0.0f;
    };
    const int origin = column ? left * tile : top * tile;
    int paper = from;
    while (paper != to && mean(paper) < halfway) paper += step;
    if (paper == to) return from;
    int past = paper;
    for (int i = paper, n = 0; i != to && n < tile; i += step, ++n)
      if (darkAlong(column, origin + i)) past = i + step;
    return past;
  };
  int x0 = left * tile, x1 = bandRight;
  int y0 = top * tile, y1 = bandBottom;
  constexpr int inside = 2;
  if (byColumn != nullptr && byRow != nullptr) {
    const int spanX = numaGetCount(byColumn), spanY = numaGetCount(byRow);
    if (cutLeft) x0 += edge(byColumn, true, 0, std::min(spanX, 2 * tile), 1) + inside;
    if (cutRight)
      x1 = left * tile + edge(byColumn, true, spanX - 1, std::max(-1, spanX - 1 - 2 * tile), -1) +
           1 - inside;
    if (cutTop) y0 += edge(byRow, false, 0, std::min(spanY, 2 * tile), 1) + inside;
    if (cutBottom)
      y1 = top * tile + edge(byRow, false, spanY - 1, std::max(-1, spanY - 1 - 2 * tile), -1) + 1 -
           inside;
  }
  numaDestroy(&byColumn);
  numaDestroy(&byRow);
  if (!cutLeft) x0 = 0;
  if (!cutRight) x1 = width;
  if (!cutTop) y0 = 0;
  if (!cutBottom) y1 = height;
  // Each side cut gets a margin of the paper's shade.
  return framedCut(std::move(page), x0, y0, x1, y1, {cutLeft, cutRight, cutTop, cutBottom},
                   2 * tile, light);
}

// The paper of a photo on a mid-grey table or a patterned cloth, cut out:
// neither is dark enough for the cut above, and both read as strokes (a
// cloth's squares as rows of letters). The paper is where the tiles'
// brightest pixels are the paper's: down each column of tiles (then along
// each row of them within the paper's columns) the middle of their
// brightest pixels, which print does not lower, steps down where the paper
// ends. A side is cut only where the ground beyond it shows no tile as
// bright as the paper beside it, and is a cloth (a pattern of tones) or a
// grey table well below the paper; a lighter table is kept, as is a page
// with no such step.
PixPtr offTable(PixPtr page) {
  if (pixGetDepth(page.get()) != 8 || pixGetColormap(page.get()) != nullptr) return page;
  constexpr int tile = 8;
  // A tile whose pixels span more than this holds two tones (or ink).
  constexpr int uneven = 28;
  constexpr int greyGround = 145;
  const int width = pixGetWidth(page.get());
  const int height = pixGetHeight(page.get());
  if (width < 16 * tile || height < 16 * tile) return page;
  const PixPtr bright(pixScaleGrayMinMax(page.get(), tile, tile, L_CHOOSE_MAX));
  if (!bright) return page;
  const int columns = pixGetWidth(bright.get());
  const int rows = pixGetHeight(bright.get());
  if (columns < 16 || rows < 16) return page;
  // The tiles' darkest pixels, once a step shows.
  PixPtr dim;
  const auto at = [&](PIX* tiles, int x, int y) {
    return static_cast<int>(GET_DATA_BYTE(pixGetData(tiles) + y * pixGetWpl(tiles), x));
  };
  const auto median = [](std::vector<int>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  // How far below the paper a column or row of ground stands.
  const auto step = [](int paper) { return std::max(16, paper / 10); };
  // The middle of the brightest pixels of each column of tiles, over the
  // rows from `from` to `to` (across: of each row, over those columns).
  // Beside it, the level a tenth of them reach: a paper turned a little
  // reaches past its middle's edge with its corners.
  struct Profile {
    std::vector<int> middle;
    std::vector<int> reach;
  };
  const auto profile = [&](bool down, int from, int to) {
    Profile out;
    const auto n = static_cast<std::size_t>(down ? columns : rows);
    out.middle.resize(n);
    out.reach.resize(n);
    std::vector<int> values;
    for (std::size_t i = 0; i < n; ++i) {
      values.clear();
      for (int j = from; j <= to; ++j)
        values.push_back(down ? at(bright.get(), static_cast<int>(i), j)
                              : at(bright.get(), j, static_cast<int>(i)));
      out.middle[i] = median(values);
      const auto tenth = values.begin() + static_cast<std::ptrdiff_t>(values.size() * 9 / 10);
      std::nth_element(values.begin(), tenth, values.end());
      out.reach[i] = *tenth;
    }
    return out;
  };
  // The first and last index of the paper in `levels`, walking out from
  // its brightest in the middle: where the level first steps below the
  // paper's beside it.
  struct Edge {
    int at = 0;
    int paper = 0;
    // The paper's corners reach past it: the paper lies turned a little.
    bool turned = false;
  };
  const auto edges = [&](const Profile& found) {
    const std::vector<int>& levels = found.middle;
    const int n = static_cast<int>(levels.size());
    // The paper holds the middle of the picture.
    const auto middle = levels.begin() + n / 4;
    const int peak =
        static_cast<int>(std::max_element(middle, levels.end() - n / 4) - levels.begin());
    const auto level = [&](int i) { return levels[static_cast<std::size_t>(i)]; };
    const auto walk = [&](int direction) {
      // The brightest level from each index out to the border.
      std::vector<int> beyond(levels.size());
      for (int i = direction < 0 ? 0 : n - 1, most = 0; i >= 0 && i < n; i -= direction) {
        most = std::max(most, level(i));
        beyond[static_cast<std::size_t>(i)] = most;
      }
      // A dark row of print, a bar across, is passed: the ground stays
      // below the paper out to the border.
      for (int i = peak + direction; i >= 0 && i < n; i += direction) {
        const int near = i - direction, far = i - 2 * direction;
        const int paper = std::max(level(near), far >= 0 && far < n ? level(far) : 0);
        if (beyond[static_cast<std::size_t>(i)] + step(paper) <= paper) {
          const bool turned =
              found.reach[static_cast<std::size_t>(i)] + step(paper) > paper &&
              (i + direction < 0 || i + direction >= n ||
               found.reach[static_cast<std::size_t>(i + direction)] + step(paper) > paper);
          return Edge{near, paper, turned};
        }
      }
      return Edge{direction < 0 ? 0 : n - 1, 0};
    };
    return std::pair{walk(-1), walk(1)};
  };
  // Whether the tiles from x0 to x1 and y0 to y1 are a table or a cloth
  // beyond a paper of `paper`: none as bright and even as the paper, and either a
  // pattern (a fifth of the tiles or more of two tones, or tones far apart
  // from tile to tile) or an even grey well below the paper.
  const auto ground = [&](int x0, int x1, int y0, int y1, const Edge& edge) {
    const int paper = edge.paper;
    if (x1 - x0 < 2 || y1 - y0 < 2 || paper == 0) return false;
    int lit = 0, twoTone = 0, count = 0;
    std::vector<int> levels;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int high = at(bright.get(), x, y), low = at(dim.get(), x, y);
        if (high + step(paper) > paper && high - low <= uneven) ++lit;
        if (high - low > uneven) ++twoTone;
        levels.push_back((high + low) / 2);
        ++count;
      }
    if (20 * lit > count) return false;
    std::sort(levels.begin(), levels.end());
    const int spread = levels[levels.size() * 9 / 10] - levels[levels.size() / 10];
    if (5 * twoTone >= count || spread >= 40) return true;
    const int level = levels[levels.size() / 2];
    // Cut straight along a grey table, the corners of a paper turned a
    // little would go with it.
    return !edge.turned && 10 * twoTone <= count && level <= greyGround && paper >= level + 60;
  };
  const auto [leftEdge, rightEdge] = edges(profile(true, 0, rows - 1));
  const int left = leftEdge.at, right = rightEdge.at;
  if (right - left < columns / 4) return page;
  const auto [topEdge, bottomEdge] = edges(profile(false, left, right));
  const int top = topEdge.at, bottom = bottomEdge.at;
  if (bottom - top < rows / 4) return page;
  // Paper out to every border, as most pictures show.
  if (leftEdge.paper == 0 && rightEdge.paper == 0 && topEdge.paper == 0 && bottomEdge.paper == 0)
    return page;
  dim.reset(pixScaleGrayMinMax(page.get(), tile, tile, L_CHOOSE_MIN));
  if (!dim) return page;
  const bool cutLeft = ground(0, left - 2, top, bottom, leftEdge);
  const bool cutRight = ground(right + 2, columns - 1, top, bottom, rightEdge);
  const bool cutTop = ground(left, right, 0, top - 2, topEdge);
  const bool cutBottom = ground(left, right, bottom + 2, rows - 1, bottomEdge);
  if (!cutLeft && !cutRight && !cutTop && !cutBottom) return page;
  // The edge itself, in the pixels of the edge tile and the tile beyond:
  // the first line of pixels (from outside) whose mean, over the paper's
  // other extent, reaches halfway from the ground to the paper inside.
  const l_uint32* data = pixGetData(page.get());
  const int wpl = pixGetWpl(page.get());
  const int x0 = left * tile, x1 = std::min(width, (right + 1) * tile);
  const int y0 = top * tile, y1 = std::min(height, (bottom + 1) * tile);
  const auto mean = [&](bool column, int i) {
    const int from = column ? y0 : x0, to = column ? y1 : x1;
    long sum = 0;
    for (int j = from; j < to; ++j)
      sum += GET_DATA_BYTE(data + (column ? j : i) * wpl, column ? i : j);
    return static_cast<int>(sum / std::max(1, to - from));
  };
  int shade = 0, sides = 0;
  // `outside` the first pixel of the tile beyond the edge, `direction`
  // inwards; the first pixel of the paper kept.
  const auto edgeAt = [&](bool column, int outside, int direction) {
    const int limit = column ? width : height;
    int paper = 0;
    for (int n = 2 * tile; n < 4 * tile; ++n) {
      const int i = outside + direction * n;
      if (i >= 0 && i < limit) paper = std::max(paper, mean(column, i));
    }
    const int groundLevel = mean(column, outside);
    const int halfway = (groundLevel + paper) / 2;
    shade += paper;
    ++sides;
    for (int n = 0; n < 2 * tile; ++n) {
      const int i = outside + direction * n;
      if (i >= 0 && i < limit && mean(column, i) >= halfway) return i + 2 * direction;
    }
    return outside + 2 * tile * direction;
  };
  int cx0 = 0, cx1 = width, cy0 = 0, cy1 = height;
  if (cutLeft) cx0 = edgeAt(true, (left - 1) * tile, 1);
  if (cutRight) cx1 = edgeAt(true, std::min(width, (right + 2) * tile) - 1, -1) + 1;
  if (cutTop) cy0 = edgeAt(false, (top - 1) * tile, 1);
  if (cutBottom) cy1 = edgeAt(false, std::min(height, (bottom + 2) * tile) - 1, -1) + 1;
  // Each side cut gets a margin of the paper's shade.
  return framedCut(std::move(page), cx0, cy0, cx1, cy1, {cutLeft, cutRight, cutTop, cutBottom},
                   2 * tile, static_cast<l_uint32>(shade / std::max(1, sides)));
}

}  // namespace

PixPtr onPaper(PixPtr page) {
  PixPtr cut = onDarkTable(std::move(page));
  return offTable(std::move(cut));
}

}  // namespace coffer::detail
