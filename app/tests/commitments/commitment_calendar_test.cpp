/*
 * Checks how commitments become dated occurrences of a month and how the month grid draws them.
 * The occurrence rules are tested first, on plain schedules and through a store: recorded dates
 * come before due ones, both counted from the start date and both limited in number. Then come the
 * pieces of the grid, namely weekday order, leading blanks and chip texts. The last tests show a
 * live calendar that reads schedules from the store, writes the selected day through a binding and
 * reports its arrows as steps of -1 or 1, leaving the change of month to its owner.
 */
#include "app/commitments/commitment_calendar.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTest>
#include <algorithm>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/tests/commitments/commitment_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace commitment_calendar_test {
namespace {

using Frequency = Recurrence::Frequency;
using Occurrence = CommitmentCalendar::Occurrence;
using Cell = CommitmentCalendar::Cell;
using testing::makeCommitment;

// Shared by the commitments below; no account or category is stored under these ids.
const Uuid kAccount = Uuid::random();
const Uuid kCategory = Uuid::random();

// Keeps the order found, so comparing with a written list checks the order of the dates as well as
// the dates.
std::vector<CalendarDate> datesOf(const std::vector<Occurrence>& found, bool recorded) {
  std::vector<CalendarDate> dates;
  for (const Occurrence& o : found)
    if (o.isRecorded == recorded) dates.push_back(o.date);
  return dates;
}

TEST(CommitmentOccurrences, RecordedOnesComeFirstOnTheirScheduledDatesThenTheDueOnes) {
  // Weekly from 2 March, two recorded: 2 and 9 March struck through, 16,
  // 23 and 30 March due (16 overdue on the 20th still shows as due).
  const ScheduledTransaction weekly =
      makeCommitment("Cleaner", {2026, 3, 2}, -4000, kAccount, kCategory,
                     {.frequency = Frequency::weekly, .postedCount = 2});
  const auto found = CommitmentCalendar::occurrences(weekly, {2026, 3});
  ASSERT_EQ(found.size(), 5U);
  EXPECT_EQ(datesOf(found, true), (std::vector<CalendarDate>{{2026, 3, 2}, {2026, 3, 9}}));
  EXPECT_EQ(datesOf(found, false),
            (std::vector<CalendarDate>{{2026, 3, 16}, {2026, 3, 23}, {2026, 3, 30}}));
  EXPECT_TRUE(found[0].isRecorded);
  EXPECT_FALSE(found[2].isRecorded);
  std::string id = weekly.id.uuidString();
  std::transform(id.begin(), id.end(), id.begin(), ::toupper);
  // An id is the commitment's own in capitals with the ISO date right behind it, so two dates of
  // one commitment never share an id.
  EXPECT_EQ(found[2].id(), id + "2026-03-16");
  // The same address, not just an equal value: the occurrences of a commitment share one copy of
  // its schedule.
  EXPECT_EQ(&found[0].schedule(), &found[4].schedule());
  EXPECT_EQ(found[0].schedule(), weekly);
}

// A monthly commitment from 31 January falls on 28 February and is back on the 31st in May.
// Stepping from one shortened date to the next would leave it on the 28th for good.
TEST(CommitmentOccurrences, EveryDateCountsFromTheStartDate) {
  const ScheduledTransaction monthly =
      makeCommitment("Rent", {2026, 1, 31}, -90000, kAccount, kCategory);
  // Gives -1 unless the month has exactly one occurrence, so a missing or doubled date fails the
  // comparison.
  const auto dayIn = [&](YearMonth month) {
    const auto found = CommitmentCalendar::occurrences(monthly, month);
    return found.size() == 1 ? found[0].date.day : -1;
  };
  EXPECT_EQ(dayIn({2026, 2}), 28);
  EXPECT_EQ(dayIn({2028, 2}), 29);
  EXPECT_EQ(dayIn({2026, 4}), 30);
  EXPECT_EQ(dayIn({2026, 5}), 31);
}

TEST(CommitmentOccurrences, OnlyTheLatestRecordedAndTheFirstDueDatesAreLookedAt) {
  // Daily from 1 January, 70 recorded (through 11 March): the first 8 days
  // never show, the other 62 show struck through.
  const ScheduledTransaction daily =
      makeCommitment("Coffee", {2026, 1, 1}, -250, kAccount, kCategory,
                     {.frequency = Frequency::daily, .postedCount = 70});
  const auto january = CommitmentCalendar::occurrences(daily, {2026, 1});
  EXPECT_EQ(datesOf(january, true).size(), 31U - 8U);
  EXPECT_EQ(datesOf(january, true).front(), (CalendarDate{2026, 1, 9}));
  // A caller's own look-back: the latest 31 only.
  EXPECT_TRUE(datesOf(CommitmentCalendar::occurrences(daily, {2026, 1}, 31), true).empty());
  // Of the 70 recorded days the latest 31 run from 9 February to 11 March: none in January, 20 in
  // February and 11 in March.
  EXPECT_EQ(datesOf(CommitmentCalendar::occurrences(daily, {2026, 2}, 31), true).size(), 20U);
  const auto march = CommitmentCalendar::occurrences(daily, {2026, 3});
  // Recorded through the 11th, the month goes on as due from the 12th to the 31st, which makes 20
  // days.
  EXPECT_EQ(datesOf(march, true).size(), 11U);
  EXPECT_EQ(datesOf(march, false).size(), 20U);

  // Left unrecorded since 1 January 2024: the 512 dates end on 26 May
  // 2025, and the months after show nothing due.
  const ScheduledTransaction behind = makeCommitment("Paper", {2024, 1, 1}, -100, kAccount,
                                                     kCategory, {.frequency = Frequency::daily});
  // 366 of the 512 dates fall in the leap year 2024; the other 146 reach the 146th day of 2025,
  // which is 26 May.
  EXPECT_EQ(datesOf(CommitmentCalendar::occurrences(behind, {2025, 5}), false).back(),
            (CalendarDate{2025, 5, 26}));
  EXPECT_TRUE(CommitmentCalendar::occurrences(behind, {2025, 7}).empty());
}

TEST(CommitmentOccurrences, APausedCommitmentShowsNothingUntilItIsResumed) {
  testing::StoreSpace s;
  ScheduledTransaction rent = makeCommitment("Rent", {2026, 1, 5}, -90000, kAccount, kCategory,
                                             {.postedCount = 2, .isPaused = true});
  const ScheduledTransaction gym = makeCommitment("Gym", {2026, 3, 5}, -3000, kAccount, kCategory);
  s.store.commitmentsArea().setSchedules({rent, gym});
  // Rent has January and February recorded, yet while it is paused even the recorded 5 February is
  // hidden.
  auto found = CommitmentCalendar::occurrences({2026, 2}, s.store);
  EXPECT_TRUE(found.empty());
  found = CommitmentCalendar::occurrences({2026, 3}, s.store);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].schedule().name, "Gym");

  // Resumed: its recorded February shows again, and March lists the
  // commitments in the store's order.
  rent.isPaused = false;
  s.store.commitmentsArea().setSchedules({rent, gym});
  found = CommitmentCalendar::occurrences({2026, 2}, s.store);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_TRUE(found[0].isRecorded);
  found = CommitmentCalendar::occurrences({2026, 3}, s.store);
  ASSERT_EQ(found.size(), 2U);
  EXPECT_EQ(found[0].schedule().name, "Rent");
  EXPECT_EQ(found[1].schedule().name, "Gym");
  // Asking through the store gives the same result as asking with its list of schedules.
  EXPECT_EQ(found, CommitmentCalendar::occurrences(s.store.schedules(), {2026, 3}));
  // Another look-back of the same month is worked out on its own.
  EXPECT_EQ(CommitmentCalendar::occurrences({2026, 2}, s.store, 0).size(), 0U);
  EXPECT_EQ(CommitmentCalendar::occurrences({2026, 2}, s.store).size(), 1U);
}

TEST(CommitmentCalendarGrid, TheWeekStartsWhereTheLocaleSays) {
  const icu::Locale us("en_US");
  const icu::Locale spain("es_ES");
  EXPECT_EQ(CommitmentCalendar::weekdaySymbols(us).front(), "Sun");
  EXPECT_EQ(CommitmentCalendar::weekdaySymbols(us).back(), "Sat");
  // Both the first day of the week and the language of the names come from the locale: Spanish
  // weeks start on Monday, "lun".
  EXPECT_EQ(CommitmentCalendar::weekdaySymbols(spain).front(), "lun");
  EXPECT_EQ(CommitmentCalendar::weekdaySymbols(spain).size(), 7U);
  struct Case {
    YearMonth month;
    const icu::Locale* locale;
    std::int64_t blanks;
  };
  const Case cases[] = {
      {{2026, 8}, &us, 6},     // a Saturday, the week from Sunday
      {{2026, 2}, &spain, 6},  // a Sunday, the week from Monday
      {{2026, 6}, &spain, 0},  // a Monday
      {{2026, 2}, &us, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month.isoString());
    // The blanks are the weekdays between the start of the locale's week and the first of the
    // month, from 0 to 6. The same February gives 0 in one locale and 6 in the other.
    EXPECT_EQ(CommitmentCalendar::leadingBlanks(c.month, *c.locale), c.blanks);
  }
  // February 2026 from its first weekday fills exactly four rows of days.
  const auto cells = CommitmentCalendar::cells({2026, 2}, us);
  // The seven weekday names are cells too and come first, so the grid of days begins at index 7.
  EXPECT_EQ(cells.size(), 7U + 28U);
  EXPECT_EQ(cells[7], (Cell{Cell::Kind::day, 1, {}, {2026, 2, 1}}));
  const auto august = CommitmentCalendar::cells({2026, 8}, us);
  EXPECT_EQ(august[7].kind, Cell::Kind::blank);
  // The sixth and last blank: blanks are numbered from 0, the days after them from 1.
  EXPECT_EQ(august[12].index, 5);
  EXPECT_EQ(august[13], (Cell{Cell::Kind::day, 1, {}, {2026, 8, 1}}));
  // Seven names, six blanks and 31 days: the last row is not filled up with blanks.
  EXPECT_EQ(august.size(), 7U + 6U + 31U);
}

// However narrow the chip, its amount shows whole or not at all, and what it
// shows fits; the name gives way first.
TEST(CommitmentCalendarGrid, AChipCutsTheNameBeforeItsAmountAndNeverTheAmount) {
  // Widths are measured with a font of the app's own type ramp and derived from the texts, so the
  // test holds whatever font the machine has.
  const QFontMetricsF metrics(kit::TypeRamp::font(kit::TypeRamp::Step::caption));
  const QString name = QStringLiteral("Nómina de la empresa");
  const QString figure = QStringLiteral("2100,00\u00A0€");
  const double whole = metrics.horizontalAdvance(name + QLatin1Char(' ') + figure);
  const double figureWidth = metrics.horizontalAdvance(figure);
  // The spare pixel keeps rounding from cutting a text that just fits.
  EXPECT_EQ(CommitmentCalendar::fittedChip(name, figure, metrics, whole + 1),
            name + QLatin1Char(' ') + figure);
  bool sawCutName = false;
  bool sawFigureAlone = false;
  // Walks through the widths from nearly nothing up to the whole text in small steps, so each way
  // of cutting gets its turn.
  for (double width = 8; width < whole; width += 3) {
    const QString shown = CommitmentCalendar::fittedChip(name, figure, metrics, width);
    // Half a pixel is allowed for rounding in the measured width.
    EXPECT_LE(metrics.horizontalAdvance(shown), width + 0.5) << width;
    const bool withFigure = shown.endsWith(figure);
    // The digit 2 occurs in the amount but not in the name, so finding one without the complete
    // amount at the end would mean the amount was cut.
    EXPECT_TRUE(withFigure || !shown.contains(QLatin1Char('2'))) << shown.toStdString();
    // The two flags make sure that the loop really met a shortened name beside its amount, and the
    // amount alone; without them the checks above could pass on texts that show neither.
    if (withFigure && shown.contains(QChar(0x2026))) sawCutName = true;
    if (shown == figure) sawFigureAlone = true;
    if (width < figureWidth) {
      EXPECT_FALSE(withFigure) << width;
    }
  }
  EXPECT_TRUE(sawCutName);
  EXPECT_TRUE(sawFigureAlone);
  // Without an amount the name is cut as any text.
  EXPECT_TRUE(CommitmentCalendar::fittedChip(name, {}, metrics, whole / 2).endsWith(QChar(0x2026)));
}

TEST(CommitmentCalendarGrid, ChipsNameTheCommitmentAndTheMagnitudeOrItsHiddenText) {
  const ScheduledTransaction rent =
      makeCommitment("Rent", {2026, 3, 5}, -95000, kAccount, kCategory);
  const Occurrence occurrence{
      std::make_shared<const ScheduledTransaction>(rent), {2026, 3, 5}, false};
  // An amount of -95000 reads €950.00: the chip drops the sign, as the direction is told by
  // `isMoneyIn`.
  EXPECT_EQ(CommitmentCalendar::chipText(occurrence, false, "en_US"),
            QStringLiteral("Rent €950.00"));
  // Hiding replaces the digits but keeps the name and the currency sign.
  EXPECT_EQ(CommitmentCalendar::chipText(occurrence, true, "en_US"), QStringLiteral("Rent €••••"));
  ScheduledTransaction bare = rent;
  // Taking away the first entry of the template leaves the commitment without an amount, so its
  // chip is the bare name with no trailing blank.
  bare.template_.entries.erase(bare.template_.entries.begin());
  EXPECT_EQ(CommitmentCalendar::chipText(
                {std::make_shared<const ScheduledTransaction>(bare), {2026, 3, 5}, false}, false,
                "en_US"),
            QStringLiteral("Rent"));

  // Money in: not a transfer and above zero. A transfer, no amount and a
  // zero amount are money out.
  EXPECT_FALSE(CommitmentCalendar::isMoneyIn(rent));
  EXPECT_TRUE(CommitmentCalendar::isMoneyIn(
      makeCommitment("Salary", {2026, 3, 1}, 200000, kAccount, kCategory)));
  ScheduledTransaction transfer = rent;
  // The transfer's amount is above zero, so it is the kind of the transaction, not the sign, that
  // keeps it from counting as money in.
  transfer.template_ = LedgerTransaction::transfer(Uuid::random(), {2026, 3, 5}, Uuid::random(),
                                                   kAccount, Money(5000, CurrencyCode("EUR")),
                                                   std::nullopt, TransactionStatus::pending);
  EXPECT_FALSE(CommitmentCalendar::isMoneyIn(transfer));
  EXPECT_FALSE(CommitmentCalendar::isMoneyIn(bare));
  // Zero is the boundary: the amount has to be above it.
  EXPECT_FALSE(CommitmentCalendar::isMoneyIn(
      makeCommitment("Nothing", {2026, 3, 1}, 0, kAccount, kCategory)));
}

// Sets up a March with five commitments on the 5th, two on the 9th and one on the 20th, so that
// there are days with more chips than fit, with exactly as many and with fewer. The selected day
// and the arrow steps are kept in the fixture, where a page would keep them.
class CommitmentCalendarView : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    std::vector<ScheduledTransaction> schedules;
    for (const char* name : {"Rent", "Gym", "Phone", "Music", "Cloud"}) {
      schedules.push_back(makeCommitment(name, {2026, 3, 5}, -1000, kAccount, kCategory));
    }
    schedules.push_back(makeCommitment("Water", {2026, 3, 9}, -1000, kAccount, kCategory));
    schedules.push_back(makeCommitment("Power", {2026, 3, 9}, -1000, kAccount, kCategory));
    schedules.push_back(makeCommitment("Salary", {2026, 3, 20}, 1000, kAccount, kCategory));
    // The schedules are in the store before the calendar is built, so its first drawing already
    // has them.
    s.store.commitmentsArea().setSchedules(schedules);
    calendar = std::make_unique<CommitmentCalendar>(
        s.store, YearMonth{2026, 3},
        kit::Binding<std::optional<CalendarDate>>{
            [this] { return selected; },
            [this](std::optional<CalendarDate> day) { selected = day; }},
        [this](std::int64_t step) { steps.push_back(step); });
    // The cells need a real size and a shown widget before they can be clicked and their chips
    // fitted.
    calendar->resize(900, 700);
    calendar->show();
  }

  testing::StoreSpace s;  // today is 15 March 2026
  std::optional<CalendarDate> selected;
  std::vector<std::int64_t> steps;
  // Declared last and so destroyed first, before the store it reads and the values its callbacks
  // write.
  std::unique_ptr<CommitmentCalendar> calendar;
};

TEST_F(CommitmentCalendarView, DaysShowTwoChipsAndCountTheRest) {
  EXPECT_EQ(calendar->titleLabel()->text(), QStringLiteral("March 2026"));
  EXPECT_TRUE(calendar->previousButton()->text().endsWith(QStringLiteral("February")));
  EXPECT_TRUE(calendar->nextButton()->text().startsWith(QStringLiteral("April")));
  // Counts day cells only; the weekday names and blanks of the grid are not among them.
  EXPECT_EQ(calendar->dayCells().size(), 31U);

  CommitmentDayCell* fifth = calendar->dayCell({2026, 3, 5});
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(fifth->items().size(), 5U);
  ASSERT_EQ(fifth->chipTexts().size(), 2U);
  EXPECT_TRUE(fifth->chipTexts()[0].startsWith(QStringLiteral("Rent ")));
  // Five items less the two chips shown.
  EXPECT_EQ(fifth->moreText(), QStringLiteral("+3"));
  CommitmentDayCell* ninth = calendar->dayCell({2026, 3, 9});
  EXPECT_EQ(ninth->chipTexts().size(), 2U);
  // Exactly two items fill the chips, and no "+0" is shown.
  EXPECT_TRUE(ninth->moreText().isEmpty());
  EXPECT_TRUE(calendar->dayCell({2026, 3, 1})->items().empty());
  EXPECT_TRUE(calendar->dayCell({2026, 3, 15})->isToday());
  EXPECT_FALSE(calendar->dayCell({2026, 3, 16})->isToday());

  // Hidden amounts mask each figure and keep the name.
  kit::setHidesAmounts(calendar.get(), true);
  EXPECT_TRUE(ninth->chipTexts()[0].startsWith(QStringLiteral("Water ")));
  EXPECT_TRUE(ninth->chipTexts()[0].contains(QStringLiteral("••••")));
}

TEST_F(CommitmentCalendarView, ClickingADaySelectsItAndTheArrowsStepTheMonth) {
  for (CommitmentDayCell* cell : calendar->dayCells()) EXPECT_FALSE(cell->isSelected());
  // A selected day of another month marks no cell.
  selected = CalendarDate{2026, 4, 9};
  // `selected` was changed from outside the calendar, so it has to be told to read the binding
  // again.
  calendar->refresh();
  for (CommitmentDayCell* cell : calendar->dayCells()) EXPECT_FALSE(cell->isSelected());

  QTest::mouseClick(calendar->dayCell({2026, 3, 15}), Qt::LeftButton);
  EXPECT_EQ(selected, (CalendarDate{2026, 3, 15}));
  // No refresh is called here: after its own click the calendar marks the day by itself, and the
  // day stays marked as today too.
  EXPECT_TRUE(calendar->dayCell({2026, 3, 15})->isSelected());
  EXPECT_TRUE(calendar->dayCell({2026, 3, 15})->isToday());
  // Again: it stays selected.
  QTest::mouseClick(calendar->dayCell({2026, 3, 15}), Qt::LeftButton);
  EXPECT_EQ(selected, (CalendarDate{2026, 3, 15}));
  EXPECT_TRUE(calendar->dayCell({2026, 3, 15})->isSelected());
  // A checkable Qt button flips at each click, so the checked state is tested apart from the
  // selection: the second click must not leave it off.
  EXPECT_TRUE(calendar->dayCell({2026, 3, 15})->isChecked());

  QTest::mouseClick(calendar->previousButton(), Qt::LeftButton);
  QTest::mouseClick(calendar->nextButton(), Qt::LeftButton);
  // The arrows just report their steps. The grid is still on March until `setMonth` is called.
  EXPECT_EQ(steps, (std::vector<std::int64_t>{-1, 1}));
  // The page moves the month; the grid follows it, fading in.
  calendar->setMonth({2026, 2});
  // Still while motion is reduced.
  EXPECT_EQ(calendar->isMoving(), !kit::currentLook().reduceMotion);
  // Waits for the fade to end before counting cells, so that the ones of the month left behind are
  // not in the way.
  EXPECT_TRUE(testing::spinUntil([&] { return !calendar->isMoving(); }));
  EXPECT_EQ(calendar->dayCells().size(), 28U);
  EXPECT_EQ(calendar->titleLabel()->text(), QStringLiteral("February 2026"));
}

TEST_F(CommitmentCalendarView, ARecordedOccurrenceRedrawsStruckThroughOnItsDay) {
  std::vector<ScheduledTransaction> schedules = s.store.schedules();
  ASSERT_EQ(calendar->dayCell({2026, 3, 20})->items().size(), 1U);
  EXPECT_FALSE(calendar->dayCell({2026, 3, 20})->items()[0].isRecorded);
  // Salary is the last schedule of the fixture. One posted occurrence turns its start date, 20
  // March, from due into recorded.
  schedules.back().postedCount = 1;
  s.store.commitmentsArea().setSchedules(schedules);
  // Setting the schedules is enough for the grid to follow the store. The cell is looked up again
  // rather than kept, as a redraw may replace it.
  ASSERT_EQ(calendar->dayCell({2026, 3, 20})->items().size(), 1U);
  EXPECT_TRUE(calendar->dayCell({2026, 3, 20})->items()[0].isRecorded);
}

}  // namespace
}  // namespace commitment_calendar_test
}  // namespace coffer
