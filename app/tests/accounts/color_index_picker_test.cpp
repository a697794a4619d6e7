/*
 * Checks the palette picker as a user meets it: by mouse, by keyboard and through the
 * accessibility interface. The picker stores no value of its own here; it reads and writes through
 * two callbacks into PickerWindow, which also logs each write. That log lets a test tell a
 * repeated write from a real change. The remaining tests cover the ring's motion and the grid's
 * geometry.
 */
#include "app/accounts/color_index_picker.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace color_index_picker_test {
namespace {

using coffer::testing::InterfaceScope;

// An editor window holding one picker over a value it keeps, counting the
// writes.
struct PickerWindow {
  // The callbacks capture this, so the object must stay where it was made. The layout gives the
  // picker to the window, which deletes it; value and writes are declared before the window and so
  // outlive the picker that uses them.
  explicit PickerWindow(std::int64_t initial, int width = 400) : value(initial) {
    picker = new ColorIndexPicker({[this] { return value; },
                                   [this](std::int64_t index) {
                                     value = index;
                                     writes.push_back(index);
                                   }});
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(picker);
    // The stretch takes the spare height, so the picker keeps the height it asks for, which the
    // geometry test measures.
    column->addStretch(1);
    window.resize(width, 700);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QAccessible::State state(int index) const {
    return QAccessible::queryAccessibleInterface(picker->swatches()[index])->state();
  }
  // Built from what a screen reader would be told, not from the picker's own idea of its choice.
  // Returning a list also exposes two swatches selected at once.
  std::vector<int> selectedIndices() const {
    std::vector<int> selected;
    for (ColorSwatch* swatch : picker->swatches()) {
      if (state(swatch->index()).selected) selected.push_back(swatch->index());
    }
    return selected;
  }

  std::int64_t value;
  std::vector<std::int64_t> writes;
  QWidget window;
  ColorIndexPicker* picker;
};

class ColorIndexPickers : public ::testing::Test {
 protected:
  InterfaceScope scope{"en_US", AppLanguage::english};
  kit::ThemeController theme;
  // Motion is left on here, and the test of the settling rings depends on that.
  void SetUp() override { theme.setChoice({.appearance = AppAppearance::light}); }
};

TEST_F(ColorIndexPickers, TenButtonsNamedFromOneWithOnlyTheChosenOneRingedAndSelected) {
  PickerWindow editor(3);
  // Asserted, not just expected, because the loop below indexes ten swatches.
  ASSERT_EQ(editor.picker->swatches().size(), 10u);
  for (int i = 0; i < 10; ++i) {
    ColorSwatch* swatch = editor.picker->swatches()[i];
    EXPECT_EQ(swatch->index(), i);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(swatch);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    // Indices start at 0 but names at 1, so swatch 3 is read out as "Color 4".
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Color %1").arg(i + 1));
    EXPECT_EQ(swatch->ringWidth(), i == 3 ? ColorSwatch::kRing : 0.0);
  }
  EXPECT_EQ(editor.selectedIndices(), std::vector<int>{3});
  EXPECT_EQ(editor.picker->chosen(), editor.picker->swatches()[3]);

  // Spanish has the same word, so the expected name does not change; the swatch is made inside the
  // scope so that it takes its name from it.
  InterfaceScope spanish("es_ES", AppLanguage::spanish);
  ColorSwatch named(9);
  EXPECT_EQ(named.accessibleName(), QStringLiteral("Color 10"));
}

TEST_F(ColorIndexPickers, AValueOutsideThePaletteRingsNoneUntilASwatchBringsItBack) {
  // 10 is the first index past the palette and -1 lies just below it. 23 must not wrap round to 3:
  // a stored value outside the range is shown as no choice and kept until a click replaces it.
  for (std::int64_t stored : {std::int64_t{10}, std::int64_t{23}, std::int64_t{-1}}) {
    SCOPED_TRACE(stored);
    PickerWindow editor(stored);
    EXPECT_EQ(editor.picker->chosen(), nullptr);
    EXPECT_TRUE(editor.selectedIndices().empty());
    QTest::mouseClick(editor.picker->swatches()[7], Qt::LeftButton);
    EXPECT_EQ(editor.value, 7);
    EXPECT_EQ(editor.selectedIndices(), std::vector<int>{7});
  }
}

TEST_F(ColorIndexPickers, ClickingWritesTheIndexAndMovesTheRingAgainOnlyForANewOne) {
  PickerWindow editor(0);
  ColorSwatch* first = editor.picker->swatches()[0];
  ColorSwatch* sixth = editor.picker->swatches()[5];
  // A click anywhere in the square counts, not only on the circle.
  QTest::mouseClick(sixth, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(editor.writes, std::vector<std::int64_t>{5});
  EXPECT_TRUE(sixth->isChosen());
  EXPECT_FALSE(first->isChosen());
  // The rings settle with the snappy spring, then rest.
  EXPECT_TRUE(sixth->isSettling());
  // The old ring shrinks while the new one grows, so both swatches have to come to rest before
  // their widths can be compared exactly.
  EXPECT_TRUE(first->isSettling());
  ASSERT_TRUE(testing::spinUntil([&] { return !sixth->isSettling() && !first->isSettling(); }));
  EXPECT_EQ(sixth->ringWidth(), ColorSwatch::kRing);
  EXPECT_EQ(first->ringWidth(), 0.0);

  // The chosen one again writes the same index and moves nothing.
  QTest::mouseClick(sixth, Qt::LeftButton);
  EXPECT_EQ(editor.writes, (std::vector<std::int64_t>{5, 5}));
  EXPECT_FALSE(sixth->isSettling());
  EXPECT_EQ(editor.selectedIndices(), std::vector<int>{5});

  // A change made elsewhere shows after refresh, without motion.
  editor.value = 8;
  // The value was changed behind the picker's back, and refresh is what makes it read the callback
  // again.
  editor.picker->refresh();
  EXPECT_EQ(editor.picker->chosen(), editor.picker->swatches()[8]);
  EXPECT_FALSE(editor.picker->swatches()[8]->isSettling());
  EXPECT_EQ(editor.picker->swatches()[8]->ringWidth(), ColorSwatch::kRing);
}

TEST_F(ColorIndexPickers, UnderReducedMotionTheRingMovesAtOnce) {
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = true});
  PickerWindow editor(0);
  QTest::mouseClick(editor.picker->swatches()[2], Qt::LeftButton);
  // The widths are checked straight after the click, with no waiting, so an animation of any
  // length would fail here.
  EXPECT_FALSE(editor.picker->swatches()[2]->isSettling());
  EXPECT_EQ(editor.picker->swatches()[2]->ringWidth(), ColorSwatch::kRing);
  EXPECT_EQ(editor.picker->swatches()[0]->ringWidth(), 0.0);
}

TEST_F(ColorIndexPickers, ColumnsOfAtLeast44PointsEightApartFillRowsLeftToRight) {
  struct Case {
    int width;
    int columns;
  };
  // (width + 8) / (44 + 8) columns; the rows follow.
  for (const Case c : {Case{400, 7}, Case{260, 5}, Case{60, 1}, Case{700, 13}}) {
    SCOPED_TRACE(c.width);
    PickerWindow editor(0, c.width);
    EXPECT_EQ(editor.picker->columnCount(), c.columns);
    const auto& swatches = editor.picker->swatches();
    // Division rounded up: with 7 columns, (10 + 6) / 7 = 2 rows.
    const int rows = (10 + c.columns - 1) / c.columns;
    EXPECT_EQ(editor.picker->height(),
              2 * ColorIndexPicker::kVerticalInset + rows * 44 + (rows - 1) * 8);
    EXPECT_EQ(swatches[0]->geometry().top(), ColorIndexPicker::kVerticalInset);
    EXPECT_EQ(swatches[0]->size(), QSize(44, 44));
    if (c.columns > 1) {
      EXPECT_EQ(swatches[1]->y(), swatches[0]->y());
      // QRect::right() is the last pixel inside the swatch, hence the extra 1. The gap may be
      // wider than 8, since the columns can share out leftover width.
      EXPECT_GE(swatches[1]->x() - swatches[0]->geometry().right() - 1, 8);
    }
    // With ten or more columns there is no second row, and this index would run past the last
    // swatch.
    if (c.columns < 10) {
      EXPECT_EQ(swatches[c.columns]->x(), swatches[0]->x());
      EXPECT_EQ(swatches[c.columns]->y(), swatches[0]->y() + 44 + 8);
    }
  }
}

TEST_F(ColorIndexPickers, TabAndTheArrowsReachEverySwatchAndSpacePicks) {
  PickerWindow editor(0, 260);  // five columns
  // Qt gives keyboard focus only within the active window, so without this line focusWidget()
  // could be null.
  QApplication::setActiveWindow(&editor.window);
  const auto& swatches = editor.picker->swatches();
  swatches[0]->setFocus();
  for (int i = 1; i < 10; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), swatches[i]);
  }
  // With five columns the rows are 0 to 4 and 5 to 9, so Up and Down move the index by five: 9 to
  // 4, and 3 to 8.
  QTest::keyClick(swatches[9], Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), swatches[4]);
  QTest::keyClick(swatches[4], Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), swatches[3]);
  QTest::keyClick(swatches[3], Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), swatches[8]);
  // Past the last one the focus stays.
  QTest::keyClick(swatches[8], Qt::Key_Down);
  // Down from 8 would lead to 13, which does not exist, and the focus does not wrap to the top.
  EXPECT_EQ(QApplication::focusWidget(), swatches[8]);
  QTest::keyClick(swatches[8], Qt::Key_Space);
  EXPECT_EQ(editor.value, 8);
  EXPECT_EQ(editor.selectedIndices(), std::vector<int>{8});
}

}  // namespace
}  // namespace color_index_picker_test
}  // namespace coffer
