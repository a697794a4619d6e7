/*
 * Checks the exact wording of three kinds of notification: commitment reminders, budget notices
 * and day notices. Each test first opens an interface scope that fixes the locale and the app
 * language, then builds plans, crossings or account spendings with the small helpers and compares
 * the finished text as a whole. The English tests run through tables of cases that vary the
 * figures and the switches for showing names and amounts. The Spanish test checks that the same
 * functions follow the app language and leave user-typed names alone. No database is involved, so
 * the figures can be chosen freely, even ones that contradict their threshold.
 */
#include "services/rules/notification_texts.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace notification_texts_test {
namespace {

using Threshold = DayNotice::Threshold;

using testing::InterfaceScope;

// Takes cents: euros(2350) is written as €23.50 in English.
Money euros(std::int64_t cents) { return {cents, CurrencyCode::eur()}; }

// Builds a plan with `count` commitments named "Rent 0", "Rent 1" and so on. The numbering starts
// at zero, which is why the single-commitment titles below say "Rent 0".
ReminderPlan planOf(std::size_t count) {
  ReminderPlan plan{{2026, 3, 14}, {2026, 3, 15}, false, {}};
  for (std::size_t i = 0; i < count; ++i) {
    plan.commitments.push_back({Uuid::random(), "Rent " + std::to_string(i), euros(-80000)});
  }
  return plan;
}

// The threshold is handed in and not worked out from `had` and `spent`, so a case can pair any
// threshold with any figures. The month always ends on 31 March, the date the sentences quote.
// Leaving out withinPace means that no pace is known.
DayNotice::Crossing crossing(Threshold threshold, std::int64_t had, std::int64_t spent,
                             std::optional<bool> withinPace = std::nullopt) {
  return {Uuid::random(), "Groceries",   threshold, euros(had),
          euros(spent),   {2026, 3, 31}, withinPace};
}

// Leaving out `left` means the remaining balance is unknown, which drops the sentence about what
// remains.
DayNotice::AccountSpend spend(const char* name, std::int64_t spent,
                              std::optional<std::int64_t> left = std::nullopt) {
  return {Uuid::random(), name, euros(spent),
          left ? std::optional<Money>(euros(*left)) : std::nullopt};
}

TEST(NotificationTexts, CommitmentTitlesNameOneCommitmentOnlyWhenNamesAreShown) {
  // The scope must be alive while the texts are built, since it sets the language and the number
  // and date formats they use. It is a named local for that reason: a temporary would end at once.
  InterfaceScope scope("en_US", AppLanguage::english);
  const auto one = planOf(1);
  const auto three = planOf(3);
  struct Case {
    // Points at one of the plans above, which are locals declared before the table and so outlive
    // the loop.
    const ReminderPlan* plan;
    bool single;
    DueDay when;
    bool showsName;
    const char* title;
  };
  for (const Case& c : {
           Case{&one, true, DueDay::today(), true, "Rent 0 is due today"},
           Case{&one, true, DueDay::tomorrow(), true, "Rent 0 is due tomorrow"},
           Case{&one, true, DueDay::on("Mar 20"), true, "Rent 0 is due on Mar 20"},
           Case{&one, true, DueDay::tomorrow(), false, "A commitment is due tomorrow"},
           Case{&one, true, DueDay::on("Mar 20"), false, "A commitment is due on Mar 20"},
           Case{&three, false, DueDay::tomorrow(), true, "3 commitments are due tomorrow"},
           Case{&three, false, DueDay::today(), false, "3 commitments are due today"},
           Case{&three, false, DueDay::on("Jan 02, 2027"), true,
                "3 commitments are due on Jan 02, 2027"},
       }) {
    SCOPED_TRACE(c.title);
    std::optional<ReminderPlan::Commitment> single;
    // The single commitment is passed separately from the plan. It stays empty for the cases with
    // three, and the title then counts the plan's commitments.
    if (c.single) single = c.plan->commitments.front();
    EXPECT_EQ(commitmentReminderTitle(*c.plan, single, c.when, c.showsName), c.title);
  }
}

// Two switches decide the text. Hiding the name also hides the amount, whatever the second switch
// says; with the name shown, the category becomes the title and the second switch picks between a
// general sentence and one with figures.
TEST(NotificationTexts, BudgetNoticesShowNamesAndAmountsOnlyAsAllowed) {
  InterfaceScope scope("en_US", AppLanguage::english);
  struct Case {
    DayNotice::Crossing crossing;
    bool showsName, showsAmount;
    NoticeTexts texts;
  };
  // The figure in the text depends on the threshold. At three quarters it is what is left, 400.00
  // - 300.00 = 100.00; when reached it is the whole budget, 400.00; when exceeded it is the
  // excess, 450.00 - 400.00 = 50.00. In the last case 390.00 - 400.00 would be -10.00, and the
  // text shows 0.00 instead.
  for (const Case& c : {
           // Hidden names never show the category or an amount.
           Case{crossing(Threshold::threeQuarters, 40000, 30000),
                false,
                true,
                {"Budget",
                 "One of your categories has used three quarters of its budget. Open the app to "
                 "see which."}},
           Case{crossing(Threshold::reached, 40000, 40000),
                false,
                true,
                {"Budget", "A category has spent all of its budget for the month."}},
           Case{crossing(Threshold::exceeded, 40000, 45000),
                false,
                false,
                {"Budget", "A category has gone over its budget for the month."}},
           Case{crossing(Threshold::threeQuarters, 40000, 30000),
                true,
                false,
                {"Groceries", "Three quarters of this month\u2019s budget is spent."}},
           Case{crossing(Threshold::reached, 40000, 40000),
                true,
                false,
                {"Groceries", "All of this month\u2019s budget is spent."}},
           Case{crossing(Threshold::exceeded, 40000, 45000),
                true,
                false,
                {"Groceries", "You are over this month\u2019s budget."}},
           // Without a pace the body ends at the date's full stop.
           Case{crossing(Threshold::threeQuarters, 40000, 30000),
                true,
                true,
                {"Groceries", "€100.00 of €400.00 left until March 31."}},
           Case{crossing(Threshold::threeQuarters, 40000, 30000, true),
                true,
                true,
                {"Groceries", "€100.00 of €400.00 left until March 31. You're on track."}},
           Case{crossing(Threshold::threeQuarters, 40000, 30000, false),
                true,
                true,
                {"Groceries",
                 "€100.00 of €400.00 left until March 31. At this pace, it won't last the "
                 "month."}},
           Case{crossing(Threshold::reached, 40000, 40000),
                true,
                true,
                {"Groceries",
                 "You have spent all €400.00 for this month. You can move money from another "
                 "category."}},
           Case{crossing(Threshold::exceeded, 40000, 45000),
                true,
                true,
                {"Groceries",
                 "You have spent €50.00 more than this month\u2019s €400.00. You can move money "
                 "from another category."}},
           // An excess that is not above the budget is written as zero.
           Case{crossing(Threshold::exceeded, 40000, 39000),
                true,
                true,
                {"Groceries",
                 "You have spent €0.00 more than this month\u2019s €400.00. You can move money "
                 "from another category."}},
       }) {
    SCOPED_TRACE(c.texts.body);
    EXPECT_EQ(budgetNoticeTexts(c.crossing, c.showsName, c.showsAmount), c.texts);
  }
}

// The wording depends on how many accounts spent. One account becomes the title, two are both
// named in the body, and from three on only the first is named and the others are counted.
TEST(NotificationTexts, DayNoticesByAccountCountNamesAndAmounts) {
  InterfaceScope scope("en_US", AppLanguage::english);
  // The only list with a known remainder, so the only one whose text can end with "remains".
  const std::vector<DayNotice::AccountSpend> one{spend("Everyday", 2350, 120000)};
  const std::vector<DayNotice::AccountSpend> oneUnknown{spend("Everyday", 2350)};
  const std::vector<DayNotice::AccountSpend> two{spend("Everyday", 2350), spend("Card", 999)};
  const std::vector<DayNotice::AccountSpend> three{spend("Everyday", 2350), spend("Card", 999),
                                                   spend("Cash", 500)};
  struct Case {
    // Points at one of the lists above, so those must stay alive until the loop is done.
    const std::vector<DayNotice::AccountSpend>* accounts;
    bool showsName, showsAmount;
    NoticeTexts texts;
  };
  for (const Case& c : {
           // With names hidden the amount is dropped too, and the number of accounts no longer
           // matters.
           Case{&three, false, true, {"Your day", "Your spending for today is ready to review."}},
           Case{&one, false, false, {"Your day", "Your spending for today is ready to review."}},
           Case{&one, true, false, {"Everyday", "You spent from this account today."}},
           Case{&one,
                true,
                true,
                {"Everyday", "You spent €23.50 from this account today. €1,200.00 remains."}},
           Case{&oneUnknown, true, true, {"Everyday", "You spent €23.50 from this account today."}},
           Case{&two, true, false, {"Your day", "You spent from Everyday and Card today."}},
           Case{&two,
                true,
                true,
                {"Your day", "You spent €23.50 from Everyday and €9.99 from Card today."}},
           Case{&three,
                true,
                false,
                {"Your day", "You spent from Everyday and 2 other accounts today."}},
           Case{&three,
                true,
                true,
                {"Your day",
                 "You spent €23.50 from Everyday today, and from 2 other accounts too."}},
       }) {
    SCOPED_TRACE(c.texts.body);
    EXPECT_EQ(dayNoticeTexts(*c.accounts, c.showsName, c.showsAmount), c.texts);
  }
  // No spending gives no notice at all instead of an empty text, even with names and amounts
  // allowed.
  EXPECT_EQ(dayNoticeTexts({}, true, true), std::nullopt);
}

TEST(NotificationTexts, SpanishSentencesWriteSpanishAmountsAndTheNamesAsTyped) {
  // The region is British and the app language Spanish. The decimal comma and the euro sign after
  // a no-break space show that amounts follow the app language and not the region.
  InterfaceScope scope("en_GB", AppLanguage::spanish);
  EXPECT_EQ(
      budgetNoticeTexts(crossing(Threshold::threeQuarters, 40000, 30000), true, true),
      (NoticeTexts{"Groceries", "Quedan 100,00\u00A0€ de 400,00\u00A0€ hasta el 31 de marzo."}));
  // Only the title is checked here: with the name hidden it is the general word for a budget, in
  // Spanish.
  EXPECT_EQ(budgetNoticeTexts(crossing(Threshold::reached, 1, 1), false, false).title,
            "Presupuesto");
  EXPECT_EQ(dayNoticeTexts({spend("Everyday", 2350), spend("Card", 999)}, false, false),
            (NoticeTexts{"Tu día", "Tus gastos de hoy están listos para revisarlos."}));
  EXPECT_EQ(commitmentReminderTitle(planOf(2), std::nullopt, DueDay::tomorrow(), true),
            "2 compromisos vencen mañana");
  // A name that looks like a pattern stays text.
  ReminderPlan odd = planOf(1);
  // Braces and apostrophes have a meaning in ICU message patterns. The name must be inserted as a
  // value: if it became part of the pattern, {count} would be taken for a placeholder and the
  // quotes would be lost.
  odd.commitments.front().name = "{count} '{'";
  EXPECT_EQ(commitmentReminderTitle(odd, odd.commitments.front(), DueDay::today(), true),
            "{count} '{' vence hoy");
}

}  // namespace
}  // namespace notification_texts_test
}  // namespace coffer
