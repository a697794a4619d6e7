/*
 * Checks the texts of a commitment row and then the row widget itself, without a store.
 * Commitments are built in memory and judged against one fixed day, so the results do not depend
 * on the clock. The texts follow the language last published, which is state shared by the whole
 * process: a test publishes the language it needs before building expected texts and goes back to
 * English at its end.
 */
#include "app/commitments/commitment_row.h"

#include <gtest/gtest.h>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/tests/commitments/commitment_fixture.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {
namespace commitment_row_test {
namespace {

using Frequency = Recurrence::Frequency;
using testing::CommitmentShape;
using testing::makeCommitment;

// Ids of an account and a category that are stored nowhere; the row and its texts work from the
// commitment alone.
const Uuid kAccount = Uuid::random();
const Uuid kCategory = Uuid::random();
constexpr CalendarDate kToday{2026, 3, 15};

// Formats with the language in force at the time of the call, so it must run after
// `publishLanguage`. A date in the year of `kToday` comes out without its year.
std::string label(const CalendarDate& date) {
  return shortLabel(date, interfaceLocale(), kToday.year);
}

TEST(CommitmentTexts, FrequencyTextNamesTheIntervalOnlyWhenItIsNotOne) {
  publishLanguage(AppLanguage::english);
  struct Case {
    Frequency frequency;
    std::int64_t interval;
    const char* english;
    const char* spanish;
  };
  const Case cases[] = {
      {Frequency::daily, 1, "Daily", "Diaria"},
      {Frequency::weekly, 1, "Weekly", "Semanal"},
      {Frequency::monthly, 1, "Monthly", "Mensual"},
      {Frequency::yearly, 1, "Yearly", "Anual"},
      {Frequency::yearly, 2, "Every 2 years", "Cada 2 años"},
      {Frequency::daily, 10, "Every 10 days", "Cada 10 días"},
      {Frequency::weekly, 3, "Every 3 weeks", "Cada 3 semanas"},
      // A stored interval is shown as it is, even one no form would make.
      {Frequency::monthly, 0, "Every 0 months", "Cada 0 meses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    // The recurrence is built with a valid 1 and the interval is set afterwards, so the case with
    // 0 reaches `frequencyText` without first going through the constructor.
    Recurrence recurrence(c.frequency, 1, Recurrence::End::never());
    recurrence.interval = c.interval;
    // `frequencyText` takes no language, so publishing one here decides which text the next call
    // gives.
    publishLanguage(AppLanguage::english);
    EXPECT_EQ(frequencyText(recurrence), c.english);
    publishLanguage(AppLanguage::spanish);
    EXPECT_EQ(frequencyText(recurrence), c.spanish);
  }
  publishLanguage(AppLanguage::english);
}

TEST(CommitmentTexts, StatusLineSaysWhereTheCommitmentStands) {
  publishLanguage(AppLanguage::english);
  struct Case {
    const char* what;
    CalendarDate start;
    CommitmentShape shape;
    std::string expected;
    CommitmentStatus status;
  };
  // The `label` calls run while this array is filled, so English must already be published. Dates
  // are counted against 15 March: monthly from 5 February leaves 5 February and 5 March waiting,
  // while monthly from 5 January with two recorded leaves just 5 March. The paused case has
  // fifteen dates behind it, January 2025 to March 2026, and none of them shows.
  const Case cases[] = {
      {"one waiting",
       {2026, 3, 5},
       {},
       "Monthly, was due " + label({2026, 3, 5}),
       CommitmentStatus::overdue},
      // Two waiting: the count and the older date, the first still unrecorded.
      {"two waiting",
       {2026, 2, 5},
       {},
       "Monthly, 2 waiting since " + label({2026, 2, 5}),
       CommitmentStatus::overdue},
      {"recorded up to the latest",
       {2026, 1, 5},
       {.postedCount = 2},
       "Monthly, was due " + label({2026, 3, 5}),
       CommitmentStatus::overdue},
      {"due today", {2026, 3, 15}, {}, "Monthly, due today", CommitmentStatus::dueToday},
      {"asks first",
       {2026, 4, 5},
       {},
       "Monthly, next " + label({2026, 4, 5}) + ", asks you first",
       CommitmentStatus::scheduled},
      {"records itself",
       {2026, 4, 5},
       {.frequency = Frequency::weekly, .autoPost = true},
       "Weekly, next " + label({2026, 4, 5}) + ", recorded automatically",
       CommitmentStatus::scheduled},
      // Another year shows its year.
      {"next year",
       {2027, 1, 10},
       {.frequency = Frequency::yearly, .interval = 2},
       "Every 2 years, next " + label({2027, 1, 10}) + ", asks you first",
       CommitmentStatus::scheduled},
      // Paused wins over overdue occurrences.
      {"paused", {2025, 1, 5}, {.isPaused = true}, "Monthly, paused", CommitmentStatus::paused},
      {"finished",
       {2025, 1, 5},
       {.end = Recurrence::End::after(3), .postedCount = 3},
       "Monthly, finished",
       CommitmentStatus::finished},
  };
  // The expected texts come from the same `label` helper, so the loop could not notice a wrong
  // year. These two lines pin that rule on its own: 2027 is written out, 2026 is not.
  EXPECT_NE(label({2027, 1, 10}).find("2027"), std::string::npos);
  EXPECT_EQ(label({2026, 4, 5}).find("2026"), std::string::npos);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScheduledTransaction schedule =
        makeCommitment("Rent", c.start, -95000, kAccount, kCategory, c.shape);
    EXPECT_EQ(CommitmentRow::statusText(schedule, kToday), c.expected);
    // The status is checked next to the text, so the sentence and the state behind it cannot drift
    // apart.
    EXPECT_EQ(schedule.status(kToday), c.status);
  }
}

TEST(CommitmentTexts, StatusLineIsOneSpanishSentence) {
  publishLanguage(AppLanguage::spanish);
  const ScheduledTransaction schedule =
      makeCommitment("Alquiler", {2026, 2, 5}, -95000, kAccount, kCategory);
  EXPECT_EQ(CommitmentRow::statusText(schedule, kToday),
            "Mensual, 2 pendientes desde el " + label({2026, 2, 5}));
  publishLanguage(AppLanguage::english);
}

// One row widget is filled again and again through `show`, so this also checks that nothing of the
// previous commitment stays behind.
TEST(CommitmentRowView, ShowsTheNameAsStoredTheColouredStatusAndTheSignedAmount) {
  publishLanguage(AppLanguage::spanish);
  // A name that is a text of the catalogue stays as typed.
  CommitmentRow row(makeCommitment("Monthly", {2026, 3, 5}, -1250, kAccount, kCategory), kToday);
  // With Spanish published, a translated name would read "Mensual", as the frequency does in the
  // accessible name below.
  EXPECT_EQ(row.nameLabel()->text(), QStringLiteral("Monthly"));
  EXPECT_EQ(row.nameLabel()->step(), kit::TypeRamp::Step::bodyStrong);
  EXPECT_EQ(row.statusLabel()->step(), kit::TypeRamp::Step::caption);
  EXPECT_EQ(row.statusLabel()->token(), kit::ColorToken::caution);
  ASSERT_NE(row.amountText(), nullptr);
  EXPECT_EQ(row.amountText()->money(), Money(-1250, CurrencyCode("EUR")));
  EXPECT_EQ(row.amountText()->amountSize(), kit::AmountText::Size::small);
  // Only the start is compared; the due date that follows is left out.
  EXPECT_TRUE(row.accessibleName().startsWith(QStringLiteral("Monthly, Mensual, vencía el")));
  publishLanguage(AppLanguage::english);

  row.show(makeCommitment("Gym", {2026, 4, 1}, -3000, kAccount, kCategory), kToday);
  // The first date, 1 April, is still ahead of 15 March, so the caution colour of the overdue
  // commitment has to go.
  EXPECT_EQ(row.statusLabel()->token(), kit::ColorToken::inkSecondary);
  row.show(makeCommitment("Gym", {2026, 4, 1}, -3000, kAccount, kCategory, {.isPaused = true}),
           kToday);
  EXPECT_EQ(row.statusLabel()->token(), kit::ColorToken::inkTertiary);

  // A template without an account side has no amount and leaves no room
  // for one.
  ScheduledTransaction noAmount = makeCommitment("Gym", {2026, 4, 1}, -3000, kAccount, kCategory);
  // This relies on the template listing its account entry first; if that order changed, the
  // category entry would be removed instead.
  noAmount.template_.entries.erase(noAmount.template_.entries.begin());
  row.show(noAmount, kToday);
  EXPECT_EQ(row.amountText(), nullptr);
}

}  // namespace
}  // namespace commitment_row_test
}  // namespace coffer
