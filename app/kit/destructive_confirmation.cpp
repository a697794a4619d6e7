/*
 * Builds the whole dialog in the constructor, filling the column that `AlertBox` provides. The two
 * buttons are wired to QDialog's `reject` and `accept`, so the answer reaches the caller as the
 * dialog's result.
 */
#include "app/kit/destructive_confirmation.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/button_styles.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"

namespace coffer::kit {

DestructiveConfirmation::DestructiveConfirmation(QWidget* over, const QString& title,
                                                 const QString& message, const QString& confirm)
    : AlertBox(over) {
  // Qt deletes the dialog when it closes, so it must be created with `new`, and pointers to it or
  // its buttons must not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  QVBoxLayout* column = this->column();
  title_ = new KitLabel(title, TypeRamp::Step::title3, ColorToken::ink, this);
  title_->setHeading(true);
  column->addWidget(title_);
  // With an empty message `message_` stays null, which `message()` checks for.
  if (!message.isEmpty()) {
    message_ = new KitLabel(message, TypeRamp::Step::body, ColorToken::inkSecondary, this);
    message_->setWordWrap(true);
    message_->setMinimumWidth(300);
    column->addWidget(message_);
  }
  auto* cancel = new PillButton(interfaceText("Cancel"), PillButton::Kind::glass, this);
  cancel->setAccessibleName(cancel->text());
  cancel_ = cancel;
  delete_ = new DestructiveButton(confirm, this);
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(delete_, &QAbstractButton::clicked, this, &QDialog::accept);
  column->addSpacing(12);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(delete_);
  column->addLayout(buttons);
  // Tab follows the drawn order, Cancel first, although the focus starts on the second button.
  setTabOrder(cancel_, delete_);
  delete_->setFocus(Qt::OtherFocusReason);
}

QString DestructiveConfirmation::title() const { return title_->text(); }
QString DestructiveConfirmation::message() const {
  return message_ != nullptr ? message_->text() : QString();
}

}  // namespace coffer::kit
