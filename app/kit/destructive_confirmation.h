// The confirmation of a destructive action, over the window it stands in:
// a title, an optional message, and "Cancel" beside the destructive button.
// It opens with the focus on the destructive button, so Return confirms; a
// caller puts it on Cancel where nothing can bring back what goes.
// Window-modal, in the alert frame; it deletes itself once closed.
#pragma once

#include <QAbstractButton>
#include <QString>

#include "app/kit/alert_box.h"

namespace coffer::kit {

class KitLabel;

class DestructiveConfirmation : public AlertBox {
  Q_OBJECT

 public:
  // No message line when `message` is empty.
  DestructiveConfirmation(QWidget* over, const QString& title, const QString& message,
                          const QString& confirm);

  QString title() const;
  QString message() const;
  QAbstractButton* deleteButton() const noexcept { return delete_; }
  QAbstractButton* cancelButton() const noexcept { return cancel_; }

 private:
  KitLabel* title_;
  KitLabel* message_ = nullptr;
  QAbstractButton* delete_;
  QAbstractButton* cancel_;
};

}  // namespace coffer::kit
