// A widget's insertion: from the insertion scale and transparent to full
// size and opaque, only fading under reduced motion, and carried on from a
// time already passed.
#include "app/kit/scale_effect.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>

#include "app/kit/density_motion.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace scale_effect_test {
namespace {

TEST(MaterializeTest, RunsFromTheInsertionScaleToFullSizeAndComesOff) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    QWidget widget;
    widget.resize(200, 100);
    widget.show();
    kit::ScaleEffect* effect = kit::materialize(widget, reduce);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(widget.graphicsEffect(), effect);
    EXPECT_DOUBLE_EQ(effect->scale(), kit::Motion::materializeInsertion(reduce).fromScale);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.0);
    EXPECT_TRUE(effect->isEnabled());
    // Starts at full size, so a scale that never drops leaves 1.0, as reduced motion expects.
    // Otherwise the lowest value seen must be the insertion scale 0.96 itself, with nothing below
    // it.
    double smallest = 1.0;
    EXPECT_TRUE(testing::spinUntil([&] {
      // Tested before the effect is read: a widget deletes the graphics effect it gives up, so
      // `effect` dangles from then on.
      if (widget.graphicsEffect() == nullptr) return true;
      smallest = std::min(smallest, effect->scale());
      return false;
    }));
    EXPECT_DOUBLE_EQ(smallest, reduce ? 1.0 : 0.96);
  }
  EXPECT_EQ(kit::materializeMilliseconds(true), kit::Motion::quickEase().milliseconds());
}

TEST(MaterializeTest, CarriesOnFromTheTimePassed) {
  const int whole = kit::materializeMilliseconds(false);
  QWidget widget;
  // The third argument is the time already passed, in milliseconds. At half the whole, the scale
  // must lie strictly between its two ends.
  kit::ScaleEffect* effect = kit::materialize(widget, false, whole / 2);
  ASSERT_NE(effect, nullptr);
  EXPECT_GT(effect->scale(), 0.96);
  EXPECT_LT(effect->scale(), 1.0);
  EXPECT_GT(effect->opacity(), 0.5) << "the spring is past half its travel by half its time";

  QWidget over;
  // With the whole time passed nothing is left to run: no effect is returned and none is set on
  // the widget.
  EXPECT_EQ(kit::materialize(over, false, whole), nullptr);
  EXPECT_EQ(over.graphicsEffect(), nullptr);
}

}  // namespace
}  // namespace scale_effect_test
}  // namespace coffer
