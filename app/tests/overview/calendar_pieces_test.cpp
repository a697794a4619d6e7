/*
 * Checks the month grid and the two pieces laid out as a month: the calendar, which marks days
 * with commitments, and the heatmap, which tints days by spending. The pure parts, such as grid
 * shape, marks, look and peak, are tested with plain values; the pieces are then built over a
 * store whose today is 15 March 2026 and read back day by day. The calendar takes its data from
 * the store and follows its changes, while the heatmap gets its figures handed in, through the
 * panel wrapper or its constructor. Clicks are checked through the navigator or a callback.
 */
#include "app/overview/calendar_pieces.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/overview/piece_chrome.h"
#include "app/tests/commitments/commitment_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/dates/date_labels.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace calendar_pieces_test {
namespace {

using Shape = MonthGrid::Shape;
using Marks = CalendarPiece::Marks;
using testing::makeCommitment;

const Uuid kAccount = Uuid::random();
const Uuid kCategory = Uuid::random();

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// A shape is the number of blank positions before day 1 and the number of week rows. Weekdays
// count from Sunday as 1, and the blanks are the steps from the first weekday to the day the month
// begins on, wrapped at seven. February 2026 begins on a Sunday: counted from Monday that is 6
// blanks, and 6 + 28 = 34 positions need 5 rows. August from Sunday has 6 blanks, and 6 + 31 = 37
// positions need 6 rows. February 2024 has 29 days after 3 blanks, 32 positions in 5 rows.
TEST(MonthGrid, BlanksAndRowsFollowTheFirstWeekday) {
  struct Case {
    YearMonth month;
    int firstWeekday;
    Shape shape;
  };
  const Case cases[] = {
      // February 2026 begins on a Sunday.
      {{2026, 2}, 1, {0, 4}},
      {{2026, 2}, 2, {6, 5}},
      // August 2026 begins on a Saturday.
      {{2026, 8}, 1, {6, 6}},
      {{2026, 8}, 2, {5, 6}},
      {{2026, 8}, 7, {0, 5}},
      // March 2026 begins on a Sunday: 31 days on the seventh position.
      {{2026, 3}, 2, {6, 6}},
      {{2024, 2}, 2, {3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.month.year << "-" << c.month.month << " from " << c.firstWeekday);
    EXPECT_EQ(MonthGrid::shape(c.month, c.firstWeekday), c.shape);
  }
}

TEST(MonthGrid, TheLocaleGivesTheFirstWeekdayAndItsInitials) {
  // Sunday is 1 and Monday is 2, the numbering that ICU calendars use. The header turns with it,
  // so the Spanish one runs from L for lunes to D for domingo.
  EXPECT_EQ(MonthGrid::firstWeekday(icu::Locale("en_US")), 1);
  EXPECT_EQ(MonthGrid::firstWeekday(icu::Locale("es_ES")), 2);
  EXPECT_EQ(MonthGrid::header(icu::Locale("en_US")),
            (std::vector<std::string>{"S", "M", "T", "W", "T", "F", "S"}));
  EXPECT_EQ(MonthGrid::header(icu::Locale("es_ES")).front(), "L");
  EXPECT_EQ(MonthGrid::header(icu::Locale("es_ES")).back(), "D");

  // Every day is asked for once, laid out after the blanks; the last row is
  // filled with clear positions.
  std::vector<std::int64_t> asked;
  // The grid asks the callback for one widget per day of the month and keeps them as its day
  // views.
  MonthGrid grid(
      {2026, 3},
      [&](std::int64_t day) {
        asked.push_back(day);
        return new QWidget;
      },
      icu::Locale("es_ES"));
  EXPECT_EQ(asked.size(), 31u);
  EXPECT_EQ(grid.dayViews().size(), 31u);
  EXPECT_EQ(grid.headerLabels().size(), 7u);
  // Positions are row and column, both from zero. Seen from Monday, March 2026 has 6 blanks, so
  // day 1 is position 6, the last column of row 0. Day 2 is position 7 and opens row 1; day 31 is
  // position 36, which is row 5, column 1.
  EXPECT_EQ(grid.position(1), std::make_pair(0, 6));
  EXPECT_EQ(grid.position(2), std::make_pair(1, 0));
  EXPECT_EQ(grid.position(31), std::make_pair(5, 1));
}

class CalendarPieceTest : public ::testing::Test {
 protected:
  // Today decides the month that the piece shows, so the dates in the tests below lie in March
  // 2026 or recur into it.
  testing::StoreSpace space{CalendarDate{2026, 3, 15}};
  Navigator navigator;
};

TEST_F(CalendarPieceTest, DotsMarkMoneyOutAndInTransfersAndPausedLeftOut) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  ScheduledTransaction transfer =
      makeCommitment("Savings", {2026, 3, 4}, -5'000, kAccount, kCategory);
  // Swapping the template turns the commitment into a transfer between two accounts, which must
  // leave the 4th without a mark.
  transfer.template_ =
      LedgerTransaction::transfer(Uuid::random(), {2026, 3, 4}, kAccount, Uuid::random(),
                                  eur(5'000), std::nullopt, TransactionStatus::pending);
  ScheduledTransaction unknown = makeCommitment("Club", {2026, 3, 20}, -1'000, kAccount, kCategory);
  // With a category on every entry the amount cannot be told; the day is still marked, as money
  // going out.
  for (Entry& entry : unknown.template_.entries) entry.categoryID = kCategory;
  space.store.commitmentsArea().setSchedules({
      makeCommitment("Rent", {2026, 1, 1}, -90'000, kAccount, kCategory),
      makeCommitment("Salary", {2026, 1, 1}, 250'000, kAccount, kCategory),
      makeCommitment("Free", {2026, 3, 10}, 0, kAccount, kCategory),
      makeCommitment("Refund", {2026, 3, 12}, 1'500, kAccount, kCategory),
      makeCommitment("Gym", {2026, 1, 8}, -4'000, kAccount, kCategory, {.isPaused = true}),
      transfer,
      unknown,
  });
  // The first mark stands for money out, the second for money in. Rent and salary share the 1st
  // and set both, a zero amount counts as out, and a positive one as in. Days without a mark have
  // no key at all, which is why the paused gym on the 8th and the transfer on the 4th are missing
  // from the map.
  const std::map<std::int64_t, Marks> marks = CalendarPiece::marks(space.store);
  const std::map<std::int64_t, Marks> expected = {
      {1, {true, true}}, {10, {true, false}}, {12, {false, true}}, {20, {true, false}}};
  EXPECT_EQ(marks, expected);

  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::calendar, 1, 1), space.store,
                       navigator);
  auto* piece = qobject_cast<CalendarPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("March 2026"));
  // The order of the dots is fixed, out before in, and the accessible name below follows the same
  // order.
  EXPECT_EQ(piece->cell(1)->dots(),
            (std::vector<kit::ColorToken>{kit::ColorToken::accent, kit::ColorToken::positive}));
  EXPECT_TRUE(piece->cell(4)->dots().empty());
  EXPECT_TRUE(piece->cell(8)->dots().empty());
  EXPECT_EQ(piece->cell(1)->accessibleName(), QStringLiteral("1, money goes out, money comes in"));
  // Today alone is drawn as today.
  for (std::int64_t day = 1; day <= 31; ++day) EXPECT_EQ(piece->cell(day)->isToday(), day == 15);

  // A change of the commitments draws the days again.
  space.store.commitmentsArea().setSchedules({});
  // The cell is fetched anew on each turn, so the test does not rely on a cell outliving the
  // redraw.
  ASSERT_TRUE(testing::spinUntil([&] { return piece->cell(1)->dots().empty(); }));
  EXPECT_EQ(piece->grid()->dayViews().size(), 31u);
  EXPECT_EQ(piece->commitmentsLink()->titleLabel()->text(), QStringLiteral("Open Commitments"));
  piece->commitmentsLink()->click();
  EXPECT_EQ(navigator.destination(), Destination::commitments);
}

TEST_F(CalendarPieceTest, TheTitleIsTheMonthCapitalisedInTheInterfaceLanguage) {
  // Spanish writes its months in small letters, so the capital M has to come from the piece. The
  // scope must be in place before the piece is built, as the title is read straight away.
  const testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  CalendarPiece piece(space.store, navigator);
  EXPECT_EQ(piece.titleLabel()->text(), QStringLiteral("Marzo de 2026"));
  EXPECT_EQ(piece.grid()->headerLabels().front()->text(), QStringLiteral("L"));
  // The static title goes by the locale it is given: it answers in English although the interface
  // is Spanish here.
  EXPECT_EQ(CalendarPiece::title({2026, 1}, icu::Locale("en_US")), QStringLiteral("January 2026"));
}

// A future day is faint whatever its amount, and zero or less counts as no spending. Anything
// above runs from 0.18 to 1.0 by its share of the peak: 2'000 of 4'000 gives 0.18 + 0.82 * 0.5 =
// 0.59. One of 40'000 is expected at 0.18 itself, not 0.1800205, so the share is taken in coarser
// steps. The largest 64-bit amount against a peak of 2 must stop at 1.0 and not overflow on the
// way.
TEST(HeatmapPiece, TintsRunFromTheLeastSpendingToThePeak) {
  struct Case {
    std::int64_t amount;
    std::int64_t peak;
    bool future;
    HeatmapPiece::Look look;
  };
  using kit::ColorToken;
  const Case cases[] = {
      {0, 1, false, {ColorToken::ink, 0.08}},
      {-500, 4'000, false, {ColorToken::ink, 0.08}},
      {4'000, 4'000, true, {ColorToken::ink, 0.04}},
      {4'000, 4'000, false, {ColorToken::accent, 1.0}},
      {2'000, 4'000, false, {ColorToken::accent, 0.18 + 0.82 * 0.5}},
      {1, 40'000, false, {ColorToken::accent, 0.18}},
      {std::numeric_limits<std::int64_t>::max(), 2, false, {ColorToken::accent, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.amount << " of " << c.peak);
    const HeatmapPiece::Look look = HeatmapPiece::look(c.amount, c.peak, c.future);
    EXPECT_EQ(look.tint, c.look.tint);
    EXPECT_DOUBLE_EQ(look.opacity, c.look.opacity);
  }
  // The peak never falls below 1, neither without days nor with refunds only, so it can be divided
  // by.
  EXPECT_EQ(HeatmapPiece::peak({}), 1);
  EXPECT_EQ(HeatmapPiece::peak({{{2026, 3, 2}, Money(-50, CurrencyCode::eur())}}), 1);
}

TEST(HeatmapPiece, DaysUpToTodayOpenFutureOnesAreOff) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space({2026, 3, 15});
  Navigator navigator;
  // No figures are passed here, which is what puts the piece into its loading state.
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::dailyHeatmap, 1, 1), space.store,
                       navigator);
  auto* piece = qobject_cast<HeatmapPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Day by day"));
  EXPECT_EQ(piece->state(), PieceState::loading);
  EXPECT_NE(piece->spinner(), nullptr);

  OverviewPanelFigures failed;
  failed.isLoaded = true;
  // A failure outweighs `isLoaded`: both are set, and the piece must show that it failed.
  failed.failure = std::make_exception_ptr(std::runtime_error("read"));
  routed.setFigures(failed);
  EXPECT_EQ(piece->state(), PieceState::failed);
  EXPECT_EQ(piece->failedLabel()->text(), QStringLiteral("Could not be worked out"));

  // Loaded, no spending: zero amounts in euros.
  OverviewPanelFigures none;
  none.isLoaded = true;
  routed.setFigures(none);
  EXPECT_EQ(piece->state(), PieceState::shown);
  EXPECT_DOUBLE_EQ(piece->tile(3)->opacity(), HeatmapPiece::kNoSpendingOpacity);
  EXPECT_DOUBLE_EQ(piece->tile(20)->opacity(), HeatmapPiece::kFutureOpacity);
  EXPECT_EQ(piece->tile(3)->toolTip(),
            QString::fromStdString(dayMonthLabel({2026, 3, 3})) + QString::fromUtf8(" · €0.00"));

  OverviewPanelFigures spent;
  spent.isLoaded = true;
  // The peak is 4'000, so the 2nd is at full tint and the 3rd at half the share, 0.59. The refund
  // on the 9th is tinted like a day without spending.
  spent.days = {{{2026, 3, 2}, eur(4'000)}, {{2026, 3, 3}, eur(2'000)}, {{2026, 3, 9}, eur(-700)}};
  routed.setFigures(spent);
  EXPECT_DOUBLE_EQ(piece->tile(2)->opacity(), 1.0);
  EXPECT_EQ(piece->tile(2)->tint(), kit::ColorToken::accent);
  EXPECT_DOUBLE_EQ(piece->tile(3)->opacity(), 0.59);
  EXPECT_DOUBLE_EQ(piece->tile(9)->opacity(), HeatmapPiece::kNoSpendingOpacity);
  // The tint hides the sign, but the spoken name keeps it, with the true minus character U+2212
  // and not a hyphen.
  EXPECT_EQ(piece->tile(9)->accessibleName(), QString::fromStdString(dayMonthLabel({2026, 3, 9})) +
                                                  QString::fromUtf8(", \u2212€7.00"));
  EXPECT_DOUBLE_EQ(piece->tile(20)->opacity(), HeatmapPiece::kFutureOpacity);
  EXPECT_FALSE(piece->tile(20)->isEnabled());
  // The 16th is the first day after today, the edge at which tiles go off.
  EXPECT_FALSE(piece->tile(16)->isEnabled());
  for (std::int64_t day = 1; day <= 31; ++day) EXPECT_EQ(piece->tile(day)->isToday(), day == 15);

  // Against the contract: another month's entry is left out, a later day
  // stays off and faint.
  spent.days.push_back({{2026, 2, 2}, eur(90'000)});
  spent.days.push_back({{2026, 3, 20}, eur(1'000)});
  routed.setFigures(spent);
  // If February's 90'000 raised the peak, the 4'000 of 2 March would drop to about 0.22.
  EXPECT_DOUBLE_EQ(piece->tile(2)->opacity(), 1.0);
  EXPECT_DOUBLE_EQ(piece->tile(20)->opacity(), HeatmapPiece::kFutureOpacity);
  // A click on a tile that is off must do nothing, so the navigator stays on the dashboard, where
  // it has been since the start.
  piece->tile(20)->click();
  EXPECT_EQ(navigator.destination(), Destination::dashboard);
  piece->tile(15)->click();
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  ASSERT_TRUE(navigator.pendingFilter());
  // The filter spans a single day, with the same date at both ends.
  EXPECT_EQ(navigator.pendingFilter()->dates,
            DateWindow::between(CalendarDate{2026, 3, 15}, CalendarDate{2026, 3, 15}));
}

TEST(HeatmapPiece, HiddenAmountsHideTheFiguresNotTheTints) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  std::vector<CalendarDate> opened;
  // Built without the wrapper and with a callback of its own, so the day a click opens is recorded
  // here and no navigator is needed.
  auto* piece = new HeatmapPiece({{{2026, 3, 2}, eur(4'000)}}, true, false, {2026, 3, 15},
                                 [&](CalendarDate day) { opened.push_back(day); });
  column->addWidget(piece);
  window.resize(300, 300);
  window.show();
  kit::setHidesAmounts(&window, true);
  // The setting changes after the window is shown, so the figures already drawn have to be told to
  // read it again.
  kit::refreshAmountFigures(&window);
  ASSERT_TRUE(testing::spinUntil([&] { return piece->tile(2)->toolTip().contains(u'•'); }));
  EXPECT_FALSE(piece->tile(2)->toolTip().contains(QStringLiteral("40")));
  EXPECT_TRUE(piece->tile(2)->accessibleName().contains(u'•'));
  // Tint and click work from the real amount: the 2nd is still the peak day and still opens.
  EXPECT_DOUBLE_EQ(piece->tile(2)->opacity(), 1.0);
  piece->tile(2)->click();
  EXPECT_EQ(opened, (std::vector<CalendarDate>{CalendarDate{2026, 3, 2}}));
}

}  // namespace
}  // namespace calendar_pieces_test
}  // namespace coffer
