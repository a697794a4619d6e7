// The wording of the notices whose text depends on what the user let them
// show: a commitment reminder's title, a budget notice and the end-of-day
// notice of a day money left the user's accounts. Fixed sentences come in
// the interface language; names are put in as the user typed them; amounts
// are written in the system's locale.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/budget/day_notice.h"
#include "core/money/money.h"
#include "core/rules/reminder.h"

namespace coffer {

struct NoticeTexts {
  std::string title;
  std::string body;

  friend bool operator==(const NoticeTexts&, const NoticeTexts&) = default;
};

// How a commitment reminder's title names the due date: today, tomorrow or
// on a date already written.
struct DueDay {
  enum class Kind { today, tomorrow, on };
  Kind kind = Kind::today;
  std::string date;

  static DueDay today() { return {Kind::today, {}}; }
  static DueDay tomorrow() { return {Kind::tomorrow, {}}; }
  static DueDay on(std::string date) { return {Kind::on, std::move(date)}; }
};

// An amount as the notices write it: currency text of the interface locale
// (the system locale adjusted to the interface language), as every amount
// the program shows; no plus sign.
std::string noticeAmountText(const Money& amount);

// `single` is the plan's one commitment when it has exactly one.
std::string commitmentReminderTitle(const ReminderPlan& plan,
                                    const std::optional<ReminderPlan::Commitment>& single,
                                    const DueDay& when, bool showsName);

// `showsAmount` is what the planner allows: names and amounts both on and
// amounts not hidden in the app. Without names, no name and no amount.
NoticeTexts budgetNoticeTexts(const DayNotice::Crossing& crossing, bool showsName,
                              bool showsAmount);

// None for no account; otherwise the first account's, or the first two's.
std::optional<NoticeTexts> dayNoticeTexts(const std::vector<DayNotice::AccountSpend>& accounts,
                                          bool showsName, bool showsAmount);

}  // namespace coffer
