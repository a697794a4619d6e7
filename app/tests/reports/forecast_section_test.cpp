/*
 * Checks the forecast of the months ahead from its sentences up to the loaded section. The text
 * functions are called without a widget, on forecasts assembled by hand, and the chart is then
 * driven by pointer, keyboard and accessibility interface. The last group builds whole sections
 * over a seeded store: building one starts a load when the store has an environment, and the chart
 * and rows appear only once the event loop has delivered the result. Those tests therefore spin
 * until a state is reached before they read widgets.
 */
#include "app/reports/forecast_section.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineSeries>
#include <QMouseEvent>
#include <QTest>
#include <limits>

#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/reports/forecast_task.h"
#include "app/reports/scrub_readout.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace forecast_section_test {
namespace {

// Takes cents, so euros(250000) is €2,500.00 and euros(1) is the smallest amount there is.
Money euros(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

// A month of 2026 with every movement at zero and the same end with and without the usual pace.
// The end is set directly and not summed from the movements, so a caller can change one field
// without having to balance the others.
ForecastMonth month(std::int64_t m, std::int64_t end) {
  return {.month = {2026, m},
          .income = euros(0),
          .committed = euros(0),
          .debts = euros(0),
          .taxes = euros(0),
          .usual = euros(0),
          .usualIncome = euros(0),
          .endKnown = euros(end),
          .endWithUsual = euros(end)};
}

// Wraps months in a forecast that has measured no usual pace, converted no currency and found no
// shared expenses. With these defaults only the introductory note appears, and each test adds just
// the field whose note it wants.
Forecast forecastOf(std::vector<ForecastMonth> months) {
  return {.now = euros(0),
          .months = std::move(months),
          .usualMonthly = std::nullopt,
          .usualIncomeMonthly = std::nullopt,
          .monthsMeasured = 0,
          .converted = {},
          .unconvertible = {},
          .owedToYou = euros(0),
          .youOwe = euros(0)};
}

class ForecastTexts : public ::testing::Test {
 protected:
  // Both are pinned because the wording follows the interface language while amounts follow the
  // locale that is passed in. The expected strings need the two to agree.
  testing::InterfaceScope english{"en_US", AppLanguage::english};
  icu::Locale locale{"en_US"};
};

TEST_F(ForecastTexts, TheMovementLineNamesEachMovementOfAtLeastOneMinorUnitInOrder) {
  ForecastMonth full = month(4, 0);
  full.income = euros(250000);
  // One cent is the least amount that is still named. The zero taxes and the −5 of usual income
  // below fall under it and leave no trace in the line.
  full.committed = euros(1);
  full.debts = euros(30000);
  full.taxes = euros(0);
  full.usualIncome = euros(-5);
  full.usual = euros(12050);
  EXPECT_EQ(
      ForecastSection::breakdown(full, locale),
      QString::fromUtf8("+€2,500.00 in · −€0.01 committed · −€300.00 debts · −€120.50 usual"));
  // With nothing to name the line is an empty string, without a stray separator.
  EXPECT_EQ(ForecastSection::breakdown(month(4, 0), locale), QString());
}

TEST_F(ForecastTexts, NotesFollowWhatTheForecastCountsAndHidingDropsTheSharedExpenses) {
  Forecast plain = forecastOf({month(4, 100), month(5, 100)});
  EXPECT_EQ(ForecastSection::notes(plain, false, locale),
            std::vector<QString>{"From your commitments, subscriptions and debts. Once three "
                                 "whole months are recorded, your usual income and spending "
                                 "outside them are counted too."});

  Forecast full = plain;
  full.usualMonthly = euros(90000);
  full.monthsMeasured = 5;
  // Taxes in two months still give a single note, since it explains the rule and not the amounts.
  full.months[0].taxes = euros(1);
  full.months[1].taxes = euros(700);
  full.converted = {CurrencyCode("GBP"), CurrencyCode("USD")};
  full.unconvertible = {CurrencyCode("JPY")};
  full.owedToYou = euros(4000);
  full.youOwe = euros(1500);
  const std::vector<QString> notes = ForecastSection::notes(full, false, locale);
  // One note each for the usual pace, taxes, converted currencies, currencies left out and shared
  // expenses, in that order.
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_TRUE(notes[0].endsWith("the typical month of the last 5.")) << notes[0].toStdString();
  EXPECT_EQ(notes[1], "Taxes count on their due day, at the pace of the period running.");
  EXPECT_EQ(notes[2], "Accounts in GBP, USD are counted at the latest exchange rate.");
  EXPECT_EQ(notes[3], "Accounts in JPY have no recent exchange rate and are left out.");
  EXPECT_EQ(notes[4], QString::fromUtf8("In shared expenses people owe you €40.00 and you owe "
                                        "€15.00. It is not in the months: nobody said when it "
                                        "is settled."));
  // With amounts hidden, 5 − 1 = 4 notes remain. The dropped one is the only note that spells out
  // sums of money.
  EXPECT_EQ(ForecastSection::notes(full, true, locale).size(), 4u);

  const struct {
    std::int64_t owed;
    std::int64_t owing;
    const char* note;
  } shared[] = {{4000, 0,
                 "In shared expenses people owe you €40.00. It is not in the months: "
                 "nobody said when it is settled."},
                {0, 1500,
                 "In shared expenses you owe €15.00. It is not in the months: nobody "
                 "said when it is settled."},
                {0, 0, nullptr}};
  for (const auto& each : shared) {
    Forecast f = plain;
    f.owedToYou = euros(each.owed);
    f.youOwe = euros(each.owing);
    const std::vector<QString> got = ForecastSection::notes(f, false, locale);
    // The introductory note is always there in this loop, so a shared note makes two and its
    // absence leaves one. Either side alone is enough to bring the note, and the sentence then
    // names just that side.
    ASSERT_EQ(got.size(), each.note ? 2u : 1u) << each.owed;
    if (each.note) {
      EXPECT_EQ(got[1], QString::fromUtf8(each.note));
    }
  }
}

TEST_F(ForecastTexts, TheLowestLineSaysBelowZeroOnlyUnderZeroAndNamesTheEarlierOfATie) {
  // May and June both end at −€2.00 and April at €3.00. A search that let an equal later month win
  // would name June.
  const Forecast tie = forecastOf({month(4, 300), month(5, -200), month(6, -200)});
  ASSERT_TRUE(tie.lowestMonth());
  EXPECT_EQ(ForecastSection::lowestText(*tie.lowestMonth()), "Below zero in May:");
  // Zero itself is not below zero, so the neutral wording is used.
  EXPECT_EQ(ForecastSection::lowestText(month(7, 0)), "Lowest in July:");
}

TEST_F(ForecastTexts, TheChartIsHoveredAndSteppedByKeyAndEachPointIsReadAsAChild) {
  QWidget window;
  window.resize(600, 300);
  auto* chart =
      new ForecastChart({month(4, 120000), month(5, -2500)}, kit::kDefaultDensity, &window);
  chart->resize(600, 200);
  window.show();
  MonthChartView* view = chart->view();
  QAccessibleInterface* plot = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->role(), QAccessible::Chart);
  // The known points, then the usual ones.
  ASSERT_EQ(plot->childCount(), 4);
  // Children 0 and 1 belong to the known line, 2 and 3 to the usual one. The amounts repeat
  // because month() gives both ends the same value.
  const std::vector<std::pair<QString, QString>> read = {{"April 2026", "€1,200.00"},
                                                         {"May 2026", "−€25.00"},
                                                         {"April 2026", "€1,200.00"},
                                                         {"May 2026", "−€25.00"}};
  for (int i = 0; i < 4; ++i) {
    QAccessibleInterface* point = plot->child(i);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ((std::pair{point->text(QAccessible::Name), point->text(QAccessible::Value)}),
              read[static_cast<std::size_t>(i)])
        << i;
    // Parent and index must lead back to where the child was found, as assistive tools walk the
    // tree in both directions.
    EXPECT_EQ(point->parent(), plot);
    EXPECT_EQ(plot->indexOfChild(point), i);
  }
  // Each month's points stand over its half of the plot.
  EXPECT_LT(plot->child(0)->rect().center().x(), plot->child(1)->rect().center().x());
  EXPECT_EQ(plot->childAt(plot->child(1)->rect().center().x(), plot->child(1)->rect().center().y()),
            plot->child(1));

  // The pointer selects the month under it and shows its read-out.
  EXPECT_FALSE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Accessible rectangles are in screen coordinates while the mouse event wants the viewport's
  // own, hence the mapping.
  const QPoint over = view->viewport()->mapFromGlobal(plot->child(1)->rect().center());
  QMouseEvent move(QEvent::MouseMove, over, view->viewport()->mapToGlobal(over), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &move);
  EXPECT_EQ(chart->selectedMonth(), QStringLiteral("2026-05"));
  ASSERT_NE(view->readout(), nullptr);

  // The keyboard reaches it; the selected month's point is the focused child.
  EXPECT_NE(view->focusPolicy() & Qt::TabFocus, 0);
  // A widget has keyboard focus only in an active window, so the window must be active before
  // setFocus() can be checked.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  view->setFocus();
  ASSERT_TRUE(view->hasFocus());
  // The hover left May selected, so one step to the left lands on April.
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &left);
  EXPECT_EQ(chart->selectedMonth(), QStringLiteral("2026-04"));
  EXPECT_EQ(plot->focusChild(), plot->child(0));
  // Selection goes by month and focus by single point. April is selected on both lines, as
  // children 0 and 2, but only child 0 has the focus.
  EXPECT_TRUE(plot->child(2)->state().selected);
  EXPECT_FALSE(plot->child(1)->state().selected);
}

// A space with money in its checking account and nothing scheduled.
class ForecastSectionTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the store and the account are ready here
  // although checking is declared last. The account is written before any section exists, and the
  // first load finds it.
  ForecastSectionTest() {
    theme.setChoice({.appearance = AppAppearance::light});
    s.space.write([&](Connection& db) { testing::seedAccount(db, checking); });
  }

  testing::InterfaceScope english{"en_US", AppLanguage::english};
  kit::ThemeController theme;
  testing::StoreSpace s;
  // An opening balance of €5,000.00, which the expected month ends below build on.
  Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 500000);
};

TEST_F(ForecastSectionTest, LoadsSixMonthsAndFollowsTheHorizonMenu) {
  ForecastSection section(s.store);
  section.resize(700, 900);
  section.show();
  // The load has started but cannot deliver before the event loop runs, so chart and rows are
  // still absent.
  EXPECT_TRUE(section.task().isLoading());
  EXPECT_EQ(section.chart(), nullptr);
  EXPECT_TRUE(section.rows().empty());
  ASSERT_TRUE(testing::spinUntil([&] { return section.rows().size() == 6u; }));
  ASSERT_NE(section.chart(), nullptr);
  EXPECT_EQ(section.chart()->months().size(), 6u);
  EXPECT_EQ(section.chart()->view()->categories().front(), "2026-03");
  EXPECT_EQ(section.chart()->knownLine()->pen().style(), Qt::CustomDashLine);
  EXPECT_EQ(section.chart()->usualLine()->pen().style(), Qt::SolidLine);
  // With nothing scheduled the balance stays level, all six months tie, and the earliest one is
  // named.
  EXPECT_EQ(section.lowestLabel()->text(), "Lowest in March:");
  EXPECT_FALSE(section.lowestAmount()->isProblem());
  EXPECT_EQ(section.failureNote(), nullptr);
  ASSERT_FALSE(section.noteLabels().empty());
  EXPECT_TRUE(section.noteLabels()[0]->text().startsWith("From your commitments"));

  testing::MenuReader reader("12 months");
  section.horizonMenu()->picker()->setPresenter(reader);
  section.horizonMenu()->picker()->openMenu();
  // The lines show the menu as it was opened, with six months still ticked. The reader then picks
  // its own entry, and the task holds the new horizon as soon as openMenu() returns.
  EXPECT_EQ(reader.lines, (std::vector<std::string>{"3 months", "[x] 6 months", "12 months"}));
  EXPECT_EQ(section.task().horizon(), 12);
  ASSERT_TRUE(testing::spinUntil([&] { return section.rows().size() == 12u; }));
  EXPECT_EQ(section.chart()->months().size(), 12u);
  // Twelve months would crowd the axis, so it may label five of them at most.
  EXPECT_EQ(section.chart()->view()->ticks().size() <= 5u, true);
}

TEST_F(ForecastSectionTest, ACommittedWriteLoadsAgainAndHidingAmountsMasksEveryValue) {
  // Observation is switched on before the section is built, so that the writes below can reach it.
  s.store.startObserving(s.environment);
  ForecastSection section(s.store);
  ASSERT_TRUE(testing::spinUntil([&] { return section.rows().size() == 6u; }));
  // Counted before both writes. The check further down asks only for more loads than this, because
  // the category and the deposit may each cause one.
  const std::uint64_t loads = section.task().loadsStarted();
  // A deposit today raises every month's end.
  const Category pay = testing::makeCategory("Pay", CategoryKind::income);
  s.space.write([&](Connection& db) { testing::seedCategory(db, pay); });
  ASSERT_TRUE(testing::waitFor(
      s.store.saveTransaction(testing::makeCategorised(checking.id, pay.id, 100000, {2026, 3, 15}),
                              std::nullopt, {}, {}, {}, std::nullopt)));
  ASSERT_TRUE(testing::spinUntil([&] { return section.task().loadsStarted() > loads; }));
  // Waits for the amount and not just for a load, since a load begun before the deposit would
  // still show €5,000.00. The goal is 500000 + 100000 = 600000 cents.
  ASSERT_TRUE(testing::spinUntil(
      [&] { return section.chart()->months().front().endKnown == euros(600000); }));

  kit::setHidesAmounts(&section, true);
  kit::refreshAmountFigures(&section);
  // The chart is fetched anew on each turn and tested for null, because the section has none while
  // there is no forecast to draw.
  ASSERT_TRUE(testing::spinUntil([&] {
    return section.chart() != nullptr &&
           section.chart()->markAccessibility().front().value == "Hidden";
  }));
  for (const MarkAccessibility& mark : section.chart()->markAccessibility())
    EXPECT_EQ(mark.value, "Hidden");
  // Six months on two lines make twelve marks, and each one must be masked.
  EXPECT_EQ(section.chart()->markAccessibility().size(), 12u);
}

TEST_F(ForecastSectionTest, AFailedLoadLogsAndShowsAnInlineNoteWithoutAnAlert) {
  // This is 2^62, which fits on its own. Two such expenses add up to −2^63, the lowest 64-bit
  // value, and its positive counterpart no longer fits, so the load is expected to end in a
  // MoneyError.
  constexpr std::int64_t half = std::numeric_limits<std::int64_t>::max() / 2 + 1;
  const Category food = testing::makeCategory("Food");
  s.space.write([&](Connection& db) {
    testing::seedCategory(db, food);
    for (int day : {3, 4})
      testing::seedTransaction(
          db, testing::makeCategorised(checking.id, food.id, -half, {2026, 3, day}));
  });
  // Recording starts before the section is built, because building it already starts the load.
  testing::LogRecorder log;
  ForecastSection section(s.store);
  ASSERT_TRUE(testing::spinUntil([&] { return section.task().didFail(); }));
  ASSERT_NE(section.failureNote(), nullptr);
  EXPECT_EQ(section.failureNote()->text(), "The months ahead could not be worked out.");
  EXPECT_EQ(section.chart(), nullptr);
  EXPECT_TRUE(section.rows().empty());
  // Exactly one line is logged, and it names only the kind of error, without an amount or an
  // account.
  EXPECT_EQ(log.messages("reports"), std::vector<std::string>{"forecast load failed: MoneyError"});
  // A failed read must not show up as a failed write, so the store's write failure stays unset.
  EXPECT_FALSE(s.store.writesArea().writeFailure());
}

TEST_F(ForecastSectionTest, WithoutASpaceTheHeaderStandsAlone) {
  // Without an environment no load is even started, which differs from a load that fails: neither
  // a chart nor a failure note appears.
  s.store.setEnvironment(std::nullopt);
  ForecastSection section(s.store);
  EXPECT_FALSE(section.task().isLoading());
  EXPECT_EQ(section.task().loadsStarted(), 0u);
  EXPECT_EQ(section.chart(), nullptr);
  EXPECT_EQ(section.failureNote(), nullptr);
}

}  // namespace
}  // namespace forecast_section_test
}  // namespace coffer
