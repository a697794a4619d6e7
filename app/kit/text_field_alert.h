// An alert that asks for one line of text, over the window or sheet it
// stands in: a title, an optional message, a field with its placeholder,
// and "Cancel" beside the confirming button. Return in the field confirms,
// Escape cancels. Window-modal, in the alert frame; it deletes itself once
// closed.
#pragma once

#include <QAbstractButton>
#include <QString>

#include "app/kit/alert_box.h"

class QLineEdit;

namespace coffer::kit {

class KitLabel;

class TextFieldAlert : public AlertBox {
  Q_OBJECT

 public:
  // No message line when `message` is empty. The field starts with `text`,
  // all of it selected.
  TextFieldAlert(QWidget* over, const QString& title, const QString& placeholder,
                 const QString& confirm, const QString& text = {}, const QString& message = {});

  QString title() const;
  QString message() const;
  // The text as typed, untrimmed.
  QString text() const;
  QLineEdit* field() const noexcept { return field_; }
  QAbstractButton* confirmButton() const noexcept { return confirm_; }
  QAbstractButton* cancelButton() const noexcept { return cancel_; }

 signals:
  // The text whenever it changes.
  void textEdited(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  KitLabel* title_;
  KitLabel* message_ = nullptr;
  QLineEdit* field_;
  QAbstractButton* confirm_;
  QAbstractButton* cancel_;
};

}  // namespace coffer::kit
