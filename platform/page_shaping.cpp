// A page picture made level, evenly lit, legible or thickened before it is
// read, the measures of its rows that tell which way it lies, and of its
// ink that tell dotted print.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "platform/text_recognition_internal.h"

namespace coffer::detail {

// The slant of the page's text rows, in degrees: a slant of a few degrees
// (a phone photo, a crooked scan) runs neighbouring rows into each other.
// It is found from the rows' profile on the page binarized and reduced,
// looked for up to 12 degrees either way. A slant of a degree or more is
// taken on less evidence than a smaller one: a long narrow receipt slanted
// 4 to 8 degrees gives a weaker profile than a page of many short rows,
// while no level page of the receipt corpus was found slanted as much as a
// degree. Nothing for a page found level.
std::optional<float> slantOf(PIX* page) {
  const PixPtr gray(pixGetDepth(page) == 1 ? nullptr : pixConvertTo8(page, 0));
  const PixPtr binary(gray ? pixThresholdToBinary(gray.get(), 130) : pixClone(page));
  l_float32 angle = 0, confidence = 0;
  if (!binary ||
      pixFindSkewSweepAndSearch(binary.get(), &angle, &confidence, 4, 2, 12.0f, 1.0f, 0.01f) != 0)
    return std::nullopt;
  const float slant = std::abs(angle);
  const bool found = (slant >= 0.1f && confidence >= 3.0f) || (slant >= 1.0f && confidence >= 2.0f);
  if (!found) return std::nullopt;
  return angle;
}

// The page turned back by `degrees`. The corners the turn brings in take
// the shade `fill` gives for the page, where it gives one, and with
// `closely` the pixels along them too, which the turn blends with white.
PixPtr turnedBack(PixPtr page, float degrees,
                  const std::function<std::optional<l_uint32>(PIX*)>& fill, bool closely) {
  const auto radians = static_cast<l_float32>(degrees * std::numbers::pi / 180.0);
  PixPtr level(pixRotate(page.get(), radians, L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
  if (!level) return page;
  if (pixGetDepth(level.get()) != 8 || pixGetColormap(level.get()) != nullptr) return level;
  const std::optional<l_uint32> shade = fill(page.get());
  if (!shade) return level;
  const PixPtr whole(pixCreate(pixGetWidth(page.get()), pixGetHeight(page.get()), 1));
  if (whole) {
    pixSetAll(whole.get());
    const PixPtr kept(pixRotate(whole.get(), radians, L_ROTATE_SAMPLING, L_BRING_IN_WHITE, 0, 0));
    if (kept && pixInvert(kept.get(), kept.get()) != nullptr) {
      const PixPtr along(closely ? pixDilateBrick(nullptr, kept.get(), 5, 5) : nullptr);
      pixSetMasked(level.get(), along ? along.get() : kept.get(), *shade);
    }
  }
  return level;
}

// The corners take the page's own light shade: white beside a paper lit
// grey (a photo evened out) reads as the paper, and the print as the
// ground.
PixPtr levelled(PixPtr page, float degrees) {
  return turnedBack(
      std::move(page), degrees,
      [](PIX* before) -> std::optional<l_uint32> {
        l_uint32 light = 255;
        if (pixGetRankValue(before, 4, 0.9f, &light) == 0 && light < 250) return light;
        return std::nullopt;
      },
      false);
}

// The picture levelled by `degrees` with the ground around its paper: the
// corners the turn brings in take the shade of the picture's border, the
// table's where one shows, so that they read as more of it.
PixPtr levelledWithGround(PixPtr picture, float degrees) {
  return turnedBack(
      std::move(picture), degrees,
      [](PIX* before) -> std::optional<l_uint32> {
        const int width = pixGetWidth(before), height = pixGetHeight(before);
        if (width < 3 || height < 3) return std::nullopt;
        std::vector<l_uint32> border;
        const auto add = [&](int x, int y) {
          l_uint32 value = 0;
          if (pixGetPixel(before, x, y, &value) == 0) border.push_back(value);
        };
        for (int x = 0; x < width; ++x) {
          add(x, 0);
          add(x, height - 1);
        }
        for (int y = 1; y + 1 < height; ++y) {
          add(0, y);
          add(width - 1, y);
        }
        if (border.empty()) return std::nullopt;
        const auto middle = border.begin() + static_cast<std::ptrdiff_t>(border.size() / 2);
        std::nth_element(border.begin(), middle, border.end());
        return *middle;
      },
      true);
}

// The page with its paper evenly light: a photo lit from one side leaves
// the shaded part darker than the threshold the engine chooses for the
// whole page. A page lit evenly (a scan, a drawn page) is kept as it is.
PixPtr evenlyLit(PixPtr page) {
  if (pixGetDepth(page.get()) != 8) return page;
  // The brightest pixel of each tile is the paper there.
  const PixPtr paper(pixScaleGrayMinMax(page.get(), 32, 32, L_CHOOSE_MAX));
  if (!paper) return page;
  l_uint32 dark = 0, light = 0;
  if (pixGetRankValue(paper.get(), 1, 0.05f, &dark) != 0 ||
      pixGetRankValue(paper.get(), 1, 0.95f, &light) != 0 || light < dark + 40)
    return page;
  PixPtr even(pixBackgroundNormSimple(page.get(), nullptr, nullptr));
  return even ? std::move(even) : std::move(page);
}

namespace {

// The bands of rows of a 1-bit page smeared across: runs of rows with more
// than two dark pixels, as [first, past the last). Nothing where the smear
// fails.
std::optional<std::vector<std::pair<int, int>>> rowBands(PIX* binary) {
  const PixPtr smeared(pixCloseBrick(nullptr, binary, 15, 1));
  NUMA* counts = smeared ? pixCountPixelsByRow(smeared.get(), nullptr) : nullptr;
  if (counts == nullptr) return std::nullopt;
  std::vector<std::pair<int, int>> bands;
  const int height = pixGetHeight(binary);
  for (int y = 0, start = -1; y <= height; ++y) {
    l_float32 count = 0;
    if (y < height) numaGetFValue(counts, y, &count);
    const bool ink = y < height && count > 2;
    if (ink && start < 0) start = y;
    if (!ink && start >= 0) {
      bands.emplace_back(start, y);
      start = -1;
    }
  }
  numaDestroy(&counts);
  return bands;
}

}  // namespace

// The page with small print enlarged: rows of ink (letters smeared across
// into bands) under 13 pixels high on the median, as a receipt photographed
// from afar shows them, read worse than the same print at 18; such a page
// is brought to about that, at most twice and within the largest side read.
PixPtr legible(PixPtr page) {
  if (pixGetDepth(page.get()) != 8) return page;
  const PixPtr binary(pixConvertTo1(page.get(), 140));
  const auto bands = binary ? rowBands(binary.get()) : std::nullopt;
  if (!bands) return page;
  std::vector<int> heights;
  for (const auto& [top, bottom] : *bands)
    if (bottom - top >= 4) heights.push_back(bottom - top);
  const int height = pixGetHeight(page.get());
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
  PixPtr larger(pixScale(page.get(), scale, scale));
  return larger ? std::move(larger) : std::move(page);
}

// The page with each dark stroke a pixel wider on every side: the dots of
// dot-matrix print run together into the strokes the engine knows.
PixPtr thick(PixPtr page) {
  if (pixGetDepth(page.get()) != 8 || pixGetColormap(page.get()) != nullptr) return page;
  PixPtr thicker(pixErodeGray(page.get(), 3, 3));
  return thicker ? std::move(thicker) : std::move(page);
}

// How often the ink of a grey page repeats a short way across and down,
// at the page's own pixels (a scale would blur dots into strokes). Nothing
// for a page without ink.
std::optional<ReceiptPageReading::InkRepeats> inkRepeats(PIX* gray8) {
  const PixPtr binary(pixConvertTo1(gray8, 140));
  if (!binary) return std::nullopt;
  constexpr int reach = static_cast<int>(ReceiptPageReading::inkRepeatsReach);
  const int width = pixGetWidth(binary.get());
  const int height = pixGetHeight(binary.get());
  const int wpl = pixGetWpl(binary.get());
  l_uint32* data = pixGetData(binary.get());
  ReceiptPageReading::InkRepeats repeats;
  for (int y = 0; y + reach < height; ++y) {
    const l_uint32* row = data + static_cast<std::ptrdiff_t>(y) * wpl;
    for (int x = 0; x + reach < width; ++x) {
      if (row[x / 32] == 0) {
        x += 31 - x % 32;
        continue;
      }
      if (GET_DATA_BIT(row, x) == 0) continue;
      ++repeats.ink;
      for (int k = 1; k <= reach; ++k) {
        repeats.across[static_cast<std::size_t>(k)] += GET_DATA_BIT(row, x + k);
        repeats.down[static_cast<std::size_t>(k)] +=
            GET_DATA_BIT(row + static_cast<std::ptrdiff_t>(k) * wpl, x);
      }
    }
  }
  if (repeats.ink == 0) return std::nullopt;
  return repeats;
}

// The rows' profile down the picture: how sharply the dark pixels counted
// in each row change from row to row, over the dark pixels and the width.
namespace {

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

}  // namespace

// Rows across over rows up and down a level grey page: its strokes,
// brought to a receipt's usual size, are smeared across (which joins the
// letters of a row running across into one bar) and apart up and down
// (joining those of a row running so), and the profiles of the bars
// compared. Nothing for a page without strokes.
std::optional<double> rowStrength(PIX* gray8) {
  const int shorter = std::min(pixGetWidth(gray8), pixGetHeight(gray8));
  if (shorter < 32) return std::nullopt;
  const float scale = 600.0f / static_cast<float>(shorter);
  const PixPtr sized(pixScale(gray8, scale, scale));
  const PixPtr binary(sized ? pixConvertTo1(sized.get(), 140) : nullptr);
  const PixPtr half(binary ? pixReduceRankBinary2(binary.get(), 1, nullptr) : nullptr);
  if (!half) return std::nullopt;
  const PixPtr across(pixCloseBrick(nullptr, half.get(), 9, 1));
  const PixPtr upDown(pixCloseBrick(nullptr, half.get(), 1, 9));
  const PixPtr upDownTurned(upDown ? pixRotateOrth(upDown.get(), 1) : nullptr);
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
  const PixPtr sized(pixScale(gray8, scale, scale));
  const PixPtr binary(sized ? pixConvertTo1(sized.get(), 140) : nullptr);
  const auto found = binary ? rowBands(binary.get()) : std::nullopt;
  if (!found) return std::nullopt;
  const std::vector<std::pair<int, int>>& bands = *found;
  const int height = pixGetHeight(binary.get());
  std::vector<int> bandOf(static_cast<std::size_t>(height), -1);
  for (std::size_t band = 0; band < bands.size(); ++band)
    for (int row = bands[band].first; row < bands[band].second; ++row)
      bandOf[static_cast<std::size_t>(row)] = static_cast<int>(band);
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

}  // namespace coffer::detail
