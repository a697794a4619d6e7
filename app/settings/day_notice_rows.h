// The end-of-day and budget notice rows of the notifications section: two
// switches and, while either is on, the hour both arrive at (18 to 22; a
// stored hour outside them reads as 21 and is left as stored until the user
// chooses one) with its footnote. They change only the reminder settings;
// the settings screen plans the notifications again after a change.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace coffer {

class ReminderSetting;

namespace kit {
class ChoiceMenu;
class FormSection;
class KitLabel;
class TallyfernSwitch;
}  // namespace kit

inline constexpr std::array<std::int64_t, 5> kDayNoticeHourChoices = {18, 19, 20, 21, 22};

// The hour the menu shows for a stored hour: itself within the choices, else 21.
std::int64_t shownDayNoticeHour(std::int64_t stored) noexcept;
// The hour on the hour in the interface language's preferred form ("9:00 PM",
// "21:00"); the bare number when it cannot be formatted.
QString hourChoiceLabel(std::int64_t hour);

class DayNoticeSettingRows : public QObject {
  Q_OBJECT

 public:
  // The rows go at the end of `section`; `changed` runs after every change
  // made through them.
  DayNoticeSettingRows(ReminderSetting& reminders, kit::FormSection& section,
                       std::function<void()> changed = {});

  kit::TallyfernSwitch* dayNoticeSwitch() const noexcept { return dayNotice_; }
  kit::TallyfernSwitch* budgetSwitch() const noexcept { return budget_; }
  kit::ChoiceMenu* hourMenu() const noexcept { return hour_; }
  kit::KitLabel* footnote() const noexcept { return footnote_; }
  // The rows that come and go with the switches.
  bool showsHour() const;

  void chooseHour(std::int64_t hour);
  // Shows the settings again after a change made elsewhere.
  void refresh();
  // Shows or hides every row (the section hides them with reminders off).
  void setVisible(bool visible);

 private:
  void changedHere();

  ReminderSetting& reminders_;
  std::function<void()> changed_;
  bool visible_ = true;
  kit::TallyfernSwitch* dayNotice_;
  kit::TallyfernSwitch* budget_;
  kit::ChoiceMenu* hour_;
  kit::KitLabel* footnote_;
  QWidget* dayRow_;
  QWidget* budgetRow_;
  QWidget* hourRow_;
  QWidget* footnoteRow_;
};

}  // namespace coffer
