/*
 * Exercises the donut from the lookup of a slice by offset to pointer, keyboard and accessibility.
 * An offset is a position along the running sum of the amounts, and the selected slice follows
 * from it. The fixture shows a donut in a real window and waits for its opening animation; the
 * tests then send events straight to the ring or the donut and read back the selection, the centre
 * button, the feedback played and the ids opened.
 */
#include "app/reports/spending_donut.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/kit/pressable.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/reports/chart_draw_in.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace spending_donut_test {
namespace {

using testing_support::RecordingFeedbackSink;

// The amounts add up to 100 euros, so an offset is also a percentage of the ring. The running sums
// are 30, 80 and 100.
std::vector<CategorySpend> slices() {
  return {{Uuid::random(), "Groceries", 0, Money(3000, CurrencyCode::eur())},
          {Uuid::random(), "Rent", 1, Money(5000, CurrencyCode::eur())},
          {Uuid::random(), "Fun", 2, Money(2000, CurrencyCode::eur())}};
}

TEST(SpendingDonut, TheOffsetSelectsTheSliceWhoseRunningSumReachesIt) {
  const std::vector<CategorySpend> given = slices();
  struct Case {
    std::optional<double> offset;
    std::optional<std::size_t> slice;
  };
  // A boundary belongs to the slice that ends there: 30 is still the first and 30.01 the second.
  // 120 lies past the total and gives the last slice, while no offset gives none.
  const Case cases[] = {{10, 0}, {30, 0},  {30.01, 1}, {80, 1},
                        {95, 2}, {120, 2}, {0, 0},     {std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset.value_or(-1));
    EXPECT_EQ(selectedSlice(given, c.offset), c.slice);
  }
  // With no slices even a valid offset has nothing to select.
  EXPECT_EQ(selectedSlice({}, 10), std::nullopt);
}

class SpendingDonutTest : public ::testing::Test {
 protected:
  SpendingDonutTest() {
    theme.setChoice({.appearance = AppAppearance::light});
    donut = new SpendingDonut(
        given, QVariant(QStringLiteral("thisMonth")),
        [this](const Uuid& id) { opened.push_back(id); }, kit::Density::comfortable, &sink);
    auto* column = new QVBoxLayout(&window);
    // Adding the donut to the window's layout makes it a child of the window, which then deletes
    // it.
    column->addWidget(donut);
    window.resize(400, 260);
    window.show();
    // Waits until the ring has grown to its full extent, so that the tests start from a finished
    // drawing and a later replay can be told from the first.
    EXPECT_TRUE(testing::spinUntil([&] { return donut->drawIn()->frame().progress == 1; }));
  }
  // The pointer at an angle from the top, clockwise, halfway into the ring.
  void pointAt(double turn) {
    QWidget* ring = donut->ring();
    const QPointF centre = QRectF(ring->rect()).center();
    // At 0.8 of the outer radius the point falls on the ring and not in the hole, where the centre
    // button appears.
    const double radius = std::min(ring->width(), ring->height()) / 2.0 * 0.8;
    const double angle = turn * 2 * 3.14159265358979;
    // Sine for x and minus cosine for y put angle 0 at the top and turn clockwise, as y grows
    // downwards. A turn of 0.5 is straight below the centre.
    const QPointF at(centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle));
    QMouseEvent move(QEvent::MouseMove, at, ring->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sent directly, so the event has been handled when this returns and no real pointer is
    // involved.
    QCoreApplication::sendEvent(ring, &move);
  }

  coffer::testing::InterfaceScope english{"en_US", AppLanguage::english};
  kit::ThemeController theme;
  RecordingFeedbackSink sink;
  std::vector<CategorySpend> given = slices();
  std::vector<Uuid> opened;
  // Declared after the theme, the sink and the lists, so it is destroyed before them and takes the
  // donut along while everything the donut refers to still exists.
  QWidget window;
  SpendingDonut* donut;
};

TEST_F(SpendingDonutTest, PointingAtASectorShowsItInTheCentreWhichOpensIt) {
  EXPECT_EQ(donut->height(), 200);
  EXPECT_EQ(donut->centre(), nullptr);
  pointAt(0.5);  // half way round: 50 of 100, the second slice
  ASSERT_TRUE(donut->selected());
  EXPECT_EQ(donut->selected()->name, "Rent");
  // The angle passes through pixel positions, so the offset is only near 50; the tolerance stays
  // well inside the second slice, from 30 to 80.
  EXPECT_NEAR(*donut->selectedOffset(), 50, 1.5);
  ASSERT_NE(donut->centre(), nullptr);
  EXPECT_EQ(donut->centre()->accessibleName(), QStringLiteral("Rent"));
  donut->centre()->click();
  EXPECT_EQ(opened, (std::vector<Uuid>{given[1].categoryID}));
}

TEST_F(SpendingDonutTest, TheFeedbackPlaysForEachCategoryEnteredOnly) {
  pointAt(0.1);  // first
  pointAt(0.2);  // still the first
  pointAt(0.9);  // third
  // Offsets of 10 and 20 both lie in the first slice and 90 in the third: two entries, two sounds.
  // Leaving the ring plays nothing.
  EXPECT_EQ(sink.played.size(), 2u);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(donut->ring(), &leave);
  EXPECT_EQ(donut->selected(), std::nullopt);
  EXPECT_EQ(donut->centre(), nullptr);
  EXPECT_EQ(sink.played.size(), 2u);
}

TEST_F(SpendingDonutTest, ANewPeriodClearsTheSelectionAndGrowsTheRingAgain) {
  pointAt(0.1);
  // The value the donut was built with: nothing has changed, so the selection stays.
  donut->setReplayOn(QVariant(QStringLiteral("thisMonth")));
  EXPECT_TRUE(donut->selected());
  donut->setReplayOn(QVariant(QStringLiteral("lastMonth")));
  EXPECT_EQ(donut->selected(), std::nullopt);
  EXPECT_EQ(donut->drawIn()->frame().progress, 0);
  EXPECT_TRUE(testing::spinUntil([&] { return donut->drawIn()->frame().progress == 1; }));
}

TEST_F(SpendingDonutTest, TheKeysChooseASectorAndOpenIt) {
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(donut, &right);
  // From no selection the first press lands on the first slice and the second moves on to Rent.
  QCoreApplication::sendEvent(donut, &right);
  ASSERT_TRUE(donut->selected());
  EXPECT_EQ(donut->selected()->name, "Rent");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(donut, &enter);
  EXPECT_EQ(opened, (std::vector<Uuid>{given[1].categoryID}));
}

TEST_F(SpendingDonutTest, HiddenAmountsReadAsHiddenOnEverySector) {
  EXPECT_EQ(donut->sectorAccessibility()[0].label, QStringLiteral("Groceries"));
  EXPECT_NE(donut->sectorAccessibility()[0].value, QStringLiteral("Hidden"));
  // Set on the window and not on the donut: the setting reaches the widgets inside it.
  kit::setHidesAmounts(&window, true);
  for (const MarkAccessibility& sector : donut->sectorAccessibility()) {
    EXPECT_EQ(sector.value, QStringLiteral("Hidden"));
  }
}

TEST(SpendingDonutEmpty, NothingCanBeSelectedWithoutSlices) {
  SpendingDonut donut({}, QVariant(1), [](const Uuid&) {});
  EXPECT_EQ(donut.offsetAt(QPointF(10, 10)), std::nullopt);
  // Setting an offset must not bring up a centre button when there is no slice for it to name.
  donut.setSelectedOffset(5);
  EXPECT_EQ(donut.selected(), std::nullopt);
  EXPECT_EQ(donut.centre(), nullptr);
}

}  // namespace
}  // namespace spending_donut_test
}  // namespace coffer
