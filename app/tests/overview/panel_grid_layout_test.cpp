/*
 * Checks how a grid of sized pieces is packed and turned into widget geometry. The plain tests use
 * only static functions: a width gives a column count, pack puts the sizes into slots across those
 * columns, and rowsUsed gives the height in rows. The widget tests go through a layout on a panel,
 * where packing shows as pixel heights and rectangles. Both halves use kStart, so changing its
 * sizes or their order alters the expected cells and pixels.
 */
#include "app/overview/panel_grid_layout.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <utility>
#include <vector>

namespace coffer {
namespace panel_grid_layout_test {
namespace {

using Slot = PanelGridLayout::Slot;

// The overview's starting pieces, in order.
const std::vector<PanelSize> kStart = {{2, 1}, {1, 1}, {1, 2}, {2, 2}, {1, 1}, {1, 1}, {1, 1}};

std::vector<std::pair<int, int>> places(const std::vector<Slot>& placed) {
  std::vector<std::pair<int, int>> found;
  for (const Slot& slot : placed) found.emplace_back(slot.column, slot.row);
  return found;
}

TEST(PanelGridLayoutTest, ColumnsSwitchExactlyAtTheThresholds) {
  // A threshold belongs to the wider side: 620 already gives 3 columns and 960 gives 4. Width 0
  // still gives 2 rather than none.
  const std::pair<double, int> cases[] = {{0, 2},     {619.9, 2}, {620, 3},
                                          {959.9, 3}, {960, 4},   {4000, 4}};
  for (const auto& [width, columns] : cases) {
    EXPECT_EQ(PanelGridLayout::columnCount(width), columns) << width;
  }
}

TEST(PanelGridLayoutTest, PacksFirstFitLowestRowThenLeftmostColumn) {
  struct Case {
    const char* name;
    std::vector<PanelSize> sizes;
    double width;
    std::vector<std::pair<int, int>> places;
    int rows;
  };
  const Case cases[] = {
      {"start, 4 columns",
       kStart,
       1000,
       {{0, 0}, {2, 0}, {3, 0}, {0, 1}, {2, 1}, {2, 2}, {3, 2}},
       3},
      {"start, 3 columns",
       kStart,
       700,
       {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 3}, {1, 3}, {2, 3}},
       4},
      // The fifth piece fills the hole beside the third, above the fourth.
      {"start, 2 columns",
       kStart,
       500,
       {{0, 0}, {0, 1}, {1, 1}, {0, 3}, {0, 2}, {0, 5}, {1, 5}},
       6},
      // A 2-wide piece that does not fit beside a 1-wide one goes below.
      {"wide after narrow", {{1, 1}, {2, 1}, {1, 1}}, 500, {{0, 0}, {0, 1}, {1, 0}}, 2},
      // A tall piece keeps both cells; the next may overlap neither.
      {"tall then wide", {{1, 2}, {2, 1}, {1, 1}}, 500, {{0, 0}, {0, 2}, {1, 0}}, 3},
      {"2 × 2 mix", {{2, 2}, {2, 2}, {1, 1}, {1, 1}}, 1000, {{0, 0}, {2, 0}, {0, 2}, {1, 2}}, 3},
      {"none", {}, 1000, {}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<Slot> placed = PanelGridLayout::pack(c.sizes, c.width);
    EXPECT_EQ(places(placed), c.places) << c.name;
    EXPECT_EQ(PanelGridLayout::rowsUsed(placed), c.rows) << c.name;
    // Slots come back in the order of the sizes, even when a later piece fills an earlier hole, so
    // index i fits both lists.
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].index, static_cast<int>(i)) << c.name;
      EXPECT_EQ(placed[i].rows, c.sizes[i].rows) << c.name;
    }
  }
}

TEST(PanelGridLayoutTest, APieceWiderThanTheGridIsCutAndRowsAreNotClamped) {
  // Width 300 gives 2 columns, so the 3 × 3 piece is cut to 2 × 3. It fills rows 0 to 2
  // completely, and the next piece starts at row 3.
  const std::vector<PanelSize> sizes = {{3, 3}, {1, 1}};
  const std::vector<Slot> placed = PanelGridLayout::pack(sizes, 300);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0], (Slot{0, 0, 0, 2, 3}));
  EXPECT_EQ(placed[1], (Slot{1, 0, 3, 1, 1}));
}

class PanelGridWidgetTest : public ::testing::Test {
 protected:
  QWidget* piece(PanelSize size) {
    auto* widget = new QWidget;
    grid->addPiece(widget, size);
    return widget;
  }

  QWidget panel;
  // The gap is 16 and a row is 272 high, so each row starts 288 below the one before.
  PanelGridLayout* grid = new PanelGridLayout(16, 272, &panel);
};

TEST_F(PanelGridWidgetTest, HeightFollowsTheWidthAndPiecesArePlacedInTheirCells) {
  std::vector<QWidget*> pieces;
  for (const PanelSize& size : kStart) pieces.push_back(piece(size));
  EXPECT_TRUE(grid->hasHeightForWidth());
  // Rows times 272 plus the gaps between them: 3 rows give 816 + 32 = 848, 4 give 1136 and 6 give
  // 1712.
  EXPECT_EQ(grid->heightForWidth(1000), 848);
  EXPECT_EQ(grid->heightForWidth(700), 1136);
  EXPECT_EQ(grid->heightForWidth(500), 1712);
  // Without a width offered it measures 960 wide, in 4 columns.
  EXPECT_EQ(grid->sizeHint(), QSize(960, 848));

  grid->setGeometry(QRect(0, 0, 1000, 848));
  // Four columns share 1000 less three gaps: 952 / 4 = 238. A 2-wide piece also covers the gap
  // between its columns, 2 × 238 + 16 = 492.
  EXPECT_EQ(pieces[0]->geometry(), QRect(0, 0, 492, 272));
  EXPECT_EQ(pieces[1]->geometry(), QRect(508, 0, 238, 272));
  EXPECT_EQ(pieces[2]->geometry(), QRect(762, 0, 238, 560));
  EXPECT_EQ(pieces[3]->geometry(), QRect(0, 288, 492, 560));

  // The granted width, not the earlier measure, sets the columns.
  grid->setGeometry(QRect(10, 20, 500, 1712));
  EXPECT_EQ(pieces[0]->geometry(), QRect(10, 20, 500, 272));
  EXPECT_EQ(pieces[4]->geometry(), QRect(10, 20 + 2 * 288, 242, 272));
}

TEST_F(PanelGridWidgetTest, EmptyHiddenAndUnsizedPieces) {
  EXPECT_EQ(grid->heightForWidth(700), 0);
  EXPECT_EQ(grid->sizeHint(), QSize(960, 0));

  // A widget added without a size counts as 1 × 1; sizes are clamped to 2.
  auto* plain = new QWidget;
  grid->addWidget(plain);
  EXPECT_EQ(panelSize(plain), (PanelSize{1, 1}));
  QWidget* big = piece({5, 0});
  EXPECT_EQ(panelSize(big), (PanelSize{2, 1}));

  // A hidden piece takes no cell.
  QWidget* hidden = piece({2, 2});
  hidden->hide();
  // The panel itself is never shown here, so only an explicit hide() may take a piece out.
  // Counted, the 2 × 2 piece would need rows 1 and 2 and make the height 848.
  EXPECT_EQ(grid->heightForWidth(1000), 272);
  grid->setGeometry(QRect(0, 0, 1000, 272));
  EXPECT_EQ(big->geometry(), QRect(254, 0, 492, 272));
}

}  // namespace
}  // namespace panel_grid_layout_test
}  // namespace coffer
