/*
 * Drives the date field, its button and the calendar popup as a user would, then reads back the
 * selection, the signal and the pixels. A pick in the calendar passes to the field, which reports
 * the new moment and lets the popup close. Language comes from an InterfaceScope, which must be
 * alive while a field is built and read. The look is likewise shared, set through a
 * ThemeController before a panel is made, and the drawing tests end by returning it to light.
 */
#include "app/kit/date_field.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QFontMetricsF>
#include <QTableView>
#include <QTest>

#include "app/kit/glass.h"
#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace date_field_test {
namespace {

using coffer::AppLanguage;
using coffer::kit::DateButton;
using coffer::kit::DateField;

// A time other than midnight, so that a pick which dropped the time of day would show.
const QDateTime kMorning(QDate(2024, 3, 5), QTime(9, 30));

// Null until the button has a popup, which is why the tests assert that it is open before using
// the result.
QCalendarWidget* calendarOf(const DateButton& button) {
  return button.popup() == nullptr ? nullptr : button.popup()->findChild<QCalendarWidget*>();
}

TEST(DateFieldTest, TheDateIsWrittenAndPickedInTheInterfaceLanguage) {
  {
    // The inner block ends the English scope before the Spanish one starts. Both keep the en_US
    // locale, so the change from "Mar 5, 2024" to "5 mar 2024" comes from the language alone.
    const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
    DateField field(QStringLiteral("Date"), kMorning);
    EXPECT_EQ(field.button()->dateText(), QStringLiteral("Mar 5, 2024"));
    EXPECT_EQ(field.button()->accessibleName(), QStringLiteral("Date"));
    EXPECT_EQ(field.button()->accessibleDescription(), QStringLiteral("Mar 5, 2024"));
  }
  const coffer::testing::InterfaceScope spanish("en_US", AppLanguage::spanish);
  DateField field(QStringLiteral("Fecha"), kMorning);
  field.show();
  EXPECT_EQ(field.button()->dateText(), QStringLiteral("5 mar 2024"));
  QTest::mouseClick(field.button(), Qt::LeftButton);
  ASSERT_TRUE(field.button()->isOpen());
  EXPECT_EQ(calendarOf(*field.button())->locale().language(), QLocale::Spanish);
  EXPECT_EQ(calendarOf(*field.button())->selectedDate(), kMorning.date());
}

TEST(DateFieldTest, PickingAnotherDayKeepsTheTimeAndCloses) {
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  DateField field(QStringLiteral("Date"), kMorning);
  field.show();
  std::vector<QDateTime> changes;
  QObject::connect(&field, &DateField::selectionChanged,
                   [&](const QDateTime& selection) { changes.push_back(selection); });
  field.button()->click();
  ASSERT_TRUE(field.button()->isOpen());
  // The day already chosen changes nothing: the calendar stays open.
  calendarOf(*field.button())->setSelectedDate(kMorning.date());
  EXPECT_TRUE(field.button()->isOpen());
  EXPECT_TRUE(changes.empty());

  calendarOf(*field.button())->setSelectedDate(QDate(2024, 3, 20));
  // Asserted, since the next lines read changes[0]. Exactly one signal is expected for one pick.
  ASSERT_EQ(changes.size(), 1u);
  // The day comes from the calendar and 9:30 from the earlier selection, as the calendar itself
  // knows only dates.
  EXPECT_EQ(changes[0], QDateTime(QDate(2024, 3, 20), QTime(9, 30)));
  EXPECT_EQ(field.selection(), changes[0]);
  // Closing may need the event loop, so the test runs events until the popup has gone instead of
  // checking at once.
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return !field.button()->isOpen(); }));
}

TEST(DateFieldTest, TodayTakesTheMomentAndClosesEvenWhenTodayIsChosen) {
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  // The second start is already today, at midnight. The calendar sees no change of day there, so
  // the Today button has to set the moment and close the popup by itself.
  for (const QDateTime& start : {kMorning, QDateTime(QDate::currentDate(), QTime(0, 0))}) {
    DateField field(QStringLiteral("Date"), start);
    field.show();
    field.button()->click();
    ASSERT_TRUE(field.button()->isOpen());
    // The click's exact moment is unknown, so it is held between two readings of the clock. This
    // also needs the milliseconds kept: a selection cut to 10:00:05.000 would fall before a
    // reading of 10:00:05.400.
    const QDateTime before = QDateTime::currentDateTime();
    auto* today = field.button()->popup()->findChild<coffer::kit::PillButton*>();
    ASSERT_NE(today, nullptr);
    // findChild returns the first match it meets; the text confirms that it is the right button.
    EXPECT_EQ(today->text(), QStringLiteral("Today"));
    today->click();
    EXPECT_GE(field.selection(), before);
    EXPECT_LE(field.selection(), QDateTime::currentDateTime());
    EXPECT_TRUE(coffer::testing::spinUntil([&] { return !field.button()->isOpen(); }));
  }
}

// The calendar stands on its popup's surface: the month's bar keeps no fill
// of Qt's own.
TEST(DateFieldTest, TheMonthBarStandsOnThePopupsSurface) {
  coffer::kit::ThemeController theme;
  for (coffer::AppAppearance appearance :
       {coffer::AppAppearance::light, coffer::AppAppearance::dark}) {
    theme.setChoice({.appearance = appearance});
    coffer::kit::DateCalendarPanel panel(QStringLiteral("Date"));
    panel.resize(panel.sizeHint());
    panel.show();
    // Lets pending layout and style events run, so that sizes and colours are final before
    // anything is measured.
    QApplication::processEvents();
    const QColor surface =
        coffer::kit::cardFill(coffer::kit::GlassTone::clear, coffer::kit::currentLook().appearance);
    QCalendarWidget* calendar = panel.calendar();
    QImage image(calendar->size(), QImage::Format_ARGB32);
    // Starting from a transparent image, whatever colour is found in the bar was drawn by this
    // render.
    image.fill(Qt::transparent);
    calendar->render(&image, QPoint(), QRegion(),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // Qt's own internal object name. The assertion stops the test if no widget carries it, before
    // the pointer is used.
    const auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    ASSERT_NE(bar, nullptr);
    const QPoint inBar = bar->mapTo(calendar, QPoint(bar->width() / 4, 2));
    // rgb() leaves out the alpha, so the colours are compared whatever their opacity.
    EXPECT_EQ(image.pixelColor(inBar).rgb(), surface.rgb())
        << "dark " << (appearance == coffer::AppAppearance::dark);
  }
  // Panels read the look from shared state, not from a controller passed to them, so it is set
  // back for the tests after this one.
  theme.setChoice({.appearance = coffer::AppAppearance::light});
}

// The chosen day is a disc of the accent in its cell, not a filled square:
// the cell's corners keep the surface, its middle takes the accent.
TEST(DateFieldTest, TheChosenDayIsADiscOfTheAccent) {
  coffer::kit::ThemeController theme;
  for (coffer::AppAppearance appearance :
       {coffer::AppAppearance::light, coffer::AppAppearance::dark}) {
    theme.setChoice({.appearance = appearance});
    coffer::kit::DateCalendarPanel panel(QStringLiteral("Date"));
    panel.calendar()->setSelectedDate(kMorning.date());
    panel.resize(panel.sizeHint());
    panel.show();
    QApplication::processEvents();
    const coffer::kit::KitAppearance look = coffer::kit::currentLook().appearance;
    auto* days =
        panel.calendar()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    const QModelIndexList chosen = days->selectionModel()->selectedIndexes();
    ASSERT_EQ(chosen.size(), 1);
    // The rectangle is in the viewport's coordinates, so the viewport is grabbed below and not the
    // whole table with its frame.
    const QRect cell = days->visualRect(chosen.front());
    ASSERT_GT(cell.width(), 8);
    const QImage image = days->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // A grab is measured in device pixels. At a ratio of 2, the point (10, 6) is read from pixel
    // (20, 12).
    const auto at = [&](QPoint point) { return image.pixelColor(point * ratio).rgb(); };
    const QRgb accent = coffer::kit::tokenColor(coffer::kit::ColorToken::accent, look).rgb();
    // One pixel in from two opposite corners: a filled square would show the accent here, while a
    // disc does not reach that far.
    EXPECT_NE(at(cell.topLeft() + QPoint(1, 1)), accent);
    EXPECT_NE(at(cell.bottomRight() - QPoint(1, 1)), accent);
    // Above the number, inside the disc's top.
    const int side = std::min(cell.width(), cell.height()) - 2;
    // In a cell 40 by 30, side is 28 and the point lies 14 - 3 = 11 pixels above the centre,
    // within a disc of radius 14.
    EXPECT_EQ(at(QPoint(cell.center().x(), cell.center().y() - side / 2 + 3)), accent)
        << "dark " << (appearance == coffer::AppAppearance::dark);
  }
  theme.setChoice({.appearance = coffer::AppAppearance::light});
}

TEST(DateFieldTest, TheButtonGrowsToItsDateOnOneLine) {
  const coffer::testing::InterfaceScope spanish("en_US", AppLanguage::spanish);
  DateButton button(QStringLiteral("Fecha"));
  button.setSelection(QDateTime(QDate(2024, 9, 28), QTime(12, 0)));
  const QFontMetricsF metrics(button.font());
  const double text = metrics.horizontalAdvance(button.dateText());
  // The hint must leave at least 44 pixels beyond the text: a date 80 wide needs a button of 124
  // or more.
  EXPECT_GE(button.sizeHint().width(), text + 12 + 12 + 12 + 8);
  EXPECT_GE(button.sizeHint().height(), 28);
  // An equal minimum keeps a layout from narrowing the button below its date.
  EXPECT_EQ(button.minimumSizeHint(), button.sizeHint());
}

}  // namespace
}  // namespace date_field_test
