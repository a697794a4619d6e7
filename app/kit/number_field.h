// The plain amount field of the forms: a single-line text field that keeps
// to the characters an amount may hold and refuses a second decimal
// separator typed by hand (the rules of core/money/decimal_typing.h, with
// the interface locale's separator). It never reads the amount; the form
// parses the text when it saves.
#pragma once

#include <QLineEdit>
#include <QString>

namespace coffer::kit {

class NumberTextField : public QLineEdit {
  Q_OBJECT

 public:
  // `prompt` is shown verbatim while the field is empty.
  explicit NumberTextField(const QString& prompt = QString(), QWidget* parent = nullptr);

  // Text the form sets is shown as it is, until the user changes it. (Set it
  // through this class: QLineEdit::setText on a base pointer is judged as an
  // edit.)
  void setText(const QString& text);

  // How far in from the field's trailing edge a right-aligned text ends
  // (border, padding and the field's own margin), so a figure drawn beside
  // the field can end on the same column.
  int trailingTextInset() const;

 private:
  class Rules;
  friend class Rules;

  QString lastText_;  // the text before the change being judged
};

}  // namespace coffer::kit
