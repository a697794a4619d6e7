#include "core/receipts/receipt_sides.h"

#include <algorithm>
#include <cstddef>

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
};

}  // namespace

std::vector<Side> find(std::int64_t width, std::int64_t height,
                       std::span<const std::uint8_t> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width * height))
    return {};
  const Shrunk small = shrink(width, height, pixels);
  const int w = small.width, h = small.height;
  if (w < 48 || h < 48) return {};
  const std::vector<bool> ink = inkOf(small);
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

  // The rows a side prints on, its paper's light and whether it is a
  // receipt's width.
  const auto rowsOf = [&](int begin, int end) {
    std::vector<bool> rows(static_cast<std::size_t>(h), false);
    for (int y = 0; y < h; ++y)
      for (int x = begin; x < end && !rows[static_cast<std::size_t>(y)]; ++x)
        rows[static_cast<std::size_t>(y)] = ink[small.at(x, y)];
    return rows;
  };
  const int extent = last + 1 - first;
  // Each gap stands when the ground shows in it, in the rows both sides
  // print on, darker than both papers; a band of paper joins its sides.
  for (bool changed = true; changed && !gaps.empty();) {
    changed = false;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
      const int leftBegin = i == 0 ? first : gaps[i - 1].end;
      const int rightEnd = i + 1 < gaps.size() ? gaps[i + 1].begin : last + 1;
      const std::vector<bool> leftRows = rowsOf(leftBegin, gaps[i].begin);
      const std::vector<bool> rightRows = rowsOf(gaps[i].end, rightEnd);
      std::vector<int> both;
      for (int y = 0; y < h; ++y)
        if (leftRows[static_cast<std::size_t>(y)] && rightRows[static_cast<std::size_t>(y)])
          both.push_back(y);
      bool ground = false;
      if (static_cast<int>(both.size()) >= h / 10) {
        const auto paper = [&](int begin, int end) {
          std::vector<std::uint8_t> values;
          for (const int y : both)
            for (int x = begin; x < end; ++x) values.push_back(small.light[small.at(x, y)]);
          return rank(std::move(values), 0.9);
        };
        const int paperLight =
            std::min(paper(leftBegin, gaps[i].begin), paper(gaps[i].end, rightEnd));
        int groundColumns = 0;
        for (int x = gaps[i].begin; x < gaps[i].end; ++x) {
          std::vector<std::uint8_t> values;
          for (const int y : both) values.push_back(small.light[small.at(x, y)]);
          groundColumns += rank(std::move(values), 0.5) + groundBelowPaper <= paperLight;
        }
        ground = groundColumns >= std::max(2, w * 3 / 200);
      }
      if (!ground) {
        gaps.erase(gaps.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        break;
      }
    }
  }
  if (gaps.empty()) return {};

  // Every side a receipt's width with rows of print.
  std::vector<Side> sides;
  for (std::size_t i = 0; i <= gaps.size(); ++i) {
    const int begin = i == 0 ? first : gaps[i - 1].end;
    const int end = i < gaps.size() ? gaps[i].begin : last + 1;
    const std::vector<bool> rows = rowsOf(begin, end);
    const auto printedRows = std::count(rows.begin(), rows.end(), true);
    if (end - begin < std::max(w * 12 / 100, extent / 5) || printedRows < h / 10) return {};
    const auto middle = [&](const Run& gap) {
      return static_cast<std::int64_t>(gap.begin + gap.end) * small.block / 2;
    };
    sides.push_back({i == 0 ? 0 : middle(gaps[i - 1]), i < gaps.size() ? middle(gaps[i]) : width});
  }
  return sides;
}

}  // namespace coffer::ReceiptSides
