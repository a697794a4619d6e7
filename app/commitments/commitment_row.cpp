/*
 * Shows one commitment as a line with its name, a status sentence and, when it has one, its
 * amount. The constructor builds the two labels and show replaces the commitment and the day; both
 * end in refresh, which writes the texts, the status color and the accessible name from schedule_
 * and today_. The amount widget comes and goes with the amount.
 */
#include "app/commitments/commitment_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// The day is passed in, so the status, the waiting count and the dates rest on the same today. A
// status that needs a next date falls back to the frequency alone when there is none.
std::string CommitmentRow::statusText(const ScheduledTransaction& schedule,
                                      const CalendarDate& today) {
  const std::string frequency = frequencyText(schedule.recurrence);
  const std::optional<CalendarDate> next = schedule.nextDueDate();
  const auto label = [&](const CalendarDate& date) {
    return shortLabel(date, interfaceLocale(), today.year);
  };
  switch (schedule.status(today)) {
    case CommitmentStatus::overdue: {
      if (!next) return frequency;
      const std::int64_t waiting = schedule.dueCount(today);
      // A single waiting occurrence is told by its date alone; from two on the count is given, and
      // the date is then that of the next due occurrence.
      if (waiting < 2) {
        return localizedInAppLanguage("{frequency}, was due {date}",
                                      {{"frequency", frequency}, {"date", label(*next)}});
      }
      return localizedInAppLanguage(
          "{frequency}, {count,number,integer} waiting since {date}",
          {{"frequency", frequency}, {"count", waiting}, {"date", label(*next)}});
    }
    case CommitmentStatus::dueToday:
      return localizedInAppLanguage("{frequency}, due today", {{"frequency", frequency}});
    case CommitmentStatus::scheduled:
      if (!next) return frequency;
      return localizedInAppLanguage(schedule.autoPost
                                        ? "{frequency}, next {date}, recorded automatically"
                                        : "{frequency}, next {date}, asks you first",
                                    {{"frequency", frequency}, {"date", label(*next)}});
    case CommitmentStatus::paused:
      return localizedInAppLanguage("{frequency}, paused", {{"frequency", frequency}});
    case CommitmentStatus::finished:
      return localizedInAppLanguage("{frequency}, finished", {{"frequency", frequency}});
  }
  // Reached just for a value outside the listed ones. The switch has no default, so a compiler can
  // warn when a new status is not handled.
  return frequency;
}

ColorToken CommitmentRow::statusColor(CommitmentStatus status) noexcept {
  switch (status) {
    case CommitmentStatus::overdue:
    case CommitmentStatus::dueToday:
      return ColorToken::caution;
    case CommitmentStatus::scheduled:
      return ColorToken::inkSecondary;
    case CommitmentStatus::paused:
    case CommitmentStatus::finished:
      return ColorToken::inkTertiary;
  }
  return ColorToken::inkSecondary;
}

CommitmentRow::CommitmentRow(ScheduledTransaction schedule, CalendarDate today, QWidget* parent)
    : QWidget(parent), schedule_(std::move(schedule)), today_(today) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  name_ = new kit::KitLabel(QString(), Step::bodyStrong, ColorToken::ink);
  name_->setElided(true);
  status_ = new kit::KitLabel(QString(), Step::caption, ColorToken::inkSecondary);
  status_->setElided(true);
  column->addWidget(name_);
  column->addWidget(status_);
  // The column takes the spare width, which pushes the amount that refresh appends later to the
  // far end.
  line->addLayout(column, 1);
  line->addSpacing(8);
  // The children are read as one element: the row's own name says them all.
  setFocusPolicy(Qt::NoFocus);
  refresh();
}

// Hides QWidget::show(), so on this type a call must pass a commitment and a day.
void CommitmentRow::show(ScheduledTransaction schedule, CalendarDate today) {
  schedule_ = std::move(schedule);
  today_ = today;
  refresh();
}

void CommitmentRow::refresh() {
  // The name as stored, never looked up.
  name_->setText(QString::fromStdString(schedule_.name));
  status_->setText(QString::fromStdString(statusText(schedule_, today_)));
  status_->setToken(statusColor(schedule_.status(today_)));
  const std::optional<Money> amount = schedule_.amount();
  if (amount) {
    if (amount_ == nullptr) {
      amount_ = new kit::AmountText(*amount, kit::AmountText::Size::small, true, false);
      // Relies on the constructor having made the row's layout a QHBoxLayout.
      static_cast<QHBoxLayout*>(layout())->addWidget(amount_, 0, Qt::AlignVCenter);
    } else {
      amount_->setMoney(*amount);
    }
  } else if (amount_ != nullptr) {
    // Deleting the widget also takes it out of the layout. The pointer must be cleared, as the
    // next refresh tests it to choose between making and updating.
    delete amount_;
    amount_ = nullptr;
  }
  // Comes last because it reads the texts just set on the labels and the amount.
  QStringList parts{name_->text(), status_->text()};
  if (amount_ != nullptr) parts << amount_->accessibleName();
  setAccessibleName(parts.join(QStringLiteral(", ")));
}

}  // namespace coffer
