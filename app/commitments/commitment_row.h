// A commitment drawn as one row: its name as stored, one line saying how
// often it repeats and where it stands on a day, and its amount. The two
// texts are plain functions of their values and the interface language, so
// the lists that paint rows of their own say the same.
#pragma once

#include <QWidget>
#include <string>

#include "app/kit/design_tokens.h"
#include "app/model/frequency_text.h"
#include "core/dates/calendar_date.h"
#include "core/rules/recurrence.h"
#include "core/rules/scheduled_transaction.h"

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

class CommitmentRow : public QWidget {
  Q_OBJECT

 public:
  CommitmentRow(ScheduledTransaction schedule, CalendarDate today, QWidget* parent = nullptr);

  // The frequency text, then where the commitment stands on `today`: was
  // due, how many wait since when, due today, next (asking first or
  // recorded by itself), paused or finished. Dates as short labels of the
  // interface locale, with the year when it is not today's.
  static std::string statusText(const ScheduledTransaction& schedule, const CalendarDate& today);
  // Amber while due, the secondary ink while scheduled, the faint ink
  // while paused or finished.
  static kit::ColorToken statusColor(CommitmentStatus status) noexcept;

  const ScheduledTransaction& schedule() const noexcept { return schedule_; }
  const CalendarDate& today() const noexcept { return today_; }
  // Shows another commitment or day in place.
  void show(ScheduledTransaction schedule, CalendarDate today);

  kit::KitLabel* nameLabel() const noexcept { return name_; }
  kit::KitLabel* statusLabel() const noexcept { return status_; }
  // Null while the template has no amount.
  kit::AmountText* amountText() const noexcept { return amount_; }

 private:
  void refresh();

  ScheduledTransaction schedule_;
  CalendarDate today_;
  kit::KitLabel* name_ = nullptr;
  kit::KitLabel* status_ = nullptr;
  kit::AmountText* amount_ = nullptr;
};

}  // namespace coffer
