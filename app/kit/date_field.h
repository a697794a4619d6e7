// The date row of the forms: a label and a compact button with the chosen
// date written out in the interface language and a calendar symbol. The
// button opens a popup under it with a month calendar and "Today"; picking
// a day, or "Today", sets the date and closes the popup. Only the day is
// picked: choosing a day keeps the time of day the selection had.
#pragma once

#include <QAbstractButton>
#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/dates/calendar_date.h"

class QCalendarWidget;

namespace coffer::kit {

// A day as the date fields hold it, at its noon so no time zone moves it,
// and back.
QDateTime dateFieldMoment(const CalendarDate& date);
CalendarDate dateFieldDay(const QDateTime& moment);

class KitLabel;
class PillButton;

// The content of the popup: the calendar over "Today", in the interface
// locale.
class DateCalendarPanel : public QWidget {
  Q_OBJECT

 public:
  explicit DateCalendarPanel(const QString& title, QWidget* parent = nullptr);

  QCalendarWidget* calendar() const noexcept { return calendar_; }
  PillButton* todayButton() const noexcept { return today_; }

 private:
  QCalendarWidget* calendar_;
  PillButton* today_;
};

class DateButton : public QAbstractButton {
  Q_OBJECT

 public:
  // `title` is already in the interface language: the button's accessible
  // name and the calendar's.
  explicit DateButton(const QString& title, QWidget* parent = nullptr);

  const QDateTime& selection() const noexcept { return selection_; }
  // Sets the date the form holds; closes an open popup when it changes.
  void setSelection(const QDateTime& selection);
  // Day, abbreviated month and year in the interface locale (written when
  // the selection or the language changes).
  QString dateText() const;
  void refresh();

  bool isOpen() const;
  void open();
  // The popup while it is open (else null).
  QFrame* popup() const noexcept { return popup_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void selectionChanged(const QDateTime& selection);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void closePopup();

  QString title_;
  QDateTime selection_;
  QString dateText_;
  // Cleared when the popup goes, also while this button is being destroyed.
  QPointer<QFrame> popup_;
};

class DateField : public QWidget {
  Q_OBJECT

 public:
  DateField(const QString& title, const QDateTime& selection, QWidget* parent = nullptr);

  DateButton* button() const noexcept { return button_; }
  const QDateTime& selection() const noexcept { return button_->selection(); }
  void setSelection(const QDateTime& selection) { button_->setSelection(selection); }
  // A form may show the button alone.
  void setLabelHidden(bool hidden);

 signals:
  void selectionChanged(const QDateTime& selection);

 private:
  KitLabel* label_;
  DateButton* button_;
};

}  // namespace coffer::kit
