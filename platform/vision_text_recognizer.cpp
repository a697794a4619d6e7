#include "platform/vision_text_recognizer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/image_decoder.h"
#include "platform/text_recognition_internal.h"

namespace coffer {

namespace {

using Band = VisionTextRecognizer::Band;
using Whole = VisionTextRecognizer::Whole;

std::int64_t roundAway(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double limit = 9.0e18;
  return std::llround(std::clamp(value, -limit, limit));
}

double intersectionArea(const detail::NormRect& a, const detail::NormRect& b) {
  const double width = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
  const double height = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string current;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// Lines of one reading, in page thousandths.
std::vector<RecognizedTextLine> linesOf(const detail::EngineReading& reading, const Band& band) {
  std::vector<RecognizedTextLine> lines;
  lines.reserve(reading.plain.size());
  for (const auto& observation : reading.plain)
    if (!observation.text.empty())
      lines.push_back(detail::lineFromObservation(observation, reading.corrected, band));
  return lines;
}

// The page with its text rows level: a slant of a few degrees (a phone
// photo, a crooked scan) runs neighbouring rows into each other. The slant
// is found from the rows' profile on the page binarized and reduced, looked
// for up to 12 degrees either way. A slant of a degree or more is turned
// back on less evidence than a smaller one: a long narrow receipt slanted
// 4 to 8 degrees gives a weaker profile than a page of many short rows,
// while no level page of the receipt corpus was found slanted as much as a
// degree. A page found level is kept as it is.
detail::PixPtr levelled(detail::PixPtr page) {
  const detail::PixPtr gray(pixGetDepth(page.get()) == 1 ? nullptr : pixConvertTo8(page.get(), 0));
  const detail::PixPtr binary(gray ? pixThresholdToBinary(gray.get(), 130) : pixClone(page.get()));
  l_float32 angle = 0, confidence = 0;
  if (!binary ||
      pixFindSkewSweepAndSearch(binary.get(), &angle, &confidence, 4, 2, 12.0f, 1.0f, 0.01f) != 0)
    return page;
  const float slant = std::abs(angle);
  const bool found = (slant >= 0.1f && confidence >= 3.0f) || (slant >= 1.0f && confidence >= 2.0f);
  if (!found) return page;
  const auto radians = static_cast<l_float32>(angle * std::numbers::pi / 180.0);
  detail::PixPtr level(pixRotate(page.get(), radians, L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
  if (!level) return page;
  // The corners the turn brings in take the page's own light shade: white
  // beside a paper lit grey (a photo evened out) reads as the paper, and
  // the print as the ground.
  l_uint32 light = 255;
  if (pixGetDepth(level.get()) == 8 && pixGetColormap(level.get()) == nullptr &&
      pixGetRankValue(page.get(), 4, 0.9f, &light) == 0 && light < 250) {
    const detail::PixPtr whole(pixCreate(pixGetWidth(page.get()), pixGetHeight(page.get()), 1));
    if (whole) {
      pixSetAll(whole.get());
      const detail::PixPtr kept(
          pixRotate(whole.get(), radians, L_ROTATE_SAMPLING, L_BRING_IN_WHITE, 0, 0));
      if (kept && pixInvert(kept.get(), kept.get()) != nullptr)
        pixSetMasked(level.get(), kept.get(), light);
    }
  }
  return level;
}

// The page with its paper evenly light: a photo lit from one side leaves
// the shaded part darker than the threshold the engine chooses for the
// whole page. A page lit evenly (a scan, a drawn page) is kept as it is.
detail::PixPtr evenlyLit(detail::PixPtr page) {
  if (pixGetDepth(page.get()) != 8) return page;
  // The brightest pixel of each tile is the paper there.
  const detail::PixPtr paper(pixScaleGrayMinMax(page.get(), 32, 32, L_CHOOSE_MAX));
  if (!paper) return page;
  l_uint32 dark = 0, light = 0;
  if (pixGetRankValue(paper.get(), 1, 0.05f, &dark) != 0 ||
      pixGetRankValue(paper.get(), 1, 0.95f, &light) != 0 || light < dark + 40)
    return page;
  detail::PixPtr even(pixBackgroundNormSimple(page.get(), nullptr, nullptr));
  return even ? std::move(even) : std::move(page);
}

// The paper of a photo taken on a darker table, cut out: the paper's edge
// right beside the row ends reads as a stroke ending each row. The paper is
// the extent of the bright tiles (their brightest pixel); a side is cut only
// where the ground beyond it is dark, even and without ink, a clear step
// below the paper beside it, a couple of pixels inside the edge and past a
// shadow along it.
detail::PixPtr onDarkTable(detail::PixPtr page) {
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
  const detail::PixPtr bright(pixScaleGrayMinMax(page.get(), tile, tile, L_CHOOSE_MAX));
  const detail::PixPtr dim(pixScaleGrayMinMax(page.get(), tile, tile, L_CHOOSE_MIN));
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
  if (x1 - x0 < width / 4 || y1 - y0 < height / 4) return page;
  BOX* box = boxCreate(x0, y0, x1 - x0, y1 - y0);
  const detail::PixPtr cut(box != nullptr ? pixClipRectangle(page.get(), box, nullptr) : nullptr);
  boxDestroy(&box);
  if (!cut) return page;
  // Print cut close to the paper's edge reads worse than print with a
  // margin: each side cut gets one of the paper's shade.
  const auto margin = [](bool cutSide) { return cutSide ? 2 * tile : 0; };
  detail::PixPtr framed(pixAddBorderGeneral(cut.get(), margin(cutLeft), margin(cutRight),
                                            margin(cutTop), margin(cutBottom), light));
  return framed ? std::move(framed) : std::move(page);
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
detail::PixPtr offTable(detail::PixPtr page) {
  if (pixGetDepth(page.get()) != 8 || pixGetColormap(page.get()) != nullptr) return page;
  constexpr int tile = 8;
  // A tile whose pixels span more than this holds two tones (or ink).
  constexpr int uneven = 28;
  constexpr int greyGround = 145;
  const int width = pixGetWidth(page.get());
  const int height = pixGetHeight(page.get());
  if (width < 16 * tile || height < 16 * tile) return page;
  const detail::PixPtr bright(pixScaleGrayMinMax(page.get(), tile, tile, L_CHOOSE_MAX));
  if (!bright) return page;
  const int columns = pixGetWidth(bright.get());
  const int rows = pixGetHeight(bright.get());
  if (columns < 16 || rows < 16) return page;
  // The tiles' darkest pixels, once a step shows.
  detail::PixPtr dim;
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
  if (cx1 - cx0 < width / 4 || cy1 - cy0 < height / 4) return page;
  BOX* box = boxCreate(cx0, cy0, cx1 - cx0, cy1 - cy0);
  const detail::PixPtr cut(box != nullptr ? pixClipRectangle(page.get(), box, nullptr) : nullptr);
  boxDestroy(&box);
  if (!cut) return page;
  // Each side cut gets a margin of the paper's shade, as above.
  const auto margin = [](bool cutSide) { return cutSide ? 2 * tile : 0; };
  detail::PixPtr framed(pixAddBorderGeneral(cut.get(), margin(cutLeft), margin(cutRight),
                                            margin(cutTop), margin(cutBottom),
                                            static_cast<l_uint32>(shade / std::max(1, sides))));
  return framed ? std::move(framed) : std::move(page);
}

// The page with small print enlarged: rows of ink (letters smeared across
// into bands) under 13 pixels high on the median, as a receipt photographed
// from afar shows them, read worse than the same print at 18; such a page
// is brought to about that, at most twice and within the largest side read.
detail::PixPtr legible(detail::PixPtr page) {
  if (pixGetDepth(page.get()) != 8) return page;
  const detail::PixPtr binary(pixConvertTo1(page.get(), 140));
  const detail::PixPtr smeared(binary ? pixCloseBrick(nullptr, binary.get(), 15, 1) : nullptr);
  NUMA* counts = smeared ? pixCountPixelsByRow(smeared.get(), nullptr) : nullptr;
  if (counts == nullptr) return page;
  std::vector<int> heights;
  const int height = pixGetHeight(page.get());
  for (int y = 0, start = -1; y <= height; ++y) {
    l_float32 count = 0;
    if (y < height) numaGetFValue(counts, y, &count);
    const bool ink = y < height && count > 2;
    if (ink && start < 0) start = y;
    if (!ink && start >= 0) {
      if (y - start >= 4) heights.push_back(y - start);
      start = -1;
    }
  }
  numaDestroy(&counts);
  if (heights.size() < 3) return page;
  std::nth_element(heights.begin(),
                   heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                   heights.end());
  const int median = heights[heights.size() / 2];
  if (median >= 13) return page;
  const int longer = std::max(pixGetWidth(page.get()), height);
  const float scale = std::min(
      {2.0f, 18.0f / static_cast<float>(median),
       static_cast<float>(ImageDecoder::maxSide) / static_cast<float>(std::max(1, longer))});
  if (!(scale > 1.05f)) return page;
  detail::PixPtr larger(pixScale(page.get(), scale, scale));
  return larger ? std::move(larger) : std::move(page);
}

// The page with each dark stroke a pixel wider on every side: the dots of
// dot-matrix print run together into the strokes the engine knows.
detail::PixPtr thick(detail::PixPtr page) {
  if (pixGetDepth(page.get()) != 8 || pixGetColormap(page.get()) != nullptr) return page;
  detail::PixPtr thicker(pixErodeGray(page.get(), 3, 3));
  return thicker ? std::move(thicker) : std::move(page);
}

// What a page picture is checked as: upright, cut to its paper, evenly lit
// and level; it is read made legible besides.
detail::PixPtr prepared(detail::PixPtr decoded, int quarterTurns) {
  return levelled(evenlyLit(detail::onPaper(detail::turnedBy(std::move(decoded), quarterTurns))));
}

// The rows' profile down the picture: how sharply the dark pixels counted
// in each row change from row to row, over the dark pixels and the width.
double rowProfileSteps(PIX* binary) {
  NUMA* counts = pixCountPixelsByRow(binary, nullptr);
  if (counts == nullptr) return 0;
  double steps = 0, dark = 0;
  l_float32 previous = 0;
  for (l_int32 i = 0; i < numaGetCount(counts); ++i) {
    l_float32 count = 0;
    numaGetFValue(counts, i, &count);
    if (i > 0) steps += static_cast<double>(count - previous) * (count - previous);
    dark += count;
    previous = count;
  }
  numaDestroy(&counts);
  const double width = pixGetWidth(binary);
  return dark > 0 && width > 0 ? steps / dark / width : 0;
}

// Rows across over rows up and down a level grey page: its strokes,
// brought to a receipt's usual size, are smeared across (which joins the
// letters of a row running across into one bar) and apart up and down
// (joining those of a row running so), and the profiles of the bars
// compared. Nothing for a page without strokes.
std::optional<double> rowStrength(PIX* gray8) {
  const int shorter = std::min(pixGetWidth(gray8), pixGetHeight(gray8));
  if (shorter < 32) return std::nullopt;
  const float scale = 600.0f / static_cast<float>(shorter);
  const detail::PixPtr sized(pixScale(gray8, scale, scale));
  const detail::PixPtr binary(sized ? pixConvertTo1(sized.get(), 140) : nullptr);
  const detail::PixPtr half(binary ? pixReduceRankBinary2(binary.get(), 1, nullptr) : nullptr);
  if (!half) return std::nullopt;
  const detail::PixPtr across(pixCloseBrick(nullptr, half.get(), 9, 1));
  const detail::PixPtr upDown(pixCloseBrick(nullptr, half.get(), 1, 9));
  const detail::PixPtr upDownTurned(upDown ? pixRotateOrth(upDown.get(), 1) : nullptr);
  if (!across || !upDownTurned) return std::nullopt;
  const double rows = rowProfileSteps(across.get());
  const double columns = rowProfileSteps(upDownTurned.get());
  if (!(rows > 0) || !(columns > 0)) return std::nullopt;
  return rows / columns;
}

// The small marks beside the rows of a level grey page, brought to a
// receipt's usual size: rows are the bands of the page smeared across,
// marks the pieces of ink under two fifths of their band's height across
// and up (a dash, flat, is none), low or high by where their middle sits.
std::optional<ReceiptPageReading::RowMarks> marksBesideRows(PIX* gray8) {
  const int shorter = std::min(pixGetWidth(gray8), pixGetHeight(gray8));
  if (shorter < 32) return std::nullopt;
  const float scale = 600.0f / static_cast<float>(shorter);
  const detail::PixPtr sized(pixScale(gray8, scale, scale));
  const detail::PixPtr binary(sized ? pixConvertTo1(sized.get(), 140) : nullptr);
  const detail::PixPtr smeared(binary ? pixCloseBrick(nullptr, binary.get(), 15, 1) : nullptr);
  if (!smeared) return std::nullopt;
  NUMA* counts = pixCountPixelsByRow(smeared.get(), nullptr);
  if (counts == nullptr) return std::nullopt;
  const int height = pixGetHeight(binary.get());
  std::vector<std::pair<int, int>> bands;
  std::vector<int> bandOf(static_cast<std::size_t>(height), -1);
  for (int y = 0, start = -1; y <= height; ++y) {
    l_float32 count = 0;
    if (y < height) numaGetFValue(counts, y, &count);
    const bool ink = y < height && count > 2;
    if (ink && start < 0) start = y;
    if (!ink && start >= 0) {
      for (int row = start; row < y; ++row)
        bandOf[static_cast<std::size_t>(row)] = static_cast<int>(bands.size());
      bands.emplace_back(start, y);
      start = -1;
    }
  }
  numaDestroy(&counts);
  BOXA* pieces = pixConnCompBB(binary.get(), 8);
  if (pieces == nullptr) return std::nullopt;
  ReceiptPageReading::RowMarks marks;
  for (l_int32 i = 0; i < boxaGetCount(pieces); ++i) {
    l_int32 x = 0, y = 0, w = 0, h = 0;
    if (boxaGetBoxGeometry(pieces, i, &x, &y, &w, &h) != 0) continue;
    const int middle = y + h / 2;
    if (middle < 0 || middle >= height) continue;
    const int band = bandOf[static_cast<std::size_t>(middle)];
    if (band < 0) continue;
    const auto [top, bottom] = bands[static_cast<std::size_t>(band)];
    const int rowHeight = bottom - top;
    if (rowHeight < 8 || 5 * h > 2 * rowHeight || 5 * w > 2 * rowHeight || 2 * h < w) continue;
    if (3 * (middle - top) > 2 * rowHeight)
      ++marks.low;
    else if (3 * (middle - top) < rowHeight)
      ++marks.high;
  }
  boxaDestroy(&pieces);
  return marks;
}

// One recognition run on one picture; both engines with `corrected`.
std::vector<RecognizedTextLine> recognizeText(PIX* picture, const Band& band,
                                              const std::string& engineLanguages, bool corrected,
                                              ReceiptTextRecognizer::Deadline deadline) {
  return linesOf(detail::readWithEngines(picture, engineLanguages, corrected, deadline), band);
}

// FNV-1a over the picture's bytes: which picture a reading was of.
std::uint64_t pictureKey(std::span<const std::uint8_t> image) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const std::uint8_t byte : image) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Which picture, turned and thickened how, a kept step was on.
struct PageKey {
  std::uint64_t picture = 0;
  std::size_t size = 0;
  int quarterTurns = 0;
  bool thickened = false;

  friend bool operator==(const PageKey&, const PageKey&) = default;
};

PageKey keyOf(std::span<const std::uint8_t> image, int quarterTurns, bool thickened) {
  return {pictureKey(image), image.size(), (quarterTurns % 4 + 4) % 4, thickened};
}

detail::PixPtr owned(Pix* page) {
  if (page == nullptr) throw RecognitionError(RecognitionError::Failed{});
  return detail::PixPtr(page);
}

}  // namespace

struct VisionTextRecognizer::Memo {
  // A page prepared, and made legible once it is read.
  struct Page {
    PageKey key;
    detail::PixPtr checked;
    detail::PixPtr read;
  };
  std::mutex lock;
  // The last page prepared, and the one before it: the checks of a page's
  // turn go back and forth between two turns.
  std::optional<Page> page;
  std::optional<Page> earlier;
  // The last picture decoded, which every check and preparation of it
  // starts from.
  std::optional<std::pair<std::uint64_t, std::size_t>> decodedKey;
  detail::PixPtr decoded;
  std::optional<PageKey> readingKey;
  std::string readingEngine;
  std::vector<detail::EngineObservation> plain;
};

VisionTextRecognizer::VisionTextRecognizer() : VisionTextRecognizer(defaultLanguages()) {}

VisionTextRecognizer::VisionTextRecognizer(std::vector<std::string> languageTags)
    : languages(std::move(languageTags)), memo(std::make_shared<Memo>()) {}

Pix* VisionTextRecognizer::preparedPage(std::span<const std::uint8_t> image, int quarterTurns,
                                        bool forReading) {
  const PageKey key = keyOf(image, quarterTurns, false);
  PageKey halfTurned = key;
  halfTurned.quarterTurns = (key.quarterTurns + 2) % 4;
  const auto madeLegible = [](Memo::Page& page) {
    if (!page.read) page.read = legible(detail::PixPtr(pixClone(page.checked.get())));
  };
  detail::PixPtr page;
  {
    const std::lock_guard guard(memo->lock);
    if (!(memo->page && memo->page->key == key)) {
      if (memo->earlier && memo->earlier->key == key) {
        std::swap(memo->page, memo->earlier);
      } else {
        // Lit, levelled and enlarged alike half a turn away: the page kept
        // is only turned.
        Memo::Page* half = memo->page && memo->page->key == halfTurned         ? &*memo->page
                           : memo->earlier && memo->earlier->key == halfTurned ? &*memo->earlier
                                                                               : nullptr;
        Memo::Page made{key, nullptr, nullptr};
        if (half != nullptr) {
          if (forReading) madeLegible(*half);
          made.checked.reset(pixRotate180(nullptr, half->checked.get()));
          if (half->read) made.read.reset(pixRotate180(nullptr, half->read.get()));
        }
        if (!made.checked)
          made.checked = prepared(detail::PixPtr(decodedLocked(image)), quarterTurns);
        memo->earlier = std::move(memo->page);
        memo->page = std::move(made);
      }
    }
    if (forReading) madeLegible(*memo->page);
    PIX* kept = forReading ? memo->page->read.get() : memo->page->checked.get();
    // The checks only look at the page.
    page.reset(forReading ? pixCopy(nullptr, kept) : pixClone(kept));
  }
  if (!page) return nullptr;
  return forReading && thickened ? thick(std::move(page)).release() : page.release();
}

const std::vector<std::string>& VisionTextRecognizer::defaultLanguages() {
  static const std::vector<std::string> languages = {"es-ES", "en-US"};
  return languages;
}

std::string VisionTextRecognizer::engineLanguages(const std::vector<std::string>& tags) {
  std::string joined;
  std::set<std::string> seen;
  for (const std::string& tag : tags) {
    const std::string primary = tag.substr(0, tag.find_first_of("-_"));
    std::string code;
    if (primary == "es") code = "spa";
    if (primary == "en") code = "eng";
    if (code.empty()) throw RecognitionError(RecognitionError::UnsupportedLanguage{tag});
    if (!seen.insert(code).second) continue;
    if (!joined.empty()) joined += '+';
    joined += code;
  }
  if (joined.empty()) throw RecognitionError(RecognitionError::UnsupportedLanguage{""});
  return joined;
}

std::vector<RecognizedTextLine> VisionTextRecognizer::recognize(std::span<const std::uint8_t> image,
                                                                int quarterTurns,
                                                                Alternatives alternatives) {
  const std::string engine = engineLanguages(languages);
  const detail::PixPtr picture = owned(preparedPage(image, quarterTurns));
  const auto inTime = [&] { return !deadline || std::chrono::steady_clock::now() < *deadline; };
  const PageKey key = keyOf(image, quarterTurns, thickened);
  if (alternatives == Alternatives::none) {
    detail::EngineReading reading = detail::readWithEngines(picture.get(), engine, false, deadline);
    const std::lock_guard guard(memo->lock);
    memo->readingKey.reset();
    // A reading stopped short is not the page's whole reading.
    if (inTime()) {
      memo->plain = reading.plain;
      memo->readingEngine = engine;
      memo->readingKey = key;
    }
    return linesOf(reading, Whole{});
  }
  // The engine without dictionary reads a page as it did before.
  std::optional<std::vector<detail::EngineObservation>> plain;
  {
    const std::lock_guard guard(memo->lock);
    if (memo->readingKey == key && memo->readingEngine == engine) plain = memo->plain;
  }
  if (plain) {
    detail::EngineReading reading;
    reading.plain = std::move(*plain);
    reading.corrected = detail::readWithDictionary(picture.get(), engine, deadline);
    return linesOf(reading, Whole{});
  }
  return recognizeText(picture.get(), Whole{}, engine, true, deadline);
}

ReceiptPageReading::TurnGuess VisionTextRecognizer::detectTurn(
    std::span<const std::uint8_t> image) {
  engineLanguages(languages);
  const detail::PixPtr page = owned(preparedPage(image, 0, false));
  return detail::turnGuess(page.get());
}

std::vector<ReceiptSides::Side> VisionTextRecognizer::sides(std::span<const std::uint8_t> image) {
  try {
    detail::PixPtr page;
    {
      const std::lock_guard guard(memo->lock);
      page.reset(decodedLocked(image));
    }
    const GrayImage gray = detail::grayFromPix(page.get());
    return ReceiptSides::find(gray.width, gray.height, gray.pixels);
  } catch (const ImageError&) {
    return {};
  }
}

Pix* VisionTextRecognizer::decodedLocked(std::span<const std::uint8_t> image) {
  const std::pair key{pictureKey(image), image.size()};
  if (!(memo->decodedKey == key && memo->decoded)) {
    memo->decoded.reset();
    memo->decodedKey.reset();
    memo->decoded = detail::decodePix(image);
    memo->decodedKey = key;
  }
  return pixClone(memo->decoded.get());
}

std::optional<double> VisionTextRecognizer::rowsAcross(std::span<const std::uint8_t> image) {
  try {
    const detail::PixPtr picture = owned(preparedPage(image, 0, false));
    if (pixGetDepth(picture.get()) != 8) return std::nullopt;
    return rowStrength(picture.get());
  } catch (const ImageError&) {
    return std::nullopt;
  }
}

std::optional<ReceiptPageReading::RowMarks> VisionTextRecognizer::rowMarks(
    std::span<const std::uint8_t> image, int quarterTurns) {
  try {
    const detail::PixPtr picture = owned(preparedPage(image, quarterTurns, false));
    if (pixGetDepth(picture.get()) != 8) return std::nullopt;
    return marksBesideRows(picture.get());
  } catch (const ImageError&) {
    return std::nullopt;
  }
}

std::vector<RecognizedTextLine> VisionTextRecognizer::readFirstLines(
    std::span<const std::uint8_t> image, int quarterTurns) {
  const std::string engine = engineLanguages(languages);
  detail::PixPtr picture;
  try {
    picture = owned(preparedPage(image, quarterTurns));
  } catch (const ImageError&) {
    return {};
  }
  // A fifth of a tall page, a row or two more of a short one.
  const int width = pixGetWidth(picture.get());
  const int height = pixGetHeight(picture.get());
  const int top = std::min(height, std::max(height / 5, width / 4));
  if (width <= 0 || top <= 0) return {};
  BOX* box = boxCreate(0, 0, width, top);
  const detail::PixPtr part(box != nullptr ? pixClipRectangle(picture.get(), box, nullptr)
                                           : nullptr);
  boxDestroy(&box);
  if (!part) return {};
  const Region band{0, 1.0 - static_cast<double>(top) / height, 1,
                    static_cast<double>(top) / height};
  return recognizeText(part.get(), band, engine, false, deadline);
}

bool VisionTextRecognizer::liesAcross(std::span<const std::uint8_t> image) {
  try {
    const ImageHeader header = ImageDecoder::uprightHeader(image);
    return header.width > header.height;
  } catch (const ImageError&) {
    return false;
  }
}

std::vector<RecognizedTextLine> VisionTextRecognizer::reread(std::span<const std::uint8_t> image,
                                                             const std::vector<TextBox>& regions,
                                                             int quarterTurns) {
  if (regions.empty()) return {};
  const std::string engine = engineLanguages(languages);
  detail::PixPtr picture;
  try {
    picture = owned(preparedPage(image, quarterTurns));
  } catch (const ImageError&) {
    return {};
  }
  const double width = pixGetWidth(picture.get());
  const double height = pixGetHeight(picture.get());
  std::vector<RecognizedTextLine> lines;
  for (const TextBox& region : regions) {
    if (deadline && std::chrono::steady_clock::now() >= *deadline) break;
    const double minX =
        std::max(0.0, std::floor(static_cast<double>(region.left) * width / 1000.0));
    const double minY =
        std::max(0.0, std::floor(static_cast<double>(region.top) * height / 1000.0));
    const double maxX =
        std::min(width, std::ceil(static_cast<double>(region.right()) * width / 1000.0));
    const double maxY =
        std::min(height, std::ceil(static_cast<double>(region.bottom()) * height / 1000.0));
    if (!(maxX > minX && maxY > minY)) continue;
    BOX* box = boxCreate(static_cast<l_int32>(minX), static_cast<l_int32>(minY),
                         static_cast<l_int32>(maxX - minX), static_cast<l_int32>(maxY - minY));
    const detail::PixPtr crop(box != nullptr ? pixClipRectangle(picture.get(), box, nullptr)
                                             : nullptr);
    boxDestroy(&box);
    if (!crop) continue;
    const detail::PixPtr enlarged(pixScale(crop.get(), 2.0f, 2.0f));
    if (!enlarged) continue;
    const Region band{minX / width, 1.0 - maxY / height, (maxX - minX) / width,
                      (maxY - minY) / height};
    for (RecognizedTextLine& line : recognizeText(enlarged.get(), band, engine, true, deadline))
      lines.push_back(std::move(line));
  }
  return lines;
}

namespace detail {

PixPtr onPaper(PixPtr page) {
  PixPtr cut = onDarkTable(std::move(page));
  return offTable(std::move(cut));
}

NormPoint mapThroughBand(NormPoint point, const Band& band) {
  if (const auto* region = std::get_if<VisionTextRecognizer::Region>(&band))
    return {point.x * region->width + region->x, point.y * region->height + region->y};
  return point;
}

NormRect mapThroughBand(const NormRect& rect, const Band& band) {
  const NormPoint low = mapThroughBand(NormPoint{rect.x, rect.y}, band);
  const NormPoint high = mapThroughBand(NormPoint{rect.maxX(), rect.maxY()}, band);
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

PagePoint pageThousandths(NormPoint point) {
  return {roundAway(point.x * 1000.0), roundAway((1.0 - point.y) * 1000.0)};
}

std::int64_t confidenceThousandths(float confidence) {
  if (!std::isfinite(confidence)) return 0;
  return std::clamp<std::int64_t>(roundAway(static_cast<double>(confidence * 1000.0f)), 0, 1000);
}

std::int64_t calibratedConfidence(std::int64_t engineThousandths) {
  // Measured on the receipt corpus (bench/receipt_corpus, about 1,000 lines
  // read): every line from 950 up was read right, 97 % from 930, 92 % from
  // 900, about 80 % from 850, 60 % from 800, half from 700, few below.
  struct Step {
    std::int64_t from;
    std::int64_t calibrated;
  };
  static constexpr Step steps[] = {{950, 1000}, {930, 990}, {900, 920},
                                   {850, 800},  {800, 600}, {700, 500}};
  const std::int64_t c = std::clamp<std::int64_t>(engineThousandths, 0, 1000);
  for (const Step& step : steps)
    if (c >= step.from) return step.calibrated;
  return c * 3 / 7;
}

std::vector<std::string> alternativesFor(const EngineObservation& observation,
                                         const std::vector<CorrectedObservation>& corrected) {
  const double ownArea = observation.rect.area();
  if (!(ownArea > 0) || corrected.empty()) return {};
  const CorrectedObservation* best = nullptr;
  double bestArea = 0;
  for (const auto& candidate : corrected) {
    const double overlap = intersectionArea(observation.rect, candidate.rect);
    if (best == nullptr || overlap > bestArea) {
      best = &candidate;
      bestArea = overlap;
    }
  }
  if (!(bestArea > 0) || !(bestArea > ownArea / 2)) return {};
  std::vector<std::string> alternatives;
  for (const std::string& text : best->candidates) {
    if (text == observation.text) continue;
    if (std::find(alternatives.begin(), alternatives.end(), text) != alternatives.end()) continue;
    alternatives.push_back(text);
  }
  if (alternatives.size() > 4) alternatives.resize(4);
  return alternatives;
}

RecognizedTextLine lineFromObservation(const EngineObservation& observation,
                                       const std::vector<CorrectedObservation>& corrected,
                                       const Band& band) {
  TextQuad quad;
  quad.topLeft = pageThousandths(mapThroughBand(observation.corners[0], band));
  quad.topRight = pageThousandths(mapThroughBand(observation.corners[1], band));
  quad.bottomRight = pageThousandths(mapThroughBand(observation.corners[2], band));
  quad.bottomLeft = pageThousandths(mapThroughBand(observation.corners[3], band));

  std::vector<RecognizedWord> words;
  const std::vector<std::string> texts = wordsOf(observation.text);
  for (std::size_t i = 0; i < texts.size() && i < observation.words.size(); ++i) {
    if (!observation.words[i].rect) continue;
    const NormRect rect = mapThroughBand(*observation.words[i].rect, band);
    words.push_back({texts[i],
                     {roundAway(rect.x * 1000.0), roundAway((1.0 - rect.maxY()) * 1000.0),
                      roundAway(rect.width * 1000.0), roundAway(rect.height * 1000.0)}});
  }
  return RecognizedTextLine::withQuad(
      observation.text, quad, calibratedConfidence(confidenceThousandths(observation.confidence)),
      std::move(words), alternativesFor(observation, corrected));
}

}  // namespace detail

}  // namespace coffer
