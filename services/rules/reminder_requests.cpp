/*
 * Turns the dates chosen by the planners into notification requests with an identifier, title,
 * body, day and time. The plan method drives it: document and tax plans are made first because
 * their number lowers the limit for commitments, then each builder's requests are joined in a
 * fixed order. The builders keep no state; what they may reveal depends on the choices and on
 * whether the app hides amounts.
 */
#include "services/rules/reminder_requests.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/dates/date_labels.h"
#include "core/reports/weekly_summary.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/taxes/tax_texts.h"
#include "services/rules/notification_texts.h"

namespace coffer {

namespace {

// A commitment's amount without its sign; none for the one amount that has
// no positive counterpart.
std::optional<Money> magnitudeOf(const std::optional<Money>& amount) {
  // This test has to come before the negation below, since negating the smallest 64-bit value
  // overflows. Callers treat the missing amount like a hidden one and leave it out of the text.
  if (!amount || amount->minorUnits == std::numeric_limits<std::int64_t>::min()) {
    return std::nullopt;
  }
  return Money(amount->minorUnits < 0 ? -amount->minorUnits : amount->minorUnits, amount->currency);
}

std::string commitmentBody(const ReminderPlan& plan, bool showsName, bool showAmounts) {
  // Hidden names empty the whole body, so no amount is shown without its name even when
  // showAmounts is true.
  if (!showsName) return {};
  // A lone commitment gets a body with just its amount, or an empty one; the commitment itself is
  // handed to the title by the commitments method.
  if (plan.commitments.size() == 1) {
    const auto amount = showAmounts ? magnitudeOf(plan.commitments.front().amount) : std::nullopt;
    return amount ? noticeAmountText(*amount) : std::string();
  }
  std::string body;
  for (const auto& commitment : plan.commitments) {
    // The first element is recognised by its address, which works only while the loop variable is
    // a reference. Line breaks therefore stand between entries, with none at the start or end.
    if (&commitment != &plan.commitments.front()) body += '\n';
    const auto amount = showAmounts ? magnitudeOf(commitment.amount) : std::nullopt;
    body += amount ? localizedInAppLanguage(
                         "{name}, {amount}",
                         {{"name", commitment.name}, {"amount", noticeAmountText(*amount)}})
                   : commitment.name;
  }
  return body;
}

std::string documentTitle(const DocumentReminderPlan& plan, bool showsName,
                          const std::string& date) {
  // A plan without a title takes the same wording by kind as one whose name is hidden.
  if (showsName && plan.title) {
    return localizedInAppLanguage("{title} ends on {date}",
                                  {{"title", *plan.title}, {"date", date}});
  }
  switch (plan.kind) {
    case DocumentKind::warranty:
      return localizedInAppLanguage("A warranty ends on {date}", {{"date", date}});
    case DocumentKind::contract:
      return localizedInAppLanguage("A contract ends on {date}", {{"date", date}});
    // These kinds share the general wording after the switch. Naming them instead of using a
    // default lets a compiler that checks switches report a kind added later.
    case DocumentKind::invoice:
    case DocumentKind::other:
      break;
  }
  return localizedInAppLanguage("A document ends on {date}", {{"date", date}});
}

ReminderRequest dayReminder(const CalendarDate& date, const ReminderChoices& choices) {
  // Prefix and ISO date make the identifier, so a day has the same one here as in the notice with
  // movements that noticeRequests builds.
  return {std::string(ReminderRequests::dayPrefix) + date.isoString(),
          localizedInAppLanguage("Before the day ends"),
          localizedInAppLanguage("Note down what you spent today. It takes a minute."),
          date,
          choices.dayHour,
          choices.dayMinute};
}

}  // namespace

ReminderChoices ReminderChoices::of(const ReminderSetting& setting) {
  // Designated initialisers must follow the order in which ReminderChoices declares its fields.
  return {.showsName = setting.showsName(),
          .showsAmount = setting.showsAmount(),
          .hour = setting.hour(),
          .minute = setting.minute(),
          .weeklySummary = setting.weeklySummary(),
          .documentNotices = setting.documentNotices(),
          .dayNotice = setting.dayNotice(),
          .budgetNotices = setting.budgetNotices(),
          .dayHour = setting.dayHour(),
          .dayMinute = setting.dayMinute()};
}

std::vector<ReminderRequest> ReminderRequests::commitments(const std::vector<ReminderPlan>& plans,
                                                           const ReminderChoices& choices,
                                                           bool amountsHidden,
                                                           const CalendarDate& today) {
  // The name choice is not part of this flag; commitmentBody applies it by returning an empty body
  // when names are hidden.
  const bool showAmounts = choices.showsAmount && !amountsHidden;
  const icu::Locale locale = interfaceLocale();
  std::vector<ReminderRequest> requests;
  requests.reserve(plans.size());
  for (const auto& plan : plans) {
    // The wording is relative to the day the notice fires, not to the day of planning. For a
    // notice firing on 10 May, a due date of 10 May reads as today, 11 May as tomorrow and 14 May
    // as a date label.
    DueDay when = DueDay::today();
    if (plan.dueDate == plan.fireDate.addingDays(1)) {
      when = DueDay::tomorrow();
    } else if (plan.dueDate != plan.fireDate) {
      when = DueDay::on(shortLabel(plan.dueDate, locale, today.year));
    }
    // Stays empty for a plan that groups several commitments, so the title receives one only when
    // it is the whole plan.
    std::optional<ReminderPlan::Commitment> single;
    if (plan.commitments.size() == 1) single = plan.commitments.front();
    requests.push_back({plan.id(), commitmentReminderTitle(plan, single, when, choices.showsName),
                        commitmentBody(plan, choices.showsName, showAmounts), plan.fireDate,
                        choices.hour, choices.minute});
  }
  return requests;
}

std::vector<ReminderRequest> ReminderRequests::documents(
    const std::vector<DocumentReminderPlan>& plans, const ReminderChoices& choices,
    const CalendarDate& today) {
  const icu::Locale locale = interfaceLocale();
  std::vector<ReminderRequest> requests;
  for (const auto& plan : plans) {
    requests.push_back(
        {plan.id(),
         documentTitle(plan, choices.showsName, shortLabel(plan.endsOn, locale, today.year)),
         localizedInAppLanguage("It is in Documents, with its file."), plan.fireDate, choices.hour,
         choices.minute});
  }
  return requests;
}

std::vector<ReminderRequest> ReminderRequests::taxes(const std::vector<TaxReminderPlan>& plans,
                                                     const ReminderChoices& choices,
                                                     const CalendarDate& today) {
  const icu::Locale locale = interfaceLocale();
  std::vector<ReminderRequest> requests;
  for (const auto& plan : plans) {
    requests.push_back(
        {plan.id(),
         localizedInAppLanguage(
             "Taxes for {period} are due {date}",
             {{"period", periodMonthsLabel(plan.firstMonth, plan.lastMonth, plan.year)},
              {"date", shortLabel(plan.dueDate, locale, today.year)}}),
         localizedInAppLanguage("What to pay and how it was worked out are in Taxes."),
         plan.fireDate, choices.hour, choices.minute});
  }
  return requests;
}

std::vector<ReminderRequest> ReminderRequests::weekly(const ReminderChoices& choices,
                                                      const CalendarDate& today) {
  std::vector<ReminderRequest> requests;
  // Documents and taxes have their switches or data checked in plan, while the weekly choice is
  // checked here.
  if (!choices.weeklySummary) return requests;
  // These texts are written ahead of the Monday they fire on, so they carry no figures.
  for (const auto& monday : WeeklySummary::upcomingMondays(today)) {
    requests.push_back({std::string(weeklyPrefix) + monday.isoString(),
                        localizedInAppLanguage("Your week"),
                        localizedInAppLanguage("Last week's summary is ready."), monday,
                        choices.hour, choices.minute});
  }
  return requests;
}

std::vector<ReminderRequest> ReminderRequests::noticeRequests(const ReminderReads& reads,
                                                              const ReminderChoices& choices,
                                                              bool amountsHidden,
                                                              const CalendarDate& today) {
  std::vector<ReminderRequest> requests;
  if (!choices.wantsNotices()) return requests;
  // Without the day's data it is unknown whether today has movements or budget crossings. Today's
  // notice and all budget notices are left out, and the later days get the plain reminder.
  if (reads.dayUnreadable) {
    if (!choices.dayNotice) return requests;
    const auto days = DayNotice::days(today);
    // Skips today, the first of the days. The list is held in a local variable so that the
    // iterators stay valid through the loop.
    for (auto day = days.begin() + 1; day != days.end(); ++day) {
      requests.push_back(dayReminder(*day, choices));
    }
    return requests;
  }
  // No notice and no failed read gives nothing at all, not even the reminders for the coming days.
  if (!reads.day) return requests;
  const DayNotice& notice = *reads.day;
  const bool showAmounts = choices.showsAmounts(amountsHidden);
  if (choices.dayNotice) {
    for (const auto& day : DayNotice::days(today)) {
      // Later days get the plain reminder because their movements are not known yet. Today gets it
      // only while nothing has been noted down; otherwise its text is built from the accounts in
      // the notice.
      if (day != today || !notice.hasMovements()) {
        requests.push_back(dayReminder(day, choices));
        continue;
      }
      // When there is no text to show, today gets no end-of-day request, and the loop goes on with
      // the next day.
      if (auto texts = dayNoticeTexts(notice.accounts, choices.showsName, showAmounts)) {
        requests.push_back({std::string(dayPrefix) + day.isoString(), std::move(texts->title),
                            std::move(texts->body), day, choices.dayHour, choices.dayMinute});
      }
    }
  }
  if (choices.budgetNotices) {
    for (const auto& crossing : notice.crossings) {
      auto texts = budgetNoticeTexts(crossing, choices.showsName, showAmounts);
      // The category id is part of the identifier, so two categories crossing on the same day do
      // not share one.
      requests.push_back(
          {std::string(budgetPrefix) + today.isoString() + "-" + crossing.categoryID.uuidString(),
           std::move(texts.title), std::move(texts.body), today, choices.dayHour,
           choices.dayMinute});
    }
  }
  return requests;
}

std::vector<ReminderRequest> ReminderRequests::plan(
    const ReminderChoices& choices, bool amountsHidden, const CalendarDate& today,
    const std::vector<ScheduledTransaction>& schedules, const ReminderReads& reads) {
  std::vector<DocumentReminderPlan> documentPlans;
  if (choices.documentNotices) {
    documentPlans =
        DocumentReminderPlanner::plans(reads.documents, today, DocumentReminderPlanner::limit);
  }
  std::vector<TaxReminderPlan> taxPlans;
  if (reads.outlook) {
    taxPlans = TaxReminderPlanner::plans(*reads.outlook, today, TaxReminderPlanner::limit);
  }
  // The count is cast to a signed type before the subtraction, which keeps the arithmetic signed.
  // With a limit of 64, 3 document plans and 2 tax plans leave 59 for commitments. Plans can stand
  // for requests here because each builder makes exactly one request per plan.
  const auto limit = ReminderPlanner::requestLimit -
                     static_cast<std::int64_t>(documentPlans.size() + taxPlans.size());
  const auto commitmentPlans =
      ReminderPlanner::plans(schedules, today, today.addingDays(commitmentDays), limit);

  std::vector<ReminderRequest> requests =
      commitments(commitmentPlans, choices, amountsHidden, today);
  // Takes the list by value, so a temporary can be passed and its elements moved out instead of
  // copied.
  auto append = [&requests](std::vector<ReminderRequest> more) {
    requests.insert(requests.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
  };
  append(documents(documentPlans, choices, today));
  append(taxes(taxPlans, choices, today));
  // Weekly and day notices are not counted in the limit above, so the finished list can be longer
  // than it.
  append(weekly(choices, today));
  append(noticeRequests(reads, choices, amountsHidden, today));
  return requests;
}

}  // namespace coffer
