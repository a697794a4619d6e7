/*
 * Builds two switches, an hour menu and a footnote at the end of a form section and keeps them in
 * step with the reminder settings. A user's change is stored first; changedHere() then reads the
 * settings back into the controls and runs the owner's callback. The settings are the source of
 * truth, and refresh() decides which rows are visible, from visible_ and the two stored switches.
 */
#include "app/settings/day_notice_rows.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>

#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/settings/settings_rows.h"
#include "core/support/app_language.h"
#include "services/settings/reminder_settings.h"

namespace coffer {

std::int64_t shownDayNoticeHour(std::int64_t stored) noexcept {
  const bool offered = std::find(kDayNoticeHourChoices.begin(), kDayNoticeHourChoices.end(),
                                 stored) != kDayNoticeHourChoices.end();
  return offered ? stored : 21;
}

QString hourChoiceLabel(std::int64_t hour) {
  const QString bare = QString::number(hour);
  const icu::Locale locale = interfaceLocale();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> patterns(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status) || !patterns) return bare;
  // In an ICU skeleton j stands for the hour in the locale's preferred cycle, so US English gets a
  // pattern with AM/PM and Spanish in Spain a 24-hour one.
  const icu::UnicodeString pattern = patterns->getBestPattern(icu::UnicodeString("jmm"), status);
  if (U_FAILURE(status)) return bare;
  icu::SimpleDateFormat format(pattern, locale, status);
  if (U_FAILURE(status)) return bare;
  // 1 January 2000 at the hour, read in a zone without daylight saving.
  format.adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
  // Milliseconds since 1970, at midnight UTC. Hour 21 adds 75,600,000 and formats as 21:00; in the
  // computer's own zone the same instant could read as another hour.
  constexpr double kJanuary2000 = 946'684'800'000.0;
  icu::UnicodeString shown;
  format.format(kJanuary2000 + static_cast<double>(hour) * 3'600'000.0, shown);
  std::string utf8;
  shown.toUTF8String(utf8);
  return QString::fromStdString(utf8);
}

DayNoticeSettingRows::DayNoticeSettingRows(ReminderSetting& reminders, kit::FormSection& section,
                                           std::function<void()> changed)
    : QObject(&section), reminders_(reminders), changed_(std::move(changed)) {
  using settings_rows::padded;
  dayNotice_ = settings_rows::makeSwitch("A daily summary in the evening");
  budget_ = settings_rows::makeSwitch("Budget notices");
  hour_ = kit::choiceMenu<std::int64_t>(
      QStringLiteral("Send end-of-day notices at"),
      kit::Binding<std::int64_t>{[this] { return shownDayNoticeHour(reminders_.dayHour()); },
                                 [this](std::int64_t hour) { chooseHour(hour); }},
      std::vector<std::int64_t>(kDayNoticeHourChoices.begin(), kDayNoticeHourChoices.end()),
      [](const std::int64_t& hour) { return hourChoiceLabel(hour); }, {}, true);
  footnote_ = kit::formNote(settings_rows::text(
      "Each evening, what left each account, or a reminder to note the day down if nothing was. "
      "Budget notices arrive at the same time, on the day a category reaches three quarters, its "
      "limit or more."));
  dayRow_ = padded(dayNotice_);
  budgetRow_ = padded(budget_);
  hourRow_ = padded(hour_);
  footnoteRow_ = footnote_;
  for (QWidget* row : {dayRow_, budgetRow_, hourRow_, footnoteRow_}) section.addRow(row);

  connect(dayNotice_, &QAbstractButton::toggled, this, [this](bool on) {
    // A toggle that agrees with the stored value writes nothing and does not run the callback.
    if (on == reminders_.dayNotice()) return;
    settings_rows::store([&] { reminders_.setDayNotice(on); });
    changedHere();
  });
  connect(budget_, &QAbstractButton::toggled, this, [this](bool on) {
    if (on == reminders_.budgetNotices()) return;
    settings_rows::store([&] { reminders_.setBudgetNotices(on); });
    changedHere();
  });
  refresh();
}

bool DayNoticeSettingRows::showsHour() const {
  return reminders_.dayNotice() || reminders_.budgetNotices();
}

void DayNoticeSettingRows::chooseHour(std::int64_t hour) {
  settings_rows::store([&] { reminders_.setDayHour(hour); });
  // The menu offers whole hours, so the minute goes back to 0: with 20:30 stored, choosing 21
  // gives 21:00, not 21:30.
  settings_rows::store([&] { reminders_.setDayMinute(0); });
  changedHere();
}

void DayNoticeSettingRows::refresh() {
  // setChecked() emits toggled on a change; blocked, a refresh cannot be taken for a choice by the
  // user.
  const QSignalBlocker day(dayNotice_);
  const QSignalBlocker budget(budget_);
  dayNotice_->setChecked(reminders_.dayNotice());
  budget_->setChecked(reminders_.budgetNotices());
  hour_->picker()->refresh();
  dayRow_->setVisible(visible_);
  budgetRow_->setVisible(visible_);
  // Needs the section shown and at least one switch on: budget notices alone keep the hour, both
  // off hide it.
  hourRow_->setVisible(visible_ && showsHour());
  footnoteRow_->setVisible(visible_ && showsHour());
}

void DayNoticeSettingRows::setVisible(bool visible) {
  visible_ = visible;
  refresh();
}

void DayNoticeSettingRows::changedHere() {
  refresh();
  // Runs last, when the rows have been read back. The default callback is empty, and calling an
  // empty std::function throws.
  if (changed_) changed_();
}

}  // namespace coffer
