#include "core/receipts/receipt_sides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace coffer::ReceiptSides {
namespace receipt_sides_test {
namespace {

// A grey picture with papers on a ground and print on them.
struct Picture {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::vector<std::uint8_t> pixels;

  Picture(std::int64_t w, std::int64_t h, std::uint8_t ground)
      : width(w), height(h), pixels(static_cast<std::size_t>(w * h), ground) {}

  void fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
            std::uint8_t value) {
    for (std::int64_t y = top; y < bottom; ++y)
      for (std::int64_t x = left; x < right; ++x)
        pixels[static_cast<std::size_t>(y * width + x)] = value;
  }
  // Rows of words between `left` and `right`, from `top` to `bottom`.
  void print(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    for (std::int64_t y = top; y + 14 < bottom; y += 30)
      for (std::int64_t x = left; x < right; x += 12)
        fill(x, y, std::min(x + 8, right), y + 14, 20);
  }
  // A paper with print over its width less a margin.
  void paper(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    fill(left, top, right, bottom, 250);
    print(left + 30, top + 30, right - 30, bottom - 30);
  }
  // A paper with print as `paper` draws it, a blank line after every seven
  // (as between a receipt's head, lines and totals), turned by `degrees`
  // about its middle.
  void turnedPaper(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                   double degrees) {
    const double turn = degrees * std::numbers::pi / 180, c = std::cos(turn), s = std::sin(turn);
    const double mx = static_cast<double>(left + right) / 2,
                 my = static_cast<double>(top + bottom) / 2;
    for (std::int64_t y = 0; y < height; ++y)
      for (std::int64_t x = 0; x < width; ++x) {
        const double dx = static_cast<double>(x) - mx, dy = static_cast<double>(y) - my;
        const auto px = static_cast<std::int64_t>(std::lround(mx + c * dx + s * dy));
        const auto py = static_cast<std::int64_t>(std::lround(my - s * dx + c * dy));
        if (px < left || px >= right || py < top || py >= bottom) continue;
        const bool inked = px >= left + 30 && px < right - 30 && py >= top + 30 &&
                           py + 14 < bottom - 30 && (py - top - 30) % 30 < 14 &&
                           (py - top - 30) / 30 % 8 < 7 && (px - left - 30) % 12 < 8;
        pixels[static_cast<std::size_t>(y * width + x)] = inked ? 20 : 250;
      }
  }
  // A receipt's rows from `top`: a name of a row's own length, then its
  // amount at the right end.
  void receipt(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    fill(left, top, right, bottom, 250);
    for (std::int64_t y = top + 30, row = 0; y + 44 < bottom; y += 30, ++row) {
      print(left + 30, y, left + 150 + row * 37 % 150, y + 15);
      print(right - 90, y, right - 30, y + 15);
    }
  }
  // A paper turned a little: each row shifted right by `shift` over its
  // height (left when negative), its print too, a margin of `margin`.
  void turned(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
              std::int64_t shift, std::int64_t margin = 30) {
    const auto at = [&](std::int64_t y) { return (y - top) * shift / (bottom - top); };
    for (std::int64_t y = top; y < bottom; ++y) fill(left + at(y), y, right + at(y), y + 1, 250);
    for (std::int64_t y = top + 30; y + 44 < bottom; y += 30)
      for (std::int64_t x = left + margin; x + margin < right; x += 12)
        fill(x + at(y), y, std::min(x + 8, right - margin) + at(y), y + 14, 20);
  }
  std::vector<Side> sides() const { return ReceiptSides::find(width, height, pixels); }
};

TEST(ReceiptSides, PapersApartOnAGroundDarkerThanThemAreSides) {
  Picture two(1300, 1000, 170);
  two.paper(40, 40, 620, 900);
  two.paper(700, 90, 1260, 960);
  const std::vector<Side> sides = two.sides();
  ASSERT_EQ(sides.size(), 2U);
  EXPECT_EQ(sides[0].left, 0);
  EXPECT_GT(sides[0].right, 620);
  EXPECT_LT(sides[0].right, 700);
  EXPECT_EQ(sides[1], (Side{sides[0].right, 1300}));

  Picture three(1800, 900, 160);
  for (int i = 0; i < 3; ++i) three.paper(40 + i * 590, 40, 560 + i * 590, 860);
  EXPECT_EQ(three.sides().size(), 3U);
}

// Whatever the table: its edges against a dark one are no print, a
// near-white one still shows the papers' edges, and on one as light as
// the papers their rows that do not line up tell them apart.
TEST(ReceiptSides, PapersApartOnAnyTableAreSides) {
  struct Case {
    const char* what;
    std::uint8_t ground;
    std::int64_t gap;
    std::int64_t drop;
  };
  const Case cases[] = {
      {"a dark table, close together", 35, 40, 20},
      {"a dark table, far apart", 60, 120, 0},
      {"a near-white table, close together", 232, 40, 0},
      {"a table as light as the papers, rows apart", 250, 40, 50},
  };
  for (const Case& c : cases) {
    Picture two(1300, 1000, c.ground);
    two.paper(40, 40, 620, 900);
    two.paper(620 + c.gap, 40 + c.drop, 1260, 960);
    const std::vector<Side> sides = two.sides();
    ASSERT_EQ(sides.size(), 2U) << c.what;
    EXPECT_GE(sides[0].right, 620) << c.what;
    EXPECT_LE(sides[0].right, 620 + c.gap) << c.what;
  }
}

// On a table as light as the papers, rows in line: two columns that each
// print as a receipt part where their print begins or ends apart; one
// receipt's names and prices, however far apart and whatever their rows,
// never do.
TEST(ReceiptSides, ReceiptsOnAPaperWhiteTablePartByTheirPrint) {
  for (const std::int64_t gap : {40, 120}) {
    Picture two(1300, 1000, 252);
    two.receipt(40, 40, 620, 900);
    two.receipt(620 + gap, 100, 1260, 960);
    const std::vector<Side> sides = two.sides();
    ASSERT_EQ(sides.size(), 2U) << gap;
    EXPECT_GE(sides[0].right, 620 - 30) << gap;
    EXPECT_LE(sides[0].right, 620 + gap + 30) << gap;
  }
  // Two receipts alike from head to foot, rows in line: either reading fits.
  Picture alike(1300, 1000, 252);
  alike.receipt(40, 40, 620, 900);
  alike.receipt(700, 40, 1280, 900);
  EXPECT_TRUE(alike.sides().empty());
  // Names far from their prices, the names beginning two rows above.
  for (const std::uint8_t ground : {170, 252}) {
    Picture wide(1300, 1000, ground);
    wide.fill(40, 40, 1260, 960, 250);
    for (std::int64_t y = 70, row = 0; y + 14 < 930; y += 30, ++row) {
      wide.print(70, y, 250 + row * 37 % 250, y + 15);
      if (row >= 2) wide.print(1140, y, 1230, y + 15);
    }
    EXPECT_TRUE(wide.sides().empty()) << int{ground};
  }
}

// The right paper lying over the left one's edge parts at its edge's thin
// shadow, where the papers' tops or feet are not in line; the same shadow
// with the paper's top and foot in line on both sides (a fold) does not.
TEST(ReceiptSides, APaperOverTheEdgeOfAnotherIsPartedAtItsShadow) {
  for (const std::uint8_t ground : {170, 235}) {
    Picture two(1300, 1000, ground);
    two.fill(40, 40, 680, 900, 250);
    two.print(70, 70, 620, 870);
    two.fill(658, 70, 660, 900, 190);
    two.fill(660, 70, 1260, 960, 250);
    two.print(720, 100, 1230, 930);
    const std::vector<Side> sides = two.sides();
    ASSERT_EQ(sides.size(), 2U) << int{ground};
    // The right paper from its edge; the shadow lies on the left one.
    EXPECT_GE(sides[1].left, 660) << int{ground};
    EXPECT_LE(sides[1].left, 664) << int{ground};
    EXPECT_GE(sides[0].right, sides[1].left) << int{ground};
    EXPECT_LE(sides[0].right, 720) << int{ground};

    Picture fold(1300, 1000, ground);
    fold.fill(40, 40, 1260, 900, 250);
    fold.print(70, 70, 620, 870);
    fold.fill(658, 40, 660, 900, 190);
    fold.print(720, 100, 1230, 870);
    EXPECT_TRUE(fold.sides().empty()) << int{ground};
  }
}

// Papers turned against each other, the right one's corner lying over the
// left one's: the band clear of print from top to bottom is narrower than
// a gap between receipts, but widens over the table towards the top. One
// paper whose band before its prices widens in its upper half, the light
// falling off across it, is one receipt.
TEST(ReceiptSides, PapersTurnedAgainstEachOtherArePartedDownTheirNarrowBand) {
  for (const std::uint8_t ground : {170, 235}) {
    Picture two(1300, 1000, ground);
    two.turned(40, 40, 640, 960, 70);
    two.turned(740, 40, 1280, 960, -70);
    const std::vector<Side> sides = two.sides();
    ASSERT_EQ(sides.size(), 2U) << int{ground};
    EXPECT_GE(sides[0].right, 680) << int{ground};
    EXPECT_LE(sides[0].right, 700) << int{ground};
  }
  // Names shorter in the upper half, so that the band before the prices
  // widens there, the light falling off across the paper.
  Picture one(1300, 1000, 170);
  one.fill(40, 40, 1260, 960, 250);
  one.print(70, 70, 450, 480);
  one.print(70, 490, 620, 930);
  one.print(650, 70, 1230, 930);
  for (std::int64_t y = 0; y < one.height; ++y)
    for (std::int64_t x = 0; x < one.width; ++x) {
      std::uint8_t& pixel = one.pixels[static_cast<std::size_t>(y * one.width + x)];
      pixel = static_cast<std::uint8_t>(pixel - pixel * x / 6500);
    }
  EXPECT_TRUE(one.sides().empty());
}

TEST(ReceiptSides, OnePaperOrNoGroundBetweenIsNoSides) {
  struct Case {
    const char* what;
    Picture picture;
  };
  std::vector<Case> cases;
  // Names and prices far apart on one paper: the band between is paper.
  Picture apart(1300, 1000, 170);
  apart.fill(40, 40, 1260, 960, 250);
  apart.print(70, 70, 500, 930);
  apart.print(1000, 70, 1230, 930);
  cases.push_back({"names and prices far apart", apart});
  // Two papers on a table as light as they are, their rows in line:
  // nothing the picture shows parts them.
  Picture white(1300, 1000, 250);
  white.paper(40, 40, 620, 900);
  white.paper(700, 40, 1260, 900);
  cases.push_back({"a table as light as the paper, rows in line", white});
  // One paper on a near-white table: its margins are no table.
  Picture light(900, 1200, 232);
  light.paper(150, 60, 750, 1140);
  cases.push_back({"one paper on a near-white table", light});
  // A fold's thin shadow down the paper between names and prices.
  Picture fold(1300, 1000, 170);
  fold.fill(40, 40, 1260, 960, 250);
  fold.print(70, 70, 500, 930);
  fold.print(800, 70, 1230, 930);
  fold.fill(648, 40, 653, 960, 160);
  cases.push_back({"a fold's shadow between columns", fold});
  // A paper and a narrow strip of print beside it.
  Picture strip(1300, 1000, 170);
  strip.paper(40, 40, 1000, 900);
  strip.paper(1130, 40, 1260, 900);
  cases.push_back({"a strip beside a paper", strip});
  // One paper on a dark table, its margins and the table clear of print.
  Picture dark(900, 1200, 35);
  dark.paper(150, 60, 750, 1140);
  cases.push_back({"one paper on a dark table", dark});
  for (const Case& c : cases) EXPECT_TRUE(c.picture.sides().empty()) << c.what;

  EXPECT_TRUE(ReceiptSides::find(1300, 1000, std::vector<std::uint8_t>(10, 0)).empty());
  EXPECT_TRUE(ReceiptSides::find(0, 0, {}).empty());
  Picture tiny(40, 40, 170);
  EXPECT_TRUE(tiny.sides().empty());
}

// Papers one above the other part across the table between them, on any
// table whose shade shows the papers' edges; the cut falls in the table.
TEST(ReceiptSides, PapersOneAboveTheOtherArePartedAcrossTheTable) {
  struct Case {
    const char* what;
    std::uint8_t ground;
    std::int64_t gap;
  };
  const Case cases[] = {
      {"a dark table", 40, 60},
      {"a mid-grey table", 125, 40},
      {"a grey table", 170, 90},
      {"a near-white table", 232, 50},
  };
  for (const Case& c : cases) {
    Picture two(760, 2000, c.ground);
    two.paper(40, 40, 680, 940);
    two.paper(70, 940 + c.gap, 720, 1960);
    const std::vector<Side> sides = two.sides();
    ASSERT_EQ(sides.size(), 2U) << c.what;
    // Each from the table above it to the table below, across its paper.
    EXPECT_EQ(sides[0].top, 0) << c.what;
    EXPECT_GE(sides[0].bottom, 940 - 4) << c.what;
    EXPECT_LE(sides[0].bottom, sides[1].top) << c.what;
    EXPECT_LE(sides[1].top, 940 + c.gap + 4) << c.what;
    EXPECT_GT(sides[1].bottom, 2000) << c.what;
    EXPECT_GE(sides[0].left, 40 - 4) << c.what;
    EXPECT_LE(sides[0].left, 70) << c.what;
    EXPECT_GE(sides[0].right, 650) << c.what;
    EXPECT_LE(sides[0].right, 680 + 4) << c.what;
    EXPECT_GE(sides[1].left, 70 - 4) << c.what;
    EXPECT_LE(sides[1].left, 100) << c.what;
    EXPECT_GE(sides[1].right, 690) << c.what;
    EXPECT_LE(sides[1].right, 720 + 4) << c.what;
  }
}

// Papers one above the other turned a little against each other part
// across the table between them.
TEST(ReceiptSides, PapersOneAboveTheOtherTurnedALittleArePartedAcrossTheTable) {
  for (const double degrees : {2.0, 3.5}) {
    Picture two(900, 2100, 165);
    two.turnedPaper(60, 60, 700, 960, degrees);
    two.turnedPaper(160, 1090, 800, 2030, -degrees);
    const std::vector<Side> sides = two.sides();
    ASSERT_EQ(sides.size(), 2U) << degrees;
    // Past the upper paper's lowest print, before the lower one's highest.
    EXPECT_GE(sides[0].bottom, 950) << degrees;
    EXPECT_LE(sides[0].bottom, sides[1].top) << degrees;
    EXPECT_LE(sides[1].top, 1100) << degrees;
  }
}

// A paper lying over the foot of the one above it parts at its edge's
// shadow, where the papers' sides are not in line: beside it at once, or
// only past the upper paper's foot, which shows on both sides of a
// narrower paper lying over it.
TEST(ReceiptSides, APaperOverTheFootOfAnotherIsPartedAtItsEdge) {
  struct Case {
    const char* what;
    std::int64_t upperLeft, upperRight, upperBottom, lowerLeft, lowerRight;
  };
  const Case cases[] = {
      {"shifted right", 40, 680, 970, 70, 720},
      {"narrower, its sides within the upper one's", 40, 720, 960, 70, 690},
  };
  for (const Case& c : cases)
    for (const std::uint8_t ground : {40, 170, 232}) {
      Picture two(760, 2000, ground);
      two.paper(c.upperLeft, 40, c.upperRight, c.upperBottom);
      two.fill(std::max(c.upperLeft, c.lowerLeft), 937, std::min(c.upperRight, c.lowerRight), 940,
               190);
      two.paper(c.lowerLeft, 940, c.lowerRight, 1960);
      const std::vector<Side> sides = two.sides();
      ASSERT_EQ(sides.size(), 2U) << c.what << ", table " << int{ground};
      EXPECT_GE(sides[0].bottom, 930) << c.what << ", table " << int{ground};
      EXPECT_LE(sides[1].top, 944) << c.what << ", table " << int{ground};
    }
}

// On a table as light as the papers only the print tells them apart: the
// columns of one above do not line up with the other's.
TEST(ReceiptSides, PapersOneAboveTheOtherOnAPaperWhiteTableArePartedByTheirColumns) {
  struct Case {
    const char* what;
    std::int64_t lowerLeft;
    std::int64_t lowerRight;
  };
  const Case cases[] = {
      {"the lower paper shifted across", 70, 720},
      {"the lower paper narrower, its left edge in line", 40, 600},
      {"the lower paper shifted right, its right edge in line", 100, 680},
  };
  for (const Case& c : cases) {
    Picture two(760, 2000, 252);
    two.paper(40, 40, 680, 940);
    two.paper(c.lowerLeft, 1000, c.lowerRight, 1960);
    const std::vector<Side> sides = two.sides();
    ASSERT_EQ(sides.size(), 2U) << c.what;
    // The cut falls in the blank band between the print.
    EXPECT_GE(sides[0].bottom, 910) << c.what;
    EXPECT_LE(sides[0].bottom, sides[1].top) << c.what;
    EXPECT_LE(sides[1].top, 1030) << c.what;
    EXPECT_LE(sides[1].left, c.lowerLeft + 30) << c.what;
    EXPECT_GE(sides[1].right, c.lowerRight - 30) << c.what;
  }
}

// One long paper is never parted across, whatever its blank bands and the
// table; nor are papers on a table as light as they are, which shows
// nothing between them.
TEST(ReceiptSides, OneLongPaperIsNotPartedAcross) {
  std::vector<std::pair<const char*, Picture>> cases;
  for (const std::uint8_t ground : {40, 170, 232, 250}) {
    // Print, a band of blank paper as high as a gap between papers, print.
    Picture roll(760, 2000, ground);
    roll.fill(40, 40, 720, 1960, 250);
    roll.print(70, 70, 690, 900);
    roll.print(70, 1050, 690, 1930);
    cases.emplace_back("a long paper with a blank band", roll);
  }
  // A fold's thin shadow across the blank band.
  Picture fold(760, 2000, 170);
  fold.fill(40, 40, 720, 1960, 250);
  fold.print(70, 70, 690, 900);
  fold.print(70, 1050, 690, 1930);
  fold.fill(40, 973, 720, 977, 160);
  cases.emplace_back("a fold's shadow across", fold);
  // The shadow of a crease, thin, the paper's sides in line above and below.
  Picture crease(760, 2000, 170);
  crease.fill(40, 40, 720, 1960, 250);
  crease.print(70, 70, 690, 900);
  crease.print(70, 1050, 690, 1930);
  crease.fill(60, 973, 700, 976, 190);
  cases.emplace_back("a crease's thin shadow across", crease);
  // A paper-white table: the band between is as light as the papers, and
  // the print's columns in line within a few pixels.
  Picture white(760, 2000, 250);
  white.paper(40, 40, 680, 940);
  white.paper(44, 1000, 682, 1960);
  cases.emplace_back("a table as light as the papers, columns in line", white);
  // A few lines below a blank band, their columns not the receipt's (a
  // centred footer), are no receipt of their own.
  Picture footer(760, 2000, 250);
  footer.fill(40, 40, 720, 1960, 250);
  footer.print(70, 70, 690, 1500);
  footer.print(220, 1620, 540, 1760);
  cases.emplace_back("a centred footer below a blank band", footer);
  // A short strip of print below a paper is no receipt of its own.
  Picture strip(760, 2000, 170);
  strip.paper(40, 40, 720, 1700);
  strip.paper(40, 1780, 720, 1880);
  cases.emplace_back("a strip below a paper", strip);
  for (const auto& [what, picture] : cases) EXPECT_TRUE(picture.sides().empty()) << what;
}

}  // namespace
}  // namespace receipt_sides_test
}  // namespace coffer::ReceiptSides
