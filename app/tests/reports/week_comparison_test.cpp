/*
 * Checks the sentences that compare a week's spending with a usual week, and the section that
 * shows them. WeekComparison::of turns a summary, today's date and the choice to hide amounts into
 * a headline and a list of lines. The tests change one part of a summary at a time, above all how
 * much evidence there is for the usual amount, and compare the full wording.
 */
#include "app/reports/week_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/support/waiting.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace week_comparison_test {
namespace {

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The usual amount always rests on 5 weeks here; the sentences about a category do not mention
// that number.
WeeklySummary::CategoryMove move(std::string name, std::int64_t spent, std::int64_t usual) {
  return {.categoryID = Uuid::random(),
          .name = std::move(name),
          .spent = euros(spent),
          .usual = {euros(usual), 5}};
}

// The interface language is shared by the whole process, so it is set before each test and
// returned to the system's choice afterwards. Otherwise the next test would inherit English.
class WeekWords : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // A recorded week with enough evidence and no category that moved: the plain case, from which
  // each test changes only what it needs.
  WeeklySummary recorded() {
    return {.start = {2026, 6, 1},
            .spent = euros(30000),
            .isRecorded = true,
            .usual = Evidence<Money>::enough({euros(25000), 6})};
  }
  // Formats with the interface locale of the moment, so the expected sentences hold whatever
  // locale the tests run under.
  std::string amount(std::int64_t minor) {
    return formatted(euros(minor), interfaceLocale().getName());
  }
  // The ids alone show which lines were chosen and in what order, without repeating their wording.
  std::vector<std::string> ids(const WeekComparison& words) {
    std::vector<std::string> found;
    for (const auto& line : words.lines) found.push_back(line.id);
    return found;
  }
};

// The days as they are said, without a leading zero, in either language.
TEST_F(WeekWords, AnEmptyWeekNamesItsDaysWithTheYearOnlyWhenItIsAnother) {
  // The summary is not marked as recorded, which is what selects the headline about an empty week.
  // The week starts on 1 June and ends six days later, on the 7th.
  const WeeklySummary summary{.start = {2026, 6, 1}, .spent = euros(0)};
  struct Case {
    const char* locale;
    // The year appears when today lies in another one: in June 2026 it is left out, and on 3
    // January 2027 both days carry 2026.
    AppLanguage language;
    CalendarDate today;
    std::string headline;
  };
  const std::vector<Case> cases = {
      {"en_US", AppLanguage::english, {2026, 6, 10}, "Nothing recorded from Jun 1 to Jun 7."},
      {"en_US",
       AppLanguage::english,
       {2027, 1, 3},
       "Nothing recorded from Jun 1, 2026 to Jun 7, 2026."},
      {"es_ES", AppLanguage::spanish, {2026, 6, 10}, "Nada registrado del 1 jun al 7 jun."},
      {"es_ES",
       AppLanguage::spanish,
       {2027, 1, 3},
       "Nada registrado del 1 jun 2026 al 7 jun 2026."},
  };
  for (const Case& c : cases) {
    // One scope for each case, ended before the next begins, so the language and locale of one
    // case cannot leak into another.
    const testing::InterfaceScope scope(c.locale, c.language);
    const WeekComparison words = WeekComparison::of(summary, c.today, false);
    EXPECT_EQ(words.headline, c.headline) << c.locale;
    EXPECT_TRUE(words.lines.empty());
  }
}

TEST_F(WeekWords, TheHeadlineSaysWhatTheEvidenceAllows) {
  WeeklySummary short_ = recorded();
  // Two weeks of the three needed: the headline gives both numbers, and no lines follow because
  // there is nothing yet to compare with.
  short_.usual = Evidence<Money>::notEnough({.n = 2, .needed = 3});
  const WeekComparison waiting = WeekComparison::of(short_, {2026, 6, 10}, false);
  EXPECT_EQ(waiting.headline,
            "Comparisons begin once 3 earlier weeks have transactions. You have 2 so far.");
  EXPECT_TRUE(waiting.lines.empty());

  WeeklySummary unknown = recorded();
  // Undefined differs from not enough: there is no count to report, so the headline is empty
  // instead of asking for more weeks.
  unknown.usual = Evidence<Money>::undefined();
  const WeekComparison blank = WeekComparison::of(unknown, {2026, 6, 10}, false);
  EXPECT_EQ(blank.headline, "");
  EXPECT_TRUE(blank.lines.empty());

  const WeekComparison typical = WeekComparison::of(recorded(), {2026, 6, 10}, false);
  EXPECT_EQ(typical.headline,
            "A typical week is " + amount(25000) + ", based on the last 6 weeks.");
}

TEST_F(WeekWords, TheRiseComesBeforeTheFallAndNeitherReadsSteady) {
  WeeklySummary both = recorded();
  both.rose = move("Food", 9000, 5000);
  both.fell = move("Taxi", 1000, 4000);
  const WeekComparison words = WeekComparison::of(both, {2026, 6, 10}, false);
  // The order is fixed: the rise comes first even though both moves are set.
  EXPECT_EQ(ids(words), (std::vector<std::string>{"rose", "fell"}));
  EXPECT_EQ(words.lines[0].text,
            "Food went up: " + amount(9000) + " against a usual " + amount(5000) + ".");
  // Spending more is tinted as a caution and spending less as positive, so the colour follows what
  // the move means and not the direction of the arrow.
  EXPECT_EQ(words.lines[0].tint, kit::ColorToken::caution);
  EXPECT_EQ(words.lines[1].symbolName, "arrow.down.right");
  EXPECT_EQ(words.lines[1].tint, kit::ColorToken::positive);

  // With only a fall there is one line. The steady line stands in only when neither move is set,
  // so the list is not empty once there is enough evidence.
  WeeklySummary fall = recorded();
  fall.fell = both.fell;
  EXPECT_EQ(ids(WeekComparison::of(fall, {2026, 6, 10}, false)), std::vector<std::string>{"fell"});
  EXPECT_EQ(ids(WeekComparison::of(recorded(), {2026, 6, 10}, false)),
            std::vector<std::string>{"steady"});
}

TEST_F(WeekWords, HiddenAmountsAreMaskedAndNamesAndWeeksStay) {
  WeeklySummary both = recorded();
  both.rose = move("Food", 9000, 5000);
  const WeekComparison words = WeekComparison::of(both, {2026, 6, 10}, true);
  // The mask depends on the currency and the locale but not on the amount, so 90 and 50 euros read
  // the same and nothing can be told from the text.
  const std::string masked = hiddenAmountText(CurrencyCode::eur(), interfaceLocale().getName());
  EXPECT_EQ(words.headline, "A typical week is " + masked + ", based on the last 6 weeks.");
  EXPECT_EQ(words.lines[0].text, "Food went up: " + masked + " against a usual " + masked + ".");
}

TEST_F(WeekWords, TheSectionShowsTheHeadlineAndOneRowPerLine) {
  WeeklySummary both = recorded();
  both.rose = move("Food", 9000, 5000);
  WeekComparisonSection section(both, {2026, 6, 10}, false);
  // Each row's object name is made from the line's id, so changing an id also changes what is
  // found here.
  EXPECT_NE(section.findChild<QWidget*>("WeekComparison-rose"), nullptr);
  EXPECT_EQ(section.findChild<QWidget*>("WeekComparison-steady"), nullptr);
  // The row speaks the whole sentence as its accessible name.
  EXPECT_EQ(
      section.findChild<QWidget*>("WeekComparison-rose")->accessibleName().toStdString(),
      both.rose->name + " went up: " + amount(9000) + " against a usual " + amount(5000) + ".");
}

}  // namespace
}  // namespace week_comparison_test
}  // namespace coffer
