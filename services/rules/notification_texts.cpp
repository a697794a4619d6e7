/*
 * Chooses the sentences of commitment, budget and end-of-day notices according to how much the
 * caller lets them show. The public functions pick a level of detail, and the helpers pick the
 * sentence for the due day or the budget threshold. Each variant is a whole localised sentence
 * with placeholders, so a translation can order its words freely. Amounts all pass through
 * noticeAmountText.
 */
#include "services/rules/notification_texts.h"

#include <cstdint>

#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

// The count is passed as a number so that the message formats it itself; the date goes in as text
// already written. The dated case leaves the switch and uses the final return, which gives every
// path a result.
std::string countedTitle(std::int64_t count, const DueDay& when) {
  switch (when.kind) {
    case DueDay::Kind::today:
      return localizedInAppLanguage("{count,number,integer} commitments are due today",
                                    {{"count", count}});
    case DueDay::Kind::tomorrow:
      return localizedInAppLanguage("{count,number,integer} commitments are due tomorrow",
                                    {{"count", count}});
    case DueDay::Kind::on:
      break;
  }
  return localizedInAppLanguage("{count,number,integer} commitments are due on {date}",
                                {{"count", count}, {"date", when.date}});
}

std::string namedTitle(const std::string& name, const DueDay& when) {
  switch (when.kind) {
    case DueDay::Kind::today:
      return localizedInAppLanguage("{name} is due today", {{"name", name}});
    case DueDay::Kind::tomorrow:
      return localizedInAppLanguage("{name} is due tomorrow", {{"name", name}});
    case DueDay::Kind::on:
      break;
  }
  return localizedInAppLanguage("{name} is due on {date}", {{"name", name}, {"date", when.date}});
}

// For a single commitment whose name is not shown or not given, so the title does not have to say
// "1 commitments".
std::string unnamedTitle(const DueDay& when) {
  switch (when.kind) {
    case DueDay::Kind::today:
      return localizedInAppLanguage("A commitment is due today");
    case DueDay::Kind::tomorrow:
      return localizedInAppLanguage("A commitment is due tomorrow");
    case DueDay::Kind::on:
      break;
  }
  return localizedInAppLanguage("A commitment is due on {date}", {{"date", when.date}});
}

// Says only that some category crossed the threshold, never which one. The exceeded case uses the
// return after the switch.
std::string hiddenBudgetBody(DayNotice::Threshold threshold) {
  switch (threshold) {
    case DayNotice::Threshold::threeQuarters:
      return localizedInAppLanguage(
          "One of your categories has used three quarters of its budget. Open the app to see "
          "which.");
    case DayNotice::Threshold::reached:
      return localizedInAppLanguage("A category has spent all of its budget for the month.");
    case DayNotice::Threshold::exceeded:
      break;
  }
  return localizedInAppLanguage("A category has gone over its budget for the month.");
}

// The body does not name the category because budgetNoticeTexts already puts its name in the
// title.
std::string namedBudgetBody(DayNotice::Threshold threshold) {
  switch (threshold) {
    case DayNotice::Threshold::threeQuarters:
      return localizedInAppLanguage("Three quarters of this month\u2019s budget is spent.");
    case DayNotice::Threshold::reached:
      return localizedInAppLanguage("All of this month\u2019s budget is spent.");
    case DayNotice::Threshold::exceeded:
      break;
  }
  return localizedInAppLanguage("You are over this month\u2019s budget.");
}

// Throws MoneyError when the remainder or the excess leaves the int64 range.
std::string budgetBodyWithAmounts(const DayNotice::Crossing& c) {
  const std::string had = noticeAmountText(c.had);
  switch (c.threshold) {
    case DayNotice::Threshold::threeQuarters: {
      // The remainder is worked out only in this case and the excess only in the last one, so a
      // threshold cannot fail over an amount its sentence does not use.
      std::string body = localizedInAppLanguage("{left} of {had} left until {date}.",
                                                {{"left", noticeAmountText(c.left())},
                                                 {"had", had},
                                                 {"date", dayMonthLabel(c.monthEnd)}});
      // The first test asks whether a pace is known, the second what it says. An unknown pace adds
      // no sentence, while a known false adds the warning. The space is added by hand because the
      // two sentences are localised separately.
      if (c.withinPace) {
        body += ' ';
        body += *c.withinPace ? localizedInAppLanguage("You're on track.")
                              : localizedInAppLanguage("At this pace, it won't last the month.");
      }
      return body;
    }
    case DayNotice::Threshold::reached:
      return localizedInAppLanguage(
          "You have spent all {had} for this month. You can move money from another category.",
          {{"had", had}});
    case DayNotice::Threshold::exceeded:
      break;
  }
  return localizedInAppLanguage(
      "You have spent {over} more than this month\u2019s {had}. You can move money from another "
      "category.",
      {{"over", noticeAmountText(c.over())}, {"had", had}});
}

}  // namespace

std::string noticeAmountText(const Money& amount) {
  return formatted(amount, interfaceLocale().getName());
}

std::string commitmentReminderTitle(const ReminderPlan& plan,
                                    const std::optional<ReminderPlan::Commitment>& single,
                                    const DueDay& when, bool showsName) {
  // A name needs both the permission and a single commitment. Otherwise the plan's size decides:
  // one gives the unnamed title, and three due tomorrow give "3 commitments are due tomorrow".
  if (showsName && single) return namedTitle(single->name, when);
  const auto count = static_cast<std::int64_t>(plan.commitments.size());
  return count == 1 ? unnamedTitle(when) : countedTitle(count, when);
}

NoticeTexts budgetNoticeTexts(const DayNotice::Crossing& crossing, bool showsName,
                              bool showsAmount) {
  // Checked first, so a hidden name also hides the amounts, whatever showsAmount says.
  if (!showsName) {
    return {localizedInAppLanguage("Budget"), hiddenBudgetBody(crossing.threshold)};
  }
  if (showsAmount) {
    // Only a MoneyError leads to the wording without amounts below; other errors reach the caller.
    // The result is returned whole or not at all, so no half-built text remains after a failure.
    try {
      return {crossing.name, budgetBodyWithAmounts(crossing)};
    } catch (const MoneyError&) {
      // An amount beyond the int64 range: the sentence without amounts.
    }
  }
  return {crossing.name, namedBudgetBody(crossing.threshold)};
}

std::optional<NoticeTexts> dayNoticeTexts(const std::vector<DayNotice::AccountSpend>& accounts,
                                          bool showsName, bool showsAmount) {
  if (accounts.empty()) return std::nullopt;
  // Without names the text also leaves out how many accounts there were and what was spent.
  if (!showsName) {
    return NoticeTexts{localizedInAppLanguage("Your day"),
                       localizedInAppLanguage("Your spending for today is ready to review.")};
  }
  const auto& first = accounts.front();
  if (accounts.size() == 1) {
    if (!showsAmount) {
      return NoticeTexts{first.name, localizedInAppLanguage("You spent from this account today.")};
    }
    const std::string spent = noticeAmountText(first.spent);
    // The remainder is optional: without it the notice states only what was spent, instead of
    // showing a zero that was never worked out.
    if (first.left) {
      return NoticeTexts{
          first.name,
          localizedInAppLanguage("You spent {spent} from this account today. {left} remains.",
                                 {{"spent", spent}, {"left", noticeAmountText(*first.left)}})};
    }
    return NoticeTexts{
        first.name,
        localizedInAppLanguage("You spent {spent} from this account today.", {{"spent", spent}})};
  }
  const std::string title = localizedInAppLanguage("Your day");
  // With exactly two accounts both are named, in the order the caller gave them; that order also
  // decides which account leads in the longer case below.
  if (accounts.size() == 2) {
    const auto& second = accounts[1];
    if (!showsAmount) {
      return NoticeTexts{title,
                         localizedInAppLanguage("You spent from {name} and {second} today.",
                                                {{"name", first.name}, {"second", second.name}})};
    }
    return NoticeTexts{title,
                       localizedInAppLanguage(
                           "You spent {spent} from {name} and {secondSpent} from {second} today.",
                           {{"spent", noticeAmountText(first.spent)},
                            {"name", first.name},
                            {"secondSpent", noticeAmountText(second.spent)},
                            {"second", second.name}})};
  }
  // Four accounts give 3 others. One and two accounts have returned by now, so the count is at
  // least 2 and the plural wording fits.
  const auto others = static_cast<std::int64_t>(accounts.size()) - 1;
  if (!showsAmount) {
    return NoticeTexts{title,
                       localizedInAppLanguage(
                           "You spent from {name} and {count,number,integer} other accounts today.",
                           {{"name", first.name}, {"count", others}})};
  }
  // Only the first account's amount is shown. The others are just counted, and no total is formed
  // across accounts.
  return NoticeTexts{
      title,
      localizedInAppLanguage(
          "You spent {spent} from {name} today, and from {count,number,integer} other accounts "
          "too.",
          {{"spent", noticeAmountText(first.spent)}, {"name", first.name}, {"count", others}})};
}

}  // namespace coffer
