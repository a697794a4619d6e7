// The editor's details rows, which the sheet places under "Details":
//   new DetailsRows(draft)
// In order: the day ("Date"), the status ("Status": pending or confirmed,
// and reconciled only for a saved transaction stored as reconciled), the
// description ("Description", several lines, growing with its text) and
// the tags ("Tags, separated by commas", free text read when the draft is
// saved). Each writes straight into the draft and follows it.
#pragma once

#include <QDateTime>
#include <QWidget>

#include "app/drafts/transaction_draft.h"

class QLineEdit;
class QPlainTextEdit;

namespace coffer {

namespace kit {
class ChoiceMenu;
class DateField;
class MenuPicker;
}  // namespace kit

class DetailsRows : public QWidget {
  Q_OBJECT

 public:
  // The draft outlives the rows.
  explicit DetailsRows(TransactionDraft& draft, QWidget* parent = nullptr);

  kit::DateField* dateField() const noexcept { return date_; }
  kit::ChoiceMenu* statusMenu() const noexcept { return status_; }
  kit::MenuPicker* statusPicker() const noexcept;
  QPlainTextEdit* descriptionField() const noexcept { return memo_; }
  QLineEdit* tagsField() const noexcept { return tags_; }

  // The picker's instant of a day: 12:00 of it in the device's time zone;
  // and the day of a picked instant.
  static QDateTime pickerMoment(const CalendarDate& date);
  static CalendarDate pickedDay(const QDateTime& moment);

 private:
  void showDraft(TransactionDraft::Observed field);

  TransactionDraft& draft_;
  kit::DateField* date_ = nullptr;
  kit::ChoiceMenu* status_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QLineEdit* tags_ = nullptr;
};

}  // namespace coffer
